// Backups of accounts: checked copies of an account's files in a backup folder (CKdata\Backups
// by default, and a second folder too when one is set and reachable), kept by a rotation, listed
// with their checks and put back in the account's place.
//
// - One backup is a set of files named after the account and the time: CHECK1.CKB backed up on
//   31 Dec 2026 at 08:24:17 is CHECK1-20261231-082417.CKB, its information file
//   CHECK1-20261231-082417I.CKB, its sidecars CHECK1-20261231-082417.TFI and so on, and the
//   backup's own record CHECK1-20261231-082417.TFB (a sidecar of kind Backup): which account
//   it is of, its name and time, and every file's size and digest.
// - Each file is written crash-safely (a temporary name, flushed, then put in place), read back
//   and compared with the source; the record is written last, and only when every file passed.
//   A backup without its record is incomplete and is removed.
// - Kept: the last `recent` backups, the newest of each of the last `daily` days and the newest
//   of each of the last `monthly` months (the days and months counted back from the newest
//   backup). Older ones are removed only after a newer backup passed its check.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace tallyfold {

inline constexpr const char* BackupFolderName = "Backups";

struct BackupTime {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;

  // YYYYMMDDHHMMSS as a number: times compare as their keys do.
  std::int64_t Key() const;
  // "YYYY-MM-DD HH:MM:SS".
  std::string Text() const;
};

struct BackupCounts {
  int recent = 10;
  int daily = 30;
  int monthly = 24;
};

// CHECK1.CKB at 2026-12-31 08:24:17 -> "CHECK1-20261231-082417.CKB".
std::string BackupFileName(const std::string& accountFileName, const BackupTime& time);
// The account's name part ("CHECK1") and the time of a backup's account file name; false for
// any other name (an information file, a sidecar, a file of someone else's).
bool ReadBackupFileName(std::string_view fileName, std::string& accountStem, BackupTime& time);
// "CHECK1" of "CHECK1.CKB".
std::string AccountStem(const std::string& accountFileName);

// Which backups the rotation keeps, for times in any order: kept[i] tells for times[i].
std::vector<bool> BackupsKept(const std::vector<BackupTime>& times, const BackupCounts& counts);

// The digest the backups record of a file's bytes (64 bits, hexadecimal in the record).
std::uint64_t BackupDigest(std::string_view bytes);

// What reading a file back found. problem is empty for a sound file; unreadable: the file
// could not be read at all (missing, refused), as against read and found damaged.
struct FileCheck {
  std::string problem;
  bool unreadable = false;
  bool sound() const { return problem.empty() && !unreadable; }
};

// An account file or the account file of a backup: it can be read, it loads as an account,
// its size is a header and whole transactions, and, for a backup, every file of the backup is
// there with the size and digest its record gives.
FileCheck CheckAccountOrBackup(platform::FileSystem& files, const std::string& path);

struct BackupEntry {
  std::string path;         // the backup's account file
  std::string accountFile;  // the file name of the account it is of ("CHECK1.CKB")
  std::string accountName;  // as the backed-up file holds it
  BackupTime time;
  std::uint64_t transactions = 0;
  double ending = 0.0;  // the All view's ending balance
  std::string check;    // "ok" or what is wrong
};

// The backups in the folder, newest first; of one account (its file name, "CHECK1.CKB") or of
// every account when accountFile is empty.
std::vector<BackupEntry> ListBackups(platform::FileSystem& files, const std::string& folder,
                                     const std::string& accountFile = {});

enum class BackupResult { Done, Failed, Paused };

struct BackupRequest {
  std::string accountPath;
  std::string folder;        // the backup folder (made when missing)
  std::string secondFolder;  // also written when it is a folder now; skipped silently if not
  BackupTime time;
  BackupCounts counts;
};

struct BackupOutcome {
  BackupResult result = BackupResult::Failed;
  std::string path;     // the backup's account file, when Done
  std::string problem;  // why it failed or paused
};

// Takes one checked backup and applies the rotation in each folder written. The free space of
// the backup folder is counted: under twice the account's size free, the account's backups
// beyond its last 3 are removed, and when that is not enough the backup pauses (nothing
// written). Runs on any thread; never touches the account's own files but to read them.
BackupOutcome TakeBackup(platform::FileSystem& files, const BackupRequest& request);

// Puts the backup's files in the account's place, each through the crash-safe replace, after
// checking the backup; sidecars the backup does not have are removed. Empty when done, else
// what is wrong (nothing is changed when the backup fails its check).
std::string RestoreBackup(platform::FileSystem& files, const std::string& backupPath,
                          const std::string& accountPath);

// The backup folder of a data folder ("CKdata/" -> "CKdata/Backups/").
std::string DefaultBackupFolder(const std::string& dataFolder);

// What Options > Backups sets, kept in CKoptions beside the options file (Backups.TFB, a
// sidecar of kind Backup): an empty folder is the default beside the data.
struct BackupSettings {
  std::string folder;
  std::string secondFolder;
  BackupCounts counts;
};
std::string BackupSettingsPath(const std::string& optionsFolder);
// The settings the file holds; the defaults for a missing or unreadable file, and for each
// value a record does not give soundly.
BackupSettings LoadBackupSettings(platform::FileSystem& files, const std::string& path);
bool SaveBackupSettings(platform::FileSystem& files, const std::string& path,
                        const BackupSettings& settings);

inline constexpr const char* BackupFailedTitle = " - last backup failed";
inline constexpr const char* BackupPausedTitle = " - backups paused";
// Said once when an account whose last backup failed is closed; captioned "Tallyfold".
inline constexpr const char* BackupFailedOnCloseFormat =
    "The last backup of %s failed: %s. Its earlier backups are kept.";

// When the open account is backed up: at its first save after it is opened, then at most once
// an hour while it changes; one backup at a time. It also keeps what the title and the closing
// message say of the last backup.
class BackupSchedule {
 public:
  static constexpr std::uint32_t IntervalMilliseconds = 60u * 60u * 1000u;

  // The account just opened is at this revision (its saves move it on).
  void AccountOpened(std::uint64_t revision);
  bool Due(std::uint64_t revision, std::uint32_t nowMilliseconds) const;
  void Started(std::uint64_t revision, std::uint32_t nowMilliseconds);
  void Finished(const BackupOutcome& outcome);
  bool running() const { return m_running; }
  // What the title adds after the account's name: empty after a good backup.
  std::string TitleSuffix() const;
  // The message for closing the account (then cleared), empty when the last backup was good.
  std::string TakeClosingMessage(const std::string& accountName);

 private:
  std::uint64_t m_revision = 0;       // the revision last backed up (or opened)
  bool m_backedUpSinceOpen = false;
  std::uint32_t m_startedAt = 0;
  bool m_running = false;
  BackupResult m_last = BackupResult::Done;
  std::string m_problem;
};

}  // namespace tallyfold

/*
 * Takes, checks, rotates, lists and restores backups, and tells when the next one is due.
 * TakeBackup reads the account's files into memory; WriteBackup writes those bytes out, then the
 * record of their sizes and digests, then runs CheckAccountOrBackup on the result. ApplyRotation
 * deletes older sets only after that has passed. ListBackups and RestoreBackup rely on the same
 * record and load checks. A set is found by its account file's name, and its other files follow
 * from that path through Roles and RolePath. The functions share no state; BackupSchedule keeps
 * its own between calls.
 */
#include "store/account_backups.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>

#include "ledger/transaction_list.h"
#include "store/account_file.h"
#include "store/account_info.h"
#include "store/data_file.h"
#include "store/data_locations.h"
#include "store/diagnostic_log.h"
#include "store/safe_file_writer.h"
#include "store/sidecar_file.h"
#include "values/fixed_text.h"

namespace tallyfold {
namespace {

// These two words are stored in the F lines of backup records as well as shown in messages. With
// another spelling, RolePath would no longer know the role in records already written, and
// CheckRecordedFiles would pass over those files.
constexpr const char* AccountRole = "account";
constexpr const char* InfoRole = "info";
constexpr std::size_t ReadChunk = std::size_t{1} << 20;
// A backup's files are an account's: the largest account file the program loads is far below.
constexpr std::uint64_t LargestBackedUpFile = std::uint64_t{1} << 34;

// Takes what a load would have told the person, for the check's own words.
class QuietAlerts final : public Alerts {
 public:
  // Only the first alert is kept, and each one is answered Ok, so a check runs to its end without
  // putting anything on screen.
  AlertResult Show(const Alert& alert) override {
    if (first.empty()) first = alert.text;
    return AlertResult::Ok;
  }
  void Beep() override {}
  std::string first;
};

// Missing stands apart from Failed because an account need not have an information file or
// sidecars: callers may pass over an absent one, but not one that is there and cannot be read.
enum class ReadResult { Read, Missing, Failed };

// Reads until a read gives no more bytes. After Failed, bytes may hold part of the file, so
// callers use it only after Read. A path that is a folder counts as Missing.
ReadResult ReadWholeFile(platform::FileSystem& files, const std::string& path, std::string& bytes) {
  bytes.clear();
  if (files.KindOf(path) != platform::PathKind::File) return ReadResult::Missing;
  const auto handle = files.Open(path, platform::FileAccess::Read, platform::FileShare::ShareAll,
                                 platform::FileDisposition::OpenExisting);
  // Sharing everything on the open lets the program go on using the file while it is copied.
  if (handle == nullptr) return ReadResult::Failed;
  std::uint64_t size = 0;
  if (!handle->Size(size) || size > LargestBackedUpFile) return ReadResult::Failed;
  // Read to the end, whatever the size said: a file that grew meanwhile is read whole.
  bytes.resize(static_cast<std::size_t>(size) + 1);
  std::size_t filled = 0;
  for (;;) {
    // A read into a full buffer has no room and would look like the end of the file, so the buffer
    // grows first. The extra byte asked for above usually spares this: a file of 1000 bytes gets
    // 1001, the first read fills 1000, and the next finds the end with one byte free.
    if (filled == bytes.size()) {
      if (bytes.size() > LargestBackedUpFile) return ReadResult::Failed;
      bytes.resize(bytes.size() + ReadChunk);
    }
    std::size_t got = 0;
    if (!handle->Read(bytes.data() + filled, bytes.size() - filled, got)) return ReadResult::Failed;
    if (got == 0) break;
    filled += got;
  }
  // Cuts off the unused tail, so that bytes.size() is the true length that is recorded and
  // compared.
  bytes.resize(filled);
  handle->Close();
  return ReadResult::Read;
}

// Always 16 digits, padded with zeros, because digests are compared as text: 255 gives
// 00000000000000ff. The 17th character of the buffer is the terminating null.
std::string Hex16(std::uint64_t value) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  // The sizes are compared first because this form of std::equal takes no end for b and would read
  // past a shorter one. The casts keep negative char values away from std::tolower, which is
  // undefined for them.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// An empty folder stays empty, so the joined path is relative; adding a separator would turn it
// into a path from the root.
std::string FolderPath(const std::string& folder) {
  if (folder.empty() || platform::IsPathSeparator(folder.back())) return folder;
  return folder + platform::PathSeparator;
}

// The file of a role beside an account file: the account itself, its information file or a
// sidecar of the kind that role names.
std::string RolePath(const std::string& accountPath, std::string_view role) {
  if (role == AccountRole) return accountPath;
  if (role == InfoRole) return InfoFilePath(accountPath);
  for (std::size_t kind = 0; kind < SidecarKindCount; ++kind) {
    const auto sidecar = static_cast<SidecarKind>(kind);
    // The Backup kind is left out because it is the record itself, which describes the other files
    // and cannot list its own digest.
    if (sidecar != SidecarKind::Backup && SidecarKindName(sidecar) == role) {
      return SidecarPath(accountPath, sidecar);
    }
  }
  // An empty path means the role is not known here; CheckRecordedFiles skips such an entry.
  return {};
}

// The account comes first, and TakeBackup relies on it when it takes sources.front() as the
// account file. Every role given here must be one that RolePath can resolve.
std::vector<std::string> Roles() {
  std::vector<std::string> roles{AccountRole, InfoRole};
  for (std::size_t kind = 0; kind < SidecarKindCount; ++kind) {
    const auto sidecar = static_cast<SidecarKind>(kind);
    if (sidecar != SidecarKind::Backup) roles.emplace_back(SidecarKindName(sidecar));
  }
  return roles;
}

// There are three cases: no record (present is false), a record that cannot be used (present and
// damaged), and a good one. damaged is never set without present.
struct BackupRecord {
  bool present = false;  // a record was found and read
  bool damaged = false;  // a record is there but cannot be read
  std::string accountFile;
  std::string accountName;
  struct File {
    std::string role;
    std::uint64_t size = 0;
    std::string digest;
  };
  std::vector<File> files;
};

// The record holds one B line (account file, account name, time) and one F line for each copied
// file (role, size, digest). Lines of another kind are passed over.
BackupRecord ReadBackupRecord(platform::FileSystem& files, const std::string& backupPath) {
  BackupRecord record;
  std::vector<std::string> lines;
  const SidecarRead read =
      ReadSidecarFile(files, SidecarPath(backupPath, SidecarKind::Backup), SidecarKind::Backup,
                      lines);
  if (read == SidecarRead::Missing) return record;
  record.present = true;
  if (read == SidecarRead::Unreadable) {
    record.damaged = true;
    return record;
  }
  std::vector<std::string> fields;
  for (const std::string& line : lines) {
    if (!SplitSidecarFields(line, fields)) continue;
    if (fields[0] == "B" && fields.size() >= 3) {
      record.accountFile = fields[1];
      record.accountName = fields[2];
    } else if (fields[0] == "F" && fields.size() >= 4) {
      BackupRecord::File file;
      file.role = fields[1];
      try {
        file.size = std::stoull(fields[2]);
      } catch (...) {
        continue;
      }
      file.digest = fields[3];
      record.files.push_back(std::move(file));
    }
  }
  // Without a B line the record does not say which account it is of, so it counts as damaged even
  // though its lines could be read.
  if (record.accountFile.empty()) record.damaged = true;
  return record;
}

struct LoadedFacts {
  bool loaded = false;
  std::string problem;
  std::string accountName;
  std::uint64_t transactions = 0;
  std::uint64_t trailingBytes = 0;
  double ending = 0.0;
};

// Loads the file as an account through the normal loader, with QuietAlerts catching its messages.
// The list is local, so nothing of the account that may be open is touched.
LoadedFacts LoadForFacts(platform::FileSystem& files, const std::string& path) {
  LoadedFacts facts;
  QuietAlerts alerts;
  DataFile file(files, alerts, DataFileAccess::Inspection);
  AccountHeader header{};
  TransactionList list;
  AccountFileFacts fileFacts;
  if (!LoadAccount(path, header, list, file, alerts, &fileFacts)) {
    // The loader's first alert serves as the reason; the fixed words are for a load that fails
    // without one.
    facts.problem = alerts.first.empty() ? "it cannot be read" : alerts.first;
    return facts;
  }
  file.CloseFile();
  facts.loaded = true;
  facts.accountName = std::string(FieldText(header.accountName));
  facts.transactions = fileFacts.recordCount;
  facts.trailingBytes = fileFacts.trailingBytes;
  // The view is set before the balances are recomputed, so that the ending balance is that of all
  // transactions.
  list.view = ViewFilter::All;
  list.RecomputeBalances();
  facts.ending = list.endingBalance;
  return facts;
}

// Turns the facts of a load into a reason, or an empty string when the file is whole. Bytes after
// the last whole transaction fail the check even though the load itself succeeded.
std::string CheckLoaded(const LoadedFacts& facts) {
  if (!facts.loaded) {
    if (facts.problem == FileTypeErrorMessage) return "it is not a Tallyfold account file";
    return "it does not load as an account: " + facts.problem;
  }
  if (facts.trailingBytes != 0) {
    return "its size is not whole: " + std::to_string(facts.trailingBytes) +
           " bytes after the last whole transaction";
  }
  return {};
}

// Returns the first thing wrong, or an empty string. The size is compared before the digest, as it
// gives the more telling message: a copy cut short is reported with both byte counts.
std::string CheckRecordedFiles(platform::FileSystem& files, const std::string& backupPath,
                               const BackupRecord& record) {
  if (record.damaged) return "its backup record cannot be read";
  for (const BackupRecord::File& recorded : record.files) {
    const std::string path = RolePath(backupPath, recorded.role);
    if (path.empty()) continue;
    std::string bytes;
    const ReadResult read = ReadWholeFile(files, path, bytes);
    if (read == ReadResult::Missing) return "its " + recorded.role + " file is missing";
    if (read == ReadResult::Failed) return "its " + recorded.role + " file cannot be read";
    if (bytes.size() != recorded.size) {
      return "its " + recorded.role + " file has " + std::to_string(bytes.size()) +
             " bytes where the backup wrote " + std::to_string(recorded.size);
    }
    if (Hex16(BackupDigest(bytes)) != recorded.digest) {
      return "its " + recorded.role + " file's digest does not match the one recorded with the "
             "backup";
    }
  }
  return {};
}

// One file of the account held in memory, so that both backup folders get the same bytes even if
// the account is saved in between.
struct SourceFile {
  std::string role;
  std::string bytes;
};

// Writes the bytes crash-safely and reads them back: true when the file holds exactly them.
bool WriteChecked(platform::FileSystem& files, const std::string& target, const std::string& bytes) {
  SafeFileWriter writer(files);
  if (!writer.Open(target) || !writer.Write(bytes.data(), bytes.size()) || !writer.Commit()) {
    return false;
  }
  std::string back;
  return ReadWholeFile(files, target, back) == ReadResult::Read && back.size() == bytes.size() &&
         BackupDigest(back) == BackupDigest(bytes);
}

// The record goes first: if the removal is cut short after that, what is left has no record and
// counts as incomplete, not as a good backup with files missing.
void RemoveBackupFiles(platform::FileSystem& files, const std::string& backupPath) {
  files.RemoveFile(SidecarPath(backupPath, SidecarKind::Backup));
  for (const std::string& role : Roles()) {
    const std::string path = RolePath(backupPath, role);
    if (files.Exists(path)) files.RemoveFile(path);
  }
}

struct NamedBackup {
  std::string path;
  BackupTime time;
};

// The account's backups in the folder by their names alone, oldest first.
std::vector<NamedBackup> BackupsByName(platform::FileSystem& files, const std::string& folder,
                                       const std::string& stem) {
  std::vector<NamedBackup> found;
  std::vector<std::string> names;
  files.ListFiles(folder, names);
  for (const std::string& name : names) {
    std::string nameStem;
    BackupTime time;
    // Information files do not pass as backups of their own: in CHECK1-20261231-082417I.CKB the 16
    // characters before the extension start with a digit, not a dash.
    if (!ReadBackupFileName(name, nameStem, time)) continue;
    // An empty stem takes the backups of every account. Case is ignored, so check1 and CHECK1 are
    // the same account.
    if (!stem.empty() && !SameIgnoringCase(nameStem, stem)) continue;
    found.push_back({FolderPath(folder) + name, time});
  }
  std::sort(found.begin(), found.end(), [](const NamedBackup& a, const NamedBackup& b) {
    return a.time.Key() < b.time.Key();
  });
  return found;
}

// After a backup passed its check: the account's older backups beyond the rotation go, and so
// does what a backup cut short by a crash left (copies without their record, temporary files).
void ApplyRotation(platform::FileSystem& files, const std::string& folder, const std::string& stem,
                   const BackupCounts& counts) {
  std::vector<NamedBackup> backups = BackupsByName(files, folder, stem);
  std::vector<NamedBackup> complete;
  // Sets without a record are removed here and not passed to BackupsKept, where they would take
  // the place of a complete backup in the counts.
  for (const NamedBackup& backup : backups) {
    if (files.KindOf(SidecarPath(backup.path, SidecarKind::Backup)) == platform::PathKind::File) {
      complete.push_back(backup);
    } else {
      RemoveBackupFiles(files, backup.path);
    }
  }
  std::vector<std::string> names;
  files.ListFiles(folder, names);
  for (const std::string& name : names) {
    // rfind from position 0 matches only at the start of the name.
    if (name.rfind("~tf", 0) == 0) files.RemoveFile(FolderPath(folder) + name);
  }
  std::vector<BackupTime> times;
  for (const NamedBackup& backup : complete) times.push_back(backup.time);
  // kept runs parallel to complete, so neither may be reordered before the loop below has used
  // both.
  const std::vector<bool> kept = BackupsKept(times, counts);
  for (std::size_t i = 0; i < complete.size(); ++i) {
    if (!kept[i]) RemoveBackupFiles(files, complete[i].path);
  }
}

// The time itself, or the first second after it that names no backup of the account yet: a
// backup is never written over another.
BackupTime FreeBackupTime(platform::FileSystem& files, const std::string& folder,
                          const std::string& accountFile, BackupTime time) {
  for (int tries = 0; tries < 600; ++tries) {
    const std::string path = FolderPath(folder) + BackupFileName(accountFile, time);
    // The record's name must be free too, not just the account file's: a record left behind there
    // would otherwise be taken for this backup's.
    if (files.KindOf(path) == platform::PathKind::NotFound &&
        files.KindOf(SidecarPath(path, SidecarKind::Backup)) == platform::PathKind::NotFound) {
      return time;
    }
    // Carries seconds into minutes and hours: 08:59:59 becomes 09:00:00.
    if (++time.second == 60) {
      time.second = 0;
      if (++time.minute == 60) {
        time.minute = 0;
        time.hour = (time.hour + 1) % 24;
      }
    }
  }
  return time;
}

// Writes one backup of the sources into the folder; the path of its account file, or empty.
std::string WriteBackup(platform::FileSystem& files, const std::string& folder,
                        const std::string& accountFile, const std::string& accountName,
                        const BackupTime& time, const std::vector<SourceFile>& sources,
                        std::string& problem) {
  const std::string backupPath = FolderPath(folder) + BackupFileName(accountFile, time);
  // The record is gathered in memory while the copies are written, and goes to disk only after the
  // last of them.
  std::vector<std::string> record{
      JoinSidecarFields({"B", accountFile, accountName, time.Text()})};
  for (const SourceFile& source : sources) {
    if (!WriteChecked(files, RolePath(backupPath, source.role), source.bytes)) {
      problem = "the copy of its " + source.role + " file could not be written and read back";
      RemoveBackupFiles(files, backupPath);
      return {};
    }
    // Size and digest come from the source bytes, not from the copy, so later checks compare the
    // copy with what was meant to be written.
    record.push_back(JoinSidecarFields({"F", source.role, std::to_string(source.bytes.size()),
                                        Hex16(BackupDigest(source.bytes))}));
  }
  bool placeRefused = false;
  if (!WriteSidecarFile(files, SidecarPath(backupPath, SidecarKind::Backup), SidecarKind::Backup,
                        record, placeRefused)) {
    problem = "the backup's record could not be written";
    RemoveBackupFiles(files, backupPath);
    return {};
  }
  // This has to follow the record, because the check reads it to find the sizes and digests. It
  // also loads the copy as an account, which comparing bytes cannot prove. A set that fails is
  // removed whole.
  const FileCheck check = CheckAccountOrBackup(files, backupPath);
  if (!check.sound()) {
    problem = check.problem.empty() ? "the backup cannot be read back" : check.problem;
    RemoveBackupFiles(files, backupPath);
    return {};
  }
  return backupPath;
}

// January and February count as months 13 and 14 of the year before, which puts the leap day at
// the end of the counted year. 1 March 2026 gives day part 0 + 1; 28 February gives 337 + 28 = 365
// in a year that starts 365 days earlier, so the two differ by 1.
int DayNumber(int year, int month, int day) {
  // Days from 1 March of year 0 (a proleptic Gregorian count), for differences only.
  if (month <= 2) {
    year -= 1;
    month += 12;
  }
  return 365 * year + year / 4 - year / 100 + year / 400 + (153 * (month - 3) + 2) / 5 + day;
}

}  // namespace

// Each part gets two decimal digits after the year: 2026-12-31 08:24:17 gives 20261231082417. That
// is beyond 32 bits, so the year is widened before the first multiplication.
std::int64_t BackupTime::Key() const {
  return ((((static_cast<std::int64_t>(year) * 100 + month) * 100 + day) * 100 + hour) * 100 +
          minute) * 100 + second;
}

// WriteBackup stores this text in the record's B line. It is not read back: ListBackups takes the
// time from the file name.
std::string BackupTime::Text() const {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour,
                minute, second);
  return text;
}

// Only the last dot counts, so MY.BOOK.CKB gives MY.BOOK. The folder is dropped first, so a dot in
// a folder's name cannot be mistaken for the extension's.
std::string AccountStem(const std::string& accountFileName) {
  const std::string name = FileNameOf(accountFileName);
  const std::size_t dot = name.find_last_of('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

// The account's own extension is kept, with .CKB for a name that has none. ReadBackupFileName
// takes this layout apart by position, so the two must change together.
std::string BackupFileName(const std::string& accountFileName, const BackupTime& time) {
  const std::string name = FileNameOf(accountFileName);
  const std::size_t dot = name.find_last_of('.');
  const std::string extension = dot == std::string::npos ? ".CKB" : name.substr(dot);
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "-%04d%02d%02d-%02d%02d%02d", time.year, time.month,
                time.day, time.hour, time.minute, time.second);
  return AccountStem(name) + stamp + extension;
}

bool ReadBackupFileName(std::string_view fileName, std::string& accountStem, BackupTime& time) {
  // STEM-YYYYMMDD-HHMMSS.CKB
  constexpr std::size_t StampChars = 16;  // "-YYYYMMDD-HHMMSS"
  // The shortest name has one character of stem, 16 of stamp and 4 of extension, 21 in all. The
  // check also keeps the substr positions below within the name.
  if (fileName.size() < StampChars + 5) return false;
  if (!SameIgnoringCase(fileName.substr(fileName.size() - 4), ".CKB")) return false;
  const std::string_view stamp = fileName.substr(fileName.size() - 4 - StampChars, StampChars);
  if (stamp[0] != '-' || stamp[9] != '-') return false;
  for (std::size_t i = 0; i < StampChars; ++i) {
    if (i == 0 || i == 9) continue;
    if (stamp[i] < '0' || stamp[i] > '9') return false;
  }
  auto number = [&](std::size_t at, std::size_t digits) {
    int value = 0;
    for (std::size_t i = 0; i < digits; ++i) value = value * 10 + (stamp[at + i] - '0');
    return value;
  };
  // Positions count from the stamp's leading dash: year at 1, month 5, day 7, the second dash at
  // 9, then hour 10, minute 12, second 14. time is already overwritten when a range check below
  // fails, so callers use it only after true.
  time = {number(1, 4), number(5, 2), number(7, 2), number(10, 2), number(12, 2), number(14, 2)};
  if (time.month < 1 || time.month > 12 || time.day < 1 || time.day > 31 || time.hour > 23 ||
      time.minute > 59 || time.second > 59) {
    return false;
  }
  accountStem = std::string(fileName.substr(0, fileName.size() - 4 - StampChars));
  return !accountStem.empty();
}

// A backup stays if any of the three rules wants it. All three count back from the newest backup,
// not from today, so an account left alone for years does not lose its backups to age.
std::vector<bool> BackupsKept(const std::vector<BackupTime>& times, const BackupCounts& counts) {
  std::vector<bool> kept(times.size(), false);
  if (times.empty()) return kept;
  std::vector<std::size_t> newestFirst(times.size());
  for (std::size_t i = 0; i < times.size(); ++i) newestFirst[i] = i;
  // Going from newest to oldest makes the first backup met in a day or month the newest one of it.
  // Indexes are sorted instead of times, so the result keeps the caller's order.
  std::stable_sort(newestFirst.begin(), newestFirst.end(), [&](std::size_t a, std::size_t b) {
    return times[a].Key() > times[b].Key();
  });
  const BackupTime& newest = times[newestFirst.front()];
  const int newestDay = DayNumber(newest.year, newest.month, newest.day);
  const int newestMonth = newest.year * 12 + newest.month - 1;
  std::set<int> daysTaken;
  std::set<int> monthsTaken;
  for (std::size_t rank = 0; rank < newestFirst.size(); ++rank) {
    const std::size_t i = newestFirst[rank];
    const BackupTime& time = times[i];
    if (static_cast<int>(rank) < counts.recent) kept[i] = true;
    const int day = DayNumber(time.year, time.month, time.day);
    // With the newest on 31 December and daily at 30, the days from 2 to 31 December qualify
    // (differences 0 to 29). insert tells whether the day is new, so only its first backup is kept
    // by this rule. A count of 0 turns the rule off.
    if (newestDay - day < counts.daily && daysTaken.insert(day).second) kept[i] = true;
    // Months are numbered without a break across years, so December 2026 (24323) and January 2027
    // (24324) differ by 1.
    const int month = time.year * 12 + time.month - 1;
    if (newestMonth - month < counts.monthly && monthsTaken.insert(month).second) kept[i] = true;
  }
  return kept;
}

// Records on disk hold these values, so any change to the steps would make every existing backup
// fail its check.
std::uint64_t BackupDigest(std::string_view bytes) {
  // FNV-1a over the bytes, then mixed so that nearby contents give far-apart digests.
  std::uint64_t hash = 1469598103934665603ull;
  // The cast matters: a char above 127 may be negative, and its extended sign would change the
  // upper bits of the hash, making it differ between platforms. The products wrap modulo 2 to the
  // 64th.
  for (const char c : bytes) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  hash ^= bytes.size();
  hash ^= hash >> 33;
  hash *= 0xff51afd7ed558ccdull;
  hash ^= hash >> 33;
  return hash;
}

// For a plain account file there is no record, so only the load is checked. unreadable is set just
// for the account file itself; a sidecar that is missing or cannot be read is reported through
// problem alone.
FileCheck CheckAccountOrBackup(platform::FileSystem& files, const std::string& path) {
  FileCheck check;
  if (files.KindOf(path) != platform::PathKind::File) {
    check.unreadable = true;
    check.problem = "it is not there";
    return check;
  }
  std::string bytes;
  if (ReadWholeFile(files, path, bytes) != ReadResult::Read) {
    check.unreadable = true;
    check.problem = "it cannot be read";
    return check;
  }
  const BackupRecord record = ReadBackupRecord(files, path);
  // A recorded digest tells a damaged copy from a foreign file best: it goes first.
  if (record.present) {
    check.problem = CheckRecordedFiles(files, path, record);
    if (!check.problem.empty()) return check;
  }
  check.problem = CheckLoaded(LoadForFacts(files, path));
  return check;
}

std::vector<BackupEntry> ListBackups(platform::FileSystem& files, const std::string& folder,
                                     const std::string& accountFile) {
  std::vector<BackupEntry> entries;
  const std::string stem = accountFile.empty() ? std::string() : AccountStem(accountFile);
  std::vector<NamedBackup> backups = BackupsByName(files, folder, stem);
  std::reverse(backups.begin(), backups.end());
  for (const NamedBackup& backup : backups) {
    BackupEntry entry;
    entry.path = backup.path;
    entry.time = backup.time;
    const BackupRecord record = ReadBackupRecord(files, backup.path);
    std::string nameStem;
    BackupTime time;
    // The result needs no test: BackupsByName listed only names that parse. The stem gives the
    // account's file name when there is no usable record.
    ReadBackupFileName(FileNameOf(backup.path), nameStem, time);
    entry.accountFile = !record.accountFile.empty() ? record.accountFile : nameStem + ".CKB";
    // The file is loaded whatever state the record is in, so the list can show a name and balance
    // even for a backup whose check fails.
    const LoadedFacts facts = LoadForFacts(files, backup.path);
    entry.accountName = facts.loaded ? facts.accountName : record.accountName;
    entry.transactions = facts.transactions;
    entry.ending = facts.ending;
    std::string problem;
    if (!record.present) {
      problem = "incomplete: it has no backup record";
    } else {
      // The same order as in CheckAccountOrBackup, record first and load second, but with the
      // facts already at hand so the file is not loaded twice.
      problem = CheckRecordedFiles(files, backup.path, record);
      if (problem.empty()) problem = CheckLoaded(facts);
    }
    entry.check = problem.empty() ? "ok" : problem;
    entries.push_back(std::move(entry));
  }
  return entries;
}

// outcome starts as Failed, so each early return needs only to set the problem; Paused and Done
// are set explicitly.
BackupOutcome TakeBackup(platform::FileSystem& files, const BackupRequest& request) {
  BackupOutcome outcome;
  const std::string accountFile = FileNameOf(request.accountPath);
  std::vector<SourceFile> sources;
  std::uint64_t total = 0;
  for (const std::string& role : Roles()) {
    SourceFile source{role, {}};
    const ReadResult read = ReadWholeFile(files, RolePath(request.accountPath, role), source.bytes);
    // Only the account file has to exist. Any other file that is absent is left out of this
    // backup, and so out of its record.
    if (read == ReadResult::Missing && role != AccountRole) continue;
    if (read != ReadResult::Read) {
      outcome.problem = "its " + role + " file cannot be read";
      return outcome;
    }
    total += source.bytes.size();
    sources.push_back(std::move(source));
  }
  // The name from the header as read: the account file is opened once only, shared, so the
  // program's own save is never held up by a backup.
  const std::string& accountBytes = sources.front().bytes;
  // The size test guards both the read of the first byte and the memcpy of the header below.
  if (accountBytes.size() < sizeof(AccountHeader) ||
      static_cast<unsigned char>(accountBytes[0]) != AccountFileType) {
    outcome.problem = "the account file is not a Tallyfold account file";
    return outcome;
  }
  AccountHeader header{};
  std::memcpy(&header, accountBytes.data(), sizeof header);
  const std::string accountName(FieldText(header.accountName));

  if (files.KindOf(request.folder) != platform::PathKind::Folder &&
      !files.CreateFolder(request.folder)) {
    outcome.problem = "the backup folder cannot be made";
    return outcome;
  }
  const std::string stem = AccountStem(accountFile);
  std::uint64_t free = 0;
  // total covers all the files read: with 4 MB of them, less than 8 MB free starts the clearing.
  // When the free space cannot be told at this point, the backup goes ahead.
  if (files.FreeBytes(request.folder, free) && free < 2 * total) {
    std::vector<NamedBackup> backups = BackupsByName(files, request.folder, stem);
    constexpr std::size_t KeptWhenFull = 3;
    // The list is oldest first, so the last three stay: of 5 backups, 0 and 1 go. Adding on the
    // left avoids size() - 3, which would wrap to a huge number with fewer than three.
    for (std::size_t i = 0; i + KeptWhenFull < backups.size(); ++i) {
      RemoveBackupFiles(files, backups[i].path);
    }
    if (!files.FreeBytes(request.folder, free) || free < 2 * total) {
      outcome.result = BackupResult::Paused;
      outcome.problem = "the drive is nearly full";
      return outcome;
    }
  }

  const BackupTime time = FreeBackupTime(files, request.folder, accountFile, request.time);
  outcome.path =
      WriteBackup(files, request.folder, accountFile, accountName, time, sources, outcome.problem);
  if (outcome.path.empty()) {
    WriteLog("Backup of %s failed: %s", request.accountPath.c_str(), outcome.problem.c_str());
    return outcome;
  }
  ApplyRotation(files, request.folder, stem, request.counts);
  outcome.result = BackupResult::Done;

  // A failure in the second folder is dropped on purpose from the outcome, which stays Done for
  // the main one. The search for a free name starts from the time already used, so both copies
  // normally carry the same name.
  if (!request.secondFolder.empty() &&
      files.KindOf(request.secondFolder) == platform::PathKind::Folder) {
    std::string ignored;
    if (!WriteBackup(files, request.secondFolder, accountFile, accountName,
                     FreeBackupTime(files, request.secondFolder, accountFile, time), sources,
                     ignored)
             .empty()) {
      ApplyRotation(files, request.secondFolder, stem, request.counts);
    }
  }
  return outcome;
}

std::string RestoreBackup(platform::FileSystem& files, const std::string& backupPath,
                          const std::string& accountPath) {
  // The check comes before the first write, so a backup that fails it leaves the account as it
  // was.
  const FileCheck check = CheckAccountOrBackup(files, backupPath);
  if (!check.sound()) return "The backup cannot be restored: " + check.problem + ".";
  for (const std::string& role : Roles()) {
    const std::string from = RolePath(backupPath, role);
    const std::string to = RolePath(accountPath, role);
    std::string bytes;
    const ReadResult read = ReadWholeFile(files, from, bytes);
    if (read == ReadResult::Missing) {
      // A file the backup lacks was absent when it was taken; leaving the account's present one
      // would pair it with transactions it does not belong to. The account file itself is never
      // removed here.
      if (role != AccountRole && files.Exists(to)) files.RemoveFile(to);
      continue;
    }
    if (read != ReadResult::Read) return "The backup cannot be restored: its " + role +
                                         " file cannot be read.";
    SafeFileWriter writer(files);
    if (!writer.Open(to) || !writer.Write(bytes.data(), bytes.size()) || !writer.Commit()) {
      return "The backup could not be put in the account's place: " + to +
             " cannot be written.";
    }
  }
  return {};
}

std::string DefaultBackupFolder(const std::string& dataFolder) {
  // In the separator the data folder's path is written with.
  const char separator = !dataFolder.empty() && platform::IsPathSeparator(dataFolder.back())
                             ? dataFolder.back()
                             : platform::PathSeparator;
  // With an empty data folder the result is a relative path.
  return FolderPath(dataFolder) + BackupFolderName + separator;
}

std::string BackupSettingsPath(const std::string& optionsFolder) {
  return SidecarPath(FolderPath(optionsFolder) + BackupFolderName, SidecarKind::Backup);
}

BackupSettings LoadBackupSettings(platform::FileSystem& files, const std::string& path) {
  BackupSettings settings;
  std::vector<std::string> records;
  if (ReadSidecarFile(files, path, SidecarKind::Backup, records) != SidecarRead::Read) {
    return settings;
  }
  std::vector<std::string> fields;
  for (const std::string& record : records) {
    // Both folder entries and the counts are independent lines, so one that cannot be used leaves
    // the others in force.
    if (!SplitSidecarFields(record, fields) || fields.size() < 2) continue;
    if (fields[0] == "folder") settings.folder = fields[1];
    if (fields[0] == "second") settings.secondFolder = fields[1];
    if (fields[0] == "counts" && fields.size() >= 4) {
      int values[3];
      bool sound = true;
      for (int i = 0; i < 3 && sound; ++i) {
        const std::string& text = fields[static_cast<std::size_t>(i) + 1];
        // At most four digits and nothing else, so std::stoi can neither throw nor overflow. The
        // counts are taken together or not at all: 10, 30, x leaves all three as they were.
        sound = !text.empty() && text.size() <= 4 &&
                text.find_first_not_of("0123456789") == std::string::npos;
        if (sound) values[i] = std::stoi(text);
      }
      if (sound) settings.counts = {values[0], values[1], values[2]};
    }
  }
  return settings;
}

bool SaveBackupSettings(platform::FileSystem& files, const std::string& path,
                        const BackupSettings& settings) {
  const std::vector<std::string> records{
      JoinSidecarFields({"folder", settings.folder}),
      JoinSidecarFields({"second", settings.secondFolder}),
      JoinSidecarFields({"counts", std::to_string(settings.counts.recent),
                         std::to_string(settings.counts.daily),
                         std::to_string(settings.counts.monthly)})};
  bool placeRefused = false;
  return WriteSidecarFile(files, path, SidecarKind::Backup, records, placeRefused);
}

// A new account's first change is due at once, whatever the time of the last backup. m_running is
// left alone, so a backup still under way holds off the next.
void BackupSchedule::AccountOpened(std::uint64_t revision) {
  m_revision = revision;
  m_backedUpSinceOpen = false;
}

bool BackupSchedule::Due(std::uint64_t revision, std::uint32_t nowMilliseconds) const {
  if (m_running || revision == m_revision) return false;
  // The unsigned subtraction stays right when the millisecond counter wraps: started at 4294967000
  // and now at 704, it gives 1000.
  return !m_backedUpSinceOpen || nowMilliseconds - m_startedAt >= IntervalMilliseconds;
}

// Takes the revision at the start, so a save made while the backup runs counts as a new change.
// The hour runs from the start too, not from the end.
void BackupSchedule::Started(std::uint64_t revision, std::uint32_t nowMilliseconds) {
  m_running = true;
  m_revision = revision;
  m_backedUpSinceOpen = true;
  m_startedAt = nowMilliseconds;
}

// Must follow every Started, whatever the outcome: until then Due answers false.
void BackupSchedule::Finished(const BackupOutcome& outcome) {
  m_running = false;
  m_last = outcome.result;
  m_problem = outcome.problem;
}

std::string BackupSchedule::TitleSuffix() const {
  switch (m_last) {
    case BackupResult::Done: return {};
    case BackupResult::Failed: return BackupFailedTitle;
    case BackupResult::Paused: return BackupPausedTitle;
  }
  // Reached only by a value outside the enumeration.
  return {};
}

// A paused backup gets the message too, as anything but Done does. Giving it also resets the
// result, so TitleSuffix is empty from then on.
std::string BackupSchedule::TakeClosingMessage(const std::string& accountName) {
  if (m_last == BackupResult::Done) return {};
  std::string text = BackupFailedOnCloseFormat;
  // The format's first placeholder is the account and the second the problem; the second search
  // finds the one the first replacement left.
  text.replace(text.find("%s"), 2, accountName);
  text.replace(text.find("%s"), 2, m_problem);
  m_last = BackupResult::Done;
  m_problem.clear();
  return text;
}

}  // namespace tallyfold

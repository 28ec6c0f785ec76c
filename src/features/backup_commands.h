// File > Restore from Backup and what the window needs to take a backup: the request for the
// open account from the settings and the clock, and the restore's questions and messages.
#pragma once

#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/file_system.h"
#include "ports/alerts.h"
#include "store/account_backups.h"
#include "store/account_file.h"

namespace tallyfold {

inline constexpr int RestoreFromBackupCommandId = 1400;
inline constexpr int BackupOptionsCommandId = 1401;

inline constexpr const char* RestoreCaption = "Restore from Backup";
inline constexpr const char* NoBackupsText = "There are no backups to restore.";
// "This backup cannot be restored: <what is wrong>."
inline constexpr const char* BackupDamagedFormat = "This backup cannot be restored: %s.";
// The account's name and the backup's time.
inline constexpr const char* RestoreQuestionFormat =
    "Restore the backup of %s taken %s?\nTallyfold first backs up the account's file as it is "
    "now, so this can be undone by restoring that backup.";
inline constexpr const char* RestoreStepName = "Restore from Backup";
inline constexpr const char* RestoredFormat = "The backup of %s taken %s has been restored.";
// Delete Account: the last backup could not be taken.
inline constexpr const char* NoLastBackupFormat =
    "Tallyfold could not take a last backup of this account: %s.\nDelete it anyway?";

// The place of the backups, from the settings: the folder they set, or the one beside the data.
std::string BackupFolderFor(const BackupSettings& settings, const std::string& dataFolder);
BackupTime BackupTimeNow(const platform::Clock& clock);
BackupRequest MakeBackupRequest(const BackupSettings& settings, const std::string& dataFolder,
                                const std::string& accountPath, const platform::Clock& clock);

// The dialog that lists the backups: the index of the one to restore, -1 for Cancel.
class BackupChooser {
 public:
  virtual ~BackupChooser() = default;
  virtual int Choose(const std::vector<BackupEntry>& backups) = 0;
};

// The backup put into the open account: its header, records, information sheet and sidecars
// take the account's and are saved, one Undo step named "Restore from Backup". False when the
// backup cannot be read or the save failed (its message shown).
bool RestoreIntoOpenAccount(AccountState& account, DataFile& file, Alerts& alerts,
                            const std::string& backupPath);

// Lists the backups of every account of the data folder, lets the person choose one, refuses a
// damaged one with its reason, asks, backs up the account's file as it is now (when there is
// one) and puts the backup in its place: into the open account (one Undo step) when it is of
// that account, else through the crash-safe replace of each file. The path of the account
// restored, empty when nothing was restored.
std::string RestoreFromBackup(platform::FileSystem& files, Alerts& alerts, BackupChooser& chooser,
                              const BackupSettings& settings, const std::string& dataFolder,
                              const platform::Clock& clock, AccountState* openAccount = nullptr,
                              DataFile* openFile = nullptr);

}  // namespace tallyfold

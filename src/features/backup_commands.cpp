/*
 * Restores an account from one of its backups and gathers what a new backup needs from the
 * settings and the clock. RestoreFromBackup has the person choose and confirm, then backs up the
 * present account file before anything is replaced. If the backup belongs to the account that is
 * open, its contents are taken into memory and saved from there; otherwise RestoreBackup puts it
 * in place on disk. A way out without a completed restore returns an empty path.
 */
#include "features/backup_commands.h"

#include "store/data_locations.h"

namespace tallyfold {
namespace {

// The text must hold at least one %s, or replace throws std::out_of_range. With a single mark, as
// in BackupDamagedFormat, second is not used.
std::string Fill(std::string text, const std::string& first, const std::string& second = {}) {
  text.replace(text.find("%s"), 2, first);
  if (const std::size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, second);
  return text;
}

}  // namespace

std::string BackupFolderFor(const BackupSettings& settings, const std::string& dataFolder) {
  return settings.folder.empty() ? DefaultBackupFolder(dataFolder) : settings.folder;
}

BackupTime BackupTimeNow(const platform::Clock& clock) {
  const platform::LocalDate date = clock.Today();
  const platform::LocalTimeOfDay time = clock.TimeOfDay();
  return {date.year, date.month, date.day, time.hour, time.minute, time.second};
}

BackupRequest MakeBackupRequest(const BackupSettings& settings, const std::string& dataFolder,
                                const std::string& accountPath, const platform::Clock& clock) {
  BackupRequest request;
  request.accountPath = accountPath;
  request.folder = BackupFolderFor(settings, dataFolder);
  request.secondFolder = settings.secondFolder;
  request.time = BackupTimeNow(clock);
  request.counts = settings.counts;
  return request;
}

bool RestoreIntoOpenAccount(AccountState& account, DataFile& file, Alerts& alerts,
                            const std::string& backupPath) {
  // The backup is read into a state of its own, so a load that fails returns before the open
  // account has been touched.
  AccountState backup;
  backup.currentAccountPath = backupPath;
  {
    DataFile reader(file.files(), alerts, DataFileAccess::Inspection);
    if (!LoadAccount(backupPath, backup.header, backup.list, reader, alerts)) return false;
  }
  LoadAccountInformation(backup, file.files(), alerts);
  LoadAccountSidecars(backup, file.files(), alerts);

  account.header = backup.header;
  account.list.ClearList();
  // These still refer to nodes of the list just cleared, so they are dropped before new nodes are
  // added.
  account.list.rowNodes.fill(nullptr);
  account.list.topNode = nullptr;
  // As many blank nodes as the backup has are added, then both lists are walked in step; copying
  // the records, not the nodes, keeps the account's own links.
  TransactionNode* into = account.list.AppendBlankRun(backup.list.size());
  for (const TransactionNode* from = backup.list.head; from != nullptr && into != nullptr;
       from = from->next, into = into->next) {
    *into->record = *from->record;
  }
  account.list.BalancesOutOfDate();
  account.list.RecomputeBalances();
  account.info = backup.info;
  for (std::size_t kind = 0; kind < SidecarKindCount; ++kind) {
    const auto sidecar = static_cast<SidecarKind>(kind);
    // The Backup kind and a sidecar the open account could not read stay as they are; of the
    // others, those that differ are copied and marked changed.
    if (sidecar == SidecarKind::Backup || account.sidecars.of(sidecar).unreadable) continue;
    std::vector<std::string>& records = account.sidecars.of(sidecar).records;
    if (records != backup.sidecars.of(sidecar).records) {
      records = backup.sidecars.of(sidecar).records;
      account.sidecars.of(sidecar).changed = true;
    }
  }
  account.unsavedChanges = true;
  account.history.LabelNextStep(RestoreStepName);
  // A false from here comes after the account in memory has been replaced, unlike the false of a
  // failed load.
  return SaveAccount(account, file, alerts);
}

std::string RestoreFromBackup(platform::FileSystem& files, Alerts& alerts, BackupChooser& chooser,
                              const BackupSettings& settings, const std::string& dataFolder,
                              const platform::Clock& clock, AccountState* openAccount,
                              DataFile* openFile) {
  const std::vector<BackupEntry> backups =
      ListBackups(files, BackupFolderFor(settings, dataFolder));
  if (backups.empty()) {
    alerts.Inform(NoBackupsText, RestoreCaption);
    return {};
  }
  const int chosen = chooser.Choose(backups);
  // The sign is tested before the cast; with 3 backups only 0 to 2 pass, and the -1 for Cancel
  // ends here.
  if (chosen < 0 || static_cast<std::size_t>(chosen) >= backups.size()) return {};
  const BackupEntry& backup = backups[static_cast<std::size_t>(chosen)];
  if (backup.check != "ok") {
    alerts.Show({Fill(BackupDamagedFormat, backup.check), RestoreCaption, AlertButtons::Ok,
                 AlertIcon::Warning, AlertOwner::MainWindow()});
    return {};
  }
  const std::string when = backup.time.Text();
  Alert question{Fill(RestoreQuestionFormat, backup.accountName, when), RestoreCaption,
                 AlertButtons::YesNo, AlertIcon::Question, AlertOwner::MainWindow()};
  if (alerts.Show(question) != AlertResult::Yes) return {};

  const std::string accountPath = dataFolder + backup.accountFile;
  if (files.KindOf(accountPath) == platform::PathKind::File) {
    BackupRequest request = MakeBackupRequest(settings, dataFolder, accountPath, clock);
    // Never the very name of the backup being restored, which would take its place.
    if (request.time.Key() == backup.time.Key()) ++request.time.second;
    // An account file too damaged to load is not backed up; its backups stay.
    TakeBackup(files, request);
  }
  // Replacing the file under an open account would not last, since its next save would write the
  // old contents back; hence the way through memory.
  if (openAccount != nullptr && openFile != nullptr && openAccount->accountOpen &&
      openAccount->currentAccountPath == accountPath) {
    if (!RestoreIntoOpenAccount(*openAccount, *openFile, alerts, backup.path)) return {};
    alerts.Inform(Fill(RestoredFormat, backup.accountName, when), RestoreCaption);
    return accountPath;
  }
  const std::string problem = RestoreBackup(files, backup.path, accountPath);
  if (!problem.empty()) {
    alerts.Show({problem, RestoreCaption, AlertButtons::Ok, AlertIcon::Warning,
                 AlertOwner::MainWindow()});
    return {};
  }
  alerts.Inform(Fill(RestoredFormat, backup.accountName, when), RestoreCaption);
  return accountPath;
}

}  // namespace tallyfold

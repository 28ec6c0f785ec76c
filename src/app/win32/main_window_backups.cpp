/*
 * Runs the open account's backups from the main window's timer and keeps their state in one shared
 * WindowBackups. A tick first makes the schedule follow the account now open, then asks it whether
 * a backup is due and starts one in the background. The outcome comes back as a window message, is
 * handed to the schedule and shows in the title. Back Up Now, Delete Account's backup and a
 * restore work at once on the calling thread instead, with a BackupsHeld alive around the file
 * work.
 */
#include "app/win32/main_window_backups.h"

#include <cstring>
#include <memory>
#include <string>

#include "app/win32/app.h"
#include "app/win32/main_window.h"
#include "features/win32/backup_window.h"
#include "values/fixed_text.h"

namespace tallyfold::win32 {
namespace {

constexpr UINT BackupTimerMilliseconds = 2000;

struct WindowBackups {
  BackupSettings settings;
  BackupSchedule schedule;
  std::string accountPath;  // the account the schedule follows
  // Copied from the header when a backup falls due, so the closing message can still name the
  // account after another one has been opened.
  std::string accountName;
};

// Built on first use and kept until the program ends. The functions here share it without a lock,
// so call them from the window's thread.
WindowBackups& Backups() {
  static WindowBackups backups;
  return backups;
}

std::string BackupSettingsFile() { return BackupSettingsPath(TheApp().locations.OptionsFolder()); }

// Says once what went wrong with the last backup of the account being closed.
void TellOfFailedBackup() {
  WindowBackups& backups = Backups();
  const std::string message = backups.schedule.TakeClosingMessage(backups.accountName);
  if (!message.empty()) {
    TheApp().alerts.Show({message, "Tallyfold", AlertButtons::Ok, AlertIcon::Warning,
                          AlertOwner::MainWindow()});
  }
}

// Another account is open (or none): the schedule starts over for it.
void FollowOpenAccount() {
  App& app = TheApp();
  WindowBackups& backups = Backups();
  // No open account counts as the empty path, so closing an account is a change of path like
  // opening another.
  const std::string path = app.account.accountOpen ? app.account.currentAccountPath : std::string();
  if (path == backups.accountPath) return;
  // Must come before AccountOpened: the schedule still holds the old account's failure, and
  // starting over would lose it.
  TellOfFailedBackup();
  backups.accountPath = path;
  backups.schedule.AccountOpened(app.account.revision);
}



// A backup taken now, on this thread (Back Up Now, Delete Account): what went wrong, or empty.
std::string BackUpNow(const BackupSettings& settings, const std::string& accountPath) {
  App& app = TheApp();
  const BackupsHeld held;
  const BackupOutcome outcome = TakeBackup(
      app.files, MakeBackupRequest(settings, app.locations.DataFolder(), accountPath, app.clock));
  // The path may be that of an account other than the followed one; its outcome must not count as
  // this schedule's.
  if (accountPath == Backups().accountPath) Backups().schedule.Finished(outcome);
  return outcome.result == BackupResult::Done ? std::string() : outcome.problem;
}

}  // namespace

void StartWindowBackups(HWND window) {
  Backups().settings = LoadBackupSettings(TheApp().files, BackupSettingsFile());
  ::SetTimer(window, BackupTimerId, BackupTimerMilliseconds, nullptr);
}

void StopWindowBackups(HWND window) {
  TellOfFailedBackup();
  ::KillTimer(window, BackupTimerId);
}

void FollowOpenAccountForBackups() { FollowOpenAccount(); }

std::string BackupTitleSuffix() { return Backups().schedule.TitleSuffix(); }

std::string BackUpBeforeDelete(const std::string& accountPath) {
  return BackUpNow(Backups().settings, accountPath);
}

void OnBackupTimer() {
  App& app = TheApp();
  // Comes first, so that the revision below is never judged by the schedule of an account that was
  // open at the last tick.
  FollowOpenAccount();
  WindowBackups& backups = Backups();
  if (backups.accountPath.empty()) return;
  const std::uint32_t now = app.clock.Milliseconds();
  if (!backups.schedule.Due(app.account.revision, now)) return;
  backups.accountName = std::string(FieldText(app.account.header.accountName));
  const BackupRequest request = MakeBackupRequest(backups.settings, app.locations.DataFolder(),
                                                  backups.accountPath, app.clock);
  // When the backup cannot be started the schedule is not told, so the next tick asks Due again.
  if (StartBackgroundBackup(app.mainWindow, BackupDoneMessage, request)) {
    backups.schedule.Started(app.account.revision, now);
  }
}

void OnBackupDone(HWND window, BackupOutcome* finished) {
  // Takes over the pointer that came in lParam, so the outcome is deleted on each way out.
  const std::unique_ptr<BackupOutcome> outcome(finished);
  if (outcome == nullptr) return;
  Backups().schedule.Finished(*outcome);
  UpdateTitle(window, TheApp().account.accountOpen);
}

void RestoreFromBackupCommand(HWND window) {
  App& app = TheApp();
  Win32BackupChooser chooser(window, app.fonts.arial13);
  std::string restored;
  {
    // The inner block ends the hold once the restore returns; refreshing the register or opening
    // the account happens without it.
    const BackupsHeld held;
    restored = RestoreFromBackup(app.files, app.alerts, chooser, Backups().settings,
                                 app.locations.DataFolder(), app.clock, &app.account,
                                 &app.dataFile);
  }
  if (restored.empty()) {
    if (app.grid != nullptr) app.grid->SetFocusToRecordAndField(-1, -1, -1, -1);
    return;
  }
  if (app.account.accountOpen && restored == app.account.currentAccountPath) {
    // Restored into the open account (one Undo step): the register shows it as saved.
    TransactionList& list = app.account.list;
    static const TransactionRecord blank{};
    // The register needs a blank last row for the next entry. A tail that differs from a blank
    // record in any byte counts as used, and an empty list gets its first row here.
    if (list.tail == nullptr || std::memcmp(list.tail->record, &blank, sizeof blank) != 0) {
      list.AppendBlank();
    }
    // These pointers were set for the rows before the restore, so they and the description index
    // are renewed before the view is shown.
    list.rowNodes.fill(nullptr);
    app.grid->RebuildDescriptionIndex();
    ShowEndOfView(1);
    UpdateTitle(window, true);
    return;
  }
  // The account restored is opened as the file now holds it.
  app.commands->pendingAccountPath = restored;
  // Takes no path: it opens the one left in pendingAccountPath, which must be set first.
  app.commands->OpenAccount();
}

void BackupOptionsCommand(HWND window) {
  App& app = TheApp();
  // A copy for the dialog to edit; the settings in force stay as they are unless it is accepted.
  BackupSettings settings = Backups().settings;
  const auto backUpNow = [window](const BackupSettings& typed) {
    App& shown = TheApp();
    if (!shown.account.accountOpen) {
      shown.alerts.Inform("There is no open account to back up.", BackupsDialogTitle);
      return;
    }
    // Uses the settings as typed, so a new folder can be tried before the dialog is accepted.
    const std::string problem = BackUpNow(typed, shown.account.currentAccountPath);
    shown.alerts.Inform(problem.empty() ? "The account has been backed up."
                                      : "The account could not be backed up: " + problem + ".",
                      BackupsDialogTitle);
    UpdateTitle(window, true);
  };
  if (RunBackupOptions(window, app.fonts.arial13, settings,
                       DefaultBackupFolder(app.locations.DataFolder()), backUpNow)) {
    // In force from the next tick even if the save below fails; the next start then reads the old
    // file.
    Backups().settings = settings;
    if (!SaveBackupSettings(app.files, BackupSettingsFile(), settings)) {
      app.alerts.Inform("Tallyfold could not save the backup settings.", BackupsDialogTitle);
    }
  }
  if (app.grid != nullptr) app.grid->SetFocusToRecordAndField(-1, -1, -1, -1);
}

}  // namespace tallyfold::win32

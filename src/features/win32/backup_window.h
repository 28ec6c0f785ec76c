// The window's side of backups: the Restore from Backup list, the Options > Backups dialog
// and the thread a backup runs on, off the window's thread.
#pragma once

#include <windows.h>

#include <functional>

#include "features/backup_commands.h"

namespace tallyfold::win32 {

inline constexpr const char* BackupsDialogTitle = "Backups";

// Control ids of the backup dialogs.
inline constexpr int IdBackupList = 3101;
inline constexpr int IdBackupPrompt = 3102;
inline constexpr int IdBackupFolder = 3110;
inline constexpr int IdBackupSecondFolder = 3111;
inline constexpr int IdBackupRecent = 3112;
inline constexpr int IdBackupDaily = 3113;
inline constexpr int IdBackupMonthly = 3114;
inline constexpr int IdBackupNow = 3115;
inline constexpr int IdBackupFirstLabel = 3120;
inline constexpr int IdBackupBrowseFolder = 3130;
inline constexpr int IdBackupBrowseSecond = 3131;

// The list of backups: account, time, transactions, ending balance and check.
class Win32BackupChooser final : public BackupChooser {
 public:
  Win32BackupChooser(HWND owner, HFONT font) : m_owner(owner), m_font(font) {}
  int Choose(const std::vector<BackupEntry>& backups) override;

 private:
  HWND m_owner;
  HFONT m_font;
};

// Options > Backups: the folders and the counts; backUpNow runs when "Back Up Now" is pressed
// (with the settings as typed so far). True for OK, with the settings changed.
bool RunBackupOptions(HWND owner, HFONT font, BackupSettings& settings,
                      const std::string& defaultFolder,
                      const std::function<void(const BackupSettings&)>& backUpNow);

// Held while backups are written or restored, so that the backup thread and a command of the
// window (Back Up Now, Delete Account, Restore from Backup) never work in the folder at once.
class BackupsHeld {
 public:
  BackupsHeld();
  ~BackupsHeld();
  BackupsHeld(const BackupsHeld&) = delete;
  BackupsHeld& operator=(const BackupsHeld&) = delete;
};

// Runs TakeBackup on a thread of its own and posts message to the window when it is done, with
// a BackupOutcome* the receiver deletes as lParam. False when no thread could be started.
bool StartBackgroundBackup(HWND window, UINT message, const BackupRequest& request);

}  // namespace tallyfold::win32

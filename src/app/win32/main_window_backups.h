// The open account's automatic backups as the main window runs them (features/backup_commands.h
// holds the portable part): taken on a thread of their own after the save they follow, looked
// for by a timer, reported in the title and once when the account is closed; and the two
// commands, File > Restore from Backup and Options > Backups.
#pragma once

#include <windows.h>

#include <string>

#include "features/win32/backup_window.h"

namespace tallyfold::win32 {

inline constexpr UINT_PTR BackupTimerId = 1400;
// Posted by the backup's thread when it is done; lParam is the BackupOutcome, to be deleted.
inline constexpr UINT BackupDoneMessage = WM_APP + 60;

// The settings read and the timer started (the main window's creation); the timer stopped and
// a failed last backup said (its close).
void StartWindowBackups(HWND window);
void StopWindowBackups(HWND window);
void OnBackupTimer();
void OnBackupDone(HWND window, BackupOutcome* finished);

// Another account open (or none): a failed backup of the last one is said, the schedule starts
// over for the new one.
void FollowOpenAccountForBackups();
// " - last backup failed" and the like, for the title; empty when all is well.
std::string BackupTitleSuffix();
// Delete Account's last backup, taken now: what went wrong, empty when it was taken.
std::string BackUpBeforeDelete(const std::string& accountPath);

void RestoreFromBackupCommand(HWND window);
void BackupOptionsCommand(HWND window);

}  // namespace tallyfold::win32

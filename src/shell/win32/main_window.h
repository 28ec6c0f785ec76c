// The main window: its class, its procedure (menu and accelerator commands, size and
// position rules, painting, the orderly close) and its title.
#pragma once

#include <windows.h>

#include "shell/account_commands.h"

namespace tallyfold::win32 {

bool RegisterMainWindowClass(HINSTANCE instance);
LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void UpdateTitle(HWND window, bool withAccount);

// What the account commands need of the main window.
AccountCommandHooks MakeAccountCommandHooks(HWND window);

}  // namespace tallyfold::win32

// The main window: its class, its procedure (menu and accelerator commands, size and
// position rules, painting, the orderly close) and its title.
#pragma once

#include <windows.h>

#include "accounts/account_commands.h"
#include "ledger/transaction_list.h"
#include "values/display_scale.h"

namespace tallyfold::win32 {

inline constexpr const char* MainWindowClass = "CheckClass";
inline constexpr const char* ProductName = "Tallyfold";

bool RegisterMainWindowClass(HINSTANCE instance);
// Creates the main window with the register inside it, the register's controller and the
// account commands, and shows it; null when the window cannot be created.
HWND CreateMainWindow(HINSTANCE instance, int showCode);
LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The main window's measures (frame width, least size) at a resolution.
void MeasureMainWindow(DisplayScale scale);
// The main window at a new resolution (WM_DPICHANGED, or a window that opened on a monitor
// of another one): the fonts, the register's places and the frame. frame is the place the
// system suggests; when it is not final, only its top left corner is taken and the size is
// the options' size at the new resolution.
void ChangeDisplayScale(HWND window, DisplayScale scale, const RECT& frame, bool frameIsFinal);
void UpdateTitle(HWND window, bool withAccount);
// The menu of a row ahead of the register (a right click on it): Enter Scheduled Now.
void ShowAheadRowMenu(HWND window, int row, POINT screen);
// The register at the end of its view, the focus in the last row's field focusField (after a
// change of view or date format, or a restore into the open account).
void ShowEndOfView(int focusField);

// File > Print for the open account: PrintAccount with the application's account name, range,
// date format, message boxes and dialogs.
int PrintAccount(HWND mainWindow, TransactionList& list);

// What the account commands need of the main window.
AccountCommandHooks MakeAccountCommandHooks(HWND window);

// The message loop's work on each message before it is dispatched: the open Find dialog takes
// its keys, then the accelerators are translated for the main window. After an Alt
// accelerator (Alt+D) the release of Alt is kept from the window: Wine would otherwise take
// it for Alt pressed alone and arm the menu bar, so that the next letters typed open menus.
class MessageRouter {
 public:
  // True when the message was handled here and must not be dispatched.
  bool Route(MSG& message);

 private:
  bool m_altChordTranslated = false;
};

}  // namespace tallyfold::win32

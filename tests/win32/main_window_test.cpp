// The main window as the user gets it: the register's controls where the layout puts them,
// the menu, the accelerators, the size rules and the single-instance check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "message_box_hook.h"
#include "program_fixture.h"
#include "register/register_layout.h"
#include "shell/win32/app.h"
#include "shell/win32/main_window.h"
#include "shell/win32/single_instance.h"

namespace tallyfold::win32test {
namespace {

using win32::TheApp;

RECT ClientRectOf(HWND control) {
  RECT box{};
  ::GetWindowRect(control, &box);
  ::MapWindowPoints(nullptr, MainWindow(), reinterpret_cast<POINT*>(&box), 2);
  return box;
}

TEST(MainWindow, EveryRegisterControlSitsWhereTheLayoutPutsIt) {
  const win32::App& app = TheApp();
  EXPECT_EQ(app.gridOffsetX, 0);  // restored: the register starts at the left edge
  for (int index = 0; index < layout::GridEditCount; ++index) {
    SCOPED_TRACE(index);
    const HWND edit = app.gridEdits[index];
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(::GetDlgCtrlID(edit), layout::FirstGridId + index);
    const layout::Box box = layout::GridControlBox(index, 0);
    const RECT at = ClientRectOf(edit);
    EXPECT_EQ(at.left, box.x);
    EXPECT_EQ(at.top, box.y);
    EXPECT_EQ(at.right - at.left, box.width);
    EXPECT_EQ(at.bottom - at.top, box.height);
    char name[16] = {};
    ::GetClassNameA(edit, name, sizeof name);
    EXPECT_STREQ(name, "Edit");
    const LONG style = ::GetWindowLongA(edit, GWL_STYLE);
    EXPECT_EQ(style & (WS_CHILD | WS_VISIBLE), WS_CHILD | WS_VISIBLE);
    EXPECT_EQ(style & ES_AUTOHSCROLL, 0);
    // The border is the edit control's own business (Wine's draws it inside the client area);
    // the screenshot of the end-to-end test shows it.
  }
  // Row 18 sits right above the rule under the rows; the R field takes one capital letter.
  EXPECT_EQ(ClientRectOf(app.gridEdits[18 * 7 + 1]).top, 459);
  EXPECT_EQ(ClientRectOf(app.gridEdits[18 * 7 + 1]).bottom, 481);
  EXPECT_EQ(::SendMessageA(app.gridEdits[0], EM_GETLIMITTEXT, 0, 0), 1);
  EXPECT_NE(::GetWindowLongA(app.gridEdits[0], GWL_STYLE) & ES_UPPERCASE, 0);
  EXPECT_NE(::GetWindowLongA(app.gridEdits[4], GWL_STYLE) & ES_RIGHT, 0);
  EXPECT_EQ(::GetWindowLongA(app.gridEdits[6], GWL_STYLE) & ES_NOHIDESEL, 0);

  const RECT bar = ClientRectOf(app.scrollBar);
  EXPECT_EQ(bar.left, 764);
  EXPECT_EQ(bar.top, 27);
  EXPECT_EQ(bar.right, 764 + 23);
  EXPECT_EQ(bar.bottom, 484);
}

struct MenuEntry {
  std::vector<int> path;  // positions from the menu bar down
  int id;                 // -1 for a popup
  const char* text;
};

std::string MenuText(HMENU menu, int position) {
  char text[128] = {};
  ::GetMenuStringA(menu, position, text, sizeof text, MF_BYPOSITION);
  return text;
}

TEST(MainWindow, TheMenuHoldsEveryCommandInItsPlace) {
  const HMENU bar = ::GetMenu(MainWindow());
  ASSERT_NE(bar, nullptr);
  const std::vector<std::string> tops = {"&File", "&Edit", "&View", "&Options", "&Help"};
  ASSERT_EQ(::GetMenuItemCount(bar), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(MenuText(bar, i), tops[i]);

  const MenuEntry entries[] = {
      {{0, 0}, 1002, "Create &New Account..."},   {{0, 1}, 1003, "&Open Existing Account..."},
      {{0, 3}, 1004, "&Delete Existing Account..."}, {{0, 4}, 1030, "&Rename Open Account..."},
      {{0, 6}, 1031, "&Export Account Data..."},  {{0, 7}, 1070, "&Import..."},
      {{0, 9}, 1038, "&Account Info..."},
      {{0, 11}, 1007, "&Print..."},               {{0, 13}, 1023, "E&xit Checkbook"},
      {{1, 0}, 1008, "&New Transaction"},          {{1, 1}, 1009, "&Delete Transaction"},
      {{1, 3}, 1040, "&Find...\tCtrl+F"},          {{1, 5}, 1017, "&Insert Date\tAlt+D"},
      {{1, 7}, 1022, "&Calculator\tF2"},           {{1, 9}, 1010, "&Balance Checkbook..."},
      {{2, 0}, 1012, "&Current"},                  {{2, 1}, 1011, "&All"},
      {{3, 0}, -1, "&Date Format"},                {{3, 0, 0}, 1026, "MM/DD/YY"},
      {{3, 0, 1}, 1027, "DD/MM/YY"},               {{3, 0, 2}, 1028, "YY/MM/DD"},
      {{3, 0, 3}, 1029, "YY/DD/MM"},               {{3, 1}, -1, "&Password Protect"},
      {{3, 1, 0}, 1035, "Create Password..."},     {{3, 1, 1}, 1036, "Change Password..."},
      {{3, 1, 2}, 1037, "Remove Password..."},     {{4, 0}, 1016, "&Tallyfold Help\tF1"},
      {{4, 2}, 1000, "&About..."},
  };
  for (const MenuEntry& entry : entries) {
    SCOPED_TRACE(entry.text);
    HMENU menu = bar;
    for (std::size_t i = 0; i + 1 < entry.path.size(); ++i) menu = ::GetSubMenu(menu, entry.path[i]);
    ASSERT_NE(menu, nullptr);
    const int position = entry.path.back();
    EXPECT_EQ(MenuText(menu, position), entry.text);
    EXPECT_EQ(static_cast<int>(::GetMenuItemID(menu, position)), entry.id);
  }
  EXPECT_EQ(::GetMenuItemCount(::GetSubMenu(bar, 0)), 14);  // separators included
  EXPECT_EQ(::GetMenuState(bar, 1012, MF_BYCOMMAND) & MF_CHECKED, static_cast<UINT>(MF_CHECKED));
  EXPECT_EQ(::GetMenuState(bar, 1026, MF_BYCOMMAND) & MF_CHECKED, static_cast<UINT>(MF_CHECKED));
}

std::vector<int> g_commands;
WNDPROC g_mainProc = nullptr;

LRESULT CALLBACK RecordCommands(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) {
    g_commands.push_back(LOWORD(wParam));
    return 0;
  }
  return ::CallWindowProcA(g_mainProc, window, message, wParam, lParam);
}

TEST(MainWindow, AcceleratorsReachTheCommandsFromARegisterField) {
  const win32::App& app = TheApp();
  const HWND field = app.gridEdits[7 * 3 + 3];
  ::SetFocus(field);
  g_mainProc = reinterpret_cast<WNDPROC>(::SetWindowLongPtrA(
      MainWindow(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordCommands)));

  struct Keys {
    WORD key;
    bool control, alt, shift;
    int command;
  };
  const Keys cases[] = {{VK_F1, false, false, false, 1016}, {VK_F2, false, false, false, 1022},
                        {'D', false, true, false, 1017},    {'D', false, true, true, 1017},
                        {'F', true, false, false, 1040}};
  for (const Keys& keys : cases) {
    SCOPED_TRACE(keys.command);
    BYTE state[256] = {};
    if (keys.control) state[VK_CONTROL] = 0x80;
    if (keys.alt) state[VK_MENU] = 0x80;
    if (keys.shift) state[VK_SHIFT] = 0x80;
    ::SetKeyboardState(state);
    g_commands.clear();
    MSG message{field, static_cast<UINT>(keys.alt ? WM_SYSKEYDOWN : WM_KEYDOWN), keys.key,
                keys.alt ? (1 << 29) : 0, 0, {}};
    EXPECT_TRUE(::TranslateAcceleratorA(MainWindow(), app.accelerators, &message));
    EXPECT_EQ(g_commands, std::vector<int>{keys.command});
  }
  BYTE none[256] = {};
  ::SetKeyboardState(none);
  ::SetWindowLongPtrA(MainWindow(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_mainProc));
}

TEST(MainWindow, TheWindowKeepsItsSizeAndHasNoSizeCommands) {
  const win32::App& app = TheApp();
  MINMAXINFO info{};
  ::SendMessageA(MainWindow(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.ptMinTrackSize.x, 790 + 2 * ::GetSystemMetrics(SM_CXFRAME));
  EXPECT_EQ(info.ptMinTrackSize.y, 546 + ::GetSystemMetrics(SM_CYCAPTION) +
                                       ::GetSystemMetrics(SM_CYMENU) +
                                       2 * ::GetSystemMetrics(SM_CYFRAME));
  RECT dragged = {0, 0, 2000, 2000};
  ::SendMessageA(MainWindow(), WM_SIZING, WMSZ_BOTTOMRIGHT, reinterpret_cast<LPARAM>(&dragged));
  EXPECT_TRUE(::EqualRect(&dragged, &app.frameRect));

  const HMENU system = ::GetSystemMenu(MainWindow(), FALSE);
  for (UINT command : {SC_SIZE, SC_MAXIMIZE, SC_RESTORE}) {
    EXPECT_EQ(::GetMenuState(system, command, MF_BYCOMMAND), static_cast<UINT>(-1)) << command;
  }
  EXPECT_EQ(::GetWindowLongA(MainWindow(), GWL_STYLE) & WS_MAXIMIZEBOX, 0);

  char title[64] = {};
  ::GetWindowTextA(MainWindow(), title, sizeof title);
  EXPECT_STREQ(title, "Tallyfold");
  // Before any account exists the focus has nowhere to go in the register: nothing happens.
  ::SendMessageA(MainWindow(), WM_SETFOCUS, 0, 0);
}

TEST(MainWindow, ASecondCopyBringsTheFirstForwardAndEnds) {
  const std::string name = "TallyfoldTest" + std::to_string(::GetCurrentProcessId());
  win32::SingleInstanceGuard first;
  EXPECT_TRUE(first.Check(name, win32::InstanceMutexSuffix));
  ::ShowWindow(MainWindow(), SW_MINIMIZE);
  EXPECT_TRUE(::IsIconic(MainWindow()));
  win32::SingleInstanceGuard second;
  EXPECT_FALSE(second.Check(name, win32::InstanceMutexSuffix));
  EXPECT_FALSE(::IsIconic(MainWindow()));  // restored by the second copy
  PumpMessages();
}

}  // namespace
}  // namespace tallyfold::win32test

// The main window as the user gets it: the register's controls where the layout puts them,
// the menu, the accelerators, the size rules and the single-instance check.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "message_box_hook.h"
#include "program_fixture.h"
#include "register/register_layout.h"
#include "app/win32/app.h"
#include "app/win32/main_window.h"
#include "app/win32/single_instance.h"
#include "support/test_files.h"

namespace tallyfold::win32test {
namespace {

using tallyfold::testing::MakeRecord;
using tallyfold::testing::ReadBytes;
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
      {{0, 6}, 1031, "&Export Account Data..."},  {{0, 7}, 1080, "&Import..."},
      {{0, 8}, 1400, "Restore from &Backup..."},
      {{0, 10}, 1038, "&Account Info..."},
      {{0, 12}, 1007, "&Print..."},               {{0, 14}, 1023, "E&xit Checkbook"},
      {{1, 0}, 1070, "&Undo\tCtrl+Z"},             {{1, 1}, 1071, "&Redo\tCtrl+Y"},
      {{1, 3}, 1008, "&New Transaction"},          {{1, 4}, 1009, "&Delete Transaction"},
      {{1, 6}, 1040, "&Find...\tCtrl+F"},          {{1, 8}, 1017, "&Insert Date\tAlt+D"},
      {{1, 10}, 1022, "&Calculator\tF2"},          {{1, 12}, 1010, "&Balance Checkbook..."},
      {{1, 13}, 1420, "R&econcile...\tCtrl+R"},
      {{1, 15}, 1440, "&Scheduled Transactions...\tCtrl+J"},
      {{1, 16}, 1444, "Enter Scheduled N&ow"},
      {{2, 0}, 1012, "&Current"},                  {{2, 1}, 1011, "&All"},
      {{3, 0}, -1, "&Date Format"},                {{3, 0, 0}, 1026, "MM/DD/YY"},
      {{3, 0, 1}, 1027, "DD/MM/YY"},               {{3, 0, 2}, 1028, "YY/MM/DD"},
      {{3, 0, 3}, 1029, "YY/DD/MM"},               {{3, 1}, -1, "&Password Protect"},
      {{3, 1, 0}, 1035, "Create Password..."},     {{3, 1, 1}, 1036, "Change Password..."},
      {{3, 1, 2}, 1037, "Remove Password..."},     {{3, 2}, 1401, "&Backups..."},
      {{3, 3}, 1443, "Scheduled &Transactions..."},
      {{4, 0}, 1016, "&Tallyfold Help\tF1"},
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
  EXPECT_EQ(::GetMenuItemCount(::GetSubMenu(bar, 0)), 15);  // separators included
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
                        {'F', true, false, false, 1040},    {'Z', true, false, false, 1072},
                        {'Y', true, false, false, 1073},    {'Z', true, false, true, 1073}};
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

// After an Alt accelerator (Alt+D) the release of Alt never reaches the window, which would
// take it for Alt pressed alone and arm the menu bar; Alt pressed alone still does.
TEST(MainWindow, TheReleaseOfAltAfterAnAltAcceleratorIsKeptFromTheWindow) {
  const HWND field = TheApp().gridEdits[7 * 2 + 1];
  win32::MessageRouter router;
  BYTE state[256] = {};
  state[VK_MENU] = 0x80;
  ::SetKeyboardState(state);
  const LPARAM alt = 1 << 29;
  auto route = [&](UINT message, WPARAM key, LPARAM flags) {
    MSG m{field, message, key, flags, 0, {}};
    return router.Route(m);
  };
  EXPECT_FALSE(route(WM_SYSKEYDOWN, VK_MENU, alt));
  EXPECT_TRUE(route(WM_SYSKEYDOWN, 'D', alt));               // Insert Date
  EXPECT_FALSE(route(WM_SYSKEYUP, 'D', alt | (1 << 30) | (1u << 31)));
  EXPECT_TRUE(route(WM_KEYUP, VK_MENU, (1 << 30) | (1u << 31)));  // kept from the window
  // Alt alone, and Alt with a letter that is no accelerator (Alt+F opens the File menu).
  EXPECT_FALSE(route(WM_SYSKEYDOWN, VK_MENU, alt));
  EXPECT_FALSE(route(WM_KEYUP, VK_MENU, (1 << 30) | (1u << 31)));
  EXPECT_FALSE(route(WM_SYSKEYDOWN, VK_MENU, alt));
  EXPECT_FALSE(route(WM_SYSKEYDOWN, 'F', alt));
  EXPECT_FALSE(route(WM_KEYUP, VK_MENU, (1 << 30) | (1u << 31)));
  BYTE none[256] = {};
  ::SetKeyboardState(none);
  PumpMessages();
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

TEST(MainWindow, ASecondCopyStartedBeforeTheFirstHasItsWindowEndsAndBringsNothingForward) {
  const std::string name = "TallyfoldEarly" + std::to_string(::GetCurrentProcessId());
  const HWND shared = win32::SharedMainWindow();
  win32::SingleInstanceGuard first;
  win32::SetSharedMainWindow(nullptr);  // the first copy is still starting
  EXPECT_TRUE(first.Check(name, win32::InstanceMutexSuffix));
  ::ShowWindow(MainWindow(), SW_MINIMIZE);
  win32::SingleInstanceGuard second;
  EXPECT_FALSE(second.Check(name, win32::InstanceMutexSuffix));
  EXPECT_TRUE(::IsIconic(MainWindow()));  // nothing was brought forward
  win32::SetSharedMainWindow(shared);
  ::ShowWindow(MainWindow(), SW_RESTORE);
  PumpMessages();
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

// Keeps the one main window of the tests alive: a close that goes through shows as an
// attempt to destroy the window, which the hook refuses.
class DestroyGuard {
 public:
  DestroyGuard() {
    s_active = this;
    m_hook = ::SetWindowsHookExA(WH_CBT, &DestroyGuard::Hook, nullptr, ::GetCurrentThreadId());
  }
  ~DestroyGuard() {
    ::UnhookWindowsHookEx(m_hook);
    s_active = nullptr;
  }
  DestroyGuard(const DestroyGuard&) = delete;
  DestroyGuard& operator=(const DestroyGuard&) = delete;

  int attempts = 0;

 private:
  static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_DESTROYWND && s_active != nullptr &&
        reinterpret_cast<HWND>(wParam) == MainWindow()) {
      ++s_active->attempts;
      return 1;
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
  }
  static inline DestroyGuard* s_active = nullptr;
  HHOOK m_hook = nullptr;
};

constexpr const char* CloseAnywayQuestion =
    "Tallyfold could not save your latest changes. Close anyway and lose them?";

// Every way of closing the window with an account open: the close box and Alt+F4 (WM_CLOSE),
// File > Exit (1023) and the start-up dialogs' Quit (1001).
class ClosingTest : public ::testing::Test {
 protected:
  std::string path;
  HANDLE reader = INVALID_HANDLE_VALUE;

  void SetUp() override {
    path = OpenAccount("Closing", {MakeRecord(2014, 1, 1, "", "OPENING BALANCE", 0, 500.0, true),
                                   MakeRecord(2014, 1, 3, "", "Paycheck", 0, 1200.0),
                                   MakeRecord(2014, 1, 5, "1001", "Rent", 700.0, 0)});
    ASSERT_FALSE(path.empty());
  }

  void TearDown() override {
    Release();
    win32::App& app = TheApp();
    app.account.unsavedChanges = false;
    app.grid->CloseRegister();
    std::filesystem::remove(path);
    PumpMessages();
  }

  // Another program reads the account file: the save cannot replace it.
  void HoldFile() {
    reader = ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  }
  void Release() {
    if (reader != INVALID_HANDLE_VALUE) ::CloseHandle(reader);
    reader = INVALID_HANDLE_VALUE;
  }

  // Types into the last record's field as the keyboard does, over its whole text.
  static void TypeInto(int field, const std::string& text) {
    win32::App& app = TheApp();
    app.grid->SetFocusToRecordAndField(-1, field, -1, -1);
    const HWND edit = ::GetFocus();
    ::SendMessageA(edit, EM_SETSEL, 0, -1);
    ::SendMessageA(edit, WM_CHAR, VK_BACK, 1);
    for (char c : text) ::SendMessageA(edit, WM_CHAR, static_cast<unsigned char>(c), 1);
    PumpMessages();
  }

  enum class Route { CloseBox, Exit, Quit };
  static void Close(Route route) {
    if (route == Route::CloseBox) ::PostMessageA(MainWindow(), WM_CLOSE, 0, 0);
    if (route == Route::Exit) ::PostMessageA(MainWindow(), WM_COMMAND, 1023, 0);
    if (route == Route::Quit) ::PostMessageA(MainWindow(), WM_COMMAND, 1001, 0);
    PumpMessages();
  }
  static const char* Name(Route route) {
    return route == Route::CloseBox ? "close box" : route == Route::Exit ? "File > Exit" : "Quit";
  }
};

TEST_F(ClosingTest, AChangeBeingTypedIsSavedAndTheWindowCloses) {
  for (Route route : {Route::CloseBox, Route::Exit, Route::Quit}) {
    SCOPED_TRACE(Name(route));
    const std::string description = std::string("Rent, ") + Name(route);
    TypeInto(3, description);
    ASSERT_TRUE(TheApp().account.unsavedChanges);
    MessageBoxHook boxes;
    DestroyGuard guard;
    Close(route);
    EXPECT_TRUE(boxes.seen.empty());
    EXPECT_EQ(guard.attempts, 1);
    const std::vector<unsigned char> saved = ReadBytes(path);
    EXPECT_NE(std::search(saved.begin(), saved.end(), description.begin(), description.end()),
              saved.end());
  }
}

// A save that fails (the file is held by another program, a stick pulled): the person is told,
// then asked; No keeps the window and the changes, Yes closes without them. Each route types
// a change of its own: typing what the file already holds is no change, and its save writes
// nothing, so there is nothing to fail and nothing to ask about.
TEST_F(ClosingTest, AChangeThatCannotBeSavedAsksBeforeTheWindowCloses) {
  for (Route route : {Route::CloseBox, Route::Exit, Route::Quit}) {
    SCOPED_TRACE(Name(route));
    TypeInto(3, std::string("Rent, not saved, ") + Name(route));
    HoldFile();
    const std::vector<unsigned char> before = ReadBytes(path);
    for (int answer : {IDNO, IDYES}) {
      SCOPED_TRACE(answer == IDYES ? "Yes" : "No");
      MessageBoxHook boxes;
      boxes.Press(IDOK);
      boxes.Press(answer);
      DestroyGuard guard;
      Close(route);
      ASSERT_EQ(boxes.seen.size(), 2u);
      EXPECT_EQ(boxes.seen[0].caption, "Error Saving File");
      EXPECT_EQ(boxes.seen[1].caption, "Tallyfold");
      EXPECT_EQ(boxes.seen[1].text, CloseAnywayQuestion);
      EXPECT_EQ(guard.attempts, answer == IDYES ? 1 : 0);
      EXPECT_TRUE(TheApp().account.unsavedChanges);
      EXPECT_EQ(ReadBytes(path), before);
    }
    {
      SCOPED_TRACE("Enter");
      MessageBoxHook boxes;
      boxes.Press(IDOK);
      boxes.PressEnter();
      DestroyGuard guard;
      Close(route);
      ASSERT_EQ(boxes.seen.size(), 2u);
      EXPECT_EQ(boxes.seen[1].text, CloseAnywayQuestion);
      EXPECT_EQ(guard.attempts, 0);  // Enter keeps the changes and the window
    }
    Release();
    ASSERT_TRUE(TheApp().grid->CheckBeforeCommand());  // the change goes in once it can
  }
}

TEST_F(ClosingTest, AnInvalidEntryKeepsTheWindowOpenWithoutAQuestion) {
  for (Route route : {Route::CloseBox, Route::Exit, Route::Quit}) {
    SCOPED_TRACE(Name(route));
    TypeInto(1, "13/45/14");
    MessageBoxHook boxes;
    DestroyGuard guard;
    Close(route);
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen[0].caption, "Incorrect Date Format");
    EXPECT_EQ(guard.attempts, 0);
    TypeInto(1, "01/05/14");
  }
}

TEST_F(ClosingTest, DeleteTransactionAnsweredNoChangesNothingAndGivesTheFocusBack) {
  const std::vector<unsigned char> before = ReadBytes(path);
  const win32::App& app = TheApp();
  const int row = app.grid->focusedRow();
  ::SetFocus(app.scrollBar);
  MessageBoxHook boxes;
  boxes.Press(IDNO);
  ::SendMessageA(MainWindow(), WM_COMMAND, 1009, 0);
  PumpMessages();
  ASSERT_EQ(boxes.seen.size(), 1u);
  EXPECT_EQ(boxes.seen[0].caption, "Delete Transaction");
  EXPECT_EQ(boxes.seen[0].text, "Are you sure?");
  EXPECT_EQ(ReadBytes(path), before);
  EXPECT_EQ(app.account.list.viewCount, 2);
  EXPECT_EQ(app.grid->focusedRow(), row);
  EXPECT_EQ(::GetFocus(), app.gridEdits[static_cast<std::size_t>(
                              row * layout::FieldsPerRow + app.grid->focusedField())]);
}

// With no account open (the intro screen cancelled, an account deleted): Find is refused,
// Export and Account Info run their dialogs and say there is nothing to work on, and Print,
// with no printer in this prefix, says so before any dialog.
TEST(MainWindow, CommandsWithNoAccountOpen) {
  win32::App& app = TheApp();
  ASSERT_FALSE(app.account.accountOpen);
  app.account.list.view = ViewFilter::Current;
  struct Case {
    int command;
    std::vector<SeenBox> boxes;  // a dialog's text is not compared: it has no message text
  };
  const Case cases[] = {
      {1040, {}},
      {1008, {}},
      {1031, {{"Export Range", ""}, {"Export Range", "There is no data to export."}}},
      {1038, {{"Checking Account Info", ""}, {"File Error", "There is no open account to save."}}},
      {1007, {{"Print", "There is no printer installed. Add a printer to the system, then print again."}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    MessageBoxHook boxes;
    ::SendMessageA(MainWindow(), WM_COMMAND, static_cast<WPARAM>(c.command), 0);
    PumpMessages();
    ASSERT_EQ(boxes.seen.size(), c.boxes.size());
    for (std::size_t i = 0; i < c.boxes.size(); ++i) {
      EXPECT_EQ(boxes.seen[i].caption, c.boxes[i].caption);
      if (!c.boxes[i].text.empty()) {
        EXPECT_EQ(boxes.seen[i].text, c.boxes[i].text);
      }
    }
    EXPECT_EQ(app.findDialog.window(), nullptr);
    EXPECT_FALSE(app.account.accountOpen);
  }
}

}  // namespace
}  // namespace tallyfold::win32test

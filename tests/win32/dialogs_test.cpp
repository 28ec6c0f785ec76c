// Dialogs from the program's template table run by the real dialog manager: every template
// makes a dialog with all its controls, dialogs sit centred over the main window in their
// font, Tab walks every dialog, modal dialogs and message boxes are answered (Enter presses
// the button that keeps the data), the help page that cannot be opened is named, window
// objects leave no trace.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "features/export_command.h"
#include "features/password_commands.h"
#include "features/win32/win32_save_as.h"
#include "message_box_hook.h"
#include "program_fixture.h"
#include "support/project_version.h"
#include "platform/win32/running_under_wine.h"
#include "accounts/account_dialogs.h"
#include "dialogs/dialog_templates.h"
#include "app/win32/about_intro.h"
#include "app/win32/app.h"
#include "dialogs/win32/controller_host.h"
#include "dialogs/win32/dialog_runner.h"
#include "dialogs/win32/window_objects.h"

namespace tallyfold::win32test {
namespace {

using win32::TheApp;

INT_PTR CALLBACK PlainDialogProc(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    win32::PlaceDialog(dialog, static_cast<int>(lParam), 0, 0);
    return 1;
  }
  return 0;
}

int CountChildren(HWND dialog) {
  int count = 0;
  for (HWND child = ::GetWindow(dialog, GW_CHILD); child != nullptr;
       child = ::GetWindow(child, GW_HWNDNEXT)) {
    ++count;
  }
  return count;
}

TEST(Dialogs, EveryTemplateMakesADialogWithAllItsControls) {
  for (int index = 0; index < DialogTemplateCount; ++index) {
    SCOPED_TRACE(index);
    const HWND dialog = win32::RunModelessDialog(MainWindow(), index, &PlainDialogProc, index);
    ASSERT_NE(dialog, nullptr);
    const DialogTemplate& table = DialogTemplateTable(index);
    EXPECT_EQ(CountChildren(dialog), static_cast<int>(table.items.size()));
    for (const DialogItemEntry& item : table.items) {
      EXPECT_NE(::GetDlgItem(dialog, item.id), nullptr) << item.id;
    }
    const HWND last = ::GetDlgItem(dialog, IdInertControl);
    RECT box{};
    ::GetClientRect(last, &box);
    EXPECT_LE(box.right, 2);  // one layout unit: two pixels less the truncation
    ::DestroyWindow(dialog);
  }
  PumpMessages();
}

TEST(Dialogs, ADialogSitsCentredOverTheMainWindowInTheDialogFont) {
  const win32::App& app = TheApp();
  const HWND about = win32::RunModelessDialog(MainWindow(), AboutDialog, &win32::AboutDialogProc, 0);
  ASSERT_NE(about, nullptr);
  RECT own{};
  ::GetWindowRect(about, &own);
  const RECT& main = app.frameRect;
  EXPECT_EQ(own.left, main.left + ((main.right - main.left) - (own.right - own.left)) / 2);
  EXPECT_EQ(own.top, main.top + ((main.bottom - main.top) - (own.bottom - own.top)) / 2);
  for (int id : {2501, 2502, 2505, 1}) {
    EXPECT_EQ(reinterpret_cast<HFONT>(::SendDlgItemMessageA(about, id, WM_GETFONT, 0, 0)),
              app.fonts.arialBold13)
        << id;
  }
  char text[64] = {};
  ::GetDlgItemTextA(about, 2501, text, sizeof text);
  EXPECT_STREQ(text, "Tallyfold");
  ::GetDlgItemTextA(about, 2502, text, sizeof text);
  EXPECT_EQ(std::string(text), "Version " + tallyfold::testing::ExpectedVersionText());
  const HWND link = ::GetDlgItem(about, IdAboutLink);
  char name[32] = {};
  ::GetClassNameA(link, name, sizeof name);
  EXPECT_STREQ(name, "HotLinkText");
  EXPECT_EQ(reinterpret_cast<HFONT>(::SendMessageA(link, WM_GETFONT, 0, 0)), app.fonts.arialBold13);
  // A white background for the plain dialogs.
  EXPECT_EQ(::SendMessageA(about, WM_CTLCOLORDLG, 0, 0),
            reinterpret_cast<LRESULT>(::GetStockObject(WHITE_BRUSH)));
  ::DestroyWindow(about);
  PumpMessages();
}

TEST(Dialogs, ModalDialogsEndWithThePressedButton) {
  MessageBoxHook hook;
  hook.Press(IDOK);
  EXPECT_EQ(win32::RunModalDialog(MainWindow(), AboutDialog, &win32::AboutDialogProc, 0), IDOK);
  hook.Press(IDCANCEL);  // Escape on the intro screen is Quit
  EXPECT_EQ(win32::RunModalDialog(MainWindow(), IntroDialog, &win32::IntroDialogProc, 0), IDCANCEL);
  hook.Press(IdOpenMostRecentAccount);
  EXPECT_EQ(win32::RunModalDialog(MainWindow(), IntroDialog, &win32::IntroDialogProc, 0),
            IdOpenMostRecentAccount);
  ASSERT_EQ(hook.seen.size(), 3u);
  EXPECT_EQ(hook.seen[0].caption, "About");
  EXPECT_EQ(hook.seen[1].caption, "");  // the intro screen has no caption
}

TEST(Dialogs, MessageBoxesShowTheirTextAndReturnTheAnswer) {
  MessageBoxHook hook;
  hook.Press(IDNO);
  const AlertResult answer = TheApp().alerts.Show(
      {"Are you sure?", "Delete Transaction", AlertButtons::YesNo, AlertIcon::Question,
       AlertOwner::MainWindow()});
  EXPECT_EQ(answer, AlertResult::No);
  ASSERT_EQ(hook.seen.size(), 1u);
  EXPECT_EQ(hook.seen[0].caption, "Delete Transaction");
  EXPECT_EQ(hook.seen[0].text, "Are you sure?");
}

TEST(Dialogs, TheCalculatorThatCannotStartSaysSo) {
  MessageBoxHook hook;
  win32::LaunchCalculator(MainWindow());
  if (hook.seen.empty()) GTEST_SKIP() << "this system has a calculator";
  EXPECT_EQ(hook.seen[0].text, "Unable to load calc.exe.");
  EXPECT_EQ(hook.seen[0].caption, "Error");
}

TEST(Dialogs, ADialogCentresOverWhereTheMainWindowIsNow) {
  // A move that sends no WM_MOVING (SetWindowPos here; the window manager, Win+Shift+Arrow)
  // leaves the kept frame rectangle behind: the dialog still opens over the window.
  const HWND main = MainWindow();
  RECT before{};
  ::GetWindowRect(main, &before);
  ASSERT_TRUE(::SetWindowPos(main, nullptr, before.left + 150, before.top + 90, 0, 0,
                             SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE));
  RECT now{};
  ::GetWindowRect(main, &now);
  ASSERT_EQ(now.left, before.left + 150);
  ASSERT_EQ(now.top, before.top + 90);

  const HWND about = win32::RunModelessDialog(main, AboutDialog, &win32::AboutDialogProc, 0);
  ASSERT_NE(about, nullptr);
  RECT own{};
  ::GetWindowRect(about, &own);
  const int width = own.right - own.left;
  const int height = own.bottom - own.top;
  EXPECT_EQ(own.left, now.left + ((now.right - now.left) - width) / 2);
  EXPECT_EQ(own.top, now.top + ((now.bottom - now.top) - height) / 2);
  ::DestroyWindow(about);
  ::SetWindowPos(main, nullptr, before.left, before.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  PumpMessages();
}

TEST(Dialogs, TheDialogFontIsArialDrawnInBold) {
  // Asked for by the face "Arial" and the bold weight, so it is bold wherever Arial is, Wine
  // included (which has no face named "Arial Bold").
  const HFONT font = TheApp().fonts.arialBold13;
  LOGFONTA asked{};
  ASSERT_NE(::GetObjectA(font, sizeof asked, &asked), 0);
  EXPECT_STREQ(asked.lfFaceName, "Arial");
  EXPECT_EQ(asked.lfWeight, FW_BOLD);
  EXPECT_EQ(asked.lfHeight, -13);

  const HDC dc = ::CreateCompatibleDC(nullptr);
  const HGDIOBJ old = ::SelectObject(dc, font);
  TEXTMETRICA metrics{};
  ASSERT_TRUE(::GetTextMetricsA(dc, &metrics));
  EXPECT_GE(metrics.tmWeight, FW_BOLD);
  // The same font as the register's Arial, only heavier.
  ::SelectObject(dc, TheApp().fonts.arial13);
  TEXTMETRICA regular{};
  ::GetTextMetricsA(dc, &regular);
  EXPECT_EQ(regular.tmWeight, FW_NORMAL);
  EXPECT_EQ(metrics.tmHeight, regular.tmHeight);
  ::SelectObject(dc, old);
  ::DeleteDC(dc);
}

INT_PTR CALLBACK ShownDialogProc(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    win32::PlaceDialog(dialog, static_cast<int>(lParam), 0, 0);
    ::ShowWindow(dialog, SW_SHOW);
    return 1;
  }
  return 0;
}

// Tab (or Shift+Tab) in a dialog as the message loop hands it to the dialog manager; the id
// of the control that has the focus afterwards.
int PressTab(HWND dialog, bool shift) {
  BYTE keys[256] = {};
  ::GetKeyboardState(keys);
  keys[VK_SHIFT] = shift ? 0x80 : 0;
  ::SetKeyboardState(keys);
  MSG tab{::GetFocus(), WM_KEYDOWN, VK_TAB, 0x000F0001, 0, {}};
  EXPECT_TRUE(::IsDialogMessageA(dialog, &tab));
  keys[VK_SHIFT] = 0;
  ::SetKeyboardState(keys);
  return ::GetDlgCtrlID(::GetFocus());
}

// The focused control is one a person can see and use.
void ExpectFocusVisible(HWND dialog) {
  const HWND focus = ::GetFocus();
  ASSERT_NE(focus, nullptr);
  EXPECT_EQ(::GetParent(focus), dialog);
  char name[32] = {};
  ::GetClassNameA(focus, name, sizeof name);
  EXPECT_NE(lstrcmpiA(name, "Static"), 0) << "the focus is in a label";
  EXPECT_TRUE(::IsWindowVisible(focus));
  RECT box{};
  ::GetClientRect(focus, &box);
  EXPECT_GT(box.right, 2) << "the focus is in a control too small to see";
  // Focus rectangles are drawn from the start, not only after the first key.
  EXPECT_EQ(::SendMessageA(dialog, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS, 0);
}

TEST(Dialogs, TabAndShiftTabWalkEveryDialogInReadingOrder) {
  struct Case {
    int index;
    std::vector<int> order;  // from the control that has the focus when the dialog opens
  };
  const Case cases[] = {
      {0, {1000, 1001, 2100, 2101, 1, 2}},
      {1, {2110, 1, 2}},
      {2, {1, 2}},
      {3, {2110, 1, 2}},
      {4, {2120, 1, 2}},
      {5, {2120, 1, 2}},
      {6, {2120, 1, 2}},
      {7, {1032, 1033, 1034, 2}},
      {8, {2}},
      {9, {2220, 1}},
      {10, {2120, 1, 2}},
      {11, {2201, 1, 2}},
      {12, {1032, 1033, 2}},
      {13, {2300, 1, 2}},
      {14, {2300, 1, 2}},
      {15, {2300, 1, 2}},
      {16, {4, 2}},
      {17, {2300, 1, 2}},
      {18, {2300, 2301, 1, 2}},
      {19, {2300, 1, 2}},
      {20, {2310, 2311, 2312, 1, 2}},
      {21, {2320, 2321, 2322, 2323, 2324, 2325, 2326, 1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("template " + std::to_string(c.index));
    const HWND dialog = win32::RunModelessDialog(MainWindow(), c.index, &ShownDialogProc, c.index);
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(::GetDlgCtrlID(::GetFocus()), c.order.front()) << "the first tab stop";
    ExpectFocusVisible(dialog);
    for (std::size_t step = 1; step <= c.order.size(); ++step) {
      EXPECT_EQ(PressTab(dialog, false), c.order[step % c.order.size()]) << "Tab " << step;
      ExpectFocusVisible(dialog);
    }
    for (std::size_t step = 1; step <= c.order.size(); ++step) {
      const std::size_t back = (c.order.size() - step % c.order.size()) % c.order.size();
      EXPECT_EQ(PressTab(dialog, true), c.order[back]) << "Shift+Tab " << step;
      ExpectFocusVisible(dialog);
    }
    ::DestroyWindow(dialog);
  }
  PumpMessages();
}

TEST(Dialogs, TheIntroScreenTakesTabAsWellAsTheArrows) {
  const HWND intro = win32::RunModelessDialog(MainWindow(), IntroDialog, &win32::IntroDialogProc, 0);
  ASSERT_NE(intro, nullptr);
  EXPECT_EQ(::GetDlgCtrlID(::GetFocus()), IdOpenMostRecentAccount);
  EXPECT_EQ(PressTab(intro, false), IdCancel);
  EXPECT_EQ(PressTab(intro, false), IdCreateNewAccount);
  EXPECT_EQ(PressTab(intro, true), IdCancel);
  MSG up{::GetFocus(), WM_KEYDOWN, VK_UP, 0, 0, {}};
  EXPECT_TRUE(::IsDialogMessageA(intro, &up));
  EXPECT_EQ(::GetDlgCtrlID(::GetFocus()), IdOpenMostRecentAccount);
  ::DestroyWindow(intro);
  PumpMessages();
}

TEST(Dialogs, TheAboutBoxOpensOnOkAndTabReachesItsLink) {
  MessageBoxHook hook;
  hook.PressEnter();
  EXPECT_EQ(win32::RunModalDialog(MainWindow(), AboutDialog, &win32::AboutDialogProc, 0), IDOK);
  ASSERT_EQ(hook.seen.size(), 1u);
  EXPECT_EQ(hook.seen[0].caption, "About");

  const HWND about = win32::RunModelessDialog(MainWindow(), AboutDialog, &win32::AboutDialogProc, 0);
  ASSERT_NE(about, nullptr);
  ::ShowWindow(about, SW_SHOW);
  EXPECT_EQ(::GetDlgCtrlID(::GetFocus()), IDOK);
  EXPECT_EQ(PressTab(about, false), IdAboutLink);
  EXPECT_EQ(PressTab(about, false), IDOK);
  ::DestroyWindow(about);
  PumpMessages();
}

TEST(Dialogs, EnterInTheDeleteConfirmationsKeepsTheData) {
  // Delete Account Verification opens on Cancel, its default button.
  MessageBoxHook hook;
  hook.PressEnter();
  dialogs::DeleteVerifyDialog verify("Household", "CHECK1.CKB");
  EXPECT_EQ(TheApp().dialogRunner.RunModal(verify), IDCANCEL);
  // Delete Transaction's question answers No.
  hook.PressEnter();
  EXPECT_FALSE(dialogs::ConfirmDeleteTransaction(TheApp().alerts));
  ASSERT_EQ(hook.seen.size(), 2u);
  EXPECT_EQ(hook.seen[0].caption, "Delete Account Verification");
  EXPECT_EQ(hook.seen[0].defaultId, IDCANCEL);
  EXPECT_EQ(hook.seen[1].caption, "Delete Transaction");
  EXPECT_EQ(hook.seen[1].text, "Are you sure?");
  EXPECT_TRUE(hook.seen[1].hasIcon);  // the question icon
}

TEST(Dialogs, TheWrongPasswordBoxesAreThePlainBoxesOfTheirButtons) {
  // Remove Password with an empty entry: taken and checked, so it is the wrong password;
  // then the right one and the question. Both boxes have no icon.
  win32::App& app = TheApp();
  ASSERT_TRUE(app.options.SetPassword("Sesame1"));
  MessageBoxHook hook;
  hook.Press(IDOK);     // Remove Password, nothing typed
  hook.Press(IDRETRY);  // "The password you entered is not correct."
  hook.Press(IDCANCEL);
  PasswordCommands passwords(app.options, app.alerts, app.dialogRunner,
                             [] { return std::string("new"); });
  passwords.RemovePassword();
  EXPECT_TRUE(app.options.HasPassword());
  ASSERT_EQ(hook.seen.size(), 3u);
  EXPECT_EQ(hook.seen[0].caption, "Remove Password");
  EXPECT_EQ(hook.seen[1].caption, "Password Incorrect");
  EXPECT_EQ(hook.seen[1].text, "The password you entered is not correct.");
  EXPECT_FALSE(hook.seen[1].hasIcon);
  EXPECT_EQ(hook.seen[2].caption, "Remove Password");  // asked again

  // The question before removing it: Yes and No, no icon; No keeps the password.
  Alert question{RemovePasswordQuestion, RemovePasswordCaption, AlertButtons::YesNo,
                 AlertIcon::None, AlertOwner::MainWindow()};
  hook.Press(IDNO);
  EXPECT_EQ(app.alerts.Show(question), AlertResult::No);
  ASSERT_EQ(hook.seen.size(), 4u);
  EXPECT_FALSE(hook.seen[3].hasIcon);
  app.options.ClearPassword();
}

// The Linux path of a Windows path, as Wine reports it.
std::string LinuxPathOf(const std::string& path) {
  using UnixFileName = char*(CDECL*)(LPCWSTR);
  const auto unixFileName = reinterpret_cast<UnixFileName>(reinterpret_cast<void (*)()>(
      ::GetProcAddress(::GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
  if (unixFileName == nullptr) return path;
  std::wstring wide(path.begin(), path.end());
  char* unixPath = unixFileName(wide.c_str());
  if (unixPath == nullptr) return path;
  std::string result = unixPath;
  ::HeapFree(::GetProcessHeap(), 0, unixPath);
  return result;
}

// The browsers winebrowser tries, for one test.
class WineBrowsers {
 public:
  explicit WineBrowsers(const char* list) {
    ::RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Wine\\WineBrowser", 0, nullptr, 0,
                      KEY_ALL_ACCESS, nullptr, &m_key, nullptr);
    DWORD size = sizeof m_saved;
    m_hadValue = ::RegQueryValueExA(m_key, "Browsers", nullptr, nullptr,
                                    reinterpret_cast<BYTE*>(m_saved), &size) == ERROR_SUCCESS;
    ::RegSetValueExA(m_key, "Browsers", 0, REG_SZ, reinterpret_cast<const BYTE*>(list),
                     static_cast<DWORD>(std::strlen(list) + 1));
  }
  ~WineBrowsers() {
    if (m_hadValue) {
      ::RegSetValueExA(m_key, "Browsers", 0, REG_SZ, reinterpret_cast<const BYTE*>(m_saved),
                       static_cast<DWORD>(std::strlen(m_saved) + 1));
    } else {
      ::RegDeleteValueA(m_key, "Browsers");
    }
    ::RegCloseKey(m_key);
  }

 private:
  HKEY m_key = nullptr;
  char m_saved[512] = {};
  bool m_hadValue = false;
};

TEST(Dialogs, AHelpPageThatCannotBeOpenedIsNamed) {
  const std::string page = win32::HelpPagePath();
  ASSERT_EQ(page, ProgramFolder() + "\\help\\index.html");
  // Under Wine the page is named by its Linux path, which the browser there understands.
  const std::string shown = platform::RunningUnderWine()
                                ? LinuxPathOf(ProgramFolder()) + "/help/index.html"
                                : page;
  const std::string told =
      "Tallyfold could not open its help page " + shown + ". Open it in a web browser.";
  std::error_code ignored;
  std::filesystem::remove_all(ProgramFolder() + "\\help", ignored);

  // No page in the program folder: F1 says so.
  {
    MessageBoxHook hook;
    EXPECT_FALSE(win32::OpenHelpPage(MainWindow()));
    ASSERT_EQ(hook.seen.size(), 1u);
    EXPECT_EQ(hook.seen[0].caption, "Tallyfold Help");
    EXPECT_EQ(hook.seen[0].text, told);
  }
  // The About box's link opens the same page, also with the keyboard, and says the same.
  {
    const HWND about =
        win32::RunModelessDialog(MainWindow(), AboutDialog, &win32::AboutDialogProc, 0);
    ASSERT_NE(about, nullptr);
    ::ShowWindow(about, SW_SHOW);
    PumpMessages();
    MessageBoxHook hook;
    hook.Ignore(about);
    const HWND link = ::GetDlgItem(about, IdAboutLink);
    ::SetFocus(link);
    MSG enter{link, WM_KEYDOWN, VK_RETURN, 0x001C0001, 0, {}};
    EXPECT_TRUE(::IsDialogMessageA(about, &enter));
    PumpMessages();
    EXPECT_TRUE(::IsWindowVisible(about)) << "Enter on the link pressed OK";
    ASSERT_EQ(hook.seen.size(), 1u);
    EXPECT_EQ(hook.seen[0].caption, "Tallyfold Help");
    EXPECT_EQ(hook.seen[0].text, told);
    ::DestroyWindow(about);
  }
  if (!platform::RunningUnderWine()) return;

  // Under Wine the page goes to the Linux browser through winebrowser: with none of its
  // browsers installed the message names the page; with one, nothing is said.
  std::filesystem::create_directories(ProgramFolder() + "\\help");
  std::ofstream(page) << "<html><body>Help</body></html>\n";
  {
    WineBrowsers none("tallyfold-test-no-such-browser");
    MessageBoxHook hook;
    EXPECT_FALSE(win32::OpenHelpPage(MainWindow()));
    ASSERT_EQ(hook.seen.size(), 1u);
    EXPECT_EQ(hook.seen[0].text, told);
  }
  {
    WineBrowsers one("true");  // a program that is always there and opens nothing
    MessageBoxHook hook;
    EXPECT_TRUE(win32::OpenHelpPage(MainWindow()));
    EXPECT_TRUE(hook.seen.empty());
  }
  std::filesystem::remove_all(ProgramFolder() + "\\help", ignored);
  PumpMessages();
}

// Runs the action on a controller's modal dialog once it is open and active, then closes it.
class WhileDialogOpen {
 public:
  explicit WhileDialogOpen(std::function<void(HWND)> act) : m_act(std::move(act)) {
    s_active = this;
    m_hook = ::SetWindowsHookExA(WH_CBT, &Hook, nullptr, ::GetCurrentThreadId());
  }
  ~WhileDialogOpen() {
    ::UnhookWindowsHookEx(m_hook);
    s_active = nullptr;
  }
  bool ran = false;

 private:
  static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE && s_active != nullptr && s_active->m_dialog == nullptr) {
      s_active->m_dialog = reinterpret_cast<HWND>(wParam);
      // The keys go in from the dialog's own message loop, once it has the focus.
      ::SetTimer(nullptr, 0, 10, &Run);
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
  }
  static void CALLBACK Run(HWND, UINT, UINT_PTR timer, DWORD) {
    ::KillTimer(nullptr, timer);
    WhileDialogOpen* self = s_active;
    if (self == nullptr || self->ran) return;
    self->ran = true;
    self->m_act(self->m_dialog);
    ::PostMessageA(self->m_dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(self->m_dialog, IDCANCEL)));
  }
  static inline WhileDialogOpen* s_active = nullptr;
  std::function<void(HWND)> m_act;
  HWND m_dialog = nullptr;
  HHOOK m_hook = nullptr;
};

// A key pressed and let go in a dialog, as the message loop hands each to the dialog manager.
void PressDialogKey(HWND dialog, WPARAM key) {
  MSG down{::GetFocus(), WM_KEYDOWN, key, 0x00000001, 0, {}};
  if (!::IsDialogMessageA(dialog, &down)) ::DispatchMessageA(&down);
  MSG up{::GetFocus(), WM_KEYUP, key, static_cast<LPARAM>(0xC0000001), 0, {}};
  if (!::IsDialogMessageA(dialog, &up)) ::DispatchMessageA(&up);
  PumpMessages();
}

TEST(Dialogs, TheRangeRadioButtonsAreSelectedByArrowsAndSpace) {
  win32::App& app = TheApp();
  for (const char* caption : {PrintRangeCaption, ExportRangeCaption}) {
    SCOPED_TRACE(caption);
    ExportRange range;
    RangeDialog controller(range, app.account.list, app.dates, app.alerts, caption);
    bool checked[6] = {};
    bool rangeBoxEnabled[6] = {};
    int focused[6] = {};
    WhileDialogOpen open([&](HWND dialog) {
      auto look = [&](int step) {
        checked[step] = ::IsDlgButtonChecked(dialog, IdRangeFromTo) == BST_CHECKED;
        rangeBoxEnabled[step] = ::IsWindowEnabled(::GetDlgItem(dialog, IdRangeFrom)) != 0;
        focused[step] = ::GetDlgCtrlID(::GetFocus());
      };
      ::SendMessageA(dialog, WM_NEXTDLGCTL,
                     reinterpret_cast<WPARAM>(::GetDlgItem(dialog, IdRangeAll)), TRUE);
      PumpMessages();
      look(0);
      PressDialogKey(dialog, VK_DOWN);  // All to Range: Range is selected
      look(1);
      PressDialogKey(dialog, VK_DOWN);  // the group ends at Range: back to All
      look(2);
      PressDialogKey(dialog, VK_RIGHT);
      look(3);
      PressDialogKey(dialog, VK_LEFT);
      look(4);
      // Space selects the focused button: the focus put on Range without selecting it.
      ::SendMessageA(dialog, WM_NEXTDLGCTL,
                     reinterpret_cast<WPARAM>(::GetDlgItem(dialog, IdRangeFromTo)), TRUE);
      ::CheckRadioButton(dialog, IdRangeAll, IdRangeFromTo, IdRangeAll);
      ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IdRangeAll, BN_CLICKED),
                     reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IdRangeAll)));
      PumpMessages();
      PressDialogKey(dialog, VK_SPACE);
      look(5);
    });
    EXPECT_EQ(win32::RunControllerModal(MainWindow(), controller), IDCANCEL);
    ASSERT_TRUE(open.ran);
    const bool expectedChecked[6] = {false, true, false, true, false, true};
    const int expectedFocus[6] = {IdRangeAll, IdRangeFromTo, IdRangeAll, IdRangeFromTo,
                                  IdRangeAll, IdRangeFromTo};
    for (int step = 0; step < 6; ++step) {
      EXPECT_EQ(checked[step], expectedChecked[step]) << "step " << step;
      EXPECT_EQ(rangeBoxEnabled[step], expectedChecked[step]) << "step " << step;
      EXPECT_EQ(focused[step], expectedFocus[step]) << "step " << step;
    }
  }
  PumpMessages();
}

// Saving through the Save-As dialog into another folder leaves the current folder where it
// was: what the program does next never depends on the last dialog.
TEST(Dialogs, TheSaveAsDialogLeavesTheCurrentFolderAlone) {
  char before[MAX_PATH] = {};
  ASSERT_GT(::GetCurrentDirectoryA(sizeof before, before), 0u);
  const std::string elsewhere = ProgramFolder() + "\\save-as-elsewhere";
  std::filesystem::create_directories(elsewhere);
  MessageBoxHook hook;
  hook.Press(IDOK);
  HWND owner = MainWindow();
  win32::Win32SaveAs saveAs(&owner);
  std::string chosen;
  const SaveAsRequest request{"Text Documents (*.txt)", "*.txt", "txt", "Save Export File",
                              "Untitled.txt", elsewhere};
  const bool saved = saveAs.Ask(request, chosen);
  char after[MAX_PATH] = {};
  ::GetCurrentDirectoryA(sizeof after, after);
  ::SetCurrentDirectoryA(before);
  std::error_code ignored;
  std::filesystem::remove_all(elsewhere, ignored);
  ASSERT_TRUE(saved);
  ASSERT_EQ(hook.seen.size(), 1u);
  EXPECT_EQ(hook.seen[0].caption, "Save Export File");
  EXPECT_EQ(lstrcmpiA(chosen.c_str(), (elsewhere + "\\Untitled.txt").c_str()), 0) << chosen;
  EXPECT_STREQ(after, before);
}

class ChoiceDialog final : public win32::DialogObject {
 public:
  int GetTemplateIndex() override { return AccountChoiceDialog; }
  INT_PTR OnInitDialog(HWND, LPARAM) override {
    window = m_handle;
    registeredWhileOpen = win32::Subclasser().LookupObject(m_handle) == this;
    win32::PlaceDialog(m_handle, GetTemplateIndex(), 2, 0);
    return 1;
  }
  HWND window = nullptr;
  bool registeredWhileOpen = false;
};

TEST(Dialogs, WindowObjectsAreRegisteredOnlyWhileTheirWindowLives) {
  MessageBoxHook hook;
  hook.Press(IDCANCEL);
  ChoiceDialog choice;
  EXPECT_EQ(choice.RunModal(MainWindow(), 0), IDCANCEL);  // 0: its own template, not template 0
  EXPECT_TRUE(choice.registeredWhileOpen);
  EXPECT_EQ(win32::Subclasser().LookupObject(choice.window), nullptr);
  EXPECT_FALSE(win32::Subclasser().IsRegistered(choice.window));
  ASSERT_EQ(hook.seen.size(), 1u);
  EXPECT_EQ(hook.seen[0].caption, "Account");
}

}  // namespace
}  // namespace tallyfold::win32test

// Dialogs from the program's template table run by the real dialog manager: every template
// makes a dialog with all its controls, dialogs sit centred over the main window in their
// font, modal dialogs and message boxes are answered, window objects leave no trace.
#include <gtest/gtest.h>

#include "message_box_hook.h"
#include "program_fixture.h"
#include "shell/dialog_templates.h"
#include "shell/win32/about_intro.h"
#include "shell/win32/app.h"
#include "shell/win32/dialog_runner.h"
#include "shell/win32/window_objects.h"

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

class ChoiceDialog final : public win32::DialogBaseClass {
 public:
  int GetTemplateIndex() override { return AccountChoiceDialog; }
  INT_PTR OnInitDialog(HWND, LPARAM) override {
    window = m_hWnd;
    registeredWhileOpen = win32::Subclasser().LookupObject(m_hWnd) == this;
    win32::PlaceDialog(m_hWnd, GetTemplateIndex(), 2, 0);
    return 1;
  }
  HWND window = nullptr;
  bool registeredWhileOpen = false;
};

TEST(Dialogs, WindowObjectsAreRegisteredOnlyWhileTheirWindowLives) {
  MessageBoxHook hook;
  hook.Press(IDCANCEL);
  ChoiceDialog choice;
  EXPECT_EQ(choice.doModal(MainWindow(), 0), IDCANCEL);  // 0: its own template, not template 0
  EXPECT_TRUE(choice.registeredWhileOpen);
  EXPECT_EQ(win32::Subclasser().LookupObject(choice.window), nullptr);
  EXPECT_FALSE(win32::Subclasser().IsRegistered(choice.window));
  ASSERT_EQ(hook.seen.size(), 1u);
  EXPECT_EQ(hook.seen[0].caption, "Account");
}

}  // namespace
}  // namespace tallyfold::win32test

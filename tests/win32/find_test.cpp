// The Find dialog in the real window: opened from the menu command, typed into, pressed, and
// closed by opening a menu; the search itself moves the real register's focus and selection.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "message_box_hook.h"
#include "program_fixture.h"
#include "dialogs/dialog_templates.h"
#include "app/win32/app.h"
#include "support/test_files.h"

namespace tallyfold::win32test {
namespace {

using tallyfold::testing::MakeRecord;
using win32::TheApp;

class FindDialogTest : public ::testing::Test {
 protected:
  std::string path;

  void SetUp() override {
    win32::App& app = TheApp();
    std::vector<TransactionRecord> records;
    for (int i = 0; i < 40; ++i) {
      const bool rent = i == 5 || i == 30;
      records.push_back(MakeRecord(2014, 1 + i / 28, 1 + i % 28, std::to_string(1001 + i),
                                   rent ? "Monthly rent" : "Groceries " + std::to_string(i),
                                   rent ? 700.0 : 20.0 + i, 0));
    }
    path = OpenAccount("Everyday", records);
    ASSERT_FALSE(path.empty());
    // Each test starts as a fresh run: nothing searched yet, nothing selected.
    app.find = FindCommand{};
    app.grid->SelectRange(0, 0);
    PumpMessages();
  }

  void TearDown() override {
    TheApp().findDialog.Close();
    CloseAccount(path);
  }

  static HWND Dialog() { return TheApp().findDialog.window(); }
  static HWND Item(int id) { return ::GetDlgItem(Dialog(), id); }

  static HWND OpenFind() {
    Command(1040);
    return Dialog();
  }

  // Typing replaces the box's text; the box tells the dialog with EN_CHANGE.
  static void TypeFindWhat(const std::string& text) {
    ::SetWindowTextA(Item(IdFindWhat), text.c_str());
    PumpMessages();
  }

  static void PressFindNext() {
    ::SendMessageA(Item(IDOK), BM_CLICK, 0, 0);
    PumpMessages();
  }

  static bool IsAbove(HWND upper, HWND lower) {
    for (HWND w = ::GetWindow(lower, GW_HWNDPREV); w != nullptr; w = ::GetWindow(w, GW_HWNDPREV)) {
      if (w == upper) return true;
    }
    return false;
  }

  static int DefaultButton() {
    return LOWORD(::SendMessageA(Dialog(), DM_GETDEFID, 0, 0));
  }

  // The register's focused field and its selection.
  struct Selection {
    int control;
    DWORD start;
    DWORD end;
  };
  static Selection FocusedSelection() {
    const HWND focused = ::GetFocus();
    int control = -1;
    for (int i = 0; i < static_cast<int>(TheApp().gridEdits.size()); ++i) {
      if (TheApp().gridEdits[static_cast<std::size_t>(i)] == focused) control = i;
    }
    DWORD start = 0;
    DWORD end = 0;
    ::SendMessageA(focused, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                   reinterpret_cast<LPARAM>(&end));
    return {control, start, end};
  }
};

TEST_F(FindDialogTest, FindNextIsEnabledAndDefaultOnlyWithTextToFind) {
  const HWND dialog = OpenFind();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(::IsWindowVisible(dialog));
  char caption[32] = {};
  ::GetWindowTextA(dialog, caption, sizeof caption);
  EXPECT_STREQ(caption, "Find");

  // Nothing was selected and nothing searched yet: an empty box, Cancel is the default.
  EXPECT_FALSE(::IsWindowEnabled(Item(IDOK)));
  EXPECT_EQ(DefaultButton(), IDCANCEL);

  TypeFindWhat("rent");
  EXPECT_TRUE(::IsWindowEnabled(Item(IDOK)));
  EXPECT_EQ(DefaultButton(), IDOK);
  EXPECT_NE(::GetWindowLongA(Item(IDOK), GWL_STYLE) & BS_DEFPUSHBUTTON, 0);

  TypeFindWhat("");
  EXPECT_FALSE(::IsWindowEnabled(Item(IDOK)));
  EXPECT_EQ(DefaultButton(), IDCANCEL);
  EXPECT_NE(::GetWindowLongA(Item(IDCANCEL), GWL_STYLE) & BS_DEFPUSHBUTTON, 0);
}

TEST_F(FindDialogTest, EachPressSelectsTheNextMatchInTheRegisterAndWraps) {
  OpenFind();
  TypeFindWhat("rent");
  ::CheckDlgButton(Dialog(), IdFindWholeWord, BST_CHECKED);

  PressFindNext();
  // The register has the keyboard focus now; the dialog stays above it, ready for the next press.
  EXPECT_TRUE(IsAbove(Dialog(), MainWindow()));
  EXPECT_EQ(TheApp().account.list.topIndex, 5);
  EXPECT_EQ(Text(0, 3), "Monthly rent");
  Selection seen = FocusedSelection();
  EXPECT_EQ(seen.control, 3);
  EXPECT_EQ(seen.start, 8u);
  EXPECT_EQ(seen.end, 12u);

  PressFindNext();
  EXPECT_EQ(TheApp().account.list.topIndex, 30);
  EXPECT_EQ(FocusedSelection().control, 3);

  PressFindNext();
  EXPECT_EQ(TheApp().account.list.topIndex, 5);
  seen = FocusedSelection();
  EXPECT_EQ(seen.start, 8u);
  EXPECT_EQ(seen.end, 12u);
  // The flags the dialog gave the search stay for the next opening.
  EXPECT_TRUE(TheApp().find.dialog.wholeWord);
}

TEST_F(FindDialogTest, NothingFoundSaysSoAndGivesTheDialogTheFocus) {
  OpenFind();
  MessageBoxHook hook;
  hook.Ignore(Dialog());
  TypeFindWhat("Plumber");
  PressFindNext();
  ASSERT_EQ(hook.seen.size(), 1u);
  EXPECT_EQ(hook.seen[0].caption, "Tallyfold");
  EXPECT_EQ(hook.seen[0].text, "Cannot find \"Plumber\"");
  EXPECT_TRUE(::IsChild(Dialog(), ::GetFocus()) || ::GetFocus() == Dialog());
}

TEST_F(FindDialogTest, ASelectionInTheRegisterBecomesTheTextToFind) {
  // The last record's description, "Groceries 39": select "Groceries".
  const HWND description = TheApp().gridEdits[static_cast<std::size_t>(
      TheApp().grid->focusedRow() * 7 + 3)];
  TheApp().grid->SetFocusToRecordAndField(-1, 3, -1, -1);
  ::SendMessageA(description, EM_SETSEL, 0, 9);
  OpenFind();
  char text[64] = {};
  ::GetWindowTextA(Item(IdFindWhat), text, sizeof text);
  EXPECT_STREQ(text, "Groceries");
  EXPECT_TRUE(::IsWindowEnabled(Item(IDOK)));
}

TEST_F(FindDialogTest, ASecondFindCommandBringsTheOpenDialogForward) {
  const HWND first = OpenFind();
  TypeFindWhat("rent");
  const HWND second = OpenFind();
  EXPECT_EQ(first, second);
  int dialogs = 0;
  ::EnumThreadWindows(
      ::GetCurrentThreadId(),
      [](HWND window, LPARAM count) {
        char caption[16] = {};
        ::GetWindowTextA(window, caption, sizeof caption);
        if (std::string(caption) == "Find" && ::IsWindowVisible(window)) {
          ++*reinterpret_cast<int*>(count);
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&dialogs));
  EXPECT_EQ(dialogs, 1);
}

// Each time the register takes the focus back from the open dialog (a click, a key), the
// dialog is asked to show itself above the register again, by the register itself: the
// message loop does not look at the focus after every message.
TEST_F(FindDialogTest, TheRegisterTakingTheFocusAsksTheDialogToShowItselfAbove) {
  const HWND dialog = OpenFind();
  ASSERT_NE(dialog, nullptr);
  const auto restackWaiting = [dialog] {
    MSG message{};
    bool waiting = false;
    while (::PeekMessageA(&message, dialog, win32::FindDialog::RestackMessage,
                          win32::FindDialog::RestackMessage, PM_REMOVE)) {
      waiting = true;
    }
    return waiting;
  };
  ::SetFocus(Item(IdFindWhat));
  PumpMessages();
  EXPECT_FALSE(restackWaiting());
  for (const HWND control : {TheApp().gridEdits[3], TheApp().scrollBar}) {
    ::SetFocus(Item(IdFindWhat));
    restackWaiting();
    ::SetFocus(control);
    EXPECT_TRUE(restackWaiting()) << (control == TheApp().scrollBar ? "scroll bar" : "field");
  }
}

TEST_F(FindDialogTest, OpeningAMenuAndCancelBothCloseTheDialog) {
  HWND dialog = OpenFind();
  ::SendMessageA(MainWindow(), WM_INITMENUPOPUP,
                 reinterpret_cast<WPARAM>(::GetSubMenu(::GetMenu(MainWindow()), 0)), 0);
  PumpMessages();
  EXPECT_FALSE(::IsWindow(dialog));
  EXPECT_EQ(Dialog(), nullptr);

  dialog = OpenFind();
  TypeFindWhat("rent");
  ::CheckDlgButton(dialog, IdFindMatchCase, BST_CHECKED);
  PressFindNext();
  ::SendMessageA(::GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
  PumpMessages();
  EXPECT_FALSE(::IsWindow(dialog));
  EXPECT_EQ(Dialog(), nullptr);
  // Reopened, it offers the text searched last and the flags it had.
  TheApp().grid->SelectRange(0, 0);
  OpenFind();
  char text[64] = {};
  ::GetWindowTextA(Item(IdFindWhat), text, sizeof text);
  EXPECT_STREQ(text, "rent");
  EXPECT_EQ(::IsDlgButtonChecked(Dialog(), IdFindMatchCase), BST_CHECKED);
}

TEST_F(FindDialogTest, FindAgainAfterAMatchKeepsTheTextBeingTyped) {
  OpenFind();
  TypeFindWhat("rent");
  PressFindNext();
  ASSERT_EQ(FocusedSelection().control, 3);  // "rent" selected in the register
  TypeFindWhat("Groceries 3");  // typed, not searched yet
  const HWND dialog = OpenFind();  // Ctrl+F
  char text[64] = {};
  ::GetWindowTextA(Item(IdFindWhat), text, sizeof text);
  EXPECT_STREQ(text, "Groceries 3");
  EXPECT_EQ(::GetWindow(dialog, GW_OWNER), MainWindow());
  EXPECT_TRUE(IsAbove(dialog, MainWindow()));
  // Text the person selects in the register is what they want to find next.
  TheApp().grid->SetFocusToRecordAndField(-1, 3, -1, -1);  // "Monthly rent"
  ::SendMessageA(::GetFocus(), EM_SETSEL, 0, 7);
  OpenFind();
  ::GetWindowTextA(Item(IdFindWhat), text, sizeof text);
  EXPECT_STREQ(text, "Monthly");
}

TEST_F(FindDialogTest, TheDialogForgetsItsWindowHoweverItIsDestroyed) {
  const HWND dialog = OpenFind();
  ASSERT_NE(dialog, nullptr);
  const LRESULT icon = ::SendMessageA(dialog, WM_GETICON, ICON_SMALL, 0);
  EXPECT_NE(icon, 0);
  // Destroyed by another route than its Cancel, as with its owner at the end of the run.
  ::DestroyWindow(dialog);
  PumpMessages();
  EXPECT_EQ(Dialog(), nullptr);
  // Opened again, a new dialog with the same icon: loaded once for the run.
  const HWND again = OpenFind();
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(::IsWindowVisible(again));
  EXPECT_EQ(::SendMessageA(again, WM_GETICON, ICON_SMALL, 0), icon);
}

// The dialog keeps the system's dialog colours: its background and its labels are not white.
TEST_F(FindDialogTest, TheDialogIsPaintedInTheSystemColours) {
  const HWND dialog = OpenFind();
  const HDC dc = ::GetDC(dialog);
  const auto white = reinterpret_cast<LRESULT>(::GetStockObject(WHITE_BRUSH));
  EXPECT_NE(::SendMessageA(dialog, WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(dc),
                           reinterpret_cast<LPARAM>(dialog)),
            white);
  constexpr int FindWhatLabel = 2500;
  for (int id : {FindWhatLabel, int{IdFindWholeWord}, int{IdFindMatchCase}}) {
    SCOPED_TRACE(id);
    EXPECT_NE(::SendMessageA(dialog, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                             reinterpret_cast<LPARAM>(Item(id))),
              white);
  }
  ::ReleaseDC(dialog, dc);
}

TEST_F(FindDialogTest, FindWithNoAccountOpenOpensNoDialog) {
  TheApp().grid->CloseRegister();
  MessageBoxHook hook;
  EXPECT_EQ(OpenFind(), nullptr);
  EXPECT_TRUE(hook.seen.empty());
}

// What a person can put into the find-what box: pasted long texts, control characters, bytes
// above 127 and blanks. Each is searched as it stands: found where it occurs, otherwise the
// message quotes it; nothing in the register or the file changes.
TEST_F(FindDialogTest, AnyTextInTheBoxIsSearchedAsItStandsAndChangesNothing) {
  const std::vector<unsigned char> before = tallyfold::testing::ReadBytes(path);
  const struct {
    std::string typed;
    bool found;
  } cases[] = {
      {std::string(300, 'x'), false},
      {"\t", false},
      {"\x01\x7f", false},
      {"caf\xE9", false},
      {"   ", false},
      {" rent", true},
      {"%s%n", false},
      {"1,2", false},
      {"700.00", true},
  };
  OpenFind();
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.typed));
    MessageBoxHook hook;
    hook.Ignore(Dialog());
    ::SetWindowTextA(Item(IdFindWhat), c.typed.c_str());
    PumpMessages();
    PressFindNext();
    if (c.found) {
      EXPECT_TRUE(hook.seen.empty());
    } else {
      ASSERT_EQ(hook.seen.size(), 1u);
      EXPECT_EQ(hook.seen[0].text, "Cannot find \"" + c.typed + "\"");
    }
    ASSERT_NE(Dialog(), nullptr);
  }
  EXPECT_FALSE(TheApp().account.unsavedChanges);
  EXPECT_EQ(tallyfold::testing::ReadBytes(path), before);
}

}  // namespace
}  // namespace tallyfold::win32test

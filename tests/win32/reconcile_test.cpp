// Edit > Reconcile in the real window: the statement step, the list's keys (Space, amount
// digits, Enter, Ctrl+A), the live totals with the difference in red, Finish greyed and
// enabled, the adjustment question's default, one save of the R marks, and Finish Later
// resumed the next time.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "features/win32/reconcile_window.h"
#include "message_box_hook.h"
#include "program_fixture.h"
#include "app/win32/app.h"
#include "support/test_files.h"
#include "values/fixed_text.h"

namespace tallyfold::win32test {
namespace {

using tallyfold::testing::MakeRecord;
using win32::TheApp;

std::string ItemText(HWND dialog, int id) {
  char text[512] = {};
  ::GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

bool Ticked(HWND list, int row) {
  const auto state = ::SendMessageA(list, LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_STATEIMAGEMASK);
  return (state & LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2);
}

int FocusedRow(HWND list) {
  return static_cast<int>(::SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
}

// A key sent to the list as the keyboard sends it, Ctrl held down when asked.
void Key(HWND list, WPARAM key, bool control = false) {
  BYTE state[256] = {};
  ::GetKeyboardState(state);
  const BYTE kept = state[VK_CONTROL];
  if (control) {
    state[VK_CONTROL] |= 0x80;
    ::SetKeyboardState(state);
  }
  ::SendMessageA(list, WM_KEYDOWN, key, 1);
  ::SendMessageA(list, WM_KEYUP, key, 1);
  state[VK_CONTROL] = kept;
  ::SetKeyboardState(state);
}

// The colour the dialog draws a text in.
COLORREF TextColour(HWND dialog, int id) {
  const HDC dc = ::CreateCompatibleDC(nullptr);
  ::SendMessageA(dialog, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                 reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
  const COLORREF colour = ::GetTextColor(dc);
  ::DeleteDC(dc);
  return colour;
}

// The live texts: cleared balance, statement ending balance, difference.
std::string Totals(HWND dialog) {
  return ItemText(dialog, win32::IdReconcileCleared) + " | " + ItemText(dialog, win32::IdReconcileEnding) + " | " +
         ItemText(dialog, win32::IdReconcileDifference);
}

// The message text of a message box; empty for the Reconcile window.
std::string BoxText(HWND box) {
  char text[1024] = {};
  ::GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
  return text;
}

// Answers each activation with one press chosen as it comes: Wine activates the window more
// than once (as it opens, and again after each message box), so no fixed list of presses
// fits. first runs on the window's first activation once it is filled and gives the button
// to press; a message box gets answer(text) (EnterKey: Enter, the box's default button) and
// its text is kept in boxes; the window's later activations get later().
constexpr int EnterKey = -1;
void Drive(MessageBoxHook& hook, std::vector<std::string>& boxes, std::function<int(HWND)> first,
           std::function<int(const std::string&)> answer, std::function<int()> later) {
  auto started = std::make_shared<bool>(false);
  hook.inspect = [&hook, &boxes, started, first, answer, later](HWND box) {
    if (!BoxText(box).empty()) {
      boxes.push_back(BoxText(box));
      const int press = answer(BoxText(box));
      if (press == EnterKey) {
        hook.PressEnter();
      } else {
        hook.Press(press);
      }
    } else if (ItemText(box, win32::IdReconcileOpening).empty()) {
      hook.Press(0);  // the window before it is filled: nothing to press
    } else if (!*started) {
      *started = true;
      hook.Press(first(box));
    } else {
      hook.Press(later());
    }
  };
}

class ReconcileWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path = OpenAccount("Everyday", {MakeRecord(2026, 7, 1, "", "OPENING BALANCE", 0, 1000, true),
                                    MakeRecord(2026, 7, 2, "101", "Rent", 500, 0),
                                    MakeRecord(2026, 7, 3, "", "Coffee", 3.5, 0),
                                    MakeRecord(2026, 7, 10, "", "Pay", 0, 1200),
                                    MakeRecord(2026, 7, 20, "102", "Grocer", 42.1, 0),
                                    MakeRecord(2026, 8, 2, "", "Coffee", 3.5, 0)});
    ASSERT_FALSE(path.empty());
    before = tallyfold::testing::ReadBytes(path);
  }
  void TearDown() override {
    const std::string sidecar = path.substr(0, path.size() - 3) + "TFR";
    ::DeleteFileA(sidecar.c_str());
    CloseAccount(path);
  }

  std::string path;
  std::vector<unsigned char> before;
};

TEST_F(ReconcileWindowTest, TheKeysTickTheStatementOffWithTheDifferenceLive) {
  MessageBoxHook hook;
  std::vector<std::string> totals;
  std::vector<std::string> tickedCounts;
  std::vector<int> focus;
  std::vector<bool> finishEnabled;
  std::vector<COLORREF> differenceColours;
  std::string opening;
  int rows = -1;
  bool cancelNext = false;
  int forgetQuestions = 0;
  auto first = [&](HWND dialog) {
    const HWND list = ::GetDlgItem(dialog, win32::IdReconcileList);
    opening = ItemText(dialog, win32::IdReconcileOpening);
    ::SetDlgItemTextA(dialog, win32::IdReconcileDate, "07/31/26");
    ::SetDlgItemTextA(dialog, win32::IdReconcileBalance, "1,654.40");
    ::SendMessageA(dialog, WM_COMMAND, win32::IdReconcileNext, 0);
    rows = static_cast<int>(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    finishEnabled.push_back(::IsWindowEnabled(::GetDlgItem(dialog, win32::IdReconcileFinish)) != FALSE);
    tickedCounts.push_back(ItemText(dialog, win32::IdReconcileTickedCounts));
    Key(list, VK_SPACE);  // Rent, the first row
    totals.push_back(Totals(dialog));
    tickedCounts.push_back(ItemText(dialog, win32::IdReconcileTickedCounts));
    differenceColours.push_back(TextColour(dialog, win32::IdReconcileDifference));
    for (const WPARAM digit : {'4', '2', '1', '0'}) Key(list, digit);  // 42.10: Grocer
    focus.push_back(FocusedRow(list));
    Key(list, VK_RETURN);
    Key(list, '1', true);  // no digit with Ctrl
    Key(list, 'A', true);
    totals.push_back(Totals(dialog));
    tickedCounts.push_back(ItemText(dialog, win32::IdReconcileTickedCounts));
    finishEnabled.push_back(::IsWindowEnabled(::GetDlgItem(dialog, win32::IdReconcileFinish)) != FALSE);
    differenceColours.push_back(TextColour(dialog, win32::IdReconcileDifference));
    // Another key ended the amount: a new one begins.
    for (const WPARAM digit : {'3', '5'}) Key(list, digit);  // 3.50: Coffee
    focus.push_back(FocusedRow(list));
    Key(list, VK_SPACE);
    totals.push_back(Totals(dialog));
    Key(list, VK_RETURN);  // Enter ticks and moves on
    focus.push_back(FocusedRow(list));
    totals.push_back(Totals(dialog));
    Key(list, VK_SPACE);  // Pay off again
    totals.push_back(Totals(dialog));
    EXPECT_TRUE(Ticked(list, 0));
    EXPECT_FALSE(Ticked(list, 2));
    return win32::IdReconcileFinish;  // with a difference: the question
  };
  // Enter answers both questions No, which keeps the window open: Cancel then asks again,
  // and Yes forgets the ticks.
  auto answer = [&](const std::string& text) {
    if (text.rfind("The statement and the cleared balance differ", 0) == 0 || ++forgetQuestions == 1) {
      cancelNext = true;
      return EnterKey;
    }
    return IDYES;
  };
  auto later = [&] {
    if (!cancelNext) return 0;
    cancelNext = false;
    return IDCANCEL;
  };
  std::vector<std::string> boxes;
  Drive(hook, boxes, first, answer, later);
  Command(win32::CmdReconcile);
  PumpMessages();

  EXPECT_EQ(opening, "1,000.00");
  EXPECT_EQ(rows, 4);
  EXPECT_EQ(focus, (std::vector<int>{3, 1, 2}));
  EXPECT_EQ(finishEnabled, (std::vector<bool>{false, true}));
  EXPECT_EQ(totals, (std::vector<std::string>{"500.00 | 1,654.40 | 1,154.40", "1,654.40 | 1,654.40 | 0.00",
                                              "1,657.90 | 1,654.40 | -3.50", "1,654.40 | 1,654.40 | 0.00",
                                              "454.40 | 1,654.40 | 1,200.00"}));
  EXPECT_EQ(tickedCounts, (std::vector<std::string>{
                              "No payments ticked\nNo deposits ticked",
                              "1 payment ticked, total 500.00\nNo deposits ticked",
                              "3 payments ticked, total 545.60\n1 deposit ticked, total 1,200.00"}));
  ASSERT_EQ(differenceColours.size(), 2u);
  EXPECT_EQ(differenceColours[0], RGB(192, 0, 0));
  EXPECT_EQ(differenceColours[1], ::GetSysColor(COLOR_WINDOWTEXT));
  for (const SeenBox& box : hook.seen) EXPECT_EQ(box.caption, "Reconcile");
  EXPECT_EQ(boxes, (std::vector<std::string>{
                       "The statement and the cleared balance differ by 1,200.00. Add a transaction of 1,200.00 "
                       "dated 07/31/26 with the description \"Reconcile adjustment\", marked R?",
                       "Forget the transactions you ticked?", "Forget the transactions you ticked?"}));
  EXPECT_EQ(tallyfold::testing::ReadBytes(path), before);
}

TEST_F(ReconcileWindowTest, FinishMarksTheTickedAndTheRegisterShowsTheCurrentView) {
  MessageBoxHook hook;
  auto first = [](HWND dialog) {
    ::SetDlgItemTextA(dialog, win32::IdReconcileDate, "07/31/26");
    ::SetDlgItemTextA(dialog, win32::IdReconcileBalance, "1654.40");
    ::SendMessageA(dialog, WM_COMMAND, win32::IdReconcileNext, 0);
    Key(::GetDlgItem(dialog, win32::IdReconcileList), 'A', true);
    return win32::IdReconcileFinish;
  };
  std::vector<std::string> boxes;
  Drive(hook, boxes, first, [](const std::string&) { return IDOK; }, [] { return 0; });
  Command(win32::CmdReconcile);
  PumpMessages();
  EXPECT_TRUE(boxes.empty());  // no question: it balanced
  TransactionList list;
  ASSERT_TRUE(ReadAccountFile(path, list));
  std::string marks;
  for (const TransactionNode* node = list.head; node != nullptr; node = node->next) {
    marks += IsReconciled(*node->record) ? 'R' : '.';
  }
  EXPECT_EQ(marks, "RRRRR.");
  // The register: only the August coffee is left in the Current view.
  EXPECT_EQ(Text(0, 3), "Coffee");
  EXPECT_EQ(Text(1, 3), "");
  EXPECT_EQ(TheApp().account.list.view, ViewFilter::Current);
}

TEST_F(ReconcileWindowTest, FinishLaterBringsTheStatementAndTicksBackAndCancelForgetsThem) {
  struct Opened {
    std::string date;
    std::string balance;
    std::vector<bool> ticks;
  };
  std::vector<Opened> opened;
  // Each run: what the window opened with, then (when told) a statement and a tick.
  auto run = [&](bool tickRent, int press) {
    MessageBoxHook hook;
    std::vector<std::string> boxes;
    auto first = [&](HWND dialog) {
      Opened seen{ItemText(dialog, win32::IdReconcileDate), ItemText(dialog, win32::IdReconcileBalance), {}};
      if (tickRent) {
        ::SetDlgItemTextA(dialog, win32::IdReconcileDate, "07/31/26");
        ::SetDlgItemTextA(dialog, win32::IdReconcileBalance, "1,654.40");
      }
      ::SendMessageA(dialog, WM_COMMAND, win32::IdReconcileNext, 0);
      const HWND list = ::GetDlgItem(dialog, win32::IdReconcileList);
      const int rows = static_cast<int>(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
      for (int row = 0; row < rows; ++row) seen.ticks.push_back(Ticked(list, row));
      if (tickRent) Key(list, VK_SPACE);
      opened.push_back(seen);
      return press;
    };
    Drive(hook, boxes, first, [](const std::string&) { return IDYES; }, [] { return 0; });
    Command(win32::CmdReconcile);
    PumpMessages();
    return boxes;
  };
  EXPECT_TRUE(run(true, win32::IdReconcileFinishLater).empty());
  EXPECT_EQ(tallyfold::testing::ReadBytes(path), before);
  EXPECT_EQ(run(false, IDCANCEL), (std::vector<std::string>{"Forget the transactions you ticked?"}));
  run(false, IDCANCEL);
  ASSERT_EQ(opened.size(), 3u);
  EXPECT_EQ(opened[1].date, "07/31/26");
  EXPECT_EQ(opened[1].balance, "1,654.40");
  EXPECT_EQ(opened[1].ticks, (std::vector<bool>{true, false, false, false}));
  EXPECT_EQ(opened[2].balance, "");  // forgotten
  EXPECT_EQ(tallyfold::testing::ReadBytes(path), before);
}

// How wide a control's text is drawn in its font, and how wide the control is.
std::pair<int, int> TextAndControlWidths(HWND dialog, int id) {
  const HWND control = ::GetDlgItem(dialog, id);
  const std::string text = ItemText(dialog, id);
  const HDC dc = ::GetDC(control);
  const HGDIOBJ previous =
      ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageA(control, WM_GETFONT, 0, 0)));
  SIZE size{};
  ::GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
  ::SelectObject(dc, previous);
  ::ReleaseDC(control, dc);
  RECT client{};
  ::GetClientRect(control, &client);
  return {size.cx, client.right};
}

TEST_F(ReconcileWindowTest, ALargeDifferenceAndTheLabelsFitTheirPlaces) {
  MessageBoxHook hook;
  std::string difference;
  std::vector<std::pair<int, int>> widths;
  auto first = [&](HWND dialog) {
    ::SetDlgItemTextA(dialog, win32::IdReconcileDate, "07/31/26");
    ::SetDlgItemTextA(dialog, win32::IdReconcileBalance, "-821,917.58");
    ::SendMessageA(dialog, WM_COMMAND, win32::IdReconcileNext, 0);
    difference = ItemText(dialog, win32::IdReconcileDifference);
    for (const int id : {win32::IdReconcileDifference, win32::IdReconcileClearedLabel,
                         win32::IdReconcileEndingLabel, win32::IdReconcileDifferenceLabel}) {
      widths.push_back(TextAndControlWidths(dialog, id));
    }
    return IDCANCEL;
  };
  std::vector<std::string> boxes;
  Drive(hook, boxes, first, [](const std::string&) { return IDYES; }, [] { return 0; });
  Command(win32::CmdReconcile);
  PumpMessages();
  EXPECT_EQ(difference, "-822,917.58");
  ASSERT_EQ(widths.size(), 4u);
  for (const auto& [text, control] : widths) EXPECT_LE(text, control);
}

TEST_F(ReconcileWindowTest, WithNoAccountOpenItSaysSo) {
  CloseAccount(path);
  path.clear();
  MessageBoxHook hook;
  Command(win32::CmdReconcile);
  ASSERT_EQ(hook.seen.size(), 1u);
  EXPECT_EQ(hook.seen[0].caption, "Reconcile");
  EXPECT_EQ(hook.seen[0].text, "There is no open account to reconcile.");
}

}  // namespace
}  // namespace tallyfold::win32test

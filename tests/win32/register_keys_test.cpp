// The register's own keys in the real window: Shift+Tab, Ctrl+Home and Ctrl+End as the grid
// edit procedure reads them with their modifiers, cut and paste through the clipboard, and an
// account whose balances are beyond the display, which every key, command and the close box
// must still get through.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "message_box_hook.h"
#include "program_fixture.h"
#include "app/win32/app.h"
#include "support/test_files.h"

namespace tallyfold::win32test {
namespace {

using tallyfold::testing::MakeRecord;

std::vector<TransactionRecord> Checks(double openingBalance) {
  std::vector<TransactionRecord> records = {
      MakeRecord(2013, 12, 31, "", "OPENING BALANCE", 0, openingBalance, true)};
  for (int i = 0; i < 30; ++i) {
    records.push_back(MakeRecord(2014, 1, 1 + i, std::to_string(1001 + i),
                                 "Check " + std::to_string(i + 1), 10.0 + i, 0));
  }
  return records;
}

class RegisterKeysTest : public ::testing::Test {
 protected:
  std::string path;

  void TearDown() override { CloseAccount(path); }
};

TEST_F(RegisterKeysTest, ShiftTabCtrlHomeAndCtrlEndMoveThroughTheRegister) {
  MessageBoxHook hook;
  path = OpenAccount("Everyday", Checks(500.0));
  ASSERT_FALSE(path.empty());
  ASSERT_EQ(::GetFocus(), Field(17, 1));
  ASSERT_EQ(Text(17, 3), "Check 30");

  Press(VK_TAB, VK_SHIFT);
  EXPECT_EQ(::GetFocus(), Field(17, 0));
  Press(VK_TAB, VK_SHIFT);
  EXPECT_EQ(::GetFocus(), Field(16, 5));
  Press(VK_TAB);  // Tab without Shift still wraps forward within the row
  EXPECT_EQ(::GetFocus(), Field(16, 0));

  // Home alone stays in the field; with Ctrl it goes to the first record.
  Press(VK_HOME);
  EXPECT_EQ(::GetFocus(), Field(16, 0));
  Press(VK_HOME, VK_CONTROL);
  EXPECT_EQ(::GetFocus(), Field(0, 1));
  EXPECT_EQ(Text(0, 3), "Check 1");
  Press(VK_END, VK_CONTROL);
  EXPECT_EQ(::GetFocus(), Field(17, 1));
  EXPECT_EQ(Text(17, 3), "Check 30");
  EXPECT_EQ(Text(0, 3), "Check 13");
  EXPECT_TRUE(hook.seen.empty()) << hook.seen[0].text;
}

TEST_F(RegisterKeysTest, AnAccountBeyondTheDisplayIsNoTrap) {
  MessageBoxHook hook;
  path = OpenAccount("Savings", Checks(10500000.0));
  ASSERT_FALSE(path.empty());
  const std::vector<unsigned char> before = tallyfold::testing::ReadBytes(path);

  Press(VK_PRIOR);
  Press(VK_NEXT);
  Press(VK_HOME, VK_CONTROL);
  Press(VK_TAB, VK_SHIFT);
  Press(VK_DOWN);
  Press(VK_END, VK_CONTROL);
  Press(VK_UP);
  Command(1011);  // View > All
  Command(1012);  // View > Current
  EXPECT_TRUE(hook.seen.empty()) << hook.seen[0].text;
  EXPECT_EQ(::GetFocus(), Field(17, 1));
  EXPECT_EQ(tallyfold::testing::ReadBytes(path), before);

  // A change that would take the balance further is refused, and the close box asks before
  // the change is lost. Answered No, the window stays.
  ::SendMessageA(Field(17, 4), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  ::SendMessageA(Field(17, 4), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  PumpMessages();
  ASSERT_EQ(::GetFocus(), Field(17, 4));
  Type("1");  // at the caret the click placed: 139.00
  hook.Press(IDOK);
  hook.Press(IDNO);
  ::SendMessageA(MainWindow(), WM_CLOSE, 0, 0);
  PumpMessages();
  ASSERT_EQ(hook.seen.size(), 2u);
  EXPECT_EQ(hook.seen[0].text, "The ending balance will be too large to display correctly.");
  EXPECT_EQ(hook.seen[1].text,
            "Tallyfold could not save your latest changes. Close anyway and lose them?");
  EXPECT_TRUE(::IsWindow(MainWindow()));
  EXPECT_EQ(tallyfold::testing::ReadBytes(path), before);
}

// An amount moved from Payment to Deposit with the clipboard, as a person corrects a deposit
// typed into the wrong column: click into the field, select the amount, cut, Tab, paste,
// Down. Both rows' balances follow at once.
TEST_F(RegisterKeysTest, CutAndPasteMoveAnAmountBetweenTheFields) {
  MessageBoxHook hook;
  path = OpenAccount("Everyday", Checks(500.0));
  ASSERT_FALSE(path.empty());
  auto click = [](int row, int field) {
    ::SendMessageA(Field(row, field), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    ::SendMessageA(Field(row, field), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    PumpMessages();
  };
  // The click only puts the caret in the field; the amount is selected with the keyboard.
  click(16, 4);
  ASSERT_EQ(::GetFocus(), Field(16, 4));
  ASSERT_EQ(Text(16, 4), "38.00");
  Press(VK_HOME);
  Press(VK_END, VK_SHIFT);
  DWORD from = 0, to = 0;
  ::SendMessageA(::GetFocus(), EM_GETSEL, reinterpret_cast<WPARAM>(&from),
                 reinterpret_cast<LPARAM>(&to));
  ASSERT_EQ(from, 0u);
  ASSERT_EQ(to, 5u);
  ::SendMessageA(::GetFocus(), WM_CUT, 0, 0);
  PumpMessages();
  EXPECT_EQ(Text(16, 4), "");
  Press(VK_TAB);
  ASSERT_EQ(::GetFocus(), Field(16, 5));
  ::SendMessageA(::GetFocus(), WM_PASTE, 0, 0);
  PumpMessages();
  EXPECT_EQ(Text(16, 5), "38.00");
  Press(VK_DOWN);
  EXPECT_TRUE(hook.seen.empty()) << hook.seen[0].text;
  EXPECT_EQ(::GetFocus(), Field(17, 5));

  TransactionList saved;
  ASSERT_TRUE(ReadAccountFile(path, saved));
  const TransactionRecord& check = *saved.tail->prev->record;
  EXPECT_EQ(check.payment, 0.0);
  EXPECT_EQ(check.deposit, 38.0);
  EXPECT_EQ(Text(16, 6), "-120.00");
  EXPECT_EQ(Text(17, 6), "-159.00");
}

}  // namespace
}  // namespace tallyfold::win32test

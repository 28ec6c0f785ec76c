// Quick entry in the real window: the description completed inside the edit control with its
// tail selected, and the date and check-number keys as the grid edit procedure takes them
// from WM_CHAR.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "message_box_hook.h"
#include "program_fixture.h"
#include "app/win32/app.h"
#include "support/test_files.h"
#include "values/fixed_text.h"

namespace tallyfold::win32test {
namespace {

using tallyfold::testing::MakeRecord;
using win32::TheApp;

// When OpenAccount fails the path stays empty, and TearDown still closes the register but removes
// no file.
class QuickEntryWindowTest : public ::testing::Test {
 protected:
  std::string path;

  void TearDown() override { CloseAccount(path); }

  // The pair is half-open: {1, 8} in "Power Co" leaves the P unselected. Passing pointers avoids
  // the 16-bit limit of the message's return value.
  static std::pair<DWORD, DWORD> Selection(HWND control) {
    DWORD start = 0;
    DWORD end = 0;
    ::SendMessageA(control, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                   reinterpret_cast<LPARAM>(&end));
    return {start, end};
  }

  // Expected dates go through the program's own formatter, so they match its date format.
  static std::string DateText(const std::string& key) { return TheApp().dates.FormatDateKey(key); }
};

// The amounts are payment, then deposit. Paycheck and Power Co share their first letter, and 102
// is the only check number.
std::vector<TransactionRecord> Household() {
  return {MakeRecord(2013, 1, 1, "", "OPENING BALANCE", 0, 2000.0, true),
          MakeRecord(2013, 11, 1, "", "Paycheck", 0, 1250.5),
          MakeRecord(2013, 11, 5, "102", "Power Co", 75.25, 0)};
}

TEST_F(QuickEntryWindowTest, TheCompletionIsSelectedInTheEditControlAndTabTakesItsAmount) {
  MessageBoxHook hook;
  path = OpenAccount("Everyday", Household());
  ASSERT_FALSE(path.empty());
  // The opening balance is not among the rows of the Current view, so the last of the three
  // records is in row 1.
  ASSERT_EQ(::GetFocus(), Field(1, 1));
  // Down from the last record opens a blank one in row 2.
  Press(VK_DOWN);
  ASSERT_EQ(::GetFocus(), Field(2, 1));
  Type("12/15/13");
  Press(VK_TAB);

  // Num: the next check number, all of it selected.
  ASSERT_EQ(::GetFocus(), Field(2, 2));
  Type("+");
  EXPECT_EQ(Text(2, 2), "103");
  EXPECT_EQ(Selection(Field(2, 2)), std::make_pair(DWORD{0}, DWORD{3}));
  Press(VK_TAB);

  ASSERT_EQ(::GetFocus(), Field(2, 3));
  // Both names begin with P; the later record's is expected.
  Type("p");
  EXPECT_EQ(Text(2, 3), "Power Co");
  EXPECT_EQ(Selection(Field(2, 3)), std::make_pair(DWORD{1}, DWORD{8}));
  Type("a");  // typed over the tail: Paycheck is the one that begins so
  EXPECT_EQ(Text(2, 3), "Paycheck");
  EXPECT_EQ(Selection(Field(2, 3)), std::make_pair(DWORD{2}, DWORD{8}));
  // Backspace removes only the selected tail and must not complete again, or the text could never
  // be shortened.
  Press(VK_BACK);
  EXPECT_EQ(Text(2, 3), "Pa");
  EXPECT_EQ(Selection(Field(2, 3)), std::make_pair(DWORD{2}, DWORD{2}));
  // Two more empty the field, "Pa" to "P" to nothing.
  Press(VK_BACK);
  Press(VK_BACK);
  Type("po");
  EXPECT_EQ(Text(2, 3), "Power Co");
  EXPECT_EQ(Selection(Field(2, 3)), std::make_pair(DWORD{2}, DWORD{8}));
  Press(VK_DELETE);  // Delete takes the tail away too
  EXPECT_EQ(Text(2, 3), "Po");
  Type("w");
  EXPECT_EQ(Text(2, 3), "Power Co");
  EXPECT_EQ(Selection(Field(2, 3)), std::make_pair(DWORD{3}, DWORD{8}));

  // Leaving the description brings in the payment of the matched record, 75.25.
  Press(VK_TAB);
  EXPECT_EQ(::GetFocus(), Field(2, 4));
  EXPECT_EQ(Text(2, 3), "Power Co");
  EXPECT_EQ(Text(2, 4), "75.25");
  Press(VK_RETURN);
  EXPECT_TRUE(hook.seen.empty()) << hook.seen[0].text;
  EXPECT_EQ(::GetFocus(), Field(3, 1));

  // Read back from disk, which shows that Enter saved the row and did not just move the focus.
  TransactionList saved;
  ASSERT_TRUE(ReadAccountFile(path, saved));
  const TransactionRecord& record = *saved.tail->record;
  EXPECT_EQ(FieldText(record.description), "Power Co");
  EXPECT_EQ(FieldText(record.numText), "103");
  EXPECT_EQ(record.payment, 75.25);
}

TEST_F(QuickEntryWindowTest, TheDateKeysInTheGridEditProcedure) {
  MessageBoxHook hook;
  path = OpenAccount("Everyday", Household());
  ASSERT_FALSE(path.empty());
  Press(VK_DOWN);
  const HWND date = Field(2, 1);
  ASSERT_EQ(::GetFocus(), date);
  Type("t");
  EXPECT_EQ(Text(2, 1), DateText(TheApp().dates.TodayKey()));
  // The end of 8 assumes a date text of eight characters, such as 12/15/13.
  EXPECT_EQ(Selection(date), std::make_pair(DWORD{0}, DWORD{8}));

  ::SetWindowTextA(date, DateText("20120228").c_str());
  // 2012 is a leap year, so the day after February 28 is the 29th, and the next step crosses into
  // March.
  Type("+");
  EXPECT_EQ(Text(2, 1), DateText("20120229"));
  // The equals sign steps forward a day just as plus does.
  Type("=");
  EXPECT_EQ(Text(2, 1), DateText("20120301"));
  // H goes to the last day of the month, y to the first day of the year, and minus back one day,
  // here into 2011.
  Type("H");
  EXPECT_EQ(Text(2, 1), DateText("20120331"));
  Type("y");
  EXPECT_EQ(Text(2, 1), DateText("20120101"));
  Type("-");
  EXPECT_EQ(Text(2, 1), DateText("20111231"));
  EXPECT_EQ(Selection(date), std::make_pair(DWORD{0}, DWORD{8}));
  // Every other key reaches the control as before; nothing was saved on the way.
  Type("x");
  // The whole date was selected, so the x replaces it.
  EXPECT_EQ(Text(2, 1), "x");
  EXPECT_TRUE(hook.seen.empty()) << hook.seen[0].text;
  // Three loaded records plus the blank one that Down added.
  EXPECT_EQ(TheApp().account.list.size(), 4u);
}

}  // namespace
}  // namespace tallyfold::win32test

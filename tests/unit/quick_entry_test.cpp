// Quick entry as a person types it: the description completed from the account's history and
// its last amount filled in, the keys that step a date, and the keys that give the next check
// number. Everything the register shows, keeps and saves afterwards goes through its own rules.
#include "register/description_index.h"
#include "register/quick_keys.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "register/register_controller.h"
#include "ledger/transaction_list.h"
#include "support/fake_grid.h"
#include "values/fixed_text.h"

namespace tallyfold {
namespace {

using testing::MakeRecord;
using testing::RegisterSession;

constexpr int Description = 3;

// An account with a few payees: two of them begin alike, one is only in a reconciled record
// that the Current view hides, and the opening balance is there as every account has it.
std::vector<TransactionRecord> Household() {
  return {
      MakeRecord(2013, 1, 1, "", "OPENING BALANCE", 0.0, 1000.0, true),
      MakeRecord(2013, 6, 3, "120", "Pharmacy", 12.0, 0.0, true),
      MakeRecord(2013, 9, 1, "", "power company", 20.0, 0.0),
      MakeRecord(2013, 10, 5, "101", "Power Co", 70.0, 0.0),
      MakeRecord(2013, 11, 1, "", "Paycheck", 0.0, 1250.5),
      MakeRecord(2013, 11, 5, "102", "Power Co", 75.25, 0.0),
      MakeRecord(2013, 11, 20, "", "Gift", 30.0, 0.0),
  };
}

class QuickEntryTest : public ::testing::Test, public RegisterSession {
 protected:
  // The blank new record below the last one, dated, with the caret in its description.
  void NewRowAtDescription() {
    Down();
    Type("12/15/13");
    Tab();
    Tab();
    ASSERT_EQ(FocusedField(), Description);
  }
  int Focused() const { return grid.focused; }
  void ExpectSelection(int start, int end) {
    int s = 0;
    int e = 0;
    grid.GetSelection(grid.focused, s, e);
    EXPECT_EQ(s, start);
    EXPECT_EQ(e, end);
  }
  const TransactionRecord& Saved(std::size_t index) {
    saved = SavedRecords();
    return saved.at(index);
  }
  std::vector<TransactionRecord> saved;
};

// ---- Completion while typing --------------------------------------------------------------

TEST_F(QuickEntryTest, TypingCompletesToTheMostRecentlyDatedDescriptionWithTheTailSelected) {
  Open(Household());
  NewRowAtDescription();
  Keys("po");
  // "Power Co" of 5 November is more recent than "power company" of 1 September; its stored
  // case is shown, whatever case was typed.
  EXPECT_EQ(Cell(FocusedRow(), Description), "Power Co");
  ExpectSelection(2, 8);
  // Typing on replaces the tail and completes again.
  Keys("WER COM");
  EXPECT_EQ(Cell(FocusedRow(), Description), "power company");
  ExpectSelection(9, 13);
  // Nothing earlier begins with this: the text stays as typed.
  Keys("x");
  EXPECT_EQ(Cell(FocusedRow(), Description), "power comx");
  ExpectSelection(10, 10);
}

TEST_F(QuickEntryTest, HistoryIsTheWholeAccountButNotTheOpeningBalance) {
  Open(Household());  // the Current view hides Pharmacy, reconciled
  NewRowAtDescription();
  Keys("ph");
  EXPECT_EQ(Cell(FocusedRow(), Description), "Pharmacy");
  Erase();
  Keys("op");
  EXPECT_EQ(Cell(FocusedRow(), Description), "op");
}

TEST_F(QuickEntryTest, BackspaceRemovesTheTailAndLeavesWhatWasTyped) {
  Open(Household());
  NewRowAtDescription();
  Keys("po");
  Backspace();
  // What was typed, in the case the completion of its first letter gave it.
  EXPECT_EQ(Cell(FocusedRow(), Description), "Po");
  ExpectSelection(2, 2);
  const int row = FocusedRow();
  Tab();  // "Po" is no earlier description: no amount comes with it
  EXPECT_EQ(Row(row)[3], "Po");
  EXPECT_EQ(Row(row)[4], "");
  EXPECT_EQ(Row(row)[5], "");
}

TEST_F(QuickEntryTest, NoCompletionInsideTheText) {
  Open(Household());
  NewRowAtDescription();
  Type("Pxyz");
  grid.SetSelection(Focused(), 1, 1);
  Keys("o");
  EXPECT_EQ(Cell(FocusedRow(), Description), "Poxyz");
  ExpectSelection(2, 2);
}

// ---- Accepting, and the amount that comes with it -----------------------------------------

TEST_F(QuickEntryTest, TabAcceptsTheCompletionAndFillsItsLastAmountWhichEnterSaves) {
  Open(Household());
  NewRowAtDescription();
  const int row = FocusedRow();
  Keys("po");
  Tab();
  EXPECT_EQ(Cell(row, Description), "Power Co");
  EXPECT_EQ(Cell(row, 4), "75.25");
  EXPECT_EQ(FocusedField(), 4);
  EXPECT_TRUE(grid.WholeTextSelected(Focused()));
  Enter();
  EXPECT_TRUE(Boxes().empty());
  const TransactionRecord& record = Saved(7);
  EXPECT_EQ(FieldText(record.description), "Power Co");
  EXPECT_EQ(record.payment, 75.25);
  EXPECT_EQ(record.deposit, 0.0);
  EXPECT_EQ(FieldText(record.dateKey), "20131215");
}

TEST_F(QuickEntryTest, TheFilledAmountIsTypedOver) {
  Open(Household());
  NewRowAtDescription();
  Keys("po");
  Tab();
  Type("80");
  Enter();
  EXPECT_EQ(Saved(7).payment, 80.0);
}

TEST_F(QuickEntryTest, ADepositComesIntoTheDepositColumn) {
  Open(Household());
  NewRowAtDescription();
  const int row = FocusedRow();
  Keys("pay");
  Tab();
  EXPECT_EQ(Row(row)[3], "Paycheck");
  EXPECT_EQ(Row(row)[4], "");
  EXPECT_EQ(Row(row)[5], "1,250.50");
  Down();
  EXPECT_EQ(Saved(7).deposit, 1250.5);
  EXPECT_EQ(Saved(7).payment, 0.0);
}

TEST_F(QuickEntryTest, ArrowAndClickAcceptTheCompletionWhereTheCaretGoes) {
  Open(Household());
  NewRowAtDescription();
  const int row = FocusedRow();
  Keys("gi");
  Right();
  ExpectSelection(4, 4);
  EXPECT_EQ(Cell(row, Description), "Gift");
  // A click elsewhere in the row leaves the field: the amount comes as with Tab.
  Click(row, 5);
  EXPECT_EQ(Cell(row, Description), "Gift");
  EXPECT_EQ(Cell(row, 4), "30.00");
}

TEST_F(QuickEntryTest, NoFillIntoARowThatHasAnAmount) {
  Open(Household());
  // The Gift row: its description becomes Paycheck, but its payment stays the only amount.
  const int row = reg->lastShownRow();
  Click(row, Description);
  Erase();
  Keys("Paycheck");
  Tab();
  EXPECT_EQ(Row(row)[4], "30.00");
  EXPECT_EQ(Row(row)[5], "");
}

TEST_F(QuickEntryTest, NoFillIntoTheOpeningBalanceRecord) {
  std::vector<TransactionRecord> records = Household();
  records[0].deposit = 0.0;  // an account opened with nothing in it
  Open(records, ViewFilter::All);
  reg->SetFocusToRecordAndField(0, Description, -1, -1);
  ASSERT_EQ(account.list.rowNodes[0]->record->mark[0], 'R');
  Erase();
  Keys("Power Co");
  Tab();
  EXPECT_EQ(Row(0)[4], "");
  EXPECT_EQ(Row(0)[5], "");
}

TEST_F(QuickEntryTest, EachCommitKeepsTheHistoryCurrent) {
  Open(Household());
  NewRowAtDescription();
  Type("Water Dept");
  Tab();
  Type("40");
  Enter();  // saved; the blank record below has the focus
  Type("12/16/13");
  Tab();
  Tab();
  Keys("wa");
  EXPECT_EQ(Cell(FocusedRow(), Description), "Water Dept");
  Tab();
  EXPECT_EQ(Cell(FocusedRow(), 4), "40.00");
  Erase();
  Up();  // the new row is committed with its date and "Water Dept", but without an amount

  // The most recent Power Co changes its description: the one before it is the latest now.
  int latest = 0;
  while (latest < 18 && Cell(latest, 1) != "11/05/13") ++latest;
  Click(latest, Description);
  ASSERT_EQ(Cell(FocusedRow(), Description), "Power Co");
  ASSERT_EQ(Cell(FocusedRow(), 1), "11/05/13");
  Erase();
  Type("Gas Co");
  CtrlEnd();
  NewRowAtDescription();
  Keys("power co");
  Tab();
  EXPECT_EQ(Cell(FocusedRow(), Description), "Power Co");
  EXPECT_EQ(Cell(FocusedRow(), 4), "70.00");
}

// ---- The date keys --------------------------------------------------------------------------

struct DateKeyCase {
  const char* from;  // date key in the field, "" for an empty field
  char key;
  const char* to;    // the date key shown, "" when the key is refused
};

TEST_F(QuickEntryTest, DateKeysInEveryDateFormat) {
  const std::vector<DateKeyCase> cases = {
      {"20130131", '+', "20130201"}, {"20131231", '+', "20140101"},
      {"20140101", '-', "20131231"}, {"20130301", '-', "20130228"},
      {"20120301", '-', "20120229"}, {"20120228", '=', "20120229"},
      {"20120229", '+', "20120301"}, {"20000228", '+', "20000229"},
      {"20120215", 'm', "20120201"}, {"20120215", 'h', "20120229"},
      {"20130215", 'H', "20130228"}, {"20131130", 'M', "20131101"},
      {"20130615", 'y', "20130101"}, {"20130615", 'R', "20131231"},
      {"20120615", 'Y', "20120101"}, {"20120615", 'r', "20121231"},
      {"19991231", '+', "20000101"}, {"20130615", 't', "20131215"},
      {"", 't', "20131215"},         {"", '+', "20131216"},
      {"", '-', "20131214"},         {"", 'h', "20131231"},
      {"", 'y', "20130101"},
      // The register's two-digit years go from 1980 to 2079.
      {"20791231", '+', ""},         {"19800101", '-', ""},
      {"20791215", 'r', "20791231"},
  };
  for (std::int32_t format = 0; format < 4; ++format) {
    for (const DateKeyCase& c : cases) {
      SCOPED_TRACE(std::string("format ") + std::to_string(format) + ", " + c.from + " " + c.key);
      RegisterSession s;
      s.dates.SetDateFormat(format);
      s.Open(Household());
      s.Down();
      const int index = s.grid.focused;
      const std::string shown = s.dates.FormatDateKey(c.from);
      s.Type(shown);
      const std::vector<TransactionRecord> before = s.Records();
      s.Keys(std::string(1, c.key));
      if (*c.to == '\0') {
        EXPECT_EQ(s.grid.beeps, 1);
        EXPECT_EQ(s.grid.Text(index), shown);
      } else {
        EXPECT_EQ(s.grid.beeps, 0);
        EXPECT_EQ(s.grid.Text(index), s.dates.FormatDateKey(c.to));
        EXPECT_TRUE(s.grid.WholeTextSelected(index));
      }
      // Nothing else changes until the row is left.
      EXPECT_EQ(s.Records().size(), before.size());
      EXPECT_EQ(std::memcmp(s.Records().data(), before.data(),
                            before.size() * sizeof(TransactionRecord)),
                0);
      EXPECT_EQ(s.grid.focused, index);
    }
  }
}

TEST_F(QuickEntryTest, ADateStepsByKeysAndIsSavedWithTheRow) {
  Open(Household());
  Down();
  Keys("t++-");
  EXPECT_EQ(Cell(FocusedRow(), 1), "12/16/13");
  Tab();
  Type("Bakery");
  Down();
  EXPECT_EQ(FieldText(Saved(7).dateKey), "20131216");
}

TEST_F(QuickEntryTest, OtherKeysInTheDateAndAnInvalidDateStayAsTheyWere) {
  Open(Household());
  Down();
  Keys("12/x");
  EXPECT_EQ(Cell(FocusedRow(), 1), "12/x");  // typed as always, refused when the row is left
  Keys("+");
  EXPECT_EQ(grid.beeps, 1);
  EXPECT_EQ(Cell(FocusedRow(), 1), "12/x");
  // The R field keeps its own R.
  reg->SetFocusToRecordAndField(-1, 0, -1, -1);
  Keys("r");
  EXPECT_EQ(Cell(FocusedRow(), 0), "R");
}

// ---- The Num keys ---------------------------------------------------------------------------

TEST_F(QuickEntryTest, PlusGivesTheNextCheckNumberOfTheWholeAccount) {
  Open(Household());  // checks 101 and 102, and 120 in a reconciled record
  Down();
  Type("12/15/13");
  Tab();
  const int index = Focused();
  Keys("+");
  EXPECT_EQ(grid.Text(index), "121");
  EXPECT_TRUE(grid.WholeTextSelected(index));
  Keys("+");
  EXPECT_EQ(grid.Text(index), "122");
  Keys("-");
  EXPECT_EQ(grid.Text(index), "121");
  Tab();
  Type("Bakery");
  Down();
  EXPECT_EQ(FieldText(Saved(7).numText), "121");
  EXPECT_EQ(Saved(7).numValue, 121);
}

TEST_F(QuickEntryTest, NumKeysFromAnEmptyAccountAndAtTheColumnsEnd) {
  Open({});
  Type("12/15/13");
  Tab();
  const int index = Focused();
  Keys("+");
  EXPECT_EQ(grid.Text(index), "1");
  Keys("--");
  EXPECT_EQ(grid.Text(index), "0");  // and no further
  EXPECT_EQ(grid.beeps, 1);

  RegisterSession s;
  s.Open({MakeRecord(2013, 1, 2, "9998", "Rent", 500.0, 0.0),
          MakeRecord(2013, 1, 3, "9999", "Rent", 500.0, 0.0)});
  s.Down();
  s.Type("12/15/13");
  s.Tab();
  s.Keys("+");
  EXPECT_EQ(s.grid.beeps, 1);
  EXPECT_EQ(s.grid.Text(s.grid.focused), "");
  s.Type("9999");
  s.Keys("-");
  EXPECT_EQ(s.grid.Text(s.grid.focused), "9998");
}

TEST_F(QuickEntryTest, MinusAndPlusAfterOtherTextAreTypedAsAlways) {
  Open(Household());
  Down();
  Type("12/15/13");
  Tab();
  const int index = Focused();
  Keys("-5");
  EXPECT_EQ(grid.Text(index), "-5");
  Erase();
  Keys("A-1+");
  EXPECT_EQ(grid.Text(index), "A-1+");
  EXPECT_EQ(grid.beeps, 0);
}

// The number the row itself already holds is not another check: going back into the field
// and pressing + gives one more than the highest of the other records (120), never one more
// than the row's own earlier number.
TEST_F(QuickEntryTest, PlusNeverCountsTheRowsOwnNumber) {
  Open(Household());
  Down();
  Type("12/15/13");
  Tab();
  const int index = Focused();
  Keys("+");
  ASSERT_EQ(grid.Text(index), "121");
  Tab();  // the row keeps 121
  ShiftTab();
  ASSERT_EQ(Focused(), index);
  Keys("--");
  EXPECT_EQ(grid.Text(index), "119");
  Keys("+");
  EXPECT_EQ(grid.Text(index), "121");
  Tab();  // the row keeps 121 again
  ShiftTab();
  Keys("+");  // in the field, 121 is higher than any other check
  EXPECT_EQ(grid.Text(index), "122");

  // An existing check counts every other record holding the same number.
  RegisterSession s;
  s.Open({MakeRecord(2013, 1, 2, "300", "Rent", 500.0, 0.0),
          MakeRecord(2013, 1, 3, "300", "Rent", 500.0, 0.0)});
  s.Tab();  // the last record's number
  s.Erase();
  s.Keys("+");
  EXPECT_EQ(s.grid.Text(s.grid.focused), "301");
}

// ---- The index itself -----------------------------------------------------------------------

class DescriptionIndexTest : public ::testing::Test {
 protected:
  TransactionRecord& Append(TransactionRecord record) {
    TransactionNode* node = list.AppendBlank();
    *node->record = record;
    return *node->record;
  }
  TransactionList list;
  DescriptionIndex index;
};

TEST_F(DescriptionIndexTest, TheMostRecentDateWinsNotTheListOrder) {
  // A file from elsewhere need not be in date order.
  Append(MakeRecord(2013, 5, 1, "", "Market Street", 5.0, 0.0));
  Append(MakeRecord(2012, 1, 1, "", "Market", 7.0, 0.0));
  index.Rebuild(list);
  EXPECT_EQ(index.Complete("MAR"), "Market Street");
  EXPECT_EQ(index.Complete("market"), "Market Street");
  EXPECT_EQ(index.Complete("market "), "Market Street");
  EXPECT_EQ(index.Complete(""), std::nullopt);
  EXPECT_EQ(index.Complete("Markets"), std::nullopt);
  EXPECT_EQ(index.Find("market")->payment, 7.0);
}

TEST_F(DescriptionIndexTest, RemovingAndChangingRecordsFallsBackToTheOnesLeft) {
  TransactionRecord& older = Append(MakeRecord(2013, 1, 1, "101", "Rent", 500.0, 0.0));
  TransactionRecord& newer = Append(MakeRecord(2013, 2, 1, "102", "RENT", 550.0, 0.0));
  Append(MakeRecord(2013, 3, 1, "", "Refund", 0.0, 9.0));
  index.Rebuild(list);
  EXPECT_EQ(index.Complete("re"), "Refund");
  EXPECT_EQ(index.Complete("ren"), "RENT");
  EXPECT_EQ(index.HighestCheckNumber(), 102);

  index.Remove(newer, list, &newer);
  EXPECT_EQ(index.Complete("ren"), "Rent");
  EXPECT_EQ(index.Find("rent")->payment, 500.0);
  EXPECT_EQ(index.HighestCheckNumber(), 101);

  const TransactionRecord before = older;
  SetFieldText(older.description, "Rental car");
  index.Replace(before, older, list);
  EXPECT_EQ(index.Find("rent"), std::nullopt);
  EXPECT_EQ(index.Complete("ren"), "Rental car");

  const TransactionRecord amountBefore = older;
  older.payment = 45.0;
  index.Replace(amountBefore, older, list);
  EXPECT_EQ(index.Find("Rental Car")->payment, 45.0);
  EXPECT_EQ(index.DistinctDescriptions(), 2u);
}

TEST_F(DescriptionIndexTest, OnlyTheLettersAToZFoldTheirCase) {
  Append(MakeRecord(2013, 1, 1, "", "\xC9" "cole", 5.0, 0.0));
  index.Rebuild(list);
  EXPECT_EQ(index.Complete("\xC9"), "\xC9" "cole");
  EXPECT_EQ(index.Complete("\xE9"), std::nullopt);
  EXPECT_EQ(index.Complete("\xC9" "COL"), "\xC9" "cole");
}

}  // namespace
}  // namespace tallyfold


// Typing into the register's fields as a person does: the R mark, dates, numbers,
// descriptions and amounts, what a row commits into its record, the messages for what it
// cannot take, and what reaches the account file.
#include "register/grid_row.h"
#include "register/register_controller.h"
#include "register/undo_commands.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "store/diagnostic_log.h"
#include "support/fake_grid.h"
#include "values/fixed_text.h"
#include "values/money.h"

namespace tallyfold {
namespace {

using testing::Checks;
using testing::MakeRecord;
using testing::RegisterSession;

using Action = std::function<void(RegisterSession&)>;

// The fixture is itself a register session, so a test of one scene calls Open, Click and Type
// directly. The table tests build a fresh RegisterSession for each case instead, because they
// count messages and compare whole files: a box or a write left over from one case would spoil the
// count in the next.
class RegisterEditingTest : public ::testing::Test, public RegisterSession {
 protected:
  // The field is asked for twice, once from the session and once from the controller. Both must
  // agree, since a key handled against a stale field number would commit or move from the wrong
  // place.
  void ExpectFocus(int row, int field) {
    EXPECT_EQ(FocusedRow(), row);
    EXPECT_EQ(FocusedField(), field);
    EXPECT_EQ(reg->focusedField(), field);
  }
  // A new transaction in the blank record below the last one.
  void StartNewTransaction(const std::string& date) {
    Down();
    Type(date);
    Tab();
  }
};

// Down from the last of five rows enters the blank row 5 with the focus in the date. Enter in a
// Payment that holds an amount ends the row, which commits it, files it by date and moves to the
// next blank row. The new record shares 3 January with Check 3 and lands after it, before Check 4,
// so an equal date keeps the earlier record first.
TEST_F(RegisterEditingTest, AWholeTransactionTypedInIsSavedInDateOrder) {
  Open(Checks(5));
  Down();
  ExpectFocus(5, 1);
  Type("1/3/13");
  Tab();
  ExpectFocus(5, 2);
  EXPECT_EQ(Cell(5, 1), "01/03/13");  // shown the way the register writes dates
  Type("1006");
  Tab();
  Type("Hardware store");
  Tab();
  Type("1234.5");
  Enter();
  EXPECT_TRUE(Boxes().empty());
  // The new record went to its date; the blank new record waits below the last one.
  ExpectFocus(6, 1);
  // The checks cost 10, 11, 12, 13 and 14. The balance in row 3 is therefore -(10 + 11 + 12 +
  // 1,234.50) = -1,267.50, and the last two checks bring the ending balance to -1,294.50.
  EXPECT_EQ(Row(3), (std::array<std::string, 7>{"", "01/03/13", "1006", "Hardware store",
                                                "1,234.50", "", "-1,267.50"}));
  EXPECT_EQ(Cell(2, 3), "Check 3");
  EXPECT_EQ(EndingBox(), "-1,294.50");

  const auto saved = SavedRecords();
  ASSERT_EQ(saved.size(), 6u);
  EXPECT_EQ(SavedDescriptions(), (std::vector<std::string>{"Check 1", "Check 2", "Check 3",
                                                           "Hardware store", "Check 4",
                                                           "Check 5"}));
  const TransactionRecord& added = saved[3];
  EXPECT_EQ(FieldText(added.mark), "");
  EXPECT_EQ(FieldText(added.dateKey), "20130103");
  EXPECT_EQ(int{added.year}, 2013);
  EXPECT_EQ(int{added.dayOfYear}, 3);
  EXPECT_EQ(FieldText(added.numText), "1006");
  EXPECT_EQ(int{added.numValue}, 1006);
  EXPECT_EQ(double{added.payment}, 1234.5);
  EXPECT_EQ(double{added.deposit}, 0.0);
  EXPECT_FALSE(NeedsSaving());
  // The list in memory holds one record more than the file: the six saved ones and the blank new
  // record, which must not be written.
  EXPECT_EQ(Records().size(), 7u);
}

// A refused mark differs from a refused amount: the field is emptied rather than left with the
// wrong letter, while the focus stays in it. The record must not have taken the letter either,
// which the last check confirms in memory.
TEST_F(RegisterEditingTest, TheRFieldTakesOnlyTheLetterR) {
  Open(Checks(3), ViewFilter::All);
  Click(1, 0);
  Type("r");
  EXPECT_EQ(Cell(1, 0), "R");  // the field shows capitals
  Tab();
  EXPECT_TRUE(Boxes().empty());
  ExpectFocus(1, 1);
  // Tab stays within the row, so Down is needed to leave it before the mark is looked for in the
  // file.
  Down();
  EXPECT_EQ(FieldText(SavedRecords()[1].mark), "R");
  EXPECT_EQ(Cell(1, 0), "R");  // the All view keeps showing it

  Click(2, 0);
  Type("x");
  Tab();
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "You can only type the letter \"R\" in this field.");
  EXPECT_EQ(Boxes()[0].caption, "Entry Error");
  EXPECT_EQ(Boxes()[0].icon, AlertIcon::Information);
  EXPECT_EQ(Boxes()[0].buttons, AlertButtons::Ok);
  EXPECT_EQ(Boxes()[0].owner.kind, AlertOwner::Kind::MainWindow);
  EXPECT_EQ(Cell(2, 0), "");
  ExpectFocus(2, 0);
  EXPECT_EQ(FieldText(Records()[2].mark), "");
}

TEST_F(RegisterEditingTest, TheRFieldTakesOneLetter) {
  Open(Checks(3), ViewFilter::All);
  Click(1, 0);
  Type("RR");
  EXPECT_EQ(Cell(1, 0), "R");
}

// What is typed is read into a number and shown again from that number, so 12.5 comes back as
// 12.50 and .25 as 0.25. A leading blank and typed separators are accepted, 999999.99 is the top
// of the range, and an empty field stores 0 but shows nothing rather than 0.00.
TEST_F(RegisterEditingTest, AmountsAreReadAndShownWithSeparators) {
  const struct {
    const char* typed;
    double stored;
    const char* shown;
  } cases[] = {
      {"12.5", 12.5, "12.50"},
      {"1,234.5", 1234.5, "1,234.50"},
      {"1234", 1234.0, "1,234.00"},
      {" 7", 7.0, "7.00"},
      {"999999.99", 999999.99, "999,999.99"},
      {".25", 0.25, "0.25"},
      {"", 0.0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    RegisterSession s;
    s.Open(Checks(3));
    s.Click(1, 4);
    // The row starts with a payment of 11.00. Without erasing it, the case that types nothing
    // would leave the old amount in place instead of testing an empty field.
    s.Erase();
    s.Type(c.typed);
    s.Down();
    EXPECT_TRUE(s.Boxes().empty());
    EXPECT_EQ(s.Cell(1, 4), c.shown);
    EXPECT_EQ(s.Cell(1, 5), "");
    EXPECT_EQ(double{s.SavedRecords()[1].payment}, c.stored);
  }
}

// Each way of leaving the field must run the same check: Tab, Enter, the arrows, a click in
// another row and a command. The refused text stays in the field as typed so that it can be
// corrected, and the file keeps the payment of 11.00. In "4O.00" the second character is the
// letter O, not a zero.
TEST_F(RegisterEditingTest, AnAmountTheRegisterCannotTakeIsRefused) {
  const struct {
    const char* what;
    int field;
    const char* typed;
    Action leave;
  } cases[] = {
      {"a payment above 999,999.99, Tab", 4, "1234567", [](RegisterSession& s) { s.Tab(); }},
      {"a payment with a letter, Down", 4, "12a", [](RegisterSession& s) { s.Down(); }},
      {"a negative deposit, Enter", 5, "-5", [](RegisterSession& s) { s.Enter(); }},
      {"a deposit above the limit, Up", 5, "1,000,000.00", [](RegisterSession& s) { s.Up(); }},
      {"a payment with a letter, a click elsewhere", 4, "4O.00",
       [](RegisterSession& s) { s.Click(0, 3); }},
      {"a payment above the limit, a command", 4, "2000000",
       [](RegisterSession& s) { EXPECT_FALSE(s.reg->CheckBeforeCommand()); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RegisterSession s;
    s.Open(Checks(3));
    s.Click(1, c.field);
    s.Erase();
    s.Type(c.typed);
    c.leave(s);
    ASSERT_EQ(s.Boxes().size(), 1u);
    EXPECT_EQ(s.Boxes()[0].text,
              "Enter an amount from 0 to 999,999.99\nin the following format 000,000.00.");
    EXPECT_EQ(s.Boxes()[0].caption, "Amount Error");
    EXPECT_EQ(s.FocusedRow(), 1);
    EXPECT_EQ(s.FocusedField(), c.field);
    EXPECT_EQ(s.Cell(1, c.field), c.typed);
    EXPECT_EQ(double{s.SavedRecords()[1].payment}, 11.0);
    EXPECT_EQ(double{s.SavedRecords()[1].deposit}, 0.0);
  }
}

// When a changed row holds both amounts, leaving Payment keeps the payment, and leaving another
// field keeps the deposit. That is why a changed description with 20 and 30 held ends as 0 and 30.
// Where nothing was typed, both amounts stay as they were.
TEST_F(RegisterEditingTest, ARowHoldsAPaymentOrADepositAndTheFieldLeftDecides) {
  const struct {
    const char* what;
    double heldPayment;  // what row 1 holds before
    double heldDeposit;
    int field;           // clicked, and typed into when typed is not null
    const char* typed;
    Action leave;
    double payment;
    double deposit;
  } cases[] = {
      {"a payment typed over a deposit, Tab", 0, 30, 4, "20",
       [](RegisterSession& s) { s.Tab(); }, 20, 0},
      {"a deposit typed over a payment, Tab", 20, 0, 5, "30",
       [](RegisterSession& s) { s.Tab(); }, 0, 30},
      {"a payment typed over a deposit, Enter", 0, 30, 4, "20",
       [](RegisterSession& s) { s.Enter(); }, 20, 0},
      {"a deposit typed over a payment, Enter", 20, 0, 5, "30",
       [](RegisterSession& s) { s.Enter(); }, 0, 30},
      {"a payment typed over a deposit, a click elsewhere", 0, 30, 4, "20",
       [](RegisterSession& s) { s.Click(0, 3); }, 20, 0},
      {"a deposit typed over a payment, a click elsewhere", 20, 0, 5, "30",
       [](RegisterSession& s) { s.Click(0, 3); }, 0, 30},
      // A record holding both (a file from elsewhere) keeps them while the row is only moved
      // through; once something in it is typed, the field left decides.
      {"both held, Down from Payment", 20, 30, 4, nullptr,
       [](RegisterSession& s) { s.Down(); }, 20, 30},
      {"both held, Up from Deposit", 20, 30, 5, nullptr, [](RegisterSession& s) { s.Up(); }, 20,
       30},
      {"both held, the payment retyped, Down", 20, 30, 4, "25",
       [](RegisterSession& s) { s.Down(); }, 25, 0},
      {"both held, the deposit retyped, Up", 20, 30, 5, "35", [](RegisterSession& s) { s.Up(); },
       0, 35},
      {"both held, the description changed, Tab", 20, 30, 3, "Row 1",
       [](RegisterSession& s) { s.Tab(); }, 0, 30},
      {"only a deposit typed", 0, 0, 5, "45", [](RegisterSession& s) { s.Down(); }, 0, 45},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RegisterSession s;
    s.Open({MakeRecord(2013, 1, 1, "", "Salary", 0, 100.0),
            MakeRecord(2013, 1, 2, "", "Row one", c.heldPayment, c.heldDeposit),
            MakeRecord(2013, 1, 3, "", "Rent", 40.0, 0)});
    s.Click(1, c.field);
    if (c.typed != nullptr) s.Type(c.typed);
    c.leave(s);
    // After a Tab the focus is still in row 1, so this click commits the row to the file. It also
    // tests the rule a second time: after a payment of 20 and Tab, the field now left is Deposit,
    // which is empty, and the payment must survive that.
    s.Click(2, 3);  // the row is left in any case
    EXPECT_TRUE(s.Boxes().empty());
    const auto saved = s.SavedRecords();
    EXPECT_EQ(double{saved[1].payment}, c.payment);
    EXPECT_EQ(double{saved[1].deposit}, c.deposit);
    EXPECT_EQ(s.Cell(1, 4), money::DisplayAmount(c.payment));
    EXPECT_EQ(s.Cell(1, 5), money::DisplayAmount(c.deposit));
  }
}

// Fields run from 0 (R) to 5 (Deposit). Tab goes round within the row, from Deposit to R and then
// to the date, whereas Enter in Deposit goes on to the date of the next row. Shift+Tab goes
// backwards, and from R it reaches the Deposit of the row above.
TEST_F(RegisterEditingTest, TabAndEnterMoveThroughTheRow) {
  const struct {
    const char* what;
    int field;
    const char* amount;  // typed into the field first, when not null
    Action key;
    int row;
    int toField;
  } cases[] = {
      {"Tab in R", 0, nullptr, [](RegisterSession& s) { s.Tab(); }, 2, 1},
      {"Enter in the date", 1, nullptr, [](RegisterSession& s) { s.Enter(); }, 2, 2},
      {"Tab in Num", 2, nullptr, [](RegisterSession& s) { s.Tab(); }, 2, 3},
      {"Enter in the description", 3, nullptr, [](RegisterSession& s) { s.Enter(); }, 2, 4},
      {"Tab in Payment", 4, nullptr, [](RegisterSession& s) { s.Tab(); }, 2, 5},
      {"Enter in Payment with an amount", 4, nullptr, [](RegisterSession& s) { s.Enter(); }, 3,
       1},
      {"Enter in an empty Payment", 4, "", [](RegisterSession& s) { s.Enter(); }, 2, 5},
      {"Tab in Deposit", 5, nullptr, [](RegisterSession& s) { s.Tab(); }, 2, 0},
      {"Enter in Deposit", 5, nullptr, [](RegisterSession& s) { s.Enter(); }, 3, 1},
      {"Shift+Tab in Deposit", 5, nullptr, [](RegisterSession& s) { s.ShiftTab(); }, 2, 4},
      {"Shift+Tab in Payment", 4, nullptr, [](RegisterSession& s) { s.ShiftTab(); }, 2, 3},
      {"Shift+Tab in the description", 3, nullptr, [](RegisterSession& s) { s.ShiftTab(); }, 2,
       2},
      {"Shift+Tab in Num", 2, nullptr, [](RegisterSession& s) { s.ShiftTab(); }, 2, 1},
      {"Shift+Tab in the date", 1, nullptr, [](RegisterSession& s) { s.ShiftTab(); }, 2, 0},
      {"Shift+Tab in R", 0, nullptr, [](RegisterSession& s) { s.ShiftTab(); }, 1, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RegisterSession s;
    s.Open(Checks(6));
    s.Click(2, c.field);
    // Null and the empty string mean different things here. Null leaves the row's own amount, so
    // Enter in Payment ends the row. The empty string erases it, so Enter only moves on to
    // Deposit, where the amount may still be typed.
    if (c.amount != nullptr) {
      s.Erase();
      s.Type(c.amount);
    }
    c.key(s);
    EXPECT_TRUE(s.Boxes().empty());
    EXPECT_EQ(s.FocusedRow(), c.row);
    EXPECT_EQ(s.FocusedField(), c.toField);
    EXPECT_EQ(s.reg->focusedRow(), c.row);
    // The field reached must have its whole text selected, so that the next typing replaces it.
    // Other tests rely on this when they type after a click without erasing first.
    EXPECT_TRUE(s.grid.WholeTextSelected(s.grid.focused));
  }
}

// The text and its value are stored side by side. The value comes from the leading digits, so
// "12a" gives 12 and "ATM" gives 0, and it follows the cut text: "12345" is kept as "1234" with
// the value 1234. For -5 the stored value is 65536 - 5 = 65531.
TEST_F(RegisterEditingTest, TheNumberKeepsItsFirstFourCharactersAndTheirValue) {
  const struct {
    const char* typed;
    const char* stored;
    int value;
  } cases[] = {
      {"1234", "1234", 1234},
      {"12345", "1234", 1234},
      {"12a", "12a", 12},
      {"-5", "-5", 65531},  // -5 in 16 bits
      {" 42", " 42", 42},
      {"ATM", "ATM", 0},
      {"", "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    RegisterSession s;
    s.Open(Checks(3));
    s.Click(1, 2);
    s.Erase();
    s.Type(c.typed);
    s.Tab();
    EXPECT_EQ(s.Cell(1, 2), c.stored);
    s.Down();
    const TransactionRecord saved = s.SavedRecords()[1];
    EXPECT_EQ(FieldText(saved.numText), c.stored);
    EXPECT_EQ(int{saved.numValue}, c.value);
  }
}

// Of the 100 characters typed, the first 88 must reach the file. The rest are dropped without a
// message, unlike an amount over its limit.
TEST_F(RegisterEditingTest, TheDescriptionKeepsWhatTheFieldGives) {
  Open(Checks(3));
  Click(1, 3);
  Erase();
  const std::string longText(100, 'x');
  Type(longText);
  Down();
  EXPECT_EQ(FieldText(SavedRecords()[1].description), longText.substr(0, 88));
}

// A date must name a real day, so 30 February fails although each number is in its usual range. A
// year of four digits and an empty field are refused as well. The last case clicks another field
// of the same row: the check runs on leaving the field, not just on leaving the row.
TEST_F(RegisterEditingTest, AnInvalidDateIsRefusedAndTheFocusStays) {
  const struct {
    const char* typed;
    Action leave;
  } cases[] = {
      {"13/45/13", [](RegisterSession& s) { s.Tab(); }},
      {"2/30/13", [](RegisterSession& s) { s.Down(); }},
      {"1/1/2013", [](RegisterSession& s) { s.Up(); }},
      {"", [](RegisterSession& s) { s.Enter(); }},
      {"tomorrow", [](RegisterSession& s) { s.Click(0, 3); }},
      {"", [](RegisterSession& s) { s.Click(1, 3); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    RegisterSession s;
    s.Open(Checks(3));
    s.Click(1, 1);
    s.Erase();
    s.Type(c.typed);
    c.leave(s);
    ASSERT_EQ(s.Boxes().size(), 1u);
    // The expected text comes from the session's own date object, so this line checks that the
    // message for a register row was chosen, not how it is worded.
    EXPECT_EQ(s.Boxes()[0].text, s.dates.DateErrorText(DateErrorKind::RegisterRow));
    EXPECT_EQ(s.Boxes()[0].caption, "Incorrect Date Format");
    EXPECT_EQ(s.FocusedRow(), 1);
    EXPECT_EQ(s.FocusedField(), 1);
    EXPECT_EQ(FieldText(s.SavedRecords()[1].dateKey), "20130102");
  }
}

// The amounts are set up so that the balance case passes the amount check first: 999,999 is within
// the typed limit, but added to the 9,999,000 already held it goes beyond the display. The
// exception is Insert Date, whose message must leave the Find dialog open.
TEST_F(RegisterEditingTest, EveryMessageButOneClosesTheFindDialogFirst) {
  const struct {
    const char* what;
    int field;
    const char* typed;
    Action act;
    int closes;
  } cases[] = {
      {"the R message", 0, "X", [](RegisterSession& s) { s.Tab(); }, 1},
      {"the date message", 1, "99/99/99", [](RegisterSession& s) { s.Tab(); }, 1},
      {"the amount message", 4, "abc", [](RegisterSession& s) { s.Tab(); }, 1},
      {"the balance message", 5, "999999", [](RegisterSession& s) { s.Tab(); }, 1},
      {"Insert Date outside the date", 3, "", [](RegisterSession& s) { s.InsertDate(); }, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RegisterSession s;
    s.Open({MakeRecord(2013, 1, 1, "", "Savings", 0, 9999000.0, false),
            MakeRecord(2013, 1, 2, "", "Rent", 500.0, 0)});
    s.Click(1, c.field);
    // The Insert Date case types nothing and must not erase the description either; an edit there
    // would add a change that has nothing to do with the message.
    if (*c.typed != '\0') {
      s.Erase();
      s.Type(c.typed);
    }
    c.act(s);
    EXPECT_EQ(s.Boxes().size(), 1u);
    EXPECT_EQ(s.findDialogCloses, c.closes);
  }
}

// Insert Date writes into the field, not into the record. After it the account already counts as
// needing a save, while the record holds the old date until Tab commits it. The date expected is a
// fixed one from the session, 15 December 2013.
TEST_F(RegisterEditingTest, InsertDateNeedsTheCaretInTheDate) {
  Open(Checks(3));
  Click(1, 3);
  InsertDate();
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "You must have the cursor in the date field.");
  EXPECT_EQ(Boxes()[0].caption, "Incorrect Location");
  ExpectFocus(1, 3);
  EXPECT_EQ(Cell(1, 1), "01/02/13");

  Click(1, 1);
  InsertDate();
  EXPECT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Cell(1, 1), "12/15/13");
  EXPECT_TRUE(NeedsSaving());
  // Nothing is kept until the row is committed.
  EXPECT_EQ(FieldText(Records()[1].dateKey), "20130102");
  Tab();
  EXPECT_EQ(FieldText(Records()[1].dateKey), "20131215");
}

// The format is set before the account is opened so that the rows are filled with it. No click is
// needed before InsertDate, because opening leaves the focus in the date of the last row.
TEST_F(RegisterEditingTest, InsertDateFollowsTheDateFormat) {
  dates.SetDateFormat(static_cast<std::int32_t>(DateFormat::YearMonthDay));
  Open(Checks(3));
  EXPECT_EQ(Cell(2, 1), "13/01/03");
  InsertDate();
  EXPECT_EQ(Cell(2, 1), "13/12/15");
}

// The two deposits make 10,000,000.00, which needs one digit more than the display has, so the
// markers replace the number. The opening balance counts the reconciled record alone,
// 9,000,000.00, and still fits.
TEST_F(RegisterEditingTest, BalancesBeyondTheDisplayAreShownAsMarkers) {
  Open({MakeRecord(2013, 1, 1, "", "OPENING BALANCE", 0, 9000000.0, true),
        MakeRecord(2013, 1, 2, "", "Inheritance", 0, 1000000.0)});
  EXPECT_EQ(Cell(0, 6), "*,***,***.**");
  EXPECT_EQ(EndingBox(), "*,***,***.**");
  EXPECT_EQ(OpeningBox(), "9,000,000.00");
}

// The balance starts at 9,996,000 - 8,000 + 5,000 = 9,993,000. A deposit of 20,000 in place of
// 5,000 would make it 10,008,000. An R on the 5,000 leaves the ending balance alone but raises the
// opening balance to 10,001,000, so the two limits are checked apart, each with its own message.
TEST_F(RegisterEditingTest, AnAmountThatWouldPutABalanceBeyondTheDisplayIsRefused) {
  const struct {
    const char* what;
    int field;
    const char* typed;
    Action leave;
    const char* message;
  } cases[] = {
      {"a deposit, Tab", 5, "20000", [](RegisterSession& s) { s.Tab(); },
       "The ending balance will be too large to display correctly."},
      {"a deposit, Down", 5, "20000", [](RegisterSession& s) { s.Down(); },
       "The ending balance will be too large to display correctly."},
      {"an R mark, Down", 0, "R", [](RegisterSession& s) { s.Down(); },
       "The opening balance will be too large to display correctly. This transaction with "
       "this amount cannot be reconciled (R)."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RegisterSession s;
    s.Open({MakeRecord(2013, 1, 1, "", "OPENING BALANCE", 0, 9996000.0, true),
            MakeRecord(2013, 1, 2, "", "Car", 8000.0, 0),
            MakeRecord(2013, 1, 3, "", "Bonus", 0, 5000.0)});
    ASSERT_TRUE(s.Boxes().empty());
    // The reconciled opening record is not shown in this view, so row 1 is the third record,
    // Bonus. This is why the checks below read row 1 on the screen but saved[2] in the file.
    s.Click(1, c.field);
    s.Type(c.typed);
    c.leave(s);
    ASSERT_EQ(s.Boxes().size(), 1u);
    EXPECT_EQ(s.Boxes()[0].text, c.message);
    EXPECT_EQ(s.Boxes()[0].caption, "Data Entry Error");
    EXPECT_EQ(s.FocusedRow(), 1);
    EXPECT_EQ(s.FocusedField(), c.field);
    EXPECT_EQ(s.Cell(1, 3), "Bonus");
    const auto saved = s.SavedRecords();
    EXPECT_EQ(double{saved[2].deposit}, 5000.0);
    EXPECT_EQ(FieldText(saved[2].mark), "");
    EXPECT_EQ(s.EndingBox(), "9,993,000.00");
  }
}

// The commit itself, before anything shows the row again: a row holding both amounts keeps
// the one of the field left and empties the other field; refused on the balance limit, it
// keeps both, in the record and on the screen, for the person to correct.
TEST_F(RegisterEditingTest, ACommitEmptiesTheOtherAmountOnlyWhenItSucceeds) {
  const struct {
    const char* what;
    double opening;
    int result;
    double payment;  // in the record afterwards
    double deposit;
    const char* paymentText;
  } cases[] = {
      {"within the display", 1000.0, 0, 0.0, 20000.0, ""},
      {"beyond the display", 9996000.0, 1, 8000.0, 20000.0, "8,000.00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RegisterSession s;
    s.Open({MakeRecord(2013, 1, 1, "", "OPENING BALANCE", 0, c.opening, true),
            MakeRecord(2013, 1, 2, "", "Car", 8000.0, 0)});
    ASSERT_EQ(s.Cell(0, 3), "Car");
    s.Click(0, 5);
    s.Type("20000");
    TransactionRecord& record = *s.account.list.rowNodes[0]->record;
    // Calling GetInput directly, rather than leaving the row with a key, lets the test see the row
    // before it is filled again. The deposit still reads 20000 as typed, not 20,000.00.
    EXPECT_EQ(s.reg->Row(0).GetInput(record), c.result);
    EXPECT_EQ(double{record.payment}, c.payment);
    EXPECT_EQ(double{record.deposit}, c.deposit);
    EXPECT_EQ(s.Cell(0, 4), c.paymentText);
    EXPECT_EQ(s.Cell(0, 5), "20000");
  }
}

// The limit of 999,999.99 is for amounts that are typed. A larger one already in the record must
// pass through the same fields without a message, or the row could never be left. Once it is
// retyped, the limit applies, even to a payment of much the same size.
TEST_F(RegisterEditingTest, AnOpeningBalanceBeyondTheTypedLimitIsKeptWhenLeftAlone) {
  Open({MakeRecord(2013, 1, 1, "", "OPENING BALANCE", 1500000.0, 0, true),
        MakeRecord(2013, 1, 2, "", "Salary", 0, 2000.0)},
       ViewFilter::All);
  Click(0, 4);
  EXPECT_EQ(Cell(0, 4), "1,500,000.00");
  Tab();
  Tab();
  Down();
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(double{SavedRecords()[0].payment}, 1500000.0);
  EXPECT_EQ(EndingBox(), "-1,498,000.00");

  // A new amount keeps the limit.
  Click(0, 4);
  Erase();
  Type("1,600,000.00");
  Tab();
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].caption, "Amount Error");
}

// An account whose balances are beyond the display already, as a file from elsewhere can be:
// a large deposit, reconciled or not, then 24 checks.
std::vector<TransactionRecord> BeyondTheDisplay(bool reconciledDeposit) {
  // The two large amounts make 10,100,000. The 24 checks cost 10 to 33, together 516, so the
  // ending balance is 10,099,484 and stays beyond the display. Reconciling the second deposit puts
  // the opening balance beyond it too; otherwise that is 9,500,000 and fits.
  std::vector<TransactionRecord> records = {
      MakeRecord(2012, 12, 31, "", "OPENING BALANCE", 0, 9500000.0, true),
      MakeRecord(2012, 12, 31, "", "Inheritance", 0, 600000.0, reconciledDeposit)};
  for (const TransactionRecord& check : Checks(24)) records.push_back(check);
  return records;
}

// The steps form one path: each starts from the row and field where the one before it ended, so
// adding, removing or moving a step changes what the later ones test. The same path runs in a
// second account whose balances fit, and that account supplies the expected focus and scroll
// position.
TEST_F(RegisterEditingTest, AnAccountBeyondTheDisplayCanBeMovedAboutAndClosedUnchanged) {
  // Every step moves as it does in the same account with an ordinary opening balance.
  const struct {
    const char* what;
    Action act;
  } steps[] = {
      {"Page Up", [](RegisterSession& r) { r.PageUp(); }},
      {"Down", [](RegisterSession& r) { r.Down(); }},
      {"Page Down", [](RegisterSession& r) { r.PageDown(); }},
      {"Up", [](RegisterSession& r) { r.Up(); }},
      {"Tab out of the date", [](RegisterSession& r) { r.Tab(); }},
      {"a click into a payment", [](RegisterSession& r) { r.Click(3, 4); }},
      {"Tab out of the payment", [](RegisterSession& r) { r.Tab(); }},
      {"Tab out of the deposit", [](RegisterSession& r) { r.Tab(); }},
      {"Enter in the R field", [](RegisterSession& r) { r.Enter(); }},
      {"a click into another row", [](RegisterSession& r) { r.Click(9, 3); }},
      {"another field of the row", [](RegisterSession& r) { r.Click(9, 5); }},
      {"Down out of the deposit", [](RegisterSession& r) { r.Down(); }},
      {"Up out of the deposit", [](RegisterSession& r) { r.Up(); }},
      {"Shift+Tab out of the deposit", [](RegisterSession& r) { r.ShiftTab(); }},
      {"Ctrl+Home", [](RegisterSession& r) { r.CtrlHome(); }},
      {"Shift+Tab out of the date", [](RegisterSession& r) { r.ShiftTab(); }},
      {"Shift+Tab at the top", [](RegisterSession& r) { r.ShiftTab(); }},
      {"Ctrl+End", [](RegisterSession& r) { r.CtrlEnd(); }},
      {"Shift+Tab to the row above", [](RegisterSession& r) {
         r.ShiftTab();
         r.ShiftTab();
       }},
      {"the thumb", [](RegisterSession& r) { r.Thumb(2); }},
      {"Page Down", [](RegisterSession& r) { r.PageDown(); }},
      {"Page Down at the end", [](RegisterSession& r) { r.PageDown(); }},
      {"Down to the blank new row", [](RegisterSession& r) { r.Down(); }},
      {"Up out of it again", [](RegisterSession& r) { r.Up(); }},
      {"the wheel", [](RegisterSession& r) { r.Wheel(120); }},
      {"a command", [](RegisterSession& r) { EXPECT_TRUE(r.reg->CheckBeforeCommand()); }},
      {"Find", [](RegisterSession& r) { EXPECT_TRUE(r.reg->CheckForErrorBeforeFind()); }},
  };
  for (bool reconciled : {false, true}) {
    SCOPED_TRACE(reconciled ? "the deposit reconciled" : "the deposit not reconciled");
    RegisterSession beyond;
    beyond.Open(BeyondTheDisplay(reconciled));
    ASSERT_EQ(beyond.EndingBox(), "*,***,***.**");
    const std::vector<unsigned char> before = testing::ReadBytes(beyond.path);
    RegisterSession ordinary;
    std::vector<TransactionRecord> records = BeyondTheDisplay(reconciled);
    // Lowering the first deposit to 500 brings the balances within the display and changes nothing
    // else. Both accounts then have the same rows in the same order, so their positions can be
    // compared directly.
    records[0].deposit = 500.0;
    ordinary.Open(records);
    for (const auto& step : steps) {
      SCOPED_TRACE(step.what);
      step.act(beyond);
      step.act(ordinary);
      EXPECT_EQ(beyond.BoxTexts(), std::vector<std::string>{});
      EXPECT_EQ(beyond.FocusedRow(), ordinary.FocusedRow());
      EXPECT_EQ(beyond.FocusedField(), ordinary.FocusedField());
      EXPECT_EQ(beyond.TopIndex(), ordinary.TopIndex());
    }
    // A refused or needless save would show up in one of these three checks: the failure flag, the
    // count of writes or the bytes of the file.
    EXPECT_FALSE(beyond.reg->LastSaveFailed());
    EXPECT_EQ(beyond.files.writes, 0);
    EXPECT_EQ(testing::ReadBytes(beyond.path), before);
  }
}

// In an account already beyond the display, a row is judged by whether it changes the balances,
// not by the balances alone. A payment of 2.00 for 12.00 raises the ending balance from 10,099,484
// to 10,099,494 and is refused; typing 12.00 again brings back the old figure and the row is let
// go.
TEST_F(RegisterEditingTest, BeyondTheDisplayAChangeToTheBalancesIsRefusedUntilPutBack) {
  Open(BeyondTheDisplay(false));
  const std::vector<unsigned char> before = testing::ReadBytes(path);
  PageUp();
  ASSERT_EQ(Cell(3, 3), "Check 3");
  Click(3, 4);
  Erase();
  Type("2.00");  // instead of 12.00: the ending balance grows further
  Down();
  ASSERT_EQ(BoxTexts(),
            std::vector<std::string>{"The ending balance will be too large to display correctly."});
  EXPECT_EQ(Boxes()[0].caption, "Data Entry Error");
  ExpectFocus(3, 4);
  Click(7, 3);
  PageUp();
  // Down, the click and Page Up each tried to leave the row, and each raised its own message
  // without moving the focus.
  EXPECT_EQ(Boxes().size(), 3u);
  ExpectFocus(3, 4);

  // A command, closing the window among them, cannot save it: closing asks whether to lose it.
  EXPECT_FALSE(reg->CheckBeforeCommand());
  EXPECT_EQ(Boxes().size(), 4u);
  EXPECT_TRUE(reg->LastSaveFailed());
  EXPECT_EQ(testing::ReadBytes(path), before);

  // Put back, the row may be left, and nothing has changed.
  Erase();
  Type("12.00");
  Down();
  EXPECT_EQ(Boxes().size(), 4u);
  ExpectFocus(4, 4);
  EXPECT_TRUE(reg->CheckBeforeCommand());
  EXPECT_FALSE(reg->LastSaveFailed());
  EXPECT_EQ(testing::ReadBytes(path), before);

  // What leaves the balances alone is saved; a change that brings them back within the
  // display is taken too.
  Click(4, 3);
  Erase();
  Type("Water bill");
  Down();
  EXPECT_EQ(Boxes().size(), 4u);
  // Row 4 is the sixth record, because the hidden opening record comes first in the file. The new
  // description is saved although the account is still beyond the display.
  EXPECT_EQ(SavedDescriptions()[5], "Water bill");
  PageUp();
  ASSERT_EQ(Cell(0, 3), "Inheritance");
  Click(0, 5);
  Erase();
  Type("100,000.00");
  Down();
  EXPECT_EQ(Boxes().size(), 4u);
  EXPECT_EQ(double{SavedRecords()[1].deposit}, 100000.0);
  // With the deposit cut from 600,000 to 100,000 the sum is 9,500,000 + 100,000 - 516 = 9,599,484,
  // which the display can show again.
  EXPECT_EQ(EndingBox(), "9,599,484.00");
}

// The field shows 06/01/75, which does not say which century is meant. Committing another field of
// the row must therefore leave the stored date as it is, with its full year of 1975.
TEST_F(RegisterEditingTest, ADateLeftAloneKeepsItsCentury) {
  Open({MakeRecord(1975, 6, 1, "", "Old check", 5.0, 0),
        MakeRecord(2013, 1, 2, "", "New", 1.0, 0)});
  Click(0, 3);
  Click(0, 3);  // the caret after the text
  EXPECT_EQ(Cell(0, 1), "06/01/75");
  Type(" ");  // a blank typed alone still reaches the file when the row is committed
  Down();
  const auto saved = SavedRecords();
  EXPECT_EQ(FieldText(saved[0].description), "Old check ");
  EXPECT_EQ(FieldText(saved[0].dateKey), "19750601");
  EXPECT_EQ(int{saved[0].year}, 1975);
}

// A typed blank does not mark the account as changed at once. The commit on Tab has to find the
// difference and set the mark, or Down would leave the row without saving. The save then clears it
// again.
TEST_F(RegisterEditingTest, AnEditTypingDidNotFlagStillReachesTheFile) {
  Open(Checks(3));
  Click(1, 3);
  Click(1, 3);  // the caret after the text
  Type(" ");
  EXPECT_FALSE(NeedsSaving());
  Tab();
  EXPECT_TRUE(NeedsSaving());
  Down();
  EXPECT_EQ(FieldText(SavedRecords()[1].description), "Check 2 ");
  EXPECT_FALSE(NeedsSaving());
}

// Writes are counted rather than the file compared, because a needless save of the same content
// would leave equal bytes behind.
TEST_F(RegisterEditingTest, LeavingARowUnchangedWritesNothing) {
  Open(Checks(5));
  Click(2, 3);
  Tab();
  Tab();
  Down();
  Up();
  PageUp();
  EXPECT_EQ(files.writes, 0);
  EXPECT_FALSE(NeedsSaving());
  EXPECT_TRUE(reg->CheckBeforeCommand());
  EXPECT_EQ(files.writes, 0);
}

// A record as a file from elsewhere can hold it: a payment and a deposit both, a fraction of
// a cent, and bytes after the end of its texts. Moving through its row by every way there is changes nothing in
// it, and a save made for another row writes it back byte for byte.
TEST_F(RegisterEditingTest, ARowMovedThroughIsNeverRewritten) {
  TransactionRecord both = MakeRecord(2013, 1, 2, "12", "Both amounts", 20.004, 30.0);
  both.description[40] = 'x';  // after the text's end
  both.numText[3] = '7';
  Open({MakeRecord(2013, 1, 1, "", "Salary", 0, 100.0), both,
        MakeRecord(2013, 1, 3, "", "Rent", 40.0, 0)});
  const std::vector<unsigned char> before = testing::ReadBytes(path);
  Click(1, 1);
  // Starting in the date, six Tabs visit fields 2, 3, 4, 5 and 0 and come back to 1, all within
  // the row. Enter then goes on to Num, and two Shift+Tabs go back to R.
  for (int field = 1; field < 7; ++field) Tab();  // through every field and round to R
  Enter();
  ShiftTab();
  ShiftTab();
  Click(1, 4);
  Down();
  Up();
  Click(1, 5);
  Up();
  Down();
  Click(1, 3);
  EXPECT_TRUE(reg->CheckBeforeCommand());
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(files.writes, 0);
  EXPECT_EQ(testing::ReadBytes(path), before);
  // The whole record is compared byte by byte, since FieldText would not show a change after the
  // end of a text.
  EXPECT_EQ(std::memcmp(&Records()[1], &both, sizeof both), 0);
  EXPECT_EQ(Cell(1, 4), "20.00");
  EXPECT_EQ(Cell(1, 5), "30.00");

  // Another row changed and saved: the one moved through is written as it was read.
  Click(2, 3);
  Erase();
  Type("Rent due");
  Up();
  ASSERT_EQ(FieldText(SavedRecords()[2].description), "Rent due");
  EXPECT_EQ(std::memcmp(&SavedRecords()[1], &both, sizeof both), 0);
}

// Ctrl+Z in the blank new row takes back what was typed there and nothing else: the row is
// empty again with the focus in its date, so what is typed next starts the row again and never
// changes the transaction above.
TEST_F(RegisterEditingTest, UndoInTheNewRowClearsItAndTheFocusStaysInItsDate) {
  const struct {
    const char* what;
    Action typed;
  } cases[] = {
      {"a date typed", [](RegisterSession& s) { s.Type("1/4/13"); }},
      {"a date and a number", [](RegisterSession& s) {
         s.Type("1/4/13");
         s.Tab();
         s.Type("1004");
       }},
      {"a whole row up to the deposit", [](RegisterSession& s) {
         s.Type("1/4/13");
         s.Tab();
         s.Type("1004");
         s.Tab();
         s.Type("Cash");
         s.Tab();
         s.Type("5");
         s.Tab();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RegisterSession s;
    s.Open(Checks(3));
    s.account.history.Arm(s.account, 3);
    // The undo commands work on the same account, controller, grid and file as the session, so the
    // screen and the saved bytes can be checked straight after Undo.
    UndoCommands undo{s.account, *s.reg, s.grid, s.dataFile, s.alerts, s.dates};
    const std::vector<unsigned char> before = testing::ReadBytes(s.path);
    s.Down();
    ASSERT_EQ(s.FocusedRow(), 3);
    c.typed(s);
    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ(s.FocusedRow(), 3);
    EXPECT_EQ(s.FocusedField(), 1);
    EXPECT_EQ(s.Row(3), (std::array<std::string, 7>{"", "", "", "", "", "", "-33.00"}));
    EXPECT_EQ(s.Cell(2, 1), "01/03/13");
    EXPECT_EQ(testing::ReadBytes(s.path), before);

    // Typing again shows where the focus really is. If it had slipped to the row above, 1/20/13
    // would overwrite the date of Check 3, so that record is checked as well as the new one.
    s.Type("1/20/13");
    s.Tab();
    s.Tab();
    s.Type("Cashback");
    s.Tab();
    s.Tab();
    s.Type("7");
    s.Enter();
    EXPECT_TRUE(s.Boxes().empty());
    const auto saved = s.SavedRecords();
    ASSERT_EQ(saved.size(), 4u);
    EXPECT_EQ(FieldText(saved[2].dateKey), "20130103");  // Check 3 as it was
    EXPECT_EQ(FieldText(saved[2].description), "Check 3");
    EXPECT_EQ(FieldText(saved[3].dateKey), "20130120");
    EXPECT_EQ(FieldText(saved[3].description), "Cashback");
  }
}

TEST_F(RegisterEditingTest, AFieldThatCannotTakeTheFocusIsLogged) {
  std::vector<std::string> log;
  SetLogSink([&log](const std::string& line) {
    log.push_back(line);
    return true;
  });
  Open(Checks(3));
  // The refusal is switched on after Open, so that it is the click that meets it.
  grid.refuseFocus = true;
  Click(1, 3);
  // The sink holds a reference to the local log, so it must be taken out before this test ends; a
  // line logged later would write to a vector that no longer exists.
  SetLogSink({});
  bool found = false;
  for (const auto& line : log) {
    if (line.find("EditWindw::SetFocusToField: FOCUS NOT SET  retHWND 0  error 0 IsWindow 1") !=
        std::string::npos) {
      found = true;
    }
  }
  EXPECT_TRUE(found);
}

// A command and Find both commit the row being typed and save it before they go on. The second
// half changes a date, so the save must also move the record: Check 3 goes from the last place to
// the first, in the file and on the screen.
TEST_F(RegisterEditingTest, CommandsSaveTheRowBeingTyped) {
  Open(Checks(3));
  Click(1, 3);
  Erase();
  Type("Water bill");
  EXPECT_TRUE(reg->CheckBeforeCommand());
  EXPECT_EQ(SavedDescriptions(),
            (std::vector<std::string>{"Check 1", "Water bill", "Check 3"}));
  EXPECT_FALSE(NeedsSaving());

  Click(2, 1);
  Erase();
  Type("12/31/12");  // before every other record
  EXPECT_TRUE(reg->CheckForErrorBeforeFind());
  EXPECT_EQ(SavedDescriptions(),
            (std::vector<std::string>{"Check 3", "Check 1", "Water bill"}));
  EXPECT_EQ(Cell(0, 3), "Check 3");
}

// A click selects the whole text of the field. Positions count from 0 and the end is not included,
// so the range 2 to 5 of "Check 2" is "eck". With nothing selected, GetSelectedText returns false
// and empties the text instead of leaving the earlier one in it.
TEST_F(RegisterEditingTest, TheSelectionServicesWorkOnTheFocusedField) {
  Open(Checks(3));
  Click(1, 3);
  EXPECT_EQ(reg->GetFieldText(), "Check 2");
  int start = 0;
  int end = 0;
  std::string text;
  EXPECT_TRUE(reg->GetSelectedText(start, end, text));
  EXPECT_EQ(text, "Check 2");
  reg->SelectRange(2, 5);
  EXPECT_TRUE(reg->GetSelection(start, end));
  EXPECT_EQ(start, 2);
  EXPECT_EQ(end, 5);
  EXPECT_TRUE(reg->GetSelectedText(start, end, text));
  EXPECT_EQ(text, "eck");
  EXPECT_EQ(reg->SelectionEnd(), 5);
  reg->SelectRange(4, 4);
  EXPECT_FALSE(reg->GetSelectedText(start, end, text));
  EXPECT_EQ(text, "");
  EXPECT_EQ(reg->SelectionEnd(), 4);
}

}  // namespace
}  // namespace tallyfold

// Hostile entry in every field a person can type into: empty and blank texts, the longest text
// each box takes and longer, control characters, bytes above 127, separators in odd places and
// numbers at and just past every limit. Each input is either refused with its message, leaving
// records and files exactly as they were, or taken the way the program's rules say.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "features/balance_checkbook.h"
#include "features/balance_dialog.h"
#include "features/export_command.h"
#include "features/export_lines.h"
#include "features/find_engine.h"
#include "features/password_commands.h"
#include "accounts/account_commands.h"
#include "accounts/account_dialogs.h"
#include "accounts/account_info_dialog.h"
#include "dialogs/dialog_templates.h"
#include "store/account_info.h"
#include "support/fake_alerts.h"
#include "support/fake_crypto.h"
#include "support/fake_dialogs.h"
#include "support/fake_grid.h"
#include "support/test_files.h"
#include "values/dates.h"
#include "values/fixed_text.h"
#include "values/money.h"

namespace tallyfold {
namespace {

using testing::Checks;
using testing::FakeAlerts;
using testing::FakeCrypto;
using testing::FakeDialogContext;
using testing::FixedClock;
using testing::MakeRecord;
using testing::PressButton;
using testing::ReadBytes;
using testing::RegisterSession;
using testing::ScriptedDialogRunner;
using testing::TempFolder;
using testing::TypeInto;

// Texts a person can get into a box by pasting (tabs and control characters survive a paste
// into a one-line box; a line break ends it) or that a file from elsewhere brings along.
const std::string Tab = "\t";
// The odd bytes are kept as separate strings and joined with + at run time. Written inside a
// longer literal, a hex escape would swallow the hex digits that follow it: "\xE96" is one escape,
// not the letter followed by a 6.
const std::string Ctl01 = "\x01";
const std::string Del = "\x7F";
const std::string EAcute = "\xE9";       // in the program's single-byte character set
const std::string ByteFF = "\xFF";
const std::string Utf8EAcute = "\xC3\xA9";  // the same letter as UTF-8 bytes

// Compared as a whole with the text of the message box, so the place of the line break is part of
// what is checked.
const std::string RegisterAmountMessage =
    "Enter an amount from 0 to 999,999.99\nin the following format 000,000.00.";
const std::string MarkMessage = "You can only type the letter \"R\" in this field.";

// Compares the whole record as raw bytes, including what lies behind the end of a text in its
// field and any padding. This is stricter than comparing field by field: a record that was
// rewritten with equal texts but other leftover bytes counts as changed.
bool SameBytes(const TransactionRecord& a, const TransactionRecord& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// ---- the register ---------------------------------------------------------------------------

// One row of a register table: what lands in a field of row 1 (typed, or pasted and so held
// whole by the control), then Down, which leaves the row and saves it when it is sound.
struct RegisterCase {
  const char* what;
  std::string text;
  // Chooses which of the members below apply: message and caption when true, stored and shown when
  // false. The unused pair stays empty and is not looked at.
  bool refused;
  std::string message;   // when refused: the message (caption below)
  std::string caption;
  // In the form StoredField gives, which for the number field is the kept text, an equals sign and
  // the numeric value.
  std::string stored;    // when taken: the field as the file holds it
  std::string shown;     // when taken: the field as the register shows it afterwards
};

// The fixture holds no state of its own. RunField opens a new session for each case, so a text
// taken or refused in one case cannot influence the next.
class HostileEntryRegister : public ::testing::Test {
 protected:
  // Row 1 holds "Check 2": 01/02/13, number 1002, a payment of 11.00.
  static void RunField(int field, const RegisterCase& c) {
    // An ASSERT that fails in here leaves this function alone, and the caller's loop goes on with
    // the next case. The trace names the case in the failure output, which would otherwise show
    // the same line for the whole table.
    SCOPED_TRACE(c.what);
    RegisterSession s;
    s.Open(Checks(3), ViewFilter::All);
    s.Click(1, field);
    // Both positions must be right before the text is put in; otherwise the case would test
    // another field and the comparisons below would mean nothing.
    ASSERT_EQ(s.FocusedRow(), 1);
    ASSERT_EQ(s.FocusedField(), field);
    // Taken after opening and clicking, so that the comparison covers just what leaving the row
    // does to the file.
    const std::vector<unsigned char> fileBefore = ReadBytes(s.path);
    const TransactionRecord recordBefore = s.Records()[1];
    // What a paste or a typed key leaves in the control; the grid marks the account changed.
    s.grid.SetText(7 + field, c.text);
    // Set by hand because the text goes straight into the cell and not through the keyboard. The
    // cell number is 7 + field since the grid counts seven cells to a row, row by row: the date of
    // row 1 is cell 8.
    s.account.unsavedChanges = true;
    s.Down();
    if (c.refused) {
      // An ASSERT, since the next lines index the first box. Exactly one box also means that a
      // single mistake is not reported twice.
      ASSERT_EQ(s.Boxes().size(), 1u);
      EXPECT_EQ(s.Boxes()[0].text, c.message);
      EXPECT_EQ(s.Boxes()[0].caption, c.caption);
      // A refusal keeps the person in the row and field that were wrong, and both the file and the
      // record in memory must still hold what they held before the text arrived.
      EXPECT_EQ(s.FocusedRow(), 1);
      EXPECT_EQ(s.FocusedField(), field);
      EXPECT_EQ(ReadBytes(s.path), fileBefore);
      EXPECT_TRUE(SameBytes(s.Records()[1], recordBefore));
      return;
    }
    // The streamed text is evaluated only when the expectation fails, that is when there is at
    // least one box, so indexing the first one is valid.
    EXPECT_TRUE(s.Boxes().empty()) << s.Boxes()[0].text;
    EXPECT_EQ(s.Records().size(), 3u);
    // The row may have moved in date order: find it by its description.
    const auto saved = s.SavedRecords();
    ASSERT_EQ(saved.size(), 3u);
    // Points into saved, which lives to the end of the function. The index is kept as well,
    // because the record comes from the file while the cell is read from the grid, and with every
    // record in view both have the same order.
    const TransactionRecord* row = nullptr;
    int rowIndex = 0;
    for (int i = 0; i < 3; ++i) {
      const std::string_view description = FieldText(saved[static_cast<std::size_t>(i)].description);
      // When the description itself was typed over, "Check 2" is gone, so the row is the one that
      // is neither of its neighbours. An empty description is found this way too. A case for field
      // 3 must therefore not type "Check 1" or "Check 3".
      if (field == 3 ? description != "Check 1" && description != "Check 3"
                     : description == "Check 2") {
        row = &saved[static_cast<std::size_t>(i)];
        rowIndex = i;
      }
    }
    ASSERT_NE(row, nullptr);
    // The file and the register may show the same entry differently: the date typed as 1/1/80 is
    // held as 19800101 and shown as 01/01/80, and a zero amount is held as 0.00 and shown as an
    // empty cell.
    EXPECT_EQ(StoredField(*row, field), c.stored);
    EXPECT_EQ(s.Cell(rowIndex, field), c.shown);
  }

  // Turns a field of any type into one text, so that a single table layout serves all the editable
  // fields. The case numbers are the register's column numbers.
  static std::string StoredField(const TransactionRecord& record, int field) {
    switch (field) {
      case 0: return std::string(FieldText(record.mark));
      case 1: return std::string(FieldText(record.dateKey));
      // Text and value are checked together because they can differ: a number text of "--5" is
      // kept as typed while its value is 0, which gives "--5=0".
      case 2: return std::string(FieldText(record.numText)) + "=" + std::to_string(record.numValue);
      case 3: return std::string(FieldText(record.description));
      case 4: return money::FormatAmount(record.payment);
      // Stands for field 5. The balance, field 6, is worked out and not entered, so no case comes
      // here with it.
      default: return money::FormatAmount(record.deposit);
    }
  }
};

// Fills the members in the order RegisterCase declares them, with message and caption empty. Most
// of them are strings, so reordering the struct would still compile and quietly mix up the
// expectations; change this and Refused along with it.
RegisterCase Taken(const char* what, std::string text, std::string stored, std::string shown) {
  return {what, std::move(text), false, {}, {}, std::move(stored), std::move(shown)};
}
RegisterCase Refused(const char* what, std::string text, std::string message, std::string caption) {
  return {what, std::move(text), true, std::move(message), std::move(caption), {}, {}};
}

TEST_F(HostileEntryRegister, TheRFieldTakesNothingOrR) {
  // The first character decides: "RX" and a tab are stored as R, while a single blank is refused
  // although it looks empty. The small r is refused because the text is set past the control,
  // which normally raises it.
  const RegisterCase cases[] = {
      Taken("empty", "", "", ""),
      Taken("R", "R", "R", "R"),
      Taken("R and more, held whole", "RX\t", "R", "R"),
      Refused("a blank", " ", MarkMessage, "Entry Error"),
      Refused("a tab", Tab, MarkMessage, "Entry Error"),
      Refused("0x01", Ctl01, MarkMessage, "Entry Error"),
      Refused("0x7F", Del, MarkMessage, "Entry Error"),
      Refused("a capital E acute", "\xC9", MarkMessage, "Entry Error"),
      Refused("0xFF", ByteFF, MarkMessage, "Entry Error"),
      Refused("a small r the control did not raise", "r", MarkMessage, "Entry Error"),
      Refused("another letter", "X", MarkMessage, "Entry Error"),
  };
  // A refusal ends its session inside RunField, so what the cell shows afterwards is checked in a
  // session of its own below.
  for (const RegisterCase& c : cases) RunField(0, c);
  // The refused mark is cleared from the field.
  RegisterSession s;
  s.Open(Checks(3), ViewFilter::All);
  s.Click(1, 0);
  // Cell 7 is field 0 of row 1, with seven cells to a row.
  s.grid.SetText(7, Tab);
  s.Down();
  EXPECT_EQ(s.Cell(1, 0), "");
}

TEST_F(HostileEntryRegister, TheDateTakesOnlyADateInTheCurrentFormat) {
  // No account is opened here. The session lends its date converter, so the expected message is
  // worded by the same class and not copied into the test.
  RegisterSession forMessage;
  const std::string message = forMessage.dates.DateErrorText(DateErrorKind::RegisterRow);
  const std::string caption = "Incorrect Date Format";
  // Two-digit years run from 80, read as 1980, to 79, read as 2079. Leading zeros do not count
  // against a part, so "0001/1/1" is month 1, day 1, year 1 and becomes 20010101. A four-digit
  // year is refused here, because all ten characters of "12/31/2026" reach the check; the dialog
  // boxes further down cut it to eight first.
  const RegisterCase cases[] = {
      Taken("two-digit year", "12/31/26", "20261231", "12/31/26"),
      Taken("blanks as separators", "12 31 26", "20261231", "12/31/26"),
      Taken("no separators", "123126", "20261231", "12/31/26"),
      Taken("the first year, 80", "1/1/80", "19800101", "01/01/80"),
      Taken("the last year, 79", "12/31/79", "20791231", "12/31/79"),
      Taken("29 February of a leap year", "2/29/24", "20240229", "02/29/24"),
      Taken("29 February 2000", "2/29/00", "20000229", "02/29/00"),
      Taken("eight characters, leading zeros", "0001/1/1", "20010101", "01/01/01"),
      Refused("empty", "", message, caption),
      Refused("blanks only", "        ", message, caption),
      Refused("a four-digit year", "12/31/2026", message, caption),
      Refused("a year number of 100", "1/1/100", message, caption),
      Refused("a doubled separator", "12/31//26", message, caption),
      Refused("a leading blank", " 12/31/26", message, caption),
      Refused("a trailing blank", "12/31/26 ", message, caption),
      Refused("dashes", "12-31-26", message, caption),
      Refused("points", "1.2.3", message, caption),
      Refused("signs", "--5", message, caption),
      Refused("a tab", "12" + Tab + "31/26", message, caption),
      Refused("0x01", "1/1/26" + Ctl01, message, caption),
      Refused("0x7F", "1/1/26" + Del, message, caption),
      Refused("a byte above 127", "1/1/" + EAcute + "6", message, caption),
      Refused("UTF-8", "1/" + Utf8EAcute + "/26", message, caption),
      Refused("29 February 2025", "2/29/25", message, caption),
      Refused("day 32", "1/32/26", message, caption),
      Refused("day 0", "1/0/26", message, caption),
      Refused("month 0", "0/1/26", message, caption),
      Refused("month 13", "13/1/26", message, caption),
      Refused("31 April", "4/31/26", message, caption),
      Refused("five digits", "12312", message, caption),
      Refused("seven digits", "1231261", message, caption),
      Refused("eight digits", "12312026", message, caption),
      Refused("two parts", "12/31", message, caption),
      Refused("longer than the field reads", std::string(100, '1'), message, caption),
  };
  for (const RegisterCase& c : cases) RunField(1, c);
}

TEST_F(HostileEntryRegister, TheNumberKeepsItsFirstFourBytesWhateverTheyAre) {
  // The text is cut to four bytes first and the value is read from what is left. "-32768" becomes
  // "-327", and as an unsigned 16-bit number that is 65536 - 327 = 65209. Reading passes over a
  // leading tab, so a tab and "12" give 12, but stops at 0x01 and gives 0. The cut counts bytes,
  // not letters: two letters of two UTF-8 bytes each fill the field.
  const RegisterCase cases[] = {
      Taken("empty", "", "=0", ""),
      Taken("blanks only", "    ", "    =0", "    "),
      Taken("a tab before digits", Tab + "12", Tab + "12=12", Tab + "12"),
      Taken("control characters", Ctl01 + Del + "7", Ctl01 + Del + "7=0", Ctl01 + Del + "7"),
      Taken("bytes above 127", EAcute + ByteFF + "12345", EAcute + ByteFF + "12=0",
            EAcute + ByteFF + "12"),
      Taken("UTF-8 cut after four bytes", Utf8EAcute + Utf8EAcute + "1",
            Utf8EAcute + Utf8EAcute + "=0", Utf8EAcute + Utf8EAcute),
      Taken("a plus sign", "+5", "+5=5", "+5"),
      Taken("two minus signs", "--5", "--5=0", "--5"),
      Taken("the lowest 16-bit number, cut", "-32768", "-327=65209", "-327"),
      Taken("the longest text the field reads", std::string(88, '9'), "9999=9999", "9999"),
      Taken("longer than the field reads", std::string(200, '8'), "8888=8888", "8888"),
  };
  for (const RegisterCase& c : cases) RunField(2, c);
}

TEST_F(HostileEntryRegister, TheDescriptionKeepsWhatTheFieldGivesUpTo88Characters) {
  // Printable text on both sides of the tab shows that an odd byte neither ends the description
  // nor is dropped from its middle.
  const std::string mixed = "Rent" + Tab + "May" + Ctl01 + Del + EAcute + ByteFF + Utf8EAcute;
  // The last case has 89 characters, 87 times e and then "fg". The f is the 88th and is kept, the
  // g is lost; different letters at the end show exactly where the cut falls.
  const RegisterCase cases[] = {
      Taken("empty", "", "", ""),
      Taken("blanks only", "   ", "   ", "   "),
      Taken("control characters and bytes above 127", mixed, mixed, mixed),
      Taken("a line break set from outside", "one\r\ntwo", "one\r\ntwo", "one\r\ntwo"),
      Taken("the longest text the field reads", std::string(88, 'd'), std::string(88, 'd'),
            std::string(88, 'd')),
      Taken("longer than the field reads", std::string(87, 'e') + "fg", std::string(87, 'e') + "f",
            std::string(87, 'e') + "f"),
  };
  for (const RegisterCase& c : cases) RunField(3, c);
}

TEST_F(HostileEntryRegister, AmountsTakeDigitsPointsCommasAndBlanksWithinTheLimit) {
  const std::string caption = "Amount Error";
  // 79 zeros and the nine characters of "999999.99" make 88, the longest text that is still read.
  // The zeros change nothing about the value.
  const std::string at88 = std::string(79, '0') + "999999.99";
  // One zero more makes 89 characters. Cut to 88 this would read as 999999.90, an amount within
  // the limit, so the case shows that a text too long is refused and not silently turned into
  // another amount.
  const std::string at89 = std::string(80, '0') + "999999.99";
  // Payment and Deposit follow the same rules, so the one table runs against both columns.
  for (const int field : {4, 5}) {
    SCOPED_TRACE(field == 4 ? "Payment" : "Deposit");
    // Commas and blanks are passed over wherever they stand, so "5 00" is 500.00, and a second
    // point ends the number, so "1.2.3" is 1.20. An empty or blank cell is a zero amount, not an
    // error; it replaces the payment of 11.00 that row 1 had. The amount boxes of the dialogs
    // below are stricter and refuse blanks.
    const RegisterCase cases[] = {
        Taken("empty", "", "0.00", ""),
        Taken("blanks only", "   ", "0.00", ""),
        Taken("a point alone", ".", "0.00", ""),
        Taken("doubled commas", "1,,2", "12.00", "12.00"),
        Taken("a leading comma", ",5", "5.00", "5.00"),
        Taken("a second point ends the number", "1.2.3", "1.20", "1.20"),
        Taken("leading and trailing blanks", " 5 ", "5.00", "5.00"),
        Taken("a blank inside", "5 00", "500.00", "500.00"),
        Taken("the limit", "999,999.99", "999999.99", "999,999.99"),
        Taken("the limit in the longest text the field reads", at88, "999999.99",
              "999,999.99"),
        Refused("more than the field reads", at89, RegisterAmountMessage, caption),
        Refused("a cent past the limit", "1,000,000.00", RegisterAmountMessage, caption),
        Refused("a fraction of a cent past the limit", "999999.991", RegisterAmountMessage,
                caption),
        // Nothing typed is rounded away: a fraction of a cent is refused, a zero is not one.
        Refused("a third decimal", "12.345", RegisterAmountMessage, caption),
        Refused("a fraction of a cent alone", "0.001", RegisterAmountMessage, caption),
        Refused("a fraction of a cent after zeros", "1,000.00009", RegisterAmountMessage,
                caption),
        Taken("zeros past the cents", "12.3400", "12.34", "12.34"),
        Refused("a number too long for a double", std::string(80, '9'), RegisterAmountMessage,
                caption),
        Refused("two minus signs", "--5", RegisterAmountMessage, caption),
        Refused("a plus sign", "+5", RegisterAmountMessage, caption),
        Refused("a trailing minus", "5-", RegisterAmountMessage, caption),
        Refused("minus zero", "-0", RegisterAmountMessage, caption),
        Refused("an exponent", "1e3", RegisterAmountMessage, caption),
        Refused("infinity", "inf", RegisterAmountMessage, caption),
        Refused("a dollar sign", "$5", RegisterAmountMessage, caption),
        Refused("a tab", "5" + Tab, RegisterAmountMessage, caption),
        Refused("0x01", Ctl01 + "5", RegisterAmountMessage, caption),
        Refused("0x7F", "5" + Del, RegisterAmountMessage, caption),
        Refused("a byte above 127", "5" + EAcute, RegisterAmountMessage, caption),
        Refused("0xFF", ByteFF, RegisterAmountMessage, caption),
        Refused("UTF-8", Utf8EAcute, RegisterAmountMessage, caption),
    };
    for (const RegisterCase& c : cases) RunField(field, c);
  }
}

TEST_F(HostileEntryRegister, TheBalanceCellIsNeverRead) {
  RegisterSession s;
  s.Open(Checks(3), ViewFilter::All);
  EXPECT_EQ(s.Click(1, 6), -1);  // the click is ignored and the focus stays
  // The expected result is an untouched file, so this is the state to compare with after the row
  // has been left.
  const std::vector<unsigned char> fileBefore = ReadBytes(s.path);
  // The focus has to be in a field that can be edited, so that Down really leaves row 1 and runs
  // the check of the row.
  s.Click(1, 3);
  // Puts text in the balance cell directly, cell 7 + 6 = 13, since the click above showed that a
  // person cannot get there.
  s.grid.SetText(7 + 6, "not a balance" + Tab + ByteFF);
  s.Down();
  EXPECT_TRUE(s.Boxes().empty());
  EXPECT_EQ(ReadBytes(s.path), fileBefore);
  s.Up();
  // The balance carried from row 0, -10.00, less the payment of 11.00 in row 1.
  EXPECT_EQ(s.Cell(1, 6), "-21.00");  // refilled from the running balance
}

// ---- Create New Account ---------------------------------------------------------------------

// A program folder of its own with its options loaded, as the program has them at start-up.
class ProgramFolderTest : public ::testing::Test {
 protected:
  // Declared first and so destroyed last, after the members that work with paths inside it. The
  // order below matters as well: the date converter is built from the clock and the alerts, and
  // the options from the four objects above them.
  TempFolder folder;
  FakeAlerts alerts;
  FakeCrypto crypto;
  // A fixed day keeps the results the same whenever the tests run.
  FixedClock clock{2026, 12, 20};
  DateConverter dates{clock, alerts};
  // The real file system, not a fake: the tests below compare bytes that were really written to
  // the temporary folder.
  platform::FileSystem& files = platform::SystemFileSystem();
  DataLocations locations;
  OptionsFile options{files, alerts, crypto, dates};

  void SetUp() override {
    // Must come before the options are loaded, because the options path and the data folder are
    // both asked of locations.
    ASSERT_TRUE(locations.Initialize(folder.root().string(), files));
    options.LoadOptions(locations.OptionsPath(), locations.DataFolder());
  }
};

class HostileEntryCreateAccount : public ProgramFolderTest {
 protected:
  // One account state is shared by the register and the commands, which is why the tests can look
  // here for what a command did and reset it between cases.
  AccountState account;
  DataFile dataFile{files, alerts};
  testing::FakeGrid grid;
  RegisterController register_{grid, alerts, dates, account, dataFile, {}};
  ScriptedDialogRunner dialogs;
  AccountCommands commands{account, register_, dataFile, alerts, dates, dialogs, locations,
                           options, crypto, {}};
};

// An empty message marks a case that creates the account. Thanks to the defaults a refused case
// can stop after its caption. The members are filled by position, so a new one belongs at the end.
struct CreateCase {
  const char* what = "";
  std::string name = {}, balance = {}, date = {};
  std::string message = {};     // empty: the account is created
  std::string caption = {};
  std::string storedName = {};  // when created
  double storedBalance = 0.0;
  std::string storedDate = {};
};

// The three steps come in the order name, balance, date, and each refused case has good entries in
// the steps before the one it tests, so the single message must come from that step.
TEST_F(HostileEntryCreateAccount, EachStepRefusesWhatItCannotTakeAndWritesNothing) {
  const std::string nameError = "Account must have a name.";
  const std::string amountError = "Enter a valid amount in the following\nformat 000,000.00.";
  const std::string dateError = dates.DateErrorText(DateErrorKind::StatementDate);
  const std::string mixed = Tab + Ctl01 + Del + EAcute + ByteFF + Utf8EAcute;
  // The range is lopsided: up to 999,999.99 but down to -9,999,999.99. The box keeps 13
  // characters, so "-9,999,999.990" loses its last zero and is the lowest balance, while
  // "-9999999.991" has 12, arrives whole and is refused. Likewise "1/1/2026" just fits the eight
  // characters of the date box and is refused for its four-digit year.
  const std::vector<CreateCase> cases = {
      {"an empty name", "", "0.00", "12/1/26", nameError, "Name Error"},
      {"a name of blanks is a name", "   ", "0.00", "12/1/26", "", "", "   ", 0.0, "20261201"},
      {"control characters and bytes above 127", mixed, "0.00", "12/1/26", "", "", mixed, 0.0,
       "20261201"},
      {"the longest name", std::string(88, 'N'), "0", "12/1/26", "", "", std::string(88, 'N'),
       0.0, "20261201"},
      {"a longer pasted name is cut at the box", std::string(120, 'M'), "0", "12/1/26", "", "",
       std::string(88, 'M'), 0.0, "20261201"},
      {"an empty balance reads as zero", "A", "", "12/1/26", "", "", "A", 0.0, "20261201"},
      {"a minus alone reads as zero", "A", "-", "12/1/26", "", "", "A", 0.0, "20261201"},
      {"doubled commas", "A", "1,,2", "12/1/26", "", "", "A", 12.0, "20261201"},
      {"a leading comma", "A", ",5", "12/1/26", "", "", "A", 5.0, "20261201"},
      {"a second point", "A", "1.2.3", "12/1/26", "", "", "A", 1.2, "20261201"},
      {"the highest balance", "A", "999,999.99", "12/1/26", "", "", "A", 999999.99, "20261201"},
      {"the lowest balance, 13 characters", "A", "-9,999,999.99", "12/1/26", "", "", "A",
       -9999999.99, "20261201"},
      {"14 characters: the box keeps 13", "A", "-9,999,999.990", "12/1/26", "", "", "A",
       -9999999.99, "20261201"},
      {"a fraction of a cent below the lowest", "A", "-9999999.991", "12/1/26", amountError,
       "Amount Error"},
      {"a cent above the highest", "A", "1,000,000.00", "12/1/26", amountError, "Amount Error"},
      {"blanks only", "A", "   ", "12/1/26", amountError, "Amount Error"},
      {"a leading blank", "A", " 5", "12/1/26", amountError, "Amount Error"},
      {"two minus signs", "A", "--5", "12/1/26", amountError, "Amount Error"},
      {"a plus sign", "A", "+5", "12/1/26", amountError, "Amount Error"},
      {"a trailing minus", "A", "5-", "12/1/26", amountError, "Amount Error"},
      {"a tab", "A", "5" + Tab, "12/1/26", amountError, "Amount Error"},
      {"0x01", "A", Ctl01, "12/1/26", amountError, "Amount Error"},
      {"0x7F", "A", Del, "12/1/26", amountError, "Amount Error"},
      {"a byte above 127", "A", EAcute, "12/1/26", amountError, "Amount Error"},
      {"an exponent", "A", "1e3", "12/1/26", amountError, "Amount Error"},
      {"an empty date", "A", "0", "", dateError, "Incorrect Date Format"},
      {"a date of blanks", "A", "0", "        ", dateError, "Incorrect Date Format"},
      {"a doubled separator", "A", "0", "12/31//26", dateError, "Incorrect Date Format"},
      {"a four-digit year in eight characters", "A", "0", "1/1/2026", dateError,
       "Incorrect Date Format"},
      {"29 February 2025", "A", "0", "2/29/25", dateError, "Incorrect Date Format"},
      {"a tab", "A", "0", "1/1" + Tab + "26", dateError, "Incorrect Date Format"},
      {"a byte above 127", "A", "0", "1/1/2" + EAcute, dateError, "Incorrect Date Format"},
      {"the first year", "A", "0", "1/1/80", "", "", "A", 0.0, "19800101"},
      {"the last year", "A", "0", "12/31/79", "", "", "A", 0.0, "20791231"},
  };
  for (const CreateCase& c : cases) {
    SCOPED_TRACE(c.what);
    alerts.shown.clear();
    const std::string path = locations.AccountSlot(1);
    // Frees slot 1, account and info file alike, so that the next account is created at the path
    // the checks look at. Removing a file that is not there is no error.
    std::filesystem::remove(path);
    std::filesystem::remove(InfoFilePath(path));
    // All three steps use the same control id, so the scripts are told apart by their order alone.
    // They are queued even when an early step is going to refuse.
    dialogs.Next({TypeInto(IdEntryEdit, c.name), PressButton(IdOk)});
    dialogs.Next({TypeInto(IdEntryEdit, c.balance), PressButton(IdOk)});
    dialogs.Next({TypeInto(IdEntryEdit, c.date), PressButton(IdOk)});
    commands.CreateAccount();
    if (!c.message.empty()) {
      // The refusal keeps its dialog open; Esc then ends the command with nothing written.
      ASSERT_EQ(alerts.shown.size(), 1u);
      EXPECT_EQ(alerts.shown[0].text, c.message);
      EXPECT_EQ(alerts.shown[0].caption, c.caption);
      // The message belongs to the open dialog's window, so it appears over the dialog that
      // refused the entry.
      EXPECT_EQ(alerts.shown[0].owner.kind, AlertOwner::Kind::Window);
      EXPECT_FALSE(std::filesystem::exists(path));
      EXPECT_FALSE(account.accountOpen);
      // A refusal leaves the scripts of later steps in the queue. After a refused name, the next
      // case would otherwise type the old balance into its name box. Assigning keeps the same
      // object, the one commands was built with.
      dialogs = ScriptedDialogRunner{};
      continue;
    }
    ASSERT_TRUE(account.accountOpen);
    AccountHeader header{};
    TransactionList list;
    // Reads the account back from the file, so the checks cover what was written and not what is
    // still in memory.
    ASSERT_TRUE(LoadAccount(path, header, list, dataFile, alerts));
    EXPECT_EQ(FieldText(header.accountName), c.storedName);
    // An exact comparison without tolerance: the typed "1.2.3" has to give the same double as the
    // literal 1.2.
    EXPECT_EQ(double{header.startingBalance}, c.storedBalance);
    EXPECT_EQ(FieldText(header.statementDateKey), c.storedDate);
    // A new account starts with one record, and it carries the statement date.
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(FieldText(list.head->record->dateKey), c.storedDate);
    // Puts the shared state back to no open account, which the next pass needs to create its own.
    account.accountOpen = false;
    register_.CloseRegister();
  }
}

TEST_F(HostileEntryCreateAccount, TheStatementDateBoxTakesWhatTheDialogReads) {
  // A year typed with four digits cannot turn into another date unseen: the box takes no more
  // than the eight characters read, so what is read is what the person sees.
  dialogs::StatementDateDialog dialog(dates);
  // Here dialogs is the fixture's runner, while in the declaration above the same word before the
  // two colons names a namespace.
  dialogs.Next({TypeInto(IdEntryEdit, "12/31/2026"), PressButton(IdOk)});
  EXPECT_EQ(dialogs.RunModal(dialog), IdOk);
  // A reference into the runner's list of runs, usable because no further dialog is run in this
  // test.
  const testing::DialogRun& run = dialogs.runs.back();
  EXPECT_EQ(run.dialog.limits.at(IdEntryEdit), 8);
  EXPECT_EQ(run.dialog.texts.at(IdEntryEdit), "12/31/20");
  // The box holds "12/31/20", and the year 20 is read as 2020: the key agrees with the text on
  // screen, not with the ten characters typed.
  EXPECT_EQ(dialog.dateKey(), "20201231");
}

// ---- Rename Account ---------------------------------------------------------------------------

TEST_F(HostileEntryCreateAccount, RenameRefusesOnlyAnEmptyNameAndStoresAnyOtherWhole) {
  const std::string mixed = Tab + Ctl01 + Del + EAcute + ByteFF + Utf8EAcute;
  const struct {
    const char* what;
    std::string typed;
    bool refused;
    std::string stored;
  } cases[] = {
      {"empty", "", true, ""},
      {"blanks only", "  ", false, "  "},
      {"control characters and bytes above 127", mixed, false, mixed},
      {"the longest name", std::string(88, 'z'), false, std::string(88, 'z')},
      {"longer, cut at the box", std::string(89, 'y') + "!", false, std::string(88, 'y')},
  };
  // Each pass writes the account file anew, so the name to be replaced is "Everyday" every time,
  // whatever the pass before stored.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    alerts.shown.clear();
    const std::string path = locations.AccountSlot(1);
    testing::WriteBytes(path, testing::AccountBytes(testing::MakeHeader("Everyday"),
                                                    {MakeRecord(2026, 11, 1, "", "OPENING BALANCE",
                                                                0, 500, true)}));
    // Gives OpenAccount its file in advance; no dialog is scripted for the opening.
    commands.pendingAccountPath = path;
    commands.OpenAccount();
    ASSERT_TRUE(account.accountOpen);
    // Taken after the opening, so that anything it writes is not mistaken for a change made by the
    // refused rename.
    const std::vector<unsigned char> before = ReadBytes(path);
    dialogs.Next({TypeInto(IdRenameNewName, c.typed), PressButton(IdOk)});
    commands.RenameAccount();
    if (c.refused) {
      ASSERT_EQ(alerts.shown.size(), 1u);
      EXPECT_EQ(alerts.shown[0].text, "Account must have a name.");
      EXPECT_EQ(alerts.shown[0].caption, "Name Error");
      EXPECT_EQ(ReadBytes(path), before);
      // The name in memory must survive a refusal too, or a later save would write the empty one.
      EXPECT_EQ(FieldText(account.header.accountName), "Everyday");
    } else {
      EXPECT_TRUE(alerts.shown.empty());
      AccountHeader header{};
      TransactionList list;
      ASSERT_TRUE(LoadAccount(path, header, list, dataFile, alerts));
      EXPECT_EQ(FieldText(header.accountName), c.stored);
    }
    // Unlike in the create test the runner needs no reset: a rename uses one dialog and one
    // script, and a refusal leaves nothing queued.
    register_.CloseRegister();
    account.accountOpen = false;
  }
}

// ---- Balance Checkbook ------------------------------------------------------------------------

TEST(HostileEntryBalance, TheStatementBalanceTakesFourteenCharactersWithinTheDisplayLimit) {
  const std::string error = "Enter a valid amount in the following\nformat 0,000,000.00.";
  // The value counts only when accepted is true. This box takes 14 characters, one more than the
  // balance of a new account, and goes as far up as down. "-9,999,999.9900" has 15; the box drops
  // the last zero and the rest is still the lowest amount. "-9999999.991" fits whole and is
  // refused.
  const struct {
    const char* what;
    std::string typed;
    bool accepted;
    double value;
  } cases[] = {
      {"empty reads as zero", "", true, 0.0},
      {"a minus alone reads as zero", "-", true, 0.0},
      {"doubled commas", "1,,2", true, 12.0},
      {"a leading comma", ",5", true, 5.0},
      {"a second point", "1.2.3", true, 1.2},
      {"the highest", "9,999,999.99", true, 9999999.99},
      {"the lowest, 13 characters", "-9,999,999.99", true, -9999999.99},
      {"14 characters", "-9,999,999.990", true, -9999999.99},
      {"15 characters: the box keeps 14", "-9,999,999.9900", true, -9999999.99},
      {"a cent above the highest", "10,000,000.00", false, 0},
      {"a fraction of a cent below the lowest", "-9999999.991", false, 0},
      {"blanks only", "   ", false, 0},
      {"a trailing blank", "5 ", false, 0},
      {"two minus signs", "--5", false, 0},
      {"a plus sign", "+5", false, 0},
      {"a trailing minus", "5-", false, 0},
      {"a tab", Tab + "5", false, 0},
      {"0x01", Ctl01, false, 0},
      {"0x7F", Del, false, 0},
      {"a byte above 127", ByteFF, false, 0},
      {"UTF-8", Utf8EAcute, false, 0},
      {"an exponent", "1e3", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeAlerts alerts;
    ScriptedDialogRunner dialogs;
    StatementBalanceDialog dialog(alerts);
    dialogs.Next({TypeInto(IdEntryEdit, c.typed), PressButton(IdOk)});
    // After the script the runner closes a dialog that is still open with Esc. The result
    // therefore tells whether OK was accepted (IdOk) or refused (IdCancel).
    const int result = dialogs.RunModal(dialog);
    EXPECT_EQ(dialogs.runs[0].dialog.limits.at(IdEntryEdit), 14);
    if (c.accepted) {
      EXPECT_EQ(result, IdOk);
      EXPECT_TRUE(alerts.shown.empty());
      EXPECT_EQ(dialog.statement(), c.value);
    } else {
      EXPECT_EQ(result, IdCancel);  // still open after OK: Esc closed it
      ASSERT_EQ(alerts.shown.size(), 1u);
      EXPECT_EQ(alerts.shown[0].text, error);
      EXPECT_EQ(alerts.shown[0].caption, "Amount Error");
      // The focus returns to the box, ready for the entry to be corrected.
      EXPECT_EQ(dialogs.runs[0].dialog.focus, IdEntryEdit);
    }
  }
  // The whole command with a hostile but valid text: it only reports.
  FakeAlerts alerts;
  // Queued before the command runs, for the question it puts on the way to its result.
  alerts.Answer(AlertResult::Yes);
  ScriptedDialogRunner dialogs;
  // "1,,2" reads as 12.00, the same as the balance of 12.0 handed to the command, so there is no
  // difference to report.
  dialogs.Next({TypeInto(IdEntryEdit, "1,,2"), PressButton(IdOk)});
  BalanceCheckbook(alerts, dialogs, 12.0);
  // The last box is the result; the question comes before it in the list.
  EXPECT_EQ(alerts.shown.back().text, "Your account balanced.");
}

// ---- the print and export range -------------------------------------------------------------

class HostileEntryRange : public ::testing::Test {
 protected:
  TempFolder folder;
  FakeAlerts alerts;
  FixedClock clock{2026, 12, 20};
  DateConverter dates{clock, alerts};
  TransactionList list;
  // Kept from case to case. That does no harm, since each case chooses From/To and types both
  // dates again.
  ExportRange range;
  ScriptedDialogRunner dialogs;

  // Stands in for the file dialog. It hands out the path in chosen, or acts as cancelled when that
  // is empty, and counts how often it is asked, which shows whether a refused range got this far.
  class NoSaveAs final : public SaveAsDialog {
   public:
    bool Ask(const SaveAsRequest&, std::string& path) override {
      ++asked;
      path = chosen;
      return !chosen.empty();
    }
    int asked = 0;
    std::string chosen;
  } saveAs;

  void SetUp() override {
    // Records on the first and the last day the program's two-digit years can express, with one
    // between them, so the number of exported lines tells which dates were really used.
    for (const TransactionRecord& record :
         {MakeRecord(1980, 1, 1, "", "First", 0, 10), MakeRecord(2026, 12, 2, "7", "Rent", 5, 0),
          MakeRecord(2079, 12, 31, "", "Last", 0, 1)}) {
      *list.AppendBlank()->record = record;
    }
    // Comes after all records are in, because each balance builds on the one before.
    list.RecomputeBalances();
  }
};

TEST_F(HostileEntryRange, BothDatesMustBeDatesInOrderAndTheBoxesTakeEightCharacters) {
  const std::string from = dates.DateErrorText(DateErrorKind::RangeFrom);
  const std::string to = dates.DateErrorText(DateErrorKind::RangeTo);
  const std::string order =
      "The \"From\" date cannot be a date that occurs later than the \"To\" date.";
  // "12/31/2026" is cut to "12/31/20", the last day of 2020, so the export holds the records of
  // 2026 and 2079: two lines. Read as 2026 it would hold one. "1/1/1980" has exactly eight
  // characters, is not cut and is refused. From is checked before To, and the order of the two
  // only once both are dates.
  const struct {
    const char* what;
    std::string from, to;
    std::string message;  // empty: the range is taken and exported
    std::string caption;
    int lines = 0;
  } cases[] = {
      {"the whole span of years", "1/1/80", "12/31/79", "", "", 3},
      {"one day", "12/2/26", "12/2/26", "", "", 1},
      {"four-digit years typed: the boxes keep eight characters", "1/1/1980", "12/31/2079", from,
       "Incorrect Date Format"},
      {"a year cut to two digits by the box", "12/31/2026", "12/31/79", "", "", 2},
      {"From empty", "", "12/31/79", from, "Incorrect Date Format"},
      {"From blanks", "        ", "12/31/79", from, "Incorrect Date Format"},
      {"To empty", "1/1/80", "", to, "Incorrect Date Format"},
      {"To with a doubled separator", "1/1/80", "12/31//7", to, "Incorrect Date Format"},
      {"From with a tab", "1/1" + Tab + "80", "12/31/79", from, "Incorrect Date Format"},
      {"To with 0x01", "1/1/80", "1/1/79" + Ctl01, to, "Incorrect Date Format"},
      {"To with a byte above 127", "1/1/80", "1/1/7" + EAcute, to, "Incorrect Date Format"},
      {"From with UTF-8", Utf8EAcute + "1/1/80", "12/31/79", from, "Incorrect Date Format"},
      {"From with signs", "--5", "12/31/79", from, "Incorrect Date Format"},
      {"From a day after To", "12/3/26", "12/2/26", order, "Export Range"},
      {"From 2079, To 1980", "1/1/79", "1/1/80", order, "Export Range"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    alerts.shown.clear();
    dialogs = ScriptedDialogRunner{};
    saveAs.asked = 0;
    // Each case writes to the same name, so the file is removed first; its existence afterwards
    // then says something about this case.
    saveAs.chosen = folder.Path("range.txt");
    std::filesystem::remove(saveAs.chosen);
    // The From/To choice is pressed before the dates are typed, in the order a person would do it.
    dialogs.Next({PressButton(IdRangeFromTo), TypeInto(IdRangeFrom, c.from),
                  TypeInto(IdRangeTo, c.to), PressButton(IdOk)});
    const int result = RunExport(range, list, dates, alerts, dialogs, saveAs,
                                 platform::SystemFileSystem(), folder.Path(""));
    EXPECT_EQ(dialogs.runs[0].dialog.limits.at(IdRangeFrom), 8);
    EXPECT_EQ(dialogs.runs[0].dialog.limits.at(IdRangeTo), 8);
    if (!c.message.empty()) {
      EXPECT_EQ(result, 0);
      ASSERT_EQ(alerts.shown.size(), 1u);
      EXPECT_EQ(alerts.shown[0].text, c.message);
      EXPECT_EQ(alerts.shown[0].caption, c.caption);
      EXPECT_EQ(alerts.shown[0].owner.kind, AlertOwner::Kind::Window);
      // The range is settled before a file name is asked for, so a refused range neither opens the
      // second dialog nor creates a file.
      EXPECT_EQ(saveAs.asked, 0);
      EXPECT_FALSE(std::filesystem::exists(saveAs.chosen));
      continue;
    }
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(alerts.shown.empty());
    const auto bytes = ReadBytes(saveAs.chosen);
    const std::string text(bytes.begin(), bytes.end());
    int lines = 0;
    // Counts the line ends and steps two characters on, past the pair just found.
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) {
      ++lines;
    }
    EXPECT_EQ(lines, c.lines);
  }
}

// ---- Export of what the register took ---------------------------------------------------------

TEST(HostileEntryExport, TextsWithTabsOrLineBreaksKeepEveryLineAtSevenColumns) {
  // A tab survives a paste into the register's fields, and a file from elsewhere may hold line
  // breaks: neither may split a column or a line of the export.
  TransactionList list;
  *list.AppendBlank()->record =
      MakeRecord(2026, 12, 2, "1" + Tab + "2", "Rent" + Tab + "May\r\nJune" + EAcute, 5, 0);
  *list.AppendBlank()->record = MakeRecord(2026, 12, 3, "\r", "\n", 0, 7);
  // Fills in the running balance that ends each exported line.
  list.RecomputeBalances();
  // Each tab, carriage return and line feed becomes one blank, so the line break between May and
  // June leaves two. The leading tab closes the empty mark column, and the zero deposit stays
  // empty between its tabs. Six tabs make seven columns.
  EXPECT_EQ(FormatExportLine(*list.head), "\t12/02/26\t1 2\tRent May  June" + EAcute +
                                              "\t5.00\t\t-5.00\r\n");
  // A number of just a carriage return and a description of just a line feed become one blank
  // each. The balance is -5.00 + 7.00 = 2.00.
  EXPECT_EQ(FormatExportLine(*list.head->next), "\t12/03/26\t \t \t\t7.00\t2.00\r\n");
}

// ---- the Find box ---------------------------------------------------------------------------

TEST(HostileEntryFind, AnyPatternIsSearchedAsTypedAndChangesNothing) {
  FakeAlerts alerts;
  FixedClock clock{2026, 12, 20};
  DateConverter dates{clock, alerts};
  TransactionList list;
  for (const TransactionRecord& record :
       {MakeRecord(2026, 12, 1, "", "Caf" + EAcute + " " + Utf8EAcute + Tab + "x", 1234.5, 0),
        MakeRecord(2026, 12, 2, "1,2", "Rent  due", 0, 700)}) {
    *list.AppendBlank()->record = record;
  }
  list.RecomputeBalances();
  std::vector<TransactionRecord> before;
  // Copies of the records, not pointers, to compare with after all searches have run.
  for (auto* n = list.head; n != nullptr; n = n->next) before.push_back(*n->record);

  // The search covers the texts as the register shows them: ",2" is found in the payment 1,234.50
  // of the first record, before the number "1,2" of the second. Three blanks are not found because
  // "Rent  due" has two. Ignoring case does not pair bytes above 127, so 0xC9 does not find 0xE9.
  const struct {
    const char* what;
    std::string pattern;
    bool matchCase;
    int field;  // the field found, -1 for the not-found message, 0 for nothing at all
  } cases[] = {
      {"empty: nothing happens", "", false, 0},
      {"one blank", " ", false, DescriptionField},
      {"blanks only, not there", "   ", false, -1},
      {"a tab", Tab, false, DescriptionField},
      {"0x01", Ctl01, false, -1},
      {"0x7F", Del, false, -1},
      {"a byte above 127", EAcute, false, DescriptionField},
      {"its capital is another letter", "\xC9", false, -1},
      {"UTF-8", Utf8EAcute, true, DescriptionField},
      {"0xFF", ByteFF, false, -1},
      {"doubled commas", "1,,2", false, -1},
      {"a leading comma", ",2", false, PaymentField},
      {"a doubled separator", "12//26", false, -1},
      {"signs", "--5", false, -1},
      {"longer than any field", std::string(5000, 'R'), false, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new engine for each case, started at the beginning of the first record, so no search
    // continues from the match of the one before.
    FindEngine engine;
    engine.pattern = c.pattern;
    engine.matchCase = c.matchCase;
    engine.SetStart(0, DateField, 0);
    const FindResult result = engine.FindNext(list, dates, "CHECK1.CKB");
    if (c.field == 0) {
      EXPECT_EQ(result.outcome, FindOutcome::NothingToSearch);
    } else if (c.field < 0) {
      EXPECT_EQ(result.outcome, FindOutcome::NotFound);
      const Alert box = NotFoundAlert(engine.pattern);
      // The pattern is quoted in full, even the one of 5000 characters and those with control
      // characters.
      EXPECT_EQ(box.text, "Cannot find \"" + c.pattern + "\"");
      EXPECT_EQ(box.caption, "Tallyfold");
    } else {
      ASSERT_EQ(result.outcome, FindOutcome::Found);
      EXPECT_EQ(result.match.field, c.field);
      // The end lies one past the last character found, so the difference is the length of the
      // match. It equals the pattern's length in bytes, two for the UTF-8 letter.
      EXPECT_EQ(result.match.end - result.match.start, static_cast<int>(c.pattern.size()));
    }
  }
  std::size_t i = 0;
  for (auto* n = list.head; n != nullptr; n = n->next, ++i) {
    // Compared after all the patterns, not after each one: a search that altered a record would
    // show here, but not which.
    EXPECT_TRUE(SameBytes(*n->record, before[i]));
  }
}

// ---- the password boxes ---------------------------------------------------------------------

class HostileEntryPassword : public ProgramFolderTest {
 protected:
  ScriptedDialogRunner dialogs;
  PasswordCommands commands{options, alerts, dialogs, [] { return std::string("new"); }};

  void SetUp() override {
    // The base class has to run first: it sets the options path that saving needs.
    ProgramFolderTest::SetUp();
    // Puts an options file on disk, so that the tests have bytes to compare.
    ASSERT_TRUE(options.SaveOptions("new"));
  }
};

TEST_F(HostileEntryPassword, AnyOneToEightCharactersAreTheExactPassword) {
  // The near miss differs as little as possible: one blank more or fewer, a last byte missing,
  // another case, or the same letter in another encoding. Verifying it would mean that the
  // password had been trimmed, folded or converted on its way to the file.
  const struct {
    const char* what;
    std::string typed;
    std::string password;  // empty: refused
    std::string nearMiss;  // never verifies
  } cases[] = {
      {"empty", "", "", ""},
      {"one blank", " ", " ", "  "},
      {"eight blanks", std::string(8, ' '), std::string(8, ' '), std::string(7, ' ')},
      {"control characters", Tab + Ctl01 + Del, Tab + Ctl01 + Del, Tab + Ctl01},
      {"bytes above 127", EAcute + ByteFF, EAcute + ByteFF, "\xC9" + ByteFF},
      {"UTF-8", Utf8EAcute + Utf8EAcute, Utf8EAcute + Utf8EAcute, EAcute + EAcute},
      {"eight characters", "p4ss w0r", "p4ss w0r", "P4ss w0r"},
      {"nine typed: the box keeps eight", "123456789", "12345678", "1234567"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    alerts.shown.clear();
    // Removes the password of the case before and saves, so that each case starts without one both
    // in memory and in the file.
    options.ClearPassword();
    ASSERT_TRUE(options.SaveOptions("new"));
    const std::vector<unsigned char> before = ReadBytes(locations.OptionsPath());
    // Setting a password asks for it twice, and both boxes get the same text, so a refusal cannot
    // come from the two differing.
    dialogs.Next({TypeInto(IdPasswordEdit, c.typed), PressButton(IdOk)});
    dialogs.Next({TypeInto(IdPasswordEdit, c.typed), PressButton(IdOk)});
    commands.PasswordCommand(1035);
    if (c.password.empty()) {
      // At least one box, because the first is the one that matters here; what follows the refusal
      // is left open.
      ASSERT_GE(alerts.shown.size(), 1u);
      EXPECT_EQ(alerts.shown[0].text, "Your password needs to be between 1 to 8 characters long.");
      EXPECT_EQ(alerts.shown[0].caption, "Password Error");
      EXPECT_FALSE(options.HasPassword());
      EXPECT_EQ(ReadBytes(locations.OptionsPath()), before);
      // Drops the second script, which an early refusal may leave queued for the next case.
      dialogs = ScriptedDialogRunner{};
      continue;
    }
    ASSERT_EQ(alerts.shown.size(), 1u);
    EXPECT_EQ(alerts.shown[0].caption, "Password Set");
    // A second options object loads the file as a new start of the program would. The password is
    // thus checked against what was saved, not against what the first object still remembers.
    OptionsFile restarted{files, alerts, crypto, dates};
    restarted.LoadOptions(locations.OptionsPath(), locations.DataFolder());
    EXPECT_TRUE(restarted.VerifyPassword(c.password));
    EXPECT_FALSE(restarted.VerifyPassword(c.nearMiss));
  }
}

// ---- Checking Account Info --------------------------------------------------------------------

TEST(HostileEntryAccountInfo, EveryFieldKeepsAnyTextWholeThroughTheDialogAndTheFile) {
  const std::string mixed = Tab + Ctl01 + Del + EAcute + ByteFF + Utf8EAcute + "\r\nline 2";
  // One digit is added to each text below, so 29999 characters become the 30000 a box takes and
  // 39999 become 40000, which no one could type but a file can hold.
  const std::vector<std::string> texts = {
      "",
      "   ",
      mixed,
      std::string(256, '\xFF'),  // every byte also scrambles
      std::string(29999, 'a'),   // with its digit below, the most a box takes
      std::string(39999, 'b'),   // a file from elsewhere may hold more
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.size());
    AccountInfoFields fields;
    // The digit makes every field different, so two fields swapped by the dialog or the file would
    // be noticed.
    for (std::size_t i = 0; i < AccountInfoFieldCount; ++i) fields[i] = text + std::to_string(i);
    // A copy made before the dialog gets hold of fields, since OK writes the boxes back into that
    // same object.
    const AccountInfoFields shown = fields;
    AccountInfoDialog dialog(fields);
    // The dialog is driven directly, first filled and then given OK. Without the runner nothing is
    // typed, and texts longer than a box takes can go through as well.
    FakeDialogContext context;
    dialog.OnInitDialog(context);
    // OK without touching anything gives every field back whole.
    EXPECT_TRUE(dialog.OnDialogCommand(context, IdOk, NotifyClicked));
    // EXPECT_TRUE with the length streamed in, instead of EXPECT_EQ, keeps a failure from printing
    // tens of thousands of characters.
    EXPECT_TRUE(fields == shown) << fields[AccountInfoNotes].size();

    TempFolder folder;
    const std::string path = folder.Path("CHECK1.CKB");
    ASSERT_TRUE(AccountInfoFile(platform::SystemFileSystem(), fields).Save(path));
    // Starts out empty, so everything it holds afterwards comes from the file.
    AccountInfoFields loaded;
    AccountInfoFile(platform::SystemFileSystem(), loaded).LoadSaved(path);
    EXPECT_TRUE(loaded == shown) << loaded[AccountInfoNotes].size();
  }
  // A box takes no more than the dialog reads back.
  AccountInfoFields fields;
  AccountInfoDialog dialog(fields);
  ScriptedDialogRunner dialogs;
  // Five characters more than the limit: the box keeps 30000, and OK must hand back exactly these,
  // without a second and shorter cut on the way.
  dialogs.Next({TypeInto(IdInfoNotes, std::string(30005, 'n')), PressButton(IdOk)});
  EXPECT_EQ(dialogs.RunModal(dialog), IdOk);
  EXPECT_EQ(dialogs.runs[0].dialog.limits.at(IdInfoNotes), 30000);
  EXPECT_TRUE(fields[AccountInfoNotes] == dialogs.runs[0].dialog.texts.at(IdInfoNotes));
  EXPECT_EQ(fields[AccountInfoNotes].size(), 30000u);
}

}  // namespace
}  // namespace tallyfold

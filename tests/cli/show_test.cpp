// tallyfold-cli show: the register as text, in both views, aligned or tab-separated.
#include <limits>
#include <string>
#include <vector>

#include "cli_runner.h"

namespace tallyfold::cli {
namespace {

using tallyfold::testing::MakeRecord;

// Reconciled records that make up the opening balance, then a separator amount, an empty
// zero amount, a record with no amounts at all and a blank record.
std::vector<TransactionRecord> GoldenRecords() {
  // The two reconciled records give 1,000.00 - 450.25 = 549.75, the opening balance the tests
  // expect. The rest runs 549.75 + 12,345.60 = 12,895.35, then - 87.10 = 12,808.25, which the Void
  // and blank records leave as it is.
  return {
      MakeRecord(2013, 12, 1, "", "OPENING BALANCE", 0, 1000.00, true),
      MakeRecord(2013, 12, 3, "100", "Rent", 450.25, 0, true),
      MakeRecord(2013, 12, 15, "101", "Paycheck", 0, 12345.60),
      MakeRecord(2013, 12, 20, "", "Groceries", 87.10, 0),
      MakeRecord(2013, 12, 22, "102", "Void", 0, 0),
      MakeRecord(0, 0, 0, "", "", 0, 0),
  };
}

class ShowTest : public CliTest {
 protected:
  // No account name is passed, so the expected outputs carry the default one, Golden Checking.
  std::string account = WriteAccount("golden.acct", GoldenRecords());
};

// A file from elsewhere, or a damaged stick, may hold an amount that is not a number: the
// tool answers nothing from it and changes nothing.
TEST_F(ShowTest, AnAmountThatIsNotANumberIsRefusedNamingItsTransaction) {
  std::vector<TransactionRecord> records = GoldenRecords();
  // Index 3 is reported as transaction 4, since messages count from one.
  records[3].deposit = std::numeric_limits<double>::quiet_NaN();
  const std::string path = WriteAccount("nan.acct", records);
  const std::vector<unsigned char> before = tallyfold::testing::ReadBytes(path);
  for (const char* command : {"show", "check"}) {
    SCOPED_TRACE(command);
    const CliResult result = Run({command, path});
    EXPECT_EQ(result.status, 2);
    EXPECT_TRUE(result.out.empty());
    EXPECT_EQ(result.err, ErrorLine("The account file " + path +
                                    " cannot be opened: transaction 4 has an amount that is "
                                    "not a number."));
  }
  // The NaN is taken out again, so that the infinity in the first record is the one reason left
  // for a refusal. Infinity counts as "not a number" too, in a payment as in a deposit.
  records[3].deposit = 0;
  records[0].payment = -std::numeric_limits<double>::infinity();
  const std::string infinite = WriteAccount("inf.acct", records);
  EXPECT_EQ(Run({"check", infinite}).err,
            ErrorLine("The account file " + infinite +
                      " cannot be opened: transaction 1 has an amount that is not a number."));
  // Neither command may have touched the file it refused.
  EXPECT_EQ(tallyfold::testing::ReadBytes(path), before);
}

TEST_F(ShowTest, CurrentViewFoldsReconciledRecordsIntoTheOpeningBalance) {
  const std::string expected =
      "Account: Golden Checking\n"
      "Opening Balance: 549.75\n"
      "Ending Balance: 12,808.25\n"
      "\n"
      "R  Date      Num  Transaction Description  Payment    Deposit    Balance\n"
      "   12/15/13  101  Paycheck                          12,345.60  12,895.35\n"
      "   12/20/13       Groceries                  87.10             12,808.25\n"
      "   12/22/13  102  Void                                         12,808.25\n"
      "                                                               12,808.25\n";
  // Current is the default view, so leaving the option out must give the same bytes.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"show", account},
        std::vector<std::string>{"show", account, "--view", "current"}}) {
    const CliResult result = Run(args);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, expected);
    EXPECT_EQ(result.err, "");
  }
}

// The heading still gives 549.75 as the opening balance, but the balance column starts from zero:
// 1,000.00 after the first record and 549.75 after the second. From the third record on, the rows
// are those of the current view.
TEST_F(ShowTest, AllViewRunsTheBalanceFromTheFirstRecord) {
  const CliResult result = Run({"show", "--view", "all", account});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out,
            "Account: Golden Checking\n"
            "Opening Balance: 549.75\n"
            "Ending Balance: 12,808.25\n"
            "\n"
            "R  Date      Num  Transaction Description  Payment    Deposit    Balance\n"
            "R  12/01/13       OPENING BALANCE                    1,000.00   1,000.00\n"
            "R  12/03/13  100  Rent                      450.25                549.75\n"
            "   12/15/13  101  Paycheck                          12,345.60  12,895.35\n"
            "   12/20/13       Groceries                  87.10             12,808.25\n"
            "   12/22/13  102  Void                                         12,808.25\n"
            "                                                               12,808.25\n");
  EXPECT_EQ(result.err, "");
}

// Empty fields keep their tabs, so a row has six tabs whatever it holds, and the blank record
// prints as six tabs and its balance. Neither the account lines nor the column titles appear.
// Amounts keep their thousands separators here.
TEST_F(ShowTest, TabSeparatedGivesOnlyTheRowsWithSevenFields) {
  EXPECT_EQ(Run({"show", account, "--tsv"}).out,
            "\t12/15/13\t101\tPaycheck\t\t12,345.60\t12,895.35\n"
            "\t12/20/13\t\tGroceries\t87.10\t\t12,808.25\n"
            "\t12/22/13\t102\tVoid\t\t\t12,808.25\n"
            "\t\t\t\t\t\t12,808.25\n");
  // The option is also accepted with its value joined by an equals sign.
  EXPECT_EQ(Run({"show", account, "--tsv", "--view=all"}).out,
            "R\t12/01/13\t\tOPENING BALANCE\t\t1,000.00\t1,000.00\n"
            "R\t12/03/13\t100\tRent\t450.25\t\t549.75\n"
            "\t12/15/13\t101\tPaycheck\t\t12,345.60\t12,895.35\n"
            "\t12/20/13\t\tGroceries\t87.10\t\t12,808.25\n"
            "\t12/22/13\t102\tVoid\t\t\t12,808.25\n"
            "\t\t\t\t\t\t12,808.25\n");
}

TEST_F(ShowTest, DatesFollowTheChosenFormat) {
  // Day 15 and year 13 cannot be months, so an exchanged pair of fields shows up in the text.
  // Format 3 is year, day, month.
  const std::pair<const char*, const char*> cases[] = {
      {"0", "12/15/13"}, {"1", "15/12/13"}, {"2", "13/12/15"}, {"3", "13/15/12"}};
  for (const auto& [format, date] : cases) {
    const CliResult result = Run({"show", account, "--tsv", "--date-format", format});
    EXPECT_EQ(result.status, 0);
    // Only the first row is compared, without its line break; the rest of that row must not change
    // with the date format.
    EXPECT_EQ(result.out.substr(0, result.out.find('\n')),
              std::string("\t") + date + "\t101\tPaycheck\t\t12,345.60\t12,895.35")
        << "format " << format;
  }
}

// The second deposit brings the balance to 10,000,000.00, one digit more than the display holds,
// so that row shows the marker. The sum itself is kept: 10,000,000.00 - 6,000,000.00 gives a
// readable 4,000,000.00 in the next row. One such balance on the way is enough for the warning,
// even though the last one fits. The command still succeeds.
TEST_F(ShowTest, BalancesBeyondTheDisplayShowMarkersAndAWarning) {
  const std::string path = WriteAccount(
      "overflow.acct", {MakeRecord(2014, 1, 2, "", "Inheritance", 0, 5000000.00),
                        MakeRecord(2014, 1, 3, "", "Lottery", 0, 5000000.00),
                        MakeRecord(2014, 1, 4, "", "House", 6000000.00, 0)});
  const CliResult result = Run({"show", path});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out,
            "Account: Golden Checking\n"
            "Opening Balance: 0.00\n"
            "Ending Balance: 4,000,000.00\n"
            "\n"
            "R  Date      Num  Transaction Description       Payment       Deposit       Balance\n"
            "   01/02/14       Inheritance                            5,000,000.00  5,000,000.00\n"
            "   01/03/14       Lottery                                5,000,000.00  *,***,***.**\n"
            "   01/04/14       House                    6,000,000.00                4,000,000.00\n");
  // The warning goes to the error stream, so the register on standard output stays free of it.
  EXPECT_EQ(result.err,
            "tallyfold-cli: The ending balance will be too large to display correctly.\n");
}

// Everything folds into the opening balance, 20.00 - 5.50 = 14.50, which is then the ending
// balance as well. With no rows to fit, the columns shrink to the width of their titles.
// Tab-separated output has no titles and is therefore empty.
TEST_F(ShowTest, FullyReconciledAccountShowsNoRowsInTheCurrentView) {
  const std::string path =
      WriteAccount("closed.acct", {MakeRecord(2013, 12, 1, "", "OPENING BALANCE", 0, 20.00, true),
                                   MakeRecord(2013, 12, 2, "7", "Books", 5.50, 0, true)});
  const CliResult result = Run({"show", path});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out,
            "Account: Golden Checking\n"
            "Opening Balance: 14.50\n"
            "Ending Balance: 14.50\n"
            "\n"
            "R  Date  Num  Transaction Description  Payment  Deposit  Balance\n");
  EXPECT_EQ(Run({"show", path, "--tsv"}).out, "");
}

// The reconciled deposit of 10,000,000.50 is itself the opening balance and too wide for the
// display. The error text is compared whole, so the opening warning must come alone, without the
// one for the ending balance, and the status stays 0.
TEST_F(ShowTest, OpeningBalanceBeyondTheDisplayIsWarnedAbout) {
  const std::string path = WriteAccount(
      "rich.acct", {MakeRecord(2013, 12, 1, "", "OPENING BALANCE", 0, 10000000.50, true)});
  const CliResult result = Run({"show", path});
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(result.out.find("Opening Balance: *,***,***.**\n"), std::string::npos) << result.out;
  EXPECT_EQ(result.err,
            "tallyfold-cli: The opening balance will be too large to display correctly. This "
            "transaction with this amount cannot be reconciled (R).\n");
}

// A damaged file can hold tabs and line breaks in its texts; they must not split a row.
TEST_F(ShowTest, ControlCharactersInTextsPrintAsBlanks) {
  // Each control character becomes one blank, so a text keeps its length: the carriage return and
  // line feed after "here" leave two blanks. The number and the account name are treated the same
  // way.
  const std::string path = WriteAccount(
      "damaged.acct", {MakeRecord(2014, 1, 2, "1\t2", "Tab\there\r\nand there", 1.00, 0)},
      "Two\nLines");
  const CliResult tsv = Run({"show", path, "--tsv"});
  EXPECT_EQ(tsv.out, "\t01/02/14\t1 2\tTab here  and there\t1.00\t\t-1.00\n");
  const CliResult table = Run({"show", path});
  EXPECT_EQ(table.out,
            "Account: Two Lines\n"
            "Opening Balance: 0.00\n"
            "Ending Balance: -1.00\n"
            "\n"
            "R  Date      Num  Transaction Description  Payment  Deposit  Balance\n"
            "   01/02/14  1 2  Tab here  and there         1.00             -1.00\n");
}

// A file with a header and no records loads as one blank record, as in the register.
TEST_F(ShowTest, NewAccountShowsItsOneBlankRecord) {
  // The one row is six empty fields and a balance of 0.00, so the output is not empty as it is for
  // a fully reconciled account.
  const std::string path = WriteAccount("new.acct", {});
  EXPECT_EQ(Run({"show", path, "--tsv"}).out, "\t\t\t\t\t\t0.00\n");
}

}  // namespace
}  // namespace tallyfold::cli

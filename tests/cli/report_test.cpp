// tallyfold-cli report: the months and descriptions of the All view, aligned and
// tab-separated, over the whole account or a range read as the range dialog reads it.
#include <string>
#include <vector>

#include "cli_runner.h"

namespace tallyfold::cli {
namespace {

using tallyfold::testing::MakeRecord;

// Worked out by hand; the running balance of the All view is on the right.
std::vector<TransactionRecord> HandRecords() {
  // February has no record, so it tests an empty month between full ones. The opening record and
  // the undated last one are in no month's count: the reports below total 6 transactions out of
  // these 8 records.
  return {
      MakeRecord(2013, 1, 5, "", "OPENING BALANCE", 0, 100.00, true),  //        100.00
      MakeRecord(2013, 1, 20, "100", "Rent", 150.00, 0, true),         //        -50.00
      MakeRecord(2013, 1, 20, "", "Pay", 0, 80.00),                    //         30.00
      MakeRecord(2013, 3, 2, "101", "Rent", 150.00, 0),                //       -120.00
      MakeRecord(2013, 3, 31, "", "Grocer", 999999.99, 0),             // -1,000,119.99
      MakeRecord(2013, 4, 1, "", "Pay", 0, 999999.99),                 //       -120.00
      MakeRecord(2013, 4, 15, "", "Grocer", 12.34, 0),                 //       -132.34
      MakeRecord(0, 0, 0, "", "", 0, 0),
  };
}

// Every test reads its own newly written copy of the hand-made account, so the expected figures
// can all be traced to the one table above.
class ReportTest : public CliTest {
 protected:
  std::string account = WriteAccount("hand.acct", HandRecords());
};

TEST_F(ReportTest, MonthsAsTabSeparatedLinesEmptyMonthsIncluded) {
  const CliResult result = Run({"report", account, "--tsv"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  // The columns are month, count, payments, deposits, net and closing balance. January's net is 80
  // - 150 = -70, and from the opening 100 that leaves 30. The opening amount is part of the
  // balance but not of the deposits. February carries the 30 forward.
  const std::string expected =
      "2013-01\t2\t150.00\t80.00\t-70.00\t30.00\n"
      "2013-02\t0\t0.00\t0.00\t0.00\t30.00\n"
      "2013-03\t2\t1000149.99\t0.00\t-1000149.99\t-1000119.99\n"
      "2013-04\t2\t12.34\t999999.99\t999987.65\t-132.34\n";
  EXPECT_EQ(result.out, expected);
  // Month is the default grouping, and options may come before the account path as well as after
  // it.
  EXPECT_EQ(Run({"report", "--by", "month", "--tsv", account}).out, expected);
}

TEST_F(ReportTest, DescriptionsByPaymentsThenByteOrder) {
  const CliResult result = Run({"report", account, "--by=description", "--tsv"});
  EXPECT_EQ(result.status, 0);
  // Larger payments come first: Grocer has 999999.99 + 12.34 = 1000012.33, then Rent 300.00. Pay
  // comes last with no payments, however large its deposits.
  EXPECT_EQ(result.out,
            "Grocer\t2\t1000012.33\t0.00\n"
            "Rent\t2\t300.00\t0.00\n"
            "Pay\t2\t0.00\t1000079.99\n");
}

TEST_F(ReportTest, ARangeCuttingMonthsInTheChosenDateFormat) {
  // Format 1 puts the day first, so the range is January 20 to March 2.
  const CliResult result =
      Run({"report", account, "--from", "20/01/13", "--to", "02/03/13", "--date-format", "1",
           "--tsv"});
  EXPECT_EQ(result.status, 0) << result.err;
  // The March 31 payment falls outside, leaving one record in March. The balances still include
  // the opening 100 from before the range: 100 - 150 + 80 = 30, then 30 - 150 = -120.
  EXPECT_EQ(result.out,
            "2013-01\t2\t150.00\t80.00\t-70.00\t30.00\n"
            "2013-02\t0\t0.00\t0.00\t0.00\t30.00\n"
            "2013-03\t1\t150.00\t0.00\t-150.00\t-120.00\n");
}

TEST_F(ReportTest, TheAlignedReportNamesTheLowestAndHighestBalance) {
  const CliResult result = Run({"report", account});
  EXPECT_EQ(result.status, 0);
  // The opening record counts for the first date and the highest balance, though not for the total
  // of 6. The total net is 1,000,079.99 - 1,000,312.33 = -232.34, and its row has no balance.
  EXPECT_EQ(result.out,
            "Account: Golden Checking\n"
            "Dates: 01/05/13 to 04/15/13\n"
            "Lowest Balance: -1,000,119.99 on 03/31/13\n"
            "Highest Balance: 100.00 on 01/05/13\n"
            "\n"
            "Month    Count      Payments      Deposits            Net        Balance\n"
            "2013-01      2        150.00         80.00         -70.00          30.00\n"
            "2013-02      0          0.00          0.00           0.00          30.00\n"
            "2013-03      2  1,000,149.99          0.00  -1,000,149.99  -1,000,119.99\n"
            "2013-04      2         12.34    999,999.99     999,987.65        -132.34\n"
            "Total        6  1,000,312.33  1,000,079.99        -232.34\n");
  const CliResult descriptions = Run({"report", account, "--by", "description"});
  // Only the heading and the first row are compared. The heading Description is longer than the
  // descriptions here and sets the column's width.
  EXPECT_NE(descriptions.out.find("Description  Count      Payments      Deposits\n"
                                  "Grocer           2  1,000,012.33          0.00\n"),
            std::string::npos)
      << descriptions.out;
}

TEST_F(ReportTest, ARangeWithNoDatedRecordPrintsNothingAndExitsOne) {
  // One range falls in the empty February and the other after the last record. An empty month is
  // listed between months with records, but alone it makes no report.
  for (auto [from, to] : {std::pair{"2/1/13", "2/28/13"}, std::pair{"1/1/14", "1/31/14"}}) {
    for (const char* by : {"month", "description"}) {
      SCOPED_TRACE(std::string(from) + " " + by);
      const CliResult result = Run({"report", account, "--from", from, "--to", to, "--by", by});
      EXPECT_EQ(result.status, 1);
      EXPECT_EQ(result.out, "");
      EXPECT_EQ(result.err, "");
    }
  }
  // The record has a payment of 5 but no date, so an amount alone is not enough for a report.
  const std::string blank = WriteAccount("blank.acct", {MakeRecord(0, 0, 0, "", "", 5, 0)});
  EXPECT_EQ(Run({"report", blank, "--tsv"}).status, 1);
}

TEST_F(ReportTest, MistakesAreOneLineAndExitTwo) {
  const std::string hint = "; try \"tallyfold-cli report --help\"\n";
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  // Mistakes in the options end with the help hint, while a reversed range gets the dialog's own
  // message. The empty text of the missing file means that its wording is not compared, only its
  // status and line count.
  const Case cases[] = {
      {{"report", account, "--by", "payee"},
       "tallyfold-cli: --by must be month or description, not \"payee\"" + hint},
      {{"report", account, "--from", "1/1/13"}, "tallyfold-cli: --from and --to go together" + hint},
      {{"report", account, "--date-format", "4"},
       "tallyfold-cli: --date-format must be 0, 1, 2 or 3, not \"4\"" + hint},
      {{"report", account, "--from", "3/1/13", "--to", "2/28/13"},
       ErrorLine("The \"From\" date cannot be a date that occurs later than the \"To\" date.")},
      {{"report", account, "--view", "all"},
       "tallyfold-cli: unknown option \"--view\"" + hint},
      {{"report", (folder.root() / "missing.acct").string()}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    const CliResult result = Run(c.args);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    if (!c.err.empty()) {
      EXPECT_EQ(result.err, c.err);
    }
    // Exactly one newline is required in each case, which also covers the case whose text is not
    // compared.
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
  }
  // The range dialog's date checks: eight characters at most, read in the date format.
  for (auto [from, to, which] : {std::tuple{"13/1/13", "1/31/13", "Range From"},
                                 std::tuple{"12/15/2013", "1/31/14", "Range From"},
                                 std::tuple{"1/1/13", "1/31/2014", "Range To"}}) {
    SCOPED_TRACE(from);
    // Month 13 is invalid in the default format. The other two bad entries are real dates but have
    // ten and nine characters, over the limit of eight.
    const CliResult result = Run({"report", account, "--from", from, "--to", to});
    EXPECT_EQ(result.status, 2);
    // Searching backwards from position 0 can match only at the start, so this checks the prefix,
    // including which of the two dates is named.
    EXPECT_EQ(result.err.rfind(std::string("tallyfold-cli: Enter a valid \"") + which, 0), 0u)
        << result.err;
  }
}

TEST_F(ReportTest, ADescriptionWithATabStaysOneFieldOfOneLine) {
  std::vector<TransactionRecord> records = {MakeRecord(2013, 5, 1, "", "Tea\tand\ncake", 3, 0)};
  const std::string damaged = WriteAccount("damaged.acct", records);
  // The tab and the newline each print as a space, so the row keeps its four fields on one line.
  EXPECT_EQ(Run({"report", damaged, "--by", "description", "--tsv"}).out,
            "Tea and cake\t1\t3.00\t0.00\n");
}

}  // namespace
}  // namespace tallyfold::cli

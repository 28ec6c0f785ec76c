// tallyfold-cli balance and check: the Balance Checkbook answer, and what a load finds in a
// file, including the messages for files that are not accounts.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "cli_runner.h"
#include "cli/account_stream.h"
#include "store/account_file.h"

namespace tallyfold::cli {
namespace {

using tallyfold::testing::AccountBytes;
using tallyfold::testing::MakeHeader;
using tallyfold::testing::MakeRecord;
using tallyfold::testing::WriteBytes;

// Reconciled records total 1,234.56; the unreconciled ones must not count.
class BalanceTest : public CliTest {
 protected:
  // The reconciled deposits give 1000.00 + 234.56 = 1,234.56. If the other two counted, the total
  // would be 1,274.56 and the balancing cases would fail.
  std::string account = WriteAccount(
      "balance.acct", {MakeRecord(2013, 11, 30, "", "OPENING BALANCE", 0, 1000.00, true),
                       MakeRecord(2013, 12, 2, "", "Interest", 0, 234.56, true),
                       MakeRecord(2013, 12, 5, "", "Refund", 0, 50.00),
                       MakeRecord(2013, 12, 6, "311", "Florist", 10.00, 0)});
};

// The difference is the statement less the reconciled total, so a statement that is too low gives
// a negative one: 1,200.00 - 1,234.56 = -34.56.
TEST_F(BalanceTest, PrintsTheAnswerAndExitsOneWhenItDidNotBalance) {
  struct Case {
    const char* statement;
    int status;
    const char* message;
  };
  // The two four-decimal statements lie 0.0009 above and below the total, inside the 0.001 of
  // money::ZeroSnap, and must balance. The last case differs by -10,001,234.55, beyond the
  // 9,999,999.99 that a balance display can hold, so the message gives no figure.
  const Case cases[] = {
      {"1,234.56", 0, "Your account balanced.\n"},
      {"1234.56", 0, "Your account balanced.\n"},
      {"1,234.5609", 0, "Your account balanced.\n"},
      {"1,234.5591", 0, "Your account balanced.\n"},
      {"1,200.00", 1, "Your account did not balance.\nThe difference is $  -34.56.\n"},
      {"2,468.02", 1, "Your account did not balance.\nThe difference is $  1,233.46.\n"},
      {"-12.50", 1, "Your account did not balance.\nThe difference is $  -1,247.06.\n"},
      // An empty statement is what the dialog reads from an empty box: 0.00.
      {"", 1, "Your account did not balance.\nThe difference is $  -1,234.56.\n"},
      {"-", 1, "Your account did not balance.\nThe difference is $  -1,234.56.\n"},
      {"-9,999,999.99", 1,
       "Your account did not balance. The difference is too large to display correctly.\n"},
  };
  for (const Case& c : cases) {
    const CliResult result = Run({"balance", account, c.statement});
    EXPECT_EQ(result.status, c.status) << c.statement;
    EXPECT_EQ(result.out, c.message) << c.statement;
    EXPECT_EQ(result.err, "") << c.statement;
  }
}

TEST_F(BalanceTest, StatementAmountFollowsTheStatementBalanceRules) {
  for (const char* statement :
       {"12a", "1,234.56-", "+5", "$5", "10,000,000.00", "0000000001234.56", "1 234.56"}) {
    const CliResult result = Run({"balance", account, statement});
    EXPECT_EQ(result.status, 2) << statement;
    EXPECT_EQ(result.out, "") << statement;
    // The dialog's text, money::StatementBalanceError, has a line break after "following"; on
    // standard error a space must take its place.
    EXPECT_EQ(result.err,
              "tallyfold-cli: Enter a valid amount in the following format 0,000,000.00.\n")
        << statement;
  }
}

// Bytes left after the last whole record are reported but do not fail check, which exits 0. The
// verify command differs: it calls a file with such a remainder damaged and exits 1.
TEST_F(CliTest, CheckReportsNameRecordsAndTrailingBytes) {
  const std::vector<TransactionRecord> three = {
      MakeRecord(2013, 12, 1, "", "OPENING BALANCE", 0, 10.00, true),
      MakeRecord(2013, 12, 2, "1", "One", 1.00, 0), MakeRecord(2013, 12, 3, "2", "Two", 2.00, 0)};
  const std::string whole = WriteAccount("whole.acct", three, "Savings");
  const std::string empty = WriteAccount("empty.acct", {}, "Savings");
  const std::string tailed = folder.Path("tailed.acct");
  std::vector<unsigned char> bytes = AccountBytes(MakeHeader("Savings"), three);
  // Fifty bytes are fewer than a 128-byte record, so they must not be counted as a fourth one.
  bytes.insert(bytes.end(), 50, 0x5A);
  ASSERT_EQ(bytes.size(), 128u + 3 * 128 + 50);
  WriteBytes(tailed, bytes);

  const std::pair<std::string, std::string> cases[] = {
      {whole, "Account: Savings\nRecords: 3\nTrailing bytes: 0\n"},
      {empty, "Account: Savings\nRecords: 0\nTrailing bytes: 0\n"},
      {tailed,
       "Account: Savings\nRecords: 3\nTrailing bytes: 50 (after the last whole record, "
       "ignored)\n"},
  };
  for (const auto& [path, report] : cases) {
    const CliResult result = Run({"check", path});
    EXPECT_EQ(result.status, 0) << path;
    EXPECT_EQ(result.out, report);
    EXPECT_EQ(result.err, "");
  }
}

// Every command reports a file it cannot use with the load's own message, on one line.
TEST_F(CliTest, FilesThatAreNotAccountsGiveTheLoadMessageOnOneLine) {
  // At 300 bytes the text is long enough for a header and a whole record, so its size alone cannot
  // be the reason for refusing it.
  const std::string text = folder.Path("notes.txt");
  WriteBytes(text, std::vector<unsigned char>(300, 'A'));
  const std::string shortFile = folder.Path("short.acct");
  // The first byte is the right file type, but 100 bytes are fewer than the 128 of a header, so
  // this case tests the length.
  std::vector<unsigned char> header(100, 0);
  header[0] = AccountFileType;
  WriteBytes(shortFile, header);
  const std::string emptyFile = folder.Path("zero.acct");
  WriteBytes(emptyFile, {});
  const std::string missing = folder.Path("missing.acct");

  const std::string notAccount =
      "tallyfold-cli: This is not a Checkbook file or the file has been damaged.\n";
  const std::pair<std::string, std::string> files[] = {
      {text, notAccount},
      {shortFile, notAccount},
      {emptyFile, notAccount},
      {missing, "tallyfold-cli: Unable to open account " + missing + ".\n"},
  };
  for (const auto& [path, message] : files) {
    // The balance command gets a valid amount, 0, so that its error can come from the file and not
    // from its arguments.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"check", path}, std::vector<std::string>{"show", path},
          std::vector<std::string>{"export", path}, std::vector<std::string>{"balance", path, "0"}}) {
      const CliResult result = Run(args);
      EXPECT_EQ(result.status, 2) << args[0] << " " << path;
      EXPECT_EQ(result.out, "") << args[0] << " " << path;
      EXPECT_EQ(result.err, message) << args[0] << " " << path;
    }
  }
}

// A record whose amount is not a finite number (a damaged stick, a file from elsewhere) would
// show "nan" in every later balance: every command refuses the file, naming the record.
TEST_F(CliTest, AmountsThatAreNotNumbersAreRefusedNamingTheRecord) {
  const double notNumbers[] = {std::numeric_limits<double>::quiet_NaN(),
                               std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity()};
  for (const double bad : notNumbers) {
    for (const bool inPayment : {true, false}) {
      std::vector<TransactionRecord> records;
      // One bad value sits among 5000 good records at index 4321, which the message counts from
      // one as transaction 4322. In blocks of 1000 it is preceded by four good blocks, so a reader
      // that checked just the first block would miss it.
      for (int i = 0; i < 5000; ++i) records.push_back(MakeRecord(2013, 12, 2, "", "Fine", 1.00, 0));
      (inPayment ? records[4321].payment : records[4321].deposit) = bad;
      const std::string path = WriteAccount("nan.acct", records);
      const auto before = tallyfold::testing::ReadBytes(path);
      // Read whole, and in blocks with the bad record in the fifth.
      for (const StreamLimits limits : {StreamLimits{}, StreamLimits{0, 1000}}) {
      for (const std::vector<std::string>& args :
           {std::vector<std::string>{"check", path}, std::vector<std::string>{"show", path},
            std::vector<std::string>{"show", path, "--view", "all", "--tsv"},
            std::vector<std::string>{"export", path},
            std::vector<std::string>{"balance", path, "0"}}) {
        // CurrentStreamLimits gives a reference to settings that outlive the command. The old
        // value is put back right after the run, or later tests would inherit these small blocks.
        const StreamLimits kept = CurrentStreamLimits();
        CurrentStreamLimits() = limits;
        const CliResult result = Run(args);
        CurrentStreamLimits() = kept;
        EXPECT_EQ(result.status, 2) << args[0];
        // Output must stay empty even though thousands of good records come before the bad one: a
        // command may not print rows and then find that the file is refused.
        EXPECT_EQ(result.out, "") << args[0];
        EXPECT_EQ(result.err, "tallyfold-cli: The account file " + path +
                                  " cannot be opened: transaction 4322 has an amount that is "
                                  "not a number.\n")
            << args[0];
      }
      }
      EXPECT_EQ(tallyfold::testing::ReadBytes(path), before);
    }
  }
}

// An amount no typing can make (beyond what the register shows whole) refuses the file in
// every command, read whole, in blocks and on several threads, as a load refuses it; an
// amount at the limit is read.
TEST_F(CliTest, AmountsTooLargeForTheRegisterAreRefusedNamingTheRecord) {
  // The statement is valid, with one payment of 3.50, so when import-preview fails below the cause
  // is the account and not the bank file.
  const std::string bank = folder.Path("bank.ofx");
  const std::string ofx =
      "OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\n\n<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS>"
      "<BANKACCTFROM><ACCTID>1<ACCTTYPE>CHECKING</BANKACCTFROM><BANKTRANLIST>\n"
      "<STMTTRN><DTPOSTED>20131202<TRNAMT>-3.50<FITID>1<NAME>COFFEE</STMTTRN>\n"
      "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\n";
  WriteBytes(bank, std::vector<unsigned char>(ofx.begin(), ofx.end()));
  // The account path is missing from these lists because it differs for each file; the loop puts
  // it in after the command name, giving for example "balance", path, "0".
  const std::vector<std::vector<std::string>> commands = {
      {"check"},  {"show"},   {"show", "--view", "all", "--tsv"}, {"export"},
      {"report"}, {"balance", "0"}, {"import-preview", bank}};
  // The next double above the limit is the smallest value that must be refused. With it the test
  // pins the exact boundary, which 1e300 alone would not do.
  const double justOver = std::nextafter(999999999.99, 1e10);
  for (const double tooLarge : {1e300, -justOver, justOver}) {
    for (const bool inPayment : {true, false}) {
      SCOPED_TRACE(std::to_string(tooLarge) + (inPayment ? " paid" : " deposited"));
      std::vector<TransactionRecord> records;
      for (int i = 0; i < 5000; ++i) {
        // The other records hold exactly 999,999,999.99, so a limit check that refused the limit
        // itself would name transaction 1 instead of 4322. The first ten are marked reconciled.
        records.push_back(MakeRecord(2013, 12, 2, "", "Fine", 999999999.99, 0, i < 10));
      }
      (inPayment ? records[4321].payment : records[4321].deposit) = tooLarge;
      const std::string path = WriteAccount("large.acct", records);
      const auto before = tallyfold::testing::ReadBytes(path);
      for (const StreamLimits limits :
           {StreamLimits{}, StreamLimits{0, 1000, 1}, StreamLimits{0, 1000, 3}}) {
        // Taken by value on purpose: the insert below changes the list, and the shared commands
        // must stay without a path for the next limits and files.
        for (std::vector<std::string> args : commands) {
          args.insert(args.begin() + 1, path);
          const StreamLimits kept = CurrentStreamLimits();
          CurrentStreamLimits() = limits;
          const CliResult result = Run(args);
          CurrentStreamLimits() = kept;
          EXPECT_EQ(result.status, 2) << args[0] << " " << limits.threads;
          EXPECT_EQ(result.out, "") << args[0];
          EXPECT_EQ(result.err, "tallyfold-cli: The account file " + path +
                                    " cannot be opened: transaction 4322 has an amount that is "
                                    "too large.\n")
              << args[0] << " " << limits.threads;
        }
      }
      EXPECT_EQ(tallyfold::testing::ReadBytes(path), before);
    }
  }
  // At the limit, in either sign, the file is read; its balances are beyond the display.
  const std::string atLimit = WriteAccount(
      "limit.acct", {MakeRecord(2013, 12, 1, "", "Big", 0, 999999999.99),
                     MakeRecord(2013, 12, 2, "", "Odd", -999999999.99, 0)});
  const CliResult checked = Run({"check", atLimit});
  EXPECT_EQ(checked.status, 0) << checked.err;
  // A negative payment raises the balance, so after the second record it is 999,999,999.99 +
  // 999,999,999.99 = 1,999,999,999.98, and show must still succeed.
  const CliResult shown = Run({"show", atLimit, "--tsv"});
  EXPECT_EQ(shown.status, 0) << shown.err;
  EXPECT_NE(shown.out.find("999,999,999.99"), std::string::npos);
}

}  // namespace
}  // namespace tallyfold::cli

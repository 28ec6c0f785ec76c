// tallyfold-cli import-preview: the plan of an import, tab-separated for scripts and as the
// dialog's table for people, with its exit status; the account is never changed.
#include <string>
#include <vector>

#include "cli_runner.h"

namespace tallyfold::cli {
namespace {

using tallyfold::testing::MakeRecord;

// Compares bank statements with a small register and checks the plan that import-preview prints,
// without importing anything. The fixture writes the register file before each test; Bank writes a
// statement beside it and returns its path, and Statement builds one whose entries reach each kind
// of outcome. The expected texts depend on the register's dates, amounts and check number, so a
// change to those records changes the plans. Exit status is 0 when something is new, 1 when
// nothing is and 2 for an error.
class ImportPreviewTest : public CliTest {
 protected:
  std::string account = WriteAccount(
      "check.acct", {MakeRecord(2013, 12, 1, "", "OPENING BALANCE", 0, 1000.00, true),
                     MakeRecord(2013, 12, 2, "", "Coffee", 3.50, 0),
                     MakeRecord(2013, 12, 5, "1001", "Rent", 850.00, 0)});

  std::string Bank(const std::string& name, const std::string& text) {
    const std::string path = folder.Path(name);
    tallyfold::testing::WriteBytes(path, std::vector<unsigned char>(text.begin(), text.end()));
    return path;
  }

  // The register has one Coffee for 3.50, so of the two equal coffee entries the first matches it
  // and the second must be new. The check numbered 1001 matches Rent although its date is a day
  // later. The payroll is new, the notice has a zero amount, and 1,000,000.00 is over the
  // register's limit of 999,999.99. That last entry stands on the eleventh line of the text, which
  // the refusal message quotes.
  std::string Statement() {
    return Bank("bank.ofx",
                "OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\n\n<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS>"
                "<BANKACCTFROM><ACCTID>12345678<ACCTTYPE>CHECKING</BANKACCTFROM><BANKTRANLIST>\n"
                "<STMTTRN><DTPOSTED>20131202<TRNAMT>-3.50<FITID>1<NAME>COFFEE SHOP</STMTTRN>\n"
                "<STMTTRN><DTPOSTED>20131202<TRNAMT>-3.50<FITID>1b<NAME>COFFEE SHOP</STMTTRN>\n"
                "<STMTTRN><DTPOSTED>20131206<TRNAMT>-850.00<FITID>2<CHECKNUM>1001<NAME>CHECK</STMTTRN>\n"
                "<STMTTRN><DTPOSTED>20131210<TRNAMT>1234.56<FITID>3<NAME>PAYROLL<MEMO>Dec</STMTTRN>\n"
                "<STMTTRN><DTPOSTED>20131211<TRNAMT>0.00<FITID>4<NAME>NOTICE</STMTTRN>\n"
                "<STMTTRN><DTPOSTED>20131212<TRNAMT>-1000000.00<FITID>5<NAME>HUGE</STMTTRN>\n"
                "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\n");
  }
};

// A row holds the outcome, date, number, description, payment, deposit and a note: the matching
// record or the reason for refusal. Dates are eight digits and amounts have no thousands commas.
// Zero and refused entries keep both amount fields empty, so the number of tabs stays the same.
TEST_F(ImportPreviewTest, TabSeparatedPlanInTheFilesOrder) {
  const std::vector<unsigned char> before = tallyfold::testing::ReadBytes(account);
  const CliResult result = Run({"import-preview", account, Statement(), "--tsv"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out,
            "match\t20131202\t\tCOFFEE SHOP\t3.50\t\t20131202 Coffee\n"
            "new\t20131202\t\tCOFFEE SHOP\t3.50\t\t\n"
            "match\t20131206\t1001\tCHECK\t850.00\t\t20131205 Rent\n"
            "new\t20131210\t\tPAYROLL - Dec\t\t1234.56\t\n"
            "zero\t20131211\t\tNOTICE\t\t\t\n"
            "refused\t20131212\t\tHUGE\t\t\tamount too large (line 11)\n");
  EXPECT_EQ(tallyfold::testing::ReadBytes(account), before);
}

// Format 1 puts the day first, and it must apply to the matching register record as well as to the
// bank's own date. Amounts here have thousands commas, unlike the tab-separated form.
TEST_F(ImportPreviewTest, TheDialogsTableWithItsSummary) {
  const CliResult result = Run({"import-preview", account, Statement(), "--date-format", "1"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out,
            "6 transactions in the file: 2 new, 2 already in the register, 1 with a zero amount, "
            "1 not imported.\n"
            "\n"
            "Date      Num   Description    Payment   Deposit  What happens\n"
            "02/12/13        COFFEE SHOP       3.50            Already in the register: 02/12/13 Coffee\n"
            "02/12/13        COFFEE SHOP       3.50            New\n"
            "06/12/13  1001  CHECK           850.00            Already in the register: 05/12/13 Rent\n"
            "10/12/13        PAYROLL - Dec           1,234.56  New\n"
            "11/12/13        NOTICE                            Zero amount\n"
            "12/12/13        HUGE                              Not imported: amount too large (line 11)\n");
}

TEST_F(ImportPreviewTest, NothingNewIsExitStatusOne) {
  // The date has to be read month first, as 2 December, to match the register's Coffee; as 12
  // February it would not. The negative amount becomes a payment of 3.50.
  const std::string bank = Bank("old.csv", "Date,Description,Amount\n12/02/2013,Coffee,-3.50\n");
  const CliResult result = Run({"import-preview", account, bank, "--tsv"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "match\t20131202\t\tCoffee\t3.50\t\t20131202 Coffee\n");
}

TEST_F(ImportPreviewTest, ErrorsAreOneLineAndStatusTwo) {
  const std::string prose = Bank("letter.txt", "Dear customer, thank you.");
  const std::string empty = Bank("empty.qif", "!Type:Bank\n");
  // Despite its name the text is separated by tabs, and its headings are not known ones. It can be
  // split into columns, so it gets its own message rather than the one for a file that is no
  // statement.
  const std::string unknown = Bank("odd.csv", "Tag\tText\tBetrag\n2013-12-20\tStrom\t-75.40\n");
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  // An unreadable statement and a missing one share a message, while a QIF file with just its type
  // line is recognized and reported as holding no transactions. In the --date-format case the
  // statement is unreadable too, yet the error names the option, so the option has to be checked
  // first.
  const Case cases[] = {
      {{"import-preview", account, prose},
       ErrorLine("Tallyfold cannot read " + prose + " as a bank statement (OFX, QFX, QIF or CSV).")},
      {{"import-preview", account, folder.Path("missing.ofx")},
       ErrorLine("Tallyfold cannot read " + folder.Path("missing.ofx") +
                 " as a bank statement (OFX, QFX, QIF or CSV).")},
      {{"import-preview", account, empty}, ErrorLine("The file " + empty + " holds no transactions.")},
      {{"import-preview", account, unknown},
       ErrorLine("the columns of " + unknown +
                 " have headings Tallyfold does not know; import it in the program, which lets "
                 "you choose them")},
      {{"import-preview", account, prose, "--date-format", "7"},
       ErrorLine("--date-format must be 0, 1, 2 or 3, not \"7\"; try \"tallyfold-cli "
                 "import-preview --help\"")},
      {{"import-preview", account},
       ErrorLine("missing BANKFILE; try \"tallyfold-cli import-preview --help\"")},
  };
  for (const Case& c : cases) {
    const CliResult result = Run(c.args);
    EXPECT_EQ(result.status, 2) << c.args.back();
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.out, "");
  }
}

// With two accounts in the statement each plan gets a heading with the last four digits of its
// number, and a blank line parts the plans. Both are compared with the same register. One new
// entry in the second plan is enough for status 0, though the first has none.
TEST_F(ImportPreviewTest, SeveralAccountsEachWithItsPlan) {
  const std::string bank = Bank(
      "two.ofx",
      "OFXHEADER:100\n\n<OFX><BANKMSGSRSV1>"
      "<STMTTRNRS><STMTRS><BANKACCTFROM><ACCTID>99887766<ACCTTYPE>CHECKING</BANKACCTFROM>"
      "<BANKTRANLIST><STMTTRN><DTPOSTED>20131202<TRNAMT>-3.50<NAME>Coffee</STMTTRN>"
      "</BANKTRANLIST></STMTRS></STMTTRNRS>"
      "<STMTTRNRS><STMTRS><BANKACCTFROM><ACCTID>55554444<ACCTTYPE>SAVINGS</BANKACCTFROM>"
      "<BANKTRANLIST><STMTTRN><DTPOSTED>20131231<TRNAMT>0.42<NAME>Interest</STMTTRN>"
      "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\n");
  const CliResult result = Run({"import-preview", account, bank});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out,
            "Account: Checking ****7766 (1 transaction)\n"
            "1 transaction in the file: 0 new, 1 already in the register.\n"
            "\n"
            "Date      Num  Description  Payment  Deposit  What happens\n"
            "12/02/13       Coffee          3.50           Already in the register: 12/02/13 Coffee\n"
            "\n"
            "Account: Savings ****4444 (1 transaction)\n"
            "1 transaction in the file: 1 new, 0 already in the register.\n"
            "\n"
            "Date      Num  Description  Payment  Deposit  What happens\n"
            "12/31/13       Interest                 0.42  New\n");
}

}  // namespace
}  // namespace tallyfold::cli

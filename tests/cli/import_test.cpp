// tallyfold-cli import: what import-preview lists as new goes into the account in one save,
// remembered, so the next download's preview and import add only what is new.
#include <string>
#include <vector>

#include "cli_runner.h"

namespace tallyfold::cli {
namespace {

using tallyfold::testing::MakeRecord;

// Runs import and import-preview on a small account and on bank files written as text, then checks
// status, output and the account's bytes. Coffee makes one transaction; Bank wraps transactions in
// a statement, writes the file and returns the path to give to Run. The order of runs matters,
// since an import changes the account that later runs read.
class ImportTest : public CliTest {
 protected:
  // This coffee has the date and amount of the bank's transaction "a" in the first test, so that
  // one is matched and not added.
  std::string account = WriteAccount(
      "check.acct", {MakeRecord(2013, 12, 1, "", "OPENING BALANCE", 0, 1000.00, true),
                     MakeRecord(2013, 12, 2, "", "Coffee", 3.50, 0)});

  // A non-empty accounts replaces the whole single-account statement, and transactions is then
  // ignored; a file of several accounts is made that way.
  std::string Bank(const std::string& name, const std::string& transactions,
                   const std::string& accounts = "") {
    const std::string path = folder.Path(name);
    const std::string text =
        "OFXHEADER:100\n\n<OFX><BANKMSGSRSV1>" +
        (accounts.empty() ? "<STMTTRNRS><STMTRS><BANKACCTFROM><ACCTID>12345678</BANKACCTFROM>"
                            "<BANKTRANLIST>" + transactions + "</BANKTRANLIST></STMTRS></STMTTRNRS>"
                          : accounts) +
        "</BANKMSGSRSV1></OFX>\n";
    tallyfold::testing::WriteBytes(path, std::vector<unsigned char>(text.begin(), text.end()));
    return path;
  }

  // The amount is negative because money leaves the account: -3.50 is listed as a payment of 3.50.
  static std::string Coffee(const std::string& date, const std::string& id) {
    return "<STMTTRN><DTPOSTED>" + date + "<TRNAMT>-3.50<FITID>" + id + "<NAME>COFFEE</STMTTRN>";
  }
};

TEST_F(ImportTest, ImportThenTheNextDownload) {
  // Three coffees are downloaded, but the account already holds the one of 2 December, so only b
  // and c are added.
  const std::string first = Bank("week1.ofx", Coffee("20131202", "a") + Coffee("20131203", "b") +
                                                  Coffee("20131204", "c"));
  CliResult result = Run({"import", account, first});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "2 transactions imported.\n");
  EXPECT_EQ(result.err, "");
  result = Run({"show", account, "--view", "all", "--tsv"});
  EXPECT_NE(result.out.find("\t12/04/13\t\tCOFFEE\t3.50\t"), std::string::npos) << result.out;

  // The same file again adds nothing.
  const std::vector<unsigned char> afterFirst = tallyfold::testing::ReadBytes(account);
  // Nothing new gives status 1 with no error: the count is still printed, and the file keeps its
  // bytes.
  result = Run({"import", account, first});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "0 transactions imported.\n");
  EXPECT_EQ(tallyfold::testing::ReadBytes(account), afterFirst);

  // The next download, a day after the last: each of its coffees is new.
  const std::string second = Bank("week2.ofx", Coffee("20131204", "c") + Coffee("20131205", "d") +
                                                   Coffee("20131206", "e"));
  // c is in both downloads and went in with the first import, so it matches. The preview must not
  // write, or the import below would no longer find d and e new.
  result = Run({"import-preview", account, second, "--tsv"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out,
            "match\t20131204\t\tCOFFEE\t3.50\t\t20131204 COFFEE\n"
            "new\t20131205\t\tCOFFEE\t3.50\t\t\n"
            "new\t20131206\t\tCOFFEE\t3.50\t\t\n");
  result = Run({"import-preview", account, second});
  EXPECT_NE(result.out.find("12/04/13       COFFEE          3.50           Imported before on 01/20/14\n"),
            std::string::npos)
      << result.out;
  result = Run({"import", account, second});
  EXPECT_EQ(result.out, "2 transactions imported.\n");
}

TEST_F(ImportTest, AFileOfSeveralAccountsNeedsTheOneToImport) {
  // The first account has no ACCTTYPE and is listed as plain "Account"; the second is listed by
  // its type. Numbers are cut to their last four characters, 99887766 to ****7766.
  const std::string accounts =
      "<STMTTRNRS><STMTRS><BANKACCTFROM><ACCTID>99887766</BANKACCTFROM><BANKTRANLIST>" +
      Coffee("20131210", "x") +
      "</BANKTRANLIST></STMTRS></STMTTRNRS>"
      "<STMTTRNRS><STMTRS><BANKACCTFROM><ACCTID>55554444<ACCTTYPE>SAVINGS</BANKACCTFROM>"
      "<BANKTRANLIST><STMTTRN><DTPOSTED>20131231<TRNAMT>0.42<FITID>i<NAME>Interest</STMTTRN>"
      "</BANKTRANLIST></STMTRS></STMTTRNRS>";
  const std::string bank = Bank("two.ofx", "", accounts);
  const std::vector<unsigned char> before = tallyfold::testing::ReadBytes(account);
  CliResult result = Run({"import", account, bank});
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.out, "Accounts in " + bank +
                            ":\n  1  Account ****7766 (1 transaction)\n"
                            "  2  Savings ****4444 (1 transaction)\n");
  EXPECT_EQ(result.err, ErrorLine(bank + " holds 2 accounts; choose one with --account"));
  EXPECT_EQ(tallyfold::testing::ReadBytes(account), before);

  result = Run({"import", account, bank, "--account", "9"});
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err, ErrorLine("no account of " + bank +
                                  " is \"9\": give the last four characters of its number or its "
                                  "position"));

  // 4444 and 2 choose the same account, once by number and once by position.
  result = Run({"import-preview", account, bank, "--account", "4444", "--tsv"});
  EXPECT_EQ(result.out, "new\t20131231\t\tInterest\t\t0.42\t\n");
  result = Run({"import", account, bank, "--account", "2"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "1 transaction imported.\n");
  result = Run({"import", account, bank, "--account", "7766"});
  EXPECT_EQ(result.out, "1 transaction imported.\n");
}

}  // namespace
}  // namespace tallyfold::cli

// tallyfold-cli statements and reconcile-preview: the statement history Reconcile keeps beside
// the account, and the candidates and difference of a statement, with their exit statuses; the
// account is never changed.
#include <string>
#include <vector>

#include "cli_runner.h"
#include "store/sidecar_file.h"

namespace tallyfold::cli {
namespace {

using tallyfold::testing::MakeRecord;

// Runs the two commands against a six-record account and compares exit status, standard output and
// standard error with literal text. Each test gets a new fixture, so the account is written again
// before its body runs. The preview tests need only that account, while the history test also puts
// check.TFR beside it, first valid and then damaged. The statuses tell three outcomes apart: 0 for
// a balanced statement or a printed history, 1 for a difference or no history, 2 for an error.
class ReconcileCliTest : public CliTest {
 protected:
  // The opening record alone is marked reconciled, so its 1000 is the opening balance and the
  // other five can be candidates. The August coffee lies beyond a July statement, which shows that
  // the statement date cuts the list.
  std::string account = WriteAccount(
      "check.acct", {MakeRecord(2026, 7, 1, "", "OPENING BALANCE", 0, 1000, true),
                     MakeRecord(2026, 7, 2, "101", "Rent", 500, 0), MakeRecord(2026, 7, 3, "", "Coffee", 3.5, 0),
                     MakeRecord(2026, 7, 10, "", "Pay", 0, 1200), MakeRecord(2026, 7, 20, "102", "Grocer", 42.1, 0),
                     MakeRecord(2026, 8, 2, "", "Coffee", 3.5, 0)});

  // The bytes go to disk unchanged, so a test can write a valid history or a broken one. The name
  // has to keep the account's stem, check, or the commands would not find the file.
  void WriteSidecar(const std::string& bytes) {
    tallyfold::testing::WriteBytes(folder.Path("check.TFR"), std::vector<unsigned char>(bytes.begin(), bytes.end()));
  }
};

TEST_F(ReconcileCliTest, ThePreviewListsTheCandidatesAndTheDifference) {
  // Taken before the first run and compared after the last, so a write by any of the five previews
  // would show.
  const std::vector<unsigned char> before = tallyfold::testing::ReadBytes(account);
  struct Case {
    std::vector<std::string> options;
    int status;
    std::string out;
  };
  // The tab-separated columns are date, number, description, payment and deposit. An empty column
  // keeps its tab, and amounts carry no thousands separators.
  const std::string july = "20260702\t101\tRent\t500.00\t\n20260703\t\tCoffee\t3.50\t\n20260710\t\tPay\t\t1200.00\n"
                           "20260720\t102\tGrocer\t42.10\t\n";
  // The difference is the statement balance less the opening balance and candidates. For July,
  // 1000 - 500 - 3.50 + 1200 - 42.10 = 1654.40, so a statement of 1650 leaves -4.40 and status 1.
  // By July 5 only two payments count: 2000 - 496.50 = 1503.50. With no candidates, the opening
  // balance alone can still match.
  const Case cases[] = {
      {{"--date", "07/31/26", "--balance", "1,654.40", "--tsv"}, 0, "opening\t1000.00\n" + july + "difference\t0.00\n"},
      {{"--date", "31/07/26", "--date-format", "1", "--balance", "1650", "--tsv"}, 1,
       "opening\t1000.00\n" + july + "difference\t-4.40\n"},
      {{"--date", "08/31/26", "--balance", "1650.90", "--tsv"}, 0,
       "opening\t1000.00\n" + july + "20260802\t\tCoffee\t3.50\t\ndifference\t0.00\n"},
      {{"--date", "06/30/26", "--balance", "1000", "--tsv"}, 0, "opening\t1000.00\ndifference\t0.00\n"},
      {{"--date", "07/05/26", "--balance", "2,000"}, 1,
       "Opening balance: 1,000.00\n07/02/26  101  Rent  -500.00\n07/03/26    Coffee  -3.50\n"
       "Difference: 1,503.50\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"reconcile-preview", account};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const CliResult result = Run(args);
    // The second option is the statement date, which differs in every case and so names the one
    // that failed.
    EXPECT_EQ(result.status, c.status) << c.options[1];
    EXPECT_EQ(result.out, c.out) << c.options[1];
    EXPECT_EQ(result.err, "") << c.options[1];
  }
  EXPECT_EQ(tallyfold::testing::ReadBytes(account), before);
}

TEST_F(ReconcileCliTest, APreviewWithABadStatementIsAnError) {
  struct Case {
    std::vector<std::string> options;
    std::string err;
  };
  // The first two cases fail while a value is read and give the entry message. The third lacks
  // --date altogether, so it gets the usage message with the help hint.
  const Case cases[] = {
      {{"--date", "07/32/26", "--balance", "1"}, ErrorLine("Enter a valid date in one of the following formats: MM/DD/YY (i.e. 01/20/14) - leading zeros "
                 "not required MM DD YY (i.e. 01 20 14) - leading zeros not required MMDDYY (i.e. 012014) - "
                 "leading zeros required")},
      {{"--date", "07/31/26", "--balance", "12a"},
       ErrorLine("Enter a valid amount in the following\nformat 0,000,000.00.")},
      {{"--balance", "1"},
       "tallyfold-cli: --date and --balance are both needed; try \"tallyfold-cli reconcile-preview --help\"\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"reconcile-preview", account};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const CliResult result = Run(args);
    // Status 2 keeps a statement that could not be read apart from one that does not balance,
    // which gives 1.
    EXPECT_EQ(result.status, 2) << c.options[1];
    EXPECT_EQ(result.out, "") << c.options[1];
    EXPECT_EQ(result.err, c.err) << c.options[1];
  }
}

TEST_F(ReconcileCliTest, StatementsPrintsTheHistoryOrExitsOneWithoutIt) {
  // This must run before the sidecar is written, as it covers the account without a history.
  const CliResult none = Run({"statements", account, "--tsv"});
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.out, "");
  // The later statement is stored first, yet the output below starts with July. Balances are held
  // in cents, so 165090 prints as 1650.90 and -2500 as -25.00. The M record adds no line to the
  // listing.
  WriteSidecar(SerializeSidecar(SidecarKind::Reconcile,
                                {"S\t2\t20260831\t165090\t1\t20260905", "S\t1\t20260731\t-2500\t4\t20260805",
                                 "M\t1\t20260702\t101\tRent\t50000\t\t@\t20260702\t101\tRent\t50000\t\t1"}));
  const CliResult tsv = Run({"statements", account, "--tsv"});
  EXPECT_EQ(tsv.status, 0);
  EXPECT_EQ(tsv.out, "20260731\t-25.00\t4\t20260805\n20260831\t1650.90\t1\t20260905\n");
  EXPECT_EQ(tsv.err, "");
  const CliResult plain = Run({"statements", account});
  // The plain form adds separators and chooses the singular for a count of 1.
  EXPECT_EQ(plain.out,
            "07/31/26  ending balance -25.00  4 transactions  done 08/05/26\n"
            "08/31/26  ending balance 1,650.90  1 transaction  done 09/05/26\n");
  // A damaged history is said and left as it is.
  WriteSidecar("Tallyfold reconcile 1\nS\t1\n");
  // The heading is intact but the S record stops after its number, so the whole history is refused
  // and no part of it is printed.
  const CliResult damaged = Run({"statements", account, "--tsv"});
  EXPECT_EQ(damaged.status, 2);
  EXPECT_EQ(damaged.out, "");
  EXPECT_EQ(damaged.err, ErrorLine("Tallyfold cannot read " + folder.Path("check.TFR") +
                                   ", a file it keeps beside the account. It leaves the file as it is and "
                                   "works without it until the account is opened again."));
  // These are the bytes of the damaged text written above, so the command neither repaired nor
  // removed the file.
  EXPECT_EQ(tallyfold::testing::ReadBytes(folder.Path("check.TFR")),
            (std::vector<unsigned char>{'T', 'a', 'l', 'l', 'y', 'f', 'o', 'l', 'd', ' ', 'r', 'e', 'c', 'o', 'n',
                                        'c', 'i', 'l', 'e', ' ', '1', '\n', 'S', '\t', '1', '\n'}));
}

}  // namespace
}  // namespace tallyfold::cli

// show and export stream the account; their bytes must be those of the whole-account
// formatting they replaced (reference_output.h), on a generated account of a few thousand
// records that holds every odd case a file can: overflowing balances, empty and damaged
// fields, control characters, amounts on rounding edges and up to the largest a file may hold.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "cli_runner.h"
#include "cli/account_stream.h"
#include "reference_output.h"

namespace tallyfold::cli {
namespace {

using tallyfold::testing::MakeRecord;

// Draws from mt19937, whose output the standard fixes.
class Draws {
 public:
  std::uint32_t Below(std::uint32_t n) { return static_cast<std::uint32_t>(m_engine() % n); }
  bool OneIn(std::uint32_t n) { return Below(n) == 0; }

 private:
  std::mt19937 m_engine{20131215};
};

std::string Text(Draws& draws, std::size_t length) {
  static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyz ABCXYZ0123456789.,-/&'";
  std::string text;
  for (std::size_t i = 0; i < length; ++i) text += Letters[draws.Below(sizeof Letters - 1)];
  return text;
}

// Amounts a damaged file or another program could hold, up to the largest a file may hold
// (a larger one refuses the file), and values whose two-decimal rounding sits on an edge.
constexpr double OddAmounts[] = {0.005,     0.015,      0.125,    2.675,       1.005,
                                 9.995,     99.995,     9999.995, 999999.995,  999999.99,
                                 1e-300,    5e-324,     -0.0,     -0.004,      -12.345,
                                 1e7,       9999999.99, 999999999.99, 999999999.985, 123456789.005,
                                 987654321.015,  100000000.0,    0.1,         0.7};

std::vector<TransactionRecord> EdgeAccount(std::size_t count) {
  Draws draws;
  std::vector<TransactionRecord> records;
  records.push_back(MakeRecord(1985, 1, 2, "", "OPENING BALANCE", 0, 1523.17, true));
  int year = 1985;
  int day = 2;
  for (std::size_t i = 1; i < count; ++i) {
    if (draws.OneIn(3)) ++day;
    if (day > 28 * 12) {
      day = 1;
      year = year == 2079 ? 1980 : year + 1;
    }
    const int month = (day - 1) / 28 + 1;
    const int dayOfMonth = (day - 1) % 28 + 1;
    const bool reconciled = i < count * 7 / 10 ? !draws.OneIn(40) : draws.OneIn(15);
    std::string num;
    if (draws.OneIn(3)) num = std::to_string(1000 + draws.Below(9000));
    if (draws.OneIn(50)) num = std::to_string(draws.Below(10));
    const std::size_t length = draws.OneIn(30) ? 0 : 3 + draws.Below(draws.OneIn(20) ? 86 : 30);
    const double cents = static_cast<double>(draws.Below(150000) + 1);
    double payment = 0;
    double deposit = 0;
    switch (draws.Below(12)) {
      case 0: deposit = cents * 7 / 100; break;
      case 1: break;  // no amount
      case 2: payment = deposit = cents / 100; break;
      default: payment = cents / 100; break;
    }
    TransactionRecord record =
        MakeRecord(year, month, dayOfMonth, num, Text(draws, length), payment, deposit, reconciled);
    switch (draws.Below(60)) {
      case 0: record = MakeRecord(0, 0, 0, "", "", 0, 0); break;  // a blank record
      case 1: record.description[draws.Below(10)] = "\t\r\n\x7f\x01\x1f"[draws.Below(6)]; break;
      case 2: std::memset(record.description, 'W', sizeof record.description); break;
      case 3: std::memcpy(record.numText, "12345", 5); break;  // no terminator
      case 4: std::memcpy(record.dateKey, "2013", 5); break;   // a short key
      case 5: std::memcpy(record.dateKey, "201312159", 9); break;
      case 6: record.mark[0] = 'X'; break;
      case 7: std::memcpy(record.mark, "RR", 2); break;
      case 8: record.description[0] = '\xe9'; break;
      case 9: record.numText[0] = '\t'; break;
      default: break;
    }
    if (draws.OneIn(25)) {
      const double odd = OddAmounts[draws.Below(std::size(OddAmounts))];
      (draws.OneIn(2) ? record.payment : record.deposit) = odd;
      // The odd amount goes out again soon after, so most balances come back into range.
      records.push_back(record);
      record = MakeRecord(year, month, dayOfMonth, "", "Back out", 0, 0, reconciled);
      (draws.OneIn(2) ? record.deposit : record.payment) = odd;
    }
    records.push_back(record);
  }
  // A run that takes the balance beyond the display, in both directions, and back.
  for (const double amount : {6e6, 6e6, -7e6, -7e6, -7e6, -7e6, 9.5e6, 0.1, 0.2, -0.3}) {
    records.push_back(MakeRecord(2079, 12, 31, "", "Swing", amount < 0 ? -amount : 0,
                                 amount > 0 ? amount : 0));
  }
  return records;
}

class StreamGoldenTest : public CliTest {
 protected:
  // Each account is compared three times: read whole, and read again for every pass in
  // blocks of seven records, so that blocks end everywhere, on one thread and on three (the
  // blocks then finish out of order).
  void ExpectSameAsReference(const std::string& path) {
    ExpectSameWithLimits(path);
    const StreamLimits kept = CurrentStreamLimits();
    for (const unsigned threads : {1u, 3u}) {
      SCOPED_TRACE("threads " + std::to_string(threads));
      CurrentStreamLimits() = StreamLimits{0, 7, threads};
      ExpectSameWithLimits(path);
    }
    CurrentStreamLimits() = kept;
  }

  static constexpr const char* RangeFrom = "02/14/86";
  static constexpr const char* RangeTo = "10/26/87";
  ExportRange Range() {
    tallyfold::testing::FakeAlerts alerts;
    DateConverter dates(clock, alerts);
    ExportRange range;
    EXPECT_EQ(ReadRangeEntry(range, RangeFrom, RangeTo, dates), RangeEntryError::None);
    range.mode = RangeFromTo;
    return range;
  }

  void ExpectSameWithLimits(const std::string& path) {
    for (const ViewFilter view : {ViewFilter::Current, ViewFilter::All}) {
      const std::string viewWord = view == ViewFilter::All ? "all" : "current";
      for (std::int32_t format = 0; format < 4; ++format) {
        for (const bool tsv : {false, true}) {
          std::vector<std::string> args = {"show", path, "--view", viewWord, "--date-format",
                                           std::to_string(format)};
          if (tsv) args.push_back("--tsv");
          const CliResult result = Run(args);
          EXPECT_EQ(result.status, 0);
          const std::string expected = reference::Show(path, view, format, tsv, clock);
          EXPECT_EQ(result.out.size(), expected.size()) << viewWord << format << tsv;
          EXPECT_TRUE(result.out == expected) << viewWord << " format " << format << " tsv "
                                             << tsv << "\n" << FirstDifference(result.out, expected);
        }
      }
      const CliResult exported = Run({"export", path, "--view", viewWord});
      const std::string expected = reference::Export(path, view, ExportRange{});
      EXPECT_EQ(exported.status, expected.empty() ? 1 : 0);
      EXPECT_TRUE(exported.out == expected) << viewWord << "\n"
                                            << FirstDifference(exported.out, expected);

      const std::string out = folder.Path("out-" + viewWord + ".txt");
      EXPECT_EQ(Run({"export", path, "--view", viewWord, "-o", out}).status,
                expected.empty() ? 1 : 0);
      if (!expected.empty()) {
        const auto bytes = tallyfold::testing::ReadBytes(out);
        EXPECT_TRUE(std::string(bytes.begin(), bytes.end()) == expected) << viewWord;
      }

      const CliResult ranged =
          Run({"export", path, "--view", viewWord, "--from", RangeFrom, "--to", RangeTo});
      const std::string expectedRange = reference::Export(path, view, Range());
      EXPECT_TRUE(ranged.out == expectedRange) << viewWord << "\n"
                                               << FirstDifference(ranged.out, expectedRange);
    }
  }

  static std::string FirstDifference(const std::string& got, const std::string& expected) {
    std::size_t at = 0;
    while (at < got.size() && at < expected.size() && got[at] == expected[at]) ++at;
    const std::size_t from = expected.rfind('\n', at) == std::string::npos ? 0 : expected.rfind('\n', at) + 1;
    return "at byte " + std::to_string(at) + "\n got: " + got.substr(from, 200) +
           "\nwant: " + expected.substr(from, 200);
  }
};

TEST_F(StreamGoldenTest, GeneratedAccountWithEveryOddCase) {
  const std::vector<TransactionRecord> records = EdgeAccount(4000);
  ASSERT_GT(records.size(), 4000u);
  const std::string path = WriteAccount("edges.acct", records, "Edge\tCases \x01 Account");
  // The account does reach the cases it is made for.
  const std::string all = reference::Show(path, ViewFilter::All, 0, false, clock);
  EXPECT_NE(all.find(" *,***,***.**\n"), std::string::npos);
  EXPECT_NE(all.find("-*,***,***.**\n"), std::string::npos);
  EXPECT_NE(all.find(" 999,999,999.99 "), std::string::npos);
  EXPECT_NE(all.find("\n                   "), std::string::npos);
  EXPECT_GT(reference::Export(path, ViewFilter::Current, Range()).size(), 1000u);
  ExpectSameAsReference(path);
}

// The same without the amounts beyond the register's limits, so the columns keep their
// usual widths, and with trailing bytes after the last record.
TEST_F(StreamGoldenTest, HouseholdAccountWithTrailingBytes) {
  std::vector<TransactionRecord> records = EdgeAccount(3000);
  std::erase_if(records, [](const TransactionRecord& record) {
    return std::fabs(record.payment) > 999999.99 || std::fabs(record.deposit) > 999999.99;
  });
  const std::string path = WriteAccount("household.acct", records);
  auto bytes = tallyfold::testing::ReadBytes(path);
  bytes.insert(bytes.end(), 77, 0x41);
  tallyfold::testing::WriteBytes(path, bytes);
  ExpectSameAsReference(path);
}

TEST_F(StreamGoldenTest, SmallAccounts) {
  ExpectSameAsReference(WriteAccount("none.acct", {}));
  ExpectSameAsReference(WriteAccount(
      "closed.acct", {MakeRecord(2013, 12, 1, "", "OPENING BALANCE", 0, 20.00, true),
                      MakeRecord(2013, 12, 2, "7", "Books", 5.50, 0, true)}));
  ExpectSameAsReference(WriteAccount(
      "rich.acct", {MakeRecord(2013, 12, 1, "", "OPENING BALANCE", 0, 10000000.50, true),
                    MakeRecord(2013, 12, 2, "", "", 0, 0)}));
}

// An amount that is not a number deep in a large account refuses the whole file before a
// single row, whichever thread reads its block, and names the first such transaction.
TEST_F(StreamGoldenTest, AnAmountThatIsNotANumberFarInIsRefusedBeforeAnyRow) {
  std::vector<TransactionRecord> records = EdgeAccount(300);
  records[200].payment = std::numeric_limits<double>::quiet_NaN();
  records[250].deposit = std::numeric_limits<double>::infinity();
  const std::string path = WriteAccount("far.acct", records);
  const StreamLimits kept = CurrentStreamLimits();
  for (const unsigned threads : {1u, 3u}) {
    CurrentStreamLimits() = StreamLimits{0, 7, threads};
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"show", path, "--view", "all"},
          std::vector<std::string>{"show", path}, std::vector<std::string>{"export", path},
          std::vector<std::string>{"check", path}, std::vector<std::string>{"balance", path, "1"}}) {
      SCOPED_TRACE(args[0] + " on " + std::to_string(threads) + " threads");
      const CliResult result = Run(args);
      EXPECT_EQ(result.status, 2);
      EXPECT_EQ(result.out, "");
      EXPECT_EQ(result.err, "tallyfold-cli: The account file " + path +
                                " cannot be opened: transaction 201 has an amount that is not "
                                "a number.\n");
    }
  }
  CurrentStreamLimits() = kept;
}

// A read that fails (a stick pulled out, a file cut short by another program): one message
// and a failure status; in the last pass what was written is the rows before it, in the
// first nothing.
TEST_F(StreamGoldenTest, AFailedReadStopsWithOneMessage) {
  // Larger than the reader's buffer, so that one thread's last pass reads more than once.
  const std::string path = WriteAccount("pulled.acct", EdgeAccount(3000));
  const StreamLimits kept = CurrentStreamLimits();
  for (const unsigned threads : {1u, 3u}) {
    for (const char* command : {"show", "export"}) {
      SCOPED_TRACE(std::string(command) + " on " + std::to_string(threads) + " threads");
      CurrentStreamLimits() = StreamLimits{0, 7, threads};
      const std::vector<std::string> args = {command, path, "--view", "all"};
      tallyfold::testing::FaultyFileSystem counting(platform::SystemFileSystem());
      const CliResult whole = RunWith(counting, args);
      ASSERT_EQ(whole.status, 0);
      // The survey's reads come first; the last read of all is one of the last pass's.
      tallyfold::testing::FaultyFileSystem failing(platform::SystemFileSystem());
      failing.failReadNumber = counting.reads;
      const CliResult cut = RunWith(failing, args);
      EXPECT_EQ(cut.status, 2);
      // After what the survey warned of, as in the whole run.
      EXPECT_EQ(cut.err, whole.err + "tallyfold-cli: Unable to open account " + path + ".\n");
      EXPECT_LT(cut.out.size(), whole.out.size());
      EXPECT_EQ(whole.out.compare(0, cut.out.size(), cut.out), 0);
      // A read of the first pass that fails: nothing but the message.
      tallyfold::testing::FaultyFileSystem early(platform::SystemFileSystem());
      early.failReadNumber = 2;
      const CliResult refused = RunWith(early, args);
      EXPECT_EQ(refused.status, 2);
      EXPECT_EQ(refused.err, "tallyfold-cli: Unable to open account " + path + ".\n");
      EXPECT_EQ(refused.out, "");
    }
  }
  CurrentStreamLimits() = kept;
}

}  // namespace
}  // namespace tallyfold::cli

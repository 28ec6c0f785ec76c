// tallyfold-make-sample: the account it writes loads, is in register order and reconciled up
// to six weeks before its end; the same options give the same bytes everywhere; it never
// writes over a file unasked.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "store/safe_file_writer.h"
#include "cli/commands.h"
#include "cli_runner.h"
#include "make_sample.h"
#include "store/account_file.h"
#include "store/data_file.h"
#include "values/dates.h"
#include "values/fixed_text.h"
#include "values/money.h"

namespace tallyfold::sample {
namespace {

using tallyfold::testing::FileExists;
using tallyfold::testing::ReadBytes;
using tallyfold::testing::WriteBytes;

// Runs the sample maker inside the test and reads its account back through the core's own loader.
// Make leaves the printed text and the errors in out and err, which the next call replaces; Load
// turns the file into a header, copies of the records and an opening balance. A test makes an
// account first, then loads it or compares its bytes. The real file system is used unless a test
// passes one that fails, and the clock stands at 10 March 2014, which decides the end month when
// --end is not given.
struct Loaded {
  AccountHeader header{};
  std::vector<TransactionRecord> records;
  double openingBalance = 0.0;
};

class MakeSampleTest : public ::testing::Test {
 protected:
  int Make(const std::vector<std::string>& args,
           platform::FileSystem& files = platform::SystemFileSystem()) {
    std::ostringstream outText;
    std::ostringstream errText;
    const int status = RunMakeSample(args, outText, errText, files, clock);
    out = outText.str();
    err = errText.str();
    return status;
  }

  // Loads as the program does, through the core.
  Loaded Load(const std::string& accountPath) {
    Loaded loaded;
    tallyfold::testing::FakeAlerts alerts;
    DataFile file(platform::SystemFileSystem(), alerts, DataFileAccess::Inspection);
    TransactionList list;
    AccountFileFacts facts;
    // A file that loads with an alert, or with bytes left after its last record, counts as badly
    // written even though its records can be read.
    EXPECT_TRUE(LoadAccount(accountPath, loaded.header, list, file, alerts, &facts));
    EXPECT_TRUE(alerts.shown.empty());
    EXPECT_EQ(facts.trailingBytes, 0u);
    EXPECT_EQ(facts.recordCount, list.size());
    for (const TransactionNode* node = list.head; node != nullptr; node = node->next) {
      // The records are copied because the list is local and ends with this call.
      loaded.records.push_back(*node->record);
    }
    // Balances are recomputed before the opening balance is read, so that it belongs to the
    // records just loaded.
    list.RecomputeBalances();
    loaded.openingBalance = list.openingBalance;
    return loaded;
  }

  // folder must stay above path, which is initialised from it; members are initialised in the
  // order they are declared.
  tallyfold::testing::TempFolder folder;
  tallyfold::testing::FixedClock clock{2014, 3, 10};
  std::string path = folder.Path("sample.acct");
  std::string out;
  std::string err;
};

// The records are packed: their fields are copied before a check, which would bind a
// reference to an unaligned place.
template <typename T>
T Value(T field) {
  return field;
}

// Register order: by date, then numbered records by number, then unnumbered ones.
auto RegisterKey(const TransactionRecord& r) {
  // false sorts before true, so check 1001 gives (false, 1001) and comes before an unnumbered
  // record's (true, 0) of the same day. By numValue alone the 0 would come first.
  return std::make_tuple(Value(r.year), Value(r.dayOfYear), r.numValue == 0, Value(r.numValue));
}

// An exact comparison is meant: 3.5 becomes 350 and then 3.5 again, while 0.125 becomes 12.5,
// rounds to 13 and returns as 0.13, which differs.
bool IsWholeCents(double amount) { return std::round(amount * 100.0) / 100.0 == amount; }

TEST_F(MakeSampleTest, WritesAConsistentAccountInRegisterOrder) {
  // The default length is four months, September to December here, so the opening balance is dated
  // the day before, 31 August.
  ASSERT_EQ(Make({path, "--end", "2013-12"}), 0) << err;
  EXPECT_EQ(err, "");
  const Loaded account = Load(path);
  const std::vector<TransactionRecord>& records = account.records;
  // An ASSERT, because front() below needs at least one record.
  ASSERT_GT(records.size(), 40u);

  EXPECT_EQ(account.header.fileType, AccountFileType);
  EXPECT_EQ(FieldText(account.header.accountName), DefaultAccountName);
  const TransactionRecord& opening = records.front();
  EXPECT_TRUE(IsReconciled(opening));
  EXPECT_EQ(FieldText(opening.description), "OPENING BALANCE");
  EXPECT_EQ(FieldText(opening.dateKey), "20130831");
  EXPECT_GT(Value(opening.deposit), 0.0);
  EXPECT_EQ(Value(opening.payment), 0.0);
  // The header repeats the opening record: its starting balance is that deposit, and its statement
  // date is that day.
  EXPECT_EQ(Value(account.header.startingBalance), Value(opening.deposit));
  EXPECT_EQ(FieldText(account.header.statementDateKey), "20130831");
  EXPECT_EQ(Value(account.header.year), 2013);
  EXPECT_EQ(Value(account.header.dayOfYear), DayOfYear(2013, 8, 31));

  int reconciled = 0;
  int paychecks = 0;
  std::uint16_t nextCheck = 1001;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const TransactionRecord& r = records[i];
    const std::string key(FieldText(r.dateKey));
    SCOPED_TRACE(key + " " + std::string(FieldText(r.description)));
    ASSERT_EQ(key.size(), 8u);
    const int year = std::stoi(key.substr(0, 4));
    const int month = std::stoi(key.substr(4, 2));
    const int day = std::stoi(key.substr(6, 2));
    EXPECT_EQ(Value(r.year), year);
    EXPECT_EQ(Value(r.dayOfYear), DayOfYear(year, month, day));
    // Keys are eight digits, year first, so comparing them as text compares the dates.
    EXPECT_GE(key, "20130831");
    EXPECT_LE(key, "20131231");
    if (i > 0) {
      // Equal keys are allowed, since two unnumbered records can share a day.
      EXPECT_LE(RegisterKey(records[i - 1]), RegisterKey(r));
    }

    if (r.numValue != 0) {
      // Check numbers must run on from 1001 without a gap or a repeat, in register order.
      EXPECT_EQ(Value(r.numValue), nextCheck++);
      EXPECT_EQ(FieldText(r.numText), std::to_string(r.numValue));
    } else {
      EXPECT_EQ(FieldText(r.numText), "");
    }
    // Exactly one of the two amounts is zero, so a record is a payment or a deposit and never both
    // or neither.
    EXPECT_NE(r.payment == 0.0, r.deposit == 0.0);
    EXPECT_TRUE(IsWholeCents(r.payment) && IsWholeCents(r.deposit));
    EXPECT_TRUE(r.payment >= 0.0 && r.payment <= money::MaxRegisterAmount);
    EXPECT_TRUE(r.deposit >= 0.0 && r.deposit <= money::MaxRegisterAmount);

    // Six weeks before 31 December is 19 November.
    EXPECT_EQ(IsReconciled(r), i == 0 || key < "20131119");
    reconciled += IsReconciled(r) ? 1 : 0;
    paychecks += FieldText(r.description) == "Paycheck" ? 1 : 0;
  }
  // Both kinds must occur, or the check of the reconciled mark above would have shown little.
  EXPECT_GT(reconciled, 1);
  EXPECT_LT(reconciled, static_cast<int>(records.size()));
  // Eight paychecks over four months. Four checks, 1001 to 1004, would leave nextCheck at 1005,
  // the least that passes.
  EXPECT_EQ(paychecks, 8);
  EXPECT_GT(nextCheck, 1004);  // a rent check each month, and more
}

TEST_F(MakeSampleTest, ToolsAgreeOnItsOpeningBalance) {
  ASSERT_EQ(Make({path, "--end", "2013-12"}), 0) << err;
  const Loaded account = Load(path);
  std::ostringstream cliOut;
  std::ostringstream cliErr;
  // The expected balance comes from the core's list and the answer from the command, so the two
  // must reach the same amount to the cent.
  const int status = cli::Run({"balance", path, money::FormatAmount(account.openingBalance)},
                              cliOut, cliErr);
  EXPECT_EQ(status, 0) << cliErr.str();
  EXPECT_EQ(cliOut.str(), "Your account balanced.\n");
}

// The draws come from mt19937's own output, which the standard fixes, so this account is the
// same from every build on every platform.
TEST_F(MakeSampleTest, SameOptionsGiveTheSameBytes) {
  const std::string again = folder.Path("again.acct");
  ASSERT_EQ(Make({path, "--end", "2013-12"}), 0);
  // The option is joined by = and stands before the path here; neither may change the account.
  ASSERT_EQ(Make({"--end=2013-12", again}), 0);
  EXPECT_EQ(ReadBytes(path), ReadBytes(again));
  // Replacing an existing file must give the same bytes too, so nothing of the old file may carry
  // over.
  ASSERT_EQ(Make({path, "--end", "2013-12", "--force"}), 0);
  EXPECT_EQ(ReadBytes(path), ReadBytes(again));

  const Loaded account = Load(path);
  // Two runs of one build could agree on a wrong account, so these values are fixed. A change in
  // the number or order of the draws shows up here.
  EXPECT_EQ(account.records.size(), 90u);
  EXPECT_EQ(Value(account.records.front().deposit), 2317.23);
  EXPECT_EQ(FieldText(account.records.back().description), "Paycheck");
  EXPECT_EQ(FieldText(account.records.back().dateKey), "20131231");
}

TEST_F(MakeSampleTest, OptionsChooseNameLengthAndEnd) {
  ASSERT_EQ(Make({path, "--months", "1", "--name", "Vacation Fund", "--end", "2012-02"}), 0)
      << err;
  const Loaded oneMonth = Load(path);
  EXPECT_EQ(FieldText(oneMonth.header.accountName), "Vacation Fund");
  EXPECT_EQ(FieldText(oneMonth.records.front().dateKey), "20120131");
  EXPECT_EQ(FieldText(oneMonth.records.back().dateKey).substr(0, 6), "201202");
  // One month is newer than six weeks: only the opening balance is reconciled.
  for (std::size_t i = 1; i < oneMonth.records.size(); ++i) {
    EXPECT_FALSE(IsReconciled(oneMonth.records[i]));
  }

  // Without --end the account ends with the current month.
  const std::string current = folder.Path("current.acct");
  // 88 characters is the longest name accepted; 89 is refused in BadOptionsWriteNothing.
  ASSERT_EQ(Make({current, "--name", std::string(88, 'N')}), 0) << err;
  const Loaded byClock = Load(current);
  EXPECT_EQ(FieldText(byClock.header.accountName), std::string(88, 'N'));
  // Four months ending with March 2014 begin in December, so the account opens on 30 November
  // 2013.
  EXPECT_EQ(FieldText(byClock.records.front().dateKey), "20131130");
  EXPECT_EQ(FieldText(byClock.records.back().dateKey).substr(0, 6), "201403");
}

TEST_F(MakeSampleTest, NeverWritesOverAFileUnasked) {
  const std::vector<unsigned char> mine = {'m', 'i', 'n', 'e'};
  WriteBytes(path, mine);
  EXPECT_EQ(Make({path}), 2);
  EXPECT_EQ(err, "tallyfold-make-sample: " + path + " already exists; add --force to replace it\n");
  EXPECT_EQ(ReadBytes(path), mine);

  // The file is written beside its place first; a file of that name is not the tool's.
  const std::string temporary = SafeFileWriter::TempPathFor(path);
  WriteBytes(temporary, mine);
  // --force allows replacing OUT only, not the temporary file beside it. Both files must keep
  // their bytes.
  EXPECT_EQ(Make({path, "--force"}), 2);
  EXPECT_EQ(err, "tallyfold-make-sample: " + temporary + " is in the way; remove it and try again\n");
  EXPECT_EQ(ReadBytes(path), mine);
  EXPECT_EQ(ReadBytes(temporary), mine);

  std::filesystem::remove(temporary);
  EXPECT_EQ(Make({path, "--force"}), 0) << err;
  EXPECT_GT(Load(path).records.size(), 1u);
}

TEST_F(MakeSampleTest, BadOptionsWriteNothing) {
  // Months run from 1 to 120, so 0 and 121 lie just outside. With four months by default, an end
  // of 1980-03 begins in December 1979 and opens on 30 November.
  const std::vector<std::string> cases[] = {
      {},
      {path, "--months", "0"},
      {path, "--months", "121"},
      {path, "--months", "4x"},
      {path, "--end", "2013-13"},
      {path, "--end", "13-12"},
      {path, "--end", "2013-1"},
      {path, "--end", "2080-01"},
      {path, "--end", "1980-03"},  // would open in 1979
      {path, "--name", ""},
      {path, "--name", std::string(89, 'N')},
      {path, "--colour", "blue"},
      {path, path},
  };
  for (const auto& args : cases) {
    EXPECT_EQ(Make(args), 2) << (args.empty() ? "" : args.back());
    // rfind from position 0 finds the text only at the very start, so this checks the prefix; the
    // next check allows a single line.
    EXPECT_EQ(err.rfind("tallyfold-make-sample: ", 0), 0u) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_FALSE(FileExists(path)) << (args.empty() ? "" : args.back());
  }
  EXPECT_EQ(Make({"--help"}), 0);
  EXPECT_EQ(out.rfind("usage: tallyfold-make-sample OUT", 0), 0u) << out;
}

TEST_F(MakeSampleTest, FailedWriteLeavesNoFile) {
  tallyfold::testing::FaultyFileSystem files(platform::SystemFileSystem());
  // The failure comes when the finished temporary file should take its place, so both names are
  // checked: neither a half-made account nor the temporary file may stay behind.
  files.failReplace = true;
  EXPECT_EQ(Make({path}, files), 2);
  EXPECT_EQ(err.rfind("tallyfold-make-sample: could not write " + path, 0), 0u) << err;
  EXPECT_FALSE(FileExists(path));
  EXPECT_FALSE(FileExists(SafeFileWriter::TempPathFor(path)));
}

}  // namespace
}  // namespace tallyfold::sample

// Matching a statement against the register, and adding what is new: the faults users meet
// in other programs (an overlapping download doubled, two identical purchases taken as one,
// a repeated bank id dropping a row) must not happen.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "import/import_apply.h"
#include "import/import_plan.h"
#include "import/statement_file.h"
#include "import/statement_reader.h"
#include "store/account_file.h"
#include "support/fake_alerts.h"
#include "support/test_files.h"
#include "values/fixed_text.h"

namespace tallyfold::bank {
namespace {

using testing::MakeRecord;

// Amounts carry the bank's sign: money out is negative and has to pair with a record's payment, so
// -3.5 stands against a payment of 3.50. The year comes last because nearly all cases stay in
// 2013.
BankTransaction Bank(int month, int day, double amount, const std::string& name,
                     const std::string& check = {}, int year = 2013) {
  BankTransaction t;
  t.year = year, t.month = month, t.day = day;
  // Rounds instead of truncating, since a decimal amount is rarely exact in a double: 0.29 * 100
  // falls just under 29, and a plain cast would give 28 cents.
  t.cents = std::llround(amount * 100);
  t.name = name;
  t.checkNumber = check;
  return t;
}

// The status of each bank transaction: "new", or "match N" with the register position.
std::vector<std::string> Outcome(const std::vector<TransactionRecord>& register_,
                                 const std::vector<BankTransaction>& bank) {
  StatementAccount account;
  account.transactions = bank;
  std::vector<const TransactionRecord*> records;
  // Pointers are pushed in register order, so a row's matchedIndex is also the position in
  // register_ that the cases name.
  for (const TransactionRecord& r : register_) records.push_back(&r);
  const ImportPlan plan = BuildPlan(account, records);
  std::vector<std::string> outcome;
  for (const PlanRow& row : plan.rows) {
    // "other" keeps a refused or zero-amount row from passing as new; a case that expects "new"
    // then fails visibly.
    outcome.push_back(row.status == PlanStatus::Match ? "match " + std::to_string(row.matchedIndex)
                      : row.status == PlanStatus::New ? "new"
                                                      : "other");
  }
  return outcome;
}

using Lines = std::vector<std::string>;

// One table row: the register, the statement and one expected outcome per bank transaction, in the
// order of bank, not of the register.
struct MatchCase {
  const char* name;
  std::vector<TransactionRecord> records;
  std::vector<BankTransaction> bank;
  Lines expected;
};

TEST(Matching, Cases) {
  // Records give payment and then deposit, both positive. In the "nearest date" case the bank date
  // is 12/5 and the records lie 4, 1, 1 and 2 days away, so the five equal purchases take
  // positions 1, 2, 3 and 0, and the fifth finds nothing left. In the "same check number" case a
  // record 20 days off wins over one on the very date, because number 555 agrees.
  const MatchCase cases[] = {
      {"an overlapping download brings only what is not there",
       {MakeRecord(2013, 12, 1, "", "Rent", 850, 0), MakeRecord(2013, 12, 3, "", "Coffee", 3.5, 0)},
       {Bank(12, 1, -850, "RENT"), Bank(12, 3, -3.5, "COFFEE"), Bank(12, 5, -20, "GAS")},
       {"match 0", "match 1", "new"}},
      {"two identical coffees against one in the register",
       {MakeRecord(2013, 12, 3, "", "Coffee", 3.5, 0)},
       {Bank(12, 3, -3.5, "Coffee"), Bank(12, 3, -3.5, "Coffee")},
       {"match 0", "new"}},
      {"the same amount in the other column is another transaction",
       {MakeRecord(2013, 12, 3, "", "Refund", 0, 50)},
       {Bank(12, 3, -50, "Refund")},
       {"new"}},
      {"a cent apart is another transaction",
       {MakeRecord(2013, 12, 3, "", "Shop", 10.01, 0)},
       {Bank(12, 3, -10.00, "Shop")},
       {"new"}},
      {"seven days either way match, eight do not",
       {MakeRecord(2013, 12, 10, "", "A", 10, 0), MakeRecord(2013, 12, 10, "", "B", 11, 0),
        MakeRecord(2013, 12, 10, "", "C", 12, 0), MakeRecord(2013, 12, 10, "", "D", 13, 0)},
       {Bank(12, 17, -10, "A"), Bank(12, 3, -11, "B"), Bank(12, 18, -12, "C"), Bank(12, 2, -13, "D")},
       {"match 0", "match 1", "new", "new"}},
      {"the same check number and amount match at 30 days",
       {MakeRecord(2013, 11, 1, "1234", "Check", 100, 0)},
       {Bank(12, 1, -100, "CHECK 1234", "1234")},
       {"match 0"}},
      {"a check number against a record without one: the week's window",
       {MakeRecord(2013, 11, 1, "", "Check", 100, 0), MakeRecord(2013, 11, 28, "", "Check", 100, 0)},
       {Bank(12, 1, -100, "CHECK", "1234")},
       {"match 1"}},
      {"different check numbers never match",
       {MakeRecord(2013, 12, 1, "1001", "Check", 100, 0)},
       {Bank(12, 1, -100, "CHECK", "1002")},
       {"new"}},
      {"check numbers compare as numbers and a long one is read from the description",
       {MakeRecord(2013, 12, 1, "", "#104512 Check", 100, 0), MakeRecord(2013, 12, 1, "0077", "Check", 5, 0)},
       {Bank(12, 20, -100, "CHECK", "104512"), Bank(12, 30, -5, "CHECK", "77")},
       {"match 0", "match 1"}},
      {"the same check number wins over a nearer date",
       {MakeRecord(2013, 11, 20, "555", "Check", 100, 0), MakeRecord(2013, 12, 10, "", "Cash", 100, 0)},
       {Bank(12, 10, -100, "CHECK", "555")},
       {"match 0"}},
      {"a record two bank transactions could take goes to the one on its date",
       {MakeRecord(2013, 12, 5, "", "Gas", 20, 0)},
       {Bank(12, 2, -20, "Gas"), Bank(12, 5, -20, "Gas")},
       {"new", "match 0"}},
      {"the nearest date, then the earliest in the register",
       {MakeRecord(2013, 12, 1, "", "A", 7, 0), MakeRecord(2013, 12, 4, "", "B", 7, 0),
        MakeRecord(2013, 12, 4, "", "C", 7, 0), MakeRecord(2013, 12, 7, "", "D", 7, 0)},
       {Bank(12, 5, -7, "x"), Bank(12, 5, -7, "x"), Bank(12, 5, -7, "x"), Bank(12, 5, -7, "x"),
        Bank(12, 5, -7, "x")},
       {"match 1", "match 2", "match 3", "match 0", "new"}},
      {"a tie in distance goes to the earlier record in the register",
       {MakeRecord(2013, 12, 3, "", "A", 7, 0), MakeRecord(2013, 12, 7, "", "B", 7, 0)},
       {Bank(12, 5, -7, "x")},
       {"match 0"}},
      {"blank records and records without an amount are never matched",
       {MakeRecord(0, 0, 0, "", "", 0, 0), MakeRecord(2013, 12, 3, "", "Nothing", 0, 0)},
       {Bank(12, 3, -1, "x")},
       {"new"}},
  };
  for (const MatchCase& c : cases) {
    // A failed expectation does not stop the loop, so the remaining cases still run; the name in
    // the message tells which one failed.
    EXPECT_EQ(Outcome(c.records, c.bank), c.expected) << c.name;
  }
}

// A bank id that comes again with another amount is another transaction; the same
// transaction written twice (id, date, amount and text) is refused the second time.
TEST(Matching, ARepeatedBankIdIsAnotherTransactionUnlessRepeatedExactly) {
  const std::string ofx =
      "OFXHEADER:100\n\n<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS><BANKTRANLIST>\n"
      "<STMTTRN><DTPOSTED>20131202<TRNAMT>-3.50<FITID>7<NAME>Coffee</STMTTRN>\n"
      "<STMTTRN><DTPOSTED>20131202<TRNAMT>-9.00<FITID>7<NAME>Lunch</STMTTRN>\n"
      "<STMTTRN><DTPOSTED>20131202<TRNAMT>-3.50<FITID>7<NAME>Coffee</STMTTRN>\n"
      "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\n";
  const ReadResult read = ReadStatement(ofx, 0);
  ASSERT_EQ(read.outcome, ReadOutcome::Read);
  // Must stop the test on failure, because plan.rows is read by fixed index below.
  ASSERT_EQ(read.statement.accounts[0].transactions.size(), 3u);
  TransactionList list;
  *list.AppendBlank()->record = MakeRecord(2013, 12, 2, "", "Coffee", 3.5, 0);
  const ImportPlan plan = BuildPlan(read.statement.accounts[0], list);
  EXPECT_EQ(plan.rows[0].status, PlanStatus::Match);
  EXPECT_EQ(plan.rows[1].status, PlanStatus::New);
  EXPECT_EQ(plan.rows[2].status, PlanStatus::Refused);
  EXPECT_EQ(WhatHappens(plan.rows[2], 0), "Not imported: the same bank transaction as line 4");
  EXPECT_EQ(PlanSummary(plan),
            "3 transactions in the file: 1 new, 1 already in the register, 1 not imported.");
}

// Plans, imports what is new, then plans the same statement against the grown list. The two equal
// coffees are both new the first time, and each must find a record of its own the second time. The
// zero amount counts neither as new nor as matched, which leaves 5 of the 6 lines.
TEST(Matching, ImportingTheSameFileTwiceBringsNothingNew) {
  const std::string csv =
      "Date,Description,Amount,Check Number\n"
      "12/01/2013,Rent,-850.00,\n12/02/2013,Coffee,-3.50,\n12/02/2013,Coffee,-3.50,\n"
      "12/03/2013,Check,-45.00,123456\n12/04/2013,Pay,1500.00,\n12/05/2013,Zero,0.00,\n";
  const ReadResult read = ReadStatement(csv, 0);
  ASSERT_EQ(read.outcome, ReadOutcome::Read);
  TransactionList list;
  // The list starts with just the blank row that ends a register; blank rows never match, so the
  // first plan finds nothing there.
  list.AppendBlank();
  ImportPlan plan = BuildPlan(read.statement.accounts[0], list);
  EXPECT_EQ(PlanSummary(plan),
            "6 transactions in the file: 5 new, 0 already in the register, 1 with a zero amount.");
  // Copies the records out of the plan, since plan is assigned again after the insert.
  std::vector<TransactionRecord> chosen;
  for (const PlanRow& row : plan.rows) {
    if (row.status == PlanStatus::New) chosen.push_back(row.record);
  }
  InsertImported(list, chosen);
  plan = BuildPlan(read.statement.accounts[0], list);
  EXPECT_EQ(plan.newCount, 0u);
  EXPECT_EQ(plan.matchCount, 5u);
}

// Matching stays exact on a large register: every bank transaction finds its own record.
TEST(Matching, LargeRegisterEachRecordOnce) {
  std::vector<TransactionRecord> records;
  StatementAccount account;
  // Date and amount repeat together every 8400 rows: i = 0, 8400 and 16800 are all January 1 with
  // amount 1. Equal records therefore compete for equal bank lines. Only even rows get a bank
  // line, which makes 10000 of them against 20000 records.
  for (int i = 0; i < 20000; ++i) {
    const int day = 1 + i % 28;
    records.push_back(MakeRecord(2013, 1 + (i / 28) % 12, day, "", "x", 1 + i % 50, 0));
    if (i % 2 == 0) {
      account.transactions.push_back(Bank(1 + (i / 28) % 12, day, -(1 + i % 50), "x"));
    }
  }
  // Pointers are taken only once records is complete; a later push_back could move the elements
  // and leave them dangling.
  std::vector<const TransactionRecord*> pointers;
  for (const TransactionRecord& r : records) pointers.push_back(&r);
  const ImportPlan plan = BuildPlan(account, pointers);
  EXPECT_EQ(plan.matchCount, account.transactions.size());
  // The count alone would not notice one record given to two bank lines, so each index taken is
  // marked and may come up once.
  std::vector<bool> used(records.size(), false);
  for (const PlanRow& row : plan.rows) {
    ASSERT_FALSE(used[row.matchedIndex]);
    used[row.matchedIndex] = true;
  }
}

// A register read as a stream keeps only the records a statement could match; the plan made
// against those is the plan made against every record, ties between equal records included.
TEST(Matching, OnlyTheCandidatesGiveTheSamePlan) {
  // A fixed seed makes a failure repeatable. The remainder is used instead of a standard
  // distribution, whose results may differ between libraries.
  std::mt19937 random(20131215);
  auto below = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  std::vector<TransactionRecord> records;
  for (int i = 0; i < 3000; ++i) {
    // Register amounts run from 1 to 40, some with 50 cents added, while bank amounts below are
    // whole numbers from 1 to 60. So both sides hold amounts the other lacks, and there is
    // something to filter out. Check numbers come from the same 1000 to 1029 on both sides, so
    // that they agree or clash often.
    const double amount = 1 + below(40) + (below(3) == 0 ? 0.5 : 0.0);
    const bool deposit = below(5) == 0;
    const std::string num = below(3) == 0 ? std::to_string(1000 + below(30)) : "";
    records.push_back(MakeRecord(2013, 1 + below(12), 1 + below(28), num, "x",
                                 deposit ? 0 : amount, deposit ? amount : 0));
    if (below(50) == 0) records.back() = TransactionRecord{};  // a blank row
  }
  std::vector<StatementAccount> accounts(2);
  for (StatementAccount& account : accounts) {
    for (int i = 0; i < 400; ++i) {
      const double amount = (1 + below(60)) * (below(5) == 0 ? 1.0 : -1.0);
      account.transactions.push_back(Bank(1 + below(12), 1 + below(28), amount, "y",
                                          below(4) == 0 ? std::to_string(1000 + below(30)) : ""));
    }
    // A zero amount can match no record, and the plan must treat it alike with and without the
    // filter.
    account.transactions.push_back(Bank(3, 3, 0.0, "zero"));
  }
  // Built from both accounts at once, so the records kept must be enough for either account's
  // plan.
  const MatchCandidates candidates(accounts);
  std::vector<const TransactionRecord*> all;
  std::vector<const TransactionRecord*> kept;
  for (const TransactionRecord& record : records) {
    all.push_back(&record);
    if (candidates.MayMatch(record)) kept.push_back(&record);
  }
  // With 3000 records fewer than 2700 may be kept. A filter that let everything through would make
  // the comparison below pass without proving anything.
  ASSERT_LT(kept.size(), all.size() * 9 / 10);  // the filter does leave records out
  for (const StatementAccount& account : accounts) {
    const ImportPlan whole = BuildPlan(account, all);
    const ImportPlan streamed = BuildPlan(account, kept);
    ASSERT_EQ(whole.rows.size(), streamed.rows.size());
    // Guards against two plans that agree only because neither matched anything.
    EXPECT_GT(whole.matchCount, 50u);
    for (std::size_t i = 0; i < whole.rows.size(); ++i) {
      EXPECT_EQ(whole.rows[i].status, streamed.rows[i].status) << i;
      // Compares the record pointers and not matchedIndex: a position in kept is not the same
      // position in all once a record has been left out.
      EXPECT_EQ(whole.rows[i].matched, streamed.rows[i].matched) << i;
    }
  }
}

// Writes each row as date key, number and description with single spaces between. A record without
// a number shows two spaces in a row, and the blank row is just "  ".
std::vector<std::string> ListLines(const TransactionList& list) {
  std::vector<std::string> lines;
  for (const TransactionNode* n = list.head; n != nullptr; n = n->next) {
    lines.push_back(std::string(FieldText(n->record->dateKey)) + " " + n->record->numText + " " +
                    n->record->description);
  }
  return lines;
}

TEST(Applying, DateOrderAfterTheRecordsOfTheSameDateAndBeforeTheBlankRow) {
  TransactionList list;
  *list.AppendBlank()->record = MakeRecord(2013, 12, 1, "", "OPENING BALANCE", 0, 100, true);
  *list.AppendBlank()->record = MakeRecord(2013, 12, 5, "", "Old five", 1, 0);
  *list.AppendBlank()->record = MakeRecord(2013, 12, 9, "", "Old nine", 1, 0);
  list.AppendBlank();
  // Given out of date order on purpose. "New five" and "New five b" keep their order and follow
  // "Old five", while "Check five", which has a number, goes ahead of it. "New thirty" of November
  // even precedes the opening balance.
  const std::vector<TransactionNode*> added = InsertImported(
      list, {MakeRecord(2013, 12, 20, "", "New twenty", 1, 0), MakeRecord(2013, 12, 5, "", "New five", 1, 0),
             MakeRecord(2013, 11, 30, "", "New thirty", 1, 0), MakeRecord(2013, 12, 5, "12", "Check five", 1, 0),
             MakeRecord(2013, 12, 5, "", "New five b", 1, 0)});
  EXPECT_EQ(ListLines(list),
            (Lines{"20131130  New thirty", "20131201  OPENING BALANCE", "20131205 12 Check five",
                   "20131205  Old five", "20131205  New five", "20131205  New five b",
                   "20131209  Old nine", "20131220  New twenty", "  "}));
  ASSERT_EQ(added.size(), 5u);
  // The nodes come back in register order, not in the order given: "New thirty" was third in the
  // batch but has the earliest date.
  EXPECT_STREQ(added[0]->record->description, "New thirty");
  RemoveImported(list, added);
  EXPECT_EQ(ListLines(list), (Lines{"20131201  OPENING BALANCE", "20131205  Old five",
                                    "20131209  Old nine", "  "}));
}

// Starts each test from a saved account of two rows, the opening balance and the blank row, in a
// temporary folder. Tests then compare both the file's bytes and the list in memory with that
// start.
class ApplyingToAFile : public ::testing::Test {
 protected:
  void SetUp() override {
    account.header = testing::MakeHeader("Checking");
    account.currentAccountPath = folder.Path("CHECK1.CKB");
    account.accountOpen = true;
    *account.list.AppendBlank()->record = MakeRecord(2013, 12, 1, "", "OPENING BALANCE", 0, 100, true);
    account.list.AppendBlank();
    // A fatal failure in SetUp keeps the test body from running, so no test works on an account
    // that was never saved.
    ASSERT_TRUE(SaveAccount(account, file, alerts));
    before = testing::ReadBytes(account.currentAccountPath);
  }

  testing::TempFolder folder;
  testing::FakeAlerts alerts;
  // Passes work on to the real file system, with write failures on request. It must be declared
  // before file, which is constructed from it and from alerts.
  testing::FaultyFileSystem files{platform::SystemFileSystem()};
  DataFile file{files, alerts};
  AccountState account;
  std::vector<unsigned char> before;
};

TEST_F(ApplyingToAFile, OneSaveHoldsEveryImportedRecord) {
  const ImportResult result =
      ApplyImport(account, file, alerts, {MakeRecord(2013, 12, 2, "", "A", 5, 0), MakeRecord(2013, 12, 3, "", "B", 0, 7)});
  ASSERT_TRUE(result.saved);
  EXPECT_EQ(result.added.size(), 2u);
  const std::vector<unsigned char> after = testing::ReadBytes(account.currentAccountPath);
  // Compares the whole file, so an extra, missing or misplaced record shows, as does a lost blank
  // row at the end. The expected bytes use the header as it stands in memory after the import.
  EXPECT_EQ(after, testing::AccountBytes(account.header,
                                         {MakeRecord(2013, 12, 1, "", "OPENING BALANCE", 0, 100, true),
                                          MakeRecord(2013, 12, 2, "", "A", 5, 0),
                                          MakeRecord(2013, 12, 3, "", "B", 0, 7), TransactionRecord{}}));
  EXPECT_EQ(ImportedMessage(2), "2 transactions imported.");
  EXPECT_EQ(ImportedMessage(1), "1 transaction imported.");
}

TEST_F(ApplyingToAFile, AFailedSaveChangesNothing) {
  // Set here and not in the fixture, so that SetUp's own save goes through and before holds a good
  // file.
  files.failWriteNumber = 1;
  const ImportResult result = ApplyImport(account, file, alerts, {MakeRecord(2013, 12, 2, "", "A", 5, 0)});
  EXPECT_FALSE(result.saved);
  EXPECT_EQ(testing::ReadBytes(account.currentAccountPath), before);
  // The records must leave the list as well; otherwise the next successful save would write an
  // import that was reported as failed.
  EXPECT_EQ(ListLines(account.list), (Lines{"20131201  OPENING BALANCE", "  "}));
  EXPECT_EQ(alerts.shown.size(), 1u);
}

TEST_F(ApplyingToAFile, ABalanceBeyondTheDisplayIsRefusedWithNothingChanged) {
  // Eleven deposits of 999,999.99 come to 10,999,999.89, and with the opening 100.00 the balance
  // would reach 11,000,099.89.
  std::vector<TransactionRecord> many(11, MakeRecord(2013, 12, 2, "", "Big", 0, 999999.99));
  const ImportResult result = ApplyImport(account, file, alerts, many);
  EXPECT_FALSE(result.saved);
  EXPECT_EQ(alerts.OnlyText(), "The ending balance will be too large to display correctly.");
  EXPECT_EQ(testing::ReadBytes(account.currentAccountPath), before);
  // Still the opening balance and the blank row: none of the eleven records stays behind in
  // memory.
  EXPECT_EQ(account.list.size(), 2u);
}

}  // namespace
}  // namespace tallyfold::bank

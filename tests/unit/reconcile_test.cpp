// Reconcile's core: the cleared balance and the difference through ticks, the history of
// statements and what changed since the last one, a reconcile finished later and resumed,
// Undo Last Reconcile after the register moved on, and the sidecar read tolerantly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "features/reconcile.h"
#include "store/outside_change.h"
#include "support/fake_alerts.h"
#include "support/test_files.h"
#include "values/dates.h"
#include "values/fixed_text.h"

namespace tallyfold {
namespace {

using testing::MakeRecord;

// Each test gets a real account file in its own temporary folder and drives the reconcile
// functions against it. SetUp saves and loads the standard account, a test changes it through
// Finish or directly on the list, and Reopen then shows what survived on disk. The checks compare
// file bytes, sidecar records and R marks, so they cover memory and disk alike.
class ReconcileTest : public ::testing::Test {
 protected:
  // The numbers recur in the tests: 1000 - 500 - 3.50 + 1200 - 42.10 = 1654.40 with every July
  // record cleared, and 1696.50 when Grocer is left out. The August Coffee repeats a July
  // description and amount, but falls after the 31 July statement.
  void SetUp() override {
    dates.SetDateFormat(0);
    Open({MakeRecord(2026, 7, 1, "", "OPENING BALANCE", 0, 1000, true),
          MakeRecord(2026, 7, 2, "101", "Rent", 500, 0), MakeRecord(2026, 7, 3, "", "Coffee", 3.5, 0),
          MakeRecord(2026, 7, 10, "", "Pay", 0, 1200), MakeRecord(2026, 7, 20, "102", "Grocer", 42.1, 0),
          MakeRecord(2026, 8, 2, "", "Coffee", 3.5, 0)});
  }

  // The account saved with these records and a blank last one, then opened as the program does.
  void Open(const std::vector<TransactionRecord>& records) {
    // The records go through a separate state and the normal save, so the account under test holds
    // just what loading the file gives. A failed assertion here returns from this helper alone,
    // which is why it must be void.
    AccountState fresh;
    fresh.header = testing::MakeHeader("Checking");
    fresh.currentAccountPath = folder.Path("CHECK1.CKB");
    fresh.accountOpen = true;
    for (const TransactionRecord& r : records) *fresh.list.AppendBlank()->record = r;
    // The list ends in a blank record, and it is saved with the others.
    fresh.list.AppendBlank();
    ASSERT_TRUE(SaveAccount(fresh, file, alerts));
    Reopen();
  }

  // As the program opens the account: its file and its sidecars, an empty undo history.
  void Reopen() {
    // A new state drops everything held in memory, so node pointers and sessions taken before this
    // call must not be used after it.
    account = std::make_unique<AccountState>();
    account->currentAccountPath = folder.Path("CHECK1.CKB");
    AccountFileFacts facts;
    // Loading comes first because it fills the list and the facts: the stamp and the record count
    // below are both taken from them.
    ASSERT_TRUE(LoadAccount(account->currentAccountPath, account->header, account->list, file, alerts, &facts));
    account->accountOpen = true;
    RememberAccountFile(*account, facts.stamp);
    LoadAccountSidecars(*account, files, alerts);
    // Arming after the load makes the loaded account the starting point, so a step found in the
    // history later was made after this call.
    account->history.Arm(*account, facts.recordCount);
    account->list.RecomputeBalances();
  }

  // Reads the file from disk each time, so comparing two results compares what was saved and not
  // the state in memory.
  std::vector<unsigned char> AccountBytes() { return testing::ReadBytes(folder.Path("CHECK1.CKB")); }
  std::string SidecarFile() { return folder.Path("CHECK1.TFR"); }

  // Counts down on matching records only: which = 0 gives the July Coffee, which = 1 the August
  // one. It returns null when there are too few matches, and callers use the result unchecked
  // where the record is known to exist.
  TransactionNode* NodeOf(const std::string& description, int which = 0) {
    for (TransactionNode* node = account->list.head; node != nullptr; node = node->next) {
      if (FieldText(node->record->description) == description && which-- == 0) return node;
    }
    return nullptr;
  }

  // The register's R marks, as the descriptions of the marked records in order.
  std::vector<std::string> Marked() {
    // The opening balance carries R from the start, so it heads this list even before a reconcile.
    std::vector<std::string> marked;
    for (const TransactionNode* node = account->list.head; node != nullptr; node = node->next) {
      if (IsReconciled(*node->record)) marked.emplace_back(FieldText(node->record->description));
    }
    return marked;
  }

  // Ticks the shown rows with these descriptions.
  void Tick(ReconcileSession& session, const std::vector<std::string>& descriptions) {
    // Only rows the session shows are reached, and every shown row with a given description is
    // ticked. With a statement of 31 July, "Coffee" therefore ticks one row, and a description
    // that is not shown is passed over silently.
    for (std::size_t row = 0; row < session.RowCount(); ++row) {
      for (const std::string& d : descriptions) {
        if (FieldText(session.Row(row).node->record->description) == d) session.SetTicked(row, true);
      }
    }
  }

  ReconcileOutcome Finish(const std::string& dateKey, double ending,
                          const std::vector<std::string>& descriptions, bool adjust = false) {
    // The session is built anew from the current list, with the ending balance turned into whole
    // cents, so 1696.5 becomes 169650. The done day passed below is the same day as the fixed
    // clock.
    ReconcileSession session(account->list, dateKey, AmountCents(ending));
    Tick(session, descriptions);
    return FinishReconcile(*account, session, adjust, "20260805", file, alerts);
  }

  // Declaration order matters from here on: members are built top to bottom, and dates needs clock
  // and alerts, while file needs files and alerts.
  testing::TempFolder folder;
  testing::FakeAlerts alerts;
  testing::FixedClock clock{2026, 8, 5};
  DateConverter dates{clock, alerts};
  testing::FaultyFileSystem files{platform::SystemFileSystem()};
  DataFile file{files, alerts};
  // Replaced as a whole by Reopen. Declared last, it is destroyed before the members above it.
  std::unique_ptr<AccountState> account;
};

// The difference is the statement less the cleared balance, and the cleared balance is the
// reconciled opening plus ticked deposits less ticked payments. For the adjusting case that is
// 1000 - 500 = 500.00 cleared and 496.50 - 500.00 = -3.50.
TEST_F(ReconcileTest, TheClearedBalanceAndTheDifferenceFollowTheTicks) {
  struct Case {
    const char* name;
    std::vector<TransactionRecord> records;
    std::vector<std::string> ticked;
    double statement;
    const char* cleared;
    const char* difference;
  };
  const TransactionRecord opening = MakeRecord(2026, 7, 1, "", "OPENING BALANCE", 0, 1000, true);
  // The last case sums 9,999,999.99 + 999,999,999.99 - 999,999.99 = 1,008,999,999.99. In cents
  // this is far beyond 32 bits, so it also holds the totals to a wider type.
  const std::vector<Case> cases = {
      {"an empty statement", {opening, MakeRecord(2026, 7, 2, "", "Rent", 500, 0)}, {}, 1000, "1,000.00",
       "0.00"},
      {"all ticked",
       {opening, MakeRecord(2026, 7, 2, "", "Rent", 500, 0), MakeRecord(2026, 7, 3, "", "Pay", 0, 1234.56)},
       {"Rent", "Pay"}, 1734.56, "1,734.56", "0.00"},
      {"a difference to adjust", {opening, MakeRecord(2026, 7, 2, "", "Rent", 500, 0)}, {"Rent"}, 496.5,
       "500.00", "-3.50"},
      {"under half a cent", {opening, MakeRecord(2026, 7, 2, "", "Rent", 500, 0)}, {"Rent"}, 500.004,
       "500.00", "0.00"},
      {"amounts at the display limit",
       {MakeRecord(2026, 7, 1, "", "OPENING BALANCE", 0, 9999999.99, true),
        MakeRecord(2026, 7, 2, "", "Big", 0, 999999999.99), MakeRecord(2026, 7, 3, "", "Out", 999999.99, 0)},
       {"Big", "Out"}, 0, "1,008,999,999.99", "-1,008,999,999.99"},
  };
  for (const Case& c : cases) {
    Open(c.records);
    // The statement is rounded to cents before anything is compared: 500.004 becomes 50000, and
    // the difference is exactly zero.
    ReconcileSession session(account->list, "20260731", AmountCents(c.statement));
    Tick(session, c.ticked);
    EXPECT_EQ(CentsAmountText(session.ClearedCents()), c.cleared) << c.name;
    EXPECT_EQ(CentsAmountText(session.DifferenceCents()), c.difference) << c.name;
    // Unticking everything gives the opening balance back.
    for (std::size_t row = 0; row < session.RowCount(); ++row) session.SetTicked(row, false);
    // Some rows were never ticked, and unticking those must change nothing: in the first case the
    // balance stays 1,000.00 and does not rise by Rent's 500. Whole cents allow the exact
    // comparison.
    EXPECT_EQ(session.ClearedCents(), session.openingCents()) << c.name;
  }
}

// The count chooses the wording, not the total: no ticks gives a sentence without an amount, one
// tick takes the singular, and two ticks adding up to zero still state "total 0.00". Counts get
// thousands separators as amounts do.
TEST(ReconcileTickedTotalsTest, EachCountIsWordedApartFromItsTotal) {
  struct Case {
    std::size_t count;
    std::int64_t cents;
    const char* payments;
    const char* deposits;
  };
  const Case cases[] = {
      {0, 0, "No payments ticked", "No deposits ticked"},
      {1, 125000, "1 payment ticked, total 1,250.00", "1 deposit ticked, total 1,250.00"},
      {4, 62085, "4 payments ticked, total 620.85", "4 deposits ticked, total 620.85"},
      {2, 0, "2 payments ticked, total 0.00", "2 deposits ticked, total 0.00"},
      {1234, 100000012, "1,234 payments ticked, total 1,000,000.12",
       "1,234 deposits ticked, total 1,000,000.12"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TickedPaymentsText(c.count, c.cents), c.payments);
    EXPECT_EQ(TickedDepositsText(c.count, c.cents), c.deposits);
  }
}

TEST_F(ReconcileTest, TheListHoldsTheUnreconciledUpToTheStatementDateWithItsCountsAndKeys) {
  // 1654.40 is the balance with all four July rows ticked, so ticking all of them must bring the
  // difference to zero.
  ReconcileSession session(account->list, "20260731", AmountCents(1654.4));
  std::vector<std::string> rows;
  for (std::size_t row = 0; row < session.RowCount(); ++row) {
    rows.emplace_back(FieldText(session.Row(row).node->record->description));
  }
  EXPECT_EQ(rows, (std::vector<std::string>{"Rent", "Coffee", "Pay", "Grocer"}));
  session.TickAllShown();
  // The payments are 500 + 3.50 + 42.10 = 545.60, and Pay is the one deposit.
  EXPECT_EQ(session.tickedPayments(), 3u);
  EXPECT_EQ(session.tickedDeposits(), 1u);
  EXPECT_EQ(CentsAmountText(session.tickedPaymentCents()), "545.60");
  EXPECT_EQ(session.DifferenceCents(), 0);
  // Typed digits find the first row with that amount; "Show later transactions" adds August.
  EXPECT_EQ(session.FindAmount("350"), 1);
  // The digits are read as cents without a point, so "4210" finds Grocer's 42.10 in row 3,
  // counting from 0.
  EXPECT_EQ(session.FindAmount("4210"), 3);
  // The second argument is the row where the search starts. It does not wrap round to the July
  // Coffee in row 1, so the answer is -1 until the August Coffee is shown as row 4.
  EXPECT_EQ(session.FindAmount("350", 2), -1);
  session.ShowLater(true);
  EXPECT_EQ(session.RowCount(), 5u);
  EXPECT_EQ(session.FindAmount("350", 2), 4);
  // With nothing ticked, the cleared balance is the opening 1,000.00, which equals this statement.
  // The question is worded all the same, with 0.00 in both places.
  EXPECT_EQ(AdjustmentQuestion(ReconcileSession(account->list, "20260731", AmountCents(1000)), dates),
            "The statement and the cleared balance differ by 0.00. Add a transaction of 0.00 dated "
            "07/31/26 with the description \"Reconcile adjustment\", marked R?");
}

TEST_F(ReconcileTest, FinishMarksTheTickedInOneUndoableSaveAndKeepsTheStatement) {
  const std::vector<unsigned char> before = AccountBytes();
  // 1000 - 500 - 3.50 + 1200 = 1696.50, so the ticks meet the statement and no adjustment is
  // needed.
  const ReconcileOutcome outcome = Finish("20260731", 1696.5, {"Rent", "Coffee", "Pay"});
  ASSERT_TRUE(outcome.saved);
  EXPECT_EQ(Marked(), (std::vector<std::string>{"OPENING BALANCE", "Rent", "Coffee", "Pay"}));
  ASSERT_TRUE(account->history.CanUndo());
  // The step counts the three newly marked records. The opening balance was already marked and is
  // not among them.
  EXPECT_EQ(StepName(*account->history.NextUndo(), dates), "Reconcile (3 transactions)");
  const ReconcileMemory memory = ReadReconcileMemory(account->sidecars.of(SidecarKind::Reconcile));
  ASSERT_NE(memory.Last(), nullptr);
  EXPECT_EQ(memory.Last()->dateKey, "20260731");
  EXPECT_EQ(memory.Last()->endingCents, 169650);
  EXPECT_EQ(memory.Last()->transactions, 3u);
  EXPECT_EQ(memory.Last()->doneKey, "20260805");
  // Only the marks changed in the file: the first byte of records 2 to 4, after the header.
  std::vector<unsigned char> expected = before;
  // The header and each record take 128 bytes, and records count from 0 here. Rent, Coffee and Pay
  // therefore have their marks at offsets 256, 384 and 512; any other changed byte fails the
  // comparison.
  for (const std::size_t record : {1, 2, 3}) expected[128 + record * 128] = 'R';
  EXPECT_EQ(AccountBytes(), expected);
  // Ctrl+Z gives the earlier file back.
  account->history.Undo(*account);
  {
    // Undo has changed only the state in memory so far, and the save writes it out. The inner
    // block ends the replay as soon as that save is done.
    UndoReplay replay(account->history);
    ASSERT_TRUE(SaveAccount(*account, file, alerts));
  }
  EXPECT_EQ(AccountBytes(), before);
  // Undoing takes the remembered statement back together with the marks. Otherwise a statement
  // would remain whose records are no longer marked.
  EXPECT_EQ(ReadReconcileMemory(account->sidecars.of(SidecarKind::Reconcile)).Last(), nullptr);
}

TEST_F(ReconcileTest, AnAdjustmentFinishesInTheSameStep) {
  // The ticks clear 1,696.50, which is 3.50 short of 1700, so the adjustment has to be a deposit
  // of 3.50.
  const ReconcileOutcome outcome = Finish("20260731", 1700, {"Rent", "Coffee", "Pay"}, true);
  ASSERT_TRUE(outcome.saved);
  const TransactionNode* adjustment = NodeOf("Reconcile adjustment");
  ASSERT_NE(adjustment, nullptr);
  EXPECT_TRUE(IsReconciled(*adjustment->record));
  EXPECT_EQ(FieldText(adjustment->record->dateKey), "20260731");
  EXPECT_EQ(adjustment->record->deposit, 3.5);
  // The adjustment takes its place by the statement date, after Grocer of 20 July and before the
  // August Coffee, and not at the end of the list.
  EXPECT_EQ(FieldText(adjustment->prev->record->description), "Grocer");
  // Three ticked records and the adjustment make four, so a single undo step covers them all.
  EXPECT_EQ(StepName(*account->history.NextUndo(), dates), "Reconcile (4 transactions)");
  EXPECT_EQ(ReconciledTotalCents(account->list), 170000);
}

TEST_F(ReconcileTest, TheChangedSinceListNamesEditedDeletedAndUnmarkedRecords) {
  // All four July records become members of the statement. Pay is left alone afterwards and must
  // not appear among the changes.
  ASSERT_TRUE(Finish("20260731", 1654.4, {"Rent", "Coffee", "Pay", "Grocer"}).saved);
  // An edit, a delete and an unmark, each saved as the register does.
  SetFieldText(NodeOf("Rent")->record->description, "Rent July");
  // The record was written to directly, so the list has to be told. The lookup uses the new
  // description because the old one no longer matches.
  account->list.RecordChanged(NodeOf("Rent July"));
  ASSERT_TRUE(SaveAccount(*account, file, alerts));
  // The first match is the July Coffee, the one that belongs to the statement.
  account->list.RemoveNode(NodeOf("Coffee"));
  ASSERT_TRUE(SaveAccount(*account, file, alerts));
  NodeOf("Grocer")->record->mark[0] = '\0';
  account->list.RecordChanged(NodeOf("Grocer"));
  ASSERT_TRUE(SaveAccount(*account, file, alerts));
  // Reloading makes the comparison below rest on what the sidecar file kept about each member, not
  // on state left in memory.
  Reopen();

  const ReconcileMemory memory = ReadReconcileMemory(account->sidecars.of(SidecarKind::Reconcile));
  std::vector<std::string> lines;
  for (const ChangedMember& changed : ChangedSinceLastStatement(memory, account->list)) {
    lines.push_back(DescribeChangedMember(changed, dates));
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"Edited: 07/02/26 101 Rent -500.00 (now 07/02/26 101 Rent July -500.00)",
                                             "Deleted: 07/03/26 Coffee -3.50",
                                             "Unmarked: 07/20/26 102 Grocer -42.10"}));
  // Rent July is still marked, so the marked records now give 1000 - 500 + 1200 = 1700.00. That is
  // 45.60 above 1,654.40: the 3.50 of the deleted Coffee and the 42.10 of the unmarked Grocer.
  EXPECT_EQ(LastStatementMismatch(memory, ReconciledTotalCents(account->list), dates),
            "The reconciled transactions no longer add up to the last statement's ending balance of "
            "1,654.40 (07/31/26): they are 45.60 higher.");
  // A total equal to the statement's ending balance gives an empty text, whatever else changed in
  // the records.
  EXPECT_EQ(LastStatementMismatch(memory, 165440, dates), "");
}

TEST_F(ReconcileTest, FinishLaterKeepsTheTicksAcrossAReloadAndLeavesTheAccountFile) {
  const std::vector<unsigned char> before = AccountBytes();
  {
    // The inner block ends this session before Reopen replaces the list it was built on.
    ReconcileSession session(account->list, "20260731", AmountCents(1696.5));
    Tick(session, {"Coffee", "Pay"});
    ASSERT_TRUE(FinishReconcileLater(*account, session, file, alerts));
  }
  // Postponing puts no R marks in the account file; the ticks are kept in the sidecar alone.
  EXPECT_EQ(AccountBytes(), before);
  Reopen();
  const ReconcileMemory memory = ReadReconcileMemory(account->sidecars.of(SidecarKind::Reconcile));
  ASSERT_TRUE(memory.postponed.present);
  EXPECT_EQ(memory.postponed.dateKey, "20260731");
  EXPECT_EQ(memory.postponed.endingCents, 169650);
  ReconcileSession session(account->list, memory.postponed.dateKey, memory.postponed.endingCents);
  // The reload made new nodes, so the ticks are matched by the record details that were stored,
  // not by pointer.
  session.TickRemembered(memory.postponed.ticked);
  std::vector<std::string> ticked;
  for (const ReconcileCandidate* c : session.Ticked()) ticked.emplace_back(FieldText(c->node->record->description));
  EXPECT_EQ(ticked, (std::vector<std::string>{"Coffee", "Pay"}));
  // Finishing forgets the postponed reconcile; Cancel of a new one has nothing to forget.
  Tick(session, {"Rent"});
  // Rent brings the cleared balance to the remembered 1,696.50, so finishing works without an
  // adjustment.
  ASSERT_TRUE(FinishReconcile(*account, session, false, "20260805", file, alerts).saved);
  EXPECT_FALSE(ReadReconcileMemory(account->sidecars.of(SidecarKind::Reconcile)).postponed.present);
}

TEST_F(ReconcileTest, UndoLastReconcileFindsRecordsMovedAndEditedAndNamesThoseMissing) {
  ASSERT_TRUE(Finish("20260731", 1654.4, {"Rent", "Coffee", "Pay", "Grocer"}).saved);
  // Days later: a record put in before them all (every position moves), one edited, one deleted.
  TransactionNode* early = account->list.InsertBlankBeforeNode(account->list.head->next);
  *early->record = MakeRecord(2026, 7, 1, "", "Fee", 1, 0);
  account->list.RecordChanged(early);
  ASSERT_TRUE(SaveAccount(*account, file, alerts));
  // Pay keeps its R mark but no longer has the amount stored with the statement, so it has to be
  // found despite the edit.
  NodeOf("Pay")->record->deposit = 1250;
  account->list.RecordChanged(NodeOf("Pay"));
  ASSERT_TRUE(SaveAccount(*account, file, alerts));
  account->list.RemoveNode(NodeOf("Coffee"));
  ASSERT_TRUE(SaveAccount(*account, file, alerts));
  Reopen();

  const ReconcileOutcome outcome = UndoLastReconcile(*account, file, alerts);
  ASSERT_TRUE(outcome.saved);
  // The opening balance was marked before this reconcile and is no member of its statement, so its
  // mark stays.
  EXPECT_EQ(Marked(), (std::vector<std::string>{"OPENING BALANCE"}));
  // Rent, Pay and Grocer lose their marks. The August Coffee has the same description and amount
  // as the deleted one but another date, and it is not taken for it.
  EXPECT_EQ(UndoLastReconcileMessage(outcome, dates),
            "The R marks of 3 transactions were taken off.\nThese could not be found:\n07/03/26 Coffee -3.50");
  EXPECT_EQ(StepName(*account->history.NextUndo(), dates), "Unreconcile (3 transactions)");
  EXPECT_EQ(ReadReconcileMemory(account->sidecars.of(SidecarKind::Reconcile)).Last(), nullptr);
}

// Reopen starts with an empty undo history, so here the marks can come off only through what the
// sidecar remembers, unlike with Ctrl+Z.
TEST_F(ReconcileTest, UndoLastReconcileGivesTheEarlierFileBackAfterAReopen) {
  const std::vector<unsigned char> before = AccountBytes();
  ASSERT_TRUE(Finish("20260731", 1696.5, {"Rent", "Coffee", "Pay"}).saved);
  // Shows that finishing did change the file, without which the equality at the end would prove
  // nothing.
  ASSERT_NE(AccountBytes(), before);
  Reopen();
  const ReconcileMemory memory = ReadReconcileMemory(account->sidecars.of(SidecarKind::Reconcile));
  ASSERT_NE(memory.Last(), nullptr);
  EXPECT_EQ(UndoLastReconcileQuestion(*memory.Last(), dates),
            "Undo the reconcile of the statement of 07/31/26 (3 transactions)? Their R marks are taken off.");
  ASSERT_TRUE(UndoLastReconcile(*account, file, alerts).saved);
  EXPECT_EQ(AccountBytes(), before);
}

TEST_F(ReconcileTest, TheReaderPassesOverDamagedAndHostileRecords) {
  // The leading tab matters: after "50000\t" it closes an empty deposit field, while after "50000"
  // alone it leaves the record one field short.
  const std::string identity = "\t@\t20260702\t101\tRent\t50000\t\t1";
  const std::vector<std::string> hostile = {
      "S",
      "S\t1\t20260731\t100\t1",                         // a field short
      "S\tx\t20260731\t100\t1\t20260805",               // not a number
      "S\t1\t2026073\t100\t1\t20260805",                // not a date key
      "S\t99999999999999999999\t20260731\t1\t1\t20260805",  // too long a number
      "S\t1\t20260731\t--5\t1\t20260805",               // not an amount
      "M\t1\t20260702\t101\tRent\t50000" + identity,    // a field short
      "M\t1\t20260702\t101\tRent\tfifty\t" + identity,  // not an amount
      "K\t@\t20260702",                                 // a cut identity
      "P\t20260731",                                    // no balance
      "Z\t1",                                           // an unknown tag
  };
  // A negative ending balance is valid, unlike "--5" above. The statement number 2 is shared by
  // the S and M records, which ties the member to its statement.
  const std::vector<std::string> good = {"S\t2\t20260731\t-2500\t1\t20260805",
                                         "M\t2\t20260702\t101\tRent\t50000\t" + identity,
                                         "K" + identity};
  SidecarState sidecar;
  sidecar.records = hostile;
  // The good records come last, so they are found only if the reader carries on after each damaged
  // one.
  sidecar.records.insert(sidecar.records.end(), good.begin(), good.end());
  const ReconcileMemory memory = ReadReconcileMemory(sidecar);
  ASSERT_EQ(memory.statements.size(), 1u);
  EXPECT_EQ(memory.statements[0].endingCents, -2500);
  ASSERT_EQ(memory.members.size(), 1u);
  EXPECT_EQ(memory.members[0].now.description, "Rent");
  // Ticks without a postponed statement are no postponed reconcile.
  EXPECT_FALSE(memory.postponed.present);
  // The only P record has no balance and is dropped, so the well-formed K record has nothing to
  // belong to.
  EXPECT_TRUE(memory.postponed.ticked.empty());
}

// A sidecar that cannot be read is said once, left byte for byte, and reconciling still works.
TEST_F(ReconcileTest, AnUnreadableSidecarIsLeftAloneAndReconcilingGoesOn) {
  const std::string damaged = "Tallyfold reconcile 1\nS\t1\n";
  testing::WriteBytes(SidecarFile(), std::vector<unsigned char>(damaged.begin(), damaged.end()));
  // Clears alerts from the set-up, so the count below covers this one reopening.
  alerts.shown.clear();
  Reopen();
  ASSERT_EQ(alerts.shown.size(), 1u);
  EXPECT_EQ(alerts.shown[0].text, "Tallyfold cannot read " + SidecarFile() +
                                      ", a file it keeps beside the account. It leaves the file as it is "
                                      "and works without it until the account is opened again.");
  ASSERT_TRUE(Finish("20260731", 1696.5, {"Rent", "Coffee", "Pay"}).saved);
  EXPECT_EQ(Marked(), (std::vector<std::string>{"OPENING BALANCE", "Rent", "Coffee", "Pay"}));
  // Finish has saved the account by now, so this also shows that a later save does not write over
  // the unreadable sidecar.
  EXPECT_EQ(testing::ReadBytes(SidecarFile()), std::vector<unsigned char>(damaged.begin(), damaged.end()));
}

}  // namespace
}  // namespace tallyfold

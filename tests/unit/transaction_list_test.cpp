/*
 * Checks the order, running balances, views, page tops and date ranges of the transaction list,
 * first with small worked amounts and then with thousands of records against a slow reference
 * walk. Records are written straight into nodes, so a balance is up to date only after the list
 * has been told to recompute or update. Calls that take a row number reach their record through
 * rowNodes, so tests locate the top and fill the rows before using them. The Current view hides
 * reconciled records and starts from their sum, while the All view runs through every record from
 * zero.
 */
#include "ledger/transaction_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "register/row_texts.h"
#include "support/fake_alerts.h"
#include "support/test_files.h"
#include "values/dates.h"
#include "values/fixed_text.h"

namespace tallyfold {
namespace {

using testing::FakeAlerts;
using testing::FixedClock;
using testing::MakeRecord;

class ListTest : public ::testing::Test {
 protected:
  TransactionList list;
  // The fixed day is what date ranges fall back to when the view holds no dated record, so tests
  // can expect 20131215.
  FixedClock clock{2013, 12, 15};
  FakeAlerts alerts;
  // Built from the clock and the alerts, so it must be declared after both: members are
  // constructed in the order of their declaration.
  DateConverter dates{clock, alerts};

  // Overwrites the record of a fresh node at the tail without telling the list. Balances and
  // viewCount are stale until the test recomputes them.
  TransactionNode* Add(const TransactionRecord& record) {
    TransactionNode* node = list.AppendBlank();
    *node->record = record;
    return node;
  }
  TransactionNode* Add(int y, int m, int d, const char* num, double payment, double deposit,
                       bool reconciled = false, const char* description = "") {
    return Add(MakeRecord(y, m, d, num, description, payment, deposit, reconciled));
  }

  // What the register does when it shows the list from topNode: one node per row.
  void FillRows() {
    // Clearing first leaves null in the rows below the last record, so no row keeps a node from an
    // earlier fill.
    list.rowNodes.fill(nullptr);
    TransactionNode* node = list.topNode;
    for (int row = 0; row < GridRows && node != nullptr; node = node->next) {
      // A hidden record is passed over without using up a row, because row advances only when a
      // node is stored.
      if (!list.IsVisible(*node)) continue;
      list.rowNodes[row++] = node;
    }
  }

  // Walks the links rather than the rows, so records hidden in the current view are listed too.
  std::vector<std::string> Descriptions() const {
    std::vector<std::string> texts;
    for (auto* n = list.head; n != nullptr; n = n->next) {
      texts.emplace_back(FieldText(n->record->description));
    }
    return texts;
  }
  // Reads the value stored in each node as it stands, so it is meaningful only right after a
  // recompute.
  std::vector<double> Balances() const {
    std::vector<double> balances;
    for (auto* n = list.head; n != nullptr; n = n->next) balances.push_back(n->balance);
    return balances;
  }
};

TEST_F(ListTest, NewAccountOpensWithTheOpeningBalanceInBothViews) {
  Add(2013, 11, 30, "", 0, 1000.0, true, "OPENING BALANCE");
  list.AppendBlank();

  EXPECT_EQ(list.RecomputeBalances(), BalanceStatus::WithinLimits);
  EXPECT_EQ(list.openingBalance, 1000.0);
  EXPECT_EQ(list.endingBalance, 1000.0);
  EXPECT_EQ(list.viewCount, 1);  // only the blank record shows
  // Index 0 counts within the view. The reconciled opening record is hidden, so the top is the
  // blank one at the tail.
  list.LocateTop(0);
  EXPECT_EQ(list.topNode, list.tail);

  list.view = ViewFilter::All;
  list.RecomputeBalances();
  EXPECT_EQ(list.viewCount, 2);
  EXPECT_EQ(list.head->balance, 1000.0);
  // The opening balance is the sum of the reconciled records in either view, even where the All
  // view does not start from it.
  EXPECT_EQ(list.openingBalance, 1000.0);
  EXPECT_EQ(list.endingBalance, 1000.0);
}

TEST_F(ListTest, RunningBalancesSnapResiduesToAPositiveZero) {
  Add(2013, 1, 1, "", 0, 0.10);
  Add(2013, 1, 2, "", 0, 0.20);
  // In binary, 0.10 + 0.20 - 0.30 leaves about 5.6e-17 instead of zero. Such a residue must be
  // snapped, or the balance would not compare equal to 0.0.
  Add(2013, 1, 3, "", 0.30, 0);
  for (ViewFilter view : {ViewFilter::Current, ViewFilter::All}) {
    list.view = view;
    list.RecomputeBalances();
    EXPECT_EQ(list.tail->balance, 0.0);
    // The sign needs its own check because 0.0 and -0.0 compare equal, yet a negative zero can be
    // printed with a minus sign.
    EXPECT_FALSE(std::signbit(list.tail->balance));
    EXPECT_EQ(list.endingBalance, 0.0);
    EXPECT_EQ(BalanceFieldText(list.endingBalance), "0.00");
  }
}

TEST_F(ListTest, CurrentFoldsReconciledRecordsIntoTheOpeningBalance) {
  Add(2013, 1, 1, "", 0, 500.0, true);
  Add(2013, 1, 2, "", 20.0, 0);
  Add(2013, 1, 3, "", 30.0, 0, true);
  Add(2013, 1, 4, "", 0, 5.0);

  list.RecomputeBalances();
  EXPECT_EQ(list.openingBalance, 470.0);
  EXPECT_EQ(list.viewCount, 2);
  // Reconciled records come first: 500, then 500 - 30 = 470, the opening balance. The others go on
  // from there: 470 - 20 = 450 and 450 + 5 = 455. Each node keeps the balance of its own chain, so
  // the values do not follow list order.
  EXPECT_EQ(Balances(), (std::vector<double>{500.0, 450.0, 470.0, 455.0}));
  EXPECT_EQ(list.endingBalance, 455.0);

  list.view = ViewFilter::All;
  list.RecomputeBalances();
  EXPECT_EQ(list.openingBalance, 470.0);
  // Here the chain follows the list: 500, less 20 is 480, less 30 is 450, plus 5 is 455. Both
  // views end at the same amount.
  EXPECT_EQ(Balances(), (std::vector<double>{500.0, 480.0, 450.0, 455.0}));
  EXPECT_EQ(list.endingBalance, 455.0);
  EXPECT_EQ(list.viewCount, 4);
}

TEST_F(ListTest, AllViewWithASingleRecordEndsAtThatRecord) {
  Add(2013, 1, 1, "", 12.5, 0);
  list.view = ViewFilter::All;
  list.RecomputeBalances();
  // The chain starts from zero, so one payment of 12.5 must already show in the ending balance.
  EXPECT_EQ(list.endingBalance, -12.5);
  EXPECT_EQ(list.viewCount, 1);
}

// Each call here must accept a list without nodes. Those that return a node give null, counts and
// balances stay at zero, and the rest change nothing.
TEST_F(ListTest, EmptyListIsAValidState) {
  for (ViewFilter view : {ViewFilter::Current, ViewFilter::All}) {
    list.view = view;
    EXPECT_EQ(list.RecomputeBalances(), BalanceStatus::WithinLimits);
    EXPECT_EQ(list.viewCount, 0);
    EXPECT_EQ(list.openingBalance, 0.0);
    EXPECT_EQ(list.endingBalance, 0.0);
    list.LocateTop(5);
    EXPECT_EQ(list.topNode, nullptr);
    list.ReorderEditedRecord(0);
    EXPECT_EQ(list.InsertBlankBefore(0), nullptr);
    list.DeleteRowRecord(0);
    list.RemoveTail();
    std::string first, last;
    list.GetDateRange(first, last, dates);
    EXPECT_EQ(list.PageEndIndex(), 0);
  }
}

TEST_F(ListTest, BalanceStatusReportsTheLimitThatWasPassed) {
  // Reconciled records adding up to 10,000,000.00: the opening balance is too large.
  for (int i = 0; i < 10; ++i) Add(2013, 1, 1, "", 0, 1000000.0, true);
  EXPECT_EQ(list.RecomputeBalances(), BalanceStatus::OpeningTooLarge);
  EXPECT_EQ(BalanceFieldText(list.openingBalance), "*,***,***.**");

  // A later unreconciled balance below the lower limit: status 2 wins.
  Add(2013, 1, 2, "", 999999.99, 0);
  // With the payment above, this makes 21. After 20 the balance is 10,000,000.00 - 19,999,999.80 =
  // -9,999,999.80, which still fits; the last one takes it to -10,999,999.79, beyond the limit.
  // The opening balance is still too large, but the ending status is reported over it.
  for (int i = 0; i < 20; ++i) Add(2013, 1, 3, "", 999999.99, 0);
  EXPECT_EQ(list.RecomputeBalances(), BalanceStatus::EndingTooLarge);
  EXPECT_EQ(BalanceFieldText(list.endingBalance), "-*,***,***.**");
}

// In the All view the running balance starts with the first record on its own; that record is
// checked against the display like every other (a file from elsewhere may start with an
// unreconciled amount the register cannot show).
TEST_F(ListTest, TheFirstRecordOfTheAllViewIsCheckedAgainstTheDisplay) {
  const struct {
    double payment;
    double deposit;
    BalanceStatus all;
  } cases[] = {
      {0, 10000000.0, BalanceStatus::EndingTooLarge},
      {10000000.0, 0, BalanceStatus::EndingTooLarge},
      {0, 9999999.99, BalanceStatus::WithinLimits},
      {9999999.99, 0, BalanceStatus::WithinLimits},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.deposit - c.payment);
    // The same list serves all the cases, so the records of the previous one must go first.
    list.ClearList();
    Add(2013, 1, 1, "", c.payment, c.deposit);
    list.view = ViewFilter::All;
    EXPECT_EQ(list.RecomputeBalances(), c.all);
    // A later record that brings the balance back does not hide it.
    Add(2013, 1, 2, "", c.deposit, c.payment);
    // The second record swaps payment and deposit, so the ending balance returns to zero. The
    // status covers the balance at each record, not just the last one.
    EXPECT_EQ(list.RecomputeBalances(), c.all);
    EXPECT_EQ(list.endingBalance, 0.0);
    list.view = ViewFilter::Current;
    // Neither record is reconciled, so the Current view also starts from zero and meets the same
    // balances.
    EXPECT_EQ(list.RecomputeBalances(), c.all);
  }
}

TEST_F(ListTest, ReportBalanceStatusShowsItsMessageAfterClosingFind) {
  int closed = 0;
  // A status within the limits shows no message and must not run the callback either, or
  // committing an ordinary amount would close Find.
  ReportBalanceStatus(BalanceStatus::WithinLimits, alerts, [&] { ++closed; });
  EXPECT_TRUE(alerts.shown.empty());
  EXPECT_EQ(closed, 0);

  ReportBalanceStatus(BalanceStatus::OpeningTooLarge, alerts, [&] { ++closed; });
  // The callback may be left out. This call passes none, so the count below stays at 1 although
  // two messages are shown.
  ReportBalanceStatus(BalanceStatus::EndingTooLarge, alerts);
  ASSERT_EQ(alerts.shown.size(), 2u);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(alerts.shown[0].text,
            "The opening balance will be too large to display correctly. This transaction with "
            "this amount cannot be reconciled (R).");
  EXPECT_EQ(alerts.shown[1].text, "The ending balance will be too large to display correctly.");
  for (const Alert& box : alerts.shown) {
    EXPECT_EQ(box.caption, "Data Entry Error");
    EXPECT_EQ(box.icon, AlertIcon::Information);
    EXPECT_EQ(box.owner.kind, AlertOwner::Kind::MainWindow);
  }
}

TEST_F(ListTest, SameDateRecordsOrderNumbersFirstThenUnnumbered) {
  // Entered in this order, each committed from the last row.
  for (const char* num : {"", "105", "101"}) {
    // The record without a number is described as none, so the expected order can be read from the
    // descriptions.
    Add(2013, 5, 1, num, 1, 0, false, num[0] != '\0' ? num : "none");
    list.LocateTop(0);
    FillRows();
    // The new record is at the tail. All records here are unreconciled and the top is index 0, so
    // its row is the list size less one.
    list.ReorderEditedRecord(static_cast<int>(list.size()) - 1);
  }
  EXPECT_EQ(Descriptions(), (std::vector<std::string>{"101", "105", "none"}));
}

TEST_F(ListTest, AnEarlierYearMovesUpPastLaterRecordsButNotPastABlank) {
  Add(2013, 1, 1, "", 1, 0, false, "a");
  list.AppendBlank();
  Add(2013, 2, 1, "", 1, 0, false, "b");
  Add(2013, 3, 1, "", 1, 0, false, "c");
  TransactionNode* edited = Add(2012, 6, 1, "", 1, 0, false, "moved");
  list.LocateTop(0);
  FillRows();
  // The edited record passes c and b, which are later than 2012, and stops below the blank. Record
  // a is later too, but the blank keeps it from being compared. Records move between nodes while
  // the nodes keep their places, so c ends up in the edited node.
  list.ReorderEditedRecord(4);
  EXPECT_EQ(Descriptions(), (std::vector<std::string>{"a", "", "moved", "b", "c"}));
  // The node stays in its row; it now holds the record that was above it.
  EXPECT_EQ(list.rowNodes[4], edited);
  EXPECT_EQ(FieldText(edited->record->description), "c");
}

TEST_F(ListTest, ALaterDateMovesDownPastBlanksAndNoDateStaysPut) {
  TransactionNode* first = Add(2014, 1, 1, "", 1, 0, false, "moved");
  list.AppendBlank();
  Add(2013, 2, 1, "", 1, 0, false, "b");
  list.LocateTop(0);
  FillRows();
  // Moving down differs from moving up: the blank does not stop the record, which goes on past b
  // because 2014 is later.
  list.ReorderEditedRecord(0);
  EXPECT_EQ(Descriptions(), (std::vector<std::string>{"", "b", "moved"}));
  EXPECT_EQ(list.rowNodes[0], first);

  list.ClearList();
  Add(2014, 1, 1, "", 1, 0, false, "dated");
  Add(MakeRecord(0, 0, 0, "", "undated", 1, 0));
  list.LocateTop(0);
  FillRows();
  // A record without a date has nothing to be ordered by, so it stays where it was entered.
  list.ReorderEditedRecord(1);
  EXPECT_EQ(Descriptions(), (std::vector<std::string>{"dated", "undated"}));
}

TEST_F(ListTest, ReorderKeepsTheTopRecordOfTheView) {
  for (int day = 1; day <= 30; ++day) Add(2013, 4, day, "", 1, 0);
  list.RecomputeBalances();
  list.topIndex = 10;
  list.LocateTop(list.topIndex);
  FillRows();
  TransactionNode* top = list.topNode;
  // With the top at index 10, row 5 is index 15, the record of April 16. Moving it to the head
  // shifts the fifteen records before it down one node, including those above the page.
  list.rowNodes[5]->record->year = 2011;
  list.ReorderEditedRecord(5);
  EXPECT_EQ(int{list.head->record->year}, 2011);
  // The comparison is of nodes, not contents: after the shift this node holds the record of April
  // 10 instead of April 11, and the page still starts at the same index.
  EXPECT_EQ(list.topNode, top);  // still the eleventh node
}

TEST_F(ListTest, LocateTopCountsOnlyTheRecordsOfTheView) {
  Add(2013, 1, 1, "", 0, 1, true, "r0");
  Add(2013, 1, 2, "", 0, 1, false, "u0");
  Add(2013, 1, 3, "", 0, 1, true, "r1");
  Add(2013, 1, 4, "", 0, 1, false, "u1");
  Add(2013, 1, 5, "", 0, 1, false, "u2");
  // Indexes count shown records only, so r0 and r1 take none and u1 has index 1 although it is the
  // fourth in the list.
  const std::pair<int, const char*> current[] = {{0, "u0"}, {1, "u1"}, {2, "u2"}};
  for (const auto& [index, name] : current) {
    list.LocateTop(index);
    EXPECT_EQ(FieldText(list.topNode->record->description), name) << index;
  }
  list.view = ViewFilter::All;
  list.LocateTop(2);
  EXPECT_EQ(FieldText(list.topNode->record->description), "r1");

  // Every record reconciled: index 0 stops on the tail.
  list.ClearList();
  list.view = ViewFilter::Current;
  Add(2013, 1, 1, "", 0, 1, true, "r0");
  Add(2013, 1, 2, "", 0, 1, true, "r1");
  list.RecomputeBalances();
  EXPECT_EQ(list.viewCount, 0);
  list.LocateTop(0);
  EXPECT_EQ(list.topNode, list.tail);
  // A blank record is not reconciled, so it belongs to the Current view and gives an otherwise
  // empty view one row.
  list.AppendBlank();
  list.RecomputeBalances();
  EXPECT_EQ(list.viewCount, 1);
}

TEST_F(ListTest, PageEndIndexLeavesRoomForTheNewRow) {
  // The result is the count less 18, but never below zero: 19 gives 1 and 100 gives 82.
  const std::pair<int, int> cases[] = {{0, 0}, {17, 0}, {18, 0}, {19, 1}, {100, 82}};
  for (const auto& [count, index] : cases) {
    // The count is set by hand while the list has no nodes, which shows that the result depends on
    // viewCount and not on a walk.
    list.viewCount = count;
    EXPECT_EQ(list.PageEndIndex(), index) << count;
  }
}

TEST_F(ListTest, InsertAndDeleteKeepTheLinksAndTheRowsSound) {
  Add(2013, 1, 1, "", 1, 0, false, "a");
  Add(2013, 1, 2, "", 1, 0, false, "b");
  list.LocateTop(0);
  FillRows();

  TransactionNode* inserted = list.InsertBlankBefore(0);
  EXPECT_EQ(list.head, inserted);
  // Row 0 held the top node, so the blank inserted before it must become the new top, or it would
  // lie above the page.
  EXPECT_EQ(list.topNode, inserted);
  EXPECT_EQ(Descriptions(), (std::vector<std::string>{"", "a", "b"}));
  // Rows run from 0 to GridRows - 1. A number outside them must be refused before it is used to
  // index rowNodes.
  EXPECT_EQ(list.InsertBlankBefore(GridRows), nullptr);
  EXPECT_EQ(list.InsertBlankBefore(-1), nullptr);

  // The rows have not been filled again since the first insertion, so row 1 still refers to b
  // although b is now third in the list.
  list.InsertBlankBefore(1);  // before "b"
  EXPECT_EQ(Descriptions(), (std::vector<std::string>{"", "a", "", "b"}));
  EXPECT_EQ(list.size(), 4u);

  list.LocateTop(0);
  FillRows();
  // Row 3 is b, the tail. Its row entry must be cleared along with the node, or the grid would
  // keep a pointer to a deleted node, and tail must step back to the blank.
  list.DeleteRowRecord(3);
  EXPECT_EQ(list.rowNodes[3], nullptr);
  EXPECT_EQ(FieldText(list.tail->record->description), "");
  // This node is both the head and the top of the page, so head and topNode must each move on to a
  // node that still exists.
  list.DeleteRowRecord(0);
  EXPECT_EQ(list.rowNodes[0], nullptr);
  EXPECT_NE(list.topNode, nullptr);
  EXPECT_EQ(list.head->prev, nullptr);
  EXPECT_EQ(Descriptions(), (std::vector<std::string>{"a", ""}));

  list.RemoveTail();
  EXPECT_EQ(Descriptions(), (std::vector<std::string>{"a"}));
  EXPECT_EQ(list.tail, list.head);
  EXPECT_EQ(list.tail->next, nullptr);
  // Removing the only node must clear topNode as well as the ends of the list.
  list.RemoveTail();
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(list.topNode, nullptr);
}

TEST_F(ListTest, DateRangeOfTheView) {
  Add(2013, 1, 5, "", 0, 1, true);
  Add(2013, 2, 1, "", 0, 1);
  Add(2013, 3, 1, "", 0, 1);
  Add(2013, 4, 1, "", 0, 1, true);
  list.AppendBlank();
  Add(2013, 6, 1, "", 0, 1);
  std::string first, last;

  list.GetDateRange(first, last, dates);
  // Reconciled records do not count in the Current view, so January 5 and April 1 are left out at
  // either end. The blank does not end the search here, so June 1 is still found.
  EXPECT_EQ(first, "20130201");
  EXPECT_EQ(last, "20130601");

  list.view = ViewFilter::All;
  list.GetDateRange(first, last, dates);
  EXPECT_EQ(first, "20130105");
  EXPECT_EQ(last, "20130401");  // the record before the first blank one

  // No unreconciled dated record: today's date twice.
  list.ClearList();
  list.view = ViewFilter::Current;
  Add(2013, 1, 5, "", 0, 1, true);
  list.AppendBlank();
  list.GetDateRange(first, last, dates);
  // The only dated record is reconciled and the other is blank, so the range falls back to the day
  // of the fixed clock.
  EXPECT_EQ(first, "20131215");
  EXPECT_EQ(last, "20131215");

  // Nothing dated in the All view (no account, or only a blank row): today's date twice too.
  list.view = ViewFilter::All;
  for (const bool blankRow : {false, true}) {
    list.ClearList();
    if (blankRow) list.AppendBlank();
    list.GetDateRange(first, last, dates);
    EXPECT_EQ(first, "20131215") << blankRow;
    EXPECT_EQ(last, "20131215") << blankRow;
  }
}

// The balances the list keeps by block, after every kind of change it is told of, against a
// plain walk of every record in order: value for value (bit for bit), the opening and ending
// balances, the view's count, the status and the top of any page. The account is large
// enough for several blocks, and bursts of insertions and removals split and empty them.
struct PlainWalk {
  // One entry for each record in list order, hidden ones included, so the index matches a walk
  // along the links.
  std::vector<double> balances;
  double opening = 0.0;
  double ending = 0.0;
  int viewCount = 0;
  BalanceStatus status = BalanceStatus::WithinLimits;
};

// The reference makes two passes. The first sums the reconciled records for the opening balance;
// the second runs through the shown records, starting from that sum in the Current view and from
// zero in the All view, where it overwrites the balances the first pass gave to reconciled
// records.
PlainWalk WalkEveryRecord(const TransactionList& list) {
  // A negative zero also lies within the range and comes out as the positive literal, so the
  // result never holds -0.0.
  auto snap = [](double v) { return (v > -0.001 && v < 0.001) ? 0.0 : v; };
  // The limits themselves still fit: 9,999,999.99 is accepted and 10,000,000.00 is not.
  auto beyond = [](double v) { return v > 9999999.99 || v < -9999999.99; };
  PlainWalk walk;
  for (auto* n = list.head; n != nullptr; n = n->next) walk.balances.push_back(0.0);
  double total = 0.0;
  std::size_t i = 0;
  for (auto* n = list.head; n != nullptr; n = n->next, ++i) {
    if (!IsReconciled(*n->record)) continue;
    // The order of the operations matters. Floating-point sums depend on grouping, and the
    // comparison is bit for bit, so this must stay deposit, less payment, plus the total so far.
    walk.balances[i] = total = snap(n->record->deposit - n->record->payment + total);
    if (beyond(total)) walk.status = BalanceStatus::OpeningTooLarge;
  }
  walk.opening = total;
  double running = list.view == ViewFilter::Current ? total : 0.0;
  i = 0;
  for (auto* n = list.head; n != nullptr; n = n->next, ++i) {
    if (list.view == ViewFilter::Current && IsReconciled(*n->record)) continue;
    walk.balances[i] = running = snap(n->record->deposit - n->record->payment + running);
    ++walk.viewCount;
    // Set in the second pass, so it replaces an opening status. Neither status is taken back when
    // a later record returns the balance to the range.
    if (beyond(running)) walk.status = BalanceStatus::EndingTooLarge;
  }
  walk.ending = running;
  return walk;
}

// The shown records nearest a position, found through the blocks, are those a walk finds: in
// both views, with reconciled runs longer than a block, before the first shown record and
// after the last.
TEST_F(ListTest, TheShownRecordsNearAPositionAreThoseAWalkFinds) {
  // In the Current view the shown records are 1500 to 1999, with view indexes 0 to 499, and 4100
  // to 4699, with 500 to 1099.
  for (int i = 0; i < 5000; ++i) {
    // Reconciled: the first 1,500, a run of 2,100 in the middle and the last 300.
    const bool reconciled = i < 1500 || (i >= 2000 && i < 4100) || i >= 4700;
    *list.AppendBlank()->record = MakeRecord(2000 + i / 365, 1, 1, "", "x", 1.0, 0.0, reconciled);
  }
  list.RecomputeBalances();
  // Finds the last shown record before the position and the first one at or after it. For position
  // 3000 in the Current view these are index 499 at 1999 and index 500 at 4100. A shown record
  // exactly at the position counts as after.
  const auto walk = [&](std::uint64_t position) {
    TransactionList::ShownNear near;
    std::int64_t viewIndex = 0;
    std::uint64_t at = 0;
    for (const TransactionNode* node = list.head; node != nullptr; node = node->next, ++at) {
      if (!list.IsVisible(*node)) continue;
      if (at < position) {
        near.before = viewIndex, near.beforeAt = at;
      } else {
        near.after = viewIndex, near.afterAt = at;
        break;
      }
      ++viewIndex;
    }
    return near;
  };
  for (const ViewFilter view : {ViewFilter::Current, ViewFilter::All}) {
    list.view = view;
    list.UpdateBalances();
    // The positions sit on and beside the edges of the runs and on multiples of 1024 or one below.
    // Position 0 has nothing before it, and in the Current view 4700 and 4999 have nothing after
    // them.
    for (const std::uint64_t position : {0, 1, 1023, 1024, 1499, 1500, 1501, 2047, 2500, 3000, 4100,
                                         4101, 4699, 4700, 4999}) {
      const TransactionList::ShownNear expected = walk(position);
      const TransactionList::ShownNear found = list.ShownRecordsNear(position);
      SCOPED_TRACE("position " + std::to_string(position));
      EXPECT_EQ(found.before, expected.before);
      EXPECT_EQ(found.after, expected.after);
      // A negative index means there is no such record, and then the position beside it carries no
      // meaning and is not compared.
      if (expected.before >= 0) { EXPECT_EQ(found.beforeAt, expected.beforeAt); }
      if (expected.after >= 0) { EXPECT_EQ(found.afterAt, expected.afterAt); }
    }
  }
}

TEST_F(ListTest, KeptBalancesMatchAPlainWalkAfterEveryKindOfChange) {
  // The seed is fixed so that a failing step, named by the trace below, can be run again.
  std::mt19937 random(20131215);
  auto below = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
  // Cents mostly; now and then an amount a file from elsewhere may hold, and swings that take
  // the balances beyond the display and back.
  const double odd[] = {0.005, 1e-300, -0.0, 0.1, 0.2, 2.675, 999999999.99, 6e6, 0.0004};
  // Payment and deposit are drawn separately, so a record may hold both, one or neither. About a
  // third are reconciled, and about one amount in twenty comes from the odd values.
  auto fill = [&](TransactionRecord& record) {
    const int year = 1990 + static_cast<int>(below(30));
    const int day = 1 + static_cast<int>(below(28));
    const bool reconciled = below(3) == 0;
    double amount = static_cast<double>(below(200000)) / 100.0;
    if (below(20) == 0) amount = odd[below(std::size(odd))];
    record = MakeRecord(year, 1 + static_cast<int>(below(12)), day, below(4) == 0 ? "101" : "",
                        "x", below(2) == 0 ? amount : 0.0, below(2) == 0 ? 0.0 : amount,
                        reconciled);
  };
  // Counts along the links from the head, apart from the blocks under test. An index at or past
  // the end gives null, so callers draw it below the list size.
  auto nodeAt = [&](std::size_t index) {
    TransactionNode* n = list.head;
    for (; index > 0 && n != nullptr; --index) n = n->next;
    return n;
  };
  for (int i = 0; i < 2500; ++i) fill(*list.AppendBlank()->record);
  list.RecomputeBalances();

  // Count is the number of kinds and is never drawn itself, since the random value stays below it.
  enum Change { Insert, Burst, Remove, RemoveRun, Edit, Reorder, Append, Switch, Reload, Count };
  for (int step = 0; step < 300; ++step) {
    const auto change = static_cast<Change>(below(Count));
    SCOPED_TRACE("step " + std::to_string(step) + " change " + std::to_string(change));
    // Often at the head or where the first rebuild started a block, the edges of blocks.
    std::size_t at = below(list.size());
    // A third of the steps aim at an edge, half of those at the head. The minimum keeps the index
    // valid once removals have left fewer than 1025 records.
    if (below(3) == 0) at = below(2) == 0 ? 0 : std::min<std::size_t>(1024, list.size() - 1);
    switch (change) {
      case Insert: {
        TransactionNode* node = list.InsertBlankBeforeNode(nodeAt(at));
        fill(*node->record);
        // The list linked in a blank and cannot see the record being filled afterwards, so it must
        // be told, or its kept sums would still be those of the blank.
        list.RecordChanged(node);
        break;
      }
      case Burst: {  // enough in one place to split its block
        TransactionNode* next = nodeAt(at);
        for (int k = 0; k < 2100; ++k) {
          // Each new node goes directly before the same neighbour, so all 2,100 gather at one
          // point instead of spreading over the blocks.
          TransactionNode* node = list.InsertBlankBeforeNode(next);
          fill(*node->record);
          list.RecordChanged(node);
        }
        break;
      }
      case Remove:
        // At least one record must remain, because the random index is taken modulo the list size.
        if (list.size() > 1) list.RemoveNode(nodeAt(at));
        break;
      case RemoveRun:  // enough to empty a block
        // The list shrinks during the run, so the index is reduced again each time. It wraps to an
        // earlier place once it passes the end.
        for (int k = 0; k < 1500 && list.size() > 1; ++k) list.RemoveNode(nodeAt(at % list.size()));
        break;
      case Edit: {
        TransactionNode* node = nodeAt(at);
        if (below(2) == 0) {
          fill(*node->record);
        } else {
          // Switching only the mark leaves the amounts alone but moves the record between the
          // reconciled sum and the unreconciled chain, which changes balances far from the record
          // itself.
          node->record->mark[0] = IsReconciled(*node->record) ? '\0' : 'R';
        }
        if (below(2) == 0) {
          // Both ways of reporting a changed record are tried, and the full comparison below must
          // hold after either.
          list.UpdateBalances(node);
        } else {
          list.RecordChanged(node);
        }
        break;
      }
      case Reorder: {  // a new date, the record moved to its place as a commit does
        TransactionNode* node = nodeAt(at);
        fill(*node->record);
        list.RecordChanged(node);
        list.rowNodes.fill(nullptr);
        // Reordering finds the record through its row. Any node can be put in row 0, so records
        // anywhere in the list can be moved without showing their page.
        list.rowNodes[0] = node;
        list.ReorderEditedRecord(0);
        break;
      }
      case Append:
        fill(*list.AppendBlank()->record);
        list.RecordChanged(list.tail);
        break;
      case Switch:
        // The view is simply assigned, with no call to the list. The next request for a balance
        // must notice the switch by itself.
        list.view = list.view == ViewFilter::All ? ViewFilter::Current : ViewFilter::All;
        break;
      case Reload:  // records written in place that the list is not told of one by one
        for (auto* n = list.head; n != nullptr; n = n->next) {
          if (below(50) == 0) fill(*n->record);
        }
        // Changes made behind the list's back need one of these two calls: either compute
        // everything now, or mark it all out of date and leave the work to the next request.
        if (below(2) == 0) {
          list.RecomputeBalances();
        } else {
          list.BalancesOutOfDate();
        }
        break;
      case Count:
        break;
    }
    // Asking for a few balances first, as a page does, must not spoil the rest.
    for (int k = 0; k < 3; ++k) list.BalanceOf(*nodeAt(below(list.size())));

    const BalanceStatus status = list.UpdateBalances();
    const PlainWalk walk = WalkEveryRecord(list);
    ASSERT_EQ(status, walk.status);
    ASSERT_EQ(list.viewCount, walk.viewCount);
    // The bytes are compared because equality would accept -0.0 for 0.0.
    ASSERT_EQ(std::memcmp(&list.openingBalance, &walk.opening, sizeof(double)), 0)
        << list.openingBalance << " " << walk.opening;
    ASSERT_EQ(std::memcmp(&list.endingBalance, &walk.ending, sizeof(double)), 0)
        << list.endingBalance << " " << walk.ending;
    std::size_t i = 0;
    int viewIndex = 0;
    TransactionNode* lastShown = nullptr;
    std::vector<TransactionNode*> shown;
    for (auto* n = list.head; n != nullptr; n = n->next, ++i) {
      // Asked for through the list rather than read from the node, since the value stored there
      // may not have been brought up to date.
      const double kept = list.BalanceOf(*n);
      ASSERT_EQ(std::memcmp(&kept, &walk.balances[i], sizeof kept), 0)
          << "record " << i << ": " << kept << " " << walk.balances[i];
      if (list.IsVisible(*n)) shown.push_back(n), lastShown = n, ++viewIndex;
    }
    for (const int index : {0, 1, viewIndex / 2, list.PageEndIndex(), viewIndex - 1,
                            viewIndex, viewIndex + 5}) {
      // An index at or past the number of shown records stops on the last one shown, or on the
      // tail when the view shows nothing.
      list.LocateTop(index);
      TransactionNode* expected = index < static_cast<int>(shown.size())
                                      ? shown[static_cast<std::size_t>(std::max(index, 0))]
                                      : (lastShown != nullptr ? lastShown : list.tail);
      ASSERT_EQ(list.topNode, expected) << "top index " << index;
    }
  }
}

TEST_F(ListTest, RowTextsAreTheRegisterDisplay) {
  TransactionNode* node = Add(2013, 12, 15, "101", 0, 12345.6, true, "Paycheck");
  // The balance is set by hand and passed as an argument, so the text shows this value and not one
  // computed from the record. At 10,000,000.00 it is just past the limit and is masked with
  // asterisks.
  node->balance = 10000000.0;
  dates.SetDateFormat(1);
  const RowTexts texts = RowDisplayTexts(*node->record, node->balance, dates);
  // Format 1 writes day, month and a two-digit year. The zero payment leaves its field empty
  // instead of showing 0.00.
  EXPECT_EQ(texts, (RowTexts{"R", "15/12/13", "101", "Paycheck", "", "12,345.60",
                             "*,***,***.**"}));
}

}  // namespace
}  // namespace tallyfold

/*
 * Checks the figures, axes and placements behind an account's reports against values worked out by
 * hand. Most of the figure tests fill a TransactionList and pass it with an ExportRange to
 * ComputeReport, while a few feed records straight to a ReportBuilder and take the result from
 * Finish. The results are read either field by field or as the tab-separated text of MonthsTsv and
 * DescriptionsTsv, which pins down grouping, order and rounding together. The axis and placement
 * tests need no account: they pass plain numbers, dates and rectangles and check the ticks, labels
 * and positions that come back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "features/export_range.h"
#include "reports/report_axes.h"
#include "reports/report_figures.h"
#include "reports/report_placement.h"
#include "support/fake_alerts.h"
#include "support/test_files.h"
#include "values/dates.h"

namespace tallyfold::reports {
namespace {

using testing::FakeAlerts;
using testing::FixedClock;
using testing::MakeRecord;

// A small account worked out by hand. Its running balance in the All view:
//   R 01/05/13 OPENING BALANCE  deposit      100.00     100.00
//   R 01/20/13 Rent             payment      150.00     -50.00
//     01/20/13 Pay              deposit       80.00      30.00
//     (February: nothing)
//     03/02/13 Rent             payment      150.00    -120.00
//     03/31/13 Grocer           payment  999,999.99  -1,000,119.99
//     04/01/13 Pay              deposit  999,999.99    -120.00
//     04/15/13 Grocer           payment       12.34    -132.34
//     (a blank record)
class ReportTest : public ::testing::Test {
 protected:
  // The order of these calls matters: the two records of January 20 take the balance to -50.00 and
  // then to 30.00, and the tests expect the second value for that date. The list ends with a blank
  // record, so each test of this fixture also covers a record without a date.
  ReportTest() {
    Add(MakeRecord(2013, 1, 5, "", "OPENING BALANCE", 0, 100.00, true));
    Add(MakeRecord(2013, 1, 20, "", "Rent", 150.00, 0, true));
    Add(MakeRecord(2013, 1, 20, "", "Pay", 0, 80.00));
    Add(MakeRecord(2013, 3, 2, "", "Rent", 150.00, 0));
    Add(MakeRecord(2013, 3, 31, "", "Grocer", 999999.99, 0));
    Add(MakeRecord(2013, 4, 1, "", "Pay", 0, 999999.99));
    Add(MakeRecord(2013, 4, 15, "", "Grocer", 12.34, 0));
    list.AppendBlank();
  }
  // AppendBlank links a new node first and its record is then overwritten in place. The fixture
  // itself does not call RecomputeBalances, so the expected balances rest on the records' amounts
  // alone.
  void Add(const TransactionRecord& record) { *list.AppendBlank()->record = record; }

  // Builds a from-to range from dates typed as month/day/year. A failed read is reported with
  // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
  // function that returns one. The mode is set by hand afterwards, since the tests treat a plain
  // ExportRange{} as the whole account.
  ExportRange Range(const char* from, const char* to) {
    ExportRange range;
    EXPECT_EQ(ReadRangeEntry(range, from, to, dates), RangeEntryError::None);
    range.mode = RangeFromTo;
    return range;
  }

  TransactionList list;
  // Members are constructed in the order they are declared, so clock and alerts must stay above
  // dates, which is built from both.
  FixedClock clock{2013, 12, 15};
  FakeAlerts alerts;
  DateConverter dates{clock, alerts};
};

TEST_F(ReportTest, AllTheBalanceOnePointPerDateWithItsLowestAndHighest) {
  const ReportFigures figures = ComputeReport(list, ExportRange{});
  ASSERT_TRUE(figures.hasData);
  struct Point {
    const char* key;
    double balance;
  };
  // Seven dated records give six points, because January 20 holds two of them. That date shows
  // 30.00, the balance after Pay, and not the -50.00 reached in between after Rent.
  const Point expected[] = {{"20130105", 100.00},   {"20130120", 30.00},
                            {"20130302", -120.00},  {"20130331", -1000119.99},
                            {"20130401", -120.00},  {"20130415", -132.34}};
  // The sizes must agree before the loop runs, as it indexes expected by the position in
  // figures.points. A fatal check stops the test before it could read past the array.
  ASSERT_EQ(figures.points.size(), std::size(expected));
  for (std::size_t i = 0; i < figures.points.size(); ++i) {
    SCOPED_TRACE(expected[i].key);
    EXPECT_STREQ(figures.points[i].dateKey, expected[i].key);
    EXPECT_NEAR(figures.points[i].balance, expected[i].balance, 1e-6);
  }
  EXPECT_NEAR(figures.lowest, -1000119.99, 1e-6);
  // lowestPoint and highestPoint are indexes into points: 3 is March 31 and 0 is January 5, the
  // opening balance.
  EXPECT_EQ(figures.lowestPoint, 3u);
  EXPECT_NEAR(figures.highest, 100.00, 1e-6);
  EXPECT_EQ(figures.highestPoint, 0u);
  EXPECT_TRUE(figures.crossesZero);
  // Neither the blank record (no date) nor the opening balance (no money moved) is counted.
  EXPECT_EQ(figures.count, 6u);
}

TEST_F(ReportTest, AllTheMonthsIncludingTheEmptyOne) {
  const ReportFigures figures = ComputeReport(list, ExportRange{});
  // The columns are month, count, payments, deposits, deposits less payments, and the balance at
  // the month's end. For March, 150.00 + 999,999.99 gives payments of 1,000,149.99, and 30.00 less
  // that is -1,000,119.99. February has no records but still gets a row, which carries January's
  // 30.00 forward.
  EXPECT_EQ(MonthsTsv(figures),
            "2013-01\t2\t150.00\t80.00\t-70.00\t30.00\n"
            "2013-02\t0\t0.00\t0.00\t0.00\t30.00\n"
            "2013-03\t2\t1000149.99\t0.00\t-1000149.99\t-1000119.99\n"
            "2013-04\t2\t12.34\t999999.99\t999987.65\t-132.34\n");
}

TEST_F(ReportTest, AllTheDescriptionsByPaymentsThenByText) {
  const ReportFigures figures = ComputeReport(list, ExportRange{});
  // The columns are description, count, payments and deposits, with the largest payments first.
  // Grocer adds up to 999,999.99 + 12.34 = 1,000,012.33. Pay comes last although its deposits of
  // 1,000,079.99 are the largest sum here, because its payments are zero.
  EXPECT_EQ(DescriptionsTsv(figures),
            "Grocer\t2\t1000012.33\t0.00\n"
            "Rent\t2\t300.00\t0.00\n"
            "Pay\t2\t0.00\t1000079.99\n");
}

// The opening balance starts the balance; it is no deposit (nor payment, when the account
// started overdrawn) of its month, and no description. A reconciled deposit of another name,
// an unreconciled "OPENING BALANCE", or a reconciled name that only starts like it or is cut
// short of it, is money that moved and counts.
TEST(Report, TheOpeningBalanceStartsTheBalanceButIsNoPaymentOrDeposit) {
  // Only the first record differs from case to case. A fixed payment of 20.00 to Gas in April
  // follows it, which shows whether the first amount still reached the balance even where it is
  // left out of the counts.
  struct Case {
    const char* name;
    TransactionRecord first;
    const char* months;
    const char* descriptions;
  };
  // The last two names are one letter longer and one letter shorter than "OPENING BALANCE".
  // Together they fail a comparison that looks only at a common beginning, whichever of the two
  // lengths it goes by.
  const Case cases[] = {
      {"opening deposit", MakeRecord(2014, 3, 1, "", "OPENING BALANCE", 0, 500.00, true),
       "2014-03\t0\t0.00\t0.00\t0.00\t500.00\n"
       "2014-04\t1\t20.00\t0.00\t-20.00\t480.00\n",
       "Gas\t1\t20.00\t0.00\n"},
      {"opening overdrawn", MakeRecord(2014, 3, 1, "", "OPENING BALANCE", 40.00, 0, true),
       "2014-03\t0\t0.00\t0.00\t0.00\t-40.00\n"
       "2014-04\t1\t20.00\t0.00\t-20.00\t-60.00\n",
       "Gas\t1\t20.00\t0.00\n"},
      {"reconciled gift", MakeRecord(2014, 3, 1, "", "Gift", 0, 500.00, true),
       "2014-03\t1\t0.00\t500.00\t500.00\t500.00\n"
       "2014-04\t1\t20.00\t0.00\t-20.00\t480.00\n",
       "Gas\t1\t20.00\t0.00\nGift\t1\t0.00\t500.00\n"},
      {"typed, not reconciled", MakeRecord(2014, 3, 1, "", "OPENING BALANCE", 0, 500.00, false),
       "2014-03\t1\t0.00\t500.00\t500.00\t500.00\n"
       "2014-04\t1\t20.00\t0.00\t-20.00\t480.00\n",
       "Gas\t1\t20.00\t0.00\nOPENING BALANCE\t1\t0.00\t500.00\n"},
      {"reconciled, a longer name", MakeRecord(2014, 3, 1, "", "OPENING BALANCES", 0, 500.00, true),
       "2014-03\t1\t0.00\t500.00\t500.00\t500.00\n"
       "2014-04\t1\t20.00\t0.00\t-20.00\t480.00\n",
       "Gas\t1\t20.00\t0.00\nOPENING BALANCES\t1\t0.00\t500.00\n"},
      {"reconciled, a shorter name", MakeRecord(2014, 3, 1, "", "OPENING BALANC", 0, 500.00, true),
       "2014-03\t1\t0.00\t500.00\t500.00\t500.00\n"
       "2014-04\t1\t20.00\t0.00\t-20.00\t480.00\n",
       "Gas\t1\t20.00\t0.00\nOPENING BALANC\t1\t0.00\t500.00\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new list for each case keeps the previous case's records out of the balance.
    TransactionList list;
    *list.AppendBlank()->record = c.first;
    *list.AppendBlank()->record = MakeRecord(2014, 4, 2, "", "Gas", 20.00, 0);
    const ReportFigures figures = ComputeReport(list, ExportRange{});
    EXPECT_EQ(MonthsTsv(figures), c.months);
    EXPECT_EQ(DescriptionsTsv(figures), c.descriptions);
    // The chart still starts from the first record.
    ASSERT_EQ(figures.points.size(), 2u);
    EXPECT_STREQ(figures.points[0].dateKey, "20140301");
    // Only the overdrawn case has a first record with a payment: -40.00 - 20.00 = -60.00. The
    // others start from a deposit of 500.00 and end at 480.00.
    EXPECT_EQ(AmountText(figures.points[1].balance), c.first.payment > 0 ? "-60.00" : "480.00");
  }
}

TEST_F(ReportTest, ARangeCuttingMonthsKeepsTheBalanceOfEveryRecordBeforeIt) {
  // The opening balance of January 5 lies before the range, yet its 100.00 is part of the first
  // point: 100.00 - 150.00 + 80.00 = 30.00. Starting from zero at the range's first day would give
  // -70.00.
  const ReportFigures figures = ComputeReport(list, Range("1/20/13", "3/2/13"));
  ASSERT_EQ(figures.points.size(), 2u);
  EXPECT_NEAR(figures.points[0].balance, 30.00, 1e-6);
  EXPECT_NEAR(figures.points[1].balance, -120.00, 1e-6);
  EXPECT_TRUE(figures.crossesZero);
  EXPECT_EQ(MonthsTsv(figures),
            "2013-01\t2\t150.00\t80.00\t-70.00\t30.00\n"
            "2013-02\t0\t0.00\t0.00\t0.00\t30.00\n"
            "2013-03\t1\t150.00\t0.00\t-150.00\t-120.00\n");
  // The Grocer payment of March 31 falls after the range's end, so Grocer has no row, and March
  // above counts only the Rent of March 2.
  EXPECT_EQ(DescriptionsTsv(figures),
            "Rent\t2\t300.00\t0.00\n"
            "Pay\t1\t0.00\t80.00\n");
}

TEST_F(ReportTest, ABalanceThatStaysBelowZeroDoesNotCrossIt) {
  // The account stood above zero in January, but only the points in the range decide the extremes
  // and the crossing. Here they are -120.00 and -132.34, so the highest value is itself negative.
  const ReportFigures figures = ComputeReport(list, Range("4/1/13", "4/15/13"));
  ASSERT_TRUE(figures.hasData);
  EXPECT_FALSE(figures.crossesZero);
  EXPECT_NEAR(figures.highest, -120.00, 1e-6);
  EXPECT_NEAR(figures.lowest, -132.34, 1e-6);
}

TEST_F(ReportTest, ARangeWithNoDatedRecordHasNoFigures) {
  // The first range falls in the gap between January 20 and March 2, where the account has a
  // balance of 30.00 but no record. The second lies after the last record. A balance carried into
  // the range is not enough to make figures.
  for (auto [from, to] : {std::pair{"2/1/13", "2/28/13"}, std::pair{"1/1/14", "12/31/14"}}) {
    SCOPED_TRACE(from);
    const ReportFigures figures = ComputeReport(list, Range(from, to));
    EXPECT_FALSE(figures.hasData);
    EXPECT_TRUE(figures.points.empty());
    EXPECT_TRUE(figures.months.empty());
    EXPECT_TRUE(figures.descriptions.empty());
  }
  // With no range to shut it out, the blank record still gives no figures, because it has no date
  // to be placed on.
  TransactionList blankOnly;
  blankOnly.AppendBlank();
  EXPECT_FALSE(ComputeReport(blankOnly, ExportRange{}).hasData);
}

// The balance on the chart is the register's: the All view's running balance of the last
// record of each date, snapped to zero at every step as the register snaps it.
TEST(Report, TheBalanceIsTheRegistersAllViewBalance) {
  TransactionList list;
  // Positive amounts become deposits and negative ones payments. Fractions such as 0.1 have no
  // exact binary form, and two amounts go below a cent, so a sum made in other steps could differ
  // in its last bits.
  const double amounts[] = {0.1, 0.2, -0.3, 12.5, -0.004, 1000.0, -1012.496, 7.77};
  int day = 1;
  for (double amount : amounts) {
    *list.AppendBlank()->record = MakeRecord(2014, 2, day, "", "x", amount < 0 ? -amount : 0,
                                             amount > 0 ? amount : 0, day % 2 == 0);
    *list.AppendBlank()->record = MakeRecord(2014, 2, day, "", "y", 0.01, 0);
    // Each amount gets a day of its own, with two records on it: "x" with the amount and "y" with
    // a payment of 0.01. Eight amounts therefore give eight points, each taken after its day's
    // "y".
    ++day;
  }
  // The view is chosen before the balances are recomputed, so that the node balances compared
  // below are those of the All view.
  list.view = ViewFilter::All;
  list.RecomputeBalances();
  const ReportFigures figures = ComputeReport(list, ExportRange{});
  ASSERT_EQ(figures.points.size(), std::size(amounts));
  std::size_t point = 0;
  for (const TransactionNode* node = list.head; node != nullptr; node = node->next) {
    // Only the "y" nodes are the last of their day, so the "x" nodes are passed over and point
    // moves on once per day.
    if (node->record->description[0] != 'y') continue;
    // This compares the doubles exactly, not within a tolerance. The report has to add and snap in
    // the same steps as RecomputeBalances; rounding only the finished sum would not do.
    EXPECT_EQ(figures.points[point].balance, node->balance) << point;
    ++point;
  }
}

TEST(Report, TotalsOfManyAmountsComeOutToTheCent) {
  TransactionList list;
  ReportBuilder builder{ExportRange{}};
  const TransactionRecord record = MakeRecord(2000, 6, 1, "", "Coffee", 0.10, 0);
  // One record is added a million times without a list, so 1,000,000 times 0.10 must come out as
  // 100,000.00 both in the overall total and in the description's row.
  for (int i = 0; i < 1000000; ++i) builder.Add(record);
  const ReportFigures figures = builder.Finish();
  EXPECT_EQ(AmountText(figures.payments), "100000.00");
  EXPECT_EQ(DescriptionsTsv(figures), "Coffee\t1000000\t100000.00\t0.00\n");
  // An amount that rounds to zero from below is written without a minus sign.
  EXPECT_EQ(AmountText(-0.004), "0.00");
}

TEST(Report, DescriptionsOfEqualPaymentsGoInByteOrder) {
  ReportBuilder builder{ExportRange{}};
  // The literal is split after \xE9 because a hex escape takes in as many hex digits as follow,
  // and the "c" of "cole" is one. The empty description forms a group of its own and sorts before
  // the other texts with equal payments.
  for (const char* text : {"\xE9" "cole", "Zoo", "", "apple", "Zoo"}) {
    builder.Add(MakeRecord(2001, 1, 1, "", text, 5.0, 0));
  }
  // This deposit joins the existing apple group and raises its count to 2. Its payments stay at
  // 5.00, so it remains tied with the empty text and the one beginning with \xE9, and its place
  // comes from the bytes: 0x61 before 0xE9. Comparing signed chars would put \xE9 first.
  builder.Add(MakeRecord(2001, 1, 1, "", "apple", 0, 1.0));
  EXPECT_EQ(DescriptionsTsv(builder.Finish()),
            "Zoo\t2\t10.00\t0.00\n"
            "\t1\t5.00\t0.00\n"
            "apple\t2\t5.00\t1.00\n"
            "\xE9" "cole\t1\t5.00\t0.00\n");
}

TEST(Report, DescriptionsSharingTheirFirstBytesStillGoInByteOrder) {
  // Equal payments, texts alike in their first eight bytes and more: the order is the bytes'
  // all the way, a shorter text before the longer one it begins, a byte above 0x7F after
  // every letter.
  ReportBuilder builder{ExportRange{}};
  // "Grocery " is exactly eight bytes, so the Store texts cannot be told apart by those alone, and
  // Store A and Store B differ only in their last byte.
  for (const char* text : {"Grocery Store B", "Grocery", "Grocery Store A", "Grocery ÿ",
                           "Grocery Store", "Grocer", "Grocery Store A"}) {
    // The payments are zero throughout, so they tie. "Grocery Store A" appears twice and reaches
    // deposits of 6.00, yet keeps its place by text, as deposits take no part in the order.
    builder.Add(MakeRecord(2001, 1, 1, "", text, 0, 3.0));
  }
  EXPECT_EQ(DescriptionsTsv(builder.Finish()),
            "Grocer\t1\t0.00\t3.00\n"
            "Grocery\t1\t0.00\t3.00\n"
            "Grocery Store\t1\t0.00\t3.00\n"
            "Grocery Store A\t2\t0.00\t6.00\n"
            "Grocery Store B\t1\t0.00\t3.00\n"
            "Grocery \xC3\xBF\t1\t0.00\t3.00\n");  // written out as UTF-8
}

TEST_F(ReportTest, EachPartAloneGivesTheFiguresOfTheWholeReport) {
  // The window makes the balance and the months at once and the descriptions later; each
  // part made on its own must be the whole report's, and a part not asked for stays empty.
  for (const ExportRange& range : {ExportRange{}, Range("1/20/13", "3/2/13")}) {
    // The report made without a part argument is the standard that the two partial ones are
    // measured against.
    const ReportFigures whole = ComputeReport(list, range);
    const ReportFigures opening = ComputeReport(list, range, ReportBalanceAndMonths);
    const ReportFigures descriptions = ComputeReport(list, range, ReportDescriptions);
    // The totals and the count belong to no single part: both partial reports must carry them,
    // whichever part was asked for.
    for (const ReportFigures* part : {&opening, &descriptions}) {
      EXPECT_EQ(part->hasData, whole.hasData);
      EXPECT_EQ(part->count, whole.count);
      EXPECT_EQ(AmountText(part->payments), AmountText(whole.payments));
      EXPECT_EQ(AmountText(part->deposits), AmountText(whole.deposits));
    }
    ASSERT_EQ(opening.points.size(), whole.points.size());
    for (std::size_t i = 0; i < whole.points.size(); ++i) {
      EXPECT_STREQ(opening.points[i].dateKey, whole.points[i].dateKey);
      // Exact equality is meant here, as the same records added in the same order must give the
      // same doubles.
      EXPECT_EQ(opening.points[i].balance, whole.points[i].balance);
    }
    EXPECT_EQ(opening.lowestPoint, whole.lowestPoint);
    EXPECT_EQ(opening.highestPoint, whole.highestPoint);
    EXPECT_EQ(opening.crossesZero, whole.crossesZero);
    EXPECT_EQ(MonthsTsv(opening), MonthsTsv(whole));
    EXPECT_TRUE(opening.descriptions.empty());
    EXPECT_TRUE(opening.text.empty());

    EXPECT_EQ(DescriptionsTsv(descriptions), DescriptionsTsv(whole));
    EXPECT_TRUE(descriptions.points.empty());
    EXPECT_TRUE(descriptions.months.empty());
  }
}

TEST(Report, TheMonthOfADayFollowsTheLeapYears) {
  struct Case {
    int year, dayOfYear, month;
  };
  // In 2013 day 59 is February 28 (31 + 28) and day 60 is March 1. In the leap year 2012 day 60 is
  // February 29, and later months start a day later, so December begins on day 336 instead of 335.
  // The year 2000 is a leap year because it divides by 400, while 1900 divides only by 100 and is
  // not.
  const Case cases[] = {
      {2013, 1, 1},   {2013, 31, 1},  {2013, 32, 2},   {2013, 59, 2},  {2013, 60, 3},
      {2012, 60, 2},  {2012, 61, 3},  {2000, 60, 2},   {1900, 60, 3},  {2012, 335, 11},
      {2012, 336, 12}, {2013, 334, 11}, {2013, 335, 12}, {2013, 365, 12},
      {2013, 366, 12},  // beyond the year's end: December
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MonthOfDay(c.year, c.dayOfYear), c.month) << c.year << " day " << c.dayOfYear;
  }
}

TEST(ReportAxes, MonthLabelsNameTheMonthAndTheYear) {
  EXPECT_EQ(MonthLabel(2013, 1), "Jan 2013");
  EXPECT_EQ(MonthLabel(1999, 12), "Dec 1999");
  EXPECT_EQ(MonthLabel(2000, 9), "Sep 2000");
}

TEST(ReportAxes, AmountStepsAreRoundAndCoverTheBalance) {
  struct Case {
    double lowest, highest;
    double step;
    std::vector<std::string> labels;
  };
  // No expected axis has more ticks than the 7 passed below. For 0.00 to 1,234.56 a step of 200
  // would need eight ticks, 0 to 1,400, so the step is 500. Where lowest and highest are both
  // 12.34 the axis still gets a height, from 12.00 to 13.00.
  const Case cases[] = {
      {-1000119.99, 100.00, 500000.0,
       {"-1,500,000.00", "-1,000,000.00", "-500,000.00", "0.00", "500,000.00"}},
      {0.0, 1234.56, 500.0, {"0.00", "500.00", "1,000.00", "1,500.00"}},
      {12.34, 12.34, 1.0, {"12.00", "13.00"}},
      {0.01, 0.05, 0.01, {"0.01", "0.02", "0.03", "0.04", "0.05"}},
      {-9999999.99, 9999999.99, 5000000.0,
       {"-10,000,000.00", "-5,000,000.00", "0.00", "5,000,000.00", "10,000,000.00"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.highest);
    const AmountAxis axis = MakeAmountAxis(c.lowest, c.highest, 7);
    EXPECT_DOUBLE_EQ(axis.step, c.step);
    // The axis ends must enclose the data, so that no balance is drawn outside the plot.
    EXPECT_LE(axis.low, c.lowest);
    EXPECT_GE(axis.high, c.highest);
    std::vector<std::string> labels;
    // The ticks are compared as label text, so a tiny binary error in a tick does not matter as
    // long as it still reads as the round amount.
    for (double tick : axis.ticks) labels.push_back(AmountLabel(tick));
    EXPECT_EQ(labels, c.labels);
  }
}

std::vector<std::string> Labels(const DateAxis& axis) {
  std::vector<std::string> labels;
  for (const DateTick& tick : axis.ticks) labels.push_back(tick.label);
  return labels;
}

TEST(ReportAxes, DatesByDayMonthOrYearAsTheRangeNeeds) {
  // A week across a year end, in the account's date format.
  DateAxis week = MakeDateAxis(2012, DayOfYear(2012, 12, 29), 2013, 4, 0, 8);
  // The seven days fit within the 8 passed as the last argument, so each day gets a tick.
  EXPECT_EQ(week.unit, DateUnit::Day);
  EXPECT_EQ(Labels(week), (std::vector<std::string>{"12/29/12", "12/30/12", "12/31/12",
                                                     "01/01/13", "01/02/13", "01/03/13",
                                                     "01/04/13"}));
  // The argument before the last is the date format: 0 puts the month first and 1 the day first.
  EXPECT_EQ(MakeDateAxis(2012, DayOfYear(2012, 12, 29), 2013, 4, 1, 8).ticks[0].label,
            "29/12/12");
  // Tick days are numbered continuously rather than within the year, so December 31 and January 1
  // are one apart.
  EXPECT_EQ(week.ticks[3].day - week.ticks[2].day, 1);

  DateAxis year = MakeDateAxis(2013, 1, 2013, 365, 0, 8);
  // Twelve monthly ticks would exceed 8, so every second month is labelled, which makes six.
  EXPECT_EQ(year.unit, DateUnit::Month);
  EXPECT_EQ(Labels(year), (std::vector<std::string>{"Jan 2013", "Mar 2013", "May 2013",
                                                     "Jul 2013", "Sep 2013", "Nov 2013"}));
  EXPECT_EQ(year.ticks[1].day - year.ticks[0].day, 31 + 28);

  DateAxis forty = MakeDateAxis(1985, 1, 2024, 366, 0, 8);
  // The labelled years are multiples of ten, so the first tick is 1990 although the range begins
  // in 1985.
  EXPECT_EQ(forty.unit, DateUnit::Year);
  EXPECT_EQ(Labels(forty), (std::vector<std::string>{"1990", "2000", "2010", "2020"}));
  // The leap days between January 1, 1990 and January 1, 2000 are those of 1992 and 1996: 3,650 +
  // 2. The one in 2000 comes after the second tick.
  EXPECT_EQ(forty.ticks[1].day - forty.ticks[0].day, 3652);  // ten years, two leap days

  // Ticks never fall outside the range.
  for (const DateAxis& axis : {week, year, forty}) {
    for (const DateTick& tick : axis.ticks) {
      EXPECT_GE(tick.day, axis.first);
      EXPECT_LE(tick.day, axis.last);
    }
  }
  // One day.
  EXPECT_EQ(Labels(MakeDateAxis(2013, 100, 2013, 100, 0, 8)),
            (std::vector<std::string>{"04/10/13"}));
}

}  // namespace
}  // namespace tallyfold::reports

namespace tallyfold::reports {
namespace {

// The Reports window opens beside the register where the screen has room for it.
TEST(ReportPlacement, BesideTheMainWindowOnTheSideWithRoom) {
  struct Case {
    const char* name;
    ScreenRect main;
    ScreenRect work;
    int width, height;
    ScreenRect placed;
  };
  const ScreenRect wide{0, 0, 1920, 1040};
  const ScreenRect small{0, 0, 1024, 738};
  // Rectangles are left, top, right, bottom. The first case fits on the right, as 800 + 760 =
  // 1,560 is within 1,920; in the second, 1,900 + 760 is not, so the left edge is 1,100 - 760 =
  // 340. Where neither side has room, the gaps are compared: 124 on the right against 100 on the
  // left gives 1,024 - 760 = 264. In the case kept on the screen, a top of 400 would end at 940,
  // so it moves up to 738 - 540 = 198.
  const Case cases[] = {
      {"right of it", {0, 0, 800, 600}, wide, 760, 540, {800, 0, 1560, 540}},
      {"left of it", {1100, 40, 1900, 640}, wide, 760, 540, {340, 40, 1100, 580}},
      {"no room: the wider side's edge", {100, 0, 900, 600}, small, 760, 540, {264, 0, 1024, 540}},
      {"no room, more on the left", {200, 0, 1000, 600}, small, 760, 540, {0, 0, 760, 540}},
      {"kept on the screen below", {0, 400, 200, 700}, small, 760, 540, {200, 198, 960, 738}},
      {"a screen smaller than the window", {0, 0, 300, 200}, {0, 0, 640, 480}, 760, 540,
       {0, 0, 640, 480}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ScreenRect placed = PlaceBeside(c.main, c.work, c.width, c.height);
    EXPECT_EQ(placed.left, c.placed.left);
    EXPECT_EQ(placed.top, c.placed.top);
    EXPECT_EQ(placed.right, c.placed.right);
    EXPECT_EQ(placed.bottom, c.placed.bottom);
  }
}

// A label of the balance chart ("Lowest", "Highest") goes next to its point where it covers
// none of the line: above it when that is free, else where the line leaves room.
TEST(ReportPlacement, ALabelCoversNoneOfTheLine) {
  const ChartRect plot{0, 0, 200, 100};
  // Tests each pair of neighbouring points as a segment. Writing the bound as i + 1 < size() keeps
  // an empty line from wrapping the unsigned size around.
  auto crossesLine = [](const std::vector<ChartPoint>& line, const ChartRect& r) {
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
      if (SegmentCrosses(line[i], line[i + 1], r)) return true;
    }
    return false;
  };
  // A peak: the place above it is free.
  const std::vector<ChartPoint> peak = {{0, 80}, {100, 20}, {200, 80}};
  const ChartRect above = PlaceLabel(peak, {100, 20}, 40, 10, 4, plot, {});
  // The label is 40 wide and 10 high with a gap of 4, and y grows downwards. Centred over x = 100
  // it starts at 100 - 20 = 80, and its top is 20 - 4 - 10 = 6.
  EXPECT_EQ(above.left, 80);
  EXPECT_EQ(above.top, 6);
  // A sharp dip near the foot of the plot, the line rising steeply on both sides of it, as the
  // lowest balance usually is: above it the line runs through any label.
  const std::vector<ChartPoint> dip = {{0, 30}, {60, 40}, {90, 92}, {96, 20}, {200, 35}};
  struct Case {
    const char* name;
    std::vector<ChartPoint> line;
    ChartPoint at;
    std::vector<ChartRect> taken;
  };
  // Each case spoils the place straight above the point. In the flat one the taken rectangle is
  // exactly that place: left 100 - 20 = 80, top 50 - 4 - 10 = 36. At the right edge a centred
  // label would run from 180 to 220, beyond the plot's 200. Under the dip there is no room either,
  // since 92 + 4 + 10 = 106 passes the foot at 100.
  const Case cases[] = {
      {"dip", dip, {90, 92}, {}},
      {"flat, the place above taken by the other label", {{0, 50}, {200, 50}}, {100, 50},
       {{80, 36, 120, 46}}},
      {"at the plot's right edge", {{0, 50}, {150, 60}, {200, 95}}, {200, 95}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ChartRect r = PlaceLabel(c.line, c.at, 40, 10, 4, plot, c.taken);
    // Only the rules are checked from here on, not an exact position, so the order in which places
    // are tried can change without breaking these cases.
    EXPECT_FALSE(crossesLine(c.line, r)) << r.left << "," << r.top;
    for (const ChartRect& other : c.taken) EXPECT_FALSE(r.Overlaps(other));
    EXPECT_GE(r.left, plot.left);
    EXPECT_LE(r.right, plot.right);
    EXPECT_GE(r.top, plot.top);
    EXPECT_LE(r.bottom, plot.bottom);
    // The label must also leave its own point visible, with the label's edges counted as covering
    // it.
    EXPECT_FALSE(c.at.x >= r.left && c.at.x <= r.right && c.at.y >= r.top && c.at.y <= r.bottom);
  }
}

}  // namespace
}  // namespace tallyfold::reports

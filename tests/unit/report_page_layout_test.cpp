// Where a Reports page puts its table and bars, how its table scrolls, which point of the
// balance line the mouse is over and which points of a long line are drawn: the arithmetic the
// window draws and scrolls by.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "reports/report_page_layout.h"

namespace tallyfold::reports {
namespace {

TEST(ReportPageLayoutTest, PixelsScaleAsTheSystemRoundsThem) {
  struct Case {
    int value, dpi, expected;
  };
  for (const Case& c : std::vector<Case>{{4, 96, 4}, {4, 120, 5}, {1, 144, 2}, {3, 144, 5},
                                         {-3, 144, -5}, {8, 600, 50}, {12, 72, 9}}) {
    EXPECT_EQ(ScalePixels(c.value, c.dpi), c.expected) << c.value << " at " << c.dpi;
  }
}

TEST(ReportPageLayoutTest, TheTableFitsWholeRowsUnderItsHeadingBesideTheScrollBar) {
  const ScreenRect area{0, 0, 600, 400};
  // A 16-pixel line and 4 more: 20-pixel rows.
  const PageMetrics screen{16, 96, false, 17};
  const TableView months = MonthsTableView(area, screen, 30);
  EXPECT_EQ(months.box.top, 224);  // under the chart's 55 per cent, 4 pixels below
  EXPECT_EQ(months.box.left, 8);
  EXPECT_EQ(months.box.right, 600 - 8 - 17);
  EXPECT_EQ(months.rowHeight, 20);
  EXPECT_EQ(months.fit, 176 / 20 - 1);  // 8 rows and the heading
  EXPECT_EQ(months.count, 30);
  // On paper the scroll bar takes nothing; a box lower than one row holds none.
  PageMetrics paper = screen;
  paper.printing = true;
  EXPECT_EQ(TableColumnsBox(area, 0, paper).right, 592);
  EXPECT_EQ(MakeTableView({0, 0, 100, 19}, screen, 5).fit, 0);
}

TEST(ReportPageLayoutTest, ScrollingNeverLeavesEmptyRowsBelowTheLastWhileRowsAreAbove) {
  TableView view;
  view.fit = 8;
  view.count = 30;
  struct Case {
    int top;
    TableStep step;
    int expected;
  };
  for (const Case& c : std::vector<Case>{{0, TableStep::LineUp, 0},
                                         {0, TableStep::LineDown, 1},
                                         {5, TableStep::PageUp, 0},
                                         {5, TableStep::PageDown, 13},
                                         {20, TableStep::PageDown, 22},
                                         {22, TableStep::LineDown, 22},
                                         {12, TableStep::First, 0},
                                         {0, TableStep::Last, 22}}) {
    EXPECT_EQ(SteppedTableTop(c.top, c.step, view), c.expected)
        << c.top << " step " << static_cast<int>(c.step);
  }
  // Every row in view: the table stays at its first row.
  view.count = 5;
  EXPECT_EQ(SteppedTableTop(0, TableStep::Last, view), 0);
  EXPECT_EQ(ClampedTableTop(3, view), 0);
  // No room at all: a page is still a row.
  view = TableView{};
  view.count = 4;
  EXPECT_EQ(SteppedTableTop(0, TableStep::PageDown, view), 1);
}

TEST(ReportPageLayoutTest, DescriptionBarsAreTheLargestPaymentsAsManyAsLeaveTheTableHalf) {
  ReportFigures descriptions;
  for (int i = 0; i < 14; ++i) {
    DescriptionFigures d;
    d.description = "D" + std::to_string(i);
    d.payments = i < 12 ? 100.0 - i : 0.0;  // the last two only deposited into
    descriptions.descriptions.push_back(d);
  }
  const PageMetrics screen{16, 96, false, 17};
  PageMetrics paper = screen;
  paper.printing = true;
  // On paper up to ten, of payments only.
  EXPECT_EQ(MakeDescriptionBars(descriptions, {0, 0, 600, 2000}, paper).count, 10u);
  // On the screen as many as fit in the upper half: (300 - 30 - 12) / 20 rows of bars.
  const DescriptionBars bars = MakeDescriptionBars(descriptions, {0, 0, 600, 600}, screen);
  EXPECT_EQ(bars.top, 30);
  EXPECT_EQ(bars.height, 20);
  EXPECT_EQ(bars.count, 10u);
  EXPECT_EQ(MakeDescriptionBars(descriptions, {0, 0, 600, 300}, screen).count, 5u);
  EXPECT_EQ(MakeDescriptionBars(descriptions, {0, 0, 600, 40}, screen).count, 1u);
  // The table starts under the bars.
  const TableView table = DescriptionsTableView(descriptions, {0, 0, 600, 300}, screen);
  EXPECT_EQ(table.box.top, 30 + 5 * 20 + 12);
  EXPECT_EQ(table.count, 14);
  descriptions.descriptions.resize(12);
  for (DescriptionFigures& d : descriptions.descriptions) d.payments = 0.0;
  EXPECT_EQ(MakeDescriptionBars(descriptions, {0, 0, 600, 600}, screen).count, 0u);
  // Without bars the table keeps one bar's room under the title.
  EXPECT_EQ(DescriptionsTableView(descriptions, {0, 0, 600, 600}, screen).box.top, 30 + 20 + 12);
}

TEST(ReportPageLayoutTest, TheMouseIsOverThePointNearestAlongTheDateAxis) {
  const std::vector<ChartPoint> points{{100, 50}, {200, 80}, {210, 20}, {400, 60}};
  const ScreenRect plot{100, 10, 400, 200};
  struct Case {
    int x, y, expected;
  };
  for (const Case& c : std::vector<Case>{{100, 100, 0},
                                         {149, 100, 0},
                                         {150, 100, 1},  // half way: the later one
                                         {204, 100, 1},
                                         {206, 100, 2},
                                         {399, 10, 3},
                                         {96, 100, 0},   // a few pixels beside the plot
                                         {404, 200, 3},
                                         {95, 100, -1},  // beyond them
                                         {405, 100, -1},
                                         {200, 9, -1},
                                         {200, 201, -1}}) {
    EXPECT_EQ(BalancePointNear(points, plot, c.x, c.y), c.expected) << c.x << "," << c.y;
  }
  EXPECT_EQ(BalancePointNear({}, plot, 200, 100), -1);
}

// A plot of four pixel columns from x = 10: columns 10-11, 11-12, 12-13 and 13-14.
TEST(ReportPageLayoutTest, TheBalanceLineKeepsEachColumnsFirstLowestHighestAndLast) {
  struct Case {
    const char* name;
    std::vector<BalanceLinePoint> line;
    std::vector<std::size_t> expected;
  };
  const std::vector<Case> cases{
      {"no points", {}, {}},
      {"a flat line: each column's first and last",
       {{10.0f, 5}, {10.3f, 5}, {10.6f, 5}, {11.0f, 5}, {11.3f, 5}, {11.6f, 5},
        {12.0f, 5}, {12.3f, 5}, {12.6f, 5}, {13.0f, 5}, {13.3f, 5}, {13.6f, 5}},
       {0, 2, 3, 5, 6, 8, 9, 11}},
      {"a spike inside one column, and columns of one point",
       {{10.5f, 0}, {11.1f, 0}, {11.3f, 0}, {11.5f, 900}, {11.7f, 0}, {11.9f, 0},
        {12.5f, 0}, {13.5f, 0}},
       {0, 1, 3, 5, 6, 7}},
      {"the lowest before the highest, and the highest before the lowest",
       {{10.1f, 50}, {10.2f, -20}, {10.3f, 80}, {10.4f, 10},
        {11.1f, 50}, {11.2f, 80}, {11.3f, -20}, {11.4f, 10}},
       {0, 1, 2, 3, 4, 5, 6, 7}},
      {"a dip of the same height twice: the first of them",
       {{10.1f, 5}, {10.2f, 1}, {10.3f, 1}, {10.4f, 5}, {10.5f, 3}, {12.5f, 2}},
       {0, 1, 4, 5}},
      {"fewer points than columns: every one, even in one column",
       {{10.1f, 3}, {10.2f, 1}, {10.3f, 2}},
       {0, 1, 2}},
      {"as many points as columns: every one",
       {{10.1f, 3}, {10.2f, 1}, {10.3f, 2}, {10.4f, 3}},
       {0, 1, 2, 3}},
      {"at the plot's edges: a hair left of it in the first column, on its right edge in the last",
       {{9.99f, 1}, {10.5f, 2}, {10.9f, 3}, {13.2f, 4}, {13.6f, 1}, {14.0f, 9}},
       {0, 2, 3, 4, 5}},
      {"dates not evenly spread: most in the first column, none in the middle two",
       {{10.0f, 5}, {10.1f, 3}, {10.2f, 7}, {10.3f, 4}, {10.4f, 6}, {10.5f, 2},
        {10.6f, 8}, {10.7f, 5}, {13.9f, 4}},
       {0, 5, 6, 7, 8}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BalanceLineToDraw(c.line, 10.0f, 4), c.expected) << c.name;
  }
}

// A long, unevenly spread line: each column of what is drawn spans exactly the heights of the
// column's own points and starts and ends with them, in a few points a column.
TEST(ReportPageLayoutTest, ALongBalanceLineIsDrawnWithTheSameHeightsInEveryColumn) {
  constexpr int Columns = 37;
  std::vector<BalanceLinePoint> line;
  double balance = 0.0;
  for (int i = 0; i < 20000; ++i) {
    const double t = i / 20000.0;
    balance += std::sin(i * 0.37) * 40.0 + (i % 97 == 0 ? 900.0 : 0.0) - (i % 89 == 0 ? 700 : 0);
    line.push_back({static_cast<float>(5.0 + Columns * t * t), balance});
  }
  const std::vector<std::size_t> drawn = BalanceLineToDraw(line, 5.0f, Columns);
  ASSERT_LE(drawn.size(), 4u * Columns);
  ASSERT_TRUE(std::is_sorted(drawn.begin(), drawn.end()));
  struct Span {
    std::size_t first = SIZE_MAX, last = 0;
    double low = 1e300, high = -1e300;
  };
  auto spans = [&](auto&& indexes) {
    std::vector<Span> result(Columns);
    for (std::size_t i : indexes) {
      Span& s = result[std::min(Columns - 1, static_cast<int>(line[i].x - 5.0f))];
      s.first = std::min(s.first, i);
      s.last = std::max(s.last, i);
      s.low = std::min(s.low, line[i].balance);
      s.high = std::max(s.high, line[i].balance);
    }
    return result;
  };
  std::vector<std::size_t> every(line.size());
  for (std::size_t i = 0; i < every.size(); ++i) every[i] = i;
  const std::vector<Span> whole = spans(every);
  const std::vector<Span> shown = spans(drawn);
  for (int column = 0; column < Columns; ++column) {
    SCOPED_TRACE(column);
    EXPECT_EQ(shown[column].first, whole[column].first);
    EXPECT_EQ(shown[column].last, whole[column].last);
    EXPECT_EQ(shown[column].low, whole[column].low);
    EXPECT_EQ(shown[column].high, whole[column].high);
  }
}

}  // namespace
}  // namespace tallyfold::reports

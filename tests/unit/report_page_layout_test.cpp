// Where a Reports page puts its table and bars, how its table scrolls, and which point of the
// balance line the mouse is over: the arithmetic the window draws and scrolls by.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace tallyfold::reports

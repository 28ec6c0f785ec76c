// Where the parts of a Reports page go, in the drawing's pixels (a screen's or a printer's,
// right and bottom exclusive): the Months chart's share of the page, the Descriptions page's
// bars, the table under each and the rows it has room for, the table's scrolling, and the
// point of the balance line under the mouse.
#pragma once

#include <cstddef>
#include <vector>

#include "reports/report_figures.h"
#include "reports/report_placement.h"

namespace tallyfold::reports {

// value pixels at 96 dots per inch, at dpi: rounded to the nearest, halves away from zero.
int ScalePixels(int value, int dpi);

// What a page is drawn with: the text line's height, the resolution, paper or the screen, and
// on the screen the width the table's scroll bar takes at the right of the table.
struct PageMetrics {
  int line = 1;
  int dpi = 96;
  bool printing = false;
  int scrollBarWidth = 0;
};

// Where a page's table goes and how many of its rows it has room for.
struct TableView {
  ScreenRect box{};  // the heading row and the rows under it
  int rowHeight = 1;
  int fit = 0;    // the rows in view under the heading
  int count = 0;  // the table's rows
};

// The table in box: a row is a text line and a little more; the heading takes the first.
TableView MakeTableView(const ScreenRect& box, const PageMetrics& metrics, std::size_t rows);
// The table's box from top down: the page but for a margin, and on the screen but for the
// scroll bar.
ScreenRect TableColumnsBox(const ScreenRect& area, int top, const PageMetrics& metrics);

// The Months chart takes the upper part of the page; the table the rest.
int MonthsChartBottom(const ScreenRect& area);
TableView MonthsTableView(const ScreenRect& area, const PageMetrics& metrics, std::size_t rows);

// The Descriptions page's bars: up to ten, of the largest payments; on the screen no more than
// leave the table half of the page, so that a small window still shows a good part of it.
struct DescriptionBars {
  int top = 0;
  int height = 1;  // of each bar's row
  std::size_t count = 0;
};
DescriptionBars MakeDescriptionBars(const ReportFigures& descriptions, const ScreenRect& area,
                                    const PageMetrics& metrics);
TableView DescriptionsTableView(const ReportFigures& descriptions, const ScreenRect& area,
                                const PageMetrics& metrics);

// The first row the screen shows: no empty rows below the last while there are rows above.
int ClampedTableTop(int top, const TableView& view);

// A step of the table's scrolling (the keys, the scroll bar); the first row it shows after.
enum class TableStep { LineUp, LineDown, PageUp, PageDown, First, Last };
int SteppedTableTop(int top, TableStep step, const TableView& view);

// The point of the line nearest along the date axis to (x, y) when it is over the plot (or
// a few pixels beside it), else -1. The points go left to right.
int BalancePointNear(const std::vector<ChartPoint>& points, const ScreenRect& plot, int x, int y);

// A point of the balance line: where it lies along the date axis, in the drawing's pixels, and
// its balance.
struct BalanceLinePoint {
  float x = 0;
  double balance = 0.0;
};

// The points of the balance line a plot of `columns` pixel columns, the first at left, can
// show, as indexes into line (whose points go left to right), in order. A line of no more
// points than columns is drawn whole. A longer one keeps, of the points that fall in each
// column, the first, the lowest, the highest and the last balance, in their order in time and
// each once: the column's stroke runs over the same heights and joins its neighbours' at the
// same places, whatever the length of the account. A point left of the plot counts in its
// first column, one right of it (the last date lies on the right edge) in its last.
std::vector<std::size_t> BalanceLineToDraw(const std::vector<BalanceLinePoint>& line, float left,
                                           int columns);

}  // namespace tallyfold::reports

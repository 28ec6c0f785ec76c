/*
 * Integer pixel arithmetic for the report pages, with no state between calls. The page-specific
 * functions find where the table's top edge falls, TableColumnsBox trims the margins, and
 * MakeTableView turns the box into a row height and a number of rows in view. The scrolling
 * functions work from that TableView, while the last two functions deal with the balance line, one
 * finding the point under the mouse, the other thinning the line to what the columns can show.
 */
#include "reports/report_page_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tallyfold::reports {

// Division truncates towards zero, so half of 96 is first added away from zero: 5 at 120 dpi is
// 648 / 96 = 6, and -1 at 144 dpi is -192 / 96 = -2.
int ScalePixels(int value, int dpi) {
  const std::int64_t product = static_cast<std::int64_t>(value) * dpi;
  return static_cast<int>(product >= 0 ? (product + 48) / 96 : (product - 48) / 96);
}

TableView MakeTableView(const ScreenRect& box, const PageMetrics& metrics, std::size_t rows) {
  TableView view;
  view.box = box;
  view.rowHeight = metrics.line + ScalePixels(4, metrics.dpi);
  // One row goes to the heading: a box 205 high with rows of 20 fits 9. A box too short for any
  // row gives 0, not a negative count.
  view.fit = std::max(0, box.Height() / view.rowHeight - 1);
  view.count = static_cast<int>(rows);
  return view;
}

ScreenRect TableColumnsBox(const ScreenRect& area, int top, const PageMetrics& metrics) {
  ScreenRect box{area.left + ScalePixels(8, metrics.dpi), top,
                 area.right - ScalePixels(8, metrics.dpi), area.bottom};
  if (!metrics.printing) box.right -= metrics.scrollBarWidth;
  return box;
}

int MonthsChartBottom(const ScreenRect& area) { return area.top + area.Height() * 55 / 100; }

TableView MonthsTableView(const ScreenRect& area, const PageMetrics& metrics, std::size_t rows) {
  return MakeTableView(
      TableColumnsBox(area, MonthsChartBottom(area) + ScalePixels(4, metrics.dpi), metrics),
      metrics, rows);
}

DescriptionBars MakeDescriptionBars(const ReportFigures& descriptions, const ScreenRect& area,
                                    const PageMetrics& metrics) {
  DescriptionBars bars;
  bars.top = area.top + ScalePixels(14, metrics.dpi) + metrics.line;
  bars.height = metrics.line + ScalePixels(4, metrics.dpi);
  std::size_t most = 10;
  if (!metrics.printing) {
    // The 12 is the gap DescriptionsTableView leaves under the bars. With an area 400 high, a line
    // of 16 and 96 dpi, room is 200 - 30 - 12 = 158, which holds 7 bars of 20.
    const int room = area.Height() / 2 - (bars.top - area.top) - ScalePixels(12, metrics.dpi);
    most = std::min<std::size_t>(most, static_cast<std::size_t>(std::max(1, room / bars.height)));
  }
  const std::vector<DescriptionFigures>& all = descriptions.descriptions;
  // Stopping at the first description without payments relies on the list being sorted by
  // payments, largest first.
  while (bars.count < most && bars.count < all.size() && all[bars.count].payments > 0.0) {
    ++bars.count;
  }
  return bars;
}

TableView DescriptionsTableView(const ReportFigures& descriptions, const ScreenRect& area,
                                const PageMetrics& metrics) {
  const DescriptionBars bars = MakeDescriptionBars(descriptions, area, metrics);
  // With no bars, one bar's height is still kept free above the table.
  const int top = bars.top + static_cast<int>(std::max<std::size_t>(bars.count, 1)) * bars.height +
                  ScalePixels(12, metrics.dpi);
  return MakeTableView(TableColumnsBox(area, top, metrics), metrics,
                       descriptions.descriptions.size());
}

int ClampedTableTop(int top, const TableView& view) {
  return std::clamp(top, 0, std::max(0, view.count - view.fit));
}

int SteppedTableTop(int top, TableStep step, const TableView& view) {
  // With no row in view, a page step still moves by one row.
  const int page = std::max(1, view.fit);
  switch (step) {
    case TableStep::LineUp: top -= 1; break;
    case TableStep::LineDown: top += 1; break;
    case TableStep::PageUp: top -= page; break;
    case TableStep::PageDown: top += page; break;
    case TableStep::First: top = 0; break;
    // One past the last row; the clamp below brings it back to count - fit.
    case TableStep::Last: top = view.count; break;
  }
  return ClampedTableTop(top, view);
}

int BalancePointNear(const std::vector<ChartPoint>& points, const ScreenRect& plot, int x, int y) {
  if (points.empty() || x < plot.left - 4 || x > plot.right + 4 || y < plot.top ||
      y > plot.bottom) {
    return -1;
  }
  const auto after =
      std::lower_bound(points.begin(), points.end(), static_cast<float>(x),
                       [](const ChartPoint& point, float at) { return point.x < at; });
  std::size_t index = static_cast<std::size_t>(after - points.begin());
  const float at = static_cast<float>(x);
  // Past the last point the last one is taken. A tie goes to the right: between points at 10 and
  // 20, x = 14 picks the first and x = 15 the second.
  if (index == points.size() || (index > 0 && at - points[index - 1].x < points[index].x - at)) {
    --index;
  }
  return static_cast<int>(index);
}

std::vector<std::size_t> BalanceLineToDraw(const std::vector<BalanceLinePoint>& line, float left,
                                           int columns) {
  std::vector<std::size_t> drawn;
  columns = std::max(columns, 1);
  if (line.size() <= static_cast<std::size_t>(columns)) {
    drawn.resize(line.size());
    for (std::size_t i = 0; i < line.size(); ++i) drawn[i] = i;
    return drawn;
  }
  drawn.reserve(static_cast<std::size_t>(columns) * 4);
  auto columnOf = [left, columns](float x) {
    const float offset = std::floor(x - left);
    if (!(offset >= 0.0f)) return 0;  // left of the plot, or not a number
    // Compared as floats before the cast, since an offset too large for int could not be
    // converted.
    return offset >= static_cast<float>(columns - 1) ? columns - 1 : static_cast<int>(offset);
  };
  std::size_t first = 0;
  while (first < line.size()) {
    const int column = columnOf(line[first].x);
    std::size_t lowest = first;
    std::size_t highest = first;
    std::size_t last = first;
    while (last + 1 < line.size() && columnOf(line[last + 1].x) == column) {
      ++last;
      // Strict comparisons keep the earliest of equal balances, so a flat column has both extremes
      // at first.
      if (line[last].balance < line[lowest].balance) lowest = last;
      if (line[last].balance > line[highest].balance) highest = last;
    }
    const std::size_t middle[2] = {std::min(lowest, highest), std::max(lowest, highest)};
    drawn.push_back(first);
    // The indexes run in ascending order, so a repeat can only equal the one just pushed. Balances
    // 5, 9, 2 in one column give 0, 1, 2, the last point being the lowest as well.
    for (std::size_t index : middle) {
      if (index != drawn.back()) drawn.push_back(index);
    }
    if (last != drawn.back()) drawn.push_back(last);
    first = last + 1;
  }
  return drawn;
}

}  // namespace tallyfold::reports

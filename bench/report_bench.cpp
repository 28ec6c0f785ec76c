// Reports over a loaded account at 1,000, 100,000 and 1,000,000 records: what the window
// computes when it opens or its range changes (the balance points and the months, with the
// amount axis), what the Descriptions page computes when it is first shown, every figure at
// once as tallyfold-cli's callers may ask, and one year of the account; then the whole of what
// the window does for its Balance page when it opens, but for the drawing calls themselves
// (the figures, the axes, the line through the plot's pixel columns and its labels), and for
// its Descriptions page (the figures and the rows in view), beside the table of every row the
// page used to make.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>

#include <string>
#include <vector>

#include "bench_data.h"
#include "features/export_range.h"
#include "reports/report_axes.h"
#include "reports/report_content.h"
#include "reports/report_figures.h"
#include "reports/report_line_raster.h"
#include "reports/report_page_layout.h"
#include "reports/report_placement.h"
#include "reports/report_texts.h"

namespace tallyfold::bench {
namespace {

void ReportIn(benchmark::State& state, const ExportRange& range,
              unsigned parts = reports::ReportEverything) {
  const auto count = static_cast<std::size_t>(state.range(0));
  AccountState* account = LoadedAccount(count);
  if (account == nullptr) return state.SkipWithError("cannot load the account");
  std::size_t months = 0;
  std::size_t descriptions = 0;
  std::size_t points = 0;
  for (auto _ : state) {
    reports::ReportFigures figures = reports::ComputeReport(account->list, range, parts);
    months = figures.months.size();
    descriptions = figures.descriptions.size();
    points = figures.points.size();
    if (figures.hasData && (parts & reports::ReportBalance) != 0) {
      benchmark::DoNotOptimize(reports::MakeAmountAxis(figures.lowest, figures.highest));
    }
    benchmark::DoNotOptimize(figures);
  }
  state.counters["records_per_second"] = benchmark::Counter(
      static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["months"] = static_cast<double>(months);
  state.counters["descriptions"] = static_cast<double>(descriptions);
  state.counters["points"] = static_cast<double>(points);
}

// The window opening: the Balance and Months pages' figures.
void BM_ReportOpening(benchmark::State& state) {
  ReportIn(state, ExportRange{}, reports::ReportBalanceAndMonths);
}

// The Descriptions page shown for the first time: the table of descriptions and its sort.
void BM_ReportDescriptions(benchmark::State& state) {
  ReportIn(state, ExportRange{}, reports::ReportDescriptions);
}

void BM_ReportAll(benchmark::State& state) { ReportIn(state, ExportRange{}); }

// 2000 in the bench account's forty years: the range check on every record, figures for few.
void BM_ReportOneYear(benchmark::State& state) {
  ExportRange range;
  range.mode = RangeFromTo;
  range.fromYear = 2000;
  range.fromDayOfYear = 1;
  range.toYear = 2000;
  range.toDayOfYear = 366;
  ReportIn(state, range);
}

// The Balance page's plot in the window as it opens at 96 dpi: about 640 pixel columns.
constexpr reports::ScreenRect BalancePlot{96, 60, 736, 420};

// What the window does to open on its Balance page, the drawing calls aside: the figures of
// the Balance and Months pages, the axes, every date's point (for the hover), the line through
// the plot's pixel columns, and the two labels placed off that line.
void BM_ReportBalancePage(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  AccountState* account = LoadedAccount(count);
  if (account == nullptr) return state.SkipWithError("cannot load the account");
  const reports::ScreenRect plot = BalancePlot;
  std::size_t points = 0;
  std::size_t drawn = 0;
  reports::ReportContent content;
  for (auto _ : state) {
    content.Make(*account, ExportRange{}, 0);
    const reports::ReportFigures& f = content.Figures();
    const reports::AmountAxis amounts = reports::MakeAmountAxis(f.lowest, f.highest, 7);
    const reports::BalancePoint& first = f.points.front();
    const reports::BalancePoint& last = f.points.back();
    const reports::DateAxis dates = reports::MakeDateAxis(
        first.year, first.dayOfYear, last.year, last.dayOfYear, 0, plot.Width() / 90);
    const double span = static_cast<double>(dates.last - dates.first);
    std::vector<reports::ChartPoint> every;
    std::vector<reports::BalanceLinePoint> along;
    every.reserve(f.points.size());
    along.reserve(f.points.size());
    for (const reports::BalancePoint& point : f.points) {
      const double day =
          static_cast<double>(reports::DaySerial(point.year, point.dayOfYear) - dates.first);
      const float x = static_cast<float>(plot.left + day / span * plot.Width());
      const float y = static_cast<float>(plot.bottom - (point.balance - amounts.low) /
                                                           (amounts.high - amounts.low) *
                                                           plot.Height());
      every.push_back({x, y});
      along.push_back({x, point.balance});
    }
    std::vector<reports::ChartPoint> line;
    for (std::size_t index :
         reports::BalanceLineToDraw(along, static_cast<float>(plot.left), plot.Width())) {
      line.push_back(every[index]);
    }
    const reports::ChartRect area{static_cast<float>(plot.left), static_cast<float>(plot.top),
                                  static_cast<float>(plot.right),
                                  static_cast<float>(plot.bottom)};
    std::vector<reports::ChartRect> taken;
    for (std::size_t index : {f.highestPoint, f.lowestPoint}) {
      taken.push_back(reports::PlaceLabel(line, every[index], 120.0f, 16.0f, 6.0f, area, taken));
    }
    points = every.size();
    drawn = line.size();
    benchmark::DoNotOptimize(taken);
  }
  state.counters["records_per_second"] = benchmark::Counter(
      static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["points"] = static_cast<double>(points);
  state.counters["drawn_points"] = static_cast<double>(drawn);
}

// The reduced balance line of the whole account painted on the Balance page's picture, drawn
// at twice the size of a 760 x 540 chart as the window draws it: the two-pixel line, four
// pixels wide there. The points are made once, outside the clock (BM_ReportBalancePage times
// them).
void BM_ReportBalanceLineStroke(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  AccountState* account = LoadedAccount(count);
  if (account == nullptr) return state.SkipWithError("cannot load the account");
  const reports::ScreenRect plot = BalancePlot;
  reports::ReportContent content;
  content.Make(*account, ExportRange{}, 0);
  const reports::ReportFigures& f = content.Figures();
  const reports::AmountAxis amounts = reports::MakeAmountAxis(f.lowest, f.highest, 7);
  const std::int64_t firstDay = reports::DaySerial(f.points.front().year, f.points.front().dayOfYear);
  const double span = static_cast<double>(
      reports::DaySerial(f.points.back().year, f.points.back().dayOfYear) - firstDay);
  std::vector<reports::ChartPoint> every;
  std::vector<reports::BalanceLinePoint> along;
  for (const reports::BalancePoint& point : f.points) {
    const double day = static_cast<double>(reports::DaySerial(point.year, point.dayOfYear) - firstDay);
    const float x = static_cast<float>(plot.left + day / span * plot.Width());
    const float y = static_cast<float>(plot.bottom - (point.balance - amounts.low) /
                                                         (amounts.high - amounts.low) *
                                                         plot.Height());
    every.push_back({x, y});
    along.push_back({x, point.balance});
  }
  std::vector<reports::ChartPoint> line;
  for (std::size_t index :
       reports::BalanceLineToDraw(along, static_cast<float>(plot.left), plot.Width())) {
    line.push_back({every[index].x * 2, every[index].y * 2});
  }
  std::vector<std::uint32_t> pixels(std::size_t{1520} * 1080, 0xFFFFFFFFu);
  for (auto _ : state) {
    reports::StrokeWideLine({pixels.data(), 1520, 1080}, line, 2.0f, 0xFF0054A6u);
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
  }
  state.counters["drawn_points"] = static_cast<double>(line.size());
}

// The line of an account whose balance swings across the whole chart within each pixel
// column (the latency script's generated accounts): four points a column of 640, first, low,
// high and last, from the plot's top to its bottom, painted at twice the size as above.
void BM_ReportDenseLineStroke(benchmark::State& state) {
  const reports::ScreenRect plot = BalancePlot;
  std::vector<reports::ChartPoint> line;
  for (int column = 0; column < plot.Width(); ++column) {
    const float x = static_cast<float>(2 * (plot.left + column) + 1);
    const float top = static_cast<float>(2 * plot.top + (column * 7) % 40);
    const float bottom = static_cast<float>(2 * plot.bottom - (column * 11) % 40);
    for (const float y : {top + 300.0f, bottom, top, bottom - 200.0f}) line.push_back({x, y});
  }
  std::vector<std::uint32_t> pixels(std::size_t{1520} * 1080, 0xFFFFFFFFu);
  for (auto _ : state) {
    reports::StrokeWideLine({pixels.data(), 1520, 1080}, line, 2.0f, 0xFF0054A6u);
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
  }
  state.counters["drawn_points"] = static_cast<double>(line.size());
}
BENCHMARK(BM_ReportDenseLineStroke)->Unit(benchmark::kMillisecond);

// The rows a Descriptions table of 20 rows in view makes.
constexpr std::size_t DescriptionRowsInView = 20;

// The window opened and its Descriptions page shown: the opening's figures, the page's
// figures, the ten bars' names and the rows in view.
void BM_ReportDescriptionsPage(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  AccountState* account = LoadedAccount(count);
  if (account == nullptr) return state.SkipWithError("cannot load the account");
  reports::ReportContent content;
  std::size_t rows = 0;
  for (auto _ : state) {
    content.Make(*account, ExportRange{}, 0);
    rows = content.DescriptionRowCount();
    std::size_t characters = 0;
    for (std::size_t i = 0; i < 10 && i < rows; ++i) {
      characters += reports::ShownDescription(content.Descriptions().descriptions[i].description)
                        .size();
    }
    for (std::size_t i = 0; i < DescriptionRowsInView && i < rows; ++i) {
      characters += content.DescriptionRow(i)[0].size();
    }
    benchmark::DoNotOptimize(characters);
  }
  state.counters["rows"] = static_cast<double>(rows);
}

// Every row of the Descriptions table as text, as the page made them before it made only the
// rows in view; the figures are made once, outside the loop.
void BM_ReportDescriptionRowsAll(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  AccountState* account = LoadedAccount(count);
  if (account == nullptr) return state.SkipWithError("cannot load the account");
  const reports::ReportFigures descriptions =
      reports::ComputeReport(account->list, ExportRange{}, reports::ReportDescriptions);
  for (auto _ : state) {
    reports::ReportTableRows rows = reports::DescriptionRows(descriptions);
    benchmark::DoNotOptimize(rows);
  }
  state.counters["rows"] = static_cast<double>(descriptions.descriptions.size());
}

void ReportSizes(benchmark::internal::Benchmark* b) {
  for (std::int64_t records : {1000, 100000, 1000000}) b->Arg(records);
  b->UseRealTime();
}

BENCHMARK(BM_ReportOpening)->Apply(ReportSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportDescriptions)->Apply(ReportSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportAll)->Apply(ReportSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportOneYear)->Apply(ReportSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportBalancePage)->Apply(ReportSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportBalanceLineStroke)->Apply(ReportSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportDescriptionsPage)->Apply(ReportSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportDescriptionRowsAll)->Apply(ReportSizes)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tallyfold::bench

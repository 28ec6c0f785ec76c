// Reports over a loaded account at 1,000, 100,000 and 1,000,000 records: what the window
// computes when it opens or its range changes (the balance points and the months, with the
// amount axis), what the Descriptions page computes when it is first shown, every figure at
// once as tallyfold-cli's callers may ask, and one year of the account.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>

#include "bench_data.h"
#include "features/export_range.h"
#include "reports/report_axes.h"
#include "reports/report_figures.h"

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

void ReportSizes(benchmark::internal::Benchmark* b) {
  for (std::int64_t records : {1000, 100000, 1000000}) b->Arg(records);
  b->UseRealTime();
}

BENCHMARK(BM_ReportOpening)->Apply(ReportSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportDescriptions)->Apply(ReportSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportAll)->Apply(ReportSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportOneYear)->Apply(ReportSizes)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tallyfold::bench

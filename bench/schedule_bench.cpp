// Scheduled transactions on a 100,000-record account with 200 schedules begun over 40 years:
// the due check when the account opens and the balance ahead (30 days), with the schedules
// dealt with up to last month (the usual opening) and, for the worst case, never dealt with
// since they began (every occurrence of 40 years due at once).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bench_data.h"
#include "features/export_range.h"
#include "reports/report_axes.h"
#include "reports/report_figures.h"
#include "reports/report_forecast.h"
#include "reports/report_placement.h"
#include "schedules/schedule.h"
#include "schedules/schedule_book.h"
#include "store/sidecar_file.h"

namespace tallyfold::bench {
namespace {

constexpr std::size_t AccountSize = 100'000;
constexpr int ScheduleCount = 200;

// 200 schedules of every rule, begun from 1985 to 2024; dealt with up to dealtUntil (a day
// number), or not at all when it is 0.
std::vector<std::string> ScheduleRecords(std::int32_t dealtUntil) {
  const schedules::Every rules[] = {schedules::Every::Days, schedules::Every::Weeks,
                                    schedules::Every::Months, schedules::Every::MonthEnd,
                                    schedules::Every::Year};
  std::vector<std::string> records;
  for (int k = 0; k < ScheduleCount; ++k) {
    schedules::Schedule schedule;
    schedule.number = static_cast<std::uint32_t>(k + 1);
    schedule.num = k % 4 == 0 ? "+" : "";
    schedule.description = "Scheduled bill " + std::to_string(k);
    schedule.paymentCents = 1000 + k;
    schedule.firstDateKey = schedules::KeyOfDayNumber(schedules::DayNumber(1985 + k % 40, 1 + k % 12, 1 + k % 28));
    schedule.every = rules[k % 5];
    schedule.interval = schedule.every == schedules::Every::Days ? 7 : 1 + k % 3;
    schedule.weekend = static_cast<schedules::WeekendRule>(k % 3);
    while (dealtUntil != 0) {
      const auto nominal = schedules::NominalDay(schedule, schedule.dealtCount);
      if (!nominal || *nominal > dealtUntil) break;
      schedules::MarkDealtWith(schedule, schedule.dealtCount);
    }
    records.push_back(schedules::ScheduleRecord(schedule));
  }
  return records;
}

const std::int32_t Today = schedules::DayNumber(2025, 6, 15);

void Prepare(benchmark::State& state, AccountState*& account) {
  account = LoadedAccount(AccountSize);
  if (account == nullptr) {
    state.SkipWithError("the account could not be loaded");
    return;
  }
  account->sidecars.of(SidecarKind::Schedules).records =
      ScheduleRecords(state.range(0) != 0 ? Today - 31 : 0);
}

void BM_DueCheckOnOpening(benchmark::State& state) {
  AccountState* account = nullptr;
  Prepare(state, account);
  if (account == nullptr) return;
  std::size_t due = 0;
  for (auto _ : state) {
    const std::vector<schedules::DueOccurrence> found = schedules::DueOccurrences(*account, Today);
    due = found.size();
    benchmark::DoNotOptimize(found.data());
  }
  state.counters["due"] = static_cast<double>(due);
  account->sidecars.of(SidecarKind::Schedules).records.clear();
}
// 1: dealt with up to a month ago; 0: never dealt with in 40 years.
BENCHMARK(BM_DueCheckOnOpening)->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_ForecastThirtyDays(benchmark::State& state) {
  AccountState* account = nullptr;
  Prepare(state, account);
  if (account == nullptr) return;
  std::size_t rows = 0;
  for (auto _ : state) {
    const std::vector<schedules::ForecastRow> forecast = schedules::Forecast(*account, Today, 30);
    rows = forecast.size();
    benchmark::DoNotOptimize(forecast.data());
  }
  state.counters["rows"] = static_cast<double>(rows);
  account->sidecars.of(SidecarKind::Schedules).records.clear();
}
BENCHMARK(BM_ForecastThirtyDays)->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);

// What the balance ahead adds to the Reports window's Balance page: the forecast carried on
// from the chart's last point (the schedules' 30 days, a point per day, the first day below
// zero), the amount axis over both lines and the forecast's points placed on a plot of 640 x
// 360 pixels. The chart's own figures are made once, outside the clock.
void BM_ReportForecastOnChart(benchmark::State& state) {
  AccountState* account = nullptr;
  Prepare(state, account);
  if (account == nullptr) return;
  const reports::ReportFigures figures =
      reports::ComputeReport(account->list, ExportRange{}, reports::ReportBalanceAndMonths);
  const std::int64_t firstDay =
      reports::DaySerial(figures.points.front().year, figures.points.front().dayOfYear);
  std::size_t points = 0;
  for (auto _ : state) {
    const reports::BalanceForecast forecast =
        reports::ForecastOnChart(*account, ExportRange{}, figures, {Today, 30});
    points = forecast.points.size();
    if (points == 0) continue;
    const reports::AmountAxis axis = reports::MakeAmountAxis(
        std::min(figures.lowest, forecast.lowest), std::max(figures.highest, forecast.highest), 7);
    const double span = static_cast<double>(
        reports::DaySerial(forecast.points.back().year, forecast.points.back().dayOfYear) -
        firstDay);
    std::vector<reports::ChartPoint> placed;
    placed.reserve(points);
    for (const reports::BalancePoint& point : forecast.points) {
      const double day =
          static_cast<double>(reports::DaySerial(point.year, point.dayOfYear) - firstDay);
      placed.push_back({static_cast<float>(96 + day / span * 640),
                        static_cast<float>(420 - (point.balance - axis.low) /
                                                     (axis.high - axis.low) * 360)});
    }
    benchmark::DoNotOptimize(placed.data());
  }
  state.counters["points"] = static_cast<double>(points);
  account->sidecars.of(SidecarKind::Schedules).records.clear();
}
// 1: dealt with up to a month ago; 0: never dealt with in 40 years.
BENCHMARK(BM_ReportForecastOnChart)->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tallyfold::bench

/*
 * Extends the balance chart's line past its last point through scheduled occurrences.
 * ForecastOnChart decides whether a forecast applies and fetches the rows; MakeBalanceForecast
 * folds them into points and finds their extremes and the first fall below zero, which
 * BelowZeroText turns into a label. No state is kept between calls.
 */
#include "reports/report_forecast.h"

#include <algorithm>

#include "reports/report_axes.h"
#include "values/fixed_text.h"

namespace tallyfold::reports {

BalanceForecast MakeBalanceForecast(const BalancePoint& start,
                                    std::span<const schedules::ForecastRow> rows) {
  BalanceForecast forecast;
  if (rows.empty()) return forecast;
  forecast.points.reserve(rows.size() + 1);
  forecast.points.push_back(start);
  const std::int64_t startDay = DaySerial(start.year, start.dayOfYear);
  std::int64_t lastDay = startDay;
  for (const schedules::ForecastRow& row : rows) {
    const TransactionRecord& record = row.due.record;
    // An overdue row is moved up to the start's day, so the line never runs backwards in time.
    const std::int64_t day = std::max(startDay, DaySerial(record.year, record.dayOfYear));
    // Each day's balance after its last occurrence; the first row always makes a point of its
    // own, so that the line leaves the chart's last point even for occurrences due on it.
    if (forecast.points.size() == 1 || day != lastDay) {
      BalancePoint point;
      if (day == startDay) {
        point = start;
      } else {
        point.year = record.year;
        point.dayOfYear = record.dayOfYear;
        SetFieldText(point.dateKey, FieldText(record.dateKey));
      }
      forecast.points.push_back(point);
    }
    // Each row of a day overwrites the one before: rows leaving 80 and then 50 on one day make a
    // single point at 50.
    forecast.points.back().balance = row.balance;
    lastDay = day;
  }
  const std::vector<BalancePoint>& points = forecast.points;
  forecast.lowest = forecast.highest = points.front().balance;
  for (std::size_t i = 0; i < points.size(); ++i) {
    forecast.lowest = std::min(forecast.lowest, points[i].balance);
    forecast.highest = std::max(forecast.highest, points[i].balance);
    // Only a fall from zero or above counts, so a start already below zero is no crossing: -5, 10,
    // -2 gives index 2.
    if (i > 0 && forecast.belowZero < 0 && points[i].balance < 0.0 &&
        points[i - 1].balance >= 0.0) {
      forecast.belowZero = static_cast<int>(i);
    }
  }
  return forecast;
}

BalanceForecast ForecastOnChart(const AccountState& account, const ExportRange& range,
                                const ReportFigures& figures, const ForecastSpan& span) {
  // hasData does not promise points: figures made without ReportBalance have none, and
  // points.back() needs one.
  if (!account.accountOpen || !figures.hasData || figures.points.empty() || span.days < 0 ||
      range.mode == RangeFromTo) {
    return {};
  }
  const std::vector<schedules::ForecastRow> rows =
      schedules::Forecast(account, span.today, span.days);
  return MakeBalanceForecast(figures.points.back(), rows);
}

std::string BelowZeroText(const BalanceForecast& forecast, const DateConverter& dates) {
  if (forecast.belowZero < 0) return {};
  const BalancePoint& day = forecast.points[static_cast<std::size_t>(forecast.belowZero)];
  return "Below zero on " + dates.FormatDateKey(FieldText(day.dateKey));
}

}  // namespace tallyfold::reports

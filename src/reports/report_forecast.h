// The balance ahead on the Balance page: the running balance carried on past the account's
// last transaction through the occurrences its schedules will bring (schedules::Forecast), a
// point per day, and the first day on which that balance falls below zero.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "features/export_range.h"
#include "reports/report_figures.h"
#include "schedules/schedule_book.h"
#include "store/account_file.h"
#include "values/dates.h"

namespace tallyfold::reports {

// How far ahead the chart looks: from today over days days. days = 0 looks no further than
// what is due already; a negative days draws no forecast.
struct ForecastSpan {
  std::int32_t today = 0;  // schedules::DayNumber
  int days = -1;
};

struct BalanceForecast {
  // Empty when nothing is scheduled in the span. Otherwise the first point is where the
  // chart's line ends (its last date and balance), then one point per day with occurrences:
  // the balance after that day's last one. Occurrences due before that last date (not
  // entered yet) count on it.
  std::vector<BalancePoint> points;
  // Index into points of the first day the balance goes from zero or above to below zero;
  // -1 when it never does in the span.
  int belowZero = -1;
  double lowest = 0.0;   // of every point, the first one included
  double highest = 0.0;
};

// The forecast from start (the chart's last point) through rows, in date order.
BalanceForecast MakeBalanceForecast(const BalancePoint& start,
                                    std::span<const schedules::ForecastRow> rows);

// The forecast of the account's schedules over span, carried on from the figures' last point;
// none without data, and none for a From/To range (its line need not end at the account's
// balance, which the forecast starts from).
BalanceForecast ForecastOnChart(const AccountState& account, const ExportRange& range,
                                const ReportFigures& figures, const ForecastSpan& span);

// The label of the first day below zero, "Below zero on 03/14/27" in the date format shown;
// empty when the balance stays at zero or above.
std::string BelowZeroText(const BalanceForecast& forecast, const DateConverter& dates);

}  // namespace tallyfold::reports

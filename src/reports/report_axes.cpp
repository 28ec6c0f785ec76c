/*
 * Chooses round tick steps for the amount and date axes of a chart and writes the tick labels.
 * Both axes work the same way: they try ever coarser steps from a short series and stop at the
 * first that brings the tick count down far enough. Dates are placed by DaySerial, one running day
 * number across years, so distances along the axis are plain subtractions. The functions keep no
 * state between calls.
 */
#include "reports/report_axes.h"

#include <algorithm>
#include <cmath>

#include "reports/report_figures.h"
#include "values/dates.h"
#include "values/money.h"

namespace tallyfold::reports {

AmountAxis MakeAmountAxis(double lowest, double highest, int maxTicks) {
  // At least two, because the first step guess divides by maxTicks - 1.
  maxTicks = std::max(maxTicks, 2);
  if (!(lowest <= highest)) std::swap(lowest, highest);
  AmountAxis axis;
  double span = highest - lowest;
  // A single value still needs a width: 250 to 250 gets a span of 250, and 0 to 0 a span of 1.
  if (span <= 0.0) span = std::max(std::fabs(highest), 1.0);
  if (!std::isfinite(span)) {
    // Beyond any round step: the two ends themselves.
    axis.low = lowest;
    axis.high = highest;
    axis.step = highest - lowest;
    axis.ticks = {lowest, highest};
    return axis;
  }
  // The largest power of ten not above the ideal step. For 0 to 1234 with 7 ticks, 1234 / 6 is
  // about 206, so the power is 100. Steps 100 and 200 would take 14 and 8 ticks; 500 takes 4: 0,
  // 500, 1000, 1500.
  double power = std::pow(10.0, std::floor(std::log10(span / (maxTicks - 1))));
  power = std::max(power, 0.01);
  // Tries 1, 2, 5, 10, 20 ... times the power until the ticks fit.
  static constexpr double Factors[] = {1.0, 2.0, 5.0};
  for (int round = 0;; ++round) {
    const double step = Factors[round % 3] * power * std::pow(10.0, round / 3);
    // The 1e-9 absorbs division error: 0.3 / 0.1 comes out just under 3, and a bare floor would
    // put the low end a whole step too far down.
    const double low = std::floor(lowest / step + 1e-9) * step;
    double high = std::ceil(highest / step - 1e-9) * step;
    if (high <= low) high = low + step;
    const double count = std::round((high - low) / step) + 1;
    // Very large values can push the step or the count to infinity, where no count would ever fit;
    // the two ends then serve as ticks and the loop ends.
    if (!std::isfinite(step) || !std::isfinite(count)) {
      axis.low = lowest;
      axis.high = highest;
      axis.step = span;
      axis.ticks = {lowest, highest};
      return axis;
    }
    if (count <= maxTicks) {
      axis.low = low;
      axis.high = high;
      axis.step = step;
      // Each tick is a whole multiple of the step, not the last tick plus a step, so rounding
      // errors don't add up along the axis.
      const double first = std::round(low / step);
      for (int i = 0; i < static_cast<int>(count); ++i) {
        axis.ticks.push_back(money::SnapToZero((first + i) * step));
      }
      return axis;
    }
  }
}

std::string AmountLabel(double value) {
  std::string text = money::FormatAmount(money::SnapToZero(value));
  return money::AddThousandsSeparators(text);
}

const char* MonthAbbreviation(int month) {
  static constexpr const char* Names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  return Names[std::clamp(month, 1, 12) - 1];
}

std::string MonthLabel(int year, int month) {
  return std::string(MonthAbbreviation(month)) + ' ' + std::to_string(year);
}

// The y full years before this one give 365 days each plus their leap days. For 1 January 2013, y
// is 2012: 734380 + 503 - 20 + 5 = 734868.
std::int64_t DaySerial(int year, int dayOfYear) {
  const std::int64_t y = static_cast<std::int64_t>(year) - 1;
  return 365 * y + y / 4 - y / 100 + y / 400 + dayOfYear - 1;
}

namespace {

int DaysInYear(int year) { return IsLeapYear(year) ? 366 : 365; }

int DayOfMonth(int year, int dayOfYear, int month) {
  return dayOfYear - DayOfYear(year, month, 1) + 1;
}

}  // namespace

DateAxis MakeDateAxis(int firstYear, int firstDay, int lastYear, int lastDay, int dateFormat,
                      int maxTicks) {
  maxTicks = std::max(maxTicks, 2);
  DateAxis axis;
  axis.first = DaySerial(firstYear, firstDay);
  axis.last = std::max(axis.first, DaySerial(lastYear, lastDay));
  const std::int64_t days = axis.last - axis.first + 1;
  // Counts calendar months touched, both ends included: November 2012 to February 2013 is 12 + (2
  // - 11) + 1 = 4.
  const std::int64_t months =
      (static_cast<std::int64_t>(lastYear) - firstYear) * 12 +
      (MonthOfDay(lastYear, lastDay) - MonthOfDay(firstYear, firstDay)) + 1;

  if (days <= 45) {
    axis.unit = DateUnit::Day;
    // 45 days with 8 ticks would need 45 or 23 ticks at steps 1 and 2, but 44 / 7 + 1 = 7 at a
    // week.
    for (int step : {1, 2, 7, 14}) {
      axis.step = step;
      if ((days - 1) / step + 1 <= maxTicks) break;
    }
    int year = firstYear;
    int day = firstDay;
    for (std::int64_t at = axis.first; at <= axis.last; at += axis.step) {
      const int month = MonthOfDay(year, day);
      axis.ticks.push_back(
          {at, DateConverter::FormatDateKeyIn(
                   dateFormat, MakeDateKey(year, month, DayOfMonth(year, day, month)))});
      day += axis.step;
      // Carries the day into the next year: day 364 plus 7 is 371, which is day 6 after a year of
      // 365.
      while (day > DaysInYear(year)) {
        day -= DaysInYear(year);
        ++year;
      }
    }
    return axis;
  }

  if (months <= 4 * maxTicks) {
    axis.unit = DateUnit::Month;
    for (int step : {1, 2, 3, 6, 12}) {
      axis.step = step;
      if (months / step <= maxTicks) break;
    }
    for (int year = firstYear; year <= lastYear; ++year) {
      for (int month = 1; month <= 12; ++month) {
        // Steps count from January, not from the start of the range, so a step of 3 gives Jan,
        // Apr, Jul and Oct.
        if ((month - 1) % axis.step != 0) continue;
        const std::int64_t at = DaySerial(year, DayOfYear(year, month, 1));
        if (at < axis.first || at > axis.last) continue;
        axis.ticks.push_back(
            {at, MonthLabel(year, month)});
      }
    }
    return axis;
  }

  axis.unit = DateUnit::Year;
  const int years = lastYear - firstYear + 1;
  // 1990 to 2013 is 24 years; with 8 ticks, 24 / 5 = 4 is the first quotient not above 7, giving
  // 1995, 2000, 2005 and 2010.
  for (int step : {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000}) {
    axis.step = step;
    if (years / step <= maxTicks - 1) break;
  }
  // Starts a year late because 1 January of the first year is never after the start of the range.
  for (int year = firstYear + 1; year <= lastYear; ++year) {
    if (year % axis.step != 0) continue;
    axis.ticks.push_back({DaySerial(year, 1), std::to_string(year)});
  }
  return axis;
}

}  // namespace tallyfold::reports

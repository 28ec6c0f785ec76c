// The axes of the report charts: round steps for the amount axis, written as the register
// writes amounts, and date-axis ticks by day, month or year as the length of the range needs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tallyfold::reports {

struct AmountAxis {
  double low = 0.0;   // a whole number of steps at or below the lowest value
  double high = 0.0;  // a whole number of steps at or above the highest value
  double step = 0.0;  // 1, 2 or 5 times a power of ten, at least 0.01
  std::vector<double> ticks;  // low, low + step, ... high
};

// At most maxTicks ticks (at least two) covering lowest to highest.
AmountAxis MakeAmountAxis(double lowest, double highest, int maxTicks = 7);

// A tick's text in the register's amount format: two decimals, thousands commas.
std::string AmountLabel(double value);

enum class DateUnit { Day, Month, Year };

struct DateTick {
  std::int64_t day = 0;  // DaySerial of the tick
  std::string label;
};

struct DateAxis {
  std::int64_t first = 0;  // DaySerial of the first and last date of the range
  std::int64_t last = 0;
  DateUnit unit = DateUnit::Day;
  int step = 1;  // days, months or years between ticks
  std::vector<DateTick> ticks;
};

// Days counted from 1 January of year 1 (day 0), for placing dates along an axis.
std::int64_t DaySerial(int year, int dayOfYear);

// Ticks inside first to last: days (labelled in the date format 0-3) for a range of a few
// weeks, the first of months ("Jan 2013") up to a few years, the first of years ("2013")
// beyond; at most maxTicks of them.
DateAxis MakeDateAxis(int firstYear, int firstDay, int lastYear, int lastDay, int dateFormat,
                      int maxTicks = 8);

// "Jan" ... "Dec".
const char* MonthAbbreviation(int month);
// A month as the charts and tables name it: "Jan 2013".
std::string MonthLabel(int year, int month);

}  // namespace tallyfold::reports

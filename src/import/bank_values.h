// The amounts and dates that bank files write, in the many forms banks use.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "import/bank_statement.h"

namespace tallyfold::bank {

// Which mark separates the cents when an amount holds a single '.' or ',' (a text with both
// takes the last one as the decimal mark).
enum class DecimalMark {
  Point,  // comma- and tab-separated files: 1,234 is a thousand
  Comma,  // semicolon files: 1.234 is a thousand, 12,50 is twelve and a half
  Either  // OFX, which has no thousands separators: 12,50 and 12.50 are the same
};

// Any amount beyond this many cents reads as this value (far beyond what a register holds).
inline constexpr std::int64_t HugeCents = 1'000'000'000'000'000;

struct AmountText {
  std::int64_t cents = 0;
  bool fractionOfCent = false;  // digits beyond the cents that are not zero (dropped)
  // For an amount with such digits: cents rounded to the nearest cent, half away from zero,
  // and the amount as written without its sign and leading zeros ("115.8331").
  std::int64_t roundedCents = 0;
  std::string exactText;
};

// Reads "$1,234.56", "-12.50", "12.50-", "(12.50)", "1.234,56 EUR", "+5" ... Empty or
// not a number: nullopt.
std::optional<AmountText> ParseBankAmount(std::string_view text, DecimalMark mark);

// The decimal mark of a whole file, from the amounts that show it ("12,50", "1.234,56"); a
// file whose amounts do not tell is read with the fallback.
DecimalMark DecideDecimalMark(const std::vector<std::string>& amounts, DecimalMark fallback);
// The same, one amount at a time, for files read in a stream.
class DecimalMarkVotes {
 public:
  void Add(std::string_view amount);
  DecimalMark Decide(DecimalMark fallback) const;

 private:
  std::size_t m_comma = 0;
  std::size_t m_point = 0;
};

// A date written as three numbers: "12/31/2013", "12/31/13", "12/31'13", " 1/ 5'14",
// "2013-12-31", "31.12.2013", "20131231", or with the month's name: "26 Feb 2024",
// "26-Feb-24", "Feb 26, 2024". Which of the first two is the day is decided for the whole
// file (DecideDayFirst) unless the year comes first or the month is named. Dates with dots
// and the year last ("02.03.2024", "02.03'2024") are day-first whatever the file or the
// account says, unless that reading is not a calendar date.
struct DateText {
  int first = 0;
  int second = 0;
  int year = 0;  // four digits
  bool yearFirst = false;     // first is the month, second the day
  bool monthNamed = false;    // the same: first is the named month
  bool dottedDayFirst = false;
};

std::optional<DateText> ParseDateText(std::string_view text);
// Fills year, month and day; false when that reading is not a calendar date.
bool ResolveDate(const DateText& date, bool dayFirst, int& year, int& month, int& day);
// Day-first when only that reading makes every date valid, month-first when only that one
// does; when both or neither do, the reading that makes more of them valid, and on a tie the
// account's date format (day-first for "DD/MM/YY").
bool DecideDayFirst(const std::vector<DateText>& dates, std::int32_t accountDateFormat);

bool IsCalendarDate(int year, int month, int day);
// Days since 1 January 1970 (negative before), for date distances.
std::int64_t DayNumber(int year, int month, int day);

// Trims blanks, tabs and line ends from both ends.
std::string_view Trim(std::string_view text);

}  // namespace tallyfold::bank

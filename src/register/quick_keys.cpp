/*
 * Works out what a stepping key makes of the text in the Date or the Num field, without touching
 * the grid. Ordinary characters are sorted out first and give the default result, NotQuickKey. A
 * date key then turns today or the field's text into a Day, moves it by calendar arithmetic and
 * hands it to Show, which checks the year range and formats the text. The number keys work on
 * plain integers.
 */
#include "register/quick_keys.h"

#include <algorithm>
#include <cctype>

#include "values/dates.h"

namespace tallyfold {
namespace {

// The years a two-digit year in the register can stand for.
constexpr int FirstShownYear = 1980;
constexpr int LastShownYear = 2079;
// The Num column holds four characters.
constexpr int HighestNumber = 9999;

struct Day {
  int year = 0;
  int month = 0;
  int day = 0;
};

// The key "20131216" splits into 2013, 12 and 16; a key that is too short gives smaller numbers or
// zeros instead of reading past its end.
Day FromKey(std::string_view key) {
  auto number = [&](std::size_t at, std::size_t length) {
    int value = 0;
    for (std::size_t i = at; i < at + length && i < key.size(); ++i) value = value * 10 + (key[i] - '0');
    return value;
  };
  return {number(0, 4), number(4, 2), number(6, 2)};
}

Day NextDay(Day d) {
  if (++d.day > DaysInMonth(d.year, d.month)) {
    d.day = 1;
    if (++d.month > 12) {
      d.month = 1;
      ++d.year;
    }
  }
  return d;
}

Day PreviousDay(Day d) {
  if (--d.day < 1) {
    if (--d.month < 1) {
      d.month = 12;
      --d.year;
    }
    // The month has already moved back here, so 1 March 2013 takes February's length and becomes
    // 28 February.
    d.day = DaysInMonth(d.year, d.month);
  }
  return d;
}

QuickKeyResult Show(const Day& d, const DateConverter& dates) {
  if (d.year < FirstShownYear || d.year > LastShownYear) return {QuickKeyResult::Refused, {}};
  return {QuickKeyResult::NewText, dates.FormatDateKey(MakeDateKey(d.year, d.month, d.day))};
}

bool IsNumber(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int ValueOf(std::string_view text) {
  int value = 0;
  for (char c : text) {
    value = value * 10 + (c - '0');
    // Stopping beyond 99990 keeps a long run of digits from overflowing int, and the value still
    // exceeds 9999 after '-' takes one off.
    if (value > HighestNumber * 10) break;  // already beyond the column
  }
  return value;
}

}  // namespace

QuickKeyResult DateFieldKey(char key, std::string_view fieldText, DateConverter& dates) {
  const char k = static_cast<char>(std::tolower(static_cast<unsigned char>(key)));
  if (k != '+' && k != '=' && k != '-' && k != 't' && k != 'm' && k != 'h' && k != 'y' &&
      k != 'r') {
    return {};
  }
  const Day today = FromKey(dates.TodayKey());
  if (k == 't') return Show(today, dates);

  Day base = today;
  if (!fieldText.empty()) {
    if (!dates.ParseDate(fieldText)) return {QuickKeyResult::Refused, {}};
    // ParseDate leaves the parts in the converter, so they are read only after it has succeeded.
    base = {dates.year(), dates.month(), dates.day()};
  }
  switch (k) {
    case '+':
    case '=': return Show(NextDay(base), dates);
    case '-': return Show(PreviousDay(base), dates);
    case 'm': return Show({base.year, base.month, 1}, dates);
    case 'h': return Show({base.year, base.month, DaysInMonth(base.year, base.month)}, dates);
    case 'y': return Show({base.year, 1, 1}, dates);
    default: return Show({base.year, 12, 31}, dates);  // 'r'
  }
}

QuickKeyResult NumFieldKey(char key, std::string_view fieldText, int highestCheckNumber) {
  if (key != '+' && key != '-') return {};
  if (!fieldText.empty() && !IsNumber(fieldText)) return {};
  if (key == '-' && fieldText.empty()) return {};
  const int inField = fieldText.empty() ? 0 : ValueOf(fieldText);
  // With 1041 as the highest number and 7 in the field, '+' gives 1042 and '-' gives 6; from 0,
  // '-' gives -1, which is refused below.
  const int value = key == '+' ? std::max(highestCheckNumber, inField) + 1 : inField - 1;
  if (value < 0 || value > HighestNumber) return {QuickKeyResult::Refused, {}};
  return {QuickKeyResult::NewText, std::to_string(value)};
}

}  // namespace tallyfold

/*
 * Turns typed dates into checked calendar dates and stored keys, and stored keys back into display
 * text. m_dateFormat decides both directions: it tells ParseDate which typed part is which, and
 * FormatDateKeyIn in what order to put them out. The help and error texts are built from the same
 * format and today's date, so their examples follow the user's choice.
 */
#include "values/dates.h"

#include <array>
#include <cstdio>

#include "ports/dialog_context.h"

namespace tallyfold {
namespace {

// Indexed by the format value, so the order must match the cases in ParseDate and FormatDateKeyIn.
constexpr std::array<const char*, 4> FormatNames = {"MM/DD/YY", "DD/MM/YY", "YY/MM/DD",
                                                    "YY/DD/MM"};

bool IsSeparator(char c) { return c == '/' || c == ' '; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The part is known to hold only digits and at most eight of them.
int ReadNumber(std::string_view digits) {
  int value = 0;
  for (char c : digits) value = value * 10 + (c - '0');
  return value;
}

std::string FillHelpLine(const std::string& pattern, const std::string& example, bool last) {
  char line[160];
  // The last line is the form without separators, which needs two digits for each part; it also
  // ends without a line break, so the caller decides what follows.
  std::snprintf(line, sizeof line,
                last ? "    %s (i.e. %s) - leading zeros required"
                     : "    %s (i.e. %s) - leading zeros not required\n",
                pattern.c_str(), example.c_str());
  return line;
}

}  // namespace

// Century years count only when divisible by 400: 2000 is a leap year, 1900 is not.
bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DaysInMonth(int year, int month) {
  static constexpr std::array<int, 12> Lengths = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The check also guards the table index; a length of 0 means no day fits such a month.
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : Lengths[month - 1];
}

// Adds the full months before this one: March 1, 2012 gives 1 + 31 + 29 = 61. The month and day
// are not checked here.
int DayOfYear(int year, int month, int day) {
  int total = day;
  for (int m = 1; m < month; ++m) total += DaysInMonth(year, m);
  return total;
}

std::string MakeDateKey(int year, int month, int day) {
  char key[32];
  std::snprintf(key, sizeof key, "%4u%02d%02d", static_cast<unsigned>(year), month, day);
  return key;
}

DateConverter::DateConverter(const platform::Clock& clock, Alerts& alerts)
    : m_clock(clock), m_alerts(alerts) {}

void DateConverter::SetDateFormat(std::int32_t value) {
  // FormatName indexes its table without a check, so an out-of-range value becomes 0 here.
  m_dateFormat = (value < 0 || value > 3) ? 0 : value;
}

// A refused text leaves the numeric parts at zero but m_dateKey as it was, so callers must go by
// the return value before using the key.
bool DateConverter::ParseDate(std::string_view text) {
  m_day = m_month = m_year = m_dayOfYear = 0;

  for (char c : text) {
    if (!IsDigit(c) && !IsSeparator(c)) return false;
  }
  // The shortest form is "1/2/13" less one digit, as in "1/2/3"; the longest is "12/16/13". The
  // limit also keeps ReadNumber within an int.
  if (text.size() < 5 || text.size() > 8) return false;

  std::array<int, 3> parts{};
  std::size_t separators = 0;
  for (char c : text) separators += IsSeparator(c) ? 1 : 0;
  if (separators == 0) {
    if (text.size() != 6) return false;
    // Without separators the digits are cut in pairs: "121613" gives 12, 16 and 13.
    for (std::size_t i = 0; i < 3; ++i) parts[i] = ReadNumber(text.substr(2 * i, 2));
  } else {
    // Slash and blank may be mixed, as in "12/16 13". Exactly two separators make three parts, so
    // the loop below uses up the whole text.
    if (separators != 2) return false;
    std::size_t start = 0;
    for (std::size_t i = 0; i < 3; ++i) {
      std::size_t end = start;
      while (end < text.size() && !IsSeparator(text[end])) ++end;
      // An empty part, as in "12//13" or "12/16/", is refused.
      if (end == start) return false;
      parts[i] = ReadNumber(text.substr(start, end - start));
      start = end + 1;
    }
  }

  int month = 0, day = 0, year = 0;
  switch (m_dateFormat) {
    case 1: day = parts[0]; month = parts[1]; year = parts[2]; break;
    case 2: year = parts[0]; month = parts[1]; day = parts[2]; break;
    case 3: year = parts[0]; day = parts[1]; month = parts[2]; break;
    default: month = parts[0]; day = parts[1]; year = parts[2]; break;
  }

  if (year > 99) return false;
  // Two-digit years cover 1980 to 2079: 80 becomes 1980 and 79 becomes 2079. This must come before
  // the day check, which needs the full year to allow February 29.
  year += year >= 80 ? 1900 : 2000;
  if (month < 1 || month > 12) return false;
  if (day < 1 || day > DaysInMonth(year, month)) return false;

  const std::string key = MakeDateKey(year, month, day);
  // Years from 1980 to 2079 always give eight digits, so the key and its NUL fit m_dateKey
  // exactly.
  std::snprintf(m_dateKey, sizeof m_dateKey, "%s", key.c_str());
  m_day = static_cast<std::int16_t>(day);
  m_month = static_cast<std::int16_t>(month);
  m_year = static_cast<std::int16_t>(year);
  m_dayOfYear = static_cast<std::int16_t>(DayOfYear(year, month, day));
  return true;
}

std::string DateConverter::FormatDateKey(std::string_view key) const {
  return FormatDateKeyIn(m_dateFormat, key);
}

std::string DateConverter::FormatDateKeyIn(std::int32_t format, std::string_view key) {
  if (key.empty()) return {};
  // A key read from a damaged file may be short; its missing digits show as blanks.
  auto piece = [&key](std::size_t at) {
    std::string two;
    for (std::size_t i = at; i < at + 2; ++i) two.push_back(i < key.size() ? key[i] : ' ');
    return two;
  };
  // Starting at 2 skips the century: "20131216" shows as "12/16/13" in format 0, and a key cut to
  // "2013" as "  /  /13".
  const std::string yy = piece(2), mm = piece(4), dd = piece(6);
  switch (format) {
    case 1: return dd + "/" + mm + "/" + yy;
    case 2: return yy + "/" + mm + "/" + dd;
    case 3: return yy + "/" + dd + "/" + mm;
    default: return mm + "/" + dd + "/" + yy;
  }
}

std::string DateConverter::TodayKey() const {
  const platform::LocalDate today = m_clock.Today();
  char key[32];
  std::snprintf(key, sizeof key, "%4d%02d%02d", today.year, today.month, today.day);
  return key;
}

const char* DateConverter::FormatName() const { return FormatNames[m_dateFormat]; }

std::string DateConverter::FormatHelpText() const {
  const std::string name = FormatName();
  const std::string today = FormatDateKey(TodayKey());

  auto withBlanks = [](std::string text) {
    // Positions 2 and 5 hold the separators in the format name and in the formatted date alike, so
    // both can be changed the same way.
    if (text.size() > 5) text[2] = text[5] = ' ';
    return text;
  };
  auto withoutSeparators = [](const std::string& text) {
    std::string packed;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (i != 2 && i != 5) packed.push_back(text[i]);
    }
    return packed;
  };

  return FillHelpLine(name, today, false) +
         FillHelpLine(withBlanks(name), withBlanks(today), false) +
         FillHelpLine(withoutSeparators(name), withoutSeparators(today), true);
}

std::string DateConverter::DateErrorText(DateErrorKind kind) const {
  const char* head = nullptr;
  const char* tail = "";
  switch (kind) {
    case DateErrorKind::StatementDate:
      head = "Enter a valid date in one of the following formats: \n\n";
      break;
    case DateErrorKind::RangeFrom:
      head = "Enter a valid \"Range From\" date in one of the following formats: \n\n";
      break;
    case DateErrorKind::RangeTo:
      head = "Enter a valid \"Range To\" date in one of the following formats: \n\n";
      break;
    // Register rows land here; only they get the advice to delete the transaction.
    default:
      head = "Enter a valid date in one of the following formats: \n\n";
      tail = "\n\nOr delete this transaction.";
      break;
  }
  return head + FormatHelpText() + tail;
}

void DateConverter::ShowDateError(AlertOwner owner, DateErrorKind kind) const {
  m_alerts.Inform(DateErrorText(kind), DateErrorCaption, owner);
}

void DateConverter::StatementDatePrompt(DialogContext& dialog, int controlId) const {
  dialog.SetItemText(controlId, StatementDatePromptText);
}

}  // namespace tallyfold

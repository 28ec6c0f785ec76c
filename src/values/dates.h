// Dates as the user types and reads them. One DateConverter holds the chosen display format,
// reads typed dates into the stored form (a YYYYMMDD key, the year and the day of the year)
// and shows stored keys in the chosen format.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "ports/alerts.h"

namespace tallyfold {

class DialogContext;

enum class DateFormat : std::int32_t {
  MonthDayYear = 0,  // "MM/DD/YY"
  DayMonthYear = 1,  // "DD/MM/YY"
  YearMonthDay = 2,  // "YY/MM/DD"
  YearDayMonth = 3,  // "YY/DD/MM"
};

// The Date Format menu commands are this base plus the format value.
inline constexpr int DateFormatCommandBase = 1026;

enum class DateErrorKind : std::int32_t {
  RegisterRow = 0,
  StatementDate = 1,
  RangeFrom = 2,
  RangeTo = 3,
};

inline constexpr const char* DateErrorCaption = "Incorrect Date Format";
inline constexpr const char* StatementDatePromptText =
    "Enter the date from your last statement for this checking account.";

// A date key is eight digits and a NUL.
inline constexpr std::size_t DateKeySize = 9;

class DateConverter {
 public:
  DateConverter(const platform::Clock& clock, Alerts& alerts);

  void SetDateFormat(std::int32_t value);
  std::int32_t GetDateFormat() const { return m_dateFormat; }

  // True when the text is a valid date in the current format; the parts below then hold it.
  bool ParseDate(std::string_view text);
  std::int16_t day() const { return m_day; }
  std::int16_t month() const { return m_month; }
  std::int16_t year() const { return m_year; }
  std::int16_t dayOfYear() const { return m_dayOfYear; }
  const char* dateKey() const { return m_dateKey; }

  // The display text of a key in the current format; empty for an empty key.
  std::string FormatDateKey(std::string_view key) const;
  // The same in a given format (export always writes format 0).
  static std::string FormatDateKeyIn(std::int32_t format, std::string_view key);

  std::string TodayKey() const;
  const char* FormatName() const;
  std::string FormatHelpText() const;
  void ShowDateError(AlertOwner owner, DateErrorKind kind) const;
  // The message ShowDateError shows, for callers that report elsewhere.
  std::string DateErrorText(DateErrorKind kind) const;
  void StatementDatePrompt(DialogContext& dialog, int controlId) const;

 private:
  const platform::Clock& m_clock;
  Alerts& m_alerts;
  std::int32_t m_dateFormat = 0;
  std::int16_t m_day = 0;
  std::int16_t m_month = 0;
  std::int16_t m_year = 0;
  std::int16_t m_dayOfYear = 0;
  char m_dateKey[DateKeySize] = {};
};

// Calendar helpers shared by the parser and the tools that make account files.
bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
int DayOfYear(int year, int month, int day);
// "%4u%02d%02d"
std::string MakeDateKey(int year, int month, int day);

}  // namespace tallyfold

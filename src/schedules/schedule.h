// Scheduled transactions: the rent, the salary and the bills that come again and again. Each
// schedule is a transaction (Num, description, payment or deposit), a first date, how often it
// comes, when it ends, what to do on a Saturday or Sunday and what to do when it falls due.
// The schedules live in the account's Schedules sidecar (store/sidecar_file.h), one sidecar
// record each:
//
//   S <number> <num> <description> <payment cents> <deposit cents> <first date key> <every>
//     <interval> <end> <end value> <weekend> <when due> <dealt count> <last dealt date key>
//     <dealt beyond>
//
// An occurrence is known by its index (0 the first) and its nominal date, the date the rule
// gives before the weekend rule moves it: the next one is always reckoned from the rule, so a
// 31st never drifts to the 28th and a Saturday moved to Friday does not move the next one.
// A schedule keeps how many of its first occurrences were dealt with (entered or skipped) and
// the nominal date of the last of them, and the indices of any later ones dealt with out of
// turn, so what is due never depends on what the register holds now nor on the clock's
// history: an occurrence dealt with is never offered again.
//
// The same sidecar keeps the account's settings for its schedules, one record:
//
//   O <ask first: 1 or 0> <days shown ahead>
//
// (fields a later Tallyfold adds after these are passed over). A file without it, or with
// one that cannot be read, gives the defaults: ask first, 30 days.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tallyfold::schedules {

enum class Every : std::uint8_t {
  Once = 0,
  Days = 1,      // every N days
  Weeks = 2,     // every N weeks, on the first date's weekday
  Months = 3,    // every N months on the first date's day (the last day of a shorter month)
  MonthEnd = 4,  // every N months on the last day
  Year = 5,      // every year on the first date's day and month (February 28 for a 29th)
};

enum class EndRule : std::uint8_t { Never = 0, AfterTimes = 1, OnDate = 2 };
enum class WeekendRule : std::uint8_t { Keep = 0, DayBefore = 1, NextWorkingDay = 2 };
enum class WhenDue : std::uint8_t { Ask = 0, EnterByItself = 1 };

inline constexpr int MaxInterval = 999;
inline constexpr int MaxTimes = 99999;
// Dates run from 1900 to 2999: a rule never produces a date past the last one.
inline constexpr int FirstYear = 1900;
inline constexpr int LastYear = 2999;

// A calendar day as a count of days (0 is 1900-01-01), and back.
std::int32_t DayNumber(int year, int month, int day);
void CalendarDate(std::int32_t dayNumber, int& year, int& month, int& day);
// 0 Monday ... 6 Sunday.
int Weekday(std::int32_t dayNumber);
// YYYYMMDD of a valid date from 1900 to 2999 as a day number, or nothing.
std::optional<std::int32_t> DayNumberOfKey(std::string_view dateKey);
std::string KeyOfDayNumber(std::int32_t dayNumber);

struct Schedule {
  std::uint32_t number = 0;  // 1, 2, ... within the account, never reused while it is kept
  std::string num;           // "", "+" (the account's next check number) or up to 4 characters
  std::string description;   // up to 89 characters
  std::int64_t paymentCents = 0;
  std::int64_t depositCents = 0;
  std::string firstDateKey;  // YYYYMMDD
  Every every = Every::Months;
  int interval = 1;          // N of every N days, weeks or months; 1 otherwise
  EndRule end = EndRule::Never;
  int times = 0;             // AfterTimes: how many occurrences there are
  std::string untilDateKey;  // OnDate: the last nominal date there may be
  WeekendRule weekend = WeekendRule::Keep;
  WhenDue whenDue = WhenDue::Ask;
  // The first dealtCount occurrences were dealt with; the last of them has this nominal date.
  std::uint32_t dealtCount = 0;
  std::string lastDealtDateKey;
  // Indices past dealtCount dealt with out of turn, ascending.
  std::vector<std::uint32_t> dealtBeyond;
};

struct Occurrence {
  std::uint32_t index = 0;
  std::int32_t nominalDay = 0;  // the rule's date
  std::int32_t day = 0;         // after the weekend rule: the date it is entered with
};

// The nominal date of occurrence index, or nothing past the schedule's end (or past LastYear).
std::optional<std::int32_t> NominalDay(const Schedule& schedule, std::uint32_t index);
// The date an occurrence of that nominal date is entered with.
std::int32_t AdjustForWeekend(std::int32_t nominalDay, WeekendRule rule);

// The occurrences whose (weekend-moved) date is from firstDay to lastDay, in order, starting
// at index fromIndex (earlier ones are not looked at).
std::vector<Occurrence> OccurrencesBetween(const Schedule& schedule, std::int32_t firstDay,
                                           std::int32_t lastDay, std::uint32_t fromIndex = 0);

bool IsDealtWith(const Schedule& schedule, std::uint32_t index);
// Marks the occurrence dealt with (the count moves on over the ones dealt with in a row).
void MarkDealtWith(Schedule& schedule, std::uint32_t index);

// The schedule's next occurrence not dealt with, or nothing when it has ended.
std::optional<Occurrence> NextOccurrence(const Schedule& schedule);

// The sidecar record of a schedule, and back (false for another kind of record or a damaged one).
std::string ScheduleRecord(const Schedule& schedule);
bool ReadScheduleRecord(const std::string& record, Schedule& schedule);
// The problem with a schedule a person or a file gave, empty when it is sound.
std::string ScheduleProblem(const Schedule& schedule);

// The account's settings for its schedules (Options > Scheduled Transactions).
inline constexpr int DefaultDaysAhead = 30;
inline constexpr int FewestDaysAhead = 1;
inline constexpr int MostDaysAhead = 365;
struct ScheduleSettings {
  // Whether the schedules set to enter by themselves wait in the Due window with the others
  // (checked) until the person enters them. Only the person turns this off.
  bool askFirst = true;
  // The span of View > Show Scheduled Ahead and of tallyfold-cli forecast.
  int daysAhead = DefaultDaysAhead;
  bool operator==(const ScheduleSettings&) const = default;
};
std::string SettingsRecord(const ScheduleSettings& settings);
// False (settings untouched) for another kind of record, or one with values out of bounds.
bool ReadSettingsRecord(const std::string& record, ScheduleSettings& settings);

// "monthly", "every 2 weeks", "on the last day of the month", ... for the list.
std::string DescribeEvery(const Schedule& schedule);
// The --every words of tallyfold-cli: "once", "N days", "N weeks", "month", "N months",
// "month-end", "year"; false for anything else.
bool ReadEverySpec(std::string_view text, Every& every, int& interval);
std::string EverySpec(const Schedule& schedule);

}  // namespace tallyfold::schedules

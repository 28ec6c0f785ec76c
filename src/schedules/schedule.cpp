/*
 * Turns a repeating rule into dates and tracks which of its occurrences are used up. Dates are
 * handled as day numbers and become YYYYMMDD keys only at the edges. NominalDay reckons the date
 * of an index straight from the first date, and OccurrencesBetween and NextOccurrence walk the
 * indices through it until it gives nothing. MarkDealtWith keeps dealtCount and dealtBeyond in the
 * shape that IsDealtWith searches and ReadScheduleRecord insists on. A record read back fills a
 * local schedule, which must pass ScheduleProblem before it replaces the caller's.
 */
#include "schedules/schedule.h"

#include <algorithm>
#include <charconv>

#include "store/sidecar_file.h"
#include "values/dates.h"

namespace tallyfold::schedules {
namespace {

// Days from 0000-03-01 to the date, the usual civil-calendar reckoning.
constexpr std::int64_t DaysFromCivil(std::int64_t year, unsigned month, unsigned day) {
  // January and February count as the end of the year before, which puts the leap day last in the
  // counted year, where it shifts no other month.
  year -= month <= 2 ? 1 : 0;
  // Division truncates toward zero, so a negative year is lowered by 399 first to round down: year
  // -1 gives era -1, not 0.
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const unsigned yearOfEra = static_cast<unsigned>(year - era * 400);
  // Months are numbered from March as 0, and (153 * m + 2) / 5 is the number of days before month
  // m: April is 1, and 155 / 5 gives March's 31 days. The -3 wraps in unsigned arithmetic, and the
  // sum comes out right.
  const unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + static_cast<std::int64_t>(dayOfEra);
}

// Constants, so that no other file's static initialisation ever sees them unset.
constexpr std::int64_t Epoch = DaysFromCivil(FirstYear, 1, 1);
// The bound for rules that count in days or weeks; the month rules compare the year with LastYear
// instead.
constexpr std::int32_t LastDay =
    static_cast<std::int32_t>(DaysFromCivil(LastYear, 12, 31) - DaysFromCivil(FirstYear, 1, 1));

// False for text that is not a plain number within the bounds: "0" is read, "007" and "+5" are
// not. A failure can leave value changed ("12x" leaves 12), so a caller must not use it after
// false.
bool ReadNumber(std::string_view text, std::int64_t low, std::int64_t high, std::int64_t& value) {
  // Written as to_string writes it: no sign, no leading zeros.
  if (text.empty() || text.size() > 18 || (text.size() > 1 && text[0] == '0')) return false;
  // Digits read one by one (at most 18, so no overflow); std::from_chars miscompiled in the
  // Windows test build.
  value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return value >= low && value <= high;
}

// Takes numbers from 0 to highest, so the enumerators must run without gaps. Unlike ReadNumber, it
// leaves value alone on failure.
template <class Enum>
bool ReadEnum(std::string_view text, int highest, Enum& value) {
  std::int64_t number = 0;
  if (!ReadNumber(text, 0, highest, number)) return false;
  value = static_cast<Enum>(number);
  return true;
}

std::string Text(std::int64_t value) { return std::to_string(value); }

// Empty is allowed because a schedule with nothing dealt with yet has no last date.
bool IsDateKeyOrEmpty(const std::string& key) {
  return key.empty() || DayNumberOfKey(key).has_value();
}

// The nominal day of an occurrence of a month rule: months after the first date's month, on
// the first date's day or the month's last day.
std::optional<std::int32_t> MonthRuleDay(int year, int month, int day, std::int64_t monthsAfter,
                                         bool lastDay) {
  // Months counted from year 0, so that a sum carries over the year's end: January 2024 plus 13 is
  // 24288 + 0 + 13 = 24301, which divides into year 2025 and remainder 1, February. A first day of
  // 31 then becomes the 28th.
  const std::int64_t monthIndex = static_cast<std::int64_t>(year) * 12 + (month - 1) + monthsAfter;
  const std::int64_t y = monthIndex / 12;
  const int m = static_cast<int>(monthIndex % 12) + 1;
  // Tested while the year still has 64 bits: a large index times a large interval gives a year
  // that would not fit the int casts below.
  if (y > LastYear) return std::nullopt;
  const int last = DaysInMonth(static_cast<int>(y), m);
  return DayNumber(static_cast<int>(y), m, lastDay ? last : std::min(day, last));
}

}  // namespace

std::int32_t DayNumber(int year, int month, int day) {
  return static_cast<std::int32_t>(
      DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) - Epoch);
}

// The reverse of DaysFromCivil, through the same 400-year eras and years that start in March.
void CalendarDate(std::int32_t dayNumber, int& year, int& month, int& day) {
  const std::int64_t z = dayNumber + Epoch;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned dayOfEra = static_cast<unsigned>(z - era * 146097);
  // Takes the leap days passed so far out of the count, so that dividing by 365 gives the year.
  // Day 1460 of an era is a February 29: 1460 - 1 = 1459, which stays in year 3, where a plain
  // division would give 4.
  const unsigned yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const unsigned mp = (5 * dayOfYear + 2) / 153;
  day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February go back to the calendar year that DaysFromCivil took them from.
  year = static_cast<int>(static_cast<std::int64_t>(yearOfEra) + era * 400 + (month <= 2 ? 1 : 0));
}

// The remainder of a negative number is negative or zero, hence the added 7: day -1 gives 6, a
// Sunday.
int Weekday(std::int32_t dayNumber) {
  // 1900-01-01 was a Monday.
  return static_cast<int>(((dayNumber % 7) + 7) % 7);
}

std::optional<std::int32_t> DayNumberOfKey(std::string_view dateKey) {
  // With length and digits checked here, the stoi calls below cannot throw or accept a sign or a
  // space.
  if (dateKey.size() != 8 || dateKey.find_first_not_of("0123456789") != std::string_view::npos) {
    return std::nullopt;
  }
  const int year = std::stoi(std::string(dateKey.substr(0, 4)));
  const int month = std::stoi(std::string(dateKey.substr(4, 2)));
  const int day = std::stoi(std::string(dateKey.substr(6, 2)));
  // The month is tested before DaysInMonth is called with it.
  if (year < FirstYear || year > LastYear || month < 1 || month > 12 || day < 1 ||
      day > DaysInMonth(year, month)) {
    return std::nullopt;
  }
  return DayNumber(year, month, day);
}

std::string KeyOfDayNumber(std::int32_t dayNumber) {
  int year = 0, month = 0, day = 0;
  CalendarDate(dayNumber, year, month, day);
  return MakeDateKey(year, month, day);
}

// The date depends on the index and the rule alone, never on an earlier occurrence. Dates grow
// with the index, so once an index gives nothing, all later ones do too; the walks below stop on
// that.
std::optional<std::int32_t> NominalDay(const Schedule& schedule, std::uint32_t index) {
  const std::optional<std::int32_t> first = DayNumberOfKey(schedule.firstDateKey);
  if (!first) return std::nullopt;
  // Indices start at 0, so 3 times allows 0, 1 and 2.
  if (schedule.end == EndRule::AfterTimes && index >= static_cast<std::uint32_t>(schedule.times)) {
    return std::nullopt;
  }
  // At least 1, so that the dates move on with the index even for a schedule ScheduleProblem has
  // not passed.
  const std::int64_t step = std::max(1, schedule.interval);
  std::optional<std::int32_t> nominal;
  int year = 0, month = 0, day = 0;
  CalendarDate(*first, year, month, day);
  switch (schedule.every) {
    case Every::Once:
      // Any later index gives nothing, which ends a walk after one occurrence.
      if (index == 0) nominal = *first;
      break;
    case Every::Days:
    case Every::Weeks: {
      // Reckoned in 64 bits, then compared with LastDay before narrowing. Every 2 weeks from day
      // 10, index 3 is 10 + 3 * 2 * 7 = 52.
      const std::int64_t days =
          *first + static_cast<std::int64_t>(index) * step * (schedule.every == Every::Weeks ? 7 : 1);
      if (days <= LastDay) nominal = static_cast<std::int32_t>(days);
      break;
    }
    case Every::Months:
      nominal = MonthRuleDay(year, month, day, index * step, false);
      break;
    case Every::MonthEnd:
      nominal = MonthRuleDay(year, month, day, index * step, true);
      break;
    case Every::Year:
      // A yearly rule is a step of 12 months and ignores the interval; a February 29 becomes the
      // 28th in a common year.
      nominal = MonthRuleDay(year, month, day, std::int64_t{index} * 12, false);
      break;
  }
  if (!nominal) return std::nullopt;
  // The end date limits the nominal date. An occurrence on a Saturday end date still counts when
  // the weekend rule then moves it to Monday.
  if (schedule.end == EndRule::OnDate) {
    const std::optional<std::int32_t> until = DayNumberOfKey(schedule.untilDateKey);
    if (!until || *nominal > *until) return std::nullopt;
  }
  return nominal;
}

std::int32_t AdjustForWeekend(std::int32_t nominalDay, WeekendRule rule) {
  const int weekday = Weekday(nominalDay);
  if (weekday < 5 || rule == WeekendRule::Keep) return nominalDay;
  // Saturday is 5 and goes back 1, Sunday is 6 and goes back 2, both to Friday. The line below
  // moves them on by 2 and 1 to Monday.
  if (rule == WeekendRule::DayBefore) return nominalDay - (weekday - 4);
  return nominalDay + (7 - weekday);
}

// Occurrences dealt with out of turn are included, so a caller that wants only open ones asks
// IsDealtWith for each.
std::vector<Occurrence> OccurrencesBetween(const Schedule& schedule, std::int32_t firstDay,
                                           std::int32_t lastDay, std::uint32_t fromIndex) {
  std::vector<Occurrence> found;
  // A weekend rule moves a date by two days at most, so the moved dates keep their order and
  // the walk can stop at the first one past lastDay.
  for (std::uint32_t index = fromIndex;; ++index) {
    const std::optional<std::int32_t> nominal = NominalDay(schedule, index);
    if (!nominal) break;
    const std::int32_t day = AdjustForWeekend(*nominal, schedule.weekend);
    if (day > lastDay) break;
    if (day >= firstDay) found.push_back({index, *nominal, day});
    // Without this the index would wrap to 0 and the walk start over.
    if (index == UINT32_MAX) break;
  }
  return found;
}

// The binary search needs dealtBeyond in ascending order.
bool IsDealtWith(const Schedule& schedule, std::uint32_t index) {
  return index < schedule.dealtCount ||
         std::binary_search(schedule.dealtBeyond.begin(), schedule.dealtBeyond.end(), index);
}

// Marking the same occurrence twice changes nothing. With dealtCount 2 and dealtBeyond {3},
// marking 5 gives {3, 5} and leaves the count; marking 2 then takes in 2 and 3, so the count
// becomes 4 and {5} remains.
void MarkDealtWith(Schedule& schedule, std::uint32_t index) {
  if (IsDealtWith(schedule, index)) return;
  schedule.dealtBeyond.insert(
      std::upper_bound(schedule.dealtBeyond.begin(), schedule.dealtBeyond.end(), index), index);
  bool moved = false;
  while (!schedule.dealtBeyond.empty() && schedule.dealtBeyond.front() == schedule.dealtCount) {
    schedule.dealtBeyond.erase(schedule.dealtBeyond.begin());
    ++schedule.dealtCount;
    moved = true;
  }
  // The date belongs to the last occurrence inside the count, so it stays when the index only
  // joined dealtBeyond.
  if (moved) {
    const std::optional<std::int32_t> last = NominalDay(schedule, schedule.dealtCount - 1);
    if (last) schedule.lastDealtDateKey = KeyOfDayNumber(*last);
  }
}

std::optional<Occurrence> NextOccurrence(const Schedule& schedule) {
  // Starts at dealtCount, since everything below it is dealt with. The occurrence may lie at any
  // date, past or future.
  for (std::uint32_t index = schedule.dealtCount;; ++index) {
    const std::optional<std::int32_t> nominal = NominalDay(schedule, index);
    if (!nominal) return std::nullopt;
    if (!IsDealtWith(schedule, index)) {
      return Occurrence{index, *nominal, AdjustForWeekend(*nominal, schedule.weekend)};
    }
  }
}

// The order of the fields is the one ReadScheduleRecord reads by position, so both must change
// together.
std::string ScheduleRecord(const Schedule& schedule) {
  std::string beyond;
  for (const std::uint32_t index : schedule.dealtBeyond) {
    if (!beyond.empty()) beyond += ',';
    beyond += Text(index);
  }
  return JoinSidecarFields({"S", Text(schedule.number), schedule.num, schedule.description,
                            Text(schedule.paymentCents), Text(schedule.depositCents),
                            schedule.firstDateKey, Text(static_cast<int>(schedule.every)),
                            Text(schedule.interval), Text(static_cast<int>(schedule.end)),
                            schedule.end == EndRule::OnDate ? schedule.untilDateKey
                                                            : Text(schedule.times),
                            Text(static_cast<int>(schedule.weekend)),
                            Text(static_cast<int>(schedule.whenDue)), Text(schedule.dealtCount),
                            schedule.lastDealtDateKey, beyond});
}

bool ReadScheduleRecord(const std::string& record, Schedule& schedule) {
  std::vector<std::string> fields;
  // The count is exact here, while ReadSettingsRecord accepts extra fields.
  if (!SplitSidecarFields(record, fields) || fields.size() != 16 || fields[0] != "S") return false;
  Schedule read;
  std::int64_t number = 0;
  if (!ReadNumber(fields[1], 1, UINT32_MAX, number)) return false;
  read.number = static_cast<std::uint32_t>(number);
  read.num = fields[2];
  read.description = fields[3];
  if (!ReadNumber(fields[4], 0, 99999999, read.paymentCents) ||
      !ReadNumber(fields[5], 0, 99999999, read.depositCents)) {
    return false;
  }
  read.firstDateKey = fields[6];
  if (!ReadEnum(fields[7], 5, read.every)) return false;
  if (!ReadNumber(fields[8], 1, MaxInterval, number)) return false;
  read.interval = static_cast<int>(number);
  if (!ReadEnum(fields[9], 2, read.end)) return false;
  // The end rule has to be read first, as it decides what field 10 means.
  if (read.end == EndRule::OnDate) {
    read.untilDateKey = fields[10];
  } else {
    // 0 is let through for a schedule that never ends; ScheduleProblem asks for at least 1 under
    // AfterTimes.
    if (!ReadNumber(fields[10], 0, MaxTimes, number)) return false;
    read.times = static_cast<int>(number);
  }
  if (!ReadEnum(fields[11], 2, read.weekend) || !ReadEnum(fields[12], 1, read.whenDue)) {
    return false;
  }
  if (!ReadNumber(fields[13], 0, UINT32_MAX, number)) return false;
  read.dealtCount = static_cast<std::uint32_t>(number);
  read.lastDealtDateKey = fields[14];
  if (!IsDateKeyOrEmpty(read.lastDealtDateKey)) return false;
  std::string_view beyond = fields[15];
  while (!beyond.empty()) {
    const std::size_t comma = beyond.find(',');
    if (!ReadNumber(beyond.substr(0, comma), 0, UINT32_MAX, number)) return false;
    const auto index = static_cast<std::uint32_t>(number);
    // The list must ascend without repeats and start past dealtCount, as MarkDealtWith leaves it.
    // With a count of 2, "4,6" is read; "2" is refused, since that index would already have moved
    // the count on, and so is "6,4".
    if (index <= read.dealtCount ||
        (!read.dealtBeyond.empty() && index <= read.dealtBeyond.back()) ||
        read.dealtBeyond.size() >= 4096) {
      return false;
    }
    read.dealtBeyond.push_back(index);
    if (comma == std::string_view::npos) break;
    beyond = beyond.substr(comma + 1);
    if (beyond.empty()) return false;  // a list ends with a number
  }
  // Checks what single fields cannot show, such as an end date before the first date or a payment
  // together with a deposit.
  if (!ScheduleProblem(read).empty()) return false;
  schedule = std::move(read);
  return true;
}

std::string SettingsRecord(const ScheduleSettings& settings) {
  return JoinSidecarFields({"O", settings.askFirst ? "1" : "0", Text(settings.daysAhead)});
}

bool ReadSettingsRecord(const std::string& record, ScheduleSettings& settings) {
  std::vector<std::string> fields;
  if (!SplitSidecarFields(record, fields) || fields.size() < 3 || fields[0] != "O") return false;
  if (fields[1] != "0" && fields[1] != "1") return false;
  std::int64_t days = 0;
  // The last test comes before the first assignment, so a refused record changes neither setting.
  if (!ReadNumber(fields[2], FewestDaysAhead, MostDaysAhead, days)) return false;
  settings.askFirst = fields[1] == "1";
  settings.daysAhead = static_cast<int>(days);
  return true;
}

// Gives the first problem found. The first date is tested at the top because the end date test
// further down dereferences its day number.
std::string ScheduleProblem(const Schedule& schedule) {
  if (!DayNumberOfKey(schedule.firstDateKey)) return "the first date is not a date";
  if (schedule.description.empty()) return "the description is empty";
  if (schedule.description.size() > 89) return "the description is longer than 89 characters";
  if (schedule.num.size() > 4) return "the Num is longer than 4 characters";
  // True when both amounts are zero or both are not, so exactly one must be given: 5000 and 0
  // pass, 0 and 0 do not.
  if ((schedule.paymentCents == 0) == (schedule.depositCents == 0)) {
    return "give a payment or a deposit";
  }
  if (schedule.paymentCents < 0 || schedule.depositCents < 0 || schedule.paymentCents > 99999999 ||
      schedule.depositCents > 99999999) {
    return "the amount is not from 0.01 to 999,999.99";
  }
  // Applies to "once" and "yearly" as well, which make no use of the interval, so it must still be
  // set to a valid value there.
  if (schedule.interval < 1 || schedule.interval > MaxInterval) {
    return "how often must be from 1 to 999";
  }
  if (schedule.end == EndRule::AfterTimes && (schedule.times < 1 || schedule.times > MaxTimes)) {
    return "the number of times must be from 1 to 99999";
  }
  if (schedule.end == EndRule::OnDate) {
    const std::optional<std::int32_t> until = DayNumberOfKey(schedule.untilDateKey);
    if (!until) return "the end date is not a date";
    if (*until < *DayNumberOfKey(schedule.firstDateKey)) return "the end date is before the first date";
  }
  return {};
}

// The interval is left out for "once" and "yearly", where NominalDay ignores it too.
std::string DescribeEvery(const Schedule& schedule) {
  const std::string n = std::to_string(schedule.interval);
  const bool one = schedule.interval == 1;
  switch (schedule.every) {
    case Every::Once: return "once";
    case Every::Days: return one ? "daily" : "every " + n + " days";
    case Every::Weeks: return one ? "weekly" : "every " + n + " weeks";
    case Every::Months: return one ? "monthly" : "every " + n + " months";
    case Every::MonthEnd: return one ? "monthly, last day" : "every " + n + " months, last day";
    case Every::Year: return "yearly";
  }
  return {};
}

// On false, every is untouched but interval may not be: it is set to 1 at the start, and "3 foo"
// leaves it at 3.
bool ReadEverySpec(std::string_view text, Every& every, int& interval) {
  interval = 1;
  if (text == "once") { every = Every::Once; return true; }
  if (text == "month") { every = Every::Months; return true; }
  if (text == "month-end") { every = Every::MonthEnd; return true; }
  if (text == "year") { every = Every::Year; return true; }
  const std::size_t space = text.find(' ');
  if (space == std::string_view::npos) return false;
  std::int64_t count = 0;
  if (!ReadNumber(text.substr(0, space), 1, MaxInterval, count)) return false;
  // Everything after the first space, so "2 weeks" gives 2 and "weeks", and a second space makes
  // the unit unknown.
  const std::string_view unit = text.substr(space + 1);
  interval = static_cast<int>(count);
  if (unit == "days" || unit == "day") { every = Every::Days; return true; }
  if (unit == "weeks" || unit == "week") { every = Every::Weeks; return true; }
  if (unit == "months" || unit == "month") { every = Every::Months; return true; }
  return false;
}

std::string EverySpec(const Schedule& schedule) {
  const std::string n = std::to_string(schedule.interval);
  switch (schedule.every) {
    case Every::Once: return "once";
    // Written in the plural even for 1, since ReadEverySpec takes "1 days" as well as "1 day".
    case Every::Days: return n + " days";
    case Every::Weeks: return n + " weeks";
    case Every::Months: return schedule.interval == 1 ? "month" : n + " months";
    case Every::MonthEnd: return schedule.interval == 1 ? "month-end" : n + " months-end";
    case Every::Year: return "year";
  }
  return {};
}

}  // namespace tallyfold::schedules

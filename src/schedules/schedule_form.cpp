/*
 * Turns a schedule into the texts and list indices of its editor, and reads them back with their
 * checks. The two directions mirror each other: an amount of 0 is an empty text both ways, and
 * list positions are cast straight to and from the schedule's enumerations. Reading works on a
 * copy that reaches the caller's schedule at the very end, so a returned problem leaves that
 * schedule as it was.
 */
#include "schedules/schedule_form.h"

#include <cmath>

#include "values/money.h"

namespace tallyfold::schedules {
namespace {

std::string AmountText(std::int64_t cents) {
  return cents == 0 ? std::string() : money::FormatAmount(static_cast<double>(cents) / 100.0);
}

// Empty or all-space text counts as 0. The value is rounded, not cut, because a double can fall
// just short: 0.29 * 100 is 28.999999999999996, which must give 29 cents.
bool ReadCents(const std::string& text, std::int64_t& cents) {
  cents = 0;
  if (text.find_first_not_of(' ') == std::string::npos) return true;
  double value = 0.0;
  if (!money::ReadRegisterAmount(text, value)) return false;
  cents = static_cast<std::int64_t>(std::llround(value * 100.0));
  return true;
}

// Takes digits alone, so a sign or a space is refused. The limit of six digits keeps std::stoi
// from throwing on a number too large for an int.
bool ReadWhole(const std::string& text, int low, int high, int& value) {
  if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos) {
    return false;
  }
  value = std::stoi(text);
  return value >= low && value <= high;
}

}  // namespace

ScheduleFields FieldsOf(const Schedule& schedule, const DateConverter& dates) {
  ScheduleFields fields;
  fields.num = schedule.num;
  fields.description = schedule.description;
  fields.payment = AmountText(schedule.paymentCents);
  fields.deposit = AmountText(schedule.depositCents);
  fields.firstDate = dates.FormatDateKey(schedule.firstDateKey);
  fields.every = static_cast<int>(schedule.every);
  fields.interval = std::to_string(schedule.interval);
  fields.end = static_cast<int>(schedule.end);
  fields.endValue = schedule.end == EndRule::OnDate ? dates.FormatDateKey(schedule.untilDateKey)
                    : schedule.end == EndRule::AfterTimes ? std::to_string(schedule.times)
                                                          : std::string();
  fields.weekend = static_cast<int>(schedule.weekend);
  fields.whenDue = static_cast<int>(schedule.whenDue);
  return fields;
}

std::string ReadScheduleFields(const ScheduleFields& fields, DateConverter& dates,
                               Schedule& schedule) {
  Schedule read = schedule;
  read.num = fields.num;
  read.description = fields.description;
  if (!ReadCents(fields.payment, read.paymentCents) || !ReadCents(fields.deposit, read.depositCents)) {
    return money::RegisterAmountError;
  }
  if (!dates.ParseDate(fields.firstDate)) return "Enter the first date in the date format.";
  // The key is taken from the converter at once, since the end date goes through the same
  // converter further down.
  read.firstDateKey = dates.dateKey();
  if (fields.every < 0 || fields.every >= static_cast<int>(EveryChoices.size())) return "Choose how often.";
  read.every = static_cast<Every>(fields.every);
  read.interval = 1;
  if (read.every == Every::Days || read.every == Every::Weeks || read.every == Every::Months ||
      read.every == Every::MonthEnd) {
    if (!ReadWhole(fields.interval, 1, MaxInterval, read.interval)) {
      return "Enter how often as a number from 1 to 999.";
    }
  }
  // An index outside the list, such as the -1 of a list with nothing chosen, falls back to the
  // first choice here, while for how often it is refused.
  read.end = static_cast<EndRule>(fields.end < 0 || fields.end > 2 ? 0 : fields.end);
  read.times = 0;
  read.untilDateKey.clear();
  if (read.end == EndRule::AfterTimes && !ReadWhole(fields.endValue, 1, MaxTimes, read.times)) {
    return "Enter how many times as a number from 1 to 99999.";
  }
  if (read.end == EndRule::OnDate) {
    if (!dates.ParseDate(fields.endValue)) return "Enter the end date in the date format.";
    read.untilDateKey = dates.dateKey();
  }
  read.weekend = static_cast<WeekendRule>(fields.weekend < 0 || fields.weekend > 2 ? 0 : fields.weekend);
  read.whenDue = static_cast<WhenDue>(fields.whenDue == 1 ? 1 : 0);
  const std::string problem = ScheduleProblem(read);
  if (!problem.empty()) {
    std::string sentence = problem + ".";
    sentence[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(sentence[0])));
    return sentence;
  }
  // A new rule numbers its occurrences afresh: those up to the last date dealt with stay dealt with.
  if (read.firstDateKey != schedule.firstDateKey || read.every != schedule.every ||
      read.interval != schedule.interval) {
    // With new days of 1 January, 1 February, 1 March and 1 April and a last dealt date of 15
    // March, the count stops at 3 and the date becomes 1 March. Without a last dealt date the loop
    // does not run and the count stays 0.
    const std::optional<std::int32_t> lastDealt = DayNumberOfKey(schedule.lastDealtDateKey);
    read.dealtCount = 0;
    read.dealtBeyond.clear();
    read.lastDealtDateKey.clear();
    while (lastDealt) {
      const std::optional<std::int32_t> nominal = NominalDay(read, read.dealtCount);
      if (!nominal || *nominal > *lastDealt) break;
      read.lastDealtDateKey = KeyOfDayNumber(*nominal);
      ++read.dealtCount;
    }
  }
  schedule = std::move(read);
  return {};
}

}  // namespace tallyfold::schedules

// The schedule editor's fields as the person types them, read into a schedule (and a
// schedule shown in them): the choices of its lists are indices into the texts below.
#pragma once

#include <array>
#include <string>

#include "schedules/schedule.h"
#include "values/dates.h"

namespace tallyfold::schedules {

inline constexpr std::array<const char*, 6> EveryChoices = {
    "Once", "Days", "Weeks", "Months, on the first date's day", "Months, on the last day", "Year"};
inline constexpr std::array<const char*, 3> EndChoices = {"Never", "After this many times",
                                                          "On this date"};
inline constexpr std::array<const char*, 3> WeekendChoices = {
    "Keep the date", "The day before", "The next working day"};
inline constexpr std::array<const char*, 2> WhenDueChoices = {"Ask first", "Enter it by itself"};

struct ScheduleFields {
  std::string num;
  std::string description;
  std::string payment;
  std::string deposit;
  std::string firstDate;  // in the date format
  int every = 3;
  std::string interval = "1";
  int end = 0;
  std::string endValue;  // the number of times, or the last date in the date format
  int weekend = 0;
  int whenDue = 0;
};

ScheduleFields FieldsOf(const Schedule& schedule, const DateConverter& dates);
// The fields over schedule (its number and what was dealt with kept); the problem to tell the
// person, empty when they make a sound schedule.
std::string ReadScheduleFields(const ScheduleFields& fields, DateConverter& dates,
                               Schedule& schedule);

}  // namespace tallyfold::schedules

// The clock port: the local calendar date and a millisecond timer.
#pragma once

#include <cstdint>

namespace tallyfold::platform {

struct LocalDate {
  int year = 0;   // four digits
  int month = 0;  // 1-12
  int day = 0;    // 1-31
};

struct LocalTimeOfDay {
  int hour = 0;    // 0-23
  int minute = 0;  // 0-59
  int second = 0;  // 0-59
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalDate Today() const = 0;
  // The local time of day (midnight from a clock that cannot tell).
  virtual LocalTimeOfDay TimeOfDay() const { return {}; }
  // A free-running millisecond counter (wraps after about 49 days).
  virtual std::uint32_t Milliseconds() const = 0;
};

// The clock of the machine the program runs on.
Clock& SystemClock();

}  // namespace tallyfold::platform

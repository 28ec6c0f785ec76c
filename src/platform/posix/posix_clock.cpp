// The clock port over the C library, for native builds.
#include <time.h>

#include <chrono>

#include "platform/clock.h"

namespace tallyfold::platform {
namespace {

// Takes the date and time of day from the C library's local time, and the timer from the steady
// clock, which setting the wall clock does not move.
class PosixClock final : public Clock {
 public:
  LocalDate Today() const override {
    const time_t now = ::time(nullptr);
    struct tm local {};
    ::localtime_r(&now, &local);
    // struct tm counts years from 1900 and months from 0.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
  }

  LocalTimeOfDay TimeOfDay() const override {
    const time_t now = ::time(nullptr);
    struct tm local {};
    ::localtime_r(&now, &local);
    return {local.tm_hour, local.tm_min, local.tm_sec};
  }

  std::uint32_t Milliseconds() const override {
    using namespace std::chrono;
    // Keeps the low 32 bits, so 4294967296 ms reads as 0.
    return static_cast<std::uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
  }
};

}  // namespace

Clock& SystemClock() {
  static PosixClock clock;
  return clock;
}

}  // namespace tallyfold::platform

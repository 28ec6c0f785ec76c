// The clock port over the Win32 time calls.
#include <windows.h>
#include <mmsystem.h>

#include "platform/clock.h"

namespace tallyfold::platform {
namespace {

// Reads the local wall clock afresh for each date or time of day, and takes the timer from the
// multimedia clock.
class Win32Clock final : public Clock {
 public:
  LocalDate Today() const override {
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    // SYSTEMTIME holds the full year and counts months from 1, so nothing is adjusted.
    return {now.wYear, now.wMonth, now.wDay};
  }

  LocalTimeOfDay TimeOfDay() const override {
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    return {now.wHour, now.wMinute, now.wSecond};
  }

  std::uint32_t Milliseconds() const override { return ::timeGetTime(); }
};

}  // namespace

Clock& SystemClock() {
  static Win32Clock clock;
  return clock;
}

}  // namespace tallyfold::platform

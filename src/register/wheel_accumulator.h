// Turns mouse-wheel deltas into whole lines: a notch is 120; finer wheels send parts of it,
// which add up until they make a line.
#pragma once

#include <cstdint>

namespace tallyfold {

class WheelAccumulator {
 public:
  // linesPerNotch is the system's wheel setting (3 when it cannot be read).
  explicit WheelAccumulator(std::uint32_t linesPerNotch) : m_lines(linesPerNotch) {}

  // Lines to move for this delta, limited to lineLimit per notch: positive means down
  // (a wheel turned towards the user), negative up; 0 when not a whole notch yet.
  int Accumulate(int delta, std::uint32_t lineLimit) {
    if (m_lines > lineLimit) m_lines = lineLimit;  // the "page" setting counts as above too
    const int total = delta + m_remainder;
    m_remainder = total % 120;
    return -(total / 120) * static_cast<int>(m_lines);
  }

 private:
  std::uint32_t m_lines;
  int m_remainder = 0;
};

}  // namespace tallyfold

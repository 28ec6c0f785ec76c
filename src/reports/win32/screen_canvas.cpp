/*
 * Halves a 32-bit picture in both directions, building each output pixel from two neighbours in
 * each of two source rows.
 */
#include "reports/win32/screen_canvas.h"

namespace tallyfold::win32::reports_window {

void ShrinkByHalf(const BYTE* from, std::size_t fromStride, BYTE* to, std::size_t toStride,
                  int width, int height) {
  constexpr std::uint32_t Even = 0x00FF00FF;  // blue and red; green and alpha once shifted
  // Half the divisor 4 in each channel: 255, 255, 255 and 254 add up to 1,019, and 1,021 >> 2
  // gives 255, not 254.
  constexpr std::uint32_t Rounding = 0x00020002;
  for (int y = 0; y < height; ++y) {
    const auto* upper =
        reinterpret_cast<const std::uint32_t*>(from + 2 * static_cast<std::size_t>(y) * fromStride);
    const auto* lower = reinterpret_cast<const std::uint32_t*>(
        reinterpret_cast<const BYTE*>(upper) + fromStride);
    auto* out = reinterpret_cast<std::uint32_t*>(to + static_cast<std::size_t>(y) * toStride);
    for (int x = 0; x < width; ++x) {
      const std::uint32_t a = upper[2 * x], b = upper[2 * x + 1];
      const std::uint32_t c = lower[2 * x], d = lower[2 * x + 1];
      const std::uint32_t even = (a & Even) + (b & Even) + (c & Even) + (d & Even) + Rounding;
      // Shifted down before adding, as alpha sums in the top byte would overflow 32 bits.
      const std::uint32_t odd = ((a >> 8) & Even) + ((b >> 8) & Even) + ((c >> 8) & Even) +
                                ((d >> 8) & Even) + Rounding;
      // The mask drops the upper channel's two remainder bits, which the shift moves to bits 14
      // and 15.
      out[x] = ((even >> 2) & Even) | (((odd >> 2) & Even) << 8);
    }
  }
}


}  // namespace tallyfold::win32::reports_window

// Lengths at a display's resolution. The program's windows are laid out in the pixels of a
// 96-DPI display; on a display of another resolution every length and position is that
// figure times dpi / 96, rounded to the nearest pixel with halves away from zero (the
// rounding of the platform's MulDiv). At 96 DPI every figure is its own.
#pragma once

#include <cstdint>

namespace tallyfold {

class DisplayScale {
 public:
  static constexpr int DesignDpi = 96;

  constexpr DisplayScale() = default;
  // A resolution that is not positive (a system that could not say) is taken for 96.
  explicit constexpr DisplayScale(int dpi) : m_dpi(dpi > 0 ? dpi : DesignDpi) {}

  constexpr int Dpi() const { return m_dpi; }
  constexpr bool IsDesign() const { return m_dpi == DesignDpi; }

  // A length or a position of the 96-DPI layout, in this display's pixels.
  constexpr int Pixels(int designPixels) const {
    return MulDivRounded(designPixels, m_dpi, DesignDpi);
  }
  // A length of this display in 96-DPI pixels: what is stored (the window's size in the
  // options) stays the same figure whatever display it was measured on.
  constexpr int DesignPixels(int pixels) const {
    return MulDivRounded(pixels, DesignDpi, m_dpi);
  }

  // A run from start over length pixels of the 96-DPI layout. Its two ends are scaled, not its
  // length, so runs that meet or overlap by a pixel at 96 DPI still meet or overlap.
  struct Run {
    int start, length;
    friend constexpr bool operator==(const Run&, const Run&) = default;
  };
  constexpr Run Span(int start, int length) const {
    const int from = Pixels(start);
    return {from, Pixels(start + length) - from};
  }

  friend constexpr bool operator==(DisplayScale, DisplayScale) = default;

 private:
  static constexpr int MulDivRounded(int value, int numerator, int denominator) {
    const std::int64_t product = static_cast<std::int64_t>(value) * numerator;
    const std::int64_t half = denominator / 2;
    const std::int64_t rounded =
        product >= 0 ? (product + half) / denominator : -((-product + half) / denominator);
    return static_cast<int>(rounded);
  }

  int m_dpi = DesignDpi;
};

}  // namespace tallyfold

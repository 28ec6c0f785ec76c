// A wide line drawn straight into 32-bit pixels: the union of its segments, each widened to
// half_width on both sides, round where two segments meet and flat at the line's two ends (the
// shape a stroke with round joins and flat caps covers). A pixel is painted when its centre
// lies within the shape; drawn at twice the page's size and shrunk, that gives smooth edges.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "reports/report_placement.h"

namespace tallyfold::reports {

// Pixels of a top-down image, one 32-bit value each, rows of width values.
struct PixelImage {
  std::uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
};

// Paints colour wherever the line through points (in pixels, x to the right and y down, pixel
// (i, j) centred on i + 0.5, j + 0.5) covers a pixel's centre; nothing outside the image.
void StrokeWideLine(PixelImage image, std::span<const ChartPoint> points, float halfWidth,
                    std::uint32_t colour);

}  // namespace tallyfold::reports

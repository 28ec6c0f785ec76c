#include "reports/report_line_raster.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <system_error>
#include <thread>

namespace tallyfold::reports {
namespace {

// The offsets x along a row (from the segment's start) where low(cy) <= x * slope <= high(cy),
// with low and high linear in the row's height cy above the start: x from + fromStep * cy to
// to + toStep * cy. The divisions by slope are made once a segment, not once a row.
struct RowBound {
  bool always = true;  // slope 0: the bound holds on a row or not, whatever x
  double lowAt0 = 0.0, lowStep = 0.0, highAt0 = 0.0, highStep = 0.0;  // low and high in cy
  double from = 0.0, fromStep = 0.0, to = 0.0, toStep = 0.0;

  RowBound(double slope, double low0, double lowPerCy, double high0, double highPerCy)
      : always(slope == 0.0), lowAt0(low0), lowStep(lowPerCy), highAt0(high0),
        highStep(highPerCy) {
    if (always) return;
    const double inverse = 1.0 / slope;
    from = low0 * inverse;
    fromStep = lowPerCy * inverse;
    to = high0 * inverse;
    toStep = highPerCy * inverse;
    if (slope < 0.0) {
      std::swap(from, to);
      std::swap(fromStep, toStep);
    }
  }
  // Narrows [left, right] to where the bound holds on the row cy; empty when left > right.
  void Narrow(double cy, double& left, double& right) const {
    if (always) {
      if (lowAt0 + lowStep * cy > 0.0 || highAt0 + highStep * cy < 0.0) {
        left = std::numeric_limits<double>::infinity();
      }
      return;
    }
    left = std::max(left, from + fromStep * cy);
    right = std::min(right, to + toStep * cy);
  }
};

// Widens [left, right] by the part of the row within r of a point dy above or below it,
// that point offset along the row by dx.
void AddDisc(double dx, double dy, double rr, double& left, double& right) {
  const double reach = rr - dy * dy;
  if (reach < 0.0) return;
  const double half = std::sqrt(reach);
  left = std::min(left, dx - half);
  right = std::max(right, dx + half);
}

}  // namespace

namespace {

// The rows rowBegin to rowEnd - 1 of the line's pixels.
void StrokeRows(PixelImage image, std::span<const ChartPoint> points, float halfWidth,
                std::uint32_t colour, int rowBegin, int rowEnd) {
  const double r = halfWidth;
  const double rr = r * r;
  constexpr double Infinity = std::numeric_limits<double>::infinity();
  const std::size_t segments = points.size() - 1;
  for (std::size_t s = 0; s < segments; ++s) {
    const double ax = points[s].x, ay = points[s].y;
    const double bx = points[s + 1].x, by = points[s + 1].y;
    if (!std::isfinite(ax) || !std::isfinite(ay) || !std::isfinite(bx) || !std::isfinite(by)) {
      continue;
    }
    // The line's two ends are flat; where two segments meet, each has a round end.
    const bool roundStart = s != 0;
    const bool roundEnd = s + 1 != segments;
    const double dx = bx - ax, dy = by - ay;
    const double length2 = dx * dx + dy * dy;
    const double length = std::sqrt(length2);
    const double top = std::min(ay, by) - r - 0.5, bottom = std::max(ay, by) + r - 0.5;
    if (bottom < rowBegin || top > rowEnd - 1) continue;
    const int j0 = std::max(rowBegin, static_cast<int>(std::ceil(top)));
    const int j1 = std::min(rowEnd - 1, static_cast<int>(std::floor(bottom)));
    // Between its two ends: 0 <= x * dx + cy * dy <= length2. Within r of it:
    // cy * dx - r * length <= x * dy <= cy * dx + r * length.
    const RowBound along(dx, 0.0, -dy, length2, -dy);
    const RowBound beside(dy, -r * length, dx, r * length, dx);
    for (int j = j0; j <= j1; ++j) {
      // Along the row through the pixels' centres, the offsets x - ax the shape covers: the
      // band beside the segment (between its two ends, within r of it), then the round ends.
      const double cy = j + 0.5 - ay;
      double left = -Infinity, right = Infinity;
      if (length2 > 0.0) {
        along.Narrow(cy, left, right);
        beside.Narrow(cy, left, right);
      } else {
        left = Infinity;
        right = -Infinity;
      }
      if (left > right) {
        left = Infinity;
        right = -Infinity;
      }
      if (roundStart || length2 == 0.0) AddDisc(0.0, cy, rr, left, right);
      if (roundEnd) AddDisc(dx, by - (j + 0.5), rr, left, right);
      if (left > right) continue;
      // Pixel i is covered when its centre i + 0.5 lies in [ax + left, ax + right].
      const double first = std::ceil(ax + left - 0.5);
      const double last = std::floor(ax + right - 0.5);
      if (last < 0.0 || first > image.width - 1) continue;
      const int i0 = static_cast<int>(std::max(first, 0.0));
      const int i1 = static_cast<int>(std::min(last, static_cast<double>(image.width - 1)));
      std::uint32_t* row = image.pixels + static_cast<std::size_t>(j) * image.width;
      std::fill(row + i0, row + i1 + 1, colour);
    }
  }
}

}  // namespace

void StrokeWideLine(PixelImage image, std::span<const ChartPoint> points, float halfWidth,
                    std::uint32_t colour) {
  if (image.pixels == nullptr || image.width <= 0 || image.height <= 0 || points.size() < 2 ||
      !(halfWidth > 0.0f)) {
    return;
  }
  // A long line (a lifetime of transactions runs up and down the whole plot in each column)
  // is painted in two bands of rows at once, the lower one on a thread of its own: each row's
  // pixels are the same whichever band paints them.
  constexpr std::size_t LongLine = 1000;
  const int middle = image.height / 2;
  if (points.size() < LongLine || middle == 0) {
    StrokeRows(image, points, halfWidth, colour, 0, image.height);
    return;
  }
  std::thread lower;
  try {
    lower = std::thread(StrokeRows, image, points, halfWidth, colour, middle, image.height);
  } catch (const std::system_error&) {
    StrokeRows(image, points, halfWidth, colour, 0, image.height);  // no thread to be had
    return;
  }
  StrokeRows(image, points, halfWidth, colour, 0, middle);
  lower.join();
}

}  // namespace tallyfold::reports

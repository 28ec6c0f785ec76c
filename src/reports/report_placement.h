// Where things go in Reports. The window opens beside the main window, so that the register
// stays in view, on the side of the screen with room for it; over the register only where
// neither side has room, then as far to the side with more room as the screen allows
// (rectangles in screen pixels, right and bottom exclusive). A chart's label goes next to its
// point where it covers none of the chart's line.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace tallyfold::reports {

struct ScreenRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
};

// The window's rectangle of width x height (shrunk to the work area when larger) beside main
// in the work area: to its right when it fits there, else to its left, else against the
// edge of the side with more room. Its top is the main window's, kept on the screen.
inline ScreenRect PlaceBeside(const ScreenRect& main, const ScreenRect& work, int width,
                              int height) {
  width = std::max(1, std::min(width, work.Width()));
  height = std::max(1, std::min(height, work.Height()));
  const int roomRight = work.right - main.right;
  const int roomLeft = main.left - work.left;
  int left = 0;
  if (roomRight >= width) {
    left = main.right;
  } else if (roomLeft >= width) {
    left = main.left - width;
  } else if (roomRight >= roomLeft) {
    left = work.right - width;
  } else {
    left = work.left;
  }
  const int top = std::clamp(main.top, work.top, work.bottom - height);
  return {left, top, left + width, top + height};
}

struct ChartPoint {
  float x = 0;
  float y = 0;
};

struct ChartRect {
  float left = 0;
  float top = 0;
  float right = 0;
  float bottom = 0;
  bool Overlaps(const ChartRect& other) const {
    return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
  }
};

// Whether the segment from a to b passes through the rectangle (clipped against its four
// sides, Liang-Barsky).
inline bool SegmentCrosses(ChartPoint a, ChartPoint b, const ChartRect& r) {
  float t0 = 0.0f;
  float t1 = 1.0f;
  const float dx = b.x - a.x;
  const float dy = b.y - a.y;
  const float p[4] = {-dx, dx, -dy, dy};
  const float q[4] = {a.x - r.left, r.right - a.x, a.y - r.top, r.bottom - a.y};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0.0f) {
      if (q[i] < 0.0f) return false;  // parallel to that side and outside it
      continue;
    }
    const float t = q[i] / p[i];
    if (p[i] < 0.0f) {
      t0 = std::max(t0, t);
    } else {
      t1 = std::min(t1, t);
    }
    if (t0 > t1) return false;
  }
  return true;
}

// The rectangle of a width x height label for the point at, gap away from it, inside the
// plot. The places are tried in turn: above, below, above to the right, above to the left,
// below to the right, below to the left, right, left; the first that covers no segment of the
// line and none of the rectangles taken wins, else the one that covers the fewest.
inline ChartRect PlaceLabel(const std::vector<ChartPoint>& line, ChartPoint at, float width,
                            float height, float gap, const ChartRect& plot,
                            const std::vector<ChartRect>& taken) {
  const float w = width;
  const float h = height;
  const ChartPoint corners[] = {
      {at.x - w / 2, at.y - gap - h}, {at.x - w / 2, at.y + gap},
      {at.x + gap, at.y - gap - h},   {at.x - gap - w, at.y - gap - h},
      {at.x + gap, at.y + gap},       {at.x - gap - w, at.y + gap},
      {at.x + gap * 2, at.y - h / 2}, {at.x - gap * 2 - w, at.y - h / 2},
  };
  ChartRect best{};
  std::size_t bestCost = static_cast<std::size_t>(-1);
  for (const ChartPoint& corner : corners) {
    const float left = std::clamp(corner.x, plot.left, std::max(plot.left, plot.right - w));
    const float top = std::clamp(corner.y, plot.top, std::max(plot.top, plot.bottom - h));
    const ChartRect place{left, top, left + w, top + h};
    std::size_t cost = 0;
    // Moved onto its own point by the plot's edge, it would hide the point's mark.
    if (at.x >= place.left && at.x <= place.right && at.y >= place.top && at.y <= place.bottom) {
      cost += 2;
    }
    for (const ChartRect& other : taken) cost += place.Overlaps(other) ? 1 : 0;
    for (std::size_t i = 0; i + 1 < line.size() && cost < bestCost; ++i) {
      cost += SegmentCrosses(line[i], line[i + 1], place) ? 1 : 0;
    }
    if (line.size() == 1 && SegmentCrosses(line[0], line[0], place)) ++cost;
    if (cost < bestCost) {
      best = place;
      bestCost = cost;
      if (cost == 0) break;
    }
  }
  return best;
}

}  // namespace tallyfold::reports

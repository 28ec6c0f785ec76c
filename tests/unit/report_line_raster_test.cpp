// The wide line painted straight into pixels: which pixels a stroke covers, its flat ends and
// round corners, checked against the shape's definition pixel by pixel.
#include "reports/report_line_raster.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace tallyfold::reports {
namespace {

constexpr std::uint32_t Ink = 0xFF0054A6;
constexpr std::uint32_t Paper = 0xFFFFFFFF;

struct Picture {
  int width, height;
  std::vector<std::uint32_t> pixels;
  Picture(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, Paper) {}
  PixelImage Image() { return {pixels.data(), width, height}; }
  bool Inked(int i, int j) const { return pixels[static_cast<std::size_t>(j) * width + i] == Ink; }
  // The picture as rows of '#' and '.'.
  std::string Rows() const {
    std::string text;
    for (int j = 0; j < height; ++j) {
      for (int i = 0; i < width; ++i) text += Inked(i, j) ? '#' : '.';
      text += '\n';
    }
    return text;
  }
};

TEST(StrokeWideLine, CoversThePixelsWhoseCentresLieWithinTheStrokeFlatAtItsEndsRoundAtItsCorner) {
  Picture picture(14, 10);
  const std::vector<ChartPoint> points{{2, 3}, {10, 3}, {10, 9}};
  StrokeWideLine(picture.Image(), points, 2.0f, Ink);
  EXPECT_EQ(picture.Rows(),
            "..............\n"
            "..#########...\n"
            "..##########..\n"
            "..##########..\n"
            "..##########..\n"
            "........####..\n"
            "........####..\n"
            "........####..\n"
            "........####..\n"
            "..............\n");
}

// The distance of c to the segment a-b, or infinity beyond a flat end.
double Distance(ChartPoint c, ChartPoint a, ChartPoint b, bool flatStart, bool flatEnd) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double length2 = dx * dx + dy * dy;
  double t = length2 > 0 ? ((c.x - a.x) * dx + (c.y - a.y) * dy) / length2 : 0.0;
  if ((flatStart && t < 0) || (flatEnd && t > 1)) return INFINITY;
  t = std::fmin(std::fmax(t, 0.0), 1.0);
  return std::hypot(c.x - a.x - t * dx, c.y - a.y - t * dy);
}

TEST(StrokeWideLine, PaintsExactlyThePixelsWithinHalfTheWidthOfTheLine) {
  struct Case {
    std::vector<ChartPoint> points;
    float halfWidth;
  };
  // A long line, up and down a column at a time as a lifetime of transactions is, painted in
  // two bands of rows at once.
  std::vector<ChartPoint> zigzag;
  for (int k = 0; k < 1200; ++k) {
    const auto step = static_cast<float>(k);
    const auto up = static_cast<float>(k % 7);
    const auto down = static_cast<float>(k % 5);
    zigzag.push_back({1.0f + step * 0.025f, k % 2 == 0 ? 2.5f + up : 29.0f - down});
  }
  const std::vector<Case> cases{
      {zigzag, 1.0f},
      {{{1.3f, 2.7f}, {30.2f, 25.1f}}, 2.0f},                              // a slope
      {{{5.5f, 1}, {5.5f, 30}, {6.1f, 4}, {6.4f, 28}, {20, 12}}, 2.0f},    // up and down a column
      {{{-5, 10}, {12, 10}, {12, 10}, {40, -3}}, 1.5f},                     // off the picture, a repeat
      {{{3, 3}, {28, 29}, {3, 29}, {28, 3}}, 4.0f},                         // crossing itself
  };
  for (const Case& c : cases) {
    Picture picture(32, 32);
    StrokeWideLine(picture.Image(), c.points, c.halfWidth, Ink);
    for (int j = 0; j < picture.height; ++j) {
      for (int i = 0; i < picture.width; ++i) {
        const ChartPoint centre{static_cast<float>(i) + 0.5f, static_cast<float>(j) + 0.5f};
        double nearest = INFINITY;
        for (std::size_t s = 0; s + 1 < c.points.size(); ++s) {
          nearest = std::fmin(nearest, Distance(centre, c.points[s], c.points[s + 1], s == 0,
                                                s + 2 == c.points.size()));
        }
        // Centres on the very edge may fall either way.
        if (std::fabs(nearest - c.halfWidth) < 1e-4) continue;
        EXPECT_EQ(picture.Inked(i, j), nearest < c.halfWidth)
            << "pixel " << i << "," << j << " of case " << (&c - cases.data());
      }
    }
  }
}

TEST(StrokeWideLine, LeavesThePictureAloneWithoutALineOrWidth) {
  Picture picture(8, 8);
  StrokeWideLine(picture.Image(), std::vector<ChartPoint>{{1, 1}}, 2.0f, Ink);
  StrokeWideLine(picture.Image(), std::vector<ChartPoint>{{1, 1}, {6, 6}}, 0.0f, Ink);
  StrokeWideLine(picture.Image(), std::vector<ChartPoint>{{1, 1}, {NAN, 6}}, 2.0f, Ink);
  EXPECT_EQ(picture.Rows().find('#'), std::string::npos);
}

}  // namespace
}  // namespace tallyfold::reports

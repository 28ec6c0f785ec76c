#include "values/display_scale.h"

#include <gtest/gtest.h>

namespace tallyfold {
namespace {

struct PixelsCase {
  int dpi;
  int design;
  int pixels;
};

// The register's figures at the resolutions of 100, 125, 150 and 200 per cent, rounded as
// MulDiv rounds: halves away from zero, negative figures alike.
TEST(DisplayScale, ScalesDesignPixelsRoundingHalvesAwayFromZero) {
  const PixelsCase cases[] = {
      {96, 24, 24},   {96, 13, 13},    {96, 806, 806},  {96, -3, -3},
      {120, 24, 30},  {120, 13, 16},   {120, 22, 28},   {120, 2, 3},   {120, -2, -3},
      {144, 24, 36},  {144, 13, 20},   {144, 22, 33},   {144, 1, 2},   {144, -1, -2},
      {144, 3, 5},    {144, 806, 1209}, {192, 24, 48},  {192, 13, 26}, {192, -13, -26},
      {168, 1, 2},    {108, 4, 5},     {144, 0, 0},
  };
  for (const PixelsCase& c : cases) {
    EXPECT_EQ(DisplayScale(c.dpi).Pixels(c.design), c.pixels) << c.dpi << " dpi, " << c.design;
  }
}

TEST(DisplayScale, MeasuresBackInDesignPixels) {
  const PixelsCase cases[] = {
      {96, 800, 800}, {144, 600, 900}, {120, 800, 1000}, {192, 301, 602}, {144, 1, 2},
  };
  for (const PixelsCase& c : cases) {
    EXPECT_EQ(DisplayScale(c.dpi).DesignPixels(c.pixels), c.design) << c.dpi << " dpi, " << c.pixels;
  }
}

// The register's Date field (24 wide 67) overlaps the Num field (90 wide 39) by one pixel; so
// do their scaled runs, and the row below starts where the design puts it.
TEST(DisplayScale, SpansScaleBothEndsSoNeighboursStayNeighbours) {
  EXPECT_EQ(DisplayScale(96).Span(24, 67), (DisplayScale::Run{24, 67}));
  EXPECT_EQ(DisplayScale(144).Span(24, 67), (DisplayScale::Run{36, 101}));
  EXPECT_EQ(DisplayScale(144).Span(90, 39), (DisplayScale::Run{135, 59}));
  EXPECT_EQ(DisplayScale(120).Span(24, 67), (DisplayScale::Run{30, 84}));
  EXPECT_EQ(DisplayScale(120).Span(90, 39), (DisplayScale::Run{113, 48}));
  const DisplayScale::Run date = DisplayScale(120).Span(24, 67);
  const DisplayScale::Run num = DisplayScale(120).Span(90, 39);
  EXPECT_EQ(date.start + date.length, num.start + 1);
  EXPECT_EQ(DisplayScale(192).Span(27 + 24, 22), (DisplayScale::Run{102, 44}));
}

TEST(DisplayScale, AResolutionThatIsNotPositiveIsTheDesigns) {
  for (int dpi : {0, -96}) {
    const DisplayScale scale(dpi);
    EXPECT_EQ(scale.Dpi(), 96);
    EXPECT_TRUE(scale.IsDesign());
    EXPECT_EQ(scale.Pixels(546), 546);
  }
  EXPECT_FALSE(DisplayScale(144).IsDesign());
  EXPECT_EQ(DisplayScale(), DisplayScale(96));
}

}  // namespace
}  // namespace tallyfold

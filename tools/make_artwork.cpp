// make_artwork: draws Tallyfold's pictures, the same bytes on every run.
//
//   make_artwork OUTDIR
//
// writes OUTDIR/IntroScr.bmp (the start-up picture), OUTDIR/CopyRight.bmp (the banner under it),
// OUTDIR/CheckIcon.ico (the program's icon, 16 to 256 pixels) and OUTDIR/Hand.cur (the pointing
// hand shown over links, 32, 48 and 64 pixels). The two pictures are also drawn one and a half
// and two times as large, for displays of 144 and 192 DPI: IntroScr150.bmp, IntroScr200.bmp,
// CopyRight150.bmp and CopyRight200.bmp, the same drawing with its coordinates scaled, so they
// are as sharp as the 96-DPI ones. Only the standard library: every shape is tested point by
// point with 4x4 samples per pixel, and the files are written byte by byte.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace tallyfold::artwork {
namespace {

// ---------------------------------------------------------------------------------------------
// Colours and the canvas

struct Color {
  // Alpha is straight, not multiplied into the other channels, and defaults to opaque, so the
  // three-value palette entries cover completely what lies under them.
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

constexpr Color WithAlpha(Color c, std::uint8_t a) { return {c.r, c.g, c.b, a}; }

// Each channel moves from its start value by the fraction t and is rounded to nearest: red 30 to
// 66 at t = 0.25 gives 39. The subtraction is done in int, so a falling channel works too, and t
// outside 0..1 is held at the nearer end.
Color Mix(Color from, Color to, double t) {
  const auto lerp = [t](std::uint8_t x, std::uint8_t y) {
    return static_cast<std::uint8_t>(std::lround(x + (y - x) * std::clamp(t, 0.0, 1.0)));
  };
  return {lerp(from.r, to.r), lerp(from.g, to.g), lerp(from.b, to.b), lerp(from.a, to.a)};
}

// The drawing functions take coordinates in the pixels of the 96-DPI picture; a canvas drawn
// at a scale (1.5 for 144 DPI, 2 for 192) has that many pixels for each of them, and the
// shapes are sampled at its own pixels. Width, Height, At and Blend are the canvas's pixels.
class Canvas {
 public:
  Canvas(int width, int height, Color fill, double scale = 1.0)
      : m_width(static_cast<int>(std::lround(width * scale))),
        m_height(static_cast<int>(std::lround(height * scale))),
        m_scale(scale),
        m_pixels(static_cast<std::size_t>(m_width * m_height), fill) {}

  int Width() const { return m_width; }
  int Height() const { return m_height; }
  double Scale() const { return m_scale; }
  // A coordinate of the 96-DPI picture on this canvas: the edges of whole pixels rounded, so
  // shapes that meet at 96 DPI still meet.
  int ToCanvas(double coordinate) const { return static_cast<int>(std::lround(coordinate * m_scale)); }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }
  Color At(int x, int y) const { return m_pixels[Index(x, y)]; }

  // Paints c over the pixel, `coverage` (0..1) of it covered.
  void Blend(int x, int y, Color c, double coverage = 1.0) {
    // Clipping happens here, for every drawing routine: shapes may hang over the edge, as the pen
    // does in the start-up picture, and the outside part is dropped.
    if (!Contains(x, y) || coverage <= 0.0) return;
    Color& d = m_pixels[Index(x, y)];
    // Source-over blending: sa is the new paint's opacity, da the old pixel's and oa the result's.
    // Alpha 255 at coverage 0.5 over an opaque pixel gives sa = 0.5 and oa = 1, an even mix of the
    // two.
    const double sa = c.a / 255.0 * std::min(coverage, 1.0);
    const double da = d.a / 255.0;
    const double oa = sa + da * (1.0 - sa);
    // New paint and old pixel are both fully transparent here; the division by oa below would have
    // nothing to divide by.
    if (oa <= 0.0) return;
    // Dividing by oa takes the opacity back out of the colour. White at half coverage on an empty
    // pixel is therefore stored as white with alpha 128, not as grey, which keeps the smoothed
    // edges of the icon from turning dark.
    const auto channel = [&](std::uint8_t s, std::uint8_t t) {
      return static_cast<std::uint8_t>(std::lround((s * sa + t * da * (1.0 - sa)) / oa));
    };
    d = {channel(c.r, d.r), channel(c.g, d.g), channel(c.b, d.b),
         static_cast<std::uint8_t>(std::lround(oa * 255.0))};
  }

 private:
  // Row-major position, valid only for coordinates that pass Contains.
  std::size_t Index(int x, int y) const { return static_cast<std::size_t>(y * m_width + x); }

  int m_width;
  int m_height;
  double m_scale;
  std::vector<Color> m_pixels;
};

// ---------------------------------------------------------------------------------------------
// Shapes: each is a test "is this point inside", sampled 4x4 times per pixel for smooth edges.

struct Point {
  double x = 0, y = 0;
};

using Inside = std::function<bool(double, double)>;

void FillShape(Canvas& canvas, double left, double top, double right, double bottom,
               const Inside& inside, Color c) {
  constexpr int Samples = 4;
  const double scale = canvas.Scale();
  const int x0 = std::max(0, static_cast<int>(std::floor(left * scale)));
  const int y0 = std::max(0, static_cast<int>(std::floor(top * scale)));
  const int x1 = std::min(canvas.Width(), static_cast<int>(std::ceil(right * scale)) + 1);
  const int y1 = std::min(canvas.Height(), static_cast<int>(std::ceil(bottom * scale)) + 1);
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      int hits = 0;
      for (int sy = 0; sy < Samples; ++sy)
        for (int sx = 0; sx < Samples; ++sx)
          if (inside((x + (sx + 0.5) / Samples) / scale, (y + (sy + 0.5) / Samples) / scale)) ++hits;
      canvas.Blend(x, y, c, hits / double(Samples * Samples));
    }
  }
}

// Whole-pixel rectangle, no smoothing needed.
void FillRect(Canvas& canvas, int x, int y, int w, int h, Color c) {
  for (int j = canvas.ToCanvas(y); j < canvas.ToCanvas(y + h); ++j)
    for (int i = canvas.ToCanvas(x); i < canvas.ToCanvas(x + w); ++i) canvas.Blend(i, j, c);
}

// One pixel of the 96-DPI picture.
void FillPixel(Canvas& canvas, int x, int y, Color c) { FillRect(canvas, x, y, 1, 1, c); }

// A colour for each of the canvas's rows, so the gradient is as smooth at every scale.
void VerticalGradient(Canvas& canvas, int x, int y, int w, int h, Color top, Color bottom) {
  const int from = canvas.ToCanvas(y), to = canvas.ToCanvas(y + h);
  const int left = canvas.ToCanvas(x), right = canvas.ToCanvas(x + w);
  for (int j = from; j < to; ++j)
    for (int i = left; i < right; ++i) canvas.Blend(i, j, Mix(top, bottom, (j - from) / double(to - from - 1)));
}

void FillRoundRect(Canvas& canvas, double left, double top, double right, double bottom,
                   double radius, Color c) {
  FillShape(canvas, left, top, right, bottom,
            [=](double x, double y) {
              if (x < left || x > right || y < top || y > bottom) return false;
              // dx and dy measure how far the point lies beyond the inner rectangle that holds the
              // corner centres; both are 0 in the middle. With left 26, top 54 and radius 5, the
              // point (27, 55) has dx = dy = 4, and 32 > 25 puts it outside the rounded corner,
              // whereas (27, 100) has dy = 0 and is inside.
              const double dx = std::max({left + radius - x, 0.0, x - (right - radius)});
              const double dy = std::max({top + radius - y, 0.0, y - (bottom - radius)});
              // With radius 0 this holds only when dx and dy are both 0, which gives plain square
              // corners.
              return dx * dx + dy * dy <= radius * radius;
            },
            c);
}

double DistanceToSegment(Point p, Point a, Point b) {
  const double vx = b.x - a.x, vy = b.y - a.y;
  const double length2 = vx * vx + vy * vy;
  // t is where the perpendicular from p meets the line, as a fraction of the way from a to b.
  // Clamping it to 0..1 measures from the nearer end beyond the segment, which is what makes
  // stroke ends round. When a and b coincide, t = 0 avoids a division by zero and leaves the
  // distance to that point.
  const double t = length2 > 0 ? std::clamp(((p.x - a.x) * vx + (p.y - a.y) * vy) / length2, 0.0, 1.0) : 0.0;
  return std::hypot(p.x - (a.x + t * vx), p.y - (a.y + t * vy));
}

// A stroke with round ends through the points.
void StrokePath(Canvas& canvas, const std::vector<Point>& points, double width, Color c) {
  // The limits start inverted, so an empty list leaves left far above right and FillShape's loops
  // never run. 1e9 still fits in an int, which matters because FillShape converts these values.
  double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
  for (const Point& p : points) {
    left = std::min(left, p.x), right = std::max(right, p.x);
    top = std::min(top, p.y), bottom = std::max(bottom, p.y);
  }
  const double r = width / 2;
  // The box grows by half the stroke width on each side; without that the round ends and the outer
  // half of the line would be cut off.
  FillShape(canvas, left - r, top - r, right + r, bottom + r,
            [&](double x, double y) {
              // Writing i + 1 < size rather than i < size - 1 avoids unsigned wrap-around on an
              // empty list. All segments share this one test, so a translucent stroke does not
              // darken where they join.
              for (std::size_t i = 0; i + 1 < points.size(); ++i)
                if (DistanceToSegment({x, y}, points[i], points[i + 1]) <= r) return true;
              // A single point has no segment for the loop to visit, so it is drawn as a dot of
              // the stroke's width.
              return points.size() == 1 && std::hypot(x - points[0].x, y - points[0].y) <= r;
            },
            c);
}

void StrokeLine(Canvas& canvas, Point a, Point b, double width, Color c) {
  StrokePath(canvas, {a, b}, width, c);
}

void FillPolygon(Canvas& canvas, const std::vector<Point>& points, Color c) {
  double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
  for (const Point& p : points) {
    left = std::min(left, p.x), right = std::max(right, p.x);
    top = std::min(top, p.y), bottom = std::max(bottom, p.y);
  }
  FillShape(canvas, left, top, right, bottom,
            [&](double x, double y) {  // even-odd crossing test
              bool inside = false;
              // j trails i by one and starts at the last point, so the closing edge is included
              // and callers need not repeat the first point.
              for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
                const Point& a = points[i];
                const Point& b = points[j];
                // The first half is true only if the edge spans the height y. That counts a shared
                // corner once and rules out horizontal edges, so b.y - a.y below is never zero.
                // The second half asks whether the crossing lies to the right of x; an odd number
                // of such crossings means inside.
                if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x)
                  inside = !inside;
              }
              return inside;
            },
            c);
}

// ---------------------------------------------------------------------------------------------
// Text: a 5x7 pixel font with two rows below the baseline for descenders. Each glyph is nine
// rows of five columns; its width is what its pixels use, so the text is set proportionally.

struct Glyph {
  // TinyFont uses the same type with another layout, five groups of three, so Inked and GlyphWidth
  // must not be given its entries.
  char ch;
  std::string_view rows;  // nine groups of five, "#" inked, separated by spaces
};

// FindGlyph searches this table from the top, so order matters only for duplicates, where the
// first wins. Each string must be 53 characters long, nine rows of five with eight spaces, because
// Inked computes positions from that. The '?' entry must stay, as it stands in for characters the
// table lacks.
constexpr Glyph Font[] = {
    {'A', ".###. #...# #...# ##### #...# #...# #...# ..... ....."},
    {'B', "####. #...# #...# ####. #...# #...# ####. ..... ....."},
    {'C', ".###. #...# #.... #.... #.... #...# .###. ..... ....."},
    {'D', "####. #...# #...# #...# #...# #...# ####. ..... ....."},
    {'E', "##### #.... #.... ####. #.... #.... ##### ..... ....."},
    {'F', "##### #.... #.... ####. #.... #.... #.... ..... ....."},
    {'G', ".###. #...# #.... #.### #...# #...# .###. ..... ....."},
    {'H', "#...# #...# #...# ##### #...# #...# #...# ..... ....."},
    {'I', "###.. .#... .#... .#... .#... .#... ###.. ..... ....."},
    {'J', "..### ...#. ...#. ...#. ...#. #..#. .##.. ..... ....."},
    {'K', "#...# #..#. #.#.. ##... #.#.. #..#. #...# ..... ....."},
    {'L', "#.... #.... #.... #.... #.... #.... ##### ..... ....."},
    {'M', "#...# ##.## #.#.# #.#.# #...# #...# #...# ..... ....."},
    {'N', "#...# #...# ##..# #.#.# #..## #...# #...# ..... ....."},
    {'O', ".###. #...# #...# #...# #...# #...# .###. ..... ....."},
    {'P', "####. #...# #...# ####. #.... #.... #.... ..... ....."},
    {'Q', ".###. #...# #...# #...# #.#.# #..#. .##.# ..... ....."},
    {'R', "####. #...# #...# ####. #.#.. #..#. #...# ..... ....."},
    {'S', ".#### #.... #.... .###. ....# ....# ####. ..... ....."},
    {'T', "##### ..#.. ..#.. ..#.. ..#.. ..#.. ..#.. ..... ....."},
    {'U', "#...# #...# #...# #...# #...# #...# .###. ..... ....."},
    {'V', "#...# #...# #...# #...# #...# .#.#. ..#.. ..... ....."},
    {'W', "#...# #...# #...# #.#.# #.#.# #.#.# .#.#. ..... ....."},
    {'X', "#...# #...# .#.#. ..#.. .#.#. #...# #...# ..... ....."},
    {'Y', "#...# #...# .#.#. ..#.. ..#.. ..#.. ..#.. ..... ....."},
    {'Z', "##### ....# ...#. ..#.. .#... #.... ##### ..... ....."},
    {'a', "..... ..... .###. ....# .#### #...# .#### ..... ....."},
    {'b', "#.... #.... #.##. ##..# #...# #...# ####. ..... ....."},
    {'c', "..... ..... .###. #.... #.... #...# .###. ..... ....."},
    {'d', "....# ....# .##.# #..## #...# #...# .#### ..... ....."},
    {'e', "..... ..... .###. #...# ##### #.... .###. ..... ....."},
    {'f', "..##. .#..# .#... ###.. .#... .#... .#... ..... ....."},
    {'g', "..... ..... .#### #...# #...# #...# .#### ....# .###."},
    {'h', "#.... #.... #.##. ##..# #...# #...# #...# ..... ....."},
    {'i', ".#... ..... ##... .#... .#... .#... ###.. ..... ....."},
    {'j', "...#. ..... ..##. ...#. ...#. ...#. ...#. #..#. .##.."},
    {'k', "#.... #.... #..#. #.#.. ##... #.#.. #..#. ..... ....."},
    {'l', "##... .#... .#... .#... .#... .#... ###.. ..... ....."},
    {'m', "..... ..... ##.#. #.#.# #.#.# #...# #...# ..... ....."},
    {'n', "..... ..... #.##. ##..# #...# #...# #...# ..... ....."},
    {'o', "..... ..... .###. #...# #...# #...# .###. ..... ....."},
    {'p', "..... ..... ####. #...# #...# #...# ####. #.... #...."},
    {'q', "..... ..... .#### #...# #...# #...# .#### ....# ....#"},
    {'r', "..... ..... #.##. ##..# #.... #.... #.... ..... ....."},
    {'s', "..... ..... .#### #.... .###. ....# ####. ..... ....."},
    {'t', ".#... .#... ###.. .#... .#... .#..# ..##. ..... ....."},
    {'u', "..... ..... #...# #...# #...# #..## .##.# ..... ....."},
    {'v', "..... ..... #...# #...# #...# .#.#. ..#.. ..... ....."},
    {'w', "..... ..... #...# #...# #.#.# #.#.# .#.#. ..... ....."},
    {'x', "..... ..... #...# .#.#. ..#.. .#.#. #...# ..... ....."},
    {'y', "..... ..... #...# #...# #...# #...# .#### ....# .###."},
    {'z', "..... ..... ##### ...#. ..#.. .#... ##### ..... ....."},
    {'0', ".###. #...# #..## #.#.# ##..# #...# .###. ..... ....."},
    {'1', ".#... ##... .#... .#... .#... .#... ###.. ..... ....."},
    {'2', ".###. #...# ....# ...#. ..#.. .#... ##### ..... ....."},
    {'3', "##### ...#. ..#.. ...#. ....# #...# .###. ..... ....."},
    {'4', "...#. ..##. .#.#. #..#. ##### ...#. ...#. ..... ....."},
    {'5', "##### #.... ####. ....# ....# #...# .###. ..... ....."},
    {'6', "..##. .#... #.... ####. #...# #...# .###. ..... ....."},
    {'7', "##### ....# ...#. ..#.. .#... .#... .#... ..... ....."},
    {'8', ".###. #...# #...# .###. #...# #...# .###. ..... ....."},
    {'9', ".###. #...# #...# .#### ....# ...#. .##.. ..... ....."},
    {' ', "..... ..... ..... ..... ..... ..... ..... ..... ....."},
    {'.', "..... ..... ..... ..... ..... ##... ##... ..... ....."},
    {',', "..... ..... ..... ..... ..... ##... ##... .#... #...."},
    {':', "..... ##... ##... ..... ##... ##... ..... ..... ....."},
    {'\'', "#.... #.... ..... ..... ..... ..... ..... ..... ....."},
    {'-', "..... ..... ..... ####. ..... ..... ..... ..... ....."},
    {'/', "....# ...#. ...#. ..#.. .#... .#... #.... ..... ....."},
    {'(', "..#.. .#... #.... #.... #.... .#... ..#.. ..... ....."},
    {')', "#.... .#... ..#.. ..#.. ..#.. .#... #.... ..... ....."},
    {'$', ".#... .###. #.#.. .##.. ..#.# ####. ..#.. ..... ....."},
    {'&', ".##.. #..#. #.#.. .#... #.#.# #..#. .##.# ..... ....."},
    {'!', "#.... #.... #.... #.... #.... ..... #.... ..... ....."},
    {'?', ".###. #...# ....# ...#. ..#.. ..... ..#.. ..... ....."},
    {'+', "..... ..#.. ..#.. ##### ..#.. ..#.. ..... ..... ....."},
    {'=', "..... ..... ##### ..... ##### ..... ..... ..... ....."},
    {'#', ".#.#. .#.#. ##### .#.#. ##### .#.#. .#.#. ..... ....."},
};

constexpr int GlyphRows = 9;
constexpr int GlyphColumns = 5;
constexpr int CapHeight = 7;

const Glyph& FindGlyph(char ch) {
  for (const Glyph& g : Font)
    if (g.ch == ch) return g;
  // The recursion ends after one step because '?' is in the table. The reference points into that
  // constant table and stays valid for the whole run.
  return FindGlyph('?');
}

bool Inked(const Glyph& g, int column, int row) {
  // A row takes six characters with its separating space, so row 1, column 4 is character 10,
  // which in 'A' is the right-hand '#' of its second row.
  return g.rows[static_cast<std::size_t>(row * (GlyphColumns + 1) + column)] == '#';
}

int GlyphWidth(const Glyph& g) {
  // A space has no ink and would measure 0, so its width is set by hand.
  if (g.ch == ' ') return 3;
  int width = 0;
  // The width runs from column 0 to the rightmost inked column: 'I' measures 3, 'M' 5 and '!' 1.
  // Blank columns on the left count, so glyphs should start at column 0.
  for (int row = 0; row < GlyphRows; ++row)
    for (int column = 0; column < GlyphColumns; ++column)
      if (Inked(g, column, row)) width = std::max(width, column + 1);
  return width;
}

// Width in pixels of `text` at `scale`, `spacing` font pixels between letters.
int TextWidth(std::string_view text, int scale = 1, int spacing = 1) {
  int width = 0;
  for (char ch : text) width += (GlyphWidth(FindGlyph(ch)) + spacing) * scale;
  // The loop adds spacing after each letter, and the last one is taken off again: "Ti" is (5 + 1)
  // + (3 + 1) - 1 = 9 pixels at scale 1. Without the empty case the result would be negative.
  return text.empty() ? 0 : width - spacing * scale;
}

// Draws `text` with its top-left corner (the top of the capitals) at x, y.
void DrawText(Canvas& canvas, int x, int y, std::string_view text, Color c, int scale = 1,
              int spacing = 1) {
  for (char ch : text) {
    const Glyph& g = FindGlyph(ch);
    for (int row = 0; row < GlyphRows; ++row)
      for (int column = 0; column < GlyphColumns; ++column)
        if (Inked(g, column, row)) FillRect(canvas, x + column * scale, y + row * scale, scale, scale, c);
    // The same advance as in TextWidth. The two must change together, or centred and right-aligned
    // text will drift from its place.
    x += (GlyphWidth(g) + spacing) * scale;
  }
}

void DrawTextCentred(Canvas& canvas, int centreX, int y, std::string_view text, Color c, int scale = 1,
                     int spacing = 1) {
  // The name at scale 3 is 141 pixels wide, so it starts 70 to the left of centreX and ends 70 to
  // the right. For an even width the extra pixel falls on the left.
  DrawText(canvas, centreX - TextWidth(text, scale, spacing) / 2, y, text, c, scale, spacing);
}

// A 3x5 font for the figures written small in the ledger.
constexpr Glyph TinyFont[] = {
    {'0', "### #.# #.# #.# ###"}, {'1', ".#. ##. .#. .#. ###"}, {'2', "##. ..# .#. #.. ###"},
    {'3', "##. ..# .#. ..# ##."}, {'4', "#.# #.# ### ..# ..#"}, {'5', "### #.. ##. ..# ##."},
    {'6', ".## #.. ### #.# ###"}, {'7', "### ..# .#. .#. .#."}, {'8', "### #.# ### #.# ###"},
    {'9', "### #.# ### ..# ##."}, {'.', "... ... ... ... #.."}, {'/', "..# ..# .#. #.. #.."},
    {'$', ".## ##. .#. .## ##."},
};

// Draws small figures with their right edge at `right` (amounts line up on the decimal point).
void DrawTinyRight(Canvas& canvas, int right, int y, std::string_view text, Color c) {
  int x = right;
  for (auto it = text.rbegin(); it != text.rend(); ++it) {
    const auto glyph = std::find_if(std::begin(TinyFont), std::end(TinyFont), [&](const Glyph& g) { return g.ch == *it; });
    if (glyph == std::end(TinyFont)) continue;
    const int width = *it == '.' ? 1 : 3;
    x -= width;
    for (int row = 0; row < 5; ++row)
      for (int column = 0; column < width; ++column)
        if (glyph->rows[static_cast<std::size_t>(row * 4 + column)] == '#') FillPixel(canvas, x + column, y + row, c);
    x -= 1;
  }
}

// ---------------------------------------------------------------------------------------------
// The palette: slate blue behind, cream paper, a leather cover, blue-black ink.

constexpr Color Night{30, 54, 78};
// Night and Dusk are the top and bottom of the start-up picture's background, and DrawPen mixes
// its grip and barrel from Night, so changing them recolours the pen as well.
constexpr Color Dusk{66, 102, 128};
constexpr Color Cream{250, 247, 236};
constexpr Color Parchment{232, 225, 205};
constexpr Color TitleInk{248, 243, 226};
constexpr Color Shadow{12, 24, 36};
constexpr Color Mist{178, 202, 218};
constexpr Color Leather{118, 58, 44};
constexpr Color LeatherDark{84, 38, 30};
constexpr Color Rule{182, 204, 224};
constexpr Color Margin{222, 140, 136};
constexpr Color Ink{48, 58, 86};
constexpr Color Pencil{128, 136, 152};
constexpr Color Mint{222, 238, 226};
constexpr Color Sage{112, 156, 128};
constexpr Color Leaf{38, 146, 86};
constexpr Color LeafDark{22, 96, 56};
constexpr Color Gold{206, 168, 84};
constexpr Color Steel{196, 202, 212};
constexpr Color White{255, 255, 255};
constexpr Color Black{0, 0, 0};

// A small tick, as made in the R column when an item has cleared the bank.
void DrawTick(Canvas& canvas, double x, double y, double size, double width, Color c) {
  // The points are fractions of `size`: down from the left to the lowest point 35% of the way
  // across, then up to the top right. The stroke reaches half of `width` beyond that box.
  StrokePath(canvas, {{x, y + size * 0.55}, {x + size * 0.35, y + size}, {x + size, y}}, width, c);
}

// ---------------------------------------------------------------------------------------------
// IntroScr.bmp: an open register on a desk, a check on the right page and a pen across it.

struct Rect {
  int x, y, w, h;
};

// The two pages must meet without a gap: 34 + 112 = 146 is where the right one starts. They also
// share y and h, since the spine is drawn with the left page's values for both.
constexpr Rect LeftPage{34, 60, 112, 92};
constexpr Rect RightPage{146, 60, 112, 92};

void DrawBookShell(Canvas& canvas) {
  FillRoundRect(canvas, 28, 58, 266, 160, 5, WithAlpha(Shadow, 90));  // shadow on the desk
  FillRoundRect(canvas, 26, 54, 266, 157, 5, LeatherDark);            // cover
  // One pixel shorter than the dark shape under it, which leaves a dark line along the cover's
  // bottom edge.
  FillRoundRect(canvas, 26, 54, 266, 156, 5, Leather);
  // Drawn from the farthest and darkest sheet to the nearest, each covering all but about a pixel
  // of the one before. In the other order the last sheet would hide the rest. At i = 3 the sheet
  // is shifted 3 pixels and mixed 45% towards the dark leather.
  for (int i = 3; i >= 1; --i) {  // edges of the pages underneath
    const Color edge = Mix(Parchment, LeatherDark, 0.15 * i);
    FillRect(canvas, LeftPage.x - i, LeftPage.y + i, LeftPage.w + i, LeftPage.h, edge);
    FillRect(canvas, RightPage.x, RightPage.y + i, RightPage.w + i, RightPage.h, edge);
  }
  for (const Rect& page : {LeftPage, RightPage}) FillRect(canvas, page.x, page.y, page.w, page.h, Cream);
  for (int i = 0; i < 10; ++i) {  // the pages curve down into the spine
    // Opacity falls from 200 beside the spine to 20 ten columns away. More than eleven steps would
    // take the value below zero and wrap it in the 8-bit cast.
    const Color shade = WithAlpha(Parchment, static_cast<std::uint8_t>(200 - i * 20));
    FillRect(canvas, RightPage.x - 1 - i, LeftPage.y, 1, LeftPage.h, shade);
    FillRect(canvas, RightPage.x + i, RightPage.y, 1, RightPage.h, shade);
  }
  // The fold covers the innermost column of each page, 145 and 146, so it has to come after the
  // shading.
  FillRect(canvas, RightPage.x - 1, LeftPage.y, 2, LeftPage.h, Mix(Parchment, LeatherDark, 0.35));
}

struct LedgerRow {
  // The balances are plain text, not worked out from the other columns. After changing a payment
  // or deposit, correct each balance below it by hand: 850 - 82 = 768, then 768 - 44 = 724.
  bool cleared;
  std::string_view date;
  int description;  // length of the handwriting, in pixels
  std::string_view payment, deposit, balance;  // whole dollars: cents would be too small to read
};

// The number of entries also sets how many lines are ruled. Nine put the last rule at 66 + 10 * 8
// = 146, inside the page that ends at 152; a tenth would fall at 154, below the paper. The empty
// last entry leaves a blank ruled line.
constexpr std::array<LedgerRow, 9> Ledger{{
    {true, "1/2", 22, "", "850", "850"},
    {true, "1/4", 30, "82", "", "768"},
    {true, "1/5", 16, "44", "", "724"},
    {true, "1/9", 26, "120", "", "604"},
    {false, "1/12", 20, "9", "", "595"},
    {false, "1/15", 28, "", "310", "905"},
    {false, "1/18", 18, "62", "", "843"},
    {false, "1/21", 24, "15", "", "828"},
    {false, "", 0, "", "", ""},
}};

// A line of handwriting: short strokes of varying height, like a word written quickly.
void DrawScribble(Canvas& canvas, int x, int y, int length, Color c) {
  // The pattern depends only on the position and the length, with no random numbers, so it repeats
  // exactly from run to run.
  static constexpr std::array<int, 7> Heights{3, 2, 4, 2, 3, 1, 3};
  for (int i = 0; i < length; ++i) {
    // Length 22 leaves gaps at i = 4 and i = 13. As the length shifts both this and the height
    // pattern, entries of different lengths look like different words.
    if ((i + length) % 9 == 8) continue;  // the gap between words
    // Stepping by 5 modulo 7 visits all seven heights before any repeats, which hides the table's
    // order.
    const int h = Heights[static_cast<std::size_t>((i * 5 + length) % 7)];
    // Strokes grow upwards from a common base and end at row y + 4, the same bottom row as tiny
    // figures drawn at y.
    FillRect(canvas, x + i, y + 5 - h, 1, h, WithAlpha(c, 200));
  }
}

void DrawRegisterPage(Canvas& canvas) {
  // These give 39 and 140, so the table is 101 pixels wide and the balance column, starting at
  // offset 86, gets the remaining 15.
  const int left = LeftPage.x + 5, right = LeftPage.x + LeftPage.w - 6;
  constexpr int Top = 66, RowHeight = 8;
  constexpr int Rows = static_cast<int>(Ledger.size());
  // the columns: R, date, description, payment, deposit, balance
  constexpr std::array<int, 6> Columns{0, 6, 25, 56, 71, 86};
  FillRect(canvas, left, Top, right - left, RowHeight, Mint);
  FillRect(canvas, left, Top + RowHeight - 1, right - left, 1, Sage);
  // The rule for row 1 lies at 66 + 2 * 8 = 82, the lower edge of the first entry, whose band
  // starts at 74 under the heading.
  for (int row = 1; row <= Rows; ++row) FillRect(canvas, left, Top + (row + 1) * RowHeight, right - left, 1, Rule);
  // Column 0 needs no line because it starts at the table's edge. Index 2, the left edge of the
  // description, gets the red margin colour.
  for (std::size_t i = 1; i < Columns.size(); ++i)
    FillRect(canvas, left + Columns[i], Top, 1, RowHeight * (Rows + 1), i == 2 ? Margin : Rule);
  for (std::size_t i = 0; i < Columns.size(); ++i) {  // the headings, as little dashes
    const int end = i + 1 < Columns.size() ? Columns[i + 1] : right - left;
    // A dash fills its column less two pixels at each end, up to 12 pixels: the 6-pixel first
    // column gets 2, the 15-pixel payment column gets 11.
    FillRect(canvas, left + Columns[i] + 2, Top + 3, std::min(end - Columns[i] - 4, 12), 2, Sage);
  }
  for (int row = 0; row < Rows; ++row) {
    const LedgerRow& entry = Ledger[static_cast<std::size_t>(row)];
    // The first entry has y = 66 + 8 + 2 = 76, so its five-row figures occupy 76 to 80 and stay
    // clear of the rule at 82.
    const int y = Top + (row + 1) * RowHeight + 2;
    if (entry.cleared) DrawTick(canvas, left + 1.5, y + 0.5, 4, 1.2, Leaf);
    // Figures are aligned against the start of the next column, less 2 pixels, so payments (column
    // 3) use Columns[4] and deposits (column 4) use Columns[5]. Balances have no next column and
    // use the table's right edge.
    DrawTinyRight(canvas, left + Columns[2] - 2, y, entry.date, Ink);
    DrawScribble(canvas, left + Columns[2] + 3, y, entry.description, Ink);
    DrawTinyRight(canvas, left + Columns[4] - 2, y, entry.payment, Ink);
    DrawTinyRight(canvas, left + Columns[5] - 2, y, entry.deposit, Ink);
    DrawTinyRight(canvas, right - 2, y, entry.balance, Ink);
  }
}

// Details are placed from whichever edge they belong to: x and y for the left and top, x + w for
// the number and amount box, y + h for the signature and memo. The fixed offsets suit the 96 by 46
// size used here.
void DrawCheck(Canvas& canvas, int x, int y, int w, int h) {
  FillRect(canvas, x + 1, y + 1, w, h, WithAlpha(Shadow, 40));
  // A full rectangle whose inside is then painted over by the gradient, leaving a one-pixel
  // border.
  FillRect(canvas, x, y, w, h, Sage);
  VerticalGradient(canvas, x + 1, y + 1, w - 2, h - 2, Mix(Mint, White, 0.4), Mint);
  for (int i = 0; i < w - 2; i += 4) FillRect(canvas, x + 1 + i, y + 1, 2, 1, WithAlpha(Sage, 90));
  DrawTinyRight(canvas, x + w - 6, y + 4, "1042", Ink);    // the check number
  FillRect(canvas, x + 6, y + 17, w - 42, 1, Pencil);      // pay to the order of
  DrawScribble(canvas, x + 10, y + 11, 36, Ink);
  FillRect(canvas, x + w - 32, y + 11, 26, 9, Sage);        // the amount box
  FillRect(canvas, x + w - 31, y + 12, 24, 7, White);
  // The text is 21 pixels wide: five glyphs of 3, a point of 1 and five gaps. Ending before x + w
  // - 9, it starts at x + w - 30, one pixel inside the white box, so a longer amount would need a
  // wider box.
  DrawTinyRight(canvas, x + w - 9, y + 13, "$62.30", Ink);
  FillRect(canvas, x + 6, y + 26, w - 16, 1, Pencil);      // the amount in words
  DrawScribble(canvas, x + 8, y + 20, 50, Ink);
  FillRect(canvas, x + w - 44, y + h - 7, 38, 1, Pencil);  // the signature
  // The decimal constants turn each sum into a double; a plain int variable would be refused as a
  // narrowing conversion inside the braces of a Point.
  StrokePath(canvas, {{x + w - 42.0, y + h - 9.0}, {x + w - 38.0, y + h - 13.0}, {x + w - 35.0, y + h - 8.5},
                      {x + w - 31.0, y + h - 12.5}, {x + w - 28.0, y + h - 9.0}, {x + w - 22.0, y + h - 11.0}},
             1.0, Ink);
  FillRect(canvas, x + 6, y + h - 7, 28, 1, Pencil);  // the memo
}

void DrawNotesPage(Canvas& canvas) {
  // 66 is also the top of the register's table, which keeps the check level with the heading on
  // the facing page.
  DrawCheck(canvas, RightPage.x + 10, 66, 96, 46);
  // The limit is 60 + 92 - 4 = 148, so lines fall at 120, 128, 136 and 144. The notes at 114 and
  // 122 each end one blank row above their line.
  for (int y = 120; y < RightPage.y + RightPage.h - 4; y += 8)
    FillRect(canvas, RightPage.x + 12, y, RightPage.w - 18, 1, Rule);
  DrawScribble(canvas, RightPage.x + 14, 114, 40, Pencil);
  DrawScribble(canvas, RightPage.x + 14, 122, 26, Pencil);
}

// Maps pen coordinates (along the pen from its tip, across it) to the picture.
struct PenFrame {
  Point tip;
  double angle;
  // A rotation by `angle` followed by a move to the tip. As y grows downwards, a positive angle
  // swings the pen's body down to the right, and at angle 0 a positive `across` lies below the
  // axis.
  Point operator()(double along, double across) const {
    const double c = std::cos(angle), s = std::sin(angle);
    return {tip.x + along * c - across * s, tip.y + along * s + across * c};
  }
};

// Runs along one side of the pen to its far end and back along the other, in the order FillPolygon
// needs. It is one outline so that the translucent shadow is laid down once; shadows of separate
// parts would darken where they overlap.
std::vector<Point> PenOutline(const PenFrame& f) {
  return {f(0, 0),    f(9, -2.2),  f(13, -3.2), f(13, -3.8), f(86, -3.8),
          f(88, -2.6), f(89, 0),   f(88, 2.6),  f(86, 3.8),  f(13, 3.8), f(13, 3.2), f(9, 2.2)};
}

void DrawPen(Canvas& canvas, Point tip, double angle) {
  // The same outline moved 2 right and 4 down, painted before any part of the pen so that it stays
  // underneath.
  const PenFrame shadow{{tip.x + 2, tip.y + 4}, angle};
  FillPolygon(canvas, PenOutline(shadow), WithAlpha(Shadow, 70));
  const PenFrame f{tip, angle};
  FillPolygon(canvas, {f(0, 0), f(10, -2.4), f(13, -3.2), f(13, 3.2), f(10, 2.4)}, Steel);  // nib
  // The inked point covers the first 4 units of the nib, so it must follow the steel.
  FillPolygon(canvas, {f(0, 0), f(4, -0.9), f(4, 0.9)}, Ink);
  // At 0.6 the slit is thinner than a pixel, and partial coverage shows it as a faint line.
  StrokeLine(canvas, f(3, 0), f(11, 0), 0.6, WithAlpha(Ink, 160));
  FillPolygon(canvas, {f(13, -3.8), f(32, -3.8), f(32, 3.8), f(13, 3.8)}, Mix(Night, Black, 0.35));  // grip
  FillPolygon(canvas, {f(32, -3.8), f(86, -3.8), f(88, -2.6), f(89, 0), f(88, 2.6), f(86, 3.8), f(32, 3.8)},
              Mix(Night, Dusk, 0.25));  // barrel
  // The band shares units 32 to 35 with the barrel and would vanish if drawn before it.
  FillPolygon(canvas, {f(32, -3.8), f(35, -3.8), f(35, 3.8), f(32, 3.8)}, Gold);  // band
  FillPolygon(canvas, {f(62, -4.6), f(82, -4.6), f(82, -3.0), f(62, -3.0)}, Gold);  // clip
  StrokeLine(canvas, f(15, -2.0), f(86, -2.0), 1.0, WithAlpha(White, 70));       // shine
}

Canvas DrawIntroScreen(double scale) {
  Canvas canvas(291, 162, Night, scale);
  VerticalGradient(canvas, 0, 0, 291, 162, Night, Dusk);
  const std::string_view title = "Tallyfold";
  DrawTextCentred(canvas, 147, 11, title, Shadow, 3);
  DrawTextCentred(canvas, 145, 9, title, TitleInk, 3);
  DrawTextCentred(canvas, 146, 40, "CHECKBOOK REGISTER", Mist, 1, 2);
  DrawBookShell(canvas);
  DrawRegisterPage(canvas);
  DrawNotesPage(canvas);
  DrawPen(canvas, {214, 118}, 0.52);
  return canvas;
}

// ---------------------------------------------------------------------------------------------
// The icon: a ledger page in the register's colours (its grey caption band, white rows with
// the focused row in its light highlight blue) with a green tick over its lower corner and the
// top corner folded down. Drawn for each size on whole pixels, so the rules stay sharp: the
// small sizes keep the page, three rows and the tick; the larger ones add the fold, the
// column rule, the entries' strokes and a shadow.

constexpr Color RegisterGrey{192, 192, 192};   // the register's frame and captions
constexpr Color RegisterShade{128, 128, 128};  // its dark rules
constexpr Color MarkedRow{204, 228, 247};      // the focused row, the highlight lightened

int Scaled(int size, double fraction) { return static_cast<int>(std::lround(size * fraction)); }

void DrawIcon(Canvas& canvas) {
  const int s = canvas.Width();
  const bool detailed = s >= 32;
  const int line = std::max(1, Scaled(s, 1.0 / 40));  // the width of an outline or a rule
  const int left = Scaled(s, 0.09), right = s - Scaled(s, 0.13);
  const int top = Scaled(s, 0.03), bottom = s - Scaled(s, 0.06);
  const int fold = detailed ? Scaled(s, 0.22) : 0;  // the folded corner's leg

  if (detailed) {  // a soft shadow down and to the right, fading outwards
    const double offset = s / 40.0, blur = s / 48.0;
    for (int step = 3; step >= 0; --step) {
      const double grow = blur * step / 3.0;
      FillRoundRect(canvas, left + offset - grow, top + 1.5 * offset - grow, right + offset + grow,
                    bottom + 1.5 * offset + grow, blur + grow, WithAlpha(Shadow, 18));
    }
  }
  // The page: an outline in ink, white inside, the top right corner cut off for the fold.
  const auto page = [&](int inset, Color c) {
    const double l = left + inset, t = top + inset, r = right - inset, b = bottom - inset;
    const double f = fold > 0 ? fold - inset * 0.41 : 0;
    FillPolygon(canvas, {{l, t}, {r - f, t}, {r, t + f}, {r, b}, {l, b}}, c);
  };
  page(0, Ink);
  page(line, White);

  const int inner = left + line, innerRight = right - line;
  const int bandBottom = top + line + std::max(2, Scaled(s, 0.16));
  FillRect(canvas, inner, top + line, innerRight - fold - inner, bandBottom - top - line, RegisterGrey);
  if (fold > 0) {  // the band continues under the fold, then the fold's own triangle
    FillPolygon(canvas, {{innerRight - fold + 0.0, top + line + 0.0}, {innerRight + 0.0, top + line + fold + 0.0},
                         {innerRight + 0.0, bandBottom + 0.0}, {innerRight - fold + 0.0, bandBottom + 0.0}},
                RegisterGrey);
  }
  FillRect(canvas, inner, bandBottom, innerRight - inner, line, RegisterShade);

  // The rows under the band, one rule under each; the second is the focused row.
  const int rowHeight = std::max(3, Scaled(s, 0.125));
  const int firstRow = bandBottom + line;
  const int dateColumn = inner + Scaled(s, 0.2);
  for (int row = 0, y = firstRow; y + rowHeight <= bottom - line; ++row, y += rowHeight) {
    if (row == 1) FillRect(canvas, inner, y, innerRight - inner, rowHeight - line, MarkedRow);
    FillRect(canvas, inner, y + rowHeight - line, innerRight - inner, line, Rule);
    if (!detailed) continue;
    // The entries: a date, a description and an amount, as strokes of ink.
    const int textTop = y + (rowHeight - line) / 2 - line / 2 - (s >= 64 ? line : 0);
    const int textHeight = s >= 64 ? 2 * line : line;
    const int amountWidth = Scaled(s, row % 2 == 0 ? 0.16 : 0.12);
    FillRect(canvas, inner + 2 * line, textTop, dateColumn - inner - 4 * line, textHeight, Ink);
    FillRect(canvas, dateColumn + 2 * line, textTop, Scaled(s, row % 3 == 0 ? 0.24 : 0.18), textHeight, Ink);
    FillRect(canvas, innerRight - 2 * line - amountWidth, textTop, amountWidth, textHeight, Ink);
  }
  if (s >= 20) FillRect(canvas, dateColumn, bandBottom + line, line, bottom - line - bandBottom - line, Margin);

  if (fold > 0) {  // the folded-down corner, its crease in the register's dark grey
    const double r = right, t = top;
    FillPolygon(canvas, {{r - fold, t}, {r - fold, t + fold}, {r, t + fold}}, Mix(RegisterGrey, White, 0.55));
    StrokePath(canvas, {{r - fold, t}, {r - fold, t + fold}, {r, t + fold}}, line, RegisterShade);
    StrokeLine(canvas, {r - fold, t}, {r, t + fold}, line, Ink);
  }

  // The tick over the lower right corner, with a white edge that keeps it off the rows.
  const std::vector<Point> tick{{s * 0.44, s * 0.66}, {s * 0.61, s * 0.83}, {s * 0.93, s * 0.42}};
  const double weight = std::max(2.2, s * 0.13);
  StrokePath(canvas, tick, weight + std::max(1.6, s * 0.07), White);
  StrokePath(canvas, tick, weight, Leaf);
}

// ---------------------------------------------------------------------------------------------
// The pointing hand: drawn pixel by pixel, "X" outline, "o" fill; the tip of the finger is the
// hot spot.

constexpr std::array<std::string_view, 20> HandPixels{{
    "......XX..........",
    ".....XooX.........",
    ".....XooX.........",
    ".....XooX.........",
    ".....XooX.........",
    ".....XooXXX.......",
    ".....XooXooXXX....",
    ".....XooXooXooXX..",
    "..XX.XooXooXooXoX.",
    ".XooXXooooooooXooX",
    ".XoooXoooooooooooX",
    "..XooXoooooooooooX",
    "..XoooooooooooooX.",
    "...XooooooooooooX.",
    "...XoooooooooooX..",
    "....XooooooooooX..",
    "....XoooooooooX...",
    ".....XooooooooX...",
    ".....XooooooooX...",
    ".....XXXXXXXXXX...",
}};
constexpr int HandLeft = 3;  // where the drawing sits in the 32x32 cursor
constexpr int HandTop = 0;
// The hot spot is column 6 of the top row, the left of the two outline pixels at the fingertip,
// giving (9, 0). Being built from HandLeft and HandTop it follows the drawing if that is moved,
// but redrawing the fingertip means changing the 6.
constexpr int HotX = HandLeft + 6;
constexpr int HotY = HandTop + 0;

// The cursor at 32 pixels times `scale`.
Canvas DrawHand(double scale) {
  Canvas canvas(32, 32, {0, 0, 0, 0}, scale);
  for (int pass = 0; pass < 2; ++pass) {  // a soft shadow first, then the hand
    for (std::size_t row = 0; row < HandPixels.size(); ++row) {
      for (std::size_t column = 0; column < HandPixels[row].size(); ++column) {
        const char p = HandPixels[row][column];
        if (p == '.') continue;
        const int x = HandLeft + static_cast<int>(column), y = HandTop + static_cast<int>(row);
        if (pass == 0) FillPixel(canvas, x + 1, y + 1, WithAlpha(Black, 80));
        else FillPixel(canvas, x, y, p == 'X' ? Black : White);
      }
    }
  }
  return canvas;
}

// ---------------------------------------------------------------------------------------------
// The banner: the name, a line about the program and the credit, beside the icon.

Canvas DrawCopyrightBanner(double scale) {
  Canvas canvas(320, 50, Cream, scale);
  VerticalGradient(canvas, 0, 0, 320, 50, Cream, Parchment);
  FillRect(canvas, 0, 0, 320, 3, Night);
  FillRect(canvas, 0, 47, 320, 3, Night);
  // The icon drawn at its own size for the scale (48 or 64 pixels), not enlarged.
  const int iconSize = canvas.ToCanvas(32);
  Canvas icon(iconSize, iconSize, {0, 0, 0, 0});
  DrawIcon(icon);
  for (int y = 0; y < iconSize; ++y)
    for (int x = 0; x < iconSize; ++x) canvas.Blend(canvas.ToCanvas(12) + x, canvas.ToCanvas(9) + y, icon.At(x, y));
  constexpr int Left = 56, Right = 308, Top = 8;
  DrawText(canvas, Left, Top, "Tallyfold", Night, 2);
  const std::string_view credit = "(c) The Tallyfold developers";  // on the name's baseline
  DrawText(canvas, Right - TextWidth(credit), Top + CapHeight, credit, Pencil);
  FillRect(canvas, Left, 28, Right - Left, 1, WithAlpha(Sage, 150));
  DrawText(canvas, Left, 33, "Your checkbook, on any computer", Ink);
  return canvas;
}

// ---------------------------------------------------------------------------------------------
// Files

class Bytes {
 public:
  // Keeps only the low eight bits of the value.
  void U8(unsigned v) { m_bytes.push_back(static_cast<std::uint8_t>(v)); }
  // The low byte goes first, the order that bitmap, icon and cursor files use; U32 and I32 build
  // on this, so 54 is written as 36 00 00 00 in hex.
  void U16(unsigned v) { U8(v & 0xFF), U8(v >> 8 & 0xFF); }
  void U32(std::uint32_t v) { U16(v & 0xFFFF), U16(v >> 16); }
  void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
  void Append(const Bytes& other) { m_bytes.insert(m_bytes.end(), other.m_bytes.begin(), other.m_bytes.end()); }
  std::uint32_t Size() const { return static_cast<std::uint32_t>(m_bytes.size()); }

  // Replaces an existing file. Flushing before the stream is tested brings late write errors into
  // the result, and a file that could not be opened also ends up as false.
  bool Save(const std::filesystem::path& path) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(m_bytes.data()), static_cast<std::streamsize>(m_bytes.size()));
    return static_cast<bool>(out.flush());
  }

 private:
  std::vector<std::uint8_t> m_bytes;
};

// Writes the 40-byte header shared by bitmaps and icon images. The positive height is what tells
// readers that the bottom row comes first, as both callers write it.
void InfoHeader(Bytes& bytes, int width, int height, int bitsPerPixel, std::uint32_t imageSize) {
  bytes.U32(40);
  bytes.I32(width);
  bytes.I32(height);
  bytes.U16(1);  // planes
  bytes.U16(static_cast<unsigned>(bitsPerPixel));
  bytes.U32(0);  // no compression
  bytes.U32(imageSize);
  // The field counts pixels per metre: 72 / 0.0254 is about 2835.
  bytes.I32(2835);  // 72 dots per inch
  bytes.I32(2835);
  bytes.U32(0);
  bytes.U32(0);
}

// 24 bits a pixel, the bottom row first, each row padded to four bytes.
Bytes Bitmap24(const Canvas& canvas) {
  // Rounds the row up to a multiple of four: 291 pixels take 873 bytes and become 876, while 320
  // take 960 and need no padding.
  const int stride = (canvas.Width() * 3 + 3) / 4 * 4;
  const auto imageSize = static_cast<std::uint32_t>(stride * canvas.Height());
  Bytes bytes;
  bytes.U8('B'), bytes.U8('M');
  // The file header is 14 bytes: the two letters, this total size, a reserved zero and the offset
  // at which the pixels start.
  bytes.U32(14 + 40 + imageSize);
  bytes.U32(0);
  bytes.U32(14 + 40);
  InfoHeader(bytes, canvas.Width(), canvas.Height(), 24, imageSize);
  for (int y = canvas.Height() - 1; y >= 0; --y) {
    for (int x = 0; x < canvas.Width(); ++x) {
      const Color c = canvas.At(x, y);
      // Channels are stored blue first. Alpha is dropped, so a canvas saved this way should be
      // opaque, as the two pictures are.
      bytes.U8(c.b), bytes.U8(c.g), bytes.U8(c.r);
    }
    for (int pad = canvas.Width() * 3; pad < stride; ++pad) bytes.U8(0);
  }
  return bytes;
}

// One image of an icon or cursor file: 32-bit colour with alpha, then the 1-bit mask that
// marks the transparent pixels for programs that ignore the alpha.
Bytes IconImage(const Canvas& canvas) {
  const int w = canvas.Width(), h = canvas.Height();
  // Mask rows are padded to 32 bits, so widths of 16 and 32 both take 4 bytes.
  const int maskStride = (w + 31) / 32 * 4;
  Bytes bytes;
  // The format wants the height doubled, because it counts the colour rows and the mask rows
  // together. For 32x32 the size is 4096 + 128 = 4224 bytes.
  InfoHeader(bytes, w, h * 2, 32, static_cast<std::uint32_t>(w * h * 4 + maskStride * h));
  for (int y = h - 1; y >= 0; --y)
    for (int x = 0; x < w; ++x) {
      const Color c = canvas.At(x, y);
      bytes.U8(c.b), bytes.U8(c.g), bytes.U8(c.r), bytes.U8(c.a);
    }
  for (int y = h - 1; y >= 0; --y)
    for (int byte = 0; byte < maskStride; ++byte) {
      unsigned bits = 0;
      for (int bit = 0; bit < 8; ++bit) {
        const int x = byte * 8 + bit;
        // A set bit means transparent, and the leftmost pixel is the highest bit. Padding bits
        // beyond the width are set as well, and testing x >= w first keeps At from being called
        // out of range. Partly transparent pixels, such as the hand's shadow, count as solid here.
        if (x >= w || canvas.At(x, y).a == 0) bits |= 0x80u >> bit;
      }
      bytes.U8(bits);
    }
  return bytes;
}

// ---- PNG, for the 256-pixel icon image, which Windows reads as a PNG inside the .ico ----------

std::uint32_t Crc32(const std::vector<std::uint8_t>& bytes, std::size_t from) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = from; i < bytes.size(); ++i) {
    crc ^= bytes[i];
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// The bits of a deflate stream, least significant first.
class BitWriter {
 public:
  void Bits(unsigned value, int count) {
    for (int i = 0; i < count; ++i) Bit((value >> i) & 1u);
  }
  // A Huffman code goes out from its most significant bit.
  void Code(unsigned code, int length) {
    for (int i = length - 1; i >= 0; --i) Bit((code >> i) & 1u);
  }
  std::vector<std::uint8_t> Finish() {
    if (m_used > 0) m_bytes.push_back(m_current);
    return std::move(m_bytes);
  }

 private:
  void Bit(unsigned bit) {
    m_current = static_cast<std::uint8_t>(m_current | bit << m_used);
    if (++m_used == 8) m_bytes.push_back(m_current), m_current = 0, m_used = 0;
  }
  std::vector<std::uint8_t> m_bytes;
  std::uint8_t m_current = 0;
  int m_used = 0;
};

// The fixed Huffman code of a literal, a length symbol or the end of the block.
void FixedCode(BitWriter& bits, unsigned symbol) {
  if (symbol < 144) bits.Code(0x30 + symbol, 8);
  else if (symbol < 256) bits.Code(0x190 + symbol - 144, 9);
  else if (symbol < 280) bits.Code(symbol - 256, 7);
  else bits.Code(0xC0 + symbol - 280, 8);
}

// A zlib stream of one fixed-code block: runs of a repeated byte become matches one byte back,
// which is what the flat colours of the artwork give after the row filters.
std::vector<std::uint8_t> Deflate(const std::vector<std::uint8_t>& data) {
  static constexpr std::array<int, 29> LengthBase{3,  4,  5,  6,  7,  8,  9,  10, 11,  13,
                                                  15, 17, 19, 23, 27, 31, 35, 43, 51,  59,
                                                  67, 83, 99, 115, 131, 163, 195, 227, 258};
  static constexpr std::array<int, 29> LengthExtra{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                   2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
  BitWriter bits;
  bits.Bits(1, 1);  // the last block
  bits.Bits(1, 2);  // fixed codes
  for (std::size_t i = 0; i < data.size();) {
    std::size_t run = 0;
    if (i > 0)
      while (i + run < data.size() && run < 258 && data[i + run] == data[i - 1]) ++run;
    if (run < 3) {
      FixedCode(bits, data[i++]);
      continue;
    }
    std::size_t code = LengthBase.size() - 1;
    while (LengthBase[code] > static_cast<int>(run)) --code;
    FixedCode(bits, static_cast<unsigned>(257 + code));
    bits.Bits(static_cast<unsigned>(static_cast<int>(run) - LengthBase[code]), LengthExtra[code]);
    bits.Code(0, 5);  // distance 1
    i += run;
  }
  FixedCode(bits, 256);
  std::vector<std::uint8_t> stream{0x78, 0x01};
  const std::vector<std::uint8_t> body = bits.Finish();
  stream.insert(stream.end(), body.begin(), body.end());
  std::uint32_t a = 1, b = 0;
  for (const std::uint8_t byte : data) a = (a + byte) % 65521, b = (b + a) % 65521;
  const std::uint32_t adler = b << 16 | a;
  for (int shift = 24; shift >= 0; shift -= 8) stream.push_back(static_cast<std::uint8_t>(adler >> shift));
  return stream;
}

Bytes Png(const Canvas& canvas) {
  const int w = canvas.Width(), h = canvas.Height();
  // Each row filtered by the left neighbour (Sub) or the row above (Up), whichever leaves more
  // zeros.
  std::vector<std::uint8_t> rows;
  std::vector<std::uint8_t> previous(static_cast<std::size_t>(w) * 4, 0), current(previous.size());
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const Color c = canvas.At(x, y);
      const std::size_t at = static_cast<std::size_t>(x) * 4;
      current[at] = c.r, current[at + 1] = c.g, current[at + 2] = c.b, current[at + 3] = c.a;
    }
    std::vector<std::uint8_t> sub(current.size()), up(current.size());
    for (std::size_t i = 0; i < current.size(); ++i) {
      sub[i] = static_cast<std::uint8_t>(current[i] - (i >= 4 ? current[i - 4] : 0));
      up[i] = static_cast<std::uint8_t>(current[i] - previous[i]);
    }
    const bool useUp = std::count(up.begin(), up.end(), 0) > std::count(sub.begin(), sub.end(), 0);
    rows.push_back(useUp ? 2 : 1);
    rows.insert(rows.end(), useUp ? up.begin() : sub.begin(), useUp ? up.end() : sub.end());
    previous.swap(current);
  }
  Bytes png;
  for (const unsigned byte : {0x89u, 0x50u, 0x4Eu, 0x47u, 0x0Du, 0x0Au, 0x1Au, 0x0Au}) png.U8(byte);  // the signature
  const auto chunk = [&png](std::string_view type, const std::vector<std::uint8_t>& data) {
    const auto size = static_cast<std::uint32_t>(data.size());
    for (int shift = 24; shift >= 0; shift -= 8) png.U8(size >> shift & 0xFF);
    std::vector<std::uint8_t> checked(type.begin(), type.end());
    checked.insert(checked.end(), data.begin(), data.end());
    for (const std::uint8_t byte : checked) png.U8(byte);
    const std::uint32_t crc = Crc32(checked, 0);
    for (int shift = 24; shift >= 0; shift -= 8) png.U8(crc >> shift & 0xFF);
  };
  std::vector<std::uint8_t> header;
  for (const int value : {w, h})
    for (int shift = 24; shift >= 0; shift -= 8) header.push_back(static_cast<std::uint8_t>(value >> shift));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits a channel, RGBA, no interlace
  chunk("IHDR", header);
  chunk("IDAT", Deflate(rows));
  chunk("IEND", {});
  return png;
}

struct IconEntry {
  // Borrowed, not owned: the canvas must still exist when IconFile runs.
  const Canvas* canvas;
  int hotX = 0, hotY = 0;  // cursors only
};

// An .ico (type 1) or .cur (type 2) file holding `entries`.
Bytes IconFile(unsigned type, const std::vector<IconEntry>& entries) {
  Bytes header, images;
  header.U16(0);
  header.U16(type);
  header.U16(static_cast<unsigned>(entries.size()));
  std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(entries.size());
  for (const IconEntry& entry : entries) {
    const Bytes image = entry.canvas->Width() >= 256 ? Png(*entry.canvas) : IconImage(*entry.canvas);
    header.U8(static_cast<unsigned>(entry.canvas->Width() & 0xFF));
    header.U8(static_cast<unsigned>(entry.canvas->Height() & 0xFF));
    header.U8(0);  // no palette
    header.U8(0);
    header.U16(type == 1 ? 1 : static_cast<unsigned>(entry.hotX));   // planes, or the hot spot
    header.U16(type == 1 ? 32 : static_cast<unsigned>(entry.hotY));  // bits, or the hot spot
    header.U32(image.Size());
    header.U32(offset);
    offset += image.Size();
    images.Append(image);
  }
  header.Append(images);
  return header;
}

// Every size Windows asks for: the small icon at 100% to 250% and the large one at 100% to
// 200%, the 64 of large views and the 256 of Explorer's largest.
constexpr std::array<int, 8> IconSizes{16, 20, 24, 32, 40, 48, 64, 256};

int Run(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_artwork OUTDIR\n";
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  std::vector<Canvas> icons;
  for (const int size : IconSizes) {
    icons.emplace_back(size, size, Color{0, 0, 0, 0});
    DrawIcon(icons.back());
  }
  std::vector<IconEntry> iconEntries;
  for (const Canvas& icon : icons) iconEntries.push_back({&icon});
  // The hand at 32, 48 and 64 pixels, each with its hot spot on the tip of the finger.
  std::vector<Canvas> hands;
  for (const double scale : {1.0, 1.5, 2.0}) hands.push_back(DrawHand(scale));
  std::vector<IconEntry> handEntries;
  for (const Canvas& hand : hands)
    handEntries.push_back({&hand, hand.ToCanvas(HotX), hand.ToCanvas(HotY)});
  // The pictures at 96 DPI and at one and a half and two times that.
  struct PictureScale {
    double scale;
    std::string_view suffix;
  };
  bool ok = IconFile(1, iconEntries).Save(dir / "CheckIcon.ico") &&
            IconFile(2, handEntries).Save(dir / "Hand.cur");
  for (const PictureScale& picture : {PictureScale{1.0, ""}, PictureScale{1.5, "150"}, PictureScale{2.0, "200"}}) {
    const std::string suffix(picture.suffix);
    ok = ok && Bitmap24(DrawIntroScreen(picture.scale)).Save(dir / ("IntroScr" + suffix + ".bmp")) &&
         Bitmap24(DrawCopyrightBanner(picture.scale)).Save(dir / ("CopyRight" + suffix + ".bmp"));
  }
  if (!ok) {
    std::cerr << "make_artwork: cannot write the pictures in " << dir.string() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace
}  // namespace tallyfold::artwork

int main(int argc, char** argv) { return tallyfold::artwork::Run(argc, argv); }

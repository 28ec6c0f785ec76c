#include "reports/win32/reports_painter.h"

#include <objidl.h>
#include <gdiplus.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "reports/report_axes.h"
#include "reports/report_forecast.h"
#include "reports/report_line_raster.h"
#include "reports/report_placement.h"
#include "reports/report_texts.h"
#include "reports/win32/screen_canvas.h"
#include "values/money.h"

namespace tallyfold::win32::reports_window {
namespace {

namespace gp = Gdiplus;

constexpr const char* NoDataText = "There are no dated transactions in this range.";

std::string Money(double value) { return money::DisplayBalance(value); }

struct Label {
  RECT rect;
  std::string text;
  UINT format;
  COLORREF colour;
  bool bold = false;
};

struct Painter {
  gp::Graphics& g;
  int dpi;
  int line;  // the text line height in pixels
  std::vector<Label> labels;
  // On paper the table starts at tableFirst and goes on over the following pages; on the
  // screen it starts at the row the wheel scrolled to.
  bool printing = false;
  int tableFirst = 0;
  int tableShown = 0;  // the rows the table drew
  // The pixels g draws on, when they can be drawn on directly: the page's area at scale times
  // its size, from its top left corner.
  reports::PixelImage pixels{};
  int scale = 1;
  POINT origin{};

  int S(int value) const { return Scale(value, dpi); }
  reports::PageMetrics Metrics() const {
    return {line, dpi, printing, ::GetSystemMetrics(SM_CXVSCROLL)};
  }
  void Text(int left, int top, int right, int bottom, std::string text, UINT format,
            COLORREF colour = RGB(0, 0, 0), bool bold = false) {
    labels.push_back({{left, top, right, bottom}, std::move(text),
                      format | DT_SINGLELINE | DT_NOPREFIX, colour, bold});
  }
};

gp::Color Colour(BYTE r, BYTE g, BYTE b, BYTE a = 255) { return gp::Color(a, r, g, b); }

const gp::Color LineColour = Colour(0, 84, 166);
const gp::Color PaymentColour = Colour(196, 62, 52);
const gp::Color DepositColour = Colour(46, 139, 74);
const gp::Color GridColour = Colour(222, 222, 222);
const gp::Color AxisColour = Colour(110, 110, 110);

int TextWidth(HDC dc, HFONT font, const std::string& text) {
  const HGDIOBJ old = ::SelectObject(dc, font);
  SIZE size{};
  ::GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
  ::SelectObject(dc, old);
  return size.cx;
}

// The amount axis on the left of plot: grid lines and labels; returns the y of a value.
struct YScale {
  double low = 0, high = 1;
  int top = 0, bottom = 1;
  float At(double value) const {
    if (high <= low) return static_cast<float>(bottom);
    return static_cast<float>(bottom - (value - low) / (high - low) * (bottom - top));
  }
};

void DrawAmountGrid(Painter& p, const reports::AmountAxis& axis, const RECT& plot, YScale& y) {
  y.low = axis.low;
  y.high = axis.high;
  y.top = plot.top;
  y.bottom = plot.bottom;
  gp::Pen grid(GridColour, static_cast<gp::REAL>(p.S(1)));
  for (double tick : axis.ticks) {
    const float at = y.At(tick);
    p.g.DrawLine(&grid, static_cast<gp::REAL>(plot.left), at, static_cast<gp::REAL>(plot.right),
                 at);
    const int middle = static_cast<int>(at);
    p.Text(0, middle - p.line, plot.left - p.S(6), middle + p.line, reports::AmountLabel(tick),
           DT_RIGHT | DT_VCENTER, RGB(80, 80, 80));
  }
}

int AmountLabelWidth(HDC dc, HFONT font, const reports::AmountAxis& axis) {
  int width = 0;
  for (double tick : axis.ticks) {
    width = std::max(width, TextWidth(dc, font, reports::AmountLabel(tick)));
  }
  return width;
}

// Where the balance chart put its points, for the hover.
struct BalanceLayout {
  RECT plot{};
  std::vector<gp::PointF> points;
};
BalanceLayout g_balanceLayout;

void DrawBalance(Painter& p, HDC dc, HFONT font, const RECT& area) {
  const reports::ReportFigures& f = State().content.Figures();
  const DateConverter& dateTexts = Surroundings().dates;
  const reports::BalancePoint& first = f.points.front();
  const reports::BalancePoint& last = f.points.back();
  const reports::BalancePoint& low = f.points[f.lowestPoint];
  const reports::BalancePoint& high = f.points[f.highestPoint];
  p.Text(area.left + p.S(8), area.top + p.S(6), area.right, area.top + p.S(6) + p.line,
         reports::BalanceTitle(f, dateTexts), DT_LEFT, RGB(0, 0, 0), true);
  p.Text(area.left, area.top + p.S(6), area.right - p.S(12), area.top + p.S(6) + p.line,
         reports::BalanceExtremesText(f, dateTexts), DT_RIGHT);

  // The balance ahead, when the account's schedules bring occurrences in the days to come:
  // the axes take it in.
  const reports::BalanceForecast& ahead = State().content.Forecast();
  const bool forecast = ahead.points.size() > 1;
  const double lowest = forecast ? std::min(f.lowest, ahead.lowest) : f.lowest;
  const double highest = forecast ? std::max(f.highest, ahead.highest) : f.highest;
  const bool crossesZero = lowest < 0.0 && highest > 0.0;
  const reports::BalancePoint& end = forecast ? ahead.points.back() : last;
  const reports::AmountAxis axis = reports::MakeAmountAxis(lowest, highest, 7);
  RECT plot = area;
  plot.left += AmountLabelWidth(dc, font, axis) + p.S(16);
  plot.right -= p.S(20);
  plot.top += p.S(12) + 2 * p.line;
  plot.bottom -= p.S(10) + 2 * p.line;
  if (plot.right <= plot.left + 10 || plot.bottom <= plot.top + 10) return;
  YScale y;
  DrawAmountGrid(p, axis, plot, y);

  const reports::DateAxis dates =
      reports::MakeDateAxis(first.year, first.dayOfYear, end.year, end.dayOfYear,
                            dateTexts.GetDateFormat(),
                            std::max(2, static_cast<int>((plot.right - plot.left) / p.S(90))));
  const double span = static_cast<double>(std::max<std::int64_t>(dates.last - dates.first, 1));
  auto xAt = [&](std::int64_t day) {
    if (dates.last == dates.first) return (plot.left + plot.right) / 2.0f;
    return static_cast<float>(plot.left + (day - dates.first) / span * (plot.right - plot.left));
  };
  gp::Pen axisPen(AxisColour, static_cast<gp::REAL>(p.S(1)));
  p.g.DrawLine(&axisPen, static_cast<gp::REAL>(plot.left), static_cast<gp::REAL>(plot.bottom),
               static_cast<gp::REAL>(plot.right), static_cast<gp::REAL>(plot.bottom));
  for (const reports::DateTick& tick : dates.ticks) {
    const float x = xAt(tick.day);
    p.g.DrawLine(&axisPen, x, static_cast<gp::REAL>(plot.bottom), x,
                 static_cast<gp::REAL>(plot.bottom + p.S(5)));
    p.Text(static_cast<int>(x) - p.S(60), plot.bottom + p.S(7), static_cast<int>(x) + p.S(60),
           plot.bottom + p.S(7) + p.line, tick.label, DT_CENTER);
  }

  if (crossesZero || axis.low == 0.0) {
    gp::Pen zero(Colour(150, 40, 40), static_cast<gp::REAL>(p.S(1)) * 1.5f);
    if (crossesZero) zero.SetDashStyle(gp::DashStyleDash);
    const float at = y.At(0.0);
    p.g.DrawLine(&zero, static_cast<gp::REAL>(plot.left), at, static_cast<gp::REAL>(plot.right),
                 at);
  }

  // Every date's point, for the hover; the line itself is drawn through the points each pixel
  // column of the plot can show, however many dates the range holds.
  std::vector<reports::ChartPoint> every;
  std::vector<reports::BalanceLinePoint> along;
  every.reserve(f.points.size());
  along.reserve(f.points.size());
  for (const reports::BalancePoint& point : f.points) {
    const float x = xAt(reports::DaySerial(point.year, point.dayOfYear));
    every.push_back({x, y.At(point.balance)});
    along.push_back({x, point.balance});
  }
  std::vector<gp::PointF> points;
  std::vector<reports::ChartPoint> drawn;
  for (std::size_t index : reports::BalanceLineToDraw(
           along, static_cast<float>(plot.left), static_cast<int>(plot.right - plot.left))) {
    points.emplace_back(every[index].x, every[index].y);
    drawn.push_back(every[index]);
  }
  gp::Pen line(LineColour, static_cast<gp::REAL>(p.S(2)));
  line.SetLineJoin(gp::LineJoinRound);
  // A line of no more dates than the plot has pixel columns is one stroke; a longer one,
  // reduced or not (up to four points a column are kept as they are), is drawn as below.
  const bool oneStroke = every.size() <= static_cast<std::size_t>(plot.right - plot.left);
  if (points.size() > 1 && oneStroke) {
    p.g.DrawLines(&line, points.data(), static_cast<INT>(points.size()));
  } else if (points.size() > 1) {
    // A line with several points in most columns runs up and down across the plot, and a
    // scan line of the shape one stroke makes of it crosses its edges hundreds of times: Wine
    // turns a stroke into a region edge by edge, at a cost that grows with the square of those
    // crossings. Short strokes that share their end points cost little each; a round cap where
    // two of them meet is the round join the single stroke has there.
    if (p.pixels.pixels != nullptr) {
      // Where the pixels can be reached, the line is painted on them straight: each of those
      // strokes still cost Wine's GDI+ a tenth of a millisecond whatever its size.
      p.g.Flush(gp::FlushIntentionSync);
      std::vector<reports::ChartPoint> onPixels;
      onPixels.reserve(points.size());
      for (const gp::PointF& point : points) {
        onPixels.push_back({(point.X - p.origin.x) * p.scale, (point.Y - p.origin.y) * p.scale});
      }
      reports::StrokeWideLine(p.pixels, onPixels, static_cast<float>(p.S(2) * p.scale) / 2.0f,
                              static_cast<std::uint32_t>(LineColour.GetValue()));
    } else {
      constexpr std::size_t PieceLength = 8;
      for (std::size_t start = 0; start + 1 < points.size(); start += PieceLength - 1) {
        const std::size_t pieceEnd = std::min(points.size(), start + PieceLength);
        line.SetStartCap(start == 0 ? gp::LineCapFlat : gp::LineCapRound);
        line.SetEndCap(pieceEnd == points.size() ? gp::LineCapFlat : gp::LineCapRound);
        p.g.DrawLines(&line, points.data() + start, static_cast<INT>(pieceEnd - start));
      }
    }
  }
  // The forecast: the line carried on, dashed, from its last point.
  std::vector<gp::PointF> aheadPoints;
  if (forecast) {
    for (const reports::BalancePoint& point : ahead.points) {
      aheadPoints.emplace_back(xAt(reports::DaySerial(point.year, point.dayOfYear)),
                               y.At(point.balance));
      drawn.push_back({aheadPoints.back().X, aheadPoints.back().Y});
    }
    gp::Pen dashed(LineColour, static_cast<gp::REAL>(p.S(2)));
    dashed.SetDashStyle(gp::DashStyleDash);
    dashed.SetLineJoin(gp::LineJoinRound);
    p.g.DrawLines(&dashed, aheadPoints.data(), static_cast<INT>(aheadPoints.size()));
  }
  auto dot = [&](const gp::PointF& at, const gp::Color& colour, int radius) {
    gp::SolidBrush brush(colour);
    const gp::REAL r = static_cast<gp::REAL>(p.S(radius));
    p.g.FillEllipse(&brush, at.X - r, at.Y - r, 2 * r, 2 * r);
  };
  auto pointAt = [&](std::size_t index) { return gp::PointF(every[index].x, every[index].y); };
  if (points.size() == 1) dot(points[0], LineColour, 3);
  const gp::PointF lowAt = pointAt(f.lowestPoint);
  const gp::PointF highAt = pointAt(f.highestPoint);
  dot(lowAt, PaymentColour, 4);
  dot(highAt, DepositColour, 4);
  // The first day the forecast falls below zero: a ring on the dashed line.
  gp::PointF belowAt;
  const bool below = forecast && ahead.belowZero > 0;
  if (below) {
    belowAt = aheadPoints[static_cast<std::size_t>(ahead.belowZero)];
    const gp::REAL r = static_cast<gp::REAL>(p.S(4));
    gp::SolidBrush inside(Colour(255, 255, 255));
    gp::Pen ring(PaymentColour, static_cast<gp::REAL>(p.S(2)));
    p.g.FillEllipse(&inside, belowAt.X - r, belowAt.Y - r, 2 * r, 2 * r);
    p.g.DrawEllipse(&ring, belowAt.X - r, belowAt.Y - r, 2 * r, 2 * r);
  }
  // The labels go beside their points where they cover none of the line (nor each other).
  // The labels may also take the band between the title line and the plot, above its top.
  const reports::ChartRect labelArea{
      static_cast<float>(plot.left), static_cast<float>(plot.top - p.line - p.S(4)),
      static_cast<float>(plot.right), static_cast<float>(plot.bottom)};
  std::vector<reports::ChartRect> taken;
  if (crossesZero || axis.low == 0.0) {
    // The zero line is not to be covered either.
    const float at = y.At(0.0);
    taken.push_back({labelArea.left, at - p.S(1), labelArea.right, at + p.S(1)});
  }
  ReportChartShapes& shapes = State().balanceShapes;
  shapes = {};
  for (const gp::PointF& point : points) {
    shapes.line.push_back({static_cast<LONG>(std::lround(point.X)),
                           static_cast<LONG>(std::lround(point.Y))});
  }
  auto annotate = [&](const gp::PointF& at, const std::string& text,
                      COLORREF colour = RGB(60, 60, 60)) {
    const int width = TextWidth(dc, font, text) + p.S(4);
    const reports::ChartRect place =
        reports::PlaceLabel(drawn, {at.X, at.Y}, static_cast<float>(width),
                            static_cast<float>(p.line), static_cast<float>(p.S(6)), labelArea, taken);
    taken.push_back(place);
    const int left = static_cast<int>(std::lround(place.left));
    const int top = static_cast<int>(std::lround(place.top));
    // A pale ground under the text keeps it readable over the grid.
    gp::SolidBrush ground(Colour(255, 255, 255, 215));
    p.g.FillRectangle(&ground, left, top, width, p.line);
    p.Text(left, top, left + width, top + p.line, text, DT_CENTER, colour);
    shapes.labels.push_back({left, top, left + width, top + p.line});
  };
  annotate(highAt, "Highest " + Money(high.balance));
  annotate(lowAt, "Lowest " + Money(low.balance));
  for (const gp::PointF& point : aheadPoints) {
    shapes.forecast.push_back({static_cast<LONG>(std::lround(point.X)),
                               static_cast<LONG>(std::lround(point.Y))});
  }
  if (below) {
    annotate(belowAt, reports::BelowZeroText(ahead, dateTexts), RGB(150, 40, 40));
    shapes.belowZeroLabel = shapes.labels.back();
    shapes.labels.pop_back();
  }

  const int hover = State().hover;
  if (hover >= 0 && hover < static_cast<int>(f.points.size())) {
    const gp::PointF hoverAt = pointAt(static_cast<std::size_t>(hover));
    gp::Pen guide(Colour(120, 120, 120), static_cast<gp::REAL>(p.S(1)));
    guide.SetDashStyle(gp::DashStyleDot);
    p.g.DrawLine(&guide, hoverAt.X, static_cast<gp::REAL>(plot.top), hoverAt.X,
                 static_cast<gp::REAL>(plot.bottom));
    dot(hoverAt, LineColour, 4);
    const std::string text = reports::BalancePointText(f, hover, dateTexts);
    const int width = TextWidth(dc, font, text) + p.S(12);
    int left = static_cast<int>(hoverAt.X) + p.S(8);
    if (left + width > plot.right) left = static_cast<int>(hoverAt.X) - p.S(8) - width;
    const int top = plot.top + p.S(2);
    gp::SolidBrush box(Colour(255, 255, 225));
    gp::Pen frame(AxisColour, 1.0f);
    p.g.FillRectangle(&box, left, top, width, p.line + p.S(6));
    p.g.DrawRectangle(&frame, left, top, width, p.line + p.S(6));
    p.Text(left, top, left + width, top + p.line + p.S(6), text, DT_CENTER | DT_VCENTER);
  }
  State().balanceLayout = {ToScreenRect(plot), std::move(every)};
}

// A table's row by its index, its texts made when it is drawn.
using TableRow = std::function<std::vector<std::string>(std::size_t)>;

// A table of rows under a chart: the heading, then the rows from the first shown that fit.
void DrawTable(Painter& p, const reports::TableView& view, const reports::ReportTableColumns& table,
               const TableRow& row) {
  const std::vector<std::string>& heads = table.heads;
  const std::vector<int>& widths = table.widths;
  const reports::ScreenRect& box = view.box;
  const int rowHeight = view.rowHeight;
  gp::SolidBrush headBrush(Colour(236, 240, 246));
  p.g.FillRectangle(&headBrush, box.left, box.top, box.right - box.left, rowHeight);
  int total = 0;
  for (int w : widths) total += w;
  auto columns = [&](int top, const std::vector<std::string>& texts, bool bold) {
    int x = box.left + p.S(6);
    const int available = box.right - box.left - p.S(12);
    for (std::size_t c = 0; c < texts.size(); ++c) {
      const int width = widths[c] * available / std::max(total, 1);
      p.Text(x, top, x + width - p.S(6), top + rowHeight, texts[c],
             (c == 0 ? DT_LEFT | DT_END_ELLIPSIS : DT_RIGHT) | DT_VCENTER, RGB(0, 0, 0), bold);
      x += width;
    }
  };
  columns(box.top, heads, true);
  const int count = view.count;
  int first = std::clamp(p.tableFirst, 0, count);
  if (!p.printing) {
    first = reports::ClampedTableTop(State().tableTop, view);
    State().tableTop = first;
  }
  gp::Pen rule(GridColour, static_cast<gp::REAL>(p.S(1)));
  // Only the rows in view are drawn.
  const int shown = std::min(view.fit, count - first);
  for (int i = 0; i < shown; ++i) {
    const int top = box.top + (i + 1) * rowHeight;
    p.g.DrawLine(&rule, box.left, top + rowHeight, box.right, top + rowHeight);
    columns(top, row(static_cast<std::size_t>(first + i)), false);
  }
  p.tableShown = std::max(shown, 0);
}

// The fills of the payments and the deposits. The screen tells them by their colours; on
// paper, which may be black and white, they also differ in grey level and pattern: the
// payments dark with wide diagonal stripes, the deposits light with a grid, each in its hue
// for a colour printer.
std::unique_ptr<gp::Brush> PaymentFill(bool printing) {
  if (!printing) return std::make_unique<gp::SolidBrush>(PaymentColour);
  return std::make_unique<gp::HatchBrush>(gp::HatchStyleWideUpwardDiagonal, Colour(70, 16, 12),
                                          PaymentColour);
}

std::unique_ptr<gp::Brush> DepositFill(bool printing) {
  if (!printing) return std::make_unique<gp::SolidBrush>(DepositColour);
  return std::make_unique<gp::HatchBrush>(gp::HatchStyleLargeGrid, DepositColour,
                                          Colour(222, 242, 228));
}

// A legend square in its fill, then its text; returns the square.
RECT Legend(Painter& p, int left, int top, const gp::Brush& fill, const std::string& text,
            HDC dc, HFONT font, int& x) {
  x = left;
  // On paper the square is a text line high, so that its pattern shows.
  const int side = p.printing ? p.line : p.line / 2 + 2;
  const int squareTop = p.printing ? top : top + p.line / 4;
  p.g.FillRectangle(&fill, x, squareTop, side, side);
  if (p.printing) {
    gp::Pen frame(AxisColour, static_cast<gp::REAL>(p.S(1)));
    p.g.DrawRectangle(&frame, x, squareTop, side, side);
  }
  const int textLeft = x + side + p.line / 2;
  p.Text(textLeft, top, textLeft + TextWidth(dc, font, text) + p.S(4), top + p.line, text,
         DT_LEFT);
  x = textLeft + TextWidth(dc, font, text) + p.S(16);
  return {left, squareTop, left + side, squareTop + side};
}

void DrawMonths(Painter& p, HDC dc, HFONT font, const RECT& area) {
  const reports::ReportFigures& f = State().content.Figures();
  p.Text(area.left + p.S(8), area.top + p.S(6), area.right, area.top + p.S(6) + p.line,
         "Payments and deposits by month", DT_LEFT, RGB(0, 0, 0), true);
  const std::unique_ptr<gp::Brush> payments = PaymentFill(p.printing);
  const std::unique_ptr<gp::Brush> deposits = DepositFill(p.printing);
  gp::SolidBrush net(LineColour);
  int x = 0;
  int legendLeft = area.right - p.S(p.printing ? 300 : 260);
  ReportLegendFills& legend = State().legendFills;
  legend.payments = Legend(p, legendLeft, area.top + p.S(6), *payments, "Payments", dc, font, x);
  legend.deposits = Legend(p, x, area.top + p.S(6), *deposits, "Deposits", dc, font, x);
  Legend(p, x, area.top + p.S(6), net, "Net", dc, font, x);

  double largest = 0.0;
  double netLargest = 0.0;
  for (const reports::MonthFigures& m : f.months) {
    largest = std::max({largest, m.payments, m.deposits});
    netLargest = std::max(netLargest, std::fabs(m.net));
  }
  const reports::AmountAxis axis = reports::MakeAmountAxis(0.0, std::max(largest, 0.01), 5);
  const int chartBottom = reports::MonthsChartBottom(ToScreenRect(area));
  RECT plot = area;
  plot.left += AmountLabelWidth(dc, font, axis) + p.S(16);
  plot.right -= p.S(20);
  plot.top += p.S(12) + 2 * p.line;
  const int netBand = p.S(36);
  plot.bottom = chartBottom - netBand - p.line - p.S(12);
  if (plot.right <= plot.left + 10 || plot.bottom <= plot.top + 10) return;
  YScale y;
  DrawAmountGrid(p, axis, plot, y);

  const std::size_t count = f.months.size();
  const double slot = static_cast<double>(plot.right - plot.left) / static_cast<double>(count);
  const float netMiddle = static_cast<float>(chartBottom - netBand / 2 - p.S(4));
  gp::Pen axisPen(AxisColour, static_cast<gp::REAL>(p.S(1)));
  p.g.DrawLine(&axisPen, static_cast<gp::REAL>(plot.left), netMiddle,
               static_cast<gp::REAL>(plot.right), netMiddle);
  p.Text(0, static_cast<int>(netMiddle) - p.line, plot.left - p.S(6),
         static_cast<int>(netMiddle) + p.line, "Net", DT_RIGHT | DT_VCENTER, RGB(80, 80, 80));
  const int labelEvery =
      std::max(1, static_cast<int>(std::ceil(p.S(64) / std::max(slot, 0.01))));
  for (std::size_t i = 0; i < count; ++i) {
    const reports::MonthFigures& m = f.months[i];
    const float left = static_cast<float>(plot.left + slot * static_cast<double>(i));
    const float barWidth = static_cast<float>(std::max(slot * 0.38, 1.0));
    const float gap = static_cast<float>(slot * 0.1);
    const float payTop = y.At(m.payments);
    const float depTop = y.At(m.deposits);
    p.g.FillRectangle(payments.get(), left + gap, payTop, barWidth,
                      static_cast<gp::REAL>(plot.bottom) - payTop);
    p.g.FillRectangle(deposits.get(), left + gap + barWidth, depTop, barWidth,
                      static_cast<gp::REAL>(plot.bottom) - depTop);
    if (netLargest > 0.0) {
      const float height = static_cast<float>(m.net / netLargest * (netBand / 2));
      p.g.FillRectangle(&net, left + gap, height > 0 ? netMiddle - height : netMiddle,
                        2 * barWidth, std::fabs(height));
    }
    if (static_cast<int>(i) % labelEvery == 0) {
      const int centre = static_cast<int>(left + slot / 2);
      p.Text(centre - p.S(40), plot.bottom + p.S(4), centre + p.S(40),
             plot.bottom + p.S(4) + p.line, reports::MonthLabel(m.year, m.month), DT_CENTER);
    }
  }
  p.g.DrawLine(&axisPen, static_cast<gp::REAL>(plot.left), static_cast<gp::REAL>(plot.bottom),
               static_cast<gp::REAL>(plot.right), static_cast<gp::REAL>(plot.bottom));

  const reports::ReportContent& content = State().content;
  DrawTable(p, reports::MonthsTableView(ToScreenRect(area), p.Metrics(), content.MonthRowCount()),
            reports::MonthColumns(), [&content](std::size_t i) { return content.MonthRow(i); });
}

void DrawDescriptions(Painter& p, HDC dc, HFONT font, const RECT& area) {
  reports::ReportContent& content = State().content;
  const reports::ReportFigures& f = content.Descriptions();
  p.Text(area.left + p.S(8), area.top + p.S(6), area.right, area.top + p.S(6) + p.line,
         "The largest payments by description", DT_LEFT, RGB(0, 0, 0), true);
  const reports::DescriptionBars bars =
      reports::MakeDescriptionBars(f, ToScreenRect(area), p.Metrics());
  const int barHeight = bars.height;
  const int labelWidth = (area.right - area.left) * 30 / 100;
  const int amountWidth = TextWidth(dc, font, "-9,999,999.99") + p.S(12);
  const int barLeft = area.left + p.S(8) + labelWidth;
  const int barRight = area.right - p.S(12) - amountWidth;
  const std::unique_ptr<gp::Brush> brush = PaymentFill(p.printing);
  const double largest = bars.count == 0 ? 1.0 : f.descriptions[0].payments;
  for (std::size_t i = 0; i < bars.count; ++i) {
    const reports::DescriptionFigures& d = f.descriptions[i];
    const int top = bars.top + static_cast<int>(i) * barHeight;
    p.Text(area.left + p.S(8), top, barLeft - p.S(8), top + barHeight,
           reports::ShownDescription(d.description), DT_RIGHT | DT_VCENTER | DT_END_ELLIPSIS);
    const float length = static_cast<float>(
        std::max(1.0, (barRight - barLeft) * std::min(d.payments / largest, 1.0)));
    p.g.FillRectangle(brush.get(), static_cast<gp::REAL>(barLeft),
                      static_cast<gp::REAL>(top + p.S(2)), length,
                      static_cast<gp::REAL>(barHeight - p.S(4)));
    const int end = barLeft + static_cast<int>(length) + p.S(6);
    p.Text(end, top, end + amountWidth, top + barHeight, Money(d.payments), DT_LEFT | DT_VCENTER);
  }

  DrawTable(p, reports::DescriptionsTableView(f, ToScreenRect(area), p.Metrics()),
            reports::DescriptionColumns(),
            [&content](std::size_t i) { return content.DescriptionRow(i); });
}

// A printed page after the first: the page's table alone, its heading repeated.
void DrawTableOnly(Painter& p, const RECT& area, ReportPage page) {
  reports::ReportContent& content = State().content;
  const bool months = page == ReportPage::Months;
  const std::size_t rows = months ? content.MonthRowCount() : content.DescriptionRowCount();
  reports::PageMetrics metrics = p.Metrics();
  metrics.printing = true;
  DrawTable(p,
            reports::MakeTableView(reports::TableColumnsBox(ToScreenRect(area), area.top, metrics),
                                   metrics, rows),
            months ? reports::MonthColumns() : reports::DescriptionColumns(),
            [&content, months](std::size_t i) {
              return months ? content.MonthRow(i) : content.DescriptionRow(i);
            });
}

// What a page's shapes leave to be drawn over them: the texts, and the table rows drawn.
struct DrawnShapes {
  int tableRows = 0;
  std::vector<Label> labels;
};

// Draws the page's shapes on picture, scale times the size of area, over a white ground.
DrawnShapes DrawShapes(gp::Graphics& g, int scale, HDC dc, const RECT& area, int dpi,
                       const PageFonts& fonts, const PictureRequest& request, int lineHeight,
                       reports::PixelImage pixels = {}) {
  const INT width = std::max<INT>(1, area.right - area.left);
  const INT height = std::max<INT>(1, area.bottom - area.top);
  g.ScaleTransform(static_cast<gp::REAL>(scale), static_cast<gp::REAL>(scale));
  g.TranslateTransform(static_cast<gp::REAL>(-area.left), static_cast<gp::REAL>(-area.top));
  g.SetSmoothingMode(gp::SmoothingModeAntiAlias);
  g.SetPixelOffsetMode(gp::PixelOffsetModeHalf);
  if (pixels.pixels != nullptr) {
    // The same white, without Wine's GDI+ going over the picture pixel by pixel.
    std::fill(pixels.pixels,
              pixels.pixels + static_cast<std::size_t>(pixels.width) * pixels.height,
              static_cast<std::uint32_t>(gp::Color(255, 255, 255, 255).GetValue()));
  } else {
    gp::SolidBrush white(Colour(255, 255, 255));
    g.FillRectangle(&white, static_cast<INT>(area.left), static_cast<INT>(area.top), width,
                    height);
  }
  Painter p{g, dpi, lineHeight, {}};
  p.printing = request.printing;
  p.tableFirst = request.tableFirst;
  p.pixels = pixels;
  p.scale = scale;
  p.origin = {area.left, area.top};
  const HFONT font = fonts.normal;
  const ReportPage page = request.page;
  if (!State().content.Figures().hasData) {
    p.Text(area.left, area.top, area.right, area.bottom, NoDataText, DT_CENTER | DT_VCENTER,
           RGB(90, 90, 90));
  } else if (request.tableOnly) {
    DrawTableOnly(p, area, page);
  } else if (page == ReportPage::Balance) {
    DrawBalance(p, dc, font, area);
  } else if (page == ReportPage::Months) {
    DrawMonths(p, dc, font, area);
  } else {
    DrawDescriptions(p, dc, font, area);
  }
  return {p.tableShown, std::move(p.labels)};
}

ScreenCanvas g_screenCanvas;

}  // namespace

int DrawPicture(HDC dc, const RECT& area, int dpi, const PageFonts& fonts,
                const PictureRequest& request) {
  ReportsState& state = State();
  if (state.gdiplusToken == 0) {
    gp::GdiplusStartupInput input;
    gp::GdiplusStartup(&state.gdiplusToken, &input, nullptr);
  }
  const HFONT font = fonts.normal;
  const HFONT bold = fonts.bold;
  TEXTMETRICA metrics{};
  const HGDIOBJ oldFont = ::SelectObject(dc, font);
  ::GetTextMetricsA(dc, &metrics);
  ::SelectObject(dc, oldFont);
  const int lineHeight = static_cast<int>(metrics.tmHeight + metrics.tmExternalLeading);
  DrawnShapes drawn;
  const INT width = std::max<INT>(1, area.right - area.left);
  const INT height = std::max<INT>(1, area.bottom - area.top);
  // The shapes are drawn into a bitmap twice the size and shrunk onto the page with
  // filtering: smooth edges also where the system's GDI+ draws lines without anti-aliasing
  // (Wine's). A printer's page has resolution enough to be drawn at its own size.
  const INT k = static_cast<long long>(width) * height <= 1600 * 1200 ? 2 : 1;
  if (!request.printing && g_screenCanvas.Prepare(width, height, dpi, k)) {
    // The screen: the surfaces kept from the last paint, drawn on in place.
    gp::Graphics g(&g_screenCanvas.Picture());
    drawn = DrawShapes(g, k, dc, area, dpi, fonts, request, lineHeight, g_screenCanvas.Pixels());
    g_screenCanvas.Show(dc, area.left, area.top);
  } else {
    // A printer's page, or a screen whose surfaces could not be kept: drawn afresh.
    gp::Bitmap picture(width * k, height * k, PixelFormat32bppARGB);
    {
      gp::Graphics g(&picture);
      drawn = DrawShapes(g, k, dc, area, dpi, fonts, request, lineHeight);
    }
    // A printer's page, drawn at its own size, needs no second bitmap.
    std::unique_ptr<gp::Bitmap> smaller;
    if (k == 2) {
      smaller = std::make_unique<gp::Bitmap>(width, height, PixelFormat32bppARGB);
      gp::BitmapData from{};
      gp::BitmapData to{};
      gp::Rect big(0, 0, width * 2, height * 2);
      gp::Rect small(0, 0, width, height);
      if (picture.LockBits(&big, gp::ImageLockModeRead, PixelFormat32bppARGB, &from) == gp::Ok) {
        if (smaller->LockBits(&small, gp::ImageLockModeWrite, PixelFormat32bppARGB, &to) ==
            gp::Ok) {
          ShrinkByHalf(static_cast<const BYTE*>(from.Scan0), static_cast<std::size_t>(from.Stride),
                       static_cast<BYTE*>(to.Scan0), static_cast<std::size_t>(to.Stride), width,
                       height);
          smaller->UnlockBits(&to);
        }
        picture.UnlockBits(&from);
      }
    }
    gp::Bitmap& shown = k == 2 ? *smaller : picture;
    gp::Graphics target(dc);
    // A printer's Graphics counts in hundredths of an inch unless told otherwise.
    target.SetPageUnit(gp::UnitPixel);
    target.SetInterpolationMode(gp::InterpolationModeNearestNeighbor);
    target.DrawImage(&shown, gp::Rect(area.left, area.top, width, height), 0, 0, width, height,
                     gp::UnitPixel);
  }
  // The texts in the dialog font, over the shapes.
  const int oldMode = ::SetBkMode(dc, TRANSPARENT);
  const HGDIOBJ before = ::SelectObject(dc, font);
  for (Label& label : drawn.labels) {
    ::SelectObject(dc, label.bold ? bold : font);
    ::SetTextColor(dc, label.colour);
    ::DrawTextA(dc, label.text.c_str(), static_cast<int>(label.text.size()), &label.rect,
                label.format);
  }
  ::SelectObject(dc, before);
  ::SetBkMode(dc, oldMode);
  return drawn.tableRows;
}

reports::TableView ScreenTableView() {
  ReportsState& state = State();
  if (state.chart == nullptr || !state.content.Figures().hasData ||
      state.page == ReportPage::Balance) {
    return {};
  }
  RECT client{};
  ::GetClientRect(state.chart, &client);
  const int dpi = DpiOf(state.chart);
  const HDC dc = ::GetDC(state.chart);
  TEXTMETRICA metrics{};
  const HGDIOBJ old = ::SelectObject(dc, ScreenFonts(dpi).normal);
  ::GetTextMetricsA(dc, &metrics);
  ::SelectObject(dc, old);
  ::ReleaseDC(state.chart, dc);
  const reports::PageMetrics page{static_cast<int>(metrics.tmHeight + metrics.tmExternalLeading),
                                  dpi, false, ::GetSystemMetrics(SM_CXVSCROLL)};
  const reports::ScreenRect area = ToScreenRect(client);
  if (state.page == ReportPage::Months) {
    return reports::MonthsTableView(area, page, state.content.MonthRowCount());
  }
  return reports::DescriptionsTableView(state.content.Descriptions(), area, page);
}

}  // namespace tallyfold::win32::reports_window

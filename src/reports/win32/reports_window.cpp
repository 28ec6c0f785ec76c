#include "reports/win32/reports_window.h"
// Before any header that brings in the page canvas port: it undefines the system's DrawText.
#include "features/win32/win32_print_device.h"

#include <commctrl.h>
#include <objidl.h>
#include <gdiplus.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "features/export_range.h"
#include "features/print_command.h"
#include "platform/win32/running_under_wine.h"
#include "reports/report_axes.h"
#include "reports/report_placement.h"
#include "dialogs/dialog_templates.h"
#include "app/win32/app.h"
#include "dialogs/win32/dialog_runner.h"
#include "values/fixed_text.h"
#include "values/money.h"

namespace tallyfold::win32 {
namespace {

namespace gp = Gdiplus;

constexpr const char* ReportsClass = "TallyfoldReports";
constexpr const char* ChartClass = "TallyfoldReportChart";
constexpr const char* NoDataText = "There are no dated transactions in this range.";
// Posted to the window when its owner, the main window, was activated (see ReportsProc).
constexpr UINT RestackMessage = WM_APP + 40;

using TableRows = std::vector<std::vector<std::string>>;

// The dialog font and its bold at one resolution.
struct PageFonts {
  int dpi = 0;
  HFONT normal = nullptr;
  HFONT bold = nullptr;

  PageFonts() = default;
  explicit PageFonts(int resolution);
  ~PageFonts() { Release(); }
  PageFonts(const PageFonts&) = delete;
  PageFonts& operator=(const PageFonts&) = delete;
  void Release() {
    if (normal != nullptr) ::DeleteObject(normal);
    if (bold != nullptr) ::DeleteObject(bold);
    normal = bold = nullptr;
    dpi = 0;
  }
};

struct ReportsState {
  HWND window = nullptr;
  HWND mainWindow = nullptr;
  HWND tabs = nullptr;
  HWND chart = nullptr;
  HWND tableScroll = nullptr;  // the table's scroll bar, on the chart window beside the rows
  ExportRange range;  // All until a range is shown
  // The Balance and Months pages' figures, made when the window opens, the range changes or
  // the account was saved since (its revision moved).
  reports::ReportFigures figures;
  std::uint64_t revision = 0;
  std::int32_t dateFormat = 0;  // the one the texts were shown in
  // The Descriptions page's, made when first needed for these figures.
  reports::ReportFigures descriptions;
  bool descriptionsMade = false;
  // The tables' rows as shown, formatted once per figures.
  TableRows monthRows;
  TableRows descriptionRows;
  ReportPage page = ReportPage::Balance;
  int hover = -1;     // the balance point under the mouse
  int tableTop = 0;   // the first table row shown on the Months and Descriptions pages
  ReportChartShapes balanceShapes;  // where the Balance page put its line and labels
  ReportLegendFills legendFills;    // where the Months page put its legend squares
  int pagesPrinted = 0;  // by the last Print
  ULONG_PTR gdiplusToken = 0;
  HFONT dialogFont = nullptr;
  PageFonts screenFonts;  // the chart window's, remade when its resolution changes
};

ReportsState& State() {
  static ReportsState state;
  return state;
}

int Scale(int value, int dpi) { return MulDiv(value, dpi, 96); }

void SyncTableScrollBar();

// The dialog font at the drawing's resolution.
HFONT MakeDialogFont(int dpi, bool bold = false) {
  LOGFONTA font{};
  if (TheApp().fonts.sansSerif12 == nullptr ||
      ::GetObjectA(TheApp().fonts.sansSerif12, sizeof font, &font) == 0) {
    font.lfHeight = -12;
    lstrcpyA(font.lfFaceName, "MS Sans Serif");
  }
  font.lfHeight = font.lfHeight < 0 ? -Scale(-font.lfHeight, dpi) : Scale(font.lfHeight, dpi);
  font.lfWidth = 0;
  font.lfQuality = ANTIALIASED_QUALITY;
  if (bold) font.lfWeight = FW_BOLD;
  return ::CreateFontIndirectA(&font);
}

PageFonts::PageFonts(int resolution)
    : dpi(resolution), normal(MakeDialogFont(resolution)), bold(MakeDialogFont(resolution, true)) {}

const PageFonts& ScreenFonts(int dpi) {
  PageFonts& fonts = State().screenFonts;
  if (fonts.dpi != dpi || fonts.normal == nullptr) {
    fonts.Release();
    fonts.dpi = dpi;
    fonts.normal = MakeDialogFont(dpi);
    fonts.bold = MakeDialogFont(dpi, true);
  }
  return fonts;
}

std::string DateText(const char* key) {
  return TheApp().dates.FormatDateKey(std::string_view(key));
}

std::string Money(double value) { return money::DisplayBalance(value); }

// ---- The figures ---------------------------------------------------------------------

std::string Shown(std::string_view description) {
  std::string name(description);
  for (char& c : name) {
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  }
  return name;
}

void FormatMonthRows() {
  ReportsState& state = State();
  state.monthRows.clear();
  state.monthRows.reserve(state.figures.months.size());
  for (const reports::MonthFigures& m : state.figures.months) {
    state.monthRows.push_back({reports::MonthLabel(m.year, m.month), std::to_string(m.count),
                               Money(m.payments), Money(m.deposits), Money(m.net),
                               Money(m.balance)});
  }
}

// The Descriptions page's figures and rows, made the first time they are needed after the
// figures were made.
const reports::ReportFigures& Descriptions() {
  ReportsState& state = State();
  if (!state.descriptionsMade) {
    App& app = TheApp();
    state.descriptions = app.account.accountOpen
                             ? reports::ComputeReport(app.account.list, state.range,
                                                      reports::ReportDescriptions)
                             : reports::ReportFigures{};
    state.descriptionsMade = true;
    state.descriptionRows.clear();
    state.descriptionRows.reserve(state.descriptions.descriptions.size());
    for (const reports::DescriptionFigures& d : state.descriptions.descriptions) {
      state.descriptionRows.push_back(
          {Shown(d.description), std::to_string(d.count), Money(d.payments), Money(d.deposits)});
    }
  }
  return state.descriptions;
}

void Recompute() {
  ReportsState& state = State();
  App& app = TheApp();
  if (app.account.accountOpen) {
    state.figures =
        reports::ComputeReport(app.account.list, state.range, reports::ReportBalanceAndMonths);
  } else {
    state.figures = reports::ReportFigures{};
  }
  state.revision = app.account.revision;
  state.dateFormat = app.dates.GetDateFormat();
  state.descriptions = reports::ReportFigures{};
  state.descriptionRows.clear();
  state.descriptionsMade = false;
  FormatMonthRows();
  state.hover = -1;
  state.tableTop = 0;
  SyncTableScrollBar();
  if (state.window != nullptr) {
    // Another account may have been opened behind the window.
    const std::string title =
        std::string("Reports - ") + std::string(FieldText(app.account.header.accountName));
    ::SetWindowTextA(state.window, app.account.accountOpen ? title.c_str() : ReportsCaption);
  }
  if (state.chart != nullptr) ::InvalidateRect(state.chart, nullptr, FALSE);
}

// The edits show the range: the first and last dated record of the account for All.
// The dates the figures are over: the range typed, or the first and last dated record's.
void RangeShown(std::string& from, std::string& to) {
  ReportsState& state = State();
  from.clear();
  to.clear();
  if (state.range.mode == RangeFromTo) {
    from = FieldText(state.range.fromText);
    to = FieldText(state.range.toText);
  } else if (state.figures.hasData) {
    from = DateText(state.figures.points.front().dateKey);
    to = DateText(state.figures.points.back().dateKey);
  }
}

void ShowRangeTexts() {
  ReportsState& state = State();
  std::string from;
  std::string to;
  RangeShown(from, to);
  ::SetDlgItemTextA(state.window, IdReportFrom, from.c_str());
  ::SetDlgItemTextA(state.window, IdReportTo, to.c_str());
}

std::string ItemText(int id) {
  char text[64] = {};
  ::GetDlgItemTextA(State().window, id, text, sizeof text);
  return text;
}

// "&Show": the range as typed, checked as the range dialog checks it.
void ShowTypedRange() {
  ReportsState& state = State();
  App& app = TheApp();
  const std::string from = ItemText(IdReportFrom);
  const std::string to = ItemText(IdReportTo);
  ExportRange range;
  const AlertOwner owner = AlertOwner::Window(state.window);
  RangeEntryError error = from.size() > RangeDateChars ? RangeEntryError::InvalidFrom
                                                       : ReadRangeEntry(range, from, to, app.dates);
  if (error != RangeEntryError::InvalidFrom && to.size() > RangeDateChars) {
    error = RangeEntryError::InvalidTo;
  }
  switch (error) {
    case RangeEntryError::InvalidFrom:
      app.dates.ShowDateError(owner, DateErrorKind::RangeFrom);
      ::SetFocus(::GetDlgItem(state.window, IdReportFrom));
      return;
    case RangeEntryError::InvalidTo:
      app.dates.ShowDateError(owner, DateErrorKind::RangeTo);
      ::SetFocus(::GetDlgItem(state.window, IdReportTo));
      return;
    case RangeEntryError::FromAfterTo:
      app.alerts.Inform(RangeOrderMessage, ReportsCaption, owner);
      ::SetFocus(::GetDlgItem(state.window, IdReportFrom));
      return;
    case RangeEntryError::None:
      break;
  }
  range.mode = RangeFromTo;
  state.range = range;
  Recompute();
}

void ShowAll() {
  State().range = ExportRange{};
  Recompute();
  ShowRangeTexts();
}

// The window comes forward: the figures are made again only when the account was saved since
// they were made; texts in another date format are shown again.
void Refresh() {
  ReportsState& state = State();
  App& app = TheApp();
  const bool changed = state.revision != app.account.revision;
  const bool formatChanged = state.dateFormat != app.dates.GetDateFormat();
  if (changed) {
    Recompute();
  } else if (formatChanged) {
    state.dateFormat = app.dates.GetDateFormat();
    if (state.chart != nullptr) ::InvalidateRect(state.chart, nullptr, FALSE);
  }
  if ((changed || formatChanged) && state.range.mode != RangeFromTo) ShowRangeTexts();
}

// ---- Drawing ---------------------------------------------------------------------------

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

  int S(int value) const { return Scale(value, dpi); }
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
  const reports::ReportFigures& f = State().figures;
  const reports::BalancePoint& first = f.points.front();
  const reports::BalancePoint& last = f.points.back();
  const reports::BalancePoint& low = f.points[f.lowestPoint];
  const reports::BalancePoint& high = f.points[f.highestPoint];
  p.Text(area.left + p.S(8), area.top + p.S(6), area.right, area.top + p.S(6) + p.line,
         "Balance from " + DateText(first.dateKey) + " to " + DateText(last.dateKey), DT_LEFT,
         RGB(0, 0, 0), true);
  p.Text(area.left, area.top + p.S(6), area.right - p.S(12), area.top + p.S(6) + p.line,
         "Lowest " + Money(low.balance) + " on " + DateText(low.dateKey) + "    Highest " +
             Money(high.balance) + " on " + DateText(high.dateKey),
         DT_RIGHT);

  const reports::AmountAxis axis = reports::MakeAmountAxis(
      f.lowest, f.highest, 7);
  RECT plot = area;
  plot.left += AmountLabelWidth(dc, font, axis) + p.S(16);
  plot.right -= p.S(20);
  plot.top += p.S(12) + 2 * p.line;
  plot.bottom -= p.S(10) + 2 * p.line;
  if (plot.right <= plot.left + 10 || plot.bottom <= plot.top + 10) return;
  YScale y;
  DrawAmountGrid(p, axis, plot, y);

  const reports::DateAxis dates =
      reports::MakeDateAxis(first.year, first.dayOfYear, last.year, last.dayOfYear,
                            TheApp().dates.GetDateFormat(),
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

  if (f.crossesZero || axis.low == 0.0) {
    gp::Pen zero(Colour(150, 40, 40), static_cast<gp::REAL>(p.S(1)) * 1.5f);
    if (f.crossesZero) zero.SetDashStyle(gp::DashStyleDash);
    const float at = y.At(0.0);
    p.g.DrawLine(&zero, static_cast<gp::REAL>(plot.left), at, static_cast<gp::REAL>(plot.right),
                 at);
  }

  BalanceLayout& layout = g_balanceLayout;
  layout.plot = plot;
  layout.points.clear();
  layout.points.reserve(f.points.size());
  for (const reports::BalancePoint& point : f.points) {
    layout.points.emplace_back(xAt(reports::DaySerial(point.year, point.dayOfYear)),
                               y.At(point.balance));
  }
  gp::Pen line(LineColour, static_cast<gp::REAL>(p.S(2)));
  line.SetLineJoin(gp::LineJoinRound);
  if (layout.points.size() > 1) {
    p.g.DrawLines(&line, layout.points.data(), static_cast<INT>(layout.points.size()));
  }
  auto dot = [&](const gp::PointF& at, const gp::Color& colour, int radius) {
    gp::SolidBrush brush(colour);
    const gp::REAL r = static_cast<gp::REAL>(p.S(radius));
    p.g.FillEllipse(&brush, at.X - r, at.Y - r, 2 * r, 2 * r);
  };
  if (layout.points.size() == 1) dot(layout.points[0], LineColour, 3);
  const gp::PointF lowAt = layout.points[f.lowestPoint];
  const gp::PointF highAt = layout.points[f.highestPoint];
  dot(lowAt, PaymentColour, 4);
  dot(highAt, DepositColour, 4);
  // The labels go beside their points where they cover none of the line (nor each other).
  std::vector<reports::ChartPoint> drawn;
  drawn.reserve(layout.points.size());
  for (const gp::PointF& point : layout.points) drawn.push_back({point.X, point.Y});
  // The labels may also take the band between the title line and the plot, above its top.
  const reports::ChartRect labelArea{
      static_cast<float>(plot.left), static_cast<float>(plot.top - p.line - p.S(4)),
      static_cast<float>(plot.right), static_cast<float>(plot.bottom)};
  std::vector<reports::ChartRect> taken;
  if (f.crossesZero || axis.low == 0.0) {
    // The zero line is not to be covered either.
    const float at = y.At(0.0);
    taken.push_back({labelArea.left, at - p.S(1), labelArea.right, at + p.S(1)});
  }
  ReportChartShapes& shapes = State().balanceShapes;
  shapes = {};
  for (const gp::PointF& point : layout.points) {
    shapes.line.push_back({static_cast<LONG>(std::lround(point.X)),
                           static_cast<LONG>(std::lround(point.Y))});
  }
  auto annotate = [&](const gp::PointF& at, const std::string& text) {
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
    p.Text(left, top, left + width, top + p.line, text, DT_CENTER, RGB(60, 60, 60));
    shapes.labels.push_back({left, top, left + width, top + p.line});
  };
  annotate(highAt, "Highest " + Money(high.balance));
  annotate(lowAt, "Lowest " + Money(low.balance));

  const int hover = State().hover;
  if (hover >= 0 && hover < static_cast<int>(layout.points.size())) {
    const gp::PointF at = layout.points[static_cast<std::size_t>(hover)];
    gp::Pen guide(Colour(120, 120, 120), static_cast<gp::REAL>(p.S(1)));
    guide.SetDashStyle(gp::DashStyleDot);
    p.g.DrawLine(&guide, at.X, static_cast<gp::REAL>(plot.top), at.X,
                 static_cast<gp::REAL>(plot.bottom));
    dot(at, LineColour, 4);
    const std::string text = ReportHoverText(-1, hover);
    const int width = TextWidth(dc, font, text) + p.S(12);
    int left = static_cast<int>(at.X) + p.S(8);
    if (left + width > plot.right) left = static_cast<int>(at.X) - p.S(8) - width;
    const int top = plot.top + p.S(2);
    gp::SolidBrush box(Colour(255, 255, 225));
    gp::Pen frame(AxisColour, 1.0f);
    p.g.FillRectangle(&box, left, top, width, p.line + p.S(6));
    p.g.DrawRectangle(&frame, left, top, width, p.line + p.S(6));
    p.Text(left, top, left + width, top + p.line + p.S(6), text, DT_CENTER | DT_VCENTER);
  }
}

// Where a page's table goes and how many of its rows it has room for.
struct TableView {
  RECT box{};  // the heading row and the rows under it
  int rowHeight = 1;
  int fit = 0;    // the rows in view under the heading
  int count = 0;  // the table's rows
};

int TableRowHeight(int line, int dpi) { return line + Scale(4, dpi); }

TableView MakeTableView(const RECT& box, int line, int dpi, std::size_t count) {
  TableView view;
  view.box = box;
  view.rowHeight = TableRowHeight(line, dpi);
  view.fit = std::max(0, static_cast<int>(box.bottom - box.top) / view.rowHeight - 1);
  view.count = static_cast<int>(count);
  return view;
}

// The table's box spans the page but for a margin; on the screen its scroll bar takes the
// right of it.
RECT TableColumnsBox(const RECT& area, int top, int dpi, bool printing) {
  RECT box{area.left + Scale(8, dpi), top, area.right - Scale(8, dpi), area.bottom};
  if (!printing) box.right -= ::GetSystemMetrics(SM_CXVSCROLL);
  return box;
}

// The Months chart takes the upper part of the page; the table the rest.
int MonthsChartBottom(const RECT& area) { return area.top + (area.bottom - area.top) * 55 / 100; }

TableView MonthsTableView(const RECT& area, int line, int dpi, bool printing) {
  return MakeTableView(
      TableColumnsBox(area, MonthsChartBottom(area) + Scale(4, dpi), dpi, printing), line, dpi,
      State().monthRows.size());
}

// The Descriptions page's bars: up to ten, of the largest payments; on the screen no more than
// leave the table half of the page, so that a small window still shows a good part of it.
struct DescriptionBars {
  int top = 0;
  int height = 1;  // of each bar's row
  std::size_t count = 0;
};

DescriptionBars MakeDescriptionBars(const reports::ReportFigures& f, const RECT& area, int line,
                                    int dpi, bool printing) {
  DescriptionBars bars;
  bars.top = area.top + Scale(14, dpi) + line;
  bars.height = line + Scale(4, dpi);
  std::size_t most = 10;
  if (!printing) {
    const int room = (area.bottom - area.top) / 2 - (bars.top - area.top) - Scale(12, dpi);
    most = std::min<std::size_t>(most, static_cast<std::size_t>(std::max(1, room / bars.height)));
  }
  while (bars.count < most && bars.count < f.descriptions.size() &&
         f.descriptions[bars.count].payments > 0.0) {
    ++bars.count;
  }
  return bars;
}

TableView DescriptionsTableView(const reports::ReportFigures& f, const RECT& area, int line,
                                int dpi, bool printing) {
  const DescriptionBars bars = MakeDescriptionBars(f, area, line, dpi, printing);
  const int top = bars.top + static_cast<int>(std::max<std::size_t>(bars.count, 1)) * bars.height +
                  Scale(12, dpi);
  return MakeTableView(TableColumnsBox(area, top, dpi, printing), line, dpi,
                       State().descriptionRows.size());
}

// The first row the screen shows: no empty rows below the last while there are rows above.
int ClampedTableTop(int top, const TableView& view) {
  return std::clamp(top, 0, std::max(0, view.count - view.fit));
}

// A table of rows under a chart: the heading, then the rows from the first shown that fit.
void DrawTable(Painter& p, const TableView& view, const std::vector<std::string>& heads,
               const TableRows& rows, const std::vector<int>& widths) {
  const RECT& box = view.box;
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
  const int count = static_cast<int>(rows.size());
  int first = std::clamp(p.tableFirst, 0, count);
  if (!p.printing) {
    first = ClampedTableTop(State().tableTop, view);
    State().tableTop = first;
  }
  gp::Pen rule(GridColour, static_cast<gp::REAL>(p.S(1)));
  // Only the rows in view are drawn.
  const int shown = std::min(view.fit, count - first);
  for (int i = 0; i < shown; ++i) {
    const int top = box.top + (i + 1) * rowHeight;
    p.g.DrawLine(&rule, box.left, top + rowHeight, box.right, top + rowHeight);
    columns(top, rows[static_cast<std::size_t>(first + i)], false);
  }
  p.tableShown = std::max(shown, 0);
}

const std::vector<std::string> MonthHeads = {"Month", "Count",    "Payments",
                                             "Deposits", "Net", "Balance"};
const std::vector<int> MonthWidths = {16, 8, 18, 18, 18, 18};
const std::vector<std::string> DescriptionHeads = {"Description", "Count", "Payments",
                                                   "Deposits"};
const std::vector<int> DescriptionWidths = {46, 10, 22, 22};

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
  const reports::ReportFigures& f = State().figures;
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
  const int chartBottom = MonthsChartBottom(area);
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

  DrawTable(p, MonthsTableView(area, p.line, p.dpi, p.printing), MonthHeads, State().monthRows,
            MonthWidths);
}

void DrawDescriptions(Painter& p, HDC dc, HFONT font, const RECT& area) {
  const reports::ReportFigures& f = Descriptions();
  p.Text(area.left + p.S(8), area.top + p.S(6), area.right, area.top + p.S(6) + p.line,
         "The largest payments by description", DT_LEFT, RGB(0, 0, 0), true);
  const DescriptionBars bars = MakeDescriptionBars(f, area, p.line, p.dpi, p.printing);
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
           State().descriptionRows[i][0],
           DT_RIGHT | DT_VCENTER | DT_END_ELLIPSIS);
    const float length = static_cast<float>(
        std::max(1.0, (barRight - barLeft) * std::min(d.payments / largest, 1.0)));
    p.g.FillRectangle(brush.get(), static_cast<gp::REAL>(barLeft),
                      static_cast<gp::REAL>(top + p.S(2)), length,
                      static_cast<gp::REAL>(barHeight - p.S(4)));
    const int end = barLeft + static_cast<int>(length) + p.S(6);
    p.Text(end, top, end + amountWidth, top + barHeight, Money(d.payments), DT_LEFT | DT_VCENTER);
  }

  DrawTable(p, DescriptionsTableView(f, area, p.line, p.dpi, p.printing), DescriptionHeads,
            State().descriptionRows, DescriptionWidths);
}

// A printed page after the first: the page's table alone, its heading repeated.
void DrawTableOnly(Painter& p, const RECT& area, ReportPage page) {
  if (page == ReportPage::Months) {
    DrawTable(p, MakeTableView(TableColumnsBox(area, area.top, p.dpi, true), p.line, p.dpi,
                               State().monthRows.size()),
              MonthHeads, State().monthRows, MonthWidths);
  } else {
    Descriptions();
    DrawTable(p, MakeTableView(TableColumnsBox(area, area.top, p.dpi, true), p.line, p.dpi,
                               State().descriptionRows.size()),
              DescriptionHeads, State().descriptionRows, DescriptionWidths);
  }
}

// What one picture holds: a page as the window shows it, or one printed page of it.
struct PictureRequest {
  ReportPage page = ReportPage::Balance;
  bool printing = false;
  bool tableOnly = false;  // a printed page after the first: the table from tableFirst
  int tableFirst = 0;
};

// Draws the picture into the rectangle of dc; returns the table rows it holds.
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
  int tableRows = 0;
  std::vector<Label> labels;
  const INT width = std::max<INT>(1, area.right - area.left);
  const INT height = std::max<INT>(1, area.bottom - area.top);
  {
    // The shapes are drawn into a bitmap twice the size and shrunk onto the page with
    // filtering: smooth edges also where the system's GDI+ draws lines without anti-aliasing
    // (Wine's). A printer's page has resolution enough to be drawn at its own size.
    const INT k = static_cast<long long>(width) * height <= 1600 * 1200 ? 2 : 1;
    gp::Bitmap picture(width * k, height * k, PixelFormat32bppARGB);
    {
      gp::Graphics g(&picture);
      g.ScaleTransform(static_cast<gp::REAL>(k), static_cast<gp::REAL>(k));
      g.TranslateTransform(static_cast<gp::REAL>(-area.left), static_cast<gp::REAL>(-area.top));
      g.SetSmoothingMode(gp::SmoothingModeAntiAlias);
      g.SetPixelOffsetMode(gp::PixelOffsetModeHalf);
      gp::SolidBrush white(Colour(255, 255, 255));
      g.FillRectangle(&white, static_cast<INT>(area.left), static_cast<INT>(area.top), width,
                      height);
      Painter p{g, dpi, static_cast<int>(metrics.tmHeight + metrics.tmExternalLeading), {}};
      p.printing = request.printing;
      p.tableFirst = request.tableFirst;
      const ReportPage page = request.page;
      if (!state.figures.hasData) {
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
      tableRows = p.tableShown;
      labels = std::move(p.labels);
    }
    // Shrunk by averaging each 2 x 2 block: Wine's GDI+ scales images without filtering.
    // A printer's page, drawn at its own size, needs no second bitmap.
    std::unique_ptr<gp::Bitmap> smaller;
    if (k == 2) smaller = std::make_unique<gp::Bitmap>(width, height, PixelFormat32bppARGB);
    if (k == 2) {
      gp::Bitmap& shrunk = *smaller;
      gp::BitmapData from{};
      gp::BitmapData to{};
      gp::Rect big(0, 0, width * 2, height * 2);
      gp::Rect small(0, 0, width, height);
      if (picture.LockBits(&big, gp::ImageLockModeRead, PixelFormat32bppARGB, &from) == gp::Ok) {
        if (shrunk.LockBits(&small, gp::ImageLockModeWrite, PixelFormat32bppARGB, &to) ==
            gp::Ok) {
          for (INT y = 0; y < height; ++y) {
            const auto* top = reinterpret_cast<const BYTE*>(from.Scan0) + 2 * y * from.Stride;
            const BYTE* bottom = top + from.Stride;
            BYTE* out = reinterpret_cast<BYTE*>(to.Scan0) + y * to.Stride;
            for (INT x = 0; x < width * 4; ++x) {
              const INT pixel = x / 4 * 8 + x % 4;
              out[x] = static_cast<BYTE>(
                  (top[pixel] + top[pixel + 4] + bottom[pixel] + bottom[pixel + 4] + 2) / 4);
            }
          }
          shrunk.UnlockBits(&to);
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
  for (Label& label : labels) {
    ::SelectObject(dc, label.bold ? bold : font);
    ::SetTextColor(dc, label.colour);
    ::DrawTextA(dc, label.text.c_str(), static_cast<int>(label.text.size()), &label.rect,
                label.format);
  }
  ::SelectObject(dc, before);
  ::SetBkMode(dc, oldMode);
  return tableRows;
}



// ---- The windows -----------------------------------------------------------------------

int DpiOf(HWND window) {
  const HDC dc = ::GetDC(window);
  const int dpi = ::GetDeviceCaps(dc, LOGPIXELSY);
  ::ReleaseDC(window, dc);
  return dpi > 0 ? dpi : 96;
}

void Layout() {
  ReportsState& state = State();
  RECT client;
  ::GetClientRect(state.window, &client);
  const int dpi = DpiOf(state.window);
  const int margin = Scale(8, dpi);
  const int height = Scale(23, dpi);
  const int button = Scale(70, dpi);
  int x = margin;
  auto place = [&](int id, int width, int yOffset = 0) {
    ::MoveWindow(::GetDlgItem(state.window, id), x, margin + yOffset, width, height - yOffset * 2,
                 TRUE);
    x += width + Scale(6, dpi);
  };
  place(3209, Scale(34, dpi), Scale(4, dpi));
  place(IdReportFrom, Scale(72, dpi));
  place(3210, Scale(22, dpi), Scale(4, dpi));
  place(IdReportTo, Scale(72, dpi));
  place(IdReportShow, button);
  place(IdReportAll, button);
  x = std::max(x, static_cast<int>(client.right) - margin - 2 * button - Scale(6, dpi));
  place(IdReportCopy, button);
  place(IdReportPrint, button);
  RECT tabs{margin, margin * 2 + height, client.right - margin, client.bottom - margin};
  ::MoveWindow(state.tabs, tabs.left, tabs.top, tabs.right - tabs.left, tabs.bottom - tabs.top,
               TRUE);
  RECT inside{0, 0, tabs.right - tabs.left, tabs.bottom - tabs.top};
  TabCtrl_AdjustRect(state.tabs, FALSE, &inside);
  ::MoveWindow(state.chart, tabs.left + inside.left, tabs.top + inside.top,
               std::max(0L, inside.right - inside.left), std::max(0L, inside.bottom - inside.top),
               TRUE);
  ::InvalidateRect(state.chart, nullptr, FALSE);
}

// ---- The table's scrolling and the window's keys ----------------------------------------

// The table of the page shown as the chart window has room for it: no rows on the Balance
// page or without figures.
TableView ScreenTableView() {
  ReportsState& state = State();
  if (state.chart == nullptr || !state.figures.hasData || state.page == ReportPage::Balance) {
    return {};
  }
  RECT area{};
  ::GetClientRect(state.chart, &area);
  const int dpi = DpiOf(state.chart);
  const HDC dc = ::GetDC(state.chart);
  TEXTMETRICA metrics{};
  const HGDIOBJ old = ::SelectObject(dc, ScreenFonts(dpi).normal);
  ::GetTextMetricsA(dc, &metrics);
  ::SelectObject(dc, old);
  ::ReleaseDC(state.chart, dc);
  const int line = static_cast<int>(metrics.tmHeight + metrics.tmExternalLeading);
  if (state.page == ReportPage::Months) return MonthsTableView(area, line, dpi, false);
  const reports::ReportFigures& descriptions = Descriptions();
  return DescriptionsTableView(descriptions, area, line, dpi, false);
}

// The scroll bar beside the table's rows: where the rows are, and what of them shows; greyed
// when every row is in view, hidden on the Balance page.
void SyncTableScrollBar() {
  ReportsState& state = State();
  if (state.tableScroll == nullptr) return;
  const TableView view = ScreenTableView();
  const int top = view.box.top + view.rowHeight;
  const int height = view.fit * view.rowHeight;
  if (state.page == ReportPage::Balance || !state.figures.hasData || height <= 0) {
    ::ShowWindow(state.tableScroll, SW_HIDE);
    return;
  }
  state.tableTop = ClampedTableTop(state.tableTop, view);
  ::MoveWindow(state.tableScroll, view.box.right, top, ::GetSystemMetrics(SM_CXVSCROLL), height,
               TRUE);
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
  info.nMin = 0;
  info.nMax = std::max(0, view.count - 1);
  info.nPage = static_cast<UINT>(view.fit);
  info.nPos = state.tableTop;
  ::SetScrollInfo(state.tableScroll, SB_CTL, &info, TRUE);
  ::ShowWindow(state.tableScroll, SW_SHOWNA);
}

void ScrollTableTo(int top) {
  ReportsState& state = State();
  const int clamped = ClampedTableTop(top, ScreenTableView());
  if (clamped == state.tableTop) return;
  state.tableTop = clamped;
  SyncTableScrollBar();
  if (state.chart != nullptr) ::InvalidateRect(state.chart, nullptr, FALSE);
}

// The keys the window takes from whichever of its controls has the focus: Ctrl+Tab and
// Ctrl+Shift+Tab go from page to page; on a page with a table Up, Down, Page Up, Page Down,
// Home and End scroll it (Home and End stay an edit's own, for its text).
enum class WindowKey { None, NextPage, PreviousPage, Scroll };

bool IsEditControl(HWND control) {
  char name[16] = {};
  ::GetClassNameA(control, name, sizeof name);
  return lstrcmpiA(name, "Edit") == 0;
}

WindowKey WindowKeyOf(WPARAM key, HWND control) {
  if (::GetKeyState(VK_MENU) < 0) return WindowKey::None;
  if (key == VK_TAB) {
    if (::GetKeyState(VK_CONTROL) >= 0) return WindowKey::None;
    return ::GetKeyState(VK_SHIFT) < 0 ? WindowKey::PreviousPage : WindowKey::NextPage;
  }
  if (State().page == ReportPage::Balance) return WindowKey::None;
  switch (key) {
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
      return WindowKey::Scroll;
    case VK_HOME:
    case VK_END:
      return IsEditControl(control) ? WindowKey::None : WindowKey::Scroll;
    default:
      return WindowKey::None;
  }
}

// Does what the key asks; false when it is not one of the window's.
bool TakeWindowKey(WPARAM key, HWND control) {
  ReportsState& state = State();
  const WindowKey kind = WindowKeyOf(key, control);
  if (kind == WindowKey::None) return false;
  if (kind != WindowKey::Scroll) {
    const int step = kind == WindowKey::NextPage ? 1 : 2;
    ShowReportPage(static_cast<ReportPage>((static_cast<int>(state.page) + step) % 3));
    return true;
  }
  const TableView view = ScreenTableView();
  const int page = std::max(1, view.fit);
  int top = state.tableTop;
  switch (key) {
    case VK_UP: top -= 1; break;
    case VK_DOWN: top += 1; break;
    case VK_PRIOR: top -= page; break;
    case VK_NEXT: top += page; break;
    case VK_HOME: top = 0; break;
    default: top = view.count; break;  // End
  }
  ScrollTableTo(top);
  return true;
}

constexpr const char* ControlProcProperty = "TallyfoldReportsControlProc";

// Every control of the window asks it first for its keys (the message loop hands them over
// as a dialog's, through IsDialogMessage, which asks the focused control what it wants).
LRESULT CALLBACK ControlKeysProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  const auto previous = reinterpret_cast<WNDPROC>(::GetPropA(control, ControlProcProperty));
  switch (message) {
    case WM_GETDLGCODE: {
      const LRESULT code = ::CallWindowProcA(previous, control, message, wParam, lParam);
      const auto* key = reinterpret_cast<const MSG*>(lParam);
      if (key != nullptr && (key->message == WM_KEYDOWN || key->message == WM_CHAR) &&
          WindowKeyOf(key->wParam, control) != WindowKey::None) {
        return code | DLGC_WANTMESSAGE;
      }
      return code;
    }
    case WM_KEYDOWN:
      if (TakeWindowKey(wParam, control)) return 0;
      break;
    case WM_CHAR:
      if (wParam == '\t' && ::GetKeyState(VK_CONTROL) < 0) return 0;  // Ctrl+Tab's character
      break;
    case WM_NCDESTROY:
      ::SetWindowLongPtrA(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
      ::RemovePropA(control, ControlProcProperty);
      break;
    default:
      break;
  }
  return ::CallWindowProcA(previous, control, message, wParam, lParam);
}

void PassKeysToTheWindow(HWND control) {
  const LONG_PTR previous = ::SetWindowLongPtrA(control, GWLP_WNDPROC,
                                                reinterpret_cast<LONG_PTR>(&ControlKeysProc));
  ::SetPropA(control, ControlProcProperty, reinterpret_cast<HANDLE>(previous));
}

void CopyTable() {
  ReportsState& state = State();
  std::string text;
  const std::string table = ReportPageTable(state.page);
  for (char c : table) {
    if (c == '\n') text += '\r';
    text += c;
  }
  if (!::OpenClipboard(state.window)) return;
  ::EmptyClipboard();
  const HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  if (memory != nullptr) {
    char* bytes = static_cast<char*>(::GlobalLock(memory));
    std::copy(text.begin(), text.end(), bytes);
    bytes[text.size()] = '\0';
    ::GlobalUnlock(memory);
    if (::SetClipboardData(CF_TEXT, memory) == nullptr) ::GlobalFree(memory);
  }
  ::CloseClipboard();
}

// The page on a printer chosen in the system's Print dialog, through the register's print path
// (the "Printing" dialog and its Cancel while the pages go to the spooler). The chart comes
// first with as much of the table as fits under it; the table goes on over the following
// pages, each with its heading row.
void PrintPage() {
  ReportsState& state = State();
  App& app = TheApp();
  PrintJob& job = ThePrintJob();
  job.mainWindow = state.mainWindow;
  Win32PrintDevice device(job, state.window);
  if (!device.HasPrinter()) {
    app.alerts.Inform(NoPrinterMessage, NoPrinterCaption, AlertOwner::Window(state.window));
    return;
  }
  if (!device.ChoosePrinter()) return;
  const HDC printer = device.Printer();
  const std::string name(FieldText(app.account.header.accountName));
  static constexpr const char* PageNames[] = {"Balance", "Months", "Descriptions"};
  const std::string document =
      ("Reports: " + name + " " + PageNames[static_cast<int>(state.page)]).substr(0, 39);
  const int width = ::GetDeviceCaps(printer, HORZRES);
  const int height = ::GetDeviceCaps(printer, VERTRES);
  const int dpi = std::max(1, ::GetDeviceCaps(printer, LOGPIXELSY));
  const int margin = dpi / 2;
  const PageFonts fonts(dpi);
  const std::size_t rows = state.page == ReportPage::Months         ? state.monthRows.size()
                           : state.page == ReportPage::Descriptions ? Descriptions().descriptions.size()
                                                                    : 0;
  const int hover = state.hover;
  state.hover = -1;

  // Every printed page says whose figures it holds, which, over what dates, and its number,
  // on a line above the picture.
  std::string from;
  std::string to;
  RangeShown(from, to);
  const std::string heading = PrintableField(name) + " - " +
                              PageNames[static_cast<int>(state.page)] +
                              (from.empty() ? std::string() : " - " + from + " to " + to);
  TEXTMETRICA metrics{};
  const HGDIOBJ before = ::SelectObject(printer, fonts.normal);
  ::GetTextMetricsA(printer, &metrics);
  ::SelectObject(printer, before);
  const int headingHeight = static_cast<int>(metrics.tmHeight) * 2;
  auto putHeading = [&](int number) {
    const HGDIOBJ old = ::SelectObject(printer, fonts.normal);
    ::SetBkMode(printer, TRANSPARENT);
    ::SetTextColor(printer, RGB(0, 0, 0));
    const std::string page = "Page " + std::to_string(number);
    RECT line{margin, margin, width - margin, margin + headingHeight};
    ::DrawTextA(printer, heading.c_str(), static_cast<int>(heading.size()), &line,
                DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    ::DrawTextA(printer, page.c_str(), static_cast<int>(page.size()), &line,
                DT_RIGHT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    ::SelectObject(printer, old);
  };

  device.BeginProgress(name);
  bool complete = device.StartDocument(document);
  PageCanvas& canvas = device.Canvas();
  PictureRequest request{state.page, true};
  std::size_t printed = 0;
  state.pagesPrinted = 0;
  for (bool first = true; complete && (first || printed < rows); first = false) {
    // Cancel is served between pages, not only when the spooler asks.
    if (device.CancelPressed() || !canvas.StartPage()) {
      complete = false;
      break;
    }
    ++state.pagesPrinted;
    // The balance as a landscape-shaped picture at the top of the first page; the pages with
    // a table take the whole page, so that the table has room.
    putHeading(state.pagesPrinted);
    const int top = margin + headingHeight;
    const int pictureHeight = state.page == ReportPage::Balance
                                  ? std::min(height - margin - top, (width - 2 * margin) * 3 / 4)
                                  : height - margin - top;
    const RECT area{margin, top, width - margin, top + pictureHeight};
    request.tableOnly = !first;
    request.tableFirst = static_cast<int>(printed);
    const int shown = DrawPicture(printer, area, dpi, fonts, request);
    printed += static_cast<std::size_t>(std::max(shown, 0));
    if (device.Aborted() || !canvas.EndPage()) {
      complete = false;
      break;
    }
    // A page too small for a single row would never end.
    if (!first && shown <= 0) break;
  }
  if (complete && !device.Aborted()) {
    device.EndDocument();
  } else {
    device.AbortDocument();
  }
  device.EndProgress();
  state.hover = hover;
  ::SetForegroundWindow(state.window);
}

LRESULT CALLBACK ChartProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  ReportsState& state = State();
  switch (message) {
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      const HDC dc = ::BeginPaint(window, &paint);
      RECT client;
      ::GetClientRect(window, &client);
      // Drawn into a bitmap and copied in one step: no flicker while the window is resized.
      const HDC memory = ::CreateCompatibleDC(dc);
      const HBITMAP bitmap = ::CreateCompatibleBitmap(dc, std::max(1L, client.right),
                                                      std::max(1L, client.bottom));
      const HGDIOBJ old = ::SelectObject(memory, bitmap);
      DrawReportPage(memory, client, state.page, ::GetDeviceCaps(dc, LOGPIXELSY));
      ::BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
      ::SelectObject(memory, old);
      ::DeleteObject(bitmap);
      ::DeleteDC(memory);
      ::EndPaint(window, &paint);
      return 0;
    }
    case WM_MOUSEMOVE: {
      if (state.page != ReportPage::Balance) return 0;
      const int x = static_cast<short>(LOWORD(lParam));
      const int y = static_cast<short>(HIWORD(lParam));
      int hover = -1;
      const BalanceLayout& layout = g_balanceLayout;
      if (x >= layout.plot.left - 4 && x <= layout.plot.right + 4 && y >= layout.plot.top &&
          y <= layout.plot.bottom && !layout.points.empty()) {
        // The point nearest along the date axis.
        const auto after = std::lower_bound(
            layout.points.begin(), layout.points.end(), static_cast<float>(x),
            [](const gp::PointF& point, float at) { return point.X < at; });
        std::size_t index = static_cast<std::size_t>(after - layout.points.begin());
        if (index == layout.points.size() ||
            (index > 0 && x - layout.points[index - 1].X < layout.points[index].X - x)) {
          --index;
        }
        hover = static_cast<int>(index);
      }
      if (hover != state.hover) {
        state.hover = hover;
        ::InvalidateRect(window, nullptr, FALSE);
      }
      TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, window, 0};
      ::TrackMouseEvent(&track);
      return 0;
    }
    case WM_MOUSELEAVE:
      if (state.hover != -1) {
        state.hover = -1;
        ::InvalidateRect(window, nullptr, FALSE);
      }
      return 0;
    case WM_MOUSEWHEEL:
      ScrollTableTo(state.tableTop - GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA * 3);
      return 0;
    case WM_SIZE:
      SyncTableScrollBar();
      return 0;
    case WM_VSCROLL: {
      SCROLLINFO info{};
      info.cbSize = sizeof info;
      info.fMask = SIF_ALL;
      ::GetScrollInfo(state.tableScroll, SB_CTL, &info);
      const int page = std::max(1, static_cast<int>(info.nPage));
      int top = state.tableTop;
      switch (LOWORD(wParam)) {
        case SB_LINEUP: top -= 1; break;
        case SB_LINEDOWN: top += 1; break;
        case SB_PAGEUP: top -= page; break;
        case SB_PAGEDOWN: top += page; break;
        case SB_TOP: top = 0; break;
        case SB_BOTTOM: top = info.nMax; break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: top = info.nTrackPos; break;
        default: return 0;
      }
      ScrollTableTo(top);
      return 0;
    }
    default:
      return ::DefWindowProcA(window, message, wParam, lParam);
  }
}

LRESULT CALLBACK ReportsProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  ReportsState& state = State();
  switch (message) {
    case WM_SIZE:
      if (state.tabs != nullptr) Layout();
      return 0;
    case WM_GETMINMAXINFO: {
      auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
      info->ptMinTrackSize = {Scale(560, DpiOf(window)), Scale(360, DpiOf(window))};
      return 0;
    }
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE && state.tabs != nullptr &&
          ::IsWindowEnabled(window)) {
        Refresh();
      }
      // The main window, its owner, has been activated (a click on the register). Windows
      // keeps an owned window above its owner and draws it so; Wine's virtual desktop draws
      // the main window over it, although it stays above it in the z-order. A change of place
      // in the z-order, once the activation has settled, shows it again.
      if (LOWORD(wParam) == WA_INACTIVE && reinterpret_cast<HWND>(lParam) == state.mainWindow &&
          state.mainWindow != nullptr && platform::RunningUnderWine()) {
        ::PostMessageA(window, RestackMessage, 0, 0);
      }
      break;
    case RestackMessage:
      if (::IsWindowVisible(window)) {
        ::SetWindowPos(window, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        ::SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      }
      return 0;
    case WM_KEYDOWN:
      if (TakeWindowKey(wParam, window)) return 0;
      break;
    case WM_MOUSEWHEEL:
      ScrollTableTo(state.tableTop - GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA * 3);
      return 0;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header->idFrom == IdReportTabs && header->code == TCN_SELCHANGE) {
        ShowReportPage(static_cast<ReportPage>(TabCtrl_GetCurSel(state.tabs)));
      }
      return 0;
    }
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IdReportShow:
        case IDOK:
          ShowTypedRange();
          return 0;
        case IdReportAll:
          ShowAll();
          return 0;
        case IdReportCopy:
          CopyTable();
          return 0;
        case IdReportPrint:
          PrintPage();
          return 0;
        case IDCANCEL:
          ::DestroyWindow(window);
          return 0;
        default:
          break;
      }
      break;
    case WM_CTLCOLORSTATIC:
      return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_BTNFACE));
    case WM_DESTROY:
      state.window = nullptr;
      state.tabs = nullptr;
      state.chart = nullptr;
      state.tableScroll = nullptr;
      state.figures = reports::ReportFigures{};
      state.descriptions = reports::ReportFigures{};
      state.descriptionsMade = false;
      state.monthRows.clear();
      state.descriptionRows.clear();
      state.screenFonts.Release();
      if (state.dialogFont != nullptr) ::DeleteObject(state.dialogFont);
      state.dialogFont = nullptr;
      if (state.mainWindow != nullptr && ::IsWindow(state.mainWindow)) {
        ::SetForegroundWindow(state.mainWindow);
      }
      return 0;
    default:
      break;
  }
  return ::DefWindowProcA(window, message, wParam, lParam);
}

void RegisterClasses(HINSTANCE instance) {
  static bool registered = false;
  if (registered) return;
  WNDCLASSA reportsClass{};
  reportsClass.lpfnWndProc = &ReportsProc;
  reportsClass.hInstance = instance;
  reportsClass.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
  reportsClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  reportsClass.hIcon = ::LoadIconA(instance, "CheckIcon");
  reportsClass.lpszClassName = ReportsClass;
  ::RegisterClassA(&reportsClass);
  WNDCLASSA chartClass{};
  chartClass.lpfnWndProc = &ChartProc;
  chartClass.hInstance = instance;
  chartClass.hCursor = ::LoadCursorA(nullptr, IDC_CROSS);
  chartClass.lpszClassName = ChartClass;
  ::RegisterClassA(&chartClass);
  registered = true;
}

}  // namespace

HWND ReportsWindow() { return State().window; }

void CloseReports() {
  if (State().window != nullptr) ::DestroyWindow(State().window);
}

ReportPage CurrentReportPage() { return State().page; }

void ShowReportPage(ReportPage page) {
  ReportsState& state = State();
  state.page = page;
  state.hover = -1;
  state.tableTop = 0;
  if (state.tabs != nullptr) TabCtrl_SetCurSel(state.tabs, static_cast<int>(page));
  SyncTableScrollBar();
  if (state.chart != nullptr) ::InvalidateRect(state.chart, nullptr, FALSE);
}

const reports::ReportFigures* CurrentReportFigures() {
  return State().window == nullptr ? nullptr : &State().figures;
}

std::string ReportPageTable(ReportPage page) {
  const reports::ReportFigures& f = State().figures;
  std::string text;
  switch (page) {
    case ReportPage::Balance:
      text = "Date\tBalance\n";
      for (const reports::BalancePoint& point : f.points) {
        text += DateText(point.dateKey) + '\t' + reports::AmountText(point.balance) + '\n';
      }
      break;
    case ReportPage::Months:
      text = "Month\tCount\tPayments\tDeposits\tNet\tBalance\n" + reports::MonthsTsv(f);
      break;
    case ReportPage::Descriptions:
      text = "Description\tCount\tPayments\tDeposits\n" + reports::DescriptionsTsv(Descriptions());
      break;
  }
  return text;
}

int ReportPagesPrinted() { return State().pagesPrinted; }

int ReportTableTop() { return State().tableTop; }

int ReportTableRowsInView() { return ScreenTableView().fit; }

const ReportChartShapes& LastBalanceShapes() { return State().balanceShapes; }

const ReportLegendFills& LastLegendFills() { return State().legendFills; }

std::string ReportHoverText(int, int index) {
  const reports::ReportFigures& f = State().figures;
  if (index < 0 || index >= static_cast<int>(f.points.size())) return {};
  const reports::BalancePoint& point = f.points[static_cast<std::size_t>(index)];
  return DateText(point.dateKey) + "   " + Money(point.balance);
}

void DrawReportPage(HDC dc, const RECT& area, ReportPage page, int dpi) {
  DrawPicture(dc, area, dpi, ScreenFonts(dpi), PictureRequest{page});
}

HWND OpenReports(HWND mainWindow) {
  App& app = TheApp();
  ReportsState& state = State();
  if (!app.account.accountOpen) {
    app.alerts.Inform(NoAccountToReportMessage, ReportsCaption);
    return nullptr;
  }
  state.mainWindow = mainWindow;
  if (state.window != nullptr) {
    Refresh();
    ::ShowWindow(state.window, SW_SHOWNORMAL);
    ::SetForegroundWindow(state.window);
    return state.window;
  }
  RegisterClasses(app.instance);
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_TAB_CLASSES};
  ::InitCommonControlsEx(&controls);

  state.range = ExportRange{};
  state.page = ReportPage::Balance;
  // Beside the main window, on the side of its screen with room; owned by it, so that it stays
  // above it.
  RECT main{};
  ::GetWindowRect(mainWindow, &main);
  RECT work{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (::GetMonitorInfoA(::MonitorFromWindow(mainWindow, MONITOR_DEFAULTTONEAREST), &monitor)) {
    work = monitor.rcWork;
  }
  const int dpi = DpiOf(mainWindow);
  const reports::ScreenRect placed = reports::PlaceBeside(
      {main.left, main.top, main.right, main.bottom}, {work.left, work.top, work.right, work.bottom},
      Scale(760, dpi), Scale(540, dpi));
  const std::string title =
      std::string("Reports - ") + std::string(FieldText(app.account.header.accountName));
  state.window = ::CreateWindowExA(0, ReportsClass, title.c_str(),
                                   WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, placed.left, placed.top,
                                   placed.Width(), placed.Height(), mainWindow, nullptr,
                                   app.instance, nullptr);
  if (state.window == nullptr) return nullptr;
  state.dialogFont = MakeDialogFont(dpi);
  auto control = [&](const char* cls, const char* text, DWORD style, int id, DWORD exStyle = 0) {
    const HWND child = ::CreateWindowExA(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, 0, 0,
                                         10, 10, state.window,
                                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                         app.instance, nullptr);
    ::SendMessageA(child, WM_SETFONT, reinterpret_cast<WPARAM>(state.dialogFont), FALSE);
    PassKeysToTheWindow(child);
    return child;
  };
  control("STATIC", "From:", SS_LEFT, 3209);
  control("EDIT", "", WS_TABSTOP | ES_AUTOHSCROLL, IdReportFrom, WS_EX_CLIENTEDGE);
  control("STATIC", "To:", SS_LEFT, 3210);
  control("EDIT", "", WS_TABSTOP | ES_AUTOHSCROLL, IdReportTo, WS_EX_CLIENTEDGE);
  control("BUTTON", "&Show", WS_TABSTOP | BS_DEFPUSHBUTTON, IdReportShow);
  control("BUTTON", "&All", WS_TABSTOP | BS_PUSHBUTTON, IdReportAll);
  control("BUTTON", "&Copy", WS_TABSTOP | BS_PUSHBUTTON, IdReportCopy);
  control("BUTTON", "&Print", WS_TABSTOP | BS_PUSHBUTTON, IdReportPrint);
  ::SendDlgItemMessageA(state.window, IdReportFrom, EM_LIMITTEXT, RangeDateChars, 0);
  ::SendDlgItemMessageA(state.window, IdReportTo, EM_LIMITTEXT, RangeDateChars, 0);
  state.tabs = control(WC_TABCONTROLA, "", WS_CLIPSIBLINGS | WS_TABSTOP, IdReportTabs);
  for (const char* name : {"Balance", "Months", "Descriptions"}) {
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<char*>(name);
    TabCtrl_InsertItem(state.tabs, TabCtrl_GetItemCount(state.tabs), &item);
  }
  state.chart = ::CreateWindowExA(0, ChartClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0,
                                  0, 10, 10, state.window,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(IdReportChart)),
                                  app.instance, nullptr);
  state.tableScroll = ::CreateWindowExA(
      0, "SCROLLBAR", "", WS_CHILD | SBS_VERT, 0, 0, 10, 10, state.chart,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(IdReportTableScroll)), app.instance, nullptr);
  PassKeysToTheWindow(state.tableScroll);
  ::SetWindowPos(state.chart, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  Recompute();
  ShowRangeTexts();
  Layout();
  ::ShowWindow(state.window, SW_SHOWNORMAL);
  ::UpdateWindow(state.window);
  // The arrow keys go from page to page.
  ::SetFocus(state.tabs);
  return state.window;
}

}  // namespace tallyfold::win32

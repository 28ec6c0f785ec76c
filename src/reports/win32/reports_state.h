// The Reports window's state, shared by its parts (the window, the painter, copy and print):
// its controls, what it shows, where the last drawing put things, its fonts and the
// surroundings the application handed in.
#pragma once

#include <windows.h>

#include <optional>
#include <vector>

#include "reports/report_content.h"
#include "reports/report_page_layout.h"
#include "reports/win32/reports_window.h"

namespace tallyfold::win32::reports_window {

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
  void Release();
};

// Where the balance chart put its plot and points, for the hover.
struct BalanceLayout {
  reports::ScreenRect plot{};
  std::vector<reports::ChartPoint> points;
};

struct ReportsState {
  std::optional<ReportsSurroundings> surroundings;  // the last OpenReports'
  HWND window = nullptr;
  HWND tabs = nullptr;
  HWND chart = nullptr;
  HWND tableScroll = nullptr;  // the table's scroll bar, on the chart window beside the rows
  reports::ReportContent content;
  // The window is shown while its first figures are still being made (its chart waits).
  bool opening = false;
  ReportPage page = ReportPage::Balance;
  int hover = -1;     // the balance point under the mouse
  int tableTop = 0;   // the first table row shown on the Months and Descriptions pages
  BalanceLayout balanceLayout;
  ReportChartShapes balanceShapes;  // where the Balance page put its line and labels
  ReportLegendFills legendFills;    // where the Months page put its legend squares
  int pagesPrinted = 0;  // by the last Print
  ULONG_PTR gdiplusToken = 0;
  HFONT dialogFont = nullptr;  // the controls', at the window's resolution
  PageFonts screenFonts;  // the chart window's, remade when its resolution changes
  // The window's resolution since WM_DPICHANGED gave it one (0: its monitor's, as asked).
  int changedDpi = 0;
  // The surroundings' text font as it looks at 96 DPI, read when the window opens.
  LOGFONTA textLook{};
};

ReportsState& State();
// The surroundings the window was last opened with.
const ReportsSurroundings& Surroundings();

int Scale(int value, int dpi);
// The resolution the window and its controls are drawn at: the one WM_DPICHANGED last gave
// the Reports window, otherwise the window's monitor's.
int DpiOf(HWND window);
// The surroundings' text font looked at as at 96 DPI (it comes at the main window's).
void ReadTextLook();
reports::ScreenRect ToScreenRect(const RECT& rect);

// The text font at the drawing's resolution.
HFONT MakeDialogFont(int dpi, bool bold = false);
const PageFonts& ScreenFonts(int dpi);

}  // namespace tallyfold::win32::reports_window

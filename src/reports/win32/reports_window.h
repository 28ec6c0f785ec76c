// View > Reports: a resizable window owned by the main window (it stays above it), opened
// beside it where the screen has room, with a From/To range and three pages on a tab control
// (Balance, Months, Descriptions), drawn with GDI+ into a back buffer; Print sends the page
// shown through the print path, Copy puts its table on the clipboard. A page's table scrolls
// with its scroll bar, the wheel and the keys (Up, Down, Page Up, Page Down, Home, End),
// whatever control has the focus; Ctrl+Tab and Ctrl+Shift+Tab go from page to page.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "reports/report_figures.h"
#include "reports/report_texts.h"
#include "store/account_file.h"
#include "ports/alerts.h"
#include "platform/clock.h"
#include "values/dates.h"

namespace tallyfold::win32 {

inline constexpr int CmdReports = 1090;  // View > "&Reports..."
inline constexpr const char* NoAccountToReportMessage =
    "There is no open account to report on.";
inline constexpr const char* ReportsCaption = "Reports";

using reports::ReportPage;

// The window's controls.
inline constexpr int IdReportFrom = 3201;
inline constexpr int IdReportTo = 3202;
inline constexpr int IdReportShow = 3203;  // "&Show": the range typed
inline constexpr int IdReportAll = 3204;   // "&All": every dated record
inline constexpr int IdReportCopy = 3205;
inline constexpr int IdReportPrint = 3206;
inline constexpr int IdReportTabs = 3207;
inline constexpr int IdReportChart = 3208;
inline constexpr int IdReportTableScroll = 3211;  // a child of the chart window

// What the window needs of the program around it, handed in by the application each time it
// opens the window: the program's instance, its main window (the owner), the open account,
// the dates in the format chosen, the message boxes, and the font the window's texts are
// made from (scaled to each drawing's resolution; null for the system's "MS Sans Serif").
// The objects referred to outlive the window.
struct ReportsSurroundings {
  HINSTANCE instance;
  HWND mainWindow;
  const AccountState& account;
  DateConverter& dates;  // non-const: a range typed is read with it
  Alerts& alerts;
  HFONT textFont;
  // The balance ahead on the Balance page, from today over the account's days shown ahead
  // (Options > Scheduled Transactions); none without a clock or when not asked for.
  const platform::Clock* clock = nullptr;
  bool forecastAhead = false;
};

// Opens the window over the open account, or brings it forward (with fresh figures); with no
// account open it says so. Returns the window, or null.
HWND OpenReports(const ReportsSurroundings& surroundings);
// The open Reports window, or null.
HWND ReportsWindow();
// Closes it (another account is opened, the program ends).
void CloseReports();

// What the window shows, for the tests.
ReportPage CurrentReportPage();
void ShowReportPage(ReportPage page);
const reports::ReportFigures* CurrentReportFigures();
// The page's table as the Copy button puts it on the clipboard.
std::string ReportPageTable(ReportPage page);
// Draws a page into the rectangle of dc as the chart window draws it.
void DrawReportPage(HDC dc, const RECT& area, ReportPage page, int dpi);
// The hover text for a point of the chart window (client coordinates), empty when none.
std::string ReportHoverText(int x, int y);
// The pages the last Print started, cancelled or not.
int ReportPagesPrinted();

// The first table row the screen shows on the Months or Descriptions page, and how many rows
// it has room for.
int ReportTableTop();
int ReportTableRowsInView();

// What the last drawing of the Balance page put where (in the drawing's pixels): its line's
// points, the rectangles of its "Lowest" and "Highest" labels, the dashed forecast's points
// (none without one) and the label of its first day below zero (empty when none).
struct ReportChartShapes {
  std::vector<POINT> line;
  std::vector<RECT> labels;
  std::vector<POINT> forecast;
  RECT belowZeroLabel{};
};
const ReportChartShapes& LastBalanceShapes();
// The Months page's legend squares of the payments and the deposits as last drawn, in the
// drawing's pixels (a printer's on paper).
struct ReportLegendFills {
  RECT payments{};
  RECT deposits{};
};
const ReportLegendFills& LastLegendFills();

}  // namespace tallyfold::win32

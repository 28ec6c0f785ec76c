// The Reports window's painter: a page (Balance, Months, Descriptions) drawn with GDI+ into a
// rectangle of a device context, the screen's back buffer or a printer's page, the texts in
// the dialog font over the shapes.
#pragma once

#include <windows.h>

#include "reports/report_page_layout.h"
#include "reports/win32/reports_state.h"

namespace tallyfold::win32::reports_window {

// What one picture holds: a page as the window shows it, or one printed page of it.
struct PictureRequest {
  ReportPage page = ReportPage::Balance;
  bool printing = false;
  bool tableOnly = false;  // a printed page after the first: the table from tableFirst
  int tableFirst = 0;
};

// Draws the picture into the rectangle of dc; returns the table rows it holds.
int DrawPicture(HDC dc, const RECT& area, int dpi, const PageFonts& fonts,
                const PictureRequest& request);

// The table of the page shown as the chart window has room for it: no rows on the Balance
// page or without figures.
reports::TableView ScreenTableView();

}  // namespace tallyfold::win32::reports_window

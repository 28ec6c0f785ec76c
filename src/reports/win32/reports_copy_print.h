// The Reports window's Copy and Print: the table of the page shown onto the clipboard, and the
// page shown onto a printer chosen in the system's Print dialog.
#pragma once

namespace tallyfold::win32::reports_window {

// The page's table as tab-separated text (ReportPageTable), lines ended by CR LF.
void CopyPageTable();
// Prints the page shown: the chart with as much of its table as fits on the first page, the
// rest of the table over the following pages.
void PrintShownPage();

}  // namespace tallyfold::win32::reports_window

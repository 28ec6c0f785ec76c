#include "reports/win32/reports_copy_print.h"
// Before any header that brings in the page canvas port: it undefines the system's DrawText.
#include "features/win32/win32_print_device.h"

#include <algorithm>
#include <string>

#include "features/print_command.h"
#include "features/win32/print_account.h"
#include "reports/report_texts.h"
#include "reports/win32/reports_painter.h"
#include "reports/win32/reports_state.h"
#include "values/fixed_text.h"

namespace tallyfold::win32::reports_window {

void CopyPageTable() {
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
void PrintShownPage() {
  ReportsState& state = State();
  const ReportsSurroundings& surroundings = Surroundings();
  PrintJob& job = ThePrintJob();
  job.mainWindow = surroundings.mainWindow;
  Win32PrintDevice device(job, state.window);
  if (!device.HasPrinter()) {
    surroundings.alerts.Inform(NoPrinterMessage, NoPrinterCaption, AlertOwner::Window(state.window));
    return;
  }
  if (!device.ChoosePrinter()) return;
  const HDC printer = device.Printer();
  const std::string name(FieldText(surroundings.account.header.accountName));
  const std::string document = reports::PrintDocumentName(name, state.page);
  const int width = ::GetDeviceCaps(printer, HORZRES);
  const int height = ::GetDeviceCaps(printer, VERTRES);
  const int dpi = std::max(1, ::GetDeviceCaps(printer, LOGPIXELSY));
  const int margin = dpi / 2;
  const PageFonts fonts(dpi);
  const std::size_t rows =
      state.page == ReportPage::Months         ? state.content.MonthRowCount()
      : state.page == ReportPage::Descriptions ? state.content.Descriptions().descriptions.size()
                                               : 0;
  const int hover = state.hover;
  state.hover = -1;

  // Every printed page says whose figures it holds, which, over what dates, and its number,
  // on a line above the picture.
  const std::string heading = reports::PrintedPageHeading(
      name, state.page, state.content.RangeTexts(surroundings.dates));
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

}  // namespace tallyfold::win32::reports_window

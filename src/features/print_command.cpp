#include "features/print_command.h"

#include "features/export_command.h"
#include "features/print_layout.h"
#include "dialogs/dialog_templates.h"

namespace tallyfold {
namespace {

// Sends the document; true when every page went out and the spooler took the whole document.
bool SendDocument(ExportRange& range, TransactionList& list, const PrintRequest& request,
                  DateConverter& dates, PrintDevice& device, const PageGeometry& geometry) {
  if (!device.StartDocument(DocumentName(request.windowTitle))) return false;
  PageCanvas& canvas = device.Canvas();
  if (!canvas.StartPage()) {
    // The document is open: the spooler must not be left holding an empty job.
    device.AbortDocument();
    return false;
  }
  const bool complete =
      PrintBody(canvas, geometry, request.accountName, PrintTodayText(dates), dates, list.head,
                list.view == ViewFilter::Current, range, EntryRowOf(list));
  if (device.Aborted()) {
    // The user's Cancel: the job is dropped, not finished.
    device.AbortDocument();
    return false;
  }
  const bool ended = device.EndDocument();
  return complete && ended;
}

}  // namespace

int RunPrint(ExportRange& range, TransactionList& list, const PrintRequest& request,
             DateConverter& dates, Alerts& alerts, DialogRunner& dialogs, PrintDevice& device) {
  // With no printer nothing can come of the run: the person is told before any dialog.
  if (!device.HasPrinter()) {
    alerts.Inform(NoPrinterMessage, NoPrinterCaption);
    return 0;
  }
  RangeDialog rangeDialog(range, list, dates, alerts, PrintRangeCaption);
  if (dialogs.RunModal(rangeDialog) != IdOk) return 0;

  const std::string noData =
      PrintDataMessage(range, list.head, list.view == ViewFilter::Current, EntryRowOf(list));
  if (!noData.empty()) {
    alerts.Show({noData, PrintRangeCaption, AlertButtons::Ok, AlertIcon::None,
                 AlertOwner::MainWindow()});
    return 0;
  }
  if (!device.ChoosePrinter()) return 0;

  list.RecomputeBalances();
  const int scale = PrintScale(PrintableWidth(device.HorizontalResolution()));
  const PageGeometry geometry =
      ComputeGeometry(device.PrepareFonts(NormalFontHeight(scale), BoldFontHeight(scale)));

  device.BeginProgress(request.accountName);
  const bool sent = SendDocument(range, list, request, dates, device, geometry);
  device.EndProgress();
  return sent && !device.Aborted() ? 1 : 0;
}

}  // namespace tallyfold

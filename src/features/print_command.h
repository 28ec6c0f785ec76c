// Print as the user runs it: the "Print Range" dialog, the check for data, the system Print
// dialog, and the pages sent to the printer while the "Printing" dialog offers Cancel.
#pragma once

#include <string>

#include "features/export_range.h"
#include "ledger/transaction_list.h"
#include "ports/alerts.h"
#include "ports/dialog_context.h"
#include "ports/print_device.h"
#include "values/dates.h"

namespace tallyfold {

// With no printer at all the system's Print dialog has nothing to offer: the program says so
// instead of opening it.
inline constexpr const char* NoPrinterMessage =
    "There is no printer installed. Add a printer to the system, then print again.";
inline constexpr const char* NoPrinterCaption = "Print";

struct PrintRequest {
  std::string accountName;  // for the title line and the "Printing" dialog
  std::string windowTitle;  // the main window's title, which names the document
};

// 1 when every page was sent to the printer, 0 otherwise: no printer (the user is told before
// any dialog), cancelled in either dialog, nothing to print (the user is told), the document
// refused by the spooler, a page that could not be drawn, or Cancel pressed while printing.
int RunPrint(ExportRange& range, TransactionList& list, const PrintRequest& request,
             DateConverter& dates, Alerts& alerts, DialogRunner& dialogs, PrintDevice& device);

}  // namespace tallyfold

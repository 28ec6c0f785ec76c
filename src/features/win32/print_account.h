// File > Print on Windows: the system Print dialog, the printer's device context, the modeless
// "Printing" dialog with its Cancel, and the abort procedure that serves it while the spooler
// works. The run itself is the core's RunPrint.
#pragma once

#include <windows.h>

#include <string>

#include "features/export_range.h"
#include "ledger/transaction_list.h"
#include "ports/alerts.h"
#include "ports/dialog_context.h"
#include "values/dates.h"

namespace tallyfold::win32 {

// The one print run at a time.
struct PrintJob {
  bool aborted = false;           // set by the "Printing" dialog's Cancel
  HWND progressDialog = nullptr;  // the "Printing" dialog, null when there is none
  HWND mainWindow = nullptr;
  PRINTDLGA printDialog{};        // holds the printer's device context once chosen
  // Where the document goes instead of the printer's port; empty for the port itself. The
  // tests print into files they can look at.
  std::string outputFile;
};

PrintJob& ThePrintJob();

// What a print run needs of the program around it, handed in by the application: the open
// account's name, the range shared with Export, the date format, the message boxes and the
// dialogs.
struct PrintSurroundings {
  std::string accountName;
  ExportRange& range;
  DateConverter& dates;
  Alerts& alerts;
  DialogRunner& dialogs;
};

// Prints the open account's register, the current view, all of it or a date range. 1 when
// every page went to the spooler, else 0.
int PrintAccount(HWND mainWindow, TransactionList& list, const PrintSurroundings& surroundings);

// The "Printing" dialog (template 8): any command, in practice Cancel, stops the run.
INT_PTR CALLBACK PrintingDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Given to SetAbortProc: serves the waiting messages, the "Printing" dialog's through
// IsDialogMessageA; FALSE (drop the job) once Cancel was pressed.
BOOL CALLBACK PrintAbortProc(HDC printer, int code);

}  // namespace tallyfold::win32

/*
 * Prints an account's register by handing the request and a Win32PrintDevice to RunPrint, while
 * the user can still press Cancel. The device, the dialog procedure and the abort procedure share
 * the one static PrintJob. PrintAbortProc takes the waiting messages; a Cancel among them reaches
 * PrintingDialogProc, which sets aborted, and the abort procedure then ends its loop and returns
 * FALSE.
 */
#include "features/win32/print_account.h"
// Before any header that brings in the page canvas port: it undefines the system's DrawText.
#include "features/win32/win32_print_device.h"

#include "features/print_command.h"
#include "features/print_layout.h"
#include "dialogs/dialog_templates.h"
#include "dialogs/win32/dialog_runner.h"

namespace tallyfold::win32 {

PrintJob& ThePrintJob() {
  static PrintJob job;
  return job;
}

int PrintAccount(HWND mainWindow, TransactionList& list, const PrintSurroundings& surroundings) {
  PrintJob& job = ThePrintJob();
  job.mainWindow = mainWindow;
  char title[DocumentNameChars + 1] = {};
  ::GetWindowTextA(mainWindow, title, sizeof title);
  const PrintRequest request{surroundings.accountName, title};
  Win32PrintDevice device(job);
  return RunPrint(surroundings.range, list, request, surroundings.dates, surroundings.alerts,
                  surroundings.dialogs, device);
}

INT_PTR CALLBACK PrintingDialogProc(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      PlaceDialog(dialog, PrintingDialog, 0, 0);
      ::SetDlgItemTextA(dialog, IdPrintingAccountName, reinterpret_cast<const char*>(lParam));
      return 1;
    case WM_COMMAND: {
      PrintJob& job = ThePrintJob();
      // The parent is enabled before the dialog is destroyed; were it still disabled then, Windows
      // would activate some other window.
      job.aborted = true;
      ::EnableWindow(::GetParent(dialog), TRUE);
      ::DestroyWindow(dialog);
      job.progressDialog = nullptr;
      return 1;
    }
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
      return DialogBackground();
    default:
      return 0;
  }
}

BOOL CALLBACK PrintAbortProc(HDC, int) {
  PrintJob& job = ThePrintJob();
  MSG message;
  // Dispatching a message can itself set aborted, so it is tested again before another message is
  // taken.
  while (!job.aborted && ::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // For the message loop, once printing is over.
      ::PostQuitMessage(static_cast<int>(message.wParam));
      break;
    }
    if (job.progressDialog == nullptr || !::IsDialogMessageA(job.progressDialog, &message)) {
      ::TranslateMessage(&message);
      ::DispatchMessageA(&message);
    }
  }
  return job.aborted ? FALSE : TRUE;
}

}  // namespace tallyfold::win32

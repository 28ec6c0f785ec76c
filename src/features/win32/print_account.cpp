#include "features/win32/print_account.h"
// Before any header that brings in the page canvas port: it undefines the system's DrawText.
#include "features/win32/win32_page_canvas.h"

#include <memory>

#include "features/print_command.h"
#include "features/print_layout.h"
#include "shell/dialog_templates.h"
#include "shell/win32/app.h"
#include "shell/win32/dialog_runner.h"
#include "values/fixed_text.h"

namespace tallyfold::win32 {
namespace {

constexpr DWORD PrintDialogFlags =
    PD_RETURNDC | PD_NOPAGENUMS | PD_NOSELECTION | PD_HIDEPRINTTOFILE;

// True when the system has a default printer: the Print dialog asked for it without showing
// anything (without PD_RETURNDC, which first shows a box of its own when there is none).
bool DefaultPrinterAvailable() {
  PRINTDLGA dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.Flags = PD_RETURNDEFAULT;
  const BOOL found = ::PrintDlgA(&dialog);
  if (dialog.hDevMode != nullptr) ::GlobalFree(dialog.hDevMode);
  if (dialog.hDevNames != nullptr) ::GlobalFree(dialog.hDevNames);
  return found != FALSE;
}

// True when the system knows of at least one printer, local or connected.
bool AnyPrinterInstalled() {
  DWORD needed = 0;
  DWORD count = 0;
  ::EnumPrintersA(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 4, nullptr, 0, &needed,
                  &count);
  return needed > 0;
}

class Win32PrintDevice final : public PrintDevice {
 public:
  explicit Win32PrintDevice(PrintJob& job) : m_job(job) {}
  ~Win32PrintDevice() override { Release(); }

  // A printer without the default mark can still be picked in the Print dialog.
  bool HasPrinter() override { return DefaultPrinterAvailable() || AnyPrinterInstalled(); }

  bool ChoosePrinter() override {
    PRINTDLGA& dialog = m_job.printDialog;
    dialog = PRINTDLGA{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = m_job.mainWindow;
    dialog.Flags = PrintDialogFlags;
    dialog.nCopies = 1;
    const BOOL chosen = ::PrintDlgA(&dialog);
    // The printer settings are not kept between runs.
    FreeSettings();
    if (!chosen || dialog.hDC == nullptr) return false;
    m_canvas = std::make_unique<Win32PageCanvas>(dialog.hDC);
    return true;
  }

  int HorizontalResolution() override {
    return ::GetDeviceCaps(m_job.printDialog.hDC, HORZRES);
  }

  PageMetrics PrepareFonts(int normalHeight, int boldHeight) override {
    return m_canvas->PrepareFonts(normalHeight, boldHeight);
  }

  void BeginProgress(const std::string& accountName) override {
    ::EnableWindow(m_job.mainWindow, FALSE);
    m_job.aborted = false;
    ::SetAbortProc(m_job.printDialog.hDC, &PrintAbortProc);
    m_job.progressDialog =
        RunModelessDialog(m_job.mainWindow, PrintingDialog, &PrintingDialogProc,
                          reinterpret_cast<LPARAM>(accountName.c_str()));
  }

  bool StartDocument(const std::string& documentName) override {
    DOCINFOA document{};
    document.cbSize = sizeof document;
    document.lpszDocName = documentName.c_str();
    if (!m_job.outputFile.empty()) document.lpszOutput = m_job.outputFile.c_str();
    m_documentOpen = ::StartDocA(m_job.printDialog.hDC, &document) > 0;
    return m_documentOpen;
  }

  PageCanvas& Canvas() override { return *m_canvas; }

  bool EndDocument() override {
    m_documentOpen = false;
    return ::EndDoc(m_job.printDialog.hDC) > 0;
  }

  void AbortDocument() override {
    if (!m_documentOpen) return;
    m_documentOpen = false;
    ::AbortDoc(m_job.printDialog.hDC);
  }

  bool Aborted() override { return m_job.aborted; }

  void EndProgress() override {
    // After a Cancel the dialog has already re-enabled the main window and gone.
    if (!m_job.aborted) {
      ::EnableWindow(m_job.mainWindow, TRUE);
      if (m_job.progressDialog != nullptr) ::DestroyWindow(m_job.progressDialog);
      m_job.progressDialog = nullptr;
    }
    Release();
  }

 private:
  void FreeSettings() {
    PRINTDLGA& dialog = m_job.printDialog;
    if (dialog.hDevMode != nullptr) ::GlobalFree(dialog.hDevMode);
    if (dialog.hDevNames != nullptr) ::GlobalFree(dialog.hDevNames);
    dialog.hDevMode = nullptr;
    dialog.hDevNames = nullptr;
  }

  void Release() {
    // The fonts go before the device context they are selected into.
    m_canvas.reset();
    if (m_job.printDialog.hDC != nullptr) ::DeleteDC(m_job.printDialog.hDC);
    m_job.printDialog.hDC = nullptr;
  }

  PrintJob& m_job;
  std::unique_ptr<Win32PageCanvas> m_canvas;
  bool m_documentOpen = false;
};

}  // namespace

PrintJob& ThePrintJob() {
  static PrintJob job;
  return job;
}

int PrintAccount(HWND mainWindow, TransactionList& list) {
  App& app = TheApp();
  PrintJob& job = ThePrintJob();
  job.mainWindow = mainWindow;
  char title[DocumentNameChars + 1] = {};
  ::GetWindowTextA(mainWindow, title, sizeof title);
  const PrintRequest request{std::string(FieldText(app.account.header.accountName)), title};
  Win32PrintDevice device(job);
  return RunPrint(app.range, list, request, app.dates, app.alerts, app.dialogRunner, device);
}

INT_PTR CALLBACK PrintingDialogProc(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      PlaceDialog(dialog, PrintingDialog, 0, 0);
      ::SetDlgItemTextA(dialog, IdPrintingAccountName, reinterpret_cast<const char*>(lParam));
      return 1;
    case WM_COMMAND: {
      PrintJob& job = ThePrintJob();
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

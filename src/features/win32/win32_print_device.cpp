#include "features/win32/win32_print_device.h"

#include "dialogs/dialog_templates.h"
#include "dialogs/win32/dialog_runner.h"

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

}  // namespace

bool Win32PrintDevice::HasPrinter() { return DefaultPrinterAvailable() || AnyPrinterInstalled(); }

bool Win32PrintDevice::ChoosePrinter() {
  PRINTDLGA& dialog = m_job.printDialog;
  dialog = PRINTDLGA{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = m_owner != nullptr ? m_owner : m_job.mainWindow;
  dialog.Flags = PrintDialogFlags;
  dialog.nCopies = 1;
  const BOOL chosen = ::PrintDlgA(&dialog);
  // The printer settings are not kept between runs.
  FreeSettings();
  if (!chosen || dialog.hDC == nullptr) return false;
  m_canvas = std::make_unique<Win32PageCanvas>(dialog.hDC);
  return true;
}

int Win32PrintDevice::HorizontalResolution() {
  return ::GetDeviceCaps(m_job.printDialog.hDC, HORZRES);
}

PageMetrics Win32PrintDevice::PrepareFonts(int normalHeight, int boldHeight) {
  return m_canvas->PrepareFonts(normalHeight, boldHeight);
}

void Win32PrintDevice::BeginProgress(const std::string& accountName) {
  if (m_owner != nullptr) ::EnableWindow(m_owner, FALSE);
  ::EnableWindow(m_job.mainWindow, FALSE);
  m_job.aborted = false;
  ::SetAbortProc(m_job.printDialog.hDC, &PrintAbortProc);
  m_job.progressDialog = RunModelessDialog(m_job.mainWindow, PrintingDialog, &PrintingDialogProc,
                                           reinterpret_cast<LPARAM>(accountName.c_str()));
}

bool Win32PrintDevice::StartDocument(const std::string& documentName) {
  DOCINFOA document{};
  document.cbSize = sizeof document;
  document.lpszDocName = documentName.c_str();
  if (!m_job.outputFile.empty()) document.lpszOutput = m_job.outputFile.c_str();
  m_documentOpen = ::StartDocA(m_job.printDialog.hDC, &document) > 0;
  return m_documentOpen;
}

bool Win32PrintDevice::EndDocument() {
  m_documentOpen = false;
  return ::EndDoc(m_job.printDialog.hDC) > 0;
}

void Win32PrintDevice::AbortDocument() {
  if (!m_documentOpen) return;
  m_documentOpen = false;
  ::AbortDoc(m_job.printDialog.hDC);
}

bool Win32PrintDevice::CancelPressed() {
  if (!m_job.aborted) PrintAbortProc(m_job.printDialog.hDC, 0);
  return m_job.aborted;
}

void Win32PrintDevice::EndProgress() {
  // After a Cancel the dialog has already re-enabled the main window and gone.
  if (!m_job.aborted) {
    ::EnableWindow(m_job.mainWindow, TRUE);
    if (m_job.progressDialog != nullptr) ::DestroyWindow(m_job.progressDialog);
    m_job.progressDialog = nullptr;
  }
  if (m_owner != nullptr) ::EnableWindow(m_owner, TRUE);
  Release();
}

void Win32PrintDevice::FreeSettings() {
  PRINTDLGA& dialog = m_job.printDialog;
  if (dialog.hDevMode != nullptr) ::GlobalFree(dialog.hDevMode);
  if (dialog.hDevNames != nullptr) ::GlobalFree(dialog.hDevNames);
  dialog.hDevMode = nullptr;
  dialog.hDevNames = nullptr;
}

void Win32PrintDevice::Release() {
  // The fonts go before the device context they are selected into.
  m_canvas.reset();
  if (m_job.printDialog.hDC != nullptr) ::DeleteDC(m_job.printDialog.hDC);
  m_job.printDialog.hDC = nullptr;
}

}  // namespace tallyfold::win32

// The PrintDevice port on the system's printers: the Print dialog, the printer's device context
// and its page canvas, the document sent to the spooler and the modeless "Printing" dialog with
// its Cancel meanwhile. File > Print and the Reports window's Print both print through it.
#pragma once

// Before the page canvas port: it undefines the system's DrawText.
#include "features/win32/win32_page_canvas.h"

#include <memory>
#include <string>

#include "features/win32/print_account.h"
#include "ports/print_device.h"

namespace tallyfold::win32 {

class Win32PrintDevice final : public PrintDevice {
 public:
  // owner: the window the Print dialog belongs to and that takes no input while the pages go
  // out, besides the main window (null: the main window alone).
  explicit Win32PrintDevice(PrintJob& job, HWND owner = nullptr) : m_job(job), m_owner(owner) {}
  ~Win32PrintDevice() override { Release(); }
  Win32PrintDevice(const Win32PrintDevice&) = delete;
  Win32PrintDevice& operator=(const Win32PrintDevice&) = delete;

  // A printer without the default mark can still be picked in the Print dialog.
  bool HasPrinter() override;
  bool ChoosePrinter() override;
  int HorizontalResolution() override;
  PageMetrics PrepareFonts(int normalHeight, int boldHeight) override;
  void BeginProgress(const std::string& accountName) override;
  bool StartDocument(const std::string& documentName) override;
  PageCanvas& Canvas() override { return *m_canvas; }
  bool EndDocument() override;
  void AbortDocument() override;
  bool Aborted() override { return m_job.aborted; }
  void EndProgress() override;

  // The chosen printer's device context, for pages drawn with the system's own calls; null
  // before ChoosePrinter and after EndProgress.
  HDC Printer() const { return m_job.printDialog.hDC; }
  // Serves the waiting messages, the "Printing" dialog's Cancel among them, as the spooler
  // does between its own steps; true once Cancel was pressed. For runs that stop between
  // pages of their own.
  bool CancelPressed();

 private:
  void FreeSettings();
  void Release();

  PrintJob& m_job;
  HWND m_owner;
  std::unique_ptr<Win32PageCanvas> m_canvas;
  bool m_documentOpen = false;
};

}  // namespace tallyfold::win32

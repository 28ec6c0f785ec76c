// The PrintDevice port: the printer as a print run uses it. The system Print dialog, the
// printer's metrics and fonts, the document sent to the spooler and the "Printing" dialog that
// offers Cancel meanwhile. The Win32 layer drives the printer's device context; tests fake it.
#pragma once

#include <string>

#include "ports/page_canvas.h"

namespace tallyfold {

class PrintDevice {
 public:
  virtual ~PrintDevice() = default;

  // Whether the system knows of any printer at all.
  virtual bool HasPrinter() = 0;
  // The system Print dialog. False when the user cancelled it or no printer could be had.
  virtual bool ChoosePrinter() = 0;
  // HORZRES of the chosen printer.
  virtual int HorizontalResolution() = 0;
  // Makes the normal and the bold font at these heights, selects the normal one and returns the
  // page's metrics with that font's.
  virtual PageMetrics PrepareFonts(int normalHeight, int boldHeight) = 0;

  // The main window stops taking input and the "Printing" dialog shows the account name; from
  // now on the dialog's Cancel is served while the pages go out.
  virtual void BeginProgress(const std::string& accountName) = 0;
  // False when the spooler refused the document.
  virtual bool StartDocument(const std::string& documentName) = 0;
  virtual PageCanvas& Canvas() = 0;
  // False when the document could not be completed.
  virtual bool EndDocument() = 0;
  // Drops the open document, so the spooler is not left with an unfinished job.
  virtual void AbortDocument() = 0;
  // True once the user pressed Cancel in the "Printing" dialog.
  virtual bool Aborted() = 0;
  // The main window takes input again and the "Printing" dialog is gone; the printer and its
  // fonts are released.
  virtual void EndProgress() = 0;
};

}  // namespace tallyfold

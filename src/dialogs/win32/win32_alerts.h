// The Alerts port over the system message box.
#pragma once

#include <windows.h>

#include "ports/alerts.h"

namespace tallyfold::win32 {

class Win32Alerts final : public Alerts {
 public:
  // The main window is looked up at each box: it does not exist yet at start-up.
  explicit Win32Alerts(HWND* mainWindow) : m_mainWindow(mainWindow) {}
  AlertResult Show(const Alert& alert) override;
  void Beep() override;

 private:
  HWND* m_mainWindow;
};

}  // namespace tallyfold::win32

// The GridView port over the register's real edit controls and its scroll bar.
#pragma once

#include <windows.h>

#include "register/win32/register_window.h"
#include "ports/grid_view.h"

namespace tallyfold::win32 {

class Win32GridView final : public GridView {
 public:
  explicit Win32GridView(const RegisterWindow& window) : m_window(window) {}

  std::string GetText(int index, int maxChars) override;
  void SetText(int index, const std::string& text) override;
  bool SetFocus(int index) override;
  int FocusedIndex() override;
  void SetSelection(int index, int start, int end) override;
  void GetSelection(int index, int& start, int& end) override;
  bool IsControl(int index) override;
  // The thumb is as long as the register's page of 18 rows against the whole view, and it
  // still reaches every position from minimum to maximum.
  void SetScrollRange(int minimum, int maximum, bool redraw) override;
  void SetScrollPosition(int position, bool redraw) override;
  void Beep() override;

 private:
  HWND Control(int index) const;

  const RegisterWindow& m_window;
};

}  // namespace tallyfold::win32

// The GridView port over the register's real edit controls and its scroll bar.
#pragma once

#include <windows.h>

#include "ui/grid_view.h"

namespace tallyfold::win32 {

class Win32GridView final : public GridView {
 public:
  std::string GetText(int index, int maxChars) override;
  void SetText(int index, const std::string& text) override;
  bool SetFocus(int index) override;
  int FocusedIndex() override;
  void SetSelection(int index, int start, int end) override;
  void GetSelection(int index, int& start, int& end) override;
  bool IsControl(int index) override;
  void SetScrollRange(int minimum, int maximum, bool redraw) override;
  void SetScrollPosition(int position, bool redraw) override;
  void Beep() override;

 private:
  static HWND Control(int index);
};

}  // namespace tallyfold::win32

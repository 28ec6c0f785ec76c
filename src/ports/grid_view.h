// The GridView port: the register's 135 edit controls by index (control id - 1130: rows of
// seven fields, then the opening- and ending-balance boxes) and its scroll bar. The Win32
// layer implements it over the real controls; tests use a fake that behaves like them.
#pragma once

#include <string>

namespace tallyfold {

class GridView {
 public:
  virtual ~GridView() = default;

  // The control's text, at most maxChars characters.
  virtual std::string GetText(int index, int maxChars) = 0;
  virtual void SetText(int index, const std::string& text) = 0;
  // Gives the control the keyboard focus; false when no window took it.
  virtual bool SetFocus(int index) = 0;
  // The control that has the keyboard focus, or -1.
  virtual int FocusedIndex() = 0;
  // EM_SETSEL semantics: (0, -1) selects everything, (-1, -1) removes the selection.
  virtual void SetSelection(int index, int start, int end) = 0;
  virtual void GetSelection(int index, int& start, int& end) = 0;
  virtual bool IsControl(int index) = 0;

  virtual void SetScrollRange(int minimum, int maximum, bool redraw) = 0;
  virtual void SetScrollPosition(int position, bool redraw) = 0;

  // The system's default beep (moving up at the top of the register).
  virtual void Beep() = 0;
};

}  // namespace tallyfold

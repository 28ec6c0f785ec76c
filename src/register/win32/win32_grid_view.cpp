#include "register/win32/win32_grid_view.h"

#include <vector>

#include "register/register_layout.h"
#include "shell/win32/app.h"

namespace tallyfold::win32 {

HWND Win32GridView::Control(int index) {
  if (index < 0 || index >= layout::GridEditCount) return nullptr;
  return TheApp().gridEdits[static_cast<std::size_t>(index)];
}

std::string Win32GridView::GetText(int index, int maxChars) {
  const HWND control = Control(index);
  if (control == nullptr || maxChars <= 0) return {};
  std::vector<char> text(static_cast<std::size_t>(maxChars) + 1);
  const int length = ::GetWindowTextA(control, text.data(), maxChars + 1);
  return std::string(text.data(), static_cast<std::size_t>(length > 0 ? length : 0));
}

void Win32GridView::SetText(int index, const std::string& text) {
  const HWND control = Control(index);
  if (control != nullptr) ::SetWindowTextA(control, text.c_str());
}

bool Win32GridView::SetFocus(int index) {
  const HWND control = Control(index);
  ::SetLastError(0);
  return control != nullptr && ::SetFocus(control) != nullptr;
}

int Win32GridView::FocusedIndex() {
  const HWND focused = ::GetFocus();
  const auto& edits = TheApp().gridEdits;
  for (int index = 0; index < layout::GridEditCount; ++index) {
    if (edits[static_cast<std::size_t>(index)] == focused) return index;
  }
  return -1;
}

void Win32GridView::SetSelection(int index, int start, int end) {
  const HWND control = Control(index);
  if (control != nullptr) ::SendMessageA(control, EM_SETSEL, start, end);
}

void Win32GridView::GetSelection(int index, int& start, int& end) {
  DWORD from = 0, to = 0;
  const HWND control = Control(index);
  if (control != nullptr) {
    ::SendMessageA(control, EM_GETSEL, reinterpret_cast<WPARAM>(&from),
                   reinterpret_cast<LPARAM>(&to));
  }
  start = static_cast<int>(from);
  end = static_cast<int>(to);
}

bool Win32GridView::IsControl(int index) {
  const HWND control = Control(index);
  return control != nullptr && ::IsWindow(control);
}

void Win32GridView::SetScrollRange(int minimum, int maximum, bool redraw) {
  ::SetScrollRange(TheApp().scrollBar, SB_CTL, minimum, maximum, redraw ? TRUE : FALSE);
}

void Win32GridView::SetScrollPosition(int position, bool redraw) {
  ::SetScrollPos(TheApp().scrollBar, SB_CTL, position, redraw ? TRUE : FALSE);
}

void Win32GridView::Beep() { ::MessageBeep(MB_OK); }

}  // namespace tallyfold::win32

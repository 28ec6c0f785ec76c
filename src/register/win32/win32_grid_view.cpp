/*
 * Puts the register's text, focus, selection and scroll bar requests onto the real Win32 controls.
 * A field is named by its index in RegisterWindow's handle array, and Control turns that index
 * into a handle or null, so the field methods do nothing or return an empty answer for an index
 * without a control. Nothing is stored here: the windows themselves hold the state.
 */
#include "register/win32/win32_grid_view.h"

#include <vector>

#include "register/register_layout.h"

namespace tallyfold::win32 {

HWND Win32GridView::Control(int index) const {
  if (index < 0 || index >= layout::GridEditCount) return nullptr;
  return m_window.Edits()[static_cast<std::size_t>(index)];
}

std::string Win32GridView::GetText(int index, int maxChars) {
  const HWND control = Control(index);
  if (control == nullptr || maxChars <= 0) return {};
  std::vector<char> text(static_cast<std::size_t>(maxChars) + 1);
  // The size passed counts the terminating zero, hence one more than maxChars. A length of 0 means
  // an empty field or a failed call, and both give an empty string.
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
  return m_window.IndexOf(::GetFocus());
}

void Win32GridView::SetSelection(int index, int start, int end) {
  const HWND control = Control(index);
  if (control != nullptr) ::SendMessageA(control, EM_SETSEL, start, end);
}

void Win32GridView::GetSelection(int index, int& start, int& end) {
  DWORD from = 0, to = 0;
  const HWND control = Control(index);
  // The pointers receive full 32-bit positions, where the message's own return value packs them
  // into 16 bits each. Without a control both stay 0.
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
  // With a page the highest position is nMax - nPage + 1: the range goes on for the rest of
  // the last page, so that the last record's position is the highest.
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE | SIF_PAGE;
  info.nMin = minimum;
  // For positions 0 to 99, nMax is 99 + 18 - 1 = 116, and the highest reachable position is 116 -
  // 18 + 1 = 99.
  info.nMax = (maximum > minimum ? maximum : minimum) + RegisterWindow::ScrollPageRows - 1;
  info.nPage = RegisterWindow::ScrollPageRows;
  ::SetScrollInfo(m_window.ScrollBar(), SB_CTL, &info, redraw ? TRUE : FALSE);
  // The register sets the range whenever an account has opened or closed.
  m_window.SyncMark();
}

void Win32GridView::SetScrollPosition(int position, bool redraw) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  // Only the position is set, so range and page stay. Windows clamps it to the current range, so a
  // larger range must be set first.
  info.fMask = SIF_POS;
  info.nPos = position;
  ::SetScrollInfo(m_window.ScrollBar(), SB_CTL, &info, redraw ? TRUE : FALSE);
}

void Win32GridView::Beep() { ::MessageBeep(MB_OK); }

}  // namespace tallyfold::win32

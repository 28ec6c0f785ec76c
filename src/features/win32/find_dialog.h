// The modeless Find dialog: the find-what box, the two flags, Find Next and Cancel. Find Next
// sends the registered "finddlg_Find" message to the main window, which runs the search; the
// message loop routes keys through IsDialogMessageA while the dialog exists.
#pragma once

#include <windows.h>

#include "features/find_command.h"
#include "dialogs/win32/window_objects.h"
#include "values/display_scale.h"

namespace tallyfold::win32 {

inline constexpr const char* FindMessageName = "finddlg_Find";

class FindDialog final : public DialogObject {
 public:
  explicit FindDialog(FindDialogState& state) : m_state(state) {}
  ~FindDialog() override;
  FindDialog(const FindDialog&) = delete;
  FindDialog& operator=(const FindDialog&) = delete;

  int GetTemplateIndex() override;
  INT_PTR OnInitDialog(HWND focus, LPARAM lParam) override;
  INT_PTR OnDialogCommand(int id, HWND control, UINT notification) override;
  INT_PTR OnDialogDefault(UINT message, WPARAM wParam, LPARAM lParam) override;
  // However the dialog goes (Close, its owner destroyed), it forgets its window.
  void OnDestroy() override;

  // Posted to the dialog when the register takes the focus: it shows itself above the
  // register again.
  static constexpr UINT RestackMessage = WM_APP + 1;

  // Opens the dialog over the owner, showing the state's text; an open dialog is brought
  // forward instead, and shows the state's text only when offerText is set.
  void Open(HWND owner, bool offerText = true);
  void Close();
  // The main window's resolution changed: the open dialog is laid out again at it, its fonts
  // and its caption's icon made for it.
  void ChangeDisplayScale(DisplayScale scale);

  // The open dialog, or null.
  HWND window() const { return m_window; }
  HWND owner() const { return m_owner; }
  // The registered message, or 0 before the dialog was first opened.
  UINT message() const { return m_message; }
  bool findNextEnabled() const { return m_findNextEnabled; }

 private:
  void EnableFindNext(bool enable);
  void ShowCaptionIcon(DisplayScale scale);

  FindDialogState& m_state;
  HWND m_window = nullptr;
  HWND m_owner = nullptr;
  UINT m_message = 0;
  bool m_findNextEnabled = true;
};

}  // namespace tallyfold::win32

#include "features/win32/find_dialog.h"

#include "platform/win32/running_under_wine.h"
#include "dialogs/dialog_templates.h"
#include "dialogs/win32/dialog_runner.h"
#include "dialogs/win32/display_dpi.h"
#include "store/diagnostic_log.h"

namespace tallyfold::win32 {

FindDialog::~FindDialog() {
  Close();
  m_handle = nullptr;
}

int FindDialog::GetTemplateIndex() { return FindDialogIndex; }

void FindDialog::Open(HWND owner, bool offerText) {
  if (m_message == 0) {
    m_message = ::RegisterWindowMessageA(FindMessageName);
    if (m_message == 0) WriteLog("error RegisterWindowMessage(FINDMESSGSTRING)");
  }
  m_owner = owner;
  if (m_window != nullptr && ::IsWindow(m_window)) {
    // One Find dialog: a second Find command brings it forward.
    if (offerText) {
      SetItemText(IdFindWhat, m_state.findWhat);
      EnableFindNext(!m_state.findWhat.empty());
    }
    ::SetActiveWindow(m_window);
    ::SendMessageA(m_window, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetItem(IdFindWhat)), TRUE);
    return;
  }
  m_window = RunModeless(owner, -1);
}

void FindDialog::ChangeDisplayScale(DisplayScale scale) {
  if (m_window == nullptr || !::IsWindow(m_window)) return;
  ChangeDialogScale(m_window, FindDialogIndex, 2, scale);
  ShowCaptionIcon(scale);
}

// The caption's small icon at the size for the resolution, loaded once for the whole run;
// the dialog only borrows it.
void FindDialog::ShowCaptionIcon(DisplayScale scale) {
  if (const HICON icon = ProgramIcon(SystemMetricAt(SM_CXSMICON, scale))) {
    ::SendMessageA(m_handle, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
  }
}

void FindDialog::Close() {
  if (m_window == nullptr) return;
  const HWND window = m_window;
  m_window = nullptr;
  if (::IsWindow(window)) ::DestroyWindow(window);
}

INT_PTR FindDialog::OnInitDialog(HWND, LPARAM) {
  // 1.
  PlaceDialog(m_handle, FindDialogIndex, 2, 0);
  // 2.
  ::CheckDlgButton(m_handle, IdFindWholeWord, m_state.wholeWord ? BST_CHECKED : BST_UNCHECKED);
  ::CheckDlgButton(m_handle, IdFindMatchCase, m_state.matchCase ? BST_CHECKED : BST_UNCHECKED);
  SetItemText(IdFindWhat, m_state.findWhat);
  // 3. The template makes Find Next the default and enabled.
  m_findNextEnabled = true;
  if (m_state.findWhat.empty()) EnableFindNext(false);
  // 4.
  ShowCaptionIcon(ScaleOf(m_handle));
  // 5.
  return 1;
}

INT_PTR FindDialog::OnDialogCommand(int id, HWND, UINT notification) {
  switch (id) {
    case IdFindWhat:
      if (notification == EN_CHANGE) EnableFindNext(!GetItemText(IdFindWhat).empty());
      return 0;
    case IDOK:
      if (!m_findNextEnabled) return 1;
      m_state.wholeWord = ::IsDlgButtonChecked(m_handle, IdFindWholeWord) == BST_CHECKED;
      m_state.matchCase = ::IsDlgButtonChecked(m_handle, IdFindMatchCase) == BST_CHECKED;
      m_state.findWhat = GetItemText(IdFindWhat);
      if (m_message != 0 && m_owner != nullptr) ::SendMessageA(m_owner, m_message, 0, 0);
      return 1;
    case IDCANCEL:
      Close();
      return 1;
    default:
      return 0;
  }
}

void FindDialog::OnDestroy() {
  m_window = nullptr;
  m_handle = nullptr;
}

// The dialog keeps the system's dialog colours: it leaves WM_CTLCOLORDLG and
// WM_CTLCOLORSTATIC to the dialog manager.
INT_PTR FindDialog::OnDialogDefault(UINT message, WPARAM, LPARAM) {
  switch (message) {
    case RestackMessage:
      // The register has taken the focus (a match, a click, Tab). Wine's virtual desktop then
      // shows the main window over this one, although it stays above it in the z-order; a
      // change of place in the z-order, once the focus has settled, shows it again. Windows
      // draws it right anyway, and is spared the flicker.
      if (platform::RunningUnderWine()) {
        ::SetWindowPos(m_handle, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        ::SetWindowPos(m_handle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      }
      return 1;
    default:
      return 0;
  }
}

void FindDialog::EnableFindNext(bool enable) {
  if (enable == m_findNextEnabled) return;
  m_findNextEnabled = enable;
  const HWND findNext = GetItem(IDOK);
  const HWND cancel = GetItem(IDCANCEL);
  if (enable) {
    ::EnableWindow(findNext, TRUE);
    ::SendMessageA(m_handle, DM_SETDEFID, IDOK, 0);
    ::SendMessageA(findNext, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    ::SendMessageA(cancel, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  } else {
    ::EnableWindow(findNext, FALSE);
    ::SendMessageA(findNext, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    ::SendMessageA(m_handle, DM_SETDEFID, IDCANCEL, 0);
    ::SendMessageA(cancel, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  }
}

}  // namespace tallyfold::win32

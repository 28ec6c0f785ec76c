/*
 * Connects a DialogController to a real modal dialog. RunControllerModal passes the controller's
 * address as the creation parameter; the dialog procedure stores it in the window at WM_INITDIALOG
 * and from then on turns messages into calls on it. Each message gets a fresh Win32DialogContext,
 * which holds just the window handle and through which the controller reads and changes the
 * controls. The result given to EndDialog comes back from RunControllerModal.
 */
#include "dialogs/win32/controller_host.h"

#include <vector>

#include "platform/crypto.h"
#include "dialogs/win32/dialog_runner.h"
#include "dialogs/win32/dialog_surroundings.h"

namespace tallyfold::win32 {
namespace {

// Reduces a WM_COMMAND to a Notify value, or -1 for one the controller is not told about. The
// class is looked at first because codes overlap: 1 is LBN_SELCHANGE from a list box but BN_PAINT
// from a button. With no control the name stays empty, and code 0 counts as a click.
int NotificationOf(WORD code, HWND control) {
  char name[16] = {};
  if (control != nullptr) ::GetClassNameA(control, name, sizeof name);
  if (lstrcmpiA(name, "ListBox") == 0) {
    if (code == LBN_SELCHANGE) return NotifyListSelChange;
    if (code == LBN_DBLCLK) return NotifyListDoubleClick;
    return -1;
  }
  return code == BN_CLICKED ? NotifyClicked : -1;
}

INT_PTR CALLBACK ControllerDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) ::SetWindowLongPtrA(dialog, DWLP_USER, lParam);
  auto* controller = reinterpret_cast<DialogController*>(::GetWindowLongPtrA(dialog, DWLP_USER));
  // Messages such as WM_SETFONT arrive before WM_INITDIALOG, when no controller is stored yet.
  if (controller == nullptr) return 0;
  Win32DialogContext context(dialog);
  switch (message) {
    case WM_INITDIALOG:
      PlaceDialog(dialog, controller->TemplateIndex(), controller->FontKind(), 0);
      // 1 lets the system set the first focus; 0 keeps the focus set during initialisation.
      return controller->OnInitDialog(context) ? 1 : 0;
    case WM_COMMAND: {
      const int notification =
          NotificationOf(HIWORD(wParam), reinterpret_cast<HWND>(lParam));
      if (notification < 0) return 0;
      return controller->OnDialogCommand(context, LOWORD(wParam), notification) ? 1 : 0;
    }
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
      // The brush handle itself is the answer to these messages; 0 leaves the system's colours.
      return controller->WhiteBackground() ? DialogBackground() : 0;
    default:
      return 0;
  }
}

}  // namespace

std::string Win32DialogContext::GetItemText(int id, int maxChars) {
  if (maxChars <= 0) return {};
  // One more for the closing null: with maxChars 8 the buffer has 9 bytes and at most 8 characters
  // come back, longer text being cut.
  std::vector<char> text(static_cast<std::size_t>(maxChars) + 1);
  const UINT length = ::GetDlgItemTextA(m_dialog, id, text.data(), maxChars + 1);
  std::string result(text.data(), length);
  // The text may be a password: no copy of it stays behind in freed memory.
  platform::WipeMemory(text.data(), text.size());
  return result;
}

void Win32DialogContext::SetItemText(int id, const std::string& text) {
  ::SetDlgItemTextA(m_dialog, id, text.c_str());
}

void Win32DialogContext::EnableItem(int id, bool enable) {
  ::EnableWindow(::GetDlgItem(m_dialog, id), enable ? TRUE : FALSE);
}

void Win32DialogContext::CheckItem(int id, bool checked) {
  ::CheckDlgButton(m_dialog, id, checked ? BST_CHECKED : BST_UNCHECKED);
}

void Win32DialogContext::CheckRadio(int firstId, int lastId, int checkedId) {
  ::CheckRadioButton(m_dialog, firstId, lastId, checkedId);
}

// WM_NEXTDLGCTL rather than SetFocus, so that the dialog manager keeps the default button in step
// with the focus.
void Win32DialogContext::FocusItem(int id) {
  ::SendMessageA(m_dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(::GetDlgItem(m_dialog, id)),
                 TRUE);
}

void Win32DialogContext::EndDialog(int result) { ::EndDialog(m_dialog, result); }

AlertOwner Win32DialogContext::AsOwner() { return AlertOwner::Window(m_dialog); }

void Win32DialogContext::LimitText(int id, int maxChars) {
  ::SendDlgItemMessageA(m_dialog, id, EM_LIMITTEXT, static_cast<WPARAM>(maxChars), 0);
}

void Win32DialogContext::SetTitle(const std::string& title) {
  ::SetWindowTextA(m_dialog, title.c_str());
}

void Win32DialogContext::AddListItem(int id, const std::string& text) {
  ::SendDlgItemMessageA(m_dialog, id, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void Win32DialogContext::SetListSelection(int id, int index) {
  ::SendDlgItemMessageA(m_dialog, id, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

// LB_ERR, which is -1, when nothing is selected.
int Win32DialogContext::GetListSelection(int id) {
  return static_cast<int>(::SendDlgItemMessageA(m_dialog, id, LB_GETCURSEL, 0, 0));
}

int RunControllerModal(HWND owner, DialogController& controller) {
  return static_cast<int>(RunModalDialog(owner, controller.TemplateIndex(), &ControllerDialogProc,
                                         reinterpret_cast<LPARAM>(&controller)));
}

int Win32DialogRunner::RunModal(DialogController& controller) {
  return RunControllerModal(TheDialogSurroundings().Owner(), controller);
}

}  // namespace tallyfold::win32

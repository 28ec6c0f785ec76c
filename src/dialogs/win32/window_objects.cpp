#include "dialogs/win32/window_objects.h"

#include <vector>

#include "dialogs/win32/dialog_runner.h"
#include "store/diagnostic_log.h"

namespace tallyfold::win32 {
namespace {

int HandleValue(HWND window) { return static_cast<int>(reinterpret_cast<INT_PTR>(window)); }

}  // namespace

InstanceSubclasser& Subclasser() {
  static InstanceSubclasser subclasser;
  return subclasser;
}

void InstanceSubclasser::SubclassWindow(HWND window, WNDPROC procedure, WindowBaseClass* object) {
  m_windowObjects[window] = object;
  const auto saved = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure)));
  m_wndProcSaved[window] = saved;
}

bool InstanceSubclasser::UnsubclassWindow(HWND window) {
  const auto saved = m_wndProcSaved.find(window);
  if (saved == m_wndProcSaved.end()) return false;
  if (::SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(saved->second)) == 0) {
    return false;
  }
  m_wndProcSaved.erase(saved);
  m_windowObjects.erase(window);
  return true;
}

WindowBaseClass* InstanceSubclasser::LookupObject(HWND window) const {
  const auto found = m_windowObjects.find(window);
  return found == m_windowObjects.end() ? nullptr : found->second;
}

bool InstanceSubclasser::IsRegistered(HWND window) const {
  return m_windowObjects.count(window) != 0 || m_wndProcSaved.count(window) != 0;
}

LRESULT InstanceSubclasser::CallOldProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const auto saved = m_wndProcSaved.find(window);
  if (saved == m_wndProcSaved.end()) {
    WriteLog("InstanceSubclasser::CallOldProc: No m_wndProcSaved hWnd %i", HandleValue(window));
    return 0;
  }
  const WNDPROC procedure = saved->second;
  // The window leaves the registry before it is gone.
  if (message == WM_DESTROY || message == WM_NCDESTROY) UnsubclassWindow(window);
  return ::CallWindowProcA(procedure, window, message, wParam, lParam);
}

LRESULT CALLBACK SubclassWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowBaseClass* object = Subclasser().LookupObject(window);
  if (object == nullptr) return Subclasser().CallOldProc(window, message, wParam, lParam);
  return object->WindowProc(message, wParam, lParam);
}

WindowBaseClass::~WindowBaseClass() {
  if (m_hWnd != nullptr && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
  m_hWnd = nullptr;
}

void WindowBaseClass::Attach(HWND window) {
  if (!::IsWindow(window)) return;
  m_hWnd = window;
  Subclasser().SubclassWindow(window, &SubclassWndProc, this);
}

LRESULT WindowBaseClass::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND window = m_hWnd;
  switch (message) {
    case WM_DESTROY: OnDestroy(); break;
    case WM_SETFOCUS: OnSetFocus(); break;
    case WM_KILLFOCUS: OnKillFocus(); break;
    case WM_PAINT: OnPaint(wParam); break;
    case WM_SYSCOLORCHANGE: OnSysColorChange(); break;
    case WM_SETTINGCHANGE: onSettingChange(reinterpret_cast<const char*>(lParam)); break;
    case WM_COMMAND:
      OnCommand(LOWORD(wParam), reinterpret_cast<HWND>(lParam), HIWORD(wParam));
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      OnLButtonDown(message == WM_LBUTTONDBLCLK, static_cast<short>(LOWORD(lParam)),
                    static_cast<short>(HIWORD(lParam)), static_cast<UINT>(wParam));
      break;
    case WM_CHAR: wParam = OnChar(wParam & 0xFF); break;
    case WM_KEYDOWN: wParam = OnKeyDown(wParam & 0xFF); break;
    case WM_NOTIFY: return OnNotify(static_cast<int>(wParam), reinterpret_cast<NMHDR*>(lParam));
    default: break;
  }
  return Subclasser().CallOldProc(window, message, wParam, lParam);
}

void WindowBaseClass::TakeFocus() { ::SetFocus(m_hWnd); }
void WindowBaseClass::onSettingChange(const char* section) {
  WriteLog("WindowBaseClass::onSettingChange: pszSection %s", section != nullptr ? section : "");
}
void WindowBaseClass::OnPaint(WPARAM) {}
void WindowBaseClass::OnDestroy() {}
void WindowBaseClass::OnCommand(int, HWND, UINT) {}
LRESULT WindowBaseClass::OnNotify(int controlId, NMHDR* header) {
  WriteLog("WindowBaseClass::OnNotify: idCtrl %d", controlId);
  return Subclasser().CallOldProc(m_hWnd, WM_NOTIFY, static_cast<WPARAM>(controlId),
                                  reinterpret_cast<LPARAM>(header));
}
void WindowBaseClass::OnLButtonDown(bool doubleClick, int x, int y, UINT keyFlags) {
  WriteLog("WindowBaseClass::OnLButtonDown: fDoubleClick %i x %i y %i keyFlags %i",
           doubleClick ? 1 : 0, x, y, static_cast<int>(keyFlags));
}
void WindowBaseClass::OnSysColorChange() { WriteLog("WindowBaseClass::OnSysColorChange: "); }
void WindowBaseClass::OnTimer(UINT_PTR timerId) {
  WriteLog("WindowBaseClass::OnTimer: id %i", static_cast<int>(timerId));
}
void WindowBaseClass::OnSetFocus() { WriteLog("WM_SETFOCUS %i", HandleValue(m_hWnd)); }
void WindowBaseClass::OnKillFocus() { WriteLog("WM_KILLFOCUS %i", HandleValue(m_hWnd)); }
WPARAM WindowBaseClass::OnChar(WPARAM character) { return character; }
WPARAM WindowBaseClass::OnKeyDown(WPARAM keyCode) { return keyCode; }

INT_PTR DialogBaseClass::OnDialogDefault(UINT, WPARAM, LPARAM) { return 0; }
INT_PTR DialogBaseClass::OnInitDialog(HWND, LPARAM) {
  WriteLog("DialogBaseClass::OnInitDialog");
  return 1;
}
INT_PTR DialogBaseClass::OnDialogCommand(int id, HWND, UINT) {
  if (id == IDOK || id == IDCANCEL) ::EndDialog(m_hWnd, id);
  return 0;
}
INT_PTR DialogBaseClass::OnDialogNotify(int, NMHDR*) { return 1; }
INT_PTR DialogBaseClass::OnDrawItem(int, DRAWITEMSTRUCT*) { return 0; }
INT_PTR DialogBaseClass::OnCtlColorEdit(HDC, HWND) { return 0; }
INT_PTR DialogBaseClass::OnEraseBkgnd(HDC) { return 0; }

INT_PTR DialogBaseClass::DialogMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: return OnInitDialog(reinterpret_cast<HWND>(wParam), lParam);
    case WM_COMMAND:
      return OnDialogCommand(LOWORD(wParam), reinterpret_cast<HWND>(lParam), HIWORD(wParam));
    case WM_NOTIFY:
      return OnDialogNotify(static_cast<int>(wParam), reinterpret_cast<NMHDR*>(lParam));
    case WM_DRAWITEM:
      return OnDrawItem(static_cast<int>(wParam), reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
    case WM_CTLCOLOREDIT:
      return OnCtlColorEdit(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_ERASEBKGND: return OnEraseBkgnd(reinterpret_cast<HDC>(wParam));
    default: return OnDialogDefault(message, wParam, lParam);
  }
}

INT_PTR DialogBaseClass::doModal(HWND parent, int index) {
  const int own = index == 0 ? GetTemplateIndex() : index;
  try {
    return RunModalDialog(parent, own, &DialogBaseProc, reinterpret_cast<LPARAM>(this));
  } catch (...) {
    WriteLog("Exception in DialogBaseClass::doModal %d (%#x)\n", own, own);
    if (::IsWindow(m_hWnd)) ::EndDialog(m_hWnd, -1);
    if (parent != nullptr) ::EnableWindow(parent, TRUE);
    throw;
  }
}

HWND DialogBaseClass::DoModeless(HWND parent, int index) {
  const int own = index == -1 ? GetTemplateIndex() : index;
  try {
    return RunModelessDialog(parent, own, &DialogBaseProc, reinterpret_cast<LPARAM>(this));
  } catch (...) {
    WriteLog("Exception in DialogBaseClass::DoModeless %d (%#x)\n", own, own);
    if (::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
    if (parent != nullptr) ::EnableWindow(parent, TRUE);
    throw;
  }
}

HWND DialogBaseClass::GetItem(int id) const { return ::GetDlgItem(m_hWnd, id); }

void DialogBaseClass::SetItemText(int id, const std::string& text) {
  const HWND item = GetItem(id);
  ::LockWindowUpdate(item);
  ::SetWindowTextA(item, text.c_str());
  ::LockWindowUpdate(nullptr);
}

std::string DialogBaseClass::GetItemText(int id) const {
  const auto length = ::SendMessageA(GetItem(id), WM_GETTEXTLENGTH, 0, 0);
  std::vector<char> text(static_cast<std::size_t>(length) + 1);
  ::GetDlgItemTextA(m_hWnd, id, text.data(), static_cast<int>(text.size()));
  return text.data();
}

INT_PTR CALLBACK DialogBaseProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    reinterpret_cast<DialogBaseClass*>(lParam)->Attach(window);
  }
  auto* object = dynamic_cast<DialogBaseClass*>(Subclasser().LookupObject(window));
  if (object == nullptr) return 0;
  return object->DialogMessage(message, wParam, lParam);
}

}  // namespace tallyfold::win32

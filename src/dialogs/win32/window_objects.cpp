/*
 * Binds windows to C++ objects by swapping the window's procedure and keeping the object and the
 * earlier procedure in one shared registry. A message to a bound window enters
 * SubclassedWindowProc, which finds the object and calls its WindowProc; the handler runs first,
 * and CallOldProc then passes the message on. A dialog is bound at WM_INITDIALOG, so from then on
 * its messages meet the window handlers first and come back through DialogObjectProc to the dialog
 * handlers. The registry entry is given up at WM_DESTROY.
 */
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

// The object is entered before the procedure is swapped, so a message that reaches the new
// procedure finds it. Bind a window once: a second call would save the new procedure as its own
// predecessor, and CallOldProc would call it without end.
void InstanceSubclasser::SubclassWindow(HWND window, WNDPROC procedure, WindowObject* object) {
  m_objects[window] = object;
  const auto saved = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure)));
  m_savedProcedures[window] = saved;
}

// Puts the earlier procedure back and then drops both entries. False when the window was not bound
// or Windows refuses the swap; in the second case both entries stay, so messages still find their
// object.
bool InstanceSubclasser::UnsubclassWindow(HWND window) {
  const auto saved = m_savedProcedures.find(window);
  if (saved == m_savedProcedures.end()) return false;
  if (::SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(saved->second)) == 0) {
    return false;
  }
  m_savedProcedures.erase(saved);
  m_objects.erase(window);
  return true;
}

WindowObject* InstanceSubclasser::LookupObject(HWND window) const {
  const auto found = m_objects.find(window);
  return found == m_objects.end() ? nullptr : found->second;
}

bool InstanceSubclasser::IsRegistered(HWND window) const {
  return m_objects.count(window) != 0 || m_savedProcedures.count(window) != 0;
}

LRESULT InstanceSubclasser::CallOldProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const auto saved = m_savedProcedures.find(window);
  if (saved == m_savedProcedures.end()) {
    WriteLog("InstanceSubclasser::CallOldProc: No m_wndProcSaved hWnd %i", HandleValue(window));
    return 0;
  }
  // Copied out of the map first, because UnsubclassWindow erases the entry that saved points to.
  // After WM_DESTROY the window has its earlier procedure again, so WM_NCDESTROY normally no
  // longer comes through here.
  const WNDPROC procedure = saved->second;
  // The window leaves the registry before it is gone.
  if (message == WM_DESTROY || message == WM_NCDESTROY) UnsubclassWindow(window);
  return ::CallWindowProcA(procedure, window, message, wParam, lParam);
}

LRESULT CALLBACK SubclassedWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowObject* object = Subclasser().LookupObject(window);
  if (object == nullptr) return Subclasser().CallOldProc(window, message, wParam, lParam);
  return object->WindowProc(message, wParam, lParam);
}

WindowObject::~WindowObject() {
  if (m_handle != nullptr && ::IsWindow(m_handle)) ::DestroyWindow(m_handle);
  m_handle = nullptr;
}

void WindowObject::Attach(HWND window) {
  if (!::IsWindow(window)) return;
  m_handle = window;
  Subclasser().SubclassWindow(window, &SubclassedWindowProc, this);
}

LRESULT WindowObject::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND window = m_handle;
  switch (message) {
    case WM_DESTROY: OnDestroy(); break;
    case WM_SETFOCUS: OnSetFocus(); break;
    case WM_KILLFOCUS: OnKillFocus(); break;
    case WM_PAINT: OnPaint(wParam); break;
    case WM_SYSCOLORCHANGE: OnSysColorChange(); break;
    case WM_SETTINGCHANGE: OnSettingChange(reinterpret_cast<const char*>(lParam)); break;
    case WM_COMMAND:
      OnCommand(LOWORD(wParam), reinterpret_cast<HWND>(lParam), HIWORD(wParam));
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // The coordinates are signed: a low word of 0xFFFF means x = -1, not 65535, as can happen
      // while the mouse is captured.
      OnLButtonDown(message == WM_LBUTTONDBLCLK, static_cast<short>(LOWORD(lParam)),
                    static_cast<short>(HIWORD(lParam)), static_cast<UINT>(wParam));
      break;
    // The handler's return value replaces wParam for the earlier procedure, so an override can
    // change the key; only the low byte is handed over.
    case WM_CHAR: wParam = OnChar(wParam & 0xFF); break;
    case WM_KEYDOWN: wParam = OnKeyDown(wParam & 0xFF); break;
    // This case returns without the call below: the base OnNotify makes that call itself, and an
    // override that leaves it out keeps the message from the earlier procedure.
    case WM_NOTIFY: return OnNotify(static_cast<int>(wParam), reinterpret_cast<NMHDR*>(lParam));
    default: break;
  }
  return Subclasser().CallOldProc(window, message, wParam, lParam);
}

void WindowObject::TakeFocus() { ::SetFocus(m_handle); }
void WindowObject::OnSettingChange(const char* section) {
  WriteLog("WindowBaseClass::onSettingChange: pszSection %s", section != nullptr ? section : "");
}
void WindowObject::OnPaint(WPARAM) {}
void WindowObject::OnDestroy() {}
void WindowObject::OnCommand(int, HWND, UINT) {}
LRESULT WindowObject::OnNotify(int controlId, NMHDR* header) {
  WriteLog("WindowBaseClass::OnNotify: idCtrl %d", controlId);
  return Subclasser().CallOldProc(m_handle, WM_NOTIFY, static_cast<WPARAM>(controlId),
                                  reinterpret_cast<LPARAM>(header));
}
void WindowObject::OnLButtonDown(bool doubleClick, int x, int y, UINT keyFlags) {
  WriteLog("WindowBaseClass::OnLButtonDown: fDoubleClick %i x %i y %i keyFlags %i",
           doubleClick ? 1 : 0, x, y, static_cast<int>(keyFlags));
}
void WindowObject::OnSysColorChange() { WriteLog("WindowBaseClass::OnSysColorChange: "); }
void WindowObject::OnTimer(UINT_PTR timerId) {
  WriteLog("WindowBaseClass::OnTimer: id %i", static_cast<int>(timerId));
}
void WindowObject::OnSetFocus() { WriteLog("WM_SETFOCUS %i", HandleValue(m_handle)); }
void WindowObject::OnKillFocus() { WriteLog("WM_KILLFOCUS %i", HandleValue(m_handle)); }
WPARAM WindowObject::OnChar(WPARAM character) { return character; }
WPARAM WindowObject::OnKeyDown(WPARAM keyCode) { return keyCode; }

INT_PTR DialogObject::OnDialogDefault(UINT, WPARAM, LPARAM) { return 0; }
INT_PTR DialogObject::OnInitDialog(HWND, LPARAM) {
  WriteLog("DialogBaseClass::OnInitDialog");
  return 1;
}
INT_PTR DialogObject::OnDialogCommand(int id, HWND, UINT) {
  if (id == IDOK || id == IDCANCEL) ::EndDialog(m_handle, id);
  return 0;
}
INT_PTR DialogObject::OnDialogNotify(int, NMHDR*) { return 1; }
INT_PTR DialogObject::OnDrawItem(int, DRAWITEMSTRUCT*) { return 0; }
INT_PTR DialogObject::OnCtlColorEdit(HDC, HWND) { return 0; }
INT_PTR DialogObject::OnEraseBkgnd(HDC) { return 0; }

INT_PTR DialogObject::DialogMessage(UINT message, WPARAM wParam, LPARAM lParam) {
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

INT_PTR DialogObject::RunModal(HWND parent, int index) {
  // Zero means the object's own template here, while RunModeless uses -1: index 0 passed there
  // asks for template 0 itself.
  const int own = index == 0 ? GetTemplateIndex() : index;
  try {
    return RunModalDialog(parent, own, &DialogObjectProc, reinterpret_cast<LPARAM>(this));
  } catch (...) {
    // Windows disables the owner while a modal dialog runs; it is enabled again before the
    // exception goes on, or the person could not use it.
    WriteLog("Exception in DialogBaseClass::doModal %d (%#x)\n", own, own);
    if (::IsWindow(m_handle)) ::EndDialog(m_handle, -1);
    if (parent != nullptr) ::EnableWindow(parent, TRUE);
    throw;
  }
}

HWND DialogObject::RunModeless(HWND parent, int index) {
  const int own = index == -1 ? GetTemplateIndex() : index;
  try {
    return RunModelessDialog(parent, own, &DialogObjectProc, reinterpret_cast<LPARAM>(this));
  } catch (...) {
    WriteLog("Exception in DialogBaseClass::DoModeless %d (%#x)\n", own, own);
    if (::IsWindow(m_handle)) ::DestroyWindow(m_handle);
    if (parent != nullptr) ::EnableWindow(parent, TRUE);
    throw;
  }
}

HWND DialogObject::GetItem(int id) const { return ::GetDlgItem(m_handle, id); }

void DialogObject::SetItemText(int id, const std::string& text) {
  const HWND item = GetItem(id);
  ::LockWindowUpdate(item);
  ::SetWindowTextA(item, text.c_str());
  ::LockWindowUpdate(nullptr);
}

std::string DialogObject::GetItemText(int id) const {
  const auto length = ::SendMessageA(GetItem(id), WM_GETTEXTLENGTH, 0, 0);
  // One more byte for the terminator: a text of 5 characters needs 6. The buffer starts zeroed, so
  // a missing control gives an empty string.
  std::vector<char> text(static_cast<std::size_t>(length) + 1);
  ::GetDlgItemTextA(m_handle, id, text.data(), static_cast<int>(text.size()));
  return text.data();
}

INT_PTR CALLBACK DialogObjectProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    // For this message lParam is the object pointer that RunModal or RunModeless passed in; later
    // messages use lParam for other things, so the registry supplies the object.
    reinterpret_cast<DialogObject*>(lParam)->Attach(window);
  }
  auto* object = dynamic_cast<DialogObject*>(Subclasser().LookupObject(window));
  // Messages before WM_INITDIALOG find no object yet, and WM_DESTROY normally finds none any more
  // because CallOldProc has already removed the entry; both are left to the default handling.
  if (object == nullptr) return 0;
  return object->DialogMessage(message, wParam, lParam);
}

}  // namespace tallyfold::win32

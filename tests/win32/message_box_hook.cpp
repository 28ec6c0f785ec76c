#include "message_box_hook.h"

namespace tallyfold::win32test {
namespace {

MessageBoxHook* g_active = nullptr;

std::string TextOf(HWND window) {
  char text[2048] = {};
  ::GetWindowTextA(window, text, sizeof text);
  return text;
}

bool IsDialogWindow(HWND window) {
  char name[32] = {};
  ::GetClassNameA(window, name, sizeof name);
  return std::string(name) == "#32770";
}

}  // namespace

MessageBoxHook::MessageBoxHook() {
  g_active = this;
  m_hook = ::SetWindowsHookExA(WH_CBT, &MessageBoxHook::Hook, nullptr, ::GetCurrentThreadId());
}

MessageBoxHook::~MessageBoxHook() {
  if (m_hook != nullptr) ::UnhookWindowsHookEx(m_hook);
  g_active = nullptr;
}

LRESULT CALLBACK MessageBoxHook::Hook(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE && g_active != nullptr && IsDialogWindow(reinterpret_cast<HWND>(wParam))) {
    g_active->Answer(reinterpret_cast<HWND>(wParam));
  }
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

void MessageBoxHook::Answer(HWND box) {
  if (m_ignored.count(box) != 0) return;
  if (inspect) inspect(box);
  SeenBox seenBox{TextOf(box), TextOf(::GetDlgItem(box, 0xFFFF))};
  const LRESULT defaultId = ::SendMessageA(box, DM_GETDEFID, 0, 0);
  if (HIWORD(defaultId) == DC_HASDEFID) seenBox.defaultId = LOWORD(defaultId);
  // The icon of a message box: control stc1 under Wine, 20 on Windows. The box is not shown
  // yet, so its controls are looked at by their style.
  for (const int iconId : {0x0440, 20}) {
    const HWND icon = ::GetDlgItem(box, iconId);
    if (icon != nullptr && (::GetWindowLongA(icon, GWL_STYLE) & WS_VISIBLE) != 0 &&
        ::SendMessageA(icon, STM_GETICON, 0, 0) != 0) {
      seenBox.hasIcon = true;
    }
  }
  seen.push_back(seenBox);
  int button = IDOK;
  if (!m_presses.empty()) {
    button = m_presses.front();
    m_presses.pop_front();
  } else if (::GetDlgItem(box, IDOK) == nullptr) {
    button = IDCANCEL;
  }
  // Posted, so the box has finished activating when it is pressed.
  if (button == EnterKey) {
    ::PostMessageA(box, WM_KEYDOWN, VK_RETURN, 1);
    return;
  }
  ::PostMessageA(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                 reinterpret_cast<LPARAM>(::GetDlgItem(box, button)));
}

}  // namespace tallyfold::win32test

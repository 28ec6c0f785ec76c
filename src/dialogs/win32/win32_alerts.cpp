/*
 * Shows an Alert as a system message box: its buttons, icon and default button become one set of
 * flags, and the button pressed is translated back into an AlertResult.
 */
#include "dialogs/win32/win32_alerts.h"

namespace tallyfold::win32 {
namespace {

UINT ButtonFlags(AlertButtons buttons) {
  switch (buttons) {
    case AlertButtons::OkCancel: return MB_OKCANCEL;
    case AlertButtons::YesNo: return MB_YESNO;
    case AlertButtons::YesNoCancel: return MB_YESNOCANCEL;
    case AlertButtons::RetryCancel: return MB_RETRYCANCEL;
    default: return MB_OK;
  }
}

UINT IconFlags(AlertIcon icon) {
  switch (icon) {
    case AlertIcon::Information: return MB_ICONINFORMATION;
    case AlertIcon::Warning: return MB_ICONWARNING;
    case AlertIcon::Error: return MB_ICONERROR;
    case AlertIcon::Question: return MB_ICONQUESTION;
    default: return 0;
  }
}

// Counts from 1; any value other than 2 or 3 gives the first button.
UINT DefaultButtonFlags(int defaultButton) {
  switch (defaultButton) {
    case 2: return MB_DEFBUTTON2;
    case 3: return MB_DEFBUTTON3;
    default: return MB_DEFBUTTON1;
  }
}

}  // namespace

AlertResult Win32Alerts::Show(const Alert& alert) {
  HWND owner = nullptr;
  // The handle is read at each call, not kept from an earlier one. Other owner kinds leave null, a
  // box without an owner.
  if (alert.owner.kind == AlertOwner::Kind::MainWindow) owner = *m_mainWindow;
  if (alert.owner.kind == AlertOwner::Kind::Window) owner = static_cast<HWND>(alert.owner.window);
  // The three flag groups use separate bits: YesNo, Warning and button 2 give 0x4 | 0x30 | 0x100 =
  // 0x134.
  const int pressed = ::MessageBoxA(owner, alert.text.c_str(), alert.caption.c_str(),
                                    ButtonFlags(alert.buttons) | IconFlags(alert.icon) |
                                        DefaultButtonFlags(alert.defaultButton));
  switch (pressed) {
    case IDCANCEL: return AlertResult::Cancel;
    case IDRETRY: return AlertResult::Retry;
    case IDYES: return AlertResult::Yes;
    case IDNO: return AlertResult::No;
    // IDOK comes here, and so does 0, returned when the box could not be shown.
    default: return AlertResult::Ok;
  }
}

void Win32Alerts::Beep() { ::MessageBeep(MB_OK); }

}  // namespace tallyfold::win32

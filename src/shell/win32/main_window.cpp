#include "shell/win32/main_window.h"

#include <string>

#include "register/win32/register_window.h"
#include "shell/dialog_templates.h"
#include "shell/win32/about_intro.h"
#include "shell/win32/app.h"
#include "shell/win32/dialog_runner.h"
#include "store/diagnostic_log.h"
#include "values/fixed_text.h"

namespace tallyfold::win32 {
namespace {

enum Command : int {
  CmdAbout = 1000,
  CmdQuit = 1001,
  CmdViewAll = 1011,
  CmdViewCurrent = 1012,
  CmdHelp = 1016,
  CmdCalculator = 1022,
  CmdExit = 1023,
  CmdFirstDateFormat = DateFormatCommandBase,
  CmdLastDateFormat = DateFormatCommandBase + 3,
};

void OnCreate(HWND window) {
  App& app = TheApp();
  RegisterHotLinkText(app.instance, "HAND", 0);
  app.dialogBrush = static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
  app.menu = ::GetMenu(window);
  ::CheckMenuItem(app.menu, DateFormatCommandBase + app.dates.GetDateFormat(),
                  MF_BYCOMMAND | MF_CHECKED);
  const HMENU system = ::GetSystemMenu(window, FALSE);
  for (UINT command : {SC_SIZE, SC_MAXIMIZE, SC_RESTORE}) {
    ::DeleteMenu(system, command, MF_BYCOMMAND);
  }
}

void OnPaint(HWND window) {
  App& app = TheApp();
  PAINTSTRUCT paint;
  const HDC dc = ::BeginPaint(window, &paint);
  const HGDIOBJ old = ::SelectObject(dc, app.fonts.arial13);
  DrawRegisterFrame(dc);
  if (app.firstPaint) {
    app.firstPaint = false;
    for (HWND edit : app.gridEdits) {
      ::SendMessageA(edit, WM_SETFONT, reinterpret_cast<WPARAM>(app.fonts.arial13), TRUE);
    }
    DrawRegisterCaptions(dc);
    // The start-up choice of an account comes here; until then the register opens empty.
  } else {
    DrawRegisterCaptions(dc);
  }
  ::SelectObject(dc, old);
  ::EndPaint(window, &paint);
}

void OnSize(HWND window, WPARAM sizeType) {
  App& app = TheApp();
  app.gridOffsetX = sizeType == SIZE_RESTORED
                        ? 0
                        : layout::CentredOffset(::GetSystemMetrics(SM_CXSCREEN), app.frameWidth);
  app.options.SetWindowState(static_cast<int>(sizeType));
  ::GetWindowRect(window, &app.frameRect);
  PositionGridControls();
}

void OnMoving(const RECT& proposed) {
  App& app = TheApp();
  app.frameRect = proposed;
  app.options.SetWindowRect(proposed.left, proposed.top, proposed.right - proposed.left,
                            proposed.bottom - proposed.top);
}

void SetViewCheck(int id) {
  App& app = TheApp();
  ::CheckMenuItem(app.menu, app.viewCheckId, MF_BYCOMMAND | MF_UNCHECKED);
  app.viewCheckId = id;
  ::CheckMenuItem(app.menu, id, MF_BYCOMMAND | MF_CHECKED);
  app.account.list.view = id == CmdViewAll ? ViewFilter::All : ViewFilter::Current;
}

void SetDateFormatCheck(int id) {
  App& app = TheApp();
  ::CheckMenuItem(app.menu, DateFormatCommandBase + app.dates.GetDateFormat(),
                  MF_BYCOMMAND | MF_UNCHECKED);
  app.dates.SetDateFormat(id - DateFormatCommandBase);
  ::CheckMenuItem(app.menu, id, MF_BYCOMMAND | MF_CHECKED);
}

// Returns false for ids the main window does not handle.
bool OnCommand(HWND window, int id) {
  App& app = TheApp();
  if (id >= CmdFirstDateFormat && id <= CmdLastDateFormat) {
    SetDateFormatCheck(id);
    return true;
  }
  switch (id) {
    case CmdAbout:
      RunModalDialog(window, AboutDialog, &AboutDialogProc, 0);
      return true;
    case CmdQuit:
      ::PostMessageA(window, WM_CLOSE, 0, 0);
      return true;
    case CmdViewAll:
    case CmdViewCurrent:
      SetViewCheck(id);
      return true;
    case CmdHelp:
      OpenHelpPage(window);
      return true;
    case CmdCalculator:
      LaunchCalculator(window);
      return true;
    case CmdExit:
      ::PostMessageA(window, WM_CLOSE, 0, 0);
      return true;
    default:
      (void)app;
      return false;
  }
}

}  // namespace

bool RegisterMainWindowClass(HINSTANCE instance) {
  WNDCLASSA main{};
  main.style = CS_HREDRAW | CS_VREDRAW;
  main.lpfnWndProc = &MainWndProc;
  main.hInstance = instance;
  main.hIcon = ::LoadIconA(instance, "CheckIcon");
  main.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
  main.hbrBackground = static_cast<HBRUSH>(::GetStockObject(LTGRAY_BRUSH));
  main.lpszMenuName = "CHECKMENU";
  main.lpszClassName = MainWindowClass;
  return ::RegisterClassA(&main) != 0;
}

void UpdateTitle(HWND window, bool withAccount) {
  std::string title = ProductName;
  if (withAccount) {
    title += " - [";
    title += FieldText(TheApp().account.header.accountName);
    title += "]";
  }
  ::SetWindowTextA(window, title.c_str());
}

LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  App& app = TheApp();
  switch (message) {
    case WM_CREATE:
      OnCreate(window);
      return 0;
    case WM_PAINT:
      OnPaint(window);
      return 0;
    case WM_SIZE:
      OnSize(window, wParam);
      return 0;
    case WM_MOVING:
      OnMoving(*reinterpret_cast<RECT*>(lParam));
      return 0;
    case WM_SIZING:
      *reinterpret_cast<RECT*>(lParam) = app.frameRect;
      return 0;
    case WM_GETMINMAXINFO: {
      auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
      info->ptMinTrackSize.x = app.minTrackSize.cx;
      info->ptMinTrackSize.y = app.minTrackSize.cy;
      return 0;
    }
    case WM_SETFOCUS:
      // The register takes the focus back once an account is open; before that there is
      // nothing to focus.
      return 0;
    case WM_INITMENUPOPUP:
      // Opening a menu closes the Find dialog once it exists.
      return 0;
    case WM_COMMAND:
      app.menu = ::GetMenu(window);
      if (OnCommand(window, LOWORD(wParam))) return 0;
      break;
    case WM_CLOSE:
      ::DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      app.options.SaveOptions(app.account.currentAccountPath);
      ::PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return ::DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace tallyfold::win32

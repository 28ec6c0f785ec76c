#include "register/win32/register_window.h"

#include "register/event_msg.h"
#include "register/multi_records.h"
#include "register/register_layout.h"
#include "platform/system_errors.h"
#include "register/wheel_accumulator.h"
#include "shell/win32/app.h"
#include "shell/win32/main_window.h"
#include "shell/win32/single_instance.h"
#include "store/diagnostic_log.h"

namespace tallyfold::win32 {
namespace {

DWORD AlignStyle(layout::FieldAlign align) {
  switch (align) {
    case layout::FieldAlign::Center: return ES_CENTER;
    case layout::FieldAlign::Right: return ES_RIGHT;
    default: return ES_LEFT;
  }
}

DWORD FieldStyle(int field) {
  const layout::FieldGeometry& f = layout::Fields[static_cast<std::size_t>(field)];
  DWORD style = WS_CHILD | WS_VISIBLE | WS_BORDER | AlignStyle(f.align);
  if (f.upperCase) style |= ES_UPPERCASE;
  if (f.noHideSelection) style |= ES_NOHIDESEL;
  return style;
}

HWND CreateEdit(HWND parent, HINSTANCE instance, int id, const layout::Box& box, DWORD style) {
  return ::CreateWindowExA(0, "edit", nullptr, style, box.x, box.y, box.width, box.height, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
}

// Draws a polyline from point to point; its last point is not painted.
void Polyline(HDC dc, HPEN pen, std::initializer_list<POINT> points) {
  const HGDIOBJ old = ::SelectObject(dc, pen);
  auto point = points.begin();
  ::MoveToEx(dc, point->x, point->y, nullptr);
  for (++point; point != points.end(); ++point) ::LineTo(dc, point->x, point->y);
  ::SelectObject(dc, old);
}

}  // namespace

HWND CreateMainWindow(HINSTANCE instance, int showCode) {
  App& app = TheApp();
  const int sizingX = ::GetSystemMetrics(SM_CXFRAME);
  const int sizingY = ::GetSystemMetrics(SM_CYFRAME);
  app.minTrackSize.cx = layout::MinTrackBaseWidth + 2 * sizingX;
  app.minTrackSize.cy = layout::FrameHeight + ::GetSystemMetrics(SM_CYCAPTION) +
                        ::GetSystemMetrics(SM_CYMENU) + 2 * sizingY;
  app.frameWidth = layout::FrameBaseWidth - 2 * sizingX;

  const int screenWidth = ::GetSystemMetrics(SM_CXSCREEN);
  const int screenHeight = ::GetSystemMetrics(SM_CYSCREEN);
  app.gridOffsetX = layout::CentredOffset(screenWidth, app.frameWidth);
  const int top = (screenHeight - app.options.WindowHeight()) / 2;

  const HWND window = ::CreateWindowExA(
      0, MainWindowClass, ProductName, WS_OVERLAPPEDWINDOW & ~WS_MAXIMIZEBOX, app.gridOffsetX,
      top, app.options.WindowWidth(), app.options.WindowHeight(), nullptr, nullptr, instance,
      nullptr);
  if (window == nullptr) return nullptr;
  app.mainWindow = window;
  SetSharedMainWindow(window);

  for (int index = 0; index < layout::RowEditCount; ++index) {
    const int field = layout::FieldOfIndex(index);
    app.gridEdits[index] = CreateEdit(window, instance, layout::FirstGridId + index,
                                      layout::GridControlBox(index, app.gridOffsetX),
                                      FieldStyle(field));
    const int limit = layout::Fields[static_cast<std::size_t>(field)].textLimit;
    if (limit > 0) ::SendMessageA(app.gridEdits[index], EM_LIMITTEXT, limit, 0);
  }
  const DWORD boxStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | ES_RIGHT;
  for (int index : {layout::RowEditCount, layout::RowEditCount + 1}) {
    app.gridEdits[index] = CreateEdit(window, instance, layout::FirstGridId + index,
                                      layout::GridControlBox(index, app.gridOffsetX), boxStyle);
  }
  app.scrollBar = ::CreateWindowExA(
      0, "scrollbar", nullptr, WS_CHILD | WS_VISIBLE | SBS_VERT,
      app.gridOffsetX + layout::ScrollBar.x, layout::ScrollBar.y, layout::ScrollBar.width,
      layout::ScrollBar.height, window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(-1)),
      instance, nullptr);
  ::SetScrollRange(app.scrollBar, SB_CTL, 0, 0, FALSE);
  ::SetScrollPos(app.scrollBar, SB_CTL, 0, TRUE);

  app.standardEditProc =
      reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(app.gridEdits[0], GWLP_WNDPROC));
  for (HWND edit : app.gridEdits) {
    ::SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&GridEditProc));
  }

  // The register's controller; it finds the controls through the grid view.
  RegisterHooks hooks;
  hooks.updateTitleWithoutAccount = [window] { UpdateTitle(window, false); };
  hooks.closeFindDialog = [] { TheApp().findDialog.Close(); };
  hooks.systemErrors = &platform::SystemErrorSource();
  app.grid = std::make_unique<MultiRecords>(app.gridView, app.alerts, app.dates, app.account,
                                            app.dataFile, std::move(hooks));
  app.commands = std::make_unique<AccountCommands>(
      app.account, *app.grid, app.dataFile, app.alerts, app.dates, app.dialogRunner,
      app.locations, app.options, app.crypto, MakeAccountCommandHooks(window));
  app.undo = std::make_unique<UndoCommands>(app.account, *app.grid, app.gridView, app.dataFile,
                                            app.alerts, app.dates,
                                            [window] { UpdateTitle(window, true); });

  ::ShowWindow(window, SW_SHOWNORMAL);
  app.options.SetWindowState(showCode);
  return window;
}

void PositionGridControls() {
  App& app = TheApp();
  for (int index = 0; index < layout::GridEditCount; ++index) {
    const layout::Box box = layout::GridControlBox(index, app.gridOffsetX);
    ::MoveWindow(app.gridEdits[index], box.x, box.y, box.width, box.height, TRUE);
  }
  ::MoveWindow(app.scrollBar, app.gridOffsetX + layout::ScrollBar.x, layout::ScrollBar.y,
               layout::ScrollBar.width, layout::ScrollBar.height, TRUE);
}

void DrawRegisterFrame(HDC dc) {
  const App& app = TheApp();
  const int x = app.gridOffsetX;
  const int w = app.frameWidth;
  const int h = layout::FrameHeight;
  const HPEN white = ::CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
  const HPEN light = ::CreatePen(PS_SOLID, 1, RGB(192, 192, 192));
  const HPEN dark = ::CreatePen(PS_SOLID, 1, RGB(128, 128, 128));
  const HPEN black = ::CreatePen(PS_SOLID, 1, RGB(0, 0, 0));

  Polyline(dc, black, {{x, h}, {x, 0}, {x + w, 0}, {x + w, h}, {x, h}});
  Polyline(dc, light, {{x + 1, h - 1}, {x + 1, 1}, {x + w - 1, 1}});
  Polyline(dc, black, {{x + w - 1, 1}, {x + w - 1, h - 1}, {x + 1, h - 1}});
  Polyline(dc, white, {{x + 2, h - 2}, {x + 2, 2}, {x + w - 2, 2}});
  Polyline(dc, dark, {{x + w - 2, 2}, {x + w - 2, h - 2}, {x + 2, h - 2}});
  Polyline(dc, dark, {{x + 3, layout::RowsRuleY}, {x + w - 3, layout::RowsRuleY}});
  Polyline(dc, dark, {{x + 3, layout::CaptionRuleY}, {x + w - 3, layout::CaptionRuleY}});

  for (HPEN pen : {white, light, dark, black}) ::DeleteObject(pen);
}

void DrawRegisterCaptions(HDC dc) {
  const int x = TheApp().gridOffsetX;
  ::SetBkColor(dc, RGB(192, 192, 192));
  for (const layout::Span& caption : layout::ColumnCaptions) {
    RECT box = {x + caption.from, layout::HeaderTop, x + caption.to, layout::HeaderBottom};
    ::DrawTextA(dc, caption.text, -1, &box, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  }
  for (const layout::Span& caption : layout::FooterCaptions) {
    RECT box = {x + caption.from, layout::FooterTop, x + caption.to, layout::FooterBottom};
    ::DrawTextA(dc, caption.text, -1, &box, DT_SINGLELINE | DT_RIGHT | DT_VCENTER);
  }
}

namespace {

// Hands one event to the register, as the key, click or wheel that made it.
int SendRegisterEvent(std::int32_t type, std::int32_t buttonCode, std::int32_t keyCode, int index,
                      std::int32_t fromScroll) {
  eventMsg event;
  event.type = type;
  event.buttonCode = buttonCode;
  event.keyCode = keyCode;
  event.m_FieldNumber = index;
  event.fromScroll = fromScroll;
  return TheApp().grid->RunWindowMR(event);
}

WheelAccumulator& Wheel() {
  static WheelAccumulator wheel([] {
    UINT lines = 0;
    return ::SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &lines, 0) ? lines : 3u;
  }());
  return wheel;
}

}  // namespace

// Every grid edit control runs this: keys, clicks, the wheel, cut and paste become register
// events; everything else goes on to the standard edit procedure.
LRESULT CALLBACK GridEditProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  App& app = TheApp();
  auto passOn = [&] {
    return ::CallWindowProcA(app.standardEditProc, control, message, wParam, lParam);
  };
  if (app.grid == nullptr) return passOn();
  const int n = ::GetDlgCtrlID(control) - layout::FirstGridId;

  switch (message) {
    case WM_KILLFOCUS:
      ::CallWindowProcA(app.standardEditProc, control, EM_SETSEL, static_cast<WPARAM>(-1), -1);
      return passOn();
    case WM_KEYDOWN:
      switch (wParam) {
        case VK_TAB:
          SendRegisterEvent(KEYBD, 0, KeyTab, n, 0);
          return passOn();
        case VK_RETURN:
          SendRegisterEvent(KEYBD, 0, KeyEnter, n, 0);
          return passOn();
        case VK_PRIOR:
          SendRegisterEvent(KEYBD, 0, KeyPageUp, n, 0);
          return 0;
        case VK_NEXT:
          SendRegisterEvent(KEYBD, 0, KeyPageDown, n, 0);
          return 0;
        case VK_UP:
          SendRegisterEvent(KEYBD, 0, KeyLineUp, n, 0);
          return 0;
        case VK_DOWN:
          SendRegisterEvent(KEYBD, 0, KeyLineDown, n, 0);
          return 0;
        case VK_DELETE:
          app.account.g_NeedsSaving = true;
          return passOn();
        default:
          return passOn();
      }
    case WM_CHAR:
      if (wParam == VK_TAB || wParam == VK_RETURN) return 0;
      if (wParam == VK_BACK || (wParam >= 33 && wParam <= 126)) app.account.g_NeedsSaving = true;
      return passOn();
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: {
      const int row = layout::RowOfIndex(n);
      const int field = layout::FieldOfIndex(n);
      // The balance cells and boxes are for reading; with no account open the rows are empty.
      if (row >= layout::GridRows || field == 6 || !app.account.accountOpen) return 0;
      if (SendRegisterEvent(MBUTTON, ButtonClick, 0, n, 0) != 0) return passOn();
      app.grid->SetFocusToRecordAndField(-1, -1, -1, -1);
      if (message == WM_RBUTTONDOWN && app.grid->RowDateState(row) != 2) return passOn();
      return 0;
    }
    case WM_MOUSEWHEEL: {
      const int lines = Wheel().Accumulate(GET_WHEEL_DELTA_WPARAM(wParam), 18);
      if (lines > 0) SendRegisterEvent(KEYBD, 0, KeyLineDown, n, 1);
      if (lines < 0) SendRegisterEvent(KEYBD, 0, KeyLineUp, n, 1);
      return 0;
    }
    case WM_CUT:
    case WM_PASTE:
      app.account.g_NeedsSaving = true;
      SendRegisterEvent(KEYBD, 0, KeyCutOrPaste, n, 0);
      return passOn();
    default:
      return passOn();
  }
}

}  // namespace tallyfold::win32

#include "register/win32/register_window.h"

#include "register/register_layout.h"
#include "shell/win32/app.h"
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

// Until the register's editing lands, the grid fields behave as plain edit controls.
LRESULT CALLBACK GridEditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return ::CallWindowProcA(TheApp().standardEditProc, window, message, wParam, lParam);
}

}  // namespace tallyfold::win32

/*
 * Answers at what DPI a window is shown, and sizes metrics, frames and icons to match. The per-DPI
 * system functions are looked up by name at run time, so the program still starts on a Windows
 * without them; each use has a fallback built on the screen's DPI and the older calls.
 * SizeClientTo then measures what it got and corrects it, and ShowProgramIcons takes its sizes
 * from SystemMetricAt.
 */
#include "dialogs/win32/display_dpi.h"

#include <map>

namespace tallyfold::win32 {
namespace {

// Null when user32.dll does not export the name, which callers must check. The step through void
// (*)() avoids compiler warnings about casting between unlike function types.
template <typename Function>
Function UserFunction(const char* name) {
  const HMODULE user = ::GetModuleHandleA("user32.dll");
  if (user == nullptr) return nullptr;
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(::GetProcAddress(user, name)));
}

using DpiForWindowFunction = UINT(WINAPI*)(HWND);
using MetricsForDpiFunction = int(WINAPI*)(int, UINT);
using AdjustForDpiFunction = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);

int ScreenDpi() {
  const HDC screen = ::GetDC(nullptr);
  const int dpi = screen != nullptr ? ::GetDeviceCaps(screen, LOGPIXELSY) : 0;
  if (screen != nullptr) ::ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : DisplayScale::DesignDpi;
}

}  // namespace

int WindowDpi(HWND window) {
  // Looked up on the first call only; a null result is remembered too.
  static const auto dpiForWindow = UserFunction<DpiForWindowFunction>("GetDpiForWindow");
  if (window != nullptr && dpiForWindow != nullptr) {
    const UINT dpi = dpiForWindow(window);
    if (dpi > 0) return static_cast<int>(dpi);
  }
  return ScreenDpi();
}

DisplayScale ScaleOf(HWND window) { return DisplayScale(WindowDpi(window)); }

int SystemMetricAt(int metric, DisplayScale scale) {
  static const auto metricsForDpi = UserFunction<MetricsForDpiFunction>("GetSystemMetricsForDpi");
  // The system's own figures are its screen's: asked per DPI only for another resolution.
  if (scale.Dpi() != ScreenDpi() && metricsForDpi != nullptr) {
    return metricsForDpi(metric, static_cast<UINT>(scale.Dpi()));
  }
  // Without the per-DPI call the system's figure is taken back to design pixels and scaled up
  // again: 16 on a 96 DPI screen becomes 24 at 144 DPI.
  const int system = ::GetSystemMetrics(metric);
  const DisplayScale screen(ScreenDpi());
  return screen == scale ? system : scale.Pixels(screen.DesignPixels(system));
}

namespace {

// The outer size for a client area. The adjusted rectangle starts left of and above 0, so the size
// is a difference: -8 to 308 gives 316 for a client width of 300.
SIZE FrameSizeAt(HWND window, int clientWidth, int clientHeight, int dpi) {
  static const auto adjustForDpi = UserFunction<AdjustForDpiFunction>("AdjustWindowRectExForDpi");
  RECT frame{0, 0, clientWidth, clientHeight};
  const auto style = static_cast<DWORD>(::GetWindowLongA(window, GWL_STYLE));
  const auto extended = static_cast<DWORD>(::GetWindowLongA(window, GWL_EXSTYLE));
  // GetMenu has no defined result for a child window, so the style is tested first.
  const BOOL menu = (style & WS_CHILD) == 0 && ::GetMenu(window) != nullptr;
  if (adjustForDpi != nullptr && dpi != ScreenDpi()) {
    adjustForDpi(&frame, style, menu, extended, static_cast<UINT>(dpi));
  } else {
    ::AdjustWindowRectEx(&frame, style, menu, extended);
  }
  return {frame.right - frame.left, frame.bottom - frame.top};
}

}  // namespace

SIZE FrameSizeForClient(HWND window, int clientWidth, int clientHeight) {
  return FrameSizeAt(window, clientWidth, clientHeight, WindowDpi(window));
}

void SizeClientTo(HWND window, int clientWidth, int clientHeight, DisplayScale scale) {
  constexpr UINT keepPlace = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
  const SIZE frame = FrameSizeAt(window, clientWidth, clientHeight, scale.Dpi());
  ::SetWindowPos(window, nullptr, 0, 0, frame.cx, frame.cy, keepPlace);
  // The frame drawn may be another resolution's (a change of resolution the system has not
  // made itself): the client area is measured and the frame corrected by the difference.
  RECT client{};
  ::GetClientRect(window, &client);
  // A client rectangle starts at 0, 0, so right and bottom are its size. If 300 was wanted and 290
  // measured, the outer width grows by 10; a negative difference shrinks it.
  const int wider = clientWidth - client.right;
  const int taller = clientHeight - client.bottom;
  if (wider == 0 && taller == 0) return;
  RECT outer{};
  ::GetWindowRect(window, &outer);
  ::SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left + wider,
                 outer.bottom - outer.top + taller, keepPlace);
}

// The map owns the icons and hands the same handle to each caller, so callers must not destroy it.
HICON ProgramIcon(int size) {
  static std::map<int, HICON> loaded;
  if (const auto found = loaded.find(size); found != loaded.end()) return found->second;
  const auto icon = static_cast<HICON>(
      ::LoadImageA(::GetModuleHandleA(nullptr), "CheckIcon", IMAGE_ICON, size, size, 0));
  // A failed load is not kept, so the next call tries again.
  if (icon != nullptr) loaded.emplace(size, icon);
  return icon;
}

void ShowProgramIcons(HWND window, DisplayScale scale) {
  // A null icon is not sent, since WM_SETICON with null would remove the icon the window has.
  if (const HICON large = ProgramIcon(SystemMetricAt(SM_CXICON, scale))) {
    ::SendMessageA(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(large));
  }
  if (const HICON little = ProgramIcon(SystemMetricAt(SM_CXSMICON, scale))) {
    ::SendMessageA(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(little));
  }
}

}  // namespace tallyfold::win32

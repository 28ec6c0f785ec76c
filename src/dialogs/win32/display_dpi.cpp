#include "dialogs/win32/display_dpi.h"

namespace tallyfold::win32 {
namespace {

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
  const int system = ::GetSystemMetrics(metric);
  const DisplayScale screen(ScreenDpi());
  return screen == scale ? system : scale.Pixels(screen.DesignPixels(system));
}

SIZE FrameSizeForClient(HWND window, int clientWidth, int clientHeight) {
  static const auto adjustForDpi = UserFunction<AdjustForDpiFunction>("AdjustWindowRectExForDpi");
  RECT frame{0, 0, clientWidth, clientHeight};
  const auto style = static_cast<DWORD>(::GetWindowLongA(window, GWL_STYLE));
  const auto extended = static_cast<DWORD>(::GetWindowLongA(window, GWL_EXSTYLE));
  const BOOL menu = (style & WS_CHILD) == 0 && ::GetMenu(window) != nullptr;
  const int dpi = WindowDpi(window);
  if (adjustForDpi != nullptr && dpi != ScreenDpi()) {
    adjustForDpi(&frame, style, menu, extended, static_cast<UINT>(dpi));
  } else {
    ::AdjustWindowRectEx(&frame, style, menu, extended);
  }
  return {frame.right - frame.left, frame.bottom - frame.top};
}

}  // namespace tallyfold::win32

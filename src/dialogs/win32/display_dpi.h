// The resolution a window is shown at: the DPI of its monitor for a program that declares
// itself per-monitor aware, asked of the system when it can answer per window, and the
// screen's otherwise (older Windows and some Wine versions have no per-window answer).
#pragma once

#include <windows.h>

#include "values/display_scale.h"

namespace tallyfold::win32 {

// The window's DPI; null asks for the screen's.
int WindowDpi(HWND window);
DisplayScale ScaleOf(HWND window);

// A system metric (SM_CXSMICON, SM_CXVSCROLL ...) at a resolution: asked per DPI where the
// system can, otherwise the system's own figure scaled from its resolution.
int SystemMetricAt(int metric, DisplayScale scale);

// The window's frame for a client area of the given size, at the window's DPI.
SIZE FrameSizeForClient(HWND window, int clientWidth, int clientHeight);

}  // namespace tallyfold::win32

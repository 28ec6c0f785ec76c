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
// Sizes the window so that its client area is the given size at the resolution, whatever the
// frame the system draws around it (its top left corner stays).
void SizeClientTo(HWND window, int clientWidth, int clientHeight, DisplayScale scale);

// The program's icon drawn at a size (square pixels), loaded once for the whole run.
HICON ProgramIcon(int size);
// The window's title bar and task bar icons at the sizes for the resolution (the system's
// small and large icon sizes there).
void ShowProgramIcons(HWND window, DisplayScale scale);

}  // namespace tallyfold::win32

// The register inside the main window: creating the window with its 135 edit controls, two
// balance boxes and scroll bar, placing them, and painting the frame and the captions.
#pragma once

#include <windows.h>

namespace tallyfold::win32 {

inline constexpr const char* MainWindowClass = "CheckClass";
inline constexpr const char* ProductName = "Tallyfold";

// Creates the main window and its controls and shows it; null when it cannot be created.
HWND CreateMainWindow(HINSTANCE instance, int showCode);
void PositionGridControls();
void DrawRegisterFrame(HDC dc);
void DrawRegisterCaptions(HDC dc);

// What every grid edit control runs; the register's keys and clicks are handled here.
LRESULT CALLBACK GridEditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace tallyfold::win32

// The small windows around the register: the intro screen with the start-up choices, the
// About box with its link, the link control itself, the calculator and the help page.
#pragma once

#include <windows.h>

namespace tallyfold::win32 {

inline constexpr const char* HotLinkClass = "HotLinkText";
inline constexpr UINT HotLinkSetAddress = WM_USER + 1;
inline constexpr int IntroPictureX = 24, IntroPictureY = 16;
inline constexpr int CopyrightPictureX = 10, CopyrightPictureY = 178;

// backgroundFlag 0: the menu-colour class brush and text on white; 1: text on button face.
bool RegisterHotLinkText(HINSTANCE instance, const char* cursorName, int backgroundFlag);

INT_PTR CALLBACK IntroDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK AboutDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

void LaunchCalculator(HWND owner);
void OpenHelpPage(HWND owner);

}  // namespace tallyfold::win32

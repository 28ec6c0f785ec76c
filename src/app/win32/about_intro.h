// The small windows around the register: the intro screen with the start-up choices, the
// About box with its link to the help page, the link control itself, the calculator and the
// help page.
//
// The link control (class HotLinkText) is a tab stop: with the focus it shows a focus
// rectangle, and Enter or Space opens its address as a click does.
#pragma once

#include <windows.h>

#include <string>

#include "values/display_scale.h"

namespace tallyfold::win32 {

inline constexpr const char* HotLinkClass = "HotLinkText";
inline constexpr UINT HotLinkSetAddress = WM_USER + 1;
inline constexpr int IntroPictureX = 24, IntroPictureY = 16;
inline constexpr int CopyrightPictureX = 10, CopyrightPictureY = 178;

// backgroundFlag 0: the menu-colour class brush and text on white; 1: text on button face.
bool RegisterHotLinkText(HINSTANCE instance, const char* cursorName, int backgroundFlag);

// The intro screen's two pictures at their places for the resolution: at 96, 144 and 192 DPI
// the ones drawn for it, pixel for pixel; at another the nearest larger one, stretched down.
void DrawIntroPictures(HDC dc, DisplayScale scale);

INT_PTR CALLBACK IntroDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK AboutDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

void LaunchCalculator(HWND owner);

inline constexpr const char* HelpPageCaption = "Tallyfold Help";
// "Tallyfold could not open its help page <page>. Open it in a web browser."
std::string HelpPageNotOpenedText(const std::string& shownPath);

// Opens the help page shipped in the program folder (HelpPagePath) in the system's browser.
// On Windows the shell opens it; under Wine, winebrowser hands it to the Linux browser, where
// one is installed. When the page is missing or nothing could open it, a message owned by
// the given window says so and names the page (under Wine by its Linux path, which the
// browser there understands). True when the page was handed to a browser.
bool OpenHelpPage(HWND owner);
bool OpenHelpPage(HWND owner, const std::string& path);

}  // namespace tallyfold::win32

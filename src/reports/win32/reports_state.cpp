/*
 * Keeps the one state object of the Reports window and makes its fonts from it. ReadTextLook
 * reduces the surroundings' text font to its look at 96 DPI, and MakeDialogFont scales that look
 * to the resolution asked for. ScreenFonts keeps one such pair for the screen until another
 * resolution is asked for.
 */
#include "reports/win32/reports_state.h"

#include "dialogs/win32/display_dpi.h"

namespace tallyfold::win32::reports_window {

ReportsState& State() {
  static ReportsState state;
  return state;
}

// The surroundings must have been set before this is called: an empty optional may not be
// dereferenced.
const ReportsSurroundings& Surroundings() { return *State().surroundings; }

int Scale(int value, int dpi) { return MulDiv(value, dpi, 96); }

// The window's monitor's DPI (a device context answers with the system's).
int DpiOf(HWND window) {
  const ReportsState& state = State();
  if (state.changedDpi > 0 && state.window != nullptr &&
      (window == state.window || ::IsChild(state.window, window))) {
    return state.changedDpi;
  }
  return WindowDpi(window);
}

void ReadTextLook() {
  ReportsState& state = State();
  const HFONT base = state.surroundings ? state.surroundings->textFont : nullptr;
  LOGFONTA font{};
  if (base == nullptr || ::GetObjectA(base, sizeof font, &font) == 0) {
    font = LOGFONTA{};
    font.lfHeight = -12;
    lstrcpyA(font.lfFaceName, "MS Sans Serif");
  } else {
    // The main window makes its fonts at its own resolution.
    const DisplayScale made = ScaleOf(state.surroundings->mainWindow);
    // The sign is kept, as GDI reads a negative height as character height and a positive one as
    // cell height.
    font.lfHeight = font.lfHeight < 0 ? -made.DesignPixels(-font.lfHeight)
                                      : made.DesignPixels(font.lfHeight);
  }
  state.textLook = font;
}

reports::ScreenRect ToScreenRect(const RECT& rect) {
  return {static_cast<int>(rect.left), static_cast<int>(rect.top), static_cast<int>(rect.right),
          static_cast<int>(rect.bottom)};
}

// The caller owns the font. A look of height -12 gives -18 at 144 DPI.
HFONT MakeDialogFont(int dpi, bool bold) {
  if (State().textLook.lfFaceName[0] == '\0') ReadTextLook();
  LOGFONTA font = State().textLook;
  font.lfHeight = font.lfHeight < 0 ? -Scale(-font.lfHeight, dpi) : Scale(font.lfHeight, dpi);
  font.lfWidth = 0;
  font.lfQuality = ANTIALIASED_QUALITY;
  if (bold) font.lfWeight = FW_BOLD;
  return ::CreateFontIndirectA(&font);
}

PageFonts::PageFonts(int resolution)
    : dpi(resolution), normal(MakeDialogFont(resolution)), bold(MakeDialogFont(resolution, true)) {}

void PageFonts::Release() {
  if (normal != nullptr) ::DeleteObject(normal);
  if (bold != nullptr) ::DeleteObject(bold);
  // Cleared handles make a second Release, such as the destructor's, harmless.
  normal = bold = nullptr;
  dpi = 0;
}

const PageFonts& ScreenFonts(int dpi) {
  PageFonts& fonts = State().screenFonts;
  // Asking for another resolution deletes the fonts handed out before.
  if (fonts.dpi != dpi || fonts.normal == nullptr) {
    fonts.Release();
    fonts.dpi = dpi;
    fonts.normal = MakeDialogFont(dpi);
    fonts.bold = MakeDialogFont(dpi, true);
  }
  return fonts;
}

}  // namespace tallyfold::win32::reports_window

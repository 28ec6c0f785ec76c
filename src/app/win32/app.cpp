/*
 * Holds the program-wide state behind one lazily built App: services, dialog fonts and the values
 * dialogs ask for. The constructor registers dialogSurroundings, whose getters read the App at
 * each call, so later changes to the window, frame, brush or fonts are picked up. Fonts are remade
 * per display scale and freed together by Delete.
 */
#include "app/win32/app.h"

namespace tallyfold::win32 {
namespace {

HFONT MakeFont(int height, const char* face, int weight = FW_DONTCARE) {
  // The minus sign makes CreateFontA match the character height rather than the cell height, which
  // includes internal leading.
  return ::CreateFontA(-height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       DEFAULT_PITCH | FF_DONTCARE, face);
}

}  // namespace

void AppFonts::Create(DisplayScale scale) {
  for (HFONT font : {arial13, arialBold13, sansSerif12}) {
    // Controls keep using a handle given by WM_SETFONT without owning it, so replaced fonts stay
    // alive until Delete.
    if (font != nullptr) m_retired.push_back(font);
  }
  arial13 = MakeFont(scale.Pixels(13), "Arial");
  // "Arial Bold" is Arial in bold weight. Asked for by that weight, not by the face name, it
  // is the same font wherever Arial is installed or replaced (Wine has no "Arial Bold" face).
  arialBold13 = MakeFont(scale.Pixels(13), "Arial", FW_BOLD);
  sansSerif12 = MakeFont(scale.Pixels(12), "MS Sans Serif");
}

void AppFonts::Delete() {
  for (HFONT* font : {&arial13, &arialBold13, &sansSerif12}) {
    if (*font != nullptr) ::DeleteObject(*font);
    *font = nullptr;
  }
  for (HFONT font : m_retired) ::DeleteObject(font);
  m_retired.clear();
}

HFONT AppFonts::ForKind(int kind) const {
  if (kind == 0) return arialBold13;
  if (kind == 2) return sansSerif12;
  // Any kind other than 0 and 2 gets the regular Arial.
  return arial13;
}

App::App()
    : alerts(&mainWindow),
      files(platform::SystemFileSystem()),
      clock(platform::SystemClock()),
      crypto(platform::SystemCrypto()),
      dates(clock, alerts),
      options(files, alerts, crypto, dates),
      dataFile(files, alerts) {
  account.currentAccountPath = "new";
  // Code run from this constructor must not call TheApp(), because its static is still being
  // initialised.
  SetDialogSurroundings(dialogSurroundings);
}

HINSTANCE AppDialogSurroundings::Instance() const { return m_app.instance; }
HWND AppDialogSurroundings::Owner() const { return m_app.mainWindow; }
RECT AppDialogSurroundings::OwnerFrame() const { return m_app.frameRect; }
HFONT AppDialogSurroundings::Font(int kind) const { return m_app.fonts.ForKind(kind); }
HBRUSH AppDialogSurroundings::Background() const { return m_app.dialogBrush; }

App& TheApp() {
  static App app;
  return app;
}

// The folder is joined without a separator, so it has to end with a backslash.
std::string HelpPagePath() { return TheApp().locations.ProgramFolder() + "help\\index.html"; }

}  // namespace tallyfold::win32

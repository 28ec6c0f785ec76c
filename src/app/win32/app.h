// The program-wide objects of the Win32 program: one instance each for the whole run.
#pragma once

#include <windows.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/crypto.h"
#include "platform/file_system.h"
#include "register/register_controller.h"
#include "register/win32/register_window.h"
#include "register/win32/win32_grid_view.h"
#include "register/undo_commands.h"
#include "accounts/account_commands.h"
#include "features/export_range.h"
#include "features/find_command.h"
#include "features/win32/find_dialog.h"
#include "features/win32/win32_save_as.h"
#include "import/import_command.h"
#include "import/win32/import_dialogs.h"
#include "import/win32/win32_open_file.h"
#include "dialogs/win32/controller_host.h"
#include "dialogs/win32/dialog_surroundings.h"
#include "register/register_layout.h"
#include "dialogs/win32/win32_alerts.h"
#include "store/account_file.h"
#include "store/data_file.h"
#include "store/data_locations.h"
#include "store/options.h"
#include "values/dates.h"
#include "values/display_scale.h"

namespace tallyfold::win32 {

// The register's fonts at the main window's resolution (their heights are 96-DPI pixels,
// scaled): created before the main window and again when its DPI changes, deleted at exit.
// The fonts of an earlier resolution are kept until exit: a dialog or a control may still
// hold one.
struct AppFonts {
  HFONT arial13 = nullptr;      // the register and its captions; dialogs of font kind 1
  HFONT arialBold13 = nullptr;  // Arial in bold: the dialogs' default (font kind 0)
  HFONT sansSerif12 = nullptr;  // font kind 2 dialogs
  void Create(DisplayScale scale = DisplayScale());
  void Delete();
  HFONT ForKind(int kind) const;

 private:
  std::vector<HFONT> m_retired;
};

struct App;

// The dialogs' surroundings, answered from the application's state: its instance, the main
// window and its kept rectangle, the fonts and the dialog brush.
class AppDialogSurroundings final : public DialogSurroundings {
 public:
  explicit AppDialogSurroundings(const App& app) : m_app(app) {}
  HINSTANCE Instance() const override;
  HWND Owner() const override;
  RECT OwnerFrame() const override;
  HFONT Font(int kind) const override;
  HBRUSH Background() const override;

 private:
  const App& m_app;
};

struct App {
  App();

  HINSTANCE instance = nullptr;
  HWND mainWindow = nullptr;
  HMENU menu = nullptr;
  HACCEL accelerators = nullptr;
  RECT frameRect{};            // the main window's rectangle, kept current
  HBRUSH dialogBrush = nullptr;  // the shared white dialog background
  bool firstPaint = true;
  bool acceleratorRunning = false;  // inside TranslateAcceleratorA in the message loop
  // The first paint offers the start-up choice (tests of the window turn it off).
  bool startupChoiceAtFirstPaint = true;
  int viewCheckId = 1012;

  // The register's layout in the main window, and the fonts, at the main window's DPI.
  DisplayScale scale;
  int gridOffsetX = 0;
  int frameWidth = 0;
  SIZE minTrackSize{};
  AppFonts fonts;

  // The core.
  Win32Alerts alerts;
  platform::FileSystem& files;
  platform::Clock& clock;
  platform::Crypto& crypto;
  DateConverter dates;
  DataLocations locations;
  OptionsFile options;
  AccountState account;
  DataFile dataFile;

  // The register's controls in the main window, the port over them, and the register's
  // controller, made once the controls exist.
  RegisterWindow registerWindow{account};
  const std::array<HWND, layout::GridEditCount>& gridEdits = registerWindow.Edits();
  const HWND& scrollBar = registerWindow.ScrollBar();
  Win32GridView gridView{registerWindow};
  std::unique_ptr<RegisterController> grid;
  Win32DialogRunner dialogRunner;
  Win32SaveAs saveAs{&mainWindow};
  ExportRange range;  // shared by Print and Export
  FindCommand find;
  FindDialog findDialog{find.dialog};
  std::unique_ptr<AccountCommands> commands;
  std::unique_ptr<UndoCommands> undo;  // Edit > Undo and Redo
  // File > Import: the system's Open dialog (tests put their own in its place), the preview
  // dialogs, and the folder of the last file imported.
  Win32OpenFile systemOpenFile{&mainWindow};
  OpenFileDialog* openFile = &systemOpenFile;
  Win32ImportDialogs importDialogs{&mainWindow, alerts, {&fonts.arialBold13, &fonts.arial13}};
  bank::ImportCommand importer;

  // Handed to the dialogs when the App is made.
  AppDialogSurroundings dialogSurroundings{*this};
};

App& TheApp();

// The address of the help page: a page shipped in the program folder.
std::string HelpPagePath();

}  // namespace tallyfold::win32

// Creating the main window: the top-level window, the register's controls inside it, the
// register's controller and the account commands.
#include "dialogs/win32/display_dpi.h"
#include "platform/system_errors.h"
#include "reports/win32/reports_window.h"
#include "app/win32/app.h"
#include "app/win32/main_window.h"
#include "app/win32/single_instance.h"

namespace tallyfold::win32 {

void MeasureMainWindow(DisplayScale scale) {
  App& app = TheApp();
  app.scale = scale;
  const int sizingX = SystemMetricAt(SM_CXFRAME, scale);
  const int sizingY = SystemMetricAt(SM_CYFRAME, scale);
  app.minTrackSize.cx = scale.Pixels(layout::MinTrackBaseWidth) + 2 * sizingX;
  app.minTrackSize.cy = scale.Pixels(layout::FrameHeight) + SystemMetricAt(SM_CYCAPTION, scale) +
                        SystemMetricAt(SM_CYMENU, scale) + 2 * sizingY;
  app.frameWidth = scale.Pixels(layout::FrameBaseWidth) - 2 * sizingX;
}

HWND CreateMainWindow(HINSTANCE instance, int showCode) {
  App& app = TheApp();
  // The screen's resolution; a window that opens on a monitor of another one is laid out
  // again at once.
  const DisplayScale scale = ScaleOf(nullptr);
  if (app.fonts.arial13 == nullptr || !scale.IsDesign()) app.fonts.Create(scale);
  MeasureMainWindow(scale);

  const int screenWidth = ::GetSystemMetrics(SM_CXSCREEN);
  const int screenHeight = ::GetSystemMetrics(SM_CYSCREEN);
  app.gridOffsetX = layout::CentredOffset(screenWidth, app.frameWidth);
  // The options keep the window's size in 96-DPI pixels.
  const int width = scale.Pixels(app.options.WindowWidth());
  const int height = scale.Pixels(app.options.WindowHeight());
  const int top = (screenHeight - height) / 2;

  const HWND window = ::CreateWindowExA(
      0, MainWindowClass, ProductName, WS_OVERLAPPEDWINDOW & ~WS_MAXIMIZEBOX, app.gridOffsetX,
      top, width, height, nullptr, nullptr, instance, nullptr);
  if (window == nullptr) return nullptr;
  app.mainWindow = window;
  SetSharedMainWindow(window);

  app.registerWindow.UseScale(scale);
  app.registerWindow.Create(window, instance, app.gridOffsetX);
  // When the register takes the keyboard focus, the open Find dialog shows itself above the
  // register again (Wine's virtual desktop otherwise draws the main window over it, although
  // the dialog stays above it in the z-order).
  app.registerWindow.WhenFocusTaken([] {
    if (const HWND find = TheApp().findDialog.window()) {
      ::PostMessageA(find, FindDialog::RestackMessage, 0, 0);
    }
  });

  app.registerWindow.WhenAheadRowMenu([window](int row, POINT screen) { ShowAheadRowMenu(window, row, screen); });

  // The register's controller; it finds the controls through the grid view.
  RegisterHooks hooks;
  hooks.updateTitleWithoutAccount = [window] { UpdateTitle(window, false); };
  hooks.closeFindDialog = [] { TheApp().findDialog.Close(); };
  hooks.accountClosed = [] { CloseReports(); };
  hooks.accountReloaded = [window] { UpdateTitle(window, true); };
  hooks.systemErrors = &platform::SystemErrorSource();
  app.grid = std::make_unique<RegisterController>(app.gridView, app.alerts, app.dates, app.account,
                                            app.dataFile, std::move(hooks));
  app.registerWindow.Attach(*app.grid);
  app.commands = std::make_unique<AccountCommands>(
      app.account, *app.grid, app.dataFile, app.alerts, app.dates, app.dialogRunner,
      app.locations, app.options, app.crypto, MakeAccountCommandHooks(window));
  app.undo = std::make_unique<UndoCommands>(app.account, *app.grid, app.gridView, app.dataFile,
                                            app.alerts, app.dates,
                                            [window] { UpdateTitle(window, true); });

  if (const DisplayScale shown = ScaleOf(window); shown != scale) {
    RECT frame{};
    ::GetWindowRect(window, &frame);
    ChangeDisplayScale(window, shown, frame, false);
  }
  ::ShowWindow(window, SW_SHOWNORMAL);
  app.options.SetWindowState(showCode);
  return window;
}

}  // namespace tallyfold::win32

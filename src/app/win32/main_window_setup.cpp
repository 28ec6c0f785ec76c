// Creating the main window: the top-level window, the register's controls inside it, the
// register's controller and the account commands.
#include "platform/system_errors.h"
#include "reports/win32/reports_window.h"
#include "app/win32/app.h"
#include "app/win32/main_window.h"
#include "app/win32/single_instance.h"

namespace tallyfold::win32 {

HWND CreateMainWindow(HINSTANCE instance, int showCode) {
  App& app = TheApp();
  const int sizingX = ::GetSystemMetrics(SM_CXFRAME);
  const int sizingY = ::GetSystemMetrics(SM_CYFRAME);
  app.minTrackSize.cx = layout::MinTrackBaseWidth + 2 * sizingX;
  app.minTrackSize.cy = layout::FrameHeight + ::GetSystemMetrics(SM_CYCAPTION) +
                        ::GetSystemMetrics(SM_CYMENU) + 2 * sizingY;
  app.frameWidth = layout::FrameBaseWidth - 2 * sizingX;

  const int screenWidth = ::GetSystemMetrics(SM_CXSCREEN);
  const int screenHeight = ::GetSystemMetrics(SM_CYSCREEN);
  app.gridOffsetX = layout::CentredOffset(screenWidth, app.frameWidth);
  const int top = (screenHeight - app.options.WindowHeight()) / 2;

  const HWND window = ::CreateWindowExA(
      0, MainWindowClass, ProductName, WS_OVERLAPPEDWINDOW & ~WS_MAXIMIZEBOX, app.gridOffsetX,
      top, app.options.WindowWidth(), app.options.WindowHeight(), nullptr, nullptr, instance,
      nullptr);
  if (window == nullptr) return nullptr;
  app.mainWindow = window;
  SetSharedMainWindow(window);

  app.registerWindow.Create(window, instance, app.gridOffsetX);
  // When the register takes the keyboard focus, the open Find dialog shows itself above the
  // register again (Wine's virtual desktop otherwise draws the main window over it, although
  // the dialog stays above it in the z-order).
  app.registerWindow.WhenFocusTaken([] {
    if (const HWND find = TheApp().findDialog.window()) {
      ::PostMessageA(find, FindDialog::RestackMessage, 0, 0);
    }
  });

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

  ::ShowWindow(window, SW_SHOWNORMAL);
  app.options.SetWindowState(showCode);
  return window;
}

}  // namespace tallyfold::win32

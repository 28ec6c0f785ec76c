// The program's entry point: one copy only, the data folders and options beside the program,
// the main window, and the message loop.
#include <windows.h>

#include <cstdio>
#include <string>

#include "register/win32/register_window.h"
#include "app/win32/app.h"
#include "app/win32/main_window.h"
#include "app/win32/single_instance.h"
#include "store/data_locations.h"
#include "store/diagnostic_log.h"

using namespace tallyfold;
using namespace tallyfold::win32;

namespace {

// Developers may build the program with the diagnostic log switched on from the start.
void StartDeveloperLog([[maybe_unused]] const CommandLine& commandLine) {
#ifdef TALLYFOLD_START_LOG
  StartLog(TheApp().files, TheApp().clock, commandLine);
#endif
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCode) {
  static SingleInstanceGuard guard;
  if (!guard.Check(MainWindowClass, InstanceMutexSuffix)) return 0;

  App& app = TheApp();
  app.instance = instance;
  const CommandLine commandLine(__argc, __argv);
  StartDeveloperLog(commandLine);
  if (!app.locations.Initialize(commandLine.ProgramFolder(), app.files)) {
    ::MessageBoxA(nullptr, FolderTooDeepMessage, FolderTooDeepCaption, MB_OK | MB_ICONINFORMATION);
    return 0;
  }
  WriteLog("%s", app.locations.DataFolder().c_str());
  WriteLog("%s", app.locations.OptionsFolder().c_str());
  if (!app.options.LoadOptions(app.locations.OptionsPath(), app.locations.DataFolder())) {
    // Without its settings the program cannot tell whether a password guards it.
    const std::string text =
        OptionsProblemMessage(app.options.Problem(), app.locations.OptionsPath());
    ::MessageBoxA(nullptr, text.c_str(), OptionsProblemCaption, MB_OK | MB_ICONERROR);
    return 0;
  }
  WriteLog("%s", app.locations.OptionsPath().c_str());
  WriteLog("%s", app.locations.DataFolder().c_str());
  // Said once: the program runs on, and the saves that cannot be made are the ones named.
  const std::string tooLong = app.locations.PathsTooLongMessage();
  if (!tooLong.empty()) {
    ::MessageBoxA(nullptr, tooLong.c_str(), PathsTooLongCaption, MB_OK | MB_ICONINFORMATION);
  }

  app.fonts.Create();
  RegisterMainWindowClass(instance);
  if (CreateMainWindow(instance, showCode) == nullptr) {
    app.fonts.Delete();
    return 0;
  }
  app.accelerators = ::LoadAcceleratorsA(instance, MAKEINTRESOURCEA(1020));

  MSG message{};
  MessageRouter router;
  while (::GetMessageA(&message, nullptr, 0, 0) > 0) {
    if (router.Route(message)) continue;
    ::TranslateMessage(&message);
    ::DispatchMessageA(&message);
  }
  WriteLog("Exit GetMessage  Msg.wParam %i", static_cast<int>(message.wParam));
  app.fonts.Delete();
  return static_cast<int>(message.wParam);
}

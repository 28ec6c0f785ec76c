// The program as WinMain sets it up, in a private program folder: locations, options, fonts,
// the main window with its register controls and the accelerators. Made once for all tests.
#pragma once

#include <windows.h>

#include <string>

namespace tallyfold::win32test {

HWND MainWindow();
const std::string& ProgramFolder();
// Dispatches every waiting message.
void PumpMessages();

}  // namespace tallyfold::win32test

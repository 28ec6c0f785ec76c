// The program as WinMain sets it up, in a private program folder: locations, options, fonts,
// the main window with its register controls and the accelerators. Made once for all tests.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "ledger/transaction_record.h"

namespace tallyfold::win32test {

HWND MainWindow();
const std::string& ProgramFolder();
// Dispatches every waiting message.
void PumpMessages();

// Writes an account of these records into slot 1 and opens it as opening an account does:
// loaded, the Current view, the register at the end of the view with the focus in the last
// record's date. Returns the account file's path, or empty when it could not be loaded.
std::string OpenAccount(const std::string& name, const std::vector<TransactionRecord>& records);

}  // namespace tallyfold::win32test

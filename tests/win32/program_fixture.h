// The program as WinMain sets it up, in a private program folder: locations, options, fonts,
// the main window with its register controls and the accelerators. Made once for all tests.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "ledger/transaction_list.h"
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
// Reads an account file's records as opening it would, without a message; false when it
// cannot be loaded.
bool ReadAccountFile(const std::string& path, TransactionList& list);
// Closes the register and removes the account file OpenAccount wrote (nothing when empty).
void CloseAccount(const std::string& path);

// The register's edit control of a row's field (0 R, 1 date, 2 number, 3 description, 4 payment,
// 5 deposit, 6 balance) and its text.
HWND Field(int row, int field);
std::string Text(int row, int field);

// Characters as the keyboard sends them to the focused control.
void Type(const std::string& text);
// A key as the keyboard sends it to the focused control, with a modifier key (VK_SHIFT,
// VK_CONTROL) held down; Tab, Enter and Backspace bring their character as well.
void Press(WPARAM key, int modifier = 0);
// A click of the left mouse button near the top left corner of a register field.
void Click(int row, int field);
// A menu command as the menu sends it.
void Command(int id);
// Every key up again.
void ReleaseKeys();

}  // namespace tallyfold::win32test

// The paths tallyfold-cli is given, looked at before anything opens them: a folder, a named
// pipe or a device is refused with a line that says so (reading a named pipe could wait
// forever), and so is a path longer than Windows opens.
#pragma once

#include <cstddef>
#include <string>

#include "platform/file_system.h"

namespace tallyfold::cli {

// The longest path the Windows build opens (the system's 260-character buffer, its end
// included); account files are held to it everywhere, as the program holds them.
inline constexpr std::size_t LongestWindowsPath = 259;

// What a path should name, for the messages: "an account file", "a bank statement" ...
enum class ExpectedFile { Account, BankStatement, InformationSheet };

// The problem with path as one line, empty when it may be opened (or is not there: the
// open says so then).
std::string PathProblem(platform::FileSystem& files, const std::string& path,
                        ExpectedFile expected);

}  // namespace tallyfold::cli

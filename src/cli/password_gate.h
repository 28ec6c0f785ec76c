// The start-up password guards the tool as it guards the program: an account in a CKdata
// folder whose sibling CKoptions/Options.dta holds a password digest is read only after that
// password is given, typed at the terminal or as one line of standard input.
#pragma once

#include <string>

#include "cli/commands.h"

namespace tallyfold::cli {

inline constexpr const char* WrongPasswordMessage = "The password you entered is not correct.";

// The options file that guards the account file, or empty when none does.
std::string GuardingOptionsPath(const std::string& accountPath);

// True when the account may be read; otherwise one line is on standard error.
bool PasswordAllows(const std::string& accountPath, bool fromStandardInput, const Io& io);

}  // namespace tallyfold::cli

// tallyfold-cli info: the seven information fields of an account, read from its companion
// file, which the tool never rewrites (the program would replace a damaged one).
#pragma once

#include <string>

#include "cli/commands.h"

namespace tallyfold::cli {

// Exit status 1: the account is there but has no information file.
inline constexpr const char* NoInformationSheetFormat =
    "The account %s has no information sheet.";

int ShowAccountInfo(const std::string& accountPath, const Io& io);

}  // namespace tallyfold::cli

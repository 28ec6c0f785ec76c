// tallyfold-cli backups and verify: the backups of an account or of a data folder with their
// checks, and the check of one account file or backup.
#pragma once

#include <string>

#include "cli/arguments.h"
#include "cli/commands.h"

namespace tallyfold::cli {

// Exit status 0 when there is any backup, 1 when there is none.
int ListAccountBackups(const ParsedArguments& args, const Io& io);
// Exit status 0 for a sound file, 1 for a damaged one (what is wrong on standard output), 2
// when it cannot be read.
int VerifyAccountFile(const std::string& path, const Io& io);

}  // namespace tallyfold::cli

// The check after each kill: every file is loaded exactly as the program loads it and must be,
// byte for byte, what a whole save of one of the allowed generations wrote. A file that is
// missing, torn, mixed from two saves, older than the last save that was reported done, or
// that the program would refuse or replace is a failure.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "command_kinds.h"
#include "versions.h"

namespace tallyfold::power_loss {

struct FileCheck {
  bool ok = false;
  std::optional<std::uint32_t> generation;  // what the file holds, when it is recognisable
  std::string problem;                      // why it failed; empty when ok
};

// allowed: the generations the file may hold after this kill.
FileCheck CheckFile(const Layout& layout, Kind kind, const std::vector<std::uint32_t>& allowed);

// The same for a run of one of the program's commands: the file must be, byte for byte, the
// state (0 or 1) of one of the allowed generations (an even one writes state 0), and load as
// the program loads it; the options must hold that state's password, and the program's Open
// list must show the one account.
FileCheck CheckFileState(const Layout& layout, Kind kind, const std::vector<std::uint32_t>& allowed,
                         const TwoStates& states);

// The generators agree with the program's own save code: a whole in-memory save of each
// version gives the expected bytes, and each version loads back as itself. An empty answer
// means they agree; otherwise it says where they do not.
std::string SelfCheck(const Layout& layout);

}  // namespace tallyfold::power_loss

// The check after each kill: every file is loaded exactly as the program loads it and must be,
// byte for byte, what a whole save of one of the allowed generations wrote. A file that is
// missing, torn, mixed from two saves, older than the last save that was reported done, or
// that the program would refuse or replace is a failure.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "versions.h"

namespace tallyfold::power_loss {

struct FileCheck {
  bool ok = false;
  std::optional<std::uint32_t> generation;  // what the file holds, when it is recognisable
  std::string problem;                      // why it failed; empty when ok
};

// allowed: the generations the file may hold after this kill.
FileCheck CheckFile(const Layout& layout, Kind kind, const std::vector<std::uint32_t>& allowed);

// The generators agree with the program's own save code: a whole in-memory save of each
// version gives the expected bytes, and each version loads back as itself. An empty answer
// means they agree; otherwise it says where they do not.
std::string SelfCheck(const Layout& layout);

}  // namespace tallyfold::power_loss

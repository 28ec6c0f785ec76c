#include "cli/commands.h"

#include <cstdio>

namespace tallyfold::cli {

int Run(int, char**) {
  std::puts("usage: tallyfold-cli COMMAND ...");
  return 0;
}

}  // namespace tallyfold::cli

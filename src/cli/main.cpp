// tallyfold-cli's entry point: runs the commands on the real console, file system and
// clock, with standard output made binary on Windows for Export's CR LF lines.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "cli/commands.h"
#include "platform/console.h"

namespace {

// Export's lines end in CR LF already; the Windows console layer must not add another CR.
void MakeStandardOutputBinary() {
#ifdef _WIN32
  std::cout.flush();
  std::fflush(stdout);
  _setmode(_fileno(stdout), _O_BINARY);
#endif
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const tallyfold::cli::Io io{std::cout,
                              std::cerr,
                              tallyfold::platform::SystemFileSystem(),
                              tallyfold::platform::SystemClock(),
                              MakeStandardOutputBinary,
                              &std::cin,
                              tallyfold::platform::ReadSecretLine,
                              &tallyfold::platform::SystemCrypto()};
  return tallyfold::cli::Run(args, io);
}

// tallyfold-cli: the account files without the GUI, for people and scripts. Run takes the
// words after the program name and the streams and ports to use, so tests run it in-process.
#pragma once

#include <cstddef>
#include <functional>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/crypto.h"
#include "platform/file_system.h"

namespace tallyfold::cli {

inline constexpr int ExitSuccess = 0;
inline constexpr int ExitNegative = 1;  // nothing to export, did not balance
inline constexpr int ExitError = 2;

struct Io {
  std::ostream& out;
  std::ostream& err;
  platform::FileSystem& files;
  const platform::Clock& clock;
  // Called before export bytes go to out, so a console never translates their line ends.
  std::function<void()> makeOutputBinary = {};
  // Where --password-stdin reads its one line.
  std::istream* in = nullptr;
  // Asks for the password at the terminal with echo off; false when there is no terminal.
  std::function<bool(const char* prompt, char* buffer, std::size_t capacity,
                     std::size_t& length)>
      readSecret = {};
  // The password digest's hashing; the system's own when none is given.
  platform::Crypto* crypto = nullptr;
};

// Exit status: 0 success, 1 a negative answer, 2 an error.
int Run(const std::vector<std::string>& args, const Io& io);
// The same on the machine's own file system and clock.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace tallyfold::cli

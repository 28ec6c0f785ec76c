// The console port: a secret typed at the terminal without being shown.
#pragma once

#include <cstddef>

namespace tallyfold::platform {

// Shows the prompt and reads one line typed at the terminal with echo off, into the buffer
// (at most capacity - 1 characters, NUL-terminated; the rest of a longer line is dropped).
// False when there is no terminal to ask.
bool ReadSecretLine(const char* prompt, char* buffer, std::size_t capacity, std::size_t& length);

}  // namespace tallyfold::platform

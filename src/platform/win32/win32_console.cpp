// The console port over the Windows console, with echo switched off while typing.
#include <windows.h>

#include <cstring>

#include "platform/console.h"

namespace tallyfold::platform {

// Prompts on the console and reads one line into the caller's buffer with echo off, opening CONIN$
// and CONOUT$ directly so that redirected standard streams do not matter. The console's previous
// mode is put back before the handles close. False is returned only before anything has been read;
// an empty line gives true with length 0.
bool ReadSecretLine(const char* prompt, char* buffer, std::size_t capacity, std::size_t& length) {
  length = 0;
  if (capacity == 0) return false;
  buffer[0] = '\0';
  const HANDLE input = ::CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                     0, nullptr);
  if (input == INVALID_HANDLE_VALUE) return false;
  DWORD saved = 0;
  if (!::GetConsoleMode(input, &saved)) {
    ::CloseHandle(input);
    return false;
  }
  const HANDLE output = ::CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, 0, nullptr);
  DWORD written = 0;
  if (output != INVALID_HANDLE_VALUE) {
    ::WriteConsoleA(output, prompt, static_cast<DWORD>(std::strlen(prompt)), &written, nullptr);
  }
  ::SetConsoleMode(input, (saved | ENABLE_LINE_INPUT) & ~static_cast<DWORD>(ENABLE_ECHO_INPUT));
  char c = 0;
  DWORD got = 0;
  while (::ReadConsoleA(input, &c, 1, &got, nullptr) && got == 1 && c != '\n') {
    // Characters that do not fit are still read up to the newline, then dropped: with capacity 8
    // at most 7 are stored, leaving room for the terminator.
    if (c != '\r' && length + 1 < capacity) buffer[length++] = c;
  }
  buffer[length] = '\0';
  c = 0;
  ::SetConsoleMode(input, saved);
  if (output != INVALID_HANDLE_VALUE) {
    ::WriteConsoleA(output, "\r\n", 2, &written, nullptr);
    ::CloseHandle(output);
  }
  ::CloseHandle(input);
  return true;
}

}  // namespace tallyfold::platform

// The console port over the controlling terminal, with echo switched off while typing.
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>

#include "platform/console.h"

namespace tallyfold::platform {

// Talks to /dev/tty itself, so redirected input or output does not matter.
bool ReadSecretLine(const char* prompt, char* buffer, std::size_t capacity, std::size_t& length) {
  length = 0;
  if (capacity == 0) return false;
  buffer[0] = '\0';
  const int tty = ::open("/dev/tty", O_RDWR | O_CLOEXEC);
  if (tty < 0) return false;
  termios saved{};
  if (::tcgetattr(tty, &saved) != 0) {
    ::close(tty);
    return false;
  }
  // Only echo is turned off; line mode is turned on, so the terminal's own erase keys work before
  // a line is delivered.
  termios quiet = saved;
  quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
  quiet.c_lflag |= ICANON;
  ::write(tty, prompt, std::strlen(prompt));
  ::tcsetattr(tty, TCSAFLUSH, &quiet);
  char c = 0;
  while (::read(tty, &c, 1) == 1 && c != '\n') {
    // With a capacity of 8 this stores 7 characters, leaving the last byte for the terminator.
    if (c != '\r' && length + 1 < capacity) buffer[length++] = c;
  }
  buffer[length] = '\0';
  c = 0;
  ::tcsetattr(tty, TCSAFLUSH, &saved);
  ::write(tty, "\n", 1);
  ::close(tty);
  return true;
}

}  // namespace tallyfold::platform

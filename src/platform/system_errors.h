// The system error port: the calling thread's last system error code and its text.
#pragma once

#include <cstdint>
#include <string>

#ifndef _WIN32
#include <cerrno>
#endif

namespace tallyfold::platform {

class SystemErrors {
 public:
  virtual ~SystemErrors() = default;
  virtual std::uint32_t LastErrorCode() const = 0;
  virtual void ClearLastError() = 0;
  // The system's message for the code; empty when the system has none. neutralLanguage asks
  // for the neutral language's text, otherwise the user's default.
  virtual std::string ErrorText(std::uint32_t code, bool neutralLanguage) const = 0;
};

SystemErrors& SystemErrorSource();

// What a failed write's error code says happened, for the message the person is given.
enum class SystemErrorKind {
  WriteRefused,  // access denied or a write-protected drive: the place cannot be written
  Other,         // a full disk and everything else
};
// By the platform's own codes: errno EACCES, EPERM and EROFS on POSIX; ERROR_ACCESS_DENIED
// and ERROR_WRITE_PROTECT on Windows (a sharing violation is another program holding the
// file, not this).
SystemErrorKind ClassifyError(std::uint32_t code);

inline SystemErrorKind ClassifyError(std::uint32_t code) {
#ifdef _WIN32
  constexpr std::uint32_t AccessDenied = 5;   // ERROR_ACCESS_DENIED
  constexpr std::uint32_t WriteProtect = 19;  // ERROR_WRITE_PROTECT
  const bool refused = code == AccessDenied || code == WriteProtect;
#else
  const bool refused = code == static_cast<std::uint32_t>(EACCES) ||
                       code == static_cast<std::uint32_t>(EPERM) ||
                       code == static_cast<std::uint32_t>(EROFS);
#endif
  return refused ? SystemErrorKind::WriteRefused : SystemErrorKind::Other;
}

}  // namespace tallyfold::platform

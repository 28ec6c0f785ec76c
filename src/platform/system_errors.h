// The system error port: the calling thread's last system error code and its text.
#pragma once

#include <cstdint>
#include <string>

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

}  // namespace tallyfold::platform

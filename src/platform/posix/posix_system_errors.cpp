// The system error port over errno, for native builds.
#include <cerrno>
#include <cstring>

#include "platform/system_errors.h"

namespace tallyfold::platform {
namespace {

class PosixSystemErrors final : public SystemErrors {
 public:
  std::uint32_t LastErrorCode() const override { return static_cast<std::uint32_t>(errno); }
  void ClearLastError() override { errno = 0; }
  std::string ErrorText(std::uint32_t code, bool) const override {
    char buffer[256] = {};
    // The GNU strerror_r returns its text, which may not be the buffer.
    const char* text = ::strerror_r(static_cast<int>(code), buffer, sizeof buffer);
    return text != nullptr ? text : "";
  }
};

}  // namespace

SystemErrors& SystemErrorSource() {
  static PosixSystemErrors errors;
  return errors;
}

}  // namespace tallyfold::platform

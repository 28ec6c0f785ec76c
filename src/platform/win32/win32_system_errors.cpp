// The system error port over GetLastError and FormatMessageA.
#include <windows.h>

#include "platform/system_errors.h"

namespace tallyfold::platform {
namespace {

// Reads and clears the thread's Win32 last error, and has FormatMessageA turn a code into text,
// which is copied into a string before the system's buffer is freed.
class Win32SystemErrors final : public SystemErrors {
 public:
  std::uint32_t LastErrorCode() const override { return ::GetLastError(); }
  void ClearLastError() override { ::SetLastError(0); }
  std::string ErrorText(std::uint32_t code, bool neutralLanguage) const override {
    char* text = nullptr;
    const DWORD language = neutralLanguage ? MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT) : 0;
    // With the allocate flag the system stores its own buffer's address in text, hence the cast.
    // Inserts are ignored because no arguments are passed.
    const DWORD length = ::FormatMessageA(
        FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS |
            FORMAT_MESSAGE_ALLOCATE_BUFFER,
        nullptr, code, language, reinterpret_cast<char*>(&text), 0, nullptr);
    if (length == 0 || text == nullptr) return {};
    std::string result(text, length);
    ::LocalFree(text);
    return result;
  }
};

}  // namespace

SystemErrors& SystemErrorSource() {
  static Win32SystemErrors errors;
  return errors;
}

}  // namespace tallyfold::platform

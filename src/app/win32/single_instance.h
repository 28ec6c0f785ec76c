// Only one copy of the program runs: a second copy brings the first one's window forward and
// ends. The first copy's main window is kept in a value shared by every running copy.
#pragma once

#include <windows.h>

#include <string>

namespace tallyfold::win32 {

// The fixed part of the mutex name after the window class name: a hyphen and a GUID of the
// program's own, the same in every copy.
inline constexpr const char* InstanceMutexSuffix = "-6F1C2A94-3B7E-4D58-9E21-A7C04B5D8E36";

class SingleInstanceGuard {
 public:
  SingleInstanceGuard() = default;
  virtual ~SingleInstanceGuard();
  SingleInstanceGuard(const SingleInstanceGuard&) = delete;
  SingleInstanceGuard& operator=(const SingleInstanceGuard&) = delete;

  // True when this is the only copy; otherwise the first copy's window is brought forward.
  bool Check(const std::string& className, const std::string& suffix);

 private:
  HANDLE m_mutex = nullptr;
};

void SetSharedMainWindow(HWND window);
HWND SharedMainWindow();

}  // namespace tallyfold::win32

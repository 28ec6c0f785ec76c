// Whether the program runs under Wine rather than on Windows: Wine's own entry in ntdll, which
// Windows does not have. Asked once; the answer cannot change while the program runs.
#pragma once

#include <windows.h>

namespace tallyfold::platform {

inline bool RunningUnderWine() {
  static const bool wine = [] {
    const HMODULE ntdll = ::GetModuleHandleA("ntdll.dll");
    return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
  }();
  return wine;
}

}  // namespace tallyfold::platform

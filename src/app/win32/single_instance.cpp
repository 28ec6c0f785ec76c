#include "app/win32/single_instance.h"

#include "store/diagnostic_log.h"

namespace tallyfold::win32 {
namespace {

// One 32-bit value in a section of the program image shared by every running copy.
__attribute__((section(".shared"), shared)) volatile LONG g_sharedMainWindow = 0;

}  // namespace

void SetSharedMainWindow(HWND window) {
  g_sharedMainWindow = static_cast<LONG>(reinterpret_cast<INT_PTR>(window));
}

HWND SharedMainWindow() {
  return reinterpret_cast<HWND>(static_cast<INT_PTR>(g_sharedMainWindow));
}

SingleInstanceGuard::~SingleInstanceGuard() {
  if (m_mutex != nullptr) ::CloseHandle(m_mutex);
}

bool SingleInstanceGuard::Check(const std::string& className, const std::string& suffix) {
  const std::string name = className + suffix;
  m_mutex = ::CreateMutexA(nullptr, TRUE, name.c_str());
  const DWORD error = ::GetLastError();
  // The handle stays open while this copy runs, which keeps the named mutex in existence.
  if (m_mutex != nullptr) ::ReleaseMutex(m_mutex);
  if (error != ERROR_ALREADY_EXISTS) return true;

  const HWND other = SharedMainWindow();
  if (other == nullptr) return false;
  if (::IsIconic(other)) ::ShowWindow(other, SW_RESTORE);
  ::SetForegroundWindow(other);
  ::EnableWindow(other, TRUE);
  WriteLog("hOther %i  hGlobal %i", static_cast<int>(reinterpret_cast<INT_PTR>(other)),
           static_cast<int>(g_sharedMainWindow));
  return false;
}

}  // namespace tallyfold::win32

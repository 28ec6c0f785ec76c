// The processors port over GetProcessAffinityMask.
#include <windows.h>

#include <bitset>
#include <thread>

#include "platform/processors.h"

namespace tallyfold::platform {

// Counts the set bits of the process's affinity mask, so 0x0F gives 4; a failed call or a zero
// mask leaves the machine's count.
unsigned UsableProcessorCount() {
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  if (::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system) && process != 0) {
    return static_cast<unsigned>(std::bitset<sizeof(DWORD_PTR) * 8>(process).count());
  }
  const unsigned machine = std::thread::hardware_concurrency();
  // hardware_concurrency may return 0 when the count is not known.
  return machine > 0 ? machine : 1u;
}

}  // namespace tallyfold::platform

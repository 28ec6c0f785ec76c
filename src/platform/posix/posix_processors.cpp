// The processors port over sched_getaffinity, for native builds.
#include <sched.h>

#include <cerrno>
#include <cstddef>
#include <thread>

#include "platform/processors.h"

namespace tallyfold::platform {

unsigned UsableProcessorCount() {
  // A set large enough for the machine: the call refuses one too small with EINVAL.
  for (int size = 1024; size <= (1 << 20); size *= 2) {
    cpu_set_t* set = CPU_ALLOC(size);
    if (set == nullptr) break;
    const std::size_t bytes = CPU_ALLOC_SIZE(size);
    CPU_ZERO_S(bytes, set);
    const bool read = ::sched_getaffinity(0, bytes, set) == 0;
    const int count = read ? CPU_COUNT_S(bytes, set) : 0;
    CPU_FREE(set);
    if (read) return count > 0 ? static_cast<unsigned>(count) : 1u;
    if (errno != EINVAL) break;
  }
  const unsigned machine = std::thread::hardware_concurrency();
  return machine > 0 ? machine : 1u;
}

}  // namespace tallyfold::platform

// The threads of show's and export's passes: as many as the processors the process may run
// on (its affinity mask, not the machine's count), at most four, never more than the blocks.
#include <gtest/gtest.h>

#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <sched.h>
#endif

#include "cli/account_stream.h"
#include "cli/block_rows.h"

namespace tallyfold::cli {
namespace {

// Lets the process run on the first `count` of the processors it may run on now (false when
// it has fewer, or the mask cannot be set), and puts the old mask back when it goes.
class AffinityLimit {
 public:
#ifdef _WIN32
  AffinityLimit() { ::GetProcessAffinityMask(::GetCurrentProcess(), &m_kept, &m_system); }
  ~AffinityLimit() { ::SetProcessAffinityMask(::GetCurrentProcess(), m_kept); }
  bool KeepOnly(unsigned count) {
    DWORD_PTR mask = 0;
    unsigned kept = 0;
    for (unsigned bit = 0; bit < sizeof(DWORD_PTR) * 8 && kept < count; ++bit) {
      const DWORD_PTR one = static_cast<DWORD_PTR>(1) << bit;
      if ((m_kept & one) == 0) continue;
      mask |= one;
      ++kept;
    }
    return kept == count && ::SetProcessAffinityMask(::GetCurrentProcess(), mask);
  }

 private:
  DWORD_PTR m_kept = 0;
  DWORD_PTR m_system = 0;
#else
  AffinityLimit() { m_read = ::sched_getaffinity(0, sizeof m_kept, &m_kept) == 0; }
  ~AffinityLimit() {
    if (m_read) ::sched_setaffinity(0, sizeof m_kept, &m_kept);
  }
  bool KeepOnly(unsigned count) {
    if (!m_read) return false;
    cpu_set_t set;
    CPU_ZERO(&set);
    unsigned kept = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE && kept < count; ++cpu) {
      if (!CPU_ISSET(cpu, &m_kept)) continue;
      CPU_SET(cpu, &set);
      ++kept;
    }
    return kept == count && ::sched_setaffinity(0, sizeof set, &set) == 0;
  }

 private:
  cpu_set_t m_kept{};
  bool m_read = false;
#endif
};

TEST(PassThreadsTest, AsManyAsTheProcessorsTheProcessMayRunOnUpToFour) {
  const StreamLimits kept = CurrentStreamLimits();
  CurrentStreamLimits().threads = 0;
  {
    AffinityLimit affinity;
    for (const unsigned processors : {1u, 2u, 3u, 5u}) {
      if (!affinity.KeepOnly(processors)) continue;  // a machine with fewer
      SCOPED_TRACE(processors);
      EXPECT_EQ(PassThreads(100), processors < 4 ? processors : 4u);
      EXPECT_EQ(PassThreads(2), processors < 2 ? processors : 2u);
    }
  }
  // A limit set by the caller (the tests' own) is kept.
  CurrentStreamLimits().threads = 3;
  EXPECT_EQ(PassThreads(100), 3u);
  CurrentStreamLimits() = kept;
}

}  // namespace
}  // namespace tallyfold::cli

/*
 * Picks a block pass's thread count; below two, RunBlockPass returns NotRun.
 */
#include "cli/block_rows.h"

#include "platform/processors.h"

namespace tallyfold::cli {

unsigned PassThreads(std::uint64_t blocks) {
  unsigned threads = CurrentStreamLimits().threads;
  if (threads == 0) threads = std::min(platform::UsableProcessorCount(), 4u);
  // Compared in 64 bits: narrowing blocks first could turn 2^32 into 0.
  return static_cast<unsigned>(std::min<std::uint64_t>(threads, blocks));
}

}  // namespace tallyfold::cli

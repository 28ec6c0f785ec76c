/*
 * Caps a pass's threads; an unknown core count gives 0, which RunBlockPass answers with NotRun.
 */
#include "cli/block_rows.h"

namespace tallyfold::cli {

unsigned PassThreads(std::uint64_t blocks) {
  unsigned threads = CurrentStreamLimits().threads;
  if (threads == 0) threads = std::min(std::thread::hardware_concurrency(), 4u);
  return static_cast<unsigned>(std::min<std::uint64_t>(threads, blocks));
}

}  // namespace tallyfold::cli

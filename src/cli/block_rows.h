// The last pass of show and export, spread over several threads: each block of records is
// formatted by whichever thread is free, starting from the running balance the survey noted at
// the block's first record, and the blocks' texts go out in file order. The output is the
// same bytes as one thread gives; a machine with cores to spare gives it sooner.
#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "cli/account_stream.h"
#include "cli/row_text.h"
#include "ledger/transaction_record.h"

namespace tallyfold::cli {

// How many threads a pass over blocks blocks uses: the limit's, or the machine's cores up to
// four (the writing thread keeps up with about that many), and never more than the blocks.
unsigned FormattingThreads(std::uint64_t blocks);

enum class BlockRowsResult {
  Written,     // every block went out (or the output failed: OutputBlocks knows)
  Unreadable,  // a block could not be read: reported once, the text stops before it
  NotRun,      // no thread could be started or no reader opened: nothing was written
};

// Formats every block of stream with putRow(state, record, room) -> end, state starting at
// starts[block] for each block, and hands the texts to output in order. Returns NotRun
// without writing anything when it cannot work in parallel, so the caller can make the pass
// itself.
template <class State, class PutRow>
BlockRowsResult WriteBlockRows(platform::FileSystem& files, AccountStream& stream,
                               const std::vector<State>& starts, unsigned threads,
                               const PutRow& putRow, OutputBlocks& output) {
  const std::uint64_t blocks = stream.blockCount();
  if (threads < 2 || stream.held() || blocks < 2 || starts.size() != blocks) {
    return BlockRowsResult::NotRun;
  }
  std::vector<std::unique_ptr<AccountStream::BlockReader>> readers;
  for (unsigned i = 0; i < threads; ++i) {
    readers.push_back(std::make_unique<AccountStream::BlockReader>(stream));
    if (!readers.back()->Open(files)) return BlockRowsResult::NotRun;
  }

  // Twice as many texts as threads: each thread can fill one while the last is written.
  struct Slot {
    std::unique_ptr<char[]> text;  // left unfilled: only the bytes below used are read
    std::size_t size = 0;
    std::size_t used = 0;
    std::uint64_t block = 0;
    bool ready = false;
  };
  const std::size_t slotCount = 2 * static_cast<std::size_t>(threads);
  std::vector<Slot> slots(slotCount);
  std::mutex mutex;
  std::condition_variable filled;  // the writing thread waits here for the next block
  std::condition_variable freed;   // the threads wait here for a free slot
  std::atomic<std::uint64_t> nextBlock{0};
  std::uint64_t written = 0;  // blocks handed to output (under mutex)
  bool stop = false;          // under mutex
  bool unreadableBlock = false;  // under mutex
  std::exception_ptr failure; // under mutex

  auto work = [&](AccountStream::BlockReader& reader) {
    try {
      // A block is read and formatted a piece at a time.
      constexpr std::size_t PieceRecords = 256;
      std::unique_ptr<TransactionRecord[]> records(new TransactionRecord[PieceRecords]);
      for (;;) {
        const std::uint64_t block = nextBlock.fetch_add(1);
        if (block >= blocks) return;
        Slot& slot = slots[block % slotCount];
        {
          std::unique_lock<std::mutex> lock(mutex);
          freed.wait(lock, [&] { return stop || block < written + slotCount; });
          if (stop) return;
        }
        auto unreadable = [&] {
          const std::lock_guard<std::mutex> lock(mutex);
          unreadableBlock = true;
          stop = true;
          filled.notify_one();
          freed.notify_all();
        };
        std::size_t count = 0;
        if (!reader.Start(block, count)) return unreadable();
        State state = starts[block];
        std::size_t used = 0;
        for (std::size_t done = 0; done < count;) {
          const std::size_t piece = std::min(PieceRecords, count - done);
          if (!reader.Read(records.get(), piece)) return unreadable();
          for (std::size_t i = 0; i < piece; ++i) {
            if (slot.size - used < OutputBlocks::RowRoom) {
              // Room for rows of a usual length, more only for a block of long ones.
              const std::size_t size = std::max(
                  slot.size * 2, used + stream.blockSize() * 128 + OutputBlocks::RowRoom);
              std::unique_ptr<char[]> larger(new char[size]);
              std::copy(slot.text.get(), slot.text.get() + used, larger.get());
              slot.text = std::move(larger);
              slot.size = size;
            }
            char* room = slot.text.get() + used;
            used = static_cast<std::size_t>(putRow(state, records[i], room) - slot.text.get());
          }
          done += piece;
        }
        const std::lock_guard<std::mutex> lock(mutex);
        slot.used = used;
        slot.block = block;
        slot.ready = true;
        filled.notify_one();
      }
    } catch (...) {
      const std::lock_guard<std::mutex> lock(mutex);
      if (!failure) failure = std::current_exception();
      stop = true;
      filled.notify_one();
      freed.notify_all();
    }
  };

  std::vector<std::thread> workers;
  try {
    for (unsigned i = 0; i < threads; ++i) workers.emplace_back(work, std::ref(*readers[i]));
  } catch (const std::system_error&) {
    {
      const std::lock_guard<std::mutex> lock(mutex);
      stop = true;
    }
    freed.notify_all();
    for (std::thread& worker : workers) worker.join();
    return BlockRowsResult::NotRun;
  }

  for (std::uint64_t block = 0; block < blocks; ++block) {
    Slot& slot = slots[block % slotCount];
    {
      std::unique_lock<std::mutex> lock(mutex);
      filled.wait(lock, [&] { return stop || (slot.ready && slot.block == block); });
      if (!(slot.ready && slot.block == block)) break;
    }
    output.Pass(slot.text.get(), slot.used);
    {
      const std::lock_guard<std::mutex> lock(mutex);
      slot.ready = false;
      written = block + 1;
    }
    freed.notify_all();
    if (output.failed()) break;
  }
  {
    const std::lock_guard<std::mutex> lock(mutex);
    stop = true;
  }
  freed.notify_all();
  for (std::thread& worker : workers) worker.join();
  if (failure) std::rethrow_exception(failure);
  if (unreadableBlock) {
    stream.Unreadable();
    return BlockRowsResult::Unreadable;
  }
  return BlockRowsResult::Written;
}

}  // namespace tallyfold::cli

// A pass over an account's blocks spread over several threads: each block of records is read
// and worked on by whichever thread is free, into a piece of work of its own, and the pieces
// are handed on in file order on the calling thread. The survey gathers each block's amounts
// this way, and the last pass of show and export formats each block's rows, starting from the
// running balance the survey noted at the block's first record. The result is the same as one
// thread's; a machine with cores to spare gives it sooner.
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

// How many threads a pass over blocks blocks uses: the limit's, or the processors this
// process may run on up to four (the thread handing the pieces on keeps up with about that
// many), and never more than the blocks.
unsigned PassThreads(std::uint64_t blocks);

enum class BlockPassResult {
  Done,        // every block was handed on (or the taker stopped the pass)
  Unreadable,  // a block could not be read: reported once, the blocks before it were handed on
  NotRun,      // no thread could be started or no reader opened: nothing was handed on
};

// Piece: copied from prototype for each slot and reused from block to block, with
//   void Begin(std::uint64_t block)           before the block's first record,
//   void Add(const TransactionRecord& record)  for each of its records in order.
// take(block, piece) is called in block order on the calling thread; it returns false to stop.
// Returns NotRun, having handed on nothing, when the pass cannot be made in parallel, so that
// the caller makes it itself.
template <class Piece, class Take>
BlockPassResult RunBlockPass(platform::FileSystem& files, AccountStream& stream,
                             unsigned threads, const Piece& prototype, const Take& take) {
  const std::uint64_t blocks = stream.blockCount();
  if (threads < 2 || stream.held() || blocks < 2) return BlockPassResult::NotRun;
  // One reader for each thread started and one for the calling thread, which works on blocks
  // too while the next one to hand on is not ready.
  std::vector<std::unique_ptr<AccountStream::BlockReader>> readers;
  for (unsigned i = 0; i < threads; ++i) {
    readers.push_back(std::make_unique<AccountStream::BlockReader>(stream));
    if (!readers.back()->Open(files)) return BlockPassResult::NotRun;
  }

  struct Slot {
    Piece piece;
    std::uint64_t block = 0;
    bool ready = false;
  };
  // Two pieces for each thread: one to fill while the last is handed on. (More let the threads
  // run further ahead but cost more fresh memory than they save.)
  const std::size_t slotCount = 2 * static_cast<std::size_t>(threads);
  std::vector<Slot> slots(slotCount, Slot{prototype});
  // Everything below is under the mutex.
  std::mutex mutex;
  std::condition_variable filled;  // the calling thread waits here for the next block
  std::condition_variable freed;   // the threads wait here for a block they may take
  std::uint64_t nextBlock = 0;     // the first block nobody has taken
  std::uint64_t handedOn = 0;      // the blocks handed on
  bool stop = false;
  bool unreadableBlock = false;
  std::exception_ptr failure;

  const auto mayTake = [&] { return nextBlock < blocks && nextBlock < handedOn + slotCount; };
  // Reads block into its slot a piece at a time (so that each thread needs little fresh
  // memory); false when it could not be read.
  constexpr std::size_t PieceRecords = 256;
  const auto fill = [&](AccountStream::BlockReader& reader, TransactionRecord* records,
                        std::uint64_t block) {
    Slot& slot = slots[block % slotCount];
    std::size_t count = 0;
    if (!reader.Start(block, count)) return false;
    slot.piece.Begin(block);
    for (std::size_t done = 0; done < count;) {
      const std::size_t part = std::min(PieceRecords, count - done);
      if (!reader.Read(records, part)) return false;
      for (std::size_t i = 0; i < part; ++i) slot.piece.Add(records[i]);
      done += part;
    }
    return true;
  };
  // Under the lock: the block is filled, or could not be.
  const auto finished = [&](std::uint64_t block, bool read) {
    if (read) {
      Slot& slot = slots[block % slotCount];
      slot.block = block;
      slot.ready = true;
    } else {
      unreadableBlock = true;
      stop = true;
      freed.notify_all();
    }
    filled.notify_one();
  };

  auto work = [&](AccountStream::BlockReader& reader) {
    try {
      std::unique_ptr<TransactionRecord[]> records(new TransactionRecord[PieceRecords]);
      std::unique_lock<std::mutex> lock(mutex);
      for (;;) {
        freed.wait(lock, [&] { return stop || nextBlock >= blocks || mayTake(); });
        if (stop || nextBlock >= blocks) return;
        const std::uint64_t block = nextBlock++;
        lock.unlock();
        const bool read = fill(reader, records.get(), block);
        lock.lock();
        finished(block, read);
        if (!read) return;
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
  const auto stopAndJoin = [&] {
    {
      const std::lock_guard<std::mutex> lock(mutex);
      stop = true;
    }
    freed.notify_all();
    for (std::thread& worker : workers) worker.join();
  };
  try {
    for (unsigned i = 1; i < threads; ++i) workers.emplace_back(work, std::ref(*readers[i]));
  } catch (const std::system_error&) {
    stopAndJoin();
    return BlockPassResult::NotRun;
  }

  try {
    std::unique_ptr<TransactionRecord[]> records(new TransactionRecord[PieceRecords]);
    std::unique_lock<std::mutex> lock(mutex);
    while (handedOn < blocks && !stop) {
      Slot& slot = slots[handedOn % slotCount];
      if (slot.ready && slot.block == handedOn) {
        lock.unlock();
        const bool goOn = take(handedOn, static_cast<const Piece&>(slot.piece));
        lock.lock();
        slot.ready = false;
        ++handedOn;
        if (!goOn) stop = true;
        freed.notify_all();
      } else if (mayTake()) {
        const std::uint64_t block = nextBlock++;
        lock.unlock();
        const bool read = fill(*readers[0], records.get(), block);
        lock.lock();
        finished(block, read);
      } else {
        filled.wait(lock);
      }
    }
  } catch (...) {
    stopAndJoin();
    throw;
  }
  stopAndJoin();
  if (failure) std::rethrow_exception(failure);
  if (unreadableBlock) {
    stream.Unreadable();
    return BlockPassResult::Unreadable;
  }
  return BlockPassResult::Done;
}

// The text of one block's rows, put by putRow(state, record, room) -> end from the state
// noted at the block's first record.
template <class State, class PutRow>
class RowsPiece {
 public:
  RowsPiece(const std::vector<State>& starts, const PutRow& putRow, std::size_t blockSize)
      : m_starts(&starts), m_putRow(&putRow), m_blockSize(blockSize) {}
  RowsPiece(const RowsPiece& other)
      : m_starts(other.m_starts), m_putRow(other.m_putRow), m_blockSize(other.m_blockSize) {}

  void Begin(std::uint64_t block) {
    m_state = (*m_starts)[block];
    m_used = 0;
  }
  void Add(const TransactionRecord& record) {
    if (m_size - m_used < OutputBlocks::RowRoom) Grow();
    char* room = m_text.get() + m_used;
    m_used = static_cast<std::size_t>((*m_putRow)(m_state, record, room) - m_text.get());
  }
  const char* text() const { return m_text.get(); }
  std::size_t size() const { return m_used; }

 private:
  // Room for a block of rows of a usual length, more only for a block of long ones.
  void Grow() {
    const std::size_t size =
        std::max(m_size * 2, m_used + m_blockSize * 128 + OutputBlocks::RowRoom);
    std::unique_ptr<char[]> larger(new char[size]);
    std::copy(m_text.get(), m_text.get() + m_used, larger.get());
    m_text = std::move(larger);
    m_size = size;
  }

  const std::vector<State>* m_starts;
  const PutRow* m_putRow;
  std::size_t m_blockSize;
  State m_state = (*m_starts)[0];
  std::unique_ptr<char[]> m_text;  // left unfilled: only the bytes below m_used are read
  std::size_t m_size = 0;
  std::size_t m_used = 0;
};

}  // namespace tallyfold::cli

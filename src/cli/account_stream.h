// An account file read for inspection a block of records at a time: the same checks and
// messages as loading it into the register, without holding more than one block.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/file_system.h"
#include "ledger/transaction_record.h"
#include "store/account_file.h"
#include "store/account_header.h"
#include "store/data_file.h"
#include "ports/alerts.h"

namespace tallyfold::cli {

// An account of up to wholeRecords records is read whole, once, and every later pass goes over
// the records in memory; a larger one is read again for each pass, blockRecords (512 KiB) at a
// time. Reading a file again out of the system's cache costs less than the fresh memory that
// would hold it whole, so only an account that fits in one block is held.
// threads: how many may format the blocks of one pass at once; 0 lets the machine decide.
struct StreamLimits {
  std::uint64_t wholeRecords = 4096;
  std::size_t blockRecords = 4096;
  unsigned threads = 0;
};
// The limits each AccountStream takes when it opens a file (the tests make them small).
StreamLimits& CurrentStreamLimits();

class AccountStream {
 public:

  AccountStream(platform::FileSystem& files, Alerts& alerts);

  // Opens the file and reads its header; false after the load's message.
  bool Open(const std::string& path);

  const AccountHeader& header() const { return m_header; }
  const std::string& path() const { return m_path; }
  std::uint64_t recordCount() const { return m_count; }
  std::uint64_t trailingBytes() const { return m_trailingBytes; }

  // Hands every record to visit in file order (register order); a file without records gives
  // one blank record, as a load does. The first pass also refuses an amount that is not a
  // finite number or is too large, as a load does. False after a message when the records
  // could not all be read.
  template <class Visit>
  bool ForEach(Visit&& visit) {
    if (m_count == 0) {
      const TransactionRecord blank{};
      visit(blank);
      return true;
    }
    if (m_held) {
      for (std::size_t i = 0; i < m_blockSize; ++i) visit(m_block[i]);
      return true;
    }
    if (m_file.MoveFilePointerPastHeader() < 0) return Unreadable();
    std::uint64_t done = 0;
    while (done < m_count) {
      const auto take =
          static_cast<std::size_t>(std::min<std::uint64_t>(m_blockSize, m_count - done));
      if (!m_file.ReadRecords(m_block.get(), take)) return Unreadable();
      if (!m_checked) {
        for (std::size_t i = 0; i < take; ++i) {
          const StoredAmountFault fault = FindStoredAmountFault(m_block[i]);
          if (fault != StoredAmountFault::None) return BadAmount(done + i + 1, fault);
        }
      }
      for (std::size_t i = 0; i < take; ++i) visit(m_block[i]);
      done += take;
    }
    m_checked = true;
    m_held = m_blockSize == m_count;
    return true;
  }

  // The blocks a pass goes through: blockSize() records each, the last one maybe fewer. An
  // account held whole, or without records, is one block.
  std::size_t blockSize() const { return m_blockSize; }
  std::uint64_t blockCount() const {
    return m_count == 0 ? 1 : (m_count + m_blockSize - 1) / m_blockSize;
  }
  bool held() const { return m_held; }

  // One more reader of the same file, for a thread of its own, that reads a block in pieces
  // (so that each thread needs little fresh memory). Nothing it meets is reported: the stream
  // reports for it.
  class BlockReader {
   public:
    explicit BlockReader(const AccountStream& stream) : m_stream(stream) {}
    bool Open(platform::FileSystem& files);
    // Goes to the first record of block index; count: the records in that block.
    bool Start(std::uint64_t index, std::size_t& count);
    // The next count records of the block into records; false when they could not be read.
    bool Read(TransactionRecord* records, std::size_t count);

   private:
    const AccountStream& m_stream;
    std::unique_ptr<platform::FileHandle> m_handle;
  };
  // Report, once, that the records could not all be read, or that one holds an amount that
  // is not a number or too large (recordNumber counts from 1); false.
  bool Unreadable();
  bool BadAmount(std::uint64_t recordNumber, StoredAmountFault fault);

 private:
  DataFile m_file;
  Alerts& m_alerts;
  std::string m_path;
  AccountHeader m_header{};
  std::uint64_t m_count = 0;
  std::uint64_t m_trailingBytes = 0;
  bool m_checked = false;
  bool m_held = false;  // m_block holds every record
  // Left unfilled: every record in it is read from the file before it is used.
  std::unique_ptr<TransactionRecord[]> m_block;
  std::size_t m_blockSize = 0;
};

}  // namespace tallyfold::cli

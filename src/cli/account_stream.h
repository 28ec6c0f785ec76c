// An account file read for inspection a block of records at a time: the same checks and
// messages as loading it into the register, without holding more than one block.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "register/transaction_record.h"
#include "store/account_header.h"
#include "store/data_file.h"
#include "ui/alerts.h"

namespace tallyfold::cli {

// The loader's refusal of a payment or deposit that is not a finite number: "The account file
// PATH cannot be opened: transaction N has an amount that is not a number." (N counted from 1,
// the first record after the header)
std::string FormatNonFiniteAmount(std::uint64_t recordNumber, const std::string& path);

class AccountStream {
 public:
  // Records per block: 512 KiB.
  static constexpr std::size_t BlockRecords = 4096;

  AccountStream(platform::FileSystem& files, Alerts& alerts);

  // Opens the file and reads its header; false after the load's message.
  bool Open(const std::string& path);

  const ACCOUNTDATA& header() const { return m_header; }
  std::uint64_t recordCount() const { return m_count; }
  std::uint64_t trailingBytes() const { return m_trailingBytes; }

  // Hands every record to visit in file order (register order); a file without records gives
  // one blank record, as a load does. The first pass also refuses an amount that is not a
  // finite number. False after a message when the records could not all be read.
  template <class Visit>
  bool ForEach(Visit&& visit) {
    if (m_count == 0) {
      const TransactionRecord blank{};
      visit(blank);
      return true;
    }
    if (m_file.MoveFilePointerPastACCOUNTDATA() < 0) return Unreadable();
    std::uint64_t done = 0;
    while (done < m_count) {
      const auto take =
          static_cast<std::size_t>(std::min<std::uint64_t>(BlockRecords, m_count - done));
      if (!m_file.ReadRecords(m_block.data(), take)) return Unreadable();
      if (!m_checked) {
        for (std::size_t i = 0; i < take; ++i) {
          if (!std::isfinite(m_block[i].payment) || !std::isfinite(m_block[i].deposit)) {
            return NonFinite(done + i + 1);
          }
        }
      }
      for (std::size_t i = 0; i < take; ++i) visit(m_block[i]);
      done += take;
    }
    m_checked = true;
    return true;
  }

 private:
  bool Unreadable();
  bool NonFinite(std::uint64_t recordNumber);

  DataFile m_file;
  Alerts& m_alerts;
  std::string m_path;
  ACCOUNTDATA m_header{};
  std::uint64_t m_count = 0;
  std::uint64_t m_trailingBytes = 0;
  bool m_checked = false;
  std::vector<TransactionRecord> m_block;
};

}  // namespace tallyfold::cli

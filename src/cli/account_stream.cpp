/*
 * Opens an account file for inspection, checks its header and works out how its records divide
 * into blocks. Open must succeed before a pass or a BlockReader is used, since both rely on the
 * count and block size it sets. Failures found during a pass end in Unreadable or BadAmount, which
 * close the file, log, inform the user and return false for the caller to pass on.
 */
#include "cli/account_stream.h"

#include <algorithm>
#include <cstring>

#include "store/account_file.h"
#include "store/diagnostic_log.h"

namespace tallyfold::cli {

StreamLimits& CurrentStreamLimits() {
  static StreamLimits limits;
  return limits;
}

AccountStream::AccountStream(platform::FileSystem& files, Alerts& alerts)
    : m_file(files, alerts, DataFileAccess::Inspection), m_alerts(alerts) {}

bool AccountStream::Open(const std::string& path) {
  m_path = path;
  if (!m_file.OpenFileForReading(path)) return false;
  std::memset(&m_header, 0, sizeof m_header);
  const std::uint64_t size = m_file.OpenFileSize();
  m_file.ReadHeader(m_header);
  // A file too short to hold a whole header is damaged, whatever its first byte says.
  if (m_header.fileType != AccountFileType || size < AccountRecordSize) {
    m_file.CloseFile();
    m_alerts.Inform(FileTypeErrorMessage, FileTypeErrorCaption);
    return false;
  }
  // The header fills one record's length: a file of 10 lengths and 7 bytes has 9 records and 7
  // trailing bytes. The size check above keeps the subtraction from wrapping.
  m_count = (size - AccountRecordSize) / AccountRecordSize;
  m_trailingBytes = size - AccountRecordSize - m_count * AccountRecordSize;
  m_checked = false;
  m_held = false;
  const StreamLimits& limits = CurrentStreamLimits();
  // By default 4096 records make one block, and 4097 make blocks of 4096 and 1. The least size of
  // 1 keeps blockCount from dividing by zero.
  m_blockSize = m_count <= limits.wholeRecords ? static_cast<std::size_t>(m_count)
                                               : std::max<std::size_t>(limits.blockRecords, 1);
  m_block.reset(new TransactionRecord[m_blockSize]);
  return true;
}

// Has a handle, and so a file position, of its own; readers on other threads do not move it.
bool AccountStream::BlockReader::Open(platform::FileSystem& files) {
  m_handle = files.Open(m_stream.m_path, platform::FileAccess::Read,
                        platform::FileShare::ShareRead, platform::FileDisposition::OpenExisting);
  return m_handle != nullptr;
}

bool AccountStream::BlockReader::Start(std::uint64_t index, std::size_t& count) {
  const std::uint64_t first = index * m_stream.m_blockSize;
  // False past the last block as well as for a failed seek. With 10000 records in blocks of 4096,
  // block 2 starts at record 8192 and holds 1808.
  if (first >= m_stream.m_count) return false;
  count = static_cast<std::size_t>(
      std::min<std::uint64_t>(m_stream.m_blockSize, m_stream.m_count - first));
  std::int64_t position = 0;
  // The header takes the place of one record.
  return m_handle->Seek(static_cast<std::int64_t>((first + 1) * AccountRecordSize),
                        platform::SeekOrigin::Begin, position);
}

bool AccountStream::BlockReader::Read(TransactionRecord* records, std::size_t count) {
  auto* bytes = reinterpret_cast<unsigned char*>(records);
  std::size_t left = count * sizeof(TransactionRecord);
  while (left != 0) {
    std::size_t got = 0;
    // A read may deliver less than asked, so the loop goes on; no bytes at all means the file
    // ended too early.
    if (!m_handle->Read(bytes, left, got) || got == 0) return false;
    bytes += got;
    left -= got;
  }
  return true;
}

bool AccountStream::Unreadable() {
  m_file.CloseFile();
  WriteLog("LoadAccount: the records could not be read\n%s", m_path.c_str());
  m_alerts.Inform(FormatUnableToOpen(m_path), FileReadErrorCaption);
  return false;
}

bool AccountStream::BadAmount(std::uint64_t recordNumber, StoredAmountFault fault) {
  m_file.CloseFile();
  LogStoredAmountFault(m_path, recordNumber, fault);
  m_alerts.Inform(FormatStoredAmountFault(m_path, recordNumber, fault), FileReadErrorCaption);
  return false;
}

}  // namespace tallyfold::cli

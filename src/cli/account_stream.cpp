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
  m_count = (size - AccountRecordSize) / AccountRecordSize;
  m_trailingBytes = size - AccountRecordSize - m_count * AccountRecordSize;
  m_checked = false;
  m_held = false;
  const StreamLimits& limits = CurrentStreamLimits();
  m_blockSize = m_count <= limits.wholeRecords ? static_cast<std::size_t>(m_count)
                                               : std::max<std::size_t>(limits.blockRecords, 1);
  m_block.reset(new TransactionRecord[m_blockSize]);
  return true;
}

AccountStream::BlockReader::BlockReader(platform::FileSystem& files, const AccountStream& stream)
    : m_file(files, m_silent, DataFileAccess::Inspection), m_stream(stream) {}

bool AccountStream::BlockReader::Open() { return m_file.OpenFileForReading(m_stream.m_path); }

bool AccountStream::BlockReader::Read(std::uint64_t index, TransactionRecord* records,
                                      std::size_t& count) {
  const std::uint64_t first = index * m_stream.m_blockSize;
  if (first >= m_stream.m_count) return false;
  count = static_cast<std::size_t>(
      std::min<std::uint64_t>(m_stream.m_blockSize, m_stream.m_count - first));
  // The header takes the place of one record.
  return m_file.MoveFilePointer(static_cast<std::int64_t>(first + 1), 0) >= 0 &&
         m_file.ReadRecords(records, count);
}

bool AccountStream::Unreadable() {
  m_file.CloseFile();
  WriteLog("LoadAccount: the records could not be read\n%s", m_path.c_str());
  m_alerts.Inform(FormatUnableToOpen(m_path), FileReadErrorCaption);
  return false;
}

bool AccountStream::NonFinite(std::uint64_t recordNumber) {
  m_file.CloseFile();
  WriteLog("LoadAccount: transaction %llu has an amount that is not a number\n%s",
           static_cast<unsigned long long>(recordNumber), m_path.c_str());
  m_alerts.Inform(FormatAmountNotANumber(m_path, recordNumber), FileReadErrorCaption);
  return false;
}

}  // namespace tallyfold::cli

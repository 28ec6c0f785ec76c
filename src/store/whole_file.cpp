/*
 * Moves a small file's whole content into or out of a caller's buffer, one transfer per object.
 * The reader opens its handle in the constructor and gives it up in Read, whatever the outcome;
 * the writer opens in the constructor and spends m_open in Write. Both keep a byte count that
 * stays zero unless the whole transfer succeeded.
 */
#include "store/whole_file.h"

#include "store/diagnostic_log.h"

namespace tallyfold {

WholeFile::WholeFile(platform::FileSystem& files, const std::string& path, Mode mode)
    : m_files(files), m_path(path), m_mode(mode) {}

WholeFileReader::WholeFileReader(platform::FileSystem& files, const std::string& path)
    : WholeFile(files, path, ReadMode) {
  m_readHandle = m_files.Open(m_path, platform::FileAccess::Read, platform::FileShare::ShareRead,
                         platform::FileDisposition::OpenExisting);
}

std::uint32_t WholeFileReader::Read(void* buffer, std::size_t capacity) {
  m_bytesTransferred = 0;
  m_unreadable = false;
  if (m_readHandle == nullptr) {
    WriteLog("DATAFILEINPUT::INVALID_HANDLE_VALUE %i", -1);
    // With no handle, the file's presence tells a refused open from a missing file.
    m_unreadable = m_files.Exists(m_path);
    return 0;
  }
  std::uint64_t size = 0;
  if (!m_readHandle->Size(size)) {
    m_readHandle.reset();
    m_unreadable = true;
    return 0;
  }
  // Checked before reading, so the buffer stays untouched: with a capacity of 100, a 101-byte file
  // gives 0 and Unreadable() stays false.
  if (size == 0 || size > capacity) {
    m_readHandle.reset();
    return 0;
  }
  std::size_t got = 0;
  const bool read = m_readHandle->Read(buffer, static_cast<std::size_t>(size), got);
  m_readHandle.reset();
  if (read && got == 0) {
    WriteLog("DATAFILEINPUT::Read: Error loading the file. Passed the end of the file.");
    return 0;
  }
  // A short read may already have filled part of the buffer, so callers must go by the returned
  // count.
  if (!read || got != size) {
    WriteLog("DATAFILEINPUT::Read: Error loading the Log file. Did not load all of the data.");
    m_unreadable = true;
    return 0;
  }
  m_bytesTransferred = static_cast<std::uint32_t>(got);
  return m_bytesTransferred;
}

WholeFileWriter::WholeFileWriter(platform::FileSystem& files, Alerts& alerts,
                               const std::string& path)
    : WholeFile(files, path, WriteMode), m_alerts(alerts), m_writer(files) {
  // A failure here is only logged; the open below is still tried.
  if (m_files.Exists(m_path) && !m_files.SetNormalAttributes(m_path)) {
    WriteLog("DATAFILEBASE::DATAFILEBASE: SetFileAttributes: error %i",
             static_cast<int>(m_files.LastError()));
  }
  m_open = m_writer.Open(m_path);
}

int WholeFileWriter::Write(const void* buffer, std::size_t count) {
  m_bytesTransferred = 0;
  if (!m_open) return 0;
  // Cleared before the attempt, so a second Write returns 0 without touching m_writer.
  m_open = false;
  if (!m_writer.Write(buffer, count) || !m_writer.Commit()) {
    m_writer.Abandon();
    m_alerts.Show({WholeFileWriteErrorMessage, WholeFileWriteErrorCaption, AlertButtons::Ok,
                   AlertIcon::None, AlertOwner::NoOwner()});
    return 0;
  }
  m_bytesTransferred = static_cast<std::uint32_t>(count);
  return 1;
}

}  // namespace tallyfold

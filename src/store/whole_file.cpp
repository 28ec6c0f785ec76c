/*
 * Moves a small file whole between the disk and a caller's buffer. The constructors open the file,
 * so a failed open surfaces only when Read or Write returns 0. An object serves one transfer: Read
 * drops its handle before returning and Write clears m_open before it starts, so another attempt
 * needs a new object.
 */
#include "store/whole_file.h"

#include "store/diagnostic_log.h"

namespace tallyfold {

DATAFILEBASE::DATAFILEBASE(platform::FileSystem& files, const std::string& path, Mode mode)
    : m_files(files), m_path(path), m_mode(mode) {}

DATAFILEINPUT::DATAFILEINPUT(platform::FileSystem& files, const std::string& path)
    : DATAFILEBASE(files, path, ReadMode) {
  m_hFile = m_files.Open(m_path, platform::FileAccess::Read, platform::FileShare::ShareRead,
                         platform::FileDisposition::OpenExisting);
}

std::uint32_t DATAFILEINPUT::Read(void* buffer, std::size_t capacity) {
  m_bytesTransferred = 0;
  m_unreadable = false;
  if (m_hFile == nullptr) {
    WriteLog("DATAFILEINPUT::INVALID_HANDLE_VALUE %i", -1);
    // Without a handle, existence tells the cases apart: a file that is there counts as
    // unreadable, a missing one does not.
    m_unreadable = m_files.Exists(m_path);
    return 0;
  }
  std::uint64_t size = 0;
  if (!m_hFile->Size(size)) {
    m_hFile.reset();
    m_unreadable = true;
    return 0;
  }
  // Nothing is cut to fit: with a capacity of 100, a 101-byte file gives 0 and leaves the buffer
  // untouched.
  if (size == 0 || size > capacity) {
    m_hFile.reset();
    return 0;
  }
  std::size_t got = 0;
  const bool read = m_hFile->Read(buffer, static_cast<std::size_t>(size), got);
  m_hFile.reset();
  // This test must come before the length test, because a got of 0 also differs from the nonzero
  // size and would mark the file unreadable.
  if (read && got == 0) {
    WriteLog("DATAFILEINPUT::Read: Error loading the file. Passed the end of the file.");
    return 0;
  }
  if (!read || got != size) {
    WriteLog("DATAFILEINPUT::Read: Error loading the Log file. Did not load all of the data.");
    m_unreadable = true;
    return 0;
  }
  m_bytesTransferred = static_cast<std::uint32_t>(got);
  return m_bytesTransferred;
}

DATAFILEOUTPUT::DATAFILEOUTPUT(platform::FileSystem& files, Alerts& alerts,
                               const std::string& path)
    : DATAFILEBASE(files, path, WriteMode), m_alerts(alerts), m_writer(files) {
  if (m_files.Exists(m_path) && !m_files.SetNormalAttributes(m_path)) {
    WriteLog("DATAFILEBASE::DATAFILEBASE: SetFileAttributes: error %i",
             static_cast<int>(m_files.LastError()));
  }
  m_open = m_writer.Open(m_path);
}

int DATAFILEOUTPUT::Write(const void* buffer, std::size_t count) {
  m_bytesTransferred = 0;
  if (!m_open) return 0;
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

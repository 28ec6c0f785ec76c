/*
 * Keeps one account file open at a time, for reading or for writing, and moves its header and
 * fixed-size records in and out. Both open calls begin with CloseFile, so opening anything
 * abandons a save that has not been committed. A save runs OpenFileForWriting, WriteHeader and
 * write, then CommitFile. Failed opens alert the user here, while a failed write or commit is only
 * logged and returned, leaving the caller to show SaveFailureMessage. Reads share one buffer, so
 * whatever moves the file position must also discard or account for the bytes still in it.
 */
#include "store/data_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "store/diagnostic_log.h"

namespace tallyfold {
namespace {

constexpr std::size_t ReadBufferSize = 1 << 18;
constexpr std::uint32_t PathTooLongError = 206;  // the system's "file name too long"

}  // namespace

std::string FormatUnableToOpen(const std::string& path) {
  // The format's own "%s" is counted but replaced, so the buffer has two bytes to spare: a
  // 10-character path gets 26 + 10 + 1 = 37 bytes and uses 35.
  std::vector<char> text(std::strlen(UnableToOpenAccountFormat) + path.size() + 1);
  std::snprintf(text.data(), text.size(), UnableToOpenAccountFormat, path.c_str());
  return text.data();
}

const char* SaveErrorMessage(bool placeRefused) {
  return placeRefused ? WriteRefusedMessage : ErrorSavingFileMessage;
}

DataFile::DataFile(platform::FileSystem& files, Alerts& alerts, DataFileAccess access)
    : m_files(files), m_alerts(alerts), m_access(access), m_writer(files) {}

// Paths live in a 260-byte buffer; a longer one is refused rather than cut, which would name
// some other file. The program saves an account's information file beside it, under a name
// one character longer: an account whose information file would pass the limit is refused
// too, since it could be opened but never saved.
bool DataFile::StorePath(const std::string& path) {
  // Stored even when the path is refused.
  m_path = path;
  // 258 characters for the program, 259 for inspection, which never saves and so needs no room for
  // the information file's extra letter.
  const std::size_t longest =
      m_access == DataFileAccess::Program ? ProgramAccountPathChars : DataFilePathChars;
  return path.size() <= longest;
}

void DataFile::ResetReadBuffer() { m_readPos = m_readEnd = 0; }

bool DataFile::OpenFileForReading(const std::string& path) {
  CloseFile();
  const bool pathFits = StorePath(path);
  // Has to come before the open, which asks for write access that a read-only file would deny. A
  // failure here is only logged; the open below decides the outcome.
  if (pathFits && m_access == DataFileAccess::Program && !m_files.SetNormalAttributes(path)) {
    WriteLog("DataFile::OpenFileForReading: SetFileAttributes: error %i",
             static_cast<int>(m_files.LastError()));
  }
  if (pathFits) {
    const bool program = m_access == DataFileAccess::Program;
    m_readHandle = m_files.Open(path,
                           program ? platform::FileAccess::ReadWrite : platform::FileAccess::Read,
                           program ? platform::FileShare::Exclusive : platform::FileShare::ShareRead,
                           platform::FileDisposition::OpenExisting);
  }
  // Also reached when the path was too long: CloseFile left the handle null and no open was tried.
  if (m_readHandle == nullptr) {
    m_lastError = pathFits ? m_files.LastError() : PathTooLongError;
    WriteLog("DataFile::OpenFileForReading: CreateFile: m_hFile %i, error %i\n%s", -1,
             static_cast<int>(m_lastError), path.c_str());
    m_alerts.Inform(FormatUnableToOpen(path), FileReadErrorCaption);
    return false;
  }
  ResetReadBuffer();
  return true;
}

void DataFile::OpenFileForWriting(const std::string& path) {
  CloseFile();
  m_writeLogged = false;
  // Cleared so that SaveFailureMessage does not repeat the reason of an earlier save.
  m_placeRefused = false;
  if (!StorePath(path)) {
    m_lastError = PathTooLongError;
  } else if (!m_writer.Open(path)) {
    m_lastError = m_writer.LastError();
    m_placeRefused = m_writer.PlaceRefused();
  } else {
    return;
  }
  WriteLog("DataFile::OpenFileForWriting: CreateFile: error %i\n%s",
           static_cast<int>(m_lastError), path.c_str());
  m_alerts.Inform(SaveFailureMessage(), ErrorSavingFileCaption);
}

void DataFile::CloseFile() {
  if (m_readHandle != nullptr) {
    // Taken before Close because the log line for a failed close reports it.
    const std::intptr_t handle = m_readHandle->NativeHandleValue();
    if (!m_readHandle->Close()) {
      WriteLog("DataFile::CloseFile: nResult %i, error %i", static_cast<int>(handle),
               static_cast<int>(m_files.LastError()));
    }
    // Dropped even when Close failed, so the object no longer counts as open for reading.
    m_readHandle.reset();
  }
  if (m_writer.IsOpen()) m_writer.Abandon();
  ResetReadBuffer();
}

bool DataFile::CommitFile() {
  if (!m_writer.IsOpen()) return false;
  const bool committed = m_writer.Commit();
  m_placeRefused = !committed && m_writer.PlaceRefused();
  if (!committed) {
    m_lastError = m_writer.LastError();
    WriteLog("DataFile::CommitFile: error %i\n%s", static_cast<int>(m_lastError),
             m_path.c_str());
  }
  return committed;
}

// Returns the bytes copied. A count below size means the end of the file, a read error or no file
// open for reading; the three look alike to the caller.
std::size_t DataFile::ReadBytes(void* destination, std::size_t size) {
  auto* out = static_cast<unsigned char*>(destination);
  std::size_t copied = 0;
  while (copied < size) {
    if (m_readHandle == nullptr) break;
    // Refills only when the buffer is used up and the rest of the request is smaller than it. With
    // 1,000 bytes buffered, a request for 300,000 first takes those 1,000, then reads the other
    // 299,000 directly, since that is above 262,144.
    if (m_readPos == m_readEnd && size - copied < ReadBufferSize) {
      if (m_readBuffer.size() != ReadBufferSize) m_readBuffer.resize(ReadBufferSize);
      std::size_t got = 0;
      if (!m_readHandle->Read(m_readBuffer.data(), m_readBuffer.size(), got) || got == 0) break;
      m_readPos = 0;
      m_readEnd = got;
    }
    if (m_readPos == m_readEnd && size - copied >= ReadBufferSize) {
      // Large reads go straight to their destination.
      std::size_t got = 0;
      if (!m_readHandle->Read(out + copied, size - copied, got) || got == 0) break;
      copied += got;
      continue;
    }
    const std::size_t take = std::min(size - copied, m_readEnd - m_readPos);
    std::memcpy(out + copied, m_readBuffer.data() + m_readPos, take);
    m_readPos += take;
    copied += take;
  }
  return copied;
}

void DataFile::ReadHeader(AccountHeader& header) { ReadBytes(&header, sizeof header); }

void DataFile::WriteHeader(const AccountHeader& header) { m_writer.Write(&header, sizeof header); }

void DataFile::ReadRecord(TransactionRecord& record) { ReadBytes(&record, sizeof record); }

// A count of 0 succeeds without touching the file.
bool DataFile::ReadRecords(TransactionRecord* records, std::uint64_t count) {
  const auto size = static_cast<std::size_t>(count * sizeof(TransactionRecord));
  return ReadBytes(records, size) == size;
}

bool DataFile::write(const TransactionRecord& record) {
  if (m_writer.Write(&record, sizeof record)) return true;
  // One line per failed save is enough: after the first failure nothing more is written.
  if (!m_writeLogged) {
    WriteLog("DataFile::write bResult %i lpNumberOfBytesWritten %i", 0, 0);
    // Stays set until the next OpenFileForWriting.
    m_writeLogged = true;
  }
  return false;
}

// Measures only a file open for reading; during a save it gives 0.
std::uint64_t DataFile::OpenFileSize() {
  std::uint64_t size = 0;
  if (m_readHandle != nullptr && !m_readHandle->Size(size)) size = 0;
  return size;
}

// Closes whatever was open, and leaves nothing open itself. An unopenable file, an empty one and
// one holding just a header all give 0, but only the first two alert the user.
std::uint64_t DataFile::CountAccountRecords(const std::string& path) {
  if (!OpenFileForReading(path)) return 0;
  const std::uint64_t size = OpenFileSize();
  CloseFile();
  if (size == 0) {
    m_alerts.Show({EmptyFileMessage, EmptyFileCaption, AlertButtons::Ok, AlertIcon::None,
                   AlertOwner::NoOwner()});
    return 0;
  }
  if (size < AccountRecordSize) return 0;
  // The header takes the space of one record, and division drops an incomplete last record: a file
  // 3.5 records long counts 2.
  return (size - AccountRecordSize) / AccountRecordSize;
}

std::int64_t DataFile::MoveFilePointerPastHeader() {
  if (!IsOpen()) {
    WriteLog("Error: DataFile::MoveFilePointerPastACCOUNTDATA: File is not open ");
    return -1;
  }
  std::int64_t position = -1;
  if (m_writer.IsOpen()) {
    if (!m_writer.Seek(static_cast<std::int64_t>(AccountRecordSize), platform::SeekOrigin::Begin,
                       position)) {
      return -1;
    }
    return position;
  }
  // The buffered bytes belong to the old position and would otherwise be returned by the next
  // read.
  ResetReadBuffer();
  if (!m_readHandle->Seek(static_cast<std::int64_t>(AccountRecordSize), platform::SeekOrigin::Begin,
                     position)) {
    return -1;
  }
  return position;
}

std::int64_t DataFile::MoveFilePointer(std::int64_t records, int method) {
  // Checked before the cast below, so no other number becomes a SeekOrigin.
  if (method < 0 || method > 2) {
    WriteLog("Error: Invalid value in DataFile::MoveFilePointer: dwMoveMethod = %i", method);
    return -1;
  }
  if (!IsOpen()) {
    WriteLog("Error: DataFile::MoveFilePointer: File is not open ");
    return -1;
  }
  const auto origin = static_cast<platform::SeekOrigin>(method);
  std::int64_t offset = records * static_cast<std::int64_t>(AccountRecordSize);
  std::int64_t position = -1;
  if (m_writer.IsOpen()) {
    return m_writer.Seek(offset, origin, position) ? position : -1;
  }
  // Bytes already in the read buffer have not been consumed yet.
  if (origin == platform::SeekOrigin::Current) {
    // The system's position is already past the buffered bytes, so a relative move starts too far
    // ahead by that amount. With 1,000 bytes buffered and 600 consumed, a move of 0 records seeks
    // by -400, back to the next unread byte.
    offset -= static_cast<std::int64_t>(m_readEnd - m_readPos);
  }
  ResetReadBuffer();
  return m_readHandle->Seek(offset, origin, position) ? position : -1;
}

bool DataFile::FileExists(const std::string& path) { return m_files.Exists(path); }

}  // namespace tallyfold

// DataFile: every read and write of an account file goes through this one object. Reading is
// buffered; writing goes through a SafeFileWriter, so a save replaces the file in one step.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ledger/transaction_record.h"
#include "platform/file_system.h"
#include "store/account_header.h"
#include "store/safe_file_writer.h"
#include "ports/alerts.h"

namespace tallyfold {

inline constexpr std::size_t DataFilePathChars = 259;
// The longest account path the program opens and saves: its information file (an "I" more)
// must fit the limit as well.
inline constexpr std::size_t ProgramAccountPathChars = DataFilePathChars - 1;

inline constexpr const char* FileReadErrorCaption = "File Read Error";
inline constexpr const char* UnableToOpenAccountFormat = "Unable to open account %s.";
inline constexpr const char* ErrorSavingFileCaption = "Error Saving File";
inline constexpr const char* ErrorSavingFileMessage =
    "Cannot save Checkbook data because there is not enough free disk space.\nDelete files to "
    "free disk space and then try again.";
inline constexpr const char* WriteRefusedMessage =
    "Cannot save Checkbook data because the drive or folder is write-protected or you do not "
    "have permission to write to it.\nRemove the write protection or move Tallyfold to a "
    "folder you can write to, and then try again.";
// The message for a failed save: WriteRefusedMessage when the place cannot be written
// (SafeFileWriter::PlaceRefused), ErrorSavingFileMessage for a full disk and everything else,
// a target another program holds open among them.
const char* SaveErrorMessage(bool placeRefused);
inline constexpr const char* EmptyFileMessage = "The file was empty.";
inline constexpr const char* EmptyFileCaption = "Error: DataFile::FileCountAcctRecords";

// "Unable to open account <path>."
std::string FormatUnableToOpen(const std::string& path);

// The program opens its account files exclusively for reading and writing, after clearing a
// read-only flag. Inspection (the command-line tool) only reads, shares the file with readers
// and changes nothing about it.
enum class DataFileAccess { Program, Inspection };

class DataFile {
 public:
  DataFile(platform::FileSystem& files, Alerts& alerts,
           DataFileAccess access = DataFileAccess::Program);
  DataFile(const DataFile&) = delete;
  DataFile& operator=(const DataFile&) = delete;

  bool OpenFileForReading(const std::string& path);
  // Opens the temporary file that CommitFile puts in the path's place.
  void OpenFileForWriting(const std::string& path);
  // Closes the file; a write that was never committed is abandoned and changes nothing.
  void CloseFile();
  // Ends a write: true when the file on disk now holds exactly what was written.
  bool CommitFile();

  void ReadHeader(AccountHeader& header);
  void WriteHeader(const AccountHeader& header);
  void ReadRecord(TransactionRecord& record);
  // Reads count records in one go into an array of records (a load's run); false when fewer
  // arrived (a read error, or a file that shrank while it was read).
  bool ReadRecords(TransactionRecord* records, std::uint64_t count);
  bool write(const TransactionRecord& record);

  std::uint64_t CountAccountRecords(const std::string& path);
  std::int64_t MoveFilePointerPastHeader();
  std::int64_t MoveFilePointer(std::int64_t records, int method);
  // The size of the open file, or of nothing (0).
  std::uint64_t OpenFileSize();

  bool FileExists(const std::string& path);
  bool IsOpen() const { return m_readHandle != nullptr || m_writer.IsOpen(); }
  std::uint32_t LastError() const { return m_lastError; }
  // The message for the last failed OpenFileForWriting or CommitFile.
  const char* SaveFailureMessage() const { return SaveErrorMessage(m_placeRefused); }
  platform::FileSystem& files() const { return m_files; }

 private:
  bool StorePath(const std::string& path);
  std::size_t ReadBytes(void* destination, std::size_t size);
  void ResetReadBuffer();

  platform::FileSystem& m_files;
  Alerts& m_alerts;
  DataFileAccess m_access;
  std::string m_path;
  std::unique_ptr<platform::FileHandle> m_readHandle;
  SafeFileWriter m_writer;
  bool m_writeLogged = false;
  std::vector<unsigned char> m_readBuffer;
  std::size_t m_readPos = 0;
  std::size_t m_readEnd = 0;
  std::uint32_t m_lastError = 0;
  bool m_placeRefused = false;
};

}  // namespace tallyfold

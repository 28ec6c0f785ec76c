// Whole-file transfers for small fixed-size files (the options file): read a file whole into a
// buffer, or write a buffer as the whole new content of a file, replaced in one step.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/file_system.h"
#include "store/safe_file_writer.h"
#include "ports/alerts.h"

namespace tallyfold {

inline constexpr const char* WholeFileWriteErrorMessage =
    "An error occured while trying to write to the file.";
inline constexpr const char* WholeFileWriteErrorCaption = "Error: DATAFILEOUTPUT::Write";

class WholeFile {
 public:
  enum Mode { WriteMode = 0, ReadMode = 1 };
  virtual ~WholeFile() = default;
  WholeFile(const WholeFile&) = delete;
  WholeFile& operator=(const WholeFile&) = delete;

  const std::string& path() const { return m_path; }

 protected:
  WholeFile(platform::FileSystem& files, const std::string& path, Mode mode);

  platform::FileSystem& m_files;
  std::string m_path;
  Mode m_mode;
};

// Reads the whole file. Only read access is asked for, so a file on write-protected media
// (or marked read-only) is still read.
class WholeFileReader : public virtual WholeFile {
 public:
  WholeFileReader(platform::FileSystem& files, const std::string& path);

  // The number of bytes read, 0 on any failure (a missing, empty or too large file).
  std::uint32_t Read(void* buffer, std::size_t capacity);
  std::uint32_t bytesTransferred() const { return m_bytesTransferred; }
  // After Read: the file is there but could not be opened or read (another program holds it,
  // access is refused, the drive failed), so its content is unknown; not for a missing, empty
  // or too large file.
  bool Unreadable() const { return m_unreadable; }

 private:
  std::unique_ptr<platform::FileHandle> m_readHandle;
  std::uint32_t m_bytesTransferred = 0;
  bool m_unreadable = false;
};

// Writes the whole new content in one call; the old file stays whole until the new one is on
// the disk and takes its place.
class WholeFileWriter : public virtual WholeFile {
 public:
  WholeFileWriter(platform::FileSystem& files, Alerts& alerts, const std::string& path);

  // Non-zero when the file now holds exactly these bytes. A file that cannot be created gives
  // 0 silently; a write that fails shows the write error.
  int Write(const void* buffer, std::size_t count);
  std::uint32_t bytesTransferred() const { return m_bytesTransferred; }

 private:
  Alerts& m_alerts;
  SafeFileWriter m_writer;
  bool m_open = false;
  std::uint32_t m_bytesTransferred = 0;
};

}  // namespace tallyfold

// Writes a file so that a crash, a full disk or a pulled drive leaves either the old file or
// the new one, never a torn one: the bytes go to a temporary file beside the target, which is
// flushed to disk and then put in the target's place in one step.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace tallyfold {

class SafeFileWriter {
 public:
  explicit SafeFileWriter(platform::FileSystem& files);
  ~SafeFileWriter();  // a writer that was not committed leaves the target untouched
  SafeFileWriter(const SafeFileWriter&) = delete;
  SafeFileWriter& operator=(const SafeFileWriter&) = delete;

  // The temporary file of a target: in the same folder, a name no longer than the target's.
  static std::string TempPathFor(const std::string& target);

  // Creates the temporary file; false (with LastError) when that is impossible.
  bool Open(const std::string& target);
  // Buffered; once a write has failed every later write fails too and Commit refuses.
  bool Write(const void* data, std::size_t size);
  // Moves within the temporary file (after writing out what is buffered).
  bool Seek(std::int64_t offset, platform::SeekOrigin origin, std::int64_t& newPosition);
  // Writes out the buffer, flushes to disk, closes and replaces the target.
  bool Commit();
  // Closes and deletes the temporary file.
  void Abandon();

  bool IsOpen() const { return m_file != nullptr; }
  bool Failed() const { return m_failed; }
  std::uint32_t LastError() const { return m_lastError; }
  // The write failed because the place cannot be written: creating or writing the temporary
  // file was refused (access denied, a write-protected drive). A refused final replace is not
  // this: the target may only be held open by another program.
  bool PlaceRefused() const;
  std::intptr_t NativeHandleValue() const;

 private:
  bool FlushBuffer();
  void Fail();

  platform::FileSystem& m_files;
  std::unique_ptr<platform::FileHandle> m_file;
  std::string m_target;
  std::string m_tempPath;
  std::vector<unsigned char> m_buffer;
  bool m_failed = false;
  bool m_replaceFailed = false;
  std::uint32_t m_lastError = 0;
};

}  // namespace tallyfold

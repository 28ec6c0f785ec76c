// The file port: the few file primitives the stores need, implemented over POSIX and Win32.
// Error codes are the platform's own (errno or GetLastError) and only ever go to the log.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace tallyfold::platform {

enum class FileAccess { Read, ReadWrite };
// Exclusive keeps every other handle out while the file is open; ShareRead lets readers in.
enum class FileShare { Exclusive, ShareRead };
// OpenAlways opens an existing file or creates an empty one (for appending).
enum class FileDisposition { OpenExisting, CreateAlways, OpenAlways };
enum class SeekOrigin { Begin = 0, Current = 1, End = 2 };

class FileHandle {
 public:
  virtual ~FileHandle() = default;
  // Reads up to size bytes; bytesRead tells how many arrived (0 at the end of the file).
  virtual bool Read(void* buffer, std::size_t size, std::size_t& bytesRead) = 0;
  // Writes all size bytes or fails.
  virtual bool Write(const void* buffer, std::size_t size) = 0;
  virtual bool Seek(std::int64_t offset, SeekOrigin origin, std::int64_t& newPosition) = 0;
  virtual bool Size(std::uint64_t& size) = 0;
  // Forces the written bytes onto the disk.
  virtual bool FlushToDisk() = 0;
  virtual bool Close() = 0;
  virtual std::intptr_t NativeHandleValue() const = 0;
};

// What a path names. NotFound: nothing, or nothing that could be looked at.
enum class PathKind { NotFound, File, Folder, Other };

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Gives a handle only to a regular file, or, opened for writing, to a device: a folder, a
  // named pipe or a socket is refused at once (opening a named pipe never waits for the
  // other end), and so is a device opened only for reading.
  virtual std::unique_ptr<FileHandle> Open(const std::string& path, FileAccess access,
                                           FileShare share, FileDisposition disposition) = 0;
  // Found without opening or reading the path (a named pipe or device is "Other").
  virtual PathKind KindOf(const std::string& path) {
    if (!Exists(path)) return PathKind::NotFound;
    return IsFolder(path) ? PathKind::Folder : PathKind::File;
  }
  // Clears read-only, hidden and system flags.
  virtual bool SetNormalAttributes(const std::string& path) = 0;
  virtual bool Exists(const std::string& path) = 0;
  virtual bool IsFolder(const std::string& path) = 0;
  // Puts source in place of target in one step (target may exist), durably.
  virtual bool ReplaceAtomically(const std::string& source, const std::string& target) = 0;
  virtual bool RemoveFile(const std::string& path) = 0;
  virtual bool CreateFolder(const std::string& path) = 0;
  // The error code of the last failed call on this thread.
  virtual std::uint32_t LastError() const = 0;
};

#ifdef _WIN32
inline constexpr char PathSeparator = '\\';
inline bool IsPathSeparator(char c) { return c == '\\' || c == '/'; }
#else
inline constexpr char PathSeparator = '/';
inline bool IsPathSeparator(char c) { return c == '/'; }
#endif

// The file system of the machine the program runs on.
FileSystem& SystemFileSystem();

}  // namespace tallyfold::platform

// The file port: the few file primitives the stores need, implemented over POSIX and Win32.
// Error codes are the platform's own (errno or GetLastError) and only ever go to the log.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tallyfold::platform {

enum class FileAccess { Read, ReadWrite };
// Exclusive keeps every other handle out while the file is open; ShareRead lets readers in.
// ShareAll lets others read, write, replace and remove it meanwhile: a reader that must never
// stand in the way of the program's own saves (a backup copying the account).
enum class FileShare { Exclusive, ShareRead, ShareAll };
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

// What a file looks like from outside, without reading it: enough to tell cheaply whether
// someone else has written, replaced or removed it since the program last looked. The time is
// the system's own count (nanoseconds on POSIX, 100-nanosecond steps on Windows); volume and
// fileId name the file itself where the system says so cheaply (0 where it does not), so a
// file put in its place is told apart even with the same size and time.
struct FileStamp {
  bool exists = false;
  std::uint64_t size = 0;
  std::int64_t lastWrite = 0;
  std::uint64_t volume = 0;
  std::uint64_t fileId = 0;
};

// The two stamps are of the same file as it was: the identity is compared only where both
// stamps know it (a file held open by another program may not tell it for a moment).
inline bool SameStamp(const FileStamp& a, const FileStamp& b) {
  if (a.exists != b.exists || a.size != b.size || a.lastWrite != b.lastWrite) return false;
  const bool bothKnown = (a.volume | a.fileId) != 0 && (b.volume | b.fileId) != 0;
  return !bothKnown || (a.volume == b.volume && a.fileId == b.fileId);
}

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
  // The file's stamp; a missing file gives a stamp that says so. A system that cannot tell
  // more gives only whether the file is there.
  virtual FileStamp Stamp(const std::string& path) {
    FileStamp stamp;
    stamp.exists = Exists(path) && !IsFolder(path);
    return stamp;
  }
  // The names (not paths) of the regular files in a folder, in no order; false when the
  // folder cannot be listed.
  virtual bool ListFiles(const std::string& folder, std::vector<std::string>& names) {
    names.clear();
    (void)folder;
    return false;
  }
  // The bytes free to this user on the drive holding the path; false when it cannot be told.
  virtual bool FreeBytes(const std::string& path, std::uint64_t& bytes) {
    (void)path;
    bytes = 0;
    return false;
  }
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

// The file port over POSIX calls, for native builds of the core and its tools.
#include <dirent.h>
#include <fcntl.h>
#include <sys/statvfs.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/file_system.h"

namespace tallyfold::platform {
namespace {

// Carries out the file port with plain POSIX descriptors. Open checks what a descriptor refers to,
// takes an advisory lock unless the share mode is ShareAll, and hands the descriptor to a
// PosixFile, which owns it from then on. ReplaceAtomically tries for the same kind of lock before
// it renames. Failed() copies errno into a per-thread code that LastError() returns; a later
// success does not clear it, so the code means something only straight after a failure.
thread_local std::uint32_t t_lastError = 0;

// Must run right after the failing call, before a cleanup call such as close can change errno. The
// constant false lets callers write "call == 0 || Failed()" as their whole result.
bool Failed() {
  t_lastError = static_cast<std::uint32_t>(errno);
  return false;
}

// "a/b.txt" gives "a", "/b.txt" gives "/" and a bare "b.txt" gives ".", so the result can be
// opened as a folder in each case.
std::string FolderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

class PosixFile final : public FileHandle {
 public:
  explicit PosixFile(int fd) : m_fd(fd) {}
  ~PosixFile() override {
    if (m_fd >= 0) ::close(m_fd);
  }

  bool Read(void* buffer, std::size_t size, std::size_t& bytesRead) override {
    bytesRead = 0;
    for (;;) {
      const ssize_t got = ::read(m_fd, buffer, size);
      if (got >= 0) {
        bytesRead = static_cast<std::size_t>(got);
        return true;
      }
      // A signal that arrives before any byte was read is no failure: the read is simply asked for
      // again.
      if (errno != EINTR) return Failed();
    }
  }

  bool Write(const void* buffer, std::size_t size) override {
    const auto* bytes = static_cast<const char*>(buffer);
    while (size > 0) {
      const ssize_t put = ::write(m_fd, bytes, size);
      if (put < 0) {
        if (errno == EINTR) continue;
        return Failed();
      }
      // write may take only part of the bytes: if 4096 of 10000 go out, the next turn starts 4096
      // further on with 5904 left.
      bytes += put;
      size -= static_cast<std::size_t>(put);
    }
    return true;
  }

  bool Seek(std::int64_t offset, SeekOrigin origin, std::int64_t& newPosition) override {
    // Indexed by the value of SeekOrigin, so the order here must match its 0, 1, 2.
    static constexpr int Whence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    const off_t position = ::lseek(m_fd, offset, Whence[static_cast<int>(origin)]);
    if (position < 0) return Failed();
    newPosition = position;
    return true;
  }

  bool Size(std::uint64_t& size) override {
    struct stat info {};
    if (::fstat(m_fd, &info) != 0) return Failed();
    size = static_cast<std::uint64_t>(info.st_size);
    return true;
  }

  bool FlushToDisk() override { return ::fsync(m_fd) == 0 || Failed(); }

  bool Close() override {
    const int fd = m_fd;
    // Cleared before the close, whether or not that succeeds, so the destructor cannot close the
    // same number again after the system has given it to another file.
    m_fd = -1;
    return ::close(fd) == 0 || Failed();
  }

  std::intptr_t NativeHandleValue() const override { return m_fd; }

 private:
  int m_fd;
};

class PosixFileSystem final : public FileSystem {
 public:
  std::unique_ptr<FileHandle> Open(const std::string& path, FileAccess access, FileShare share,
                                   FileDisposition disposition) override {
    // O_NONBLOCK: a named pipe opened for reading would otherwise wait for a writer. The
    // flag is taken off again once the file is known to be one that may be read.
    int flags = O_CLOEXEC | O_NONBLOCK | (access == FileAccess::Read ? O_RDONLY : O_RDWR);
    if (disposition == FileDisposition::CreateAlways) flags |= O_CREAT | O_TRUNC;
    if (disposition == FileDisposition::OpenAlways) flags |= O_CREAT;
    const int fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0) {
      Failed();
      return nullptr;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
      // The code is saved before the descriptor is closed, since close may set errno itself.
      Failed();
      ::close(fd);
      return nullptr;
    }
    const bool device = S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode);
    // Regular files pass with either access, devices only with ReadWrite. The test is made on the
    // open descriptor, so it concerns the very file that will be used.
    if (!S_ISREG(info.st_mode) && !(device && access == FileAccess::ReadWrite)) {
      ::close(fd);
      // No system call failed here, so errno says nothing useful and a code is chosen by hand.
      t_lastError = static_cast<std::uint32_t>(S_ISDIR(info.st_mode) ? EISDIR : ESPIPE);
      return nullptr;
    }
    const int status = ::fcntl(fd, F_GETFL);
    if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
      Failed();
      ::close(fd);
      return nullptr;
    }
    // Advisory locks keep two copies of the program (or the program and the tool) from
    // using one file at once, as the sharing modes do on Windows.
    // ShareAll takes no lock: it stands in nobody's way.
    const int lock = share == FileShare::Exclusive ? LOCK_EX : LOCK_SH;
    // LOCK_NB makes a conflicting lock fail at once instead of waiting. The lock belongs to the
    // open file, so closing the descriptor gives it up.
    if (share != FileShare::ShareAll && ::flock(fd, lock | LOCK_NB) != 0) {
      Failed();
      ::close(fd);
      return nullptr;
    }
    return std::make_unique<PosixFile>(fd);
  }

  bool SetNormalAttributes(const std::string& path) override {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return Failed();
    // Keeps the permission bits and adds write for the owner: 0444 becomes 0644.
    return ::chmod(path.c_str(), (info.st_mode & 07777) | S_IWUSR) == 0 || Failed();
  }

  bool Exists(const std::string& path) override {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 || Failed();
  }

  PathKind KindOf(const std::string& path) override {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
      Failed();
      return PathKind::NotFound;
    }
    if (S_ISREG(info.st_mode)) return PathKind::File;
    return S_ISDIR(info.st_mode) ? PathKind::Folder : PathKind::Other;
  }

  bool IsFolder(const std::string& path) override {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return Failed();
    return S_ISDIR(info.st_mode);
  }

  bool ReplaceAtomically(const std::string& source, const std::string& target) override {
    // A target held open by another handle is not replaced, as on Windows: the lock is taken
    // for the moment of the rename.
    // O_NONBLOCK: a named pipe in the target's place must not hold the rename up.
    const int held = ::open(target.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    // A target that could not be opened, such as one that does not exist yet, skips the lock and
    // goes straight to the rename.
    if (held >= 0 && ::flock(held, LOCK_EX | LOCK_NB) != 0) {
      Failed();
      ::close(held);
      return false;
    }
    const bool renamed = ::rename(source.c_str(), target.c_str()) == 0;
    // Recorded before the close below, which could overwrite errno.
    if (!renamed) Failed();
    if (held >= 0) ::close(held);
    if (!renamed) return false;
    // The rename itself must reach the disk too.
    const int folder = ::open(FolderOf(target).c_str(), O_RDONLY | O_CLOEXEC | O_DIRECTORY);
    if (folder >= 0) {
      ::fsync(folder);
      ::close(folder);
    }
    return true;
  }

  FileStamp Stamp(const std::string& path) override {
    FileStamp stamp;
    struct stat info {};
    // A missing path and anything but a regular file give the default stamp, with exists false.
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return stamp;
    stamp.exists = true;
    stamp.size = static_cast<std::uint64_t>(info.st_size);
    // Seconds and nanoseconds become one count: 2 s and 5 ns give 2000000005. The cast comes first
    // so that the product is worked out in 64 bits.
    stamp.lastWrite = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 +
                      info.st_mtim.tv_nsec;
    stamp.volume = static_cast<std::uint64_t>(info.st_dev);
    stamp.fileId = static_cast<std::uint64_t>(info.st_ino);
    return stamp;
  }

  bool RemoveFile(const std::string& path) override {
    return ::unlink(path.c_str()) == 0 || Failed();
  }

  bool CreateFolder(const std::string& path) override {
    return ::mkdir(path.c_str(), 0777) == 0 || Failed();
  }

  bool ListFiles(const std::string& folder, std::vector<std::string>& names) override {
    names.clear();
    DIR* listing = ::opendir(folder.c_str());
    if (listing == nullptr) return Failed();
    while (const dirent* entry = ::readdir(listing)) {
      const std::string name = entry->d_name;
      struct stat info {};
      // readdir gives bare names, so the folder is put in front before asking. The regular-file
      // test also drops "." and "..".
      if (::stat((folder + "/" + name).c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
        names.push_back(name);
      }
    }
    ::closedir(listing);
    return true;
  }

  bool FreeBytes(const std::string& path, std::uint64_t& bytes) override {
    struct statvfs info {};
    if (::statvfs(path.c_str(), &info) != 0) return Failed();
    // f_bavail counts the blocks open to ordinary users, in units of f_frsize: 1000 blocks of 4096
    // bytes give 4096000.
    bytes = static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
    return true;
  }

  std::uint32_t LastError() const override { return t_lastError; }
};

}  // namespace

// Built on the first call and shared by later callers; it has no members of its own, and the error
// code is kept per thread.
FileSystem& SystemFileSystem() {
  static PosixFileSystem files;
  return files;
}

}  // namespace tallyfold::platform

// The file port over the Win32 file API.
#include <windows.h>

#include <cctype>
#include <string>

#include "platform/file_system.h"

namespace tallyfold::platform {
namespace {

// Carries out the file port with the ANSI Win32 calls. Open turns the port's access, share and
// disposition values into CreateFileA arguments, turns away handles that could block, and gives
// the rest to a Win32File, which owns the handle until it is closed. KindOf and Stamp look at a
// path through attributes and a handle opened with no access, so they read no contents. Failed()
// copies GetLastError into a per-thread code that LastError() returns; success leaves the older
// code standing, so it is to be read only after a failure.
thread_local std::uint32_t t_lastError = 0;

// Must follow the failing call directly, because a later Win32 call can replace the code. The
// constant false lets a method return "call || Failed()".
bool Failed() {
  t_lastError = static_cast<std::uint32_t>(::GetLastError());
  return false;
}

// CON, PRN, AUX, NUL, COM1-COM9 and LPT1-LPT9 name devices in every folder, in any case
// ("C:\\stick\\nul"). With an extension ("con.ckb") only some versions of Windows take them
// for the device: Open refuses those when they are.
bool IsReservedDeviceName(const std::string& path) {
  // The colon counts as a separator too, so "C:nul" is looked at as "nul".
  const std::size_t slash = path.find_last_of("\\/:");
  std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
  while (!name.empty() && (name.back() == ' ' || name.back() == '.')) name.pop_back();
  // The step through unsigned char matters: toupper is undefined for the negative values a plain
  // char can hold.
  for (char& c : name) c = static_cast<char>(::toupper(static_cast<unsigned char>(c)));
  if (name == "CON" || name == "PRN" || name == "AUX" || name == "NUL") return true;
  // Exactly four characters with a digit from 1 to 9: "LPT1" matches, "COM0" and "COM10" do not.
  return name.size() == 4 && (name.compare(0, 3, "COM") == 0 || name.compare(0, 3, "LPT") == 0) &&
         name[3] >= '1' && name[3] <= '9';
}

class Win32File final : public FileHandle {
 public:
  explicit Win32File(HANDLE handle) : m_handle(handle) {}
  ~Win32File() override {
    if (m_handle != INVALID_HANDLE_VALUE) ::CloseHandle(m_handle);
  }

  bool Read(void* buffer, std::size_t size, std::size_t& bytesRead) override {
    bytesRead = 0;
    DWORD got = 0;
    // ReadFile takes a 32-bit count, so one call asks for at most 0x40000000 bytes (1 GiB). A
    // plain cast would turn a size of 4 GiB + 1 into 1. A larger request comes back short, with
    // bytesRead telling how much arrived.
    const DWORD ask = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
    if (!::ReadFile(m_handle, buffer, ask, &got, nullptr)) return Failed();
    bytesRead = got;
    return true;
  }

  bool Write(const void* buffer, std::size_t size) override {
    const auto* bytes = static_cast<const char*>(buffer);
    while (size > 0) {
      // The same 1 GiB limit per call, but here the loop goes on until everything is written: 2.5
      // GiB takes at least three calls.
      const DWORD ask = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
      DWORD put = 0;
      if (!::WriteFile(m_handle, bytes, ask, &put, nullptr)) return Failed();
      // A call that succeeds without taking a byte would keep this loop running for ever, so it is
      // reported as a full disk.
      if (put == 0) {
        ::SetLastError(ERROR_DISK_FULL);
        return Failed();
      }
      bytes += put;
      size -= put;
    }
    return true;
  }

  bool Seek(std::int64_t offset, SeekOrigin origin, std::int64_t& newPosition) override {
    // Indexed by the value of SeekOrigin, so the order must stay Begin, Current, End.
    static constexpr DWORD Method[] = {FILE_BEGIN, FILE_CURRENT, FILE_END};
    LARGE_INTEGER distance;
    distance.QuadPart = offset;
    LARGE_INTEGER position;
    if (!::SetFilePointerEx(m_handle, distance, &position, Method[static_cast<int>(origin)])) {
      return Failed();
    }
    newPosition = position.QuadPart;
    return true;
  }

  bool Size(std::uint64_t& size) override {
    LARGE_INTEGER value;
    if (!::GetFileSizeEx(m_handle, &value)) return Failed();
    size = static_cast<std::uint64_t>(value.QuadPart);
    return true;
  }

  bool FlushToDisk() override { return ::FlushFileBuffers(m_handle) || Failed(); }

  bool Close() override {
    const HANDLE handle = m_handle;
    // Given up before CloseHandle runs, so the destructor does not close the handle a second time,
    // even when this close fails.
    m_handle = INVALID_HANDLE_VALUE;
    return ::CloseHandle(handle) || Failed();
  }

  std::intptr_t NativeHandleValue() const override {
    return reinterpret_cast<std::intptr_t>(m_handle);
  }

 private:
  HANDLE m_handle;
};

class Win32FileSystem final : public FileSystem {
 public:
  // 40 retries of 50 ms each make up the two seconds that Open allows. Only Exclusive opens wait;
  // the other share modes fail at the first refusal.
  static constexpr int ExclusiveOpenRetries = 40;
  static constexpr DWORD ExclusiveOpenRetryMilliseconds = 50;

  std::unique_ptr<FileHandle> Open(const std::string& path, FileAccess access, FileShare share,
                                   FileDisposition disposition) override {
    const DWORD desired =
        access == FileAccess::Read ? GENERIC_READ : (GENERIC_READ | GENERIC_WRITE);
    // Exclusive is a share mode of 0: while the handle is open, other opens for reading, writing
    // or deleting are refused.
    const DWORD shareMode = share == FileShare::Exclusive ? 0
                            : share == FileShare::ShareRead
                                ? FILE_SHARE_READ
                                : FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    const DWORD creation = disposition == FileDisposition::CreateAlways ? CREATE_ALWAYS
                           : disposition == FileDisposition::OpenAlways ? OPEN_ALWAYS
                                                                        : OPEN_EXISTING;
    HANDLE handle = ::CreateFileA(path.c_str(), desired, shareMode, nullptr, creation,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
    // A file the program keeps to itself may be held for a moment by a reader that shares it
    // (the automatic backup copying it on its own thread, a virus scanner or an indexer looking
    // at a file just written): it is asked for again for up to two seconds before the sharing
    // violation is reported.
    for (int retry = 0; retry < ExclusiveOpenRetries && handle == INVALID_HANDLE_VALUE &&
                        share == FileShare::Exclusive && ::GetLastError() == ERROR_SHARING_VIOLATION;
         ++retry) {
      ::Sleep(ExclusiveOpenRetryMilliseconds);
      handle = ::CreateFileA(path.c_str(), desired, shareMode, nullptr, creation,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    if (handle == INVALID_HANDLE_VALUE) {
      // Still the code of the last CreateFileA, as nothing has been called since that could change
      // it.
      Failed();
      return nullptr;
    }
    // A pipe, or a device such as CON read from, would wait for input that may never come.
    const DWORD type = ::GetFileType(handle);
    // Disk files pass with either access, character devices only with ReadWrite. Pipes are refused
    // in both cases.
    if (type != FILE_TYPE_DISK && !(type == FILE_TYPE_CHAR && access == FileAccess::ReadWrite)) {
      ::CloseHandle(handle);
      ::SetLastError(ERROR_BAD_FILE_TYPE);
      // GetFileType did not fail, so the code was set by hand, and after CloseHandle so that the
      // close could not replace it.
      Failed();
      return nullptr;
    }
    return std::make_unique<Win32File>(handle);
  }

  PathKind KindOf(const std::string& path) override {
    // A name in the device space (\\.\pipe\..., \\.\COM1) is not opened to look at it.
    if (path.size() >= 4 && (path[0] == '\\' || path[0] == '/') &&
        (path[1] == '\\' || path[1] == '/') && path[2] == '.' &&
        (path[3] == '\\' || path[3] == '/')) {
      return PathKind::Other;
    }
    // Decided from the name alone, before the system is asked about the path.
    if (IsReservedDeviceName(path)) return PathKind::Other;
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    // Folders must be answered here: the CreateFileA below lacks FILE_FLAG_BACKUP_SEMANTICS,
    // without which it cannot open a folder.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      return PathKind::Folder;
    }
    if (attributes == INVALID_FILE_ATTRIBUTES) Failed();
    // Opened without any access, which reads nothing, to ask what it is (CON, NUL ...).
    const HANDLE handle =
        ::CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      // The attributes were readable, so the path does exist even though it would not open;
      // NotFound is left for paths where both ways failed.
      if (attributes != INVALID_FILE_ATTRIBUTES) return PathKind::File;
      Failed();
      return PathKind::NotFound;
    }
    const DWORD type = ::GetFileType(handle);
    ::CloseHandle(handle);
    return type == FILE_TYPE_DISK ? PathKind::File : PathKind::Other;
  }

  bool SetNormalAttributes(const std::string& path) override {
    // This replaces the whole set of attributes, so the archive flag goes as well.
    return ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL) || Failed();
  }

  bool Exists(const std::string& path) override {
    return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES || Failed();
  }

  bool IsFolder(const std::string& path) override {
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return Failed();
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  }

  bool ReplaceAtomically(const std::string& source, const std::string& target) override {
    // Without MOVEFILE_COPY_ALLOWED a move to another volume fails instead of turning into a copy,
    // which would not be one step. Write-through holds the return back until the move has reached
    // the disk.
    return ::MoveFileExA(source.c_str(), target.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ||
           Failed();
  }

  // Size and time without opening the file; the identity through a handle that asks for no
  // access at all, which no other program's sharing mode refuses.
  FileStamp Stamp(const std::string& path) override {
    FileStamp stamp;
    WIN32_FILE_ATTRIBUTE_DATA data{};
    // A folder is reported like a missing file, with exists false.
    if (!::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      return stamp;
    }
    stamp.exists = true;
    // The size comes in two 32-bit halves: high 1 and low 5 make 4294967301. The cast must come
    // before the shift, since shifting a 32-bit value by 32 is undefined.
    stamp.size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    stamp.lastWrite = static_cast<std::int64_t>(
        (static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
        data.ftLastWriteTime.dwLowDateTime);
    const HANDLE handle =
        ::CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // If the handle or its information is refused, volume and fileId stay 0, and SameStamp then
    // goes by existence, size and time alone.
    if (handle != INVALID_HANDLE_VALUE) {
      BY_HANDLE_FILE_INFORMATION info{};
      if (::GetFileInformationByHandle(handle, &info)) {
        stamp.volume = info.dwVolumeSerialNumber;
        stamp.fileId = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
      }
      ::CloseHandle(handle);
    }
    return stamp;
  }

  bool RemoveFile(const std::string& path) override {
    return ::DeleteFileA(path.c_str()) || Failed();
  }

  bool CreateFolder(const std::string& path) override {
    return ::CreateDirectoryA(path.c_str(), nullptr) || Failed();
  }

  bool ListFiles(const std::string& folder, std::vector<std::string>& names) override {
    names.clear();
    std::string pattern = folder;
    // "C:\data" becomes "C:\data\*" and "C:\" becomes "C:\*". An empty folder name gets no
    // separator, which would mean the root of the drive; it gives "*", the current folder.
    if (!pattern.empty() && pattern.back() != '\\' && pattern.back() != '/') pattern += '\\';
    pattern += '*';
    WIN32_FIND_DATAA found;
    const HANDLE search = ::FindFirstFileA(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
      // No entry matched, as in the root of an empty drive, which has no "." or ".." entries: that
      // is a successful listing with no names.
      if (::GetLastError() == ERROR_FILE_NOT_FOUND) return true;
      return Failed();
    }
    do {
      // This also drops "." and "..", which are listed as folders.
      if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        names.push_back(found.cFileName);
      }
    } while (::FindNextFileA(search, &found));
    ::FindClose(search);
    return true;
  }

  bool FreeBytes(const std::string& path, std::uint64_t& bytes) override {
    ULARGE_INTEGER available{};
    // The first result is what this user may still use, which a disk quota can make smaller than
    // the drive's total free space.
    if (!::GetDiskFreeSpaceExA(path.c_str(), &available, nullptr, nullptr)) return Failed();
    bytes = available.QuadPart;
    return true;
  }

  // Gives the saved code, not the current GetLastError, which cleanup after the failure may have
  // changed.
  std::uint32_t LastError() const override { return t_lastError; }
};

}  // namespace

// Built on the first call and shared from then on; the object holds no state of its own.
FileSystem& SystemFileSystem() {
  static Win32FileSystem files;
  return files;
}

}  // namespace tallyfold::platform

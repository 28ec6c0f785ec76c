// Files for tests: a private temporary folder, account files built byte by byte, and a file
// system that fails on request (full disk, refused replace, refused create, a drive pulled
// out or write-protected).
#pragma once

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "ledger/transaction_record.h"
#include "platform/file_system.h"
#include "store/account_header.h"

namespace tallyfold::testing {

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // A path inside the folder, in the platform's own form.
  std::string Path(const std::string& name) const;
  const std::filesystem::path& root() const { return m_root; }

 private:
  std::filesystem::path m_root;
};

std::vector<unsigned char> ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes);
bool FileExists(const std::string& path);
// A file's last-write time exactly as the system keeps it, to be put back after the file is
// changed (std::filesystem's setter keeps whole seconds only on Windows): a change that
// leaves size and time as they were, as FAT's 2-second times allow.
struct ExactWriteTime {
  std::int64_t seconds = 0;
  std::int64_t fraction = 0;  // nanoseconds on POSIX, 100-nanosecond steps on Windows
};
ExactWriteTime GetExactWriteTime(const std::string& path);
void SetExactWriteTime(const std::string& path, const ExactWriteTime& time);

AccountHeader MakeHeader(const std::string& name);
// A dated record; month/day/year of 0 gives a blank date.
TransactionRecord MakeRecord(int year, int month, int day, const std::string& num,
                             const std::string& description, double payment, double deposit,
                             bool reconciled = false);
std::vector<unsigned char> AccountBytes(const AccountHeader& header,
                                        const std::vector<TransactionRecord>& records);

// Passes every call to the real file system, except the failures asked for.
class FaultyFileSystem final : public platform::FileSystem {
 public:
  // The system's codes for the faults: a full disk, access denied, a sharing violation, a
  // path that is gone, a drive that is not ready, a write-protected drive. The same numbers
  // on every platform, so tests can compare them, but for access denied and a
  // write-protected drive, which are the platform's own (errno on POSIX), so the program
  // tells them from other faults as it does with the real system's codes.
  static constexpr std::uint32_t DiskFullError = 112;
#ifdef _WIN32
  static constexpr std::uint32_t AccessDeniedError = 5;    // ERROR_ACCESS_DENIED
  static constexpr std::uint32_t WriteProtectError = 19;   // ERROR_WRITE_PROTECT
#else
  static constexpr std::uint32_t AccessDeniedError = EACCES;
  static constexpr std::uint32_t WriteProtectError = EROFS;
#endif
  static constexpr std::uint32_t SharingViolationError = 32;
  static constexpr std::uint32_t PathNotFoundError = 3;
  static constexpr std::uint32_t NotReadyError = 21;

  explicit FaultyFileSystem(platform::FileSystem& real) : m_real(real) {}

  int failWriteNumber = 0;     // the n-th write (counting from 1) fails as a full disk; 0 never
  int failReadNumber = 0;      // the n-th read (counting from 1) fails as a drive not ready
  std::atomic<int> reads{0};   // handles may be read on several threads at once
  bool failCreate = false;     // creating any file fails
  bool failReplace = false;    // the final replace fails
  bool failFlush = false;      // flushing to disk fails
  std::uint64_t extraSize = 0; // sizes are reported this much larger (a file that shrinks)
  int writes = 0;
  // The room left on the disk: a write that does not fit puts what fits and fails as a full
  // disk. No limit while it holds NoLimit.
  static constexpr std::uint64_t NoLimit = ~std::uint64_t{0};
  std::uint64_t freeBytes = NoLimit;
  // The drive goes away right after the next file is created: from then on every call fails
  // (writes, flushes and reads as "not ready", opens, replaces and removals as "path not
  // found"), until driveGone is cleared again.
  bool driveGoesAfterCreate = false;
  bool driveGone = false;
  // A write-protected drive: files open for reading only; nothing is created, replaced,
  // removed or changed.
  bool writeProtected = false;
  // Another program holds the targeted files open without sharing them: opening one fails as
  // a sharing violation, although it is there.
  bool heldElsewhere = false;
  // When set, the write faults above (create, write, free bytes, flush, replace) hit only this
  // file and its temporary file; every other file is written as usual.
  std::string onlyPath;
  int creates = 0;  // files created (CreateAlways or OpenAlways) that the real system allowed

  // Every fault off again (counts are kept).
  void Heal();

  std::unique_ptr<platform::FileHandle> Open(const std::string& path, platform::FileAccess access,
                                             platform::FileShare share,
                                             platform::FileDisposition disposition) override;
  bool SetNormalAttributes(const std::string& path) override;
  bool Exists(const std::string& path) override;
  bool IsFolder(const std::string& path) override;
  bool ReplaceAtomically(const std::string& source, const std::string& target) override;
  bool RemoveFile(const std::string& path) override;
  bool CreateFolder(const std::string& path) override;
  platform::FileStamp Stamp(const std::string& path) override {
    return driveGone ? platform::FileStamp{} : m_real.Stamp(path);
  }
  std::uint32_t LastError() const override { return m_error != 0 ? m_error : m_real.LastError(); }

  // Called by the wrapped handles.
  bool CountWrite();
  bool FlushAllowed();
  bool Targets(const std::string& path) const;
  bool Fail(std::uint32_t error) {
    m_error = error;
    return false;
  }

 private:
  platform::FileSystem& m_real;
  std::uint32_t m_error = 0;
};

}  // namespace tallyfold::testing

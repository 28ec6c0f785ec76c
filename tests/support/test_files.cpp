/*
 * Gives tests real files to work on and a file system that can be made to fail. TempFolder owns a
 * folder on disk, the byte helpers build and compare account files, and the write-time helpers
 * read and put back timestamps at the platform's own resolution. FaultyFileSystem tests its fault
 * switches before it forwards a call, and Open wraps each real handle in a FaultyHandle, which
 * consults the same switches on its owner. A switch flipped while a file is open therefore takes
 * effect on that handle's next call. Injected faults leave their code in the owner, where
 * LastError finds it.
 */
#include "support/test_files.h"

#include <atomic>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#endif

#include "store/safe_file_writer.h"
#include "values/dates.h"
#include "values/fixed_text.h"

namespace tallyfold::testing {
namespace {

// Keeps a reference to the file system that opened it and reads the switches and counters there,
// so that file system must outlive its handles.
class FaultyHandle final : public platform::FileHandle {
 public:
  FaultyHandle(std::unique_ptr<platform::FileHandle> real, FaultyFileSystem& owner, bool targeted)
      : m_real(std::move(real)), m_owner(owner), m_targeted(targeted) {}
  bool Read(void* buffer, std::size_t size, std::size_t& bytesRead) override {
    bytesRead = 0;
    if (m_owner.driveGone) return m_owner.Fail(FaultyFileSystem::NotReadyError);
    // The count covers reads of all files, targeted or not, and exactly one read matches: with
    // failReadNumber 3 the third fails and the fourth goes through. The atomic increment gives
    // each thread its own number, so two threads cannot both be the third. Zero never matches, as
    // the count is already 1 at the first read.
    if (++m_owner.reads == m_owner.failReadNumber) {
      return m_owner.Fail(FaultyFileSystem::NotReadyError);
    }
    return m_real->Read(buffer, size, bytesRead);
  }
  bool Write(const void* buffer, std::size_t size) override {
    if (m_owner.driveGone) return m_owner.Fail(FaultyFileSystem::NotReadyError);
    // Writes to files outside the target are neither counted nor charged against freeBytes.
    if (!m_targeted) return m_real->Write(buffer, size);
    if (!m_owner.CountWrite()) return false;
    // With 100 bytes free, a write of 128 puts 100 in the file, sets the room to 0 and fails, and
    // the next write that isn't empty then fails without leaving a byte. NoLimit is the largest
    // 64-bit value, so no size exceeds it.
    if (size > m_owner.freeBytes) {
      // What fits lands in the file, as on a disk that fills up during the write.
      const auto fits = static_cast<std::size_t>(m_owner.freeBytes);
      if (fits > 0) m_real->Write(buffer, fits);
      m_owner.freeBytes = 0;
      return m_owner.Fail(FaultyFileSystem::DiskFullError);
    }
    // NoLimit is a marker and not an amount: subtracting from it would turn "no limit" into a very
    // large but finite room.
    if (m_owner.freeBytes != FaultyFileSystem::NoLimit) m_owner.freeBytes -= size;
    return m_real->Write(buffer, size);
  }
  bool Seek(std::int64_t offset, platform::SeekOrigin origin, std::int64_t& position) override {
    if (m_owner.driveGone) return m_owner.Fail(FaultyFileSystem::NotReadyError);
    return m_real->Seek(offset, origin, position);
  }
  bool Size(std::uint64_t& size) override {
    if (m_owner.driveGone) return m_owner.Fail(FaultyFileSystem::NotReadyError);
    if (!m_real->Size(size)) return false;
    // The caller is told of more bytes than reads can deliver, which is how a file that shrinks
    // after being measured looks.
    size += m_owner.extraSize;
    return true;
  }
  bool FlushToDisk() override {
    if (m_owner.driveGone) return m_owner.Fail(FaultyFileSystem::NotReadyError);
    // The order matters: a refused flush records its error and stops before the real handle is
    // reached.
    return (!m_targeted || m_owner.FlushAllowed()) && m_real->FlushToDisk();
  }
  // Closing a handle works even on a drive that is gone: the handle is given back.
  bool Close() override { return m_real->Close(); }
  // This is the real handle's value, so system calls made directly on it bypass the faults
  // simulated here.
  std::intptr_t NativeHandleValue() const override { return m_real->NativeHandleValue(); }

 private:
  std::unique_ptr<platform::FileHandle> m_real;
  FaultyFileSystem& m_owner;
  bool m_targeted;
};

}  // namespace

// The random part keeps test processes running side by side apart, and the counter keeps folders
// within one process apart even if the random number repeats.
TempFolder::TempFolder() {
  static std::atomic<int> counter{0};
  std::random_device random;
  m_root = std::filesystem::temp_directory_path() /
           ("tallyfold-test-" + std::to_string(random()) + "-" + std::to_string(counter++));
  std::filesystem::create_directories(m_root);
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // Tests may have left entries read-only, which can stop remove_all. The iterator enters a folder
  // only when it advances, so a folder gets its permissions back before its contents are listed.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(m_root, ignored)) {
    std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
  }
  std::filesystem::remove_all(m_root, ignored);
}

std::string TempFolder::Path(const std::string& name) const { return (m_root / name).string(); }

// A file that is missing or cannot be opened gives an empty vector, the same as an empty file.
std::vector<unsigned char> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

bool FileExists(const std::string& path) { return std::filesystem::exists(path); }

AccountHeader MakeHeader(const std::string& name) {
  AccountHeader header;
  // Zeroing the whole struct, padding included, makes equal arguments give equal bytes, which
  // tests rely on when they compare whole files.
  std::memset(&header, 0, sizeof header);
  header.fileType = AccountFileType;
  SetFieldText(header.accountName, name);
  return header;
}

TransactionRecord MakeRecord(int year, int month, int day, const std::string& num,
                             const std::string& description, double payment, double deposit,
                             bool reconciled) {
  TransactionRecord record;
  std::memset(&record, 0, sizeof record);
  if (reconciled) record.mark[0] = 'R';
  // Only the year decides: with year 0 the month and day are ignored and all three date fields
  // stay zero.
  if (year != 0) {
    SetFieldText(record.dateKey, MakeDateKey(year, month, day));
    record.year = static_cast<std::uint16_t>(year);
    record.dayOfYear = static_cast<std::uint16_t>(DayOfYear(year, month, day));
  }
  SetFieldText(record.numText, num);
  // Text without a leading number, such as "", gives 0, and "101" gives 101. Values above 65535
  // wrap in the 16-bit field.
  record.numValue = static_cast<std::uint16_t>(std::atoi(num.c_str()));
  SetFieldText(record.description, description);
  record.payment = payment;
  record.deposit = deposit;
  return record;
}

// Lays the header and then the records end to end, with nothing in between, as raw memory images
// of the structs.
std::vector<unsigned char> AccountBytes(const AccountHeader& header,
                                        const std::vector<TransactionRecord>& records) {
  std::vector<unsigned char> bytes(sizeof header + records.size() * sizeof(TransactionRecord));
  std::memcpy(bytes.data(), &header, sizeof header);
  // An empty vector's data() may be null, which memcpy does not accept even for zero bytes.
  if (!records.empty()) {
    std::memcpy(bytes.data() + sizeof header, records.data(),
                records.size() * sizeof(TransactionRecord));
  }
  return bytes;
}

#ifdef _WIN32
namespace {
// Asks for attribute access only and shares everything, so that a handle still open elsewhere gets
// in the way as little as possible.
HANDLE OpenForTimes(const std::string& path) {
  return ::CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}
}  // namespace

ExactWriteTime GetExactWriteTime(const std::string& path) {
  ExactWriteTime time;
  const HANDLE file = OpenForTimes(path);
  if (file == INVALID_HANDLE_VALUE) return time;
  FILETIME written{};
  if (::GetFileTime(file, nullptr, nullptr, &written)) {
    // A FILETIME counts 100-nanosecond steps, 10,000,000 to the second: 25,000,003 steps become 2
    // seconds and a fraction of 5,000,003. SetExactWriteTime joins the two again without loss. The
    // seconds count from FILETIME's own starting point, so they don't compare with POSIX values.
    const std::uint64_t steps =
        (static_cast<std::uint64_t>(written.dwHighDateTime) << 32) | written.dwLowDateTime;
    time.seconds = static_cast<std::int64_t>(steps / 10'000'000);
    time.fraction = static_cast<std::int64_t>(steps % 10'000'000);
  }
  ::CloseHandle(file);
  return time;
}

void SetExactWriteTime(const std::string& path, const ExactWriteTime& time) {
  const HANDLE file = OpenForTimes(path);
  if (file == INVALID_HANDLE_VALUE) return;
  const std::uint64_t steps =
      static_cast<std::uint64_t>(time.seconds) * 10'000'000 + static_cast<std::uint64_t>(time.fraction);
  FILETIME written{static_cast<DWORD>(steps & 0xFFFFFFFFu), static_cast<DWORD>(steps >> 32)};
  ::SetFileTime(file, nullptr, nullptr, &written);
  ::CloseHandle(file);
}
#else
ExactWriteTime GetExactWriteTime(const std::string& path) {
  ExactWriteTime time;
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return time;
  time.seconds = static_cast<std::int64_t>(info.st_mtim.tv_sec);
  time.fraction = static_cast<std::int64_t>(info.st_mtim.tv_nsec);
  return time;
}

void SetExactWriteTime(const std::string& path, const ExactWriteTime& time) {
  struct timespec times[2] {};
  // Entry 0 is the access time, which UTIME_OMIT leaves as it is; entry 1 is the write time.
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = static_cast<time_t>(time.seconds);
  times[1].tv_nsec = static_cast<long>(time.fraction);
  ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}
#endif

// Since the write count is kept, a failWriteNumber set afterwards still counts from the first
// write of all: after five writes, a value of 2 fails the very next one. Clearing m_error lets
// LastError report the real system's code again, which an injected code hides until then.
void FaultyFileSystem::Heal() {
  failWriteNumber = 0;
  failCreate = failReplace = failFlush = false;
  freeBytes = NoLimit;
  driveGoesAfterCreate = driveGone = writeProtected = heldElsewhere = false;
  onlyPath.clear();
  m_error = 0;
}

// Paths are compared as text, so onlyPath must be spelled exactly as the program spells it.
bool FaultyFileSystem::Targets(const std::string& path) const {
  return onlyPath.empty() || path == onlyPath || path == SafeFileWriter::TempPathFor(onlyPath);
}

std::unique_ptr<platform::FileHandle> FaultyFileSystem::Open(const std::string& path,
                                                             platform::FileAccess access,
                                                             platform::FileShare share,
                                                             platform::FileDisposition disposition) {
  if (driveGone) {
    Fail(PathNotFoundError);
    return nullptr;
  }
  // OpenAlways counts as creating even when the file exists, so a write-protected drive refuses it
  // too, whatever access was asked for.
  const bool creating = disposition != platform::FileDisposition::OpenExisting;
  if (writeProtected && (creating || access == platform::FileAccess::ReadWrite)) {
    Fail(WriteProtectError);
    return nullptr;
  }
  const bool targeted = Targets(path);
  if (heldElsewhere && targeted) {
    Fail(SharingViolationError);
    return nullptr;
  }
  if (failCreate && targeted && disposition == platform::FileDisposition::CreateAlways) {
    Fail(AccessDeniedError);
    return nullptr;
  }
  auto real = m_real.Open(path, access, share, disposition);
  if (real == nullptr) return nullptr;
  if (creating) ++creates;
  // The switch works once. The caller still gets a valid handle, but its next read, write, seek,
  // size or flush fails as not ready.
  if (driveGoesAfterCreate && targeted && disposition == platform::FileDisposition::CreateAlways) {
    driveGoesAfterCreate = false;
    driveGone = true;
  }
  return std::make_unique<FaultyHandle>(std::move(real), *this, targeted);
}

bool FaultyFileSystem::SetNormalAttributes(const std::string& path) {
  if (driveGone) return Fail(PathNotFoundError);
  if (writeProtected) return Fail(WriteProtectError);
  return m_real.SetNormalAttributes(path);
}

bool FaultyFileSystem::Exists(const std::string& path) {
  if (driveGone) return Fail(PathNotFoundError);
  return m_real.Exists(path);
}

bool FaultyFileSystem::IsFolder(const std::string& path) {
  if (driveGone) return Fail(PathNotFoundError);
  return m_real.IsFolder(path);
}

// The target is matched, not the source. A refusal comes before the real call, so both files stay
// as they were.
bool FaultyFileSystem::ReplaceAtomically(const std::string& source, const std::string& target) {
  if (driveGone) return Fail(PathNotFoundError);
  if (writeProtected) return Fail(WriteProtectError);
  if (failReplace && Targets(target)) return Fail(SharingViolationError);
  return m_real.ReplaceAtomically(source, target);
}

bool FaultyFileSystem::RemoveFile(const std::string& path) {
  if (driveGone) return Fail(PathNotFoundError);
  if (writeProtected) return Fail(WriteProtectError);
  return m_real.RemoveFile(path);
}

bool FaultyFileSystem::CreateFolder(const std::string& path) {
  if (driveGone) return Fail(PathNotFoundError);
  if (writeProtected) return Fail(WriteProtectError);
  return m_real.CreateFolder(path);
}

// Once the count reaches failWriteNumber, that write and all later ones fail, as on a disk that
// stays full: with 3, writes 1 and 2 pass and the rest are refused until the number is changed.
bool FaultyFileSystem::CountWrite() {
  ++writes;
  if (failWriteNumber != 0 && writes >= failWriteNumber) return Fail(DiskFullError);
  return true;
}

// Fail returns false, so the expression both records the error and gives the refusal.
bool FaultyFileSystem::FlushAllowed() { return !failFlush || Fail(DiskFullError); }

}  // namespace tallyfold::testing

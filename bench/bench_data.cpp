/*
 * Generates repeatable household accounts and hands them to the benchmarks as records, as files or
 * as a loaded account. MakeRecords is the source: AccountFileFor writes its records behind a
 * header and remembers the path for each size, LoadedAccount reads such a file back through
 * LoadAccount, and FillAccount skips the disk. The path map and the single loaded account outlive
 * each call and have no lock, so they suit one thread. RemoveBenchFolder comes last, because
 * remembered paths still name the files it deletes.
 */
#include "bench_data.h"

#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <string_view>
#include <system_error>
#include <tuple>

#include "platform/file_system.h"
#include "store/data_file.h"
#include "values/dates.h"
#include "values/fixed_text.h"

namespace tallyfold::bench {
namespace {

constexpr std::array<std::string_view, 40> Words = {
    "Grocery",  "Market",   "Electric", "Company",  "Water",    "Utility",  "Rent",
    "Payment",  "Mortgage", "Insurance", "Premium", "Pharmacy", "Hardware", "Store",
    "Gas",      "Station",  "Phone",    "Bill",     "Internet", "Service",  "School",
    "Tuition",  "Dentist",  "Office",   "Visit",    "Garden",   "Center",   "Books",
    "Birthday", "Gift",     "Car",      "Repair",   "Daycare",  "Weekly",   "Monthly",
    "Payroll",  "Deposit",  "Refund",   "Transfer", "Savings"};

constexpr int FirstYear = 1985;
// Ten leap days fall in these 40 years (1988 to 2024), which makes 14,610 days.
constexpr std::uint64_t SpanDays = 40 * 365 + 10;  // 1985-01-01 to the end of 2024
constexpr int FirstCheckNumber = 1001;
constexpr int LastCheckNumber = 9999;

struct CalendarDay {
  int year = FirstYear;
  int month = 1;
  int day = 1;
  std::uint64_t offset = 0;

  // Moves forward only: a target at or before offset changes nothing. Since MakeRecords asks for
  // rising offsets, one walk over the span serves all records.
  void AdvanceTo(std::uint64_t target) {
    while (offset < target) {
      ++offset;
      if (++day > DaysInMonth(year, month)) {
        day = 1;
        if (++month > 12) {
          month = 1;
          ++year;
        }
      }
    }
  }
};

// Day 0 holds only the opening deposit; the last record's day follows every other one.
std::uint64_t DayOffsetOf(std::size_t index, std::size_t count) {
  if (index == 0) return 0;
  // With 100,000 records, indexes 99,998 and 99,999 both spread to day 14,610. The last record
  // therefore takes its predecessor's day plus one, 14,611. The recursion goes one level deep,
  // since the predecessor is never the last index.
  const std::uint64_t spread = 1 + (static_cast<std::uint64_t>(index) * SpanDays) / count;
  if (index + 1 < count || index < 2) return spread;
  return std::max(spread, DayOffsetOf(index - 1, count) + 1);
}

std::string MakeDescription(std::mt19937_64& random) {
  std::uniform_int_distribution<std::size_t> lengthOf(10, 40);
  std::uniform_int_distribution<std::size_t> wordOf(0, Words.size() - 1);
  const std::size_t length = lengthOf(random);
  std::string text;
  while (text.size() < length) {
    if (!text.empty()) text += ' ';
    text += Words[wordOf(random)];
  }
  // The cut can land just after a blank: for length 10, "Insurance Car" becomes "Insurance " and
  // then "Insurancex".
  text.resize(length);
  while (text.back() == ' ') text.back() = 'x';  // keeps the length exact
  return text;
}

// The key text and the two numbers must name the same day; the sort in MakeRecords looks at the
// numbers alone.
void SetDate(TransactionRecord& record, const CalendarDay& date) {
  SetFieldText(record.dateKey, MakeDateKey(date.year, date.month, date.day));
  record.year = static_cast<std::uint16_t>(date.year);
  record.dayOfYear = static_cast<std::uint16_t>(DayOfYear(date.year, date.month, date.day));
}

bool WriteFileDurably(const std::string& path, const void* data, std::size_t size) {
  platform::FileSystem& files = platform::SystemFileSystem();
  auto handle = files.Open(path, platform::FileAccess::ReadWrite, platform::FileShare::Exclusive,
                           platform::FileDisposition::CreateAlways);
  if (handle == nullptr) return false;
  const bool ok = handle->Write(data, size) && handle->FlushToDisk();
  // Close stands first so that it runs even after a failed write or flush; success needs all
  // three.
  return handle->Close() && ok;
}

}  // namespace

AlertResult SilentAlerts::Show(const Alert& alert) {
  ++shown;
  lastText = alert.text;
  switch (alert.buttons) {
    case AlertButtons::YesNo:
    case AlertButtons::YesNoCancel:
      return AlertResult::Yes;
    default:
      return AlertResult::Ok;
  }
}

std::vector<TransactionRecord> MakeRecords(std::size_t count) {
  std::vector<TransactionRecord> records(count);
  // The count is part of the seed, so each size has its own sequence. Adding, dropping or
  // reordering a draw below, or changing Words, changes the records that follow from it.
  std::mt19937_64 random(0x7a11f01dULL + count);
  std::bernoulli_distribution isDeposit(0.2);
  std::bernoulli_distribution hasCheckNumber(0.4);
  std::bernoulli_distribution forgotten(0.02);
  std::uniform_int_distribution<int> paymentCents(500, 50000);
  // Payments average 252.50 and make up 80% of the records, deposits average 1,010.00 at 20%: both
  // come to 202.00 per record, so the balance does not drift steadily as the count grows.
  std::uniform_int_distribution<int> depositCents(50000, 152000);  // balances the payments

  CalendarDay date;
  int checkNumber = FirstCheckNumber;
  // For 1,000 records this is 900; below 10 records the division gives 0 and no recent tenth is
  // left out.
  const std::size_t reconciledBefore = count - count / 10;
  for (std::size_t i = 0; i < count; ++i) {
    TransactionRecord& record = records[i];
    // Clears padding as well as fields, because AccountFileFor copies these records to disk byte
    // for byte.
    std::memset(&record, 0, sizeof record);
    date.AdvanceTo(DayOffsetOf(i, count));
    SetDate(record, date);
    if (i == 0) {
      SetFieldText(record.mark, "R");
      SetFieldText(record.description, "Opening balance");
      record.deposit = 2500.00;
      continue;
    }
    if (i < reconciledBefore && !forgotten(random)) SetFieldText(record.mark, "R");
    SetFieldText(record.description, MakeDescription(random));
    if (isDeposit(random)) {
      record.deposit = depositCents(random) / 100.0;
    } else {
      record.payment = paymentCents(random) / 100.0;
      if (hasCheckNumber(random)) {
        SetFieldText(record.numText, std::to_string(checkNumber));
        record.numValue = static_cast<std::uint16_t>(checkNumber);
        checkNumber = checkNumber == LastCheckNumber ? FirstCheckNumber : checkNumber + 1;
      }
    }
  }
  // Register order within a day: numbered records by number, then the unnumbered ones.
  std::stable_sort(records.begin(), records.end(),
                   [](const TransactionRecord& a, const TransactionRecord& b) {
                     // False sorts before true, so numValue == 0 puts unnumbered records after
                     // numbered ones. Days already rise, so records move only within their day,
                     // and the stable sort keeps unnumbered ones in the order they were made.
                     return std::make_tuple(a.year, a.dayOfYear, a.numValue == 0, a.numValue) <
                            std::make_tuple(b.year, b.dayOfYear, b.numValue == 0, b.numValue);
                   });
  return records;
}

AccountHeader MakeHeader() {
  AccountHeader header{};
  header.fileType = AccountFileType;
  SetFieldText(header.accountName, "Household checking");
  header.startingBalance = 2500.00;
  SetFieldText(header.statementDateKey, "20240131");
  header.year = 2024;
  header.dayOfYear = 31;
  return header;
}

void FillAccount(AccountState& account, std::size_t count) {
  const std::vector<TransactionRecord> records = MakeRecords(count);
  // The walk below fills the records of the new nodes in place and leaves the links alone.
  TransactionNode* node = account.list.AppendBlankRun(count);
  for (const TransactionRecord& record : records) {
    *node->record = record;
    node = node->next;
  }
  account.header = MakeHeader();
}

const std::string& BenchFolder() {
  static const std::string folder = [] {
    // The process id keeps benchmark runs going on at the same time out of each other's files.
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("tallyfold-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path);
    return path.string();
  }();
  return folder;
}

void RemoveBenchFolder() {
  // A failed removal is dropped here instead of throwing at the end of the run.
  std::error_code ignored;
  std::filesystem::remove_all(BenchFolder(), ignored);
}

std::string BenchPath(const std::string& name) { return BenchFolder() + "/" + name; }

const std::string& AccountFileFor(std::size_t count) {
  static std::map<std::size_t, std::string> prepared;
  auto found = prepared.find(count);
  if (found != prepared.end()) return found->second;

  const std::string path = BenchPath("account-" + std::to_string(count) + ".chk");
  const std::vector<TransactionRecord> records = MakeRecords(count);
  const AccountHeader header = MakeHeader();
  std::vector<unsigned char> bytes(sizeof header + records.size() * sizeof(TransactionRecord));
  std::memcpy(bytes.data(), &header, sizeof header);
  std::memcpy(bytes.data() + sizeof header, records.data(),
              records.size() * sizeof(TransactionRecord));
  // Flushed now, so writing it back does not compete with the benchmarks that flush.
  if (!WriteFileDurably(path, bytes.data(), bytes.size())) {
    static const std::string none;
    // Callers test for this empty path. Nothing was remembered, so the next call tries again.
    return none;
  }
  // Map entries stay put when others are added, so the returned reference remains valid.
  return prepared.emplace(count, path).first->second;
}

namespace {

// One read may deliver less than asked, so it repeats until the size is reached, the file ends or
// an error other than an interrupting signal occurs. The result counts what arrived before that.
std::size_t ReadAll(int fd, unsigned char* destination, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t got = ::read(fd, destination + done, size - done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

}  // namespace

std::vector<unsigned char> ReadWholeFile(const std::string& path) {
  std::vector<unsigned char> bytes;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return bytes;
  struct stat info {};
  if (::fstat(fd, &info) == 0) {
    bytes.resize(static_cast<std::size_t>(info.st_size));
    // The first resize zero-fills the buffer, a cost that ReadWholeFileInto does not have; this
    // one trims it to the bytes that arrived.
    bytes.resize(ReadAll(fd, bytes.data(), bytes.size()));
  }
  ::close(fd);
  return bytes;
}

std::size_t ReadWholeFileInto(const std::string& path, std::vector<unsigned char>& bytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  const std::size_t done = ReadAll(fd, bytes.data(), bytes.size());
  ::close(fd);
  return done;
}

namespace {
// Owns the account that LoadedAccount hands out. That pointer dies when another size is requested
// or ForgetLoadedAccount runs, and changes a benchmark makes, such as the view, are still there
// for the next one.
std::unique_ptr<AccountState> g_loaded;
std::size_t g_loadedCount = 0;
}  // namespace

AccountState* LoadedAccount(std::size_t count) {
  if (g_loaded != nullptr && g_loadedCount == count) return g_loaded.get();
  // Frees the old account before loading, so two large lists are never held here together.
  ForgetLoadedAccount();
  const std::string& path = AccountFileFor(count);
  if (path.empty()) return nullptr;
  auto account = std::make_unique<AccountState>();
  SilentAlerts alerts;
  DataFile file(platform::SystemFileSystem(), alerts);
  // Even a load that succeeds counts as failed if it raised a message. The account is kept only
  // after these checks.
  if (!LoadAccount(path, account->header, account->list, file, alerts) ||
      account->list.size() != count || alerts.shown != 0) {
    return nullptr;
  }
  account->accountOpen = true;
  account->currentAccountPath = path;
  g_loaded = std::move(account);
  g_loadedCount = count;
  return g_loaded.get();
}

void ForgetLoadedAccount() {
  g_loaded.reset();
  g_loadedCount = 0;
}

void* CountingResource::do_allocate(std::size_t bytes, std::size_t alignment) {
  void* p = std::pmr::new_delete_resource()->allocate(bytes, alignment);
  // Counted after the allocation, so one that throws leaves the totals unchanged. These are
  // requested bytes, without the heap's own overhead.
  liveBytes += bytes;
  peakBytes = std::max(peakBytes, liveBytes);
  return p;
}

void CountingResource::do_deallocate(void* p, std::size_t bytes, std::size_t alignment) {
  std::pmr::new_delete_resource()->deallocate(p, bytes, alignment);
  liveBytes -= bytes;
}

std::size_t HeapInUse() {
  const struct mallinfo2 info = ::mallinfo2();
  // Large blocks that malloc maps separately appear only in hblkhd, so a before-and-after
  // difference needs both figures.
  return info.uordblks + info.hblkhd;
}

}  // namespace tallyfold::bench

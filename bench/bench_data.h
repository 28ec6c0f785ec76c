// What the benchmarks work on: account files of a given number of plausible records, written
// once per size into a folder under the system's temporary directory, a silent Alerts, and a
// loaded account kept for the benchmarks that work in memory.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <string>
#include <vector>

#include "ledger/transaction_record.h"
#include "store/account_file.h"
#include "store/account_header.h"
#include "ports/alerts.h"
#include "ports/grid_view.h"

namespace tallyfold::bench {

// Answers every message box with its first button and only counts them; a benchmark that
// sees the count move reports an error instead of a figure.
class SilentAlerts final : public Alerts {
 public:
  AlertResult Show(const Alert& alert) override;
  void Beep() override {}
  int shown = 0;
  std::string lastText;
};

// Records as a household account gathers them over decades: dates that never go backwards
// (1985 onwards, spread over about 40 years), descriptions of 10 to 40 characters, mostly
// payments with some deposits, check numbers on a part of the payments, and everything but the
// most recent tenth (and a few forgotten checks) reconciled. The first record is the opening
// deposit and the last one has a date of its own, one day after every other. Same count, same
// records.
std::vector<TransactionRecord> MakeRecords(std::size_t count);
AccountHeader MakeHeader();
// Appends MakeRecords(count) to the account's list and gives it MakeHeader().
void FillAccount(AccountState& account, std::size_t count);

// A GridView without a screen: it keeps each control's text and ignores the rest.
class TextOnlyGrid final : public GridView {
 public:
  std::string GetText(int index, int maxChars) override {
    return Text(index).substr(0, static_cast<std::size_t>(maxChars));
  }
  void SetText(int index, const std::string& text) override { Text(index) = text; }
  bool SetFocus(int index) override {
    m_focused = index;
    return true;
  }
  int FocusedIndex() override { return m_focused; }
  void SetSelection(int, int, int) override {}
  void GetSelection(int, int& start, int& end) override { start = end = 0; }
  bool IsControl(int index) override { return index >= 0 && index < 135; }
  void SetScrollRange(int, int, bool) override {}
  void SetScrollPosition(int, bool) override {}
  void Beep() override {}

 private:
  std::string& Text(int index) {
    static std::string nowhere;
    return IsControl(index) ? m_texts[static_cast<std::size_t>(index)] : nowhere;
  }
  std::array<std::string, 135> m_texts;
  int m_focused = -1;
};

// The folder the benchmark's files live in; RemoveBenchFolder deletes it with everything in it.
const std::string& BenchFolder();
void RemoveBenchFolder();
std::string BenchPath(const std::string& name);

// The account file with `count` records, written (and flushed to disk) on first use.
const std::string& AccountFileFor(std::size_t count);

// The whole file, read with open and read into a vector; empty when it cannot be read.
std::vector<unsigned char> ReadWholeFile(const std::string& path);
// Reads the file's first bytes.size() bytes into bytes; returns how many arrived.
std::size_t ReadWholeFileInto(const std::string& path, std::vector<unsigned char>& bytes);

// The account of AccountFileFor(count), loaded with LoadAccount; one size is kept at a time.
// Nullptr when the load fails.
AccountState* LoadedAccount(std::size_t count);
void ForgetLoadedAccount();

// A memory resource that passes everything to new_delete_resource and keeps the live total.
class CountingResource final : public std::pmr::memory_resource {
 public:
  std::size_t liveBytes = 0;
  std::size_t peakBytes = 0;

 private:
  void* do_allocate(std::size_t bytes, std::size_t alignment) override;
  void do_deallocate(void* p, std::size_t bytes, std::size_t alignment) override;
  bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override {
    return this == &other;
  }
};

// Bytes of heap in use (glibc's count of allocated chunks plus mmapped blocks).
std::size_t HeapInUse();

}  // namespace tallyfold::bench

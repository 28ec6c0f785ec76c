// The ledger's hot paths at 1,000 to 1,000,000 records, each next to the plain operation it
// should stay close to: loading next to reading the file's bytes, saving next to writing and
// flushing the same number of bytes, recomputing balances next to summing the amounts.
//
// The ratios (x_raw_read, x_raw_write, x_sum) compare a benchmark's mean wall time with that of
// its baseline at the same size in the same run; they appear only when the baseline ran first
// (it is registered first, so a run that includes both has them).
#include <benchmark/benchmark.h>
#include <filesystem>
#include <unistd.h>
#include "store/options.h"
#include "store/data_locations.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench_data.h"
#include "features/export_lines.h"
#include "features/export_range.h"
#include "features/find_engine.h"
#include "features/print_layout.h"
#include "ledger/transaction_list.h"
#include "platform/file_system.h"
#include "store/account_file.h"
#include "store/data_file.h"
#include "ports/page_canvas.h"
#include "values/dates.h"
#include "values/fixed_text.h"

namespace tallyfold::bench {
namespace {

using Clock = std::chrono::steady_clock;

// Mean wall seconds per iteration of the last run of each baseline, by size.
std::map<std::string, std::map<std::size_t, double>> g_baselines;

std::size_t SizeOf(const benchmark::State& state) {
  return static_cast<std::size_t>(state.range(0));
}

double MeanSeconds(const benchmark::State& state, Clock::time_point start, Clock::duration paused) {
  const auto elapsed = Clock::now() - start - paused;
  if (state.iterations() == 0) return 0.0;
  return std::chrono::duration<double>(elapsed).count() / static_cast<double>(state.iterations());
}

void RememberBaseline(const char* name, const benchmark::State& state, double meanSeconds) {
  g_baselines[name][SizeOf(state)] = meanSeconds;
}

void SetRatio(benchmark::State& state, const char* counter, const char* baseline,
              double meanSeconds) {
  const auto found = g_baselines.find(baseline);
  if (found == g_baselines.end()) return;
  const auto atSize = found->second.find(SizeOf(state));
  if (atSize == found->second.end() || atSize->second <= 0.0) return;
  state.counters[counter] = meanSeconds / atSize->second;
}

void SetRecordRate(benchmark::State& state, std::size_t records) {
  state.counters["records_per_second"] =
      benchmark::Counter(static_cast<double>(records), benchmark::Counter::kIsIterationInvariantRate);
}

void SetByteRate(benchmark::State& state, std::size_t bytes) {
  state.counters["bytes_per_second"] = benchmark::Counter(
      static_cast<double>(bytes), benchmark::Counter::kIsIterationInvariantRate,
      benchmark::Counter::kIs1024);
}

std::size_t FileBytes(std::size_t records) {
  return AccountRecordSize + records * sizeof(TransactionRecord);
}

// ---- Loading ----------------------------------------------------------------------------

void BM_RawRead(benchmark::State& state) {
  const std::size_t count = SizeOf(state);
  const std::string& path = AccountFileFor(count);
  if (path.empty()) return state.SkipWithError("cannot write the account file");
  bool ok = true;
  const auto start = Clock::now();
  for (auto _ : state) {
    std::vector<unsigned char> bytes = ReadWholeFile(path);
    ok &= bytes.size() == FileBytes(count);
    benchmark::DoNotOptimize(bytes.data());
  }
  RememberBaseline("raw_read", state, MeanSeconds(state, start, {}));
  if (!ok) state.SkipWithError("short read");
  SetByteRate(state, FileBytes(count));
}

// The same read into a buffer that is already allocated and touched: the copy out of the page
// cache alone, without the page faults of fresh memory.
void BM_RawReadReusedBuffer(benchmark::State& state) {
  const std::size_t count = SizeOf(state);
  const std::string& path = AccountFileFor(count);
  if (path.empty()) return state.SkipWithError("cannot write the account file");
  std::vector<unsigned char> bytes(FileBytes(count), 1);
  bool ok = true;
  const auto start = Clock::now();
  for (auto _ : state) {
    ok &= ReadWholeFileInto(path, bytes) == bytes.size();
    benchmark::DoNotOptimize(bytes.data());
  }
  RememberBaseline("raw_read_reused", state, MeanSeconds(state, start, {}));
  if (!ok) state.SkipWithError("short read");
  SetByteRate(state, FileBytes(count));
}

void BM_LoadAccount(benchmark::State& state) {
  const std::size_t count = SizeOf(state);
  const std::string& path = AccountFileFor(count);
  if (path.empty()) return state.SkipWithError("cannot write the account file");
  ForgetLoadedAccount();  // only this benchmark's list in memory
  SilentAlerts alerts;
  DataFile file(platform::SystemFileSystem(), alerts);
  auto account = std::make_unique<AccountState>();
  bool ok = true;
  const auto start = Clock::now();
  for (auto _ : state) {
    ok &= LoadAccount(path, account->header, account->list, file, alerts);
    benchmark::DoNotOptimize(account->list.tail);
  }
  const double mean = MeanSeconds(state, start, {});
  if (!ok || alerts.shown != 0 || account->list.size() != count) {
    return state.SkipWithError("the load failed or lost records");
  }
  SetByteRate(state, FileBytes(count));
  SetRecordRate(state, count);
  SetRatio(state, "x_raw_read", "raw_read", mean);
  SetRatio(state, "x_raw_read_reused", "raw_read_reused", mean);
}

// ---- Saving -----------------------------------------------------------------------------

// Write and flush a new file of the account file's size, the way the save writes its
// temporary file. Removing the file again is not timed.
void BM_RawWrite(benchmark::State& state) {
  const std::size_t count = SizeOf(state);
  const std::string& source = AccountFileFor(count);
  const std::vector<unsigned char> bytes = ReadWholeFile(source);
  if (bytes.size() != FileBytes(count)) return state.SkipWithError("cannot read the account file");
  platform::FileSystem& files = platform::SystemFileSystem();
  const std::string path = BenchPath("raw-write-" + std::to_string(count) + ".bin");
  bool ok = true;
  Clock::duration paused{};
  const auto start = Clock::now();
  for (auto _ : state) {
    auto handle = files.Open(path, platform::FileAccess::ReadWrite, platform::FileShare::Exclusive,
                             platform::FileDisposition::CreateAlways);
    if (handle == nullptr) {
      ok = false;
      break;
    }
    ok &= handle->Write(bytes.data(), bytes.size());
    ok &= handle->FlushToDisk();
    ok &= handle->Close();
    state.PauseTiming();
    const auto pauseStart = Clock::now();
    handle.reset();
    files.RemoveFile(path);
    paused += Clock::now() - pauseStart;
    state.ResumeTiming();
  }
  RememberBaseline("raw_write", state, MeanSeconds(state, start, paused));
  if (!ok) return state.SkipWithError("the write failed");
  SetByteRate(state, bytes.size());
}

void BM_SaveAccount(benchmark::State& state) {
  const std::size_t count = SizeOf(state);
  AccountState* account = LoadedAccount(count);
  if (account == nullptr) return state.SkipWithError("cannot load the account");
  account->accountOpen = true;
  account->currentAccountPath = AccountFileFor(count);
  SilentAlerts alerts;
  DataFile file(platform::SystemFileSystem(), alerts);
  bool ok = true;
  const auto start = Clock::now();
  for (auto _ : state) {
    ok &= SaveAccount(*account, file, alerts);
  }
  const double mean = MeanSeconds(state, start, {});
  if (!ok || alerts.shown != 0) return state.SkipWithError(alerts.lastText.c_str());
  if (ReadWholeFile(account->currentAccountPath).size() != FileBytes(count)) {
    return state.SkipWithError("the saved file has the wrong size");
  }
  SetByteRate(state, FileBytes(count));
  SetRecordRate(state, count);
  SetRatio(state, "x_raw_write", "raw_write", mean);
}

// ---- Balances ---------------------------------------------------------------------------

void BM_SumDoubles(benchmark::State& state) {
  const std::size_t count = SizeOf(state);
  AccountState* account = LoadedAccount(count);
  if (account == nullptr) return state.SkipWithError("cannot load the account");
  std::vector<double> values;
  values.reserve(count);
  for (const TransactionNode* node = account->list.head; node != nullptr; node = node->next) {
    values.push_back(node->record->deposit - node->record->payment);
  }
  const auto start = Clock::now();
  for (auto _ : state) {
    double total = 0.0;
    for (double value : values) total += value;
    benchmark::DoNotOptimize(total);
  }
  RememberBaseline("sum", state, MeanSeconds(state, start, {}));
  SetRecordRate(state, count);
}

void RecomputeIn(benchmark::State& state, ViewFilter view) {
  const std::size_t count = SizeOf(state);
  AccountState* account = LoadedAccount(count);
  if (account == nullptr) return state.SkipWithError("cannot load the account");
  TransactionList& list = account->list;
  list.view = view;
  const auto start = Clock::now();
  for (auto _ : state) {
    benchmark::DoNotOptimize(list.RecomputeBalances());
    benchmark::ClobberMemory();
  }
  const double mean = MeanSeconds(state, start, {});
  if (list.RecomputeBalances() != BalanceStatus::WithinLimits) {
    return state.SkipWithError("the balances left the display limits");
  }
  SetRecordRate(state, count);
  state.counters["view_records"] = list.viewCount;
  SetRatio(state, "x_sum", "sum", mean);
}

void BM_RecomputeBalancesCurrent(benchmark::State& state) { RecomputeIn(state, ViewFilter::Current); }
void BM_RecomputeBalancesAll(benchmark::State& state) { RecomputeIn(state, ViewFilter::All); }

// ---- Register moves ---------------------------------------------------------------------

// The last record is dated a year before the first and moved from the bottom row to the top;
// the next iteration gives it back its own date (after every other record) and moves it from
// the top to the bottom. Either way it passes every other record.
void BM_ReorderEditedRecord(benchmark::State& state) {
  const std::size_t count = SizeOf(state);
  AccountState* account = LoadedAccount(count);
  if (account == nullptr || count < 2) return state.SkipWithError("cannot load the account");
  TransactionList& list = account->list;
  list.view = ViewFilter::Current;
  list.RecomputeBalances();
  list.topIndex = 0;
  list.LocateTop(0);

  TransactionRecord* moving = list.tail->record;
  const TransactionRecord own = *moving;
  TransactionRecord early = own;
  const int earlyYear = list.head->record->year - 1;
  SetFieldText(early.dateKey, MakeDateKey(earlyYear, 1, 1));
  early.year = static_cast<std::uint16_t>(earlyYear);
  early.dayOfYear = 1;
  auto giveDate = [moving](const TransactionRecord& from) {
    std::memcpy(moving->dateKey, from.dateKey, sizeof moving->dateKey);
    moving->year = from.year;
    moving->dayOfYear = from.dayOfYear;
  };

  bool up = true;
  bool ok = true;
  for (auto _ : state) {
    giveDate(up ? early : own);
    list.rowNodes[0] = up ? list.tail : list.head;
    list.ReorderEditedRecord(0);
    ok &= (up ? list.head : list.tail)->record == moving;
    up = !up;
  }
  if (!up) {  // put it back at the bottom
    giveDate(own);
    list.rowNodes[0] = list.head;
    list.ReorderEditedRecord(0);
  }
  list.rowNodes[0] = nullptr;
  if (!ok || list.tail->record != moving) return state.SkipWithError("the record did not move");
  SetRecordRate(state, count);
}

void BM_LocateTopToEnd(benchmark::State& state) {
  const std::size_t count = SizeOf(state);
  AccountState* account = LoadedAccount(count);
  if (account == nullptr) return state.SkipWithError("cannot load the account");
  TransactionList& list = account->list;
  list.view = ViewFilter::Current;
  list.RecomputeBalances();
  const int index = list.PageEndIndex();
  for (auto _ : state) {
    list.LocateTop(index);
    benchmark::DoNotOptimize(list.topNode);
  }
  // The page end leaves the last GridRows - 1 visible records below the top.
  int below = 0;
  for (const TransactionNode* node = list.topNode->next; node != nullptr; node = node->next) {
    if (list.IsVisible(*node)) ++below;
  }
  if (list.viewCount >= GridRows - 1 && below != GridRows - 2) {
    return state.SkipWithError("LocateTop stopped in the wrong place");
  }
  list.LocateTop(0);
  SetRecordRate(state, count);
  state.counters["view_records"] = list.viewCount;
}

// The loaded account of that many records in the All view, its balances computed; null when
// it cannot be loaded. Export, Find and Print work on it.
TransactionList* AllView(std::size_t count) {
  AccountState* account = LoadedAccount(count);
  if (account == nullptr) return nullptr;
  account->list.view = ViewFilter::All;
  account->list.RecomputeBalances();
  return &account->list;
}

// ---- Export -----------------------------------------------------------------------------

void BM_ExportToString(benchmark::State& state) {
  const std::size_t count = SizeOf(state);
  TransactionList* all = AllView(count);
  if (all == nullptr) return state.SkipWithError("cannot load the account");
  TransactionList& list = *all;
  const ExportRange range;  // All
  std::string text;
  std::size_t lines = 0;
  for (auto _ : state) {
    text.clear();
    lines = 0;
    WriteTransactions(list.head, false, range, [&text, &lines](const TransactionNode& node) {
      text += FormatExportLine(node);
      ++lines;
      return 1;
    });
    benchmark::DoNotOptimize(text.data());
  }
  if (lines != count) return state.SkipWithError("the export lost lines");
  SetByteRate(state, text.size());
  SetRecordRate(state, count);
}

// Find Next at its slowest: a text that is nowhere, so both passes read every field of every
// record (the second from the first row) before the "Cannot find" message.
// Words are not looked for in dates and amounts; a number is looked for in every field.
void BM_FindNotFound(benchmark::State& state, const char* pattern) {
  const std::size_t count = SizeOf(state);
  TransactionList* all = AllView(count);
  if (all == nullptr) return state.SkipWithError("cannot load the account");
  TransactionList& list = *all;
  SilentAlerts alerts;
  tallyfold::DateConverter dates(tallyfold::platform::SystemClock(), alerts);
  FindEngine engine;
  engine.pattern = pattern;
  bool ok = true;
  for (auto _ : state) {
    engine.SetStart(0, DateField, 0);
    ok &= engine.FindNext(list, dates, "CHECK1.CKB").outcome == FindOutcome::NotFound;
  }
  if (!ok) return state.SkipWithError("the text was found");
  SetRecordRate(state, 2 * count);
}

// Find Next from the first row to a match in the last record: one pass over the whole list.
void BM_FindInTheLastRecord(benchmark::State& state) {
  const std::size_t count = SizeOf(state);
  TransactionList* all = AllView(count);
  if (all == nullptr) return state.SkipWithError("cannot load the account");
  TransactionList& list = *all;
  SilentAlerts alerts;
  tallyfold::DateConverter dates(tallyfold::platform::SystemClock(), alerts);
  const TransactionNode* last = list.head;
  while (last->next != nullptr) last = last->next;
  FindEngine engine;
  engine.pattern = FindSearchText(*last->record, DescriptionField, dates);
  engine.matchCase = true;
  engine.wholeWord = true;
  bool ok = true;
  for (auto _ : state) {
    engine.SetStart(0, DateField, 0);
    const FindResult result = engine.FindNext(list, dates, "CHECK1.CKB");
    ok &= result.outcome == FindOutcome::Found;
  }
  if (!ok) return state.SkipWithError("the last record was not found");
  SetRecordRate(state, count);
}

// A printer that takes everything and keeps nothing but counts: the layout's own cost.
class CountingCanvas final : public tallyfold::PageCanvas {
 public:
  void SelectFont(tallyfold::PageFont) override {}
  bool DrawText(const std::string& text, const tallyfold::PageRect&, std::uint32_t) override {
    chars += text.size();
    return true;
  }
  bool FrameRect(const tallyfold::PageRect&) override { return ++frames > 0; }
  bool StartPage() override { return ++pages > 0; }
  bool EndPage() override { return true; }
  std::size_t chars = 0;
  std::size_t frames = 0;
  std::size_t pages = 0;
};

// Printing the whole All view on a 300 dpi letter page (2400 x 3150 device pixels, a 36-pixel
// font): every row's texts and cells through the page layout, without the printer driver.
void BM_PrintLayoutAll(benchmark::State& state) {
  const std::size_t count = SizeOf(state);
  TransactionList* all = AllView(count);
  if (all == nullptr) return state.SkipWithError("cannot load the account");
  TransactionList& list = *all;
  SilentAlerts alerts;
  tallyfold::DateConverter dates(tallyfold::platform::SystemClock(), alerts);
  const tallyfold::PageGeometry geometry = tallyfold::ComputeGeometry({2400, 3150, 36, 0});
  const ExportRange range;  // All
  bool ok = true;
  std::size_t pages = 0;
  for (auto _ : state) {
    CountingCanvas canvas;
    canvas.StartPage();
    ok &= tallyfold::PrintBody(canvas, geometry, "Household", "12/21/26", dates, list.head,
                               false, range);
    pages = canvas.pages;
    benchmark::DoNotOptimize(canvas.chars);
  }
  if (!ok) return state.SkipWithError("the body stopped early");
  state.counters["pages"] = static_cast<double>(pages);
  SetRecordRate(state, count);
}

void BM_ExportToFile(benchmark::State& state) {
  const std::size_t count = SizeOf(state);
  TransactionList* all = AllView(count);
  if (all == nullptr) return state.SkipWithError("cannot load the account");
  TransactionList& list = *all;
  const ExportRange range;
  const std::string path = BenchPath("export-" + std::to_string(count) + ".txt");
  platform::FileSystem& files = platform::SystemFileSystem();
  bool ok = true;
  for (auto _ : state) {
    Exporter exporter(files, path);
    WriteTransactions(list.head, false, range,
                      [&exporter](const TransactionNode& node) { return exporter.WriteLine(node); });
    ok &= exporter.Finish();
  }
  if (!ok) return state.SkipWithError("the export failed");
  const std::size_t bytes = ReadWholeFile(path).size();
  SetByteRate(state, bytes);
  SetRecordRate(state, count);
}

// ---- Memory -----------------------------------------------------------------------------

// The heap a freshly loaded list holds, per record: glibc's count of heap in use before and
// after the load (bytes_per_record), and what the list's pool took from its upstream resource
// (pool_upstream_bytes_per_record). A record and its node are 160 bytes by themselves.
void BM_LoadedListMemory(benchmark::State& state) {
  const std::size_t count = SizeOf(state);
  const std::string& path = AccountFileFor(count);
  if (path.empty()) return state.SkipWithError("cannot write the account file");
  ForgetLoadedAccount();
  SilentAlerts alerts;
  DataFile file(platform::SystemFileSystem(), alerts);
  {
    // The read buffer is the DataFile's, not the list's: have it before counting.
    AccountHeader header{};
    if (!file.OpenFileForReading(path)) return state.SkipWithError("cannot open the file");
    file.ReadHeader(header);
    file.CloseFile();
  }
  double heapPerRecord = 0.0;
  double upstreamPerRecord = 0.0;
  bool ok = true;
  for (auto _ : state) {
    CountingResource counting;
    const std::size_t before = HeapInUse();
    std::pmr::memory_resource* previous = std::pmr::set_default_resource(&counting);
    auto account = std::make_unique<AccountState>();  // its pool takes the default upstream
    std::pmr::set_default_resource(previous);
    ok &= LoadAccount(path, account->header, account->list, file, alerts);
    const std::size_t after = HeapInUse();
    ok &= account->list.size() == count;
    heapPerRecord = static_cast<double>(after - before) / static_cast<double>(count);
    upstreamPerRecord = static_cast<double>(counting.liveBytes) / static_cast<double>(count);
    state.PauseTiming();
    account.reset();
    state.ResumeTiming();
  }
  if (!ok || alerts.shown != 0) return state.SkipWithError("the load failed");
  state.counters["bytes_per_record"] = heapPerRecord;
  state.counters["pool_upstream_bytes_per_record"] = upstreamPerRecord;
  state.counters["payload_bytes_per_record"] =
      static_cast<double>(sizeof(TransactionRecord) + sizeof(TransactionNode));
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (std::int64_t records : {1000, 10000, 100000, 1000000}) b->Arg(records);
  b->UseRealTime();
}

// Registered in this order so each baseline runs before what is compared with it.
// Start-up's core steps on a program folder that already has its folders and options (a
// second start): building the locations and reading Options.dta. Nothing here looks at the
// accounts, so the figure does not grow with them.
void BM_StartupLocationsAndOptions(benchmark::State& state) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("tallyfold-bench-startup-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  SilentAlerts alerts;
  tallyfold::platform::FileSystem& files = tallyfold::platform::SystemFileSystem();
  tallyfold::DateConverter dates(tallyfold::platform::SystemClock(), alerts);
  {
    tallyfold::DataLocations first;
    first.Initialize(folder.string(), files);
    tallyfold::OptionsFile options(files, alerts, tallyfold::platform::SystemCrypto(), dates);
    options.LoadOptions(first.OptionsPath(), first.DataFolder());
  }
  for (auto _ : state) {
    tallyfold::DataLocations locations;
    locations.Initialize(folder.string(), files);
    tallyfold::OptionsFile options(files, alerts, tallyfold::platform::SystemCrypto(), dates);
    options.LoadOptions(locations.OptionsPath(), locations.DataFolder());
    benchmark::DoNotOptimize(options.WindowWidth());
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

BENCHMARK(BM_StartupLocationsAndOptions)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawRead)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawReadReusedBuffer)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAccount)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawWrite)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveAccount)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SumDoubles)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RecomputeBalancesCurrent)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RecomputeBalancesAll)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReorderEditedRecord)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LocateTopToEnd)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExportToString)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportToFile)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindNotFound, Words, "no such payee")->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FindNotFound, Number, "98,765.43")->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindInTheLastRecord)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintLayoutAll)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadedListMemory)->Apply(Sizes)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tallyfold::bench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::AddCustomContext("account_files", tallyfold::bench::BenchFolder());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  tallyfold::bench::ForgetLoadedAccount();
  tallyfold::bench::RemoveBenchFolder();
  return 0;
}

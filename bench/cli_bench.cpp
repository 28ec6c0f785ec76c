// tallyfold-cli's streaming commands in-process on the benchmark's account files: show (the
// All view, as a table), export (the All view) and check, each with its output thrown away,
// beside a plain read of the same file. Counters: x_raw_read = the command / reading the file
// once into a reused buffer (what the command cannot do without).
#include <benchmark/benchmark.h>

#include <chrono>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "bench_data.h"
#include "cli/commands.h"
#include "platform/clock.h"
#include "platform/file_system.h"

namespace tallyfold::bench {
namespace {

using Clock = std::chrono::steady_clock;

// Counts what it is given and keeps nothing.
class NullBuffer final : public std::streambuf {
 public:
  std::size_t bytes = 0;

 protected:
  std::streamsize xsputn(const char*, std::streamsize count) override {
    bytes += static_cast<std::size_t>(count);
    return count;
  }
  int_type overflow(int_type c) override {
    ++bytes;
    return traits_type::not_eof(c);
  }
};

double ReadSeconds(const std::string& path, std::vector<unsigned char>& buffer) {
  const auto start = Clock::now();
  ReadWholeFileInto(path, buffer);
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void RunCli(benchmark::State& state, std::vector<std::string> words) {
  const auto count = static_cast<std::size_t>(state.range(0));
  const std::string& path = AccountFileFor(count);
  if (path.empty()) return state.SkipWithError("cannot write the account file");
  words.insert(words.begin() + 1, path);

  std::vector<unsigned char> buffer(128 + count * 128);
  double readSeconds = 0;
  for (int i = 0; i < 5; ++i) readSeconds += ReadSeconds(path, buffer) / 5;

  NullBuffer sink;
  std::ostream out(&sink);
  std::ostringstream err;
  int status = 0;
  const auto start = Clock::now();
  for (auto _ : state) {
    status |= cli::Run(words, out, err);
  }
  const double seconds =
      std::chrono::duration<double>(Clock::now() - start).count() / static_cast<double>(state.iterations());
  if (status != 0) return state.SkipWithError(("the command failed: " + err.str()).c_str());
  state.counters["x_raw_read"] = seconds / readSeconds;
  state.counters["output_bytes_per_run"] =
      static_cast<double>(sink.bytes) / static_cast<double>(state.iterations());
  state.counters["records_per_second"] = benchmark::Counter(
      static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_CliShowAll(benchmark::State& state) { RunCli(state, {"show", "--view", "all"}); }
void BM_CliExportAll(benchmark::State& state) { RunCli(state, {"export", "--view", "all"}); }
void BM_CliCheck(benchmark::State& state) { RunCli(state, {"check"}); }

void CliSizes(benchmark::internal::Benchmark* b) {
  for (std::int64_t records : {1000, 100000, 1000000}) b->Arg(records);
  b->UseRealTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_CliShowAll)->Apply(CliSizes);
BENCHMARK(BM_CliExportAll)->Apply(CliSizes);
BENCHMARK(BM_CliCheck)->Apply(CliSizes);

}  // namespace
}  // namespace tallyfold::bench

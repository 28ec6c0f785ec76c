// A backup's cost on the backup thread: copying an account of 100,000 and 1,000,000 records
// with its read-back check and the record of its digest (TakeBackup), next to a plain read and
// write of the same bytes; and checking a backup as Restore from Backup lists it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_data.h"
#include "platform/file_system.h"
#include "store/account_backups.h"

namespace tallyfold::bench {
namespace {

std::string BackupFolderFor(std::size_t count) {
  return BenchPath("backups-" + std::to_string(count)) + "/";
}

BackupTime TimeOf(int step) {
  return {2026, 12, 1 + (step / 86400) % 28, (step / 3600) % 24, (step / 60) % 60, step % 60};
}

void BM_TakeBackup(benchmark::State& state) {
  const std::size_t count = static_cast<std::size_t>(state.range(0));
  BackupRequest request;
  request.accountPath = AccountFileFor(count);
  request.folder = BackupFolderFor(count);
  request.counts = {1, 0, 0};  // the rotation keeps the folder to one backup
  int step = 0;
  for (auto _ : state) {
    request.time = TimeOf(step++);
    const BackupOutcome outcome = TakeBackup(platform::SystemFileSystem(), request);
    if (outcome.result != BackupResult::Done) {
      state.SkipWithError(outcome.problem.c_str());
      break;
    }
  }
  std::filesystem::remove_all(request.folder);
}

// The floor: the account's bytes read and written once, without flush, check or record.
void BM_CopyAccountBytes(benchmark::State& state) {
  const std::string& source = AccountFileFor(static_cast<std::size_t>(state.range(0)));
  const std::string target = BenchPath("copy.CKB");
  for (auto _ : state) {
    const std::vector<unsigned char> bytes = ReadWholeFile(source);
    std::FILE* file = std::fopen(target.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
  }
  std::filesystem::remove(target);
}

void BM_CheckBackup(benchmark::State& state) {
  const std::size_t count = static_cast<std::size_t>(state.range(0));
  BackupRequest request;
  request.accountPath = AccountFileFor(count);
  request.folder = BackupFolderFor(count);
  request.time = TimeOf(0);
  const BackupOutcome outcome = TakeBackup(platform::SystemFileSystem(), request);
  for (auto _ : state) {
    benchmark::DoNotOptimize(CheckAccountOrBackup(platform::SystemFileSystem(), outcome.path));
  }
  std::filesystem::remove_all(request.folder);
}

BENCHMARK(BM_TakeBackup)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CopyAccountBytes)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CheckBackup)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tallyfold::bench

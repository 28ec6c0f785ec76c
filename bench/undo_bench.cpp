// Undo and Redo on large accounts: each is one step of the history applied to the list and
// the whole file saved again, so both should cost about what the edit they take back cost
// (the edit is a commit and the same save). Each iteration edits a record in the middle of
// the register, undoes it and redoes it; the benchmark's time is the undo's (or the redo's),
// the edit's own time and the ratio are counters. A second benchmark measures the memory of
// the history: 1,000 edits, each one step.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "bench_data.h"
#include "bench_register.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "register/grid_event.h"
#include "register/register_controller.h"
#include "import/import_apply.h"
#include "register/undo_commands.h"
#include "store/account_file.h"
#include "store/data_file.h"
#include "ports/grid_view.h"
#include "values/dates.h"
#include "values/fixed_text.h"

namespace tallyfold::bench {
namespace {

using Clock = std::chrono::steady_clock;

// An account of generated records, opened with its history as the program opens it.
class UndoableRegister : public BenchRegister {
 public:
  // onRamDisk: the file lives in memory (/dev/shm) where there is one, for runs that count
  // bytes, not time.
  explicit UndoableRegister(std::size_t count, bool onRamDisk = false) {
    FillAccount(account, count);
    account.currentAccountPath = BenchPath("undo-" + std::to_string(count) + ".chk");
    if (onRamDisk && std::filesystem::is_directory("/dev/shm")) {
      account.currentAccountPath = "/dev/shm/" +
          std::filesystem::path(BenchFolder()).filename().string() + "-undo.chk";
      ramPath = account.currentAccountPath;
    }
    account.accountOpen = true;
    saved = SaveAccount(account, file, alerts);
    account.history.Arm(account, count);
    account.list.view = ViewFilter::All;
    account.list.RecomputeBalances();
    // The history of descriptions as after the first key that completes: every edit, undo
    // and redo keeps it current from then on.
    reg.Descriptions().Complete("E");
  }

  // Types a new description into a record in the middle of the register and goes down: the
  // commit and its save.
  void EditInTheMiddle(int round) {
    TransactionList& list = account.list;
    list.topIndex = list.viewCount / 2;
    list.LocateTop(list.topIndex);
    reg.FillRows(list.topNode);
    reg.SetFocusToRecordAndField(5, 3, -1, -1);
    grid.SetText(grid.FocusedIndex(), "Edited " + std::to_string(round));
    account.unsavedChanges = true;
    Key(KeyLineDown);
  }

  UndoCommands undo{account, reg, grid, file, alerts, dates};
  bool saved = false;
  std::string ramPath;
  ~UndoableRegister() {
    if (!ramPath.empty()) {
      std::filesystem::remove(ramPath);
      std::filesystem::remove(InfoFilePath(ramPath));
    }
  }
};

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

enum class Measured { Undo, Redo };

void BM_UndoRedo(benchmark::State& state, Measured measured) {
  auto r = std::make_unique<UndoableRegister>(static_cast<std::size_t>(state.range(0)));
  if (!r->saved) return state.SkipWithError("the account file could not be written");
  double edits = 0;
  double undos = 0;
  double redos = 0;
  bool ok = true;
  int round = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    r->EditInTheMiddle(round++);
    const auto t1 = Clock::now();
    ok &= r->undo.Undo();
    const auto t2 = Clock::now();
    ok &= r->undo.Redo();
    const auto t3 = Clock::now();
    ok &= !r->account.unsavedChanges;
    edits += Seconds(t1 - t0);
    undos += Seconds(t2 - t1);
    redos += Seconds(t3 - t2);
    state.SetIterationTime(measured == Measured::Undo ? Seconds(t2 - t1) : Seconds(t3 - t2));
  }
  if (!ok || r->alerts.shown != 0) return state.SkipWithError("an undo or redo did not save");
  const double n = static_cast<double>(state.iterations());
  state.counters["edit_ms"] = edits / n * 1e3;
  state.counters["per_edit"] = (measured == Measured::Undo ? undos : redos) / edits;
  state.counters["steps"] = static_cast<double>(r->account.history.StepCount());
  state.counters["bytes_per_step"] = static_cast<double>(r->account.history.StepBytes()) /
                                     static_cast<double>(r->account.history.StepCount());
}

// The edit alone, with the history recording its steps or without any history: what the
// recording adds to every save (a fingerprint of each record and the comparison).
void BM_EditSave(benchmark::State& state, bool recording) {
  auto r = std::make_unique<UndoableRegister>(static_cast<std::size_t>(state.range(0)));
  if (!r->saved) return state.SkipWithError("the account file could not be written");
  if (!recording) r->account.history.Clear();
  // One edit before the clock runs: the first shows the register, once per account opened,
  // which is no part of an edit.
  int round = 0;
  r->EditInTheMiddle(round++);
  for (auto _ : state) r->EditInTheMiddle(round++);
  if (r->alerts.shown != 0 || r->account.unsavedChanges) return state.SkipWithError("not saved");
  state.counters["steps"] = static_cast<double>(r->account.history.StepCount());
}

// 1,000 edits, each one saved step: what the history holds (the steps, and the fingerprint of
// each record of the file, 8 bytes a record).
void BM_UndoHistoryMemory(benchmark::State& state) {
  const std::size_t count = static_cast<std::size_t>(state.range(0));
  std::size_t stepBytes = 0;
  std::size_t steps = 0;
  for (auto _ : state) {
    auto r = std::make_unique<UndoableRegister>(count, true);
    for (int round = 0; round < 1000; ++round) r->EditInTheMiddle(round);
    stepBytes = r->account.history.StepBytes();
    steps = r->account.history.StepCount();
    if (steps != 1000 || r->alerts.shown != 0) return state.SkipWithError("not 1,000 steps");
  }
  state.counters["steps"] = static_cast<double>(steps);
  state.counters["bytes_per_step"] = static_cast<double>(stepBytes) / static_cast<double>(steps);
  state.counters["kib_1000_steps"] = static_cast<double>(stepBytes) / 1024.0;
  state.counters["fingerprint_kib"] = static_cast<double>(count * sizeof(std::uint64_t)) / 1024.0;
}

// An import's apply against one save of the same account: 1,000 new bank transactions
// inserted in date order, remembered in the Imports sidecar and saved, then undone (untimed)
// so every iteration starts from the same account. The counter save_ms is a plain save after
// a one-record edit; per_save is the ratio the apply is held to.
void BM_ImportApply(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  UndoableRegister r(count);
  if (!r.saved) {
    state.SkipWithError("the account could not be saved");
    return;
  }
  std::vector<TransactionRecord> imported = MakeRecords(1000);
  for (std::size_t i = 0; i < imported.size(); ++i) {
    SetFieldText(imported[i].description, "Imported " + std::to_string(i));
  }
  bank::ImportRemembering remembering;
  remembering.active = true;
  remembering.bankAccount = "ofx 12345678";
  remembering.todayKey = "20261231";
  for (std::size_t i = 0; i < imported.size(); ++i) remembering.addedIds.push_back("id" + std::to_string(i));

  double applySeconds = 0.0;
  double saveSeconds = 0.0;
  for (auto _ : state) {
    const auto began = Clock::now();
    const bank::ImportResult result = bank::ApplyImport(r.account, r.file, r.alerts, imported, remembering);
    const auto applied = Clock::now();
    if (!result.saved) {
      state.SkipWithError("the import was not saved");
      return;
    }
    state.SetIterationTime(Seconds(applied - began));
    applySeconds += Seconds(applied - began);
    r.account.history.Undo(r.account);
    {
      UndoReplay replay(r.account.history);
      SaveAccount(r.account, r.file, r.alerts);
    }
    r.account.list.UpdateBalances();
    // One save of the account as it is, for the ratio.
    TransactionNode* middle = r.account.list.head;
    for (std::size_t k = 0; k < count / 2 && middle->next != nullptr; ++k) middle = middle->next;
    middle->record->payment += 0.01;
    r.account.list.RecordChanged(middle);
    const auto saveBegan = Clock::now();
    SaveAccount(r.account, r.file, r.alerts);
    saveSeconds += Seconds(Clock::now() - saveBegan);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["save_ms"] = 1000.0 * saveSeconds / n;
  state.counters["per_save"] = applySeconds / saveSeconds;
}

BENCHMARK_CAPTURE(BM_UndoRedo, Undo, Measured::Undo)
    ->Arg(1000)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_UndoRedo, Redo, Measured::Redo)
    ->Arg(1000)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EditSave, Recording, true)
    ->Arg(100000)->Arg(1000000)->MinTime(2.0)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EditSave, NoHistory, false)
    ->Arg(100000)->Arg(1000000)->MinTime(2.0)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportApply)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoHistoryMemory)->Arg(1000)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tallyfold::bench

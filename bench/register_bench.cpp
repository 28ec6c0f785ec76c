// The register controller on a 100,000-record account: what one key costs a person at the
// grid. Each case runs RegisterController::HandleEvent exactly as the grid's edit procedure calls
// it, over a GridView that only keeps the controls' texts (nothing is drawn).
//
// - Down in the middle of the register: commit the row (unchanged, so no save), refill the
//   19 rows, move the focus.
// - Page Down at the end: the page is not full, so the register shows the end again.
// - A commit that moves a record across the whole list: the first record gets a date after
//   every other and Down commits, reorders and saves it; the next iteration gives it a date
//   before every other and Up moves it back to the head, saved again.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench_data.h"
#include "bench_register.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "register/grid_event.h"
#include "register/register_controller.h"
#include "store/account_file.h"
#include "store/data_file.h"
#include "ports/grid_view.h"
#include "values/dates.h"

namespace tallyfold::bench {
namespace {

// An open account of generated records, shown in the register as opening it does.
class OpenRegister : public BenchRegister {
 public:
  OpenRegister(std::size_t count, ViewFilter view) {
    FillAccount(account, count);
    account.currentAccountPath = BenchPath("register-" + std::to_string(count) + ".chk");
    account.accountOpen = true;
    saved = SaveAccount(account, file, alerts);
    account.list.view = view;
    account.list.RecomputeBalances();
    ShowPage(account.list.PageEndIndex());
    reg.SetFocusToRecordAndField(reg.lastShownRow(), 1, -1, -1);
    reg.UpdateScrollRange();
  }

  void ShowPage(int topIndex) {
    account.list.topIndex = topIndex;
    account.list.LocateTop(topIndex);
    reg.FillRows(account.list.topNode);
  }

  // What typing into the focused field does.
  void Type(const std::string& text) {
    grid.SetText(grid.FocusedIndex(), text);
    account.unsavedChanges = true;
  }

  bool saved = false;
};

std::size_t SizeOf(const benchmark::State& state) {
  return static_cast<std::size_t>(state.range(0));
}

void BM_RegisterDownInTheMiddle(benchmark::State& state, ViewFilter view) {
  auto r = std::make_unique<OpenRegister>(SizeOf(state), view);
  if (!r->saved) return state.SkipWithError("the account file could not be written");
  r->ShowPage(r->account.list.viewCount / 2);
  bool ok = true;
  for (auto _ : state) {
    r->reg.SetFocusToRecordAndField(5, 3, -1, -1);
    r->Key(KeyLineDown);
    ok &= r->reg.focusedRow() == 6;
  }
  if (!ok || r->alerts.shown != 0) return state.SkipWithError("Down did not move one row");
  state.counters["view_records"] = static_cast<double>(r->account.list.viewCount);
}

void BM_RegisterPageDownAtTheEnd(benchmark::State& state, ViewFilter view) {
  auto r = std::make_unique<OpenRegister>(SizeOf(state), view);
  if (!r->saved) return state.SkipWithError("the account file could not be written");
  const int top = r->account.list.topIndex;
  bool ok = true;
  for (auto _ : state) {
    r->Key(KeyPageDown);
    ok &= r->account.list.topIndex == top && r->reg.focusedRow() == r->reg.lastShownRow();
  }
  if (!ok || r->alerts.shown != 0) return state.SkipWithError("Page Down left the end");
  state.counters["view_records"] = static_cast<double>(r->account.list.viewCount);
}

// Ctrl+End from the first page, then Ctrl+Home back (untimed): the jump to the last page.
void BM_RegisterLastRecordFromTheTop(benchmark::State& state, ViewFilter view) {
  auto r = std::make_unique<OpenRegister>(SizeOf(state), view);
  if (!r->saved) return state.SkipWithError("the account file could not be written");
  bool ok = true;
  for (auto _ : state) {
    state.PauseTiming();
    r->Key(KeyFirstRecord);
    ok &= r->account.list.topIndex == 0;
    state.ResumeTiming();
    r->Key(KeyLastRecord);
    ok &= r->account.list.topIndex == r->account.list.PageEndIndex();
  }
  if (!ok || r->alerts.shown != 0) return state.SkipWithError("Ctrl+End missed the last page");
}

// A new amount in a record near the top, committed with Down and saved: the record stays in
// its place, every balance after it changes. The save alone is BM_SaveAccount at the same
// size; everything around it is this less that.
void BM_RegisterCommitAmountNearTheTop(benchmark::State& state) {
  auto r = std::make_unique<OpenRegister>(SizeOf(state), ViewFilter::All);
  if (!r->saved) return state.SkipWithError("the account file could not be written");
  r->ShowPage(1);
  int round = 0;
  bool ok = true;
  for (auto _ : state) {
    state.PauseTiming();
    r->reg.SetFocusToRecordAndField(5, 5, -1, -1);  // the Payment field
    r->Type(round++ % 2 == 0 ? "12.34" : "43.21");
    state.ResumeTiming();
    r->Key(KeyLineDown);
    state.PauseTiming();
    ok &= !r->account.unsavedChanges && r->reg.focusedRow() == 6;
    state.ResumeTiming();
  }
  if (!ok || r->alerts.shown != 0) return state.SkipWithError("the commit was not saved");
}

void BM_RegisterCommitAcrossTheList(benchmark::State& state) {
  auto r = std::make_unique<OpenRegister>(SizeOf(state), ViewFilter::All);
  if (!r->saved) return state.SkipWithError("the account file could not be written");
  TransactionList& list = r->account.list;
  bool toTheEnd = true;
  bool ok = true;
  for (auto _ : state) {
    state.PauseTiming();
    if (toTheEnd) {
      // The first record, in row 0, gets a date after every other.
      r->ShowPage(0);
      r->reg.SetFocusToRecordAndField(0, 1, -1, -1);
      r->Type("12/31/79");
    } else {
      // It is the last record now, in the last row of the end page; back before every other.
      r->ShowPage(list.PageEndIndex());
      r->reg.SetFocusToRecordAndField(r->reg.lastShownRow(), 1, -1, -1);
      r->Type("01/01/80");
    }
    state.ResumeTiming();
    r->Key(toTheEnd ? KeyLineDown : KeyLineUp);
    state.PauseTiming();
    ok &= !r->account.unsavedChanges;
    ok &= toTheEnd ? list.tail->record->year == 2079 : list.head->record->year == 1980;
    toTheEnd = !toTheEnd;
    state.ResumeTiming();
  }
  if (!ok || r->alerts.shown != 0) {
    return state.SkipWithError("the record did not reach its place, or was not saved");
  }
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->Arg(100000)->Arg(1000000)->UseRealTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(BM_RegisterDownInTheMiddle, Current, ViewFilter::Current)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_RegisterDownInTheMiddle, All, ViewFilter::All)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_RegisterPageDownAtTheEnd, Current, ViewFilter::Current)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_RegisterPageDownAtTheEnd, All, ViewFilter::All)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_RegisterLastRecordFromTheTop, Current, ViewFilter::Current)->Apply(Sizes);
BENCHMARK_CAPTURE(BM_RegisterLastRecordFromTheTop, All, ViewFilter::All)->Apply(Sizes);
BENCHMARK(BM_RegisterCommitAmountNearTheTop)->Apply(Sizes);
BENCHMARK(BM_RegisterCommitAcrossTheList)->Apply(Sizes);

}  // namespace
}  // namespace tallyfold::bench

// Quick entry's history of descriptions on the benchmark accounts, whose descriptions are
// nearly all different from one another (the hardest case for it: a household repeats a few
// hundred payees).
//
// - Building it, as an account opens.
// - One completion of a typed beginning, cycling through beginnings of one to three letters
//   and one that nothing begins with.
// - Keeping it current at a commit that gives a record a description no other record has had
//   (a new one each iteration, so the history grows by one description each time).
#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "bench_data.h"
#include "register/description_index.h"
#include "ledger/transaction_list.h"
#include "values/fixed_text.h"

namespace tallyfold::bench {
namespace {

void Sizes(benchmark::internal::Benchmark* b) {
  for (std::int64_t records : {1000, 10000, 100000, 1000000}) b->Arg(records);
  b->UseRealTime();
}

void BM_DescriptionIndexBuild(benchmark::State& state) {
  AccountState* account = LoadedAccount(static_cast<std::size_t>(state.range(0)));
  if (account == nullptr) {
    state.SkipWithError("the account could not be loaded");
    return;
  }
  std::size_t heapPerRecord = 0;
  {
    const std::size_t before = HeapInUse();
    DescriptionIndex fresh;
    fresh.Rebuild(account->list);
    heapPerRecord = (HeapInUse() - before) / account->list.size();
  }
  DescriptionIndex index;
  for (auto _ : state) {
    index.Rebuild(account->list);
    benchmark::DoNotOptimize(index.DistinctDescriptions());
  }
  state.counters["distinct"] = static_cast<double>(index.DistinctDescriptions());
  state.counters["heap_bytes_per_record"] = static_cast<double>(heapPerRecord);
  state.counters["records_per_second"] = benchmark::Counter(
      static_cast<double>(state.iterations() * account->list.size()), benchmark::Counter::kIsRate);
}

void BM_DescriptionCompletion(benchmark::State& state) {
  AccountState* account = LoadedAccount(static_cast<std::size_t>(state.range(0)));
  if (account == nullptr) {
    state.SkipWithError("the account could not be loaded");
    return;
  }
  DescriptionIndex index;
  index.Rebuild(account->list);
  static constexpr std::array<std::string_view, 12> Beginnings = {
      "g", "Gr", "ele", "w", "Rent P", "pha", "m", "Car R", "in", "S", "qz", "birthday g"};
  std::size_t next = 0;
  std::size_t found = 0;
  for (auto _ : state) {
    const auto completion = index.Complete(Beginnings[next]);
    if (completion) ++found;
    benchmark::DoNotOptimize(completion);
    next = (next + 1) % Beginnings.size();
  }
  state.counters["found"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}

void BM_DescriptionCommitNewText(benchmark::State& state) {
  AccountState* account = LoadedAccount(static_cast<std::size_t>(state.range(0)));
  if (account == nullptr) {
    state.SkipWithError("the account could not be loaded");
    return;
  }
  TransactionList& list = account->list;
  DescriptionIndex index;
  index.Rebuild(list);
  TransactionRecord& record = *list.tail->prev->record;
  const TransactionRecord original = record;
  const std::size_t distinct = index.DistinctDescriptions();
  std::uint64_t made = 0;
  for (auto _ : state) {
    const TransactionRecord before = record;
    SetFieldText(record.description, "New payee " + std::to_string(++made));
    index.Replace(before, record, list);
  }
  const TransactionRecord before = record;
  record = original;
  index.Replace(before, record, list);
  // Every new text but the last replaced the one before it: one description more at most.
  if (index.DistinctDescriptions() > distinct + 1) state.SkipWithError("the history grew");
}

BENCHMARK(BM_DescriptionIndexBuild)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DescriptionCompletion)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
// A fixed count: each iteration leaves one more (unused) description in the history.
BENCHMARK(BM_DescriptionCommitNewText)->Apply(Sizes)->Iterations(64)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tallyfold::bench

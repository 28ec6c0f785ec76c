// Reconcile's core at 100,000 and 1,000,000 records with 2,000 unreconciled: opening the
// window (the reconciled total and the candidates), one tick, finding an amount by its
// digits, and Finish's marking of 2,000 records with their balances, without the save.
#include <benchmark/benchmark.h>

#include <cstddef>

#include "bench_data.h"
#include "features/reconcile.h"

namespace tallyfold::bench {
namespace {

constexpr std::size_t Unreconciled = 2'000;

// An account of count records, all but the last Unreconciled marked R.
AccountState& AccountOf(std::size_t count) {
  static std::size_t made = 0;
  static std::unique_ptr<AccountState> account;
  if (made != count) {
    account = std::make_unique<AccountState>();
    FillAccount(*account, count);
    std::size_t index = 0;
    for (TransactionNode* node = account->list.head; node != nullptr; node = node->next, ++index) {
      node->record->mark[0] = index + Unreconciled < count ? 'R' : '\0';
    }
    account->list.RecomputeBalances();
    made = count;
  }
  return *account;
}

void BM_ReconcileOpen(benchmark::State& state) {
  AccountState& account = AccountOf(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    ReconcileSession session(account.list, "20991231", 0);
    benchmark::DoNotOptimize(ReconciledTotalCents(account.list));
    benchmark::DoNotOptimize(session.RowCount());
  }
}
BENCHMARK(BM_ReconcileOpen)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void BM_ReconcileTick(benchmark::State& state) {
  AccountState& account = AccountOf(static_cast<std::size_t>(state.range(0)));
  ReconcileSession session(account.list, "20991231", 0);
  std::size_t row = 0;
  for (auto _ : state) {
    session.Toggle(row);
    benchmark::DoNotOptimize(session.DifferenceCents());
    row = (row + 1) % session.RowCount();
  }
}
BENCHMARK(BM_ReconcileTick)->Arg(100'000)->Arg(1'000'000);

void BM_ReconcileFindAmount(benchmark::State& state) {
  AccountState& account = AccountOf(static_cast<std::size_t>(state.range(0)));
  ReconcileSession session(account.list, "20991231", 0);
  for (auto _ : state) benchmark::DoNotOptimize(session.FindAmount("999999"));  // no such amount: every row
}
BENCHMARK(BM_ReconcileFindAmount)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);

// Finish's work in the list: every candidate marked R and the balances summed again, then
// the marks taken off again for the next round.
void BM_ReconcileMarkAll(benchmark::State& state) {
  AccountState& account = AccountOf(static_cast<std::size_t>(state.range(0)));
  ReconcileSession session(account.list, "20991231", 0);
  for (auto _ : state) {
    for (const char mark : {'R', '\0'}) {
      for (std::size_t row = 0; row < session.RowCount(); ++row) {
        TransactionNode* node = session.Row(row).node;
        node->record->mark[0] = mark;
        account.list.RecordChanged(node);
      }
      benchmark::DoNotOptimize(account.list.UpdateBalances());
    }
  }
}
BENCHMARK(BM_ReconcileMarkAll)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tallyfold::bench

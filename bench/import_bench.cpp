// The import's two costs: matching a statement of 10,000 bank transactions against a register
// of 100,000 and 1,000,000 records (each record sorted once into buckets by amount, so the
// whole match is O((n + m) log n)), next to sorting the register's amounts alone; and reading
// an OFX file of 10,000 transactions, next to one pass over its bytes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench_data.h"
#include "import/bank_values.h"
#include "import/import_plan.h"
#include "store/record_identity.h"
#include "import/statement_reader.h"
#include "values/dates.h"

namespace tallyfold::bench {
namespace {

constexpr std::size_t StatementSize = 10'000;

// The register's last StatementSize / 2 records as the bank shows them (dates a day or two
// later, the check numbers the records carry) and as many that the register does not hold.
bank::StatementAccount StatementFor(const std::vector<TransactionRecord>& records) {
  bank::StatementAccount account;
  const std::size_t matched = std::min(records.size(), StatementSize / 2);
  for (std::size_t i = records.size() - matched; i < records.size(); ++i) {
    const TransactionRecord& r = records[i];
    bank::BankTransaction t;
    const std::int64_t day = bank::DayNumber(r.year, 1, 1) + r.dayOfYear - 1 + static_cast<std::int64_t>(i % 3);
    // Back from a day number to the calendar: walk from the record's own year.
    int year = r.year;
    std::int64_t left = day - bank::DayNumber(year, 1, 1);
    while (left >= (IsLeapYear(year) ? 366 : 365)) left -= IsLeapYear(year) ? 366 : 365, ++year;
    int month = 1;
    while (left >= DaysInMonth(year, month)) left -= DaysInMonth(year, month), ++month;
    t.year = year, t.month = month, t.day = static_cast<int>(left) + 1;
    t.cents = r.payment != 0.0 ? -std::llround(r.payment * 100) : std::llround(r.deposit * 100);
    t.checkNumber = r.numText;
    t.name = r.description;
    account.transactions.push_back(t);
  }
  while (account.transactions.size() < StatementSize) {
    bank::BankTransaction t;
    const std::size_t k = account.transactions.size();
    t.year = 2025, t.month = 1 + static_cast<int>(k % 12), t.day = 1 + static_cast<int>(k % 28);
    t.cents = -static_cast<std::int64_t>(123 + k * 7);
    t.name = "New purchase";
    account.transactions.push_back(t);
  }
  return account;
}

void BM_MatchStatement(benchmark::State& state) {
  const std::vector<TransactionRecord> records = MakeRecords(static_cast<std::size_t>(state.range(0)));
  std::vector<const TransactionRecord*> pointers;
  for (const TransactionRecord& r : records) pointers.push_back(&r);
  const bank::StatementAccount account = StatementFor(records);
  std::size_t matches = 0;
  for (auto _ : state) {
    const bank::ImportPlan plan = bank::BuildPlan(account, pointers);
    matches = plan.matchCount;
    benchmark::DoNotOptimize(plan.rows.data());
  }
  if (matches < std::min(records.size(), StatementSize / 2)) state.SkipWithError("a record was not matched");
  state.counters["matched"] = static_cast<double>(matches);
  state.counters["records_per_second"] = benchmark::Counter(
      static_cast<double>(records.size() + StatementSize), benchmark::Counter::kIsIterationInvariantRate);
}

// The same with a memory of a lifetime of imports: every record of the register a bank
// transaction the memory names (up to 20,000), and the statement's own ids among them.
void BM_MatchStatementWithMemory(benchmark::State& state) {
  const std::vector<TransactionRecord> records = MakeRecords(static_cast<std::size_t>(state.range(0)));
  std::vector<const TransactionRecord*> pointers;
  for (const TransactionRecord& r : records) pointers.push_back(&r);
  bank::StatementAccount account = StatementFor(records);
  for (std::size_t i = 0; i < account.transactions.size(); ++i) account.transactions[i].bankId = "id" + std::to_string(i);
  bank::ImportMemory memory;
  memory.bankAccount = "ofx 1";
  const std::size_t remembered = std::min<std::size_t>(records.size(), 20'000);
  for (std::size_t i = 0; i < remembered; ++i) {
    const std::size_t at = records.size() - 1 - i * (records.size() / remembered);
    memory.entries.push_back({"ofx 1", "old" + std::to_string(i), "20240101", IdentityOf(records[at], at)});
  }
  std::size_t rows = 0;
  for (auto _ : state) {
    const bank::ImportPlan plan = bank::BuildPlan(account, pointers, false, &memory);
    rows = plan.rows.size();
    benchmark::DoNotOptimize(plan.rows.data());
  }
  state.counters["remembered"] = static_cast<double>(remembered);
  benchmark::DoNotOptimize(rows);
}

// The floor under any matcher that sorts: the register's amounts and dates sorted once.
void BM_SortRegisterAmounts(benchmark::State& state) {
  const std::vector<TransactionRecord> records = MakeRecords(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    std::vector<std::pair<double, std::uint32_t>> keys;
    keys.reserve(records.size());
    for (const TransactionRecord& r : records) {
      keys.emplace_back(r.payment != 0.0 ? r.payment : -r.deposit,
                        static_cast<std::uint32_t>(r.year) * 400u + r.dayOfYear);
    }
    std::sort(keys.begin(), keys.end());
    benchmark::DoNotOptimize(keys.data());
  }
}

std::string OfxFile(std::size_t transactions) {
  std::string file =
      "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\nCHARSET:1252\r\n\r\n<OFX><BANKMSGSRSV1>"
      "<STMTTRNRS><STMTRS><CURDEF>USD<BANKACCTFROM><BANKID>1<ACCTID>12345678<ACCTTYPE>CHECKING"
      "</BANKACCTFROM><BANKTRANLIST><DTSTART>20240101<DTEND>20241231\r\n";
  char line[512];
  for (std::size_t i = 0; i < transactions; ++i) {
    std::snprintf(line, sizeof line,
                  "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>2024%02zu%02zu120000.000[-5:EST]<TRNAMT>-%zu.%02zu"
                  "<FITID>%zu<NAME>Grocery Store %zu<MEMO>POS PURCHASE CARD 1234</STMTTRN>\r\n",
                  1 + i % 12, 1 + i % 28, 1 + i % 500, i % 100, 1000000 + i, i % 97);
    file += line;
  }
  file += "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\r\n";
  return file;
}

void BM_CountTags(benchmark::State& state) {
  const std::string file = OfxFile(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::count(file.begin(), file.end(), '<'));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}

void BM_ParseOfx(benchmark::State& state) {
  const std::string file = OfxFile(static_cast<std::size_t>(state.range(0)));
  std::size_t read = 0;
  for (auto _ : state) {
    const bank::ReadResult result = bank::ReadOfx(file);
    read = result.statement.accounts.empty() ? 0 : result.statement.accounts[0].transactions.size();
    benchmark::DoNotOptimize(result.statement.accounts.data());
  }
  if (read != static_cast<std::size_t>(state.range(0))) state.SkipWithError("transactions missing");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
  state.counters["transactions_per_second"] = benchmark::Counter(
      static_cast<double>(read), benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_SortRegisterAmounts)->Arg(1000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MatchStatement)->Arg(1000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MatchStatementWithMemory)->Arg(1000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CountTags)->Arg(1000)->Arg(10'000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ParseOfx)->Arg(1000)->Arg(10'000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tallyfold::bench

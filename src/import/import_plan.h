// What an import would do: each bank transaction of one statement account turned into the
// record the register would hold, and set beside the records already there. The preview
// dialog and tallyfold-cli import-preview both show this plan; applying it adds the chosen
// records to the list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "import/bank_statement.h"
#include "import/import_memory.h"
#include "ledger/transaction_list.h"
#include "ledger/transaction_record.h"

namespace tallyfold::bank {

enum class PlanStatus {
  New,      // not in the register: imported unless unchecked
  Match,    // already in the register as `matched`
  Zero,     // an amount of zero: listed, unchecked
  Refused,  // cannot become a record: `reason` says why
  // Imported before (importedOn) and its record deleted from the register since: listed,
  // unchecked, never brought back unasked.
  DeletedSince
};

// A date the register cannot hold: its dates are shown and typed with two-digit years.
inline constexpr int FirstRegisterYear = 1980;
inline constexpr int LastRegisterYear = 2079;
// The most a register amount may be, in cents.
inline constexpr std::int64_t MaxRegisterCents = 99'999'999;
// What a description field keeps when its row is visited.
inline constexpr std::size_t DescriptionChars = 88;
inline constexpr std::size_t NumChars = 4;

struct PlanRow {
  PlanStatus status = PlanStatus::New;
  TransactionRecord record{};  // the record to add (also for Zero; its date for Match)
  bool dateKnown = false;      // record.dateKey holds the date (not for a refused date)
  std::string reason;          // for Refused: "amount too large (line 14)"
  std::string note;            // what the reader did to the bank's value: "rounded from 115.8331"
  // For Match: the register's record and its position in the register (0 = head).
  const TransactionRecord* matched = nullptr;
  std::size_t matchedIndex = 0;
  int line = 0;
  std::string bankId;      // the memory's id of the bank transaction (import/import_memory.h)
  // For a Match found by the memory, and for DeletedSince: the day of the import that
  // brought it (YYYYMMDD); empty for a Match by amount and date.
  std::string importedOn;
};

struct ImportPlan {
  std::vector<PlanRow> rows;  // one per bank transaction, in the file's order
  std::size_t newCount = 0;
  std::size_t matchCount = 0;
  std::size_t zeroCount = 0;
  std::size_t refusedCount = 0;
  std::size_t deletedCount = 0;
};

// The record a bank transaction becomes, or the reason it cannot. keepReconciled keeps a
// QIF file's reconciled marks; otherwise imported records are not reconciled.
PlanRow MakePlanRow(const BankTransaction& transaction, bool keepReconciled);

// Turns every transaction into a plan row and matches them against the list's records.
//
// With the memory of the account's imports, first: a transaction repeated in the file
// exactly (the same id, date, amount and text) is refused the second time; one whose id was
// imported before is that import's record, whatever the dates, or DeletedSince when the
// record is gone; and a record an import of the same bank account brought is never matched
// to a transaction of another id, unless its own id is missing from this file while the
// file's dates cover its date (the bank changed its ids): it is then matched as below.
//
// Then by the rules for any record: the same amount to the cent in the same column, dated up
// to 7 days apart (90 when both carry the same check number); two different check numbers
// never match. Each record matches at most one bank transaction.
ImportPlan BuildPlan(const StatementAccount& account, const TransactionList& list,
                     bool keepReconciled = false, const ImportMemory* memory = nullptr);
// The same against records given by address, in register order (the benchmarks, the tests
// and tallyfold-cli, which keeps only the records that may matter). positions, when given,
// holds each record's position in the register (for the memory's tie-breaks); otherwise it
// is the index.
ImportPlan BuildPlan(const StatementAccount& account,
                     const std::vector<const TransactionRecord*>& records,
                     bool keepReconciled = false, const ImportMemory* memory = nullptr,
                     const std::vector<std::uint64_t>* positions = nullptr);

// The register records the transactions of these statements could match: a record of
// another amount and column, or without a date, is never looked at, so a caller that reads
// the register as a stream keeps only the others (in register order) and gets the same plan.
class MatchCandidates {
 public:
  explicit MatchCandidates(const std::vector<StatementAccount>& accounts);
  bool MayMatch(const TransactionRecord& record) const;

 private:
  std::vector<std::uint64_t> m_buckets;  // sorted, each once
};

// Whether a register record may matter to the memory's part of a plan: one the memory names
// (by date, number, description and amounts).
class RememberedRecords {
 public:
  explicit RememberedRecords(const ImportMemory& memory);
  bool Names(const TransactionRecord& record) const;

 private:
  std::vector<std::string> m_keys;   // sorted
  std::vector<std::string> m_dates;  // the keys' date keys, sorted: most records are let go on them
};

// "42 transactions in the file: 30 new, 12 already in the register."
std::string PlanSummary(const ImportPlan& plan);

// The check number a record carries: its Num when that is all digits, or the "#10234 " an
// import put in front of its description; leading zeros dropped. Empty when none.
std::string RecordCheckNumber(const TransactionRecord& record);

}  // namespace tallyfold::bank

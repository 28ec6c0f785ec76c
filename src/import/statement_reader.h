// Reading a downloaded bank file: which format it is (OFX and its QFX and QBO forms, QIF or
// CSV) and the statement it holds. Bad bytes never crash the readers; a file they cannot make
// sense of is reported as such, and a transaction they cannot read is kept with its problem
// so that the preview lists it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "import/bank_statement.h"

namespace tallyfold::bank {

// Larger files are refused unread.
inline constexpr std::uint64_t MaxStatementBytes = 64ull * 1024 * 1024;
// A file of more transactions than this is refused too: no bank statement holds that many,
// and a file of millions of tiny rows would otherwise take gigabytes to list.
inline constexpr std::size_t MaxStatementTransactions = 1'000'000;
inline constexpr std::size_t MaxStatementAccounts = 1000;

// Which column of a CSV file holds what; -1 for none. Date and either Amount or Payment and
// Deposit are needed.
struct CsvMapping {
  int date = -1;
  int description = -1;
  int memo = -1;
  int amount = -1;
  int payment = -1;
  int deposit = -1;
  int num = -1;
  int sign = -1;  // a type column whose Debit/Credit, DR/CR, D/C or S/H signs the amount
  std::size_t headerRow = 0;  // the rows up to and including this one are not transactions
  bool hasHeader = true;

  bool Complete() const { return date >= 0 && (amount >= 0 || payment >= 0 || deposit >= 0); }
};

// The first rows of a CSV file whose heading is not recognised, for the column choice.
struct CsvPreview {
  std::vector<std::vector<std::string>> rows;  // ANSI text
  std::size_t columns = 0;
};

enum class ReadOutcome {
  Read,           // statement holds what the file gave
  NotAStatement,  // none of the formats, or damaged beyond reading
  TooLarge,       // over MaxStatementBytes, or more than MaxStatementTransactions
  NeedsColumns    // a CSV file whose heading is not recognised: choose the columns
};

struct ReadResult {
  ReadOutcome outcome = ReadOutcome::NotAStatement;
  Statement statement;
  CsvPreview preview;  // for NeedsColumns
  CsvMapping mapping;  // the columns used, or the reader's guess for NeedsColumns
};

// dateFormat is the account's date format (0-3): it decides day-first or month-first dates
// when the file's dates read both ways. mapping, when given, chooses a CSV file's columns.
ReadResult ReadStatement(std::string_view bytes, std::int32_t dateFormat,
                         const CsvMapping* mapping = nullptr);

// Each reader on its own, for the tests and the fuzzers.
ReadResult ReadOfx(std::string_view bytes);
ReadResult ReadQif(std::string_view bytes, std::int32_t dateFormat);
ReadResult ReadCsv(std::string_view bytes, std::int32_t dateFormat,
                   const CsvMapping* mapping = nullptr);

bool LooksLikeOfx(std::string_view bytes);
bool LooksLikeQif(std::string_view bytes);

}  // namespace tallyfold::bank

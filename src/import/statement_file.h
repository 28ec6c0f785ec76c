// A bank file from the disk into a statement, with the messages the import shows when the
// file cannot be one. Shared by the Import command and tallyfold-cli import-preview.
#pragma once

#include <cstdint>
#include <string>

#include "import/import_plan.h"
#include "import/statement_reader.h"
#include "platform/file_system.h"

namespace tallyfold::bank {

inline constexpr const char* CannotReadStatementMessage =
    "Tallyfold cannot read %s as a bank statement (OFX, QFX, QIF or CSV).";
inline constexpr const char* NoTransactionsMessage = "The file %s holds no transactions.";
inline constexpr const char* StatementTooLargeMessage =
    "The file %s is too large to be a bank statement (over 64 MB or a million transactions).";
inline constexpr const char* NoAccountToImportMessage = "There is no open account to import into.";

// "%s" of a message filled with the path.
std::string WithPath(const char* message, const std::string& path);

struct StatementFile {
  ReadResult read;
  // Empty when the statement can be shown; otherwise the message for the person.
  std::string problem;
};

// Reads the file (shared with other readers, never written) and the statement in it. A
// statement without a single transaction is a problem too.
StatementFile OpenStatementFile(platform::FileSystem& files, const std::string& path,
                                std::int32_t dateFormat, const CsvMapping* mapping = nullptr);

// The What happens column: "New", "Already in the register: 12/14/13 Rent",
// "Imported before on 12/01/26", "Imported on 12/01/26, deleted since",
// "Not imported: amount too large (line 4)", "Zero amount"; with the row's note after it:
// "New (rounded from 115.8331)".
std::string WhatHappens(const PlanRow& row, std::int32_t dateFormat);

}  // namespace tallyfold::bank

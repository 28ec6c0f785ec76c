/*
 * Loads a bank file into memory under a size limit, hands the bytes to ReadStatement and turns a
 * failed outcome into a message naming the path. The outcome and the message travel together in
 * StatementFile, so a caller can test problem first and then use read. The second half is
 * separate: it words a planned row's status for display, with dates in the requested format.
 */
#include "import/statement_file.h"

#include <algorithm>
#include <memory>

#include "values/dates.h"
#include "values/fixed_text.h"

namespace tallyfold::bank {

// Replaces the first "%s" only; a message without one comes back unchanged.
std::string WithPath(const char* message, const std::string& path) {
  std::string text(message);
  const std::size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, path);
  return text;
}

StatementFile OpenStatementFile(platform::FileSystem& files, const std::string& path,
                                std::int32_t dateFormat, const CsvMapping* mapping) {
  StatementFile result;
  std::unique_ptr<platform::FileHandle> handle =
      files.Open(path, platform::FileAccess::Read, platform::FileShare::ShareRead,
                 platform::FileDisposition::OpenExisting);
  std::uint64_t size = 0;
  if (handle == nullptr || !handle->Size(size)) {
    result.problem = WithPath(CannotReadStatementMessage, path);
    return result;
  }
  if (size > MaxStatementBytes) {
    result.problem = WithPath(StatementTooLargeMessage, path);
    return result;
  }
  // Read up to one byte past the limit: a file that grows while it is read is refused too.
  std::string bytes;
  // The spare byte lets a file of the reported size end without growing the buffer: 10 bytes go
  // into 11, and the next read returns 0.
  bytes.resize(static_cast<std::size_t>(size) + 1);
  std::size_t total = 0;
  for (;;) {
    if (total == bytes.size()) {
      if (bytes.size() > MaxStatementBytes) break;
      // Reached when the file outgrew its reported size. Doubling stops at one byte over the
      // limit, and a buffer filled to that point ends the loop and is refused below.
      bytes.resize(std::min<std::size_t>(bytes.size() * 2, MaxStatementBytes + 1));
    }
    std::size_t got = 0;
    if (!handle->Read(bytes.data() + total, bytes.size() - total, got)) {
      result.problem = WithPath(CannotReadStatementMessage, path);
      return result;
    }
    if (got == 0) break;
    total += got;
  }
  handle->Close();
  // Drops the unused tail, so the reader sees only bytes that were actually read.
  bytes.resize(total);
  if (bytes.size() > MaxStatementBytes) {
    result.problem = WithPath(StatementTooLargeMessage, path);
    return result;
  }

  result.read = ReadStatement(bytes, dateFormat, mapping);
  switch (result.read.outcome) {
    case ReadOutcome::NotAStatement:
      result.problem = WithPath(CannotReadStatementMessage, path);
      break;
    case ReadOutcome::TooLarge:
      result.problem = WithPath(StatementTooLargeMessage, path);
      break;
    // No problem is set: read carries the preview and mapping from which the columns can be
    // chosen.
    case ReadOutcome::NeedsColumns:
      break;
    case ReadOutcome::Read: {
      bool any = false;
      for (const StatementAccount& account : result.read.statement.accounts) {
        any = any || !account.transactions.empty();
      }
      // The statement stays in read beside the message; one account with a transaction is enough
      // to avoid it.
      if (!any) result.problem = WithPath(NoTransactionsMessage, path);
      break;
    }
  }
  return result;
}

namespace {

std::string WhatHappensWithoutNote(const PlanRow& row, std::int32_t dateFormat) {
  switch (row.status) {
    case PlanStatus::New:
      return "New";
    case PlanStatus::Zero:
      return "Zero amount";
    case PlanStatus::Refused:
      return "Not imported: " + row.reason;
    case PlanStatus::DeletedSince:
      return "Imported on " + DateConverter::FormatDateKeyIn(dateFormat, row.importedOn) +
             ", deleted since";
    // Leaves the switch for the two wordings below: a row with an import date was imported before,
    // otherwise it matched an entry already in the register.
    case PlanStatus::Match:
      break;
  }
  if (!row.importedOn.empty()) {
    return "Imported before on " + DateConverter::FormatDateKeyIn(dateFormat, row.importedOn);
  }
  std::string text = "Already in the register: ";
  if (row.matched != nullptr) {
    text += DateConverter::FormatDateKeyIn(dateFormat, FieldText(row.matched->dateKey));
    text += " ";
    text += FieldText(row.matched->description);
  }
  return text;
}

}  // namespace

// The note follows any status in parentheses, so a status and its explanation are never merged
// earlier.
std::string WhatHappens(const PlanRow& row, std::int32_t dateFormat) {
  std::string text = WhatHappensWithoutNote(row, dateFormat);
  if (!row.note.empty()) text += " (" + row.note + ")";
  return text;
}

}  // namespace tallyfold::bank

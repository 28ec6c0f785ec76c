// What the imports of an account remember, so that no download drops or doubles a
// transaction: for every bank transaction an import added (or found already in the register),
// the bank account it came from, the bank's id of it, the day of the import and the record it
// is (store/record_identity.h). It lives in the account's Imports sidecar
// (store/sidecar_file.h), one sidecar record per bank transaction:
//
//   T <bank account> <bank id> <import date key> @ <date key> <num> <description> <payment>
//     <deposit> <position>
//
// (F in place of T for a bank transaction the import found in the register already: a
// record typed by hand is that bank transaction from then on.)
//
// A bank's id is the file's own (an OFX FITID); a file without ids gets one made of the bank
// line: its date, amount and text and its ordinal among the identical lines of that file, so
// two identical coffees of one day stay two.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "import/bank_statement.h"
#include "import/statement_reader.h"
#include "store/record_identity.h"
#include "store/sidecar_file.h"

namespace tallyfold::bank {

struct RememberedImport {
  std::string bankAccount;
  std::string bankId;
  std::string importDateKey;  // YYYYMMDD
  RecordIdentity record;
  bool foundInRegister = false;  // the import found it there rather than adding it
};

// The sidecar record of one remembered bank transaction, and back (false for a record of
// another kind or a damaged one).
std::string RememberedImportRecord(const RememberedImport& remembered);
bool ReadRememberedImport(const std::string& record, RememberedImport& remembered);

// The bank account a statement's account is: "ofx <account id>", "qif <name>", or for a CSV
// file, which names no account, "csv <heading>".
std::string BankAccountKey(const Statement& statement, const StatementAccount& account);

// One id per transaction of the account, in the file's order. A file's id that comes again
// with another date, amount or text (some banks reuse ids) is told apart by them; one that
// comes again with all of them the same is the same id (the same bank transaction twice).
std::vector<std::string> BankTransactionIds(const StatementAccount& account);

// The columns the person chose for a CSV file of this heading (Statement::csvHeading), kept in
// the same sidecar as a record "M <heading> <date> <description> <memo> <amount> <payment>
// <deposit> <num> <sign> <has a heading>": the next download from the same bank is read with
// them without asking.
std::string RememberedColumnsRecord(const std::string& heading, const CsvMapping& mapping);
// False when nothing is remembered for the heading (or the sidecar could not be read).
bool RecallColumns(const SidecarState& imports, const std::string& heading, CsvMapping& mapping);
// Whether the sidecar record holds the columns of this heading.
bool IsColumnsRecordOf(const std::string& record, const std::string& heading);

// What the memory holds of one bank account, for one import.
struct ImportMemory {
  std::string bankAccount;
  std::vector<RememberedImport> entries;  // of this bank account only
};

// The remembered transactions of this bank account; empty for a sidecar that could not be
// read (the import then matches as it would without a memory).
ImportMemory RecallImports(const SidecarState& imports, const std::string& bankAccount);

}  // namespace tallyfold::bank

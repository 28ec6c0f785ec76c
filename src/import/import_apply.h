// Adding the chosen bank transactions to the open account: each record goes to its place in
// register order, after the records already there that it does not belong before, and the
// account is then saved once. A save that fails takes every added record out again, so the
// list is as it was and the file on disk was never replaced.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "import/statement_reader.h"
#include "ledger/transaction_list.h"
#include "ledger/transaction_record.h"
#include "store/account_file.h"
#include "store/data_file.h"
#include "ports/alerts.h"

namespace tallyfold::bank {

// Links the records into the list in register order (records of one date after those the
// list holds already) and returns the new nodes in register order. Blank records stay where
// they are, the register's empty last row after everything. order, when given, receives for
// each returned node the index of its record in records.
std::vector<TransactionNode*> InsertImported(TransactionList& list,
                                             const std::vector<TransactionRecord>& records,
                                             std::vector<std::size_t>* order = nullptr);
// Takes nodes that InsertImported returned out of the list again.
void RemoveImported(TransactionList& list, const std::vector<TransactionNode*>& nodes);

// What an import remembers in the account's Imports sidecar (import/import_memory.h): for
// each record it adds, in the order given, its bank id; and the bank transactions it found
// in the register by amount and date, with the record each is.
struct ImportRemembering {
  bool active = false;  // false: the import remembers nothing
  std::string bankAccount;
  std::string todayKey;  // the day of the import, YYYYMMDD
  std::vector<std::string> addedIds;
  struct Matched {
    std::string bankId;
    const TransactionRecord* record = nullptr;
  };
  std::vector<Matched> matched;
  // The columns the person chose for a CSV file of this heading, to read the next one with.
  std::optional<CsvMapping> columns;
  std::string columnsHeading;
};

struct ImportResult {
  bool saved = false;
  std::vector<TransactionNode*> added;  // in register order; empty when nothing changed
};

// The whole import as one change of the account: insert, check the balances still show,
// remember (when remembering is active and the sidecar is readable), save once. On any
// failure (its message shown) nothing has changed.
ImportResult ApplyImport(AccountState& account, DataFile& file, Alerts& alerts,
                         const std::vector<TransactionRecord>& records,
                         const ImportRemembering& remembering = {});

// "30 transactions imported."
std::string ImportedMessage(std::size_t count);
inline constexpr const char* ImportCaption = "Import";

}  // namespace tallyfold::bank

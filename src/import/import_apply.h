// Adding the chosen bank transactions to the open account: each record goes to its place in
// register order, after the records already there that it does not belong before, and the
// account is then saved once. A save that fails takes every added record out again, so the
// list is as it was and the file on disk was never replaced.
#pragma once

#include <cstddef>
#include <vector>

#include "ledger/transaction_list.h"
#include "ledger/transaction_record.h"
#include "store/account_file.h"
#include "store/data_file.h"
#include "ports/alerts.h"

namespace tallyfold::bank {

// Links the records into the list in register order (records of one date after those the
// list holds already) and returns the new nodes in register order. Blank records stay where
// they are, the register's empty last row after everything.
std::vector<TransactionNode*> InsertImported(TransactionList& list,
                                             const std::vector<TransactionRecord>& records);
// Takes nodes that InsertImported returned out of the list again.
void RemoveImported(TransactionList& list, const std::vector<TransactionNode*>& nodes);

struct ImportResult {
  bool saved = false;
  std::vector<TransactionNode*> added;  // in register order; empty when nothing changed
};

// The whole import as one change of the account: insert, check the balances still show,
// save once. On any failure (its message shown) nothing has changed.
ImportResult ApplyImport(AccountState& account, DataFile& file, Alerts& alerts,
                         const std::vector<TransactionRecord>& records);

// "30 transactions imported."
std::string ImportedMessage(std::size_t count);
inline constexpr const char* ImportCaption = "Import";

}  // namespace tallyfold::bank

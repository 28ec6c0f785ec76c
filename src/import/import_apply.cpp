#include "import/import_apply.h"

#include <algorithm>
#include <string>

namespace tallyfold::bank {

std::vector<TransactionNode*> InsertImported(TransactionList& list,
                                             const std::vector<TransactionRecord>& records) {
  std::vector<const TransactionRecord*> sorted;
  sorted.reserve(records.size());
  for (const TransactionRecord& record : records) sorted.push_back(&record);
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const TransactionRecord* a, const TransactionRecord* b) {
                     return BelongsBefore(*a, *b);
                   });

  // Past the last dated record lie only the register's blank rows: nothing goes after them.
  TransactionNode* lastDated = list.tail;
  while (lastDated != nullptr && !HasDate(*lastDated->record)) lastDated = lastDated->prev;
  TransactionNode* stop = lastDated != nullptr ? lastDated->next : list.head;

  std::vector<TransactionNode*> added;
  added.reserve(sorted.size());
  TransactionNode* cursor = list.head;
  for (const TransactionRecord* record : sorted) {
    while (cursor != stop &&
           (!HasDate(*cursor->record) || !BelongsBefore(*record, *cursor->record))) {
      cursor = cursor->next;
    }
    TransactionNode* node = list.InsertBlankBeforeNode(cursor);
    *node->record = *record;
    list.RecordChanged(node);
    added.push_back(node);
  }
  return added;
}

void RemoveImported(TransactionList& list, const std::vector<TransactionNode*>& nodes) {
  for (TransactionNode* node : nodes) list.RemoveNode(node);
}

ImportResult ApplyImport(AccountState& account, DataFile& file, Alerts& alerts,
                         const std::vector<TransactionRecord>& records) {
  ImportResult result;
  if (records.empty()) return result;
  const bool neededSaving = account.unsavedChanges;
  std::vector<TransactionNode*> added = InsertImported(account.list, records);

  const BalanceStatus status = account.list.UpdateBalances();
  if (status != BalanceStatus::WithinLimits) {
    ReportBalanceStatus(status, alerts);
    RemoveImported(account.list, added);
    account.list.UpdateBalances();
    return result;
  }
  // The whole import is one step of Undo, named by what it added.
  account.history.LabelNextStep(ImportStepName(added.size()));
  if (!SaveAccount(account, file, alerts)) {
    RemoveImported(account.list, added);
    account.list.UpdateBalances();
    // When the account file was written and only its information sheet was not, the next
    // save writes the list as it is again.
    account.unsavedChanges = account.unsavedChanges || neededSaving;
    return result;
  }
  result.saved = true;
  result.added = std::move(added);
  return result;
}

std::string ImportedMessage(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " transaction imported." : " transactions imported.");
}

}  // namespace tallyfold::bank

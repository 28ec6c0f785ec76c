#include "import/import_apply.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <unordered_map>

#include "import/import_memory.h"
#include "store/sidecar_file.h"

namespace tallyfold::bank {

std::vector<TransactionNode*> InsertImported(TransactionList& list,
                                             const std::vector<TransactionRecord>& records,
                                             std::vector<std::size_t>* order) {
  std::vector<std::size_t> byDate(records.size());
  std::iota(byDate.begin(), byDate.end(), std::size_t{0});
  std::stable_sort(byDate.begin(), byDate.end(), [&records](std::size_t a, std::size_t b) {
    return BelongsBefore(records[a], records[b]);
  });
  std::vector<const TransactionRecord*> sorted;
  sorted.reserve(records.size());
  for (const std::size_t index : byDate) sorted.push_back(&records[index]);
  if (order != nullptr) *order = byDate;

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

namespace {

// Adds what the import remembers to the Imports sidecar: each added record and each record
// found by amount and date, with its bank id and its position in the list as it is now.
void Remember(AccountState& account, const ImportRemembering& remembering,
              const std::vector<TransactionNode*>& added, const std::vector<std::size_t>& order) {
  SidecarState& imports = account.sidecars.of(SidecarKind::Imports);
  if (!remembering.active || imports.unreadable) return;
  if (remembering.columns && !remembering.columnsHeading.empty()) {
    const std::string record = RememberedColumnsRecord(remembering.columnsHeading, *remembering.columns);
    const auto stale = std::remove_if(imports.records.begin(), imports.records.end(), [&](const std::string& r) {
      return IsColumnsRecordOf(r, remembering.columnsHeading);
    });
    imports.records.erase(stale, imports.records.end());
    imports.records.push_back(record);
    imports.changed = true;
  }
  struct Wanted {
    const std::string* bankId;
    bool found;
  };
  std::unordered_map<const TransactionRecord*, Wanted> wanted;
  for (std::size_t k = 0; k < added.size(); ++k) {
    if (order[k] < remembering.addedIds.size()) {
      wanted[added[k]->record] = {&remembering.addedIds[order[k]], false};
    }
  }
  for (const ImportRemembering::Matched& matched : remembering.matched) {
    wanted[matched.record] = {&matched.bankId, true};
  }
  std::uint64_t position = 0;
  for (const TransactionNode* node = account.list.head; node != nullptr && !wanted.empty();
       node = node->next, ++position) {
    const auto found = wanted.find(node->record);
    if (found == wanted.end()) continue;
    RememberedImport remembered;
    remembered.bankAccount = remembering.bankAccount;
    remembered.bankId = *found->second.bankId;
    remembered.foundInRegister = found->second.found;
    remembered.importDateKey = remembering.todayKey;
    remembered.record = IdentityOf(*node->record, position);
    imports.records.push_back(RememberedImportRecord(remembered));
    imports.changed = true;
    wanted.erase(found);
  }
}

}  // namespace

ImportResult ApplyImport(AccountState& account, DataFile& file, Alerts& alerts,
                         const std::vector<TransactionRecord>& records,
                         const ImportRemembering& remembering) {
  ImportResult result;
  if (records.empty()) return result;
  const bool neededSaving = account.unsavedChanges;
  std::vector<std::size_t> order;
  std::vector<TransactionNode*> added = InsertImported(account.list, records, &order);

  const BalanceStatus status = account.list.UpdateBalances();
  if (status != BalanceStatus::WithinLimits) {
    ReportBalanceStatus(status, alerts);
    RemoveImported(account.list, added);
    account.list.UpdateBalances();
    return result;
  }
  // What the sidecar held before, should the save fail.
  const SidecarState importsBefore = account.sidecars.of(SidecarKind::Imports);
  Remember(account, remembering, added, order);
  // The whole import is one step of Undo, named by what it added.
  account.history.LabelNextStep(ImportStepName(added.size()));
  if (!SaveAccount(account, file, alerts)) {
    // What it was to remember goes with the records (a sidecar that was written would be
    // rewritten without them at the next save, as the account file is).
    SidecarState& imports = account.sidecars.of(SidecarKind::Imports);
    SidecarState restored = importsBefore;
    restored.written = std::move(imports.written);
    restored.stamp = imports.stamp;
    restored.path = imports.path;
    restored.changed = restored.records != restored.written;
    imports = std::move(restored);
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

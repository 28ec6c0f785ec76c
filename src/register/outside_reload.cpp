#include "register/outside_reload.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "register/register_controller.h"
#include "register/row_texts.h"
#include "store/account_file.h"
#include "store/diagnostic_log.h"
#include "store/outside_change.h"

namespace tallyfold {
namespace {

constexpr int PageRows = GridRows - 1;

bool IsBlankRecord(const TransactionRecord& record) {
  static const TransactionRecord blank{};
  return std::memcmp(&record, &blank, sizeof record) == 0;
}

bool SameRecord(const TransactionRecord& a, const TransactionRecord& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// What loading fresh over now changes: the records between the first and the last that
// differ leave, those of fresh there join. A change made elsewhere is mostly a few records,
// so the rest needs only comparing.
void RecordsReloaded(const TransactionList& now, const TransactionList& fresh,
                     std::vector<TransactionRecord>& leaving,
                     std::vector<TransactionRecord>& joining) {
  const TransactionNode* oldFirst = now.head;
  const TransactionNode* newFirst = fresh.head;
  while (oldFirst != nullptr && newFirst != nullptr &&
         SameRecord(*oldFirst->record, *newFirst->record)) {
    oldFirst = oldFirst->next;
    newFirst = newFirst->next;
  }
  if (oldFirst == nullptr && newFirst == nullptr) return;
  const TransactionNode* oldLast = now.tail;
  const TransactionNode* newLast = fresh.tail;
  // The common end stops short of the common start, so no record counts in both.
  while (oldLast != nullptr && newLast != nullptr && oldFirst != nullptr && newFirst != nullptr &&
         oldLast != oldFirst->prev && newLast != newFirst->prev &&
         SameRecord(*oldLast->record, *newLast->record)) {
    oldLast = oldLast->prev;
    newLast = newLast->prev;
  }
  const TransactionNode* stopOld = oldLast != nullptr ? oldLast->next : now.head;
  for (const TransactionNode* node = oldFirst; node != nullptr && node != stopOld;
       node = node->next) {
    leaving.push_back(*node->record);
  }
  const TransactionNode* stopNew = newLast != nullptr ? newLast->next : fresh.head;
  for (const TransactionNode* node = newFirst; node != nullptr && node != stopNew;
       node = node->next) {
    joining.push_back(*node->record);
  }
}

// Replaces the list's records with those of another list (the register keeps its own list
// object, which the rows point into).
void CopyRecords(TransactionList& into, const TransactionList& from) {
  into.ClearList();
  into.rowNodes.fill(nullptr);
  TransactionNode* target = from.size() > 0 ? into.AppendBlankRun(from.size()) : nullptr;
  for (const TransactionNode* node = from.head; node != nullptr && target != nullptr;
       node = node->next, target = target->next) {
    *target->record = *node->record;
  }
  into.topNode = into.head;
}

// The record of the list the typing was an edit of: the one with the fingerprint it had in
// the file, nearest to where it was, and shown by the view.
TransactionNode* FindEdited(TransactionList& list, const TypedRow& typed) {
  TransactionNode* best = nullptr;
  std::uint64_t bestDistance = 0;
  std::uint64_t index = 0;
  for (TransactionNode* node = list.head; node != nullptr; node = node->next, ++index) {
    if (RecordFingerprint(*node->record) != *typed.editedFingerprint || !list.IsVisible(*node)) {
      continue;
    }
    const std::uint64_t distance =
        index > typed.position ? index - typed.position : typed.position - index;
    if (best == nullptr || distance < bestDistance) {
      best = node;
      bestDistance = distance;
    }
  }
  return best;
}

int ViewIndexOf(const TransactionList& list, const TransactionNode* target) {
  int viewIndex = 0;
  for (const TransactionNode* node = list.head; node != nullptr; node = node->next) {
    if (node == target) return viewIndex;
    if (list.IsVisible(*node)) ++viewIndex;
  }
  return 0;
}

}  // namespace

std::optional<TypedRow> CaptureTypedRow(const AccountState& account,
                                        const TransactionNode* focused) {
  if (focused == nullptr || IsBlankRecord(*focused->record)) return std::nullopt;
  const std::vector<std::uint64_t>& file = account.history.FileFingerprints();
  std::vector<std::uint64_t> now;
  now.reserve(account.list.size());
  std::size_t position = 0;
  std::size_t index = 0;
  for (const TransactionNode* node = account.list.head; node != nullptr; node = node->next) {
    if (node == focused) position = index;
    now.push_back(RecordFingerprint(*node->record));
    ++index;
  }
  TypedRow typed;
  typed.record = *focused->record;
  typed.position = position;
  // An edit of one record: the list is the file but for the focused record.
  if (now.size() == file.size() && now[position] != file[position]) {
    bool onlyThat = true;
    for (std::size_t i = 0; i < now.size() && onlyThat; ++i) {
      onlyThat = i == position || now[i] == file[i];
    }
    if (onlyThat) typed.editedFingerprint = file[position];
    return typed;
  }
  // A new record, or changes the history cannot tell apart: the typing is kept as a new row
  // unless the file already holds the record as it is.
  if (position < file.size() && now[position] == file[position]) return std::nullopt;
  return typed;
}

void ReloadChangedAccount(RegisterController& grid, AccountState& account, DataFile& file,
                          Alerts& alerts, DateConverter& dates,
                          const std::optional<TypedRow>& typed) {
  account.changedOutside = false;
  const std::string path = account.currentAccountPath;
  AccountHeader header{};
  TransactionList fresh;
  AccountFileFacts facts;
  if (!LoadAccount(path, header, fresh, file, alerts, &facts)) {
    WriteLog("ReloadChangedAccount: the account could not be loaded again; it stays as it "
             "is in memory\n%s",
             path.c_str());
    account.unsavedChanges = true;
    return;
  }
  WriteLog("ReloadChangedAccount: the account was loaded again as another program left it\n%s",
           path.c_str());

  TransactionList& list = account.list;
  const int oldTop = list.topIndex;
  std::vector<TransactionRecord> leaving;
  std::vector<TransactionRecord> joining;
  RecordsReloaded(list, fresh, leaving, joining);
  CopyRecords(list, fresh);
  account.header = header;
  account.unsavedChanges = false;
  RememberAccountFile(account, facts.stamp);
  LoadAccountInformation(account, file.files(), alerts);
  LoadAccountSidecars(account, file.files(), alerts);
  // The history's steps were taken from the files as they were: they start over from these.
  account.history.Arm(account, facts.recordCount);
  ++account.revision;
  grid.RecordsChanged(leaving, joining);
  grid.SyncSavePending();

  // Where the typing goes back: over the record it was changing, else in a new row.
  TransactionNode* target = nullptr;
  if (typed && typed->editedFingerprint) target = FindEdited(list, *typed);
  if (typed && target == nullptr) target = list.AppendBlank();

  list.RecomputeBalances();
  int top = std::clamp(oldTop, 0, list.PageEndIndex());
  if (target != nullptr) {
    const int viewIndex = ViewIndexOf(list, target);
    if (viewIndex < top || viewIndex > top + PageRows) {
      top = std::clamp(viewIndex - PageRows / 2, 0, list.PageEndIndex());
    }
  }
  list.topIndex = top;
  list.LocateTop(top);
  list.rowNodes.fill(nullptr);
  grid.FillRows(list.topNode);

  int row = -1;
  for (int r = 0; r < GridRows && target != nullptr; ++r) {
    if (list.rowNodes[static_cast<std::size_t>(r)] == target) row = r;
  }
  if (row >= 0) {
    // The row shows its typing again, as typed and not committed: leaving it commits it.
    const RowTexts texts = RecordFieldTexts(typed->record, dates);
    GridRow& edit = grid.Row(row);
    for (int field = MarkField; field < BalanceField; ++field) {
      edit.Field(field).ShowText(texts[static_cast<std::size_t>(field)]);
    }
    account.unsavedChanges = true;
    grid.SetFocusToRecordAndField(row, DateField, -1, -1);
  } else {
    grid.SetFocusToRecordAndField(grid.focusedRow(), -1, -1, -1);
  }
  grid.UpdateScrollRange();
  grid.AccountReloaded();
  alerts.Inform(FormatAccountChanged(path), AccountChangedCaption);
}

bool SaveAgainOverReloaded(RegisterController& grid, AccountState& account, DataFile& file,
                           Alerts& alerts, const std::function<bool()>& reapply) {
  // The reload leaves changes pending only for a typed row it put back on screen.
  const bool typedRowBack = account.unsavedChanges;
  if (!reapply()) return false;
  const bool saved = SaveAccount(account, file, alerts, -1);
  // Changed again in the meantime: loaded and said so again; the command's change is what
  // the person sees gone, as after any reload.
  if (grid.ReloadIfChangedOutside()) return false;
  if (typedRowBack) account.unsavedChanges = true;
  grid.SyncSavePending();
  return saved;
}

}  // namespace tallyfold

/*
 * Runs one undo or redo on the open account, and builds the menu texts that announce it. Undo and
 * Redo first have PutBackUnsaved discard unsaved typing and pending changes. TakeStep then moves
 * the list one step through the history, tells the grid which records left and joined, saves
 * through SaveStep and shows the touched position. The history, the list and its rowNodes all live
 * in the shared AccountState, so anything needed from before a step must be read before the
 * history changes the list.
 */
#include "register/undo_commands.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "register/row_texts.h"

namespace tallyfold {
namespace {

// The offset from the top record to the last row's record: the grid shows top to top + PageRows,
// both included.
constexpr int PageRows = GridRows - 1;

// Compares raw bytes, so a single differing byte anywhere in the record makes it not blank.
bool IsBlankRecord(const TransactionRecord& record) {
  static const TransactionRecord blank{};
  return std::memcmp(&record, &blank, sizeof record) == 0;
}

// A menu takes a single ampersand as a mnemonic prefix, so "Rent & Gas" has to become "Rent &&
// Gas".
std::string EscapeAmpersands(const std::string& text) {
  std::string escaped;
  for (char c : text) {
    if (c == '&') escaped += '&';
    escaped += c;
  }
  return escaped;
}

std::vector<TransactionRecord> RecordsOf(const std::vector<PlacedRecord>& placed) {
  std::vector<TransactionRecord> records;
  records.reserve(placed.size());
  for (const PlacedRecord& entry : placed) records.push_back(entry.record);
  return records;
}

}  // namespace

// Only the step is escaped: mnemonicWord keeps its ampersand as the mnemonic. An empty step adds
// no space, giving "&Redo\tCtrl+Y".
std::string MenuItemText(const std::string& mnemonicWord, const std::string& step,
                         const std::string& shortcut) {
  std::string text = mnemonicWord;
  if (!step.empty()) text += " " + EscapeAmpersands(step);
  return text + "\t" + shortcut;
}

UndoCommands::UndoCommands(AccountState& account, RegisterController& grid, GridView& view,
                           DataFile& dataFile, Alerts& alerts, DateConverter& dates,
                           std::function<void()> headerChanged)
    : m_account(account), m_grid(grid), m_view(view), m_dataFile(dataFile), m_alerts(alerts),
      m_dates(dates), m_headerChanged(std::move(headerChanged)) {}

// The flag answers first; without it, the focused row's texts on screen are compared with those
// its record would show, which finds typing that never set the flag.
bool UndoCommands::HasUnsavedEdit() {
  if (!m_account.accountOpen) return false;
  if (m_account.unsavedChanges) return true;
  const int row = m_grid.focusedRow();
  if (row < 0 || row >= GridRows || m_grid.lastShownRow() < 0) return false;
  const TransactionNode* node = m_account.list.rowNodes[static_cast<std::size_t>(row)];
  if (node == nullptr) return false;
  const RowTexts stored = RecordFieldTexts(*node->record, m_dates);
  // Stops before the balance, which RecordFieldTexts leaves empty: comparing it would report an
  // edit wherever a balance is shown.
  for (int field = MarkField; field < BalanceField; ++field) {
    const int index = m_grid.Row(row).Field(field).index();
    if (m_view.GetText(index, FieldTextChars) != stored[static_cast<std::size_t>(field)]) {
      return true;
    }
  }
  return false;
}

bool UndoCommands::CanUndo() {
  return m_account.accountOpen && (m_account.history.CanUndo() || HasUnsavedEdit());
}

bool UndoCommands::CanRedo() { return m_account.accountOpen && m_account.history.CanRedo(); }

std::string UndoCommands::UndoMenuText() {
  std::string step;
  // Typing is named ahead of the history's step because Undo puts typing back first.
  if (m_account.accountOpen && HasUnsavedEdit()) {
    step = "Typing";
  } else if (const UndoStep* next = m_account.history.NextUndo()) {
    step = StepName(*next, m_dates);
  }
  return MenuItemText("&Undo", step, "Ctrl+Z");
}

std::string UndoCommands::RedoMenuText() {
  std::string step;
  if (const UndoStep* next = m_account.history.NextRedo()) step = StepName(*next, m_dates);
  return MenuItemText("&Redo", step, "Ctrl+Y");
}

// Returns false when there was nothing to put back, which lets Undo go on to a history step.
bool UndoCommands::PutBackUnsaved() {
  const bool typing = HasUnsavedEdit();
  const std::optional<UndoStep> pending =
      m_account.history.PendingChanges(m_account, m_dataFile.files());
  const bool changed = pending && !pending->Empty();
  if (!typing && !changed) return false;
  TransactionList& list = m_account.list;
  const int row = m_grid.focusedRow();
  const TransactionNode* focused =
      row >= 0 && row < GridRows && m_grid.lastShownRow() >= 0
          ? list.rowNodes[static_cast<std::size_t>(row)]
          : nullptr;
  // Worked out before RevertPending, which can change the list and its tail; the size is taken
  // here for the same reason.
  const bool focusOnTail = focused != nullptr && focused == list.tail;
  const std::size_t sizeBefore = list.size();
  std::optional<std::uint64_t> position;
  if (changed) {
    position = m_account.history.RevertPending(m_account, *pending);
    // Put back: what the file holds joins the list again, what was saved since leaves it.
    m_grid.RecordsChanged(RecordsOf(pending->inserted), RecordsOf(pending->removed));
  }
  // Left set, the flag would make HasUnsavedEdit report an edit again, and the next Undo would
  // repeat this instead of taking a step.
  m_account.unsavedChanges = false;
  m_grid.SyncSavePending();
  // The row being typed was the new transaction below the last one (still blank, or gone with
  // what was put back): it is empty again, where it was, with the focus in its date.
  const bool tailWasNew =
      focusOnTail && (list.size() < sizeBefore ||
                      (list.tail != nullptr && IsBlankRecord(*list.tail->record)));
  if (tailWasNew) {
    ShowNewRow(row);
    return true;
  }
  // Only the row's texts were typed: the row shows its record again.
  Show(position);
  return true;
}

void UndoCommands::ShowNewRow(int row) {
  TransactionList& list = m_account.list;
  // A blank record already at the tail is reused, so repeated calls don't pile up empty ones.
  if (list.tail == nullptr || !IsBlankRecord(*list.tail->record)) list.AppendBlank();
  list.UpdateBalances();
  list.rowNodes.fill(nullptr);
  list.LocateTop(list.topIndex);
  m_grid.FillRows(list.topNode);
  // The blank record is the view's last: its row, or the last row shown when the page moved.
  m_grid.ResetAllFocusFields(-1);
  m_grid.SetFocusToRecordAndField(std::min(row, m_grid.lastShownRow()), DateField, -1,
                                  -1);
  m_grid.UpdateScrollRange();
}

bool UndoCommands::SaveStep() {
  {
    // The replay object covers the save alone: its block ends before the check for outside
    // changes.
    UndoReplay replay(m_account.history);
    m_account.list.rowNodes.fill(nullptr);
    SaveAccount(m_account, m_dataFile, m_alerts, -1);
  }
  // Another program changed the file: the step is not written, the account shows the file.
  if (m_grid.ReloadIfChangedOutside()) return false;
  m_grid.SyncSavePending();
  return true;
}

bool UndoCommands::Undo() {
  if (!m_account.accountOpen) return false;
  // Putting unsaved work back counts as the whole undo; a saved step waits for the next call.
  if (PutBackUnsaved()) return true;
  UndoHistory& history = m_account.history;
  if (!history.CanUndo()) return false;
  TakeStep(true);
  return true;
}

bool UndoCommands::Redo() {
  if (!m_account.accountOpen) return false;
  UndoHistory& history = m_account.history;
  if (!history.CanRedo()) return false;
  PutBackUnsaved();
  // Asked again because putting back may have changed the history; the result is still true, as
  // something was done.
  if (!history.CanRedo()) return true;
  TakeStep(false);
  return true;
}

// The caller must have checked CanUndo or CanRedo, since the step is used without a null test.
void UndoCommands::TakeStep(bool undo) {
  UndoHistory& history = m_account.history;
  history.DropUnsavedBlankTail(m_account);
  const AccountHeader header = m_account.header;
  // What the step takes out of the list and puts in, for the descriptions typing completes to.
  const UndoStep* step = undo ? history.NextUndo() : history.NextRedo();
  // Copied before the history moves, while the step still describes what is about to happen.
  // Undoing an insertion makes the inserted records leave; redoing it makes them join.
  std::vector<TransactionRecord> leaving = RecordsOf(undo ? step->inserted : step->removed);
  std::vector<TransactionRecord> joining = RecordsOf(undo ? step->removed : step->inserted);
  const std::optional<std::uint64_t> position =
      undo ? history.Undo(m_account) : history.Redo(m_account);
  m_grid.RecordsChanged(leaving, joining);
  // After a reload the position belongs to a list that has been replaced, so nothing is shown from
  // it.
  if (!SaveStep()) return;
  if (std::memcmp(&header, &m_account.header, sizeof header) != 0 && m_headerChanged) {
    m_headerChanged();
  }
  Show(position);
}

void UndoCommands::Show(std::optional<std::uint64_t> position) {
  if (position) return ShowPosition(*position);
  // No record changed (a rename, the sheet, typing): the register stays where it is.
  m_account.list.rowNodes.fill(nullptr);
  m_grid.RefreshRegister(true);
}

void UndoCommands::ShowPosition(std::uint64_t position) {
  TransactionList& list = m_account.list;
  list.UpdateBalances();
  const std::uint64_t size = list.size();
  // Undoing the addition of the last record can leave the position past the end: position 10 in a
  // list of 10 becomes 9.
  const std::uint64_t target = size == 0 ? 0 : std::min(position, size - 1);

  // The record at the position, or the nearest one the view shows.
  const TransactionList::ShownNear near = list.ShownRecordsNear(target);
  const std::int64_t before = near.before;
  const std::uint64_t beforeAt = near.beforeAt;
  const std::int64_t after = near.after;
  const std::uint64_t afterAt = near.afterAt;
  std::int64_t shown = 0;
  // Distances are measured in list positions, while before and after are view indexes, negative
  // when there is none. A tie goes to the later record: for target 5 with neighbours at 4 and 6,
  // the one at 6 is shown.
  if (after >= 0 && (before < 0 || afterAt - target <= target - beforeAt)) {
    shown = after;
  } else if (before >= 0) {
    shown = before;
  }

  int top = list.topIndex;
  if (list.viewCount < PageRows) {
    top = 0;
  } else if (shown < top || shown > top + PageRows) {
    // The page moves only when the record is outside it, and then puts the record near the middle:
    // if PageRows were 17, record 100 would give top 92, unless PageEndIndex() is lower.
    top = static_cast<int>(std::clamp<std::int64_t>(shown - PageRows / 2, 0, list.PageEndIndex()));
  }
  list.topIndex = top;
  list.LocateTop(top);
  list.rowNodes.fill(nullptr);
  m_grid.FillRows(list.topNode);
  // The grid wants a row on the page, so the view index is taken relative to the top just settled.
  m_grid.SetFocusToRecordAndField(static_cast<int>(shown - top), DateField, -1, -1);
  m_grid.UpdateScrollRange();
}

}  // namespace tallyfold

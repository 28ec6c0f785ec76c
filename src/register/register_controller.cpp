/*
 * Turns the grid's events into edits of the open account and keeps the rows, the balances and the
 * scroll bar in step with it. HandleEvent passes clicks to HandleClick and other events to
 * HandleKey, which lets the focused row act first and then follows the exit code it returns. Rows
 * and records meet in the list's rowNodes, indexed by row, so a commit reads a row into its node's
 * record, Save writes the account and Refill lays the rows out again from the top node. The
 * focused row and field are shared by nearly all steps and must be settled before Focused() is
 * used.
 */
#include "register/register_controller.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>
#include <utility>

#include "register/row_texts.h"
#include "store/account_file.h"
#include "store/data_file.h"
#include "store/diagnostic_log.h"
#include "store/outside_change.h"
#include "values/dates.h"
#include "values/money.h"

namespace tallyfold {
namespace {

// The kind of event being handled, for the one-amount rule of a commit; commands that check
// the rows run with none.
class EventTypeScope {
 public:
  // Leaving the scope sets the slot to 0 instead of restoring an earlier value, so two scopes on
  // the same slot must not nest.
  EventTypeScope(std::int32_t& slot, std::int32_t type) : m_slot(slot) { m_slot = type; }
  ~EventTypeScope() { m_slot = 0; }
  EventTypeScope(const EventTypeScope&) = delete;
  EventTypeScope& operator=(const EventTypeScope&) = delete;

 private:
  std::int32_t& m_slot;
};

}  // namespace

RegisterController::RegisterController(GridView& grid, Alerts& alerts, DateConverter& dates,
                                       AccountState& account, DataFile& dataFile,
                                       RegisterHooks hooks)
    : m_context{grid, alerts, dates, account, std::move(hooks)},
      m_dataFile(dataFile),
      m_endingBox(grid, EndingBalanceBoxId, BalanceKind, m_context.hooks.systemErrors),
      m_openingBox(grid, OpeningBalanceBoxId, BalanceKind, m_context.hooks.systemErrors),
      m_filler(m_rows, m_openingBox, m_endingBox),
      m_quickEntry(m_context, m_rows) {
  m_context.descriptions = &m_quickEntry.Descriptions();
  // Reserving the full count first keeps the rows from being moved in memory while the loop adds
  // them.
  m_rows.reserve(GridRows);
  for (int row = 0; row < GridRows; ++row) {
    // Each row takes a block of GridFieldCount consecutive ids: row 2 starts at GridBaseId + 2 *
    // GridFieldCount. HandleClick relies on the same layout when it divides a control index into
    // row and field.
    m_rows.emplace_back(m_context, GridBaseId + GridFieldCount * row);
  }
}

TransactionList& RegisterController::List() const { return m_context.account.list; }

TransactionNode* RegisterController::RowNode(int row) const {
  // A row outside the grid counts as a row without a record, so callers can test the result for
  // null alone.
  if (row < 0 || row >= GridRows) return nullptr;
  return List().rowNodes[static_cast<std::size_t>(row)];
}

bool RegisterController::InCurrentView() const { return List().view == ViewFilter::Current; }

bool RegisterController::ComputeOnLastRecord() const {
  const TransactionNode* node = RowNode(m_focusedRow);
  if (node == nullptr || node != List().tail) return false;
  // The bottom row has no row below it to look at; for any other row the slot underneath must be
  // empty.
  return m_focusedRow == LastRow || RowNode(m_focusedRow + 1) == nullptr;
}

// ---- Grid display -------------------------------------------------------------------------

void RegisterController::FillRows(TransactionNode* node) {
  TransactionList& list = List();
  // Only a row with unsaved changes goes to its date order here: one whose change is saved was
  // put there by the save, and one nobody changed stays where the file has it.
  m_lastShownRow = m_filler.Fill(list, node, m_focusedRow, m_focusedField,
                                 m_context.account.unsavedChanges);
}

void RegisterController::ShowBalances(TransactionNode* node) {
  m_filler.ShowBalances(List(), node);
}

void RegisterController::ShowFooterBalances() {
  // The sums are rebuilt before the boxes are drawn; the balance cells of the rows are not redrawn
  // here.
  List().UpdateBalances();
  m_filler.ShowBalanceBoxes(List());
}

void RegisterController::ClearAll() { m_filler.ClearAll(); }

// ---- Focus --------------------------------------------------------------------------------

void RegisterController::SetFocusToRecordAndField(int focusRecord, int focusField,
                                                  int onRectifiedField, int iChangeFocus) {
  // 1.
  WriteLog("MultiRecords::SetFocusToRecordAndField focusRecord %i focusField %i "
           "onRectifiedField %i iChangeFocus %i",
           focusRecord, focusField, onRectifiedField, iChangeFocus);
  WriteLog("MultiRecords::SetFocusToRecordAndField m_Focus %i m_EditFocus %i "
           "g_count_rec_displayed %i",
           m_focusedRow, m_focusedField, m_lastShownRow);
  // No row shows a record yet (or any more): there is nothing to focus.
  if (m_lastShownRow == -1) return;

  // 2.
  if (focusRecord != -1) m_focusedRow = std::clamp(focusRecord, 0, LastRow);
  // With the last record in row 4, a request for row 7 ends in row 4. The requested focusField is
  // not used in this branch.
  if (m_focusedRow > m_lastShownRow) {
    // 3. A row below the last record: the last record's row.
    m_focusedRow = m_lastShownRow;
    // The field falls back to 1, except when a vanishing R record moved the rows up ('R' with a
    // nonzero iChangeFocus): then the user stays in the field already focused.
    if (!(onRectifiedField == 'R' && iChangeFocus != 0)) m_focusedField = 1;
    Focused().SetRecordFocus(m_focusedField);
  } else {
    // 4.
    if (focusField != -1) m_focusedField = focusField;
    // The row gets focusField itself, which may be -1, and the next line reads back the field it
    // settled on, so controller and row cannot disagree.
    Focused().SetRecordFocus(focusField);
    m_focusedField = Focused().focusedField();
  }
}

// Takes the same path as SetFocusToRecordAndField but through SetFocusField instead of
// SetRecordFocus, and a row below the last record always leads to the Date field.
void RegisterController::PlaceFocus(int row, int field) {
  if (m_lastShownRow == -1) return;
  m_focusedRow = std::clamp(row, 0, LastRow);
  if (m_focusedRow > m_lastShownRow) {
    m_focusedRow = m_lastShownRow;
    Focused().SetFocusField(DateField);
    m_focusedField = DateField;
  } else {
    // With -1 the row keeps its own field, and the controller takes that over.
    if (field != -1) Focused().SetFocusField(field);
    m_focusedField = Focused().focusedField();
  }
}

void RegisterController::ResetAllFocusFields(int row) {
  // -1 leaves the focused row as it is; the focus fields of the rows are reset in either case.
  if (row != -1) m_focusedRow = std::clamp(row, 0, LastRow);
  for (auto& rowEdit : m_rows) rowEdit.ResetFocusField();
}

// ---- Row checks ---------------------------------------------------------------------------

int RegisterController::RowDateState(int row) {
  // A row outside the grid reports an invalid date, so callers stop instead of committing it.
  if (row < 0 || row >= GridRows) return DateInvalid;
  Row(row).CheckDate();
  return Row(row).dateState();
}

int RegisterController::ValidateRowDate(int row) {
  if (row < 0 || row >= GridRows) return DateInvalid;
  Row(row).ValidateDate();
  return Row(row).dateState();
}

bool RegisterController::ValidateAllRows() {
  // 1.
  if (!m_context.account.accountOpen) return true;
  // 2.
  if (ValidateRowDate(m_focusedRow) == DateInvalid) {
    SetFocusToRecordAndField(-1, -1, -1, -1);
    return false;
  }
  // 3.
  for (int row = 0; row < GridRows; ++row) {
    TransactionNode* node = RowNode(row);
    // Records fill the rows from the top without gaps, so the first row without a node ends the
    // check.
    if (node == nullptr) return true;
    // This is a commit as well as a check: rows above a failing one have already been read into
    // their records when it returns false.
    if (Row(row).GetInput(*node->record) != 0) {
      SetFocusToRecordAndField(-1, -1, -1, -1);
      return false;
    }
  }
  // 4.
  return true;
}

void RegisterController::ResetFocusedDateState() { Focused().SetDateState(DateInvalid); }

bool RegisterController::TakeFocusedError() { return Focused().TakeError(); }

// ---- The blank last record ----------------------------------------------------------------

bool RegisterController::CheckBlankLastRecord() {
  // 1.
  if (!m_context.account.accountOpen) return false;
  // 2.
  const TransactionNode* node = RowNode(m_focusedRow);
  // The tests run in this order so that the date is checked only on the row of the list's last
  // record. False is left for two cases: no open account, and a last record with something typed
  // but no date.
  if (node == nullptr || node != List().tail || RowDateState(m_focusedRow) != DateEmpty ||
      Focused().IsRecordEmpty()) {
    return true;
  }
  // 3. Something typed but no date.
  ValidateRowDate(m_focusedRow);
  return false;
}

bool RegisterController::RemoveBlankLastRecord() {
  // 1.
  if (!m_context.account.accountOpen) return true;
  TransactionNode* node = RowNode(m_focusedRow);
  // True means that nothing stands in the caller's way, whether or not a record was removed.
  if (node == nullptr || node != List().tail || RowDateState(m_focusedRow) != DateEmpty) return true;
  // 2. A partial entry: the commit tells the user its date is missing.
  if (!Focused().IsRecordEmpty()) {
    Focused().GetInput(*node->record);
    return false;
  }
  // 3.
  TransactionList& list = List();
  const bool onRowZero = m_focusedRow == 0;
  DropTail();
  // The slot still points at the node DropTail took out of the list, so it has to be emptied
  // before anything reads the row again.
  list.rowNodes[static_cast<std::size_t>(m_focusedRow)] = nullptr;
  Focused().ClearRow();
  if (m_focusedRow > 0) --m_focusedRow;
  // A blank record removed from row 5 leaves both the focus and the last shown row at 4; from row
  // 0 both stay at 0.
  m_lastShownRow = m_focusedRow;
  Focused().SetFocusField(DateField);
  m_focusedField = DateField;
  list.UpdateBalances();
  Save();
  if (onRowZero) {
    // Row 0 keeps showing a record: the one before, or a fresh blank one in an empty view.
    if (list.topIndex > 0) --list.topIndex;
    // The top node has to be found again from the lowered index, since Refill starts at the node
    // and not at the index.
    list.LocateTop(list.topIndex);
    Refill();
  }
  return true;
}

void RegisterController::DropTail() {
  TransactionList& list = List();
  if (list.tail == nullptr) return;
  // The row looked blank, but the record may hold what an earlier commit saved (a date, or
  // a mark): its removal has to reach the file as well.
  TransactionRecord blank;
  // Zeroing the whole struct, padding included, lets memcmp compare it byte by byte; a single
  // nonzero byte makes the record count as not blank.
  std::memset(&blank, 0, sizeof blank);
  if (std::memcmp(list.tail->record, &blank, sizeof blank) != 0) {
    m_context.account.unsavedChanges = true;
    m_context.savePending = true;
  }
  // Has to come before RemoveTail, because its arguments are read from the tail node.
  Descriptions().Remove(*list.tail->record, list, list.tail->record);
  list.RemoveTail();
}

// Unlike RemoveBlankLastRecord this neither saves nor moves the focus: m_focusedRow still names
// the cleared row, and the caller has to step off it, as HandleClick does.
void RegisterController::RemoveBlankRow() {
  TransactionList& list = List();
  DropTail();
  list.rowNodes[static_cast<std::size_t>(m_focusedRow)] = nullptr;
  Focused().ClearRow();
  --m_lastShownRow;
  list.UpdateBalances();  // the view count without it, for the scroll bar
}

// ---- Commit and save ----------------------------------------------------------------------

bool RegisterController::CommitFocusedRow() {
  TransactionNode* node = RowNode(m_focusedRow);
  // A row without a record has nothing to commit and counts as success.
  if (node == nullptr) return true;
  Focused().GetInput(*node->record);
  // The outcome is read from the row's error state, not from GetInput's result. On an error the
  // focus goes back to the row and the caller must not leave it.
  if (Focused().TakeError()) {
    SetFocusToRecordAndField(-1, -1, -1, -1);
    return false;
  }
  return true;
}

bool RegisterController::BalancesAccepted() {
  // The balances are recalculated with the amounts just committed before the row is asked whether
  // its change was refused.
  List().UpdateBalances();
  return !Focused().BalanceRefused();
}

void RegisterController::ShowFocusedRecord() {
  if (TransactionNode* node = RowNode(m_focusedRow)) Focused().ShowRecord(*node->record);
}

// How many rows down the next record will be after a refill. In the Current view a record marked R
// vanishes, so the one below moves into its row and the step is 0; otherwise it is 1.
int RegisterController::Moved() const {
  const TransactionNode* node = RowNode(m_focusedRow);
  return InCurrentView() && node != nullptr && IsReconciled(*node->record) ? 0 : 1;
}

void RegisterController::SaveFocusedRow() {
  // Fetched before ShowBalances, which can put a different node into this row's slot.
  TransactionNode* focused = RowNode(m_focusedRow);
  ShowFocusedRecord();
  ShowBalances(List().topNode);
  // The walk above skips a record its R mark has just hidden, yet that is the record the
  // save must put in date order.
  if (focused != nullptr) List().rowNodes[static_cast<std::size_t>(m_focusedRow)] = focused;
  Save();
}

void RegisterController::Save() {
  // A failed save has told the user; unsavedChanges stays set so the next save writes it.
  m_lastSaveFailed = !SaveAccount(m_context.account, m_dataFile, m_context.alerts, m_focusedRow);
  m_context.savePending = m_context.account.unsavedChanges;
  // Only the first save that finds the account changed outside captures the typed row; later saves
  // keep that copy until a reload or closing the register clears the flag.
  if (m_context.account.changedOutside && !m_typedRowTaken) {
    m_typedRow = CaptureTypedRow(m_context.account, RowNode(m_focusedRow));
    m_typedRowTaken = true;
  }
}

bool RegisterController::ReloadIfChangedOutside() {
  if (!m_context.account.changedOutside) return false;
  // The typed row moves into a local and the members are reset before the reload, which is handed
  // this controller and may call back into it.
  const std::optional<TypedRow> typed = std::exchange(m_typedRow, std::nullopt);
  m_typedRowTaken = false;
  m_lastSaveFailed = false;
  ReloadChangedAccount(*this, m_context.account, m_dataFile, m_context.alerts, m_context.dates,
                       typed);
  return true;
}

void RegisterController::AccountReloaded() {
  if (m_context.hooks.accountReloaded) m_context.hooks.accountReloaded();
}

// Starts from the current top node, so code that changes topIndex must call LocateTop first.
void RegisterController::Refill() { FillRows(List().topNode); }

void RegisterController::SyncSavePending() {
  m_context.savePending = m_context.account.unsavedChanges;
}

// ---- Events -------------------------------------------------------------------------------

int RegisterController::HandleEvent(GridEvent& event) {
  EntryScope entry(*this);
  EventTypeScope eventType(m_context.eventType, event.type);

  // 1.
  if (event.type == InsertDateEvent) {
    if (m_lastShownRow != -1) Focused().InsertTodaysDate();
    return 0;
  }

  // 2.
  WriteLog("MultiRecords::RunWindowMR m_Focus %i m_EditFocus %i eventMsg.type == %i  KEYBD %i  "
           "MBUTTON %i",
           m_focusedRow, m_focusedField, event.type, static_cast<int>(KeyEvent),
           static_cast<int>(MouseEvent));
  // 1 is the result unless a later step changes it; IsClickTargetValid, for instance, sets it to
  // 0.
  m_result = 1;
  m_context.onLastRecord = ComputeOnLastRecord();
  // Runs before the click or key is handled, so an amount taken from the history is already in the
  // row when leaving it commits the record.
  FillAmountFromHistory(event);

  // 3. Mouse part.
  if (event.type == MouseEvent &&
      (event.buttonCode == ButtonClick || event.buttonCode == ButtonThumb)) {
    // With no account, or no row showing a record, there is nothing to click or scroll.
    if (!m_context.account.accountOpen || m_lastShownRow == -1) return 0;
    bool goOnAsKey = false;
    const int result = HandleClick(event, goOnAsKey);
    if (!goOnAsKey) return result;
    // HandleClick has rewritten the click as a Down key. The slot still holds the mouse type, and
    // the commit that follows has to see a key event.
    m_context.eventType = event.type;
  }

  // 4. Key part.
  return HandleKey(event);
}

int RegisterController::HandleKey(GridEvent& event) {
  // a.
  m_focusedField = Focused().focusedField();
  // b. Nothing while no account is open or the blank last row holds a partial entry.
  if (event.type == KeyEvent && !CheckBlankLastRecord()) return 1;
  // c.
  if (event.type == MouseEvent || m_lastShownRow == -1) {
    // Mouse events other than a click or the thumb end here, as do keys while no row shows a
    // record.
    UpdateScrollRange();
    return 0;
  }

  // d.
  bool done = true;
  // The row handles what stays within it; an exit code tells the controller which move between
  // rows or fields is left to do.
  switch (Focused().HandleEvent(event)) {
    case RowExitDown: done = LineDown(event); break;        // 5.
    case RowExitUp: done = LineUp(-1); break;               // 6.
    case RowExitUpToLastField: done = LineUp(DepositField); break;
    case RowExitPageDown: done = PageDown(); break;         // 7.
    case RowExitPageUp: done = PageUp(); break;             // 8.
    case RowExitFirstRecord: done = FirstRecord(); break;
    case RowExitLastRecord: done = LastRecord(); break;
    case RowExitDateLeft: done = DateLeft(); break;         // 9.
    case RowExitNextField: done = NextField(); break;       // 10.
    case RowExitAmountError:                                // 11.
      SetFocusToRecordAndField(-1, -1, -1, -1);
      break;
    default: break;                                         // 12.
  }
  // A handler that returns false ends the event with 0, without touching the scroll bar.
  if (!done) return 0;
  UpdateScrollRange();
  return m_result;
}

// ---- Quick entry --------------------------------------------------------------------------

void RegisterController::FillAmountFromHistory(const GridEvent& event) {
  if (!m_context.account.accountOpen || m_lastShownRow == -1) return;
  m_quickEntry.FillAmountFromHistory(event, m_focusedRow);
}

bool RegisterController::QuickKey(int index, char key) {
  // False lets the field take the character as typed.
  if (!m_context.account.accountOpen || m_lastShownRow == -1) return false;
  return m_quickEntry.Key(index, key);
}

void RegisterController::CompleteDescription(int index) {
  if (!m_context.account.accountOpen || m_lastShownRow == -1) return;
  m_quickEntry.CompleteDescription(index);
}

void RegisterController::ForgetRecord(const TransactionRecord& record) {
  m_quickEntry.ForgetRecord(record);
}

void RegisterController::RebuildDescriptionIndex() { m_quickEntry.RebuildDescriptionIndex(); }

void RegisterController::RecordsChanged(const std::vector<TransactionRecord>& leaving,
                                        const std::vector<TransactionRecord>& joining) {
  // Both sets are passed in one call together with the list, so an edited record can leave under
  // its old values and join under its new ones.
  Descriptions().Change(leaving, joining, List());
}

void RegisterController::RecordsJoined(const std::vector<TransactionNode*>& nodes) {
  std::vector<TransactionRecord> joining;
  joining.reserve(nodes.size());
  // The index is given copies of the records' values, not the nodes.
  for (const TransactionNode* node : nodes) joining.push_back(*node->record);
  RecordsChanged({}, joining);
}

void RegisterController::ShowImported(const std::vector<TransactionNode*>& added) {
  TransactionList& list = List();
  // The added nodes must already be linked into the list: the sums here and the search below both
  // walk it.
  list.UpdateBalances();
  RecordsJoined(added);
  // The first added record the view shows: a set, since a long account has many records
  // before it and an import many records.
  const std::unordered_set<const TransactionNode*> addedNodes(added.begin(), added.end());
  int index = -1;
  int position = 0;
  for (const TransactionNode* node = list.head; node != nullptr && index < 0; node = node->next) {
    // Only visible records are counted, because topIndex counts positions in the view. With a
    // visible, a hidden and then an added visible record, the added one gets index 1.
    if (!list.IsVisible(*node)) continue;
    if (addedNodes.count(node) != 0) index = position;
    ++position;
  }
  // The view hides every added record, so the last page is shown with the focus on its last
  // record.
  if (index < 0) {
    list.topIndex = list.PageEndIndex();
    list.LocateTop(list.topIndex);
    FillRows(list.topNode);
    SetFocusToRecordAndField(m_lastShownRow, DateField, -1, -1);
    UpdateScrollRange();
    return;
  }
  // The top never goes past the start of the last page. With index 52 and PageEndIndex 50 the top
  // becomes 50 and the focus goes to row 2; with index 20 the record itself is at the top, in row
  // 0.
  list.topIndex = std::min(index, list.PageEndIndex());
  list.LocateTop(list.topIndex);
  FillRows(list.topNode);
  SetFocusToRecordAndField(index - list.topIndex, DateField, -1, -1);
  UpdateScrollRange();
  UpdateScrollPosition();
}

// ---- Scroll bar ---------------------------------------------------------------------------

void RegisterController::UpdateScrollRange() {
  const int viewCount = List().viewCount;
  m_context.grid.SetScrollRange(0, viewCount - 1, false);
  // Positions count from 0, so a view of 30 records has 29 as its maximum.
  m_scrollMaximum = viewCount - 1;
  UpdateScrollPosition();
}

void RegisterController::UpdateScrollPosition() {
  // The thumb shows where the focused record is in the view.
  const TransactionList& list = List();
  // With topIndex 10 and the focus in row 3 the thumb stands at 13. In a view shorter than a page
  // the row number alone is the position.
  const int position = list.viewCount >= PageRows ? list.topIndex + m_focusedRow : m_focusedRow;
  m_context.grid.SetScrollPosition(position, true);
}

// ---- Selection services -------------------------------------------------------------------

int RegisterController::FocusedIndex() {
  // The clamp keeps Field from being asked for a field outside the row.
  return Focused().Field(std::clamp(m_focusedField, 0, GridFieldCount - 1)).index();
}

void RegisterController::SelectRange(int start, int end) {
  m_context.grid.SetSelection(FocusedIndex(), start, end);
}

bool RegisterController::GetSelection(int& start, int& end) {
  m_context.grid.GetSelection(FocusedIndex(), start, end);
  // A bare caret has start equal to end and counts as no selection.
  return start < end;
}

bool RegisterController::GetSelectedText(int& start, int& end, std::string& text) {
  text.clear();
  if (!GetSelection(start, end)) return false;
  const std::string whole = GetFieldText();
  // The text read back may end before the selection starts, and substr throws when start lies
  // beyond the end. An end past the text needs no test, since substr cuts the length short.
  if (start < 0 || static_cast<std::size_t>(start) >= whole.size()) return false;
  text = whole.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
  return !text.empty();
}

std::string RegisterController::GetFieldText() {
  return m_context.grid.GetText(FocusedIndex(), FieldTextChars);
}

int RegisterController::SelectionEnd() {
  int start = 0;
  int end = 0;
  m_context.grid.GetSelection(FocusedIndex(), start, end);
  return end;
}

}  // namespace tallyfold

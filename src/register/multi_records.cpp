#include "register/multi_records.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "register/quick_keys.h"
#include "register/row_texts.h"
#include "store/account_file.h"
#include "store/data_file.h"
#include "store/diagnostic_log.h"
#include "store/outside_change.h"
#include "values/dates.h"
#include "values/money.h"

namespace tallyfold {
namespace {

constexpr int LastRow = GridRows - 1;  // 18, also the rows of one page
constexpr int PageRows = GridRows - 1;
constexpr int BalanceBoxRow = GridRows;
constexpr int GridControlCount = GridRows * MAX_FLD + 2;

// The kind of event being handled, for the one-amount rule of a commit; commands that check
// the rows run with none.
class EventTypeScope {
 public:
  EventTypeScope(std::int32_t& slot, std::int32_t type) : m_slot(slot) { m_slot = type; }
  ~EventTypeScope() { m_slot = 0; }
  EventTypeScope(const EventTypeScope&) = delete;
  EventTypeScope& operator=(const EventTypeScope&) = delete;

 private:
  std::int32_t& m_slot;
};

}  // namespace

// Around each of the register's events and checks: a save that found the account changed
// outside is followed by the reload once the event is done with the list it had.
class MultiRecords::EntryScope {
 public:
  explicit EntryScope(MultiRecords& reg) : m_reg(reg) { ++m_reg.m_entryDepth; }
  ~EntryScope() {
    if (--m_reg.m_entryDepth == 0) m_reg.ReloadIfChangedOutside();
  }
  EntryScope(const EntryScope&) = delete;
  EntryScope& operator=(const EntryScope&) = delete;

 private:
  MultiRecords& m_reg;
};

MultiRecords::MultiRecords(GridView& grid, Alerts& alerts, DateConverter& dates,
                           AccountState& account, DataFile& dataFile, RegisterHooks hooks)
    : m_context{grid, alerts, dates, account, std::move(hooks)},
      m_dataFile(dataFile),
      m_endingBox(grid, EndingBalanceBoxId, BalanceKind, m_context.hooks.systemErrors),
      m_openingBox(grid, OpeningBalanceBoxId, BalanceKind, m_context.hooks.systemErrors) {
  m_context.descriptions = &m_descriptions;
  m_EditR.reserve(GridRows);
  for (int row = 0; row < GridRows; ++row) {
    m_EditR.emplace_back(m_context, GridBaseId + MAX_FLD * row);
  }
}

TransactionList& MultiRecords::List() const { return m_context.account.list; }

TransactionNode* MultiRecords::RowNode(int row) const {
  if (row < 0 || row >= GridRows) return nullptr;
  return List().rowNodes[static_cast<std::size_t>(row)];
}

bool MultiRecords::InCurrentView() const { return List().view == ViewFilter::Current; }

bool MultiRecords::ComputeOnLastRecord() const {
  const TransactionNode* node = RowNode(m_Focus_);
  if (node == nullptr || node != List().tail) return false;
  return m_Focus_ == LastRow || RowNode(m_Focus_ + 1) == nullptr;
}

// ---- Grid display -------------------------------------------------------------------------

void MultiRecords::setFields(TransactionNode* node) {
  TransactionList& list = List();
  const bool fromTop = node == list.topNode;
  // An account just opened or created: its history for quick entry.
  if (!m_descriptions.built() && list.head != nullptr) m_descriptions.Rebuild(list);

  // 1. The record being edited goes to its place in date order.
  list.ReorderEditedRecord(m_Focus_);
  if (fromTop) node = list.topNode;

  // 2.
  m_countDisplayed = -1;
  list.rowNodes.fill(nullptr);
  list.RecomputeBalances();
  if (list.viewCount < PageRows && list.topIndex > 0) {
    // Less than a page in view starts at the first record; the focus keeps its record.
    m_Focus_ = std::min(m_Focus_ + list.topIndex, LastRow);
    list.topIndex = 0;
    list.LocateTop(0);
    node = list.topNode;
  }

  // 3. Consecutive records of the view from the node, then empty rows.
  for (int row = 0; row < GridRows; ++row) {
    while (node != nullptr && !list.IsVisible(*node)) node = node->next;
    EditRecord& rowEdit = EditR(row);
    if (node != nullptr) {
      list.rowNodes[static_cast<std::size_t>(row)] = node;
      rowEdit.ShowRecord(*node->record);
      rowEdit.ShowBalance(node->balance);
      m_countDisplayed = row;
      node = node->next;
    } else if (row > 0) {
      rowEdit.ClearRow();
      list.rowNodes[static_cast<std::size_t>(row)] = nullptr;
    } else {
      // A view with nothing to show gets a blank record to type into.
      TransactionNode* blank = list.AppendBlank();
      list.RecomputeBalances();
      list.rowNodes[0] = blank;
      rowEdit.ShowRecord(*blank->record);
      rowEdit.ShowBalance(blank->balance);
      m_countDisplayed = 0;
      list.topNode = blank;
      list.topIndex = list.viewCount - 1;
      m_EditFocus_ = 1;
    }
  }

  // 4.
  ShowBalanceBoxes();
}

void MultiRecords::ShowBalances(TransactionNode* node) {
  TransactionList& list = List();
  list.RecomputeBalances();
  for (int row = 0; row < GridRows; ++row) {
    while (node != nullptr && !list.IsVisible(*node)) node = node->next;
    if (node == nullptr) break;
    list.rowNodes[static_cast<std::size_t>(row)] = node;
    EditR(row).ShowBalance(node->balance);
    node = node->next;
  }
  ShowBalanceBoxes();
}

void MultiRecords::ShowFooterBalances() {
  List().RecomputeBalances();
  ShowBalanceBoxes();
}

void MultiRecords::ShowBalanceBoxes() {
  m_endingBox.SetText(money::FormatBalance(List().endingBalance));
  m_openingBox.SetText(money::FormatBalance(List().openingBalance));
}

void MultiRecords::ClearAll() {
  for (auto& row : m_EditR) row.ClearRow();
  m_endingBox.Clear();
  m_openingBox.Clear();
}

// ---- Focus --------------------------------------------------------------------------------

void MultiRecords::SetFocusToRecordAndField(int focusRecord, int focusField, int onRectifiedField,
                                            int iChangeFocus) {
  // 1.
  WriteLog("MultiRecords::SetFocusToRecordAndField focusRecord %i focusField %i "
           "onRectifiedField %i iChangeFocus %i",
           focusRecord, focusField, onRectifiedField, iChangeFocus);
  WriteLog("MultiRecords::SetFocusToRecordAndField m_Focus %i m_EditFocus %i "
           "g_count_rec_displayed %i",
           m_Focus_, m_EditFocus_, m_countDisplayed);
  // No row shows a record yet (or any more): there is nothing to focus.
  if (m_countDisplayed == -1) return;

  // 2.
  if (focusRecord != -1) m_Focus_ = std::clamp(focusRecord, 0, LastRow);
  if (m_Focus_ > m_countDisplayed) {
    // 3. A row below the last record: the last record's row.
    m_Focus_ = m_countDisplayed;
    if (!(onRectifiedField == 'R' && iChangeFocus != 0)) m_EditFocus_ = 1;
    Focused().SetRecordFocus(m_EditFocus_);
  } else {
    // 4.
    if (focusField != -1) m_EditFocus_ = focusField;
    Focused().SetRecordFocus(focusField);
    m_EditFocus_ = Focused().m_FocusField();
  }
}

void MultiRecords::PlaceFocus(int row, int field) {
  if (m_countDisplayed == -1) return;
  m_Focus_ = std::clamp(row, 0, LastRow);
  if (m_Focus_ > m_countDisplayed) {
    m_Focus_ = m_countDisplayed;
    Focused().SetFocusField(DateField);
    m_EditFocus_ = DateField;
  } else {
    if (field != -1) Focused().SetFocusField(field);
    m_EditFocus_ = Focused().m_FocusField();
  }
}

void MultiRecords::ResetAllFocusFields(int row) {
  if (row != -1) m_Focus_ = std::clamp(row, 0, LastRow);
  for (auto& rowEdit : m_EditR) rowEdit.ResetFocusField();
}

// ---- Row checks ---------------------------------------------------------------------------

int MultiRecords::RowDateState(int row) {
  if (row < 0 || row >= GridRows) return DateInvalid;
  EditR(row).CheckDate();
  return EditR(row).dateState();
}

int MultiRecords::ValidateRowDate(int row) {
  if (row < 0 || row >= GridRows) return DateInvalid;
  EditR(row).ValidateDate();
  return EditR(row).dateState();
}

bool MultiRecords::ValidateAllRows() {
  // 1.
  if (!m_context.account.accountOpen) return true;
  // 2.
  if (ValidateRowDate(m_Focus_) == DateInvalid) {
    SetFocusToRecordAndField(-1, -1, -1, -1);
    return false;
  }
  // 3.
  for (int row = 0; row < GridRows; ++row) {
    TransactionNode* node = RowNode(row);
    if (node == nullptr) return true;
    if (EditR(row).GetInput(*node->record) != 0) {
      SetFocusToRecordAndField(-1, -1, -1, -1);
      return false;
    }
  }
  // 4.
  return true;
}

void MultiRecords::ResetFocusedDateState() { Focused().SetDateState(DateInvalid); }

bool MultiRecords::TakeFocusedError() { return Focused().TakeError(); }

// ---- The blank last record ----------------------------------------------------------------

bool MultiRecords::CheckBlankLastRecord() {
  // 1.
  if (!m_context.account.accountOpen) return false;
  // 2.
  const TransactionNode* node = RowNode(m_Focus_);
  if (node == nullptr || node != List().tail || RowDateState(m_Focus_) != DateEmpty ||
      Focused().IsRecordEmpty()) {
    return true;
  }
  // 3. Something typed but no date.
  ValidateRowDate(m_Focus_);
  return false;
}

bool MultiRecords::RemoveBlankLastRecord() {
  // 1.
  if (!m_context.account.accountOpen) return true;
  TransactionNode* node = RowNode(m_Focus_);
  if (node == nullptr || node != List().tail || RowDateState(m_Focus_) != DateEmpty) return true;
  // 2. A partial entry: the commit tells the user its date is missing.
  if (!Focused().IsRecordEmpty()) {
    Focused().GetInput(*node->record);
    return false;
  }
  // 3.
  TransactionList& list = List();
  const bool onRowZero = m_Focus_ == 0;
  DropTail();
  list.rowNodes[static_cast<std::size_t>(m_Focus_)] = nullptr;
  Focused().ClearRow();
  if (m_Focus_ > 0) --m_Focus_;
  m_countDisplayed = m_Focus_;
  Focused().SetFocusField(DateField);
  m_EditFocus_ = DateField;
  list.RecomputeBalances();
  Save();
  if (onRowZero) {
    // Row 0 keeps showing a record: the one before, or a fresh blank one in an empty view.
    if (list.topIndex > 0) --list.topIndex;
    list.LocateTop(list.topIndex);
    Refill();
  }
  return true;
}

void MultiRecords::DropTail() {
  TransactionList& list = List();
  if (list.tail == nullptr) return;
  // The row looked blank, but the record may hold what an earlier commit saved (a date, or
  // a mark): its removal has to reach the file as well.
  TransactionRecord blank;
  std::memset(&blank, 0, sizeof blank);
  if (std::memcmp(list.tail->record, &blank, sizeof blank) != 0) {
    m_context.account.unsavedChanges = true;
    m_context.savePending = true;
  }
  m_descriptions.Remove(*list.tail->record, list, list.tail->record);
  list.RemoveTail();
}

void MultiRecords::RemoveBlankRow() {
  TransactionList& list = List();
  DropTail();
  list.rowNodes[static_cast<std::size_t>(m_Focus_)] = nullptr;
  Focused().ClearRow();
  --m_countDisplayed;
  list.RecomputeBalances();  // the view count without it, for the scroll bar
}

// ---- Commit and save ----------------------------------------------------------------------

bool MultiRecords::CommitFocusedRow() {
  TransactionNode* node = RowNode(m_Focus_);
  if (node == nullptr) return true;
  Focused().GetInput(*node->record);
  if (Focused().TakeError()) {
    SetFocusToRecordAndField(-1, -1, -1, -1);
    return false;
  }
  return true;
}

bool MultiRecords::BalancesAccepted() {
  List().RecomputeBalances();
  return !Focused().BalanceRefused();
}

void MultiRecords::ShowFocusedRecord() {
  if (TransactionNode* node = RowNode(m_Focus_)) Focused().ShowRecord(*node->record);
}

int MultiRecords::Moved() const {
  const TransactionNode* node = RowNode(m_Focus_);
  return InCurrentView() && node != nullptr && IsReconciled(*node->record) ? 0 : 1;
}

void MultiRecords::SaveFocusedRow() {
  TransactionNode* focused = RowNode(m_Focus_);
  ShowFocusedRecord();
  ShowBalances(List().topNode);
  // The walk above skips a record its R mark has just hidden, yet that is the record the
  // save must put in date order.
  if (focused != nullptr) List().rowNodes[static_cast<std::size_t>(m_Focus_)] = focused;
  Save();
}

void MultiRecords::Save() {
  // A failed save has told the user; unsavedChanges stays set so the next save writes it.
  m_lastSaveFailed = !SaveAccount(m_context.account, m_dataFile, m_context.alerts, m_Focus_);
  m_context.savePending = m_context.account.unsavedChanges;
  if (m_context.account.changedOutside && !m_typedRowTaken) {
    m_typedRow = CaptureTypedRow(m_context.account, RowNode(m_Focus_));
    m_typedRowTaken = true;
  }
}

bool MultiRecords::ReloadIfChangedOutside() {
  if (!m_context.account.changedOutside) return false;
  const std::optional<TypedRow> typed = std::exchange(m_typedRow, std::nullopt);
  m_typedRowTaken = false;
  m_lastSaveFailed = false;
  ReloadChangedAccount(*this, m_context.account, m_dataFile, m_context.alerts, m_context.dates,
                       typed);
  return true;
}

void MultiRecords::AccountReloaded() {
  if (m_context.hooks.accountReloaded) m_context.hooks.accountReloaded();
}

void MultiRecords::Refill() { setFields(List().topNode); }

void MultiRecords::SyncSavePending() {
  m_context.savePending = m_context.account.unsavedChanges;
}

// ---- Events -------------------------------------------------------------------------------

int MultiRecords::RunWindowMR(eventMsg& event) {
  EntryScope entry(*this);
  EventTypeScope eventType(m_context.eventType, event.type);

  // 1.
  if (event.type == INSERT_DATE) {
    if (m_countDisplayed != -1) Focused().setDateField();
    return 0;
  }

  // 2.
  WriteLog("MultiRecords::RunWindowMR m_Focus %i m_EditFocus %i eventMsg.type == %i  KEYBD %i  "
           "MBUTTON %i",
           m_Focus_, m_EditFocus_, event.type, static_cast<int>(KEYBD),
           static_cast<int>(MBUTTON));
  m_result = 1;
  m_context.onLastRecord = ComputeOnLastRecord();
  FillAmountFromHistory(event);

  // 3. Mouse part.
  if (event.type == MBUTTON &&
      (event.buttonCode == ButtonClick || event.buttonCode == ButtonThumb)) {
    // With no account, or no row showing a record, there is nothing to click or scroll.
    if (!m_context.account.accountOpen || m_countDisplayed == -1) return 0;
    bool goOnAsKey = false;
    const int result = ClickPart(event, goOnAsKey);
    if (!goOnAsKey) return result;
    m_context.eventType = event.type;
  }

  // 4. Key part.
  return KeyPart(event);
}

bool MultiRecords::IsClickTargetValid(eventMsg& event) {
  const int row = event.m_FieldNumber / MAX_FLD;
  const int field = event.m_FieldNumber % MAX_FLD;
  // 2. (first, so that no balance cell or box ever takes the focus)
  if (row >= BalanceBoxRow || field == BalanceField) {
    m_result = 0;
    return false;
  }
  // 1. Two or more rows below the last record.
  if (row > m_countDisplayed + 1) return m_result != 0;
  // 3. A row that shows a record.
  if (row < m_countDisplayed + 1) {
    RemoveBlankLastRecord();
    return true;
  }
  // 4. The first empty row: as Down in the last record. A focused row elsewhere is saved and
  // put in date order first, so the Down commits and saves the last record only.
  if (m_Focus_ != m_countDisplayed) {
    if (m_context.account.unsavedChanges) SaveFocusedRow();
    Refill();
  }
  event.type = KEYBD;
  event.buttonCode = 0;
  event.keyCode = KeyLineDown;
  event.unused1 = -1;
  event.unused2 = -1;
  m_Focus_ = m_countDisplayed;
  m_EditFocus_ = DateField;
  Focused().SetFocusField(DateField);
  m_result = 0;
  m_context.onLastRecord = ComputeOnLastRecord();
  return false;
}

int MultiRecords::ClickPart(eventMsg& event, bool& goOnAsKey) {
  const bool click = event.buttonCode == ButtonClick;
  if (click && (event.m_FieldNumber < 0 || event.m_FieldNumber >= GridControlCount)) return 0;
  const int row = event.m_FieldNumber / MAX_FLD;
  const int field = event.m_FieldNumber % MAX_FLD;
  AccountState& account = m_context.account;

  // a. The focused field itself: the edit control places the caret.
  if (click && row == m_Focus_ && field == m_EditFocus_) return 1;

  // b. Another field of the focused row.
  if (click && row == m_Focus_) {
    const int v = RowDateState(m_Focus_);
    if (v == DateInvalid || v == DateEmpty) {
      ValidateRowDate(m_Focus_);
      return 0;
    }
    if (!CommitFocusedRow()) return 0;
    ShowFocusedRecord();
    if (!BalancesAccepted()) {
      SetFocusToRecordAndField(-1, -1, -1, -1);
      return 0;
    }
    if (!IsClickTargetValid(event)) {
      SetFocusToRecordAndField(-1, -1, -1, -1);
      return 1;
    }
    if (!CommitFocusedRow()) return 0;
    ShowFocusedRecord();
    if (account.unsavedChanges) {
      if (!CommitFocusedRow()) return 0;
      ShowFocusedRecord();
    }
    m_Focus_ = row;
    m_EditFocus_ = field;
    SetFocusToRecordAndField(row, field, -1, -1);
    return 0;
  }

  // c. Another row, or the thumb: the focused row is left.
  const int v = RowDateState(m_Focus_);
  if (v == DateInvalid) {
    ValidateRowDate(m_Focus_);
    return 0;
  }
  if (v == DateValid) {
    if (!CommitFocusedRow()) return 0;
    ShowFocusedRecord();
    if (!BalancesAccepted()) {
      SetFocusToRecordAndField(-1, -1, -1, -1);
      return 0;
    }
  }
  if (v == DateEmpty) {
    if (!m_context.onLastRecord) {
      // An existing record may not lose its date.
      ValidateRowDate(m_Focus_);
      return 0;
    }
    if (m_Focus_ == 0) {
      if (!CheckBlankLastRecord()) return 0;
    } else {
      if (!Focused().IsRecordEmpty()) {
        ValidateRowDate(m_Focus_);
        return 0;
      }
      RemoveBlankRow();
      --m_Focus_;
    }
  }

  // d. The main window scrolls. The row left is saved and put in date order first, as any
  // move to another row does; the main window shows a short view without a refill.
  if (!click) {
    if (account.unsavedChanges) SaveFocusedRow();
    Refill();
    return 1;
  }

  // e.
  if (!IsClickTargetValid(event)) {
    if (event.type == KEYBD) {
      SetFocusToRecordAndField(-1, -1, -1, -1);
      goOnAsKey = true;
    }
    return 0;
  }

  // f.
  if (!CommitFocusedRow()) return 0;
  TransactionNode* committed = RowNode(m_Focus_);
  const int mark = committed != nullptr && IsReconciled(*committed->record) ? 'R' : 0;
  // In the Current view a record marked R vanishes at the next refill.
  const bool hidden = InCurrentView() && mark == 'R';
  int c = 0;
  if (!hidden) {
    Refill();
    SetFocusToRecordAndField(row, field, -1, -1);
  }
  // The R record above the target is about to vanish, so the target moves up one row.
  if (hidden && m_Focus_ < row && m_countDisplayed >= row) c = 1;
  SetFocusToRecordAndField(row, field, mark, c);
  if (hidden) {
    m_Focus_ -= c;
    SetFocusToRecordAndField(m_Focus_, m_EditFocus_, mark, c);
  }

  // g.
  if (account.unsavedChanges) {
    TransactionNode* node = RowNode(m_Focus_);
    if (node != nullptr) {
      Focused().GetInput(*node->record);
      Focused().TakeError();  // not tested here
      Focused().ShowRecord(*node->record);
    }
    ShowBalances(List().topNode);
    // The record the click's commit hid is the one to put in date order.
    TransactionNode* shown = RowNode(m_Focus_);
    if (hidden) List().rowNodes[static_cast<std::size_t>(m_Focus_)] = committed;
    Save();
    if (hidden) List().rowNodes[static_cast<std::size_t>(m_Focus_)] = shown;
    if (Focused().m_FocusField() == MarkField) {
      if (InCurrentView()) {
        Refill();
      } else {
        ShowFooterBalances();
      }
    }
  }

  // h.
  SetFocusToRecordAndField(-1, -1, -1, -1);
  if (!hidden) {
    m_Focus_ = row;
    m_EditFocus_ = field;
    SetFocusToRecordAndField(row, field, mark, c);
  }
  Refill();
  // The record left was the last one shown and has just vanished: the row above has it now.
  if (m_Focus_ > m_countDisplayed) SetFocusToRecordAndField(-1, -1, -1, -1);
  UpdateScrollRange();
  return 0;
}

int MultiRecords::KeyPart(eventMsg& event) {
  // a.
  m_EditFocus_ = Focused().m_FocusField();
  // b. Nothing while no account is open or the blank last row holds a partial entry.
  if (event.type == KEYBD && !CheckBlankLastRecord()) return 1;
  // c.
  if (event.type == MBUTTON || m_countDisplayed == -1) {
    UpdateScrollRange();
    return 0;
  }

  // d.
  bool done = true;
  switch (Focused().RunWindow(event)) {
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
  if (!done) return 0;
  UpdateScrollRange();
  return m_result;
}

// 5. One row down.
bool MultiRecords::LineDown(const eventMsg& event) {
  TransactionList& list = List();
  AccountState& account = m_context.account;
  if (!CommitFocusedRow()) return false;
  const int moved = Moved();

  if (m_Focus_ == LastRow) {
    Refill();
    if (EditR(LastRow).dateState() != DateInvalid) {
      if (account.unsavedChanges) {
        if (TransactionNode* node = RowNode(LastRow)) {
          EditR(LastRow).ShowRecord(*node->record);
          EditR(LastRow).ShowBalance(node->balance);
        }
        Save();
      }
      if (RowNode(LastRow) != nullptr) ++list.topIndex;
      list.LocateTop(list.topIndex);
      Refill();
      if (RowNode(LastRow) == nullptr) {
        // The view ended: the blank new record below the last one.
        list.AppendBlank();
        Refill();
        m_EditFocus_ = DateField;
        list.LocateTop(list.topIndex);
      }
    }
  } else if (m_countDisplayed > m_Focus_ || Focused().dateState() != DateInvalid) {
    if (account.unsavedChanges) {
      SaveFocusedRow();
      if (InCurrentView() && moved == 0) Refill();
    }
    m_Focus_ = std::min(m_Focus_ + moved, LastRow);
    if (RowNode(m_Focus_) == nullptr) {
      // Below the last record: the blank new record, with the caret in its date.
      list.AppendBlank();
      Refill();
      m_EditFocus_ = DateField;
      SetFocusToRecordAndField(m_Focus_, DateField, -1, -1);
      return true;
    }
  }
  Refill();
  SetFocusToRecordAndField(m_Focus_, event.keyCode == KeyEnter ? DateField : m_EditFocus_, -1,
                           -1);
  return true;
}

// 6. One row up; toField, when not -1, is the field the focus takes in the row above.
bool MultiRecords::LineUp(int toField) {
  TransactionList& list = List();
  bool moved = true;
  if (m_context.onLastRecord && Focused().dateState() == DateEmpty) {
    // Leaving the blank new record upwards drops it.
    if (m_Focus_ > 0) {
      RemoveBlankRow();
      --m_Focus_;
      Refill();
    } else if (list.topIndex > 0) {
      DropTail();
      --list.topIndex;
      list.LocateTop(list.topIndex);
      Refill();
    } else {
      m_context.grid.Beep();
      moved = false;
    }
  } else {
    if (!CommitFocusedRow()) return false;
    moved = false;
    if (Focused().dateState() != DateInvalid && BalancesAccepted()) {
      if (m_context.account.unsavedChanges) SaveFocusedRow();
      moved = true;
      if (m_Focus_ > 0) {
        --m_Focus_;
        list.LocateTop(list.topIndex);
        Refill();
      } else if (list.topIndex > 0) {
        --list.topIndex;
        list.LocateTop(list.topIndex);
        Refill();
      } else {
        m_context.grid.Beep();
        moved = false;
        list.LocateTop(list.topIndex);
        Refill();
      }
      if (RowNode(0) != nullptr && RowNode(0) == list.tail) m_EditFocus_ = DateField;
    }
  }
  if (moved && toField != -1) m_EditFocus_ = toField;
  SetFocusToRecordAndField(m_Focus_, m_EditFocus_, -1, -1);
  return true;
}

// 7. Page down.
bool MultiRecords::PageDown() {
  TransactionList& list = List();
  if (!CommitFocusedRow()) return false;
  const int moved = Moved();
  if ((m_Focus_ == LastRow || m_countDisplayed > m_Focus_ ||
       Focused().dateState() != DateInvalid) &&
      BalancesAccepted()) {
    if (m_context.account.unsavedChanges) {
      SaveFocusedRow();
      if (InCurrentView() && moved == 0) Refill();
    }
    if (m_countDisplayed < PageRows) {
      // The page is not full: the last record.
      list.LocateTop(list.topIndex);
      Refill();
      m_Focus_ = m_countDisplayed;
      ShowFocusedRecord();
    } else {
      list.topIndex += PageRows;
      list.LocateTop(list.topIndex);
      Refill();
      if (m_Focus_ > m_countDisplayed) m_Focus_ = m_countDisplayed;
    }
    SetFocusToRecordAndField(m_Focus_, DateField, -1, -1);
  }
  return true;
}

// 8. Page up.
bool MultiRecords::PageUp() {
  TransactionList& list = List();
  if (m_context.onLastRecord && Focused().dateState() == DateEmpty) {
    // Leaving the blank new record upwards drops it.
    if (m_Focus_ == 0 && list.topIndex == 0) {
      m_context.grid.Beep();
    } else if (list.topIndex == 0) {
      RemoveBlankRow();
      m_Focus_ = 0;
    } else if (list.topIndex < PageRows) {
      DropTail();
      list.rowNodes[static_cast<std::size_t>(m_Focus_)] = nullptr;
      list.topIndex = 0;
      list.LocateTop(list.topIndex);
      Refill();
      m_Focus_ = std::min(m_Focus_, m_countDisplayed);
    } else {
      list.topIndex -= PageRows;
      DropTail();
      list.LocateTop(list.topIndex);
      Refill();
      m_Focus_ = std::min(m_Focus_, m_countDisplayed);
    }
    SetFocusToRecordAndField(m_Focus_, DateField, -1, -1);
    return true;
  }

  if (!CommitFocusedRow()) return false;
  if (Focused().dateState() != DateInvalid && BalancesAccepted()) {
    if (m_context.account.unsavedChanges) {
      SaveFocusedRow();
      Refill();
    }
    if (list.topIndex < PageRows) {
      if (list.topIndex == 0 && m_Focus_ == 0) {
        m_context.grid.Beep();
        list.LocateTop(list.topIndex);
        Refill();
      } else if (list.topIndex == 0) {
        list.LocateTop(list.topIndex);
        Refill();
        m_Focus_ = 0;
      } else {
        list.topIndex = 0;
        m_Focus_ = 0;
        list.LocateTop(list.topIndex);
        Refill();
      }
    } else {
      list.topIndex -= PageRows;
      list.LocateTop(list.topIndex);
      Refill();
      m_Focus_ = std::min(m_Focus_, m_countDisplayed);
    }
    SetFocusToRecordAndField(m_Focus_, DateField, -1, -1);
  }
  return true;
}

// Ctrl+Home: the first record of the view, with the focus in its date; the row left is
// committed and saved first, as for Page Up. The blank new record left untouched goes.
bool MultiRecords::FirstRecord() {
  TransactionList& list = List();
  if (m_context.onLastRecord && Focused().dateState() == DateEmpty) {
    if (m_Focus_ == 0 && list.topIndex == 0) {
      SetFocusToRecordAndField(m_Focus_, DateField, -1, -1);
      return true;  // the blank record is all the view holds
    }
    DropTail();
    list.rowNodes[static_cast<std::size_t>(m_Focus_)] = nullptr;
  } else {
    if (!CommitFocusedRow()) return false;
    if (Focused().dateState() == DateInvalid || !BalancesAccepted()) return true;
    if (m_context.account.unsavedChanges) SaveFocusedRow();
  }
  list.RecomputeBalances();
  list.topIndex = 0;
  list.LocateTop(0);
  Refill();
  m_Focus_ = 0;
  SetFocusToRecordAndField(0, DateField, -1, -1);
  return true;
}

// Ctrl+End: the last record of the view, on the last page as an account opens, with the focus
// in its date; the row left is committed and saved first, as for Page Down.
bool MultiRecords::LastRecord() {
  TransactionList& list = List();
  if (m_context.onLastRecord && Focused().dateState() == DateEmpty) {
    SetFocusToRecordAndField(-1, -1, -1, -1);
    return true;  // the blank new record below the last one: the end already
  }
  if (!CommitFocusedRow()) return false;
  if (Focused().dateState() == DateInvalid || !BalancesAccepted()) return true;
  if (m_context.account.unsavedChanges) SaveFocusedRow();
  list.RecomputeBalances();
  list.topIndex = list.PageEndIndex();
  list.LocateTop(list.topIndex);
  Refill();
  m_Focus_ = m_countDisplayed;
  SetFocusToRecordAndField(m_Focus_, DateField, -1, -1);
  return true;
}

// 9. The date field was left with a valid date.
bool MultiRecords::DateLeft() {
  if (!CommitFocusedRow()) return false;
  TransactionNode* node = RowNode(m_Focus_);
  if (node != nullptr && Focused().dateState() != DateInvalid && BalancesAccepted() &&
      m_context.account.unsavedChanges) {
    ShowFocusedRecord();
  }
  ShowFocusedRecord();
  // The row's field was moved on by the row itself.
  SetFocusToRecordAndField(-1, -1, -1, -1);
  return true;
}

// 10. The next field of the row.
bool MultiRecords::NextField() {
  if (!CommitFocusedRow()) return false;
  ShowFocusedRecord();
  if (BalancesAccepted()) {
    SetFocusToRecordAndField(-1, -1, -1, -1);
  } else {
    SetFocusToRecordAndField(m_Focus_, m_EditFocus_, -1, -1);
  }
  return true;
}

// ---- Quick entry --------------------------------------------------------------------------

void MultiRecords::FillAmountFromHistory(const eventMsg& event) {
  if (!m_context.account.accountOpen || m_countDisplayed == -1) return;
  EditRecord& row = Focused();
  if (row.m_FocusField() != DescriptionField) return;
  // Only an event that leaves the field: a navigation key, the wheel, the scroll bar, or a
  // click anywhere but into the field itself.
  if (event.type == KEYBD) {
    switch (event.keyCode) {
      case KeyTab: case KeyBackTab: case KeyEnter: case KeyLineUp: case KeyLineDown:
      case KeyPageUp: case KeyPageDown: case KeyFirstRecord: case KeyLastRecord: break;
      default: return;
    }
  } else if (event.type == MBUTTON) {
    if (event.buttonCode == ButtonClick &&
        event.m_FieldNumber == row.Field(DescriptionField).index()) {
      return;
    }
    if (event.buttonCode != ButtonClick && event.buttonCode != ButtonThumb) return;
  } else {
    return;
  }
  const TransactionNode* node = RowNode(m_Focus_);
  if (node == nullptr || IsOpeningBalanceRecord(*node->record)) return;
  GridView& grid = m_context.grid;
  if (!grid.GetText(row.Field(PaymentField).index(), FieldTextChars).empty() ||
      !grid.GetText(row.Field(DepositField).index(), FieldTextChars).empty()) {
    return;
  }
  const std::string text = grid.GetText(row.Field(DescriptionField).index(), FieldTextChars);
  const std::optional<DescriptionIndex::Latest> latest = m_descriptions.Find(text);
  if (!latest) return;
  if (latest->payment != 0.0) {
    row.Field(PaymentField).SetText(money::FormatAmount(latest->payment));
  } else if (latest->deposit != 0.0) {
    row.Field(DepositField).SetText(money::FormatAmount(latest->deposit));
  } else {
    return;
  }
  m_context.account.unsavedChanges = true;
}

bool MultiRecords::QuickKey(int index, char key) {
  if (!m_context.account.accountOpen || m_countDisplayed == -1) return false;
  if (index < 0 || index >= GridRows * MAX_FLD) return false;
  const int field = index % MAX_FLD;
  if (field != DateField && field != NumField) return false;
  GridView& grid = m_context.grid;
  const std::string text = grid.GetText(index, FieldTextChars);
  // The row's record is not another check: its own number does not count.
  const TransactionNode* node = RowNode(index / MAX_FLD);
  const int ownNumber = node != nullptr ? node->record->numValue : 0;
  const QuickKeyResult result =
      field == DateField ? DateFieldKey(key, text, m_context.dates)
                         : NumFieldKey(key, text, m_descriptions.HighestCheckNumber(ownNumber));
  switch (result.kind) {
    case QuickKeyResult::NotQuickKey: return false;
    case QuickKeyResult::Refused: grid.Beep(); return true;
    case QuickKeyResult::NewText: break;
  }
  EditR(index / MAX_FLD).Field(field).ShowText(result.text);
  grid.SetSelection(index, 0, -1);
  if (result.text != text) m_context.account.unsavedChanges = true;
  return true;
}

void MultiRecords::CompleteDescription(int index) {
  if (!m_context.account.accountOpen || m_countDisplayed == -1) return;
  if (index < 0 || index >= GridRows * MAX_FLD || index % MAX_FLD != DescriptionField) return;
  GridView& grid = m_context.grid;
  const std::string text = grid.GetText(index, FieldTextChars + 1);
  if (text.empty() || text.size() > static_cast<std::size_t>(FieldTextChars)) return;
  // Only at the end of the field, with nothing selected.
  int start = 0;
  int end = 0;
  grid.GetSelection(index, start, end);
  if (start != end || end != static_cast<int>(text.size())) return;
  const std::optional<std::string> completion = m_descriptions.Complete(text);
  if (!completion) return;
  EditR(index / MAX_FLD).Field(DescriptionField).ShowText(*completion);
  grid.SetSelection(index, static_cast<int>(text.size()), -1);
}

void MultiRecords::ForgetRecord(const TransactionRecord& record) {
  m_descriptions.Remove(record, List(), &record);
}

void MultiRecords::RebuildDescriptionIndex() {
  if (List().head == nullptr) {
    m_descriptions.Clear();
    return;
  }
  m_descriptions.Rebuild(List());
}

// ---- Checks before commands ---------------------------------------------------------------

bool MultiRecords::CheckForErrors() {
  EntryScope entry(*this);
  AccountState& account = m_context.account;
  // 1.
  if (!account.accountOpen) return true;
  // 2.
  TransactionNode* node = RowNode(m_Focus_);
  if (node != nullptr && !Focused().IsRecordEmpty()) {
    Focused().GetInput(*node->record);
    if (Focused().TakeError()) {
      SetFocusToRecordAndField(-1, -1, -1, -1);
      return false;
    }
  }
  // 3.
  if (account.unsavedChanges) {
    if (!ValidateAllRows()) {
      ResetFocusedDateState();
      return false;
    }
    if (TakeFocusedError()) {
      SetFocusToRecordAndField(-1, -1, -1, -1);
      return false;
    }
    Save();
    Refill();
    // A command must not run over changes the file did not take (it could drop them).
    if (account.unsavedChanges) return false;
  }
  // 4.
  return true;
}

bool MultiRecords::CheckBeforeCommand() {
  EntryScope entry(*this);
  AccountState& account = m_context.account;
  m_lastSaveFailed = false;
  // 1.
  if (!RemoveBlankLastRecord()) return false;
  // 2.
  if (!CheckForErrors()) {
    WriteLog("CheckForErrors( hWnd )");
    // A change refused on the balance limit cannot be saved as it is: closing may drop it
    // after asking, as after a save that failed.
    if (Focused().BalanceRefused()) m_lastSaveFailed = true;
    return false;
  }
  // 3.
  if (account.unsavedChanges) {
    if (!ValidateAllRows()) return false;
    Save();
    if (account.unsavedChanges) return false;
  }
  // 4.
  return true;
}

bool MultiRecords::CheckForErrorBeforeFind() {
  EntryScope entry(*this);
  AccountState& account = m_context.account;
  // 1. No account open refuses; an untouched blank last row stays.
  if (!CheckBlankLastRecord()) return false;
  // 2.
  if (!CheckForErrors()) {
    WriteLog("CheckForErrorBeforeFind - CheckForErrors( hWnd )");
    return false;
  }
  // 3.
  if (account.unsavedChanges) {
    if (!ValidateAllRows()) return false;
    Save();
    Refill();
    if (account.unsavedChanges) return false;
  }
  // 4.
  return true;
}

void MultiRecords::RefreshRegister(bool withFocus) {
  if (!m_context.account.accountOpen) return;
  List().LocateTop(List().topIndex);
  Refill();
  if (withFocus) SetFocusToRecordAndField(-1, -1, -1, -1);
  UpdateScrollRange();
}

void MultiRecords::CloseRegister() {
  ClearAll();
  List().rowNodes.fill(nullptr);
  if (m_context.hooks.updateTitleWithoutAccount) m_context.hooks.updateTitleWithoutAccount();
  if (m_context.hooks.accountClosed) m_context.hooks.accountClosed();
  List().ClearList();
  // The history belongs to the account that was open, and so does what its files looked like.
  m_context.account.history.Clear();
  ForgetFileStamps(m_context.account);
  m_context.account.changedOutside = false;
  m_typedRow.reset();
  m_typedRowTaken = false;
  m_descriptions.Clear();
  m_context.account.accountOpen = false;
  List().viewCount = 0;
  m_countDisplayed = -1;
  m_context.savePending = false;
  m_Focus_ = 0;
  m_EditFocus_ = DateField;
  UpdateScrollRange();
}

// ---- Scroll bar ---------------------------------------------------------------------------

void MultiRecords::UpdateScrollRange() {
  const int viewCount = List().viewCount;
  m_context.grid.SetScrollRange(0, viewCount - 1, false);
  m_maxSlideValue = viewCount - 1;
  UpdateScrollPosition();
}

void MultiRecords::UpdateScrollPosition() {
  // The thumb shows where the focused record is in the view.
  const TransactionList& list = List();
  const int position = list.viewCount >= PageRows ? list.topIndex + m_Focus_ : m_Focus_;
  m_context.grid.SetScrollPosition(position, true);
}

// ---- Selection services -------------------------------------------------------------------

int MultiRecords::FocusedIndex() {
  return Focused().Field(std::clamp(m_EditFocus_, 0, MAX_FLD - 1)).index();
}

void MultiRecords::SelectRange(int start, int end) {
  m_context.grid.SetSelection(FocusedIndex(), start, end);
}

bool MultiRecords::GetSelection(int& start, int& end) {
  m_context.grid.GetSelection(FocusedIndex(), start, end);
  return start < end;
}

bool MultiRecords::GetSelectedText(int& start, int& end, std::string& text) {
  text.clear();
  if (!GetSelection(start, end)) return false;
  const std::string whole = GetFieldText();
  if (start < 0 || static_cast<std::size_t>(start) >= whole.size()) return false;
  text = whole.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
  return !text.empty();
}

std::string MultiRecords::GetFieldText() {
  return m_context.grid.GetText(FocusedIndex(), FieldTextChars);
}

int MultiRecords::SelectionEnd() {
  int start = 0;
  int end = 0;
  m_context.grid.GetSelection(FocusedIndex(), start, end);
  return end;
}

}  // namespace tallyfold

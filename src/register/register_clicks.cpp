// The register's clicks: into the focused field, another field of the focused row, another
// row, or the scroll bar's thumb. The row left is checked and committed first; a click on the
// first empty row below the last record goes on as Down in the last record.
#include "register/register_controller.h"

#include "register/row_texts.h"
#include "store/account_file.h"

namespace tallyfold {

bool RegisterController::IsClickTargetValid(GridEvent& event) {
  const int row = event.fieldIndex / GridFieldCount;
  const int field = event.fieldIndex % GridFieldCount;
  // 2. (first, so that no balance cell or box ever takes the focus)
  if (row >= BalanceBoxRow || field == BalanceField) {
    m_result = 0;
    return false;
  }
  // 1. Two or more rows below the last record.
  if (row > m_lastShownRow + 1) return m_result != 0;
  // 3. A row that shows a record.
  if (row < m_lastShownRow + 1) {
    RemoveBlankLastRecord();
    return true;
  }
  // 4. The first empty row: as Down in the last record. A focused row elsewhere is saved and
  // put in date order first, so the Down commits and saves the last record only.
  if (m_focusedRow != m_lastShownRow) {
    if (m_context.account.unsavedChanges) SaveFocusedRow();
    Refill();
  }
  event.type = KeyEvent;
  event.buttonCode = 0;
  event.keyCode = KeyLineDown;
  event.unused1 = -1;
  event.unused2 = -1;
  m_focusedRow = m_lastShownRow;
  m_focusedField = DateField;
  Focused().SetFocusField(DateField);
  m_result = 0;
  m_context.onLastRecord = ComputeOnLastRecord();
  return false;
}

int RegisterController::HandleClick(GridEvent& event, bool& goOnAsKey) {
  const bool click = event.buttonCode == ButtonClick;
  if (click && (event.fieldIndex < 0 || event.fieldIndex >= GridControlCount)) return 0;
  const int row = event.fieldIndex / GridFieldCount;
  const int field = event.fieldIndex % GridFieldCount;
  AccountState& account = m_context.account;

  // a. The focused field itself: the edit control places the caret.
  if (click && row == m_focusedRow && field == m_focusedField) return 1;

  // b. Another field of the focused row.
  if (click && row == m_focusedRow) {
    const int v = RowDateState(m_focusedRow);
    if (v == DateInvalid || v == DateEmpty) {
      ValidateRowDate(m_focusedRow);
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
    m_focusedRow = row;
    m_focusedField = field;
    SetFocusToRecordAndField(row, field, -1, -1);
    return 0;
  }

  // c. Another row, or the thumb: the focused row is left.
  const int v = RowDateState(m_focusedRow);
  if (v == DateInvalid) {
    ValidateRowDate(m_focusedRow);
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
      ValidateRowDate(m_focusedRow);
      return 0;
    }
    if (m_focusedRow == 0) {
      if (!CheckBlankLastRecord()) return 0;
    } else {
      if (!Focused().IsRecordEmpty()) {
        ValidateRowDate(m_focusedRow);
        return 0;
      }
      RemoveBlankRow();
      --m_focusedRow;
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
    if (event.type == KeyEvent) {
      SetFocusToRecordAndField(-1, -1, -1, -1);
      goOnAsKey = true;
    }
    return 0;
  }

  // f.
  if (!CommitFocusedRow()) return 0;
  TransactionNode* committed = RowNode(m_focusedRow);
  const int mark = committed != nullptr && IsReconciled(*committed->record) ? 'R' : 0;
  // In the Current view a record marked R vanishes at the next refill.
  const bool hidden = InCurrentView() && mark == 'R';
  int c = 0;
  if (!hidden) {
    Refill();
    SetFocusToRecordAndField(row, field, -1, -1);
  }
  // The R record above the target is about to vanish, so the target moves up one row.
  if (hidden && m_focusedRow < row && m_lastShownRow >= row) c = 1;
  SetFocusToRecordAndField(row, field, mark, c);
  if (hidden) {
    m_focusedRow -= c;
    SetFocusToRecordAndField(m_focusedRow, m_focusedField, mark, c);
  }

  // g.
  if (account.unsavedChanges) {
    TransactionNode* node = RowNode(m_focusedRow);
    if (node != nullptr) {
      Focused().GetInput(*node->record);
      Focused().TakeError();  // not tested here
      Focused().ShowRecord(*node->record);
    }
    ShowBalances(List().topNode);
    // The record the click's commit hid is the one to put in date order.
    TransactionNode* shown = RowNode(m_focusedRow);
    if (hidden) List().rowNodes[static_cast<std::size_t>(m_focusedRow)] = committed;
    Save();
    if (hidden) List().rowNodes[static_cast<std::size_t>(m_focusedRow)] = shown;
    if (Focused().focusedField() == MarkField) {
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
    m_focusedRow = row;
    m_focusedField = field;
    SetFocusToRecordAndField(row, field, mark, c);
  }
  Refill();
  // The record left was the last one shown and has just vanished: the row above has it now.
  if (m_focusedRow > m_lastShownRow) SetFocusToRecordAndField(-1, -1, -1, -1);
  UpdateScrollRange();
  return 0;
}


}  // namespace tallyfold

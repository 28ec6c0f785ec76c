// The register's moves from the keyboard: one row down or up, a page down or up, the first
// and the last record, and the next field after a date or an amount was left. Each commits
// the focused row first and saves the account when the row changed it.
#include "register/register_controller.h"

#include <algorithm>

#include "register/row_texts.h"
#include "store/account_file.h"

namespace tallyfold {

// 5. One row down.
bool RegisterController::LineDown(const GridEvent& event) {
  TransactionList& list = List();
  AccountState& account = m_context.account;
  if (!CommitFocusedRow()) return false;
  const int moved = Moved();

  if (m_focusedRow == LastRow) {
    Refill();
    if (Row(LastRow).dateState() != DateInvalid) {
      if (account.unsavedChanges) {
        if (TransactionNode* node = RowNode(LastRow)) {
          Row(LastRow).ShowRecord(*node->record);
          Row(LastRow).ShowBalance(list.BalanceOf(*node));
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
        m_focusedField = DateField;
        list.LocateTop(list.topIndex);
      }
    }
  } else if (m_lastShownRow > m_focusedRow || Focused().dateState() != DateInvalid) {
    if (account.unsavedChanges) {
      SaveFocusedRow();
      if (InCurrentView() && moved == 0) Refill();
    }
    m_focusedRow = std::min(m_focusedRow + moved, LastRow);
    if (RowNode(m_focusedRow) == nullptr) {
      // Below the last record: the blank new record, with the caret in its date.
      list.AppendBlank();
      Refill();
      m_focusedField = DateField;
      SetFocusToRecordAndField(m_focusedRow, DateField, -1, -1);
      return true;
    }
  }
  Refill();
  SetFocusToRecordAndField(m_focusedRow, event.keyCode == KeyEnter ? DateField : m_focusedField, -1,
                           -1);
  return true;
}

// 6. One row up; toField, when not -1, is the field the focus takes in the row above.
bool RegisterController::LineUp(int toField) {
  TransactionList& list = List();
  bool moved = true;
  if (m_context.onLastRecord && Focused().dateState() == DateEmpty) {
    // Leaving the blank new record upwards drops it.
    if (m_focusedRow > 0) {
      RemoveBlankRow();
      --m_focusedRow;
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
      if (m_focusedRow > 0) {
        --m_focusedRow;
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
      if (RowNode(0) != nullptr && RowNode(0) == list.tail) m_focusedField = DateField;
    }
  }
  if (moved && toField != -1) m_focusedField = toField;
  SetFocusToRecordAndField(m_focusedRow, m_focusedField, -1, -1);
  return true;
}

// 7. Page down.
bool RegisterController::PageDown() {
  TransactionList& list = List();
  if (!CommitFocusedRow()) return false;
  const int moved = Moved();
  if ((m_focusedRow == LastRow || m_lastShownRow > m_focusedRow ||
       Focused().dateState() != DateInvalid) &&
      BalancesAccepted()) {
    if (m_context.account.unsavedChanges) {
      SaveFocusedRow();
      if (InCurrentView() && moved == 0) Refill();
    }
    if (m_lastShownRow < PageRows) {
      // The page is not full: the last record.
      list.LocateTop(list.topIndex);
      Refill();
      m_focusedRow = m_lastShownRow;
      ShowFocusedRecord();
    } else {
      list.topIndex += PageRows;
      list.LocateTop(list.topIndex);
      Refill();
      if (m_focusedRow > m_lastShownRow) m_focusedRow = m_lastShownRow;
    }
    SetFocusToRecordAndField(m_focusedRow, DateField, -1, -1);
  }
  return true;
}

// 8. Page up.
bool RegisterController::PageUp() {
  TransactionList& list = List();
  if (m_context.onLastRecord && Focused().dateState() == DateEmpty) {
    // Leaving the blank new record upwards drops it.
    if (m_focusedRow == 0 && list.topIndex == 0) {
      m_context.grid.Beep();
    } else if (list.topIndex == 0) {
      RemoveBlankRow();
      m_focusedRow = 0;
    } else if (list.topIndex < PageRows) {
      DropTail();
      list.rowNodes[static_cast<std::size_t>(m_focusedRow)] = nullptr;
      list.topIndex = 0;
      list.LocateTop(list.topIndex);
      Refill();
      m_focusedRow = std::min(m_focusedRow, m_lastShownRow);
    } else {
      list.topIndex -= PageRows;
      DropTail();
      list.LocateTop(list.topIndex);
      Refill();
      m_focusedRow = std::min(m_focusedRow, m_lastShownRow);
    }
    SetFocusToRecordAndField(m_focusedRow, DateField, -1, -1);
    return true;
  }

  if (!CommitFocusedRow()) return false;
  if (Focused().dateState() != DateInvalid && BalancesAccepted()) {
    if (m_context.account.unsavedChanges) {
      SaveFocusedRow();
      Refill();
    }
    if (list.topIndex < PageRows) {
      if (list.topIndex == 0 && m_focusedRow == 0) {
        m_context.grid.Beep();
        list.LocateTop(list.topIndex);
        Refill();
      } else if (list.topIndex == 0) {
        list.LocateTop(list.topIndex);
        Refill();
        m_focusedRow = 0;
      } else {
        list.topIndex = 0;
        m_focusedRow = 0;
        list.LocateTop(list.topIndex);
        Refill();
      }
    } else {
      list.topIndex -= PageRows;
      list.LocateTop(list.topIndex);
      Refill();
      m_focusedRow = std::min(m_focusedRow, m_lastShownRow);
    }
    SetFocusToRecordAndField(m_focusedRow, DateField, -1, -1);
  }
  return true;
}

// Ctrl+Home: the first record of the view, with the focus in its date; the row left is
// committed and saved first, as for Page Up. The blank new record left untouched goes.
bool RegisterController::FirstRecord() {
  TransactionList& list = List();
  if (m_context.onLastRecord && Focused().dateState() == DateEmpty) {
    if (m_focusedRow == 0 && list.topIndex == 0) {
      SetFocusToRecordAndField(m_focusedRow, DateField, -1, -1);
      return true;  // the blank record is all the view holds
    }
    DropTail();
    list.rowNodes[static_cast<std::size_t>(m_focusedRow)] = nullptr;
  } else {
    if (!CommitFocusedRow()) return false;
    if (Focused().dateState() == DateInvalid || !BalancesAccepted()) return true;
    if (m_context.account.unsavedChanges) SaveFocusedRow();
  }
  list.UpdateBalances();
  list.topIndex = 0;
  list.LocateTop(0);
  Refill();
  m_focusedRow = 0;
  SetFocusToRecordAndField(0, DateField, -1, -1);
  return true;
}

// Ctrl+End: the last record of the view, on the last page as an account opens, with the focus
// in its date; the row left is committed and saved first, as for Page Down.
bool RegisterController::LastRecord() {
  TransactionList& list = List();
  if (m_context.onLastRecord && Focused().dateState() == DateEmpty) {
    SetFocusToRecordAndField(-1, -1, -1, -1);
    return true;  // the blank new record below the last one: the end already
  }
  if (!CommitFocusedRow()) return false;
  if (Focused().dateState() == DateInvalid || !BalancesAccepted()) return true;
  if (m_context.account.unsavedChanges) SaveFocusedRow();
  list.UpdateBalances();
  list.topIndex = list.PageEndIndex();
  list.LocateTop(list.topIndex);
  Refill();
  m_focusedRow = m_lastShownRow;
  SetFocusToRecordAndField(m_focusedRow, DateField, -1, -1);
  return true;
}

// 9. The date field was left with a valid date.
bool RegisterController::DateLeft() {
  if (!CommitFocusedRow()) return false;
  TransactionNode* node = RowNode(m_focusedRow);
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
bool RegisterController::NextField() {
  if (!CommitFocusedRow()) return false;
  ShowFocusedRecord();
  if (BalancesAccepted()) {
    SetFocusToRecordAndField(-1, -1, -1, -1);
  } else {
    SetFocusToRecordAndField(m_focusedRow, m_focusedField, -1, -1);
  }
  return true;
}

}  // namespace tallyfold

// The checks the register makes before a command runs (every menu command, Find, closing):
// the focused row is committed, every row checked, the account saved; a command never runs
// over a change the file did not take. Also refreshing the register and closing it.
#include "register/register_controller.h"

#include "register/row_texts.h"
#include "store/account_file.h"
#include "store/diagnostic_log.h"
#include "store/outside_change.h"

namespace tallyfold {

bool RegisterController::CheckForErrors() {
  EntryScope entry(*this);
  AccountState& account = m_context.account;
  // 1.
  if (!account.accountOpen) return true;
  // 2.
  TransactionNode* node = RowNode(m_focusedRow);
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

bool RegisterController::CheckBeforeCommand() {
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

bool RegisterController::CheckForErrorBeforeFind() {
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

void RegisterController::RefreshRegister(bool withFocus) {
  if (!m_context.account.accountOpen) return;
  List().LocateTop(List().topIndex);
  Refill();
  if (withFocus) SetFocusToRecordAndField(-1, -1, -1, -1);
  UpdateScrollRange();
}

void RegisterController::CloseRegister() {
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
  Descriptions().Clear();
  m_context.account.accountOpen = false;
  List().viewCount = 0;
  m_lastShownRow = -1;
  m_context.savePending = false;
  m_focusedRow = 0;
  m_focusedField = DateField;
  UpdateScrollRange();
}

}  // namespace tallyfold

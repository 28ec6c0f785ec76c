/*
 * Runs the balance check: a question, then a dialog for the statement's ending balance, then a
 * message with the result of CompareWithStatement. The dialog object keeps the number after its
 * window closes, and BalanceCheckbook reads it from there.
 */
#include "features/balance_dialog.h"

#include "dialogs/ok_cancel.h"
#include "features/balance_checkbook.h"
#include "dialogs/dialog_templates.h"
#include "values/money.h"

namespace tallyfold {

int StatementBalanceDialog::TemplateIndex() const { return BalanceCheckbookDialog; }

bool StatementBalanceDialog::OnInitDialog(DialogContext& dialog) {
  dialog.LimitText(IdEntryEdit, static_cast<int>(money::StatementBalanceChars));
  dialog.SetItemText(IdEntryEdit, "0.00");
  return true;
}

bool StatementBalanceDialog::OnDialogCommand(DialogContext& dialog, int id, int) {
  return EndOnOkOrCancel(dialog, id, [&] {
    const std::string typed =
        dialog.GetItemText(IdEntryEdit, static_cast<int>(money::StatementBalanceChars));
    // Read into a local first, so m_statement changes only when the text is a valid amount.
    double value = 0.0;
    if (!money::ReadStatementBalance(typed, value)) {
      dialog.FocusItem(IdEntryEdit);
      m_alerts.Inform(money::StatementBalanceError, money::AmountErrorCaption, dialog.AsOwner());
      return false;
    }
    m_statement = value;
    return true;
  });
}

void BalanceCheckbook(Alerts& alerts, DialogRunner& dialogs, double openingBalance) {
  const AlertResult marked =
      alerts.Show({BalanceQuestion, BalanceCheckbookCaption, AlertButtons::YesNo,
                   AlertIcon::Information, AlertOwner::MainWindow()});
  if (marked != AlertResult::Yes) {
    alerts.Inform(BalanceHelpHint, BalanceCheckbookCaption);
    return;
  }
  StatementBalanceDialog dialog(alerts);
  // Without OK the statement could still be its initial 0.0, which would pass for a real balance,
  // so nothing is compared.
  if (dialogs.RunModal(dialog) != IdOk) return;
  alerts.Inform(CompareWithStatement(dialog.statement(), openingBalance).message,
                BalanceCheckbookCaption);
}

}  // namespace tallyfold

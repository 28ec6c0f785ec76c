// Balance Checkbook as the user runs it: the question, the statement-balance dialog and the
// result message. It changes nothing: no record, no balance, no file.
#pragma once

#include "ports/alerts.h"
#include "ports/dialog_context.h"

namespace tallyfold {

// The "Balance Checkbook" dialog: the statement's ending balance.
class StatementBalanceDialog final : public DialogController {
 public:
  explicit StatementBalanceDialog(Alerts& alerts) : m_alerts(alerts) {}
  int TemplateIndex() const override;
  bool OnInitDialog(DialogContext& dialog) override;
  bool OnDialogCommand(DialogContext& dialog, int id, int notification) override;
  double statement() const { return m_statement; }

 private:
  Alerts& m_alerts;
  double m_statement = 0.0;
};

// The whole command; openingBalance is the total of the reconciled transactions.
void BalanceCheckbook(Alerts& alerts, DialogRunner& dialogs, double openingBalance);

}  // namespace tallyfold

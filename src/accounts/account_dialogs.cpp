/*
 * Puts the questions of the account commands on screen as small modal dialogs, each of which fills
 * its controls at the start and reacts to commands until it ends. The entry dialogs share one
 * path: OK reads the box and checks the text, a refusal returns the focus and shows a message
 * while the dialog stays open, and an accepted value is stored for the caller. The caller should
 * therefore use a stored value only after the dialog ended with OK. The choosing dialogs report
 * through the code they end with, and the account list also through its selected index.
 */
#include "accounts/account_dialogs.h"

#include "dialogs/ok_cancel.h"
#include "dialogs/dialog_templates.h"
#include "values/dates.h"
#include "values/money.h"

namespace tallyfold::dialogs {
namespace {

// A control sends several notifications under one id, so the id alone does not prove a click.
bool IsClick(int id, int wanted, int notification) {
  return id == wanted && notification == NotifyClicked;
}

// The refusal of an empty name: the focus goes back to the box before the message, so it is
// there again when the message closes.
void RefuseEmptyName(DialogContext& dialog, Alerts& alerts, int editId) {
  dialog.FocusItem(editId);
  alerts.Inform(NameErrorText, NameErrorCaption, dialog.AsOwner());
}

}  // namespace

// Anything other than Yes counts as a refusal, and No is the default button, so Enter alone
// deletes nothing.
bool ConfirmDeleteTransaction(Alerts& alerts) {
  Alert question{DeleteTransactionQuestion, DeleteTransactionCaption, AlertButtons::YesNo,
                 AlertIcon::Question, AlertOwner::MainWindow()};
  question.defaultButton = 2;  // No
  return alerts.Show(question) == AlertResult::Yes;
}

// ---- AccountNameDialog

int AccountNameDialog::TemplateIndex() const { return CreateNameDialog; }

bool AccountNameDialog::OnInitDialog(DialogContext& dialog) {
  // The same limit is used when the box is read, so what the user sees is what is stored.
  dialog.LimitText(IdEntryEdit, AccountNameMaxChars);
  dialog.SetItemText(IdEntryEdit, "");
  return true;
}

bool AccountNameDialog::OnDialogCommand(DialogContext& dialog, int id, int notification) {
  // Notifications other than clicks are left unhandled. On OK the lambda decides: false keeps the
  // dialog open for another try, true lets it end.
  return notification == NotifyClicked && EndOnOkOrCancel(dialog, id, [&] {
    std::string typed = dialog.GetItemText(IdEntryEdit, AccountNameMaxChars);
    if (typed.empty()) {
      RefuseEmptyName(dialog, m_alerts, IdEntryEdit);
      return false;
    }
    // Stored only once accepted, so a refused entry never reaches m_name.
    m_name = std::move(typed);
    return true;
  });
}

// ---- StartingBalanceDialog

int StartingBalanceDialog::TemplateIndex() const { return CreateBalanceDialog; }

bool StartingBalanceDialog::OnInitDialog(DialogContext& dialog) {
  // The box takes what is read of it, so nothing typed is silently cut off.
  dialog.LimitText(IdEntryEdit, static_cast<int>(money::StartingBalanceChars));
  dialog.SetItemText(IdEntryEdit, "0.00");
  return true;
}

bool StartingBalanceDialog::OnDialogCommand(DialogContext& dialog, int id, int notification) {
  return notification == NotifyClicked && EndOnOkOrCancel(dialog, id, [&] {
    const std::string typed =
        dialog.GetItemText(IdEntryEdit, static_cast<int>(money::StartingBalanceChars));
    // Read into a local first, so m_balance is unchanged when the text is refused.
    double value = 0.0;
    if (!money::ReadStartingBalance(typed, value)) {
      // The focus is set before the message, as for an empty name, so the user returns to the box
      // when the message closes.
      dialog.FocusItem(IdEntryEdit);
      m_alerts.Inform(money::StartingBalanceError, money::AmountErrorCaption, dialog.AsOwner());
      return false;
    }
    m_balance = value;
    return true;
  });
}

// ---- StatementDateDialog

int StatementDateDialog::TemplateIndex() const { return CreateDateDialog; }

bool StatementDateDialog::OnInitDialog(DialogContext& dialog) {
  // The box takes what is read of it: a longer date (a year typed with four digits) would
  // otherwise be cut unseen into another valid date.
  dialog.LimitText(IdEntryEdit, StatementDateChars);
  dialog.SetItemText(IdEntryEdit, m_dates.FormatDateKey(m_dates.TodayKey()));
  m_dates.StatementDatePrompt(dialog, IdStaticText1);
  return true;
}

bool StatementDateDialog::OnDialogCommand(DialogContext& dialog, int id, int notification) {
  return notification == NotifyClicked && EndOnOkOrCancel(dialog, id, [&] {
    const std::string typed = dialog.GetItemText(IdEntryEdit, StatementDateChars);
    // ParseDate leaves its result in the shared converter. The three values are copied at once,
    // before another parse can replace them.
    if (!m_dates.ParseDate(typed)) {
      dialog.FocusItem(IdEntryEdit);
      m_dates.ShowDateError(dialog.AsOwner(), DateErrorKind::StatementDate);
      return false;
    }
    m_dateKey = m_dates.dateKey();
    m_year = m_dates.year();
    m_dayOfYear = m_dates.dayOfYear();
    return true;
  });
}

// ---- AccountChooserDialog

AccountChooserDialog::AccountChooserDialog(ChooserPurpose purpose,
                                           std::vector<AccountChooserItem> items)
    : m_purpose(purpose), m_items(std::move(items)), m_selection(m_items.empty() ? -1 : 0) {}

// Both purposes run the same code, so the two templates must use the same control ids for the list
// and the file name.
int AccountChooserDialog::TemplateIndex() const {
  return m_purpose == ChooserPurpose::Open ? OpenAccountDialog : DeleteAccountDialog;
}

bool AccountChooserDialog::OnInitDialog(DialogContext& dialog) {
  // Names are added in the order of m_items, and a list index is later used directly as an index
  // into it. This holds only while the list box does not sort its entries itself.
  for (const AccountChooserItem& item : m_items) dialog.AddListItem(IdAccountList, item.name);
  if (m_items.empty()) {
    // Nothing to show under the list but the template's placeholder.
    dialog.SetItemText(IdAccountFileName, "");
  } else {
    dialog.SetListSelection(IdAccountList, 0);
    // Windows sends no selection change when a program sets the selection, so the file name has to
    // be filled in here.
    Select(dialog, 0);
  }
  dialog.FocusItem(IdAccountList);
  // In Windows, false means that the focus was set here and the system must not move it to the
  // first control.
  return false;
}

void AccountChooserDialog::Select(DialogContext& dialog, int index) {
  // An index of -1, meaning that nothing is selected, leaves the earlier selection and its file
  // name in place.
  if (index < 0 || index >= static_cast<int>(m_items.size())) return;
  m_selection = index;
  dialog.SetItemText(IdAccountFileName, m_items[static_cast<std::size_t>(index)].fileName);
}

void AccountChooserDialog::Confirm(DialogContext& dialog) {
  // The selection is read again, so OK and a double click take what the list shows at that moment.
  // Since m_selection starts at 0 for a filled list, it is below 0 only when there are no
  // accounts, and confirming then counts as cancelling.
  Select(dialog, dialog.GetListSelection(IdAccountList));
  dialog.EndDialog(m_selection < 0 ? ChooserCancelled : ChooserConfirmed);
}

bool AccountChooserDialog::OnDialogCommand(DialogContext& dialog, int id, int notification) {
  if (id == IdAccountList) {
    if (notification == NotifyListSelChange) {
      Select(dialog, dialog.GetListSelection(IdAccountList));
      return true;
    }
    if (notification == NotifyListDoubleClick) {
      Confirm(dialog);
      return true;
    }
    // Other notifications of the list, such as focus changes, are left to default handling.
    return false;
  }
  if (IsClick(id, IdOk, notification)) {
    Confirm(dialog);
    return true;
  }
  if (IsClick(id, IdCancel, notification)) {
    dialog.EndDialog(ChooserCancelled);
    return true;
  }
  return false;
}

// ---- DeleteVerifyDialog

int DeleteVerifyDialog::TemplateIndex() const { return tallyfold::DeleteVerifyDialog; }

bool DeleteVerifyDialog::OnInitDialog(DialogContext& dialog) {
  dialog.SetItemText(IdAccountName, m_name);
  dialog.SetItemText(IdAccountFileName, m_fileName);
  // With the focus on Cancel, an Enter pressed too early does not confirm the deletion.
  dialog.FocusItem(IdCancel);
  return false;
}

bool DeleteVerifyDialog::OnDialogCommand(DialogContext& dialog, int id, int notification) {
  // There is nothing to check, so OK ends the dialog at once.
  return notification == NotifyClicked && EndOnOkOrCancel(dialog, id);
}

// ---- RenameAccountDialog

int RenameAccountDialog::TemplateIndex() const { return tallyfold::RenameAccountDialog; }

bool RenameAccountDialog::OnInitDialog(DialogContext& dialog) {
  dialog.SetItemText(IdRenameOldName, m_currentName);
  dialog.LimitText(IdRenameNewName, AccountNameMaxChars);
  dialog.SetItemText(IdRenameNewName, "");
  // Emptied here and again on Cancel, so a name is present only after an accepted OK.
  m_newName.clear();
  return true;
}

bool RenameAccountDialog::OnDialogCommand(DialogContext& dialog, int id, int notification) {
  const auto accept = [&] {
    std::string typed = dialog.GetItemText(IdRenameNewName, AccountNameMaxChars);
    if (typed.empty()) {
      RefuseEmptyName(dialog, m_alerts, IdRenameNewName);
      return false;
    }
    m_newName = std::move(typed);
    return true;
  };
  return notification == NotifyClicked &&
         EndOnOkOrCancel(dialog, id, accept, [&] { m_newName.clear(); });
}

// ---- AccountChoiceDialog

int AccountChoiceDialog::TemplateIndex() const { return tallyfold::AccountChoiceDialog; }

bool AccountChoiceDialog::OnInitDialog(DialogContext& dialog) {
  // Opening is the focused choice, so Enter picks it.
  dialog.FocusItem(IdOpenExistingAccount);
  return false;
}

bool AccountChoiceDialog::OnDialogCommand(DialogContext& dialog, int id, int notification) {
  if (notification != NotifyClicked) return false;
  if (id == IdCreateNewAccount || id == IdOpenExistingAccount || id == IdCancel) {
    // The pressed button's id becomes the dialog's result, on which AccountChoice branches; Cancel
    // lands in its default case and quits.
    dialog.EndDialog(id);
    return true;
  }
  return false;
}

}  // namespace tallyfold::dialogs

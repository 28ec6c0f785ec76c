// The dialogs of the account commands: the three Create New Account steps, the Open and
// Delete choosers, the delete confirmation, Rename Account and the shorter start-up choice.
// Each controller runs on one template of the dialog table and keeps what the user entered
// for the command that ran it; the command itself (files, register, title) stays with the
// caller. Every dialog ends with the id of the button that closed it unless said otherwise.
//
// The controllers live in tallyfold::dialogs because several share their names with the
// template indices of dialogs/dialog_templates.h (DeleteVerifyDialog, RenameAccountDialog,
// AccountChoiceDialog); there tallyfold::DeleteVerifyDialog is still the index.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ports/alerts.h"
#include "ports/dialog_context.h"

namespace tallyfold {
class DateConverter;
}

namespace tallyfold::dialogs {

// Account names are at most this many characters, in every dialog that takes one.
inline constexpr int AccountNameMaxChars = 88;
// The statement date box is read up to this many characters.
inline constexpr int StatementDateChars = 8;

// The messages of the account commands, for the dialogs here and for their callers.
inline constexpr const char* NameErrorText = "Account must have a name.";
inline constexpr const char* NameErrorCaption = "Name Error";

inline constexpr const char* CreateAccountCaption = "Create New Account";
inline constexpr const char* CreateAccountNotice =
    "You will now need to enter any outstanding transactions\n"
    "that are not shown on your last statement for this checking account.";
inline constexpr const char* AccountLimitText =
    "You have reached the limit of 99 accounts. Delete an account before creating a new one.";

inline constexpr const char* NoAccountToOpenText = "You need to create an account to open.";
inline constexpr const char* OpenExistingAccountCaption = "Open Existing Account";
inline constexpr const char* MostRecentAccountCaption = "Most Recently Used Account";
inline constexpr const char* NoRecentAccountText =
    "You have not recently opened an account. \n"
    "After you open an account and then quit, you will \n"
    "be able to open your most recently used account.";

inline constexpr const char* DiskNotReadyText = "The disk is not ready.";
inline constexpr const char* DiskErrorCaption = "Disk Error";

inline constexpr const char* NoAccountsText =
    "There are no accounts to select. Create an account first.";
inline constexpr const char* NoAccountsCaption = "No Accounts Found";
inline constexpr const char* OpenChooserTitle = "OPEN EXISTING ACCOUNT";
inline constexpr const char* DeleteChooserTitle = "DELETE EXISTING ACCOUNT";

inline constexpr const char* DeleteTransactionCaption = "Delete Transaction";
inline constexpr const char* AccountNotDeletedText = "The account could not be deleted.";
inline constexpr const char* DeleteAccountCaption = "Delete Existing Account";
inline constexpr const char* CloseAnywayText =
    "Tallyfold could not save your latest changes. Close anyway and lose them?";
inline constexpr const char* CloseAnywayCaption = "Tallyfold";
inline constexpr const char* DeleteTransactionQuestion = "Are you sure?";
inline constexpr const char* LastTransactionText =
    "An account needs at least one transaction.\n"
    "The transaction you are trying to delete is the last remaining transaction.\n"
    "Enter another transaction if you want to delete this transaction.";

// Edit > Delete Transaction asks first: "Are you sure?" with Yes and No and the question
// icon. No, which keeps the transaction, is the default button, so Enter deletes nothing.
// True when the person answered Yes.
bool ConfirmDeleteTransaction(Alerts& alerts);

// Create New Account, first step (template 4): the account's name.
// Ends with 1 (OK, name() holds the name) or 2 (Cancel). OK with an empty box says so and
// leaves the dialog open.
class AccountNameDialog final : public DialogController {
 public:
  explicit AccountNameDialog(Alerts& alerts) : m_alerts(alerts) {}

  int TemplateIndex() const override;
  bool OnInitDialog(DialogContext& dialog) override;
  bool OnDialogCommand(DialogContext& dialog, int id, int notification) override;

  const std::string& name() const { return m_name; }

 private:
  Alerts& m_alerts;
  std::string m_name;
};

// Create New Account, second step (template 5): the ending balance of the last statement,
// which becomes the account's starting balance. Ends with 1 (OK, balance() holds the value)
// or 2 (Cancel). A refused amount is reported and the dialog stays open.
class StartingBalanceDialog final : public DialogController {
 public:
  explicit StartingBalanceDialog(Alerts& alerts) : m_alerts(alerts) {}

  int TemplateIndex() const override;
  bool OnInitDialog(DialogContext& dialog) override;
  bool OnDialogCommand(DialogContext& dialog, int id, int notification) override;

  double balance() const { return m_balance; }

 private:
  Alerts& m_alerts;
  double m_balance = 0.0;
};

// Create New Account, third step (template 6): the date of the last statement, typed in the
// current date format and prefilled with today's date. Ends with 1 (OK; dateKey(), year() and
// dayOfYear() hold the date) or 2 (Cancel). A refused date is reported through the converter
// and the dialog stays open.
class StatementDateDialog final : public DialogController {
 public:
  explicit StatementDateDialog(DateConverter& dates) : m_dates(dates) {}

  int TemplateIndex() const override;
  bool OnInitDialog(DialogContext& dialog) override;
  bool OnDialogCommand(DialogContext& dialog, int id, int notification) override;

  // "YYYYMMDD", empty until a date was accepted.
  const std::string& dateKey() const { return m_dateKey; }
  std::int16_t year() const { return m_year; }
  std::int16_t dayOfYear() const { return m_dayOfYear; }

 private:
  DateConverter& m_dates;
  std::string m_dateKey;
  std::int16_t m_year = 0;
  std::int16_t m_dayOfYear = 0;
};

// One account a chooser offers: its name and the file name shown under the list.
struct AccountChooserItem {
  std::string name;
  std::string fileName;
};

enum class ChooserPurpose { Open, Delete };

inline constexpr int ChooserConfirmed = 1;
inline constexpr int ChooserCancelled = 3;

// Open Existing Account (template 1) and Delete Existing Account (template 3): a list of the
// accounts in the order given, the first one selected. Ends with ChooserConfirmed (OK or a
// double-click; chosenIndex() is the 0-based index of the chosen item) or ChooserCancelled
// (Cancel or Esc, and OK when the list is empty). The caller shows NoAccountsText instead of
// running a chooser without items.
class AccountChooserDialog final : public DialogController {
 public:
  AccountChooserDialog(ChooserPurpose purpose, std::vector<AccountChooserItem> items);

  int TemplateIndex() const override;
  bool OnInitDialog(DialogContext& dialog) override;
  bool OnDialogCommand(DialogContext& dialog, int id, int notification) override;

  // The selected item, -1 when there is none.
  int chosenIndex() const { return m_selection; }
  const std::vector<AccountChooserItem>& items() const { return m_items; }

 private:
  void Select(DialogContext& dialog, int index);
  void Confirm(DialogContext& dialog);

  ChooserPurpose m_purpose;
  std::vector<AccountChooserItem> m_items;
  int m_selection = -1;
};

// Delete Account Verification (template 2): the chosen account's name and file name. Ends
// with 1 (OK: delete it) or 2 (Cancel). It opens with the focus on Cancel, the default
// button, so Enter keeps the account.
class DeleteVerifyDialog final : public DialogController {
 public:
  DeleteVerifyDialog(std::string name, std::string fileName)
      : m_name(std::move(name)), m_fileName(std::move(fileName)) {}

  int TemplateIndex() const override;
  bool OnInitDialog(DialogContext& dialog) override;
  bool OnDialogCommand(DialogContext& dialog, int id, int notification) override;

 private:
  std::string m_name;
  std::string m_fileName;
};

// Rename Account (template 11): shows the current name and takes a new one. Ends with 1 (OK,
// newName() holds the new name) or 2 (Cancel, newName() stays empty). OK with an empty box
// says so and leaves the dialog open.
class RenameAccountDialog final : public DialogController {
 public:
  RenameAccountDialog(Alerts& alerts, std::string currentName)
      : m_alerts(alerts), m_currentName(std::move(currentName)) {}

  int TemplateIndex() const override;
  bool OnInitDialog(DialogContext& dialog) override;
  bool OnDialogCommand(DialogContext& dialog, int id, int notification) override;

  const std::string& newName() const { return m_newName; }

 private:
  Alerts& m_alerts;
  std::string m_currentName;
  std::string m_newName;
};

// The choice offered after the open account was deleted (template 12). Ends with
// IdCreateNewAccount (1032), IdOpenExistingAccount (1033) or 2 (Quit or Esc). It opens with
// the focus on its default button, Open Existing Account.
class AccountChoiceDialog final : public DialogController {
 public:
  int TemplateIndex() const override;
  bool OnInitDialog(DialogContext& dialog) override;
  bool OnDialogCommand(DialogContext& dialog, int id, int notification) override;
};

}  // namespace tallyfold::dialogs

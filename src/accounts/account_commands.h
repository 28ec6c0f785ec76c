// The user's operations on accounts and whole transactions: the start-up choice, Create New
// Account, Open Existing Account, Delete Existing Account, Rename Open Account, New
// Transaction and Delete Transaction, and the start-up password check.
#pragma once

#include <functional>
#include <string>

#include "platform/file_system.h"
#include "register/register_controller.h"
#include "store/account_file.h"
#include "store/data_file.h"
#include "store/data_locations.h"
#include "store/options.h"
#include "ports/alerts.h"
#include "ports/dialog_context.h"
#include "values/dates.h"

namespace tallyfold {

inline constexpr const char* NewAccountMarker = "new";

// What the commands need of the window around them.
struct AccountCommandHooks {
  // The intro screen with its pictures; the pressed button's id (1032, 1033, 1034, or 2).
  std::function<int()> runIntroScreen;
  // Command 1001: the program closes.
  std::function<void()> quitProgram;
  std::function<void(bool withAccount)> updateTitle;
  // The View menu back on "Current".
  std::function<void()> checkCurrentView;
  // An account was opened and its register shown (the due check of scheduled transactions).
  std::function<void()> accountOpened;
  // Delete Account first takes a last checked backup of the account: what went wrong, empty
  // when it was taken.
  std::function<std::string(const std::string& accountPath)> backUpBeforeDelete;
};

class AccountCommands {
 public:
  AccountCommands(AccountState& account, RegisterController& grid, DataFile& dataFile, Alerts& alerts,
                  DateConverter& dates, DialogRunner& dialogs, const DataLocations& locations,
                  OptionsFile& options, platform::Crypto& crypto, AccountCommandHooks hooks);

  void StartupChoice();
  void AccountChoice();
  void CreateAccount();
  // Opens pendingAccountPath, or the account the user picks when it is empty.
  void OpenAccount();
  void DeleteAccount();
  void RenameAccount();
  // Saves the account after the information sheet's dialog; sheetBefore is the sheet as it
  // was when the dialog opened. When the save meets a change made outside, the account is
  // loaded again and the fields the person changed are put back over it and saved (a field
  // the other program changed as well keeps the other program's text).
  void SaveAccountInformation(const AccountInfoFields& sheetBefore);
  void NewTransaction();
  void DeleteTransaction();

  // 0 passes (no password, or the right one), 1 cancelled, 2 quit.
  int CheckPassword();
  int CountExistingAccounts();
  // The first free account slot's path, never the sample's; empty when all are taken.
  std::string FindFreeSlot();
  bool CheckDiskReady();

  std::string pendingAccountPath;

 private:
  struct ChooserChoice {
    bool chosen = false;
    std::string path, name, fileName;
  };
  ChooserChoice ChooseAccount(bool forDeletion);
  void ShowEndOfCurrentView();
  void LoadInformation();

  AccountState& m_account;
  RegisterController& m_grid;
  DataFile& m_dataFile;
  Alerts& m_alerts;
  DateConverter& m_dates;
  DialogRunner& m_dialogs;
  const DataLocations& m_locations;
  OptionsFile& m_options;
  platform::Crypto& m_crypto;
  AccountCommandHooks m_hooks;
};

}  // namespace tallyfold

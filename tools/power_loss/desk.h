// The program's commands wired as the main window wires them, over any file system, with the
// native tests' doubles in the place of the register's controls and the dialogs (the fake grid
// and the scripted dialog runner of tests/support): what the power-loss saver drives, and what
// the checker runs in memory to learn the files each command writes.
#pragma once

#include <string>

#include "import/import_command.h"
#include "quiet_ports.h"
#include "register/register_controller.h"
#include "register/undo_commands.h"
#include "accounts/account_commands.h"
#include "features/password_commands.h"
#include "store/account_file.h"
#include "store/data_file.h"
#include "store/data_locations.h"
#include "store/options.h"
#include "support/fake_dialogs.h"
#include "support/fake_grid.h"
#include "values/dates.h"
#include "versions.h"

namespace tallyfold::power_loss {

// The Open dialog of File > Import: the person picks the statement beside the account.
class PickStatement final : public OpenFileDialog {
 public:
  explicit PickStatement(std::string path) : m_path(std::move(path)) {}
  bool Ask(const OpenFileRequest&, std::string& path) override {
    path = m_path;
    return true;
  }

 private:
  std::string m_path;
};

// The import's dialogs: one account in the file, known headings, Import pressed with the
// preview's own checks (every new transaction).
class PressImport final : public ImportDialogs {
 public:
  int PickAccount(const std::vector<std::string>&) override { return 0; }
  bool ChooseColumns(const bank::CsvPreview&, bank::CsvMapping&) override { return false; }
  bool ShowPreview(bank::ImportPreview&) override { return true; }
};

class Desk {
 public:
  Desk(platform::FileSystem& files, const Layout& layout);
  Desk(const Desk&) = delete;
  Desk& operator=(const Desk&) = delete;

  // Opens the account as the program does at start: the options, then the account, its sheet
  // and its undo history, the register at the end of the Current view. False when the
  // account did not open.
  bool Start();
  // The person's part at the register: clicks a row's field, types the text over it and
  // leaves the row downward, which commits and saves it.
  void Retype(int row, int field, const std::string& text);
  // What the main window does after an import: the register shows the account again.
  void ShowAccountAgain();

  platform::FileSystem& files;
  const Layout& layout;
  RecordingAlerts alerts;
  StillClock clock;
  DateConverter dates{clock, alerts};
  GenerationCrypto crypto;
  DataLocations locations;
  OptionsFile options{files, alerts, crypto, dates};
  DataFile dataFile{files, alerts};
  AccountState account;
  testing::FakeGrid grid;
  RegisterController reg{grid, alerts, dates, account, dataFile, {}};
  testing::ScriptedDialogRunner dialogs;
  AccountCommands commands{account, reg,     dataFile, alerts, dates, dialogs,
                           locations, options, crypto, {}};
  UndoCommands undo{account, reg, grid, dataFile, alerts, dates};
  PasswordCommands passwords{options, alerts, dialogs, [this] { return account.currentAccountPath; }};
  bank::ImportCommand importer;
  PickStatement statementDialog;
  PressImport importDialogs;
};

}  // namespace tallyfold::power_loss

// Edit > Undo and Edit > Redo over the register: each takes the account one step back or
// forward in its history, saves it at once through the ordinary save, and shows the record
// it touched with the focus on it. Typing in a row that is not saved yet is put back first.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "register/register_controller.h"
#include "store/account_file.h"
#include "store/data_file.h"
#include "ports/alerts.h"
#include "ports/grid_view.h"
#include "values/dates.h"

namespace tallyfold {

class UndoCommands {
 public:
  // headerChanged runs when an undo or redo changed the account's name (the title shows it).
  UndoCommands(AccountState& account, RegisterController& grid, GridView& view, DataFile& dataFile,
               Alerts& alerts, DateConverter& dates, std::function<void()> headerChanged = {});

  bool CanUndo();
  bool CanRedo();
  // The Edit menu's items: "&Undo Edit of 12/16/13 Rent\tCtrl+Z", "&Redo\tCtrl+Y" ...
  std::string UndoMenuText();
  std::string RedoMenuText();

  // False when there was nothing to do.
  bool Undo();
  bool Redo();

  // The row being edited holds typing or changes that no save has taken yet.
  bool HasUnsavedEdit();

 private:
  bool PutBackUnsaved();
  // Applies the history's next Undo (or Redo) step to the list, saves it and shows it.
  void TakeStep(bool undo);
  // False when the save found the account changed outside and the account was loaded again.
  bool SaveStep();
  void Show(std::optional<std::uint64_t> position);
  // The blank new record below the last one, empty in the row it was typed into, with the
  // focus in its date.
  void ShowNewRow(int row);
  void ShowPosition(std::uint64_t position);

  AccountState& m_account;
  RegisterController& m_grid;
  GridView& m_view;
  DataFile& m_dataFile;
  Alerts& m_alerts;
  DateConverter& m_dates;
  std::function<void()> m_headerChanged;
};

// "Undo Edit of 12/16/13 Rent" as a menu item's text: an ampersand shows as itself.
std::string MenuItemText(const std::string& mnemonicWord, const std::string& step,
                         const std::string& shortcut);

}  // namespace tallyfold

/*
 * Opens the account through the program's own commands and replays register work as grid events,
 * so that an edit takes the path a person's clicks and keys would take.
 */
#include "desk.h"

#include "register/grid_event.h"

namespace tallyfold::power_loss {

Desk::Desk(platform::FileSystem& fileSystem, const Layout& folders)
    : files(fileSystem), layout(folders), statementDialog(folders.statementPath) {}

bool Desk::Start() {
  if (!locations.Initialize(layout.root, files)) return false;
  options.LoadOptions(locations.OptionsPath(), locations.DataFolder());
  // OpenAccount is passed no path, so it has to be set beforehand.
  commands.pendingAccountPath = layout.accountPath;
  commands.OpenAccount();
  return account.accountOpen;
}

void Desk::Retype(int row, int field, const std::string& text) {
  // Fields are numbered through the whole grid, seven to a row: row 2, field 3 is 17.
  const int index = row * 7 + field;
  GridEvent click;
  click.type = MouseEvent;
  click.buttonCode = ButtonClick;
  click.fieldIndex = index;
  if (reg.HandleEvent(click) != 0) grid.ClickedInto(index);
  grid.SetSelection(index, 0, -1);
  grid.Backspace(index);
  grid.Typed(index, text);
  account.unsavedChanges = true;
  GridEvent down;
  down.type = KeyEvent;
  down.keyCode = KeyLineDown;
  down.fieldIndex = grid.focused;
  reg.HandleEvent(down);
}

void Desk::ShowAccountAgain() {
  TransactionList& list = account.list;
  list.RecomputeBalances();
  reg.RebuildDescriptionIndex();
  list.topIndex = list.PageEndIndex();
  list.LocateTop(list.topIndex);
  // Filling starts from topNode, so the top must be located first.
  reg.FillRows(list.topNode);
  reg.SetFocusToRecordAndField(reg.lastShownRow(), 1, -1, -1);
  reg.UpdateScrollRange();
}

}  // namespace tallyfold::power_loss

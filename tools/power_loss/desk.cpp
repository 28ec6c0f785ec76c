#include "desk.h"

#include "register/event_msg.h"

namespace tallyfold::power_loss {

Desk::Desk(platform::FileSystem& fileSystem, const Layout& folders)
    : files(fileSystem), layout(folders), statementDialog(folders.statementPath) {}

bool Desk::Start() {
  if (!locations.Initialize(layout.root, files)) return false;
  options.LoadOptions(locations.OptionsPath(), locations.DataFolder());
  commands.pendingAccountPath = layout.accountPath;
  commands.OpenAccount();
  return account.accountOpen;
}

void Desk::Retype(int row, int field, const std::string& text) {
  const int index = row * 7 + field;
  eventMsg click;
  click.type = MBUTTON;
  click.buttonCode = ButtonClick;
  click.m_FieldNumber = index;
  if (reg.RunWindowMR(click) != 0) grid.ClickedInto(index);
  grid.SetSelection(index, 0, -1);
  grid.Backspace(index);
  grid.Typed(index, text);
  account.unsavedChanges = true;
  eventMsg down;
  down.type = KEYBD;
  down.keyCode = KeyLineDown;
  down.m_FieldNumber = grid.focused;
  reg.RunWindowMR(down);
}

void Desk::ShowAccountAgain() {
  TransactionList& list = account.list;
  list.RecomputeBalances();
  reg.RebuildDescriptionIndex();
  list.topIndex = list.PageEndIndex();
  list.LocateTop(list.topIndex);
  reg.setFields(list.topNode);
  reg.SetFocusToRecordAndField(reg.g_count_rec_displayed(), 1, -1, -1);
  reg.UpdateScrollRange();
}

}  // namespace tallyfold::power_loss

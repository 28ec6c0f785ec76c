#include "features/find_command.h"

#include "register/multi_records.h"
#include "store/account_file.h"

namespace tallyfold {

bool FindCommand::PrepareOpen(MultiRecords& grid) {
  // 1.
  if (!grid.CheckForErrorBeforeFind()) return false;
  // 2.
  int start = 0;
  int end = 0;
  grid.GetSelection(start, end);
  engine.CaptureSelection(grid.GetFieldText(), start, end);
  // 3.
  dialog.findWhat = engine.pattern;
  return true;
}

void FindCommand::RestoreSelection(MultiRecords& grid) const {
  const auto [start, end] = engine.savedSelection();
  grid.SelectRange(start, end);
}

FindNextResult FindCommand::FindNext(MultiRecords& grid, AccountState& account,
                                     const DateConverter& dates, Alerts& alerts) {
  TransactionList& list = account.list;
  // 1.
  engine.pattern = dialog.findWhat;
  engine.matchCase = dialog.matchCase;
  engine.wholeWord = dialog.wholeWord;
  // 2.
  engine.SetStartFromFocus(list.topIndex + grid.m_Focus(), grid.m_EditFocus(),
                           grid.SelectionEnd());
  // 3.
  if (!grid.CheckBeforeCommand()) return FindNextResult::Stopped;
  if (!account.accountOpen) return FindNextResult::Stopped;
  // 4.
  const FindResult result = engine.FindNext(list, dates, account.currentAccountPath);
  switch (result.outcome) {
    case FindOutcome::NothingToSearch:
      return FindNextResult::Stopped;
    case FindOutcome::NotFound:
      alerts.Show(NotFoundAlert(engine.pattern));
      return FindNextResult::NotFound;
    case FindOutcome::Found:
      break;
  }
  if (result.place.topIndex != list.topIndex || list.viewCount >= FindPageRows) {
    list.topIndex = result.place.topIndex;
    list.LocateTop(list.topIndex);
  }
  grid.setFields(list.topNode);
  grid.SetFocusToRecordAndField(result.place.row, result.match.field, -1, -1);
  grid.SelectRange(result.match.start, result.match.end);
  grid.UpdateScrollPosition();
  return FindNextResult::Found;
}

}  // namespace tallyfold

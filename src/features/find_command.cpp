/*
 * Carries a search between the register grid, the dialog's fields and the engine. PrepareOpen
 * comes before the dialog shows and may hand it a new text; each FindNext then copies the dialog's
 * fields into the engine, searches from the grid's focus and moves the grid to the match. The
 * engine keeps what has to last between calls, such as the saved selection and the match as shown.
 */
#include "features/find_command.h"

#include "register/register_controller.h"
#include "store/account_file.h"

namespace tallyfold {

namespace {

// The row becomes a display index in the view: topIndex 40 with focused grid row 3 gives 43.
RegisterFocus FocusOf(RegisterController& grid, const TransactionList& list) {
  RegisterFocus focus;
  focus.row = list.topIndex + grid.focusedRow();
  focus.field = grid.focusedField();
  grid.GetSelection(focus.selectionStart, focus.selectionEnd);
  focus.text = grid.GetFieldText();
  return focus;
}

}  // namespace

FindOpening FindCommand::PrepareOpen(RegisterController& grid, const AccountState& account,
                                     bool dialogOpen) {
  // 1.
  if (!grid.CheckForErrorBeforeFind()) return FindOpening::Refused;
  // 2.
  const RegisterFocus focus = FocusOf(grid, account.list);
  // The register selects a field's whole text when the focus moves into it, and a match
  // selects what it found: neither is text the person chose.
  const bool wholeField = focus.selectionStart == 0 &&
                          focus.selectionEnd == static_cast<int>(focus.text.size());
  const bool ownSelection = focus.selectionStart < focus.selectionEnd && !wholeField &&
                            !engine.ShowsLastMatch(focus);
  // CaptureSelection can replace the pattern with the selected text, so the old one is kept for an
  // open dialog that holds on to its own.
  const std::string searched = engine.pattern;
  engine.CaptureSelection(focus.text, focus.selectionStart, focus.selectionEnd);
  if (dialogOpen && !ownSelection) {
    engine.pattern = searched;
    return FindOpening::KeepText;
  }
  // 3.
  dialog.findWhat = engine.pattern;
  return FindOpening::WithText;
}

void FindCommand::RestoreSelection(RegisterController& grid) const {
  const auto [start, end] = engine.savedSelection();
  grid.SelectRange(start, end);
}

FindNextResult FindCommand::FindNext(RegisterController& grid, AccountState& account,
                                     const DateConverter& dates, Alerts& alerts) {
  TransactionList& list = account.list;
  // 1.
  engine.pattern = dialog.findWhat;
  engine.matchCase = dialog.matchCase;
  engine.wholeWord = dialog.wholeWord;
  // 2.
  engine.SetStartFromFocus(FocusOf(grid, list));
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
  // A short view already at the right top is left there; one of FindPageRows or more is located
  // again even at the same index. This comes before FillRows, which starts at topNode.
  if (result.place.topIndex != list.topIndex || list.viewCount >= FindPageRows) {
    list.topIndex = result.place.topIndex;
    list.LocateTop(list.topIndex);
  }
  grid.FillRows(list.topNode);
  grid.SetFocusToRecordAndField(result.place.row, result.match.field, -1, -1);
  grid.SelectRange(result.match.start, result.match.end);
  // Taken after SelectRange so that it holds the match's own selection. An earlier snapshot would
  // not equal the focus read next time, and the match would pass for a selection the person made.
  engine.NoteShownMatch(FocusOf(grid, list));
  grid.UpdateScrollPosition();
  return FindNextResult::Found;
}

}  // namespace tallyfold

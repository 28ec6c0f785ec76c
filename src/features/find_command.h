// Edit > Find as the register runs it: what opening the dialog takes from the register, and
// each Find Next from the dialog, which searches from the register's caret and shows the match
// selected in its field. The dialog itself is a thin window over FindDialogState.
#pragma once

#include <string>

#include "features/find_engine.h"

namespace tallyfold {

class MultiRecords;
struct AccountState;

// What the Find dialog shows and gives back; kept for the whole run, so reopening the dialog
// offers the last text and flags.
struct FindDialogState {
  std::string findWhat;
  bool wholeWord = false;
  bool matchCase = false;
};

enum class FindNextResult {
  Stopped,   // the row being edited had an error, or there was nothing to search
  Found,     // the register shows the match selected, with the keyboard focus in its field
  NotFound,  // the message was shown; the dialog takes the focus back (RestoreSelection)
};

class FindCommand {
 public:
  FindDialogState dialog;
  FindEngine engine;

  // Before the dialog opens: false when the row being edited keeps the command from running.
  // Otherwise the focused field's selection is kept, selected text becomes the pattern, and
  // the dialog is offered the pattern.
  bool PrepareOpen(MultiRecords& grid);
  // Puts the kept selection (the one captured on opening, later the last match) back into the
  // register's focused field.
  void RestoreSelection(MultiRecords& grid) const;

  // One press of Find Next.
  FindNextResult FindNext(MultiRecords& grid, AccountState& account, const DateConverter& dates,
                          Alerts& alerts);
};

}  // namespace tallyfold

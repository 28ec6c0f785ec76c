// Edit > Find as the register runs it: what opening the dialog takes from the register, and
// each Find Next from the dialog, which searches from the register's caret and shows the match
// selected in its field. The dialog itself is a thin window over FindDialogState.
#pragma once

#include <string>

#include "features/find_engine.h"

namespace tallyfold {

class RegisterController;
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

// What Edit > Find does with the dialog.
enum class FindOpening {
  Refused,   // no account is open, or the row being edited has an error (it said so)
  WithText,  // the dialog opens, or comes forward, showing dialog.findWhat
  KeepText,  // the open dialog comes forward with the text it holds
};

class FindCommand {
 public:
  FindDialogState dialog;
  FindEngine engine;

  // Before the dialog opens or, when it is open already, comes forward. Unless refused, the
  // focused field's selection is kept and selected text becomes the pattern. A dialog that
  // opens is offered the pattern; an open one keeps its own text unless the person selected
  // part of a field's text in the register (the whole text, which the register selects when
  // the focus moves into a field, and the selection a match left are not the person's).
  FindOpening PrepareOpen(RegisterController& grid, const AccountState& account, bool dialogOpen);
  // Puts the kept selection (the one captured on opening, later the last match) back into the
  // register's focused field.
  void RestoreSelection(RegisterController& grid) const;

  // One press of Find Next.
  FindNextResult FindNext(RegisterController& grid, AccountState& account,
                          const DateConverter& dates, Alerts& alerts);
};

}  // namespace tallyfold

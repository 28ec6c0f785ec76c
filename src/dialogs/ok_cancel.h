// The ending most dialogs share: OK ends the dialog with IdOk once what was entered is
// accepted, Cancel ends it with IdCancel.
#pragma once

#include "dialogs/dialog_templates.h"
#include "ports/dialog_context.h"

namespace tallyfold {

// For a controller's OnDialogCommand. On OK, accept() reads and checks the dialog: true ends
// it with IdOk; false keeps it open (accept has put the focus back and said what is wrong).
// On Cancel, cancelled() runs, then the dialog ends with IdCancel. True when the command was
// OK or Cancel, false for any other, which the controller handles itself.
template <typename Accept, typename Cancelled>
bool EndOnOkOrCancel(DialogContext& dialog, int id, Accept&& accept, Cancelled&& cancelled) {
  if (id == IdOk) {
    if (accept()) dialog.EndDialog(IdOk);
    return true;
  }
  if (id == IdCancel) {
    cancelled();
    dialog.EndDialog(IdCancel);
    return true;
  }
  return false;
}

template <typename Accept>
bool EndOnOkOrCancel(DialogContext& dialog, int id, Accept&& accept) {
  return EndOnOkOrCancel(dialog, id, accept, [] {});
}

// OK and Cancel that end the dialog with nothing to read or check.
inline bool EndOnOkOrCancel(DialogContext& dialog, int id) {
  return EndOnOkOrCancel(dialog, id, [] { return true; });
}

}  // namespace tallyfold

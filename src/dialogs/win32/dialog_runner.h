// Running the program's dialogs, modal and modeless, each placed over the main window with the
// dialog font: those of the template table, and those that describe their own template.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "dialogs/dialog_templates.h"
#include "values/display_scale.h"

namespace tallyfold::win32 {

inline constexpr const char* InsufficientMemoryMessage = "Insufficient memory.";
inline constexpr const char* InsufficientMemoryCaption = "Checkbook";

// A fixed, zero-filled 4096-byte block holding the built template (free with GlobalFree), or
// null when it cannot be allocated.
HGLOBAL BuildDialogTemplateBlock(int index);

// The value passed to EndDialog, or 0 when the template block cannot be allocated.
INT_PTR RunModalDialog(HWND parent, int index, DLGPROC procedure, LPARAM initParameter);
// The dialog window, or null.
HWND RunModelessDialog(HWND parent, int index, DLGPROC procedure, LPARAM initParameter);
// The same for a dialog that is not in the table (its controls may include the common
// controls, a list view among them). A template that cannot be built throws as
// BuildDialogTemplate does.
INT_PTR RunModalDialog(HWND parent, const DialogTemplate& dialog, DLGPROC procedure,
                       LPARAM initParameter);

// Centres the dialog over the main window where it is now (its current rectangle, with the
// width and height the main window keeps) and gives the template's controls the font of the
// kind (0 Arial bold 13, 2 "MS Sans Serif" 12, otherwise "Arial" 13). A negative index
// moves the dialog and sets no fonts. The focus rectangle is always shown.
void PlaceDialog(HWND dialog, int index, int fontKind, int verticalOffset);
// An open dialog of the table laid out again at a new resolution (its window's DPI changed,
// or its owner's): the layout's pixels at that resolution, centred over the main window, its
// controls given the font of the kind again (the fonts are made anew for the resolution).
void ChangeDialogScale(HWND dialog, int index, int fontKind, DisplayScale scale);

// The white background every plain dialog answers WM_CTLCOLORDLG and WM_CTLCOLORSTATIC with.
INT_PTR DialogBackground();

}  // namespace tallyfold::win32

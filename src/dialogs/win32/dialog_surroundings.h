// What the dialogs need of the program around them: the module whose resources they use, the
// main window they open over, the fonts and the background brush. The application hands it
// in once, when it is made, and answers from its own state, so every answer is current.
#pragma once

#include <windows.h>

namespace tallyfold::win32 {

class DialogSurroundings {
 public:
  // The module the dialogs are created for.
  virtual HINSTANCE Instance() const = 0;
  // The main window: the dialogs' owner and the window they are centred over; null before it
  // exists.
  virtual HWND Owner() const = 0;
  // The main window's rectangle as it keeps it: its width and height hold while it moves.
  virtual RECT OwnerFrame() const = 0;
  // The font of a dialog's controls: kind 0 Arial bold 13, 2 "MS Sans Serif" 12, otherwise
  // Arial 13.
  virtual HFONT Font(int kind) const = 0;
  // The white background of the plain dialogs.
  virtual HBRUSH Background() const = 0;

 protected:
  ~DialogSurroundings() = default;
};

// Set once by the application before the first dialog; the object must outlive every dialog.
void SetDialogSurroundings(const DialogSurroundings& surroundings);
// The surroundings handed in, or, before that, ones that answer null everywhere.
const DialogSurroundings& TheDialogSurroundings();

}  // namespace tallyfold::win32

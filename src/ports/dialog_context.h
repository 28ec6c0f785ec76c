// The DialogContext port: what a dialog controller does to its dialog. The Win32 layer hosts
// controllers on real dialogs; tests drive them with a fake.
#pragma once

#include <string>

#include "ports/alerts.h"

namespace tallyfold {

class DialogContext {
 public:
  virtual ~DialogContext() = default;
  virtual std::string GetItemText(int id, int maxChars) = 0;
  virtual void SetItemText(int id, const std::string& text) = 0;
  virtual void EnableItem(int id, bool enable) = 0;
  virtual void CheckItem(int id, bool checked) = 0;
  virtual void CheckRadio(int firstId, int lastId, int checkedId) = 0;
  virtual void FocusItem(int id) = 0;
  virtual void EndDialog(int result) = 0;
  // The owner to give message boxes that belong to this dialog.
  virtual AlertOwner AsOwner() = 0;

  // Edit fields: the most characters the user can type.
  virtual void LimitText(int id, int maxChars) = 0;
  // The dialog's own caption.
  virtual void SetTitle(const std::string& title) = 0;
  // List boxes.
  virtual void AddListItem(int id, const std::string& text) = 0;
  virtual void SetListSelection(int id, int index) = 0;
  virtual int GetListSelection(int id) = 0;
};

// Notification codes a controller sees with a command, as the platform's controls send them.
inline constexpr int NotifyClicked = 0;          // a button
inline constexpr int NotifyListSelChange = 1;    // a list box's selection changed
inline constexpr int NotifyListDoubleClick = 2;  // a list box item double-clicked

// One dialog's behaviour: what it does when it opens and when one of its controls is used.
class DialogController {
 public:
  virtual ~DialogController() = default;
  // The template of the dialog table this controller runs on.
  virtual int TemplateIndex() const = 0;
  // The font kind of the dialog (0 the dialogs' default, 2 the information sheet's).
  virtual int FontKind() const { return 0; }
  // Whether the dialog and its labels have the white background of the plain dialogs.
  virtual bool WhiteBackground() const { return true; }
  // Returns true to let the dialog put the focus on its first tab stop, false when the
  // controller has placed the focus itself.
  virtual bool OnInitDialog(DialogContext& dialog) = 0;
  // Returns true when the command was handled.
  virtual bool OnDialogCommand(DialogContext& dialog, int id, int notification) = 0;
};

// Runs a controller's dialog modally over the main window (or a given owner) and returns the
// result it ended with.
class DialogRunner {
 public:
  virtual ~DialogRunner() = default;
  virtual int RunModal(DialogController& controller) = 0;
};

}  // namespace tallyfold

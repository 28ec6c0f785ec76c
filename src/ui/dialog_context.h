// The DialogContext port: what a dialog controller does to its dialog. The Win32 layer hosts
// controllers on real dialogs; tests drive them with a fake.
#pragma once

#include <string>

#include "ui/alerts.h"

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
};

}  // namespace tallyfold

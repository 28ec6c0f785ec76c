// Hosts the core's dialog controllers on real dialogs built from the template table.
#pragma once

#include <windows.h>

#include "ports/dialog_context.h"

namespace tallyfold::win32 {

// The DialogContext of one real dialog window.
class Win32DialogContext final : public DialogContext {
 public:
  explicit Win32DialogContext(HWND dialog) : m_dialog(dialog) {}
  std::string GetItemText(int id, int maxChars) override;
  void SetItemText(int id, const std::string& text) override;
  void EnableItem(int id, bool enable) override;
  void CheckItem(int id, bool checked) override;
  void CheckRadio(int firstId, int lastId, int checkedId) override;
  void FocusItem(int id) override;
  void EndDialog(int result) override;
  AlertOwner AsOwner() override;
  void LimitText(int id, int maxChars) override;
  void SetTitle(const std::string& title) override;
  void AddListItem(int id, const std::string& text) override;
  void SetListSelection(int id, int index) override;
  int GetListSelection(int id) override;

 private:
  HWND m_dialog;
};

// Runs controllers modally over the main window.
class Win32DialogRunner final : public DialogRunner {
 public:
  int RunModal(DialogController& controller) override;
};

// Runs a controller modally over the given owner window.
int RunControllerModal(HWND owner, DialogController& controller);

}  // namespace tallyfold::win32

// The SaveAsDialog port over the system's Save-As dialog.
#pragma once

#include <windows.h>

#include "ports/save_as_dialog.h"

namespace tallyfold::win32 {

class Win32SaveAs final : public SaveAsDialog {
 public:
  explicit Win32SaveAs(HWND* owner) : m_owner(owner) {}
  bool Ask(const SaveAsRequest& request, std::string& path) override;

 private:
  HWND* m_owner;
};

}  // namespace tallyfold::win32

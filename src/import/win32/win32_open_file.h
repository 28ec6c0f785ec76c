// The OpenFileDialog port over the system's Open dialog, and the user's Downloads folder.
#pragma once

#include <windows.h>

#include <string>

#include "ports/open_file_dialog.h"

namespace tallyfold::win32 {

class Win32OpenFile final : public OpenFileDialog {
 public:
  explicit Win32OpenFile(HWND* owner) : m_owner(owner) {}
  bool Ask(const OpenFileRequest& request, std::string& path) override;

 private:
  HWND* m_owner;
};

// The user's Downloads folder with a trailing backslash; empty when the system has none.
std::string DownloadsFolder();

}  // namespace tallyfold::win32

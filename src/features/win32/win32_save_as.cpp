#include "features/win32/win32_save_as.h"

#include <commdlg.h>

#include <cstring>
#include <string>

namespace tallyfold::win32 {

bool Win32SaveAs::Ask(const SaveAsRequest& request, std::string& path) {
  char file[MAX_PATH] = {};
  char title[256] = {};
  char folder[MAX_PATH] = {};
  if (request.proposedName.size() >= sizeof file || request.initialFolder.size() >= sizeof folder) {
    return false;
  }
  std::memcpy(file, request.proposedName.data(), request.proposedName.size());
  std::memcpy(folder, request.initialFolder.data(), request.initialFolder.size());
  // "name\0pattern\0\0"
  std::string filter = request.filterName;
  filter.push_back('\0');
  filter += request.filterPattern;
  filter.push_back('\0');
  filter.push_back('\0');

  OPENFILENAMEA dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = m_owner != nullptr ? *m_owner : nullptr;
  dialog.lpstrFilter = filter.c_str();
  dialog.lpstrFile = file;
  dialog.nMaxFile = sizeof file;
  dialog.lpstrFileTitle = title;
  dialog.nMaxFileTitle = sizeof title;
  dialog.lpstrInitialDir = folder;
  dialog.lpstrTitle = request.title.c_str();
  dialog.lpstrDefExt = request.defaultExtension.c_str();
  // The current folder stays where it was: the program never depends on the last dialog.
  dialog.Flags = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT |
                 OFN_NOCHANGEDIR;
  if (!::GetSaveFileNameA(&dialog)) return false;
  path = file;
  return true;
}

}  // namespace tallyfold::win32

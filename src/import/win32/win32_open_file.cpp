/*
 * Asks the user for a file through the system's Open dialog and finds the Downloads folder, both
 * as ANSI strings limited by MAX_PATH. Ask gathers the request into local buffers, runs the modal
 * dialog on them and writes the caller's path only on success. DownloadsFolder returns text in a
 * form that can serve as a request's initialFolder.
 */
#include "import/win32/win32_open_file.h"

#include <commdlg.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <cstring>

namespace tallyfold::win32 {

bool Win32OpenFile::Ask(const OpenFileRequest& request, std::string& path) {
  char file[MAX_PATH] = {};
  char folder[MAX_PATH] = {};
  // A folder of MAX_PATH characters or more is left out whole; a shorter one keeps at least one
  // zero behind it as terminator.
  if (request.initialFolder.size() < sizeof folder) {
    std::memcpy(folder, request.initialFolder.data(), request.initialFolder.size());
  }
  // "name\0pattern\0name\0pattern\0\0"
  std::string filter;
  for (const auto& [name, pattern] : request.filters) {
    filter += name;
    filter.push_back('\0');
    filter += pattern;
    filter.push_back('\0');
  }
  // An empty string ends the list: the one pair "CSV" and "*.csv" gives "CSV\0*.csv\0\0".
  filter.push_back('\0');

  OPENFILENAMEA dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = m_owner != nullptr ? *m_owner : nullptr;
  dialog.lpstrFilter = filter.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = file;
  dialog.nMaxFile = sizeof file;
  dialog.lpstrInitialDir = folder[0] != '\0' ? folder : nullptr;
  dialog.lpstrTitle = request.title.c_str();
  // The program's own folder stays the current one, whatever folder the user browses to.
  dialog.Flags = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY |
                 OFN_NOCHANGEDIR;
  if (!::GetOpenFileNameA(&dialog)) return false;
  path = file;
  return true;
}

std::string DownloadsFolder() {
  std::string folder;
  PWSTR wide = nullptr;
  if (SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_Downloads, 0, nullptr, &wide)) && wide != nullptr) {
    char ansi[MAX_PATH] = {};
    BOOL lossy = FALSE;
    // The -1 makes the count include the terminator, so 1 means an empty name and 0 a failed
    // conversion.
    const int length = ::WideCharToMultiByte(CP_ACP, 0, wide, -1, ansi, sizeof ansi, nullptr, &lossy);
    // A folder name the code page cannot spell cannot be opened by name either.
    if (length > 1 && !lossy) folder = ansi;
  }
  ::CoTaskMemFree(wide);
  if (!folder.empty() && folder.back() != '\\') folder += '\\';
  if (!folder.empty() && ::GetFileAttributesA(folder.c_str()) == INVALID_FILE_ATTRIBUTES) folder.clear();
  return folder;
}

}  // namespace tallyfold::win32

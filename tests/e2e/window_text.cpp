// e2e-window-text: what a visible window of the running program says, for the end-to-end
// scripts, which can read a window's title from X but not the texts inside it.
//   e2e-window-text.exe CAPTION [SECONDS]
// Waits up to SECONDS (default 10) for a visible, enabled top-level window with exactly that
// caption, then prints the caption and, one line each, every child control as its id, a tab
// and its text, with CR, LF, tab and backslash written as \r, \n, \t and \\. A message box's
// own text is the control 65535. Exit status 0 when found, 1 when not, 2 on bad arguments.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Search {
  std::string caption;
  HWND found = nullptr;
};

std::string TextOf(HWND window) {
  // The controls belong to another process: WM_GETTEXT is carried across, GetWindowText is not
  // for edit controls.
  std::vector<char> buffer(4096, '\0');
  DWORD_PTR copied = 0;
  if (!::SendMessageTimeoutA(window, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()),
                             SMTO_ABORTIFHUNG, 2000, &copied)) {
    return {};
  }
  return std::string(buffer.data(), copied < buffer.size() ? copied : buffer.size() - 1);
}

std::string Escaped(const std::string& text) {
  std::string result;
  for (char c : text) {
    switch (c) {
      case '\r': result += "\\r"; break;
      case '\n': result += "\\n"; break;
      case '\t': result += "\\t"; break;
      case '\\': result += "\\\\"; break;
      default: result += c;
    }
  }
  return result;
}

BOOL CALLBACK LookAt(HWND window, LPARAM data) {
  auto& search = *reinterpret_cast<Search*>(data);
  if (!::IsWindowVisible(window) || !::IsWindowEnabled(window)) return TRUE;
  char caption[512] = {};
  ::GetWindowTextA(window, caption, sizeof caption);
  if (search.caption != caption) return TRUE;
  search.found = window;
  return FALSE;
}

BOOL CALLBACK PrintChild(HWND child, LPARAM parent) {
  if (::GetParent(child) != reinterpret_cast<HWND>(parent)) return TRUE;
  const int id = ::GetDlgCtrlID(child) & 0xFFFF;
  std::printf("%d\t%s\n", id, Escaped(TextOf(child)).c_str());
  return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: e2e-window-text CAPTION [SECONDS]\n");
    return 2;
  }
  _setmode(_fileno(stdout), _O_BINARY);
  Search search{argv[1]};
  const int seconds = argc == 3 ? std::atoi(argv[2]) : 10;
  for (int tries = 0; tries <= seconds * 10; ++tries) {
    ::EnumWindows(LookAt, reinterpret_cast<LPARAM>(&search));
    if (search.found != nullptr) break;
    ::Sleep(100);
  }
  if (search.found == nullptr) {
    std::fprintf(stderr, "no visible window \"%s\"\n", argv[1]);
    return 1;
  }
  std::printf("%s\n", Escaped(TextOf(search.found)).c_str());
  ::EnumChildWindows(search.found, PrintChild, reinterpret_cast<LPARAM>(search.found));
  return 0;
}

#include "app/win32/about_intro.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/win32/running_under_wine.h"
#include "dialogs/dialog_templates.h"
#include "app/win32/app.h"
#include "dialogs/win32/dialog_runner.h"
#include "dialogs/win32/display_dpi.h"

namespace tallyfold::win32 {
namespace {

int g_hotLinkBackground = 0;

// The link's cursor at the cursor size of the resolution (the .cur holds 32, 48 and 64
// pixels), each size loaded once for the whole run.
HINSTANCE g_hotLinkCursorModule = nullptr;
const char* g_hotLinkCursorName = nullptr;

HCURSOR HotLinkCursor(DisplayScale scale) {
  struct Loaded {
    int size;
    HCURSOR cursor;
  };
  static std::vector<Loaded> loaded;
  const int size = SystemMetricAt(SM_CXCURSOR, scale);
  for (const Loaded& entry : loaded)
    if (entry.size == size) return entry.cursor;
  const auto cursor = static_cast<HCURSOR>(
      ::LoadImageA(g_hotLinkCursorModule, g_hotLinkCursorName, IMAGE_CURSOR, size, size, 0));
  if (cursor != nullptr) loaded.push_back({size, cursor});
  return cursor;
}

// What a link control keeps: the font it was given and the address it opens.
struct HotLinkState {
  HFONT font = nullptr;
  std::string address;
  bool hasAddress = false;
};

HotLinkState* StateOf(HWND window) {
  return reinterpret_cast<HotLinkState*>(::GetWindowLongPtrA(window, 0));
}

void PaintHotLink(HWND window) {
  PAINTSTRUCT paint;
  const HDC dc = ::BeginPaint(window, &paint);
  const int length = ::GetWindowTextLengthA(window);
  std::vector<char> text(static_cast<std::size_t>(length) + 1);
  ::GetWindowTextA(window, text.data(), length + 1);

  const HotLinkState* state = StateOf(window);
  HFONT base = state != nullptr && state->font != nullptr
                   ? state->font
                   : static_cast<HFONT>(::GetStockObject(SYSTEM_FONT));
  LOGFONTA look{};
  ::GetObjectA(base, sizeof look, &look);
  look.lfUnderline = TRUE;
  const HFONT underlined = ::CreateFontIndirectA(&look);
  const HGDIOBJ old = ::SelectObject(dc, underlined);
  ::SetBkColor(dc, g_hotLinkBackground == 0 ? RGB(255, 255, 255) : ::GetSysColor(COLOR_BTNFACE));
  ::SetTextColor(dc, RGB(0, 0, 255));
  ::SetBkMode(dc, OPAQUE);
  ::TextOutA(dc, 0, 0, text.data(), length);
  if (::GetFocus() == window) {
    // The focus rectangle around the text, inside the control.
    SIZE extent{};
    ::GetTextExtentPoint32A(dc, text.data(), length, &extent);
    RECT client{};
    ::GetClientRect(window, &client);
    RECT around{0, 0, extent.cx < client.right ? extent.cx : client.right, client.bottom};
    ::DrawFocusRect(dc, &around);
  }
  ::SelectObject(dc, old);
  ::DeleteObject(underlined);
  ::EndPaint(window, &paint);
}

// A link opens its address, the help page, in the browser; the message when it cannot is
// owned by the link's dialog.
void OpenLinkAddress(HWND window) {
  const HotLinkState* state = StateOf(window);
  if (state == nullptr || !state->hasAddress) return;
  const HWND parent = ::GetParent(window);
  OpenHelpPage(parent != nullptr ? parent : window, state->address);
}

LRESULT CALLBACK HotLinkTextWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      ::SetWindowLongPtrA(window, 0, reinterpret_cast<LONG_PTR>(new HotLinkState));
      return 0;
    case WM_DESTROY:
      delete StateOf(window);
      ::SetWindowLongPtrA(window, 0, 0);
      return 0;
    case HotLinkSetAddress: {
      HotLinkState* state = StateOf(window);
      if (state != nullptr && wParam != 0) {
        state->address = reinterpret_cast<const char*>(wParam);
        state->hasAddress = true;
      }
      return 0;
    }
    case WM_SETFONT: {
      HotLinkState* state = StateOf(window);
      if (state != nullptr) state->font = reinterpret_cast<HFONT>(wParam);
      if (lParam != 0) ::InvalidateRect(window, nullptr, TRUE);
      return 0;
    }
    case WM_GETFONT: {
      const HotLinkState* state = StateOf(window);
      return reinterpret_cast<LRESULT>(state != nullptr ? state->font : nullptr);
    }
    case WM_SETCURSOR:
      if (LOWORD(lParam) == HTCLIENT && g_hotLinkCursorName != nullptr) {
        if (const HCURSOR hand = HotLinkCursor(ScaleOf(window))) {
          ::SetCursor(hand);
          return TRUE;
        }
      }
      return ::DefWindowProcA(window, message, wParam, lParam);
    case WM_LBUTTONDOWN:
      OpenLinkAddress(window);
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_RETURN || wParam == VK_SPACE) {
        OpenLinkAddress(window);
        return 0;
      }
      return ::DefWindowProcA(window, message, wParam, lParam);
    case WM_GETDLGCODE: {
      // Enter on the focused link opens it instead of pressing the dialog's default button.
      const MSG* key = reinterpret_cast<const MSG*>(lParam);
      if (key != nullptr && key->message == WM_KEYDOWN && key->wParam == VK_RETURN) {
        return DLGC_WANTMESSAGE;
      }
      return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      ::InvalidateRect(window, nullptr, TRUE);
      return 0;
    case WM_PAINT:
      PaintHotLink(window);
      return 0;
    default:
      return ::DefWindowProcA(window, message, wParam, lParam);
  }
}

std::string ExistingLinuxPath(const std::string& path);

// Under Wine the shell gives pages to winebrowser and reports success before it knows whether
// a browser started; winebrowser itself ends with 0 only when it started one. launched is
// false when winebrowser could not be run at all.
bool OpenWithWineBrowser(const std::string& path, bool& launched) {
  std::string commandLine = "winebrowser.exe \"" + path + "\"";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  launched = ::CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE,
                              CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process) != 0;
  if (!launched) return false;
  // It starts the browser without waiting for it and ends at once.
  bool opened = true;
  if (::WaitForSingleObject(process.hProcess, 10000) == WAIT_OBJECT_0) {
    DWORD code = 1;
    opened = ::GetExitCodeProcess(process.hProcess, &code) != 0 && code == 0;
  }
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return opened;
}

// The Linux path of a file under Wine, or the path as it is when Wine cannot say. Wine names
// only files whose folder exists; for a missing folder the nearest folder that exists is
// named and the rest of the path added to it.
std::string LinuxPath(const std::string& path) {
  const std::string named = ExistingLinuxPath(path);
  if (!named.empty()) return named;
  const std::size_t cut = path.find_last_of('\\');
  if (cut == std::string::npos || cut == 0) return path;
  const std::string folder = LinuxPath(path.substr(0, cut));
  if (folder.empty() || folder[0] != '/') return path;
  std::string rest = path.substr(cut + 1);
  for (char& c : rest) {
    if (c == '\\') c = '/';
  }
  return folder + (folder.back() == '/' ? "" : "/") + rest;
}

// Wine's name for a path whose folder exists, or empty.
std::string ExistingLinuxPath(const std::string& path) {
  using UnixFileName = char*(CDECL*)(LPCWSTR);
  const auto unixFileName = reinterpret_cast<UnixFileName>(reinterpret_cast<void (*)()>(
      ::GetProcAddress(::GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
  if (unixFileName == nullptr) return {};
  const int length = ::MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, nullptr, 0);
  if (length <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide.data(), length);
  char* unixPath = unixFileName(wide.c_str());
  if (unixPath == nullptr) return {};
  std::string result = unixPath;
  ::HeapFree(::GetProcessHeap(), 0, unixPath);
  return result;
}

// The picture drawn for the resolution: each is in the resources at 96 DPI (its own name) and
// at 144 and 192 (the name and 150 or 200). Exact at those three; at another resolution the
// nearest larger one, stretched down (above 192 the 192 one, stretched up).
struct PictureForScale {
  std::string name;
  int dpi;
};

PictureForScale PictureFor(const char* name, DisplayScale scale) {
  if (scale.Dpi() <= DisplayScale::DesignDpi) return {name, DisplayScale::DesignDpi};
  if (scale.Dpi() <= 144) return {std::string(name) + "150", 144};
  return {std::string(name) + "200", 192};
}

// The picture's place and size are 96-DPI pixels: at another resolution it is drawn larger.
void DrawBitmap(HDC dc, DisplayScale scale, const char* name, int x, int y, int width,
                int height) {
  const PictureForScale chosen = PictureFor(name, scale);
  HBITMAP picture = ::LoadBitmapA(TheApp().instance, chosen.name.c_str());
  if (picture == nullptr) picture = ::LoadBitmapA(TheApp().instance, name);
  if (picture == nullptr) return;
  BITMAP size{};
  ::GetObjectA(picture, sizeof size, &size);
  const HDC memory = ::CreateCompatibleDC(dc);
  const HGDIOBJ old = ::SelectObject(memory, picture);
  const DisplayScale::Run across = scale.Span(x, width);
  const DisplayScale::Run down = scale.Span(y, height);
  if (chosen.dpi == scale.Dpi() && size.bmWidth > 0) {
    // Drawn for this resolution: copied pixel for pixel.
    ::BitBlt(dc, across.start, down.start, size.bmWidth, size.bmHeight, memory, 0, 0, SRCCOPY);
  } else {
    const int oldMode = ::SetStretchBltMode(dc, HALFTONE);
    ::SetBrushOrgEx(dc, 0, 0, nullptr);
    ::StretchBlt(dc, across.start, down.start, across.length, down.length, memory, 0, 0,
                 size.bmWidth, size.bmHeight, SRCCOPY);
    ::SetStretchBltMode(dc, oldMode);
  }
  ::SelectObject(memory, old);
  ::DeleteDC(memory);
  ::DeleteObject(picture);
}

}  // namespace

void DrawIntroPictures(HDC dc, DisplayScale scale) {
  DrawBitmap(dc, scale, "IntroScr", IntroPictureX, IntroPictureY, 291, 162);
  DrawBitmap(dc, scale, "CopyRight", CopyrightPictureX, CopyrightPictureY, 320, 50);
}

bool RegisterHotLinkText(HINSTANCE instance, const char* cursorName, int backgroundFlag) {
  g_hotLinkBackground = backgroundFlag;
  g_hotLinkCursorModule = instance;
  g_hotLinkCursorName = cursorName;
  WNDCLASSA link{};
  link.style = CS_HREDRAW | CS_VREDRAW;
  link.lpfnWndProc = &HotLinkTextWndProc;
  link.cbWndExtra = sizeof(LONG_PTR);
  link.hInstance = instance;
  link.hCursor = static_cast<HCURSOR>(
      ::LoadImageA(instance, cursorName, IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE));
  link.hbrBackground = backgroundFlag == 0 ? reinterpret_cast<HBRUSH>(COLOR_MENU + 1) : nullptr;
  link.lpszClassName = HotLinkClass;
  return ::RegisterClassA(&link) != 0;
}

INT_PTR CALLBACK IntroDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      PlaceDialog(dialog, IntroDialog, 0, 0);
      // Shown at once: the dialog manager would wait for a quiet moment of the message queue.
      ::ShowWindow(dialog, SW_SHOW);
      ::SetFocus(::GetDlgItem(dialog, IdOpenMostRecentAccount));
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      const HDC dc = ::BeginPaint(dialog, &paint);
      DrawIntroPictures(dc, ScaleOf(dialog));
      ::EndPaint(dialog, &paint);
      return 0;
    }
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      if (id == IdCreateNewAccount || id == IdOpenExistingAccount || id == IdOpenMostRecentAccount || id == IDCANCEL) {
        ::EndDialog(dialog, id);
        return 1;
      }
      return 0;
    }
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
      return DialogBackground();
    default:
      return 0;
  }
}

INT_PTR CALLBACK AboutDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      ::SendDlgItemMessageA(dialog, IdAboutLink, HotLinkSetAddress,
                            reinterpret_cast<WPARAM>(HelpPagePath().c_str()), 0);
      PlaceDialog(dialog, AboutDialog, 0, 0);
      // OK has the focus, so Enter closes the box; Tab reaches the link before it.
      ::SetFocus(::GetDlgItem(dialog, IDOK));
      return 0;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        ::EndDialog(dialog, LOWORD(wParam));
        return 1;
      }
      return 0;
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
      return DialogBackground();
    default:
      return 0;
  }
}

void LaunchCalculator(HWND owner) {
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  char commandLine[] = "calc";
  if (!::CreateProcessA(nullptr, commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
    ::MessageBoxA(owner, "Unable to load calc.exe.", "Error", MB_ICONINFORMATION);
    return;
  }
  ::CloseHandle(process.hProcess);
  ::CloseHandle(process.hThread);
}

std::string HelpPageNotOpenedText(const std::string& shownPath) {
  return "Tallyfold could not open its help page " + shownPath + ". Open it in a web browser.";
}

bool OpenHelpPage(HWND owner) { return OpenHelpPage(owner, HelpPagePath()); }

bool OpenHelpPage(HWND owner, const std::string& path) {
  const bool underWine = platform::RunningUnderWine();
  bool opened = false;
  if (::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES) {
    bool launched = false;
    if (underWine) opened = OpenWithWineBrowser(path, launched);
    if (!launched) {
      const auto result = reinterpret_cast<INT_PTR>(
          ::ShellExecuteA(owner, nullptr, path.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
      opened = result > 32;
    }
  }
  if (!opened) {
    const std::string shown = underWine ? LinuxPath(path) : path;
    TheApp().alerts.Show({HelpPageNotOpenedText(shown), HelpPageCaption, AlertButtons::Ok,
                          AlertIcon::Information, AlertOwner::Window(owner)});
  }
  return opened;
}

}  // namespace tallyfold::win32

#include "dialogs/win32/dialog_runner.h"

#include <commctrl.h>

#include <cstring>

#include "dialogs/dialog_template_builder.h"
#include "dialogs/dialog_templates.h"
#include "dialogs/win32/dialog_surroundings.h"
#include "dialogs/win32/display_dpi.h"

namespace tallyfold::win32 {

namespace {

HGLOBAL CopyToBlock(const std::vector<std::uint8_t>& bytes) {
  if (bytes.size() > DialogTemplateBlockSize) return nullptr;
  const HGLOBAL block = ::GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, DialogTemplateBlockSize);
  if (block == nullptr) return nullptr;
  std::memcpy(reinterpret_cast<void*>(block), bytes.data(), bytes.size());
  return block;
}

INT_PTR RunModalBlock(HWND parent, HGLOBAL block, DLGPROC procedure, LPARAM initParameter) {
  if (block == nullptr) {
    ::MessageBoxA(parent, InsufficientMemoryMessage, InsufficientMemoryCaption, MB_OK);
    return 0;
  }
  const INT_PTR result = ::DialogBoxIndirectParamA(
      TheDialogSurroundings().Instance(), reinterpret_cast<LPCDLGTEMPLATEA>(block), parent, procedure,
      initParameter);
  ::GlobalFree(block);
  return result;
}

// One layout unit is two pixels at 96 DPI. At another resolution the dialog manager's own
// conversion (by the system font's base units) is left aside: the dialog's client area and
// every control are put at the layout's pixels scaled to the dialog's DPI.
void ScaleToLayout(HWND dialog, const DialogTemplate& layout, DisplayScale scale) {
  const DialogHeaderEntry& header = layout.header;
  SizeClientTo(dialog, scale.Pixels(2 * header.cx), scale.Pixels(2 * header.cy), scale);
  for (const DialogItemEntry& item : layout.items) {
    const HWND control = ::GetDlgItem(dialog, item.id);
    if (control == nullptr) continue;
    const DisplayScale::Run across = scale.Span(2 * item.x, 2 * item.cx);
    const DisplayScale::Run down = scale.Span(2 * item.y, 2 * item.cy);
    ::MoveWindow(control, across.start, down.start, across.length, down.length, FALSE);
  }
}

}  // namespace

HGLOBAL BuildDialogTemplateBlock(int index) {
  const LONG units = ::GetDialogBaseUnits();
  return CopyToBlock(BuildDialogTemplate(index, LOWORD(units), HIWORD(units)));
}

INT_PTR RunModalDialog(HWND parent, int index, DLGPROC procedure, LPARAM initParameter) {
  return RunModalBlock(parent, BuildDialogTemplateBlock(index), procedure, initParameter);
}

INT_PTR RunModalDialog(HWND parent, const DialogTemplate& dialog, DLGPROC procedure,
                       LPARAM initParameter) {
  // The common controls' classes, registered once for the whole run.
  static const bool registered = [] {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
    return ::InitCommonControlsEx(&controls) != FALSE;
  }();
  (void)registered;
  return RunModalBlock(parent, CopyToBlock(BuildDialogTemplate(dialog)), procedure,
                       initParameter);
}

HWND RunModelessDialog(HWND parent, int index, DLGPROC procedure, LPARAM initParameter) {
  const HGLOBAL block = BuildDialogTemplateBlock(index);
  if (block == nullptr) {
    ::MessageBoxA(parent, InsufficientMemoryMessage, InsufficientMemoryCaption, MB_OK);
    return nullptr;
  }
  const HWND dialog = ::CreateDialogIndirectParamA(
      TheDialogSurroundings().Instance(), reinterpret_cast<LPCDLGTEMPLATEA>(block), parent, procedure,
      initParameter);
  ::GlobalFree(block);
  return dialog;
}

namespace {

// Centred over the main window where it is now (its kept width and height).
void CentreOverOwner(HWND dialog, int verticalOffset) {
  const DialogSurroundings& surroundings = TheDialogSurroundings();
  RECT own{};
  ::GetWindowRect(dialog, &own);
  const int width = own.right - own.left;
  const int height = own.bottom - own.top;
  // Where the main window is now, whoever moved it (a move by SetWindowPos or the window
  // manager reaches the kept frame rectangle late or never); its size is the kept one.
  const HWND owner = surroundings.Owner();
  const RECT frame = surroundings.OwnerFrame();
  RECT main{};
  if (owner == nullptr || !::GetWindowRect(owner, &main)) main = frame;
  const int mainWidth = frame.right - frame.left;
  const int mainHeight = frame.bottom - frame.top;
  const int x = main.left + (mainWidth - width) / 2;
  const int y = main.top + (mainHeight - height) / 2;
  ::MoveWindow(dialog, x, y + verticalOffset, width, height, FALSE);
}

void SetTemplateFonts(HWND dialog, int index, int fontKind, BOOL redraw) {
  const HFONT font = TheDialogSurroundings().Font(fontKind);
  for (const DialogItemEntry& item : DialogTemplateTable(index).items) {
    ::SendDlgItemMessageA(dialog, item.id, WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw);
  }
}

}  // namespace

void PlaceDialog(HWND dialog, int index, int fontKind, int verticalOffset) {
  const bool inTable = index >= 0 && index < DialogTemplateCount;
  if (const DisplayScale scale = ScaleOf(dialog); inTable && !scale.IsDesign()) {
    ScaleToLayout(dialog, DialogTemplateTable(index), scale);
  }
  CentreOverOwner(dialog, verticalOffset);
  // The focus is always shown, also in a dialog opened with the mouse.
  ::SendMessageA(dialog, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
  if (inTable) SetTemplateFonts(dialog, index, fontKind, FALSE);
}

void ChangeDialogScale(HWND dialog, int index, int fontKind, DisplayScale scale) {
  if (index < 0 || index >= DialogTemplateCount) return;
  ScaleToLayout(dialog, DialogTemplateTable(index), scale);
  CentreOverOwner(dialog, 0);
  SetTemplateFonts(dialog, index, fontKind, TRUE);
  ::RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

INT_PTR DialogBackground() {
  return reinterpret_cast<INT_PTR>(TheDialogSurroundings().Background());
}

}  // namespace tallyfold::win32

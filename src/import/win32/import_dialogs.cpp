/*
 * Runs the three modal dialogs of a bank import: the preview of the transactions, the choice of an
 * account and the choice of the CSV columns. Each public method puts a state struct on its stack,
 * lists the controls and runs a dialog procedure, which receives the struct's address with
 * WM_INITDIALOG and keeps it in DWLP_USER for later messages. The procedure then sets the look,
 * fills the controls and places them in 96-DPI pixels. The result of EndDialog tells the method
 * whether the person accepted. The preview dialog changes its ImportPreview with each click, while
 * the column dialog writes its mapping back only on OK.
 */
#include "import/win32/import_dialogs.h"

#include <commctrl.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "import/import_command.h"
#include "dialogs/dialog_templates.h"
#include "dialogs/win32/dialog_runner.h"
#include "dialogs/win32/display_dpi.h"
#include "dialogs/win32/self_placed_dialog.h"

namespace tallyfold::win32 {
namespace {

// The look of the program's other dialogs: the program's icon in the caption, the dialog
// font on the dialog and its controls, the register's font in a list of transactions, and the white background (see DialogColours).
void LookLikeTheProgramsDialogs(HWND dialog, const ImportDialogFonts& fonts) {
  const HFONT font = *fonts.dialog;
  const HFONT listFont = *fonts.list;
  ::SendMessageA(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  // Visits the direct children, so the controls must exist by now; it is called from
  // WM_INITDIALOG, when they do.
  for (HWND child = ::GetWindow(dialog, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
    char name[32] = {};
    ::GetClassNameA(child, name, sizeof name);
    // The window class decides the font: a list view gets the list font, and the other controls
    // get the dialog's.
    const bool list = lstrcmpiA(name, WC_LISTVIEWA) == 0;
    ::SendMessageA(child, WM_SETFONT, reinterpret_cast<WPARAM>(list ? listFont : font), FALSE);
  }
  // Loaded once for the whole run; the dialogs only borrow them.
  static const HICON small = static_cast<HICON>(::LoadImageA(
      ::GetModuleHandleA(nullptr), "CheckIcon", IMAGE_ICON, ::GetSystemMetrics(SM_CXSMICON),
      ::GetSystemMetrics(SM_CYSMICON), 0));
  static const HICON big = static_cast<HICON>(::LoadImageA(
      ::GetModuleHandleA(nullptr), "CheckIcon", IMAGE_ICON, ::GetSystemMetrics(SM_CXICON),
      ::GetSystemMetrics(SM_CYICON), 0));
  // An icon that failed to load is left out and the dialog still opens.
  if (small != nullptr) ::SendMessageA(dialog, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
  if (big != nullptr) ::SendMessageA(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
}

// The white background of the program's dialogs, for the dialog and its texts and check box;
// false for any other message.
bool DialogColours(UINT message, INT_PTR& brush) {
  // Check boxes ask for their colours with WM_CTLCOLORSTATIC too, which is why two messages are
  // enough.
  if (message != WM_CTLCOLORDLG && message != WM_CTLCOLORSTATIC) return false;
  // For these messages Windows takes the brush straight from the dialog procedure's return value,
  // not from DWLP_MSGRESULT, so the callers return it as it is.
  brush = DialogBackground();
  return true;
}

// The dialogs below are laid out in 96-DPI pixels; each place and size is scaled to the
// dialog's resolution.
void Place(HWND dialog, int id, int x, int y, int cx, int cy) {
  // Sizes below 1 are raised to 1 before and after scaling, because a layout computed for a very
  // small client area can give a negative width or height.
  const DisplayScale scale = ScaleOf(dialog);
  const DisplayScale::Run across = scale.Span(x, std::max(cx, 1));
  const DisplayScale::Run down = scale.Span(y, std::max(cy, 1));
  ::MoveWindow(::GetDlgItem(dialog, id), across.start, down.start, std::max(across.length, 1),
               std::max(down.length, 1), TRUE);
}

// The client area's size in 96-DPI pixels.
SIZE DesignClientSize(HWND dialog) {
  RECT client{};
  ::GetClientRect(dialog, &client);
  const DisplayScale scale = ScaleOf(dialog);
  // A client rectangle starts at 0,0, so right and bottom are its width and height.
  return {scale.DesignPixels(client.right), scale.DesignPixels(client.bottom)};
}

// Sizes the dialog's client area and centres it over the main window.
void SizeAndCentre(HWND dialog, int clientWidth, int clientHeight) {
  const DisplayScale scale = ScaleOf(dialog);
  // The caller gives the client area, but SetWindowPos takes the outer size, so the caption and
  // borders are added first. SWP_NOMOVE leaves the position to PlaceDialog. Resizing sends WM_SIZE
  // at once, before this function returns.
  const SIZE frame =
      FrameSizeForClient(dialog, scale.Pixels(clientWidth), scale.Pixels(clientHeight));
  ::SetWindowPos(dialog, nullptr, 0, 0, frame.cx, frame.cy, SWP_NOMOVE | SWP_NOZORDER);
  PlaceDialog(dialog, -1, 0, 0);
}

// width: 96-DPI pixels.
void AddColumn(HWND list, int index, const char* heading, int width, bool right) {
  LVCOLUMNA column{};
  column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
  column.fmt = right ? LVCFMT_RIGHT : LVCFMT_LEFT;
  column.cx = ScaleOf(list).Pixels(width);
  // The structure wants a non-const pointer, though inserting a column only reads the text.
  column.pszText = const_cast<char*>(heading);
  // Ties the column to the sub-item of the same number, the one that SetCell writes to.
  column.iSubItem = index;
  ::SendMessageA(list, LVM_INSERTCOLUMNA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&column));
}

// The row must already exist: InsertRow creates it with the text of column 0, and this fills the
// columns after that.
void SetCell(HWND list, int row, int column, const std::string& text) {
  LVITEMA item{};
  item.iSubItem = column;
  item.pszText = const_cast<char*>(text.c_str());
  ::SendMessageA(list, LVM_SETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

void InsertRow(HWND list, int row, const std::string& first) {
  LVITEMA item{};
  item.mask = LVIF_TEXT;
  item.iItem = row;
  item.pszText = const_cast<char*>(first.c_str());
  ::SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
}

void SetCheck(HWND list, int row, bool checked) {
  LVITEMA item{};
  // With LVS_EX_CHECKBOXES the check box is a state image: 1 is unchecked, 2 is checked. The mask
  // limits the change to those bits, so focus and selection stay as they are.
  item.stateMask = LVIS_STATEIMAGEMASK;
  item.state = INDEXTOSTATEIMAGEMASK(checked ? 2 : 1);
  ::SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

void FocusRow(HWND list, int row) {
  LVITEMA item{};
  // Focus and selection are set together, so that the keyboard starts from the row that is
  // highlighted.
  item.stateMask = LVIS_FOCUSED | LVIS_SELECTED;
  item.state = LVIS_FOCUSED | LVIS_SELECTED;
  ::SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

// ---- The preview ----------------------------------------------------------------------

struct PreviewState {
  ImportDialogFonts fonts;
  // Borrowed from ShowPreview's caller. It holds the real check marks; the list view only shows
  // them.
  bank::ImportPreview* preview = nullptr;
  Alerts* alerts = nullptr;
  bool filling = false;  // the dialog sets check boxes itself: no echo into the preview
  // Smallest outer size in screen pixels; zero until WM_INITDIALOG has measured the opened window.
  SIZE minimum{};
};

constexpr int Margin = 8;
constexpr int ButtonWidth = 100;
constexpr int ButtonHeight = 24;
constexpr int LastColumnWidth = 260;  // at least

// Works upwards from the bottom edge and gives the list what remains. With a client area of 780 by
// 440 the buttons start at 408, the check box at 382 and the list at 30; the list ends at 374, or
// at 400 when there are no reconciled marks to offer.
void LayoutPreview(HWND dialog, const PreviewState& state) {
  const SIZE client = DesignClientSize(dialog);
  const int width = client.cx;
  const int height = client.cy;
  const bool marks = state.preview->OffersReconciledMarks();
  const int buttonsTop = height - Margin - ButtonHeight;
  const int marksTop = buttonsTop - Margin - 18;
  const int listTop = Margin + 16 + 6;
  const int listBottom = (marks ? marksTop : buttonsTop) - Margin;
  Place(dialog, IdImportSummary, Margin, Margin, width - 2 * Margin, 16);
  Place(dialog, IdImportList, Margin, listTop, width - 2 * Margin, listBottom - listTop);
  // Placed even when it is hidden; without marks the list covers this strip.
  Place(dialog, IdImportKeepMarks, Margin, marksTop, width - 2 * Margin, 18);
  Place(dialog, IdImportCheckAllNew, Margin, buttonsTop, ButtonWidth, ButtonHeight);
  Place(dialog, IdImportUncheckAll, Margin * 2 + ButtonWidth, buttonsTop, ButtonWidth, ButtonHeight);
  Place(dialog, IdImportColumns, Margin * 3 + ButtonWidth * 2, buttonsTop, ButtonWidth, ButtonHeight);
  // The left buttons are counted from the left edge, Import and Cancel from the right, so a wider
  // window opens the gap between them. At a width of 780 these two start at 564 and 672.
  Place(dialog, IDOK, width - 2 * (Margin + ButtonWidth), buttonsTop, ButtonWidth, ButtonHeight);
  Place(dialog, IDCANCEL, width - Margin - ButtonWidth, buttonsTop, ButtonWidth, ButtonHeight);
  // The last column ("What happens", the longest texts) takes the width the list has beyond
  // the others'.
  const HWND list = ::GetDlgItem(dialog, IdImportList);
  const HWND header = reinterpret_cast<HWND>(::SendMessageA(list, LVM_GETHEADER, 0, 0));
  const int columns = static_cast<int>(::SendMessageA(header, HDM_GETITEMCOUNT, 0, 0));
  if (columns > 0) {
    int others = 0;
    for (int c = 0; c + 1 < columns; ++c) {
      others += static_cast<int>(::SendMessageA(list, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(c), 0));
    }
    RECT inside{};
    ::GetClientRect(list, &inside);
    const int last =
        std::max(ScaleOf(list).Pixels(LastColumnWidth), static_cast<int>(inside.right) - others);
    ::SendMessageA(list, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(columns - 1), MAKELPARAM(last, 0));
  }
}

// Copies the check marks from the preview to the list. SendMessage returns after the list's
// notifications have been handled, so the flag covers all of them; without it each change would be
// written back to the preview.
void ShowChecks(HWND dialog, PreviewState& state) {
  const HWND list = ::GetDlgItem(dialog, IdImportList);
  state.filling = true;
  for (std::size_t row = 0; row < state.preview->RowCount(); ++row) {
    SetCheck(list, static_cast<int>(row), state.preview->IsChecked(row));
  }
  state.filling = false;
}

void FillPreview(HWND dialog, PreviewState& state) {
  bank::ImportPreview& preview = *state.preview;
  ::SetDlgItemTextA(dialog, IdImportSummary, preview.Summary().c_str());
  const HWND list = ::GetDlgItem(dialog, IdImportList);
  ::SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                 LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  // One width per column in 96-DPI pixels, in the order of PreviewHeadings. Columns 3 and 4 are
  // aligned to the right.
  const int widths[bank::PreviewColumns] = {74, 44, 220, 76, 76, LastColumnWidth};
  for (std::size_t c = 0; c < bank::PreviewColumns; ++c) {
    AddColumn(list, static_cast<int>(c), bank::PreviewHeadings[c], widths[c], c == 3 || c == 4);
  }
  // A file that carries reconciled marks shows them in an "R" column, as the register does.
  const bool marks = preview.OffersReconciledMarks();
  // Added after the others, so that their indexes are the same with and without marks.
  if (marks) AddColumn(list, static_cast<int>(bank::PreviewColumns), bank::MarkHeading, 24, false);
  // A list with check boxes gives each new row the unchecked image and reports that as a change.
  // Without the flag, filling the list would clear the check marks held in the preview.
  state.filling = true;
  ::SendMessageA(list, WM_SETREDRAW, FALSE, 0);
  ::SendMessageA(list, LVM_SETITEMCOUNT, preview.RowCount(), 0);
  for (std::size_t row = 0; row < preview.RowCount(); ++row) {
    const auto columns = preview.Columns(row);
    InsertRow(list, static_cast<int>(row), columns[0]);
    for (std::size_t c = 1; c < bank::PreviewColumns; ++c) SetCell(list, static_cast<int>(row), static_cast<int>(c), columns[c]);
    if (marks) SetCell(list, static_cast<int>(row), static_cast<int>(bank::PreviewColumns), preview.MarkText(row));
  }
  if (marks) {
    // The "R" column stands after the date, where the register has it before the date.
    int order[bank::PreviewColumns + 1] = {0, static_cast<int>(bank::PreviewColumns), 1, 2, 3, 4, 5};
    ::SendMessageA(list, LVM_SETCOLUMNORDERARRAY, bank::PreviewColumns + 1, reinterpret_cast<LPARAM>(order));
  }
  ::SendMessageA(list, WM_SETREDRAW, TRUE, 0);
  state.filling = false;
  // Needs the rows to exist, and comes after the flag is cleared because ShowChecks sets and
  // clears the same flag itself.
  ShowChecks(dialog, state);
  if (preview.RowCount() > 0) FocusRow(list, 0);
  ::ShowWindow(::GetDlgItem(dialog, IdImportKeepMarks), preview.OffersReconciledMarks() ? SW_SHOW : SW_HIDE);
  ::ShowWindow(::GetDlgItem(dialog, IdImportColumns), preview.OffersColumns() ? SW_SHOW : SW_HIDE);
}

// Returns TRUE for messages it has dealt with and FALSE to leave them to the default handling,
// except for the colour messages and WM_INITDIALOG, whose return values have meanings of their
// own.
INT_PTR CALLBACK PreviewProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // Null until WM_INITDIALOG has stored it; messages that can arrive earlier have to check for
  // that.
  auto* state = reinterpret_cast<PreviewState*>(::GetWindowLongPtrA(dialog, DWLP_USER));
  if (INT_PTR brush = 0; DialogColours(message, brush)) return brush;
  switch (message) {
    case WM_INITDIALOG: {
      // The address is stored before anything else, because SizeAndCentre below triggers WM_SIZE,
      // which already needs the state and the filled list.
      state = reinterpret_cast<PreviewState*>(lParam);
      ::SetWindowLongPtrA(dialog, DWLP_USER, lParam);
      LookLikeTheProgramsDialogs(dialog, state->fonts);
      FillPreview(dialog, *state);
      SizeAndCentre(dialog, 780, 440);
      RECT frame{};
      ::GetWindowRect(dialog, &frame);
      // Taken from the opened window, so it already follows the display's resolution: a frame of
      // 900 by 600 pixels can shrink to 600 by 300.
      state->minimum = {(frame.right - frame.left) * 2 / 3, (frame.bottom - frame.top) / 2};
      LayoutPreview(dialog, *state);
      ::SetFocus(::GetDlgItem(dialog, IdImportList));
      // FALSE because the focus was set here; TRUE would let Windows move it to the first control
      // that takes it.
      return FALSE;
    }
    case WM_SIZE:
      if (state != nullptr) {
        LayoutPreview(dialog, *state);
        // Every control drawn again at its new place, the buttons included.
        ::RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
      }
      return TRUE;
    case WM_GETMINMAXINFO:
      // Windows asks for the limits while it is still creating the window, before there is a
      // state.
      if (state != nullptr) {
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        info->ptMinTrackSize.x = state->minimum.cx;
        info->ptMinTrackSize.y = state->minimum.cy;
      }
      return TRUE;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (state == nullptr || header->idFrom != static_cast<UINT_PTR>(IdImportList)) break;
      // Sent before the change takes place, so it can still be refused. This also holds while the
      // dialog itself sets the boxes, as the filling flag is not looked at here.
      if (header->code == LVN_ITEMCHANGING) {
        const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
        // Looks for a change to the checked image; unchecking a row is not held up.
        const bool toChecked = (change->uChanged & LVIF_STATE) != 0 &&
                               (change->uNewState & LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2);
        // A negative item number means no single row, and would turn into a huge index when cast.
        if (toChecked && change->iItem >= 0 &&
            !state->preview->CanCheck(static_cast<std::size_t>(change->iItem))) {
          ::SetWindowLongPtrA(dialog, DWLP_MSGRESULT, TRUE);  // a refused row stays unchecked
          return TRUE;
        }
      } else if (header->code == LVN_ITEMCHANGED && !state->filling) {
        const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
        // Moving the focus or selection arrives as the same notification. Such a change has no new
        // image or the same one as before, so the test below drops it. A click on an empty box
        // goes from image 1 to image 2 and calls SetChecked with true.
        const UINT image = change->uNewState & LVIS_STATEIMAGEMASK;
        if ((change->uChanged & LVIF_STATE) != 0 && change->iItem >= 0 && image != 0 &&
            image != (change->uOldState & LVIS_STATEIMAGEMASK)) {
          state->preview->SetChecked(static_cast<std::size_t>(change->iItem), image == INDEXTOSTATEIMAGEMASK(2));
        }
      }
      break;
    }
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
          // The count comes from the preview, which the notifications above keep in step with the
          // boxes on screen.
          if (state->preview->CheckedCount() == 0) {
            // Nothing to import: say so and stay, so that the person can check some.
            state->alerts->Show({bank::NothingCheckedMessage, bank::ImportCaption, AlertButtons::Ok,
                                 AlertIcon::Information, AlertOwner::Window(dialog)});
            // Back to the preview, active (Wine activates no window once the box is gone).
            ::SetForegroundWindow(dialog);
            ::SetFocus(::GetDlgItem(dialog, IdImportList));
            return TRUE;
          }
          ::EndDialog(dialog, 1);
          return TRUE;
        // Closes with 0, so ShowPreview returns false. Check marks changed until then remain in
        // the preview; nothing is rolled back.
        case IDCANCEL:
          ::EndDialog(dialog, 0);
          return TRUE;
        case IdImportCheckAllNew:
          // The preview decides which rows are checked, then ShowChecks brings the list in line
          // with it.
          state->preview->CheckAllNew();
          ShowChecks(dialog, *state);
          return TRUE;
        case IdImportUncheckAll:
          state->preview->UncheckAll();
          ShowChecks(dialog, *state);
          return TRUE;
        case IdImportColumns:
          // Closes with the same result as Cancel. The request recorded in the preview is what
          // tells the two apart, so it has to be made before the dialog ends.
          state->preview->AskForColumns();
          ::EndDialog(dialog, 0);
          return TRUE;
        case IdImportKeepMarks:
          // BS_AUTOCHECKBOX has already switched the box when the click arrives, so this reads the
          // new setting.
          state->preview->SetKeepReconciledMarks(
              ::IsDlgButtonChecked(dialog, IdImportKeepMarks) == BST_CHECKED);
          return TRUE;
        default:
          break;
      }
      break;
    default:
      break;
  }
  return FALSE;
}

// ---- The account choice ---------------------------------------------------------------

struct AccountState {
  ImportDialogFonts fonts;
  // Borrowed from PickAccount's caller, and read while the dialog opens.
  const std::vector<std::string>* accounts = nullptr;
  // Index into accounts; -1 stands for no choice.
  int chosen = -1;
};

// The window cannot be resized, so the controls are placed once in WM_INITDIALOG and WM_SIZE is
// not handled.
INT_PTR CALLBACK AccountProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* state = reinterpret_cast<AccountState*>(::GetWindowLongPtrA(dialog, DWLP_USER));
  if (INT_PTR brush = 0; DialogColours(message, brush)) return brush;
  switch (message) {
    case WM_INITDIALOG: {
      state = reinterpret_cast<AccountState*>(lParam);
      ::SetWindowLongPtrA(dialog, DWLP_USER, lParam);
      LookLikeTheProgramsDialogs(dialog, state->fonts);
      SizeAndCentre(dialog, 380, 200);
      Place(dialog, IdImportPrompt, Margin, Margin, 380 - 2 * Margin, 32);
      // The list gets the height between prompt and buttons: 200 - 24 - 36 - 24 = 116, from 44
      // down to 160, with the buttons at 168.
      Place(dialog, IdImportAccountList, Margin, Margin + 36, 380 - 2 * Margin, 200 - 3 * Margin - 36 - ButtonHeight);
      Place(dialog, IDOK, 380 - 2 * (Margin + ButtonWidth), 200 - Margin - ButtonHeight, ButtonWidth, ButtonHeight);
      Place(dialog, IDCANCEL, 380 - Margin - ButtonWidth, 200 - Margin - ButtonHeight, ButtonWidth, ButtonHeight);
      const HWND list = ::GetDlgItem(dialog, IdImportAccountList);
      // The list box is created without LBS_SORT, so its positions equal the indexes of the
      // vector. PickAccount returns such a position, and sorting would make it name another
      // account.
      for (const std::string& account : *state->accounts) {
        ::SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(account.c_str()));
      }
      ::SendMessageA(list, LB_SETCURSEL, 0, 0);
      ::SetFocus(list);
      return FALSE;
    }
    case WM_COMMAND:
      // A double click on an account counts as OK; the list box reports it because it has
      // LBS_NOTIFY.
      if (LOWORD(wParam) == IDOK ||
          (LOWORD(wParam) == IdImportAccountList && HIWORD(wParam) == LBN_DBLCLK)) {
        // With nothing selected, as with an empty list, LB_GETCURSEL gives LB_ERR, which is -1 and
        // so reads as no choice.
        state->chosen = static_cast<int>(
            ::SendDlgItemMessageA(dialog, IdImportAccountList, LB_GETCURSEL, 0, 0));
        ::EndDialog(dialog, 1);
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) {
        state->chosen = -1;
        ::EndDialog(dialog, 0);
        return TRUE;
      }
      break;
    default:
      break;
  }
  return FALSE;
}

// ---- The column choice ----------------------------------------------------------------

constexpr const char* ColumnLabels[] = {"&Date:", "D&escription:", "&Amount:", "&Payment:", "De&posit:", "&Num:"};
// Must match the number of entries in ColumnLabels and in Slot. The controls use consecutive ids
// from IdColumnsFirstLabel and IdColumnsFirstCombo, one for each slot.
constexpr int ColumnSlots = 6;

struct ColumnsState {
  ImportDialogFonts fonts;
  const bank::CsvPreview* preview = nullptr;
  // Gives the combo boxes their first selection, and takes the answer when OK is accepted.
  bank::CsvMapping* mapping = nullptr;
  Alerts* alerts = nullptr;
};

// Lets the loops reach the fields of a mapping by number, in the order of ColumnLabels: slot 0 is
// the date, slot 3 the payment. The pointer leads into the given mapping, so writing through it
// changes that mapping. slot must be from 0 to ColumnSlots - 1.
int* Slot(bank::CsvMapping& mapping, int slot) {
  int* slots[ColumnSlots] = {&mapping.date, &mapping.description, &mapping.amount,
                             &mapping.payment, &mapping.deposit, &mapping.num};
  return slots[slot];
}

// Shows sample rows of the file above six combo boxes, one for each field of the mapping, and
// takes OK only for a mapping that is complete.
INT_PTR CALLBACK ColumnsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* state = reinterpret_cast<ColumnsState*>(::GetWindowLongPtrA(dialog, DWLP_USER));
  if (INT_PTR brush = 0; DialogColours(message, brush)) return brush;
  constexpr int Width = 640;
  constexpr int Height = 400;
  switch (message) {
    case WM_INITDIALOG: {
      state = reinterpret_cast<ColumnsState*>(lParam);
      ::SetWindowLongPtrA(dialog, DWLP_USER, lParam);
      LookLikeTheProgramsDialogs(dialog, state->fonts);
      SizeAndCentre(dialog, Width, Height);
      Place(dialog, IdColumnsHeading, Margin, Margin, Width - 2 * Margin, 32);
      Place(dialog, IdImportList, Margin, Margin + 36, Width - 2 * Margin, 150);
      const HWND list = ::GetDlgItem(dialog, IdImportList);
      ::SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_GRIDLINES);
      const bank::CsvPreview& preview = *state->preview;
      for (std::size_t c = 0; c < preview.columns; ++c) {
        // Shown counting from 1, while the mapping counts from 0.
        AddColumn(list, static_cast<int>(c), ("Column " + std::to_string(c + 1)).c_str(), 110, false);
      }
      for (std::size_t r = 0; r < preview.rows.size(); ++r) {
        const std::vector<std::string>& cells = preview.rows[r];
        // A row without cells is still inserted, so that the rows after it keep their numbers.
        InsertRow(list, static_cast<int>(r), cells.empty() ? std::string() : cells[0]);
        for (std::size_t c = 1; c < cells.size(); ++c) SetCell(list, static_cast<int>(r), static_cast<int>(c), cells[c]);
      }
      for (int slot = 0; slot < ColumnSlots; ++slot) {
        const int x = Margin + (slot % 3) * 210;
        const int y = Margin + 36 + 150 + Margin + (slot / 3) * 36;
        Place(dialog, IdColumnsFirstLabel + slot, x, y + 4, 80, 18);
        // For a drop-down combo box the height of 200 includes the opened list; the closed box is
        // as high as its font needs.
        Place(dialog, IdColumnsFirstCombo + slot, x + 82, y, 124, 200);
        const HWND combo = ::GetDlgItem(dialog, IdColumnsFirstCombo + slot);
        ::SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("(none)"));
        // "(none)" is entry 0, so column c becomes entry c + 1. The selection set after this loop
        // adds 1 for the same reason: a mapping value of -1 selects "(none)", and 2 selects
        // "Column 3".
        for (std::size_t c = 0; c < preview.columns; ++c) {
          // "Column 2: Text", with the first row's cell so a heading names its column.
          std::string name = "Column " + std::to_string(c + 1);
          // The first row can be shorter than the widest one; a column without a cell there keeps
          // its plain number.
          if (!preview.rows.empty() && c < preview.rows[0].size() && !preview.rows[0][c].empty()) {
            name += ": " + preview.rows[0][c].substr(0, 24);
          }
          ::SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
        }
        ::SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(*Slot(*state->mapping, slot) + 1), 0);
      }
      Place(dialog, IdColumnsHasHeader, Margin, Height - 2 * Margin - ButtonHeight - 20, Width - 2 * Margin, 18);
      ::CheckDlgButton(dialog, IdColumnsHasHeader, state->mapping->hasHeader ? BST_CHECKED : BST_UNCHECKED);
      Place(dialog, IDOK, Width - 2 * (Margin + ButtonWidth), Height - Margin - ButtonHeight, ButtonWidth, ButtonHeight);
      Place(dialog, IDCANCEL, Width - Margin - ButtonWidth, Height - Margin - ButtonHeight, ButtonWidth, ButtonHeight);
      ::SetFocus(::GetDlgItem(dialog, IdColumnsFirstCombo));
      return FALSE;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) {
        // Works on a copy, so an incomplete choice leaves the caller's mapping as it was. Fields
        // that have no control here keep their values.
        bank::CsvMapping chosen = *state->mapping;
        // Undoes the shift made when the combo boxes were filled: entry 0 gives -1, entry 3 gives
        // column index 2.
        for (int slot = 0; slot < ColumnSlots; ++slot) {
          *Slot(chosen, slot) = static_cast<int>(
              ::SendDlgItemMessageA(dialog, IdColumnsFirstCombo + slot, CB_GETCURSEL, 0, 0)) - 1;
        }
        chosen.hasHeader = ::IsDlgButtonChecked(dialog, IdColumnsHasHeader) == BST_CHECKED;
        // The check box speaks of the first row, so a heading row is row 0 whatever the mapping
        // held before.
        chosen.headerRow = 0;
        // The dialog stays open with the selections as they are, so that the missing column can be
        // added.
        if (!chosen.Complete()) {
          state->alerts->Show({bank::ChooseColumnsMessage, bank::ImportCaption, AlertButtons::Ok,
                               AlertIcon::Information, AlertOwner::Window(dialog)});
          return TRUE;
        }
        *state->mapping = chosen;
        ::EndDialog(dialog, 1);
        return TRUE;
      }
      // The mapping has not been touched, so there is nothing to restore.
      if (LOWORD(wParam) == IDCANCEL) {
        ::EndDialog(dialog, 0);
        return TRUE;
      }
      break;
    default:
      break;
  }
  return FALSE;
}

// No WS_THICKFRAME: the account and column dialogs keep their size, and their procedures rely on
// that by placing the controls once.
constexpr DWORD FixedDialog = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_3DLOOK;

}  // namespace

bool Win32ImportDialogs::ShowPreview(bank::ImportPreview& preview) {
  // Lives on the stack while the dialog holds its address, which works because Run returns after
  // the dialog has ended.
  PreviewState state;
  state.fonts = m_fonts;
  state.preview = &preview;
  state.alerts = &m_alerts;
  // SS_NOPREFIX shows an & in the summary as it is instead of underlining the next letter. The
  // list has no sorting style and its headings cannot be clicked, so a row's number stays its
  // index in the preview.
  const std::vector<DialogItem> items = {
      {"STATIC", "", IdImportSummary, SS_LEFT | SS_NOPREFIX},
      {WC_LISTVIEWA, "", IdImportList,
       WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SINGLESEL | LVS_NOSORTHEADER},
      {"BUTTON", bank::KeepMarksText, IdImportKeepMarks, BS_AUTOCHECKBOX | WS_TABSTOP},
      {"BUTTON", "Check &All New", IdImportCheckAllNew, BS_PUSHBUTTON | WS_TABSTOP},
      {"BUTTON", "&Uncheck All", IdImportUncheckAll, BS_PUSHBUTTON | WS_TABSTOP},
      {"BUTTON", "C&olumns...", IdImportColumns, BS_PUSHBUTTON | WS_TABSTOP},
      {"BUTTON", "&Import", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP},
      {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP},
  };
  // The only one of the three with WS_THICKFRAME, hence the WM_SIZE and WM_GETMINMAXINFO handling
  // in PreviewProc. The size given here is temporary: WM_INITDIALOG sets a client area of 780 by
  // 440.
  const SelfPlacedDialog dialog(ImportPreviewTitle,
                               WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_CLIPCHILDREN | DS_3DLOOK,
                               400, 240, items);
  // Only Import ends with 1. Cancel and "Columns..." both end with 0 and give false.
  return dialog.Run(*m_owner, &PreviewProc, reinterpret_cast<LPARAM>(&state)) == 1;
}

int Win32ImportDialogs::PickAccount(const std::vector<std::string>& accounts) {
  AccountState state;
  state.fonts = m_fonts;
  state.accounts = &accounts;
  const std::vector<DialogItem> items = {
      {"STATIC", bank::ChooseAccountPrompt, IdImportPrompt, SS_LEFT},
      {"LISTBOX", "", IdImportAccountList, WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY},
      {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP},
      {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP},
  };
  const SelfPlacedDialog dialog(ImportAccountTitle, FixedDialog, 200, 100, items);
  // Checks the result as well as the state, so that a dialog that did not end with OK gives -1.
  return dialog.Run(*m_owner, &AccountProc, reinterpret_cast<LPARAM>(&state)) == 1 ? state.chosen : -1;
}

bool Win32ImportDialogs::ChooseColumns(const bank::CsvPreview& preview, bank::CsvMapping& mapping) {
  ColumnsState state;
  state.fonts = m_fonts;
  state.preview = &preview;
  state.mapping = &mapping;
  state.alerts = &m_alerts;
  std::vector<DialogItem> items = {
      {"STATIC", bank::ChooseColumnsPrompt, IdColumnsHeading, SS_LEFT},
      {WC_LISTVIEWA, "", IdImportList, WS_BORDER | LVS_REPORT | LVS_NOSORTHEADER},
  };
  // Each label goes right before its combo box, because the & key of a static text passes the
  // focus on to the next control that takes it.
  for (int slot = 0; slot < ColumnSlots; ++slot) {
    items.push_back({"STATIC", ColumnLabels[slot], IdColumnsFirstLabel + slot, SS_RIGHT});
    items.push_back({"COMBOBOX", "", IdColumnsFirstCombo + slot, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP});
  }
  items.push_back({"BUTTON", "The first row holds the &headings", IdColumnsHasHeader, BS_AUTOCHECKBOX | WS_TABSTOP});
  items.push_back({"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP});
  items.push_back({"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP});
  const SelfPlacedDialog dialog(ImportColumnsTitle, FixedDialog, 320, 200, items);
  // True means that mapping now holds a complete choice; on false it is unchanged.
  return dialog.Run(*m_owner, &ColumnsProc, reinterpret_cast<LPARAM>(&state)) == 1;
}

}  // namespace tallyfold::win32

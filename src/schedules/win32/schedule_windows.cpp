/*
 * Shows the windows for schedules: the due transactions, the schedule editor, the list of
 * schedules and their options. Each window has a state struct on the stack of the function that
 * runs it; its address arrives as the WM_INITDIALOG lParam, is kept in DWLP_USER, and the dialog
 * procedure leaves its results there for that function to read once the window closes. Saving goes
 * through the schedules functions on the account and file in the ports. Such a save can find a
 * change made outside, so account.changedOutside is looked at before the account is used for
 * another list.
 */
#include "schedules/win32/schedule_windows.h"

#include <commctrl.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "dialogs/dialog_templates.h"
#include "dialogs/win32/dialog_runner.h"
#include "dialogs/win32/display_dpi.h"
#include "dialogs/win32/self_placed_dialog.h"
#include "schedules/schedule_book.h"
#include "schedules/schedule_form.h"
#include "store/sidecar_file.h"
#include "values/fixed_text.h"
#include "values/money.h"

namespace tallyfold::win32 {
namespace {

using schedules::DueOccurrence;
using schedules::Schedule;

// The schedules' dialogs: a fixed frame in the dialog font, their controls placed when they open.
class ScheduleDialog : public SelfPlacedDialog {
 public:
  // The size given here is provisional: each procedure below lays out its controls and sets the
  // real client size in WM_INITDIALOG through SizeAndCentre.
  ScheduleDialog(const char* title, std::uint16_t cx, std::uint16_t cy,
                 const std::vector<DialogItem>& items)
      : SelfPlacedDialog(title, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
                         cx, cy, items, WS_CHILD) {}
};

// Gives list views the list font and the other child controls the dialog font. The controls do not
// take over the fonts, so both must live at least as long as the window. No redraw is asked for,
// as this runs while the window is being set up.
void UseFonts(HWND dialog, const ScheduleWindowPorts& ports) {
  for (HWND child = ::GetWindow(dialog, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
    char name[32] = {};
    ::GetClassNameA(child, name, sizeof name);
    const bool list = lstrcmpiA(name, WC_LISTVIEWA) == 0;
    ::SendMessageA(child, WM_SETFONT, reinterpret_cast<WPARAM>(list ? ports.listFont : ports.dialogFont), FALSE);
  }
}

// For these two messages a dialog procedure returns the brush itself as its result. The procedures
// ask this before they touch their state, so it also works for a message that comes before
// WM_INITDIALOG, when the state pointer is still null.
bool DialogColours(UINT message, INT_PTR& brush) {
  if (message != WM_CTLCOLORDLG && message != WM_CTLCOLORSTATIC) return false;
  brush = DialogBackground();
  return true;
}

// Positions and sizes are in unscaled units, turned into pixels for the dialog's display here. A
// size of zero or less becomes 1, so a layout sum that goes negative does not reach MoveWindow.
void Place(HWND dialog, int id, int x, int y, int cx, int cy) {
  const DisplayScale scale = ScaleOf(dialog);
  const DisplayScale::Run across = scale.Span(x, std::max(cx, 1));
  const DisplayScale::Run down = scale.Span(y, std::max(cy, 1));
  ::MoveWindow(::GetDlgItem(dialog, id), across.start, down.start, std::max(across.length, 1),
               std::max(down.length, 1), TRUE);
}

// Takes the client size in unscaled units and works out the frame around it. The size is set
// before PlaceDialog is called, so the window is placed with its final measurements.
void SizeAndCentre(HWND dialog, int clientWidth, int clientHeight) {
  const DisplayScale scale = ScaleOf(dialog);
  const SIZE frame = FrameSizeForClient(dialog, scale.Pixels(clientWidth), scale.Pixels(clientHeight));
  ::SetWindowPos(dialog, nullptr, 0, 0, frame.cx, frame.cy, SWP_NOMOVE | SWP_NOZORDER);
  PlaceDialog(dialog, -1, 0, 0);
}

// The heading is cast because LVCOLUMNA wants a non-const pointer; inserting a column only reads
// it. A list view keeps column 0 left-aligned whatever its format says, so right is of use from
// column 1 on.
void AddColumn(HWND list, int index, const char* heading, int width, bool right) {
  LVCOLUMNA column{};
  column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
  column.fmt = right ? LVCFMT_RIGHT : LVCFMT_LEFT;
  column.cx = ScaleOf(list).Pixels(width);
  column.pszText = const_cast<char*>(heading);
  column.iSubItem = index;
  ::SendMessageA(list, LVM_INSERTCOLUMNA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&column));
}

// The first cell creates the row and the others are set on it afterwards, so cells must hold at
// least one text. The row number is used again for those cells, which works because the lists are
// not sorted: row n stays the nth entry of the vector it was filled from.
void AddRow(HWND list, int row, const std::vector<std::string>& cells) {
  LVITEMA item{};
  item.mask = LVIF_TEXT;
  item.iItem = row;
  item.pszText = const_cast<char*>(cells[0].c_str());
  ::SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
  for (std::size_t c = 1; c < cells.size(); ++c) {
    LVITEMA cell{};
    cell.iSubItem = static_cast<int>(c);
    cell.pszText = const_cast<char*>(cells[c].c_str());
    ::SendMessageA(list, LVM_SETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&cell));
  }
}

// List view check boxes are state images: 1 is the empty box, 2 the checked one. LVS_EX_CHECKBOXES
// must be set on the list first, or there are no such images to show.
void SetCheck(HWND list, int row, bool checked) {
  LVITEMA item{};
  item.stateMask = LVIS_STATEIMAGEMASK;
  item.state = INDEXTOSTATEIMAGEMASK(checked ? 2 : 1);
  ::SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

bool IsChecked(HWND list, int row) {
  const auto state = static_cast<UINT>(
      ::SendMessageA(list, LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_STATEIMAGEMASK));
  return (state & LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2);
}

// Sets focus and selection together, so that the keyboard starts from the row that is highlighted.
// The lists allow a single selection, so the row selected before is let go.
void FocusRow(HWND list, int row) {
  LVITEMA item{};
  item.stateMask = LVIS_FOCUSED | LVIS_SELECTED;
  item.state = LVIS_FOCUSED | LVIS_SELECTED;
  ::SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

// Starting from -1 makes the search include row 0. The result is -1 when no row is selected, which
// callers must check before using it as an index.
int SelectedRow(HWND list) {
  return static_cast<int>(::SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

std::string Amount(double value) {
  std::string text = money::DisplayAmount(value);
  return money::AddThousandsSeparators(text);
}

// Shows the message over the owner and brings the owner back to the front once it is closed, so
// the person can go on in the same window.
void Tell(const ScheduleWindowPorts& ports, HWND owner, const std::string& text, const char* caption) {
  ports.alerts.Show({text, caption, AlertButtons::Ok, AlertIcon::Information, AlertOwner::Window(owner)});
  ::SetForegroundWindow(owner);
}

// The sizes from here on are unscaled units; Place, AddColumn and SizeAndCentre turn them into
// pixels.
constexpr int Margin = 8;
constexpr int ButtonWidth = 96;
constexpr int ButtonHeight = 24;
// A single row can be selected at a time. The check boxes of the Due window are separate from the
// selection, so several rows can still be checked.
constexpr DWORD ListStyle = LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SINGLESEL | WS_BORDER | WS_TABSTOP;
constexpr DWORD ButtonStyle = BS_PUSHBUTTON | WS_TABSTOP;

// ---- Due transactions --------------------------------------------------------------------

struct DueState {
  const ScheduleWindowPorts* ports = nullptr;
  // Row n of the list shows due[n]. The vector is not changed while the window is open, so a row
  // number stays a valid index.
  std::vector<DueOccurrence> due;
  // The checked part of due, in the same order, filled when Enter or Skip is pressed.
  std::vector<DueOccurrence> chosen;
};

// With three due and one of them entering by itself, the text begins "3 scheduled transactions are
// due." and adds "1 of them is set to be entered by itself." When asking first is off, RunDueCheck
// has already tried to enter that kind, so the addition then appears only if they could not be
// saved.
std::string DueHeading(const std::vector<DueOccurrence>& due) {
  std::size_t byItself = 0;
  for (const DueOccurrence& occurrence : due) byItself += occurrence.entersByItself ? 1 : 0;
  std::string text = due.size() == 1 ? "1 scheduled transaction is due." :
                     std::to_string(due.size()) + " scheduled transactions are due.";
  text += " Enter adds the checked ones, Skip marks them dealt with, Later asks again next time.";
  if (byItself > 0) {
    text += byItself == 1 ? " 1 of them is set to be entered by itself."
                          : " " + std::to_string(byItself) + " of them are set to be entered by themselves.";
    text += " To enter those without this window, turn off asking in Options > Scheduled Transactions.";
  }
  return text;
}

constexpr int DueWidth = 620;
constexpr int DueHeight = 340;

// Fills the list on opening, then waits for a button. Enter and Skip end with their own id and
// with chosen filled; Later ends with its id and saves nothing. The saving itself is left to
// EnterOrSkip, after the window has closed.
INT_PTR CALLBACK DueProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* state = reinterpret_cast<DueState*>(::GetWindowLongPtrA(dialog, DWLP_USER));
  if (INT_PTR brush = 0; DialogColours(message, brush)) return brush;
  switch (message) {
    case WM_INITDIALOG: {
      state = reinterpret_cast<DueState*>(lParam);
      ::SetWindowLongPtrA(dialog, DWLP_USER, lParam);
      UseFonts(dialog, *state->ports);
      // The buttons start at 340 - 8 - 24 = 308. The list begins at 64 and is 308 - 8 - 64 = 236
      // high, so it ends at 300, one margin above them.
      const int buttonsTop = DueHeight - Margin - ButtonHeight;
      Place(dialog, IdDueHeading, Margin, Margin, DueWidth - 2 * Margin, 50);
      Place(dialog, IdDueList, Margin, Margin + 56, DueWidth - 2 * Margin, buttonsTop - Margin - 64);
      // Each button takes 104 units with its margin, counted from the right edge: they start at
      // 308, 412 and 516, and the last ends at 612, a margin short of 620.
      Place(dialog, IDOK, DueWidth - 3 * (Margin + ButtonWidth), buttonsTop, ButtonWidth, ButtonHeight);
      Place(dialog, IdDueSkip, DueWidth - 2 * (Margin + ButtonWidth), buttonsTop, ButtonWidth, ButtonHeight);
      Place(dialog, IdDueLater, DueWidth - (Margin + ButtonWidth), buttonsTop, ButtonWidth, ButtonHeight);
      ::SetDlgItemTextA(dialog, IdDueHeading, DueHeading(state->due).c_str());
      const HWND list = ::GetDlgItem(dialog, IdDueList);
      ::SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                     LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
      AddColumn(list, 0, "Date", 80, false);
      AddColumn(list, 1, "Num", 48, false);
      AddColumn(list, 2, "Description", 250, false);
      AddColumn(list, 3, "Payment", 96, true);
      AddColumn(list, 4, "Deposit", 96, true);
      for (std::size_t row = 0; row < state->due.size(); ++row) {
        const TransactionRecord& record = state->due[row].record;
        AddRow(list, static_cast<int>(row),
               {state->ports->dates.FormatDateKey(FieldText(record.dateKey)),
                std::string(FieldText(record.numText)), std::string(FieldText(record.description)),
                Amount(record.payment), Amount(record.deposit)});
        // Every row starts checked, so pressing Enter straight away takes them all and the person
        // unchecks the exceptions.
        SetCheck(list, static_cast<int>(row), true);
      }
      if (!state->due.empty()) FocusRow(list, 0);
      // Sized and placed once it is filled: it may show and activate there.
      SizeAndCentre(dialog, DueWidth, DueHeight);
      ::SetFocus(list);
      // FALSE tells the dialog manager that the focus has been set here. With TRUE it would move
      // the focus to the first control that takes it. The other procedures in this file do the
      // same.
      return FALSE;
    }
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      if (id == IDOK || id == IdDueSkip) {
        const HWND list = ::GetDlgItem(dialog, IdDueList);
        // Built anew at each press from the boxes as they stand now.
        state->chosen.clear();
        for (std::size_t row = 0; row < state->due.size(); ++row) {
          if (IsChecked(list, static_cast<int>(row))) state->chosen.push_back(state->due[row]);
        }
        // The window stays open when nothing is checked, so chosen is never empty once Enter or
        // Skip has closed it.
        if (state->chosen.empty()) {
          Tell(*state->ports, dialog, "No transactions are checked.", DueTitle);
          ::SetFocus(list);
          return TRUE;
        }
        ::EndDialog(dialog, id);
        return TRUE;
      }
      // Escape and the close box arrive as IDCANCEL and count as Later, which leaves the
      // occurrences due for the next check.
      if (id == IdDueLater || id == IDCANCEL) {
        ::EndDialog(dialog, IdDueLater);
        return TRUE;
      }
      break;
    }
    default:
      break;
  }
  return FALSE;
}

// Enters or skips what the Due window chose; true when the register changed.
bool EnterOrSkip(const ScheduleWindowPorts& ports, INT_PTR choice, const std::vector<DueOccurrence>& chosen) {
  // Only entering adds records to the register, so only its result is passed on. Skipping is saved
  // too but returns false, and any other choice saves nothing.
  if (choice == IDOK) return schedules::EnterOccurrences(ports.account, ports.file, ports.alerts, chosen);
  if (choice == IdDueSkip) schedules::SkipOccurrences(ports.account, ports.file, ports.alerts, chosen);
  return false;
}

// ---- The schedule editor -------------------------------------------------------------------

constexpr const char* EditorLabels[] = {"N&um:", "&Description:", "&Payment:", "Dep&osit:",
                                        "&First date:", "&How often:", "E&very:", "E&nds:",
                                        "&Times or date:", "On a &weekend:", "When du&e:"};
constexpr int EditorFieldCount = 11;
// True for the fields that are drop-down lists: 5 how often, 7 ends, 9 weekend and 10 when due. It
// decides both the kind of control that is made and its size.
constexpr bool EditorFieldIsList[EditorFieldCount] = {false, false, false, false, false, true,
                                                      false, true, false, true, true};
constexpr int EditorWidth = 460;
constexpr int EditorRow = 30;
// One margin each above the fields, between them and the buttons, and below the buttons: 24 + 30 *
// 11 + 24 = 378.
constexpr int EditorHeight = Margin * 3 + EditorRow * EditorFieldCount + ButtonHeight;

// Holds a copy of the schedule, so that the caller's own is touched only after OK.
struct EditorState {
  const ScheduleWindowPorts* ports = nullptr;
  Schedule schedule;
};

HWND Field(HWND dialog, int field) { return ::GetDlgItem(dialog, IdEditorFirstField + field); }

// Reads at most 255 characters. The buffer starts zeroed, so an empty field gives an empty string.
std::string FieldText(HWND dialog, int field) {
  char text[256] = {};
  ::GetWindowTextA(Field(dialog, field), text, sizeof text);
  return text;
}

// Gives -1 (CB_ERR) when nothing is chosen; ReadScheduleFields deals with an index outside its
// list.
int ListChoice(HWND dialog, int field) {
  return static_cast<int>(::SendMessageA(Field(dialog, field), CB_GETCURSEL, 0, 0));
}

// The boxes are made without CBS_SORT, so entries keep the order they are added in and the
// position chosen equals the index into the choices array.
void FillList(HWND dialog, int field, const char* const* choices, std::size_t count, int chosen) {
  for (std::size_t i = 0; i < count; ++i) {
    ::SendMessageA(Field(dialog, field), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(choices[i]));
  }
  ::SendMessageA(Field(dialog, field), CB_SETCURSEL, static_cast<WPARAM>(chosen), 0);
}

// Shows the schedule's fields on opening and reads them back on OK. The window closes with IDOK
// only when the fields make a schedule without a problem; otherwise the person is told what is
// wrong and can correct it with everything typed still there.
INT_PTR CALLBACK EditorProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* state = reinterpret_cast<EditorState*>(::GetWindowLongPtrA(dialog, DWLP_USER));
  if (INT_PTR brush = 0; DialogColours(message, brush)) return brush;
  switch (message) {
    case WM_INITDIALOG: {
      state = reinterpret_cast<EditorState*>(lParam);
      ::SetWindowLongPtrA(dialog, DWLP_USER, lParam);
      UseFonts(dialog, *state->ports);
      for (int field = 0; field < EditorFieldCount; ++field) {
        const int top = Margin + field * EditorRow;
        Place(dialog, IdEditorFirstLabel + field, Margin, top + 4, 110, 18);
        // The lists and the description span the remaining width, 460 - 16 - 116 = 328; the other
        // fields get 140. The height of a drop-down list includes the part that opens, hence 160
        // against 22 for an edit field.
        Place(dialog, IdEditorFirstField + field, Margin + 116, top,
              EditorFieldIsList[field] || field == 1 ? EditorWidth - 2 * Margin - 116 : 140,
              EditorFieldIsList[field] ? 160 : 22);
      }
      const int buttonsTop = EditorHeight - Margin - ButtonHeight;
      Place(dialog, IDOK, EditorWidth - 2 * (Margin + ButtonWidth), buttonsTop, ButtonWidth, ButtonHeight);
      Place(dialog, IDCANCEL, EditorWidth - (Margin + ButtonWidth), buttonsTop, ButtonWidth, ButtonHeight);
      const schedules::ScheduleFields fields = schedules::FieldsOf(state->schedule, state->ports->dates);
      // The empty texts at 5 and 7 hold the places of two lists, so that a field number can index
      // this array directly. The loop below names just the edit fields and passes over them.
      const std::string texts[] = {fields.num, fields.description, fields.payment, fields.deposit,
                                   fields.firstDate, "", fields.interval, "", fields.endValue};
      for (int field : {0, 1, 2, 3, 4, 6, 8}) ::SetWindowTextA(Field(dialog, field), texts[field].c_str());
      ::SendMessageA(Field(dialog, 0), EM_LIMITTEXT, 4, 0);
      ::SendMessageA(Field(dialog, 1), EM_LIMITTEXT, 89, 0);
      FillList(dialog, 5, schedules::EveryChoices.data(), schedules::EveryChoices.size(), fields.every);
      FillList(dialog, 7, schedules::EndChoices.data(), schedules::EndChoices.size(), fields.end);
      FillList(dialog, 9, schedules::WeekendChoices.data(), schedules::WeekendChoices.size(), fields.weekend);
      FillList(dialog, 10, schedules::WhenDueChoices.data(), schedules::WhenDueChoices.size(), fields.whenDue);
      SizeAndCentre(dialog, EditorWidth, EditorHeight);
      ::SetFocus(Field(dialog, 0));
      return FALSE;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) {
        schedules::ScheduleFields fields;
        fields.num = FieldText(dialog, 0);
        fields.description = FieldText(dialog, 1);
        fields.payment = FieldText(dialog, 2);
        fields.deposit = FieldText(dialog, 3);
        fields.firstDate = FieldText(dialog, 4);
        fields.every = ListChoice(dialog, 5);
        fields.interval = FieldText(dialog, 6);
        fields.end = ListChoice(dialog, 7);
        fields.endValue = FieldText(dialog, 8);
        fields.weekend = ListChoice(dialog, 9);
        fields.whenDue = ListChoice(dialog, 10);
        // Writes into state->schedule only when there is no problem, so after a refused attempt
        // the next OK still starts from the schedule the editor was opened with.
        const std::string problem =
            schedules::ReadScheduleFields(fields, state->ports->dates, state->schedule);
        if (!problem.empty()) {
          Tell(*state->ports, dialog, problem, ScheduleEditorTitle);
          return TRUE;
        }
        ::EndDialog(dialog, IDOK);
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) {
        ::EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      break;
    default:
      break;
  }
  return FALSE;
}

// Runs the editor on a copy and hands it back on OK; on Cancel the schedule is left as it was and
// the result is false. Nothing is saved here: the caller adds or replaces the schedule.
bool EditSchedule(const ScheduleWindowPorts& ports, HWND owner, Schedule& schedule) {
  std::vector<DialogItem> items;
  for (int field = 0; field < EditorFieldCount; ++field) {
    // Each label goes in just before its field, because the mnemonic of a static label moves the
    // focus to the next control that can take it. This order is also the Tab order.
    items.push_back({"STATIC", EditorLabels[field], IdEditorFirstLabel + field, SS_LEFT});
    if (EditorFieldIsList[field]) {
      items.push_back({"COMBOBOX", "", IdEditorFirstField + field, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP});
    } else {
      items.push_back({"EDIT", "", IdEditorFirstField + field, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP});
    }
  }
  items.push_back({"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP});
  items.push_back({"BUTTON", "Cancel", IDCANCEL, ButtonStyle});
  const ScheduleDialog dialog(ScheduleEditorTitle, 300, 200, items);
  EditorState state{&ports, schedule};
  if (dialog.Run(owner, &EditorProc, reinterpret_cast<LPARAM>(&state)) != IDOK) return false;
  schedule = state.schedule;
  return true;
}

// ---- Scheduled Transactions ------------------------------------------------------------------

struct ListState {
  const ScheduleWindowPorts* ports = nullptr;
  std::int32_t today = 0;
  // The schedules as listed, row n being shown[n]. Replaced as a whole whenever the list is filled
  // again.
  std::vector<Schedule> shown;
  // Set when Enter Now has added a record, and not cleared again. Changes to the schedules
  // themselves do not set it.
  bool recordsChanged = false;
};

constexpr int ListWidth = 700;
constexpr int ListHeight = 320;

// The same words as WhenDueChoices in the editor, so the list and the editor agree.
std::string WhenDueText(const Schedule& schedule) {
  return schedule.whenDue == schedules::WhenDue::EnterByItself ? "Enter it by itself" : "Ask first";
}

// Reads the schedules again from the account, so after a save the list shows what is really held,
// whether or not the save went through. The row to select may lie past the end: after deleting the
// last of three, row 2 is asked for and row 1 is selected.
void FillSchedules(HWND dialog, ListState& state, int select) {
  const HWND list = ::GetDlgItem(dialog, IdSchedulesList);
  ::SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  state.shown = schedules::ReadSchedules(state.ports->account);
  for (std::size_t row = 0; row < state.shown.size(); ++row) {
    const Schedule& schedule = state.shown[row];
    // A schedule with no occurrence left stays in the list and shows "ended" in place of a date.
    const std::optional<schedules::Occurrence> next = schedules::NextOccurrence(schedule);
    AddRow(list, static_cast<int>(row),
           {schedule.description, Amount(static_cast<double>(schedule.paymentCents) / 100.0),
            Amount(static_cast<double>(schedule.depositCents) / 100.0), schedules::DescribeEvery(schedule),
            next ? state.ports->dates.FormatDateKey(schedules::KeyOfDayNumber(next->day)) : "ended",
            WhenDueText(schedule)});
  }
  // The list must not be empty here: std::clamp would get an upper limit of -1 below its lower
  // limit of 0, which is undefined.
  if (!state.shown.empty()) FocusRow(list, std::clamp(select, 0, static_cast<int>(state.shown.size()) - 1));
  for (const int id : {IdSchedulesEdit, IdSchedulesDelete, IdSchedulesEnterNow}) {
    ::EnableWindow(::GetDlgItem(dialog, id), state.shown.empty() ? FALSE : TRUE);
  }
}

// After a save that met a change made outside, the window closes: the register loads the
// account again and says so.
bool MetOutsideChange(HWND dialog, const ListState& state) {
  // Asked right after each save. On true the caller returns at once, without filling the list
  // again from an account that no longer matches its file.
  if (!state.ports->account.changedOutside) return false;
  ::EndDialog(dialog, IDCANCEL);
  return true;
}

// Carries out each button while the window stays open: change, save, check for an outside change,
// fill the list again. What has been saved stays saved when the window is closed, since Close has
// nothing to confirm or take back.
INT_PTR CALLBACK ListProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* state = reinterpret_cast<ListState*>(::GetWindowLongPtrA(dialog, DWLP_USER));
  if (INT_PTR brush = 0; DialogColours(message, brush)) return brush;
  switch (message) {
    case WM_INITDIALOG: {
      state = reinterpret_cast<ListState*>(lParam);
      ::SetWindowLongPtrA(dialog, DWLP_USER, lParam);
      UseFonts(dialog, *state->ports);
      const int buttonsLeft = ListWidth - Margin - ButtonWidth;
      Place(dialog, IdSchedulesList, Margin, Margin, buttonsLeft - 2 * Margin, ListHeight - 2 * Margin);
      const int buttons[] = {IdSchedulesNew, IdSchedulesEdit, IdSchedulesDelete, IdSchedulesEnterNow, IDCANCEL};
      // The buttons are 30 units apart, and Close stands 12 further down to set it off: the tops
      // are 8, 38, 68, 98 and 140.
      for (int i = 0; i < 5; ++i) {
        Place(dialog, buttons[i], buttonsLeft, Margin + i * (ButtonHeight + 6) + (i == 4 ? 12 : 0),
              ButtonWidth, ButtonHeight);
      }
      const HWND list = ::GetDlgItem(dialog, IdSchedulesList);
      ::SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
      // The column widths add up to 576 of the list's 580 units, so widening one means taking the
      // room from another.
      AddColumn(list, 0, "Description", 150, false);
      AddColumn(list, 1, "Payment", 76, true);
      AddColumn(list, 2, "Deposit", 76, true);
      AddColumn(list, 3, "How often", 110, false);
      AddColumn(list, 4, "Next date", 68, false);
      AddColumn(list, 5, "When due", 96, false);
      FillSchedules(dialog, *state, 0);
      SizeAndCentre(dialog, ListWidth, ListHeight);
      ::SetFocus(list);
      return FALSE;
    }
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      // The list can send notifications before WM_INITDIALOG has stored the state, hence the null
      // check. A double click is posted as the Edit command, not sent, so the list finishes
      // handling the click before the editor opens.
      if (state != nullptr && header->idFrom == static_cast<UINT_PTR>(IdSchedulesList) &&
          header->code == NM_DBLCLK) {
        ::PostMessageA(dialog, WM_COMMAND, IdSchedulesEdit, 0);
      }
      break;
    }
    case WM_COMMAND: {
      const ScheduleWindowPorts& ports = *state->ports;
      const int row = SelectedRow(::GetDlgItem(dialog, IdSchedulesList));
      // A click on the empty part of the list can clear the selection while the buttons stay
      // enabled, so the commands that need a row check this first.
      const bool chosen = row >= 0 && row < static_cast<int>(state->shown.size());
      switch (LOWORD(wParam)) {
        case IdSchedulesNew: {
          Schedule schedule;
          schedule.firstDateKey = ports.dates.TodayKey();
          if (EditSchedule(ports, dialog, schedule)) {
            schedules::AddSchedule(ports.account, ports.file, ports.alerts, schedule);
            if (MetOutsideChange(dialog, *state)) return TRUE;
            // Asks for the row after the old last one, where an added schedule makes the list
            // longer; if none was added, FillSchedules falls back to the last row.
            FillSchedules(dialog, *state, static_cast<int>(state->shown.size()));
          }
          return TRUE;
        }
        case IdSchedulesEdit: {
          if (!chosen) return TRUE;
          // A copy that keeps the schedule's number, which ties the edited version to the one it
          // replaces.
          Schedule schedule = state->shown[static_cast<std::size_t>(row)];
          if (EditSchedule(ports, dialog, schedule)) {
            schedules::ReplaceSchedule(ports.account, ports.file, ports.alerts, schedule);
            if (MetOutsideChange(dialog, *state)) return TRUE;
            FillSchedules(dialog, *state, row);
          }
          return TRUE;
        }
        case IdSchedulesDelete:
          if (!chosen) return TRUE;
          schedules::DeleteSchedule(ports.account, ports.file, ports.alerts,
                                    state->shown[static_cast<std::size_t>(row)].number);
          if (MetOutsideChange(dialog, *state)) return TRUE;
          // The same row number is asked for again, so the schedule that followed the deleted one
          // becomes selected.
          FillSchedules(dialog, *state, row);
          return TRUE;
        case IdSchedulesEnterNow: {
          if (!chosen) return TRUE;
          // Takes the next occurrence whatever its date, so pressing the button again enters the
          // one after it. A schedule that has ended gives none, and the press does nothing.
          const std::optional<DueOccurrence> next =
              schedules::NextToEnter(ports.account, state->shown[static_cast<std::size_t>(row)].number);
          if (!next) return TRUE;
          if (schedules::EnterOccurrences(ports.account, ports.file, ports.alerts, {*next})) {
            state->recordsChanged = true;
          }
          // Comes after recordsChanged is set, so a window closed here still reports what was
          // entered earlier.
          if (MetOutsideChange(dialog, *state)) return TRUE;
          FillSchedules(dialog, *state, row);
          return TRUE;
        }
        case IDCANCEL:
          ::EndDialog(dialog, IDCANCEL);
          return TRUE;
        default:
          break;
      }
      break;
    }
    default:
      break;
  }
  return FALSE;
}

// ---- Options > Scheduled Transactions --------------------------------------------------------

struct OptionsState {
  const ScheduleWindowPorts* ports = nullptr;
  // The settings shown on opening and, after OK, the ones chosen. They are left alone until the
  // number of days has passed its check.
  schedules::ScheduleSettings settings;
};

constexpr int OptionsWidth = 420;
// Adds up the rows from the top: margin, check box 40, gap 8, days 24, gap 16, buttons, margin,
// 128 in all. The days row then starts at 56 and the buttons at 96.
constexpr int OptionsHeight = Margin + 40 + 8 + 24 + 16 + ButtonHeight + Margin;

// Shows the two settings and, on OK, checks the days before either is taken over. Saving is left
// to RunScheduleOptions.
INT_PTR CALLBACK OptionsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* state = reinterpret_cast<OptionsState*>(::GetWindowLongPtrA(dialog, DWLP_USER));
  if (INT_PTR brush = 0; DialogColours(message, brush)) return brush;
  switch (message) {
    case WM_INITDIALOG: {
      state = reinterpret_cast<OptionsState*>(lParam);
      ::SetWindowLongPtrA(dialog, DWLP_USER, lParam);
      UseFonts(dialog, *state->ports);
      Place(dialog, IdOptionsAskFirst, Margin, Margin, OptionsWidth - 2 * Margin, 40);
      const int daysTop = Margin + 48;
      Place(dialog, IdOptionsDaysLabel, Margin, daysTop + 4, 150, 18);
      Place(dialog, IdOptionsDays, Margin + 156, daysTop, 60, 22);
      Place(dialog, IdOptionsDaysRange, Margin + 224, daysTop + 4, 120, 18);
      const int buttonsTop = OptionsHeight - Margin - ButtonHeight;
      Place(dialog, IDOK, OptionsWidth - 2 * (Margin + ButtonWidth), buttonsTop, ButtonWidth, ButtonHeight);
      Place(dialog, IDCANCEL, OptionsWidth - (Margin + ButtonWidth), buttonsTop, ButtonWidth, ButtonHeight);
      ::CheckDlgButton(dialog, IdOptionsAskFirst, state->settings.askFirst ? BST_CHECKED : BST_UNCHECKED);
      ::SetDlgItemInt(dialog, IdOptionsDays, static_cast<UINT>(state->settings.daysAhead), FALSE);
      ::SendDlgItemMessageA(dialog, IdOptionsDays, EM_LIMITTEXT, 3, 0);
      SizeAndCentre(dialog, OptionsWidth, OptionsHeight);
      ::SetFocus(::GetDlgItem(dialog, IdOptionsAskFirst));
      return FALSE;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) {
        BOOL read = FALSE;
        // Read as unsigned; read stays FALSE for an empty field. The limits tested are the
        // constants, while the message below and the label beside the field spell out 1 and 365,
        // so all of them must change together.
        const UINT days = ::GetDlgItemInt(dialog, IdOptionsDays, &read, FALSE);
        if (!read || days < static_cast<UINT>(schedules::FewestDaysAhead) ||
            days > static_cast<UINT>(schedules::MostDaysAhead)) {
          Tell(*state->ports, dialog, "The days shown ahead must be a number from 1 to 365.",
               ScheduleOptionsTitle);
          // Selects the whole number, so that typing replaces it.
          const HWND edit = ::GetDlgItem(dialog, IdOptionsDays);
          ::SetFocus(edit);
          ::SendMessageA(edit, EM_SETSEL, 0, -1);
          return TRUE;
        }
        state->settings.daysAhead = static_cast<int>(days);
        state->settings.askFirst = ::IsDlgButtonChecked(dialog, IdOptionsAskFirst) == BST_CHECKED;
        ::EndDialog(dialog, IDOK);
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) {
        ::EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      break;
    default:
      break;
  }
  return FALSE;
}

}  // namespace

// True only when changed settings were saved; Cancel, an unchanged OK and a failed save all give
// false.
bool RunScheduleOptions(const ScheduleWindowPorts& ports) {
  if (!ports.account.accountOpen) return false;
  const SidecarState& sidecar = ports.account.sidecars.of(SidecarKind::Schedules);
  // With an unreadable sidecar the settings would read as the defaults and could not be saved, so
  // the person is told this and the window does not open.
  if (sidecar.unreadable) {
    Tell(ports, ports.owner, FormatSidecarUnreadable(sidecar.path), ScheduleOptionsTitle);
    return false;
  }
  OptionsState state;
  state.ports = &ports;
  state.settings = schedules::ReadScheduleSettings(ports.account);
  // Kept for comparison, because the dialog writes into state.settings. OK without a change then
  // makes no save.
  const schedules::ScheduleSettings before = state.settings;
  const ScheduleDialog dialog(
      ScheduleOptionsTitle, 300, 120,
      {{"BUTTON", "&Ask first about the schedules set to enter by themselves: they wait, checked, "
                  "in the Due transactions window",
        IdOptionsAskFirst, BS_AUTOCHECKBOX | BS_MULTILINE | WS_TABSTOP},
       {"STATIC", "&Days shown ahead:", IdOptionsDaysLabel, SS_LEFT},
       {"EDIT", "", IdOptionsDays, ES_NUMBER | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
       {"STATIC", "(1 to 365)", IdOptionsDaysRange, SS_LEFT},
       {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP},
       {"BUTTON", "Cancel", IDCANCEL, ButtonStyle}});
  if (dialog.Run(ports.owner, &OptionsProc, reinterpret_cast<LPARAM>(&state)) != IDOK) return false;
  if (state.settings == before) return false;
  return schedules::ChangeScheduleSettings(ports.account, ports.file, ports.alerts, state.settings);
}

// Returns true when at least one transaction was entered, whether by itself or through the window.
// With nothing left due, no window appears.
bool RunDueCheck(const ScheduleWindowPorts& ports, std::int32_t today) {
  if (!ports.account.accountOpen) return false;
  // Asked not to ask: those that enter by themselves first, in a step of their own.
  const bool entered = schedules::EnterDueWithoutAsking(ports.account, ports.file, ports.alerts, today) > 0;
  // The account no longer matches its file, so no list of due occurrences is drawn from it.
  if (ports.account.changedOutside) return entered;
  DueState state;
  state.ports = &ports;
  // Worked out after the automatic step, so what was entered there is not offered again.
  state.due = schedules::DueOccurrences(ports.account, today);
  if (state.due.empty()) return entered;
  const ScheduleDialog dialog(DueTitle, 300, 200,
                               {{"STATIC", "", IdDueHeading, SS_LEFT},
                                {WC_LISTVIEWA, "", IdDueList, ListStyle},
                                {"BUTTON", "&Enter", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP},
                                {"BUTTON", "&Skip", IdDueSkip, ButtonStyle},
                                {"BUTTON", "&Later", IdDueLater, ButtonStyle}});
  const INT_PTR choice = dialog.Run(ports.owner, &DueProc, reinterpret_cast<LPARAM>(&state));
  // EnterOrSkip must stand on the left: with entered first, a true value would short-circuit the
  // || and the person's choice would be dropped.
  return EnterOrSkip(ports, choice, state.chosen) || entered;
}

bool RunScheduledTransactions(const ScheduleWindowPorts& ports, std::int32_t today) {
  if (!ports.account.accountOpen) return false;
  ListState state;
  state.ports = &ports;
  state.today = today;
  const ScheduleDialog dialog(SchedulesTitle, 300, 200,
                               {{WC_LISTVIEWA, "", IdSchedulesList, ListStyle},
                                {"BUTTON", "&New...", IdSchedulesNew, ButtonStyle},
                                {"BUTTON", "&Edit...", IdSchedulesEdit, ButtonStyle},
                                {"BUTTON", "&Delete", IdSchedulesDelete, ButtonStyle},
                                {"BUTTON", "Enter &Now", IdSchedulesEnterNow, ButtonStyle},
                                {"BUTTON", "&Close", IDCANCEL, ButtonStyle}});
  // The dialog's result is not needed, as the window ends with IDCANCEL in every case; whether
  // records were entered is in the state.
  dialog.Run(ports.owner, &ListProc, reinterpret_cast<LPARAM>(&state));
  return state.recordsChanged;
}

}  // namespace tallyfold::win32

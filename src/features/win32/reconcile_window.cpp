/*
 * Runs the reconcile window as one modal dialog with two steps, whose controls all exist from the
 * start and are shown or hidden in turn. RunReconcileWindow builds the template from Items, keeps
 * the WindowState on its stack and points g_state at it for ReconcileProc and ListKeys. GoToList
 * reads the date and balance into a ReconcileSession; from then on ticks by mouse or key go into
 * that session and UpdateTotals shows its figures. Finishing, postponing, undoing and cancelling
 * act through the ports, and the number given to EndDialog becomes the window's result.
 */
#include "features/win32/reconcile_window.h"

#include <commctrl.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/win32/dialog_runner.h"
#include "dialogs/win32/display_dpi.h"
#include "dialogs/win32/self_placed_dialog.h"
#include "values/fixed_text.h"
#include "values/money.h"

namespace tallyfold::win32 {
namespace {

constexpr int ClientWidth = 640;
constexpr int ClientHeight = 440;
constexpr int Margin = 12;
// The bottom buttons are counted from the right edge in steps of Margin + ButtonWidth = 132:
// Cancel stands at 640 - 132 = 508, Next and Finish Later share 640 - 264 = 376 as they belong to
// different steps, and Finish stands at 244.
constexpr int ButtonWidth = 120;
constexpr int ButtonHeight = 26;
// Typed amount digits belong to one amount while the keys come this close together (and no
// other key comes between them).
constexpr DWORD AmountTypingPause = 1500;

// One control of the window. RunReconcileWindow takes the class, text, id and style for the
// template, Initialise scales the position and size to the display, and ShowStep reads the two
// flags.
struct Item {
  const char* className;
  const char* text;
  int id;
  DWORD style;
  int x, y, cx, cy;  // 96-DPI pixels
  bool statementStep;  // shown in the statement step, otherwise in the list step
  // Overrides statementStep; Cancel is the one entry that sets it.
  bool bothSteps = false;
};

// The controls and where they stand.
const std::vector<Item>& Items() {
  // The order matters: it becomes the template's order, which is the order Tab follows, and a
  // label's Alt key moves to the control after it, so each label with an & stands right before its
  // edit box.
  static const std::vector<Item> items = {
      {"STATIC", "Statement &date:", IdReconcileDateLabel, SS_LEFT, Margin, 16, 170, 20, true},
      {"EDIT", "", IdReconcileDate, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 190, 12, 110, 24, true},
      {"STATIC", "Statement &ending balance:", IdReconcileBalanceLabel, SS_LEFT, Margin, 50, 170, 20, true},
      {"EDIT", "", IdReconcileBalance, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 190, 46, 110, 24, true},
      {"STATIC", "Opening balance:", IdReconcileOpeningLabel, SS_LEFT, Margin, 84, 170, 20, true},
      {"EDIT", "", IdReconcileOpening, WS_BORDER | ES_READONLY | ES_AUTOHSCROLL, 190, 80, 110, 24, true},
      {"STATIC", "", IdReconcileLastStatement, SS_LEFT | SS_NOPREFIX, Margin, 120, 616, 20, true},
      {"STATIC", "", IdReconcileMismatch, SS_LEFT | SS_NOPREFIX, Margin, 144, 616, 36, true},
      {"LISTBOX", "", IdReconcileChanged, WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOINTEGRALHEIGHT, Margin,
       184, 616, 200, true},
      {"BUTTON", "&Undo Last Reconcile", IdReconcileUndoLast, BS_PUSHBUTTON | WS_TABSTOP, Margin, 402, 160,
       ButtonHeight, true},
      {"BUTTON", "&Next >", IdReconcileNext, BS_DEFPUSHBUTTON | WS_TABSTOP, 640 - 2 * (Margin + ButtonWidth),
       402, ButtonWidth, ButtonHeight, true},

      {WC_LISTVIEWA, "", IdReconcileList,
       WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SINGLESEL | LVS_NOSORTHEADER, Margin, 12,
       616, 292, false},
      {"BUTTON", "&Show later transactions", IdReconcileShowLater, BS_AUTOCHECKBOX | WS_TABSTOP, Margin, 310,
       200, 20, false},
      // The ticked payments and deposits, a line each.
      {"STATIC", "", IdReconcileTickedCounts, SS_RIGHT | SS_NOPREFIX, 220, 311, 408, 36, false},
      {"STATIC", "Cleared balance:", IdReconcileClearedLabel, SS_LEFT, Margin, 356, 110, 20, false},
      {"STATIC", "", IdReconcileCleared, SS_RIGHT | SS_NOPREFIX, 122, 356, 84, 20, false},
      {"STATIC", "Statement ending balance:", IdReconcileEndingLabel, SS_LEFT, 216, 356, 175, 20, false},
      {"STATIC", "", IdReconcileEnding, SS_RIGHT | SS_NOPREFIX, 391, 356, 85, 20, false},
      {"STATIC", "Difference:", IdReconcileDifferenceLabel, SS_LEFT, 490, 356, 72, 20, false},
      {"STATIC", "", IdReconcileDifference, SS_RIGHT | SS_NOPREFIX, 562, 356, 66, 20, false},
      {"BUTTON", "< &Back", IdReconcileBack, BS_PUSHBUTTON | WS_TABSTOP, Margin, 402, 100, ButtonHeight, false},
      {"BUTTON", "&Finish", IdReconcileFinish, BS_DEFPUSHBUTTON | WS_TABSTOP, 640 - 3 * (Margin + ButtonWidth),
       402, ButtonWidth, ButtonHeight, false},
      {"BUTTON", "Finish &Later", IdReconcileFinishLater, BS_PUSHBUTTON | WS_TABSTOP,
       640 - 2 * (Margin + ButtonWidth), 402, ButtonWidth, ButtonHeight, false},
      {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 640 - Margin - ButtonWidth, 402, ButtonWidth,
       ButtonHeight, false, true},
  };
  return items;
}

// Lives on the stack of RunReconcileWindow for as long as the dialog runs.
struct WindowState {
  ReconcileWindowPorts* ports = nullptr;
  ReconcileMemory memory;
  // Null until Next has first succeeded, and again after Undo Last Reconcile, so code that can run
  // in the statement step has to test it.
  std::unique_ptr<ReconcileSession> session;
  bool resumePending = false;  // a postponed reconcile's ticks wait for the list
  bool filling = false;        // the window sets check boxes itself: no echo into the session
  bool changed = false;        // Undo Last Reconcile saved a change
  bool statementStep = true;
  // Digits alone, without the point or comma: typing 3.50 leaves "350" here.
  std::string typedDigits;
  DWORD lastDigitTime = 0;
  // The list view's own procedure, to which ListKeys passes what it does not handle itself.
  WNDPROC listProcedure = nullptr;
  HWND dialog = nullptr;
};

WindowState* g_state = nullptr;  // the one open window, for the list's key handler

// Zero gives an empty cell, so a row with just a payment shows nothing under Deposit.
std::string AmountCell(std::int64_t cents) { return cents == 0 ? std::string() : CentsAmountText(cents); }

// Shows a question over the dialog and brings the dialog to the front again afterwards. Callers
// that would change or discard something pass defaultButton 2, which makes No the answer to a
// hasty Enter.
void Ask(WindowState& state, const std::string& text, AlertButtons buttons, AlertIcon icon, AlertResult& result,
         int defaultButton = 1) {
  Alert alert{text, ReconcileCaption, buttons, icon, AlertOwner::Window(state.dialog)};
  alert.defaultButton = defaultButton;
  result = state.ports->alerts.Show(alert);

  ::SetForegroundWindow(state.dialog);
}

void Tell(WindowState& state, const std::string& text) {
  AlertResult ignored;
  Ask(state, text, AlertButtons::Ok, AlertIcon::Information, ignored);
}

// Switches between the steps without touching the session. The default button has to change along
// with the controls, or Enter would still stand for the button of the step now hidden.
void ShowStep(WindowState& state, bool statementStep) {
  state.statementStep = statementStep;
  for (const Item& item : Items()) {
    const bool shown = item.bothSteps || item.statementStep == statementStep;
    ::ShowWindow(::GetDlgItem(state.dialog, item.id), shown ? SW_SHOW : SW_HIDE);
  }
  ::SendMessageA(state.dialog, DM_SETDEFID, statementStep ? IdReconcileNext : IdReconcileFinish, 0);
  ::SetFocus(::GetDlgItem(state.dialog, statementStep ? IdReconcileBalance : IdReconcileList));
}

// The statement step's texts: the opening balance, the last statement and what changed.
void FillStatementStep(WindowState& state) {
  ReconcileWindowPorts& ports = *state.ports;
  // Read afresh at each call, since an undo changes what is stored. This replaces state.memory, so
  // a pointer got from Last() before the call must not be used after it.
  state.memory = ReadReconcileMemory(ports.account.sidecars.of(SidecarKind::Reconcile));
  const std::int64_t reconciled = ReconciledTotalCents(ports.account.list);
  ::SetDlgItemTextA(state.dialog, IdReconcileOpening, CentsAmountText(reconciled).c_str());
  std::string last = "No statement of this account has been reconciled yet.";
  if (const FinishedStatement* statement = state.memory.Last()) {
    last = "Last statement: " + ports.dates.FormatDateKey(statement->dateKey) + ", ending balance " +
           CentsAmountText(statement->endingCents) + ", " + std::to_string(statement->transactions) +
           (statement->transactions == 1 ? " transaction" : " transactions") + ", reconciled on " +
           ports.dates.FormatDateKey(statement->doneKey) + ".";
  }
  ::SetDlgItemTextA(state.dialog, IdReconcileLastStatement, last.c_str());
  ::SetDlgItemTextA(state.dialog, IdReconcileMismatch,
                    LastStatementMismatch(state.memory, reconciled, ports.dates).c_str());
  const HWND changed = ::GetDlgItem(state.dialog, IdReconcileChanged);
  ::SendMessageA(changed, LB_RESETCONTENT, 0, 0);
  for (const ChangedMember& member : ChangedSinceLastStatement(state.memory, ports.account.list)) {
    const std::string line = DescribeChangedMember(member, ports.dates);
    ::SendMessageA(changed, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
  }
  ::EnableWindow(::GetDlgItem(state.dialog, IdReconcileUndoLast), state.memory.Last() != nullptr);
}

// Call this after each change of the ticks. Finish is enabled when the difference is zero, even
// with nothing ticked, or when at least one row is ticked; with a difference and no ticks it is
// grey. The difference is repainted explicitly because its colour, chosen in WM_CTLCOLORSTATIC,
// depends on the new value.
void UpdateTotals(WindowState& state) {
  const ReconcileSession& session = *state.session;
  const std::string counts = TickedPaymentsText(session.tickedPayments(), session.tickedPaymentCents()) + "\n" +
                             TickedDepositsText(session.tickedDeposits(), session.tickedDepositCents());
  ::SetDlgItemTextA(state.dialog, IdReconcileTickedCounts, counts.c_str());
  ::SetDlgItemTextA(state.dialog, IdReconcileCleared, CentsAmountText(session.ClearedCents()).c_str());
  ::SetDlgItemTextA(state.dialog, IdReconcileEnding, CentsAmountText(session.endingCents()).c_str());
  ::SetDlgItemTextA(state.dialog, IdReconcileDifference, CentsAmountText(session.DifferenceCents()).c_str());
  ::InvalidateRect(::GetDlgItem(state.dialog, IdReconcileDifference), nullptr, TRUE);
  ::EnableWindow(::GetDlgItem(state.dialog, IdReconcileFinish),
                 session.DifferenceCents() == 0 || session.TickedCount() > 0);
}

// The list view keeps a check box as a state image, 1 for empty and 2 for ticked, in bits 12 to 15
// of the state; ticked is therefore 0x2000. The change sends LVN_ITEMCHANGED at once, so callers
// set filling around it.
void SetCheck(HWND list, int row, bool checked) {
  LVITEMA item{};
  item.stateMask = LVIS_STATEIMAGEMASK;
  item.state = INDEXTOSTATEIMAGEMASK(checked ? 2 : 1);
  ::SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

// Row -1 addresses all rows, which clears the old selection before the new row is focused,
// selected and scrolled into view.
void FocusRow(HWND list, int row) {
  LVITEMA clear{};
  clear.stateMask = LVIS_SELECTED;
  ::SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&clear));
  LVITEMA item{};
  item.stateMask = LVIS_FOCUSED | LVIS_SELECTED;
  item.state = LVIS_FOCUSED | LVIS_SELECTED;
  ::SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  ::SendMessageA(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
}

void SetCell(HWND list, int row, int column, const std::string& text) {
  LVITEMA item{};
  item.iSubItem = column;
  // The cast is for the structure's non-const field; setting a text only reads it.
  item.pszText = const_cast<char*>(text.c_str());
  ::SendMessageA(list, LVM_SETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

// Rebuilds the list from the session in the session's own order. Row n of the list is row n of the
// session, and Tick, ListKeys and the WM_NOTIFY handler all use the index that way, so the list
// must be neither sorted nor filtered on its own.
void FillList(WindowState& state) {
  const HWND list = ::GetDlgItem(state.dialog, IdReconcileList);
  const ReconcileSession& session = *state.session;
  state.filling = true;
  ::SendMessageA(list, WM_SETREDRAW, FALSE, 0);
  ::SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  ::SendMessageA(list, LVM_SETITEMCOUNT, session.RowCount(), 0);
  for (std::size_t row = 0; row < session.RowCount(); ++row) {
    const ReconcileCandidate& c = session.Row(row);
    const std::string date = state.ports->dates.FormatDateKey(FieldText(c.node->record->dateKey));
    LVITEMA item{};
    item.mask = LVIF_TEXT;
    item.iItem = static_cast<int>(row);
    item.pszText = const_cast<char*>(date.c_str());
    ::SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    const int r = static_cast<int>(row);
    SetCell(list, r, 1, std::string(FieldText(c.node->record->numText)));
    SetCell(list, r, 2, std::string(FieldText(c.node->record->description)));
    SetCell(list, r, 3, AmountCell(c.paymentCents));
    SetCell(list, r, 4, AmountCell(c.depositCents));
    SetCheck(list, r, session.IsTicked(row));
  }
  ::SendMessageA(list, WM_SETREDRAW, TRUE, 0);
  // Cleared before FocusRow, which is harmless: focus and selection leave the state image as it
  // was, and the WM_NOTIFY handler ignores such changes.
  state.filling = false;
  if (session.RowCount() > 0) FocusRow(list, 0);
  ::CheckDlgButton(state.dialog, IdReconcileShowLater, session.showingLater() ? BST_CHECKED : BST_UNCHECKED);
  UpdateTotals(state);
}

// Ticks by key go through here: the session first, then the check box under filling, so that the
// box's notification does not write the same tick into the session a second time. A row outside
// the session is ignored.
void Tick(WindowState& state, int row, bool ticked) {
  if (row < 0 || static_cast<std::size_t>(row) >= state.session->RowCount()) return;
  state.session->SetTicked(static_cast<std::size_t>(row), ticked);
  state.filling = true;
  SetCheck(::GetDlgItem(state.dialog, IdReconcileList), row, ticked);
  state.filling = false;
  UpdateTotals(state);
}

// Starting after row -1 searches from the top; the result is -1 when no row has the focus, which
// callers test as row >= 0.
int FocusedRow(HWND list) {
  return static_cast<int>(::SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
}

// The list's keys: Space ticks and unticks, Enter ticks and moves on, Ctrl+A ticks all shown,
// an amount's digits go to the first row with that amount.
LRESULT CALLBACK ListKeys(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
  // Not tested for null, so g_state has to stay set for as long as the list can receive messages.
  WindowState& state = *g_state;
  switch (message) {
    case WM_GETDLGCODE: {
      const auto* msg = reinterpret_cast<const MSG*>(lParam);
      // Claiming the key keeps the dialog manager from turning Enter into the default button,
      // which would press Finish instead of ticking the row. DLGC_WANTCHARS below likewise brings
      // typed characters to the list rather than having them matched against the buttons' Alt
      // letters.
      if (msg != nullptr && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) return DLGC_WANTALLKEYS;
      return ::CallWindowProcA(state.listProcedure, list, message, wParam, lParam) | DLGC_WANTCHARS;
    }
    case WM_KEYDOWN: {
      const int row = FocusedRow(list);
      const bool control = (::GetKeyState(VK_CONTROL) & 0x8000) != 0;
      // Digits of the main row and of the number pad, the point and the comma continue an amount.
      // With Ctrl held none of them does.
      const bool amountKey = !control && ((wParam >= '0' && wParam <= '9') ||
                                          (wParam >= VK_NUMPAD0 && wParam <= VK_NUMPAD9) ||
                                          wParam == VK_OEM_PERIOD || wParam == VK_DECIMAL || wParam == VK_OEM_COMMA);
      if (!amountKey && wParam != VK_CONTROL && wParam != VK_SHIFT) state.typedDigits.clear();  // the amount ended
      // Kept from the list view, whose own handling of Space would toggle the check box once more.
      if (wParam == VK_SPACE) {
        if (row >= 0) Tick(state, row, !state.session->IsTicked(static_cast<std::size_t>(row)));
        return 0;
      }
      // Enter ticks a row and never unticks it, so going down the list with Enter is harmless on
      // rows already ticked. On the last row the focus stays.
      if (wParam == VK_RETURN) {
        if (row >= 0) {
          Tick(state, row, true);
          if (static_cast<std::size_t>(row) + 1 < state.session->RowCount()) FocusRow(list, row + 1);
        }
        return 0;
      }
      if (control && wParam == 'A') {
        state.session->TickAllShown();
        // FillList puts the focus on the first row, so the row that had it before is focused
        // again.
        FillList(state);
        if (row >= 0) FocusRow(list, row);
        return 0;
      }
      int digit = -1;
      if (!control && wParam >= '0' && wParam <= '9') digit = static_cast<int>(wParam - '0');
      if (!control && wParam >= VK_NUMPAD0 && wParam <= VK_NUMPAD9) digit = static_cast<int>(wParam - VK_NUMPAD0);
      if (digit >= 0) {
        const DWORD now = ::GetTickCount();
        // The unsigned subtraction stays right when the tick count wraps round to zero. With the
        // last key at 1000, a digit at 2500 still belongs to the amount (1500 is not more than the
        // pause), while one at 2501 starts a new amount.
        if (now - state.lastDigitTime > AmountTypingPause) state.typedDigits.clear();
        state.lastDigitTime = now;
        state.typedDigits += static_cast<char>('0' + digit);
        // Searched after each digit, so 3.50 looks for "3", "35" and then "350". A negative result
        // means no match: the focus stays and it beeps, but the digits are kept, as a further one
        // may still complete an amount.
        const std::int64_t found = state.session->FindAmount(state.typedDigits);
        if (found >= 0) {
          FocusRow(list, static_cast<int>(found));
        } else {
          ::MessageBeep(MB_OK);
        }
        return 0;
      }
      if (amountKey) {
        state.lastDigitTime = ::GetTickCount();  // "3.50": the point goes with the digits
        return 0;
      }
      break;
    }
    // Each handled key also produces a character message, which would otherwise reach the list
    // view. The 1 is the character that Ctrl+A produces.
    case WM_CHAR:
      // The keys above are the list's own: no search by the first column's text, no beep.
      if (wParam == ' ' || wParam == '\r' || wParam == 1 || (wParam >= '0' && wParam <= '9') ||
          wParam == '.' || wParam == ',') {
        return 0;
      }
      break;
    default:
      break;
  }
  return ::CallWindowProcA(state.listProcedure, list, message, wParam, lParam);
}

// The width is given in 96-DPI pixels and scaled here to the list's display.
void AddColumn(HWND list, int index, const char* heading, int width, bool right) {
  LVCOLUMNA column{};
  column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
  column.fmt = right ? LVCFMT_RIGHT : LVCFMT_LEFT;
  column.cx = ScaleOf(list).Pixels(width);
  column.pszText = const_cast<char*>(heading);
  column.iSubItem = index;
  ::SendMessageA(list, LVM_INSERTCOLUMNA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&column));
}

// The row of the cleared balance, the statement's ending balance and the difference, placed by
// the width of its labels in the dialog's font: each label as wide as its text, the three
// amounts sharing the rest. Fixed widths cut a difference of 100,000.00 or more short, its
// minus sign first, and more so at 144 DPI, where the font is wider than the scale.
void PlaceFiguresRow(HWND dialog, HFONT font, const DisplayScale& scale) {
  constexpr int labels[] = {IdReconcileClearedLabel, IdReconcileEndingLabel, IdReconcileDifferenceLabel};
  constexpr int amounts[] = {IdReconcileCleared, IdReconcileEnding, IdReconcileDifference};
  int labelWidths[3] = {};
  int labelsWidth = 0;
  // The text is measured with the dialog's font selected, since a fresh device context starts with
  // the system font. The previous object is selected back before the context is released.
  const HDC dc = ::GetDC(dialog);
  const HGDIOBJ previous = ::SelectObject(dc, font);
  for (int i = 0; i < 3; ++i) {
    char text[64] = {};
    const int length = ::GetDlgItemTextA(dialog, labels[i], text, sizeof text);
    SIZE size{};
    ::GetTextExtentPoint32A(dc, text, length, &size);
    // Four pixels, scaled, part a label from its amount.
    labelWidths[i] = size.cx + scale.Pixels(4);
    labelsWidth += labelWidths[i];
  }
  ::SelectObject(dc, previous);
  ::ReleaseDC(dialog, dc);
  const DisplayScale::Run across = scale.Span(Margin, ClientWidth - 2 * Margin);
  const DisplayScale::Run down = scale.Span(356, 20);
  const int gap = scale.Pixels(10);
  // At 96 DPI the row is 616 wide; with labels of 301 in all and two gaps of 10, each amount gets
  // (616 - 301 - 20) / 3 = 98. The lower bound of 1 keeps the width positive when the labels alone
  // fill the row.
  const int amountWidth = std::max(1, (across.length - labelsWidth - 2 * gap) / 3);
  int x = across.start;
  for (int i = 0; i < 3; ++i) {
    ::MoveWindow(::GetDlgItem(dialog, labels[i]), x, down.start, labelWidths[i], down.length, FALSE);
    x += labelWidths[i];
    // The last amount takes what is left up to the right margin, so the remainder of the division
    // is not lost: in the example above it gets 99 rather than 98.
    const int width = i == 2 ? std::max(1, across.start + across.length - x) : amountWidth;
    ::MoveWindow(::GetDlgItem(dialog, amounts[i]), x, down.start, width, down.length, FALSE);
    x += width + gap;
  }
}

// Runs once, from WM_INITDIALOG, and turns the 1 by 1 controls of the template into the laid-out
// window: fonts and places, list columns, the list's key handler, the statement step's texts and
// at last the frame.
void Initialise(WindowState& state) {
  const HWND dialog = state.dialog;
  ReconcileWindowPorts& ports = *state.ports;
  const DisplayScale scale = ScaleOf(dialog);
  ::SendMessageA(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(ports.dialogFont), FALSE);
  for (const Item& item : Items()) {
    const HWND control = ::GetDlgItem(dialog, item.id);
    const DisplayScale::Run across = scale.Span(item.x, item.cx);
    const DisplayScale::Run down = scale.Span(item.y, item.cy);
    ::MoveWindow(control, across.start, down.start, across.length, down.length, FALSE);
    const bool list = item.id == IdReconcileList || item.id == IdReconcileChanged;
    ::SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(list ? ports.listFont : ports.dialogFont), FALSE);
  }
  // Has to follow the loop, which has just put this row at the fixed places of the table.
  PlaceFiguresRow(dialog, ports.dialogFont, scale);
  const HWND list = ::GetDlgItem(dialog, IdReconcileList);
  ::SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  // The five widths add up to 596 of the list's 616 pixels.
  AddColumn(list, 0, "Date", 96, false);
  AddColumn(list, 1, "Num", 50, false);
  AddColumn(list, 2, "Description", 270, false);
  AddColumn(list, 3, "Payment", 90, true);
  AddColumn(list, 4, "Deposit", 90, true);
  // From here on the list's messages go through ListKeys; the procedure it had is kept for
  // forwarding.
  state.listProcedure =
      reinterpret_cast<WNDPROC>(::SetWindowLongPtrA(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ListKeys)));

  // Comes before the postponed reconcile is looked at, because this call is what loads
  // state.memory.
  FillStatementStep(state);
  const PostponedReconcile& postponed = state.memory.postponed;
  // A postponed reconcile offers its own date again, otherwise today's is offered.
  const std::string dateKey = postponed.present ? postponed.dateKey : ports.dates.TodayKey();
  ::SetDlgItemTextA(dialog, IdReconcileDate, ports.dates.FormatDateKey(dateKey).c_str());
  ::SendDlgItemMessageA(dialog, IdReconcileBalance, EM_LIMITTEXT, money::StatementBalanceChars, 0);
  if (postponed.present) {
    ::SetDlgItemTextA(dialog, IdReconcileBalance, CentsAmountText(postponed.endingCents).c_str());
    state.resumePending = true;
  }
  // Sized and placed last: placing it activates it, and the window is then whole.
  const SIZE frame = FrameSizeForClient(dialog, scale.Pixels(ClientWidth), scale.Pixels(ClientHeight));
  ::SetWindowPos(dialog, nullptr, 0, 0, frame.cx, frame.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  ShowStep(state, true);
  PlaceDialog(dialog, -1, 0, 0);
}

// Returns at most 127 characters; a longer text is cut.
std::string ItemText(HWND dialog, int id) {
  char text[128] = {};
  ::GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

// Next: the statement's date and balance read, the list made (the postponed ticks back).
void GoToList(WindowState& state) {
  ReconcileWindowPorts& ports = *state.ports;
  if (!ports.dates.ParseDate(ItemText(state.dialog, IdReconcileDate))) {
    ports.dates.ShowDateError(AlertOwner::Window(state.dialog), DateErrorKind::StatementDate);
    ::SetFocus(::GetDlgItem(state.dialog, IdReconcileDate));
    return;
  }
  // The converter holds the date it parsed last, so the key is taken right after the successful
  // ParseDate.
  const std::string dateKey = ports.dates.dateKey();
  std::string balanceText = ItemText(state.dialog, IdReconcileBalance);
  double balance = 0.0;
  if (!money::ReadStatementBalance(balanceText, balance)) {
    Alert alert{money::StatementBalanceError, money::AmountErrorCaption, AlertButtons::Ok, AlertIcon::Warning,
                AlertOwner::Window(state.dialog)};
    ports.alerts.Show(alert);
    ::SetFocus(::GetDlgItem(state.dialog, IdReconcileBalance));
    return;
  }
  // Back followed by Next with nothing edited keeps the session, its ticks included. The balance
  // is compared in cents, so another way of writing the same amount does not count as a change.
  const bool sameStatement = state.session != nullptr && state.session->statementDateKey() == dateKey &&
                             state.session->endingCents() == AmountCents(balance);
  if (!sameStatement) {
    // A changed date or balance needs a new session. The ticks are carried over as record
    // identities rather than as candidates, because those belong to the old session, which is
    // destroyed by the assignment below.
    std::vector<RecordIdentity> keep;
    if (state.session != nullptr) {
      for (const ReconcileCandidate* c : state.session->Ticked()) keep.push_back(IdentityOf(*c->node->record, c->position));
    }
    state.session = std::make_unique<ReconcileSession>(ports.account.list, dateKey, AmountCents(balance));
    // Done for the first session alone. If the date is changed later, the resumed ticks that still
    // stand come along through keep, and those the user has removed meanwhile stay removed.
    if (state.resumePending) {
      state.session->TickRemembered(state.memory.postponed.ticked);
      state.resumePending = false;
    }
    if (!keep.empty()) state.session->TickRemembered(keep);
  }
  FillList(state);
  ShowStep(state, false);
}

void UndoLast(WindowState& state) {
  ReconcileWindowPorts& ports = *state.ports;
  // Points into state.memory and is used for the question only, before FillStatementStep reads the
  // memory anew.
  const FinishedStatement* last = state.memory.Last();
  if (last == nullptr) return;
  AlertResult answer;
  Ask(state, UndoLastReconcileQuestion(*last, ports.dates), AlertButtons::YesNo, AlertIcon::Question, answer, 2);
  if (answer != AlertResult::Yes) return;
  const ReconcileOutcome outcome = UndoLastReconcile(ports.account, ports.dataFile, ports.alerts);
  if (!outcome.saved) {
    // After a failed save the window stays open, unless the account was changed from outside; then
    // it closes with 2, as its list no longer matches the account.
    if (ports.account.changedOutside) ::EndDialog(state.dialog, 2);
    return;
  }
  // Remembered because the undo is already saved: closing the window later, even with Cancel, must
  // still report a change.
  state.changed = true;
  state.session.reset();  // the candidates changed
  Tell(state, UndoLastReconcileMessage(outcome, ports.dates));
  FillStatementStep(state);  // greys Undo Last Reconcile, which had the focus
  ::SetActiveWindow(state.dialog);
  ::SetFocus(::GetDlgItem(state.dialog, IdReconcileBalance));
}

// A difference other than zero needs the user's consent to an adjustment; No returns to the list
// with the ticks untouched.
void Finish(WindowState& state) {
  ReconcileWindowPorts& ports = *state.ports;
  bool adjust = false;
  if (state.session->DifferenceCents() != 0) {
    AlertResult answer;
    Ask(state, AdjustmentQuestion(*state.session, ports.dates), AlertButtons::YesNo, AlertIcon::Question, answer, 2);
    if (answer != AlertResult::Yes) {
      ::SetFocus(::GetDlgItem(state.dialog, IdReconcileList));
      return;
    }
    adjust = true;
  }
  // The difference is zero and nothing is ticked, so there is nothing to save and the window just
  // closes, reporting an earlier undo if there was one.
  if (state.session->TickedCount() == 0 && !adjust) {
    ::EndDialog(state.dialog, state.changed ? 1 : 0);
    return;
  }
  // When this fails without an outside change, neither branch below closes the window, and the
  // session is still there for another try.
  const ReconcileOutcome outcome =
      FinishReconcile(ports.account, *state.session, adjust, ports.dates.TodayKey(), ports.dataFile, ports.alerts);
  if (outcome.saved) {
    ::EndDialog(state.dialog, 1);
  } else if (ports.account.changedOutside) {
    ::EndDialog(state.dialog, 2);
  }
}

void FinishLater(WindowState& state) {
  ReconcileWindowPorts& ports = *state.ports;
  // On success the result is 1 or 3, and RunReconcileWindow reports both as Changed.
  if (FinishReconcileLater(ports.account, *state.session, ports.dataFile, ports.alerts)) {
    ::EndDialog(state.dialog, state.changed ? 1 : 3);
  } else if (ports.account.changedOutside) {
    ::EndDialog(state.dialog, 2);
  }
}

// Asks before ticks are lost, and on Yes drops the stored postponed reconcile as well. Without a
// session or ticks it closes at once and leaves a postponed reconcile stored. A failure to forget
// it keeps the window from closing normally only when the account was changed outside.
void Cancel(WindowState& state) {
  if (state.session != nullptr && state.session->TickedCount() > 0) {
    AlertResult answer;
    Ask(state, "Forget the transactions you ticked?", AlertButtons::YesNo, AlertIcon::Question, answer, 2);
    if (answer != AlertResult::Yes) return;
    ReconcileWindowPorts& ports = *state.ports;
    if (!ForgetPostponedReconcile(ports.account, ports.dataFile, ports.alerts) && ports.account.changedOutside) {
      ::EndDialog(state.dialog, 2);
      return;
    }
  }
  ::EndDialog(state.dialog, state.changed ? 1 : 0);
}

INT_PTR CALLBACK ReconcileProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowState* state = g_state;
  switch (message) {
    case WM_INITDIALOG:
      state->dialog = dialog;
      Initialise(*state);
      // FALSE because ShowStep has already set the focus; TRUE would let the dialog manager move
      // it to the first control.
      return FALSE;
    case WM_CTLCOLORDLG:
      return DialogBackground();
    case WM_CTLCOLORSTATIC: {
      const HDC dc = reinterpret_cast<HDC>(wParam);
      // Red is for the difference alone, and only while it is not zero.
      const bool red = reinterpret_cast<HWND>(lParam) == ::GetDlgItem(dialog, IdReconcileDifference) &&
                       state->session != nullptr && state->session->DifferenceCents() != 0;
      ::SetTextColor(dc, red ? RGB(192, 0, 0) : ::GetSysColor(COLOR_WINDOWTEXT));
      ::SetBkMode(dc, TRANSPARENT);
      return DialogBackground();
    }
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      // Ticks made with the mouse arrive here. Changes the window makes itself are skipped through
      // filling, and without a session there is nothing to tick.
      if (header->idFrom != static_cast<UINT_PTR>(IdReconcileList) || header->code != LVN_ITEMCHANGED ||
          state->filling || state->session == nullptr) {
        break;
      }
      const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
      const UINT image = change->uNewState & LVIS_STATEIMAGEMASK;
      // Selection and focus changes send the same notification, so the state image must be present
      // and differ from the old one. A click that ticks a row goes from 0x1000 to 0x2000.
      if ((change->uChanged & LVIF_STATE) != 0 && change->iItem >= 0 && image != 0 &&
          image != (change->uOldState & LVIS_STATEIMAGEMASK)) {
        state->session->SetTicked(static_cast<std::size_t>(change->iItem), image == INDEXTOSTATEIMAGEMASK(2));
        UpdateTotals(*state);
      }
      break;
    }
    case WM_COMMAND:
      // Commands that come before WM_INITDIALOG has stored the dialog are left alone.
      if (state == nullptr || state->dialog == nullptr) break;
      // The list step's commands need its list.
      if (state->session == nullptr &&
          (LOWORD(wParam) == IdReconcileShowLater || LOWORD(wParam) == IdReconcileFinish ||
           LOWORD(wParam) == IdReconcileFinishLater)) {
        return TRUE;
      }
      switch (LOWORD(wParam)) {
        case IDOK:  // Enter: the default button
          ::SendMessageA(dialog, WM_COMMAND, state->statementStep ? IdReconcileNext : IdReconcileFinish, 0);
          return TRUE;
        case IdReconcileNext:
          GoToList(*state);
          return TRUE;
        // The session is kept, so Next can bring the same list back.
        case IdReconcileBack:
          ShowStep(*state, true);
          return TRUE;
        case IdReconcileUndoLast:
          UndoLast(*state);
          return TRUE;
        case IdReconcileShowLater:
          // Changes which rows the session has, so the list is filled again and the focus goes to
          // its first row.
          state->session->ShowLater(::IsDlgButtonChecked(dialog, IdReconcileShowLater) == BST_CHECKED);
          FillList(*state);
          return TRUE;
        case IdReconcileFinish:
          // The IDOK case sends this command whether or not the button is grey, so the state is
          // tested here too.
          if (::IsWindowEnabled(::GetDlgItem(dialog, IdReconcileFinish))) Finish(*state);
          return TRUE;
        case IdReconcileFinishLater:
          FinishLater(*state);
          return TRUE;
        case IDCANCEL:
          Cancel(*state);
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

}  // namespace

// The dialog ends with 0 for nothing saved, 1 for a saved change, 2 for an account changed from
// outside and 3 for a postponed reconcile. Results other than 1, 2 and 3 count as Unchanged.
ReconcileWindowResult RunReconcileWindow(HWND owner, ReconcileWindowPorts& ports) {
  // The template holds views of these strings, so they must stay in place until the dialog has
  // ended. A deque does not move its elements when it grows; a vector would, and short strings
  // keep their characters inside the object.
  std::deque<std::u16string> texts;
  auto keep = [&texts](std::string_view text) -> std::u16string_view { return texts.emplace_back(TemplateText(text)); };
  DialogTemplate dialog;
  dialog.header = {WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_3DLOOK | WS_CLIPCHILDREN, 0, 0, 320, 220,
                   {}, {}, keep(ReconcileCaption), 0, {}};
  for (const Item& item : Items()) {
    // Place and size are mere fillers until Initialise sets them, and all controls start visible
    // until ShowStep hides those of the other step.
    dialog.items.push_back({0, 0, 1, 1, static_cast<std::uint16_t>(item.id), item.style | WS_VISIBLE,
                            keep(item.className), keep(item.text)});
  }
  WindowState state;
  state.ports = &ports;
  // Set before the dialog is made, since WM_INITDIALOG already works through it.
  g_state = &state;
  const INT_PTR result = RunModalDialog(owner, dialog, &ReconcileProc, 0);
  g_state = nullptr;
  if (result == 2) return ReconcileWindowResult::ChangedOutside;
  return result == 1 || result == 3 ? ReconcileWindowResult::Changed : ReconcileWindowResult::Unchanged;
}

}  // namespace tallyfold::win32

/*
 * Runs the main window around the register: its window procedure, the menu commands, scrolling and
 * the title. MainWndProc passes each message to a helper, and OnCommand turns menu ids into calls
 * on the grid, the dialogs and the account commands. The helpers share the one App object from
 * TheApp(), which holds the account, the options, the frame rectangle and the checked menu items.
 * Many commands first run Check(), which can refuse, and end with Refresh(). app.grid can still be
 * null when messages arrive, so the message cases that use it test it first.
 */
#include "shell/win32/main_window.h"

#include <algorithm>
#include <string>
#include <vector>

#include "register/event_msg.h"
#include "register/win32/register_window.h"
#include "features/balance_dialog.h"
#include "features/export_command.h"
#include "features/win32/print_account.h"
#include "features/password_commands.h"
#include "shell/account_dialogs.h"
#include "shell/account_info_dialog.h"
#include "shell/dialog_templates.h"
#include "shell/win32/about_intro.h"
#include "shell/win32/app.h"
#include "shell/win32/dialog_runner.h"
#include "store/diagnostic_log.h"
#include "values/fixed_text.h"

namespace tallyfold::win32 {
namespace {

enum Command : int {
  CmdAbout = 1000,
  CmdQuit = 1001,
  CmdViewAll = 1011,
  CmdViewCurrent = 1012,
  CmdCreateAccount = 1002,
  CmdOpenAccount = 1003,
  CmdDeleteAccount = 1004,
  CmdNewTransaction = 1008,
  CmdDeleteTransaction = 1009,
  CmdRenameAccount = 1030,
  CmdAccountInfo = 1038,
  CmdBalance = 1010,
  CmdExport = 1031,
  CmdPrint = 1007,
  CmdFind = 1040,
  CmdImport = 1070,  // beyond the design's commands
  CmdHelp = 1016,
  CmdInsertDate = 1017,
  CmdCalculator = 1022,
  CmdExit = 1023,
  // Four consecutive ids stand for date formats 0 to 3: the format is the id less
  // DateFormatCommandBase, so base + 2 selects format 2. OnCommand tests this range before its
  // switch.
  CmdFirstDateFormat = DateFormatCommandBase,
  CmdLastDateFormat = DateFormatCommandBase + 3,
};

void OnCreate(HWND window) {
  App& app = TheApp();
  RegisterHotLinkText(app.instance, "HAND", 0);
  app.dialogBrush = static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
  // The window's menu comes from the window class, so it already exists during WM_CREATE. The date
  // format's check mark is set here to match the format in use; SetDateFormatCheck later relies on
  // that mark being right.
  app.menu = ::GetMenu(window);
  ::CheckMenuItem(app.menu, DateFormatCommandBase + app.dates.GetDateFormat(),
                  MF_BYCOMMAND | MF_CHECKED);
  const HMENU system = ::GetSystemMenu(window, FALSE);
  // Takes sizing, maximizing and restoring out of the system menu.
  for (UINT command : {SC_SIZE, SC_MAXIMIZE, SC_RESTORE}) {
    ::DeleteMenu(system, command, MF_BYCOMMAND);
  }
}

void OnPaint(HWND window) {
  App& app = TheApp();
  PAINTSTRUCT paint;
  const HDC dc = ::BeginPaint(window, &paint);
  const HGDIOBJ old = ::SelectObject(dc, app.fonts.arial13);
  DrawRegisterFrame(dc);
  if (app.firstPaint) {
    // Cleared before StartupChoice runs, because a dialog opened from there pumps messages and can
    // bring another WM_PAINT; that nested paint must take the plain branch and not start the
    // choice again.
    app.firstPaint = false;
    for (HWND edit : app.gridEdits) {
      ::SendMessageA(edit, WM_SETFONT, reinterpret_cast<WPARAM>(app.fonts.arial13), TRUE);
    }
    DrawRegisterCaptions(dc);
    if (app.startupChoiceAtFirstPaint) app.commands->StartupChoice();
  } else {
    DrawRegisterCaptions(dc);
  }
  ::SelectObject(dc, old);
  ::EndPaint(window, &paint);
}

void OnSize(HWND window, WPARAM sizeType) {
  App& app = TheApp();
  // A restored window has its grid at offset 0; for any other size type the offset is computed
  // from the screen width and the frame width. It is set before the controls are positioned.
  app.gridOffsetX = sizeType == SIZE_RESTORED
                        ? 0
                        : layout::CentredOffset(::GetSystemMetrics(SM_CXSCREEN), app.frameWidth);
  app.options.SetWindowState(static_cast<int>(sizeType));
  ::GetWindowRect(window, &app.frameRect);
  PositionGridControls();
}

// Keeps the frame rectangle current during a drag. WM_SIZING hands the same rectangle back, so a
// stale value there would make the window jump. The options take width and height, not right and
// bottom.
void OnMoving(const RECT& proposed) {
  App& app = TheApp();
  app.frameRect = proposed;
  app.options.SetWindowRect(proposed.left, proposed.top, proposed.right - proposed.left,
                            proposed.bottom - proposed.top);
}

// The check most commands run first: the row being edited is validated, stored and saved.
bool Check() { return TheApp().grid->CheckBeforeCommand(); }

void Refresh() { TheApp().grid->RefreshRegister(true); }

// After a change of view or date format the register shows the end of the view again.
void ShowEndOfView(int focusField) {
  // The order matters: balances first, then the top index, then LocateTop, which brings topNode to
  // that index, and only then setFields, which fills the rows from topNode. A focusField of -1
  // keeps the current field, as after a change of date format; a change of view passes 1.
  App& app = TheApp();
  if (!app.account.accountOpen) return;
  TransactionList& list = app.account.list;
  list.RecomputeBalances();
  list.topIndex = list.PageEndIndex();
  list.LocateTop(list.topIndex);
  app.grid->setFields(list.topNode);
  app.grid->SetFocusToRecordAndField(app.grid->g_count_rec_displayed(), focusField, -1, -1);
  app.grid->UpdateScrollRange();
}

void SetViewCheck(int id) {
  App& app = TheApp();
  ::CheckMenuItem(app.menu, app.viewCheckId, MF_BYCOMMAND | MF_UNCHECKED);
  // The old item has to be unchecked before its id is overwritten here, or two views would stay
  // checked.
  app.viewCheckId = id;
  ::CheckMenuItem(app.menu, id, MF_BYCOMMAND | MF_CHECKED);
  // The filter must be changed before ShowEndOfView, which works out the page end for the view now
  // in force.
  app.account.list.view = id == CmdViewAll ? ViewFilter::All : ViewFilter::Current;
  ShowEndOfView(1);
}

void SetDateFormatCheck(int id) {
  App& app = TheApp();
  ::CheckMenuItem(app.menu, DateFormatCommandBase + app.dates.GetDateFormat(),
                  MF_BYCOMMAND | MF_UNCHECKED);
  // The old mark is found by asking for the current format, so it is cleared before this call
  // changes the answer.
  app.dates.SetDateFormat(id - DateFormatCommandBase);
  ::CheckMenuItem(app.menu, id, MF_BYCOMMAND | MF_CHECKED);
  ShowEndOfView(-1);
}

// Edit > Find: the dialog opens over the register with the selected text, or the last one.
void OpenFind(HWND window) {
  App& app = TheApp();
  // When PrepareOpen refuses, neither the dialog nor the selection is touched.
  if (!app.find.PrepareOpen(*app.grid)) return;
  app.findDialog.Open(window);
  app.find.RestoreSelection(*app.grid);
}

// Find Next, sent by the dialog.
void FindNext() {
  // Not found puts the focus back in the dialog and restores the register's selection. Found posts
  // the restack message instead of sending it, so the dialog handles it after the current message
  // is done. Other results need nothing here.
  App& app = TheApp();
  const FindNextResult result = app.find.FindNext(*app.grid, app.account, app.dates, app.alerts);
  if (result == FindNextResult::NotFound) {
    if (const HWND dialog = app.findDialog.window()) ::SetFocus(dialog);
    app.find.RestoreSelection(*app.grid);
  } else if (result == FindNextResult::Found) {
    if (const HWND dialog = app.findDialog.window()) {
      ::PostMessageA(dialog, FindDialog::RestackMessage, 0, 0);
    }
  }
}

// After an import: the register shows the first added record that the view shows, with the
// focus in its date.
void ShowImported(const std::vector<TransactionNode*>& added) {
  App& app = TheApp();
  TransactionList& list = app.account.list;
  list.RecomputeBalances();
  int index = -1;
  int position = 0;
  for (const TransactionNode* node = list.head; node != nullptr && index < 0; node = node->next) {
    if (!list.IsVisible(*node)) continue;
    // The position counts visible records alone, since topIndex is an index into the view. If the
    // first record is hidden and the third is the first one added, index becomes 1, not 2.
    if (std::find(added.begin(), added.end(), node) != added.end()) index = position;
    ++position;
  }
  // None of the added records passes the view's filter, so there is none to focus.
  if (index < 0) {
    ShowEndOfView(1);
    return;
  }
  // The top may not pass the last page. With index 40 and a page end of 30, the top is 30 and the
  // focus goes to row 10; with index 12, the top is 12 and the row is 0.
  list.topIndex = std::min(index, list.PageEndIndex());
  list.LocateTop(list.topIndex);
  app.grid->setFields(list.topNode);
  app.grid->SetFocusToRecordAndField(index - list.topIndex, 1, -1, -1);
  app.grid->UpdateScrollRange();
  app.grid->UpdateScrollPosition();
}

void Import() {
  App& app = TheApp();
  bank::ImportPorts ports{app.alerts, app.files, *app.openFile, app.importDialogs, app.dates,
                          app.dataFile, DownloadsFolder(), ShowImported};
  // ShowImported, passed in the ports, positions the register after records are added. Refresh is
  // left for an empty result, so it does not follow that positioning.
  if (app.importer.Run(app.account, ports).empty()) Refresh();
}

void InsertDate() {
  eventMsg event;
  event.type = INSERT_DATE;
  TheApp().grid->RunWindowMR(event);
}

// Returns false for ids the main window does not handle.
bool OnCommand(HWND window, int id) {
  // Commands that call Check() stop when it returns false but still return true, because the id
  // was recognised. False is kept for unknown ids, which MainWndProc then passes to DefWindowProc.
  App& app = TheApp();
  if (id >= CmdFirstDateFormat && id <= CmdLastDateFormat) {
    if (Check()) SetDateFormatCheck(id);
    return true;
  }
  switch (id) {
    case CmdAbout:
      if (!Check()) return true;
      RunModalDialog(window, AboutDialog, &AboutDialogProc, 0);
      Refresh();
      return true;
    case CmdQuit:
      ::PostMessageA(window, WM_CLOSE, 0, 0);
      return true;
    case CmdViewAll:
    case CmdViewCurrent:
      if (Check()) SetViewCheck(id);
      return true;
    case CmdCreateAccount:
      if (Check()) app.commands->CreateAccount();
      return true;
    case CmdOpenAccount:
      if (!Check()) return true;
      app.commands->pendingAccountPath.clear();
      app.commands->OpenAccount();
      return true;
    case CmdDeleteAccount:
      // CheckBlankLastRecord comes first; if it returns false, Check() does not run and the
      // account stays.
      if (app.grid->CheckBlankLastRecord() && Check()) app.commands->DeleteAccount();
      return true;
    case CmdRenameAccount:
      app.commands->RenameAccount();
      return true;
    case CmdNewTransaction:
      if (app.grid->CheckForErrorBeforeFind()) app.commands->NewTransaction();
      return true;
    case CmdDeleteTransaction:
      if (app.alerts.Show({dialogs::DeleteTransactionQuestion, dialogs::DeleteTransactionCaption,
                           AlertButtons::YesNo, AlertIcon::Question,
                           AlertOwner::MainWindow()}) == AlertResult::Yes) {
        app.commands->DeleteTransaction();
      } else {
        app.grid->SetFocusToRecordAndField(-1, -1, -1, -1);
      }
      return true;
    case CmdAccountInfo: {
      if (!Check()) return true;
      AccountInfoDialog info(app.account.info);
      app.dialogRunner.RunModal(info);
      Refresh();
      // The dialog's result is not looked at, so an open account is saved after Cancel as well as
      // after OK.
      if (app.account.accountOpen) {
        SaveAccount(app.account, app.dataFile, app.alerts, app.grid->m_Focus());
      }
      return true;
    }
    case CmdExport:
      if (!Check()) return true;
      if (app.account.accountOpen) {
        RunExport(app.range, app.account.list, app.dates, app.alerts, app.dialogRunner,
                  app.saveAs, app.files, app.locations.DataFolder());
      }
      Refresh();
      return true;
    case CmdImport:
      if (Check()) Import();
      return true;
    case CmdPrint:
      if (!Check()) return true;
      if (app.account.accountOpen) PrintAccount(window, app.account.list);
      Refresh();
      return true;
    case 1035:
    case 1036:
    case 1037: {
      if (!Check()) return true;
      PasswordCommands passwords(app.options, app.alerts, app.dialogRunner,
                                 [] { return TheApp().account.currentAccountPath; });
      passwords.PasswordCommand(id);
      Refresh();
      return true;
    }
    case CmdFind:
      OpenFind(window);
      return true;
    case CmdBalance:
      if (!Check()) return true;
      BalanceCheckbook(app.alerts, app.dialogRunner, app.account.list.openingBalance);
      Refresh();
      return true;
    case CmdHelp:
      if (!Check()) return true;
      Refresh();
      OpenHelpPage(window);
      return true;
    case CmdInsertDate:
      InsertDate();
      return true;
    case CmdCalculator:
      if (!Check()) return true;
      LaunchCalculator(window);
      Refresh();
      return true;
    case CmdExit:
      // Unlike CmdQuit, this checks the row before asking to close. WM_CLOSE is posted, so the
      // window still exists when the focus is set below.
      if (!Check()) return true;
      ::PostMessageA(window, WM_CLOSE, 0, 0);
      app.grid->SetFocusToRecordAndField(-1, -1, -1, -1);
      return true;
    default:
      return false;
  }
}

// The register's scroll bar: line and page requests are key events for the focused field;
// releasing the thumb shows that record.
void OnVerticalScroll(WPARAM wParam) {
  App& app = TheApp();
  MultiRecords& grid = *app.grid;
  int focused = app.gridView.FocusedIndex();
  // Without a focused control, the field number is built from the grid's own row and field: row 2,
  // field 1 gives 2 * FieldsPerRow + 1.
  if (focused < 0) focused = grid.m_Focus() * layout::FieldsPerRow + grid.m_EditFocus();
  eventMsg event;
  event.fromScroll = 1;
  event.m_FieldNumber = focused;
  switch (LOWORD(wParam)) {
    case SB_LINEUP: event.type = KEYBD; event.keyCode = KeyLineUp; break;
    case SB_LINEDOWN: event.type = KEYBD; event.keyCode = KeyLineDown; break;
    case SB_PAGEUP: event.type = KEYBD; event.keyCode = KeyPageUp; break;
    case SB_PAGEDOWN: event.type = KEYBD; event.keyCode = KeyPageDown; break;
    case SB_THUMBPOSITION: {
      // The message carries 16 bits for the position, read as signed.
      const int position = static_cast<short>(HIWORD(wParam));
      WriteLog("SB_THUMBPOSITION g_nPosition %i  g_iMaxSlideValue %i == ( short )HIWORD( WParam ) ) %i",
               grid.g_nPosition(), grid.g_iMaxSlideValue(), position);
      if (position == grid.g_iMaxSlideValue()) return;
      grid.g_nPosition() = position;
      event.type = MBUTTON;
      event.buttonCode = ButtonThumb;
      event.m_FieldNumber = position;
      // The thumb release is handled in two steps: the grid first gets ButtonThumb and can refuse
      // the move by returning 0; after the rows have moved it gets the event again with buttonCode
      // 0.
      if (grid.RunWindowMR(event) == 0) return;
      TransactionList& list = app.account.list;
      // With a viewCount of 10, position 4 focuses row 4 and the top stays put. With a viewCount
      // of 50, position 4 becomes the top record and row 0 takes the focus.
      if (position < 18 && list.viewCount < 18) {
        grid.SetFocusToRecordAndField(position, 1, -1, -1);
      } else {
        list.topIndex = position;
        list.LocateTop(position);
        grid.setFields(list.topNode);
        grid.SetFocusToRecordAndField(0, 1, -1, -1);
      }
      event.buttonCode = 0;
      grid.RunWindowMR(event);
      return;
    }
    default:
      return;
  }
  grid.RunWindowMR(event);
}

}  // namespace

AccountCommandHooks MakeAccountCommandHooks(HWND window) {
  AccountCommandHooks hooks;
  hooks.runIntroScreen = [window] {
    return static_cast<int>(RunModalDialog(window, IntroDialog, &IntroDialogProc, 0));
  };
  // Goes through the CmdQuit command, which only posts WM_CLOSE, so the caller returns before the
  // window starts to close.
  hooks.quitProgram = [window] { ::SendMessageA(window, WM_COMMAND, CmdQuit, 0); };
  hooks.updateTitle = [window](bool withAccount) { UpdateTitle(window, withAccount); };
  // Sets the marks and viewCheckId together, so the next SetViewCheck unchecks the right item. The
  // list's filter is not changed here.
  hooks.checkCurrentView = [] {
    App& app = TheApp();
    ::CheckMenuItem(app.menu, CmdViewAll, MF_BYCOMMAND | MF_UNCHECKED);
    ::CheckMenuItem(app.menu, CmdViewCurrent, MF_BYCOMMAND | MF_CHECKED);
    app.viewCheckId = CmdViewCurrent;
  };
  return hooks;
}

bool RegisterMainWindowClass(HINSTANCE instance) {
  WNDCLASSA main{};
  main.style = CS_HREDRAW | CS_VREDRAW;
  main.lpfnWndProc = &MainWndProc;
  main.hInstance = instance;
  main.hIcon = ::LoadIconA(instance, "CheckIcon");
  main.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
  main.hbrBackground = static_cast<HBRUSH>(::GetStockObject(LTGRAY_BRUSH));
  main.lpszMenuName = "CHECKMENU";
  main.lpszClassName = MainWindowClass;
  return ::RegisterClassA(&main) != 0;
}

void UpdateTitle(HWND window, bool withAccount) {
  std::string title = ProductName;
  // An account named Home gives the product name followed by " - [Home]".
  if (withAccount) {
    title += " - [";
    title += FieldText(TheApp().account.header.accountName);
    title += "]";
  }
  ::SetWindowTextA(window, title.c_str());
}

LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  App& app = TheApp();
  // The Find dialog's message number is a run-time value and cannot be a case label. The test for
  // 0 keeps WM_NULL from being taken for it while message() is 0.
  if (message != 0 && message == app.findDialog.message()) {
    if (app.grid != nullptr) FindNext();
    return 0;
  }
  switch (message) {
    case WM_CREATE:
      OnCreate(window);
      return 0;
    case WM_PAINT:
      OnPaint(window);
      return 0;
    case WM_SIZE:
      OnSize(window, wParam);
      return 0;
    case WM_MOVING:
      OnMoving(*reinterpret_cast<RECT*>(lParam));
      return 0;
    // Overwrites the proposed rectangle with the last known frame, so dragging a border does not
    // resize the window.
    case WM_SIZING:
      *reinterpret_cast<RECT*>(lParam) = app.frameRect;
      return 0;
    case WM_GETMINMAXINFO: {
      auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
      info->ptMinTrackSize.x = app.minTrackSize.cx;
      info->ptMinTrackSize.y = app.minTrackSize.cy;
      return 0;
    }
    case WM_SETFOCUS:
      // Back to the register's current field (nothing while no row shows a record).
      if (app.grid != nullptr) app.grid->SetFocusToRecordAndField(-1, -1, -1, -1);
      return 0;
    case WM_VSCROLL:
      if (app.grid != nullptr) OnVerticalScroll(wParam);
      return 0;
    case WM_INITMENUPOPUP:
      // Opening any menu closes the Find dialog.
      if (!app.acceleratorRunning) app.findDialog.Close();
      return 0;
    case WM_COMMAND:
      // Read again for each command, so the check marks are set on the menu the window has now.
      app.menu = ::GetMenu(window);
      if (OnCommand(window, LOWORD(wParam))) return 0;
      break;
    case WM_CLOSE:
      // An invalid row being edited keeps the window open; its message has been shown.
      if (app.account.accountOpen && app.grid != nullptr && !app.grid->CheckBeforeCommand()) {
        // An invalid row keeps the window open. A save that failed (its message has been
        // shown) is the user's choice: the changes are not lost without a word.
        if (!app.grid->LastSaveFailed() ||
            app.alerts.Show({dialogs::CloseAnywayText, dialogs::CloseAnywayCaption,
                             AlertButtons::YesNo, AlertIcon::Warning,
                             AlertOwner::MainWindow()}) != AlertResult::Yes) {
          return 0;
        }
      }
      ::DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      // Options are saved while the account path is still at hand, before the message loop is told
      // to end.
      app.options.SaveOptions(app.account.currentAccountPath);
      ::PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return ::DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace tallyfold::win32

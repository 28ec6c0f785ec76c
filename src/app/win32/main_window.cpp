#include "app/win32/main_window.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "register/grid_event.h"
#include "register/win32/register_window.h"
#include "features/balance_dialog.h"
#include "features/export_command.h"
#include "features/win32/print_account.h"
#include "features/win32/reconcile_window.h"
#include "features/password_commands.h"
#include "reports/win32/reports_window.h"
#include "schedules/schedule.h"
#include "schedules/schedule_book.h"
#include "schedules/win32/schedule_windows.h"
#include "accounts/account_dialogs.h"
#include "accounts/account_info_dialog.h"
#include "dialogs/dialog_templates.h"
#include "app/win32/about_intro.h"
#include "app/win32/app.h"
#include "app/win32/main_window_backups.h"
#include "dialogs/win32/dialog_runner.h"
#include "dialogs/win32/display_dpi.h"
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
  CmdImport = 1080,  // beyond the design's commands
  CmdHelp = 1016,
  CmdInsertDate = 1017,
  CmdCalculator = 1022,
  CmdExit = 1023,
  // Undo and Redo: the menu items, and the keys (which work whatever the menu last showed).
  CmdUndo = 1070,
  CmdRedo = 1071,
  CmdUndoKey = 1072,
  CmdRedoKey = 1073,
  CmdRestoreFromBackup = RestoreFromBackupCommandId,  // beyond the design's commands
  CmdBackupOptions = BackupOptionsCommandId,
  CmdFirstDateFormat = DateFormatCommandBase,
  CmdLastDateFormat = DateFormatCommandBase + 3,
};

// The timer that notices the day change while an account is open, and the day of the last due
// check.
constexpr UINT_PTR DayChangeTimer = 1440;
std::int32_t dueCheckedDay = 0;

void OnCreate(HWND window) {
  App& app = TheApp();
  StartWindowBackups(window);
  RegisterHotLinkText(app.instance, "HAND", 0);
  app.dialogBrush = static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
  app.menu = ::GetMenu(window);
  ::CheckMenuItem(app.menu, DateFormatCommandBase + app.dates.GetDateFormat(),
                  MF_BYCOMMAND | MF_CHECKED);
  ::SetTimer(window, DayChangeTimer, 60 * 1000, nullptr);
  const HMENU system = ::GetSystemMenu(window, FALSE);
  for (UINT command : {SC_SIZE, SC_MAXIMIZE, SC_RESTORE}) {
    ::DeleteMenu(system, command, MF_BYCOMMAND);
  }
}

void OnPaint(HWND window) {
  App& app = TheApp();
  PAINTSTRUCT paint;
  const HDC dc = ::BeginPaint(window, &paint);
  const HGDIOBJ old = ::SelectObject(dc, app.fonts.arial13);
  RegisterWindow::DrawFrame(dc, app.gridOffsetX, app.frameWidth, app.scale);
  if (app.firstPaint) {
    app.firstPaint = false;
    for (HWND edit : app.gridEdits) {
      ::SendMessageA(edit, WM_SETFONT, reinterpret_cast<WPARAM>(app.fonts.arial13), TRUE);
    }
    RegisterWindow::DrawCaptions(dc, app.gridOffsetX, app.scale);
    if (app.startupChoiceAtFirstPaint) app.commands->StartupChoice();
  } else {
    RegisterWindow::DrawCaptions(dc, app.gridOffsetX, app.scale);
  }
  ::SelectObject(dc, old);
  ::EndPaint(window, &paint);
}

void OnSize(HWND window, WPARAM sizeType) {
  App& app = TheApp();
  app.gridOffsetX = sizeType == SIZE_RESTORED
                        ? 0
                        : layout::CentredOffset(::GetSystemMetrics(SM_CXSCREEN), app.frameWidth);
  app.options.SetWindowState(static_cast<int>(sizeType));
  ::GetWindowRect(window, &app.frameRect);
  app.registerWindow.Position(app.gridOffsetX);
}

void OnMoving(const RECT& proposed) {
  App& app = TheApp();
  app.frameRect = proposed;
  // The size is kept in 96-DPI pixels, whatever the display.
  app.options.SetWindowRect(proposed.left, proposed.top,
                            app.scale.DesignPixels(proposed.right - proposed.left),
                            app.scale.DesignPixels(proposed.bottom - proposed.top));
}

// The check most commands run first: the row being edited is validated, stored and saved.
bool Check() { return TheApp().grid->CheckBeforeCommand(); }

void Refresh() { TheApp().grid->RefreshRegister(true); }

}  // namespace

// After a change of view or date format the register shows the end of the view again.
void ShowEndOfView(int focusField) {
  App& app = TheApp();
  if (!app.account.accountOpen) return;
  TransactionList& list = app.account.list;
  list.UpdateBalances();
  list.topIndex = list.PageEndIndex();
  list.LocateTop(list.topIndex);
  app.grid->FillRows(list.topNode);
  app.grid->SetFocusToRecordAndField(app.grid->lastShownRow(), focusField, -1, -1);
  app.grid->UpdateScrollRange();
}

namespace {

void SetViewCheck(int id) {
  App& app = TheApp();
  ::CheckMenuItem(app.menu, app.viewCheckId, MF_BYCOMMAND | MF_UNCHECKED);
  app.viewCheckId = id;
  ::CheckMenuItem(app.menu, id, MF_BYCOMMAND | MF_CHECKED);
  app.account.list.view = id == CmdViewAll ? ViewFilter::All : ViewFilter::Current;
  ShowEndOfView(1);
}

void SetDateFormatCheck(int id) {
  App& app = TheApp();
  ::CheckMenuItem(app.menu, DateFormatCommandBase + app.dates.GetDateFormat(),
                  MF_BYCOMMAND | MF_UNCHECKED);
  app.dates.SetDateFormat(id - DateFormatCommandBase);
  ::CheckMenuItem(app.menu, id, MF_BYCOMMAND | MF_CHECKED);
  ShowEndOfView(-1);
}

// Edit > Find: the dialog opens over the register with the selected text, or the last one; an
// open dialog comes forward with its own text unless the person selected text in the register.
void OpenFind(HWND window) {
  App& app = TheApp();
  const FindOpening opening =
      app.find.PrepareOpen(*app.grid, app.account, app.findDialog.window() != nullptr);
  if (opening == FindOpening::Refused) return;
  app.findDialog.Open(window, opening == FindOpening::WithText);
  app.find.RestoreSelection(*app.grid);
}

// Find Next, sent by the dialog.
void FindNext() {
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

// The Edit menu's Undo and Redo items name the step they take back or do again, and are
// greyed when there is none.
void UpdateUndoItems() {
  App& app = TheApp();
  if (app.menu == nullptr || app.undo == nullptr) return;
  const bool canUndo = app.undo->CanUndo();
  const bool canRedo = app.undo->CanRedo();
  const std::string undoText = app.undo->UndoMenuText();
  const std::string redoText = app.undo->RedoMenuText();
  ::ModifyMenuA(app.menu, CmdUndo, MF_BYCOMMAND | MF_STRING | (canUndo ? MF_ENABLED : MF_GRAYED),
                CmdUndo, undoText.c_str());
  ::ModifyMenuA(app.menu, CmdRedo, MF_BYCOMMAND | MF_STRING | (canRedo ? MF_ENABLED : MF_GRAYED),
                CmdRedo, redoText.c_str());
}

void UndoOrRedo(bool undo) {
  App& app = TheApp();
  if (app.undo == nullptr || !app.account.accountOpen) return;
  app.findDialog.Close();
  const bool done = undo ? app.undo->Undo() : app.undo->Redo();
  if (!done) {
    app.grid->SetFocusToRecordAndField(-1, -1, -1, -1);
    ::MessageBeep(MB_OK);
  }
  UpdateUndoItems();
}

// After an import: the register shows the first added record that the view shows, with the
// focus in its date.
void ShowImported(const std::vector<TransactionNode*>& added) { TheApp().grid->ShowImported(added); }

void Import() {
  App& app = TheApp();
  bank::ImportPorts ports{app.alerts, app.files, *app.openFile, app.importDialogs, app.dates,
                          app.dataFile, DownloadsFolder(), ShowImported};
  if (app.importer.Run(app.account, ports).empty() && !app.grid->ReloadIfChangedOutside()) {
    Refresh();
  }
}

// Edit > Reconcile: the window over the open account; after a change the register shows the
// Current view again.
void Reconcile(HWND window) {
  App& app = TheApp();
  if (!app.account.accountOpen) {
    app.alerts.Inform(NoAccountToReconcileMessage, ReconcileCaption);
    return;
  }
  app.findDialog.Close();
  ReconcileWindowPorts ports{app.account, app.dataFile, app.alerts, app.dates, app.fonts.arialBold13,
                             app.fonts.arial13};
  const ReconcileWindowResult result = RunReconcileWindow(window, ports);
  if (result == ReconcileWindowResult::ChangedOutside && app.grid->ReloadIfChangedOutside()) return;
  if (result == ReconcileWindowResult::Unchanged) {
    Refresh();
    return;
  }
  app.grid->RebuildDescriptionIndex();
  SetViewCheck(CmdViewCurrent);
  UpdateUndoItems();
}

// Scheduled transactions: the Due window when an account opens and when the day changes while
// it is open, and Edit > Scheduled Transactions. The register shows what they entered.

std::int32_t Today() {
  const platform::LocalDate today = TheApp().clock.Today();
  return schedules::DayNumber(today.year, today.month, today.day);
}

void AfterSchedules(bool recordsChanged) {
  App& app = TheApp();
  if (app.grid->ReloadIfChangedOutside()) return;
  if (recordsChanged) {
    app.grid->RebuildDescriptionIndex();
    ShowEndOfView(1);
  } else {
    Refresh();
  }
}

void Schedules(HWND window, bool dueCheckOnly) {
  App& app = TheApp();
  if (!app.account.accountOpen) return;
  const ScheduleWindowPorts ports{window, app.account, app.dataFile, app.alerts, app.dates,
                                  app.fonts.arialBold13, app.fonts.arial13};
  dueCheckedDay = Today();
  AfterSchedules(dueCheckOnly ? RunDueCheck(ports, dueCheckedDay)
                              : RunScheduledTransactions(ports, dueCheckedDay));
}

// Options > Scheduled Transactions: the account's settings; the rows ahead follow a new span.
void ScheduleOptions(HWND window) {
  App& app = TheApp();
  if (!app.account.accountOpen) {
    app.alerts.Inform("There is no open account to set scheduled transactions for.",
                      ScheduleOptionsTitle);
    return;
  }
  const ScheduleWindowPorts ports{window, app.account, app.dataFile, app.alerts, app.dates,
                                  app.fonts.arialBold13, app.fonts.arial13};
  RunScheduleOptions(ports);
  if (!app.grid->ReloadIfChangedOutside()) Refresh();
}

// Enter Scheduled Now: the occurrence a row ahead shows (the first one for -1) entered now,
// on its own date, as one Undo step.
void EnterScheduledNow(int row) {
  App& app = TheApp();
  const AheadRow* ahead = app.grid->aheadRowAt(row >= 0 ? row : app.grid->aheadFirstRow());
  if (!app.account.accountOpen || ahead == nullptr) {
    ::MessageBeep(MB_OK);
    return;
  }
  // Known before the row being typed is checked: that may fill the register again.
  const std::uint32_t number = ahead->scheduleNumber;
  const std::uint32_t index = ahead->occurrenceIndex;
  if (!Check()) return;
  const std::optional<schedules::DueOccurrence> due =
      schedules::OccurrenceToEnter(app.account, number, index);
  AfterSchedules(due && schedules::EnterOccurrences(app.account, app.dataFile, app.alerts, {*due}));
}

// View > Show Scheduled Ahead, off when the program starts: the account's days ahead, as many
// rows as the register can show.
void ToggleScheduledAhead() {
  App& app = TheApp();
  const bool on = (::GetMenuState(app.menu, CmdShowScheduledAhead, MF_BYCOMMAND) & MF_CHECKED) == 0;
  ::CheckMenuItem(app.menu, CmdShowScheduledAhead, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
  if (on) {
    app.grid->SetAheadSource([] {
      App& shown = TheApp();
      std::vector<AheadRow> rows;
      if (!shown.account.accountOpen) return rows;
      const int days = schedules::ReadScheduleSettings(shown.account).daysAhead;
      for (const schedules::ForecastRow& row : schedules::Forecast(shown.account, Today(), days)) {
        if (rows.size() == static_cast<std::size_t>(layout::GridRows)) break;
        rows.push_back({row.due.record, row.balance, row.due.scheduleNumber, row.due.occurrence.index});
      }
      return rows;
    });
  } else {
    app.grid->SetAheadSource({});
  }
  ShowEndOfView(1);
}

void InsertDate() {
  GridEvent event;
  event.type = InsertDateEvent;
  TheApp().grid->HandleEvent(event);
}

// Before the window closes (the close box, Alt+F4, File > Exit, Quit): the row being edited is
// checked and saved. An invalid row keeps the window open; its message has been shown. A save
// that failed (its message has been shown too) is the user's choice: the changes are not lost
// without a word.
bool ReadyToClose() {
  App& app = TheApp();
  if (!app.account.accountOpen || app.grid == nullptr || app.grid->CheckBeforeCommand()) {
    return true;
  }
  if (!app.grid->LastSaveFailed()) return false;
  Alert question{dialogs::CloseAnywayText, dialogs::CloseAnywayCaption, AlertButtons::YesNo,
                 AlertIcon::Warning, AlertOwner::MainWindow()};
  question.defaultButton = 2;  // No: Enter keeps the changes and the window
  return app.alerts.Show(question) == AlertResult::Yes;
}

// The items that need an open account, or a row ahead, are greyed without one.
void UpdateScheduleItems() {
  App& app = TheApp();
  if (app.menu == nullptr || app.grid == nullptr) return;
  ::EnableMenuItem(app.menu, CmdScheduleOptions,
                   MF_BYCOMMAND | (app.account.accountOpen ? MF_ENABLED : MF_GRAYED));
  ::EnableMenuItem(app.menu, CmdEnterScheduledNow,
                   MF_BYCOMMAND | (app.grid->aheadRowCount() > 0 ? MF_ENABLED : MF_GRAYED));
}

// Returns false for ids the main window does not handle.
bool OnCommand(HWND window, int id) {
  App& app = TheApp();
  if (id >= CmdFirstDateFormat && id <= CmdLastDateFormat) {
    if (Check()) SetDateFormatCheck(id);
    return true;
  }
  switch (id) {
    case CmdUndo:
    case CmdUndoKey:
      UndoOrRedo(true);
      return true;
    case CmdRedo:
    case CmdRedoKey:
      UndoOrRedo(false);
      return true;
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
      if (app.grid->CheckBlankLastRecord() && Check()) app.commands->DeleteAccount();
      return true;
    case CmdRenameAccount:
      app.commands->RenameAccount();
      return true;
    case CmdNewTransaction:
      if (app.grid->CheckForErrorBeforeFind()) app.commands->NewTransaction();
      return true;
    case CmdDeleteTransaction:
      if (dialogs::ConfirmDeleteTransaction(app.alerts)) {
        app.commands->DeleteTransaction();
      } else {
        app.grid->SetFocusToRecordAndField(-1, -1, -1, -1);
      }
      return true;
    case CmdAccountInfo: {
      // With no account open the sheet still opens; the save then says there is no account.
      if (!Check()) return true;
      const AccountInfoFields sheetBefore = app.account.info;
      AccountInfoDialog info(app.account.info);
      app.dialogRunner.RunModal(info);
      Refresh();
      app.commands->SaveAccountInformation(sheetBefore);
      return true;
    }
    case CmdExport:
      // With no account open the list is empty: the range dialog, then "no data".
      if (!Check()) return true;
      RunExport(app.range, app.account.list, app.dates, app.alerts, app.dialogRunner,
                app.saveAs, app.files, app.locations.DataFolder());
      Refresh();
      return true;
    case CmdImport:
      if (Check()) Import();
      return true;
    case CmdReconcile:
      if (Check()) Reconcile(window);
      return true;
    case CmdScheduledTransactions:
      if (Check()) Schedules(window, false);
      return true;
    case CmdDueCheck:
      if (Check()) Schedules(window, true);
      return true;
    case CmdShowScheduledAhead:
      if (Check()) ToggleScheduledAhead();
      return true;
    case CmdScheduleOptions:
      if (Check()) ScheduleOptions(window);
      return true;
    case CmdEnterScheduledNow:
      EnterScheduledNow(-1);
      return true;
    case CmdRestoreFromBackup:
      if (Check()) RestoreFromBackupCommand(window);
      return true;
    case CmdBackupOptions:
      if (Check()) BackupOptionsCommand(window);
      return true;
    case CmdReports:
      if (Check()) {
        OpenReports({app.instance, window, app.account, app.dates, app.alerts,
                     app.fonts.sansSerif12, &app.clock, true});
      }
      return true;
    case CmdPrint:
      if (!Check()) return true;
      PrintAccount(window, app.account.list);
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
      // Exactly what the close box does: WM_CLOSE checks and saves the row being edited, and
      // after a save that failed it asks whether to close anyway.
      ::PostMessageA(window, WM_CLOSE, 0, 0);
      app.grid->SetFocusToRecordAndField(-1, -1, -1, -1);
      return true;
    default:
      return false;
  }
}

}  // namespace

void ShowAheadRowMenu(HWND window, int row, POINT screen) {
  const HMENU menu = ::CreatePopupMenu();
  ::AppendMenuA(menu, MF_STRING, CmdEnterScheduledNow, "Enter Scheduled &Now");
  const int chosen = static_cast<int>(::TrackPopupMenu(
      menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, screen.x, screen.y, 0, window, nullptr));
  ::DestroyMenu(menu);
  if (chosen == CmdEnterScheduledNow) {
    EnterScheduledNow(row);
    UpdateUndoItems();
  }
}

void ChangeDisplayScale(HWND window, DisplayScale scale, const RECT& frame, bool frameIsFinal) {
  App& app = TheApp();
  if (scale == app.scale) return;
  // The controls stay the same windows: the focused field, its text, its caret and selection
  // and the row being typed are all kept; only their places and fonts change.
  app.fonts.Create(scale);
  MeasureMainWindow(scale);
  app.registerWindow.UseScale(scale);
  for (HWND edit : app.gridEdits) {
    ::SendMessageA(edit, WM_SETFONT, reinterpret_cast<WPARAM>(app.fonts.arial13), FALSE);
  }
  RECT place = frame;
  if (!frameIsFinal) {
    place.right = place.left + scale.Pixels(app.options.WindowWidth());
    place.bottom = place.top + scale.Pixels(app.options.WindowHeight());
  }
  app.frameRect = place;
  // WM_SIZE puts the register's controls in their new places.
  ::SetWindowPos(window, nullptr, place.left, place.top, place.right - place.left,
                 place.bottom - place.top, SWP_NOZORDER | SWP_NOACTIVATE);
  ::GetWindowRect(window, &app.frameRect);
  app.registerWindow.Position(app.gridOffsetX);
  ShowProgramIcons(window, scale);
  ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  // The open Find dialog goes with the main window, over it, at its resolution.
  app.findDialog.ChangeDisplayScale(scale);
}

int PrintAccount(HWND mainWindow, TransactionList& list) {
  App& app = TheApp();
  const PrintSurroundings surroundings{std::string(FieldText(app.account.header.accountName)),
                                       app.range, app.dates, app.alerts, app.dialogRunner};
  return PrintAccount(mainWindow, list, surroundings);
}

AccountCommandHooks MakeAccountCommandHooks(HWND window) {
  AccountCommandHooks hooks;
  hooks.runIntroScreen = [window] {
    return static_cast<int>(RunModalDialog(window, IntroDialog, &IntroDialogProc, 0));
  };
  hooks.quitProgram = [window] { ::SendMessageA(window, WM_COMMAND, CmdQuit, 0); };
  hooks.updateTitle = [window](bool withAccount) { UpdateTitle(window, withAccount); };
  hooks.backUpBeforeDelete = &BackUpBeforeDelete;
  hooks.checkCurrentView = [] {
    App& app = TheApp();
    ::CheckMenuItem(app.menu, CmdViewAll, MF_BYCOMMAND | MF_UNCHECKED);
    ::CheckMenuItem(app.menu, CmdViewCurrent, MF_BYCOMMAND | MF_CHECKED);
    app.viewCheckId = CmdViewCurrent;
  };
  // After the open has drawn the register.
  hooks.accountOpened = [window] { ::PostMessageA(window, WM_COMMAND, CmdDueCheck, 0); };
  return hooks;
}

bool RegisterMainWindowClass(HINSTANCE instance) {
  WNDCLASSEXA main{};
  main.cbSize = sizeof main;
  main.style = CS_HREDRAW | CS_VREDRAW;
  main.lpfnWndProc = &MainWndProc;
  main.hInstance = instance;
  // The task bar's icon and the title bar's, each the icon's own drawing at that size.
  const auto programIcon = [instance](int widthMetric, int heightMetric) {
    return static_cast<HICON>(::LoadImageA(instance, "CheckIcon", IMAGE_ICON,
                                           ::GetSystemMetrics(widthMetric),
                                           ::GetSystemMetrics(heightMetric), LR_SHARED));
  };
  main.hIcon = programIcon(SM_CXICON, SM_CYICON);
  main.hIconSm = programIcon(SM_CXSMICON, SM_CYSMICON);
  main.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
  main.hbrBackground = static_cast<HBRUSH>(::GetStockObject(LTGRAY_BRUSH));
  main.lpszMenuName = "CHECKMENU";
  main.lpszClassName = MainWindowClass;
  return ::RegisterClassExA(&main) != 0;
}

void UpdateTitle(HWND window, bool withAccount) {
  FollowOpenAccountForBackups();
  std::string title = ProductName;
  if (withAccount) {
    title += " - [";
    title += FieldText(TheApp().account.header.accountName);
    title += "]";
    title += BackupTitleSuffix();
  }
  ::SetWindowTextA(window, title.c_str());
}

bool MessageRouter::Route(MSG& message) {
  App& app = TheApp();
  const HWND find = app.findDialog.window();
  if (find != nullptr && ::IsDialogMessageA(find, &message)) return true;
  // The Reports window takes its keys as a dialog does: Tab, Enter (Show), Esc, Alt+letter.
  const HWND reports = ReportsWindow();
  if (reports != nullptr && ::IsDialogMessageA(reports, &message)) return true;
  // An accelerator of a menu item sends WM_INITMENUPOPUP as if its menu opened; no menu
  // shows, so the Find dialog stays (Ctrl+F on an open dialog brings it forward).
  app.acceleratorRunning = true;
  const int translated = ::TranslateAcceleratorA(app.mainWindow, app.accelerators, &message);
  app.acceleratorRunning = false;
  if (translated != 0) {
    if (message.message == WM_SYSKEYDOWN) m_altChordTranslated = true;
    return true;
  }
  const bool alt = message.wParam == VK_MENU || message.wParam == VK_LMENU ||
                   message.wParam == VK_RMENU;
  switch (message.message) {
    case WM_SYSKEYDOWN:
    case WM_KEYDOWN:
      // A fresh press of Alt, or another key of a chord that is no accelerator (Alt+F opens
      // the File menu), starts over.
      if (!alt || (HIWORD(message.lParam) & KF_REPEAT) == 0) m_altChordTranslated = false;
      return false;
    case WM_SYSKEYUP:
    case WM_KEYUP:
      if (alt && m_altChordTranslated) {
        m_altChordTranslated = false;
        return true;
      }
      return false;
    default:
      return false;
  }
}

LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  App& app = TheApp();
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
    case WM_SIZING:
      *reinterpret_cast<RECT*>(lParam) = app.frameRect;
      return 0;
    case WM_DPICHANGED:
      ChangeDisplayScale(window, DisplayScale(HIWORD(wParam)),
                         *reinterpret_cast<const RECT*>(lParam), true);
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
      if (app.grid != nullptr) app.registerWindow.OnScroll(wParam);
      return 0;
    case WM_CTLCOLOREDIT:
      // The register marks the row of its focused field.
      if (const HBRUSH brush = app.registerWindow.FieldColours(reinterpret_cast<HDC>(wParam),
                                                                reinterpret_cast<HWND>(lParam))) {
        return reinterpret_cast<LRESULT>(brush);
      }
      break;
    case WM_INITMENUPOPUP:
      // Opening any menu closes the Find dialog.
      if (!app.acceleratorRunning) app.findDialog.Close();
      UpdateUndoItems();
      UpdateScheduleItems();
      return 0;
    case WM_COMMAND:
      app.menu = ::GetMenu(window);
      if (OnCommand(window, LOWORD(wParam))) {
        UpdateUndoItems();
        return 0;
      }
      break;
    case WM_TIMER:
      if (wParam == BackupTimerId) {
        OnBackupTimer();
        return 0;
      }
      // Midnight with the account open: what fell due today.
      if (wParam == DayChangeTimer && app.account.accountOpen && dueCheckedDay != 0 &&
          Today() != dueCheckedDay && ::GetLastActivePopup(window) == window) {
        ::PostMessageA(window, WM_COMMAND, CmdDueCheck, 0);
      }
      return 0;
    case WM_CLOSE:
      if (ReadyToClose()) {
        StopWindowBackups(window);
        ::DestroyWindow(window);
      }
      return 0;
    case BackupDoneMessage:
      OnBackupDone(window, reinterpret_cast<BackupOutcome*>(lParam));
      return 0;
    case WM_DESTROY:
      app.options.SaveOptions(app.account.currentAccountPath);
      ::PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return ::DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace tallyfold::win32

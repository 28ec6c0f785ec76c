// Scheduled transactions in the real window: the Due transactions window with its list,
// buttons and keys (Esc is Later, Enter enters the checked ones in one save and one Undo
// step), the schedule editor's fields in their Tab order, Options > Scheduled Transactions,
// and entering a row ahead now.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/win32/app.h"
#include "message_box_hook.h"
#include "program_fixture.h"
#include "schedules/schedule.h"
#include "schedules/schedule_book.h"
#include "schedules/win32/schedule_windows.h"
#include "store/sidecar_file.h"
#include "support/test_files.h"
#include "values/fixed_text.h"

namespace tallyfold::win32test {
namespace {

using tallyfold::testing::MakeRecord;
using win32::TheApp;

std::int32_t Today() {
  const platform::LocalDate today = TheApp().clock.Today();
  return schedules::DayNumber(today.year, today.month, today.day);
}

// The ids of the controls Tab visits from the first one, in order, once round.
std::vector<int> TabOrder(HWND dialog, HWND first) {
  std::vector<int> ids;
  HWND control = first;
  do {
    ids.push_back(::GetDlgCtrlID(control));
    control = ::GetNextDlgTabItem(dialog, control, FALSE);
  } while (control != nullptr && control != first && ids.size() < 40);
  return ids;
}

std::string Cell(HWND list, int row, int column) {
  char text[256] = {};
  LVITEMA item{};
  item.iSubItem = column;
  item.pszText = text;
  item.cchTextMax = sizeof text;
  ::SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  return text;
}

class SchedulesWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path = OpenAccount("Everyday", {MakeRecord(2013, 12, 1, "", "OPENING BALANCE", 0, 1000, true),
                                    MakeRecord(2013, 12, 2, "", "Coffee", 3.5, 0)});
    ASSERT_FALSE(path.empty());
    LoadAccountSidecars(TheApp().account, TheApp().files, TheApp().alerts);
  }
  void TearDown() override {
    CloseAccount(path);
    std::filesystem::remove(SidecarPath(path, SidecarKind::Schedules));
    // The next test's account starts without this one's schedules, as an opened account does.
    TheApp().account.sidecars = AccountSidecars{};
  }

  void AddOnce(const std::string& description, std::int32_t day, std::int64_t paymentCents) {
    schedules::Schedule schedule;
    schedule.description = description;
    schedule.paymentCents = paymentCents;
    schedule.firstDateKey = schedules::KeyOfDayNumber(day);
    schedule.every = schedules::Every::Once;
    App& app = TheApp();
    ASSERT_TRUE(schedules::AddSchedule(app.account, app.dataFile, app.alerts, schedule));
  }

  using App = win32::App;
  std::string path;
};

TEST_F(SchedulesWindowTest, TheDueWindowEntersOnEnterAndLeavesAllForLaterOnEsc) {
  const std::int32_t today = Today();
  AddOnce("Water", today - 20, 4000);
  AddOnce("Power", today - 40, 7525);
  AddOnce("Phone", today, 2999);
  const std::vector<unsigned char> before = tallyfold::testing::ReadBytes(path);

  MessageBoxHook hook;
  std::vector<std::string> rows;
  std::string heading;
  std::vector<int> tabOrder;
  hook.inspect = [&](HWND dialog) {
    const HWND list = ::GetDlgItem(dialog, win32::IdDueList);
    if (list == nullptr) return;
    char text[512] = {};
    ::GetDlgItemTextA(dialog, win32::IdDueHeading, text, sizeof text);
    heading = text;
    rows.clear();
    const int count = static_cast<int>(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < count; ++row) {
      const auto state = ::SendMessageA(list, LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_STATEIMAGEMASK);
      std::string line = (state & LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2) ? "[x]" : "[ ]";
      for (int column = 1; column < 5; ++column) line += " | " + Cell(list, row, column);
      rows.push_back(line);
    }
    tabOrder = TabOrder(dialog, list);
  };
  hook.Press(IDCANCEL);  // Esc
  Command(win32::CmdDueCheck);
  PumpMessages();
  ASSERT_EQ(hook.seen.size(), 1u);
  EXPECT_EQ(hook.seen[0].caption, "Due transactions");
  EXPECT_EQ(hook.seen[0].defaultId, IDOK);
  EXPECT_EQ(heading,
            "3 scheduled transactions are due. Enter adds the checked ones, Skip marks them dealt "
            "with, Later asks again next time.");
  EXPECT_EQ(rows, (std::vector<std::string>{"[x] |  | Power | 75.25 | ", "[x] |  | Water | 40.00 | ",
                                            "[x] |  | Phone | 29.99 | "}));
  EXPECT_EQ(tabOrder, (std::vector<int>{win32::IdDueList, IDOK, win32::IdDueSkip, win32::IdDueLater}));
  EXPECT_EQ(tallyfold::testing::ReadBytes(path), before);

  // Asked again, Enter enters the three in date order, one step of Undo.
  hook.PressEnter();
  Command(win32::CmdDueCheck);
  PumpMessages();
  ASSERT_EQ(hook.seen.size(), 2u);
  TransactionList list;
  ASSERT_TRUE(ReadAccountFile(path, list));
  std::vector<std::string> descriptions;
  for (const TransactionNode* node = list.head; node != nullptr; node = node->next) {
    descriptions.emplace_back(FieldText(node->record->description));
  }
  EXPECT_EQ(descriptions, (std::vector<std::string>{"OPENING BALANCE", "Coffee", "Power", "Water", "Phone"}));
  EXPECT_EQ(TheApp().undo->UndoMenuText(), "&Undo Enter Scheduled (3 transactions)\tCtrl+Z");

  // Nothing is due now: no window.
  Command(win32::CmdDueCheck);
  PumpMessages();
  EXPECT_EQ(hook.seen.size(), 2u);
}

TEST_F(SchedulesWindowTest, TheEditorsFieldsInTabOrderMakeTheSchedule) {
  MessageBoxHook hook;
  std::vector<int> tabOrder;
  std::string firstDate;
  hook.inspect = [&](HWND dialog) {
    const HWND num = ::GetDlgItem(dialog, win32::IdEditorFirstField);
    if (num == nullptr) return;
    tabOrder = TabOrder(dialog, num);
    char text[64] = {};
    ::GetWindowTextA(::GetDlgItem(dialog, win32::IdEditorFirstField + 4), text, sizeof text);
    firstDate = text;
    ::SetWindowTextA(num, "+");
    ::SetWindowTextA(::GetDlgItem(dialog, win32::IdEditorFirstField + 1), "Rent");
    ::SetWindowTextA(::GetDlgItem(dialog, win32::IdEditorFirstField + 2), "850.00");
    ::SetWindowTextA(::GetDlgItem(dialog, win32::IdEditorFirstField + 4), "01/31/30");
    ::SendMessageA(::GetDlgItem(dialog, win32::IdEditorFirstField + 5), CB_SETCURSEL, 4, 0);  // last day
    ::SendMessageA(::GetDlgItem(dialog, win32::IdEditorFirstField + 7), CB_SETCURSEL, 1, 0);  // times
    ::SetWindowTextA(::GetDlgItem(dialog, win32::IdEditorFirstField + 8), "12");
    ::SendMessageA(::GetDlgItem(dialog, win32::IdEditorFirstField + 9), CB_SETCURSEL, 1, 0);  // before
  };
  hook.Press(win32::IdSchedulesNew);  // the list
  hook.Press(IDOK);                   // the editor
  hook.Press(IDCANCEL);               // the list again: Close
  Command(win32::CmdScheduledTransactions);
  PumpMessages();
  ASSERT_GE(hook.seen.size(), 2u);
  EXPECT_EQ(hook.seen[0].caption, "Scheduled Transactions");
  EXPECT_EQ(hook.seen[1].caption, "Schedule");
  std::vector<int> expected;
  for (int field = 0; field < 11; ++field) expected.push_back(win32::IdEditorFirstField + field);
  expected.push_back(IDOK);
  expected.push_back(IDCANCEL);
  EXPECT_EQ(tabOrder, expected);
  EXPECT_EQ(firstDate, TheApp().dates.FormatDateKey(TheApp().dates.TodayKey()));

  const std::vector<schedules::Schedule> kept = schedules::ReadSchedules(TheApp().account);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(schedules::ScheduleRecord(kept[0]),
            "S\t1\t+\tRent\t85000\t0\t20300131\t4\t1\t1\t12\t1\t0\t0\t\t");
}

}  // namespace
}  // namespace tallyfold::win32test

namespace tallyfold::win32test {
namespace {

TEST_F(SchedulesWindowTest, TheRowsAheadAreGreyItalicAndNeverTakeTheFocus) {
  AddOnce("Phone", Today() + 3, 2999);
  Command(win32::CmdShowScheduledAhead);
  PumpMessages();
  App& app = TheApp();
  // In the Current view the register shows Coffee, then the phone bill.
  const int lastRow = app.grid->lastShownRow();
  ASSERT_EQ(app.grid->aheadFirstRow(), lastRow + 1);
  EXPECT_EQ(app.grid->aheadRowCount(), 1);
  EXPECT_EQ(Text(lastRow + 1, 3), "Phone");
  EXPECT_EQ(Text(lastRow + 1, 4), "29.99");
  EXPECT_EQ(Text(lastRow + 1, 6), "966.51");  // 1,000.00 - 3.50 - 29.99
  ::UpdateWindow(MainWindow());
  for (int field = 1; field <= 6; ++field) ::UpdateWindow(Field(lastRow + 1, field));
  PumpMessages();
  LOGFONTA font{};
  ::GetObjectA(reinterpret_cast<HFONT>(::SendMessageA(Field(lastRow + 1, 3), WM_GETFONT, 0, 0)), sizeof font, &font);
  EXPECT_TRUE(font.lfItalic);
  // The italics stay theirs: the register's own fields, filled again, keep its upright font.
  app.grid->RefreshRegister(true);
  PumpMessages();
  const auto isItalic = [](HWND control) {
    LOGFONTA shown{};
    ::GetObjectA(reinterpret_cast<HFONT>(::SendMessageA(control, WM_GETFONT, 0, 0)), sizeof shown, &shown);
    return shown.lfItalic != 0;
  };
  EXPECT_FALSE(isItalic(Field(lastRow, 4)));
  EXPECT_FALSE(isItalic(Field(lastRow, 6)));
  EXPECT_FALSE(isItalic(app.gridEdits[133]));  // the opening balance
  EXPECT_FALSE(isItalic(app.gridEdits[134]));  // the ending balance
  // A click there, or a move down from the last row, keeps the focus on the last row.
  app.grid->SetFocusToRecordAndField(lastRow + 1, 3, -1, -1);
  EXPECT_EQ(app.grid->focusedRow(), lastRow);
  // Down from the last row opens a new transaction's row there; the row ahead moves below it.
  Press(VK_DOWN);
  EXPECT_LE(app.grid->focusedRow(), app.grid->lastShownRow());
  EXPECT_EQ(app.grid->aheadFirstRow(), app.grid->lastShownRow() + 1);
  // Off again: the row is empty.
  Command(win32::CmdShowScheduledAhead);
  PumpMessages();
  EXPECT_EQ(app.grid->aheadRowCount(), 0);
  EXPECT_EQ(Text(app.grid->lastShownRow() + 1, 3), "");
}

}  // namespace
}  // namespace tallyfold::win32test

namespace tallyfold::win32test {
namespace {

std::string DaysText(HWND dialog) {
  char text[16] = {};
  ::GetDlgItemTextA(dialog, win32::IdOptionsDays, text, sizeof text);
  return std::string(text) + (::IsDlgButtonChecked(dialog, win32::IdOptionsAskFirst) == BST_CHECKED
                                  ? " asking first"
                                  : " not asking");
}

TEST_F(SchedulesWindowTest, TheOptionsDialogKeepsTheAccountsSettingsAsOneUndoStep) {
  MessageBoxHook hook;
  std::vector<int> tabOrder;
  std::vector<std::string> shown;
  hook.inspect = [&](HWND dialog) {
    if (::GetDlgItem(dialog, win32::IdOptionsDays) == nullptr) return;
    shown.push_back(DaysText(dialog));
    if (shown.size() == 1) {
      tabOrder = TabOrder(dialog, ::GetDlgItem(dialog, win32::IdOptionsAskFirst));
      ::SetDlgItemTextA(dialog, win32::IdOptionsDays, "366");
    } else {
      ::SetDlgItemTextA(dialog, win32::IdOptionsDays, "45");
      ::CheckDlgButton(dialog, win32::IdOptionsAskFirst, BST_UNCHECKED);
    }
  };
  // OK with 366 days: told, the dialog stays; then OK with 45 days and asking off.
  hook.Press(IDOK);
  hook.Press(IDOK);
  hook.Press(IDOK);
  Command(win32::CmdScheduleOptions);
  PumpMessages();
  ASSERT_EQ(hook.seen.size(), 3u);
  EXPECT_EQ(hook.seen[0].caption, "Scheduled Transactions Options");
  EXPECT_EQ(hook.seen[0].defaultId, IDOK);
  EXPECT_EQ(hook.seen[1].text, "The days shown ahead must be a number from 1 to 365.");
  EXPECT_EQ(shown, (std::vector<std::string>{"30 asking first", "366 asking first"}));
  EXPECT_EQ(tabOrder, (std::vector<int>{win32::IdOptionsAskFirst, win32::IdOptionsDays, IDOK, IDCANCEL}));
  EXPECT_EQ(schedules::ReadScheduleSettings(TheApp().account), (schedules::ScheduleSettings{false, 45}));
  EXPECT_EQ(TheApp().undo->UndoMenuText(), "&Undo Schedule Options\tCtrl+Z");

  // Opened again it shows them; Cancel keeps them as they are.
  hook.Press(IDCANCEL);
  Command(win32::CmdScheduleOptions);
  PumpMessages();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[2], "45 not asking");
  EXPECT_EQ(schedules::ReadScheduleSettings(TheApp().account), (schedules::ScheduleSettings{false, 45}));
  // Undo: asking first again.
  Command(1072);  // Ctrl+Z
  EXPECT_EQ(schedules::ReadScheduleSettings(TheApp().account), (schedules::ScheduleSettings{true, 30}));

  // With no account open, the dialog does not open: the person is told why.
  CloseAccount("");
  Command(win32::CmdScheduleOptions);
  ASSERT_EQ(hook.seen.size(), 5u);
  EXPECT_EQ(hook.seen[4].text, "There is no open account to set scheduled transactions for.");
}

TEST_F(SchedulesWindowTest, WithAskingOffTheDueCheckEntersThoseThatEnterByThemselvesUnasked) {
  const std::int32_t today = Today();
  AddOnce("Water", today - 3, 4000);
  schedules::Schedule rent;
  rent.description = "Rent";
  rent.paymentCents = 85000;
  rent.firstDateKey = schedules::KeyOfDayNumber(today - 10);
  rent.every = schedules::Every::Once;
  rent.whenDue = schedules::WhenDue::EnterByItself;
  App& app = TheApp();
  ASSERT_TRUE(schedules::AddSchedule(app.account, app.dataFile, app.alerts, rent));

  // Asking first: both wait in the Due window, which says where asking is turned off.
  MessageBoxHook hook;
  std::string heading;
  int rowsListed = 0;
  hook.inspect = [&](HWND dialog) {
    const HWND list = ::GetDlgItem(dialog, win32::IdDueList);
    if (list == nullptr) return;
    char text[512] = {};
    ::GetDlgItemTextA(dialog, win32::IdDueHeading, text, sizeof text);
    heading = text;
    rowsListed = static_cast<int>(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  };
  hook.Press(IDCANCEL);  // Later
  Command(win32::CmdDueCheck);
  ASSERT_EQ(hook.seen.size(), 1u);
  EXPECT_EQ(rowsListed, 2);
  EXPECT_EQ(heading,
            "2 scheduled transactions are due. Enter adds the checked ones, Skip marks them dealt "
            "with, Later asks again next time. 1 of them is set to be entered by itself. To enter "
            "those without this window, turn off asking in Options > Scheduled Transactions.");

  // Asking off: the rent is entered unasked, one Undo step; the water bill is still asked for.
  ASSERT_TRUE(schedules::ChangeScheduleSettings(app.account, app.dataFile, app.alerts, {false, 30}));
  hook.Press(IDCANCEL);  // Later
  Command(win32::CmdDueCheck);
  ASSERT_EQ(hook.seen.size(), 2u);
  EXPECT_EQ(rowsListed, 1);
  EXPECT_EQ(heading,
            "1 scheduled transaction is due. Enter adds the checked ones, Skip marks them dealt "
            "with, Later asks again next time.");
  TransactionList list;
  ASSERT_TRUE(ReadAccountFile(path, list));
  std::vector<std::string> descriptions;
  for (const TransactionNode* node = list.head; node != nullptr; node = node->next) {
    descriptions.emplace_back(FieldText(node->record->description));
  }
  EXPECT_EQ(descriptions, (std::vector<std::string>{"OPENING BALANCE", "Coffee", "Rent"}));
  EXPECT_EQ(app.undo->UndoMenuText(), "&Undo Enter Scheduled (1 transaction)\tCtrl+Z");
  EXPECT_EQ(Text(app.grid->lastShownRow(), 3), "Rent");
}

TEST_F(SchedulesWindowTest, ARowAheadIsEnteredNowFromTheEditMenuOrItsOwnMenu) {
  AddOnce("Phone", Today() + 3, 2999);
  AddOnce("Power", Today() + 9, 7525);
  Command(win32::CmdShowScheduledAhead);
  App& app = TheApp();
  const int lastRow = app.grid->lastShownRow();
  ASSERT_EQ(app.grid->aheadRowCount(), 2);
  ASSERT_EQ(Text(lastRow + 2, 3), "Power");

  // A right click on the second row ahead: its menu; N enters that one, not the first.
  const HWND power = Field(lastRow + 2, 3);
  RECT box{};
  ::GetWindowRect(power, &box);
  ::PostMessageA(power, WM_CHAR, 'n', 1);
  // Any menu still open after a few seconds (one without that key) is closed.
  const UINT_PTR closer = ::SetTimer(nullptr, 0, 3000, [](HWND, UINT, UINT_PTR, DWORD) { ::EndMenu(); });
  ::SendMessageA(power, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(power), MAKELPARAM(box.left + 4, box.top + 4));
  ::KillTimer(nullptr, closer);
  PumpMessages();
  EXPECT_NE(::GetFocus(), power);
  EXPECT_EQ(Text(app.grid->lastShownRow(), 3), "Power");
  EXPECT_EQ(Text(app.grid->lastShownRow(), 1), app.dates.FormatDateKey(schedules::KeyOfDayNumber(Today() + 9)));
  ASSERT_EQ(app.grid->aheadRowCount(), 1);
  EXPECT_EQ(Text(app.grid->aheadFirstRow(), 3), "Phone");
  EXPECT_EQ(app.undo->UndoMenuText(), "&Undo Enter Scheduled (1 transaction)\tCtrl+Z");
  // Edit > Enter Scheduled Now: the first row ahead.
  Command(win32::CmdEnterScheduledNow);
  EXPECT_EQ(app.grid->aheadRowCount(), 0);
  EXPECT_EQ(Text(app.grid->lastShownRow(), 3), "Power");
  EXPECT_EQ(Text(app.grid->lastShownRow() - 1, 3), "Phone");
  TransactionList list;
  ASSERT_TRUE(ReadAccountFile(path, list));
  EXPECT_EQ(FieldText(list.tail->record->description), "Power");
  // Each was one step: Undo takes the phone bill out of the register. Entered once, it stays
  // dealt with, as a transaction entered and deleted does: no row ahead offers it again.
  Command(1072);  // Ctrl+Z
  EXPECT_EQ(app.grid->aheadRowCount(), 0);
  TransactionList undone;
  ASSERT_TRUE(ReadAccountFile(path, undone));
  EXPECT_EQ(FieldText(undone.tail->record->description), "Power");
  Command(win32::CmdShowScheduledAhead);
}

}  // namespace
}  // namespace tallyfold::win32test

// The register in the real window: keys typed into the real edit controls go through the grid
// edit procedure and end up as records in the account file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "message_box_hook.h"
#include "program_fixture.h"
#include "shell/win32/app.h"
#include "support/fake_alerts.h"
#include "support/test_files.h"
#include "values/fixed_text.h"

namespace tallyfold::win32test {
namespace {

using tallyfold::testing::MakeRecord;
using win32::TheApp;

class RegisterTest : public ::testing::Test {
 protected:
  std::string path;

  // What opening an account does to the register: load, Current view, the end of the view.
  void SetUp() override {
    path = OpenAccount("Everyday", {MakeRecord(2014, 1, 1, "", "OPENING BALANCE", 0, 500.0, true),
                                    MakeRecord(2014, 1, 3, "", "Paycheck", 0, 1200.0),
                                    MakeRecord(2014, 1, 5, "1001", "Rent", 700.0, 0)});
    ASSERT_FALSE(path.empty());
  }

  void TearDown() override {
    TheApp().grid->CloseRegister();
    std::filesystem::remove(path);
    PumpMessages();
  }

  static HWND Field(int row, int field) { return TheApp().gridEdits[row * 7 + field]; }

  static std::string Text(int row, int field) {
    char text[128] = {};
    ::GetWindowTextA(Field(row, field), text, sizeof text);
    return text;
  }

  // Keys as the keyboard sends them to the focused control.
  static void Type(const std::string& text) {
    for (char c : text) {
      ::SendMessageA(::GetFocus(), WM_CHAR, static_cast<unsigned char>(c), 1);
    }
  }
  static void Press(WPARAM key) {
    const HWND focused = ::GetFocus();
    ::SendMessageA(focused, WM_KEYDOWN, key, 1);
    if (key == VK_TAB || key == VK_RETURN) ::SendMessageA(focused, WM_CHAR, key, 1);
    ::SendMessageA(focused, WM_KEYUP, key, 1);
    PumpMessages();
  }
  static void Click(int row, int field) {
    ::SendMessageA(Field(row, field), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    ::SendMessageA(Field(row, field), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    PumpMessages();
  }
};

TEST_F(RegisterTest, ATransactionTypedIntoTheGridIsSavedInDateOrder) {
  MessageBoxHook hook;  // any message box would be a failure below
  // The account opens at its end: two visible records, then the focus on the last one.
  EXPECT_EQ(Text(0, 3), "Paycheck");
  EXPECT_EQ(Text(1, 3), "Rent");
  ASSERT_EQ(::GetFocus(), Field(1, 1));

  Press(VK_DOWN);  // to the blank new row
  ASSERT_EQ(::GetFocus(), Field(2, 1));
  Type("1/4/14");
  Press(VK_TAB);
  Type("102");
  Press(VK_TAB);
  Type("Groceries");
  Press(VK_TAB);
  Type("45.10");
  Press(VK_RETURN);  // a payment: on to the next row's date, committing and saving this one

  EXPECT_TRUE(hook.seen.empty()) << (hook.seen.empty() ? "" : hook.seen[0].text);
  TransactionList saved;
  ACCOUNTDATA header{};
  tallyfold::testing::FakeAlerts quiet;
  DataFile reader(platform::SystemFileSystem(), quiet);
  ASSERT_TRUE(LoadAccount(path, header, saved, reader, quiet));
  std::vector<std::string> order;
  for (auto* node = saved.head; node != nullptr; node = node->next) {
    order.emplace_back(FieldText(node->record->description));
  }
  ASSERT_GE(order.size(), 4u);
  EXPECT_EQ(order[2], "Groceries");  // between the 3rd and the 5th of January
  const TransactionRecord& groceries = *saved.head->next->next->record;
  EXPECT_EQ(FieldText(groceries.dateKey), "20140104");
  EXPECT_EQ(FieldText(groceries.numText), "102");
  EXPECT_EQ(groceries.payment, 45.10);
  EXPECT_EQ(Text(1, 3), "Groceries");  // shown in its place, with its balance
  EXPECT_EQ(Text(1, 6), "1,654.90");
}

TEST_F(RegisterTest, AClickOnTheFirstEmptyRowAddsTheBlankRecord) {
  MessageBoxHook hook;

  Click(2, 3);
  EXPECT_TRUE(hook.seen.empty());
  EXPECT_EQ(::GetFocus(), Field(2, 1));  // the new row's date
  EXPECT_EQ(TheApp().account.list.size(), 4u);
  // A click further down leaves the untouched blank record: it goes, and the focus lands in
  // the last record's date.
  Click(5, 3);
  EXPECT_EQ(TheApp().account.list.size(), 3u);
  EXPECT_EQ(::GetFocus(), Field(1, 1));
}

TEST_F(RegisterTest, TheRFieldShowsOneCapital) {
  Click(0, 0);
  Type("rx");
  EXPECT_EQ(Text(0, 0), "R");
  // The balance cells are for reading.
  Click(0, 6);
  EXPECT_NE(::GetFocus(), Field(0, 6));
}

}  // namespace
}  // namespace tallyfold::win32test

namespace tallyfold::win32test {
namespace {

UINT MenuState(int id) {
  return ::GetMenuState(::GetMenu(MainWindow()), id, MF_BYCOMMAND) & MF_CHECKED;
}

TEST_F(RegisterTest, ViewAndDateFormatShowTheRegisterAgain) {
  ::SendMessageA(MainWindow(), WM_COMMAND, 1011, 0);  // View > All
  PumpMessages();
  EXPECT_EQ(MenuState(1011), static_cast<UINT>(MF_CHECKED));
  EXPECT_EQ(MenuState(1012), 0u);
  EXPECT_EQ(Text(0, 3), "OPENING BALANCE");
  EXPECT_EQ(Text(0, 0), "R");

  ::SendMessageA(MainWindow(), WM_COMMAND, 1027, 0);  // DD/MM/YY
  PumpMessages();
  EXPECT_EQ(MenuState(1027), static_cast<UINT>(MF_CHECKED));
  EXPECT_EQ(MenuState(1026), 0u);
  EXPECT_EQ(Text(1, 1), "03/01/14");

  ::SendMessageA(MainWindow(), WM_COMMAND, 1026, 0);
  ::SendMessageA(MainWindow(), WM_COMMAND, 1012, 0);
  PumpMessages();
  EXPECT_EQ(Text(0, 3), "Paycheck");
  EXPECT_EQ(Text(0, 1), "01/03/14");
}

TEST(MainWindowWithoutAccount, ViewAndDateFormatOnlyMoveTheirCheckMarks) {
  ASSERT_FALSE(TheApp().account.accountOpen);
  ::SendMessageA(MainWindow(), WM_COMMAND, 1028, 0);
  ::SendMessageA(MainWindow(), WM_COMMAND, 1011, 0);
  EXPECT_EQ(MenuState(1028), static_cast<UINT>(MF_CHECKED));
  EXPECT_EQ(MenuState(1011), static_cast<UINT>(MF_CHECKED));
  EXPECT_EQ(TheApp().dates.GetDateFormat(), 2);
  char text[32] = {};
  ::GetWindowTextA(TheApp().gridEdits[3], text, sizeof text);
  EXPECT_STREQ(text, "");
  ::SendMessageA(MainWindow(), WM_COMMAND, 1026, 0);
  ::SendMessageA(MainWindow(), WM_COMMAND, 1012, 0);
  EXPECT_EQ(MenuState(1026), static_cast<UINT>(MF_CHECKED));
}

}  // namespace
}  // namespace tallyfold::win32test

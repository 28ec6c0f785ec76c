// The register in the real window: keys typed into the real edit controls go through the grid
// edit procedure and end up as records in the account file.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "message_box_hook.h"
#include "program_fixture.h"
#include "app/win32/app.h"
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

  void TearDown() override { CloseAccount(path); }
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
  ASSERT_TRUE(ReadAccountFile(path, saved));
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
  Command(1011);  // View > All
  EXPECT_EQ(MenuState(1011), static_cast<UINT>(MF_CHECKED));
  EXPECT_EQ(MenuState(1012), 0u);
  EXPECT_EQ(Text(0, 3), "OPENING BALANCE");
  EXPECT_EQ(Text(0, 0), "R");

  Command(1027);  // DD/MM/YY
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

// The grid edit procedure's own rules, in the real controls.
namespace tallyfold::win32test {
namespace {

bool NeedsSaving() { return TheApp().account.unsavedChanges; }

std::pair<int, int> Selection(HWND field) {
  DWORD start = 0, end = 0;
  ::SendMessageA(field, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
  return {static_cast<int>(start), static_cast<int>(end)};
}

TEST_F(RegisterTest, WhatTypingMarksTheAccountForSaving) {
  struct Case {
    const char* what;
    std::function<void(HWND)> act;
    bool marks;
  };
  const std::vector<Case> cases = {
      {"a blank", [](HWND f) { ::SendMessageA(f, WM_CHAR, ' ', 1); }, false},
      {"a letter", [](HWND f) { ::SendMessageA(f, WM_CHAR, 'x', 1); }, true},
      {"an exclamation mark", [](HWND f) { ::SendMessageA(f, WM_CHAR, '!', 1); }, true},
      {"a tilde", [](HWND f) { ::SendMessageA(f, WM_CHAR, '~', 1); }, true},
      {"Backspace", [](HWND f) { ::SendMessageA(f, WM_CHAR, VK_BACK, 1); }, true},
      {"Delete", [](HWND f) { ::SendMessageA(f, WM_KEYDOWN, VK_DELETE, 1); }, true},
      {"paste", [](HWND f) { ::SendMessageA(f, WM_PASTE, 0, 0); }, true},
      {"cut", [](HWND f) { ::SendMessageA(f, WM_CUT, 0, 0); }, true},
      {"Left", [](HWND f) { ::SendMessageA(f, WM_KEYDOWN, VK_LEFT, 1); }, false},
  };
  Click(1, 3);
  ASSERT_EQ(::GetFocus(), Field(1, 3));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TheApp().account.unsavedChanges = false;
    c.act(Field(1, 3));
    EXPECT_EQ(NeedsSaving(), c.marks);
  }
}

TEST_F(RegisterTest, AClickPutsTheCaretWhereItLandsAndTheKeyboardSelectsTheField) {
  // Into another row: the caret at the click, nothing selected.
  ::SendMessageA(Field(0, 3), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(300, 10));
  ::SendMessageA(Field(0, 3), WM_LBUTTONUP, 0, MAKELPARAM(300, 10));
  PumpMessages();
  ASSERT_EQ(::GetFocus(), Field(0, 3));
  EXPECT_EQ(Selection(Field(0, 3)), std::make_pair(8, 8));  // after "Paycheck"
  Type(" bonus");
  EXPECT_EQ(Text(0, 3), "Paycheck bonus");
  // Into another field of the same row, at its left edge.
  ::SendMessageA(Field(0, 1), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 10));
  ::SendMessageA(Field(0, 1), WM_LBUTTONUP, 0, MAKELPARAM(1, 10));
  PumpMessages();
  ASSERT_EQ(::GetFocus(), Field(0, 1));
  EXPECT_EQ(Selection(Field(0, 1)), std::make_pair(0, 0));
  // The keyboard still selects the whole field it moves into.
  Press(VK_DOWN);
  ASSERT_EQ(::GetFocus(), Field(1, 1));
  EXPECT_EQ(Selection(Field(1, 1)), std::make_pair(0, 8));
  Press(VK_TAB);
  Press(VK_TAB);
  ASSERT_EQ(::GetFocus(), Field(1, 3));
  EXPECT_EQ(Selection(Field(1, 3)), std::make_pair(0, 4));  // "Rent"
}

TEST_F(RegisterTest, ARightClickMovesTheFocusAsAClickDoesAndSelectsTheField) {
  ::SendMessageA(Field(0, 3), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(300, 10));
  PumpMessages();
  ASSERT_EQ(::GetFocus(), Field(0, 3));
  EXPECT_EQ(Selection(Field(0, 3)), std::make_pair(0, 8));
  // The balance cells take no click of either button.
  ::SendMessageA(Field(1, 6), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
  PumpMessages();
  EXPECT_EQ(::GetFocus(), Field(0, 3));
}

TEST_F(RegisterTest, LosingTheFocusDropsTheSelection) {
  Press(VK_TAB);
  Press(VK_TAB);
  ASSERT_EQ(::GetFocus(), Field(1, 3));
  ASSERT_EQ(Selection(Field(1, 3)), std::make_pair(0, 4));
  const HWND elsewhere = ::CreateWindowExA(0, "edit", nullptr, WS_POPUP | WS_VISIBLE, 0, 0, 50,
                                          20, nullptr, nullptr, nullptr, nullptr);
  ::SetFocus(elsewhere);
  const auto [start, end] = Selection(Field(1, 3));
  EXPECT_EQ(start, end);  // ES_NOHIDESEL would keep showing it
  ::DestroyWindow(elsewhere);
  PumpMessages();
}

TEST_F(RegisterTest, TheNumFieldTakesFourTypedDigits) {
  MessageBoxHook hook;
  Press(VK_DOWN);  // the blank new row
  Type("1/9/14");
  Press(VK_TAB);
  ASSERT_EQ(::GetFocus(), Field(2, 2));
  Type("1014");
  EXPECT_EQ(Text(2, 2), "1014");
  Type("5");  // a fifth digit has no room
  EXPECT_EQ(Text(2, 2), "1014");
  Press(VK_TAB);
  Type("Water bill");
  Press(VK_TAB);
  Type("31.40");
  Press(VK_RETURN);
  EXPECT_TRUE(hook.seen.empty());
  TransactionList saved;
  ASSERT_TRUE(ReadAccountFile(path, saved));
  EXPECT_EQ(FieldText(saved.tail->record->numText), "1014");
  EXPECT_EQ(saved.tail->record->numValue, 1014);
}

// The field's whole text is drawn: no wider, in the field's font, than the rectangle the edit
// control draws it in (a wider one is cut at the edge or scrolled).
bool ShowsWholeText(HWND field) {
  char text[100] = {};
  const int length = ::GetWindowTextA(field, text, sizeof text);
  RECT drawn{};
  ::SendMessageA(field, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&drawn));
  const HDC dc = ::GetDC(field);
  const HGDIOBJ old =
      ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageA(field, WM_GETFONT, 0, 0)));
  SIZE extent{};
  ::GetTextExtentPoint32A(dc, text, length, &extent);
  ::SelectObject(dc, old);
  ::ReleaseDC(field, dc);
  return extent.cx <= drawn.right - drawn.left;
}

HFONT FontOf(HWND field) {
  return reinterpret_cast<HFONT>(::SendMessageA(field, WM_GETFONT, 0, 0));
}

TEST_F(RegisterTest, TheNumFieldTakesFourCharactersOfAnyWidthAndShowsThemWhole) {
  MessageBoxHook hook;
  Press(VK_DOWN);  // the blank new row
  Type("1/9/14");
  Press(VK_TAB);
  ASSERT_EQ(::GetFocus(), Field(2, 2));
  for (const char* number : {"XFER", "WDRL", "MMWW", "ATM", "EFT", "1014"}) {
    SCOPED_TRACE(number);
    ::SendMessageA(Field(2, 2), EM_SETSEL, 0, -1);
    Type(number);
    Type("W");  // a fifth character has no room, however narrow the four are
    EXPECT_EQ(Text(2, 2), number + std::string(std::strlen(number) < 4 ? "W" : ""));
    EXPECT_TRUE(ShowsWholeText(Field(2, 2)));
    ::SendMessageA(Field(2, 2), EM_SETSEL, 0, -1);
    Type(number);
  }
  // Four narrow digits are drawn in the register's own font, as always.
  EXPECT_EQ(FontOf(Field(2, 2)), TheApp().fonts.arial13);
  ::SendMessageA(Field(2, 2), EM_SETSEL, 0, -1);
  Type("MMWW");
  Press(VK_TAB);
  Type("Wide letters");
  Press(VK_TAB);
  Type("31.40");
  Press(VK_RETURN);
  EXPECT_TRUE(hook.seen.empty());
  TransactionList saved;
  ASSERT_TRUE(ReadAccountFile(path, saved));
  EXPECT_EQ(FieldText(saved.tail->record->numText), "MMWW");
  // Shown again from the record, whole.
  EXPECT_EQ(Text(2, 2), "MMWW");
  EXPECT_TRUE(ShowsWholeText(Field(2, 2)));
}

// An amount or a balance wider than its field (a file can hold amounts up to 999,999,999.99)
// is drawn whole in a narrower cut of the register's font, and the balance beyond the
// register's display shows its overflow mark whole; an ordinary amount in the same field is
// drawn in the register's font again.
TEST(RegisterWideAmounts, AreShownWholeAndOrdinaryOnesInTheRegistersFont) {
  MessageBoxHook hook;
  const std::string path =
      OpenAccount("Large", {MakeRecord(2014, 1, 1, "", "OPENING BALANCE", 0, 100.0, true),
                            MakeRecord(2014, 1, 2, "", "Sale of the house", 0, 20000000.0),
                            MakeRecord(2014, 1, 3, "", "Largest payment", 999999999.99, 0),
                            MakeRecord(2014, 1, 4, "", "Largest deposit", 0, 999999999.99),
                            MakeRecord(2014, 1, 5, "", "Into savings", 19999000.0, 0),
                            MakeRecord(2014, 1, 6, "1001", "Rent", 700.0, 0)});
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(Text(0, 5), "20,000,000.00");
  EXPECT_EQ(Text(0, 6), "*,***,***.**");
  EXPECT_EQ(Text(1, 6), "-*,***,***.**");
  EXPECT_EQ(Text(1, 4), "999,999,999.99");
  EXPECT_EQ(Text(2, 5), "999,999,999.99");
  for (int row = 0; row < 5; ++row) {
    for (int field : {4, 5, 6}) {
      SCOPED_TRACE("row " + std::to_string(row) + " field " + std::to_string(field));
      EXPECT_TRUE(ShowsWholeText(Field(row, field)));
    }
  }
  EXPECT_EQ(Text(4, 6), "400.00");
  for (int field : {2, 4, 5, 6}) EXPECT_EQ(FontOf(Field(4, field)), TheApp().fonts.arial13);
  EXPECT_TRUE(ShowsWholeText(TheApp().gridEdits[134]));  // the ending balance box
  // The rows show other records: the fields that held the wide amounts are ordinary again.
  Command(1011);  // View > All
  EXPECT_EQ(Text(1, 5), "20,000,000.00");
  EXPECT_TRUE(ShowsWholeText(Field(1, 5)));
  EXPECT_EQ(Text(0, 5), "100.00");
  EXPECT_EQ(FontOf(Field(0, 5)), TheApp().fonts.arial13);
  Command(1012);
  CloseAccount(path);
}

// What the field shows in its empty area, painted as the screen gets it.
COLORREF BackgroundOf(HWND field) {
  RECT box{};
  ::GetClientRect(field, &box);
  const HDC screen = ::GetDC(nullptr);
  const HDC dc = ::CreateCompatibleDC(screen);
  const HBITMAP bitmap = ::CreateCompatibleBitmap(screen, box.right, box.bottom);
  const HGDIOBJ old = ::SelectObject(dc, bitmap);
  ::SendMessageA(field, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_ERASEBKGND);
  const COLORREF colour = ::GetPixel(dc, 2, box.bottom - 3);
  ::SelectObject(dc, old);
  ::DeleteObject(bitmap);
  ::DeleteDC(dc);
  ::ReleaseDC(nullptr, screen);
  return colour;
}

TEST_F(RegisterTest, TheFocusedRowIsPaintedWithALightHighlight) {
  const COLORREF white = ::GetSysColor(COLOR_WINDOW);
  const COLORREF highlight = ::GetSysColor(COLOR_HIGHLIGHT);
  ASSERT_EQ(::GetFocus(), Field(1, 1));
  const COLORREF shade = BackgroundOf(Field(1, 3));
  EXPECT_NE(shade, white);
  EXPECT_NE(shade, highlight);
  // A lighter tone of the highlight colour.
  EXPECT_GE(GetRValue(shade), GetRValue(highlight));
  EXPECT_GE(GetGValue(shade), GetGValue(highlight));
  EXPECT_GE(GetBValue(shade), GetBValue(highlight));
  for (int field = 0; field < 7; ++field) {
    SCOPED_TRACE(field);
    EXPECT_EQ(BackgroundOf(Field(1, field)), shade);
    EXPECT_EQ(BackgroundOf(Field(0, field)), white);
    EXPECT_EQ(BackgroundOf(Field(2, field)), white);
  }
  EXPECT_EQ(BackgroundOf(TheApp().gridEdits[133]), white);  // the balance boxes
  // The mark follows the focus, from the keyboard or a click.
  Press(VK_UP);
  EXPECT_EQ(BackgroundOf(Field(0, 3)), shade);
  EXPECT_EQ(BackgroundOf(Field(1, 3)), white);
  Click(1, 4);
  EXPECT_EQ(BackgroundOf(Field(1, 0)), shade);
  EXPECT_EQ(BackgroundOf(Field(0, 0)), white);
  // No account, no mark.
  TheApp().grid->CloseRegister();
  EXPECT_EQ(BackgroundOf(Field(1, 3)), white);
}

// The fields of a row are painted tinted or not at all, together: when the account closes
// (an open that failed), every field of the row that was marked is painted again, also the
// empty ones whose text did not change.
TEST_F(RegisterTest, ClosingTheAccountRepaintsTheWholeMarkedRow) {
  ASSERT_EQ(::GetFocus(), Field(1, 1));
  for (HWND edit : TheApp().gridEdits) ::UpdateWindow(edit);  // nothing waits to be painted
  for (int field = 0; field < 7; ++field) {
    ASSERT_FALSE(::GetUpdateRect(Field(1, field), nullptr, FALSE));
  }
  TheApp().grid->CloseRegister();
  for (int field = 0; field < 7; ++field) {
    SCOPED_TRACE(field);
    EXPECT_TRUE(::GetUpdateRect(Field(1, field), nullptr, FALSE));
  }
  PumpMessages();
}

}  // namespace
}  // namespace tallyfold::win32test

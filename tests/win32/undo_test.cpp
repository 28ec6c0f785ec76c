// Undo and Redo in the real window: the Edit menu's items name the step and are greyed when
// there is none, Ctrl+Z from inside a register field reaches the program's Undo (not the edit
// control's own), and Ctrl+Y, Ctrl+Shift+Z and the menu items redo.
#include <gtest/gtest.h>

#include <string>

#include "message_box_hook.h"
#include "program_fixture.h"
#include "app/win32/app.h"
#include "support/test_files.h"

namespace tallyfold::win32test {
namespace {

using tallyfold::testing::MakeRecord;
using tallyfold::testing::ReadBytes;
using win32::TheApp;

class UndoWindowTest : public ::testing::Test {
 protected:
  std::string path;

  void SetUp() override {
    path = OpenAccount("Everyday", {MakeRecord(2013, 12, 1, "", "OPENING BALANCE", 0, 500.0, true),
                                    MakeRecord(2013, 12, 3, "", "Paycheck", 0, 1200.0),
                                    MakeRecord(2013, 12, 16, "1001", "Rent", 700.0, 0)});
    ASSERT_FALSE(path.empty());
  }

  void TearDown() override {
    ReleaseKeys();
    CloseAccount(path);
  }

  // A shortcut pressed in the focused control, through the program's accelerator table as
  // the message loop translates it.
  static bool Shortcut(WORD key, bool shift) {
    BYTE state[256] = {};
    state[VK_CONTROL] = 0x80;
    if (shift) state[VK_SHIFT] = 0x80;
    ::SetKeyboardState(state);
    MSG message{::GetFocus(), WM_KEYDOWN, key, 1, 0, {}};
    const bool translated = ::TranslateAcceleratorA(MainWindow(), TheApp().accelerators, &message);
    ReleaseKeys();
    PumpMessages();
    return translated;
  }
  static HMENU EditMenu() { return ::GetSubMenu(::GetMenu(MainWindow()), 1); }
  // Opens the Edit menu as far as the program sees it, then reads an item.
  static std::string ItemText(int id) {
    ::SendMessageA(MainWindow(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(EditMenu()), 1);
    char text[160] = {};
    ::GetMenuStringA(EditMenu(), id, text, sizeof text, MF_BYCOMMAND);
    return text;
  }
  static bool Greyed(int id) {
    ::SendMessageA(MainWindow(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(EditMenu()), 1);
    return (::GetMenuState(EditMenu(), id, MF_BYCOMMAND) & MF_GRAYED) != 0;
  }
};

TEST_F(UndoWindowTest, TheEditMenuNamesTheStepAndTheShortcutsUndoAndRedoIt) {
  MessageBoxHook hook;
  const std::vector<unsigned char> before = ReadBytes(path);
  EXPECT_EQ(ItemText(1070), "&Undo\tCtrl+Z");
  EXPECT_EQ(ItemText(1071), "&Redo\tCtrl+Y");
  EXPECT_TRUE(Greyed(1070));
  EXPECT_TRUE(Greyed(1071));

  // Row 0 is the paycheck, row 1 the rent (the opening balance is reconciled and hidden).
  // A click puts the caret where it lands: select the description to type over it.
  Click(1, 3);
  ::SendMessageA(::GetFocus(), EM_SETSEL, 0, -1);
  Type("Rent and power");
  Press(VK_UP);
  const std::vector<unsigned char> edited = ReadBytes(path);
  ASSERT_NE(edited, before);
  EXPECT_EQ(ItemText(1070), "&Undo Edit of 12/16/13 Rent and power\tCtrl+Z");
  EXPECT_FALSE(Greyed(1070));
  EXPECT_TRUE(Greyed(1071));

  // Ctrl+Z typed in a register field: the program's Undo, and the file as it was.
  Click(0, 3);
  ASSERT_EQ(::GetFocus(), Field(0, 3));
  EXPECT_TRUE(Shortcut('Z', false));
  EXPECT_EQ(ReadBytes(path), before);
  EXPECT_EQ(Text(1, 3), "Rent");
  EXPECT_EQ(::GetFocus(), Field(1, 1));  // the record it brought back, in its date
  EXPECT_TRUE(Greyed(1070));
  EXPECT_EQ(ItemText(1071), "&Redo Edit of 12/16/13 Rent and power\tCtrl+Y");
  EXPECT_FALSE(Greyed(1071));

  EXPECT_TRUE(Shortcut('Y', false));
  EXPECT_EQ(ReadBytes(path), edited);
  EXPECT_EQ(Text(1, 3), "Rent and power");
  // From the menu, and Ctrl+Shift+Z.
  ::SendMessageA(MainWindow(), WM_COMMAND, 1070, 0);
  PumpMessages();
  EXPECT_EQ(ReadBytes(path), before);
  EXPECT_TRUE(Shortcut('Z', true));
  EXPECT_EQ(ReadBytes(path), edited);
  ::SendMessageA(MainWindow(), WM_COMMAND, 1070, 0);
  ::SendMessageA(MainWindow(), WM_COMMAND, 1071, 0);
  PumpMessages();
  EXPECT_EQ(ReadBytes(path), edited);
  EXPECT_TRUE(hook.seen.empty());
}

TEST_F(UndoWindowTest, TypingInAFieldIsPutBackByTheFirstCtrlZ) {
  MessageBoxHook hook;
  const std::vector<unsigned char> before = ReadBytes(path);
  Click(0, 3);
  Type("Pay");
  EXPECT_EQ(ItemText(1070), "&Undo Typing\tCtrl+Z");
  EXPECT_FALSE(Greyed(1070));
  EXPECT_TRUE(Shortcut('Z', false));
  EXPECT_EQ(Text(0, 3), "Paycheck");
  EXPECT_EQ(ReadBytes(path), before);
  EXPECT_TRUE(Greyed(1070));
  EXPECT_TRUE(hook.seen.empty());
}

}  // namespace
}  // namespace tallyfold::win32test

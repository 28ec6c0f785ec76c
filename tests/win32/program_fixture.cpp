/*
 * Brings up one instance of the program in a throwaway folder before the first test, then lets
 * tests drive it by window messages. The environment fills in the object TheApp() returns, and the
 * helpers work on that same object, so the tests share one window and one account slot. A test
 * opens an account, sends input and closes the account again. The input helpers use SendMessage
 * and then empty the queue, so results can be checked as soon as they return.
 */
#include "program_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "register/win32/register_window.h"
#include "support/fake_alerts.h"
#include "support/test_files.h"
#include "app/win32/app.h"
#include "app/win32/main_window.h"

namespace tallyfold::win32test {
namespace {

using win32::TheApp;

std::string g_folder;

class ProgramEnvironment final : public ::testing::Environment {
 public:
  void SetUp() override {
    std::random_device random;
    g_folder = (std::filesystem::temp_directory_path() /
                ("tallyfold-win32-" + std::to_string(random())))
                   .string();
    std::filesystem::create_directories(g_folder);

    win32::App& app = TheApp();
    app.instance = ::GetModuleHandleA(nullptr);
    // Comes before LoadOptions, which takes its paths from app.locations. A failed ASSERT leaves
    // SetUp at once, skipping the steps below.
    ASSERT_TRUE(app.locations.Initialize(g_folder, app.files));
    app.options.LoadOptions(app.locations.OptionsPath(), app.locations.DataFolder());
    app.fonts.Create();
    app.startupChoiceAtFirstPaint = false;  // the tests open accounts themselves
    ASSERT_TRUE(win32::RegisterMainWindowClass(app.instance));
    ASSERT_NE(win32::CreateMainWindow(app.instance, SW_SHOWNORMAL), nullptr);
    // What the first paint does, in case the window is never painted without a display.
    for (HWND edit : app.gridEdits) {
      ::SendMessageA(edit, WM_SETFONT, reinterpret_cast<WPARAM>(app.fonts.arial13), TRUE);
    }
    app.accelerators = ::LoadAcceleratorsA(app.instance, MAKEINTRESOURCEA(1020));
    ASSERT_NE(app.accelerators, nullptr);
    PumpMessages();
  }

  void TearDown() override {
    win32::App& app = TheApp();
    // TearDown runs even when SetUp stopped early, so there may be no window to close.
    if (app.mainWindow != nullptr) {
      ::SendMessageA(app.mainWindow, WM_CLOSE, 0, 0);
      PumpMessages();
    }
    // Closing the window saved the options.
    EXPECT_EQ(std::filesystem::file_size(app.locations.OptionsPath()), 813u);
    // The edits were given this font's handle, not a copy, so the fonts are deleted only after the
    // window is closed.
    app.fonts.Delete();
    std::error_code ignored;
    std::filesystem::remove_all(g_folder, ignored);
  }
};

// Registered during static initialisation, before RUN_ALL_TESTS; GoogleTest owns the object and
// deletes it.
[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new ProgramEnvironment);

}  // namespace

HWND MainWindow() { return TheApp().mainWindow; }
const std::string& ProgramFolder() { return g_folder; }

void PumpMessages() {
  MSG message;
  while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) break;
    ::TranslateMessage(&message);
    ::DispatchMessageA(&message);
  }
}

std::string OpenAccount(const std::string& name, const std::vector<TransactionRecord>& records) {
  win32::App& app = TheApp();
  const std::string path = app.locations.AccountSlot(1);
  tallyfold::testing::WriteBytes(
      path, tallyfold::testing::AccountBytes(tallyfold::testing::MakeHeader(name), records));
  if (!LoadAccount(path, app.account.header, app.account.list, app.dataFile, app.alerts)) {
    return {};
  }
  app.account.currentAccountPath = path;
  // Its sidecars as opening it reads them: none of an earlier test's remembered.
  LoadAccountSidecars(app.account, app.files, app.alerts);
  app.account.list.view = ViewFilter::Current;
  app.account.list.RecomputeBalances();
  app.account.list.topIndex = app.account.list.PageEndIndex();
  app.account.list.LocateTop(app.account.list.topIndex);
  app.account.accountOpen = true;
  app.grid->FillRows(app.account.list.topNode);
  // Needs the rows filled first. With the quick-entry tests' three records, two are in view and
  // the focus lands in row 1, field 1.
  app.grid->SetFocusToRecordAndField(app.grid->lastShownRow(), 1, -1, -1);
  app.grid->UpdateScrollRange();
  app.account.history.Arm(app.account, records.size());
  PumpMessages();
  return path;
}

// Uses its own reader, header and alerts, leaving those of the running program alone.
bool ReadAccountFile(const std::string& path, TransactionList& list) {
  AccountHeader header{};
  tallyfold::testing::FakeAlerts quiet;
  DataFile reader(platform::SystemFileSystem(), quiet);
  return LoadAccount(path, header, list, reader, quiet);
}

void CloseAccount(const std::string& path) {
  TheApp().grid->CloseRegister();
  if (!path.empty()) std::filesystem::remove(path);
  PumpMessages();
}

// The edits lie row by row, seven to a row: row 2, field 3 is gridEdits[17]. A field above 6 would
// land in the next row.
HWND Field(int row, int field) { return TheApp().gridEdits[row * 7 + field]; }

std::string Text(int row, int field) {
  char text[128] = {};
  ::GetWindowTextA(Field(row, field), text, sizeof text);
  return text;
}

void Type(const std::string& text) {
  // The focus is read afresh for each character, so text follows a focus change. The cast keeps
  // characters above 127 from being sign-extended.
  for (char c : text) ::SendMessageA(::GetFocus(), WM_CHAR, static_cast<unsigned char>(c), 1);
  PumpMessages();
}

void Press(WPARAM key, int modifier) {
  BYTE state[256] = {};
  ::GetKeyboardState(state);
  const BYTE kept = modifier != 0 ? state[modifier] : 0;
  if (modifier != 0) {
    state[modifier] |= 0x80;
    ::SetKeyboardState(state);
  }
  // Kept because the key-down may move the focus; the messages that follow still go to the control
  // that got it.
  const HWND focused = ::GetFocus();
  ::SendMessageA(focused, WM_KEYDOWN, key, 1);
  // SendMessage bypasses the queue, so TranslateMessage never makes this character.
  if (key == VK_TAB || key == VK_RETURN || key == VK_BACK) ::SendMessageA(focused, WM_CHAR, key, 1);
  ::SendMessageA(focused, WM_KEYUP, key, 1);
  if (modifier != 0) {
    state[modifier] = kept;
    ::SetKeyboardState(state);
  }
  PumpMessages();
}

void Click(int row, int field) {
  ::SendMessageA(Field(row, field), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  ::SendMessageA(Field(row, field), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  PumpMessages();
}

// Returns only when the handler has finished, so whatever answers a modal box must be in place
// beforehand.
void Command(int id) {
  ::SendMessageA(MainWindow(), WM_COMMAND, static_cast<WPARAM>(id), 0);
  PumpMessages();
}

void ReleaseKeys() {
  BYTE none[256] = {};
  ::SetKeyboardState(none);
}

}  // namespace tallyfold::win32test

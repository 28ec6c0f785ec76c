// Hostile entry in the real edit controls: every edit box of the dialogs takes no more than
// its dialog reads, however the text arrives (typed, pasted from the clipboard, put in with
// EM_REPLACESEL), and what a paste leaves in a register field is judged by the register's
// rules, with the file left alone when the text is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "features/balance_dialog.h"
#include "features/export_command.h"
#include "features/password_commands.h"
#include "message_box_hook.h"
#include "program_fixture.h"
#include "accounts/account_dialogs.h"
#include "accounts/account_info_dialog.h"
#include "dialogs/dialog_templates.h"
#include "features/password_dialogs.h"
#include "app/win32/app.h"
#include "dialogs/win32/controller_host.h"
#include "support/fake_alerts.h"
#include "support/test_files.h"
#include "values/fixed_text.h"
#include "values/money.h"

namespace tallyfold::win32test {
namespace {

using tallyfold::testing::MakeRecord;
using win32::TheApp;

// Copies the text with its terminator into a global memory block and offers it as CF_TEXT. It
// returns false when the clipboard cannot be opened, the block cannot be allocated or the data is
// not accepted, so callers wrap it in ASSERT_TRUE rather than go on to paste whatever the
// clipboard held before.
bool PutOnClipboard(const std::string& text) {
  // EmptyClipboard makes the window named here the clipboard's owner. With a null window the owner
  // would be null too, and SetClipboardData would then fail.
  if (!::OpenClipboard(MainWindow())) return false;
  ::EmptyClipboard();
  // The clipboard takes only movable memory. The extra byte holds the zero by which a reader of
  // CF_TEXT finds the end.
  const HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  if (block == nullptr) {
    ::CloseClipboard();
    return false;
  }
  std::memcpy(::GlobalLock(block), text.c_str(), text.size() + 1);
  ::GlobalUnlock(block);
  // Once this succeeds the system owns the block, so it must not be freed or written to here.
  const bool placed = ::SetClipboardData(CF_TEXT, block) != nullptr;
  ::CloseClipboard();
  return placed;
}

std::string TextOf(HWND window) {
  const int length = ::GetWindowTextLengthA(window);
  // GetWindowTextA writes a terminator after the text, so the buffer is one longer than the length
  // and is cut back afterwards. An empty box gives length 0 and an empty string.
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  ::GetWindowTextA(window, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(length));
  return text;
}

// Runs a function on the next dialog that opens, then cancels the dialog.
class OnDialogOpen {
 public:
  // A hook procedure gets no pointer of its own to the object, so the static s_active carries it
  // and is set before the hook can be called. Only one of these objects may exist at a time: a
  // second would take over s_active and clear it on leaving. The hook covers the current thread
  // only, which is the one that must run the dialog.
  explicit OnDialogOpen(std::function<void(HWND)> act) : m_act(std::move(act)) {
    s_active = this;
    m_hook = ::SetWindowsHookExA(WH_CBT, &Hook, nullptr, ::GetCurrentThreadId());
  }
  ~OnDialogOpen() {
    ::UnhookWindowsHookEx(m_hook);
    s_active = nullptr;
  }
  // Set at the first activation. It keeps later activations from running the function again and
  // lets the test check that a dialog opened at all.
  bool ran = false;

 private:
  static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
    // The activation notice carries the window's handle in wParam. The functions passed in look up
    // the dialog's controls by id, so they need a dialog whose controls already exist.
    if (code == HCBT_ACTIVATE && s_active != nullptr && !s_active->ran) {
      const HWND dialog = reinterpret_cast<HWND>(wParam);
      // Set before the function runs, because anything it does that activates a window enters this
      // hook again.
      s_active->ran = true;
      // The function finishes before the Cancel below is posted. Posting leaves Cancel to the
      // dialog's own message loop, after the hook has returned. A failed ASSERT inside the
      // function leaves only that function, so the dialog is still cancelled and the test does not
      // hang.
      s_active->m_act(dialog);
      ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                     reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDCANCEL)));
    }
    // A nonzero result from a CBT hook would forbid the activation, so the answer is left to the
    // next hook.
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
  }
  static inline OnDialogOpen* s_active = nullptr;
  std::function<void(HWND)> m_act;
  HHOOK m_hook = nullptr;
};

struct EditBox {
  const char* what;
  // A factory rather than a finished dialog: each controller is made just before its window runs.
  // The lambdas hold references to locals of the test, so the table must not outlive it.
  std::function<std::unique_ptr<DialogController>()> make;
  int id;
  int reads;  // the most characters the dialog reads of the box
};

// Runs each dialog in turn and tries its box three ways, emptying it before each so that one way's
// text does not use up the room of the next.
TEST(HostileEntryWin32, EveryDialogBoxTakesNoMoreThanItsDialogReads) {
  win32::App& app = TheApp();
  tallyfold::testing::FakeAlerts alerts;
  static dialogs::PasswordBuffer first{}, second{};
  static ExportRange range;
  static AccountInfoFields info;
  const std::vector<EditBox> boxes = {
      {"account name", [&] { return std::make_unique<dialogs::AccountNameDialog>(alerts); },
       IdEntryEdit, 88},
      {"starting balance",
       [&] { return std::make_unique<dialogs::StartingBalanceDialog>(alerts); }, IdEntryEdit, 13},
      {"statement date", [&] { return std::make_unique<dialogs::StatementDateDialog>(app.dates); },
       IdEntryEdit, 8},
      {"statement balance", [&] { return std::make_unique<StatementBalanceDialog>(alerts); },
       IdEntryEdit, 14},
      {"new account name",
       [&] { return std::make_unique<dialogs::RenameAccountDialog>(alerts, "Old"); },
       IdRenameNewName, 88},
      {"range from",
       [&] {
         return std::make_unique<RangeDialog>(range, app.account.list, app.dates, alerts,
                                              ExportRangeCaption);
       },
       IdRangeFrom, 8},
      {"range to",
       [&] {
         return std::make_unique<RangeDialog>(range, app.account.list, app.dates, alerts,
                                              PrintRangeCaption);
       },
       IdRangeTo, 8},
      {"start-up password",
       [&] { return std::make_unique<dialogs::PasswordPromptDialog>(first, PasswordDialog); },
       IdPasswordEdit, 8},
      {"remove password",
       [&] { return std::make_unique<dialogs::PasswordPromptDialog>(first, RemovePasswordDialog); },
       IdPasswordEdit, 8},
      {"create password",
       [&] {
         return std::make_unique<dialogs::PasswordEntryDialog>(alerts, first, CreatePasswordDialog);
       },
       IdPasswordEdit, 8},
      {"confirm new password",
       [&] {
         return std::make_unique<dialogs::PasswordEntryDialog>(alerts, first,
                                                               ConfirmNewPasswordDialog);
       },
       IdPasswordEdit, 8},
      {"changed password",
       [&] { return std::make_unique<dialogs::ChangePasswordDialog>(alerts, first, second); },
       IdNewPasswordEdit, 8},
      {"institution", [&] { return std::make_unique<AccountInfoDialog>(info); }, IdInfoInstitution,
       30000},
      {"notes", [&] { return std::make_unique<AccountInfoDialog>(info); }, IdInfoNotes, 30000},
  };
  for (const EditBox& box : boxes) {
    SCOPED_TRACE(box.what);
    // Longer than the box takes, but short: the control drops what does not fit one
    // character at a time.
    const std::string longText(static_cast<std::size_t>(std::min(box.reads + 100, 400)), '9');
    const std::unique_ptr<DialogController> controller = box.make();
    // Must be in place before the dialog is run and stay alive until it closes, since all checks
    // on the box happen inside this function.
    OnDialogOpen open([&](HWND dialog) {
      const HWND edit = ::GetDlgItem(dialog, box.id);
      ASSERT_NE(edit, nullptr);
      // For the two boxes of 30000 characters this is the check that reaches the limit: the long
      // text stops at 400 characters and the typing at 120. For a box of 8 the long text has 108
      // characters, for one of 88 it has 188.
      EXPECT_EQ(static_cast<int>(::SendMessageA(edit, EM_GETLIMITTEXT, 0, 0)), box.reads);
      // Pasted from the clipboard.
      ::SetWindowTextA(edit, "");
      ASSERT_TRUE(PutOnClipboard(longText));
      ::SendMessageA(edit, WM_PASTE, 0, 0);
      const std::string pasted = TextOf(edit);
      // A one-line box keeps what fits; the notes box drops a paste that does not fit its lines.
      if (box.id != IdInfoNotes) {
        // Without this, a paste that did nothing would satisfy the upper bound below.
        EXPECT_GT(pasted.size(), 0u);
      }
      EXPECT_LE(pasted.size(), static_cast<std::size_t>(box.reads));
      // Put in by another program, as a paste is.
      ::SetWindowTextA(edit, "");
      ::SendMessageA(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(longText.c_str()));
      EXPECT_LE(TextOf(edit).size(), static_cast<std::size_t>(box.reads));
      // Typed, key by key, past the end.
      ::SetWindowTextA(edit, "");
      // Two keys more than fit: 10 for a box of 8, 90 for a box of 88. The final 1 is the repeat
      // count of the key message.
      for (int i = 0; i < box.reads + 2 && i < 120; ++i) ::SendMessageA(edit, WM_CHAR, '8', 1);
      EXPECT_LE(TextOf(edit).size(), static_cast<std::size_t>(box.reads));
    });
    // Does not return until the posted Cancel has closed the dialog.
    win32::RunControllerModal(MainWindow(), *controller);
    // If the hook had never fired, none of the checks above would have run and the loop would pass
    // unnoticed.
    EXPECT_TRUE(open.ran);
  }
  EXPECT_TRUE(alerts.shown.empty());
}

TEST(HostileEntryWin32, APasteStopsAtALineBreakAndKeepsTabsAndBytesAbove127) {
  tallyfold::testing::FakeAlerts alerts;
  dialogs::AccountNameDialog name(alerts);
  std::string kept;
  OnDialogOpen open([&](HWND dialog) {
    const HWND edit = ::GetDlgItem(dialog, IdEntryEdit);
    ASSERT_TRUE(PutOnClipboard("a\tb\x01\x7F\xE9\xFF\r\nsecond line"));
    ::SendMessageA(edit, WM_PASTE, 0, 0);
    // Copied out here because the edit control is gone by the time the modal call returns.
    kept = TextOf(edit);
  });
  win32::RunControllerModal(MainWindow(), name);
  // The control bytes 0x01 and 0x7F stay as well; everything from the carriage return on is
  // dropped.
  EXPECT_EQ(kept, "a\tb\x01\x7F\xE9\xFF");
}

// ---- the register ---------------------------------------------------------------------------

class HostileEntryWin32Register : public ::testing::Test {
 protected:
  std::string path;

  // What opening an account does to the register, in the All view with the focus in row 0.
  void OpenAccount() {
    win32::App& app = TheApp();
    path = app.locations.AccountSlot(1);
    tallyfold::testing::WriteBytes(
        path, tallyfold::testing::AccountBytes(
                  tallyfold::testing::MakeHeader("Everyday"),
                  {MakeRecord(2014, 1, 3, "", "Paycheck", 0, 1200.0),
                   MakeRecord(2014, 1, 5, "1001", "Rent", 700.0, 0)}));
    ASSERT_TRUE(LoadAccount(path, app.account.header, app.account.list, app.dataFile, app.alerts));
    app.account.currentAccountPath = path;
    app.account.list.view = ViewFilter::All;
    app.account.list.RecomputeBalances();
    app.account.list.topIndex = 0;
    app.account.list.LocateTop(0);
    app.account.accountOpen = true;
    // The rows are filled from the list's top node, so the top has to be located first.
    app.grid->FillRows(app.account.list.topNode);
    app.grid->SetFocusToRecordAndField(0, 1, -1, -1);
    app.grid->UpdateScrollRange();
    PumpMessages();
  }

  // The application object is shared by the tests, so the view goes back to Current. The register
  // is closed before its file is removed.
  void CloseAccount() {
    TheApp().grid->CloseRegister();
    TheApp().account.list.view = ViewFilter::Current;
    std::filesystem::remove(path);
    PumpMessages();
  }
};

TEST_F(HostileEntryWin32Register, WhatAPasteLeavesInAFieldIsJudgedByTheRegistersRules) {
  // Far longer than an amount or a date needs, so what the field holds depends on the control's
  // own limit.
  const std::string longDigits(200, '9');
  const struct {
    const char* what;
    // The register's column: 0 the R mark, 1 date, 2 number, 3 description, 4 payment, 5 deposit.
    int field;
    std::string pasted;
  } cases[] = {
      {"a long description with a tab", 3, "Rent\tMay\x01\xE9" + std::string(200, 'x')},
      {"a long number", 2, "12345678"},
      {"a long payment", 4, longDigits},
      {"a payment with doubled commas", 4, "1,,2"},
      {"a deposit with a tab", 5, "5\t"},
      {"a date with a four-digit year", 1, "12/31/2026"},
      {"a long date", 1, longDigits},
      {"the R field", 0, "rX"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh account for each case, so a refused entry does not carry over into the next one.
    OpenAccount();
    MessageBoxHook hook;
    const HWND edit = Field(0, c.field);
    ::SendMessageA(edit, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    ::SendMessageA(edit, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
    PumpMessages();
    ASSERT_EQ(::GetFocus(), edit);
    ::SendMessageA(edit, EM_SETSEL, 0, -1);
    // The whole text was selected just before, so the paste replaces the old entry instead of
    // joining it.
    ASSERT_TRUE(PutOnClipboard(c.pasted));
    ::SendMessageA(edit, WM_PASTE, 0, 0);
    // The expectations below start from what the control kept, not from what was pasted, so they
    // do not depend on the field's limit.
    const std::string held = TextOf(edit);
    // The control keeps the beginning of the paste (the R field one capital letter).
    if (c.field == 0) {
      EXPECT_EQ(held, "R");
    } else {
      EXPECT_EQ(c.pasted.substr(0, held.size()), held);
    }
    // Read before the Down key, because leaving the row is what makes the register judge the entry
    // and save it.
    const std::vector<unsigned char> before = tallyfold::testing::ReadBytes(path);
    ::SendMessageA(edit, WM_KEYDOWN, VK_DOWN, 1);
    PumpMessages();

    // What the register's own rules say about the text the control held.
    std::string refusal;
    double amount = 0.0;
    // The expected outcome comes from the program's own parsers, applied to the held text. An
    // empty refusal means the entry should be accepted.
    if (c.field == 1 && !TheApp().dates.ParseDate(held)) refusal = "Incorrect Date Format";
    // Covers payment and deposit. The parsed amount is kept for comparison with the saved payment.
    if (c.field >= 4 && !money::ReadRegisterAmount(held, amount)) refusal = "Amount Error";
    if (c.field == 0 && !held.empty() && held[0] != 'R') refusal = "Entry Error";
    if (!refusal.empty()) {
      // Fatal, because the next line reads the first box.
      ASSERT_EQ(hook.seen.size(), 1u);
      EXPECT_EQ(hook.seen[0].caption, refusal);
      EXPECT_EQ(tallyfold::testing::ReadBytes(path), before);
      EXPECT_EQ(::GetFocus(), edit);
    } else {
      // The streamed text is evaluated only when the check fails, and then there is a first box to
      // read.
      EXPECT_TRUE(hook.seen.empty()) << hook.seen[0].text;
      TransactionList saved;
      ASSERT_TRUE(ReadAccountFile(path, saved));
      // Row 0 is the first record of the file, as the account was opened at the top of the All
      // view.
      const TransactionRecord& first = *saved.head->record;
      switch (c.field) {
        case 0: EXPECT_EQ(FieldText(first.mark), "R"); break;
        // The file keeps 4 characters of the number and 88 of the description. If the field held
        // all of "12345678", the record would have "1234".
        case 2: EXPECT_EQ(FieldText(first.numText), held.substr(0, 4)); break;
        case 3: EXPECT_EQ(FieldText(first.description), held.substr(0, 88)); break;
        case 4: EXPECT_EQ(double{first.payment}, amount); break;
        default: break;
      }
    }
    CloseAccount();
  }
}

}  // namespace
}  // namespace tallyfold::win32test

// The Password Protect commands as a person uses them, through scripted dialogs and message
// boxes over a real options file in a temporary folder: create, change and remove, with the
// mismatched confirmations, wrong passwords, cancels and a drive that will not take the file.
#include "features/password_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/dialog_templates.h"
#include "store/data_locations.h"
#include "support/fake_alerts.h"
#include "support/fake_crypto.h"
#include "support/fake_dialogs.h"
#include "support/test_files.h"

namespace tallyfold {
namespace {

using testing::DialogStep;
using testing::FakeAlerts;
using testing::FakeCrypto;
using testing::FakeDialogContext;
using testing::FaultyFileSystem;
using testing::FixedClock;
using testing::PressButton;
using testing::ReadBytes;
using testing::ScriptedDialogRunner;
using testing::TempFolder;
using testing::TypeInto;

// The file is 813 bytes with no password and 889 with one, so the tests can tell from its size
// alone whether a password reached the disk.
constexpr std::size_t WithoutPassword = 813;
constexpr std::size_t WithPassword = 813 + 76;

// Declaration order matters here. C++ builds members top to bottom, and options is built from
// faulty, alerts, crypto and dates, while commands is built from options, alerts and dialogs.
// Moving a member below one that is built from it would hand out a reference to something not yet
// constructed. Destruction runs in reverse, so commands goes before what it refers to.
class PasswordCommandTest : public ::testing::Test {
 protected:
  TempFolder folder;
  FakeAlerts alerts;
  FakeCrypto crypto;
  FixedClock clock{2026, 12, 20};
  DateConverter dates{clock, alerts};
  platform::FileSystem& files = platform::SystemFileSystem();
  FaultyFileSystem faulty{files};  // fails only when a test asks it to
  DataLocations locations;
  // Works through faulty, so a test can make its saves fail. Restart and SetUp's Initialize use
  // the plain file system and are not affected by that switch.
  OptionsFile options{faulty, alerts, crypto, dates};
  ScriptedDialogRunner dialogs;
  std::string accountPath;
  // The lambda reads accountPath when it is called, not when commands is built. That lets SetUp
  // fill the path in afterwards, once the folder is known.
  PasswordCommands commands{options, alerts, dialogs, [this] { return accountPath; }};

  // Initialize has to come first, because the options path, the data folder and the account slot
  // are all asked of locations afterwards. Nothing here calls SaveOptions, yet the last check
  // expects an 813-byte file, so loading from a new folder must already have left one on disk.
  void SetUp() override {
    ASSERT_TRUE(locations.Initialize(folder.root().string(), files));
    options.LoadOptions(locations.OptionsPath(), locations.DataFolder());
    accountPath = locations.AccountSlot(3);
    ASSERT_EQ(FileSize(), WithoutPassword);
  }

  // A password already stored and on disk, with nothing shown yet.
  void StorePassword(const std::string& password) {
    // An ASSERT returns from the enclosing function, so this helper must stay void. A failure here
    // ends the helper and marks the test as failed, but the calling test still runs on.
    ASSERT_TRUE(options.SetPassword(password));
    ASSERT_TRUE(options.SaveOptions(accountPath));
    ASSERT_EQ(FileSize(), WithPassword);
  }

  std::size_t FileSize() const { return ReadBytes(locations.OptionsPath()).size(); }

  // What a fresh start of the program finds in the file.
  std::unique_ptr<OptionsFile> Restart() {
    // A second OptionsFile shares no password state with options, so what it verifies must have
    // come from the bytes on disk. It does share alerts, so a box shown while loading would count
    // in the test's own alert checks.
    auto next = std::make_unique<OptionsFile>(files, alerts, crypto, dates);
    next->LoadOptions(locations.OptionsPath(), locations.DataFolder());
    return next;
  }

  bool FileContains(const std::string& text) const {
    const auto bytes = ReadBytes(locations.OptionsPath());
    // Looks for the text as one unbroken run of bytes, which is how a password stored in the clear
    // would appear. An empty text would match at the first byte of a non-empty file, so pass real
    // text.
    return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
  }

  void Entry(const std::string& text) {
    // Queues the script for one opening of a dialog, so it must be called before the command that
    // opens it. Two calls in a row serve two dialogs, for example the first entry and its
    // confirmation.
    dialogs.Next({TypeInto(IdPasswordEdit, text), PressButton(IdOk)});
  }
  void Change(const std::string& oldText, const std::string& newText) {
    // The change dialog reuses IdPasswordEdit for the old password and has a second box for the
    // new one. The confirmation that follows has a single box and is scripted with Entry.
    dialogs.Next({TypeInto(IdPasswordEdit, oldText), TypeInto(IdNewPasswordEdit, newText),
                  PressButton(IdOk)});
  }
  void Cancel() { dialogs.Next({PressButton(IdCancel)}); }

  // Lists the dialogs in the order they opened. Comparing the whole list checks which dialogs
  // appeared, in what order, and that no extra one did.
  std::vector<int> Templates() const {
    std::vector<int> indices;
    for (const auto& run : dialogs.runs) indices.push_back(run.templateIndex);
    return indices;
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const Alert& box : alerts.shown) texts.push_back(box.text);
    return texts;
  }
  std::string ShownOnOpening(std::size_t run, int id) const {
    // Here at() throws if the dialog never opened that many times, which fails the test. A control
    // with no recorded text gives an empty string, the same as a box that opened empty.
    const auto& opened = dialogs.runs.at(run).textsWhenOpened;
    const auto found = opened.find(id);
    return found == opened.end() ? std::string() : found->second;
  }
};

// --- the command ids -----------------------------------------------------------------------

TEST_F(PasswordCommandTest, EachIdRunsItsCommandAndOtherIdsDoNothing) {
  struct Case {
    int id;
    bool handled;
    const char* message;  // with no password set: what the command says first
    int firstTemplate;    // -1: no dialog
  };
  // The three command ids sit together, so 1034 and 1038 test the ids just outside either end of
  // the range. Both must come back unhandled, with no box and no dialog.
  const Case cases[] = {
      {1035, true, nullptr, CreatePasswordDialog},
      {1036, true, NoPasswordToChangeText, -1},
      {1037, true, NoPasswordToRemoveText, -1},
      {1034, false, nullptr, -1},
      {1038, false, nullptr, -1},
      {0, false, nullptr, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // The loop shares one fixture, so records from the previous id must go first. OnlyText and the
    // empty checks would otherwise see boxes from an earlier round.
    alerts.shown.clear();
    dialogs.runs.clear();
    EXPECT_EQ(commands.PasswordCommand(c.id), c.handled);
    if (c.message != nullptr) {
      EXPECT_EQ(alerts.OnlyText(), c.message);
      EXPECT_EQ(alerts.OnlyCaption(), "Password Protect");
    } else {
      EXPECT_TRUE(alerts.shown.empty());
    }
    if (c.firstTemplate < 0) {
      EXPECT_TRUE(dialogs.runs.empty());
    } else {
      // Stops the test before front() is called on an empty list. No script is queued for 1035, so
      // this row checks which dialog opens first and that no password results.
      ASSERT_FALSE(dialogs.runs.empty());
      EXPECT_EQ(dialogs.runs.front().templateIndex, c.firstTemplate);
    }
    // Holds for each row, handled or not: with nothing typed, no command may leave a password in
    // memory or change the file's size.
    EXPECT_FALSE(options.HasPassword());
    EXPECT_EQ(FileSize(), WithoutPassword);
  }
}

// --- Create --------------------------------------------------------------------------------

TEST_F(PasswordCommandTest, CreateStoresOnlyADigestAndSavesTheFile) {
  Entry("Zq7!kw");
  Entry("Zq7!kw");
  commands.PasswordCommand(1035);

  EXPECT_EQ(Templates(), (std::vector<int>{CreatePasswordDialog, ConfirmPasswordDialog}));
  EXPECT_EQ(alerts.OnlyText(),
            "Your password has been set. If you forget your password,\nyou can reset it by "
            "reinstalling Tallyfold.");
  EXPECT_EQ(alerts.OnlyCaption(), "Password Set");
  EXPECT_EQ(alerts.shown[0].buttons, AlertButtons::Ok);
  EXPECT_TRUE(options.VerifyPassword("Zq7!kw"));

  // The size shows that something was added, the byte search that it is not the plain text, and
  // the restart that it still verifies the right password. The entry one character short must
  // fail, so a matching prefix is not enough.
  EXPECT_EQ(FileSize(), WithPassword);
  EXPECT_FALSE(FileContains("Zq7!kw"));
  auto next = Restart();
  EXPECT_TRUE(next->VerifyPassword("Zq7!kw"));
  EXPECT_FALSE(next->VerifyPassword("Zq7!k"));
  // The save went through SaveOptions with the open account's path.
  EXPECT_EQ(next->MostRecentAccount(), accountPath);
}

TEST_F(PasswordCommandTest, CreateWithAPasswordAlreadySetOnlySaysSo) {
  StorePassword("first1");
  // Compares whole contents rather than size, since replacing one password with another would
  // leave the file at 889 bytes and go unnoticed.
  const auto before = ReadBytes(locations.OptionsPath());
  commands.PasswordCommand(1035);
  EXPECT_EQ(alerts.OnlyText(), "You already have a password.\nSelect \"Change Password\" instead.");
  EXPECT_EQ(alerts.OnlyCaption(), "Password Protect");
  EXPECT_TRUE(dialogs.runs.empty());
  EXPECT_TRUE(options.VerifyPassword("first1"));
  EXPECT_EQ(ReadBytes(locations.OptionsPath()), before);
}

TEST_F(PasswordCommandTest, CreateWithAMismatchGoesBackToTheFirstEntryStillShown) {
  // A confirmation that differs only in case is a mismatch too.
  const std::string confirmations[] = {"other", "Secret", "secret1", "secre"};
  for (const std::string& wrong : confirmations) {
    SCOPED_TRACE(wrong);
    alerts.shown.clear();
    dialogs.runs.clear();
    // The previous round ended with a password set, and Create refuses to open its dialog while
    // there is one.
    options.ClearPassword();
    Entry("secret");
    Entry(wrong);
    // Presses OK without typing, which works only if the box reopened holding "secret". An empty
    // box would be refused and the rest of the script would no longer fit.
    dialogs.Next({PressButton(IdOk)});  // the first entry again, as shown
    Entry("secret");
    commands.PasswordCommand(1035);

    EXPECT_EQ(Templates(), (std::vector<int>{CreatePasswordDialog, ConfirmPasswordDialog,
                                             CreatePasswordDialog, ConfirmPasswordDialog}));
    EXPECT_EQ(ShownOnOpening(0, IdPasswordEdit), "");
    EXPECT_EQ(ShownOnOpening(2, IdPasswordEdit), "secret");
    EXPECT_EQ(ShownOnOpening(3, IdPasswordEdit), "");  // the confirmation starts empty
    // The indexing below needs two boxes. The first is the mismatch and the second the success, so
    // going back to the first entry must not show a message of its own.
    ASSERT_EQ(alerts.shown.size(), 2u);
    EXPECT_EQ(alerts.shown[0].text, "The two passwords you entered do not match.");
    EXPECT_EQ(alerts.shown[0].caption, "Password Incorrect");
    EXPECT_EQ(alerts.shown[1].caption, "Password Set");
    EXPECT_TRUE(options.VerifyPassword("secret"));
    EXPECT_FALSE(options.VerifyPassword(wrong));
    EXPECT_EQ(FileSize(), WithPassword);
  }
}

TEST_F(PasswordCommandTest, CancellingTheFirstEntryChangesNothing) {
  const auto before = ReadBytes(locations.OptionsPath());
  Cancel();
  commands.PasswordCommand(1035);
  EXPECT_EQ(Templates(), (std::vector<int>{CreatePasswordDialog}));
  EXPECT_TRUE(alerts.shown.empty());
  EXPECT_FALSE(options.HasPassword());
  EXPECT_EQ(ReadBytes(locations.OptionsPath()), before);
}

TEST_F(PasswordCommandTest, CancellingTheConfirmationReturnsToTheFirstEntry) {
  const auto before = ReadBytes(locations.OptionsPath());
  Entry("mine");
  // Two cancels are needed to leave: the first closes the confirmation and brings back the first
  // entry, and the second ends the command. Three dialogs open in all, and none of this shows a
  // message.
  Cancel();  // the confirmation
  Cancel();  // the first entry, shown again with "mine"
  commands.PasswordCommand(1035);
  EXPECT_EQ(Templates(), (std::vector<int>{CreatePasswordDialog, ConfirmPasswordDialog,
                                           CreatePasswordDialog}));
  EXPECT_EQ(ShownOnOpening(2, IdPasswordEdit), "mine");
  EXPECT_TRUE(alerts.shown.empty());
  EXPECT_FALSE(options.HasPassword());
  EXPECT_EQ(ReadBytes(locations.OptionsPath()), before);
}

TEST_F(PasswordCommandTest, AnEmptyEntryIsRefusedAndTheBoxStaysOpen) {
  // Both OK presses belong to one script because the refused box stays open. The first finds it
  // empty and brings the error, the second takes "pw". Two dialog openings in total, not three,
  // confirm that the box was not closed and reopened.
  dialogs.Next({PressButton(IdOk), TypeInto(IdPasswordEdit, "pw"), PressButton(IdOk)});
  Entry("pw");
  commands.PasswordCommand(1035);
  ASSERT_EQ(alerts.shown.size(), 2u);
  EXPECT_EQ(alerts.shown[0].text, "Your password needs to be between 1 to 8 characters long.");
  EXPECT_EQ(alerts.shown[0].caption, "Password Error");
  EXPECT_EQ(alerts.shown[1].caption, "Password Set");
  EXPECT_EQ(Templates().size(), 2u);
  EXPECT_TRUE(options.VerifyPassword("pw"));
}

TEST_F(PasswordCommandTest, EightCharactersAreAcceptedAndANinthIsNotTaken) {
  Entry("Abcd1234");
  Entry("Abcd1234");
  commands.PasswordCommand(1035);
  EXPECT_EQ(dialogs.runs[0].dialog.limits.at(IdPasswordEdit), 8);
  EXPECT_TRUE(options.VerifyPassword("Abcd1234"));
  EXPECT_FALSE(options.VerifyPassword("Abcd123"));
  EXPECT_EQ(FileSize(), WithPassword);
  EXPECT_FALSE(FileContains("Abcd1234"));

  // Typing nine: the boxes take eight, so the ninth is never part of the password.
  options.ClearPassword();
  alerts.shown.clear();
  dialogs.runs.clear();
  // The two entries differ only in the ninth character. If it counted, they would not match and a
  // second box would appear, so a single "Password Set" shows that both were cut to "Wxyz5678".
  Entry("Wxyz5678X");
  Entry("Wxyz5678Y");
  commands.PasswordCommand(1035);
  EXPECT_EQ(alerts.OnlyCaption(), "Password Set");
  EXPECT_TRUE(Restart()->VerifyPassword("Wxyz5678"));
}

// --- Change --------------------------------------------------------------------------------

TEST_F(PasswordCommandTest, ChangeWithoutAPasswordOnlySaysSo) {
  commands.PasswordCommand(1036);
  EXPECT_EQ(alerts.OnlyText(), "You do not have a password.\nSelect \"Create Password\" instead.");
  EXPECT_EQ(alerts.OnlyCaption(), "Password Protect");
  EXPECT_TRUE(dialogs.runs.empty());
  EXPECT_EQ(FileSize(), WithoutPassword);
}

TEST_F(PasswordCommandTest, ChangeReplacesThePasswordOnDisk) {
  StorePassword("OldOne");
  const auto before = ReadBytes(locations.OptionsPath());
  Change("OldOne", "NewTwo");
  Entry("NewTwo");
  commands.PasswordCommand(1036);

  EXPECT_EQ(Templates(), (std::vector<int>{ChangePasswordDialog, ConfirmNewPasswordDialog}));
  EXPECT_EQ(alerts.OnlyText(),
            "Your new password has been set. If you forget your password,\nyou can reset it by "
            "reinstalling Tallyfold.");
  EXPECT_EQ(alerts.OnlyCaption(), "New Password Set");
  // Both passwords give an 889-byte file, so the contents must be compared to see that the new one
  // was written.
  EXPECT_NE(ReadBytes(locations.OptionsPath()), before);
  EXPECT_EQ(FileSize(), WithPassword);
  EXPECT_FALSE(FileContains("OldOne"));
  EXPECT_FALSE(FileContains("NewTwo"));
  auto next = Restart();
  EXPECT_TRUE(next->VerifyPassword("NewTwo"));
  EXPECT_FALSE(next->VerifyPassword("OldOne"));
}

TEST_F(PasswordCommandTest, AWrongOldPasswordAsksRetryAndTheBoxesKeepWhatWasTyped) {
  StorePassword("OldOne");
  Change("oldone", "NewTwo");  // case matters
  // Answers the first box of the command, the one about the old password. Retry reopens the change
  // dialog, so the openings are change with "oldone", change again, then the confirmation.
  alerts.Answer(AlertResult::Retry);
  Change("OldOne", "NewTwo");
  Entry("NewTwo");
  commands.PasswordCommand(1036);

  EXPECT_EQ(Templates(), (std::vector<int>{ChangePasswordDialog, ChangePasswordDialog,
                                           ConfirmNewPasswordDialog}));
  EXPECT_EQ(ShownOnOpening(1, IdPasswordEdit), "oldone");
  EXPECT_EQ(ShownOnOpening(1, IdNewPasswordEdit), "NewTwo");
  ASSERT_EQ(alerts.shown.size(), 2u);
  EXPECT_EQ(alerts.shown[0].text, "The old password you entered is not correct.");
  EXPECT_EQ(alerts.shown[0].caption, "Password Incorrect");
  EXPECT_EQ(alerts.shown[0].buttons, AlertButtons::RetryCancel);
  EXPECT_EQ(alerts.shown[0].icon, AlertIcon::None);  // MB_RETRYCANCEL alone
  EXPECT_EQ(alerts.shown[1].caption, "New Password Set");
  EXPECT_TRUE(Restart()->VerifyPassword("NewTwo"));
}

TEST_F(PasswordCommandTest, CancelAfterAWrongOldPasswordKeepsThePassword) {
  StorePassword("OldOne");
  const auto before = ReadBytes(locations.OptionsPath());
  Change("OldTwo", "NewTwo");
  // Cancel here ends the whole command. The single change dialog in the list below shows that it
  // was not reopened and that no confirmation was asked for.
  alerts.Answer(AlertResult::Cancel);
  commands.PasswordCommand(1036);
  EXPECT_EQ(Templates(), (std::vector<int>{ChangePasswordDialog}));
  EXPECT_EQ(alerts.OnlyText(), "The old password you entered is not correct.");
  EXPECT_TRUE(options.VerifyPassword("OldOne"));
  EXPECT_FALSE(options.VerifyPassword("NewTwo"));
  EXPECT_EQ(ReadBytes(locations.OptionsPath()), before);
}

TEST_F(PasswordCommandTest, AMismatchedOrCancelledConfirmationReturnsToTheChangeDialog) {
  struct Case {
    const char* what;
    std::vector<DialogStep> confirmation;
    std::vector<std::string> messages;  // before the success message
  };
  const Case cases[] = {
      {"mismatch", {TypeInto(IdPasswordEdit, "newtwo"), PressButton(IdOk)},
       {"The two passwords you entered do not match."}},
      {"cancel", {PressButton(IdCancel)}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    alerts.shown.clear();
    dialogs.runs.clear();
    // The first round ends with "NewTwo" as the password, so the old one is put back before the
    // second. Without this, the old password typed below would be wrong.
    ASSERT_TRUE(options.SetPassword("OldOne"));
    // The new password is typed only here. The two later change dialogs retype just the old one,
    // so the final confirmation can match only if "NewTwo" stays in its box through both
    // reopenings.
    Change("OldOne", "NewTwo");
    dialogs.Next(c.confirmation);
    // Back at the change dialog the old password is checked again: a wrong one there fails.
    dialogs.Next({TypeInto(IdPasswordEdit, "OldOnX"), PressButton(IdOk)});
    // Unscripted boxes are answered with their first button: OK, and Retry for the wrong one.
    dialogs.Next({TypeInto(IdPasswordEdit, "OldOne"), PressButton(IdOk)});
    Entry("NewTwo");
    commands.PasswordCommand(1036);

    // Opening 0 is the first change dialog and 1 the confirmation that fails. Opening 2 gets the
    // wrong old password, 3 the right one, and 4 is the confirmation that succeeds.
    EXPECT_EQ(Templates(),
              (std::vector<int>{ChangePasswordDialog, ConfirmNewPasswordDialog, ChangePasswordDialog,
                                ChangePasswordDialog, ConfirmNewPasswordDialog}));
    EXPECT_EQ(ShownOnOpening(2, IdPasswordEdit), "OldOne");
    EXPECT_EQ(ShownOnOpening(2, IdNewPasswordEdit), "NewTwo");
    EXPECT_EQ(ShownOnOpening(4, IdPasswordEdit), "");  // the confirmation starts empty
    // A mismatch gives three messages in all and a cancel gives two, because cancelling the
    // confirmation says nothing. Comparing the full list also checks their order.
    std::vector<std::string> expected = c.messages;
    expected.push_back("The old password you entered is not correct.");
    expected.push_back(NewPasswordSetText);
    EXPECT_EQ(Texts(), expected);
    if (!c.messages.empty()) {
      EXPECT_EQ(alerts.shown[0].caption, "Password Incorrect");
    }
    EXPECT_TRUE(options.VerifyPassword("NewTwo"));
    EXPECT_FALSE(options.VerifyPassword("newtwo"));
  }
}

TEST_F(PasswordCommandTest, TheChangeDialogRefusesAnEmptyBox) {
  struct Case {
    const char* oldText;
    const char* newText;
    int focus;
    const char* message;
  };
  // The last row leaves both boxes empty and expects the message for the old password, which fixes
  // the order in which the boxes are checked.
  const Case cases[] = {
      {"", "NewTwo", IdPasswordEdit, dialogs::OldPasswordLengthText},
      {"OldOne", "", IdNewPasswordEdit, dialogs::NewPasswordLengthText},
      {"", "", IdPasswordEdit, dialogs::OldPasswordLengthText},
  };
  EXPECT_STREQ(dialogs::OldPasswordLengthText,
               "Your old password needs to be between 1 to 8 characters long.");
  EXPECT_STREQ(dialogs::NewPasswordLengthText,
               "Your new password needs to be between 1 to 8 characters long.");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.oldText) + "/" + c.newText);
    alerts.shown.clear();
    dialogs::PasswordBuffer oldBuffer = {}, newBuffer = {};
    // Drives the dialog class directly, without the command or the scripted runner, so the focus,
    // the return value and the owner of the message box can be checked.
    dialogs::ChangePasswordDialog change(alerts, oldBuffer, newBuffer);
    FakeDialogContext dialog;
    change.OnInitDialog(dialog);
    EXPECT_EQ(dialog.limits.at(IdNewPasswordEdit), 8);
    dialog.texts[IdPasswordEdit] = c.oldText;
    dialog.texts[IdNewPasswordEdit] = c.newText;
    // Cleared after OnInitDialog, so the focus found below must have been set by the refused OK
    // and not left over from opening.
    dialog.focus = 0;
    // A refused OK still counts as handled and returns true. What keeps the dialog open is that it
    // is not ended.
    EXPECT_TRUE(change.OnDialogCommand(dialog, IdOk, NotifyClicked));
    EXPECT_FALSE(dialog.ended);
    EXPECT_EQ(dialog.focus, c.focus);
    EXPECT_EQ(alerts.OnlyText(), c.message);
    EXPECT_EQ(alerts.OnlyCaption(), "Password Error");
    EXPECT_EQ(alerts.shown[0].owner.window, &dialog);
  }
}

TEST_F(PasswordCommandTest, TheChangeDialogReadsAtMostEightCharactersOfEachBox) {
  dialogs::PasswordBuffer oldBuffer = {}, newBuffer = {};
  std::fill(std::begin(newBuffer), std::end(newBuffer), 'z');  // a longer earlier entry
  dialogs::ChangePasswordDialog change(alerts, oldBuffer, newBuffer);
  FakeDialogContext dialog;
  // Ends the earlier entry after eight letters. It must come before OnInitDialog, which copies the
  // buffer's text into the box. Setting it after construction still works because the dialog uses
  // the caller's buffer, not a copy.
  newBuffer[8] = '\0';
  change.OnInitDialog(dialog);
  EXPECT_EQ(dialog.texts.at(IdNewPasswordEdit), "zzzzzzzz");
  // Puts nine characters straight into the fake box, past the typing limit, so the dialog's own
  // reading has to stop at eight.
  dialog.texts[IdPasswordEdit] = "123456789";
  dialog.texts[IdNewPasswordEdit] = "ab";
  change.OnDialogCommand(dialog, IdOk, NotifyClicked);
  EXPECT_TRUE(dialog.ended);
  EXPECT_EQ(dialog.result, IdOk);
  EXPECT_EQ(std::string(oldBuffer), "12345678");
  EXPECT_EQ(std::string(newBuffer), "ab");
  // Checks indexes 2 to 8. The shorter entry must clear what was behind it, or letters of the
  // earlier password would remain in the buffer after the "ab".
  EXPECT_TRUE(std::all_of(newBuffer + 2, newBuffer + 9, [](char ch) { return ch == '\0'; }));

  // A cancelled run must leave the buffers as the last OK left them, so the old password still
  // reads "12345678".
  FakeDialogContext cancelled;
  change.OnInitDialog(cancelled);
  change.OnDialogCommand(cancelled, IdCancel, NotifyClicked);
  EXPECT_EQ(cancelled.result, IdCancel);
  EXPECT_EQ(std::string(oldBuffer), "12345678");
  EXPECT_TRUE(alerts.shown.empty());
}

// --- Remove --------------------------------------------------------------------------------

TEST_F(PasswordCommandTest, RemoveWithoutAPasswordOnlySaysSo) {
  commands.PasswordCommand(1037);
  EXPECT_EQ(alerts.OnlyText(), "You have not created a password.");
  EXPECT_EQ(alerts.OnlyCaption(), "Password Protect");
  EXPECT_TRUE(dialogs.runs.empty());
}

TEST_F(PasswordCommandTest, RemoveAsksAndThenLeavesTheFileWithoutAPassword) {
  StorePassword("Gone99");
  // The question that follows the right password has no scripted answer, so the fake presses its
  // first button, Yes, and the removal goes ahead.
  Entry("Gone99");
  commands.PasswordCommand(1037);

  EXPECT_EQ(Templates(), (std::vector<int>{RemovePasswordDialog}));
  ASSERT_EQ(alerts.shown.size(), 2u);
  EXPECT_EQ(alerts.shown[0].text, "Are you sure you want to remove password protection?");
  EXPECT_EQ(alerts.shown[0].caption, "Remove Password");
  EXPECT_EQ(alerts.shown[0].buttons, AlertButtons::YesNo);
  EXPECT_EQ(alerts.shown[0].icon, AlertIcon::None);  // MB_YESNO alone
  EXPECT_EQ(alerts.shown[1].text, "Password protection has been removed.");
  EXPECT_EQ(alerts.shown[1].caption, "Remove Password");
  EXPECT_FALSE(options.HasPassword());
  EXPECT_EQ(FileSize(), WithoutPassword);
  EXPECT_FALSE(Restart()->HasPassword());
}

TEST_F(PasswordCommandTest, AWrongPasswordOffersRetryOrCancel) {
  struct Case {
    const char* what;
    AlertResult answer;
    bool removed;
  };
  const Case cases[] = {
      {"retry then the right one", AlertResult::Retry, true},
      {"cancel", AlertResult::Cancel, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    alerts.shown.clear();
    dialogs.runs.clear();
    StorePassword("Gone99");
    Entry("gone99");  // differs only in case
    // Covers the first box, about the wrong password. In the retry case the later Yes or No
    // question is left to the default, Yes.
    alerts.Answer(c.answer);
    // Queued only when the dialog will open again. After Cancel nothing would use the script.
    if (c.removed) Entry("Gone99");
    commands.PasswordCommand(1037);

    ASSERT_FALSE(alerts.shown.empty());
    EXPECT_EQ(alerts.shown[0].text, "The password you entered is not correct.");
    EXPECT_EQ(alerts.shown[0].caption, "Password Incorrect");
    EXPECT_EQ(alerts.shown[0].buttons, AlertButtons::RetryCancel);
    EXPECT_EQ(alerts.shown[0].icon, AlertIcon::None);
    if (c.removed) {
      EXPECT_EQ(Templates(), (std::vector<int>{RemovePasswordDialog, RemovePasswordDialog}));
      EXPECT_EQ(ShownOnOpening(1, IdPasswordEdit), "");  // asked afresh
      EXPECT_EQ(Texts().back(), PasswordRemovedText);
      EXPECT_EQ(FileSize(), WithoutPassword);
    } else {
      EXPECT_EQ(Templates(), (std::vector<int>{RemovePasswordDialog}));
      EXPECT_EQ(alerts.shown.size(), 1u);
      EXPECT_TRUE(options.VerifyPassword("Gone99"));
      EXPECT_EQ(FileSize(), WithPassword);
    }
  }
}

TEST_F(PasswordCommandTest, AnEmptyEntryInRemovePasswordIsAWrongPassword) {
  // Taken, checked and refused like any wrong password: Retry or Cancel, not "between 1 to 8".
  StorePassword("Gone99");
  const auto before = ReadBytes(locations.OptionsPath());
  // OK with nothing typed. Unlike in the create and change dialogs, the box closes and the empty
  // text goes on to the password check.
  dialogs.Next({PressButton(IdOk)});
  alerts.Answer(AlertResult::Cancel);
  commands.PasswordCommand(1037);

  EXPECT_EQ(Templates(), (std::vector<int>{RemovePasswordDialog}));
  ASSERT_EQ(alerts.shown.size(), 1u);
  EXPECT_EQ(alerts.shown[0].text, "The password you entered is not correct.");
  EXPECT_EQ(alerts.shown[0].caption, "Password Incorrect");
  EXPECT_EQ(alerts.shown[0].buttons, AlertButtons::RetryCancel);
  EXPECT_TRUE(options.VerifyPassword("Gone99"));
  EXPECT_EQ(ReadBytes(locations.OptionsPath()), before);
}

TEST_F(PasswordCommandTest, AnsweringNoOrCancellingKeepsThePassword) {
  StorePassword("Stay42");
  const auto before = ReadBytes(locations.OptionsPath());
  Entry("Stay42");
  alerts.Answer(AlertResult::No);
  commands.PasswordCommand(1037);
  EXPECT_EQ(alerts.OnlyText(), RemovePasswordQuestion);

  // Only the alerts are cleared, so the empty check covers the second command alone, while the
  // list of dialogs below still counts both runs.
  alerts.shown.clear();
  Cancel();
  commands.PasswordCommand(1037);
  EXPECT_TRUE(alerts.shown.empty());

  EXPECT_EQ(Templates(), (std::vector<int>{RemovePasswordDialog, RemovePasswordDialog}));
  EXPECT_TRUE(options.VerifyPassword("Stay42"));
  EXPECT_EQ(ReadBytes(locations.OptionsPath()), before);
}

// --- a drive that will not take the file ----------------------------------------------------

TEST_F(PasswordCommandTest, AFailedSavePutsThePreviousPasswordBackAndSaysSo) {
  struct Case {
    const char* what;
    const char* stored;  // before the command; nullptr for none
    // Kept as a function because the dialogs must be queued inside the loop, after that round's
    // setup, not while the table is being built.
    std::function<void()> script;
    int id;
    const char* success;
  };
  const Case cases[] = {
      {"create", nullptr,
       [this] {
         Entry("Fresh1");
         Entry("Fresh1");
       },
       1035, PasswordSetText},
      {"change", "OldOne",
       [this] {
         Change("OldOne", "NewTwo");
         Entry("NewTwo");
       },
       1036, NewPasswordSetText},
      {"remove", "Gone99", [this] { Entry("Gone99"); }, 1037,
       PasswordRemovedText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The previous round left the fault switched on, and the saves that set up this round have to
    // succeed.
    faulty.failReplace = false;
    options.ClearPassword();
    if (c.stored != nullptr) {
      StorePassword(c.stored);
    } else {
      // Brings the file into line with the cleared password, so the bytes taken next describe a
      // file without one.
      ASSERT_TRUE(options.SaveOptions(accountPath));
    }
    const auto before = ReadBytes(locations.OptionsPath());
    alerts.shown.clear();
    dialogs.runs.clear();
    c.script();
    // Switched on last, after the setup has been saved and the starting bytes read, so the
    // command's own save is the one that fails.
    faulty.failReplace = true;
    commands.PasswordCommand(c.id);

    ASSERT_FALSE(alerts.shown.empty());
    // Looks at the last box, because Remove asks its question before it tries to save. The count
    // below then makes sure the success message did not appear at any point.
    EXPECT_EQ(alerts.shown.back().text,
              "Tallyfold could not save the password settings. The password was not changed.");
    EXPECT_EQ(alerts.shown.back().caption, "Password Protect");
    const auto texts = Texts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), std::string(c.success)), 0);
    EXPECT_EQ(ReadBytes(locations.OptionsPath()), before);
    if (c.stored != nullptr) {
      // The unchanged file is not enough: the running program must also have its earlier password
      // back, or it would disagree with the disk until the next start. With none stored before,
      // none may be left behind.
      EXPECT_TRUE(options.VerifyPassword(c.stored));
      EXPECT_FALSE(options.VerifyPassword("NewTwo"));
    } else {
      EXPECT_FALSE(options.HasPassword());
    }
  }
}

}  // namespace
}  // namespace tallyfold

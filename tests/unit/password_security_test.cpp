// The start-up password as something to keep: its characters reach no file and no log line,
// every setting of it stores a new salt, a wrong one opens nothing and writes nothing, and a
// write-protected drive keeps the guard (loading the options never rewrites a valid file).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "features/password_commands.h"
#include "register/register_controller.h"
#include "accounts/account_commands.h"
#include "dialogs/dialog_templates.h"
#include "store/account_file.h"
#include "store/data_locations.h"
#include "store/diagnostic_log.h"
#include "store/options.h"
#include "support/fake_alerts.h"
#include "support/fake_crypto.h"
#include "support/fake_dialogs.h"
#include "support/fake_grid.h"
#include "support/test_files.h"

namespace tallyfold {
namespace {

namespace fs = std::filesystem;
using testing::FakeAlerts;
using testing::FakeCrypto;
using testing::FakeGrid;
using testing::FaultyFileSystem;
using testing::FixedClock;
using testing::PressButton;
using testing::ReadBytes;
using testing::ScriptedDialogRunner;
using testing::TempFolder;
using testing::TypeInto;
using Bytes = std::vector<unsigned char>;

// Every file under a folder, by path, with its bytes.
std::map<std::string, Bytes> Snapshot(const fs::path& root) {
  // Keyed by path in a sorted map, so two snapshots compare with == and differ when a file was
  // added, removed, renamed or changed by a byte. Folders are left out, so a new empty folder
  // would not show.
  std::map<std::string, Bytes> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file()) files[entry.path().string()] = ReadBytes(entry.path().string());
  }
  return files;
}

// The forms a password could take in a file: as typed, in capitals, in small letters, each
// as single bytes and as UTF-16 in both byte orders.
std::vector<Bytes> FormsOf(const std::string& secret) {
  // Index 0 stays as typed, index 1 becomes the capitals and index 2 the small letters.
  std::vector<std::string> texts = {secret, secret, secret};
  // The cast to unsigned char comes first because toupper is undefined for negative values, which
  // a plain char may hold.
  for (char& c : texts[1]) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (char& c : texts[2]) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::vector<Bytes> forms;
  for (const std::string& text : texts) {
    Bytes narrow(text.begin(), text.end()), little, big;
    for (char c : text) {
      // 'K' is 4B in hex, so it goes in as 4B 00 here and as 00 4B in the big-endian copy below.
      little.insert(little.end(), {static_cast<unsigned char>(c), 0});
      big.insert(big.end(), {0, static_cast<unsigned char>(c)});
    }
    forms.push_back(narrow);
    forms.push_back(little);
    forms.push_back(big);
  }
  // Three spellings in three encodings make nine forms. Some repeat when the secret has no letters
  // to change, which costs a second search and nothing else.
  return forms;
}

// An empty part counts as found in any bytes that are not empty, so callers must pass a real
// secret.
bool Holds(const Bytes& bytes, const Bytes& part) {
  return std::search(bytes.begin(), bytes.end(), part.begin(), part.end()) != bytes.end();
}

// The program as it starts from a folder: locations, options, an account, the register, the
// account and password commands, all over one file system.
class Program {
 public:
  // The file system is kept by reference and must outlive the Program. The locations are set up on
  // the real one, so a fault set in the given one does not disturb them. EXPECT is used because
  // ASSERT cannot return from a constructor.
  explicit Program(platform::FileSystem& fileSystem) : files(fileSystem) {
    EXPECT_TRUE(locations.Initialize(folder.root().string(), platform::SystemFileSystem()));
  }

  // Calling this again is a restart: what was held in memory is dropped and the options come back
  // from disk. The folder, alerts, dialog script, intro answers and quit count carry over. The
  // order matters, since later objects are given the ones made before them.
  void Start() {
    options = std::make_unique<OptionsFile>(files, alerts, crypto, dates);
    options->LoadOptions(locations.OptionsPath(), locations.DataFolder());
    dataFile = std::make_unique<DataFile>(files, alerts);
    account = std::make_unique<AccountState>();
    grid = std::make_unique<FakeGrid>();
    register_ = std::make_unique<RegisterController>(*grid, alerts, dates, *account, *dataFile,
                                               RegisterHooks{});
    AccountCommandHooks hooks;
    // Answers are handed out front first, and an empty list means Cancel, so a test that queues
    // too few still ends. Both returns must have the same type for the lambda's return type to be
    // deduced, hence the cast.
    hooks.runIntroScreen = [this] {
      if (introAnswers.empty()) return static_cast<int>(IdCancel);
      const int answer = introAnswers.front();
      introAnswers.erase(introAnswers.begin());
      return answer;
    };
    // Quitting is counted instead of carried out, so the test goes on and can check what was left
    // behind.
    hooks.quitProgram = [this] { ++quits; };
    hooks.updateTitle = [](bool) {};
    commands = std::make_unique<AccountCommands>(*account, *register_, *dataFile, alerts, dates,
                                                 dialogs, locations, *options, crypto, hooks);
    // The path is read when the command asks for it, not when the lambda is made, so it follows
    // the account opened later.
    passwords = std::make_unique<PasswordCommands>(
        *options, alerts, dialogs, [this] { return account->currentAccountPath; });
  }

  // Queues one password dialog answered with OK. Nothing runs yet: the entries must be queued
  // before the command that opens the dialogs, in the order they will appear.
  void Entry(const std::string& text) {
    dialogs.Next({TypeInto(IdPasswordEdit, text), PressButton(IdOk)});
  }

  // Written straight to disk, not through the files member, so faults and write counts there are
  // not affected. It needs the locations but not Start, so it may be called before or after it.
  std::string WriteAccount() {
    const std::string path = locations.AccountSlot(1);
    testing::WriteBytes(path, testing::AccountBytes(
                                  testing::MakeHeader("Everyday"),
                                  {testing::MakeRecord(2026, 11, 1, "", "OPENING BALANCE", 0,
                                                       500, true),
                                   testing::MakeRecord(2026, 11, 3, "", "Paycheck", 0, 1500)}));
    return path;
  }

  // The block follows the fixed-size record, so the length of the file tells whether there is one.
  // Any other length gives an empty result, which the tests read as no digest stored.
  Bytes DigestBlockOnDisk() const {
    const Bytes bytes = ReadBytes(locations.OptionsPath());
    if (bytes.size() != OptionsFileWithPasswordSize) return {};
    return Bytes(bytes.begin() + OptionsFileSize, bytes.end());
  }

  // Declared first so that it is destroyed last, after the objects that work on files inside it.
  TempFolder folder;
  platform::FileSystem& files;
  FakeAlerts alerts;
  FakeCrypto crypto;
  FixedClock clock{2026, 12, 20};
  // Members are built in the order they are declared, so the clock and the alerts must stay above
  // this line.
  DateConverter dates{clock, alerts};
  DataLocations locations;
  ScriptedDialogRunner dialogs;
  std::vector<int> introAnswers;
  int quits = 0;
  // These pointers are null until Start has run, and are pointers so that Start can replace what
  // they hold.
  std::unique_ptr<OptionsFile> options;
  std::unique_ptr<DataFile> dataFile;
  std::unique_ptr<AccountState> account;
  std::unique_ptr<FakeGrid> grid;
  std::unique_ptr<RegisterController> register_;
  std::unique_ptr<AccountCommands> commands;
  std::unique_ptr<PasswordCommands> passwords;
};

class PasswordSecurity : public ::testing::Test {
 protected:
  // Detaches the log a test may have started, so later tests do not write to it. This runs even
  // when an ASSERT ended the test early.
  void TearDown() override { SetLogSink({}); }
};

TEST_F(PasswordSecurity, NoFileAndNoLogLineHoldsThePasswordOrAWrongOne) {
  FaultyFileSystem files(platform::SystemFileSystem());
  Program program(files);
  const std::string exe = program.folder.Path("Tallyfold.exe");
  const char* argv[] = {exe.c_str(), nullptr};
  // The log is started before the program, so that loading the options is already logged.
  ASSERT_EQ(StartLog(platform::SystemFileSystem(), program.clock, CommandLine(1, argv),
                     program.folder.Path("probe.txt")),
            1);
  program.WriteAccount();
  program.Start();
  const std::vector<std::string> secrets = {"Kq8vLmZ2", "Kq8vLmZ3", "Wt5pRn3x", "Wt5pRn3y",
                                            "Hb4sGe7u"};

  // Create, with a mistyped confirmation first.
  program.Entry("Kq8vLmZ2");
  program.Entry("Kq8vLmZ3");
  // The mismatch uses up one pair of dialogs, so a complete second pair follows: the password and
  // its confirmation.
  program.Entry("Kq8vLmZ2");
  program.Entry("Kq8vLmZ2");
  program.passwords->PasswordCommand(CreatePasswordCommandId);
  ASSERT_TRUE(program.options->VerifyPassword("Kq8vLmZ2"));

  // A change that cannot be saved (the drive is full), then one that is.
  files.failWriteNumber = files.writes + 1;
  // The current and the new password share one dialog, and the confirmation is a separate one
  // queued after it.
  program.dialogs.Next({TypeInto(IdPasswordEdit, "Kq8vLmZ2"),
                        TypeInto(IdNewPasswordEdit, "Hb4sGe7u"), PressButton(IdOk)});
  program.Entry("Hb4sGe7u");
  program.passwords->PasswordCommand(ChangePasswordCommandId);
  files.Heal();
  // The first password is typed as the current one again: the change that failed must have left it
  // in force, or this change would be refused and the check below would fail.
  program.dialogs.Next({TypeInto(IdPasswordEdit, "Kq8vLmZ2"),
                        TypeInto(IdNewPasswordEdit, "Wt5pRn3x"), PressButton(IdOk)});
  program.Entry("Wt5pRn3x");
  program.passwords->PasswordCommand(ChangePasswordCommandId);
  ASSERT_TRUE(program.options->VerifyPassword("Wt5pRn3x"));
  // Records the account as the most recent one, which the next start opens.
  ASSERT_TRUE(program.options->SaveOptions(program.locations.AccountSlot(1)));

  // The next start: a wrong password, Retry, the right one; the account opens and is saved.
  program.Start();
  // One answer is enough, because Retry leads back to the password and not to the intro screen. A
  // second visit there would find the list empty and get Cancel.
  program.introAnswers = {IdOpenMostRecentAccount};
  program.Entry("Wt5pRn3y");
  program.dialogs.Next({PressButton(IdRetry)});
  program.Entry("Wt5pRn3x");
  program.commands->StartupChoice();
  ASSERT_TRUE(program.account->accountOpen);
  program.account->info[AccountInfoNotes] = "Kept in the drawer";
  ASSERT_TRUE(SaveAccount(*program.account, *program.dataFile, program.alerts));
  ASSERT_TRUE(program.options->SaveOptions(program.account->currentAccountPath));

  const auto files_ = Snapshot(program.folder.root());
  const std::string log = program.folder.Path("Log.txt");
  ASSERT_TRUE(files_.count(log));
  const std::string logText(files_.at(log).begin(), files_.at(log).end());
  EXPECT_NE(logText.find("OPTIONS_INIT::LoadOptions"), std::string::npos);  // it was on
  // The files must be there, or the search below would pass for lack of anything to look in.
  ASSERT_TRUE(files_.count(program.locations.OptionsPath()));
  ASSERT_TRUE(files_.count(program.locations.AccountSlot(1)));
  ASSERT_TRUE(files_.count(InfoFilePath(program.locations.AccountSlot(1))));
  for (const auto& [path, bytes] : files_) {
    for (const std::string& secret : secrets) {
      for (const Bytes& form : FormsOf(secret)) {
        EXPECT_FALSE(Holds(bytes, form)) << path << " holds a form of " << secret;
      }
    }
  }
  // Nor does any message box say it.
  for (const Alert& box : program.alerts.shown) {
    // The alerts are not rebuilt by Start, so this covers the boxes of both runs, though it looks
    // for the passwords as typed and in no other form.
    for (const std::string& secret : secrets) {
      EXPECT_EQ(box.text.find(secret), std::string::npos) << box.text;
    }
  }
}

// The same password is set three times, by creating it, changing it to itself, and creating it
// after removal. The stored blocks are then compared in pairs: 0 with 1, 0 with 2, and 1 with 2.
TEST_F(PasswordSecurity, EverySettingOfThePasswordStoresAFreshSalt) {
  Program program(platform::SystemFileSystem());
  program.Start();
  std::vector<Bytes> blocks;
  auto keep = [&] {
    blocks.push_back(program.DigestBlockOnDisk());
    // The size must be exact because the block is copied into the struct below. ASSERT returns
    // without a value, so this lambda has to return nothing.
    ASSERT_EQ(blocks.back().size(), sizeof(PasswordDigestBlock));
  };
  program.Entry("Same1234");
  program.Entry("Same1234");
  program.passwords->PasswordCommand(CreatePasswordCommandId);
  keep();
  // Changed to itself.
  program.dialogs.Next({TypeInto(IdPasswordEdit, "Same1234"),
                        TypeInto(IdNewPasswordEdit, "Same1234"), PressButton(IdOk)});
  program.Entry("Same1234");
  program.passwords->PasswordCommand(ChangePasswordCommandId);
  keep();
  // Removed and created again.
  program.Entry("Same1234");
  program.passwords->PasswordCommand(RemovePasswordCommandId);
  EXPECT_TRUE(program.DigestBlockOnDisk().empty());
  program.Entry("Same1234");
  program.Entry("Same1234");
  program.passwords->PasswordCommand(CreatePasswordCommandId);
  keep();

  for (std::size_t a = 0; a < blocks.size(); ++a) {
    for (std::size_t b = a + 1; b < blocks.size(); ++b) {
      SCOPED_TRACE(std::to_string(a) + " and " + std::to_string(b));
      PasswordDigestBlock first, second;
      // Copied rather than cast, since the bytes of a vector may not be aligned for the struct.
      std::memcpy(&first, blocks[a].data(), sizeof first);
      std::memcpy(&second, blocks[b].data(), sizeof second);
      EXPECT_NE(std::memcmp(first.salt, second.salt, sizeof first.salt), 0);
      // The password is the same throughout, so a different digest shows that the salt went into
      // it.
      EXPECT_NE(std::memcmp(first.digest, second.digest, sizeof first.digest), 0);
    }
  }
  program.Start();
  EXPECT_TRUE(program.options->VerifyPassword("Same1234"));
}

// A wrong password at start-up, whichever action was picked, ends in Quit with no account
// open and every file exactly as it was.
TEST_F(PasswordSecurity, AWrongPasswordAtStartUpOpensNoAccountAndTouchesNoFile) {
  struct Case {
    const char* what;
    int choice;
    int retries;  // wrong passwords answered with Retry before the last wrong one
  };
  const Case cases[] = {
      {"create", IdCreateNewAccount, 0},
      {"open", IdOpenExistingAccount, 0},
      {"most recent", IdOpenMostRecentAccount, 0},
      {"most recent, after a retry", IdOpenMostRecentAccount, 1},
      {"open, after two retries", IdOpenExistingAccount, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Program program(platform::SystemFileSystem());
    program.Start();
    program.WriteAccount();
    // Set directly and not through the command, so the list of dialog runs starts with the one
    // StartupChoice opens.
    ASSERT_TRUE(program.options->SetPassword("Sesame12"));
    ASSERT_TRUE(program.options->SaveOptions(program.locations.AccountSlot(1)));
    program.Start();
    // Taken after the restart, so the comparison below measures StartupChoice alone.
    const auto before = Snapshot(program.folder.root());

    program.introAnswers = {c.choice};
    for (int i = 0; i < c.retries; ++i) {
      // Differs from the stored password by the case of one letter, which must be enough to refuse
      // it. With two retries the script is wrong, Retry, wrong, Retry, wrong, Quit.
      program.Entry("sesame12");
      program.dialogs.Next({PressButton(IdRetry)});
    }
    program.Entry("Sesame13");
    program.dialogs.Next({PressButton(IdCancel)});  // "Quit"
    program.commands->StartupChoice();

    EXPECT_FALSE(program.account->accountOpen);
    EXPECT_EQ(program.quits, 1);
    EXPECT_EQ(program.account->list.head, nullptr);
    EXPECT_EQ(program.grid->Text(3), "");
    EXPECT_EQ(Snapshot(program.folder.root()), before);
    ASSERT_FALSE(program.dialogs.runs.empty());
    EXPECT_EQ(program.dialogs.runs.front().templateIndex, PasswordDialog);
    EXPECT_EQ(program.dialogs.runs.back().templateIndex, PasswordIncorrectDialog);
  }
}

// The options as a write-protected stick holds them: loading them writes nothing, tries to
// create nothing, and the password they hold still guards every start.
TEST_F(PasswordSecurity, OnAWriteProtectedDriveTheStoredPasswordStillGuards) {
  struct Case {
    const char* what;
    bool earlierForm;  // the password kept in the record's earlier field, not as a digest
  };
  for (const Case& c : {Case{"digest", false}, Case{"earlier form", true}}) {
    SCOPED_TRACE(c.what);
    FaultyFileSystem files(platform::SystemFileSystem());
    Program program(files);
    program.WriteAccount();
    program.Start();
    if (c.earlierForm) {
      OptionsRecord record = DefaultOptionsRecord();
      const char password[] = "Sesame12";
      // The whole field is filled, with zeros after the password scrambled too.
      for (std::size_t i = 0; i < EarlierPasswordSize; ++i) {
        const auto plain = static_cast<std::uint8_t>(i < std::strlen(password) ? password[i] : 0);
        // The subtraction wraps at 256. 'S' is 83, so a key byte of 100 would give -17, stored as
        // 239, and adding 100 back gives 339, which is 83 again.
        record.earlierPassword[i] = static_cast<char>(plain - OptionsScrambleKey[i]);
      }
      // The path goes in first because the scrambling works on the buffer in place. It must fit
      // the field with its terminator, as strcpy does not check.
      std::strcpy(record.mostRecentAccount, program.locations.AccountSlot(1).c_str());
      ScrambleRecentAccount(record.mostRecentAccount);
      Bytes bytes(sizeof record);
      std::memcpy(bytes.data(), &record, sizeof record);
      testing::WriteBytes(program.locations.OptionsPath(), bytes);
    } else {
      ASSERT_TRUE(program.options->SetPassword("Sesame12"));
      ASSERT_TRUE(program.options->SaveOptions(program.locations.AccountSlot(1)));
    }
    const auto before = Snapshot(program.folder.root());

    // Switched on after the setup, which has to write.
    files.writeProtected = true;
    // An attempt to create a file that the drive refuses leaves nothing in the folder for a
    // snapshot to show, so attempts are counted as well.
    const int createsBefore = files.creates;
    program.Start();
    EXPECT_TRUE(program.options->HasPassword());
    EXPECT_TRUE(program.options->VerifyPassword("Sesame12"));
    // Shows that the stored record was really read and not replaced by defaults.
    EXPECT_EQ(program.options->MostRecentAccount(), program.locations.AccountSlot(1));

    program.introAnswers = {IdOpenMostRecentAccount};
    program.Entry("Sesame21");
    program.dialogs.Next({PressButton(IdCancel)});  // "Quit"
    program.commands->StartupChoice();
    EXPECT_FALSE(program.account->accountOpen);
    ASSERT_FALSE(program.dialogs.runs.empty());
    EXPECT_EQ(program.dialogs.runs.front().templateIndex, PasswordDialog);

    EXPECT_EQ(files.creates, createsBefore);
    EXPECT_EQ(Snapshot(program.folder.root()), before);

    // The same start on a drive that may be written: a valid file is still only read.
    files.writeProtected = false;
    // Now a rewrite would succeed, so this shows that loading does not turn the earlier form into
    // a digest. The count is still compared with the one taken before the protected start.
    program.Start();
    EXPECT_EQ(files.creates, createsBefore);
    EXPECT_EQ(Snapshot(program.folder.root()), before);
  }
}

}  // namespace
}  // namespace tallyfold

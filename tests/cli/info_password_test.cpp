// tallyfold-cli info, and the start-up password that guards every command.
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "cli_runner.h"
#include "store/account_info.h"
#include "store/options.h"
#include "support/fake_crypto.h"

namespace tallyfold::cli {
namespace {

namespace fs = std::filesystem;
using tallyfold::testing::MakeRecord;
using tallyfold::testing::ReadBytes;
using tallyfold::testing::WriteBytes;

// Checks what info prints from an account's information sheet, and that a start-up password in the
// program's options file stops the commands until it is given. The password tests build a CKdata
// folder with the account and a CKoptions folder beside it, and SetProgramPassword writes the
// options before the commands run. EveryCommand supplies the argument lists. A password reaches
// the tool through standardInput with --password-stdin, or through the terminal callback, which
// some tests use to prove that nothing was asked.
class InfoTest : public CliTest {};

TEST_F(InfoTest, PrintsTheSevenFieldsWithMultiLineFieldsKeptTogether) {
  const std::string account = WriteAccount("CHECK1.CKB", {});
  // The CR LF inside the address must come out as a second line, indented to the column where the
  // values start. The last field is empty, and its label is printed all the same.
  AccountInfoFields fields = {"First Street Bank", "12 Elm Street\r\nSpringfield", "555-0100",
                              "0042-7788", "Checking", "0.25", ""};
  ASSERT_TRUE(AccountInfoFile(platform::SystemFileSystem(), fields).Save(account));

  const CliResult result = Run({"info", account});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out,
            "Financial Institution: First Street Bank\n"
            "Address:               12 Elm Street\n"
            "                       Springfield\n"
            "Phone:                 555-0100\n"
            "Account #:             0042-7788\n"
            "Account Type:          Checking\n"
            "Interest Rate:         0.25\n"
            "Notes:                 \n");
}

TEST_F(InfoTest, AMissingOrDamagedInformationFileIsReportedAndLeftAlone) {
  const std::string account = WriteAccount("CHECK1.CKB", {});
  // An account that never had its sheet filled in: an answer, in the tool's own words.
  CliResult result = Run({"info", account});
  // Status 1 means the account is there but has no sheet; status 2, below, means the question
  // could not be answered at all.
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "tallyfold-cli: The account " + account + " has no information sheet.\n");
  EXPECT_FALSE(fs::exists(InfoFilePath(account)));  // the program would create it; the tool not
  // Without the account either there is nothing to answer about.
  const std::string nowhere = folder.Path("CHECK9.CKB");
  result = Run({"info", nowhere});
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err, "tallyfold-cli: Unable to open account " + nowhere + ".\n");

  // The data stops after the single 'x', so the reader's check of the byte count fails. The file
  // must hold exactly these bytes afterwards: info neither repairs nor replaces it.
  const std::vector<unsigned char> damaged = {8, 0, 0, 0, 'A', 'C', 'C', 'T', 'I', 'N', 'F', 'O',
                                              0xCD, 0xAB, 0x11, 0xEF, 200, 0, 0, 0, 'x'};
  WriteBytes(InfoFilePath(account), damaged);
  result = Run({"info", account});
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.err.find("Number of bytes read is not correct"), std::string::npos);
  EXPECT_EQ(ReadBytes(InfoFilePath(account)), damaged);
}

// The account lies in CKdata, the data folder named to the options, because an account elsewhere
// is not guarded.
class PasswordTest : public CliTest {
 protected:
  // Used both to store the password in SetProgramPassword and by the tool to check it, so the two
  // sides agree. Setting failRandom makes its random source fail.
  tallyfold::testing::FakeCrypto fakeCrypto;
  std::string account;

  void SetUp() override {
    crypto = &fakeCrypto;
    // The folder has to exist before the account file is written into it.
    fs::create_directories(folder.root() / "CKdata");
    account = WriteAccount("CKdata/CHECK1.CKB",
                           {MakeRecord(2014, 1, 2, "", "Paycheck", 0, 100.0)});
    // An empty sheet is enough for info to end with status 0. Without one it would end with 1, and
    // the loops over EveryCommand that expect 0 would fail.
    AccountInfoFields none;
    AccountInfoFile(platform::SystemFileSystem(), none).Save(account);
  }

  // The program's own options file, as it writes it when the user sets a password.
  void SetProgramPassword(const char* password) {
    // A null password still writes an options file, one that holds no password; that differs from
    // having no options file at all. The ASSERT checks return from the function on failure, so it
    // must stay void.
    fs::create_directories(folder.root() / "CKoptions");
    tallyfold::testing::FakeAlerts alerts;
    DateConverter dates(clock, alerts);
    OptionsFile options(platform::SystemFileSystem(), alerts, fakeCrypto, dates);
    options.LoadOptions((folder.root() / "CKoptions" / "Options.dta").string(),
                        (folder.root() / "CKdata").string());
    if (password != nullptr) {
      ASSERT_TRUE(options.SetPassword(password));
    }
    ASSERT_TRUE(options.SaveOptions(""));
  }
};

// The lists carry no password option; a caller that needs one appends it. The bank file is written
// again at each call. The commands run one after another on the same account, so import, which
// would add to it, is not among them.
const std::vector<std::vector<std::string>> EveryCommand(const std::string& account) {
  // A statement beside the account with one transaction the account does not hold.
  const std::string bank = (std::filesystem::path(account).parent_path() / "bank.qif").string();
  const std::string text = "!Type:Bank\nD01/05/2014\nT-4.00\nPTea\n^\n";
  tallyfold::testing::WriteBytes(bank, std::vector<unsigned char>(text.begin(), text.end()));
  return {{"show", account},   {"export", account}, {"balance", account, "0"},
          {"check", account},  {"info", account},   {"import-preview", account, bank},
          {"report", account}};
}

TEST_F(PasswordTest, WithoutAProgramPasswordNothingIsAsked) {
  SetProgramPassword(nullptr);
  // Being called at all is the failure: this terminal records it and gives no password.
  terminal = [](const char*, char*, std::size_t, std::size_t&) -> bool {
    ADD_FAILURE() << "asked for a password";
    return false;
  };
  for (const auto& args : EveryCommand(account)) {
    EXPECT_EQ(Run(args).status, 0) << args[0];
  }
  // The second round has no options file at all, which must leave the account as open as a file
  // without a password.
  fs::remove_all(folder.root() / "CKoptions");
  for (const auto& args : EveryCommand(account)) {
    EXPECT_EQ(Run(args).status, 0) << args[0];
  }
}

TEST_F(PasswordTest, EveryCommandNeedsTheRightPassword) {
  SetProgramPassword("Sesame1");
  // input is the whole of standard input for one run, line end included.
  struct Case {
    const char* what;
    std::string input;
    bool allowed;
  };
  // Only the line end is dropped, as LF or CR LF; case and length count. "Sesame1xyz" begins with
  // the right password, so it would pass if input were cut to seven characters. The last case has
  // no line to read, which must not count as an empty password that is let in.
  const Case cases[] = {
      {"the password", "Sesame1\n", true},
      {"the password with CR LF", "Sesame1\r\n", true},
      {"another case", "sesame1\n", false},
      {"a prefix", "Sesame\n", false},
      {"nothing", "\n", false},
      {"longer than a password can be", "Sesame1xyz\n", false},
      {"no line at all", "", false},
  };
  for (const auto& c : cases) {
    // args is a copy, because the option is appended to it.
    for (auto args : EveryCommand(account)) {
      SCOPED_TRACE(std::string(c.what) + " / " + args[0]);
      standardInput = c.input;
      args.push_back("--password-stdin");
      const CliResult result = Run(args);
      if (c.allowed) {
        EXPECT_EQ(result.status, 0) << result.err;
      } else {
        // A refusal must come before any of the account is printed. The loop checks only the start
        // of the error line; the exact words for a wrong password are checked once, below.
        EXPECT_EQ(result.status, 2);
        EXPECT_TRUE(result.out.empty());
        EXPECT_NE(result.err.find("tallyfold-cli: "), std::string::npos);
      }
    }
  }
  standardInput = "wrong\n";
  EXPECT_EQ(Run({"check", account, "--password-stdin"}).err,
            ErrorLine("The password you entered is not correct."));
}

TEST_F(PasswordTest, ThePasswordIsAskedAtTheTerminalWhenThereIsOne) {
  SetProgramPassword("Sesame1");
  std::string prompt;
  // The callback fills the buffer, sets the length without a terminating zero, 7 for "Sesame1",
  // and returns true when it has a password. It holds prompt by reference, so prompt must outlive
  // the run.
  terminal = [&prompt](const char* text, char* buffer, std::size_t capacity, std::size_t& length) {
    prompt = text;
    std::strncpy(buffer, "Sesame1", capacity);
    length = 7;
    return true;
  };
  EXPECT_EQ(Run({"check", account}).status, 0);
  EXPECT_EQ(prompt, "Password: ");

  terminal = nullptr;  // a script without a terminal must say how to give the password
  const CliResult result = Run({"check", account});
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.err.find("--password-stdin"), std::string::npos);
}

// The account file in the data folder, named by a path that goes round about to it, is the
// same file and is guarded the same.
TEST_F(PasswordTest, AnotherPathToTheSameAccountFileIsGuardedToo) {
  SetProgramPassword("Sesame1");
  const fs::path data = fs::path(account).parent_path();
  const std::string name = fs::path(account).filename().string();
  std::vector<std::string> paths = {
      (data / "." / name).string(),
      (data / ".." / "CKdata" / name).string(),
      (data / ".." / "ckdata" / name).string(),
      (data / ".." / "CKdata." / name).string(),  // the same folder where trailing dots go
  };
  std::error_code linkError;
  const fs::path link = folder.root() / "elsewhere";
  // Making a link can be refused by the system. The error code keeps that from throwing, and the
  // link is then left out of the paths.
  fs::create_directory_symlink(data, link, linkError);
  if (!linkError) paths.push_back((link / name).string());  // a link to the data folder
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    if (!fs::exists(path)) continue;  // a system whose names are case-sensitive
    // The wrong password shows that the path is guarded, the right one that the account can still
    // be opened through it.
    standardInput = "wrong\n";
    EXPECT_EQ(Run({"check", path, "--password-stdin"}).status, 2);
    standardInput = "Sesame1\n";
    EXPECT_EQ(Run({"check", path, "--password-stdin"}).status, 0);
  }
}

TEST_F(PasswordTest, AnOptionsFileThatCannotBeReadRefusesEveryCommand) {
  SetProgramPassword("Sesame1");
  // The fault is limited to the options file, so the account itself stays readable and the refusal
  // can only come from the options.
  tallyfold::testing::FaultyFileSystem held(platform::SystemFileSystem());
  held.onlyPath = (folder.root() / "CKoptions" / "Options.dta").string();
  held.heldElsewhere = true;
  terminal = [](const char*, char*, std::size_t, std::size_t&) -> bool {
    ADD_FAILURE() << "asked for a password it cannot check";
    return false;
  };
  for (const auto& args : EveryCommand(account)) {
    const CliResult result = RunWith(held, args);
    EXPECT_EQ(result.status, 2) << args[0];
    EXPECT_NE(result.err.find("cannot read"), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "") << args[0];
  }
}

// The program's options say a password guards the account, in a form the tool cannot check:
// a block of another form, or the earlier form when no digest of it can be made. The tool
// refuses, in the program's own words, and changes nothing.
TEST_F(PasswordTest, AGuardThatCannotBeCheckedRefusesEveryCommand) {
  SetProgramPassword("Sesame1");
  const std::string optionsPath = (folder.root() / "CKoptions" / "Options.dta").string();
  std::vector<unsigned char> unknown = ReadBytes(optionsPath);
  // The file is 813 bytes followed by a block of 76. The size is asserted first so that index 813,
  // changed next, is the first byte of that block.
  ASSERT_EQ(unknown.size(), 813u + 76u);
  unknown[813] = 'Q';  // another function's name
  OptionsRecord earlier = DefaultOptionsRecord();
  const char password[] = "Sesame1";
  // The earlier form stores a password byte less the key byte at the same place, keeping the low
  // eight bits; places past the password's end are scrambled zeros. 'S' is 83, so a key byte of 3
  // would store 80.
  for (std::size_t i = 0; i < EarlierPasswordSize; ++i) {
    const auto plain = static_cast<std::uint8_t>(i < sizeof password ? password[i] : 0);
    earlier.earlierPassword[i] = static_cast<char>(plain - OptionsScrambleKey[i]);
  }
  // This field is scrambled in the file as well, so the default record's plain value is scrambled
  // before the bytes are taken.
  ScrambleRecentAccount(earlier.mostRecentAccount);
  std::vector<unsigned char> earlierBytes(sizeof earlier);
  std::memcpy(earlierBytes.data(), &earlier, sizeof earlier);

  terminal = [](const char*, char*, std::size_t, std::size_t&) -> bool {
    ADD_FAILURE() << "asked for a password it cannot check";
    return false;
  };
  struct Case {
    const char* what;
    // A reference, so the two byte vectors must outlive the cases.
    const std::vector<unsigned char>& bytes;
    bool failRandom;
    std::string message;
  };
  const Case cases[] = {
      {"a block of another form", unknown, false,
       "Tallyfold cannot use its settings file " + optionsPath +
           ": the start-up password in it is stored in a form this version does not "
           "recognise. The file is left as it is."},
      {"an earlier-form password without a digest", earlierBytes, true,
       "Tallyfold could not prepare the check of its start-up password from the settings file " +
           optionsPath + ", so it cannot start. The file is left as it is: start Tallyfold "
           "again."},
  };
  for (const Case& c : cases) {
    // The file is written anew for each case, and only the second case makes the random source
    // fail; the first is refused for its block alone.
    WriteBytes(optionsPath, c.bytes);
    fakeCrypto.failRandom = c.failRandom;
    for (const auto& args : EveryCommand(account)) {
      SCOPED_TRACE(std::string(c.what) + " / " + args[0]);
      const CliResult result = Run(args);
      EXPECT_EQ(result.status, 2);
      EXPECT_EQ(result.err, ErrorLine(c.message));
      EXPECT_EQ(result.out, "");
    }
    // After all the commands the file is the same, so a refused earlier form was not converted on
    // the way.
    EXPECT_EQ(ReadBytes(optionsPath), c.bytes);
  }
  // The earlier form with a working random source is checked like any password.
  fakeCrypto.failRandom = false;
  // The file on disk is still the earlier form from the last case above, so that case must stay
  // last.
  standardInput = "Sesame1\n";
  EXPECT_EQ(Run({"check", account, "--password-stdin"}).status, 0);
  standardInput = "Sesame2\n";
  EXPECT_EQ(Run({"check", account, "--password-stdin"}).status, 2);
}

TEST_F(PasswordTest, AnAccountOutsideTheDataFolderIsNotGuarded) {
  SetProgramPassword("Sesame1");
  const std::string copy = (folder.root() / "CHECK1.CKB").string();
  // The bytes are the same as those of the guarded account; only the place differs, and the guard
  // goes by the place.
  fs::copy_file(account, copy);
  EXPECT_EQ(Run({"check", copy}).status, 0);
}

}  // namespace
}  // namespace tallyfold::cli

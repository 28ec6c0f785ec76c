// Faults of the drive in every save the program makes, taken the way a user takes it: the
// register committing a row, the Account Info dialog, the password commands, closing the
// program (the options), and Export. Each fault hits the file being saved through the file
// port: a disk that is full at the first write or fills up in the middle of the file, a folder
// where no file may be created, the file held open by another program, and the drive pulled
// out between creating the new file and writing it. Every case must leave the old file byte
// for byte as it was, tell the user, keep the unsaved changes for the next save, and let the
// next save succeed once the fault is gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "features/export_command.h"
#include "features/password_commands.h"
#include "accounts/account_info_dialog.h"
#include "dialogs/dialog_templates.h"
#include "store/account_file.h"
#include "store/account_info.h"
#include "store/data_locations.h"
#include "store/options.h"
#include "store/safe_file_writer.h"
#include "store/serializer.h"
#include "support/fake_alerts.h"
#include "support/fake_crypto.h"
#include "support/fake_dialogs.h"
#include "support/fake_grid.h"
#include "support/test_files.h"
#include "values/fixed_text.h"

namespace tallyfold {
namespace {

using testing::FakeAlerts;
using testing::FakeCrypto;
using testing::FaultyFileSystem;
using testing::FileExists;
using testing::FixedClock;
using testing::PressButton;
using testing::ReadBytes;
using testing::RegisterSession;
using testing::ScriptedDialogRunner;
using testing::TempFolder;
using testing::TypeInto;
using Bytes = std::vector<unsigned char>;

enum class Fault { DiskFullAtFirstWrite, DiskFullInTheMiddle, ReadOnlyFolder, HeldOpen, DriveGone };

struct FaultCase {
  Fault fault;
  const char* name;
};

void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.name; }

const FaultCase Faults[] = {
    {Fault::DiskFullAtFirstWrite, "DiskFullAtTheFirstWrite"},
    {Fault::DiskFullInTheMiddle, "DiskFullInTheMiddleOfTheFile"},
    {Fault::ReadOnlyFolder, "FolderReadOnly"},
    {Fault::HeldOpen, "FileHeldOpenByAnotherProgram"},
    {Fault::DriveGone, "DriveGoneBetweenOpenAndWrite"},
};

// Points one fault at one file (and its temporary file). A file held open is held for real,
// through the machine's own file port, as a reader such as tallyfold-cli holds it.
class Injector {
 public:
  explicit Injector(FaultyFileSystem& files) : m_files(files) {}

  // newSize: about how large the new content is, so a disk can fill up halfway through it.
  void Arm(Fault fault, const std::string& target, std::size_t newSize) {
    Heal();
    m_files.onlyPath = target;
    switch (fault) {
      case Fault::DiskFullAtFirstWrite:
        m_files.failWriteNumber = m_files.writes + 1;
        break;
      case Fault::DiskFullInTheMiddle:
        m_files.freeBytes = newSize / 2;
        break;
      case Fault::ReadOnlyFolder:
        m_files.failCreate = true;
        break;
      case Fault::HeldOpen:
        m_holder = platform::SystemFileSystem().Open(target, platform::FileAccess::Read,
                                                     platform::FileShare::ShareRead,
                                                     platform::FileDisposition::OpenExisting);
        ASSERT_NE(m_holder, nullptr) << target;
        break;
      case Fault::DriveGone:
        m_files.driveGoesAfterCreate = true;
        break;
    }
  }

  void Heal() {
    m_files.Heal();
    m_holder.reset();
  }

 private:
  FaultyFileSystem& m_files;
  std::unique_ptr<platform::FileHandle> m_holder;
};

std::vector<std::string> TextsOf(const std::vector<Alert>& shown) {
  std::vector<std::string> texts;
  for (const Alert& box : shown) texts.push_back(box.text);
  return texts;
}

class SaveFaults : public ::testing::TestWithParam<FaultCase> {
 protected:
  Fault fault() const { return GetParam().fault; }

  // What the person is told when an account's save fails: a folder where nothing may be
  // created is said to be one; every other fault, a file held open by another program among
  // them, keeps the full-disk text.
  std::string AccountSaveMessage() const {
    if (fault() == Fault::ReadOnlyFolder) {
      return "Cannot save Checkbook data because the drive or folder is write-protected or you "
             "do not have permission to write to it.\nRemove the write protection or move "
             "Tallyfold to a folder you can write to, and then try again.";
    }
    return "Cannot save Checkbook data because there is not enough free disk space.\nDelete "
           "files to free disk space and then try again.";
  }

  // The old file is exactly as it was. Only a pulled drive may leave the temporary file
  // behind (it could not be removed while the drive was away); nothing reads it, and the
  // next save of the file replaces it.
  void ExpectOldFileWhole(const std::string& target, const Bytes& before) const {
    EXPECT_EQ(ReadBytes(target), before) << target;
    if (fault() != Fault::DriveGone) {
      EXPECT_FALSE(FileExists(SafeFileWriter::TempPathFor(target))) << target;
    }
  }
};

// ---- the account file: the register commits a row ----------------------------------------

TEST_P(SaveFaults, TheAccountWhenTheRegisterCommitsARow) {
  RegisterSession s;
  Injector faults(s.files);
  // Large enough that the save takes three writes of the file port: the disk that fills up
  // halfway fails the second one.
  std::vector<TransactionRecord> records = testing::Checks(20000);
  // Amounts whose balances stay displayable, and numbers of the register's four digits.
  for (std::size_t i = 0; i < records.size(); ++i) {
    records[i].payment = 1.25;
    SetFieldText(records[i].numText, std::to_string(1000 + i % 9000));
    records[i].numValue = static_cast<std::uint16_t>(1000 + i % 9000);
  }
  s.Open(records);
  ASSERT_TRUE(s.account.accountOpen);
  s.Click(2, 3);
  s.Erase();
  s.Type("Groceries");
  s.Down();
  ASSERT_TRUE(s.Boxes().empty()) << TextsOf(s.Boxes())[0];
  ASSERT_FALSE(s.NeedsSaving());
  const std::string infoPath = InfoFilePath(s.path);
  const Bytes before = ReadBytes(s.path);
  const Bytes infoBefore = ReadBytes(infoPath);
  ASSERT_FALSE(infoBefore.empty());

  faults.Arm(fault(), s.path, before.size());
  s.Click(5, 3);
  s.Erase();
  s.Type("Rent");
  s.Down();

  ExpectOldFileWhole(s.path, before);
  EXPECT_EQ(ReadBytes(infoPath), infoBefore);
  ASSERT_EQ(s.BoxTexts(), std::vector<std::string>{AccountSaveMessage()});
  EXPECT_EQ(s.Boxes()[0].caption, "Error Saving File");
  EXPECT_TRUE(s.NeedsSaving());
  EXPECT_EQ(s.Cell(5, 3), "Rent");  // the register still shows what was typed

  // The fault is gone: the next row the user leaves saves both changes, and the register
  // goes on taking edits.
  faults.Heal();
  s.Click(8, 3);
  s.Erase();
  s.Type("Power");
  s.Down();
  EXPECT_EQ(s.Boxes().size(), 1u) << TextsOf(s.Boxes()).back();
  EXPECT_FALSE(s.NeedsSaving());
  EXPECT_FALSE(FileExists(SafeFileWriter::TempPathFor(s.path)));
  const std::vector<std::string> saved = s.SavedDescriptions();
  ASSERT_EQ(saved.size(), s.Descriptions().size());
  EXPECT_EQ(saved, s.Descriptions());
  EXPECT_EQ(std::count(saved.begin(), saved.end(), "Rent"), 1);
  EXPECT_EQ(std::count(saved.begin(), saved.end(), "Power"), 1);
  EXPECT_EQ(std::count(saved.begin(), saved.end(), "Groceries"), 1);
}

// ---- the information file: the Account Info dialog, then the save of the account ---------

TEST_P(SaveFaults, TheInformationSheetAfterItsDialog) {
  RegisterSession s;
  Injector faults(s.files);
  s.Open(testing::Checks(40));
  // Opening the account reads its sheet, as the account commands do.
  AccountInfoFile(s.files, s.account.info).LoadSaved(s.path);
  s.account.writtenInfo = s.account.info;
  s.account.writtenInfoPath = s.path;
  s.account.info[AccountInfoInstitution] = "First Harbor Bank";
  s.account.info[AccountInfoAccountNumber] = "0042-118-7";
  ASSERT_TRUE(SaveAccount(s.account, s.dataFile, s.alerts, s.reg->focusedRow()));
  const std::string infoPath = InfoFilePath(s.path);
  const Bytes infoBefore = ReadBytes(infoPath);
  const Bytes accountBefore = ReadBytes(s.path);

  // File > Account Info: the user types two fields and presses OK; the command then saves
  // the account, which writes the sheet after the account file.
  ScriptedDialogRunner dialogs;
  dialogs.Next({TypeInto(AccountInfoEditIds[AccountInfoPhone], "(555) 010-7777"),
                TypeInto(AccountInfoEditIds[AccountInfoNotes], "Safe box 12\r\nKey at home"),
                PressButton(IdOk)});
  AccountInfoDialog dialog(s.account.info);
  ASSERT_EQ(dialogs.RunModal(dialog), IdOk);
  faults.Arm(fault(), infoPath, infoBefore.size() + 40);
  EXPECT_FALSE(SaveAccount(s.account, s.dataFile, s.alerts, s.reg->focusedRow()));

  ExpectOldFileWhole(infoPath, infoBefore);
  EXPECT_EQ(ReadBytes(s.path), accountBefore);
  EXPECT_EQ(s.alerts.OnlyCaption(), "Error Saving File");
  EXPECT_EQ(s.alerts.OnlyText(), AccountSaveMessage());
  EXPECT_TRUE(s.NeedsSaving());  // closing the program saves again, or asks
  EXPECT_EQ(s.account.info[AccountInfoPhone], "(555) 010-7777");

  // The fault is gone: the next save, here the register committing a row, writes the sheet.
  faults.Heal();
  s.Click(3, 3);
  s.Erase();
  s.Type("Insurance");
  s.Down();
  EXPECT_EQ(s.Boxes().size(), 1u) << TextsOf(s.Boxes()).back();
  EXPECT_FALSE(s.NeedsSaving());
  EXPECT_FALSE(FileExists(SafeFileWriter::TempPathFor(infoPath)));
  AccountInfoFields read;
  AccountInfoFile(platform::SystemFileSystem(), read).LoadSaved(s.path);
  EXPECT_EQ(read[AccountInfoInstitution], "First Harbor Bank");
  EXPECT_EQ(read[AccountInfoPhone], "(555) 010-7777");
  EXPECT_EQ(read[AccountInfoNotes], "Safe box 12\r\nKey at home");
  const auto saved = s.SavedDescriptions();
  EXPECT_EQ(std::count(saved.begin(), saved.end(), "Insurance"), 1);
}

// ---- the options file: the password commands and closing the program ---------------------

class OptionsRig {
 public:
  OptionsRig() {
    EXPECT_TRUE(locations.Initialize(folder.root().string(), platform::SystemFileSystem()));
    options.LoadOptions(locations.OptionsPath(), locations.DataFolder());
    accountPath = locations.AccountSlot(1);
  }

  std::unique_ptr<OptionsFile> Restart() {
    auto next = std::make_unique<OptionsFile>(platform::SystemFileSystem(), alerts, crypto, dates);
    next->LoadOptions(locations.OptionsPath(), locations.DataFolder());
    return next;
  }

  void Entry(const std::string& text) {
    dialogs.Next({TypeInto(IdPasswordEdit, text), PressButton(IdOk)});
  }
  void Change(const std::string& oldText, const std::string& newText) {
    dialogs.Next({TypeInto(IdPasswordEdit, oldText), TypeInto(IdNewPasswordEdit, newText),
                  PressButton(IdOk)});
  }

  TempFolder folder;
  FakeAlerts alerts;
  FakeCrypto crypto;
  FixedClock clock{2026, 12, 20};
  DateConverter dates{clock, alerts};
  FaultyFileSystem files{platform::SystemFileSystem()};
  DataLocations locations;
  OptionsFile options{files, alerts, crypto, dates};
  ScriptedDialogRunner dialogs;
  std::string accountPath;
  PasswordCommands commands{options, alerts, dialogs, [this] { return accountPath; }};
};

TEST_P(SaveFaults, TheOptionsWhenAPasswordCommandSavesThem) {
  OptionsRig rig;
  Injector faults(rig.files);
  const std::string path = rig.locations.OptionsPath();
  const std::string notSaved =
      "Tallyfold could not save the password settings. The password was not changed.";
  const std::size_t withPassword = OptionsFileWithPasswordSize;

  struct Step {
    const char* what;
    int id;
    std::function<void()> script;
    const char* success;
    const char* before;  // the password before the command (nullptr: none)
    const char* after;   // the password once the command succeeded (nullptr: none)
  };
  const Step steps[] = {
      {"create", 1035, [&] { rig.Entry("Tide42"); rig.Entry("Tide42"); }, PasswordSetText,
       nullptr, "Tide42"},
      {"change", 1036, [&] { rig.Change("Tide42", "Reef77"); rig.Entry("Reef77"); },
       NewPasswordSetText, "Tide42", "Reef77"},
      {"remove", 1037, [&] { rig.Entry("Reef77"); }, PasswordRemovedText, "Reef77", nullptr},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    const Bytes before = ReadBytes(path);
    rig.alerts.shown.clear();
    faults.Arm(fault(), path, withPassword);
    step.script();
    rig.commands.PasswordCommand(step.id);

    ExpectOldFileWhole(path, before);
    ASSERT_FALSE(rig.alerts.shown.empty());
    EXPECT_EQ(rig.alerts.shown.back().text, notSaved);
    EXPECT_EQ(rig.alerts.shown.back().caption, "Password Protect");
    for (const std::string& text : TextsOf(rig.alerts.shown)) EXPECT_NE(text, step.success);
    // A write that failed says so first; a file that could not be created only the above.
    std::vector<std::string> told = TextsOf(rig.alerts.shown);
    std::erase(told, std::string(RemovePasswordQuestion));
    if (fault() == Fault::ReadOnlyFolder) {
      EXPECT_EQ(told, std::vector<std::string>{notSaved});
    } else {
      EXPECT_EQ(told, (std::vector<std::string>{
                          "An error occured while trying to write to the file.", notSaved}));
    }
    // The password in force is still the one before the command, in memory and on disk.
    const std::unique_ptr<OptionsFile> restarted = rig.Restart();
    for (OptionsFile* options : {&rig.options, restarted.get()}) {
      if (step.before == nullptr) {
        EXPECT_FALSE(options->HasPassword());
      } else {
        EXPECT_TRUE(options->VerifyPassword(step.before));
      }
    }

    // The fault is gone: the same command succeeds.
    faults.Heal();
    rig.alerts.shown.clear();
    step.script();
    rig.commands.PasswordCommand(step.id);
    EXPECT_EQ(TextsOf(rig.alerts.shown).back(), step.success);
    EXPECT_FALSE(FileExists(SafeFileWriter::TempPathFor(path)));
    const std::unique_ptr<OptionsFile> next = rig.Restart();
    if (step.after == nullptr) {
      EXPECT_FALSE(next->HasPassword());
    } else {
      EXPECT_TRUE(next->VerifyPassword(step.after));
    }
  }
}

// Closing the program writes the options (date format, window, most recent account). When
// that fails the settings stay in memory and the next save writes them; a file that cannot
// even be created is not reported (nothing of the user's records is at stake there).
TEST_P(SaveFaults, TheOptionsWhenTheProgramCloses) {
  OptionsRig rig;
  Injector faults(rig.files);
  const std::string path = rig.locations.OptionsPath();
  ASSERT_TRUE(rig.options.SaveOptions(rig.accountPath));
  const Bytes before = ReadBytes(path);

  rig.dates.SetDateFormat(2);
  rig.options.SetWindowRect(10, 20, 1024, 700);
  faults.Arm(fault(), path, before.size());
  EXPECT_FALSE(rig.options.SaveOptions(rig.locations.AccountSlot(4)));

  ExpectOldFileWhole(path, before);
  if (fault() == Fault::ReadOnlyFolder) {
    EXPECT_TRUE(rig.alerts.shown.empty());
  } else {
    EXPECT_EQ(rig.alerts.OnlyText(), "An error occured while trying to write to the file.");
    EXPECT_EQ(rig.alerts.OnlyCaption(), "Error: DATAFILEOUTPUT::Write");
  }
  EXPECT_EQ(rig.options.WindowWidth(), 1024);

  faults.Heal();
  ASSERT_TRUE(rig.options.SaveOptions(rig.locations.AccountSlot(4)));
  EXPECT_FALSE(FileExists(SafeFileWriter::TempPathFor(path)));
  auto next = rig.Restart();
  EXPECT_EQ(next->record().dateFormat, 2);
  EXPECT_EQ(next->WindowWidth(), 1024);
  EXPECT_EQ(next->WindowHeight(), 700);
  EXPECT_EQ(next->MostRecentAccount(), rig.locations.AccountSlot(4));
}

// ---- Export ------------------------------------------------------------------------------

class FakeSaveAs final : public SaveAsDialog {
 public:
  bool Ask(const SaveAsRequest&, std::string& path) override {
    path = answer;
    return !answer.empty();
  }
  std::string answer;
};

TEST_P(SaveFaults, TheExportFile) {
  TempFolder folder;
  FakeAlerts alerts;
  FixedClock clock{2026, 12, 20};
  DateConverter dates{clock, alerts};
  FaultyFileSystem files{platform::SystemFileSystem()};
  Injector faults(files);
  TransactionList list;
  for (const TransactionRecord& record :
       {testing::MakeRecord(2026, 11, 1, "", "OPENING BALANCE", 0, 500, true),
        testing::MakeRecord(2026, 11, 30, "", "Paycheck", 0, 1200),
        testing::MakeRecord(2026, 12, 2, "7", "Rent", 700, 0)}) {
    *list.AppendBlank()->record = record;
  }
  list.RecomputeBalances();
  ExportRange range;
  ScriptedDialogRunner dialogs;
  FakeSaveAs saveAs;
  const std::string expected =
      "\t11/30/26\t\tPaycheck\t\t1200.00\t1700.00\r\n\t12/02/26\t7\tRent\t700.00\t\t1000.00\r\n";
  auto run = [&] {
    dialogs.Next({PressButton(IdOk)});  // All
    return RunExport(range, list, dates, alerts, dialogs, saveAs, files, folder.Path(""));
  };

  // Over an older export of that name, which the user confirmed replacing.
  const std::string old = folder.Path("December.txt");
  const Bytes before = {'o', 'l', 'd', '\r', '\n'};
  testing::WriteBytes(old, before);
  saveAs.answer = old;
  faults.Arm(fault(), old, expected.size());
  EXPECT_EQ(run(), 0);
  ExpectOldFileWhole(old, before);
  EXPECT_EQ(alerts.OnlyText(), "Tallyfold could not write the export file " + old + ".");
  EXPECT_EQ(alerts.OnlyCaption(), "Export Range");

  // Under a new name: no file of that name appears at all.
  if (fault() != Fault::HeldOpen) {
    alerts.shown.clear();
    faults.Heal();
    const std::string fresh = folder.Path("January.txt");
    saveAs.answer = fresh;
    faults.Arm(fault(), fresh, expected.size());
    EXPECT_EQ(run(), 0);
    EXPECT_FALSE(FileExists(fresh));
    if (fault() != Fault::DriveGone) {
      EXPECT_FALSE(FileExists(SafeFileWriter::TempPathFor(fresh)));
    }
    EXPECT_EQ(alerts.OnlyCaption(), "Export Range");
  }

  // The fault is gone: the same export succeeds and leaves nothing beside the file.
  faults.Heal();
  alerts.shown.clear();
  saveAs.answer = old;
  EXPECT_EQ(run(), 1);
  EXPECT_TRUE(alerts.shown.empty());
  const Bytes written = ReadBytes(old);
  EXPECT_EQ(std::string(written.begin(), written.end()), expected);
  EXPECT_FALSE(FileExists(SafeFileWriter::TempPathFor(old)));
}

INSTANTIATE_TEST_SUITE_P(EveryFault, SaveFaults, ::testing::ValuesIn(Faults),
                         [](const ::testing::TestParamInfo<FaultCase>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
}  // namespace tallyfold

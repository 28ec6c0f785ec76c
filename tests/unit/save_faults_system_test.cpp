// The machine's own file port under faults it can be made to show for real: the file held
// open by another handle (a reader such as tallyfold-cli, or a program that keeps it to
// itself), a temporary file that cannot be created (its name taken by a folder, which stops
// root as well), a folder whose permissions forbid new files, and a full disk. The same tests
// run natively over the POSIX port and as a Windows program under Wine over the Win32 port.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "features/export_command.h"
#include "dialogs/dialog_templates.h"
#include "store/account_file.h"
#include "store/account_info.h"
#include "store/data_file.h"
#include "store/options.h"
#include "store/safe_file_writer.h"
#include "support/fake_alerts.h"
#include "support/fake_crypto.h"
#include "support/fake_dialogs.h"
#include "support/test_files.h"

#ifndef _WIN32
#include <unistd.h>

#include <cerrno>
#endif

namespace tallyfold {
namespace {

using testing::FakeAlerts;
using testing::FileExists;
using testing::ReadBytes;
using Bytes = std::vector<unsigned char>;

class FixedSaveAs final : public SaveAsDialog {
 public:
  explicit FixedSaveAs(std::string path) : m_path(std::move(path)) {}
  bool Ask(const SaveAsRequest&, std::string& path) override {
    path = m_path;
    return true;
  }

 private:
  std::string m_path;
};

// One of the program's saves, run over the system's file port in a folder of its own.
struct SavePath {
  const char* name;
  std::string fileName;
  const char* caption;  // of the message the user gets; nullptr when the save says nothing
  // Runs the save; true when it reported success.
  std::function<bool(const std::string& folder, FakeAlerts& alerts)> save;
};

std::vector<SavePath> SavePaths() {
  platform::FileSystem& files = platform::SystemFileSystem();
  return {
      {"account", "CHECK1.CKB", "Error Saving File",
       [&files](const std::string& folder, FakeAlerts& alerts) {
         AccountState account;
         account.header = testing::MakeHeader("Household");
         *account.list.AppendBlank()->record =
             testing::MakeRecord(2026, 12, 1, "101", "Rent", 700, 0);
         account.accountOpen = true;
         account.currentAccountPath = folder + "CHECK1.CKB";
         account.writtenInfoPath = account.currentAccountPath;  // only the account file
         account.unsavedChanges = true;
         // The sheet counts as written when its file exists; make sure it does.
         AccountInfoFile(files, account.writtenInfo).Save(account.currentAccountPath);
         DataFile file(files, alerts);
         const bool saved = SaveAccount(account, file, alerts);
         EXPECT_EQ(account.unsavedChanges, !saved);
         return saved;
       }},
      {"information", "CHECK1I.CKB", nullptr,
       [&files](const std::string& folder, FakeAlerts&) {
         AccountInfoFields fields;
         fields[AccountInfoInstitution] = "First Harbor Bank";
         return AccountInfoFile(files, fields).Save(folder + "CHECK1.CKB");
       }},
      {"options", "Options.dta", "Error: DATAFILEOUTPUT::Write",
       [&files](const std::string& folder, FakeAlerts& alerts) {
         testing::FakeCrypto crypto;
         testing::FixedClock clock{2026, 12, 20};
         DateConverter dates(clock, alerts);
         OptionsFile options(files, alerts, crypto, dates);
         // The options as loaded at start-up, without writing them there.
         const std::string path = folder + "Options.dta";
         options.LoadOptions(path, folder);
         alerts.shown.clear();
         options.SetWindowRect(0, 0, 1024, 700);
         return options.SaveOptions(folder + "CHECK1.CKB");
       }},
      {"export", "December.txt", "Export Range",
       [&files](const std::string& folder, FakeAlerts& alerts) {
         testing::FixedClock clock{2026, 12, 20};
         DateConverter dates(clock, alerts);
         TransactionList list;
         *list.AppendBlank()->record = testing::MakeRecord(2026, 12, 1, "101", "Rent", 700, 0);
         list.RecomputeBalances();
         ExportRange range;
         testing::ScriptedDialogRunner dialogs;
         dialogs.Next({testing::PressButton(IdOk)});
         FixedSaveAs saveAs(folder + "December.txt");
         return RunExport(range, list, dates, alerts, dialogs, saveAs, files, folder) == 1;
       }},
  };
}

class SaveFaultsSystemPort : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = (temp.root() / "files").string() + platform::PathSeparator;
    std::filesystem::create_directories(folder);
  }

  // The old file, a whole one the program wrote, to be kept through the fault.
  Bytes PutOldFile(const SavePath& path) {
    FakeAlerts quiet;
    EXPECT_TRUE(path.save(folder, quiet)) << path.name;
    const std::string target = folder + path.fileName;
    Bytes old = ReadBytes(target);
    if (path.fileName == "Options.dta") {
      old.at(24) = 0x80;  // a valid file with another window width than the save writes
    } else {
      old.push_back('\n');  // differs from anything the save writes
    }
    testing::WriteBytes(target, old);
    return old;
  }

  void ExpectRefused(const SavePath& path, const Bytes& before, FakeAlerts& alerts) {
    const std::string target = folder + path.fileName;
    EXPECT_EQ(ReadBytes(target), before) << path.name;
    if (path.caption != nullptr && std::string(path.name) != "options") {
      ASSERT_EQ(alerts.shown.size(), 1u) << path.name;
      EXPECT_EQ(alerts.shown[0].caption, path.caption) << path.name;
    }
  }

  testing::TempFolder temp;
  std::string folder;
};

// Another handle on the file keeps it from being replaced: on Windows the handle lacks
// FILE_SHARE_DELETE (a sharing violation); natively the port's lock says the same.
TEST_F(SaveFaultsSystemPort, AFileHeldOpenByAnotherHandleIsNotReplaced) {
  struct Holder {
    const char* what;
    platform::FileAccess access;
    platform::FileShare share;
  };
  const Holder holders[] = {
      {"a reader that shares reading", platform::FileAccess::Read, platform::FileShare::ShareRead},
      {"a program that keeps the file to itself", platform::FileAccess::ReadWrite,
       platform::FileShare::Exclusive},
  };
  for (const SavePath& path : SavePaths()) {
    for (const Holder& holder : holders) {
      SCOPED_TRACE(std::string(path.name) + ", " + holder.what);
      const Bytes before = PutOldFile(path);
      const std::string target = folder + path.fileName;
      FakeAlerts alerts;
      {
        auto held = platform::SystemFileSystem().Open(target, holder.access, holder.share,
                                                      platform::FileDisposition::OpenExisting);
        ASSERT_NE(held, nullptr);
        EXPECT_FALSE(path.save(folder, alerts));
        if (std::string(path.name) == "options") {
          // A handle that shares nothing keeps the options from being read at start-up as
          // well: a file that cannot be read is never written over, and no box is shown.
          const bool unreadable = holder.share == platform::FileShare::Exclusive;
          if (unreadable) {
            EXPECT_TRUE(alerts.shown.empty());
          } else {
            EXPECT_EQ(alerts.OnlyCaption(), "Error: DATAFILEOUTPUT::Write");
          }
        }
      }
      ExpectRefused(path, before, alerts);
      EXPECT_FALSE(FileExists(SafeFileWriter::TempPathFor(target)));
      // Once the other handle is gone the save goes through.
      FakeAlerts later;
      EXPECT_TRUE(path.save(folder, later));
      EXPECT_TRUE(later.shown.empty());
      EXPECT_NE(ReadBytes(target), before);
    }
  }
}

// The program keeps an account to itself, but a reader that shares the file may hold it for a
// moment (the automatic backup copying it on its own thread, a virus scanner): the program's
// open waits for that reader instead of failing. One that keeps holding it still refuses.
TEST_F(SaveFaultsSystemPort, AReaderHoldingTheFileForAMomentDoesNotKeepTheProgramOut) {
  const std::string target = folder + "HELD.CKB";
  testing::WriteBytes(target, Bytes(128, 'x'));
  platform::FileSystem& files = platform::SystemFileSystem();
  auto reader = files.Open(target, platform::FileAccess::Read, platform::FileShare::ShareAll,
                           platform::FileDisposition::OpenExisting);
  ASSERT_NE(reader, nullptr);
  std::thread letGo([&reader] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    reader.reset();
  });
  auto program = files.Open(target, platform::FileAccess::ReadWrite,
                            platform::FileShare::Exclusive, platform::FileDisposition::OpenExisting);
  letGo.join();
  EXPECT_NE(program, nullptr);
#ifdef _WIN32
  // A reader that stays is a file in use: the program's open is refused.
  program.reset();
  auto stays = files.Open(target, platform::FileAccess::Read, platform::FileShare::ShareAll,
                          platform::FileDisposition::OpenExisting);
  ASSERT_NE(stays, nullptr);
  EXPECT_EQ(files.Open(target, platform::FileAccess::ReadWrite, platform::FileShare::Exclusive,
                       platform::FileDisposition::OpenExisting),
            nullptr);
#endif
}

// The temporary file cannot be created: a folder already has its name. That refuses root as
// well as anyone, on every system, as a read-only folder or a full folder would.
TEST_F(SaveFaultsSystemPort, ATemporaryFileThatCannotBeCreatedLeavesTheOldFile) {
  for (const SavePath& path : SavePaths()) {
    SCOPED_TRACE(path.name);
    const Bytes before = PutOldFile(path);
    const std::string target = folder + path.fileName;
    const std::string tempPath = SafeFileWriter::TempPathFor(target);
    std::filesystem::create_directory(tempPath);
    FakeAlerts alerts;
    EXPECT_FALSE(path.save(folder, alerts));
    EXPECT_EQ(ReadBytes(target), before);
    EXPECT_TRUE(std::filesystem::is_directory(tempPath));  // not touched either
    if (std::string(path.name) == "options") {
      EXPECT_TRUE(alerts.shown.empty());  // a file that cannot be created is not reported
    } else {
      ExpectRefused(path, before, alerts);
    }
    std::filesystem::remove(tempPath);
    FakeAlerts later;
    EXPECT_TRUE(path.save(folder, later));
    EXPECT_NE(ReadBytes(target), before);
  }
}

// A folder whose permissions forbid new files.
TEST_F(SaveFaultsSystemPort, AReadOnlyFolderLeavesTheOldFile) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows ignores the read-only attribute of a folder; the refused create is "
                  "covered by ATemporaryFileThatCannotBeCreatedLeavesTheOldFile";
#else
  if (::geteuid() == 0) {
    GTEST_SKIP() << "running as root, whom folder permissions do not stop; the refused create "
                    "is covered by ATemporaryFileThatCannotBeCreatedLeavesTheOldFile";
  }
  namespace fs = std::filesystem;
  for (const SavePath& path : SavePaths()) {
    SCOPED_TRACE(path.name);
    const Bytes before = PutOldFile(path);
    fs::permissions(folder, fs::perms::owner_write | fs::perms::group_write |
                                fs::perms::others_write,
                    fs::perm_options::remove);
    FakeAlerts alerts;
    EXPECT_FALSE(path.save(folder, alerts));
    fs::permissions(folder, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(ReadBytes(folder + path.fileName), before);
    EXPECT_FALSE(FileExists(SafeFileWriter::TempPathFor(folder + path.fileName)));
    if (std::string(path.name) != "options") ExpectRefused(path, before, alerts);
  }
#endif
}

// The temporary file lives beside its target under a name of the program's own that is never
// longer than the target's name, so it fits wherever the target fits.
TEST(SafeFileWriterTemporary, IsAShortNameOfItsOwnInTheTargetsFolder) {
  const std::string sep(1, platform::PathSeparator);
  const std::string folder = "top" + sep + "CKdata" + sep;
  const std::string names[] = {"CHECK1.CKB", "CHECK1I.CKB", "Options.dta", "December.txt",
                               std::string(255, 'n'), "a.txt", "ab", "x"};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const std::string temporary = SafeFileWriter::TempPathFor(folder + name);
    ASSERT_EQ(temporary.compare(0, folder.size(), folder), 0);
    const std::string own = temporary.substr(folder.size());
    EXPECT_EQ(own.find_first_of("\\/"), std::string::npos);
    EXPECT_LE(own.size(), name.size());
    EXPECT_GE(own.size(), std::min<std::size_t>(name.size(), 11));
    EXPECT_NE(own, name);
    if (name.size() >= 3) { EXPECT_EQ(own.substr(0, 3), "~tf"); }
    EXPECT_EQ(SafeFileWriter::TempPathFor(folder + name), temporary);  // the same every time
  }
  // Different targets in one folder get different temporary files.
  EXPECT_NE(SafeFileWriter::TempPathFor(folder + "CHECK1.CKB"),
            SafeFileWriter::TempPathFor(folder + "CHECK1I.CKB"));
  EXPECT_NE(SafeFileWriter::TempPathFor(folder + "CHECK1.CKB"),
            SafeFileWriter::TempPathFor(folder + "CHECK2.CKB"));
  // A target whose own name is what the temporary name would be is never written over.
  for (const char* name : {"~", "~t", "~tf", "~TF"}) {
    SCOPED_TRACE(name);
    const std::string temporary = SafeFileWriter::TempPathFor(folder + name);
    EXPECT_EQ(temporary.size(), folder.size() + std::strlen(name));
    EXPECT_NE(temporary.substr(folder.size()), name);
    EXPECT_EQ(temporary[folder.size()], '_');
  }
}

// A folder below root whose path, with a file name of nameLength characters after it, is
// exactly length characters long. Made of folders of at most 100 characters.
std::string FolderForPathLength(const std::filesystem::path& root, std::size_t nameLength,
                                std::size_t length) {
  std::string folder = root.string() + platform::PathSeparator;
  const std::size_t wanted = length - nameLength;
  EXPECT_LT(folder.size() + 2, wanted) << "the temporary folder is too deep for this test";
  while (folder.size() < wanted) {
    std::size_t part = std::min<std::size_t>(wanted - folder.size() - 1, 100);
    if (wanted - folder.size() - (part + 1) == 1) --part;  // leave room for one more folder
    folder += std::string(part, 'd') + platform::PathSeparator;
    std::filesystem::create_directory(folder);
  }
  EXPECT_EQ(folder.size(), wanted);
  return folder;
}

#ifdef _WIN32
// The system's path limit is 259 characters. Every file the program writes saves at every
// length up to it: the temporary file beside it is never the one that does not fit.
TEST(SaveAtThePathLimit, EveryFileSavesAtEveryLengthUpToTheSystemsLimit) {
  for (const SavePath& path : SavePaths()) {
    // Saving an account writes its information file too, whose name is one character longer:
    // the program opens no account whose information file would not fit.
    const std::size_t longest = std::string(path.name) == "account" ? 258 : 259;
    for (std::size_t length = 245; length <= longest; ++length) {
      SCOPED_TRACE(std::string(path.name) + " at " + std::to_string(length) + " characters");
      testing::TempFolder temp;
      const std::string folder = FolderForPathLength(temp.root(), path.fileName.size(), length);
      const std::string target = folder + path.fileName;
      ASSERT_EQ(target.size(), length);
      FakeAlerts alerts;
      EXPECT_TRUE(path.save(folder, alerts));
      EXPECT_TRUE(alerts.shown.empty()) << alerts.shown[0].text;
      EXPECT_TRUE(FileExists(target));
      EXPECT_FALSE(FileExists(SafeFileWriter::TempPathFor(target)));
      // And again over the file it wrote.
      FakeAlerts again;
      EXPECT_TRUE(path.save(folder, again));
      EXPECT_TRUE(again.shown.empty());
    }
  }
}

#else
// Natively a file name may have 255 characters: a save of a file with the longest name works.
TEST(SaveAtThePathLimit, AFileWithTheLongestNameSaves) {
  testing::TempFolder temp;
  for (std::size_t length = 245; length <= 255; ++length) {
    SCOPED_TRACE(length);
    const std::string target = temp.Path(std::string(length, 'n'));
    SafeFileWriter writer(platform::SystemFileSystem());
    ASSERT_TRUE(writer.Open(target));
    EXPECT_TRUE(writer.Write("saved", 5));
    EXPECT_TRUE(writer.Commit());
    EXPECT_EQ(ReadBytes(target), (Bytes{'s', 'a', 'v', 'e', 'd'}));
    EXPECT_FALSE(FileExists(SafeFileWriter::TempPathFor(target)));
  }
  // A whole account save at the longest account path: the account file and its information
  // file, one character longer, at the limit of 259.
  const std::string path = FolderForPathLength(temp.root(), 10, 258) + "CHECK1.CKB";
  AccountState account;
  account.header = testing::MakeHeader("Long");
  *account.list.AppendBlank()->record = testing::MakeRecord(2026, 12, 1, "101", "Rent", 700, 0);
  account.accountOpen = true;
  account.currentAccountPath = path;
  FakeAlerts alerts;
  DataFile file(platform::SystemFileSystem(), alerts);
  EXPECT_TRUE(SaveAccount(account, file, alerts));
  EXPECT_TRUE(alerts.shown.empty());
  EXPECT_TRUE(FileExists(path));
  EXPECT_TRUE(FileExists(InfoFilePath(path)));
}
#endif

// An account at the limit itself would open and then never save, its information file being
// one character too long for the system: it is refused as it is opened.
TEST(SaveAtThePathLimit, AnAccountWhoseInformationFileCannotFitIsNotOpened) {
  testing::TempFolder temp;
  const std::string folder = FolderForPathLength(temp.root(), 10, 259);
  const std::string path = folder + "CHECK1.CKB";
  testing::WriteBytes(path, testing::AccountBytes(testing::MakeHeader("Deep"), {}));
  FakeAlerts alerts;
  DataFile file(platform::SystemFileSystem(), alerts);
  AccountHeader header{};
  TransactionList list;
  EXPECT_FALSE(LoadAccount(path, header, list, file, alerts));
  ASSERT_EQ(alerts.shown.size(), 1u);
  EXPECT_EQ(alerts.shown[0].text, "Unable to open account " + path + ".");
  EXPECT_EQ(alerts.shown[0].caption, "File Read Error");
}
#ifndef _WIN32
// A full disk, for real: the port reports the system's error for the write that failed.
TEST(SaveFaultsSystemPortDevices, AWriteToAFullDeviceFailsWithItsError) {
  platform::FileSystem& files = platform::SystemFileSystem();
  auto full = files.Open("/dev/full", platform::FileAccess::ReadWrite,
                         platform::FileShare::ShareRead, platform::FileDisposition::OpenExisting);
  if (full == nullptr) GTEST_SKIP() << "this machine has no /dev/full";
  const char bytes[128] = {};
  EXPECT_FALSE(full->Write(bytes, sizeof bytes));
  EXPECT_EQ(files.LastError(), static_cast<std::uint32_t>(ENOSPC));
}
#endif

}  // namespace
}  // namespace tallyfold

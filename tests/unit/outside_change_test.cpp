// A change another program makes to the open account's files is never written over: every
// kind of save (a row left, undo, redo, import, rename, the information sheet) first finds
// it, writes nothing, says so, loads the account as the file now holds it and puts the row
// being typed back on the screen; a rename or a sheet edit is then made again over what was
// loaded and saved; a removed file is said so and saved again only when the
// person wants it. Also: a save that changes nothing leaves the file alone, and a save the
// drive refuses says why.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "import/import_apply.h"
#include "register/description_index.h"
#include "register/row_texts.h"
#include "register/undo_commands.h"
#include "accounts/account_commands.h"
#include "dialogs/dialog_templates.h"
#include "store/account_info.h"
#include "store/outside_change.h"
#include "support/fake_crypto.h"
#include "support/fake_dialogs.h"
#include "support/fake_grid.h"
#include "support/memory_file_system.h"
#include "support/test_files.h"
#include "values/fixed_text.h"

namespace tallyfold {
namespace {

using testing::AccountBytes;
using testing::Checks;
using testing::MakeHeader;
using testing::MakeRecord;
using testing::PressButton;
using testing::ReadBytes;
using testing::TypeInto;
using testing::WriteBytes;
using Bytes = std::vector<unsigned char>;

class OutsideChangeTest : public ::testing::Test, public testing::RegisterSession {
 public:
  testing::FakeCrypto crypto;
  DataLocations locations;
  OptionsFile options{files, alerts, crypto, dates};
  testing::ScriptedDialogRunner dialogs;
  AccountCommands commands{account, *reg, dataFile, alerts, dates, dialogs, locations,
                           options, crypto, {}};
  UndoCommands undo{account, *reg, grid, dataFile, alerts, dates};

  // The account as the program opens it: its files are remembered and the history armed.
  void OpenAccount(const std::vector<TransactionRecord>& records) {
    Open(records);
    LoadAccountInformation(account, files, alerts);
    account.history.Arm(account, records.size());
  }

  // Another program (tallyfold-cli, a sync tool, a second copy) writes the account: the
  // records given, under the name given.
  Bytes ChangeOutside(const std::vector<TransactionRecord>& records,
                      const std::string& name = "Household") {
    Bytes bytes = AccountBytes(MakeHeader(name), records);
    WriteBytes(path, bytes);
    return bytes;
  }

  std::string ChangedMessage() const {
    return "The account " + path +
           " was changed outside Tallyfold. Tallyfold has loaded it again; the row you were "
           "typing is still on screen.";
  }

  // The records in memory but the register's blank new row.
  std::vector<std::string> MemoryDescriptions() const {
    std::vector<std::string> descriptions;
    for (const TransactionRecord& record : Records()) {
      if (!HasDate(record)) continue;
      descriptions.emplace_back(FieldText(record.description));
    }
    return descriptions;
  }

  void Retype(int row, int field, const std::string& text) {
    Click(row, field);
    Erase();
    Type(text);
  }
};

// The five checks of the account and one deposit another program added to it.
std::vector<TransactionRecord> WithOutsideDeposit() {
  std::vector<TransactionRecord> records = Checks(5);
  records.push_back(MakeRecord(2013, 1, 20, "", "Outside deposit", 0, 75));
  return records;
}

TEST_F(OutsideChangeTest, EachKindOfSaveLoadsTheChangedFileInsteadOfWritingOverIt) {
  struct Case {
    const char* kind;
    std::function<void(OutsideChangeTest&)> before;  // done and saved before the change
    std::function<void(OutsideChangeTest&)> save;    // the save that meets the change
  };
  const std::vector<Case> cases = {
      {"undo", [](OutsideChangeTest& t) { t.Retype(1, DescriptionField, "Rent"); t.Up(); },
       [](OutsideChangeTest& t) { EXPECT_TRUE(t.undo.Undo()); }},
      {"redo",
       [](OutsideChangeTest& t) {
         t.Retype(1, DescriptionField, "Rent");
         t.Up();
         t.undo.Undo();
       },
       [](OutsideChangeTest& t) { EXPECT_TRUE(t.undo.Redo()); }},
      {"import", nullptr,
       [](OutsideChangeTest& t) {
         bank::ApplyImport(t.account, t.dataFile, t.alerts,
                           {MakeRecord(2013, 1, 9, "", "Bank fee", 2, 0)});
         t.reg->ReloadIfChangedOutside();  // as the main window does after the import
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    OpenAccount(Checks(5));
    if (c.before) c.before(*this);
    alerts.shown.clear();
    const Bytes outside = ChangeOutside(WithOutsideDeposit());

    c.save(*this);

    EXPECT_EQ(ReadBytes(path), outside);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, ChangedMessage());
    EXPECT_EQ(Boxes()[0].caption, "Account Changed");
    EXPECT_EQ(MemoryDescriptions(),
              (std::vector<std::string>{"Check 1", "Check 2", "Check 3", "Check 4", "Check 5",
                                        "Outside deposit"}));
    EXPECT_EQ(FieldText(account.header.accountName), "Household");
    EXPECT_EQ(EndingBox(), "15.00");  // 75.00 in, 10.00 + ... + 14.00 out, as the file says
    // The history was taken from the files as they were: it starts over.
    EXPECT_FALSE(account.history.CanUndo());
    EXPECT_FALSE(account.history.CanRedo());
    EXPECT_FALSE(NeedsSaving());

    // The next change is saved over the file as it now is: both are kept.
    Retype(1, DescriptionField, "After");
    Up();
    EXPECT_EQ(Boxes().size(), 1u);
    const std::vector<std::string> saved = SavedDescriptions();
    EXPECT_NE(std::find(saved.begin(), saved.end(), "Outside deposit"), saved.end());
    EXPECT_NE(std::find(saved.begin(), saved.end(), "After"), saved.end());
  }
}

// A rename or an edit of the information sheet that meets a change made outside is not lost:
// after the account is loaded again it is made again over what was loaded, and saved with
// the other program's change. What the other program changed as well keeps its text.
TEST_F(OutsideChangeTest, ARenameThatMeetsAChangeIsMadeAgainOverTheLoadedAccount) {
  struct Case {
    const char* what;
    std::string outsideName;  // the name the other program left
    std::string savedName;
  };
  const std::vector<Case> cases = {
      {"the other program kept the name", "Household", "Joint"},
      {"the other program renamed it too", "Shared", "Shared"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenAccount(Checks(5));
    alerts.shown.clear();
    ChangeOutside(WithOutsideDeposit(), c.outsideName);
    dialogs.Next({TypeInto(IdRenameNewName, "Joint"), PressButton(IdOk)});

    commands.RenameAccount();

    EXPECT_EQ(BoxTexts(), std::vector<std::string>{ChangedMessage()});
    AccountHeader saved{};
    const Bytes bytes = ReadBytes(path);
    ASSERT_GE(bytes.size(), sizeof saved);
    std::memcpy(&saved, bytes.data(), sizeof saved);
    EXPECT_EQ(FieldText(saved.accountName), c.savedName);
    EXPECT_EQ(FieldText(account.header.accountName), c.savedName);
    EXPECT_EQ(SavedDescriptions(),
              (std::vector<std::string>{"Check 1", "Check 2", "Check 3", "Check 4", "Check 5",
                                        "Outside deposit"}));
    EXPECT_FALSE(NeedsSaving());
  }
}

TEST_F(OutsideChangeTest, ASheetEditThatMeetsAChangeIsMadeAgainOverTheLoadedAccount) {
  struct Case {
    const char* what;
    std::string outsidePhone;  // empty: the other program left the sheet alone
    std::string outsideInstitution;
    std::string savedPhone, savedInstitution;
  };
  const std::vector<Case> cases = {
      {"only the records changed", "", "", "555-0100", "First Bank"},
      {"another field of the sheet changed", "555-0199", "", "555-0199", "First Bank"},
      {"the same field changed", "", "Harbor Credit Union", "555-0100", "Harbor Credit Union"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenAccount(Checks(5));
    account.info[AccountInfoPhone] = "555-0100";
    ASSERT_TRUE(SaveAccount(account, dataFile, alerts, reg->focusedRow()));
    alerts.shown.clear();
    ChangeOutside(WithOutsideDeposit());
    if (!c.outsidePhone.empty() || !c.outsideInstitution.empty()) {
      AccountInfoFields theirs = account.info;
      if (!c.outsidePhone.empty()) theirs[AccountInfoPhone] = c.outsidePhone;
      if (!c.outsideInstitution.empty()) theirs[AccountInfoInstitution] = c.outsideInstitution;
      ASSERT_TRUE(AccountInfoFile(platform::SystemFileSystem(), theirs).Save(path));
    }
    // File > Account Info: the person types the institution and presses OK.
    const AccountInfoFields before = account.info;
    account.info[AccountInfoInstitution] = "First Bank";

    commands.SaveAccountInformation(before);

    EXPECT_EQ(BoxTexts(), std::vector<std::string>{ChangedMessage()});
    AccountInfoFields saved;
    AccountInfoFile(platform::SystemFileSystem(), saved).LoadSaved(path);
    EXPECT_EQ(saved[AccountInfoInstitution], c.savedInstitution);
    EXPECT_EQ(saved[AccountInfoPhone], c.savedPhone);
    EXPECT_EQ(account.info, saved);
    EXPECT_EQ(SavedDescriptions(),
              (std::vector<std::string>{"Check 1", "Check 2", "Check 3", "Check 4", "Check 5",
                                        "Outside deposit"}));
    EXPECT_FALSE(NeedsSaving());
  }
}

// The row being typed is put back as it was typed, not committed, over the record it was
// changing (or in the blank new row for a new transaction); leaving it saves it with the
// other program's change.
TEST_F(OutsideChangeTest, TheRowBeingTypedIsPutBackAndLeavingItSavesBothChanges) {
  struct Case {
    const char* what;
    std::function<void(OutsideChangeTest&)> type;
    std::vector<std::string> savedAtLast;
  };
  const std::vector<Case> cases = {
      {"an edit of a record",
       [](OutsideChangeTest& t) { t.Retype(2, DescriptionField, "Typed here"); },
       {"Check 1", "Check 2", "Typed here", "Check 4", "Check 5", "Outside deposit"}},
      {"a new transaction",
       [](OutsideChangeTest& t) {
         t.CtrlEnd();
         t.Down();  // the blank new row
         t.Type("01/25/13");
         t.Tab();
         t.Tab();
         t.Type("Typed here");
         t.Tab();
         t.Type("5.00");
       },
       {"Check 1", "Check 2", "Check 3", "Check 4", "Check 5", "Outside deposit",
        "Typed here"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenAccount(Checks(5));
    alerts.shown.clear();
    c.type(*this);
    const Bytes outside = ChangeOutside(WithOutsideDeposit());

    Up();  // leaves the row: its save meets the change

    EXPECT_EQ(ReadBytes(path), outside);
    ASSERT_EQ(BoxTexts(), std::vector<std::string>{ChangedMessage()});
    // On screen as typed, in the focused row; in memory the file's records only.
    const int row = FocusedRow();
    ASSERT_GE(row, 0);
    EXPECT_EQ(Cell(row, DescriptionField), "Typed here");
    EXPECT_EQ(MemoryDescriptions(),
              (std::vector<std::string>{"Check 1", "Check 2", "Check 3", "Check 4", "Check 5",
                                        "Outside deposit"}));
    EXPECT_TRUE(NeedsSaving());
    EXPECT_EQ(undo.UndoMenuText(), "&Undo Typing\tCtrl+Z");

    Up();  // commits the row put back
    EXPECT_EQ(SavedDescriptions(), c.savedAtLast);
    EXPECT_EQ(Boxes().size(), 1u);
  }
}

// On FAT a write time moves in steps of 2 seconds: a same-size change within them leaves
// size and time as they were. The header and the records the save replaces are still compared.
TEST_F(OutsideChangeTest, ASameSizeChangeThatKeepsTheWriteTimeIsFoundByTheHeaderOrTheRecord) {
  struct Case {
    const char* what;
    std::string name;
    std::vector<TransactionRecord> records;
  };
  std::vector<TransactionRecord> edited = Checks(5);
  SetFieldText(edited[2].description, "Changed elsewhere");
  const std::vector<Case> cases = {
      {"renamed", "Joint", Checks(5)},
      {"the record being edited changed", "Household", edited},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenAccount(Checks(5));
    alerts.shown.clear();
    const testing::ExactWriteTime time = testing::GetExactWriteTime(path);
    const Bytes outside = ChangeOutside(c.records, c.name);
    testing::SetExactWriteTime(path, time);
    ASSERT_TRUE(platform::SameStamp(files.Stamp(path), account.accountStamp));

    Retype(2, PaymentField, "99.00");
    Up();

    EXPECT_EQ(ReadBytes(path), outside);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{ChangedMessage()});
  }
}

TEST_F(OutsideChangeTest, ARemovedFileIsSavedAgainOnlyWhenThePersonWantsIt) {
  const std::string question =
      "The account file " + path +
      " is no longer there.\n\nDo you want Tallyfold to save it again with what is on screen?";
  for (const AlertResult answer : {AlertResult::No, AlertResult::Yes}) {
    SCOPED_TRACE(answer == AlertResult::Yes ? "Yes" : "No");
    OpenAccount(Checks(5));
    alerts.shown.clear();
    std::filesystem::remove(path);
    alerts.Answer(answer);

    Retype(2, DescriptionField, "Typed here");
    Up();

    ASSERT_EQ(BoxTexts(), std::vector<std::string>{question});
    EXPECT_EQ(Boxes()[0].buttons, AlertButtons::YesNo);
    EXPECT_EQ(MemoryDescriptions(),
              (std::vector<std::string>{"Check 1", "Check 2", "Typed here", "Check 4", "Check 5"}));
    if (answer == AlertResult::No) {
      EXPECT_FALSE(testing::FileExists(path));
      EXPECT_TRUE(NeedsSaving());
      EXPECT_TRUE(reg->LastSaveFailed());  // closing asks before it drops the change
    } else {
      EXPECT_EQ(SavedDescriptions(), MemoryDescriptions());
      EXPECT_FALSE(NeedsSaving());
    }
  }
}

// A row typed over with what it held already, then the program closed: the save finds
// nothing to write and leaves the file, its time included, as it was.
TEST_F(OutsideChangeTest, ASaveThatChangesNothingWritesNothing) {
  OpenAccount(Checks(5));
  const auto time = std::filesystem::last_write_time(path);
  const int creates = files.creates;
  Retype(2, DescriptionField, "Check 3");
  ASSERT_TRUE(NeedsSaving());

  EXPECT_TRUE(reg->CheckBeforeCommand());  // as closing the window does

  EXPECT_EQ(files.creates, creates);
  EXPECT_EQ(std::filesystem::last_write_time(path), time);
  EXPECT_FALSE(NeedsSaving());
  EXPECT_TRUE(Boxes().empty());
}

// A save the drive refuses says what happened: a folder or drive that refuses the new file
// is not a full disk. A refused final replace keeps the full-disk text: the file may only be
// held open by another program, which Windows reports as access denied too.
TEST(SaveRefusedTest, TheMessageNamesTheCauseByTheSystemsErrorCode) {
  const std::string refused =
      "Cannot save Checkbook data because the drive or folder is write-protected or you do "
      "not have permission to write to it.\nRemove the write protection or move Tallyfold to "
      "a folder you can write to, and then try again.";
  const std::string full =
      "Cannot save Checkbook data because there is not enough free disk space.\nDelete files "
      "to free disk space and then try again.";
  enum class Stage { CreatingTheNewFile, ReplacingTheOldOne };
  struct Case {
    const char* what;
    Stage stage;
    std::uint32_t code;
    const std::string& message;
  };
  constexpr Stage Create = Stage::CreatingTheNewFile;
  constexpr Stage Replace = Stage::ReplacingTheOldOne;
#ifdef _WIN32
  const std::vector<Case> cases = {{"access denied", Create, 5, refused},
                                   {"write-protected", Create, 19, refused},
                                   {"disk full", Create, 112, full},
                                   {"the old file held open: access denied", Replace, 5, full},
                                   {"the old file held open: sharing violation", Replace, 32,
                                    full}};
#else
  const std::vector<Case> cases = {{"access denied", Create, EACCES, refused},
                                   {"not permitted", Create, EPERM, refused},
                                   {"read-only file system", Create, EROFS, refused},
                                   {"disk full", Create, ENOSPC, full},
                                   {"input/output error", Create, EIO, full},
                                   {"the old file cannot be replaced", Replace, EACCES, full}};
#endif
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::MemoryFileSystem files;
    testing::FakeAlerts alerts;
    DataFile dataFile(files, alerts);
    const std::string path = "CHECK1.CKB";
    const Bytes before = AccountBytes(MakeHeader("Household"), Checks(2));
    files.files[path] = before;
    AccountState account;
    ASSERT_TRUE(LoadAccount(path, account.header, account.list, dataFile, alerts));
    account.currentAccountPath = path;
    account.accountOpen = true;
    account.list.head->record->payment = 1;
    (c.stage == Create ? files.failWritesWith : files.failReplacesWith) = c.code;

    EXPECT_FALSE(SaveAccount(account, dataFile, alerts));

    EXPECT_EQ(alerts.OnlyText(), c.message);
    EXPECT_EQ(alerts.OnlyCaption(), "Error Saving File");
    EXPECT_EQ(files.files[path], before);
    EXPECT_TRUE(account.unsavedChanges);
  }
}

// The history quick entry completes from is kept by the records each change touches; after
// any mix of commits, deletes, undos, redos, imports and reloads it answers exactly what an
// index built afresh from the list answers. Every record has a date of its own, so the most
// recent one is never a tie.
TEST_F(OutsideChangeTest, TheKeptDescriptionHistoryIsWhatAFreshBuildGivesAfterAnyChange) {
  const std::vector<std::string> names = {"Power Co", "power company", "Pharmacy", "Paycheck",
                                          "Rent",     "RENT",          "Rental car", "Gift",
                                          "Groceries", "Check 3"};
  const std::vector<std::string> prefixes = {"p",   "po",  "POWER CO", "power com", "pa", "ph",
                                             "r",   "ren", "rent",     "rental",    "g",  "gr",
                                             "c",   "check", "check 1", "z"};
  auto expectAsBuiltFresh = [&](const std::string& after) {
    SCOPED_TRACE(after);
    const DescriptionIndex& kept = reg->Descriptions();
    ASSERT_TRUE(kept.built());
    DescriptionIndex fresh;
    fresh.Rebuild(account.list);
    for (const std::string& prefix : prefixes) {
      EXPECT_EQ(kept.Complete(prefix), fresh.Complete(prefix)) << "prefix " << prefix;
    }
    for (const std::string& name : names) {
      const std::optional<DescriptionIndex::Latest> a = kept.Find(name);
      const std::optional<DescriptionIndex::Latest> b = fresh.Find(name);
      ASSERT_EQ(a.has_value(), b.has_value()) << name;
      if (!a) continue;
      EXPECT_EQ(a->description, b->description) << name;
      EXPECT_EQ(a->payment, b->payment) << name;
      EXPECT_EQ(a->deposit, b->deposit) << name;
    }
    EXPECT_EQ(kept.HighestCheckNumber(), fresh.HighestCheckNumber());
    EXPECT_EQ(kept.DistinctDescriptions(), fresh.DistinctDescriptions());
  };

  std::mt19937 random(20131217);
  auto pick = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  auto name = [&] { return names[static_cast<std::size_t>(pick(0, 9))]; };
  // Dates no record had: typed ones in 2014, imported ones in 2015, outside ones in 2016.
  int typedDay = 0;
  int importedDay = 0;
  int outsideDay = 0;
  auto typedDate = [&] {
    ++typedDay;
    return std::to_string(1 + (typedDay - 1) / 28) + "/" + std::to_string(1 + (typedDay - 1) % 28) +
           "/14";
  };
  auto leave = [&] {
    if (FocusedRow() > 0) {
      Up();
    } else {
      Down();
    }
  };

  OpenAccount(Checks(12));
  ASSERT_EQ(reg->Descriptions().Complete("ch"), "Check 12");  // the history is built
  for (int round = 0; round < 200; ++round) {
    const int action = pick(0, 99);
    const int row = pick(0, reg->lastShownRow());
    std::string what;
    if (action < 15) {
      what = "undo";
      if (!undo.Undo()) continue;
    } else if (action < 25) {
      what = "redo";
      if (!undo.Redo()) continue;
    } else if (Cell(row, DateField).empty()) {
      what = "the blank row dropped";
      Click(row, DateField);
      Up();
    } else if (action < 45) {
      what = "a description committed";
      Retype(row, DescriptionField, name());
      leave();
    } else if (action < 55) {
      what = "an amount committed";
      Retype(row, pick(0, 1) ? PaymentField : DepositField, std::to_string(pick(1, 99)) + ".50");
      leave();
    } else if (action < 65) {
      what = "a check number committed";
      Retype(row, NumField, std::to_string(pick(100, 140)));
      leave();
    } else if (action < 75 && typedDay < 12 * 28) {
      what = "a new transaction";
      Click(row, DateField);
      commands.NewTransaction();
      Type(typedDate());
      Tab();
      Tab();
      Type(name());
      Tab();
      Type("12.00");
      leave();
    } else if (action < 83) {
      what = "a delete";
      Click(row, DateField);
      commands.DeleteTransaction();
    } else if (action < 92 && importedDay < 300) {
      what = "an import";
      std::vector<TransactionRecord> statement;
      for (int i = pick(1, 4); i > 0; --i) {
        ++importedDay;
        statement.push_back(MakeRecord(2015, 1 + (importedDay - 1) / 28, 1 + (importedDay - 1) % 28,
                                       "", name(), pick(1, 50), 0));
      }
      const bank::ImportResult result = bank::ApplyImport(account, dataFile, alerts, statement);
      ASSERT_TRUE(result.saved);
      reg->RecordsJoined(result.added);  // as the window does when it shows them
      reg->RefreshRegister(true);
    } else if (outsideDay < 290) {
      what = "a reload";
      std::vector<TransactionRecord> records = SavedRecords();
      if (records.size() > 2) {
        const std::size_t at = static_cast<std::size_t>(pick(0, static_cast<int>(records.size()) - 1));
        SetFieldText(records[at].description, name());
        records.erase(records.begin() + pick(0, static_cast<int>(records.size()) - 1));
      }
      // One more record than the file had, so the change shows in its size.
      for (int added = 0; added < 2; ++added) {
        ++outsideDay;
        records.push_back(MakeRecord(2016, 1 + (outsideDay - 1) / 28, 1 + (outsideDay - 1) % 28,
                                     std::to_string(pick(150, 160)), name(), 0, 5));
      }
      ChangeOutside(records);
      // A save meets the change, and the account is loaded as the other program left it.
      ASSERT_FALSE(SaveAccount(account, dataFile, alerts, -1));
      ASSERT_TRUE(reg->ReloadIfChangedOutside());
    } else {
      continue;
    }
    expectAsBuiltFresh("round " + std::to_string(round) + ", after " + what);
    if (HasFailure()) return;
  }
}

// Typing completes to what the account holds after each kind of change; opening leaves the
// history to the first key that completes.
TEST_F(OutsideChangeTest, TypingCompletesToTheAccountAsEachChangeLeftIt) {
  struct Case {
    const char* change;
    std::function<void(OutsideChangeTest&)> act;
    const char* typed;
    const char* shown;
  };
  const std::vector<Case> cases = {
      {"open", nullptr, "ch", "Check 5"},
      {"an undo puts back the latest check",
       [](OutsideChangeTest& t) {
         t.Retype(4, DescriptionField, "Zebra Zoo");
         t.Up();
         ASSERT_EQ(t.reg->Descriptions().Complete("ch"), "Check 4");
         t.undo.Undo();
       },
       "ch", "Check 5"},
      {"an undo takes away a new description",
       [](OutsideChangeTest& t) {
         t.Retype(4, DescriptionField, "Zebra Zoo");
         t.Up();
         t.undo.Undo();
       },
       "ze", "ze"},
      {"a redo",
       [](OutsideChangeTest& t) {
         t.Retype(4, DescriptionField, "Zebra Zoo");
         t.Up();
         t.undo.Undo();
         t.undo.Redo();
       },
       "ze", "Zebra Zoo"},
      {"an import",
       [](OutsideChangeTest& t) {
         const bank::ImportResult result = bank::ApplyImport(
             t.account, t.dataFile, t.alerts, {MakeRecord(2013, 1, 9, "", "Bank fee", 2, 0)});
         t.reg->RecordsJoined(result.added);
         t.reg->RefreshRegister(true);
       },
       "ba", "Bank fee"},
      {"a reload that adds",
       [](OutsideChangeTest& t) {
         t.ChangeOutside(WithOutsideDeposit());
         t.reg->ReloadIfChangedOutside();
       },
       "out", "Outside deposit"},
      {"a reload that removes the latest check",
       [](OutsideChangeTest& t) {
         t.ChangeOutside(Checks(4));
         t.reg->ReloadIfChangedOutside();
       },
       "ch", "Check 4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    OpenAccount(Checks(5));
    if (c.act) {
      ASSERT_EQ(reg->Descriptions().Complete("ch"), "Check 5");  // built before the change
      c.act(*this);
    } else {
      EXPECT_FALSE(reg->Descriptions().built());
    }
    CtrlEnd();
    Down();  // the blank new row
    Type("1/20/13");
    Tab();
    Tab();
    Keys(c.typed);
    EXPECT_EQ(Cell(FocusedRow(), DescriptionField), c.shown);
    reg->CloseRegister();
  }
}

}  // namespace
}  // namespace tallyfold

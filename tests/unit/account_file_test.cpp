/*
 * Checks how account files are loaded, refused, saved and stepped through, using real files in a
 * temporary folder. Load stands in for opening an account: it fills the header and list, marks the
 * account open and remembers the file's stamp, and the save tests start from that state. Expected
 * files are built as raw bytes and compared whole, so a save has to reproduce the layout of a
 * 128-byte header followed by 128-byte records. Failures come from damaged bytes, a second handle
 * holding the file, or a faulty file system wrapped around the real one. The failure tests look at
 * the message, and also at whether the file, the list or the pending changes were left as they
 * should be.
 */
#include "store/safe_file_writer.h"
#include "store/account_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "store/diagnostic_log.h"
#include "store/outside_change.h"
#include "support/fake_alerts.h"
#include "support/test_files.h"
#include "values/fixed_text.h"

namespace tallyfold {
namespace {

using testing::AccountBytes;
using testing::FakeAlerts;
using testing::FaultyFileSystem;
using testing::MakeHeader;
using testing::MakeRecord;
using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

// file is built from files and alerts, so it has to be declared after both. Log lines go into log
// while a test runs, which lets tests check messages that are not shown in a box.
class AccountFileTest : public ::testing::Test {
 protected:
  TempFolder folder;
  FakeAlerts alerts;
  platform::FileSystem& files = platform::SystemFileSystem();
  DataFile file{files, alerts};
  AccountState account;
  std::vector<std::string> log;

  // The sink captures this fixture, so it must not stay installed after the test; TearDown takes
  // it out again.
  void SetUp() override {
    SetLogSink([this](const std::string& line) {
      log.push_back(line);
      return true;
    });
  }
  // An empty sink replaces the one that points here. Otherwise a line logged after this test would
  // be pushed into a destroyed vector.
  void TearDown() override { SetLogSink({}); }

  // Builds records that all differ, so a swapped or lost one shows in a byte comparison. The first
  // is an opening deposit of 1000; record i has the number 1000 + i and a payment of 12.34 + i.
  // Dates rise for up to twelve records (2 February, 3 March and so on), then the month starts
  // over. There is at least the opening record, even for a count of 0.
  std::vector<TransactionRecord> SomeRecords(int count) {
    std::vector<TransactionRecord> records;
    records.push_back(MakeRecord(2013, 1, 1, "", "OPENING BALANCE", 0, 1000.0, true));
    for (int i = 1; i < count; ++i) {
      records.push_back(MakeRecord(2013 + i / 365, 1 + (i % 12), 1 + (i % 28),
                                   std::to_string(1000 + i), "Groceries " + std::to_string(i),
                                   12.34 + i, 0));
    }
    return records;
  }

  // Writes the bytes directly and not through SaveAccount, so the loading tests do not depend on
  // saving being right.
  std::string WriteAccount(const std::string& name, const std::vector<TransactionRecord>& records) {
    const std::string path = folder.Path(name);
    WriteBytes(path, AccountBytes(MakeHeader("Household"), records));
    return path;
  }

  // As opening an account does: what the file looked like is remembered with it.
  bool Load(const std::string& path, AccountFileFacts* facts = nullptr) {
    // Facts are collected even when the caller wants none, because the stamp in them is needed
    // below to remember the file.
    AccountFileFacts own;
    if (facts == nullptr) facts = &own;
    const bool loaded = LoadAccount(path, account.header, account.list, file, alerts, facts);
    // Set on failure too, so an account that was refused is not left marked as open; SaveAccount
    // refuses to work without this flag.
    account.accountOpen = loaded;
    account.currentAccountPath = path;
    RememberAccountFile(account, facts->stamp);
    return loaded;
  }

  // Copies the records out of the linked list in list order, which lets them be compared with the
  // vector the file was made from.
  std::vector<TransactionRecord> ListRecords() const {
    std::vector<TransactionRecord> records;
    for (auto* n = account.list.head; n != nullptr; n = n->next) records.push_back(*n->record);
    return records;
  }
};

// Compares raw bytes, so text fields must match behind their terminators too. The sizes are
// compared first so that one length is valid for both, and empty vectors skip memcmp, whose
// pointers may not be null.
bool SameBytes(const std::vector<TransactionRecord>& a, const std::vector<TransactionRecord>& b) {
  return a.size() == b.size() &&
         (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof a[0]) == 0);
}

TEST_F(AccountFileTest, LoadsTheHeaderAndEveryRecordInOrder) {
  const auto records = SomeRecords(5);
  const std::string path = WriteAccount("CHECK1.CKB", records);
  AccountFileFacts facts;
  ASSERT_TRUE(Load(path, &facts));
  EXPECT_TRUE(alerts.shown.empty());
  EXPECT_EQ(FieldText(account.header.accountName), "Household");
  EXPECT_TRUE(SameBytes(ListRecords(), records));
  // The header is not counted: this file is 128 + 5 * 128 = 768 bytes long and holds five records.
  EXPECT_EQ(facts.recordCount, 5u);
  EXPECT_EQ(facts.trailingBytes, 0u);
}

TEST_F(AccountFileTest, AHeaderOnlyFileLoadsWithOneBlankRecord) {
  const std::string path = WriteAccount("CHECK1.CKB", {});
  ASSERT_TRUE(Load(path));
  ASSERT_EQ(account.list.size(), 1u);
  TransactionRecord blank;
  // memset clears any padding bytes as well, which the memcmp below also looks at.
  std::memset(&blank, 0, sizeof blank);
  // After a successful load the list has at least one row: a file with no records yields a single
  // record of zeros.
  EXPECT_EQ(std::memcmp(account.list.head->record, &blank, sizeof blank), 0);
}

TEST_F(AccountFileTest, TrailingBytesAreIgnoredAndGoneAfterTheNextSave) {
  const auto records = SomeRecords(3);
  const std::string path = folder.Path("CHECK1.CKB");
  auto bytes = AccountBytes(MakeHeader("Household"), records);
  // 50 bytes are less than one 128-byte record, so they are a remainder and not a damaged fourth
  // record.
  bytes.insert(bytes.end(), 50, 0xAB);
  WriteBytes(path, bytes);

  AccountFileFacts facts;
  ASSERT_TRUE(Load(path, &facts));
  EXPECT_EQ(facts.recordCount, 3u);
  EXPECT_EQ(facts.trailingBytes, 50u);
  EXPECT_TRUE(SameBytes(ListRecords(), records));

  ASSERT_TRUE(SaveAccount(account, file, alerts));
  // The save writes the header and the list, not a copy of the old file: 128 + 384 = 512 bytes,
  // without the 50.
  EXPECT_EQ(ReadBytes(path).size(), 128u + 3 * 128u);
}

TEST_F(AccountFileTest, RefusesFilesThatAreNotAccounts) {
  struct Case {
    const char* what;
    std::vector<unsigned char> bytes;
  };
  auto wrongType = AccountBytes(MakeHeader("x"), SomeRecords(2));
  // Only the first byte is changed. The size still fits a header and two records, so a check of
  // the size alone would accept this file.
  wrongType[0] = 0xFD;
  std::vector<unsigned char> shortHeader(100, 0);
  // The type byte is right here and the length of 100 is not, the opposite of the case above.
  shortHeader[0] = AccountFileType;
  const Case cases[] = {
      {"wrong type byte, size a multiple of 128", wrongType},
      {"empty file", {}},
      {"shorter than a header", shortHeader},
      {"one byte", {AccountFileType}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    alerts.shown.clear();
    const std::string path = folder.Path("bad.CKB");
    WriteBytes(path, c.bytes);
    EXPECT_FALSE(Load(path));
    EXPECT_EQ(alerts.OnlyText(), "This is not a Checkbook file or the file has been damaged.");
    EXPECT_EQ(alerts.OnlyCaption(), "File Type Error");
    // Refusing a file must not alter it, so the bytes are compared with those written.
    EXPECT_EQ(ReadBytes(path), c.bytes);
  }
}

TEST_F(AccountFileTest, AMissingOrLockedFileCannotBeOpened) {
  const std::string missing = folder.Path("CHECK7.CKB");
  EXPECT_FALSE(Load(missing));
  EXPECT_EQ(alerts.OnlyText(), "Unable to open account " + missing + ".");
  EXPECT_EQ(alerts.OnlyCaption(), "File Read Error");
  ASSERT_FALSE(log.empty());
  // Only the front part is compared, since the line goes on with the system's error number, which
  // can differ between platforms.
  EXPECT_NE(log.back().find("DataFile::OpenFileForReading: CreateFile: m_hFile -1, error "),
            std::string::npos);

  alerts.shown.clear();
  const std::string path = WriteAccount("CHECK1.CKB", SomeRecords(2));
  // The exclusive handle lasts as long as holder does, so it has to stay in scope across the Load
  // that is meant to fail.
  auto holder = files.Open(path, platform::FileAccess::ReadWrite, platform::FileShare::Exclusive,
                           platform::FileDisposition::OpenExisting);
  ASSERT_NE(holder, nullptr);
  EXPECT_FALSE(Load(path));
  EXPECT_EQ(alerts.OnlyCaption(), "File Read Error");
}

// A register holding blanks for records that could not be read would be saved over them.
TEST_F(AccountFileTest, AFileThatCannotBeReadWholeIsNotOpened) {
  const std::string path = WriteAccount("CHECK1.CKB", SomeRecords(3));
  FaultyFileSystem shrinking(files);
  // The file's size is reported 256 bytes too large, room for two more records, as if the file had
  // shrunk after it was measured. Reading then runs out after the third record.
  shrinking.extraSize = 2 * 128;
  DataFile shrinkingFile(shrinking, alerts);
  // Called directly because the fixture's Load goes through the normal file system.
  EXPECT_FALSE(LoadAccount(path, account.header, account.list, shrinkingFile, alerts));
  EXPECT_EQ(alerts.OnlyText(), "Unable to open account " + path + ".");
  EXPECT_EQ(alerts.OnlyCaption(), "File Read Error");
  // The three records that could be read must not stay in the list either; a load gives the whole
  // file or nothing.
  EXPECT_TRUE(account.list.IsEmpty());
}

// An amount that is not a number would show in every later balance and be saved back.
TEST_F(AccountFileTest, AnAmountThatIsNotANumberRefusesTheFileNamingItsTransaction) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    int index;  // in the records, 0 the first after the header
    double payment;
    double deposit;
  };
  // Between them the rows cover both amount fields, both signs, NaN and infinity, and the first
  // and last record, so a check that skips a field or stops one record early fails.
  const Case cases[] = {
      {"a payment that is not a number, first record", 0, nan, 0},
      {"a deposit that is not a number", 2, 0, nan},
      {"an infinite payment", 3, inf, 0},
      {"a deposit of minus infinity, last record", 4, 0, -inf},
      {"a negative NaN", 1, -nan, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    alerts.shown.clear();
    std::vector<TransactionRecord> records = SomeRecords(5);
    records[c.index].payment = c.payment;
    records[c.index].deposit = c.deposit;
    const std::string path = WriteAccount("CHECK1.CKB", records);
    const std::vector<unsigned char> before = ReadBytes(path);
    EXPECT_FALSE(Load(path));
    // The message counts transactions from 1, so a fault in records[0] is reported as transaction
    // 1.
    EXPECT_EQ(alerts.OnlyText(), "The account file " + path + " cannot be opened: transaction " +
                                     std::to_string(c.index + 1) +
                                     " has an amount that is not a number.");
    EXPECT_EQ(alerts.OnlyCaption(), "File Read Error");
    EXPECT_TRUE(account.list.IsEmpty());
    EXPECT_EQ(ReadBytes(path), before);
  }
  // The smallest finite amounts are numbers.
  std::vector<TransactionRecord> records = SomeRecords(3);
  // denorm_min is the smallest double above zero. It is finite, so a check that demanded normal
  // numbers would wrongly refuse it.
  records[1].payment = std::numeric_limits<double>::denorm_min();
  records[2].deposit = -std::numeric_limits<double>::denorm_min();
  alerts.shown.clear();
  EXPECT_TRUE(Load(WriteAccount("CHECK2.CKB", records)));
  EXPECT_TRUE(alerts.shown.empty());
}

// No typing makes an amount the register cannot show whole; one in a file (made by hand or
// damaged) is refused as an amount that is not a number is. Balances beyond the display, made
// of amounts within it, still open.
TEST_F(AccountFileTest, AnAmountBeyondWhatTheRegisterShowsRefusesTheFile) {
  // nextafter gives the very next double above the limit, about 0.0000001 more, so the test
  // catches a comparison that is off by the smallest possible step.
  const double justOver = std::nextafter(999999999.99, 1e10);
  struct Case {
    const char* what;
    int index;
    double payment;
    double deposit;
  };
  const Case cases[] = {
      {"a deposit of 1e300, first record", 0, 0, 1e300},
      {"a payment just over 999,999,999.99", 2, justOver, 0},
      {"a negative deposit just over in magnitude", 3, 0, -justOver},
      {"the largest double, last record", 4, std::numeric_limits<double>::max(), 0},
      {"a payment too large before a deposit that is not a number", 1, 1e10,
       std::numeric_limits<double>::quiet_NaN()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    alerts.shown.clear();
    std::vector<TransactionRecord> records = SomeRecords(5);
    records[c.index].payment = c.payment;
    records[c.index].deposit = c.deposit;
    const std::string path = WriteAccount("CHECK1.CKB", records);
    const std::vector<unsigned char> before = ReadBytes(path);
    EXPECT_FALSE(Load(path));
    // In the last row the payment is too large and the deposit is not a number, and the message
    // expected is the one for the deposit. Within one record, not being a number takes precedence
    // over being too large.
    const std::string kind = std::isnan(c.deposit) ? "is not a number." : "is too large.";
    EXPECT_EQ(alerts.OnlyText(), "The account file " + path + " cannot be opened: transaction " +
                                     std::to_string(c.index + 1) + " has an amount that " + kind);
    EXPECT_EQ(alerts.OnlyCaption(), "File Read Error");
    EXPECT_TRUE(account.list.IsEmpty());
    EXPECT_EQ(ReadBytes(path), before);
  }
  // The first bad record is named, whatever its fault.
  std::vector<TransactionRecord> records = SomeRecords(5);
  // Record 1 is too large and record 3 is infinite. The answer is transaction 2, so across records
  // the order in the file decides, not the kind of fault.
  records[1].deposit = 2e9;
  records[3].payment = std::numeric_limits<double>::infinity();
  alerts.shown.clear();
  EXPECT_FALSE(Load(WriteAccount("CHECK3.CKB", records)));
  EXPECT_NE(alerts.OnlyText().find("transaction 2 has an amount that is too large."),
            std::string::npos);

  // The largest amounts the register shows, and a balance far beyond them.
  records = SomeRecords(5);
  // The limit itself is allowed, in both directions. The negative payment raises the balance as a
  // deposit does, so the four amounts bring it to nearly four billion; only single amounts are
  // limited, not their sum.
  records[1].deposit = 999999999.99;
  records[2].payment = -999999999.99;
  for (int i = 3; i < 5; ++i) records[i].deposit = 999999999.99;
  alerts.shown.clear();
  EXPECT_TRUE(Load(WriteAccount("CHECK4.CKB", records)));
  EXPECT_TRUE(alerts.shown.empty());
}

TEST_F(AccountFileTest, PathsLongerThanTheBufferAreRefusedNotCut) {
  // Cutting the path to fit could make it name a different file, so a path that is too long has to
  // fail as unreadable.
  const std::string path = folder.Path(std::string(300, 'a') + ".CKB");
  EXPECT_FALSE(Load(path));
  EXPECT_EQ(alerts.OnlyCaption(), "File Read Error");
}

TEST_F(AccountFileTest, AReadOnlyFileOpensAndCanBeSaved) {
  const std::string path = WriteAccount("CHECK1.CKB", SomeRecords(3));
  // Takes away write permission from owner, group and others; on Windows this amounts to the
  // read-only attribute.
  std::filesystem::permissions(path, std::filesystem::perms::owner_write |
                                         std::filesystem::perms::group_write |
                                         std::filesystem::perms::others_write,
                               std::filesystem::perm_options::remove);
  ASSERT_TRUE(Load(path));
  account.list.head->record->deposit = 2000.0;
  ASSERT_TRUE(SaveAccount(account, file, alerts));
  EXPECT_TRUE(alerts.shown.empty());
  // Emptied so that the 2000.0 checked below has to come from the file and not from the list in
  // memory.
  account.list.ClearList();
  ASSERT_TRUE(Load(path));
  EXPECT_EQ(account.list.head->record->deposit, 2000.0);
}

TEST_F(AccountFileTest, SavingWritesHeaderAndListAndTwiceGivesTheSameBytes) {
  const auto records = SomeRecords(4);
  const std::string path = WriteAccount("CHECK1.CKB", records);
  ASSERT_TRUE(Load(path));
  // Set by hand, so that the save can be seen to clear it.
  account.unsavedChanges = true;
  ASSERT_TRUE(SaveAccount(account, file, alerts));
  EXPECT_FALSE(account.unsavedChanges);
  const auto first = ReadBytes(path);
  // A file loaded and saved without edits must come out byte for byte as it went in.
  EXPECT_EQ(first, AccountBytes(MakeHeader("Household"), records));
  ASSERT_TRUE(SaveAccount(account, file, alerts));
  EXPECT_EQ(ReadBytes(path), first);
  // The save goes through a temporary file beside the account, and a successful one may not leave
  // it behind.
  EXPECT_FALSE(testing::FileExists(SafeFileWriter::TempPathFor(path)));
  EXPECT_TRUE(alerts.shown.empty());
}

TEST_F(AccountFileTest, SavingWritesTheInformationFileBesideTheAccount) {
  const std::string path = WriteAccount("CHECK1.CKB", SomeRecords(2));
  ASSERT_TRUE(Load(path));
  account.info[AccountInfoInstitution] = "First Street Bank";
  account.info[AccountInfoNotes] = "line one\r\nline two";
  ASSERT_TRUE(SaveAccount(account, file, alerts));
  AccountInfoFields loaded;
  // The reader fills the fields it was constructed with, so the result arrives in loaded.
  AccountInfoFile(files, loaded).LoadSaved(path);
  EXPECT_EQ(loaded, account.info);
  EXPECT_TRUE(testing::FileExists(folder.Path("CHECK1I.CKB")));

  // Saved again with the sheet unchanged, the information file is left as it is (its time
  // too); a changed sheet, or a file that went missing, is written.
  const std::string info = folder.Path("CHECK1I.CKB");
  const auto infoTime = std::filesystem::last_write_time(info);
  // Changes the account but not its sheet, so the save has real work to do while the information
  // file should keep its time.
  account.list.head->record->payment += 1;
  ASSERT_TRUE(SaveAccount(account, file, alerts));
  EXPECT_EQ(std::filesystem::last_write_time(info), infoTime);
  account.info[AccountInfoPhone] = "555-0100";
  ASSERT_TRUE(SaveAccount(account, file, alerts));
  AccountInfoFile(files, loaded).LoadSaved(path);
  EXPECT_EQ(loaded, account.info);
  // The sheet is unchanged at this point, so a save that looked only for changed fields would not
  // bring the file back.
  std::filesystem::remove(info);
  ASSERT_TRUE(SaveAccount(account, file, alerts));
  EXPECT_TRUE(testing::FileExists(info));
}

TEST_F(AccountFileTest, SavingFirstMovesTheEditedRowIntoDateOrder) {
  const std::string path = WriteAccount("CHECK1.CKB", SomeRecords(4));
  ASSERT_TRUE(Load(path));
  // Ties screen row 0 to the last node. The 0 passed to SaveAccount below names that row as the
  // one being edited.
  account.list.rowNodes[0] = account.list.tail;
  // 2001 comes before every other record, so the node has to move from the tail to the head before
  // the list is written.
  account.list.tail->record->year = 2001;
  ASSERT_TRUE(SaveAccount(account, file, alerts, 0));
  account.list.ClearList();
  ASSERT_TRUE(Load(path));
  EXPECT_EQ(int{account.list.head->record->year}, 2001);
}

TEST_F(AccountFileTest, NothingToSaveWithoutAnOpenAccount) {
  account.unsavedChanges = true;
  EXPECT_FALSE(SaveAccount(account, file, alerts));
  EXPECT_EQ(alerts.OnlyText(), "There is no open account to save.");
  EXPECT_EQ(alerts.OnlyCaption(), "File Error");
  // The flag is cleared although the call returns false, since without an open account no changes
  // can be pending. A failed save of an open account keeps it set.
  EXPECT_FALSE(account.unsavedChanges);
}

// Every way a save can fail leaves the old file exactly as it was, says so once, and keeps
// the changes pending so the next save writes them.
TEST_F(AccountFileTest, AFailedSaveKeepsTheOldFileAndThePendingChanges) {
  const std::string diskFull =
      "Cannot save Checkbook data because there is not enough free disk space.\nDelete files "
      "to free disk space and then try again.";
  // The folder refuses the new file (access denied): said so, not taken for a full disk.
  const std::string folderRefused =
      "Cannot save Checkbook data because the drive or folder is write-protected or you do not "
      "have permission to write to it.\nRemove the write protection or move Tallyfold to a "
      "folder you can write to, and then try again.";
  struct Case {
    const char* what;
    void (*arm)(FaultyFileSystem&);
    // A reference to one of the strings above, so those have to outlive the table.
    const std::string& message;
  };
  // Only a refusal to create the file gives the permission message; failing writes, a failing
  // flush and a failing replacement all give the one about disk space.
  const Case cases[] = {
      {"the file cannot be created", [](FaultyFileSystem& f) { f.failCreate = true; },
       folderRefused},
      {"the disk is full at the first write", [](FaultyFileSystem& f) { f.failWriteNumber = 1; },
       diskFull},
      {"the disk is full at a middle write", [](FaultyFileSystem& f) { f.failWriteNumber = 2; },
       diskFull},
      {"flushing to the disk fails", [](FaultyFileSystem& f) { f.failFlush = true; }, diskFull},
      {"the old file cannot be replaced", [](FaultyFileSystem& f) { f.failReplace = true; },
       diskFull},
  };
  // Large enough that the save needs more than one write.
  const auto records = SomeRecords(20000);
  // The file comes to 128 + 20000 * 128 = 2,560,128 bytes. Every pass ends with a successful save,
  // so the file is written afresh and the list cleared at the top of the next one.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = WriteAccount("CHECK1.CKB", records);
    const auto before = ReadBytes(path);
    FaultyFileSystem faulty(files);
    DataFile faultyFile(faulty, alerts);
    account.list.ClearList();
    alerts.shown.clear();
    // Loaded through the normal file system; the fault is armed only afterwards, so it can hit
    // nothing but the save.
    ASSERT_TRUE(Load(path));
    account.list.tail->record->payment = 99.99;
    account.unsavedChanges = true;
    c.arm(faulty);

    EXPECT_FALSE(SaveAccount(account, faultyFile, alerts));
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_FALSE(testing::FileExists(SafeFileWriter::TempPathFor(path)));
    // Had the flag been cleared, the edit would exist only in memory with nothing to show that it
    // still needs saving.
    EXPECT_TRUE(account.unsavedChanges);
    EXPECT_EQ(alerts.OnlyText(), c.message);
    EXPECT_EQ(alerts.OnlyCaption(), "Error Saving File");

    // The drive is back: the pending change is written.
    ASSERT_TRUE(SaveAccount(account, file, alerts));
    EXPECT_FALSE(account.unsavedChanges);
    account.list.ClearList();
    ASSERT_TRUE(Load(path));
    EXPECT_EQ(account.list.tail->record->payment, 99.99);
  }
}

// Another program holding the account file open keeps it from being replaced; the save says
// so and the changes wait for the next one.
TEST_F(AccountFileTest, AFileHeldOpenElsewhereIsNotReplaced) {
  const std::string path = WriteAccount("CHECK1.CKB", SomeRecords(3));
  ASSERT_TRUE(Load(path));
  const auto before = ReadBytes(path);
  account.list.tail->record->payment = 1.25;
  account.unsavedChanges = true;
  {
    // The handle lives only inside this block. Leaving the block closes it, which is what allows
    // the second save below to replace the file.
    auto holder = files.Open(path, platform::FileAccess::ReadWrite, platform::FileShare::Exclusive,
                             platform::FileDisposition::OpenExisting);
    ASSERT_NE(holder, nullptr);
    EXPECT_FALSE(SaveAccount(account, file, alerts));
    EXPECT_TRUE(account.unsavedChanges);
    EXPECT_EQ(alerts.OnlyCaption(), "Error Saving File");
  }
  EXPECT_EQ(ReadBytes(path), before);
  // A replacement that failed has to clean up its temporary file as well.
  EXPECT_FALSE(testing::FileExists(SafeFileWriter::TempPathFor(path)));
  ASSERT_TRUE(SaveAccount(account, file, alerts));
  EXPECT_NE(ReadBytes(path), before);
}

TEST_F(AccountFileTest, CountingRecordsOfAnEmptyFileSaysSo) {
  const std::string path = folder.Path("empty.CKB");
  WriteBytes(path, {});
  // The count is 0 for an empty file, so only the message tells it apart from a file that has a
  // header and no records.
  EXPECT_EQ(file.CountAccountRecords(path), 0u);
  ASSERT_EQ(alerts.shown.size(), 1u);
  const Alert& box = alerts.shown[0];
  EXPECT_EQ(box.text, "The file was empty.");
  EXPECT_EQ(box.caption, "Error: DataFile::FileCountAcctRecords");
  EXPECT_EQ(box.owner.kind, AlertOwner::Kind::None);
  EXPECT_EQ(box.icon, AlertIcon::None);
  EXPECT_EQ(box.buttons, AlertButtons::Ok);

  // 127 bytes behind the second record are one short of a third, and the division drops them: (383
  // + 128 - 128) / 128 gives 2.
  WriteBytes(path, std::vector<unsigned char>(128 + 2 * 128 + 127, 0));
  EXPECT_EQ(file.CountAccountRecords(path), 2u);
}

TEST_F(AccountFileTest, FilePointerMovesByRecordsAndRefusesBadRequests) {
  EXPECT_EQ(file.MoveFilePointerPastHeader(), -1);
  EXPECT_EQ(log.back(), "Error: DataFile::MoveFilePointerPastACCOUNTDATA: File is not open ");
  EXPECT_EQ(file.MoveFilePointer(1, 0), -1);
  EXPECT_EQ(log.back(), "Error: DataFile::MoveFilePointer: File is not open ");
  // No file is open here either, yet the message is about the method: the method is checked before
  // the file is.
  EXPECT_EQ(file.MoveFilePointer(1, 3), -1);
  EXPECT_EQ(log.back(), "Error: Invalid value in DataFile::MoveFilePointer: dwMoveMethod = 3");

  const auto records = SomeRecords(4);
  const std::string path = WriteAccount("CHECK1.CKB", records);
  ASSERT_TRUE(file.OpenFileForReading(path));
  EXPECT_EQ(file.MoveFilePointerPastHeader(), 128);
  TransactionRecord record;
  file.ReadRecord(record);
  EXPECT_EQ(std::memcmp(&record, &records[0], sizeof record), 0);
  // Method 1 counts from the current position. The header and one record have been read, so the
  // pointer is at 256; one more record makes 384, the start of records[2].
  EXPECT_EQ(file.MoveFilePointer(1, 1), 128 + 2 * 128);  // relative to what was read
  file.ReadRecord(record);
  EXPECT_EQ(std::memcmp(&record, &records[2], sizeof record), 0);
  // Method 2 counts from the end: the file has 128 + 4 * 128 = 640 bytes, and one record back is
  // 512, the start of the last record.
  EXPECT_EQ(file.MoveFilePointer(-1, 2), 128 + 3 * 128);
  // Method 0 counts from the first byte of the file and not from the first record. One step of 128
  // lands on records[0] only because the header is as long as a record.
  EXPECT_EQ(file.MoveFilePointer(1, 0), 128);
  file.CloseFile();
  EXPECT_FALSE(file.IsOpen());
  // Asked after CloseFile, so the answer depends on the path and not on an open handle.
  EXPECT_TRUE(file.FileExists(path));
  EXPECT_FALSE(file.FileExists(path + "x"));
}

}  // namespace
}  // namespace tallyfold

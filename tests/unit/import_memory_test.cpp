// Import that remembers: downloads after downloads, through File > Import as the person uses
// it, with the account's Imports sidecar on a real disk. No ordinary download may drop or
// double a transaction.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import/import_command.h"
#include "store/account_file.h"
#include "store/sidecar_file.h"
#include "support/fake_alerts.h"
#include "support/scripted_import.h"
#include "support/test_files.h"
#include "values/fixed_text.h"

namespace tallyfold::bank {
namespace {

using testing::MakeRecord;

struct Line {
  std::string date;  // YYYYMMDD
  std::string amount;
  std::string id;  // FITID, none when empty
  std::string name;
};

std::string Ofx(const std::vector<Line>& lines, const std::string& account = "12345678") {
  std::string text =
      "OFXHEADER:100\nDATA:OFXSGML\n\n<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS><BANKACCTFROM><ACCTID>" +
      account + "</BANKACCTFROM><BANKTRANLIST>\n";
  for (const Line& line : lines) {
    text += "<STMTTRN><DTPOSTED>" + line.date + "<TRNAMT>" + line.amount;
    if (!line.id.empty()) text += "<FITID>" + line.id;
    text += "<NAME>" + line.name + "</STMTTRN>\n";
  }
  return text + "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\n";
}

// A coffee a day, with the bank's ids, from the first day for so many days (December 2013).
std::vector<Line> Coffees(int firstDay, int days) {
  std::vector<Line> lines;
  for (int day = firstDay; day < firstDay + days; ++day) {
    const std::string dd = (day < 10 ? "0" : "") + std::to_string(day);
    lines.push_back({"201312" + dd, "-3.50", "C" + dd, "COFFEE"});
  }
  return lines;
}

class ImportMemoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    account.header = testing::MakeHeader("Checking");
    account.currentAccountPath = folder.Path("CHECK1.CKB");
    account.accountOpen = true;
    *account.list.AppendBlank()->record = MakeRecord(2013, 11, 30, "", "OPENING BALANCE", 0, 1000, true);
    *account.list.AppendBlank()->record = MakeRecord(2013, 11, 30, "", "Rent", 850, 0);
    account.list.AppendBlank();
    ASSERT_TRUE(SaveAccount(account, file, alerts));
    // As the program opens an account.
    account.history.Arm(account, account.list.size());
    LoadAccountSidecars(account, files, alerts);
    dates.SetDateFormat(0);
  }

  // Imports the file with every row as the preview checks it; the rows as shown.
  std::vector<std::string> Import(const std::string& text) {
    const std::string path = folder.Path("download.ofx");
    testing::WriteBytes(path, std::vector<unsigned char>(text.begin(), text.end()));
    openFile.answer = path;
    ImportPorts ports{alerts, files, openFile, dialogs, dates, file, ""};
    command.Run(account, ports);
    return dialogs.rows;
  }

  std::size_t Count(const std::string& description) const {
    std::size_t count = 0;
    for (const TransactionNode* node = account.list.head; node != nullptr; node = node->next) {
      count += FieldText(node->record->description) == description ? 1 : 0;
    }
    return count;
  }

  TransactionNode* Find(const std::string& dateKey, const std::string& description) {
    for (TransactionNode* node = account.list.head; node != nullptr; node = node->next) {
      if (FieldText(node->record->dateKey) == dateKey && FieldText(node->record->description) == description) {
        return node;
      }
    }
    return nullptr;
  }

  std::string SidecarPathOfAccount() const { return folder.Path("CHECK1.TFI"); }

  testing::TempFolder folder;
  testing::FakeAlerts alerts;
  testing::FixedClock clock{2014, 1, 20};
  DateConverter dates{clock, alerts};
  testing::FaultyFileSystem files{platform::SystemFileSystem()};
  DataFile file{files, alerts};
  AccountState account;
  ScriptedOpenFile openFile;
  ScriptedDialogs dialogs;
  ImportCommand command;
};

// The fault a matcher without memory makes: last week's coffees taken for this week's.
TEST_F(ImportMemoryTest, TheNextWeeksDownloadIsAllNew) {
  Import(Ofx(Coffees(1, 7)));
  ASSERT_EQ(Count("COFFEE"), 7u);
  EXPECT_EQ(dialogs.summaries.back(), "7 transactions in the file: 7 new, 0 already in the register.");
  Import(Ofx(Coffees(8, 7)));
  EXPECT_EQ(dialogs.summaries.back(), "7 transactions in the file: 7 new, 0 already in the register.");
  EXPECT_EQ(Count("COFFEE"), 14u);
  // A download that overlaps both brings only its new day.
  Import(Ofx(Coffees(12, 4)));
  EXPECT_EQ(dialogs.summaries.back(), "4 transactions in the file: 1 new, 3 already in the register.");
  EXPECT_EQ(dialogs.rows.front(), "[ ] 12/12/13 |  | COFFEE | 3.50 |  | Imported before on 01/20/14");
  EXPECT_EQ(Count("COFFEE"), 15u);
}

TEST_F(ImportMemoryTest, TheSameFileTwiceBringsNothing) {
  const std::string text = Ofx(Coffees(1, 3));
  Import(text);
  const std::vector<unsigned char> accountBytes = testing::ReadBytes(account.currentAccountPath);
  const std::vector<unsigned char> sidecarBytes = testing::ReadBytes(SidecarPathOfAccount());
  Import(text);
  EXPECT_EQ(dialogs.summaries.back(), "3 transactions in the file: 0 new, 3 already in the register.");
  EXPECT_EQ(testing::ReadBytes(account.currentAccountPath), accountBytes);
  EXPECT_EQ(testing::ReadBytes(SidecarPathOfAccount()), sidecarBytes);
}

// A record the person edited, even its amount and date, is still the bank transaction it
// came from; one the person deleted is offered again, unchecked, and says why.
TEST_F(ImportMemoryTest, EditedRecordsAreFoundAndDeletedOnesAreOfferedUnchecked) {
  Import(Ofx({{"20131202", "-3.50", "A", "COFFEE"},
              {"20131203", "-42.10", "B", "GROCER"},
              {"20131204", "-9.00", "C", "LUNCH"}}));
  TransactionNode* grocer = Find("20131203", "GROCER");
  ASSERT_NE(grocer, nullptr);
  SetFieldText(grocer->record->description, "Groceries for the party");
  grocer->record->payment = 45.10;
  ASSERT_TRUE(SaveAccount(account, file, alerts));
  TransactionNode* lunch = Find("20131204", "LUNCH");
  ASSERT_NE(lunch, nullptr);
  account.list.RemoveNode(lunch);
  ASSERT_TRUE(SaveAccount(account, file, alerts));

  // Another session: the account and its memory as the files hold them.
  account.history.Arm(account, account.list.size());
  LoadAccountSidecars(account, files, alerts);
  Import(Ofx({{"20131202", "-3.50", "A", "COFFEE"},
              {"20131203", "-42.10", "B", "GROCER"},
              {"20131204", "-9.00", "C", "LUNCH"}}));
  EXPECT_EQ(dialogs.rows, (std::vector<std::string>{
                              "[ ] 12/02/13 |  | COFFEE | 3.50 |  | Imported before on 01/20/14",
                              "[ ] 12/03/13 |  | GROCER | 42.10 |  | Imported before on 01/20/14",
                              "[ ] 12/04/13 |  | LUNCH | 9.00 |  | Imported on 01/20/14, deleted since"}));
  EXPECT_EQ(dialogs.summaries.back(),
            "3 transactions in the file: 0 new, 2 already in the register, 1 imported before and "
            "deleted since.");
  EXPECT_EQ(Count("LUNCH"), 0u);
}

// Records typed by hand (or from before the memory) are matched by amount and date as ever;
// a bank that changed its ids doubles nothing either.
TEST_F(ImportMemoryTest, HandTypedRecordsAndChangedIdsAreMatchedByTheRules) {
  *account.list.InsertBlankBeforeNode(account.list.tail)->record =
      MakeRecord(2013, 12, 2, "", "Coffee with Ann", 3.5, 0);
  ASSERT_TRUE(SaveAccount(account, file, alerts));
  Import(Ofx(Coffees(2, 3)));
  EXPECT_EQ(dialogs.summaries.back(), "3 transactions in the file: 2 new, 1 already in the register.");
  EXPECT_EQ(dialogs.rows.front(),
            "[ ] 12/02/13 |  | COFFEE | 3.50 |  | Already in the register: 12/02/13 Coffee with Ann");

  // Found by the memory the next time, and shown as found in the register.
  Import(Ofx(Coffees(2, 3)));
  EXPECT_EQ(dialogs.summaries.back(), "3 transactions in the file: 0 new, 3 already in the register.");
  EXPECT_EQ(dialogs.rows.front(),
            "[ ] 12/02/13 |  | COFFEE | 3.50 |  | Already in the register: 12/02/13 Coffee with Ann");
  EXPECT_EQ(dialogs.rows.back(), "[ ] 12/04/13 |  | COFFEE | 3.50 |  | Imported before on 01/20/14");

  std::vector<Line> renumbered = Coffees(2, 3);
  for (Line& line : renumbered) line.id = "NEW-" + line.id;
  Import(Ofx(renumbered));
  EXPECT_EQ(dialogs.summaries.back(), "3 transactions in the file: 0 new, 3 already in the register.");
  EXPECT_EQ(Count("COFFEE") + Count("Coffee with Ann"), 3u);
}

// Without the bank's ids, identical lines of one file stay as many transactions as there are.
TEST_F(ImportMemoryTest, IdenticalLinesWithoutIdsStayApart) {
  const std::string text = Ofx({{"20131205", "-3.50", "", "COFFEE"}, {"20131205", "-3.50", "", "COFFEE"}});
  Import(text);
  EXPECT_EQ(Count("COFFEE"), 2u);
  Import(text);
  EXPECT_EQ(dialogs.summaries.back(), "2 transactions in the file: 0 new, 2 already in the register.");
  EXPECT_EQ(Count("COFFEE"), 2u);
}

// The import and what it remembers are one step: undone and redone together.
TEST_F(ImportMemoryTest, UndoTakesTheMemoryBackWithTheRecords) {
  const std::vector<unsigned char> accountBefore = testing::ReadBytes(account.currentAccountPath);
  Import(Ofx(Coffees(1, 2)));
  const std::vector<unsigned char> sidecarAfter = testing::ReadBytes(SidecarPathOfAccount());
  ASSERT_EQ(account.history.StepCount(), 1u);
  EXPECT_EQ(StepName(*account.history.NextUndo(), dates), "Import (2 transactions)");

  account.history.Undo(account);
  {
    UndoReplay replay(account.history);
    ASSERT_TRUE(SaveAccount(account, file, alerts));
  }
  EXPECT_EQ(testing::ReadBytes(account.currentAccountPath), accountBefore);
  std::vector<std::string> records;
  ASSERT_EQ(ReadSidecarFile(files, SidecarPathOfAccount(), SidecarKind::Imports, records), SidecarRead::Read);
  EXPECT_TRUE(records.empty());

  account.history.Redo(account);
  {
    UndoReplay replay(account.history);
    ASSERT_TRUE(SaveAccount(account, file, alerts));
  }
  EXPECT_EQ(testing::ReadBytes(SidecarPathOfAccount()), sidecarAfter);
  Import(Ofx(Coffees(1, 2)));
  EXPECT_EQ(dialogs.summaries.back(), "2 transactions in the file: 0 new, 2 already in the register.");
}

// A change to a sidecar alone writes the sidecar alone, and is a step of Undo like any other.
TEST_F(ImportMemoryTest, ASidecarAloneIsSavedWithoutTouchingTheAccountFile) {
  const testing::ExactWriteTime written = testing::GetExactWriteTime(account.currentAccountPath);
  const std::vector<unsigned char> accountBytes = testing::ReadBytes(account.currentAccountPath);
  SidecarState& imports = account.sidecars.of(SidecarKind::Imports);
  imports.records.push_back("F\tofx 1\tX\t20140120\t@\t20131130\t\tRent\t85000\t\t1");
  imports.changed = true;
  ASSERT_TRUE(SaveAccount(account, file, alerts));
  const testing::ExactWriteTime after = testing::GetExactWriteTime(account.currentAccountPath);
  EXPECT_EQ(after.seconds, written.seconds);
  EXPECT_EQ(after.fraction, written.fraction);
  EXPECT_EQ(testing::ReadBytes(account.currentAccountPath), accountBytes);
  std::vector<std::string> records;
  ASSERT_EQ(ReadSidecarFile(files, SidecarPathOfAccount(), SidecarKind::Imports, records), SidecarRead::Read);
  EXPECT_EQ(records.size(), 1u);
  ASSERT_TRUE(account.history.CanUndo());
  EXPECT_EQ(StepName(*account.history.NextUndo(), dates), "Change");
  account.history.Undo(account);
  {
    UndoReplay replay(account.history);
    ASSERT_TRUE(SaveAccount(account, file, alerts));
  }
  ASSERT_EQ(ReadSidecarFile(files, SidecarPathOfAccount(), SidecarKind::Imports, records), SidecarRead::Read);
  EXPECT_TRUE(records.empty());
}

// A damaged memory never blocks an import: said once, left byte for byte, matched as without it.
TEST_F(ImportMemoryTest, ADamagedMemoryIsLeftAloneAndTheImportGoesOn) {
  const std::string damaged = "Tallyfold imports 1\nT\tofx 1\tX\n";
  testing::WriteBytes(SidecarPathOfAccount(), std::vector<unsigned char>(damaged.begin(), damaged.end()));
  LoadAccountSidecars(account, files, alerts);
  ASSERT_EQ(alerts.shown.size(), 1u);
  EXPECT_EQ(alerts.shown[0].text,
            "Tallyfold cannot read " + SidecarPathOfAccount() +
                ", a file it keeps beside the account. It leaves the file as it is and works "
                "without it until the account is opened again.");
  Import(Ofx(Coffees(1, 2)));
  EXPECT_EQ(Count("COFFEE"), 2u);
  EXPECT_EQ(testing::ReadBytes(SidecarPathOfAccount()),
            std::vector<unsigned char>(damaged.begin(), damaged.end()));
}

// The memory written by another program (tallyfold-cli import) is never written over.
TEST_F(ImportMemoryTest, AMemoryChangedOutsideIsNotWrittenOver) {
  Import(Ofx(Coffees(1, 1)));
  const std::string theirs = SerializeSidecar(SidecarKind::Imports, {});
  testing::WriteBytes(SidecarPathOfAccount(), std::vector<unsigned char>(theirs.begin(), theirs.end()));
  SetFieldText(account.list.head->next->record->description, "Rent for December");
  EXPECT_FALSE(SaveAccount(account, file, alerts));
  EXPECT_TRUE(account.changedOutside);
  EXPECT_EQ(testing::ReadBytes(SidecarPathOfAccount()),
            std::vector<unsigned char>(theirs.begin(), theirs.end()));
}

}  // namespace
}  // namespace tallyfold::bank

// File > Import as the person meets it: the Open dialog's filters and folders, the preview's
// check boxes, the messages, and an account that changes only when Import is pressed and the
// save succeeds.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "import/import_command.h"
#include "import/import_preview.h"
#include "support/fake_alerts.h"
#include "support/scripted_import.h"
#include "support/test_files.h"
#include "values/fixed_text.h"

namespace tallyfold::bank {
namespace {

using testing::MakeRecord;

// Every test starts from the same saved five-record account. Its ports hold scripted dialogs,
// recorded alerts and a file system that can be told to fail, so a whole import runs without a
// window.
class ImportCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    account.header = testing::MakeHeader("Checking");
    account.currentAccountPath = folder.Path("CHECK1.CKB");
    account.accountOpen = true;
    for (const TransactionRecord& r :
         {MakeRecord(2013, 12, 1, "", "OPENING BALANCE", 0, 1000, true),
          MakeRecord(2013, 12, 2, "", "Coffee", 3.5, 0), MakeRecord(2013, 12, 5, "", "Rent", 850, 0),
          MakeRecord(2013, 12, 9, "101", "Dentist", 60, 0), MakeRecord(2013, 12, 12, "", "Pay", 0, 1500)}) {
      *account.list.AppendBlank()->record = r;
    }
    // The list ends in a blank row, so its size is 6: five records plus this one. The tests for
    // cancelling and failed saves compare against that 6, and the expected file bytes end with an
    // empty record too.
    account.list.AppendBlank();
    // A fatal failure in SetUp keeps the test body from running, so no test compares against an
    // account that was not written.
    ASSERT_TRUE(SaveAccount(account, file, alerts));
    // Taken after the save, so a later comparison with these bytes shows whether an import rewrote
    // the account file.
    before = testing::ReadBytes(account.currentAccountPath);
    dates.SetDateFormat(0);
  }

  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = folder.Path(name);
    testing::WriteBytes(path, std::vector<unsigned char>(text.begin(), text.end()));
    return path;
  }

  // The ports are rebuilt on each call but refer to the fixture's own objects, and the command is
  // a member too. What it remembers therefore carries over when a test calls Run twice. The last
  // port is the folder where the first Open dialog starts.
  std::vector<TransactionNode*> Run() {
    ImportPorts ports{alerts, files, openFile, dialogs, dates, file, "C:\\Users\\me\\Downloads\\"};
    return command.Run(account, ports);
  }

  // The first three entries match Rent, Dentist and Pay; Dentist is dated a day later here but has
  // the same number, 101, and amount. GROCER is new. COFFEE is new as well, because the register's
  // 3.50 Coffee is ten days older. COFFEE stands last although it is dated before GROCER, so file
  // order and register order differ.
  std::string OverlappingOfx() {
    return Write("statement.ofx",
                 "OFXHEADER:100\nDATA:OFXSGML\n\n<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS><BANKTRANLIST>\n"
                 "<STMTTRN><DTPOSTED>20131205<TRNAMT>-850.00<NAME>RENT</STMTTRN>\n"
                 "<STMTTRN><DTPOSTED>20131210<TRNAMT>-60.00<CHECKNUM>101<NAME>CHECK 101</STMTTRN>\n"
                 "<STMTTRN><DTPOSTED>20131212<TRNAMT>1500.00<NAME>PAYROLL</STMTTRN>\n"
                 "<STMTTRN><DTPOSTED>20131214<TRNAMT>-42.10<NAME>GROCER</STMTTRN>\n"
                 "<STMTTRN><DTPOSTED>20131212<TRNAMT>-3.50<NAME>COFFEE</STMTTRN>\n"
                 "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\n");
  }

  testing::TempFolder folder;
  testing::FakeAlerts alerts;
  testing::FixedClock clock{2014, 1, 20};
  // Members are built in declaration order, so the clock and alerts passed here must stay declared
  // above this line; the same holds for files and alerts in the data file below.
  DateConverter dates{clock, alerts};
  testing::FaultyFileSystem files{platform::SystemFileSystem()};
  DataFile file{files, alerts};
  AccountState account;
  std::vector<unsigned char> before;
  ScriptedOpenFile openFile;
  ScriptedDialogs dialogs;
  ImportCommand command;
};

TEST_F(ImportCommandTest, AnOverlappingDownloadAddsOnlyWhatIsNew) {
  openFile.answer = OverlappingOfx();
  const std::vector<TransactionNode*> added = Run();
  // Fatal, because the next line indexes the first request.
  ASSERT_EQ(openFile.requests.size(), 1u);
  const OpenFileRequest& request = openFile.requests[0];
  ASSERT_EQ(request.filters.size(), 2u);
  EXPECT_EQ(request.filters[0].first, "Bank statements (*.ofx;*.qfx;*.qbo;*.qif;*.csv)");
  EXPECT_EQ(request.filters[0].second, "*.ofx;*.qfx;*.qbo;*.qif;*.csv");
  EXPECT_EQ(request.filters[1].first, "All files (*.*)");
  EXPECT_EQ(request.initialFolder, "C:\\Users\\me\\Downloads\\");
  EXPECT_EQ(dialogs.summaries, std::vector<std::string>{
                                   "5 transactions in the file: 2 new, 3 already in the register."});
  // Rows come in file order: check box, date, number, description, payment, deposit, status. The
  // sign of the amount picks the column, so -850.00 shows as 850.00 under payments and 1500.00 as
  // 1,500.00 under deposits.
  EXPECT_EQ(dialogs.rows, (std::vector<std::string>{
                              "[ ] 12/05/13 |  | RENT | 850.00 |  | Already in the register: 12/05/13 Rent",
                              "[ ] 12/10/13 | 101 | CHECK 101 | 60.00 |  | Already in the register: 12/09/13 Dentist",
                              "[ ] 12/12/13 |  | PAYROLL |  | 1,500.00 | Already in the register: 12/12/13 Pay",
                              "[x] 12/14/13 |  | GROCER | 42.10 |  | New",
                              "[x] 12/12/13 |  | COFFEE | 3.50 |  | New"}));
  ASSERT_EQ(added.size(), 2u);
  EXPECT_STREQ(added[0]->record->description, "COFFEE");  // the first in register order
  EXPECT_EQ(alerts.OnlyText(), "2 transactions imported.");
  EXPECT_EQ(alerts.OnlyCaption(), "Import");
  // After the records of the same date, before the blank row, in one save.
  EXPECT_EQ(testing::ReadBytes(account.currentAccountPath),
            testing::AccountBytes(account.header,
                                  {MakeRecord(2013, 12, 1, "", "OPENING BALANCE", 0, 1000, true),
                                   MakeRecord(2013, 12, 2, "", "Coffee", 3.5, 0),
                                   MakeRecord(2013, 12, 5, "", "Rent", 850, 0),
                                   MakeRecord(2013, 12, 9, "101", "Dentist", 60, 0),
                                   MakeRecord(2013, 12, 12, "", "Pay", 0, 1500),
                                   MakeRecord(2013, 12, 12, "", "COFFEE", 3.5, 0),
                                   MakeRecord(2013, 12, 14, "", "GROCER", 42.10, 0), TransactionRecord{}}));

  // The same file again: nothing new, and the Open dialog starts where the file was.
  alerts.shown.clear();
  EXPECT_TRUE(Run().empty());
  EXPECT_EQ(openFile.requests[1].initialFolder, folder.Path(""));
  // The two records added by the first run now count as matches, so 2 new and 3 known become 0 new
  // and 5 known.
  EXPECT_EQ(dialogs.summaries[1], "5 transactions in the file: 0 new, 5 already in the register.");
  EXPECT_TRUE(alerts.shown.empty());
}

TEST_F(ImportCommandTest, CancelAnywhereChangesNothing) {
  openFile.answer = OverlappingOfx();
  // The file is read and the preview shown, but Import is not pressed. The second run below stops
  // earlier, at the Open dialog.
  dialogs.pressImport = false;
  EXPECT_TRUE(Run().empty());
  openFile.answer.clear();  // Cancel in the Open dialog
  EXPECT_TRUE(Run().empty());
  EXPECT_TRUE(alerts.shown.empty());
  EXPECT_EQ(testing::ReadBytes(account.currentAccountPath), before);
  EXPECT_EQ(account.list.size(), 6u);
}

TEST_F(ImportCommandTest, AFailedSaveChangesNothing) {
  openFile.answer = OverlappingOfx();
  // Set here because SetUp's own save goes through the same file system and has to succeed.
  files.failWriteNumber = 1;
  EXPECT_TRUE(Run().empty());
  EXPECT_EQ(alerts.shown.size(), 1u);  // the save's own message, and no "imported"
  EXPECT_EQ(testing::ReadBytes(account.currentAccountPath), before);
  // The list in memory must also be back to five records and the blank row, or the register would
  // show records that the file lacks.
  EXPECT_EQ(account.list.size(), 6u);
}

TEST_F(ImportCommandTest, UncheckingAndCheckingInThePreview) {
  openFile.answer = OverlappingOfx();
  dialogs.onPreview = [](ImportPreview& preview) {
    EXPECT_EQ(preview.CheckedCount(), 2u);
    preview.UncheckAll();
    EXPECT_EQ(preview.CheckedCount(), 0u);
    // Rows 3 and 4, the new ones, are checked again; the three matched rows stay unchecked.
    preview.CheckAllNew();
    EXPECT_EQ(preview.CheckedCount(), 2u);
    // Rows are counted from 0 in file order, so this drops GROCER and the next line adds RENT.
    // With COFFEE still checked, two records are imported, returned in date order: RENT on the
    // 5th, COFFEE on the 12th.
    preview.SetChecked(3, false);
    preview.SetChecked(0, true);  // a matched row may still be imported on purpose
  };
  const std::vector<TransactionNode*> added = Run();
  ASSERT_EQ(added.size(), 2u);
  EXPECT_STREQ(added[0]->record->description, "RENT");
  EXPECT_STREQ(added[1]->record->description, "COFFEE");
}

TEST_F(ImportCommandTest, RefusedRowsCannotBeChecked) {
  openFile.answer = Write("bad.csv", "Date,Description,Amount\n12/20/2013,Huge,-1000000.00\n13/45/2013,Bad,-1\n12/21/2013,Fee,0\n");
  dialogs.onPreview = [](ImportPreview& preview) {
    // The four counts add up to the three rows: Huge and Bad are the 2 not imported, Fee is the
    // zero amount.
    EXPECT_EQ(preview.Summary(), "3 transactions in the file: 0 new, 0 already in the register, "
                                 "1 with a zero amount, 2 not imported.");
    // Refusal shows twice: the call returns false and the box stays unchecked.
    EXPECT_FALSE(preview.SetChecked(0, true));
    EXPECT_FALSE(preview.IsChecked(0));
    EXPECT_EQ(preview.Columns(1)[0], "");
    EXPECT_EQ(preview.Columns(1)[5], "Not imported: date is not valid (line 3)");
    EXPECT_EQ(preview.Columns(2)[5], "Zero amount");
    EXPECT_FALSE(preview.IsChecked(2));
  };
  EXPECT_TRUE(Run().empty());
}

TEST_F(ImportCommandTest, MessagesForFilesThatAreNoStatement) {
  struct Case {
    std::string path;
    std::string message;
  };
  const std::string prose = Write("letter.txt", "Dear customer,\nthank you.\n");
  const std::string empty = Write("empty.ofx", "OFXHEADER:100\n\n<OFX><BANKMSGSRSV1></BANKMSGSRSV1></OFX>\n");
  // The text breaks off inside an amount. The whole file is refused, so a shortened -1 is never
  // taken for the real sum.
  const std::string cut = Write("cut.ofx", "OFXHEADER:100\n\n<OFX><STMTTRN><DTPOSTED>20131205<TRNAMT>-1");
  const Case cases[] = {
      {prose, "Tallyfold cannot read " + prose + " as a bank statement (OFX, QFX, QIF or CSV)."},
      {cut, "Tallyfold cannot read " + cut + " as a bank statement (OFX, QFX, QIF or CSV)."},
      {folder.Path("gone.qif"), "Tallyfold cannot read " + folder.Path("gone.qif") +
                                    " as a bank statement (OFX, QFX, QIF or CSV)."},
      {empty, "The file " + empty + " holds no transactions."},
  };
  for (const Case& c : cases) {
    // Each case must leave exactly one message, so those of the case before are cleared first.
    alerts.shown.clear();
    openFile.answer = c.path;
    EXPECT_TRUE(Run().empty());
    EXPECT_EQ(alerts.OnlyText(), c.message);
    EXPECT_EQ(alerts.OnlyCaption(), "Import");
  }
  EXPECT_EQ(testing::ReadBytes(account.currentAccountPath), before);
}

TEST_F(ImportCommandTest, NoOpenAccount) {
  // The path and the records stay in place, so the flag alone decides the outcome.
  account.accountOpen = false;
  EXPECT_TRUE(Run().empty());
  EXPECT_EQ(alerts.OnlyText(), "There is no open account to import into.");
  // The refusal comes before the Open dialog, so the person is not asked for a file that could not
  // be used.
  EXPECT_TRUE(openFile.requests.empty());
}

TEST_F(ImportCommandTest, SeveralAccountsAskWhichOne) {
  openFile.answer = Write("two.ofx",
                          "OFXHEADER:100\n\n<OFX><STMTRS><BANKACCTFROM><ACCTID>99887766<ACCTTYPE>CHECKING"
                          "</BANKACCTFROM><BANKTRANLIST><STMTTRN><DTPOSTED>20131215<TRNAMT>-1.00<NAME>A"
                          "</STMTTRN></BANKTRANLIST></STMTRS><STMTRS><BANKACCTFROM><ACCTID>55554444"
                          "<ACCTTYPE>SAVINGS</BANKACCTFROM><BANKTRANLIST><STMTTRN><DTPOSTED>20131216"
                          "<TRNAMT>2.00<NAME>B</STMTTRN></BANKTRANLIST></STMTRS></OFX>");
  // Counted from 0, so this is the savings account, and B is imported without A. The offered names
  // show just the last four digits of each number, 99887766 as ****7766.
  dialogs.pick = 1;
  const std::vector<TransactionNode*> added = Run();
  EXPECT_EQ(dialogs.offeredAccounts, (std::vector<std::string>{"Checking ****7766 (1 transaction)",
                                                               "Savings ****4444 (1 transaction)"}));
  ASSERT_EQ(added.size(), 1u);
  EXPECT_STREQ(added[0]->record->description, "B");
  alerts.shown.clear();
  // Choosing neither account ends the import quietly, like Cancel.
  dialogs.pick = -1;
  EXPECT_TRUE(Run().empty());
  EXPECT_TRUE(alerts.shown.empty());
}

TEST_F(ImportCommandTest, UnknownCsvHeadingsAreMappedByThePerson) {
  openFile.answer = Write("odd.csv", "Tag;Text;Betrag\n20.12.2013;Strom;-75,40\n");
  // Columns are counted from 0: Tag is the date, Text the description, Betrag the amount. The file
  // also uses semicolons, day-first dates and a decimal comma, so -75,40 becomes a payment of
  // 75.40.
  CsvMapping mapping;
  mapping.date = 0;
  mapping.description = 1;
  mapping.amount = 2;
  dialogs.columns = &mapping;
  const std::vector<TransactionNode*> added = Run();
  // The heading line is among the rows shown for the choice: one heading and one record make 2.
  EXPECT_EQ(dialogs.shownPreview.rows.size(), 2u);
  ASSERT_EQ(added.size(), 1u);
  EXPECT_EQ(double{added[0]->record->payment}, 75.40);
  EXPECT_STREQ(added[0]->record->dateKey, "20131220");
}

// The columns chosen for a bank's CSV file are remembered with the account: the next download
// of the same heading is read with them, and the preview can go back to the choice.
TEST_F(ImportCommandTest, TheColumnsChosenAreRememberedForTheNextDownload) {
  CsvMapping mapping;
  mapping.date = 0;
  mapping.description = 1;
  mapping.amount = 2;
  dialogs.columns = &mapping;
  openFile.answer = Write("december.csv", "Tag;Text;Betrag\n20.12.2013;Strom;-75,40\n");
  ASSERT_EQ(Run().size(), 1u);
  EXPECT_EQ(dialogs.columnChoices, 1);

  openFile.answer = Write("january.csv", "Tag;Text;Betrag\n20.01.2014;Gas;-30,00\n");
  std::vector<TransactionNode*> added = Run();
  // Still 1: January was read with December's columns, without asking again.
  EXPECT_EQ(dialogs.columnChoices, 1);
  ASSERT_EQ(added.size(), 1u);
  EXPECT_EQ(std::string(FieldText(added[0]->record->description)), "Gas");

  // Columns... in the preview: the choice opens with what was remembered; the new choice
  // reads the file and is remembered in its place.
  openFile.answer = Write("february.csv", "Tag;Text;Betrag\n20.02.2014;Wasser;-12,00\n");
  CsvMapping withoutText = mapping;
  // With -1 no column supplies the description, so the imported record has an empty one.
  withoutText.description = -1;
  dialogs.columns = &withoutText;
  int previews = 0;
  dialogs.onPreview = [&](ImportPreview& preview) {
    EXPECT_TRUE(preview.OffersColumns());
    // The first preview asks for the columns and is left without Import; the second, read with the
    // new choice, presses it. The counter keeps the callback from asking again.
    if (++previews == 1) preview.AskForColumns();
    dialogs.pressImport = previews > 1;
  };
  added = Run();
  EXPECT_EQ(dialogs.columnChoices, 2);
  // The choice opens with December's columns, 1 and 2, although the scripted answer already leaves
  // the description out.
  EXPECT_EQ(dialogs.offeredColumns.description, 1);
  EXPECT_EQ(dialogs.offeredColumns.amount, 2);
  ASSERT_EQ(added.size(), 1u);
  EXPECT_EQ(std::string(FieldText(added[0]->record->description)), "");

  dialogs.onPreview = nullptr;
  openFile.answer = Write("march.csv", "Tag;Text;Betrag\n20.03.2014;Miete;-500,00\n");
  added = Run();
  // No third question, and the empty description below shows that February's choice replaced
  // December's.
  EXPECT_EQ(dialogs.columnChoices, 2);
  ASSERT_EQ(added.size(), 1u);
  EXPECT_EQ(std::string(FieldText(added[0]->record->description)), "");
}

TEST_F(ImportCommandTest, QifReconciledMarksAreKeptOnlyWhenAsked) {
  openFile.answer = Write("marks.qif", "!Type:Bank\nD12/20/2013\nT-5.00\nPA\nCX\n^\nD12/21/2013\nT-6.00\nPB\n^\n");
  const std::vector<TransactionNode*> plain = Run();
  // The file marks its first entry CX and its second not at all. Keeping marks is offered, but
  // nothing asks for it here, so the first record arrives unreconciled.
  EXPECT_TRUE(dialogs.offeredMarks);
  // The preview shows which rows carry a mark, before the person chooses to keep them.
  EXPECT_EQ(dialogs.marks, (std::vector<std::string>{"R", ""}));
  ASSERT_EQ(plain.size(), 2u);
  EXPECT_FALSE(IsReconciled(*plain[0]->record));

  openFile.answer = Write("marks2.qif", "!Type:Bank\nD12/22/2013\nT-7.00\nPC\nCR\n^\n");
  // The callback runs while the preview is open, before Import takes effect, so the CR mark
  // reaches the new record.
  dialogs.onPreview = [](ImportPreview& preview) { preview.SetKeepReconciledMarks(true); };
  const std::vector<TransactionNode*> kept = Run();
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_TRUE(IsReconciled(*kept[0]->record));
}

}  // namespace
}  // namespace tallyfold::bank

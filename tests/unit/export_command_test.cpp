// Export as the user runs it: the range dialog, the data check, Save-As, the file.
#include "features/export_command.h"

#include <gtest/gtest.h>

#include "features/export_lines.h"
#include "dialogs/dialog_templates.h"
#include "support/fake_alerts.h"
#include "support/fake_dialogs.h"
#include "support/test_files.h"

namespace tallyfold {
namespace {

using testing::FakeAlerts;
using testing::FixedClock;
using testing::MakeRecord;
using testing::PressButton;
using testing::ScriptedDialogRunner;
using testing::TypeInto;

// Plays the user's part in the Save-As step. An empty `answer` means Cancel: `Ask` returns false
// and leaves `path` untouched. Otherwise it hands over `answer` as the chosen file.
class FakeSaveAs final : public SaveAsDialog {
 public:
  bool Ask(const SaveAsRequest& request, std::string& path) override {
    // Recorded before the Cancel check, so an empty `asked` proves the export stopped before
    // Save-As rather than being cancelled in it.
    asked.push_back(request);
    if (answer.empty()) return false;
    path = answer;
    return true;
  }
  std::string answer;
  std::vector<SaveAsRequest> asked;
};

class ExportCommandTest : public ::testing::Test {
 protected:
  testing::TempFolder folder;
  FakeAlerts alerts;
  FixedClock clock{2026, 12, 20};
  // Members are initialised in declaration order, so `clock` and `alerts` must stay above this
  // line.
  DateConverter dates{clock, alerts};
  TransactionList list;
  ExportRange range;
  ScriptedDialogRunner dialogs;
  FakeSaveAs saveAs;

  // Three transactions whose running balances are 500, then 500 + 1200 = 1700, then 1700 - 700 =
  // 1000. Only the opening balance is reconciled, which keeps it out of the Current view.
  void SetUp() override {
    for (const TransactionRecord& record :
         {MakeRecord(2026, 11, 1, "", "OPENING BALANCE", 0, 500, true),
          MakeRecord(2026, 11, 30, "", "Paycheck", 0, 1200),
          MakeRecord(2026, 12, 2, "7", "Rent", 700, 0)}) {
      *list.AppendBlank()->record = record;
    }
    // Balances are worked out once the rows are filled in, because each record is assigned over a
    // row that was appended blank.
    list.RecomputeBalances();
  }

  // The result is what the tests compare: 1 when a file was written, 0 when the export was
  // cancelled, refused, failed or had nothing to write.
  int Run(platform::FileSystem& files) {
    return RunExport(range, list, dates, alerts, dialogs, saveAs, files, folder.Path("") + "");
  }
  // Uses the real file system, so the tests can read the exported bytes back from the temporary
  // folder.
  int Run() { return Run(platform::SystemFileSystem()); }
};

TEST_F(ExportCommandTest, ARangeIsExportedToTheChosenFile) {
  saveAs.answer = folder.Path("december.txt");
  // December leaves out the 11/30 paycheck, so one line is expected although the Current view
  // shows two transactions.
  dialogs.Next({PressButton(IdRangeFromTo), TypeInto(IdRangeFrom, "12/1/26"),
                TypeInto(IdRangeTo, "12/31/26"), PressButton(IdOk)});
  EXPECT_EQ(Run(), 1);
  const auto bytes = testing::ReadBytes(saveAs.answer);
  // The leading tab is an empty reconciled column, which holds "R" for a reconciled record. The
  // two tabs after 700.00 enclose an empty deposit. The balance is the list's running 1000.00, not
  // a sum restarted at the first exported line.
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "\t12/02/26\t7\tRent\t700.00\t\t1000.00\r\n");

  const testing::DialogRun& opened = dialogs.runs[0];
  EXPECT_EQ(opened.titleWhenOpened, "Export Range");
  EXPECT_EQ(opened.textsWhenOpened.at(IdRangeGroupBox), "Export Range");
  // Not 11/01/26, since the reconciled opening balance is outside this view.
  EXPECT_EQ(opened.textsWhenOpened.at(IdRangeFrom), "11/30/26");  // the Current view's dates
  EXPECT_EQ(opened.textsWhenOpened.at(IdRangeTo), "12/02/26");
  ASSERT_EQ(saveAs.asked.size(), 1u);
  EXPECT_EQ(saveAs.asked[0].title, "Save Export File");
  EXPECT_EQ(saveAs.asked[0].proposedName, "Untitled.txt");
  EXPECT_EQ(saveAs.asked[0].defaultExtension, "txt");
}

TEST_F(ExportCommandTest, TheRangeDialogChecksBothDatesAndTheirOrder) {
  // One dialog run with three outcomes: month 13 is refused, then 12/5 to 12/1 is refused as out
  // of order, then Cancel closes it. The dialog must stay open after each refused OK for the later
  // steps to work. The script never presses `IdRangeFromTo`, yet the typed dates are still
  // checked.
  dialogs.Next({TypeInto(IdRangeFrom, "13/1/26"), PressButton(IdOk), TypeInto(IdRangeFrom, "12/5/26"),
                TypeInto(IdRangeTo, "12/1/26"), PressButton(IdOk), PressButton(IdCancel)});
  EXPECT_EQ(Run(), 0);
  ASSERT_EQ(alerts.shown.size(), 2u);
  EXPECT_EQ(alerts.shown[0].caption, "Incorrect Date Format");
  EXPECT_NE(alerts.shown[0].text.find("\"Range From\""), std::string::npos);
  EXPECT_EQ(alerts.shown[1].text,
            "The \"From\" date cannot be a date that occurs later than the \"To\" date.");
  EXPECT_EQ(alerts.shown[1].caption, "Export Range");
  EXPECT_EQ(alerts.shown[1].owner.kind, AlertOwner::Kind::Window);
  EXPECT_EQ(range.mode, RangeAll);  // Cancel sets the range back to All
  EXPECT_TRUE(saveAs.asked.empty());
}

TEST_F(ExportCommandTest, NothingToExportSaysSoAndAsksForNoFile) {
  // January 2025 lies before every record in the fixture, so the range is valid but empty. The
  // message for this differs from the one for a view that is empty as a whole.
  dialogs.Next({PressButton(IdRangeFromTo), TypeInto(IdRangeFrom, "1/1/25"),
                TypeInto(IdRangeTo, "1/31/25"), PressButton(IdOk)});
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(alerts.OnlyText(), "There is no data within this date range to export.");
  EXPECT_EQ(alerts.shown[0].icon, AlertIcon::None);
  EXPECT_TRUE(saveAs.asked.empty());
}

// The register's blank row at the end, to type into, is no transaction: with only the
// reconciled opening balance the Current view has nothing to export, and the All view's file
// holds the opening balance alone.
TEST_F(ExportCommandTest, TheRegistersBlankRowIsNeverExported) {
  list.ClearList();
  *list.AppendBlank()->record = MakeRecord(2026, 11, 1, "", "OPENING BALANCE", 0, 500, true);
  // Left unfilled, this is the blank entry row.
  list.AppendBlank();
  list.RecomputeBalances();
  dialogs.Next({PressButton(IdOk)});
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(alerts.OnlyText(), "There is no data to export.");
  EXPECT_TRUE(saveAs.asked.empty());

  alerts.shown.clear();
  // The same rows under the other view. Exactly one line in the file shows that the reconciled
  // record is now included and the blank row still is not.
  list.view = ViewFilter::All;
  saveAs.answer = folder.Path("all.txt");
  dialogs.Next({PressButton(IdOk)});
  EXPECT_EQ(Run(), 1);
  const auto bytes = testing::ReadBytes(saveAs.answer);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
            "R\t11/01/26\t\tOPENING BALANCE\t\t500.00\t500.00\r\n");
}

// With no account the All view holds nothing: the dialog opens on today's date and its OK
// says there is nothing to export.
TEST_F(ExportCommandTest, NoAccountInTheAllViewHasNoDataToExport) {
  list.ClearList();
  list.view = ViewFilter::All;
  dialogs.Next({PressButton(IdOk)});
  EXPECT_EQ(Run(), 0);
  ASSERT_EQ(dialogs.runs.size(), 1u);
  // With no rows to take dates from, both fields fall back to the fixture clock's 2026-12-20.
  EXPECT_EQ(dialogs.runs[0].textsWhenOpened.at(IdRangeFrom), "12/20/26");
  EXPECT_EQ(dialogs.runs[0].textsWhenOpened.at(IdRangeTo), "12/20/26");
  EXPECT_EQ(alerts.OnlyText(), "There is no data to export.");
  EXPECT_TRUE(saveAs.asked.empty());
}

TEST_F(ExportCommandTest, AFileThatCannotBeWrittenIsReportedAndLeftOut) {
  saveAs.answer = folder.Path("out.txt");
  testing::FaultyFileSystem faulty(platform::SystemFileSystem());
  faulty.failCreate = true;
  dialogs.Next({PressButton(IdOk)});
  EXPECT_EQ(Run(faulty), 0);
  EXPECT_EQ(alerts.OnlyText(), "Tallyfold could not write the export file " + saveAs.answer + ".");
  EXPECT_EQ(alerts.OnlyCaption(), "Export Range");
  EXPECT_FALSE(testing::FileExists(saveAs.answer));

  // Cancel in Save-As writes nothing and says nothing.
  alerts.shown.clear();
  // Emptying the answer makes `FakeSaveAs` cancel. This run uses the real file system, so the
  // silence comes from the Cancel and not from a write fault.
  saveAs.answer.clear();
  dialogs.Next({PressButton(IdOk)});
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(alerts.shown.empty());
}

// A drive that refuses the first file it is asked to create and then takes the next (a
// flaky stick): the export's first line would be lost.
class FirstCreateRefused final : public platform::FileSystem {
 public:
  std::unique_ptr<platform::FileHandle> Open(const std::string& path, platform::FileAccess access,
                                             platform::FileShare share,
                                             platform::FileDisposition disposition) override {
    // Only a `CreateAlways` open uses up the refusal; other opens pass through before and after
    // it.
    if (disposition == platform::FileDisposition::CreateAlways && !refused) {
      refused = true;
      return nullptr;
    }
    return real.Open(path, access, share, disposition);
  }
  bool SetNormalAttributes(const std::string& path) override {
    return real.SetNormalAttributes(path);
  }
  bool Exists(const std::string& path) override { return real.Exists(path); }
  bool IsFolder(const std::string& path) override { return real.IsFolder(path); }
  bool ReplaceAtomically(const std::string& source, const std::string& target) override {
    return real.ReplaceAtomically(source, target);
  }
  bool RemoveFile(const std::string& path) override { return real.RemoveFile(path); }
  bool CreateFolder(const std::string& path) override { return real.CreateFolder(path); }
  // Once the refusal has happened this code is returned for the rest of the object's life, even if
  // a later forwarded call fails for another reason.
  std::uint32_t LastError() const override { return refused ? 5 : real.LastError(); }

  platform::FileSystem& real = platform::SystemFileSystem();
  // Never reset, so one object gives one failure. It also lets a test confirm that the fault
  // really occurred.
  bool refused = false;
};

TEST_F(ExportCommandTest, ALineThatCannotBeWrittenFailsTheWholeExport) {
  saveAs.answer = folder.Path("out.txt");
  FirstCreateRefused flaky;
  // The range covers all three records, so lines remain to be written after the first one fails.
  // Carrying on would leave a file that looks complete but lacks its first line.
  dialogs.Next({PressButton(IdRangeFromTo), TypeInto(IdRangeFrom, "11/1/26"),
                TypeInto(IdRangeTo, "12/31/26"), PressButton(IdOk)});
  EXPECT_EQ(Run(flaky), 0);
  EXPECT_TRUE(flaky.refused);
  EXPECT_EQ(alerts.OnlyText(), "Tallyfold could not write the export file " + saveAs.answer + ".");
  EXPECT_EQ(alerts.OnlyCaption(), "Export Range");
  EXPECT_FALSE(testing::FileExists(saveAs.answer));
  // The temporary file must be gone too, not just the target.
  EXPECT_FALSE(testing::FileExists(SafeFileWriter::TempPathFor(saveAs.answer)));

  // An old file of that name is left as it was.
  testing::WriteBytes(saveAs.answer, {'o', 'l', 'd'});
  alerts.shown.clear();
  // A new object is needed because `flaky` has already spent its one refusal.
  FirstCreateRefused again;
  dialogs.Next({PressButton(IdOk)});
  EXPECT_EQ(Run(again), 0);
  EXPECT_EQ(alerts.shown.size(), 1u);
  EXPECT_EQ(testing::ReadBytes(saveAs.answer), (std::vector<unsigned char>{'o', 'l', 'd'}));
}

TEST_F(ExportCommandTest, ADataFolderTooLongForTheDialogIsRefused) {
  dialogs.Next({PressButton(IdOk)});
  // Called directly because `Run` always passes the fixture's own folder. The 300-character folder
  // must be refused before Save-As is asked.
  EXPECT_EQ(RunExport(range, list, dates, alerts, dialogs, saveAs, platform::SystemFileSystem(),
                      std::string(300, 'a')),
            0);
  EXPECT_EQ(alerts.OnlyCaption(), "Export Range");
  EXPECT_TRUE(saveAs.asked.empty());
}

// The one way a range typed wrongly is told, wherever it was typed.
TEST(RangeEntryErrorTest, EachProblemIsToldOverItsOwnerAndNoneIsNotTold) {
  FakeAlerts alerts;
  FixedClock clock{2026, 12, 20};
  DateConverter dates{clock, alerts};
  struct Case {
    RangeEntryError error;
    const char* start;  // of the text
    const char* caption;
  };
  // The two format errors carry their own caption, while the order error takes the caller's, here
  // "Reports" and "Export Range" in the export.
  const Case cases[] = {
      {RangeEntryError::InvalidFrom, "Enter a valid \"Range From\" date", "Incorrect Date Format"},
      {RangeEntryError::InvalidTo, "Enter a valid \"Range To\" date", "Incorrect Date Format"},
      {RangeEntryError::FromAfterTo,
       "The \"From\" date cannot be a date that occurs later than the \"To\" date.", "Reports"},
  };
  // Only the address matters: it serves as a recognisable window handle to compare with the one in
  // the alert.
  int owner = 0;
  for (const Case& c : cases) {
    // Emptied on every turn so that the count of one below applies to this case alone.
    alerts.shown.clear();
    ShowRangeEntryError(c.error, dates, alerts, "Reports", AlertOwner::Window(&owner));
    ASSERT_EQ(alerts.shown.size(), 1u);
    // Searching backwards from position 0 can match only at the very start, so this is a
    // starts-with test; a match further along gives `npos`.
    EXPECT_EQ(alerts.shown[0].text.rfind(c.start, 0), 0u) << alerts.shown[0].text;
    EXPECT_EQ(alerts.shown[0].caption, c.caption);
    EXPECT_EQ(alerts.shown[0].owner.window, &owner);
  }
  alerts.shown.clear();
  // `None` must be accepted and stay silent, so a caller may pass on the result of a check without
  // testing it first.
  ShowRangeEntryError(RangeEntryError::None, dates, alerts, "Reports", AlertOwner::Window(&owner));
  EXPECT_TRUE(alerts.shown.empty());
}

}  // namespace
}  // namespace tallyfold

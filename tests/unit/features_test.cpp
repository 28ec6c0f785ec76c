/*
 * Checks three features from their inputs to their exact output: comparing a typed statement
 * balance with an opening balance, selecting records by a date range, and exporting records as
 * tab-separated lines. The range tests share a fixture in which a fixed clock and fake alerts feed
 * the date converter that reads the typed range. The export fixture builds on it, so one list and
 * one range drive both the record selection and the written text. Balances are stored in the
 * list's nodes and have to be set or recomputed before a line is formatted.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "features/balance_checkbook.h"
#include "features/export_lines.h"
#include "features/export_range.h"
#include "support/fake_alerts.h"
#include "support/test_files.h"
#include "values/money.h"

namespace tallyfold {
namespace {

using testing::FakeAlerts;
using testing::FixedClock;
using testing::MakeRecord;

TEST(BalanceCheckbook, ComparesTheStatementWithTheOpeningBalance) {
  struct Case {
    const char* statement;  // as typed in the dialog
    double opening;
    BalanceOutcome outcome;
    const char* message;
  };
  // The difference is statement minus opening: 99.50 - 100.00 gives -0.50. In the second case
  // 0.0005 is left over and still counts as balanced. The last case differs by 19,999,998.99,
  // which gets a message without a figure.
  const Case cases[] = {
      {"1,234.56", 1234.56, BalanceOutcome::Balanced, "Your account balanced."},
      {"1,234.5605", 1234.56, BalanceOutcome::Balanced, "Your account balanced."},
      {"1,350.25", 100.0, BalanceOutcome::Difference,
       "Your account did not balance.\nThe difference is $  1,250.25."},
      {"99.50", 100.0, BalanceOutcome::Difference,
       "Your account did not balance.\nThe difference is $  -0.50."},
      {"9,999,999.99", -9999999.0, BalanceOutcome::DifferenceTooLarge,
       "Your account did not balance. The difference is too large to display correctly."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.statement);
    double statement = 0;
    // An unreadable text ends the test here, so the placeholder 0 is never compared.
    ASSERT_TRUE(money::ReadStatementBalance(c.statement, statement));
    const BalanceResult result = CompareWithStatement(statement, c.opening);
    EXPECT_EQ(result.outcome, c.outcome);
    EXPECT_EQ(result.message, c.message);
  }
  // Within the tolerance the reported difference is exactly zero, not the remaining 0.0005.
  EXPECT_EQ(CompareWithStatement(1234.5605, 1234.56).statementDifference, 0.0);
}

class RangeTest : public ::testing::Test {
 protected:
  TransactionList list;
  // Members are initialised in declaration order, so clock and alerts must stay above dates, which
  // is constructed from them.
  FixedClock clock{2013, 12, 15};
  FakeAlerts alerts;
  DateConverter dates{clock, alerts};
  ExportRange range;

  TransactionNode* Add(int y, int m, int d, bool reconciled = false) {
    TransactionNode* node = list.AppendBlank();
    *node->record = MakeRecord(y, m, d, "", "", 1, 0, reconciled);
    return node;
  }
  // A failed ASSERT returns only from this helper: the mode then stays as it was and the calling
  // test runs on.
  void SetRange(const char* from, const char* to) {
    ASSERT_EQ(ReadRangeEntry(range, from, to, dates), RangeEntryError::None);
    range.mode = RangeFromTo;
  }
};

TEST_F(RangeTest, RangeIsInclusiveAndComparesTheYearFirst) {
  // The range crosses a new year: day 355 of 2012 to day 10 of 2013. Comparing days of the year
  // alone would leave it empty.
  SetRange("12/20/12", "1/10/13");
  const std::pair<TransactionRecord, bool> cases[] = {
      {MakeRecord(2012, 12, 19, "", "", 0, 0), false},
      {MakeRecord(2012, 12, 20, "", "", 0, 0), true},
      {MakeRecord(2012, 12, 31, "", "", 0, 0), true},
      {MakeRecord(2013, 1, 1, "", "", 0, 0), true},
      {MakeRecord(2013, 1, 10, "", "", 0, 0), true},
      {MakeRecord(2013, 1, 11, "", "", 0, 0), false},
      {MakeRecord(2013, 12, 25, "", "", 0, 0), false},  // a later day of year, a later year
      {MakeRecord(0, 0, 0, "", "", 0, 0), false},       // undated: never in range
  };
  for (const auto& [record, inside] : cases) {
    EXPECT_EQ(InRange(range, record), inside) << record.dateKey;
  }
}

TEST_F(RangeTest, ReadingTheRangeChecksBothDatesAndTheirOrder) {
  // Equal dates form a valid range of one day. The order check looks at the year first, so day 365
  // of 2013 may precede day 1 of 2014. An invalid date is reported before a wrong order, as the
  // last case shows.
  const std::tuple<const char*, const char*, RangeEntryError> cases[] = {
      {"5/1/13", "5/1/13", RangeEntryError::None},
      {"5/2/13", "5/1/13", RangeEntryError::FromAfterTo},
      {"12/31/13", "1/1/14", RangeEntryError::None},
      {"1/1/14", "12/31/13", RangeEntryError::FromAfterTo},
      {"13/1/13", "5/1/13", RangeEntryError::InvalidFrom},
      {"", "5/1/13", RangeEntryError::InvalidFrom},
      {"5/1/13", "2/30/13", RangeEntryError::InvalidTo},
      {"5/1/13", "5/1/2013", RangeEntryError::InvalidTo},     // a four-digit year
      // Longer than a field: refused, never cut to a date of 2020.
      {"12/15/2013", "12/31/13", RangeEntryError::InvalidFrom},
      {"12/1/13", "12/31/2013", RangeEntryError::InvalidTo},
      {"12/15/2013", "1/1/13", RangeEntryError::InvalidFrom},
  };
  for (const auto& [from, to, expected] : cases) {
    EXPECT_EQ(ReadRangeEntry(range, from, to, dates), expected) << from << " " << to;
  }
  // With the day first, 15/12/13 is 15 December, day 334 + 15 = 349 of a year that is not a leap
  // year.
  dates.SetDateFormat(1);
  EXPECT_EQ(ReadRangeEntry(range, "15/12/13", "31/12/13", dates), RangeEntryError::None);
  EXPECT_EQ(range.fromYear, 2013);
  EXPECT_EQ(range.fromDayOfYear, 349);
  EXPECT_EQ(range.toDayOfYear, 365);
}

TEST_F(RangeTest, CheckRangeDataTellsNoDataFromNoDataInRange) {
  Add(2013, 1, 1, true);
  Add(2013, 2, 1);
  Add(2013, 3, 1);
  Add(2013, 9, 1, true);
  // Passing true leaves reconciled records out; the February and March records still count.
  EXPECT_EQ(CheckRangeData(range, list.head, true), DataToOutput);

  SetRange("6/1/13", "12/31/13");  // only a reconciled record inside
  EXPECT_EQ(CheckRangeData(range, list.head, true), NoDataInRange);
  EXPECT_EQ(CheckRangeData(range, list.head, false), DataToOutput);

  // The range from June is still set here, yet a list with nothing but reconciled records gives
  // NoData, not NoDataInRange.
  list.ClearList();
  Add(2013, 1, 1, true);
  EXPECT_EQ(CheckRangeData(range, list.head, true), NoData);
  range.mode = RangeAll;
  EXPECT_EQ(CheckRangeData(range, list.head, true), NoData);
  EXPECT_EQ(CheckRangeData(range, nullptr, false), NoData);
}

std::string TextOf(const std::string& path) {
  const auto bytes = testing::ReadBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

class ExportTest : public RangeTest {
 protected:
  TransactionNode* AddFull(const TransactionRecord& record) {
    TransactionNode* node = list.AppendBlank();
    *node->record = record;
    return node;
  }
  // Sets the view and the flag together so that both hide the same records. Balances are
  // recomputed first because each line prints the one stored in its node.
  std::string ExportAll(bool hidesReconciled) {
    list.view = hidesReconciled ? ViewFilter::Current : ViewFilter::All;
    list.RecomputeBalances();
    std::string out;
    WriteTransactions(list.head, hidesReconciled, range, [&out](const TransactionNode& node) {
      out += FormatExportLine(node);
      // Stands for one line written, the value Exporter::WriteLine gives on success.
      return 1;
    });
    return out;
  }
};

TEST_F(ExportTest, EachLineHasSevenColumnsAndEndsInCrLf) {
  TransactionNode* node = AddFull(MakeRecord(2013, 12, 15, "101", "Paycheck", 0, 250.0));
  // Set by hand because nothing recomputes it here; the formatter prints the stored value.
  node->balance = 1250.5;
  dates.SetDateFormat(1);  // the export ignores the user's format
  EXPECT_EQ(FormatExportLine(*node), "\t12/15/13\t101\tPaycheck\t\t250.00\t1250.50\r\n");

  struct Case {
    TransactionRecord record;
    double balance;
    const char* line;
  };
  // A zero amount leaves its column empty, and a record with both a payment and a deposit shows
  // neither. The balance is always printed, without thousands commas.
  const Case cases[] = {
      {MakeRecord(2013, 1, 2, "", "Fuel", 42.1, 0), -12.34, "\t01/02/13\t\tFuel\t42.10\t\t-12.34\r\n"},
      {MakeRecord(2013, 1, 2, "7", "Nothing", 0, 0), 5, "\t01/02/13\t7\tNothing\t\t\t5.00\r\n"},
      {MakeRecord(2013, 1, 2, "", "Both", 1, 2), 5, "\t01/02/13\t\tBoth\t\t\t5.00\r\n"},
      {MakeRecord(0, 0, 0, "", "", 0, 0), 1234567.5, "\t\t\t\t\t\t1234567.50\r\n"},
      {MakeRecord(2013, 1, 1, "", "OPENING BALANCE", 0, 1000000, true), 1000000,
       "R\t01/01/13\t\tOPENING BALANCE\t\t1000000.00\t1000000.00\r\n"},
  };
  for (const auto& c : cases) {
    // The cast is needed for the node's non-const pointer. The cases are const objects, so the
    // formatter may only read the record.
    TransactionNode line{const_cast<TransactionRecord*>(&c.record), c.balance, nullptr, nullptr};
    EXPECT_EQ(FormatExportLine(line), c.line);
  }
}

TEST_F(ExportTest, WritesTheRecordsOfTheViewWithTheirBalances) {
  AddFull(MakeRecord(2013, 1, 1, "", "OPENING BALANCE", 0, 1000, true));
  AddFull(MakeRecord(2013, 1, 5, "", "Cleared", 100, 0, true));
  AddFull(MakeRecord(2013, 2, 1, "12", "Rent", 500, 0));
  list.AppendBlank();

  // Hidden records still count in the balance: 1000 - 100 - 500 = 400. The blank record is
  // exported with just its balance.
  EXPECT_EQ(ExportAll(true),
            "\t02/01/13\t12\tRent\t500.00\t\t400.00\r\n"
            "\t\t\t\t\t\t400.00\r\n");
  EXPECT_EQ(ExportAll(false),
            "R\t01/01/13\t\tOPENING BALANCE\t\t1000.00\t1000.00\r\n"
            "R\t01/05/13\t\tCleared\t100.00\t\t900.00\r\n"
            "\t02/01/13\t12\tRent\t500.00\t\t400.00\r\n"
            "\t\t\t\t\t\t400.00\r\n");
  // The range drops the opening balance and the undated record, but the first line still shows
  // 1000 - 100 = 900.
  SetRange("1/2/13", "12/31/13");
  EXPECT_EQ(ExportAll(false),
            "R\t01/05/13\t\tCleared\t100.00\t\t900.00\r\n"
            "\t02/01/13\t12\tRent\t500.00\t\t400.00\r\n");
}

TEST_F(ExportTest, ExporterCreatesTheFileAtTheFirstLineAndReplacesItWhole) {
  testing::TempFolder folder;
  const std::string path = folder.Path("export.txt");
  testing::WriteBytes(path, {'o', 'l', 'd'});
  TransactionNode* node = AddFull(MakeRecord(2013, 1, 2, "", "Fuel", 42.1, 0));
  {
    Exporter exporter(platform::SystemFileSystem(), path);
    EXPECT_EQ(exporter.WriteLine(*node), 1);
    EXPECT_EQ(exporter.WriteLine(*node), 1);
    // Until the export is complete the old file is what a reader sees.
    EXPECT_EQ(testing::ReadBytes(path), (std::vector<unsigned char>{'o', 'l', 'd'}));
    // Finish puts the new content in place of the old file.
    EXPECT_TRUE(exporter.Finish());
  }
  const std::string line = FormatExportLine(*node);
  EXPECT_EQ(TextOf(path), line + line);

  testing::FaultyFileSystem faulty(platform::SystemFileSystem());
  faulty.failCreate = true;
  Exporter refused(faulty, folder.Path("never.txt"));
  EXPECT_EQ(refused.WriteLine(*node), 0);
  faulty.failCreate = false;  // the drive would take the file now: the export has failed
  EXPECT_EQ(refused.WriteLine(*node), 0);
  EXPECT_FALSE(refused.Finish());
  EXPECT_FALSE(testing::FileExists(folder.Path("never.txt")));
  // A refused export leaves no temporary file behind either.
  EXPECT_FALSE(testing::FileExists(SafeFileWriter::TempPathFor(folder.Path("never.txt"))));

  testing::FaultyFileSystem full(platform::SystemFileSystem());
  // Creating the file works this time and the failure comes later, so Finish must report it and
  // the two lines of the first export must survive.
  full.failFlush = true;
  {
    Exporter exporter(full, path);
    exporter.WriteLine(*node);
    EXPECT_FALSE(exporter.Finish());
  }
  EXPECT_EQ(TextOf(path), line + line);
}

}  // namespace
}  // namespace tallyfold

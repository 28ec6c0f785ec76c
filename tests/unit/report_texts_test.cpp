// The Reports window's texts and the figures it keeps, made without a window: the rows of its
// tables, the range it shows, the Balance page's lines, the printed heading and the copied
// tables; and when it makes its figures again.
#include <gtest/gtest.h>

#include <string>

#include "features/export_range.h"
#include "reports/report_content.h"
#include "reports/report_texts.h"
#include "support/fake_alerts.h"
#include "support/test_files.h"
#include "values/dates.h"
#include "values/fixed_text.h"

namespace tallyfold::reports {
namespace {

using testing::FakeAlerts;
using testing::FixedClock;
using testing::MakeRecord;

// Three months, a description with a tab in it (from a damaged file), a blank entry row:
//   01/05/13 OPENING BALANCE  deposit      100.00      100.00
//   01/20/13 Rent             payment    1,500.00   -1,400.00
//   03/02/13 "Gro\tcer"       payment       12.34   -1,412.34
class ReportTextsTest : public ::testing::Test {
 protected:
  ReportTextsTest() {
    Add(MakeRecord(2013, 1, 5, "", "OPENING BALANCE", 0, 100.00, true));
    Add(MakeRecord(2013, 1, 20, "", "Rent", 1500.00, 0));
    Add(MakeRecord(2013, 3, 2, "", "Gro\tcer", 12.34, 0));
    account.list.AppendBlank();
    account.accountOpen = true;
    SetFieldText(account.header.accountName, "Home\tChecking");
  }
  void Add(const TransactionRecord& record) { *account.list.AppendBlank()->record = record; }

  AccountState account;
  FixedClock clock{2013, 12, 15};
  FakeAlerts alerts;
  DateConverter dates{clock, alerts};
};

TEST_F(ReportTextsTest, TheTablesRowsShowEachMonthAndDescriptionAsTheScreenDoes) {
  const ReportFigures figures = ComputeReport(account.list, ExportRange{});
  const ReportTableRows months = MonthRows(figures);
  ASSERT_EQ(months.size(), 3u);  // February shows, empty, between the others
  // The opening balance starts the balance but is no deposit.
  EXPECT_EQ(months[0], (std::vector<std::string>{"Jan 2013", "1", "1,500.00", "0.00",
                                                 "-1,500.00", "-1,400.00"}));
  EXPECT_EQ(months[1], (std::vector<std::string>{"Feb 2013", "0", "0.00", "0.00", "0.00",
                                                 "-1,400.00"}));
  EXPECT_EQ(months[2][0], "Mar 2013");
  EXPECT_EQ(months[2][5], "-1,412.34");

  const ReportTableRows descriptions = DescriptionRows(figures);
  ASSERT_EQ(descriptions.size(), 2u);
  // The largest payments first; a control character never reaches the screen.
  EXPECT_EQ(descriptions[0], (std::vector<std::string>{"Rent", "1", "1,500.00", "0.00"}));
  EXPECT_EQ(descriptions[1], (std::vector<std::string>{"Gro cer", "1", "12.34", "0.00"}));
}

TEST_F(ReportTextsTest, TheRangeShownIsTheOneTypedOrTheFirstAndLastDatedRecordsInTheFormat) {
  ReportContent content;
  content.Make(account, ExportRange{}, dates.GetDateFormat());
  EXPECT_EQ(content.RangeTexts(dates).from, "01/05/13");
  EXPECT_EQ(content.RangeTexts(dates).to, "03/02/13");
  dates.SetDateFormat(static_cast<std::int32_t>(DateFormat::YearMonthDay));
  EXPECT_EQ(content.RangeTexts(dates).from, "13/01/05");
  EXPECT_EQ(content.RangeTexts(dates).to, "13/03/02");

  // A range typed shows as typed, whatever the figures in it.
  ExportRange february;
  ASSERT_EQ(ReadRangeEntry(february, "13/02/01", "13/02/28", dates), RangeEntryError::None);
  february.mode = RangeFromTo;
  content.Make(account, february, dates.GetDateFormat());
  EXPECT_FALSE(content.Figures().hasData);
  EXPECT_EQ(content.RangeTexts(dates).from, "13/02/01");
  EXPECT_EQ(content.RangeTexts(dates).to, "13/02/28");

  // All over an account without dated records: nothing to show.
  AccountState empty;
  empty.accountOpen = true;
  empty.list.AppendBlank();
  content.Make(empty, ExportRange{}, dates.GetDateFormat());
  EXPECT_EQ(content.RangeTexts(dates).from, "");
  EXPECT_EQ(content.RangeTexts(dates).to, "");
}

TEST_F(ReportTextsTest, TheBalancePagesLinesThePrintedHeadingAndTheCopiedTables) {
  const ReportFigures figures = ComputeReport(account.list, ExportRange{});
  EXPECT_EQ(BalanceTitle(figures, dates), "Balance from 01/05/13 to 03/02/13");
  EXPECT_EQ(BalanceExtremesText(figures, dates),
            "Lowest -1,412.34 on 03/02/13    Highest 100.00 on 01/05/13");
  EXPECT_EQ(BalancePointText(figures, 1, dates), "01/20/13   -1,400.00");
  EXPECT_EQ(BalancePointText(figures, 3, dates), "");
  EXPECT_EQ(BalancePointText(figures, -1, dates), "");

  const std::string name(FieldText(account.header.accountName));
  EXPECT_EQ(PrintedPageHeading(name, ReportPage::Months, {"01/05/13", "03/02/13"}),
            "Home Checking - Months - 01/05/13 to 03/02/13");
  EXPECT_EQ(PrintedPageHeading(name, ReportPage::Balance, {}), "Home Checking - Balance");
  EXPECT_EQ(PrintDocumentName("A name long enough to be cut", ReportPage::Descriptions),
            "Reports: A name long enough to be cut D");

  EXPECT_EQ(PageTableText(ReportPage::Balance, figures, {}, dates),
            "Date\tBalance\n01/05/13\t100.00\n01/20/13\t-1400.00\n03/02/13\t-1412.34\n");
  const std::string months = "Month\tCount\tPayments\tDeposits\tNet\tBalance\n"
                             "2013-01\t1\t1500.00\t0.00\t-1500.00\t-1400.00\n2013-02\t";
  EXPECT_EQ(PageTableText(ReportPage::Months, figures, {}, dates).substr(0, months.size()),
            months);
  // The Descriptions page's table is of the descriptions' figures.
  const std::string descriptions =
      "Description\tCount\tPayments\tDeposits\nRent\t1\t1500.00\t0.00\n";
  EXPECT_EQ(
      PageTableText(ReportPage::Descriptions, {}, figures, dates).substr(0, descriptions.size()),
      descriptions);
}

TEST_F(ReportTextsTest, PagesGoRoundTheThreeBothWays) {
  EXPECT_EQ(NextReportPage(ReportPage::Balance, true), ReportPage::Months);
  EXPECT_EQ(NextReportPage(ReportPage::Descriptions, true), ReportPage::Balance);
  EXPECT_EQ(NextReportPage(ReportPage::Balance, false), ReportPage::Descriptions);
  EXPECT_EQ(NextReportPage(ReportPage::Months, false), ReportPage::Balance);
}

TEST_F(ReportTextsTest, FiguresAreMadeAgainOnlyAfterASaveAndDescriptionsOnlyWhenAskedFor) {
  ReportContent content;
  content.Make(account, ExportRange{}, dates.GetDateFormat());
  EXPECT_EQ(content.MonthRowCount(), 3u);
  EXPECT_EQ(content.MonthRow(2)[0], "Mar 2013");
  EXPECT_EQ(content.ChangeSince(account, dates.GetDateFormat()), ReportContent::Change::None);
  // Another date format: the texts again, the same figures.
  EXPECT_EQ(content.ChangeSince(account, 2), ReportContent::Change::DateFormat);
  content.ShowIn(2);
  EXPECT_EQ(content.ChangeSince(account, 2), ReportContent::Change::None);

  // The descriptions are of the records when first asked for, not when the window opened.
  Add(MakeRecord(2013, 3, 9, "", "Bakery", 3.00, 0));
  ASSERT_EQ(content.DescriptionRowCount(), 3u);
  EXPECT_EQ(content.DescriptionRow(2)[0], "Bakery");
  EXPECT_EQ(content.Figures().points.size(), 3u);  // the Balance page's as they were made

  // A save moves the revision: everything is made again, the range kept.
  ++account.revision;
  EXPECT_EQ(content.ChangeSince(account, 2), ReportContent::Change::Figures);
  content.Make(account, content.Range(), 2);
  EXPECT_EQ(content.Figures().points.size(), 4u);
  EXPECT_EQ(content.ChangeSince(account, 2), ReportContent::Change::None);

  // Closing the account leaves no figures behind.
  account.accountOpen = false;
  content.Make(account, ExportRange{}, 2);
  EXPECT_FALSE(content.Figures().hasData);
  EXPECT_EQ(content.DescriptionRowCount(), 0u);
}

TEST_F(ReportTextsTest, FiguresBegunAheadServeOnlyTheSameAccountRevisionAndRange) {
  ReportContent content;
  // Begun while the window is made, taken by the Make that follows.
  content.BeginMaking(account, ExportRange{});
  content.Make(account, ExportRange{}, 0);
  EXPECT_EQ(content.Figures().points.size(), 3u);
  EXPECT_EQ(content.MonthRow(2)[0], "Mar 2013");

  // Another account opened in between: its own figures.
  AccountState other;
  other.accountOpen = true;
  *other.list.AppendBlank()->record = MakeRecord(2014, 6, 1, "", "Pay", 0, 50.00);
  content.BeginMaking(account, ExportRange{});
  content.Make(other, ExportRange{}, 0);
  ASSERT_EQ(content.Figures().points.size(), 1u);
  EXPECT_STREQ(content.Figures().points[0].dateKey, "20140601");

  // Another range: its own figures.
  content.BeginMaking(account, ExportRange{});
  ExportRange january;
  january.mode = RangeFromTo;
  january.fromYear = january.toYear = 2013;
  january.fromDayOfYear = 1;
  january.toDayOfYear = 31;
  content.Make(account, january, 0);
  EXPECT_EQ(content.Figures().points.size(), 2u);

  // Begun, then the window closed: nothing is left behind.
  content.BeginMaking(account, ExportRange{});
  content.Clear();
  EXPECT_FALSE(content.Figures().hasData);
}

}  // namespace
}  // namespace tallyfold::reports

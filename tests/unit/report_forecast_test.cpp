// The balance ahead on the Balance page: the chart's line carried on through the scheduled
// occurrences a point per day, and the first day the balance falls below zero.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "features/export_range.h"
#include "reports/report_content.h"
#include "reports/report_forecast.h"
#include "schedules/schedule.h"
#include "schedules/schedule_book.h"
#include "store/account_file.h"
#include "store/sidecar_file.h"
#include "support/fake_alerts.h"
#include "support/test_files.h"
#include "values/dates.h"
#include "values/fixed_text.h"
#include "values/money.h"

namespace tallyfold::reports {
namespace {

using schedules::ForecastRow;

// A forecast row on a date (YYYYMMDD) with the running balance after it.
ForecastRow Row(const std::string& key, double balance) {
  ForecastRow row;
  row.due.record = testing::MakeRecord(std::stoi(key.substr(0, 4)), std::stoi(key.substr(4, 2)),
                                       std::stoi(key.substr(6, 2)), "", "Scheduled", 0, 0);
  row.balance = balance;
  return row;
}

// The points as "YYYYMMDD balance", the one below zero marked with a '*'.
std::vector<std::string> Shown(const BalanceForecast& forecast) {
  std::vector<std::string> texts;
  for (std::size_t i = 0; i < forecast.points.size(); ++i) {
    texts.push_back(std::string(FieldText(forecast.points[i].dateKey)) + " " +
                    money::FormatAmount(forecast.points[i].balance) +
                    (static_cast<int>(i) == forecast.belowZero ? " *" : ""));
  }
  return texts;
}

TEST(BalanceForecastTest, APointPerDayFromTheLineEndAndTheFirstDayBelowZero) {
  // The chart's line ends on March 1, 2027.
  struct Case {
    const char* what;
    double start;
    std::vector<ForecastRow> rows;
    std::vector<std::string> points;
    double lowest;
    double highest;
  };
  const std::vector<Case> cases = {
      {"no schedules", 100.0, {}, {}, 0.0, 0.0},
      {"stays above",
       100.0,
       {Row("20270305", 40.0), Row("20270310", 0.0), Row("20270320", 70.0)},
       {"20270301 100.00", "20270305 40.00", "20270310 0.00", "20270320 70.00"},
       0.0,
       100.0},
      {"goes below on the 14th",
       100.0,
       {Row("20270305", 60.0), Row("20270314", -25.5), Row("20270320", -80.0)},
       {"20270301 100.00", "20270305 60.00", "20270314 -25.50 *", "20270320 -80.00"},
       -80.0,
       100.0},
      {"goes below, back above and below again: the first day is marked",
       100.0,
       {Row("20270304", -10.0), Row("20270315", 500.0), Row("20270325", -5.0)},
       {"20270301 100.00", "20270304 -10.00 *", "20270315 500.00", "20270325 -5.00"},
       -10.0,
       500.0},
      {"the day's last occurrence gives its balance",
       100.0,
       {Row("20270305", -50.0), Row("20270305", 20.0), Row("20270306", -1.0)},
       {"20270301 100.00", "20270305 20.00", "20270306 -1.00 *"},
       -1.0,
       100.0},
      {"due before the line's end: counted on its last day",
       100.0,
       {Row("20270215", -30.0), Row("20270301", -40.0), Row("20270310", 60.0)},
       {"20270301 100.00", "20270301 -40.00 *", "20270310 60.00"},
       -40.0,
       100.0},
      {"already below zero: marked only when it falls below again",
       -20.0,
       {Row("20270305", -70.0), Row("20270315", 30.0), Row("20270331", -12.0)},
       {"20270301 -20.00", "20270305 -70.00", "20270315 30.00", "20270331 -12.00 *"},
       -70.0,
       30.0},
      {"the span's last day is the one below",
       100.0,
       {Row("20270331", -0.01)},
       {"20270301 100.00", "20270331 -0.01 *"},
       -0.01,
       100.0},
  };
  BalancePoint start;
  start.year = 2027;
  start.dayOfYear = 60;  // March 1
  SetFieldText(start.dateKey, "20270301");
  for (const Case& c : cases) {
    start.balance = c.start;
    const BalanceForecast forecast = MakeBalanceForecast(start, c.rows);
    EXPECT_EQ(Shown(forecast), c.points) << c.what;
    EXPECT_DOUBLE_EQ(forecast.lowest, c.lowest) << c.what;
    EXPECT_DOUBLE_EQ(forecast.highest, c.highest) << c.what;
  }
}

// An account on disk with a schedule, its Reports figures made as the window makes them.
class ForecastOnChartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    account.header = testing::MakeHeader("Checking");
    account.currentAccountPath = folder.Path("CHECK1.CKB");
    account.accountOpen = true;
    *account.list.AppendBlank()->record =
        testing::MakeRecord(2027, 2, 1, "", "OPENING BALANCE", 0, 1000, true);
    *account.list.AppendBlank()->record =
        testing::MakeRecord(2027, 2, 20, "101", "Groceries", 120, 0);
    account.list.AppendBlank();
    account.list.RecomputeBalances();
    ASSERT_TRUE(SaveAccount(account, file, alerts));
    account.history.Arm(account, account.list.size());
    LoadAccountSidecars(account, files, alerts);
  }

  // Every 10 days from March 4, 2027, a payment of 400.00.
  void AddBill() {
    schedules::Schedule bill;
    bill.description = "Bill";
    bill.paymentCents = 40000;
    bill.firstDateKey = "20270304";
    bill.every = schedules::Every::Days;
    bill.interval = 10;
    ASSERT_TRUE(schedules::AddSchedule(account, file, alerts, bill, nullptr));
  }

  testing::TempFolder folder;
  testing::FakeAlerts alerts;
  testing::FixedClock clock{2027, 3, 3};
  testing::FaultyFileSystem files{platform::SystemFileSystem()};
  DataFile file{files, alerts};
  AccountState account;
  // Today March 3, 2027, thirty days ahead: through April 2.
  const ForecastSpan span{schedules::DayNumber(2027, 3, 3), 30};
};

TEST_F(ForecastOnChartTest, TheSchedulesCarryTheLineOnThroughTheSpansLastDay) {
  ReportContent content;
  content.Make(account, ExportRange{}, 0, span);
  EXPECT_TRUE(content.Forecast().points.empty()) << "no schedules, no forecast";

  AddBill();
  content.Make(account, ExportRange{}, 0, span);
  // 880.00 after February 20; March 4, 14 and 24 in the span and April 3 a day beyond it.
  EXPECT_EQ(Shown(content.Forecast()), (std::vector<std::string>{
                                           "20270220 880.00", "20270304 480.00",
                                           "20270314 80.00", "20270324 -320.00 *"}));
  DateConverter dates{clock, alerts};
  EXPECT_EQ(BelowZeroText(content.Forecast(), dates), "Below zero on 03/24/27");
  dates.SetDateFormat(1);
  EXPECT_EQ(BelowZeroText(content.Forecast(), dates), "Below zero on 24/03/27");
  const ForecastSpan dayLater{span.today + 1, 30};
  EXPECT_EQ(content.ChangeSince(account, 0, dayLater), ReportContent::Change::Figures);
  content.Make(account, ExportRange{}, 0, dayLater);
  EXPECT_EQ(content.Forecast().points.size(), 5u) << "April 3 is the span's last day";

  // A range's line need not end at the account's balance: it is not carried on.
  ExportRange february;
  february.mode = RangeFromTo;
  february.fromYear = february.toYear = 2027;
  february.fromDayOfYear = 32;
  february.toDayOfYear = 59;
  content.Make(account, february, 0, span);
  EXPECT_TRUE(content.Forecast().points.empty());
  // Without a span (Reports of tallyfold-cli), none either.
  content.Make(account, ExportRange{}, 0);
  EXPECT_TRUE(content.Forecast().points.empty());
}

}  // namespace
}  // namespace tallyfold::reports

// tallyfold-cli schedules, schedule-add, due and forecast: a schedule added from the command
// line is listed, falls due on its dates and runs the balance ahead; only the sidecar is
// written, and a bad command line changes nothing.
#include <string>
#include <vector>

#include "cli_runner.h"
#include "platform/file_system.h"
#include "store/sidecar_file.h"

namespace tallyfold::cli {
namespace {

using tallyfold::testing::MakeRecord;

// Adds schedules through the command line and reads them back with the listing, due and forecast
// commands. Each command is a separate run, so a schedule reaches the next one only through the
// sidecar check.TFS. The account supplies the starting balance and the last check number. Dates
// count from the clock's day unless --as-of replaces it.
class ScheduleCommandsTest : public CliTest {
 protected:
  // The balance is 1000 - 3.50 = 996.50, where every forecast starts. Check 102 is the highest
  // number, so the next one given out is 103.
  std::string account = WriteAccount(
      "check.acct", {MakeRecord(2013, 12, 1, "", "OPENING BALANCE", 0, 1000.00, true),
                     MakeRecord(2013, 12, 2, "102", "Coffee", 3.50, 0)});
  // Only the path is set here. The file does not exist until a schedule is added, and the test of
  // refused command lines relies on that.
  std::string sidecar = folder.Path("check.TFS");
};

TEST_F(ScheduleCommandsTest, AddedSchedulesAreListedDueAndForecast) {
  const std::vector<unsigned char> accountBefore = tallyfold::testing::ReadBytes(account);
  CliResult added = Run({"schedule-add", account, "--first", "2013-11-30", "--every", "month",
                         "--description", "Rent", "--payment", "850", "--num", "+"});
  // An assertion rather than an expectation, since everything after it needs this schedule.
  ASSERT_EQ(added.status, 0) << added.err;
  EXPECT_EQ(added.out, "1\n");
  // January 4, 2014 is a Saturday, so the first salary moves to Monday the 6th. The two-week step
  // still counts from the 4th, giving the 18th, which moves to the 20th.
  added = Run({"schedule-add", account, "--first", "2014-01-04", "--every", "2 weeks", "--description",
               "Salary", "--deposit", "1,200.00", "--weekend", "after", "--times", "3"});
  ASSERT_EQ(added.status, 0) << added.err;
  EXPECT_EQ(added.out, "2\n");
  // Only the sidecar was written.
  EXPECT_EQ(tallyfold::testing::ReadBytes(account), accountBefore);

  // The plus sign is kept as entered and becomes a number only when an occurrence is listed. The
  // next date of the salary is already the moved one, while the rent stays on Saturday, November
  // 30, as it was given no weekend rule.
  EXPECT_EQ(Run({"schedules", account, "--tsv"}).out,
            "1\t+\tRent\t850.00\t\tmonth\t20131130\task\n"
            "2\t\tSalary\t\t1200.00\t2 weeks\t20140106\task\n");
  EXPECT_EQ(Run({"schedules", account}).out,
            "1  Rent  850.00 payment  monthly  next 11/30/13  asks first\n"
            "2  Salary  1,200.00 deposit  every 2 weeks  next 01/06/14  asks first\n");

  // The clock's day is 2014-01-20: the rent of November, December and January, each with
  // the next check number; the salary of Saturday 01/04 on the Monday after, then 01/18 on
  // 01/20.
  const CliResult due = Run({"due", account, "--tsv"});
  EXPECT_EQ(due.status, 0);
  // The rent after December falls on January 30, beyond the clock's day, so two rents are listed.
  // Their numbers run on from 103 to 104 within the one listing.
  EXPECT_EQ(due.out,
            "20131130\t103\tRent\t850.00\t\n"
            "20131230\t104\tRent\t850.00\t\n"
            "20140106\t\tSalary\t\t1200.00\n"
            "20140120\t\tSalary\t\t1200.00\n");
  EXPECT_EQ(Run({"due", account, "--as-of", "2013-12-15"}).out, "11/30/13  103  Rent  850.00 payment\n");
  // The day before the first occurrence has nothing due, which is status 1 and not an error.
  EXPECT_EQ(Run({"due", account, "--as-of", "2013-11-29"}).status, 1);

  // 1,000 - 3.50 = 996.50, then each occurrence not entered up to 12/30 + 10 days.
  EXPECT_EQ(Run({"forecast", account, "--as-of", "2013-12-30", "--days", "10", "--tsv"}).out,
            "20131130\t103\tRent\t850.00\t\t146.50\n"
            "20131230\t104\tRent\t850.00\t\t-703.50\n"
            "20140106\t\tSalary\t\t1200.00\t496.50\n");
  // November 1 plus 29 days is November 30, so the last day is included. The balance now is still
  // 996.50, although both account records are dated after the --as-of day.
  EXPECT_EQ(Run({"forecast", account, "--as-of", "2013-11-01", "--days", "29"}).out,
            "Balance now: 996.50\n"
            "11/30/13  103  Rent  850.00 payment  balance 146.50\n");
}

TEST_F(ScheduleCommandsTest, ForecastSpansTheAccountsDaysAheadUnlessToldOtherwise) {
  ASSERT_EQ(Run({"schedule-add", account, "--first", "2014-01-21", "--every", "7 days",
                 "--description", "Lunch", "--payment", "10"}).status, 0);
  // 30 days by default: the 21st, the 28th, February 4, 11 and 18.
  EXPECT_EQ(Run({"forecast", account, "--tsv"}).out,
            "20140121\t\tLunch\t10.00\t\t986.50\n"
            "20140128\t\tLunch\t10.00\t\t976.50\n"
            "20140204\t\tLunch\t10.00\t\t966.50\n"
            "20140211\t\tLunch\t10.00\t\t956.50\n"
            "20140218\t\tLunch\t10.00\t\t946.50\n");
  // The account set to show 8 days ahead, as the program keeps it beside the account.
  std::vector<std::string> records;
  // The records are read first so that the one added below joins the schedule; writing it alone
  // would drop the lunch.
  ASSERT_EQ(ReadSidecarFile(platform::SystemFileSystem(), sidecar, SidecarKind::Schedules, records),
            SidecarRead::Read);
  // Eight days from January 20 is the 28th, which is included, so two lunches remain.
  records.push_back("O\t1\t8");
  bool placeRefused = false;
  ASSERT_TRUE(WriteSidecarFile(platform::SystemFileSystem(), sidecar, SidecarKind::Schedules, records,
                               placeRefused));
  EXPECT_EQ(Run({"forecast", account, "--tsv"}).out,
            "20140121\t\tLunch\t10.00\t\t986.50\n"
            "20140128\t\tLunch\t10.00\t\t976.50\n");
  // An explicit --days wins over the number kept in the sidecar.
  EXPECT_EQ(Run({"forecast", account, "--tsv", "--days", "1"}).out,
            "20140121\t\tLunch\t10.00\t\t986.50\n");
}

TEST_F(ScheduleCommandsTest, BadCommandLinesAreRefusedAndWriteNothing) {
  struct Case {
    std::vector<std::string> args;
    // Each command line has one mistake and is otherwise complete, so the message can come only
    // from that mistake. February 30 has the right form but is no real date, while 20140101 is a
    // real date without its dashes.
    const char* error;
  } cases[] = {
      {{"schedule-add", account, "--first", "2013-02-30", "--every", "month", "--description", "Rent",
        "--payment", "850"},
       "--first must be a date as YYYY-MM-DD, not \"2013-02-30\""},
      {{"schedule-add", account, "--first", "2013-12-01", "--every", "fortnight", "--description",
        "Rent", "--payment", "850"},
       "--every must be once, N days, N weeks, month, N months, month-end or year, not \"fortnight\""},
      {{"schedule-add", account, "--first", "2013-12-01", "--every", "month", "--description", "Rent",
        "--payment", "850", "--deposit", "1"},
       "give --payment or --deposit"},
      {{"schedule-add", account, "--first", "2013-12-01", "--every", "month", "--description", "Rent",
        "--payment", "abc"},
       "--payment must be an amount from 0.01 to 999,999.99, not \"abc\""},
      {{"schedule-add", account, "--first", "2013-12-01", "--every", "month", "--description", "Rent",
        "--payment", "850", "--until", "2013-11-01"},
       "the end date is before the first date"},
      {{"due", account, "--as-of", "20140101"}, "--as-of must be a date as YYYY-MM-DD, not \"20140101\""},
  };
  for (const Case& c : cases) {
    const CliResult result = Run(c.args);
    EXPECT_EQ(result.status, 2) << c.error;
    // Only the first line of standard error is compared. The hint names the command that was run,
    // so it is built from the first argument.
    EXPECT_EQ(result.err.substr(0, result.err.find('\n') + 1),
              ErrorLine(std::string(c.error) + "; try \"tallyfold-cli " + c.args[0] + " --help\""))
        << c.error;
  }
  // Checked after all the cases, so one refused command that created the file would fail here.
  EXPECT_FALSE(tallyfold::testing::FileExists(sidecar));
  EXPECT_EQ(Run({"schedules", account}).status, 1);
}

TEST_F(ScheduleCommandsTest, ADamagedScheduleFileIsLeftAsItIs) {
  // The first word is that of a real sidecar, but the rest of the heading is not.
  const std::vector<unsigned char> damaged = {'T', 'a', 'l', 'l', 'y', 'f', 'o', 'l', 'd', ' ', 'x', '\n'};
  tallyfold::testing::WriteBytes(sidecar, damaged);
  const CliResult result = Run({"schedule-add", account, "--first", "2013-12-01", "--every", "month",
                                "--description", "Rent", "--payment", "850"});
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.err.find("cannot read"), std::string::npos) << result.err;
  // Adding a schedule normally rewrites this file, so equal bytes show that the command stopped
  // before writing.
  EXPECT_EQ(tallyfold::testing::ReadBytes(sidecar), damaged);
}

}  // namespace
}  // namespace tallyfold::cli

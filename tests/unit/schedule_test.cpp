// Scheduled transactions: the recurrence rules, the due list and its catch-up, entering and
// skipping as one Undo step, the balance ahead, and the sidecar record read back tolerantly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "schedules/schedule.h"
#include "schedules/schedule_book.h"
#include "store/account_file.h"
#include "store/sidecar_file.h"
#include "store/undo_history.h"
#include "support/fake_alerts.h"
#include "support/test_files.h"
#include "values/dates.h"
#include "values/fixed_text.h"
#include "values/money.h"

namespace tallyfold::schedules {
namespace {

// The result of the lookup is dereferenced unchecked, so pass only keys of real dates, written as
// eight digits: year, month, day.
std::int32_t Day(const std::string& key) { return *DayNumberOfKey(key); }

// The base the tests vary: a rent of 850.00, held as 85000 cents. Whatever is not set here keeps
// the defaults of Schedule, so a test names just the fields it is about. A schedule of money
// coming in must also clear paymentCents.
Schedule Make(const std::string& first, Every every, int interval = 1) {
  Schedule schedule;
  schedule.number = 1;
  schedule.description = "Rent";
  schedule.paymentCents = 85000;
  schedule.firstDateKey = first;
  schedule.every = every;
  schedule.interval = interval;
  return schedule;
}

// Puts the occurrences into one line of text, so that a case can state its whole expectation as a
// string and a failure shows all the dates together. A day moved by the weekend rule is followed
// by the day the recurrence gave: 20250530(20250531). The last day of the range belongs to it: a
// case below ends on 20250831 and expects that day.
std::string Dates(const Schedule& schedule, const std::string& from, const std::string& to) {
  std::string text;
  for (const Occurrence& occurrence : OccurrencesBetween(schedule, Day(from), Day(to))) {
    if (!text.empty()) text += ' ';
    text += KeyOfDayNumber(occurrence.day);
    if (occurrence.day != occurrence.nominalDay) text += "(" + KeyOfDayNumber(occurrence.nominalDay) + ")";
  }
  return text;
}

struct RecurrenceCase {
  const char* name;
  Schedule schedule;
  const char* from;
  const char* to;
  const char* expected;
};

// Works on its own copy and returns it, so calls can wrap Make inside the table. The three end
// fields are set together; the caller passes 0 times for an end on a date and leaves the date
// empty for an end by count.
Schedule With(Schedule schedule, EndRule end, int times, const std::string& until = "") {
  schedule.end = end;
  schedule.times = times;
  schedule.untilDateKey = until;
  return schedule;
}
// Chosen over the other With by the type of the second argument; it leaves the end of the schedule
// as it was.
Schedule With(Schedule schedule, WeekendRule weekend) {
  schedule.weekend = weekend;
  return schedule;
}

// The month cases pin down that each date is reckoned from the first one, not from the one before
// it: January 31 gives February 28 and then March 31 again, where stepping on from February would
// give March 28. February 29 likewise returns in 2028 after three years on the 28th. The next
// working day after Sunday, August 31, 2025 is Monday, September 1, although that is Labor Day in
// the United States: the rule passes over weekends, not holidays.
TEST(ScheduleRecurrence, GivesTheOccurrencesOfEachRule) {
  const RecurrenceCase cases[] = {
      {"the 31st through February and back", Make("20250131", Every::Months), "20250101", "20250501",
       "20250131 20250228 20250331 20250430"},
      {"the 31st in a leap year", Make("20240131", Every::Months), "20240201", "20240331",
       "20240229 20240331"},
      {"the last day of the month", Make("20250130", Every::MonthEnd), "20250101", "20250430",
       "20250131 20250228 20250331 20250430"},
      {"every 2 weeks across a year end", Make("20251212", Every::Weeks, 2), "20251201", "20260131",
       "20251212 20251226 20260109 20260123"},
      {"yearly on February 29", Make("20240229", Every::Year), "20240101", "20281231",
       "20240229 20250228 20260228 20270228 20280229"},
      {"every 10 days", Make("20251225", Every::Days, 10), "20251201", "20260115",
       "20251225 20260104 20260114"},
      {"every 3 months", Make("20251130", Every::Months, 3), "20251101", "20260901",
       "20251130 20260228 20260530 20260830"},
      {"once", Make("20260105", Every::Once), "20200101", "20301231", "20260105"},
      // 2025-05-31 and 2025-08-31 are a Saturday and a Sunday.
      {"a weekend day kept", With(Make("20250531", Every::Months), WeekendRule::Keep), "20250501",
       "20250831", "20250531 20250630 20250731 20250831"},
      {"a weekend day to the Friday before, the 31st kept",
       With(Make("20250531", Every::Months), WeekendRule::DayBefore), "20250501", "20250831",
       "20250530(20250531) 20250630 20250731 20250829(20250831)"},
      {"a weekend day to the next working day",
       With(Make("20250531", Every::Months), WeekendRule::NextWorkingDay), "20250501", "20250930",
       "20250602(20250531) 20250630 20250731 20250901(20250831) 20250930"},
      {"after 3 times", With(Make("20250115", Every::Months), EndRule::AfterTimes, 3), "20250101",
       "20251231", "20250115 20250215 20250315"},
      {"until a date", With(Make("20250115", Every::Months), EndRule::OnDate, 0, "20250415"),
       "20250101", "20251231", "20250115 20250215 20250315 20250415"},
      {"only the range asked for", Make("20250115", Every::Months), "20250301", "20250430",
       "20250315 20250415"},
  };
  for (const RecurrenceCase& c : cases) {
    // EXPECT, not ASSERT, lets the remaining rules run after one has failed; the name tells which
    // row it was, as the dates alone would not.
    EXPECT_EQ(Dates(c.schedule, c.from, c.to), c.expected) << c.name;
  }
}

// Occurrences are counted from 0. dealtCount is the length of the unbroken run dealt with from the
// start, and dealtBeyond holds the indexes dealt with past a gap. Marking 1 leaves the count at 0
// because 0 is still open; marking 0 then closes the gap, the count goes to 2 and the list is
// emptied.
TEST(ScheduleRecurrence, DealingWithOccurrencesOutOfTurnMovesTheCountOnWhenTheyJoin) {
  Schedule schedule = Make("20250115", Every::Months);
  MarkDealtWith(schedule, 1);
  EXPECT_EQ(schedule.dealtCount, 0u);
  EXPECT_TRUE(IsDealtWith(schedule, 1));
  EXPECT_FALSE(IsDealtWith(schedule, 0));
  MarkDealtWith(schedule, 0);
  EXPECT_EQ(schedule.dealtCount, 2u);
  // The date belongs to the last occurrence of the unbroken run, here index 1, February 15,
  // although index 0 was the one marked last.
  EXPECT_EQ(schedule.lastDealtDateKey, "20250215");
  EXPECT_TRUE(schedule.dealtBeyond.empty());
  EXPECT_EQ(KeyOfDayNumber(NextOccurrence(schedule)->day), "20250315");
}

// The description carries a tab, a backslash and a line break on purpose: fields are separated by
// tabs, so each of these has to be escaped to come back as it was. Marking 0 and 3 leaves a gap,
// so that both the count and the list beyond it have something to store.
TEST(ScheduleRecord, ReadsBackWhatItWrites) {
  Schedule schedule = With(Make("20240229", Every::Weeks, 2), EndRule::OnDate, 0, "20301231");
  schedule.number = 7;
  schedule.num = "+";
  schedule.description = "Tab\there \\ and a line\nbreak";
  schedule.paymentCents = 0;
  schedule.depositCents = 123456;
  schedule.weekend = WeekendRule::NextWorkingDay;
  schedule.whenDue = WhenDue::EnterByItself;
  MarkDealtWith(schedule, 0);
  MarkDealtWith(schedule, 3);
  Schedule read;
  ASSERT_TRUE(ReadScheduleRecord(ScheduleRecord(schedule), read));
  // Comparing the written records covers what they carry without comparing two schedules field by
  // field. A loss in the writing itself would look the same on both sides, which is why the fields
  // below are checked directly as well.
  EXPECT_EQ(ScheduleRecord(read), ScheduleRecord(schedule));
  EXPECT_EQ(read.description, schedule.description);
  EXPECT_EQ(read.dealtBeyond, std::vector<std::uint32_t>{3});
  // The date of index 0. Index 3, three steps of two weeks later, would be 20240411, but it lies
  // past the gap and does not move this date.
  EXPECT_EQ(read.lastDealtDateKey, "20240229");
}

// Numbers are accepted in one spelling only: a leading zero, a plus sign and a minus zero are
// refused along with values out of range.
TEST(ScheduleRecord, RefusesDamagedAndHostileRecords) {
  // Sixteen fields separated by tabs, the last two empty here. The eleventh depends on the end
  // rule in the tenth: a number of times when that is 1, a date key when it is 2. The fourteenth
  // is the count dealt with, and the sixteenth lists the indexes beyond it, which must rise and
  // may not lie below the count.
  const std::string sound = "S\t1\t\tRent\t85000\t0\t20250131\t3\t1\t0\t0\t0\t0\t0\t\t";
  Schedule read;
  // Shows that the base record is readable; without this, a reader that refused everything would
  // pass the loop below.
  ASSERT_TRUE(ReadScheduleRecord(sound, read));
  const char* damaged[] = {
      "T\t1\t\tRent\t85000\t0\t20250131\t3\t1\t0\t0\t0\t0\t0\t\t",        // another kind
      "S\t1\t\tRent\t85000\t0\t20250131\t3\t1\t0\t0\t0\t0\t0\t",          // a field short
      "S\t0\t\tRent\t85000\t0\t20250131\t3\t1\t0\t0\t0\t0\t0\t\t",        // number 0
      "S\t1\t\tRent\t85000\t0\t20250230\t3\t1\t0\t0\t0\t0\t0\t\t",        // no such date
      "S\t1\t\tRent\t85000\t0\t20250131\t9\t1\t0\t0\t0\t0\t0\t\t",        // no such rule
      "S\t1\t\tRent\t85000\t0\t20250131\t3\t0\t0\t0\t0\t0\t0\t\t",        // every 0 months
      "S\t1\t\tRent\t85000\t0\t20250131\t3\t1000000\t0\t0\t0\t0\t0\t\t",  // every million
      "S\t1\t\tRent\t-5\t0\t20250131\t3\t1\t0\t0\t0\t0\t0\t\t",           // a negative amount
      "S\t1\t\tRent\t85000\t100\t20250131\t3\t1\t0\t0\t0\t0\t0\t\t",      // both amounts
      "S\t1\t\tRent\t85000\t0\t20250131\t3\t1\t1\t0\t0\t0\t0\t\t",        // after 0 times
      "S\t1\t\tRent\t85000\t0\t20250131\t3\t1\t2\t2024\t0\t0\t0\t\t",     // until no date
      "S\t1\t\tRent\t85000\t0\t20250131\t3\t1\t0\t0\t0\t0\t99999999999\t\t",  // a count too large
      "S\t1\t\tRent\t85000\t0\t20250131\t3\t1\t0\t0\t0\t0\t2\t\t1",       // beyond below the count
      "S\t1\t\tRent\t85000\t0\t20250131\t3\t1\t0\t0\t0\t0\t0\t\t5,4",     // beyond out of order
      "S\t1\t\tRent\t85000\t0\t20250131\t3\t1\t0\t0\t0\t0\t0\t\t+5",      // a signed index
      "S\t1\t\tRent\t85000\t0\t20250131\t3\t1\t0\t0\t0\t0\t0\t\t5,",      // a list cut short
      "S\t1\t\tRent\t085000\t0\t20250131\t3\t1\t0\t0\t0\t0\t0\t\t",         // a leading zero
      "S\t1\t\tRent\t85000\t0\t20250131\t3\t1\t0\t-0\t0\t0\t0\t\t",          // a minus zero
      "S\t1\t\t\t85000\t0\t20250131\t3\t1\t0\t0\t0\t0\t0\t\t",            // no description
  };
  for (const char* record : damaged) {
    EXPECT_FALSE(ReadScheduleRecord(record, read)) << record;
  }
}

// The record holds whether to ask first, as 0 or 1, and then a number of days. 365 is the largest
// number that reads; 0 and 366 are both refused.
TEST(ScheduleSettingsRecord, ReadsBackWhatItWritesAndRefusesValuesOutOfBounds) {
  ScheduleSettings read;
  ASSERT_TRUE(ReadSettingsRecord(SettingsRecord({false, 365}), read));
  EXPECT_EQ(read, (ScheduleSettings{false, 365}));
  EXPECT_EQ(SettingsRecord({true, 30}), "O\t1\t30");
  // Fields a later Tallyfold adds are passed over.
  ASSERT_TRUE(ReadSettingsRecord("O\t0\t7\tsomething new", read));
  EXPECT_EQ(read, (ScheduleSettings{false, 7}));
  const char* refused[] = {
      "O\t1",             // a field short
      "O\t\t30",          // no answer to asking first
      "O\t2\t30",         // neither yes nor no
      "O\tno\t30",
      "O\t0\t0",          // no days
      "O\t0\t366",        // more than a year
      "O\t0\t030",        // a leading zero
      "O\t0\t-5",
      "O\t0\t99999999999999999999",
      "S\t0\t30",         // another kind
      "O\t0\t30\\",      // broken escaping
  };
  for (const char* record : refused) {
    // Values unlike the defaults of asking first and 30 days, so a reader that resets its output,
    // or fills in one field before it refuses the record, is caught by the comparison after the
    // call.
    ScheduleSettings untouched{false, 12};
    EXPECT_FALSE(ReadSettingsRecord(record, untouched)) << record;
    EXPECT_EQ(untouched, (ScheduleSettings{false, 12})) << record;
  }
}

// The words must match exactly: a number is followed by one space, so "2  weeks" with two is
// refused, and a bare unit such as "month" means an interval of 1. In the refused rows the last
// two columns are fillers that are not compared.
TEST(ScheduleEverySpec, ReadsTheCommandLineWords) {
  struct Case {
    const char* text;
    bool read;
    Every every;
    int interval;
  } cases[] = {
      {"once", true, Every::Once, 1},       {"3 days", true, Every::Days, 3},
      {"2 weeks", true, Every::Weeks, 2},   {"month", true, Every::Months, 1},
      {"6 months", true, Every::Months, 6}, {"month-end", true, Every::MonthEnd, 1},
      {"year", true, Every::Year, 1},       {"0 days", false, Every::Once, 1},
      {"weekly", false, Every::Once, 1},    {"2  weeks", false, Every::Once, 1},
  };
  for (const Case& c : cases) {
    Every every = Every::Once;
    // No accepted row expects 0, so a reader that recognises the unit but forgets to set the
    // interval fails.
    int interval = 0;
    ASSERT_EQ(ReadEverySpec(c.text, every, interval), c.read) << c.text;
    if (!c.read) continue;
    EXPECT_EQ(every, c.every) << c.text;
    EXPECT_EQ(interval, c.interval) << c.text;
  }
}

// The account with its schedules on a real disk, opened as the program opens it.
class ScheduleBookTest : public ::testing::Test {
 protected:
  // Builds an account of one opening balance and one check, 104, with a balance of 2000 - 120 =
  // 1880. The tests rely on these figures: the next check number is 105, and the forecast runs on
  // from 1880.
  void SetUp() override {
    account.header = testing::MakeHeader("Checking");
    account.currentAccountPath = folder.Path("CHECK1.CKB");
    account.accountOpen = true;
    *account.list.AppendBlank()->record =
        testing::MakeRecord(2025, 10, 1, "", "OPENING BALANCE", 0, 2000, true);
    *account.list.AppendBlank()->record = testing::MakeRecord(2025, 10, 20, "104", "Groceries", 120, 0);
    // An empty row at the end of the register. It has no date, which is why the walks over the
    // list skip rows without one.
    account.list.AppendBlank();
    account.list.RecomputeBalances();
    ASSERT_TRUE(SaveAccount(account, file, alerts));
    // Armed only after the first save, so the steps the tests look at and undo are their own and
    // not the building of this account.
    account.history.Arm(account, account.list.size());
    LoadAccountSidecars(account, files, alerts);
  }

  // A monthly rent that starts on January 15, 2025. For "20251015" the loop marks indexes 0 to 9,
  // so November 15, index 10, is the next one open. Each mark moves dealtCount on, which ends the
  // loop, and keys of eight digits compare as text in date order. The rent has no end, so there is
  // always a next day to look at. The "+" as its number asks for the next free check number.
  Schedule Rent(const std::string& lastDealt) {
    Schedule rent = Make("20250115", Every::Months);
    rent.num = "+";
    // The occurrences up to lastDealt were dealt with.
    while (KeyOfDayNumber(*NominalDay(rent, rent.dealtCount)) <= lastDealt) {
      MarkDealtWith(rent, rent.dealtCount);
    }
    return rent;
  }

  // Lists what is due without entering it. The check numbers shown are those the transactions
  // would get if entered now, so the same occurrence can show another number after the register
  // has changed.
  std::vector<std::string> DueTexts(const std::string& today) {
    std::vector<std::string> texts;
    for (const DueOccurrence& due : DueOccurrences(account, Day(today))) {
      texts.push_back(std::string(FieldText(due.record.dateKey)) + " " +
                      std::string(FieldText(due.record.numText)) + " " +
                      std::string(FieldText(due.record.description)));
    }
    return texts;
  }

  // Only rows with a date, in the order of the list, so the empty row at the end does not appear.
  std::vector<std::string> Register() const {
    std::vector<std::string> rows;
    for (const TransactionNode* node = account.list.head; node != nullptr; node = node->next) {
      if (!HasDate(*node->record)) continue;
      rows.push_back(std::string(FieldText(node->record->dateKey)) + " " +
                     std::string(FieldText(node->record->description)));
    }
    return rows;
  }

  // The order of the members matters: they are constructed from top to bottom, and dates, files
  // and file are built from members that stand above them.
  testing::TempFolder folder;
  testing::FakeAlerts alerts;
  testing::FixedClock clock{2026, 1, 20};
  DateConverter dates{clock, alerts};
  testing::FaultyFileSystem files{platform::SystemFileSystem()};
  DataFile file{files, alerts};
  AccountState account;
};

// Follows three rents through entering, a deletion by hand and two undos. The occurrences are
// marked as dealt with when they are entered, and neither the deletion nor the undos take that
// mark back.
TEST_F(ScheduleBookTest, CatchesUpEveryOccurrenceOnItsOwnDateOnceOnly) {
  std::uint32_t number = 0;
  ASSERT_TRUE(AddSchedule(account, file, alerts, Rent("20251015"), &number));
  EXPECT_EQ(number, 1u);
  EXPECT_EQ(DueTexts("20260120"), (std::vector<std::string>{"20251115 105 Rent", "20251215 106 Rent",
                                                            "20260115 107 Rent"}));
  // Taken after the schedule was added and before anything is entered: the state of the account
  // file that the two undos must restore.
  const std::vector<unsigned char> accountBefore = testing::ReadBytes(account.currentAccountPath);
  ASSERT_TRUE(EnterOccurrences(account, file, alerts, DueOccurrences(account, Day("20260120"))));
  // The three transactions make a single step, so one Undo takes them all back.
  EXPECT_EQ(StepName(*account.history.NextUndo(), dates), "Enter Scheduled (3 transactions)");
  EXPECT_EQ(Register(), (std::vector<std::string>{"20251001 OPENING BALANCE", "20251020 Groceries",
                                                  "20251115 Rent", "20251215 Rent", "20260115 Rent"}));
  // Nothing is due again, whatever the clock says next: later today, or set back a month.
  EXPECT_TRUE(DueTexts("20260120").empty());
  EXPECT_TRUE(DueTexts("20251220").empty());
  // A rent entered and then deleted from the register was dealt with: not offered again.
  TransactionNode* december = account.list.head->next->next->next;
  // Guards the walk above: opening balance, groceries, November, December. If the rows of the
  // fixture changed, the test would otherwise delete another transaction.
  ASSERT_EQ(FieldText(december->record->dateKey), "20251215");
  account.list.RemoveNode(december);
  account.list.UpdateBalances();
  ASSERT_TRUE(SaveAccount(account, file, alerts));
  EXPECT_TRUE(DueTexts("20260120").empty());
  // January's 107 is still the highest number in the register, so February gets 108; the 106 freed
  // by the deletion is not filled in again.
  EXPECT_EQ(DueTexts("20260216"), std::vector<std::string>{"20260215 108 Rent"});
  // Undo the deletion and the entering: the account file is as it was, and the three, taken
  // back as a delete would take them, stay dealt with: nothing is due.
  const std::string schedulesPath = account.sidecars.of(SidecarKind::Schedules).path;
  const std::vector<unsigned char> schedulesEntered = testing::ReadBytes(schedulesPath);
  account.history.Undo(account);
  {
    // Undo changes the account in memory and the save brings the file in line. The inner block
    // ends the replay right after that save, before the next Undo is taken.
    UndoReplay replay(account.history);
    ASSERT_TRUE(SaveAccount(account, file, alerts));
  }
  account.history.Undo(account);
  {
    UndoReplay replay(account.history);
    ASSERT_TRUE(SaveAccount(account, file, alerts));
  }
  EXPECT_EQ(testing::ReadBytes(account.currentAccountPath), accountBefore);
  // The schedules file was read after the entering and is still the same after both undos, unlike
  // the account file above it.
  EXPECT_EQ(testing::ReadBytes(schedulesPath), schedulesEntered);
  EXPECT_TRUE(DueTexts("20260120").empty());
}

TEST_F(ScheduleBookTest, SkippedOccurrencesAreDealtWithAndLaterOnesComeBack) {
  ASSERT_TRUE(AddSchedule(account, file, alerts, Rent("20251015"), nullptr));
  // Taken once and used for both calls below: due[2] is entered after the skip has already changed
  // the schedule, still with the number it was given here.
  std::vector<DueOccurrence> due = DueOccurrences(account, Day("20260120"));
  ASSERT_EQ(due.size(), 3u);
  // Skip the first, enter the third, leave the second for later.
  ASSERT_TRUE(SkipOccurrences(account, file, alerts, {due[0]}));
  EXPECT_EQ(StepName(*account.history.NextUndo(), dates), "Skip Scheduled (1 transaction)");
  ASSERT_TRUE(EnterOccurrences(account, file, alerts, {due[2]}));
  // The list above numbered November 105, December 106 and January 107. Entering January used 107,
  // so December, asked for again, comes after it with 108. In the schedule, skipping November
  // moved the count on, while January stands beyond the gap that December leaves.
  EXPECT_EQ(DueTexts("20260120"), std::vector<std::string>{"20251215 108 Rent"});
  // Another session reads the same from the file.
  AccountState reopened;
  reopened.currentAccountPath = account.currentAccountPath;
  // Only the sidecars are loaded here, not the register, so the day is compared below and not the
  // check number, which depends on the register.
  LoadAccountSidecars(reopened, files, alerts);
  const std::vector<DueOccurrence> again = DueOccurrences(reopened, Day("20260120"));
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(KeyOfDayNumber(again[0].occurrence.day), "20251215");
  EXPECT_TRUE(alerts.shown.empty());
}

// Thirty days from January 20 reach February 19. That takes in the salary of January 31 and the
// rent of February 15, but not the salary of February 28. The salary starts on January 30 and
// still falls on the 31st, as its rule is the end of the month.
TEST_F(ScheduleBookTest, ForecastRunsTheBalanceOnFromTheLastTransaction) {
  Schedule salary = Make("20260130", Every::MonthEnd);
  salary.description = "Salary";
  // Make has set a payment, and a schedule record with both a payment and a deposit is refused
  // when read, so the one is cleared before the other is set.
  salary.paymentCents = 0;
  salary.depositCents = 250000;
  ASSERT_TRUE(AddSchedule(account, file, alerts, Rent("20260115"), nullptr));
  ASSERT_TRUE(AddSchedule(account, file, alerts, salary, nullptr));
  std::vector<std::string> rows;
  for (const ForecastRow& row : Forecast(account, Day("20260120"), 30)) {
    rows.push_back(std::string(FieldText(row.due.record.dateKey)) + " " +
                   std::string(FieldText(row.due.record.description)) + " " +
                   money::FormatAmount(row.balance));
  }
  // 2,000 - 120 = 1,880; the salary on January 31, the rent on February 15.
  EXPECT_EQ(rows, (std::vector<std::string>{"20260131 Salary 4380.00", "20260215 Rent 3530.00"}));
}

// The damaged file must be reported, give no schedules and refuse new ones. Adding has to fail
// because a save would replace the user's file with one that holds only the new schedule.
TEST_F(ScheduleBookTest, ADamagedSidecarIsLeftAsItIsAndChangesNothing) {
  const std::string path = folder.Path("CHECK1.TFS");
  const std::vector<unsigned char> damaged = {'T', 'a', 'l', 'l', 'y', 'f', 'o', 'l', 'd', '\n'};
  testing::WriteBytes(path, damaged);
  AccountState reopened;
  reopened.currentAccountPath = account.currentAccountPath;
  LoadAccountSidecars(reopened, files, alerts);
  // Counted right after loading, before the refused change below could show a message of its own.
  EXPECT_EQ(alerts.shown.size(), 1u);
  EXPECT_TRUE(DueOccurrences(reopened, Day("20260120")).empty());
  EXPECT_FALSE(AddSchedule(reopened, file, alerts, Rent("20251015"), nullptr));
  EXPECT_EQ(testing::ReadBytes(path), damaged);
}

TEST_F(ScheduleBookTest, SettingsAreKeptInTheSidecarAndAreAnUndoStep) {
  // No settings record: ask first, 30 days.
  EXPECT_EQ(ReadScheduleSettings(account), (ScheduleSettings{true, 30}));
  ASSERT_TRUE(AddSchedule(account, file, alerts, Rent("20251015"), nullptr));
  const std::vector<unsigned char> accountBefore = testing::ReadBytes(account.currentAccountPath);
  // The settings live in the sidecar, so the account file must stay byte for byte the same
  // although the change is an undo step.
  ASSERT_TRUE(ChangeScheduleSettings(account, file, alerts, {false, 90}));
  EXPECT_EQ(StepName(*account.history.NextUndo(), dates), "Schedule Options");
  EXPECT_EQ(testing::ReadBytes(account.currentAccountPath), accountBefore);
  // A schedule changed afterwards keeps them; another session reads them from the file.
  Schedule water = Make("20260301", Every::Months);
  water.description = "Water";
  ASSERT_TRUE(AddSchedule(account, file, alerts, water, nullptr));
  AccountState reopened;
  reopened.currentAccountPath = account.currentAccountPath;
  LoadAccountSidecars(reopened, files, alerts);
  EXPECT_EQ(ReadScheduleSettings(reopened), (ScheduleSettings{false, 90}));
  EXPECT_EQ(ReadSchedules(reopened).size(), 2u);
  // The same settings again change nothing; undoing the two steps gives the defaults back.
  const std::size_t steps = account.history.StepCount();
  ASSERT_TRUE(ChangeScheduleSettings(account, file, alerts, {false, 90}));
  // The call reports success, yet a change that changes nothing leaves no step for the user to
  // undo.
  EXPECT_EQ(account.history.StepCount(), steps);
  // The first pass takes back the water bill, the second the settings, which leaves the rent
  // alone. Schedules and settings do go back with Undo, unlike the marks on occurrences that were
  // entered.
  for (int step = 0; step < 2; ++step) {
    account.history.Undo(account);
    UndoReplay replay(account.history);
    ASSERT_TRUE(SaveAccount(account, file, alerts));
  }
  EXPECT_EQ(ReadScheduleSettings(account), (ScheduleSettings{true, 30}));
  EXPECT_EQ(ReadSchedules(account).size(), 1u);
  EXPECT_TRUE(alerts.shown.empty());
}

// Settings that cannot be read fall back to asking first. The file had asking turned off, but
// after the damage nothing may be entered unseen.
TEST_F(ScheduleBookTest, ADamagedSidecarAsksFirstAndKeepsNoNewSettings) {
  ASSERT_TRUE(ChangeScheduleSettings(account, file, alerts, {false, 90}));
  const std::string path = folder.Path("CHECK1.TFS");
  std::vector<unsigned char> damaged = testing::ReadBytes(path);
  // Flips one bit in the middle and keeps the length, so the damage can be noticed only from the
  // content.
  damaged[damaged.size() / 2] ^= 1;
  testing::WriteBytes(path, damaged);
  AccountState reopened;
  reopened.currentAccountPath = account.currentAccountPath;
  LoadAccountSidecars(reopened, files, alerts);
  EXPECT_EQ(ReadScheduleSettings(reopened), (ScheduleSettings{true, 30}));
  EXPECT_FALSE(ChangeScheduleSettings(reopened, file, alerts, {false, 10}));
  EXPECT_EQ(testing::ReadBytes(path), damaged);
}

// Up to January 31 there are seven occurrences due: three rents, two phone bills and two salaries.
// The rents and salaries are set to enter by themselves, which makes five; the phone bills keep
// the default and wait for the user.
TEST_F(ScheduleBookTest, WithAskingOffTheDueCheckEntersThoseThatEnterByThemselves) {
  Schedule rent = Rent("20251015");
  rent.whenDue = WhenDue::EnterByItself;
  Schedule phone = Make("20251201", Every::Months);
  phone.description = "Phone";
  phone.num = "+";
  phone.paymentCents = 2999;
  Schedule salary = Make("20251231", Every::MonthEnd);
  salary.description = "Salary";
  salary.paymentCents = 0;
  salary.depositCents = 250000;
  salary.whenDue = WhenDue::EnterByItself;
  for (const Schedule& schedule : {rent, phone, salary}) {
    ASSERT_TRUE(AddSchedule(account, file, alerts, schedule, nullptr));
  }
  // Asking first, as every account starts: nothing is entered unseen.
  const std::vector<unsigned char> unchanged = testing::ReadBytes(account.currentAccountPath);
  // The account's setting comes before that of the schedule: while asking first is on, even
  // schedules that enter by themselves are left alone and the count is 0.
  EXPECT_EQ(EnterDueWithoutAsking(account, file, alerts, Day("20260131")), 0u);
  EXPECT_EQ(testing::ReadBytes(account.currentAccountPath), unchanged);
  EXPECT_EQ(DueTexts("20260131").size(), 7u);

  ASSERT_TRUE(ChangeScheduleSettings(account, file, alerts, {false, 30}));
  EXPECT_EQ(EnterDueWithoutAsking(account, file, alerts, Day("20260131")), 5u);
  EXPECT_EQ(StepName(*account.history.NextUndo(), dates), "Enter Scheduled (5 transactions)");
  // The rents take the check numbers in turn; the phone bills, set to ask, are still due.
  std::vector<std::string> entered;
  for (const TransactionNode* node = account.list.head; node != nullptr; node = node->next) {
    if (!HasDate(*node->record)) continue;
    entered.push_back(std::string(FieldText(node->record->dateKey)) + " " +
                      std::string(FieldText(node->record->numText)) + " " +
                      std::string(FieldText(node->record->description)));
  }
  // Two spaces follow the date where a row has no check number. The salaries have none, so they
  // use up none between the rents.
  EXPECT_EQ(entered, (std::vector<std::string>{"20251001  OPENING BALANCE", "20251020 104 Groceries",
                                               "20251115 105 Rent", "20251215 106 Rent",
                                               "20251231  Salary", "20260115 107 Rent",
                                               "20260131  Salary"}));
  // The rents took 105 to 107, so the phone bills that are still waiting move on to 108 and 109.
  EXPECT_EQ(DueTexts("20260131"), (std::vector<std::string>{"20251201 108 Phone", "20260101 109 Phone"}));
  // Checked again the same day, nothing more.
  EXPECT_EQ(EnterDueWithoutAsking(account, file, alerts, Day("20260131")), 0u);
  // One Undo takes all five out of the register; they stay dealt with, and only the two phone
  // bills, which ask first, are due.
  account.history.Undo(account);
  {
    UndoReplay replay(account.history);
    ASSERT_TRUE(SaveAccount(account, file, alerts));
  }
  EXPECT_EQ(DueTexts("20260131").size(), 2u);
}

// Sixty days from January 20 reach March 21, so the forecast holds the rents of February 15 and
// March 15, indexes 13 and 14. Entering the second puts it beyond the gap that February leaves.
TEST_F(ScheduleBookTest, EnteringAnOccurrenceAheadMarksItDealtWithInOneStep) {
  Schedule rent = Rent("20260115");
  ASSERT_TRUE(AddSchedule(account, file, alerts, rent, nullptr));
  // The forecast's second row: the March rent, while the February one waits.
  const std::vector<ForecastRow> ahead = Forecast(account, Day("20260120"), 60);
  // The lines below use ahead[1], so the test has to stop here if the forecast is shorter.
  ASSERT_EQ(ahead.size(), 2u);
  const std::optional<DueOccurrence> march =
      OccurrenceToEnter(account, ahead[1].due.scheduleNumber, ahead[1].due.occurrence.index);
  ASSERT_TRUE(march.has_value());
  EXPECT_EQ(FieldText(march->record.dateKey), "20260315");
  // Worked out from the register as it stands, where 104 is the highest. February is not entered
  // yet and holds no number back, so March gets 105.
  EXPECT_EQ(FieldText(march->record.numText), "105");
  ASSERT_TRUE(EnterOccurrences(account, file, alerts, {*march}));
  EXPECT_EQ(StepName(*account.history.NextUndo(), dates), "Enter Scheduled (1 transaction)");
  EXPECT_EQ(Register().back(), "20260315 Rent");
  // Dealt with: never offered, forecast or entered again, even when March comes.
  EXPECT_FALSE(OccurrenceToEnter(account, ahead[1].due.scheduleNumber, ahead[1].due.occurrence.index));
  // On March 20 both rents would have come due, but March is dealt with; February follows the 105
  // that March has used.
  EXPECT_EQ(DueTexts("20260320"), std::vector<std::string>{"20260215 106 Rent"});
  const std::vector<ForecastRow> after = Forecast(account, Day("20260120"), 60);
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(FieldText(after[0].due.record.dateKey), "20260215");
  // Undo gives the register back; the occurrence, entered once, stays dealt with.
  account.history.Undo(account);
  {
    UndoReplay replay(account.history);
    ASSERT_TRUE(SaveAccount(account, file, alerts));
  }
  EXPECT_EQ(Register().back(), "20251020 Groceries");
  EXPECT_FALSE(OccurrenceToEnter(account, ahead[1].due.scheduleNumber, ahead[1].due.occurrence.index));
  // (Its check number is free again: February's rent takes it.)
  EXPECT_EQ(DueTexts("20260320"), std::vector<std::string>{"20260215 105 Rent"});
  // An occurrence past the schedule's end is none to enter.
  EXPECT_FALSE(OccurrenceToEnter(account, ahead[1].due.scheduleNumber, 4000000000u));
  // A number that no schedule has gives an empty result, just as an index past the end does.
  EXPECT_FALSE(OccurrenceToEnter(account, 99, 0));
}

}  // namespace
}  // namespace tallyfold::schedules

/*
 * Runs the four schedule commands: list, add, show what is due, and project the balance. Where a
 * command has options to check, it does so first; it then loads the account through OpenAccount
 * and hands it to the schedules functions, which work out the dates. The code here turns option
 * texts into values and results into lines on io.out. Each call builds its own CliAlerts, DataFile
 * and AccountState in that order, since the file takes the alerts and the load fills the state.
 * Only AddScheduleCommand asks for a change to the account.
 */
#include "cli/schedule_commands.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_alerts.h"
#include "schedules/schedule.h"
#include "schedules/schedule_book.h"
#include "store/account_file.h"
#include "store/outside_change.h"
#include "values/dates.h"
#include "values/fixed_text.h"
#include "values/money.h"

namespace tallyfold::cli {
namespace {

using schedules::Schedule;

// The account loaded as the program opens it: its sheet and sidecars, the file's stamp and
// the history armed, so a save writes only what changed and never over another program's.
bool OpenAccount(const std::string& path, const Io& io, CliAlerts& alerts, DataFile& file,
                 AccountState& account) {
  // The count from before the load shows whether LoadAccount has already put up an alert. The
  // general message is printed only when it has not, so one failure is not reported twice.
  const int before = alerts.shownCount();
  account.currentAccountPath = path;
  AccountFileFacts facts;
  if (!LoadAccount(path, account.header, account.list, file, alerts, &facts)) {
    if (alerts.shownCount() == before) PrintError(io.err, "cannot read the account " + path);
    return false;
  }
  account.accountOpen = true;
  // The stamp is the one LoadAccount handed back in facts, so it belongs to the content just read
  // and not to a later look at the file.
  RememberAccountFile(account, facts.stamp);
  LoadAccountInformation(account, io.files, alerts);
  LoadAccountSidecars(account, io.files, alerts);
  account.history.Arm(account, facts.recordCount);
  // PrintForecast reads account.list.endingBalance as soon as this function returns, so the
  // balances have to be worked out before then.
  account.list.RecomputeBalances();
  if (account.sidecars.of(SidecarKind::Schedules).unreadable) {
    // Said already by the load; nothing can be listed or added.
    return false;
  }
  return true;
}

// YYYY-MM-DD as a day number; false for anything else.
bool ReadIsoDate(const std::string& text, std::int32_t& day) {
  // The length and both hyphens are checked before the substr calls, which therefore stay in
  // range. 2024-03-09 becomes the key 20240309, and DayNumberOfKey decides whether that is a date.
  // day is left untouched on failure.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  const std::optional<std::int32_t> read =
      schedules::DayNumberOfKey(text.substr(0, 4) + text.substr(5, 2) + text.substr(8, 2));
  if (!read) return false;
  day = *read;
  return true;
}

// --as-of, or today.
bool ReadAsOf(const ParsedArguments& args, const Io& io, std::string_view command, std::int32_t& day) {
  // The clock is asked only when the option is absent. On a bad date the usage error is already
  // printed when this returns false, so callers just return ExitError.
  const std::string* asOf = args.Value("--as-of");
  if (asOf == nullptr) {
    const platform::LocalDate today = io.clock.Today();
    day = schedules::DayNumber(today.year, today.month, today.day);
    return true;
  }
  if (ReadIsoDate(*asOf, day)) return true;
  UsageError(io, command, "--as-of must be a date as YYYY-MM-DD, not \"" + *asOf + "\"");
  return false;
}

// A zero amount becomes an empty text, so a payment leaves its deposit column blank while the tab
// between them still keeps the columns in place.
std::string Tsv(double amount) { return amount == 0.0 ? std::string() : money::FormatAmount(amount); }
std::string Shown(double amount) { return money::DisplayAmount(amount); }
std::string Date(std::string_view key) { return DateConverter::FormatDateKeyIn(0, key); }

// Writes one occurrence without ending the line: ListDue adds only the newline, PrintForecast
// first appends the running balance. The tab-separated form keeps the raw date key and both amount
// columns; the readable form shows one amount, the payment when it is not zero and otherwise the
// deposit.
void PrintOccurrence(const TransactionRecord& record, bool tsv, std::ostream& out) {
  if (tsv) {
    out << FieldText(record.dateKey) << '\t' << FieldText(record.numText) << '\t'
        << PrintableField(FieldText(record.description)) << '\t' << Tsv(record.payment) << '\t'
        << Tsv(record.deposit);
  } else {
    out << Date(FieldText(record.dateKey)) << "  " << FieldText(record.numText) << "  "
        << PrintableField(FieldText(record.description)) << "  "
        << (record.payment != 0.0 ? Shown(record.payment) + " payment" : Shown(record.deposit) + " deposit");
  }
}

}  // namespace

int ListSchedules(const ParsedArguments& args, const Io& io) {
  CliAlerts alerts(io.err);
  DataFile file(io.files, alerts);
  AccountState account;
  if (!OpenAccount(args.operands[0], io, alerts, file, account)) return ExitError;
  const std::vector<Schedule> schedules = schedules::ReadSchedules(account);
  const bool tsv = args.Has("--tsv");
  for (const Schedule& schedule : schedules) {
    // No next occurrence means the schedule has ended. nextKey is then empty, which leaves the
    // date column blank in the tab-separated form, while the readable form prints "ended".
    const std::optional<schedules::Occurrence> next = schedules::NextOccurrence(schedule);
    const std::string nextKey = next ? schedules::KeyOfDayNumber(next->day) : std::string();
    // Schedules hold whole cents, the formatting takes units: 1250 cents become 12.50. A zero
    // stays exactly 0.0, which the comparisons in Tsv and below depend on.
    const double payment = static_cast<double>(schedule.paymentCents) / 100.0;
    const double deposit = static_cast<double>(schedule.depositCents) / 100.0;
    const bool byItself = schedule.whenDue == schedules::WhenDue::EnterByItself;
    if (tsv) {
      io.out << schedule.number << '\t' << PrintableField(schedule.num) << '\t'
             << PrintableField(schedule.description) << '\t' << Tsv(payment) << '\t' << Tsv(deposit)
             << '\t' << schedules::EverySpec(schedule) << '\t' << nextKey << '\t'
             << (byItself ? "enter" : "ask") << '\n';
    } else {
      io.out << schedule.number << "  " << PrintableField(schedule.description) << "  "
             << (payment != 0.0 ? Shown(payment) + " payment" : Shown(deposit) + " deposit") << "  "
             << schedules::DescribeEvery(schedule) << "  "
             << (next ? "next " + Date(nextKey) : std::string("ended")) << "  "
             << (byItself ? "entered by itself" : "asks first") << '\n';
    }
  }
  return schedules.empty() ? ExitNegative : ExitSuccess;
}

int AddScheduleCommand(const ParsedArguments& args, const Io& io) {
  // Passes on the status UsageError returns, so each failed check can report and leave in one
  // statement.
  const auto problem = [&](const std::string& text) { return UsageError(io, "schedule-add", text); };
  Schedule schedule;
  const std::string* first = args.Value("--first");
  const std::string* every = args.Value("--every");
  const std::string* description = args.Value("--description");
  const std::string* payment = args.Value("--payment");
  const std::string* deposit = args.Value("--deposit");
  if (first == nullptr || every == nullptr || description == nullptr) {
    return problem("--first, --every and --description are needed");
  }
  // The two tests are equal when both options are given or both are missing, so this refuses
  // either case. After it, exactly one pointer is set, and the later choices between payment and
  // deposit rely on that.
  if ((payment == nullptr) == (deposit == nullptr)) return problem("give --payment or --deposit");
  std::int32_t firstDay = 0;
  if (!ReadIsoDate(*first, firstDay)) return problem("--first must be a date as YYYY-MM-DD, not \"" + *first + "\"");
  schedule.firstDateKey = schedules::KeyOfDayNumber(firstDay);
  if (!schedules::ReadEverySpec(*every, schedule.every, schedule.interval)) {
    return problem("--every must be once, N days, N weeks, month, N months, month-end or year, not \"" +
                   *every + "\"");
  }
  schedule.description = *description;
  const std::string& amountText = payment != nullptr ? *payment : *deposit;
  double amount = 0.0;
  // Zero and negative amounts are refused here as well as unreadable ones. The accepted amount is
  // then rounded to the nearest cent, not cut off: 0.29 * 100.0 comes out just below 29 in a
  // double, and truncation would store 28 cents.
  if (!money::ReadRegisterAmount(amountText, amount) || amount <= 0.0) {
    return problem(std::string(payment != nullptr ? "--payment" : "--deposit") +
                   " must be an amount from 0.01 to 999,999.99, not \"" + amountText + "\"");
  }
  (payment != nullptr ? schedule.paymentCents : schedule.depositCents) =
      static_cast<std::int64_t>(std::llround(amount * 100.0));
  if (const std::string* num = args.Value("--num")) schedule.num = *num;
  const std::string* times = args.Value("--times");
  const std::string* until = args.Value("--until");
  if (times != nullptr && until != nullptr) return problem("give --times or --until, not both");
  if (times != nullptr) {
    schedule.end = schedules::EndRule::AfterTimes;
    // Digits only and at most five of them, so std::stoi below can neither throw nor overflow; a
    // sign or a blank is refused too.
    if (times->empty() || times->size() > 5 || times->find_first_not_of("0123456789") != std::string::npos) {
      return problem("--times must be a number from 1 to 99999, not \"" + *times + "\"");
    }
    schedule.times = std::stoi(*times);
  }
  if (until != nullptr) {
    std::int32_t untilDay = 0;
    if (!ReadIsoDate(*until, untilDay)) return problem("--until must be a date as YYYY-MM-DD, not \"" + *until + "\"");
    schedule.end = schedules::EndRule::OnDate;
    schedule.untilDateKey = schedules::KeyOfDayNumber(untilDay);
  }
  if (const std::string* weekend = args.Value("--weekend")) {
    if (*weekend == "keep") schedule.weekend = schedules::WeekendRule::Keep;
    else if (*weekend == "before") schedule.weekend = schedules::WeekendRule::DayBefore;
    else if (*weekend == "after") schedule.weekend = schedules::WeekendRule::NextWorkingDay;
    else return problem("--weekend must be keep, before or after, not \"" + *weekend + "\"");
  }
  // Checks the finished schedule as a whole, after the options have been read one by one. It runs
  // before the account is opened, so a refused schedule causes no file access.
  if (const std::string unsound = schedules::ScheduleProblem(schedule); !unsound.empty()) {
    return problem(unsound);
  }

  CliAlerts alerts(io.err);
  DataFile file(io.files, alerts);
  AccountState account;
  const std::string& path = args.operands[0];
  if (!OpenAccount(path, io, alerts, file, account)) return ExitError;
  // Counted again after opening, so that an alert shown during the load does not suppress the
  // message about a failed save.
  const int shownBefore = alerts.shownCount();
  std::uint32_t number = 0;
  if (!schedules::AddSchedule(account, file, alerts, schedule, &number)) {
    // An outside change gets its own message whether or not an alert was shown; the general one
    // appears only if AddSchedule failed without any alert.
    if (account.changedOutside) {
      PrintError(io.err, "the account " + path +
                             " was changed by another program while it was read; nothing was added");
    } else if (alerts.shownCount() == shownBefore) {
      PrintError(io.err, "the account " + path + " was not saved; nothing was added");
    }
    return ExitError;
  }
  // The number alone on its line, so a script can take the output as it is.
  io.out << number << '\n';
  return ExitSuccess;
}

int ListDue(const ParsedArguments& args, const Io& io) {
  std::int32_t asOf = 0;
  if (!ReadAsOf(args, io, "due", asOf)) return ExitError;
  CliAlerts alerts(io.err);
  DataFile file(io.files, alerts);
  AccountState account;
  if (!OpenAccount(args.operands[0], io, alerts, file, account)) return ExitError;
  const std::vector<schedules::DueOccurrence> due = schedules::DueOccurrences(account, asOf);
  for (const schedules::DueOccurrence& occurrence : due) {
    PrintOccurrence(occurrence.record, args.Has("--tsv"), io.out);
    io.out << '\n';
  }
  // An empty list is not an error but has its own status, which lets a script test for due
  // transactions without reading the output.
  return due.empty() ? ExitNegative : ExitSuccess;
}

int PrintForecast(const ParsedArguments& args, const Io& io) {
  std::int32_t asOf = 0;
  if (!ReadAsOf(args, io, "forecast", asOf)) return ExitError;
  // Kept optional so that --days 0 stays distinct from no --days at all.
  std::optional<int> days;  // without --days, the account's own span
  if (const std::string* text = args.Value("--days")) {
    if (text->empty() || text->size() > 5 || text->find_first_not_of("0123456789") != std::string::npos) {
      return UsageError(io, "forecast", "--days must be a number from 0 to 99999, not \"" + *text + "\"");
    }
    days = std::stoi(*text);
  }
  CliAlerts alerts(io.err);
  DataFile file(io.files, alerts);
  AccountState account;
  if (!OpenAccount(args.operands[0], io, alerts, file, account)) return ExitError;
  // The fallback can be read only now, because the setting belongs to the account that has just
  // been opened.
  if (!days) days = schedules::ReadScheduleSettings(account).daysAhead;
  const bool tsv = args.Has("--tsv");
  // Left out with --tsv, so that each line there is an occurrence with the same columns.
  if (!tsv) io.out << "Balance now: " << money::DisplayBalance(account.list.endingBalance) << '\n';
  for (const schedules::ForecastRow& row : schedules::Forecast(account, asOf, *days)) {
    PrintOccurrence(row.due.record, tsv, io.out);
    // The balance goes through money::FormatAmount and not Tsv, because a balance of zero is a
    // real value and must not turn into an empty column.
    io.out << (tsv ? "\t" : "  balance ") << (tsv ? money::FormatAmount(row.balance) : money::DisplayBalance(row.balance))
           << '\n';
  }
  return ExitSuccess;
}

}  // namespace tallyfold::cli

// tallyfold-cli's scheduled transactions: schedules lists them, schedule-add adds one, due
// lists the occurrences due and not dealt with, forecast the balance ahead. schedule-add
// writes only the account's Schedules sidecar, through the program's crash-safe save with its
// check for changes made outside.
#pragma once

#include <string_view>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/option_values.h"

namespace tallyfold::cli {

// The columns named here are the order in which ListSchedules writes its --tsv fields. Scripts
// depend on that order, so the text and the output must change together.
inline constexpr std::string_view SchedulesUsage =
    "usage: tallyfold-cli schedules FILE [--tsv]\n"
    "\n"
    "Lists the account's scheduled transactions: number, description, amount, how often, the\n"
    "next date and what happens when one falls due.\n"
    "\n"
    "  --tsv  one line each, tab-separated: number, num, description, payment, deposit, how\n"
    "         often (as --every of schedule-add takes it), next date (YYYYMMDD, empty when\n"
    "         the schedule has ended), ask or enter\n"
    "\n"
    "Exit status 1 when the account has no schedules.\n";

// AddScheduleCommand enforces what the brackets show: the first three options are required,
// exactly one amount is given, and --times excludes --until. The words for --weekend are compared
// there literally.
inline constexpr std::string_view ScheduleAddUsage =
    "usage: tallyfold-cli schedule-add FILE --first DATE --every SPEC --description TEXT\n"
    "                                  (--payment X | --deposit X) [--num N|+]\n"
    "                                  [--times N | --until DATE] [--weekend keep|before|after]\n"
    "\n"
    "Adds a scheduled transaction to the account and prints its number. DATE is YYYY-MM-DD.\n"
    "\n"
    "  --every SPEC   once, N days, N weeks (on the first date's weekday), month (on the first\n"
    "                 date's day, the last day of a shorter month), N months, month-end, year\n"
    "  --num N|+      the Num of each transaction; + takes the account's next check number\n"
    "  --times N      it ends after N occurrences\n"
    "  --until DATE   it ends on DATE\n"
    "  --weekend      on a Saturday or Sunday: keep the date (the default), the day before, or\n"
    "                 the next working day\n";

// The columns are those PrintOccurrence writes, which the forecast shares and extends with a
// balance. A change there affects both texts.
inline constexpr std::string_view DueUsage =
    "usage: tallyfold-cli due FILE [--as-of YYYY-MM-DD] [--tsv]\n"
    "\n"
    "Lists the scheduled transactions due as of that day (today when not given) that have not\n"
    "been entered or skipped, in date order.\n"
    "\n"
    "  --tsv  one line each: date (YYYYMMDD), num, description, payment, deposit\n"
    "\n"
    "Exit status 0 when any is due, 1 when none is.\n";

// The 30 is plain text, while PrintForecast takes the actual number from the account's settings,
// so a different default has to be changed here by hand.
inline constexpr std::string_view ForecastUsage =
    "usage: tallyfold-cli forecast FILE [--days N] [--as-of YYYY-MM-DD] [--tsv]\n"
    "\n"
    "The balance ahead: the scheduled transactions not yet entered up to N days after that\n"
    "day (today when not given), in date order, each with the running balance from the\n"
    "account's ending balance. Without --days, the account's own number of days shown ahead\n"
    "(Options > Scheduled Transactions in the program; 30 unless changed there).\n"
    "\n"
    "  --tsv  one line each: date (YYYYMMDD), num, description, payment, deposit, balance\n";

// The commands read operands[0] without checking the count, so FILE must have been found present
// before they are called.
inline constexpr std::string_view ScheduleOperands[] = {"FILE"};
// The last value tells whether a value follows the option: false here, since the commands only
// test --tsv with Has, and true for those read with Value.
inline constexpr KnownOption TsvOption = {"--tsv", "", false};
inline constexpr KnownOption AsOfOption = {"--as-of", "", true};
inline constexpr KnownOption SchedulesOptions[] = {TsvOption, PasswordOption};
// Each name AddScheduleCommand looks up with Value needs its entry here, spelled the same way.
inline constexpr KnownOption ScheduleAddOptions[] = {
    {"--first", "", true},   {"--every", "", true}, {"--description", "", true},
    {"--payment", "", true}, {"--deposit", "", true}, {"--num", "", true},
    {"--times", "", true},   {"--until", "", true}, {"--weekend", "", true},
    PasswordOption};
inline constexpr KnownOption DueOptions[] = {AsOfOption, TsvOption, PasswordOption};
inline constexpr KnownOption ForecastOptions[] = {{"--days", "", true}, AsOfOption, TsvOption,
                                                  PasswordOption};

// Returns ExitNegative when the account has no schedules and ExitError when it cannot be opened.
int ListSchedules(const ParsedArguments& args, const Io& io);
// Prints the new number only after AddSchedule has succeeded.
int AddScheduleCommand(const ParsedArguments& args, const Io& io);
int ListDue(const ParsedArguments& args, const Io& io);
// Returns ExitSuccess even when no occurrence lies ahead, unlike ListDue.
int PrintForecast(const ParsedArguments& args, const Io& io);

}  // namespace tallyfold::cli

// tallyfold-cli report: the figures of the program's Reports window over the All view, by
// month or by description, aligned for reading or tab-separated for scripts.
#pragma once

#include <string_view>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/option_values.h"

namespace tallyfold::cli {

// Has to keep in step with PrintReport: month is taken when --by is absent, --from and --to are
// accepted only as a pair, and status 1 is returned before anything is written to the output.
inline constexpr std::string_view ReportUsage =
    "usage: tallyfold-cli report FILE [--by month|description] [--from DATE --to DATE]\n"
    "                             [--date-format 0-3] [--tsv]\n"
    "\n"
    "Prints what the program's Reports window shows, over every dated record of the All\n"
    "view (the opening balance included):\n"
    "\n"
    "  --by month        every calendar month from the first to the last dated record, empty\n"
    "                    months included: count, payments, deposits, net (deposits less\n"
    "                    payments) and the running balance after the month's last record\n"
    "                    (the default)\n"
    "  --by description  every description: count, payments and deposits, largest payments\n"
    "                    first\n"
    "  --from DATE       with --to: only the records dated from DATE to the --to DATE; both\n"
    "  --to DATE         are read in the --date-format\n"
    "  --date-format N   " TALLYFOLD_CLI_DATE_FORMATS "\n"
    "  --tsv             one tab-separated line per row, no heading: month (YYYY-MM), count,\n"
    "                    payments, deposits, net, balance; or description, count, payments,\n"
    "                    deposits; amounts with two decimals and no separators\n"
    "\n"
    "Exit status 1 when no dated record lies in the range; nothing is printed then.\n";

// PrintReport takes operands[0] as this FILE without testing the count.
inline constexpr std::string_view ReportOperands[] = {"FILE"};
// The shared constants keep these spellings the same as the ones ReadDateFormat and
// ReadRangeOptions look up; "--by" and "--tsv" are repeated as text in PrintReport and have to
// match it.
inline constexpr KnownOption ReportOptions[] = {
    {"--by", "", true}, FromOption, ToOption, DateFormatOption, {"--tsv", "", false},
    PasswordOption};

// Returns ExitError for a bad option or a failed read, and ExitNegative when the builder found no
// data.
int PrintReport(const ParsedArguments& args, const Io& io);

}  // namespace tallyfold::cli

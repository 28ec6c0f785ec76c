// tallyfold-cli statements and reconcile-preview: the statement history that Reconcile keeps
// beside an account, and what reconciling a statement would leave, without changing anything.
#pragma once

#include <string_view>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/option_values.h"

namespace tallyfold::cli {

// The tab-separated layout described here is the order in which PrintStatements writes the fields,
// so the two have to change together.
inline constexpr std::string_view StatementsUsage =
    "usage: tallyfold-cli statements FILE [--tsv]\n"
    "\n"
    "Prints the statements reconciled in the account FILE, oldest first: the statement date,\n"
    "its ending balance, the number of transactions it marked R and the day it was done.\n"
    "\n"
    "  --tsv            one line per statement: date key (YYYYMMDD), ending balance,\n"
    "                   transactions and the day it was done (YYYYMMDD), tab-separated\n"
    "\n"
    "Exit status 0 when there is a statement, 1 when there is none, 2 on an error.\n";

// The date formats come in as a macro because only string literals next to each other are joined
// at compile time; a constant could not be spliced in here. The line order given for --tsv has to
// match PreviewReconcile.
inline constexpr std::string_view ReconcilePreviewUsage =
    "usage: tallyfold-cli reconcile-preview FILE --date DATE --balance AMOUNT [--tsv]\n"
    "                                        [--date-format 0-3]\n"
    "\n"
    "Prints what Reconcile shows for a statement of DATE with the ending balance AMOUNT: the\n"
    "opening balance (the reconciled total), the unreconciled transactions dated on or\n"
    "before DATE, and the difference that would remain if every one of them were ticked\n"
    "(AMOUNT minus the cleared balance). Nothing is changed.\n"
    "\n"
    "  --date DATE      the statement date, in the --date-format\n"
    "  --balance AMOUNT the statement's ending balance, for example 1,234.56 or -12.50\n"
    "  --tsv            a first line \"opening\" and the amount, one line per transaction in\n"
    "                   register order (date key, num, description, payment, deposit), and\n"
    "                   a last line \"difference\" and the amount, tab-separated\n"
    "  --date-format N  " TALLYFOLD_CLI_DATE_FORMATS "\n"
    "\n"
    "Exit status 0 when the difference is zero, 1 when it is not, 2 on an error.\n";

// The last member is false for a plain flag such as --tsv, which is only asked for with Has, and
// true for an option whose Value is read.
inline constexpr KnownOption StatementsOptions[] = {{"--tsv", "", false}, PasswordOption};
// Being listed does not make an option required: PreviewReconcile itself refuses a call without
// --date or --balance.
inline constexpr KnownOption ReconcilePreviewOptions[] = {
    {"--date", "", true}, {"--balance", "", true}, {"--tsv", "", false}, DateFormatOption, PasswordOption};

// Uses operands[0] without testing the count, so args must already hold the FILE operand.
int PrintStatements(const ParsedArguments& args, const Io& io);
// Checks every option before opening the account, so a bad date or balance is told without reading
// the file.
int PreviewReconcile(const ParsedArguments& args, const Io& io);

}  // namespace tallyfold::cli

// tallyfold-cli import-preview: what importing a bank statement into an account would do,
// the plan the program's Import dialog shows, without changing anything.
#pragma once

#include <string>
#include <string_view>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/option_values.h"

namespace tallyfold::cli {

// The status words and the column order told here are those TsvLine writes, so the two have to
// change together. Likewise the exit statuses are those PreviewImport returns.
inline constexpr std::string_view ImportPreviewUsage =
    "usage: tallyfold-cli import-preview FILE BANKFILE [--account ID] [--tsv]\n"
    "                                     [--date-format 0-3]\n"
    "\n"
    "Reads the bank statement BANKFILE (OFX, QFX, QBO, QIF or CSV) and prints, for each of its\n"
    "transactions, what Import would do with it in the account FILE: add it (new), leave it\n"
    "because the register holds it already (match), list it unchecked (zero amount) or refuse\n"
    "it with the reason and the line (refused), or list it unchecked because an import\n"
    "brought it before and its record was deleted since (deleted). Nothing is changed.\n"
    "\n"
    "  --account ID     only the account of the file with these last four characters of its\n"
    "                   number, or at this position in the file (1 the first)\n"
    "  --tsv            one line per bank transaction, in the file's order: status, date key\n"
    "                   (YYYYMMDD), num, description, payment, deposit and detail (for a\n"
    "                   match the register's date key and description, for a refusal the\n"
    "                   reason), tab-separated\n"
    "  --date-format N  how dates are read and shown: 0 MM/DD/YY (the default), 1 DD/MM/YY,\n"
    "                   2 YY/MM/DD, 3 YY/DD/MM; it also decides dates in the file that read\n"
    "                   both day-first and month-first\n"
    "\n"
    "Exit status 0 when some transaction is new, 1 when none is, 2 on an error.\n";

// PreviewImport takes the account from operand 0 and the bank file from operand 1, so this order
// matters.
inline constexpr std::string_view ImportPreviewOperands[] = {"FILE", "BANKFILE"};
// The last member is true for an option that takes a value, as --account does and --tsv does not.
// PreviewImport and ChooseStatementAccount look these options up by the same spelling.
inline constexpr KnownOption ImportPreviewOptions[] = {
    {"--tsv", "", false}, {"--account", "", true}, DateFormatOption, PasswordOption};

// Needs both operands in args. One new transaction in any previewed account is enough for status
// 0. A file of several accounts is previewed whole without --account, where import refuses it.
int PreviewImport(const ParsedArguments& args, const Io& io);

}  // namespace tallyfold::cli

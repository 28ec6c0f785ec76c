// The help texts of tallyfold-cli: the overview of the commands, and one text per command
// with its operands and options.
#pragma once

#include <string_view>

#include "cli/option_values.h"

namespace tallyfold::cli {

// Holds the help texts as compile-time constants, so showing one needs no formatting, only writing
// the view out. Adjacent literals join with no separator, so a line without its own newline would
// run into the next. Command descriptions start after 26 characters where the operands leave room.
// The opening sentences say which commands change files and the last paragraph which ask for a
// password, so a command added or changed has to keep those statements and the list true.
inline constexpr std::string_view GeneralUsage =
    "usage: tallyfold-cli COMMAND [OPTIONS] FILE ...\n"
    "\n"
    "Reads Tallyfold account files. Only import changes one; schedule-add changes only the\n"
    "file of scheduled transactions kept beside it.\n"
    "\n"
    "Commands:\n"
    "  show FILE               the register: account name, balances and rows\n"
    "  export FILE             the tab-separated lines that Export writes\n"
    "  balance FILE STATEMENT  compares the statement's balance with the account\n"
    "  check FILE              the account name, the number of records and any extra bytes\n"
    "  info FILE               the account's information sheet (bank, address, notes ...)\n"
    "  import-preview FILE BANKFILE  what importing a bank statement would add\n"
    "  import FILE BANKFILE    adds what import-preview lists as new\n"
    "  report FILE             months or descriptions and their totals, as Reports shows them\n"
    "  statements FILE         the statements reconciled, oldest first\n"
    "  reconcile-preview FILE  what reconciling a statement (--date, --balance) would leave\n"
    "  schedules FILE          the account's scheduled transactions\n"
    "  schedule-add FILE       adds a scheduled transaction\n"
    "  due FILE                the scheduled transactions due and not yet entered\n"
    "  forecast FILE           the balance ahead with the scheduled transactions\n"
    "  backups FILE|DATAFOLDER the backups of an account or of every account, with their checks\n"
    "  verify FILE             whether an account file or a backup is sound, or what is wrong\n"
    "  help [COMMAND]          this text, or the options of one command\n"
    "  --version               the version of tallyfold-cli\n"
    "\n"
    "Options may come before or after FILE. Exit status: 0 success, 1 a negative answer\n"
    "(nothing to export, the account did not balance), 2 an error.\n"
    "\n"
    "When the program guarding FILE has a start-up password (FILE is in a CKdata folder\n"
    "beside a CKoptions folder), every command asks for it at the terminal first, or reads\n"
    "it as one line of standard input with --password-stdin.\n";

// TALLYFOLD_CLI_DATE_FORMATS must expand to a string literal, because the compiler joins it with
// the text on either side. ExportUsage takes the same macro, which keeps the two lists of formats
// identical.
inline constexpr std::string_view ShowUsage =
    "usage: tallyfold-cli show FILE [--view current|all] [--date-format 0-3] [--tsv]\n"
    "\n"
    "Prints the account name, the opening and ending balances and the register rows.\n"
    "\n"
    "  --view current   hide reconciled (R) records; they make up the opening balance\n"
    "                   (the default)\n"
    "  --view all       every record\n"
    "  --date-format N  " TALLYFOLD_CLI_DATE_FORMATS "\n"
    "  --tsv            only the rows, seven tab-separated fields each, no heading\n";

// Descriptions start after 19 characters, as in ShowUsage: the output option has 2 + 16 characters
// and so a single space. One sentence runs across the --from and --to lines, so edit them
// together.
inline constexpr std::string_view ExportUsage =
    "usage: tallyfold-cli export FILE [--view current|all] [--from DATE --to DATE]\n"
    "                             [--date-format 0-3] [-o OUT]\n"
    "\n"
    "Writes the lines that Export writes: Mark, Date (MM/DD/YY), Num, Description, Payment,\n"
    "Deposit and Balance, tab-separated, each line ending in CR LF.\n"
    "\n"
    "  --view current   leave out reconciled (R) records (the default)\n"
    "  --view all       every record\n"
    "  --from DATE      with --to: only the records dated from DATE to the --to DATE;\n"
    "  --to DATE        both are read in the --date-format\n"
    "  --date-format N  " TALLYFOLD_CLI_DATE_FORMATS "\n"
    "  -o, --output OUT write to the file OUT (replaced only when complete) instead of\n"
    "                   standard output\n"
    "\n"
    "Exit status 1 when there is nothing to export; OUT is then not created.\n";

// STATEMENT is an operand even when negative: the text offers -12.50 as a value, so its leading
// minus must not be read as the start of an option.
inline constexpr std::string_view BalanceUsage =
    "usage: tallyfold-cli balance FILE STATEMENT\n"
    "\n"
    "Compares STATEMENT, the ending balance on the bank statement (for example 1,234.56 or\n"
    "-12.50), with the account's opening balance, the total of its reconciled (R) records.\n"
    "Exit status 0 when the account balanced, 1 when it did not.\n";

// Extra bytes are only counted here, while VerifyUsage makes a size of header and whole
// transactions a condition of being sound.
inline constexpr std::string_view CheckUsage =
    "usage: tallyfold-cli check FILE\n"
    "\n"
    "Reads FILE as the program does and prints the account name, the number of records and\n"
    "the number of bytes after the last whole record, which the program ignores.\n";

// The --tsv line has six fields, one more than the readable list, because the path comes first.
// Scripts find fields by position, so a new one inserted among them would shift the rest.
inline constexpr std::string_view BackupsUsage =
    "usage: tallyfold-cli backups FILE|DATAFOLDER [--tsv]\n"
    "\n"
    "Lists the backups of the account FILE, or of every account of the data folder\n"
    "DATAFOLDER (a CKdata folder), newest first, each with its time, its account, its number\n"
    "of transactions, its ending balance (the All view's) and its check: ok, or what is wrong.\n"
    "\n"
    "  --tsv            one line a backup: path, account, time (YYYY-MM-DD HH:MM:SS),\n"
    "                   transactions, ending, check, tab-separated, no heading\n"
    "\n"
    "Exit status 1 when there are no backups.\n";

// Damage is an answer and gives 1, while a file that cannot be read is an error and gives 2, in
// line with the statuses in GeneralUsage.
inline constexpr std::string_view VerifyUsage =
    "usage: tallyfold-cli verify FILE\n"
    "\n"
    "Checks an account file or a backup: it loads as an account, its size is a header and\n"
    "whole transactions, and for a backup every file of it has the size and digest recorded\n"
    "when it was written. Exit status 0 when sound, 1 when damaged (what is wrong is\n"
    "printed), 2 when it cannot be read.\n";

// The seven fields agree with InfoEditCount in dialogs/dialog_templates.h, so a field added there
// changes this text too.
inline constexpr std::string_view InfoUsage =
    "usage: tallyfold-cli info FILE\n"
    "\n"
    "Prints the seven fields of the account's information sheet, read from its companion\n"
    "file (FILE with \"I\" before the extension: CHECK1.CKB has CHECK1I.CKB). Exit status 1\n"
    "when the account has no information sheet.\n";

}  // namespace tallyfold::cli

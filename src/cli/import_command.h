// tallyfold-cli import: adds to an account what importing a bank statement in the program
// would add with the preview's check boxes as they start (every new transaction), in one
// crash-safe save with what the import remembers (import/import_memory.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/option_values.h"
#include "import/bank_statement.h"
#include "import/statement_file.h"

namespace tallyfold::cli {

inline constexpr std::string_view ImportUsage =
    "usage: tallyfold-cli import FILE BANKFILE [--account ID] [--date-format 0-3]\n"
    "\n"
    "Adds to the account FILE every transaction of the bank statement BANKFILE (OFX, QFX, QBO,\n"
    "QIF or CSV) that import-preview lists as new, in one save, and remembers them with the\n"
    "bank's ids so that the next download adds only what is new. Prints \"N transactions\n"
    "imported.\".\n"
    "\n"
    "  --account ID     for a file that holds several accounts: the one to import, by the\n"
    "                   last four characters of its number or by its position in the file\n"
    "                   (1 the first); without it such a file is refused and its accounts\n"
    "                   listed\n"
    "  --date-format N  how dates in the file that read both day-first and month-first are\n"
    "                   decided: 0 MM/DD/YY (the default), 1 DD/MM/YY, 2 YY/MM/DD, 3 YY/DD/MM\n"
    "\n"
    "Exit status 0 when transactions were imported, 1 when none is new, 2 on an error.\n";

inline constexpr KnownOption AccountOption = {"--account", "", true};
inline constexpr std::string_view ImportOperands[] = {"FILE", "BANKFILE"};
inline constexpr KnownOption ImportOptions[] = {AccountOption, DateFormatOption, PasswordOption};

int ImportStatement(const ParsedArguments& args, const Io& io);

// Whether the bank file could be read as a statement whose columns are known; false after the
// error line (the file's problem, or a CSV file whose headings only the program can map).
bool StatementReadable(const bank::StatementFile& statement, const std::string& bankPath,
                       const Io& io);

// The statement account --account names: its index, or -1 with the problem said. Without the
// option, a file of one account gives 0 and a file of several lists them on out and gives -1.
int ChooseStatementAccount(const ParsedArguments& args, const std::vector<bank::StatementAccount>& accounts,
                           const std::string& bankPath, const Io& io);

}  // namespace tallyfold::cli

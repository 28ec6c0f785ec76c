/*
 * Adds the new transactions of a bank statement to an account file in one save. ImportStatement
 * loads the account with its sidecars, opens the statement, has StatementReadable and
 * ChooseStatementAccount settle whether and from where to import, then hands the preview's checked
 * records to ApplyImport. Both helpers print their own error line, so the caller only turns their
 * false or -1 into ExitError. Each early return comes before ApplyImport.
 */
#include "cli/import_command.h"

#include "cli/cli_alerts.h"
#include "import/import_apply.h"
#include "import/import_memory.h"
#include "import/import_preview.h"
#include "import/statement_file.h"
#include "store/account_file.h"
#include "store/outside_change.h"
#include "values/dates.h"
#include "values/fixed_text.h"

namespace tallyfold::cli {

int ChooseStatementAccount(const ParsedArguments& args, const std::vector<bank::StatementAccount>& accounts,
                           const std::string& bankPath, const Io& io) {
  const std::string* wanted = args.Value("--account");
  if (wanted == nullptr) {
    // Only a count of exactly one is chosen unasked; an empty list goes on to the error as well,
    // with nothing listed above it.
    if (accounts.size() == 1) return 0;
    io.out << "Accounts in " << bankPath << ":\n";
    for (std::size_t i = 0; i < accounts.size(); ++i) {
      io.out << "  " << i + 1 << "  " << PrintableField(bank::DescribeAccount(accounts[i])) << '\n';
    }
    PrintError(io.err, bankPath + " holds " + std::to_string(accounts.size()) +
                           " accounts; choose one with --account");
    return -1;
  }
  // Four characters are tried as the end of an account number before they are tried as a position:
  // "0012" picks an account whose number ends in 0012 over the twelfth one. Where two numbers end
  // alike, the first in the list is taken.
  if (wanted->size() == 4) {
    for (std::size_t i = 0; i < accounts.size(); ++i) {
      const std::string& number = accounts[i].number;
      if (number.size() >= 4 && number.compare(number.size() - 4, 4, *wanted) == 0) {
        return static_cast<int>(i);
      }
    }
  }
  // One to four digits, so std::stoul can neither throw nor overflow. With five accounts "3" gives
  // index 2, while "0", "6", "-1" and an empty value fall through to the error.
  if (!wanted->empty() && wanted->size() <= 4 &&
      wanted->find_first_not_of("0123456789") == std::string::npos) {
    const std::size_t position = std::stoul(*wanted);
    if (position >= 1 && position <= accounts.size()) return static_cast<int>(position - 1);
  }
  PrintError(io.err, "no account of " + bankPath + " is \"" + *wanted +
                         "\": give the last four characters of its number or its position");
  return -1;
}

bool StatementReadable(const bank::StatementFile& statement, const std::string& bankPath,
                       const Io& io) {
  if (!statement.problem.empty()) {
    PrintError(io.err, statement.problem);
    return false;
  }
  if (statement.read.outcome == bank::ReadOutcome::NeedsColumns) {
    PrintError(io.err, "the columns of " + bankPath +
                           " have headings Tallyfold does not know; import it in the program, "
                           "which lets you choose them");
    return false;
  }
  return true;
}

// Both operands must be present, as they are indexed without a check.
int ImportStatement(const ParsedArguments& args, const Io& io) {
  std::int32_t format = 0;
  if (const std::string problem = ReadDateFormat(args, format); !problem.empty()) {
    return UsageError(io, "import", problem);
  }
  const std::string& accountPath = args.operands[0];
  const std::string& bankPath = args.operands[1];

  CliAlerts alerts(io.err);
  // Counted before loading, so the general line below is printed only when the load failed without
  // showing an alert of its own.
  const int before = alerts.shownCount();
  DataFile file(io.files, alerts);
  AccountState account;
  account.currentAccountPath = accountPath;
  AccountFileFacts facts;
  if (!LoadAccount(accountPath, account.header, account.list, file, alerts, &facts)) {
    if (alerts.shownCount() == before) PrintError(io.err, "cannot read the account " + accountPath);
    return ExitError;
  }
  // As the program opens an account: its sheet and sidecars as they are (written back only
  // when they change), the file's stamp and the history's fingerprints, so a change another
  // program makes meanwhile is never written over.
  account.accountOpen = true;
  RememberAccountFile(account, facts.stamp);
  LoadAccountInformation(account, io.files, alerts);
  LoadAccountSidecars(account, io.files, alerts);
  account.history.Arm(account, facts.recordCount);

  const bank::StatementFile statement = bank::OpenStatementFile(io.files, bankPath, format);
  if (!StatementReadable(statement, bankPath, io)) return ExitError;
  const std::vector<bank::StatementAccount>& accounts = statement.read.statement.accounts;
  const int chosen = ChooseStatementAccount(args, accounts, bankPath, io);
  if (chosen < 0) return ExitError;
  // Refers into statement, which therefore has to live until the import is done.
  const bank::StatementAccount& bankAccount = accounts[static_cast<std::size_t>(chosen)];

  bank::ImportPreview preview(
      bankAccount, account.list, format, statement.read.statement.hasReconciledMarks,
      bank::RecallImports(account.sidecars.of(SidecarKind::Imports),
                          bank::BankAccountKey(statement.read.statement, bankAccount)));
  const std::vector<TransactionRecord> records = preview.CheckedRecords();
  // Leaves before ApplyImport, so an account with nothing to add is not saved.
  if (records.empty()) {
    io.out << bank::ImportedMessage(0) << '\n';
    return ExitNegative;
  }
  DateConverter dates(io.clock, alerts);
  // Counted afresh: loading the sheet and sidecars may have shown an alert without ending the
  // command. Compared with the first count, that alert would silence the "was not saved" line.
  const int shownBefore = alerts.shownCount();
  const bank::ImportResult result =
      bank::ApplyImport(account, file, alerts, records, preview.Remembering(dates.TodayKey()));
  if (!result.saved) {
    if (account.changedOutside) {
      PrintError(io.err, "the account " + accountPath +
                             " was changed by another program while it was read; nothing was "
                             "imported");
    } else if (alerts.shownCount() == shownBefore) {
      PrintError(io.err, "the account " + accountPath + " was not saved; nothing was imported");
    }
    return ExitError;
  }
  // Counts what ApplyImport reports as added, not the records handed to it.
  io.out << bank::ImportedMessage(result.added.size()) << '\n';
  return ExitSuccess;
}

}  // namespace tallyfold::cli

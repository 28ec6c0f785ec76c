/*
 * Prints an account's remembered statements, or a trial reconciliation against a given date and
 * balance. Both commands load the account through OpenAccount into a local AccountState; one then
 * reads the reconcile sidecar, the other builds a ReconcileSession over the loaded list. The alert
 * object is made before the load and shared with it, so its count shows whether a failure has
 * already been told. The exit status carries the answer as well as the text: ExitNegative stands
 * for no statements, or for a difference other than zero.
 */
#include "cli/reconcile_commands.h"

#include <string>

#include "cli/cli_alerts.h"
#include "features/reconcile.h"
#include "store/account_file.h"
#include "store/outside_change.h"
#include "values/dates.h"
#include "values/fixed_text.h"
#include "values/money.h"

namespace tallyfold::cli {
namespace {

// "%.2f" of an amount in cents: "-25.00", "1234.56".
std::string PlainCents(std::int64_t cents) {
  const bool negative = cents < 0;
  // Negating as unsigned keeps the smallest 64-bit value defined, where -cents would overflow. For
  // -2505 the magnitude is 2505 and part is 5; writing the tens digit separately keeps the zero,
  // giving "-25.05".
  const std::uint64_t magnitude =
      negative ? 0 - static_cast<std::uint64_t>(cents) : static_cast<std::uint64_t>(cents);
  const unsigned part = static_cast<unsigned>(magnitude % 100);
  std::string text = (negative ? "-" : "") + std::to_string(magnitude / 100) + ".";
  text += static_cast<char>('0' + part / 10);
  text += static_cast<char>('0' + part % 10);
  return text;
}

// Zero becomes an empty field, so the unused one of payment and deposit stays blank between its
// tabs and the columns keep their places.
std::string PlainAmount(std::int64_t cents) { return cents == 0 ? std::string() : PlainCents(cents); }

// The account as the program opens it, its sidecars with it; false after the message.
bool OpenAccount(const std::string& path, const Io& io, CliAlerts& alerts, AccountState& account) {
  const int before = alerts.shownCount();
  DataFile file(io.files, alerts);
  // LoadAccountSidecars below gets the account but no separate path, so the path has to be stored
  // here first.
  account.currentAccountPath = path;
  AccountFileFacts facts;
  if (!LoadAccount(path, account.header, account.list, file, alerts, &facts)) {
    // The general message is only for a load that failed silently; one that raised an alert has
    // already said why.
    if (alerts.shownCount() == before) PrintError(io.err, "cannot read the account " + path);
    return false;
  }
  account.accountOpen = true;
  RememberAccountFile(account, facts.stamp);
  LoadAccountSidecars(account, io.files, alerts);
  return true;
}

}  // namespace

int PrintStatements(const ParsedArguments& args, const Io& io) {
  CliAlerts alerts(io.err);
  AccountState account;
  if (!OpenAccount(args.operands[0], io, alerts, account)) return ExitError;
  const SidecarState& sidecar = account.sidecars.of(SidecarKind::Reconcile);
  if (sidecar.unreadable) return ExitError;  // said by the load
  const ReconcileMemory memory = ReadReconcileMemory(sidecar);
  if (memory.statements.empty()) {
    // With --tsv the output stays empty, so a script meets no line that is not a statement and
    // learns the result from the status.
    if (!args.Has("--tsv")) io.out << "No statement of this account has been reconciled.\n";
    return ExitNegative;
  }
  for (const FinishedStatement& s : memory.statements) {
    if (args.Has("--tsv")) {
      io.out << s.dateKey << '\t' << PlainCents(s.endingCents) << '\t' << s.transactions << '\t' << s.doneKey
             << '\n';
    } else {
      // This command takes no --date-format, so both dates are written in format 0, MM/DD/YY.
      io.out << DateConverter::FormatDateKeyIn(0, s.dateKey) << "  ending balance "
             << CentsAmountText(s.endingCents) << "  " << s.transactions
             << (s.transactions == 1 ? " transaction" : " transactions") << "  done "
             << DateConverter::FormatDateKeyIn(0, s.doneKey) << '\n';
    }
  }
  return ExitSuccess;
}

int PreviewReconcile(const ParsedArguments& args, const Io& io) {
  std::int32_t format = 0;
  if (const std::string problem = ReadDateFormat(args, format); !problem.empty()) {
    return UsageError(io, "reconcile-preview", problem);
  }
  const std::string* dateText = args.Value("--date");
  const std::string* balanceText = args.Value("--balance");
  if (dateText == nullptr || balanceText == nullptr) {
    return UsageError(io, "reconcile-preview", "--date and --balance are both needed");
  }
  CliAlerts alerts(io.err);
  DateConverter dates(io.clock, alerts);
  // The format has to be set before ParseDate, which reads the text by it; the rows below are
  // printed in the same format.
  dates.SetDateFormat(format);
  if (!dates.ParseDate(*dateText)) {
    PrintError(io.err, dates.DateErrorText(DateErrorKind::StatementDate));
    return ExitError;
  }
  const std::string dateKey = dates.dateKey();
  double balance = 0.0;
  if (!money::ReadStatementBalance(*balanceText, balance)) {
    PrintError(io.err, money::StatementBalanceError);
    return ExitError;
  }
  AccountState account;
  if (!OpenAccount(args.operands[0], io, alerts, account)) return ExitError;
  ReconcileSession session(account.list, dateKey, AmountCents(balance));
  // Ticking comes before any output, so the last line gives the difference left with every shown
  // row cleared.
  session.TickAllShown();
  const bool tsv = args.Has("--tsv");
  if (tsv) {
    io.out << "opening\t" << PlainCents(session.openingCents()) << '\n';
  } else {
    io.out << "Opening balance: " << CentsAmountText(session.openingCents()) << '\n';
  }
  for (std::size_t row = 0; row < session.RowCount(); ++row) {
    const ReconcileCandidate& c = session.Row(row);
    const TransactionRecord& record = *c.node->record;
    if (tsv) {
      io.out << FieldText(record.dateKey) << '\t' << PrintableField(FieldText(record.numText)) << '\t'
             << PrintableField(FieldText(record.description)) << '\t' << PlainAmount(c.paymentCents) << '\t'
             << PlainAmount(c.depositCents) << '\n';
    } else {
      // The sign tells the two kinds of row apart: a payment gets "-", and a row whose payment is
      // zero shows its deposit with "+".
      io.out << dates.FormatDateKey(FieldText(record.dateKey)) << "  " << PrintableField(FieldText(record.numText))
             << "  " << PrintableField(FieldText(record.description)) << "  "
             << (c.paymentCents != 0 ? "-" + CentsAmountText(c.paymentCents) : "+" + CentsAmountText(c.depositCents))
             << '\n';
    }
  }
  if (tsv) {
    io.out << "difference\t" << PlainCents(session.DifferenceCents()) << '\n';
  } else {
    io.out << "Difference: " << CentsAmountText(session.DifferenceCents()) << '\n';
  }
  return session.DifferenceCents() == 0 ? ExitSuccess : ExitNegative;
}

}  // namespace tallyfold::cli

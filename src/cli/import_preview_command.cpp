/*
 * Prints what an import would do with each bank transaction, as tables or as tab-separated lines.
 * PreviewImport opens the statement before it streams the account, because the statement's
 * transactions and the remembered imports decide which account records are kept. Each bank account
 * then gets a plan built from those records, and TsvLine or Table turns its rows into text. That
 * text is gathered whole and written at the end.
 */
#include "cli/import_preview_command.h"

#include <cstdio>
#include <vector>

#include "cli/account_stream.h"
#include "cli/cli_alerts.h"
#include "cli/import_command.h"
#include "import/import_memory.h"
#include "store/sidecar_file.h"
#include "cli/option_values.h"
#include "cli/register_table.h"
#include "import/import_plan.h"
#include "import/statement_file.h"
#include "values/dates.h"
#include "values/fixed_text.h"
#include "values/money.h"

namespace tallyfold::cli {
namespace {

// Zero becomes an empty field, so a payment leaves its deposit column blank.
std::string Amount(double value) {
  return value == 0.0 ? std::string() : money::FormatAmount(value);
}

std::string TsvLine(const bank::PlanRow& row) {
  const TransactionRecord& record = row.record;
  // The last branch takes whatever status is not named before it, so a status added to PlanStatus
  // would print as "refused" until it gets a branch here.
  const char* status = row.status == bank::PlanStatus::New     ? "new"
                       : row.status == bank::PlanStatus::Match ? "match"
                       : row.status == bank::PlanStatus::Zero  ? "zero"
                       : row.status == bank::PlanStatus::DeletedSince ? "deleted"
                                                               : "refused";
  // Stays empty for new and zero rows, and for a match without a matched record. A match gives for
  // example "20240105 Rent".
  std::string detail;
  if (row.status == bank::PlanStatus::Match && row.matched != nullptr) {
    detail = std::string(FieldText(row.matched->dateKey)) + " " +
             std::string(FieldText(row.matched->description));
  } else if (row.status == bank::PlanStatus::Refused) {
    detail = row.reason;
  } else if (row.status == bank::PlanStatus::DeletedSince) {
    detail = "imported " + row.importedOn;
  }
  std::string line = status;
  // The tab goes before each field, so six are added whatever is empty, and a row without a detail
  // still has its last column.
  for (const std::string& field :
       {std::string(row.dateKnown ? FieldText(record.dateKey) : std::string_view()),
        std::string(FieldText(record.numText)), std::string(FieldText(record.description)),
        Amount(record.payment), Amount(record.deposit), detail}) {
    line += '\t';
    line += PrintableField(field);
  }
  return line + '\n';
}

std::string Shown(double value) { return value == 0.0 ? std::string() : money::DisplayAmount(value); }

// The dialog's columns, aligned.
std::string Table(const bank::ImportPlan& plan, std::int32_t format) {
  constexpr std::size_t Columns = 6;
  using Row = std::array<std::string, Columns>;
  std::vector<Row> rows;
  rows.push_back({"Date", "Num", "Description", "Payment", "Deposit", "What happens"});
  for (const bank::PlanRow& row : plan.rows) {
    const TransactionRecord& r = row.record;
    // A row whose date is not known gets a blank cell; its date key is not formatted.
    rows.push_back({row.dateKnown ? DateConverter::FormatDateKeyIn(format, FieldText(r.dateKey)) : "",
                    std::string(FieldText(r.numText)), std::string(FieldText(r.description)),
                    Shown(r.payment), Shown(r.deposit), bank::WhatHappens(row, format)});
  }
  // Done before the layout, so the columns are aligned on the text that is printed.
  for (Row& row : rows) {
    for (std::string& field : row) field = PrintableField(field);
  }
  // Payment and Deposit on the right.
  return AlignedTable(rows, [](std::size_t column) { return column == 3 || column == 4; });
}

}  // namespace

int PreviewImport(const ParsedArguments& args, const Io& io) {
  std::int32_t format = 0;
  if (const std::string problem = ReadDateFormat(args, format); !problem.empty()) {
    return UsageError(io, "import-preview", problem);
  }
  const std::string& accountPath = args.operands[0];
  const std::string& bankPath = args.operands[1];

  CliAlerts alerts(io.err);
  const int before = alerts.shownCount();
  // Adds the general line only when no alert has told the problem already.
  auto accountUnreadable = [&] {
    if (alerts.shownCount() == before) PrintError(io.err, "cannot read the account " + accountPath);
    return ExitError;
  };
  // The account is read as a stream, keeping only the records a transaction of the statement
  // could match; its problems are told before the statement's.
  AccountStream stream(io.files, alerts);
  if (!stream.Open(accountPath)) return accountUnreadable();
  // A problem in the statement is not told yet; the account is streamed first all the same, so
  // that its own problems come out before it.
  const bank::StatementFile statement = bank::OpenStatementFile(io.files, bankPath, format);
  const bank::MatchCandidates candidates(statement.read.statement.accounts);
  // What the account's imports remember, and the records it names.
  SidecarState imports;
  imports.unreadable = ReadSidecarFile(io.files, SidecarPath(accountPath, SidecarKind::Imports),
                                       SidecarKind::Imports, imports.records) == SidecarRead::Unreadable;
  bank::ImportMemory everything;
  bank::RememberedImport remembered;
  // Takes the entries of all bank accounts, since none is chosen yet. An entry that cannot be read
  // is skipped.
  for (const std::string& record : imports.records) {
    if (bank::ReadRememberedImport(record, remembered)) everything.entries.push_back(remembered);
  }
  const bank::RememberedRecords named(everything);
  std::vector<TransactionRecord> kept;
  std::vector<std::uint64_t> positions;
  // Counts each record of the account, kept or not, so that positions[i] is the place of kept[i]
  // in the whole file. If the second and fifth records are kept, positions holds 1 and 4.
  std::uint64_t position = 0;
  const bool read = stream.ForEach([&](const TransactionRecord& record) {
    if (candidates.MayMatch(record) || named.Names(record)) {
      kept.push_back(record);
      positions.push_back(position);
    }
    ++position;
  });
  // An alert shown while reading counts as failure even when the stream reports success.
  if (!read || alerts.shownCount() != before) return accountUnreadable();
  // Told only now, because an alert shown earlier would raise the count tested above and pass for
  // an unreadable account. The preview goes on without stopping.
  if (imports.unreadable) {
    alerts.Inform(FormatSidecarUnreadable(SidecarPath(accountPath, SidecarKind::Imports)),
                  SidecarUnreadableCaption);
  }
  // Pointers are taken only once kept is complete, since its growth would move the records. They
  // keep the order of positions.
  std::vector<const TransactionRecord*> records;
  records.reserve(kept.size());
  for (const TransactionRecord& record : kept) records.push_back(&record);

  if (!StatementReadable(statement, bankPath, io)) return ExitError;

  // A copy, so that it can be narrowed to one account while BankAccountKey still gets the
  // statement as read.
  std::vector<bank::StatementAccount> accounts = statement.read.statement.accounts;
  // Without the option all accounts are previewed; ChooseStatementAccount is not asked, as it
  // would refuse a file of several.
  if (args.Has("--account")) {
    const int chosen = ChooseStatementAccount(args, accounts, bankPath, io);
    if (chosen < 0) return ExitError;
    accounts = {accounts[static_cast<std::size_t>(chosen)]};
  }
  bool anyNew = false;
  std::string text;
  for (const bank::StatementAccount& account : accounts) {
    const bank::ImportMemory memory =
        bank::RecallImports(imports, bank::BankAccountKey(statement.read.statement, account));
    const bank::ImportPlan plan = bank::BuildPlan(account, records, false, &memory, &positions);
    anyNew = anyNew || plan.newCount != 0;
    if (args.Has("--tsv")) {
      for (const bank::PlanRow& row : plan.rows) text += TsvLine(row);
      // Tab-separated output has neither headings nor summary, so the lines of several accounts
      // follow one another unmarked.
      continue;
    }
    if (accounts.size() > 1) {
      if (!text.empty()) text += '\n';
      text += "Account: " + PrintableField(bank::DescribeAccount(account)) + '\n';
    }
    text += bank::PlanSummary(plan) + "\n\n" + Table(plan, format);
  }
  io.out << text;
  return anyNew ? ExitSuccess : ExitNegative;
}

}  // namespace tallyfold::cli

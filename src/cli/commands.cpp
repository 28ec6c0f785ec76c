// tallyfold-cli's commands (show, export, balance, check) and the choice between them. Each
// loads the account for inspection only, so no account file is ever opened for writing.
#include "cli/commands.h"

#include <array>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <span>
#include <string_view>

#include "cli/arguments.h"
#include "cli/cli_alerts.h"
#include "cli/import_preview_command.h"
#include "cli/info_command.h"
#include "cli/password_gate.h"
#include "cli/register_table.h"
#include "cli/usage.h"
#include "features/balance_checkbook.h"
#include "features/export_lines.h"
#include "features/export_range.h"
#include "ledger/transaction_list.h"
#include "register/row_texts.h"
#include "store/account_file.h"
#include "store/data_file.h"
#include "store/safe_file_writer.h"
#include "values/dates.h"
#include "values/fixed_text.h"
#include "values/money.h"

namespace tallyfold::cli {
namespace {

// One command's run: its words, the streams and ports, and the alerts the core reports to.
struct Context {
  std::string_view command;
  const ParsedArguments& args;
  const Io& io;
  CliAlerts alerts;

  const std::string& file() const { return args.operands.front(); }
};

int UsageError(const Io& io, std::string_view command, const std::string& problem) {
  std::string hint = "tallyfold-cli ";
  if (!command.empty()) hint.append(command).append(" ");
  PrintError(io.err, problem + "; try \"" + hint + "--help\"");
  return ExitError;
}

int UsageError(Context& context, const std::string& problem) {
  return UsageError(context.io, context.command, problem);
}

// Each reader gives the problem with the option's value, empty when it is fine.
std::string ReadView(const ParsedArguments& args, ViewFilter& view) {
  const std::string* value = args.Value("--view");
  view = ViewFilter::Current;
  if (value == nullptr || *value == "current") return {};
  if (*value == "all") {
    view = ViewFilter::All;
    return {};
  }
  return "--view must be current or all, not \"" + *value + "\"";
}

std::string ReadDateFormat(const ParsedArguments& args, std::int32_t& format) {
  const std::string* value = args.Value("--date-format");
  format = 0;
  if (value == nullptr) return {};
  if (value->size() == 1 && (*value)[0] >= '0' && (*value)[0] <= '3') {
    format = (*value)[0] - '0';
    return {};
  }
  return "--date-format must be 0, 1, 2 or 3, not \"" + *value + "\"";
}

struct Account {
  ACCOUNTDATA header{};
  TransactionList list;
  AccountFileFacts facts;
};

// Loads the file read-only and shared with other readers; false after one line on stderr.
bool Load(Context& context, Account& account) {
  DataFile file(context.io.files, context.alerts, DataFileAccess::Inspection);
  const int messagesBefore = context.alerts.shownCount();
  const bool loaded = LoadAccount(context.file(), account.header, account.list, file,
                                  context.alerts, &account.facts);
  // A load that reports a problem and still succeeds has not read the whole account; the
  // tool answers nothing from part of one.
  if (loaded && context.alerts.shownCount() == messagesBefore) return true;
  if (context.alerts.shownCount() == messagesBefore) {
    PrintError(context.io.err, "cannot read the account " + context.file());
  }
  return false;
}

// The balances of the view; a balance beyond the display limits is reported as a warning.
void ComputeBalances(Context& context, Account& account, ViewFilter view) {
  account.list.view = view;
  ReportBalanceStatus(account.list.RecomputeBalances(), context.alerts);
}

std::string AccountName(const ACCOUNTDATA& header) {
  return PrintableField(FieldText(header.accountName));
}

int Show(Context& context) {
  ViewFilter view{};
  std::int32_t format = 0;
  for (const std::string& problem :
       {ReadView(context.args, view), ReadDateFormat(context.args, format)}) {
    if (!problem.empty()) return UsageError(context, problem);
  }

  Account account;
  if (!Load(context, account)) return ExitError;
  ComputeBalances(context, account, view);

  DateConverter dates(context.io.clock, context.alerts);
  dates.SetDateFormat(format);
  std::vector<RowTexts> rows;
  for (const TransactionNode* node = account.list.head; node != nullptr; node = node->next) {
    if (account.list.IsVisible(*node)) {
      rows.push_back(RowDisplayTexts(*node->record, node->balance, dates));
    }
  }

  std::ostream& out = context.io.out;
  if (context.args.Has("--tsv")) {
    out << FormatTabSeparated(rows);
    return ExitSuccess;
  }
  out << "Account: " << AccountName(account.header) << '\n'
      << "Opening Balance: " << money::DisplayBalance(account.list.openingBalance) << '\n'
      << "Ending Balance: " << money::DisplayBalance(account.list.endingBalance) << '\n'
      << '\n'
      << FormatColumns(rows);
  return ExitSuccess;
}

// The range dialog's checks. Its fields hold eight characters; a longer word is refused
// rather than cut, which would read as some other date ("12/15/2013" as 12/15/20).
RangeEntryError ReadRange(ExportRange& range, const std::string& from, const std::string& to,
                          DateConverter& dates) {
  if (from.size() > RangeDateChars) return RangeEntryError::InvalidFrom;
  const RangeEntryError error = ReadRangeEntry(range, from, to, dates);
  if (error != RangeEntryError::InvalidFrom && to.size() > RangeDateChars) {
    return RangeEntryError::InvalidTo;
  }
  return error;
}

// True when both paths name one file, through links and ".." too.
bool SameFile(const std::string& first, const std::string& second) {
  try {
    std::error_code error;
    if (std::filesystem::equivalent(first, second, error)) return true;
    std::error_code firstError;
    std::error_code secondError;
    const auto firstPath = std::filesystem::weakly_canonical(first, firstError);
    const auto secondPath = std::filesystem::weakly_canonical(second, secondError);
    return !firstError && !secondError && firstPath == secondPath;
  } catch (const std::exception&) {
    // A name the path type cannot convert: compare the texts.
    return first == second;
  }
}

// The export goes to a temporary file beside OUT and then takes OUT's place: neither may be
// the account file.
bool OutputLeavesAccountAlone(Context& context, const std::string& output) {
  if (SameFile(output, context.file())) {
    PrintError(context.io.err, "refusing to export to " + output +
                                   ": it is the account file, and this tool never changes an "
                                   "account file");
    return false;
  }
  const std::string temporary = SafeFileWriter::TempPathFor(output);
  if (SameFile(temporary, context.file())) {
    PrintError(context.io.err, "refusing to export to " + output + ": the export is written to " +
                                   temporary + " first, which is the account file");
    return false;
  }
  return true;
}

int Export(Context& context) {
  ViewFilter view{};
  std::int32_t format = 0;
  for (const std::string& problem :
       {ReadView(context.args, view), ReadDateFormat(context.args, format)}) {
    if (!problem.empty()) return UsageError(context, problem);
  }
  const std::string* from = context.args.Value("--from");
  const std::string* to = context.args.Value("--to");
  if ((from == nullptr) != (to == nullptr)) {
    return UsageError(context, "--from and --to go together");
  }

  DateConverter dates(context.io.clock, context.alerts);
  dates.SetDateFormat(format);
  ExportRange range;
  if (from != nullptr) {
    switch (ReadRange(range, *from, *to, dates)) {
      case RangeEntryError::InvalidFrom:
        PrintError(context.io.err, dates.DateErrorText(DateErrorKind::RangeFrom));
        return ExitError;
      case RangeEntryError::InvalidTo:
        PrintError(context.io.err, dates.DateErrorText(DateErrorKind::RangeTo));
        return ExitError;
      case RangeEntryError::FromAfterTo:
        PrintError(context.io.err, RangeOrderMessage);
        return ExitError;
      case RangeEntryError::None:
        break;
    }
    range.mode = RangeFromTo;
  }

  Account account;
  if (!Load(context, account)) return ExitError;
  const std::string* output = context.args.Value("--output");
  if (output != nullptr && !OutputLeavesAccountAlone(context, *output)) return ExitError;
  ComputeBalances(context, account, view);

  const bool hidesReconciled = view == ViewFilter::Current;
  switch (CheckRangeData(range, account.list.head, hidesReconciled)) {
    case NoData:
      PrintError(context.io.err, NoExportDataMessage);
      return ExitNegative;
    case NoDataInRange:
      PrintError(context.io.err, NoExportDataInRangeMessage);
      return ExitNegative;
    default:
      break;
  }

  if (output == nullptr) {
    if (context.io.makeOutputBinary) context.io.makeOutputBinary();
    WriteTransactions(account.list.head, hidesReconciled, range,
                      [&context](const TransactionNode& node) {
                        context.io.out << FormatExportLine(node);
                        return 1;
                      });
    return ExitSuccess;
  }

  Exporter exporter(context.io.files, *output);
  WriteTransactions(account.list.head, hidesReconciled, range,
                    [&exporter](const TransactionNode& node) { return exporter.WriteLine(node); });
  if (!exporter.Finish()) {
    PrintError(context.io.err, "could not write the export file " + *output +
                                   " (error " + std::to_string(exporter.LastError()) +
                                   "); any file of that name is unchanged");
    return ExitError;
  }
  return ExitSuccess;
}

int Balance(Context& context) {
  // The dialog's field holds 14 characters; a longer word is refused rather than cut. An empty
  // one is a missing amount, not a balance of zero.
  const std::string& text = context.args.operands[1];
  double statement = 0.0;
  if (text.empty() || text.size() > money::StatementBalanceChars ||
      !money::ReadStatementBalance(text, statement)) {
    PrintError(context.io.err, money::StatementBalanceError);
    return ExitError;
  }

  Account account;
  if (!Load(context, account)) return ExitError;
  ComputeBalances(context, account, ViewFilter::Current);
  const BalanceResult result = CompareWithStatement(statement, account.list.openingBalance);
  context.io.out << result.message << '\n';
  return result.outcome == BalanceOutcome::Balanced ? ExitSuccess : ExitNegative;
}

int Check(Context& context) {
  Account account;
  if (!Load(context, account)) return ExitError;
  context.io.out << "Account: " << AccountName(account.header) << '\n'
                 << "Records: " << account.facts.recordCount << '\n'
                 << "Trailing bytes: " << account.facts.trailingBytes;
  if (account.facts.trailingBytes != 0) context.io.out << " (after the last whole record, ignored)";
  context.io.out << '\n';
  return ExitSuccess;
}

int Info(Context& context) { return ShowAccountInfo(context.file(), context.io); }
int ImportPreview(Context& context) { return PreviewImport(context.args, context.io); }

struct Command {
  std::string_view name;
  std::span<const std::string_view> operands;
  std::span<const KnownOption> options;
  std::string_view usage;
  int (*run)(Context&);
};

constexpr std::string_view FileOperand[] = {"FILE"};
constexpr std::string_view BalanceOperands[] = {"FILE", "STATEMENT"};
// Every command reads an account, so every command takes the password option.
constexpr KnownOption PasswordOption = {"--password-stdin", "", false};
constexpr KnownOption ShowOptions[] = {{"--view", "", true},
                                      {"--date-format", "", true},
                                      {"--tsv", "", false},
                                      PasswordOption};
constexpr KnownOption ExportOptions[] = {{"--view", "", true},
                                        {"--from", "", true},
                                        {"--to", "", true},
                                        {"--date-format", "", true},
                                        {"--output", "-o", true},
                                        PasswordOption};
constexpr KnownOption PasswordOnly[] = {PasswordOption};

constexpr std::array<Command, 6> Commands = {{
    {"show", FileOperand, ShowOptions, ShowUsage, Show},
    {"export", FileOperand, ExportOptions, ExportUsage, Export},
    {"balance", BalanceOperands, PasswordOnly, BalanceUsage, Balance},
    {"check", FileOperand, PasswordOnly, CheckUsage, Check},
    {"info", FileOperand, PasswordOnly, InfoUsage, Info},
    {"import-preview", ImportPreviewOperands, ImportPreviewOptions, ImportPreviewUsage, ImportPreview},
}};

const Command* FindCommand(std::string_view name) {
  for (const Command& command : Commands) {
    if (command.name == name) return &command;
  }
  return nullptr;
}

int Help(const std::vector<std::string>& args, const Io& io) {
  if (args.size() > 2) return UsageError(io, "", "help takes at most one COMMAND");
  if (args.size() == 1) {
    io.out << GeneralUsage;
    return ExitSuccess;
  }
  const Command* command = FindCommand(args[1]);
  if (command == nullptr) return UsageError(io, "", "unknown command \"" + args[1] + "\"");
  io.out << command->usage;
  return ExitSuccess;
}

int Dispatch(const std::vector<std::string>& args, const Io& io) {
  if (args.empty()) return UsageError(io, "", "missing COMMAND");
  if (IsHelpWord(args[0]) || args[0] == "help") return Help(args, io);
  const Command* command = FindCommand(args[0]);
  if (command == nullptr) return UsageError(io, "", "unknown command \"" + args[0] + "\"");

  ParsedArguments parsed;
  const std::string problem = ParseArguments(std::span(args).subspan(1), command->options,
                                             command->operands, parsed);
  if (parsed.help) {
    io.out << command->usage;
    return ExitSuccess;
  }
  if (!problem.empty()) return UsageError(io, command->name, problem);
  Context context{command->name, parsed, io, CliAlerts(io.err)};
  if (!PasswordAllows(context.file(), parsed.Has("--password-stdin"), io)) return ExitError;
  return command->run(context);
}

}  // namespace

int Run(const std::vector<std::string>& args, const Io& io) {
  int status = ExitError;
  try {
    status = Dispatch(args, io);
  } catch (const std::exception& error) {
    PrintError(io.err, std::string("unexpected failure: ") + error.what());
    return ExitError;
  }
  io.out.flush();
  if (!io.out) {
    PrintError(io.err, "could not write to standard output");
    return ExitError;
  }
  return status;
}

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  return Run(args, Io{out, err, platform::SystemFileSystem(), platform::SystemClock()});
}

}  // namespace tallyfold::cli

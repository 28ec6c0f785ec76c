// tallyfold-cli's commands (show, export, balance, check) and the choice between them. Each
// loads the account for inspection only, so no account file is ever opened for writing.
#include "cli/commands.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

#include "cli/account_stream.h"
#include "cli/arguments.h"
#include "cli/block_rows.h"
#include "cli/cli_alerts.h"
#include "cli/import_command.h"
#include "cli/import_preview_command.h"
#include "cli/backups_command.h"
#include "cli/info_command.h"
#include "cli/option_values.h"
#include "cli/path_checks.h"
#include "cli/password_gate.h"
#include "cli/reconcile_commands.h"
#include "cli/report_command.h"
#include "cli/schedule_commands.h"
#include "cli/register_table.h"
#include "cli/row_text.h"
#include "cli/usage.h"
#include "features/balance_checkbook.h"
#include "features/export_range.h"
#include "ledger/transaction_list.h"
#include "register/row_texts.h"
#include "store/account_file.h"
#include "store/data_file.h"
#include "store/safe_file_writer.h"
#include "values/dates.h"
#include "values/fixed_text.h"
#include "values/money.h"
#include "values/program_version.h"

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

// The balances of one view as the register computes them, record by record: the opening
// balance is the running total of the reconciled records; Current continues from it over the
// others, All starts from nothing at the first record.
class RunningBalance {
 public:
  RunningBalance(ViewFilter view, double openingBalance)
      : m_view(view), m_balance(view == ViewFilter::Current ? openingBalance : 0.0) {}
  bool Shows(const TransactionRecord& record) const {
    return m_view == ViewFilter::All || !IsReconciled(record);
  }
  // The balance after a record the view shows.
  double Next(const TransactionRecord& record) { return NextNet(record.deposit - record.payment); }
  // The same from the record's deposit less its payment.
  double NextNet(double net) {
    m_balance = Snap(net + m_balance);
    if (IsBeyondDisplay(m_balance)) m_beyondDisplay = true;
    return m_balance;
  }
  double balance() const { return m_balance; }
  bool beyondDisplay() const { return m_beyondDisplay; }

  // money::SnapToZero, here where the compiler can inline it.
  static double Snap(double value) {
    return (value > -money::ZeroSnap && value < money::ZeroSnap) ? 0.0 : value;
  }
  static bool IsBeyondDisplay(double balance) {
    return balance > money::MaxDisplayBalance || balance < -money::MaxDisplayBalance;
  }

 private:
  ViewFilter m_view;
  double m_balance;
  bool m_beyondDisplay = false;
};

// What the commands learn before they write anything: the balances of the view and, for the
// register's table, the width of each column.
struct Survey {
  double openingBalance = 0.0;
  double endingBalance = 0.0;
  BalanceStatus status = BalanceStatus::WithinLimits;
  std::array<std::size_t, FieldsPerRow> widths{};
  bool anyShown = false;    // the view shows a record
  bool anyInRange = false;  // ... and one of them is in the export range
  // The view's running balance as it stood at the first record of each of the stream's
  // blocks, for a last pass that starts anywhere.
  std::vector<RunningBalance> blockStarts;
};

void Widen(std::size_t& width, std::size_t length) { width = std::max(width, length); }

// What a survey learns from one block without a running balance, on any thread: each
// record's deposit less payment and whether it is reconciled, the first record whose amount
// is not a number or too large, whether the view shows a record (in the range), and the widths of the table's
// columns but the balance's.
class SurveyPiece {
 public:
  SurveyPiece(ViewFilter view, bool measure, const ExportRange* range, std::size_t blockSize)
      : m_view(view), m_measure(measure), m_range(range), m_blockSize(blockSize) {}

  void Begin(std::uint64_t block) {
    m_first = block * m_blockSize;
    nets.clear();
    reconciled.clear();
    badAmount = 0;
    badAmountFault = StoredAmountFault::None;
    anyShown = false;
    anyInRange = false;
    widths.fill(0);
  }

  void Add(const TransactionRecord& record) {
    if (badAmount == 0) {
      const StoredAmountFault fault = FindStoredAmountFault(record);
      if (fault != StoredAmountFault::None) {
        badAmount = m_first + nets.size() + 1;
        badAmountFault = fault;
      }
    }
    nets.push_back(record.deposit - record.payment);
    const bool mark = IsReconciled(record);
    reconciled.push_back(mark ? 1 : 0);
    if (m_view != ViewFilter::All && mark) return;
    anyShown = true;
    if (m_range != nullptr && !anyInRange &&
        (m_range->mode != RangeFromTo || InRange(*m_range, record))) {
      anyInRange = true;
    }
    if (!m_measure) return;
    Widen(widths[MarkField], MarkLength(record));
    if (HasDate(record)) Widen(widths[DateField], 8);
    Widen(widths[NumField], NumLength(record));
    Widen(widths[DescriptionField], DescriptionLength(record));
    Widen(widths[PaymentField], DisplayAmountLength(record.payment));
    Widen(widths[DepositField], DisplayAmountLength(record.deposit));
  }

  std::vector<double> nets;
  std::vector<unsigned char> reconciled;
  std::uint64_t badAmount = 0;  // the record's number, counting from 1; 0 for none
  StoredAmountFault badAmountFault = StoredAmountFault::None;
  bool anyShown = false;
  bool anyInRange = false;
  std::array<std::size_t, FieldsPerRow> widths{};

 private:
  ViewFilter m_view;
  bool m_measure;
  const ExportRange* m_range;
  std::size_t m_blockSize;
  std::uint64_t m_first = 0;
};

// One of the survey's passes: takeBlock(piece) is called for each block's piece in file
// order, the pieces made on several threads when the account is large and the machine has
// the cores, otherwise here as the blocks are read. False after the message when the records
// could not all be read or one holds an amount that is not a number or too large.
template <class TakeBlock>
bool RunSurveyPass(platform::FileSystem& files, AccountStream& stream, ViewFilter view,
                   bool measure, const ExportRange* range, const TakeBlock& takeBlock) {
  bool refused = false;
  const auto take = [&](const SurveyPiece& piece) {
    if (piece.badAmount != 0) {
      stream.BadAmount(piece.badAmount, piece.badAmountFault);
      refused = true;
      return false;
    }
    takeBlock(piece);
    return true;
  };
  SurveyPiece piece(view, measure, range, stream.blockSize());
  const BlockPassResult result =
      RunBlockPass(files, stream, PassThreads(stream.blockCount()), piece,
                   [&](std::uint64_t, const SurveyPiece& made) { return take(made); });
  if (result != BlockPassResult::NotRun) return result == BlockPassResult::Done && !refused;

  // On this thread: the same pieces, one block at a time.
  const std::size_t blockSize = stream.blockSize();
  std::uint64_t block = 0;
  std::size_t inBlock = 0;  // the record's place in its block
  const bool read = stream.ForEach([&](const TransactionRecord& record) {
    if (refused) return;
    if (inBlock == 0) piece.Begin(block);
    piece.Add(record);
    if (++inBlock == blockSize) {
      take(piece);
      inBlock = 0;
      ++block;
    }
  });
  if (read && !refused && inBlock != 0) take(piece);
  return read && !refused;
}

// Reads the account once for the opening balance (and everything else the All view needs),
// and once more for the Current view's balances. measure: the table's column widths too.
bool SurveyAccount(platform::FileSystem& files, AccountStream& stream, ViewFilter view,
                   bool measure, const ExportRange* range, Survey& survey) {
  for (std::size_t field = 0; field < FieldsPerRow; ++field) {
    survey.widths[field] = ColumnNames[field].size();
  }
  bool openingTooLarge = false;
  double opening = 0.0;
  RunningBalance all(ViewFilter::All, 0.0);
  std::vector<RunningBalance>& starts = survey.blockStarts;

  // The blocks' pieces come back in order, and the balances run through their amounts here.
  starts.clear();
  const bool first = RunSurveyPass(
      files, stream, view, measure, range, [&](const SurveyPiece& piece) {
        if (view == ViewFilter::All) starts.push_back(all);
        for (std::size_t i = 0; i < piece.nets.size(); ++i) {
          if (piece.reconciled[i] != 0) {
            opening = RunningBalance::Snap(piece.nets[i] + opening);
            if (RunningBalance::IsBeyondDisplay(opening)) openingTooLarge = true;
          }
          if (view == ViewFilter::All) {
            const double balance = all.NextNet(piece.nets[i]);
            if (measure) Widen(survey.widths[BalanceField], DisplayBalanceLength(balance));
          }
        }
        survey.anyShown = survey.anyShown || piece.anyShown;
        survey.anyInRange = survey.anyInRange || piece.anyInRange;
        for (std::size_t field = 0; field < BalanceField; ++field) {
          Widen(survey.widths[field], piece.widths[field]);
        }
      });
  if (!first) return false;
  survey.openingBalance = opening;

  if (view == ViewFilter::All) {
    survey.endingBalance = all.balance();
    if (all.beyondDisplay()) survey.status = BalanceStatus::EndingTooLarge;
  } else {
    RunningBalance current(ViewFilter::Current, opening);
    const bool second = RunSurveyPass(
        files, stream, view, false, nullptr, [&](const SurveyPiece& piece) {
          starts.push_back(current);
          for (std::size_t i = 0; i < piece.nets.size(); ++i) {
            if (piece.reconciled[i] != 0) continue;
            const double balance = current.NextNet(piece.nets[i]);
            if (measure) Widen(survey.widths[BalanceField], DisplayBalanceLength(balance));
          }
        });
    if (!second) return false;
    survey.endingBalance = current.balance();
    if (current.beyondDisplay()) survey.status = BalanceStatus::EndingTooLarge;
  }
  if (survey.status == BalanceStatus::WithinLimits && openingTooLarge) {
    survey.status = BalanceStatus::OpeningTooLarge;
  }
  return true;
}

// Opens the account read-only and shared with other readers; false after one line on stderr.
bool Open(Context& context, AccountStream& stream) { return stream.Open(context.file()); }

std::string AccountName(const AccountHeader& header) {
  return PrintableField(FieldText(header.accountName));
}

std::string TableHeading(const std::array<std::size_t, FieldsPerRow>& widths) {
  std::string line;
  for (std::size_t field = 0; field < FieldsPerRow; ++field) {
    if (field != 0) line += ColumnGap;
    const std::string_view name = ColumnNames[field];
    const std::string padding(widths[field] - name.size(), ' ');
    line += IsAmountColumn(field) ? padding + std::string(name) : std::string(name) + padding;
  }
  line.erase(line.find_last_not_of(' ') + 1);
  return line + '\n';
}

// The last pass: each record the view shows through putRow(balances, record, room) into
// output, on several threads when the account is large and the machine has the cores. False
// after the message when the records could not all be read.
template <class PutRow>
bool WriteRows(Context& context, AccountStream& stream, ViewFilter view, const Survey& survey,
               const PutRow& putRow, OutputBlocks& output) {
  const std::vector<RunningBalance>& starts = survey.blockStarts;
  if (starts.size() == stream.blockCount()) {
    using Piece = RowsPiece<RunningBalance, PutRow>;
    const BlockPassResult result = RunBlockPass(
        context.io.files, stream, PassThreads(stream.blockCount()),
        Piece(starts, putRow, stream.blockSize()), [&output](std::uint64_t, const Piece& piece) {
          output.Pass(piece.text(), piece.size());
          return !output.failed();
        });
    if (result != BlockPassResult::NotRun) return result == BlockPassResult::Done;
  }
  RunningBalance balances(view, survey.openingBalance);
  return stream.ForEach([&](const TransactionRecord& record) {
    char* room = output.Room();
    output.Advance(putRow(balances, record, room));
  });
}

OutputBlocks::Sink StreamSink(std::ostream& out) {
  return [&out](const char* data, std::size_t size) {
    out.write(data, static_cast<std::streamsize>(size));
    return static_cast<bool>(out);
  };
}

int Show(Context& context) {
  ViewFilter view{};
  std::int32_t format = 0;
  for (const std::string& problem :
       {ReadView(context.args, view), ReadDateFormat(context.args, format)}) {
    if (!problem.empty()) return UsageError(context, problem);
  }
  const bool tsv = context.args.Has("--tsv");

  AccountStream stream(context.io.files, context.alerts);
  Survey survey;
  if (!Open(context, stream) || !SurveyAccount(context.io.files, stream, view, !tsv, nullptr, survey)) {
    return ExitError;
  }
  ReportBalanceStatus(survey.status, context.alerts);

  OutputBlocks output(StreamSink(context.io.out));
  if (!tsv) {
    output.Append("Account: " + AccountName(stream.header()) + "\n" +
                  "Opening Balance: " + money::DisplayBalance(survey.openingBalance) + "\n" +
                  "Ending Balance: " + money::DisplayBalance(survey.endingBalance) + "\n\n" +
                  TableHeading(survey.widths));
  }
  auto putRow = [&](RunningBalance& balances, const TransactionRecord& record, char* room) {
    if (!balances.Shows(record)) return room;
    const double balance = balances.Next(record);
    return tsv ? PutTabRow(record, balance, format, room)
               : PutTableRow(record, balance, format, survey.widths, room);
  };
  const bool read = WriteRows(context, stream, view, survey, putRow, output);
  output.Finish();
  return read ? ExitSuccess : ExitError;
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
       {ReadView(context.args, view), ReadDateFormat(context.args, format),
        CheckRangePair(context.args)}) {
    if (!problem.empty()) return UsageError(context, problem);
  }

  DateConverter dates(context.io.clock, context.alerts);
  dates.SetDateFormat(format);
  ExportRange range;
  if (!ReadRangeOptions(context.args, dates, range, context.io.err)) return ExitError;

  AccountStream stream(context.io.files, context.alerts);
  Survey survey;
  if (!Open(context, stream) || !SurveyAccount(context.io.files, stream, view, false, &range, survey)) {
    return ExitError;
  }
  const std::string* output = context.args.Value("--output");
  if (output != nullptr && !OutputLeavesAccountAlone(context, *output)) return ExitError;
  ReportBalanceStatus(survey.status, context.alerts);
  if (!survey.anyShown) {
    PrintError(context.io.err, NoExportDataMessage);
    return ExitNegative;
  }
  if (!survey.anyInRange) {
    PrintError(context.io.err, NoExportDataInRangeMessage);
    return ExitNegative;
  }

  // The export goes to standard output, or to a file that takes OUT's place only when it is
  // complete (created at the first block, as Export creates its file at the first line).
  SafeFileWriter file(context.io.files);
  OutputBlocks::Sink sink;
  if (output == nullptr) {
    if (context.io.makeOutputBinary) context.io.makeOutputBinary();
    sink = StreamSink(context.io.out);
  } else {
    sink = [&file, output](const char* data, std::size_t size) {
      if (!file.IsOpen() && !file.Open(*output)) return false;
      return file.Write(data, size);
    };
  }
  OutputBlocks blocks(std::move(sink));
  auto putLine = [&range](RunningBalance& balances, const TransactionRecord& record, char* room) {
    if (!balances.Shows(record)) return room;
    const double balance = balances.Next(record);
    if (range.mode == RangeAll || (range.mode == RangeFromTo && InRange(range, record))) {
      return PutExportLine(record, balance, room);
    }
    return room;
  };
  const bool read = WriteRows(context, stream, view, survey, putLine, blocks);
  const bool written = blocks.Finish();
  if (output == nullptr) return read ? ExitSuccess : ExitError;
  if (!read) {
    if (file.IsOpen()) file.Abandon();
    return ExitError;
  }
  if (!written || !file.IsOpen() || !file.Commit()) {
    if (file.IsOpen()) file.Abandon();
    PrintError(context.io.err, "could not write the export file " + *output + " (error " +
                                   std::to_string(file.LastError()) +
                                   "); any file of that name is unchanged");
    return ExitError;
  }
  return ExitSuccess;
}

int Balance(Context& context) {
  // The dialog's field holds 14 characters; a longer word is refused rather than cut, which
  // would read as another amount. An empty one is what the dialog reads from an empty box.
  const std::string& text = context.args.operands[1];
  double statement = 0.0;
  if (text.size() > money::StatementBalanceChars ||
      !money::ReadStatementBalance(text, statement)) {
    PrintError(context.io.err, money::StatementBalanceError);
    return ExitError;
  }

  AccountStream stream(context.io.files, context.alerts);
  Survey survey;
  if (!Open(context, stream) ||
      !SurveyAccount(context.io.files, stream, ViewFilter::Current, false, nullptr, survey)) {
    return ExitError;
  }
  ReportBalanceStatus(survey.status, context.alerts);
  const BalanceResult result = CompareWithStatement(statement, survey.openingBalance);
  context.io.out << result.message << '\n';
  return result.outcome == BalanceOutcome::Balanced ? ExitSuccess : ExitNegative;
}

int Check(Context& context) {
  // Every record is read, as a load reads them, so a file that cannot be read whole or holds
  // an amount that is not a number or too large is reported.
  AccountStream stream(context.io.files, context.alerts);
  if (!Open(context, stream) || !stream.ForEach([](const TransactionRecord&) {})) {
    return ExitError;
  }
  context.io.out << "Account: " << AccountName(stream.header()) << '\n'
                 << "Records: " << stream.recordCount() << '\n'
                 << "Trailing bytes: " << stream.trailingBytes();
  if (stream.trailingBytes() != 0) context.io.out << " (after the last whole record, ignored)";
  context.io.out << '\n';
  return ExitSuccess;
}

int Info(Context& context) { return ShowAccountInfo(context.file(), context.io); }
int ImportPreview(Context& context) { return PreviewImport(context.args, context.io); }
int Import(Context& context) { return ImportStatement(context.args, context.io); }
int Report(Context& context) { return PrintReport(context.args, context.io); }
int Statements(Context& context) { return PrintStatements(context.args, context.io); }
int ReconcilePreview(Context& context) { return PreviewReconcile(context.args, context.io); }
int Schedules(Context& context) { return ListSchedules(context.args, context.io); }
int ScheduleAdd(Context& context) { return AddScheduleCommand(context.args, context.io); }
int Due(Context& context) { return ListDue(context.args, context.io); }
int Forecast(Context& context) { return PrintForecast(context.args, context.io); }
int Backups(Context& context) { return ListAccountBackups(context.args, context.io); }
int Verify(Context& context) { return VerifyAccountFile(context.file(), context.io); }

struct Command {
  std::string_view name;
  std::span<const std::string_view> operands;
  std::span<const KnownOption> options;
  std::string_view usage;
  int (*run)(Context&);
};

constexpr std::string_view FileOperand[] = {"FILE"};
constexpr std::string_view BalanceOperands[] = {"FILE", "STATEMENT"};
constexpr KnownOption ShowOptions[] = {{"--view", "", true},
                                      DateFormatOption,
                                      {"--tsv", "", false},
                                      PasswordOption};
constexpr KnownOption ExportOptions[] = {{"--view", "", true},
                                        FromOption,
                                        ToOption,
                                        DateFormatOption,
                                        {"--output", "-o", true},
                                        PasswordOption};
constexpr KnownOption PasswordOnly[] = {PasswordOption};
// A file or a data folder: the path checks of FILE are the command's own.
constexpr std::string_view BackupsOperand[] = {"TARGET"};
constexpr KnownOption BackupsOptions[] = {{"--tsv", "", false}, PasswordOption};

constexpr std::array<Command, 16> Commands = {{
    {"show", FileOperand, ShowOptions, ShowUsage, Show},
    {"export", FileOperand, ExportOptions, ExportUsage, Export},
    {"balance", BalanceOperands, PasswordOnly, BalanceUsage, Balance},
    {"check", FileOperand, PasswordOnly, CheckUsage, Check},
    {"info", FileOperand, PasswordOnly, InfoUsage, Info},
    {"import-preview", ImportPreviewOperands, ImportPreviewOptions, ImportPreviewUsage, ImportPreview},
    {"import", ImportOperands, ImportOptions, ImportUsage, Import},
    {"report", ReportOperands, ReportOptions, ReportUsage, Report},
    {"statements", FileOperand, StatementsOptions, StatementsUsage, Statements},
    {"reconcile-preview", FileOperand, ReconcilePreviewOptions, ReconcilePreviewUsage, ReconcilePreview},
    {"schedules", ScheduleOperands, SchedulesOptions, SchedulesUsage, Schedules},
    {"schedule-add", ScheduleOperands, ScheduleAddOptions, ScheduleAddUsage, ScheduleAdd},
    {"due", ScheduleOperands, DueOptions, DueUsage, Due},
    {"forecast", ScheduleOperands, ForecastOptions, ForecastUsage, Forecast},
    {"backups", BackupsOperand, BackupsOptions, BackupsUsage, Backups},
    {"verify", FileOperand, PasswordOnly, VerifyUsage, Verify},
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
  // The version reads no file, so no password guards it.
  if (args[0] == "--version") {
    if (args.size() > 1) return UsageError(io, "", "--version takes no other arguments");
    io.out << "tallyfold-cli " << ProgramVersion << '\n';
    return ExitSuccess;
  }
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
  // A folder, named pipe or device is refused before anything waits on it.
  for (std::size_t i = 0; i < command->operands.size(); ++i) {
    const std::string_view name = command->operands[i];
    if (name != "FILE" && name != "BANKFILE") continue;
    const std::string pathProblem =
        PathProblem(io.files, parsed.operands[i],
                    name == "FILE" ? ExpectedFile::Account : ExpectedFile::BankStatement);
    if (!pathProblem.empty()) {
      PrintError(io.err, pathProblem);
      return ExitError;
    }
  }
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

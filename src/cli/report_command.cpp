/*
 * Prints an account's figures by month or by description. PrintReport settles the options first,
 * then streams the records one by one into a ReportBuilder, and writes to io.out only once the
 * whole account has been read. The aligned tables are built as rows of text, with widths and
 * padding left to AlignedTable; --tsv goes around them to the writers in reports.
 */
#include "cli/report_command.h"

#include <array>
#include <vector>

#include "cli/account_stream.h"
#include "cli/cli_alerts.h"
#include "cli/option_values.h"
#include "cli/register_table.h"
#include "features/export_range.h"
#include "reports/report_figures.h"
#include "values/dates.h"
#include "values/fixed_text.h"
#include "values/money.h"

namespace tallyfold::cli {
namespace {

// An amount as the register writes it, with the overflow marker beyond the display limits.
std::string Shown(double value) { return money::DisplayBalance(value); }

// The first column (the month or the description) on the left, the figures on the right.
bool FigureColumn(std::size_t column) { return column >= 1; }

// The heading and the total are ordinary rows, so they count towards the column widths.
std::string MonthsTable(const reports::ReportFigures& figures) {
  std::vector<std::array<std::string, 6>> rows;
  rows.push_back({"Month", "Count", "Payments", "Deposits", "Net", "Balance"});
  for (const reports::MonthFigures& month : figures.months) {
    rows.push_back({reports::MonthKey(month), std::to_string(month.count), Shown(month.payments),
                    Shown(month.deposits), Shown(month.net), Shown(month.balance)});
  }
  // The total's net is worked out here: deposits of 100.00 and payments of 30.00 give 70.00. Its
  // balance cell stays empty, since running balances do not add up to anything.
  rows.push_back({"Total", std::to_string(figures.count), Shown(figures.payments),
                  Shown(figures.deposits), Shown(figures.deposits - figures.payments), ""});
  return AlignedTable(rows, FigureColumn);
}

std::string DescriptionsTable(const reports::ReportFigures& figures) {
  std::vector<std::array<std::string, 4>> rows;
  rows.push_back({"Description", "Count", "Payments", "Deposits"});
  for (const reports::DescriptionFigures& row : figures.descriptions) {
    rows.push_back({PrintableField(row.description), std::to_string(row.count),
                    Shown(row.payments), Shown(row.deposits)});
  }
  return AlignedTable(rows, FigureColumn);
}

}  // namespace

int PrintReport(const ParsedArguments& args, const Io& io) {
  bool byMonth = true;
  if (const std::string* by = args.Value("--by")) {
    if (*by == "description") {
      byMonth = false;
    } else if (*by != "month") {
      return UsageError(io, "report", "--by must be month or description, not \"" + *by + "\"");
    }
  }
  std::int32_t format = 0;
  // Both checks run while the list is built, and the first problem in it is told, so a bad format
  // is reported ahead of a lone --from.
  for (const std::string& problem : {ReadDateFormat(args, format), CheckRangePair(args)}) {
    if (!problem.empty()) return UsageError(io, "report", problem);
  }

  CliAlerts alerts(io.err);
  DateConverter dates(io.clock, alerts);
  dates.SetDateFormat(format);
  ExportRange range;
  if (!ReadRangeOptions(args, dates, range, io.err)) return ExitError;

  const std::string& path = args.operands[0];
  AccountStream stream(io.files, alerts);
  const int before = alerts.shownCount();
  // Only the table asked for; the heading lines of the aligned table need the balance.
  const bool tsv = args.Has("--tsv");
  // parts is a set of flags, so the balance points can be added to either table.
  unsigned parts = byMonth ? reports::ReportMonths : reports::ReportDescriptions;
  if (!tsv) parts |= reports::ReportBalance;
  reports::ReportBuilder builder(range, parts);
  const bool read = stream.Open(path) &&
                    stream.ForEach([&builder](const TransactionRecord& r) { builder.Add(r); });
  // An alert raised while reading counts as a failure even when the read itself returned true, so
  // no figures follow a warning.
  if (!read || alerts.shownCount() != before) {
    if (alerts.shownCount() == before) PrintError(io.err, "cannot read the account " + path);
    return ExitError;
  }
  const reports::ReportFigures figures = builder.Finish();
  // Has to come before front() and back() below, which are undefined on an empty container.
  if (!figures.hasData) return ExitNegative;

  // This path returns before figures.points is used, because ReportBalance was not asked for with
  // --tsv.
  if (tsv) {
    io.out << (byMonth ? reports::MonthsTsv(figures) : reports::DescriptionsTsv(figures));
    return ExitSuccess;
  }
  const reports::BalancePoint& first = figures.points.front();
  const reports::BalancePoint& last = figures.points.back();
  // lowestPoint and highestPoint are positions in points, not balances, so the date comes from the
  // same entry.
  const reports::BalancePoint& low = figures.points[figures.lowestPoint];
  const reports::BalancePoint& high = figures.points[figures.highestPoint];
  auto date = [&dates](const reports::BalancePoint& point) {
    return dates.FormatDateKey(FieldText(point.dateKey));
  };
  io.out << "Account: " << PrintableField(FieldText(stream.header().accountName)) << '\n'
         << "Dates: " << date(first) << " to " << date(last) << '\n'
         << "Lowest Balance: " << Shown(low.balance) << " on " << date(low) << '\n'
         << "Highest Balance: " << Shown(high.balance) << " on " << date(high) << '\n'
         << '\n'
         << (byMonth ? MonthsTable(figures) : DescriptionsTable(figures));
  return ExitSuccess;
}

}  // namespace tallyfold::cli

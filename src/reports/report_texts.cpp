/*
 * Turns report figures into the strings that the Reports window draws, the printer heads its pages
 * with and Copy puts on the clipboard. Each function builds its result from its arguments alone;
 * the only data kept between calls are constant page names and column layouts. Rows, titles and
 * hover text share two small helpers for dates and amounts, so a balance reads the same wherever
 * it is shown. The clipboard table takes its own path, with tab-separated fields and separate
 * amount formatting.
 */
#include "reports/report_texts.h"

#include "reports/report_axes.h"
#include "values/fixed_text.h"
#include "values/money.h"

namespace tallyfold::reports {
namespace {

std::string DateText(const DateConverter& dates, const char* key) {
  return dates.FormatDateKey(std::string_view(key));
}

std::string Money(double value) { return money::DisplayBalance(value); }

}  // namespace

const char* ReportPageName(ReportPage page) {
  // Indexed by the enum's value, so the order here must follow ReportPage.
  static constexpr const char* Names[] = {"Balance", "Months", "Descriptions"};
  return Names[static_cast<int>(page)];
}

ReportPage NextReportPage(ReportPage page, bool forward) {
  // Going back adds 2 rather than subtracting 1, which keeps the remainder from turning negative:
  // from Balance, (0 + 2) % 3 gives 2, Descriptions.
  const int step = forward ? 1 : ReportPageCount - 1;
  return static_cast<ReportPage>((static_cast<int>(page) + step) % ReportPageCount);
}

const ReportTableColumns& MonthColumns() {
  // The widths are relative shares: DrawTable divides by their sum, here 96, so they need not add
  // up to 100. It also looks up a width by cell number, so MonthRow must return its cells in this
  // order and no more of them than there are widths.
  static const ReportTableColumns columns{
      {"Month", "Count", "Payments", "Deposits", "Net", "Balance"}, {16, 8, 18, 18, 18, 18}};
  return columns;
}

const ReportTableColumns& DescriptionColumns() {
  static const ReportTableColumns columns{{"Description", "Count", "Payments", "Deposits"},
                                          {46, 10, 22, 22}};
  return columns;
}

std::string ShownDescription(std::string_view description) {
  std::string name(description);
  for (char& c : name) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and accented
    // letters would turn into spaces.
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  }
  return name;
}

std::vector<std::string> MonthRow(const MonthFigures& m) {
  return {MonthLabel(m.year, m.month), std::to_string(m.count), Money(m.payments),
          Money(m.deposits), Money(m.net), Money(m.balance)};
}

ReportTableRows MonthRows(const ReportFigures& figures) {
  ReportTableRows rows;
  rows.reserve(figures.months.size());
  for (const MonthFigures& m : figures.months) rows.push_back(MonthRow(m));
  return rows;
}

std::vector<std::string> DescriptionRow(const DescriptionFigures& d) {
  return {ShownDescription(d.description), std::to_string(d.count), Money(d.payments),
          Money(d.deposits)};
}

ReportTableRows DescriptionRows(const ReportFigures& descriptions) {
  ReportTableRows rows;
  rows.reserve(descriptions.descriptions.size());
  for (const DescriptionFigures& d : descriptions.descriptions) rows.push_back(DescriptionRow(d));
  return rows;
}

ReportRangeTexts RangeTexts(const ExportRange& range, const ReportFigures& figures,
                            const DateConverter& dates) {
  ReportRangeTexts texts;
  // A typed range is shown even when no record falls in it. Otherwise the dates come from the
  // first and last points, which may be read only when there is data.
  if (range.mode == RangeFromTo) {
    texts.from = FieldText(range.fromText);
    texts.to = FieldText(range.toText);
  } else if (figures.hasData) {
    texts.from = DateText(dates, figures.points.front().dateKey);
    texts.to = DateText(dates, figures.points.back().dateKey);
  }
  return texts;
}

std::string BalanceTitle(const ReportFigures& figures, const DateConverter& dates) {
  // Needs at least one point, since front and back of an empty vector are undefined; DrawShapes
  // reaches the Balance chart only when hasData is set.
  return "Balance from " + DateText(dates, figures.points.front().dateKey) + " to " +
         DateText(dates, figures.points.back().dateKey);
}

std::string BalanceExtremesText(const ReportFigures& figures, const DateConverter& dates) {
  const BalancePoint& low = figures.points[figures.lowestPoint];
  const BalancePoint& high = figures.points[figures.highestPoint];
  return "Lowest " + Money(low.balance) + " on " + DateText(dates, low.dateKey) +
         "    Highest " + Money(high.balance) + " on " + DateText(dates, high.dateKey);
}

std::string BalancePointText(const ReportFigures& figures, int index, const DateConverter& dates) {
  // The painter and printing use -1 for no hovered point, which ends here as an empty text.
  if (index < 0 || index >= static_cast<int>(figures.points.size())) return {};
  const BalancePoint& point = figures.points[static_cast<std::size_t>(index)];
  return DateText(dates, point.dateKey) + "   " + Money(point.balance);
}

std::string PrintedPageHeading(std::string_view accountName, ReportPage page,
                               const ReportRangeTexts& range) {
  // An empty From drops the whole range from the heading, along with its separator.
  return PrintableField(accountName) + " - " + ReportPageName(page) +
         (range.from.empty() ? std::string() : " - " + range.from + " to " + range.to);
}

std::string PrintDocumentName(std::string_view accountName, ReportPage page) {
  // The prefix takes 9 characters, so an account name of 30 or more leaves no room for the page
  // name.
  return ("Reports: " + std::string(accountName) + " " + ReportPageName(page)).substr(0, 39);
}

std::string PageTableText(ReportPage page, const ReportFigures& figures,
                          const ReportFigures& descriptions, const DateConverter& dates) {
  std::string text;
  switch (page) {
    case ReportPage::Balance:
      // Lines end in a bare '\n' because CopyPageTable puts a '\r' before each one; adding it here
      // would double it.
      text = "Date\tBalance\n";
      for (const BalancePoint& point : figures.points) {
        text += DateText(dates, point.dateKey) + '\t' + AmountText(point.balance) + '\n';
      }
      break;
    case ReportPage::Months:
      text = "Month\tCount\tPayments\tDeposits\tNet\tBalance\n" + MonthsTsv(figures);
      break;
    case ReportPage::Descriptions:
      text = "Description\tCount\tPayments\tDeposits\n" + DescriptionsTsv(descriptions);
      break;
  }
  return text;
}

}  // namespace tallyfold::reports

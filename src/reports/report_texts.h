// The texts the Reports window shows, prints and copies, made from the figures: the rows of
// the Months and Descriptions tables, the From and To of the range shown, the Balance page's
// title and extremes, the hover text of a point, the printed pages' heading and the table a
// page puts on the clipboard.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "features/export_range.h"
#include "reports/report_figures.h"
#include "values/dates.h"

namespace tallyfold::reports {

enum class ReportPage { Balance = 0, Months = 1, Descriptions = 2 };
inline constexpr int ReportPageCount = 3;

// The page's name: its tab's text, and what the printed pages call it.
const char* ReportPageName(ReportPage page);
// The page Ctrl+Tab (forward) or Ctrl+Shift+Tab goes to, round the three.
ReportPage NextReportPage(ReportPage page, bool forward);

// A table's rows of cells, as shown.
using ReportTableRows = std::vector<std::vector<std::string>>;

// The table's heading and the share of the width each column takes.
struct ReportTableColumns {
  std::vector<std::string> heads;
  std::vector<int> widths;
};
const ReportTableColumns& MonthColumns();
const ReportTableColumns& DescriptionColumns();

// Month, count, payments, deposits, net, balance; a row per month.
ReportTableRows MonthRows(const ReportFigures& figures);
std::vector<std::string> MonthRow(const MonthFigures& month);
// Description, count, payments, deposits; a row per description, with control characters
// shown as spaces.
ReportTableRows DescriptionRows(const ReportFigures& descriptions);
std::vector<std::string> DescriptionRow(const DescriptionFigures& description);
std::string ShownDescription(std::string_view description);

// The From and To the window shows: the range typed, or for All the first and last dated
// record's dates in the current format (empty without data).
struct ReportRangeTexts {
  std::string from;
  std::string to;
};
ReportRangeTexts RangeTexts(const ExportRange& range, const ReportFigures& figures,
                            const DateConverter& dates);

// The Balance page's title and its line of the lowest and highest balances.
std::string BalanceTitle(const ReportFigures& figures, const DateConverter& dates);
std::string BalanceExtremesText(const ReportFigures& figures, const DateConverter& dates);
// The date and balance of a point of the balance line; empty when there is no such point.
std::string BalancePointText(const ReportFigures& figures, int index, const DateConverter& dates);

// The line above every printed page: whose figures, which page, over what dates.
std::string PrintedPageHeading(std::string_view accountName, ReportPage page,
                               const ReportRangeTexts& range);
// The print job's name (the spooler's limit: 39 characters).
std::string PrintDocumentName(std::string_view accountName, ReportPage page);

// The page's table as Copy puts it on the clipboard: a heading line, then tab-separated rows,
// lines ended by '\n'. The Descriptions page's from descriptions, the others' from figures.
std::string PageTableText(ReportPage page, const ReportFigures& figures,
                          const ReportFigures& descriptions, const DateConverter& dates);

}  // namespace tallyfold::reports

// The printed register: page geometry from the printer's metrics, the seven framed columns, the
// texts of a row, and the body that lays the title, the heads and the rows out over the pages.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "features/export_range.h"
#include "ledger/transaction_list.h"
#include "register/row_texts.h"
#include "ports/page_canvas.h"

namespace tallyfold {

class DateConverter;

// Column edges are in 1/640 of the printable width.
inline constexpr int PrintWidthUnits = 640;

struct PrintColumn {
  const char* head;
  int left;
  int right;
  std::uint32_t format;
};

inline constexpr std::array<PrintColumn, FieldsPerRow> PrintColumns = {{
    {"R", 0, 26, TextCentre},
    {"Date", 26, 89, TextCentre},
    {"Num", 89, 128, TextLeft},
    {"Transaction Description", 128, 391, TextLeft},
    {"Payment", 391, 470, TextRight},
    {"Deposit", 470, 549, TextRight},
    {"Balance", 549, 640, TextRight},
}};

// The description column takes what the 640 units leave of the printable width; the columns
// after it move right by as much.
inline constexpr int PrintWideColumn = DescriptionField;

inline constexpr int PrintMarginPixels = 20;   // HORZRES less this is the printable width
inline constexpr int RowTextInset = 16;        // on the left and right of a row's cells
inline constexpr int TitleExtraHeight = 24;    // the title line is this much taller than a row
inline constexpr int HeadTextRow = 2;
inline constexpr int FirstRowOnFirstPage = 3;
inline constexpr const char* TitlePrefix = "Checkbook: ";
inline constexpr std::size_t DocumentNameChars = 39;

inline constexpr const char* PrintFontFace = "Arial";
inline constexpr int NormalFontWeight = 0;   // the font mapper's default
inline constexpr int BoldFontWeight = 700;

struct PageGeometry {
  int printableWidth = 0;
  int printScale = 0;
  int lineHeight = 0;
  int linesPerPage = 0;

  friend bool operator==(const PageGeometry&, const PageGeometry&) = default;
};

int PrintableWidth(int horizontalResolution);
// Device pixels per width unit (integer division, so 640 units may fall short of the width).
int PrintScale(int printableWidth);
// The fonts are made before the text metrics are known, from the scale alone.
int NormalFontHeight(int printScale);
int BoldFontHeight(int printScale);

// From HORZRES, VERTRES and the normal font's metrics. A driver that reports nonsense (no
// width, no height, a font without height) gives a geometry that IsPrintable refuses, with
// linesPerPage 0 rather than a division by zero.
PageGeometry ComputeGeometry(const PageMetrics& metrics);
bool IsPrintable(const PageGeometry& geometry);

struct ColumnEdges {
  int left = 0;
  int right = 0;

  friend bool operator==(const ColumnEdges&, const ColumnEdges&) = default;
};

ColumnEdges ColumnSpan(int column, const PageGeometry& geometry);
// The cell of a column in a text row (row r spans r and r+1 line heights).
PageRect CellRect(int column, int textRow, const PageGeometry& geometry);
// Where a row's text goes inside its cell.
PageRect RowTextRect(const PageRect& cell);

// "%1.2f" with thousands separators; zero is 0.00, a negative amount keeps its minus.
std::string PrintAmount(double value);
// The mark, the date in the user's format (empty when undated), the number, the description,
// the payment, the deposit and the running balance.
RowTexts PrintRowTexts(const TransactionNode& node, const DateConverter& dates);

std::string PrintTitleText(std::string_view accountName);
// Today's date in the user's format, for the right of the title line.
std::string PrintTodayText(const DateConverter& dates);
// The print job's name: the first 39 characters of the main window's title.
std::string DocumentName(std::string_view windowTitle);

// The message to show before printing anything, or empty when there is something to print.
// entryRow, when given (the register's blank row, EntryRowOf), is not something to print.
std::string PrintDataMessage(const ExportRange& range, const TransactionNode* head,
                             bool hidesReconciled, const TransactionNode* entryRow = nullptr);

// Lays out the register on the canvas. The caller has started the first page; the body ends
// every page it draws on, so no page is open when it returns, whatever the result. True when
// every record of the view (and of the range) was printed and every page ended; false when it
// stopped early: a text or frame was refused (the page is then ended and nothing more drawn),
// a page could not be ended or started, or the geometry is not printable. entryRow, when
// given (the register's blank row), is left out.
bool PrintBody(PageCanvas& canvas, const PageGeometry& geometry, const std::string& accountName,
               const std::string& todayText, const DateConverter& dates,
               const TransactionNode* head, bool hidesReconciled, const ExportRange& range,
               const TransactionNode* entryRow = nullptr);

}  // namespace tallyfold

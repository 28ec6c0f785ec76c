/*
 * Turns printer metrics into a page grid and draws the register on it. The horizontal scale and
 * the line height together fix each cell, and the drawing helpers report a refused text or frame
 * by returning false. PrintBody draws the title and heads once, then walks the transaction list
 * and breaks pages as rows fill them. It relies on the caller having opened the first page and
 * brought the running balances up to date.
 */
#include "features/print_layout.h"

#include "values/dates.h"
#include "values/fixed_text.h"
#include "values/money.h"

namespace tallyfold {
namespace {

// The layout never hands the canvas an empty text (an empty mark, date or number): the
// system's DrawText may answer an empty string with a height of 0, which reads as a refusal.
bool DrawNonEmpty(PageCanvas& canvas, const std::string& text, const PageRect& rect,
                  std::uint32_t format) {
  return text.empty() || canvas.DrawText(text, rect, format);
}

// A cell that could not be drawn ends the page it was on; the document goes on to be ended
// by the caller.
bool StopOnPage(PageCanvas& canvas) {
  canvas.EndPage();
  return false;
}

bool PrintTitle(PageCanvas& canvas, const PageGeometry& geometry, const std::string& accountName,
                const std::string& todayText) {
  // The account name gets the left three quarters and the date the rest: a width of 1930 splits at
  // 1447.
  const int split = geometry.printableWidth * 3 / 4;
  const int bottom = geometry.lineHeight + TitleExtraHeight;
  return DrawNonEmpty(canvas, PrintTitleText(accountName), {0, 0, split, bottom}, TitleLeft) &&
         DrawNonEmpty(canvas, todayText, {split, 0, geometry.printableWidth, bottom}, TitleRight);
}

bool PrintHeads(PageCanvas& canvas, const PageGeometry& geometry) {
  for (int column = 0; column < FieldsPerRow; ++column) {
    const PageRect cell = CellRect(column, HeadTextRow, geometry);
    if (!canvas.FrameRect(cell)) return false;
    if (!DrawNonEmpty(canvas, PrintColumns[column].head, cell, TextCentre)) return false;
  }
  return true;
}

// The frame uses the full cell, while the text is inset so that it doesn't touch the lines.
bool PrintRow(PageCanvas& canvas, const PageGeometry& geometry, int textRow,
              const RowTexts& texts) {
  for (int column = 0; column < FieldsPerRow; ++column) {
    const PageRect cell = CellRect(column, textRow, geometry);
    if (!canvas.FrameRect(cell)) return false;
    if (!DrawNonEmpty(canvas, texts[column], RowTextRect(cell), PrintColumns[column].format)) {
      return false;
    }
  }
  return true;
}

// The two filters are independent: a reconciled record in a hiding view is dropped even if its
// date is in range, and the range counts only in from-to mode.
bool IsPrinted(const TransactionRecord& record, bool hidesReconciled, const ExportRange& range) {
  if (hidesReconciled && IsReconciled(record)) return false;
  return range.mode != RangeFromTo || InRange(range, record);
}

}  // namespace

int PrintableWidth(int horizontalResolution) { return horizontalResolution - PrintMarginPixels; }

// A width of 2380 gives 2380 / 640 = 3. A width below 640 gives 0, which IsPrintable refuses.
int PrintScale(int printableWidth) {
  return printableWidth > 0 ? printableWidth / PrintWidthUnits : 0;
}

int NormalFontHeight(int printScale) { return 12 * printScale; }
int BoldFontHeight(int printScale) { return 20 * printScale; }

PageGeometry ComputeGeometry(const PageMetrics& metrics) {
  PageGeometry geometry;
  geometry.printableWidth = PrintableWidth(metrics.horizontalResolution);
  geometry.printScale = PrintScale(geometry.printableWidth);
  const int textLine = metrics.textHeight + metrics.externalLeading;
  // A row is one and a half text lines high: height 40 plus leading 2 gives 42 + 21 = 63, so a
  // page 3300 pixels high holds 52 rows.
  geometry.lineHeight = textLine + textLine / 2;
  geometry.linesPerPage = geometry.lineHeight > 0 && metrics.verticalResolution > 0
                              ? metrics.verticalResolution / geometry.lineHeight
                              : 0;
  return geometry;
}

// The last condition keeps the remainder in ColumnSpan from being negative. ComputeGeometry meets
// it by rounding the scale down, but a geometry filled in by hand might not.
bool IsPrintable(const PageGeometry& geometry) {
  return geometry.printScale > 0 && geometry.lineHeight > 0 && geometry.linesPerPage > 0 &&
         geometry.printableWidth >= PrintWidthUnits * geometry.printScale;
}

ColumnEdges ColumnSpan(int column, const PageGeometry& geometry) {
  const PrintColumn& entry = PrintColumns[column];
  ColumnEdges edges{entry.left * geometry.printScale, entry.right * geometry.printScale};
  // At width 2380 and scale 3 the units cover 1920 pixels, leaving 460. Description then runs from
  // 384 to 1173 + 460 = 1633, Payment starts at 1633, and Balance ends exactly at 2380.
  const int remainder = geometry.printableWidth - PrintWidthUnits * geometry.printScale;
  if (remainder > 0) {
    // The wide column moves just its right edge and so grows; later columns move both edges and
    // keep their width.
    if (column >= PrintWideColumn) edges.right += remainder;
    if (column > PrintWideColumn) edges.left += remainder;
  }
  return edges;
}

PageRect CellRect(int column, int textRow, const PageGeometry& geometry) {
  const ColumnEdges edges = ColumnSpan(column, geometry);
  return {edges.left, textRow * geometry.lineHeight, edges.right,
          (textRow + 1) * geometry.lineHeight};
}

PageRect RowTextRect(const PageRect& cell) {
  return {cell.left + RowTextInset, cell.top, cell.right - RowTextInset, cell.bottom};
}

std::string PrintAmount(double value) {
  std::string text = money::FormatAmount(value);
  return money::AddThousandsSeparators(text);
}

// The balance comes from the list node, not the record, so it is only as fresh as the last
// recalculation. RunPrint calls RecomputeBalances before it prints.
RowTexts PrintRowTexts(const TransactionNode& node, const DateConverter& dates) {
  const TransactionRecord& record = *node.record;
  RowTexts texts;
  texts[MarkField] = FieldText(record.mark);
  texts[DateField] = dates.FormatDateKey(FieldText(record.dateKey));
  texts[NumField] = FieldText(record.numText);
  texts[DescriptionField] = FieldText(record.description);
  texts[PaymentField] = PrintAmount(record.payment);
  texts[DepositField] = PrintAmount(record.deposit);
  texts[BalanceField] = PrintAmount(node.balance);
  return texts;
}

std::string PrintTitleText(std::string_view accountName) {
  return std::string(TitlePrefix).append(accountName);
}

std::string PrintTodayText(const DateConverter& dates) {
  return dates.FormatDateKey(dates.TodayKey());
}

std::string DocumentName(std::string_view windowTitle) {
  // A title shorter than the limit is taken whole, since substr stops at the end of the text.
  return std::string(windowTitle.substr(0, DocumentNameChars));
}

std::string PrintDataMessage(const ExportRange& range, const TransactionNode* head,
                             bool hidesReconciled, const TransactionNode* entryRow) {
  switch (CheckRangeData(range, head, hidesReconciled, entryRow)) {
    case NoDataInRange: return NoPrintDataInRangeMessage;
    case NoData: return NoPrintDataMessage;
    default: return {};
  }
}

bool PrintBody(PageCanvas& canvas, const PageGeometry& geometry, const std::string& accountName,
               const std::string& todayText, const DateConverter& dates,
               const TransactionNode* head, bool hidesReconciled, const ExportRange& range,
               const TransactionNode* entryRow) {
  // This test must come before the row loop, which divides by linesPerPage. The page is still
  // ended because the caller has already opened it.
  if (!IsPrintable(geometry)) return StopOnPage(canvas);

  canvas.SelectFont(PageFont::Bold);
  if (!PrintTitle(canvas, geometry, accountName, todayText)) return StopOnPage(canvas);
  canvas.SelectFont(PageFont::Normal);
  if (!PrintHeads(canvas, geometry)) return StopOnPage(canvas);

  int textRow = FirstRowOnFirstPage;
  for (const TransactionNode* node = head; node != nullptr; node = node->next) {
    // A skipped record doesn't advance textRow, so the printed rows have no gaps.
    if (node == entryRow || !IsPrinted(*node->record, hidesReconciled, range)) continue;
    if (!PrintRow(canvas, geometry, textRow, PrintRowTexts(*node, dates))) {
      return StopOnPage(canvas);
    }
    ++textRow;
    // With 52 lines per page, the first page holds rows 3 to 51, which is 49 records; later pages
    // start at row 0 without title or heads and hold 52.
    if (textRow % geometry.linesPerPage == 0) {
      // A row that fills the page starts the next one even when it was the last record, so a
      // register that ends on a full page is followed by an empty page.
      textRow = 0;
      // A failure here returns directly rather than through StopOnPage, which would call EndPage a
      // second time.
      if (!canvas.EndPage()) return false;
      if (!canvas.StartPage()) return false;
      canvas.SelectFont(PageFont::Normal);
    }
  }
  return canvas.EndPage();
}

}  // namespace tallyfold

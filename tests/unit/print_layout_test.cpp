/*
 * Checks a printed page in layers: the geometry worked out from a printer's metrics, the column
 * edges and cells, the texts of a row, whole pages drawn on a recording canvas, and the messages
 * for having nothing to print. The PageGeometry from ComputeGeometry is what the column, cell and
 * page functions all take. Page tests fill the fixture's list, set geometry, range or view, call
 * Print and then read back the recorded calls. The canvas keeps adding to its record, so a test
 * that prints again first assigns a new one. Expected pixels are mostly written out as numbers, so
 * a changed layout rule shows up as a mismatch.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "features/print_layout.h"
#include "support/fake_alerts.h"
#include "support/recording_canvas.h"
#include "support/test_files.h"
#include "values/dates.h"

namespace tallyfold {
namespace {

using testing::CanvasCall;
using testing::FakeAlerts;
using testing::FixedClock;
using testing::MakeRecord;
using testing::RecordingCanvas;
using Kind = CanvasCall::Kind;

// A 600-dot printer: HORZRES 4800 leaves a printable width of 4780, so printScale is 7, the 640
// units cover 4480 pixels and the description column takes the other 300. (Were the printable
// width itself 4800, the description column would be 320 pixels wider, not 300.) The normal
// font is 84 pixels high with 3 of leading: H = 87 and a text row is 87 + 43 = 130 pixels, so
// 7900 pixels of height hold 60 lines.
constexpr PageMetrics PrinterMetrics{4800, 7900, 84, 3};
// Both numbers hold only for the metrics above: 896 is the left edge of the description column,
// 128 * 7, and 16 the inset of row texts. PrintedDescriptions finds the descriptions by that edge,
// so a test at another scale cannot use it.
constexpr int LineHeight = 130;
constexpr int DescriptionTextLeft = 896 + 16;

TEST(PrintGeometry, ComesFromThePrinterMetrics) {
  struct Case {
    PageMetrics metrics;
    PageGeometry geometry;
    bool printable;
  };
  // Each step rounds down: 2400 - 20 = 2380, 2380 / 640 = 3, 36 + 18 = 54 and 3150 / 54 = 58. A
  // page is refused when the scale, the row height or the rows per page come out at zero or less;
  // 659 dots leave 639, one short of the 640 units. A negative page height gives 0 rows, not a
  // negative count.
  const Case cases[] = {
      {PrinterMetrics, {4780, 7, 130, 60}, true},
      {{4820, 7800, 84, 3}, {4800, 7, 130, 60}, true},
      {{2400, 3150, 36, 0}, {2380, 3, 54, 58}, true},
      {{2400, 3150, 37, 2}, {2380, 3, 58, 54}, true},  // H = 39, half of it rounds down
      {{660, 1000, 12, 0}, {640, 1, 18, 55}, true},     // the narrowest printable page
      {{4800, 7900, 1, 0}, {4780, 7, 1, 7900}, true},
      // Drivers that report nonsense: refused, and never a division by zero.
      {{659, 1000, 12, 0}, {639, 0, 18, 55}, false},
      {{4800, 7900, 0, 0}, {4780, 7, 0, 0}, false},
      {{4800, 129, 84, 3}, {4780, 7, 130, 0}, false},
      {{4800, -7900, 84, 3}, {4780, 7, 130, 0}, false},
      {{4800, 7900, -84, 0}, {4780, 7, -126, 0}, false},
      {{0, 0, 0, 0}, {-20, 0, 0, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.metrics.horizontalResolution << " x "
                                      << c.metrics.verticalResolution << ", text "
                                      << c.metrics.textHeight << "+" << c.metrics.externalLeading);
    const PageGeometry geometry = ComputeGeometry(c.metrics);
    EXPECT_EQ(geometry.printableWidth, c.geometry.printableWidth);
    EXPECT_EQ(geometry.printScale, c.geometry.printScale);
    EXPECT_EQ(geometry.lineHeight, c.geometry.lineHeight);
    EXPECT_EQ(geometry.linesPerPage, c.geometry.linesPerPage);
    EXPECT_EQ(IsPrintable(geometry), c.printable);
  }
}

TEST(PrintGeometry, FontsFollowTheScale) {
  // The normal font is 12 units high and the bold one 20, each times the scale.
  const std::tuple<int, int, int> cases[] = {{1, 12, 20}, {3, 36, 60}, {7, 84, 140}};
  for (const auto& [scale, normal, bold] : cases) {
    EXPECT_EQ(NormalFontHeight(scale), normal) << scale;
    EXPECT_EQ(BoldFontHeight(scale), bold) << scale;
  }
  EXPECT_EQ(NormalFontWeight, 0);
  EXPECT_EQ(BoldFontWeight, 700);
  EXPECT_STREQ(PrintFontFace, "Arial");
}

TEST(PrintColumns, HeadsEdgesAndFormats) {
  struct Column {
    const char* head;
    int left, right;
    std::uint32_t format;
  };
  // Each column starts where the one before ends, and together they cover the 640 units. The
  // format belongs to the row texts; the heads are drawn with 0x25 whatever their column's format.
  const Column expected[] = {
      {"R", 0, 26, 0x25},
      {"Date", 26, 89, 0x25},
      {"Num", 89, 128, 0x24},
      {"Transaction Description", 128, 391, 0x24},
      {"Payment", 391, 470, 0x26},
      {"Deposit", 470, 549, 0x26},
      {"Balance", 549, 640, 0x26},
  };
  ASSERT_EQ(PrintColumns.size(), std::size(expected));
  for (std::size_t c = 0; c < PrintColumns.size(); ++c) {
    EXPECT_STREQ(PrintColumns[c].head, expected[c].head);
    EXPECT_EQ(PrintColumns[c].left, expected[c].left) << c;
    EXPECT_EQ(PrintColumns[c].right, expected[c].right) << c;
    EXPECT_EQ(PrintColumns[c].format, expected[c].format) << c;
  }
  EXPECT_EQ(TitleLeft, 0x24u);
  EXPECT_EQ(TitleRight, 0x26u);
}

TEST(PrintColumns, TheRemainderWidensTheDescriptionAndMovesTheLastThree) {
  struct Case {
    int horizontalResolution;
    // Edges are in pixels: the table's units times the scale, with the remainder added from the
    // right edge of the description on. At 4800 dots that edge is 391 * 7 + 300 = 3037.
    ColumnEdges edges[7];
  };
  const Case cases[] = {
      // printScale 7, remainder 300
      {4800, {{0, 182}, {182, 623}, {623, 896}, {896, 3037}, {3037, 3590}, {3590, 4143},
              {4143, 4780}}},
      // printScale 7, remainder 320
      {4820, {{0, 182}, {182, 623}, {623, 896}, {896, 3057}, {3057, 3610}, {3610, 4163},
              {4163, 4800}}},
      // printScale 2, no remainder: the table's own edges, doubled
      {1300, {{0, 52}, {52, 178}, {178, 256}, {256, 782}, {782, 940}, {940, 1098},
              {1098, 1280}}},
      // printScale 1, remainder 639
      {1299, {{0, 26}, {26, 89}, {89, 128}, {128, 1030}, {1030, 1109}, {1109, 1188},
              {1188, 1279}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.horizontalResolution);
    const PageGeometry geometry = ComputeGeometry({c.horizontalResolution, 7900, 84, 3});
    for (int column = 0; column < 7; ++column) {
      EXPECT_EQ(ColumnSpan(column, geometry), c.edges[column]) << "column " << column;
    }
  }

  const PageGeometry geometry = ComputeGeometry(PrinterMetrics);
  const ColumnEdges description = ColumnSpan(3, geometry);
  // The description alone grows by the remainder, to 2,141 pixels, while the last three columns
  // keep 249 * 7 = 1,743 between them and only shift.
  EXPECT_EQ(description.right - description.left, 263 * 7 + 300);
  EXPECT_EQ(ColumnSpan(6, geometry).right - ColumnSpan(4, geometry).left, (640 - 391) * 7);
}

TEST(PrintColumns, CellsLieInTextRowsAndRowTextsAreInset) {
  const PageGeometry geometry = ComputeGeometry(PrinterMetrics);
  EXPECT_EQ(CellRect(0, 0, geometry), (PageRect{0, 0, 182, 130}));
  EXPECT_EQ(CellRect(3, 2, geometry), (PageRect{896, 260, 3037, 390}));
  // Row 59 is the last of 60 and ends at 7800; the remaining 100 pixels of the page are too few
  // for another row.
  EXPECT_EQ(CellRect(6, 59, geometry), (PageRect{4143, 7670, 4780, 7800}));
  // The inset takes 16 pixels off the left and the right and leaves the height alone.
  EXPECT_EQ(RowTextRect({896, 390, 3037, 520}), (PageRect{912, 390, 3021, 520}));
}

TEST(PrintRowTexts, AmountsHaveSeparatorsAndZeroIsPrinted) {
  // The pairs lie on both sides of the places where a comma comes in. A minus sign does not count
  // as a digit, so -999,999.99 gets no comma straight after it.
  const std::pair<double, const char*> cases[] = {
      {0.0, "0.00"},
      {0.5, "0.50"},
      {999.99, "999.99"},
      {1000.0, "1,000.00"},
      {12345.6, "12,345.60"},
      {999999.99, "999,999.99"},
      {1234567.5, "1,234,567.50"},
      {-0.5, "-0.50"},
      {-1234.5, "-1,234.50"},
      {-999999.99, "-999,999.99"},
      {-1234567.5, "-1,234,567.50"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(PrintAmount(value), text) << value;
}

class PrintTextsTest : public ::testing::Test {
 protected:
  FixedClock clock{2013, 12, 15};
  FakeAlerts alerts;
  DateConverter dates{clock, alerts};
};

TEST_F(PrintTextsTest, RowTextsOfANode) {
  // A long description comes back whole; PrintRowTexts does not shorten it.
  const std::string longDescription(89, 'd');
  struct Case {
    TransactionRecord record;
    double balance;
    // By the dates expected below, 0 gives month/day/year, 1 day/month/year, 2 year/month/day and
    // 3 year/day/month, with two digits each.
    std::int32_t dateFormat;
    RowTexts texts;
  };
  // The balance is set on the node by hand and need not follow from the amounts. An undated record
  // gives an empty date, while zero amounts are still written as 0.00.
  const Case cases[] = {
      {MakeRecord(2013, 3, 7, "1042", "Groceries", 12345.6, 0, true), -1234.5, 0,
       {"R", "03/07/13", "1042", "Groceries", "12,345.60", "0.00", "-1,234.50"}},
      {MakeRecord(2013, 3, 7, "", "Salary", 0, 2500, false), 0.0, 1,
       {"", "07/03/13", "", "Salary", "0.00", "2,500.00", "0.00"}},
      {MakeRecord(2013, 12, 31, "7", longDescription, 1.05, 0, false), 9999999.99, 2,
       {"", "13/12/31", "7", longDescription, "1.05", "0.00", "9,999,999.99"}},
      // Print shows balances beyond the register's limits as plain numbers.
      {MakeRecord(2013, 12, 31, "8", "x", 0, 0, false), 12345678.9, 3,
       {"", "13/31/12", "8", "x", "0.00", "0.00", "12,345,678.90"}},
      {MakeRecord(0, 0, 0, "", "", 0, 0, false), 0.0, 0, {"", "", "", "", "0.00", "0.00", "0.00"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record.description);
    TransactionRecord record = c.record;
    TransactionNode node;
    node.record = &record;
    node.balance = c.balance;
    dates.SetDateFormat(c.dateFormat);
    EXPECT_EQ(PrintRowTexts(node, dates), c.texts);
  }
}

TEST_F(PrintTextsTest, TitleTodayAndDocumentName) {
  EXPECT_EQ(PrintTitleText("Household"), "Checkbook: Household");
  EXPECT_EQ(PrintTitleText(""), "Checkbook: ");
  EXPECT_EQ(PrintTodayText(dates), "12/15/13");
  dates.SetDateFormat(1);
  EXPECT_EQ(PrintTodayText(dates), "15/12/13");

  const std::string title39 = "Tallyfold - Household Checking 2013.chk";
  // The sample must sit exactly at the limit for the cases below to mean anything: 39 characters
  // are kept whole, a 40th is dropped.
  ASSERT_EQ(title39.size(), 39u);
  const std::pair<std::string, std::string> names[] = {
      {"", ""},
      {"Tallyfold", "Tallyfold"},
      {title39, title39},
      {title39 + "x", title39},
      {title39 + " and a great deal more after it", title39},
  };
  for (const auto& [title, name] : names) EXPECT_EQ(DocumentName(title), name) << title;
}

class PrintBodyTest : public ::testing::Test {
 protected:
  FixedClock clock{2013, 12, 15};
  FakeAlerts alerts;
  DateConverter dates{clock, alerts};
  TransactionList list;
  ExportRange range;
  RecordingCanvas canvas;
  PageGeometry geometry = ComputeGeometry(PrinterMetrics);
  // Print sets both the list's view and the argument of PrintBody from this one flag, so the two
  // cannot disagree.
  bool hidesReconciled = false;

  TransactionNode* Add(const TransactionRecord& record) {
    TransactionNode* node = list.AppendBlank();
    *node->record = record;
    return node;
  }
  // Records numbered from 1 whose seven texts are never empty.
  void AddNumbered(int count) {
    // Days stay within 1 to 28, so the date is valid in whatever month it falls. Each row
    // therefore makes exactly 14 draws, a frame and a text in seven cells, and payments of 1.00
    // make the balance of item n equal to -n.00.
    for (int i = 1; i <= count; ++i) {
      Add(MakeRecord(2013, 1 + (i % 12), 1 + (i % 28), std::to_string(i % 10000),
                     "Item " + std::to_string(i), 1.0, 0, true));
    }
  }
  void SetRange(const char* from, const char* to) {
    ASSERT_EQ(ReadRangeEntry(range, from, to, dates), RangeEntryError::None);
    range.mode = RangeFromTo;
  }
  // As the print run does: the first page is started before the body.
  bool Print() {
    // The view comes first because the balances depend on it: with reconciled records hidden, they
    // start from the total of those records. Add does not update balances, so they are worked out
    // here before each print.
    list.view = hidesReconciled ? ViewFilter::Current : ViewFilter::All;
    list.RecomputeBalances();
    if (!canvas.StartPage()) return false;
    // PrintBody takes over the page opened above and ends the last page itself.
    return PrintBody(canvas, geometry, "Household", PrintTodayText(dates), dates, list.head,
                     hidesReconciled, range);
  }
  // The descriptions of the printed rows, in order, over every page.
  std::vector<std::string> PrintedDescriptions() const {
    std::vector<std::string> texts;
    for (const CanvasCall& call : canvas.calls()) {
      // The column head starts at 896 and the title texts at 0 and 3585, so at this scale only row
      // descriptions start at 912. An empty description is not drawn and leaves no entry.
      if (call.kind == Kind::Text && call.rect.left == DescriptionTextLeft) {
        texts.push_back(call.text);
      }
    }
    return texts;
  }
  // Framed rows on each page, the column heads not counted.
  std::vector<int> RowsPerPage() const {
    std::vector<int> rows;
    for (int page = 0; page < canvas.PageCount(); ++page) {
      const int framed = static_cast<int>(canvas.FramedRowTops(page).size());
      // The first page has one framed row more than it has records, the heads.
      rows.push_back(page == 0 ? framed - 1 : framed);
    }
    return rows;
  }
};

TEST_F(PrintBodyTest, TheFirstPageStartsWithTheBoldTitleAndTheHeads) {
  Add(MakeRecord(2013, 3, 7, "1042", "Groceries", 12.5, 0));
  ASSERT_TRUE(Print());

  const std::vector<CanvasCall> calls = canvas.CallsOnPage(0);
  // Two font choices, two title texts and seven heads of a frame and a text each: 2 + 2 + 14 = 18.
  ASSERT_GE(calls.size(), 18u);
  EXPECT_EQ(calls[0].kind, Kind::SelectFont);
  EXPECT_EQ(calls[0].font, PageFont::Bold);

  // The title line: 3/4 of 4780 for the name, the rest for the date, a row and 24 pixels high.
  EXPECT_EQ(calls[1].kind, Kind::Text);
  EXPECT_EQ(calls[1].text, "Checkbook: Household");
  // At 154 the title reaches into text row 1, so row 2 is the first one clear of it.
  EXPECT_EQ(calls[1].rect, (PageRect{0, 0, 3585, 154}));
  EXPECT_EQ(calls[1].format, 0x24u);
  EXPECT_EQ(calls[1].font, PageFont::Bold);
  EXPECT_EQ(calls[2].kind, Kind::Text);
  EXPECT_EQ(calls[2].text, "12/15/13");
  EXPECT_EQ(calls[2].rect, (PageRect{3585, 0, 4780, 154}));
  EXPECT_EQ(calls[2].format, 0x26u);
  EXPECT_EQ(calls[2].font, PageFont::Bold);

  EXPECT_EQ(calls[3].kind, Kind::SelectFont);
  EXPECT_EQ(calls[3].font, PageFont::Normal);

  // The heads in text row 2, each framed and centred in its whole cell.
  const PageRect heads[] = {{0, 260, 182, 390},     {182, 260, 623, 390},
                            {623, 260, 896, 390},   {896, 260, 3037, 390},
                            {3037, 260, 3590, 390}, {3590, 260, 4143, 390},
                            {4143, 260, 4780, 390}};
  const char* headTexts[] = {"R",       "Date",    "Num",    "Transaction Description",
                             "Payment", "Deposit", "Balance"};
  // A frame and its text follow each other from call 4 on, so the last column has calls 16 and 17.
  for (int c = 0; c < 7; ++c) {
    SCOPED_TRACE(headTexts[c]);
    const CanvasCall& frame = calls[4 + 2 * c];
    const CanvasCall& text = calls[5 + 2 * c];
    EXPECT_EQ(frame.kind, Kind::Frame);
    EXPECT_EQ(frame.rect, heads[c]);
    EXPECT_EQ(text.kind, Kind::Text);
    EXPECT_EQ(text.text, headTexts[c]);
    EXPECT_EQ(text.rect, heads[c]);
    EXPECT_EQ(text.format, 0x25u);
    EXPECT_EQ(text.font, PageFont::Normal);
  }
}

TEST_F(PrintBodyTest, TheTitleLineSplitsAtThreeQuartersOfThePrintableWidth) {
  struct Case {
    PageMetrics metrics;
    PageRect name;
    PageRect date;
  };
  // The name's share is rounded down and the date takes what is left: 661 * 3 / 4 is 495, not 496.
  // The heights are the row's plus 24: 54 + 24 = 78 and 19 + 24 = 43.
  const Case cases[] = {
      {PrinterMetrics, {0, 0, 3585, 154}, {3585, 0, 4780, 154}},
      {{2423, 3150, 36, 0}, {0, 0, 1802, 78}, {1802, 0, 2403, 78}},  // 2403 * 3 / 4
      {{681, 1000, 12, 1}, {0, 0, 495, 43}, {495, 0, 661, 43}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.metrics.horizontalResolution);
    canvas = RecordingCanvas();
    geometry = ComputeGeometry(c.metrics);
    ASSERT_TRUE(Print());
    const std::vector<CanvasCall> texts = canvas.TextsOnPage(0);
    ASSERT_EQ(texts.size(), 9u);  // the title's two and the seven heads
    EXPECT_EQ(texts[0].rect, c.name);
    EXPECT_EQ(texts[1].rect, c.date);
  }
}

TEST_F(PrintBodyTest, RowTextsAreInsetInTheirFramedCells) {
  Add(MakeRecord(2013, 3, 7, "1042", "Groceries", 12345.6, 0, true));
  Add(MakeRecord(2013, 3, 8, "", "Salary", 0, 2500));
  ASSERT_TRUE(Print());

  struct Cell {
    PageRect frame;
    const char* text;  // nullptr: nothing drawn in the cell
    std::uint32_t format;
  };
  // Row 3: the reconciled record, its balance alone; row 4: the deposit, no mark, no number.
  const Cell row3[] = {{{0, 390, 182, 520}, "R", 0x25},
                       {{182, 390, 623, 520}, "03/07/13", 0x25},
                       {{623, 390, 896, 520}, "1042", 0x24},
                       {{896, 390, 3037, 520}, "Groceries", 0x24},
                       {{3037, 390, 3590, 520}, "12,345.60", 0x26},
                       {{3590, 390, 4143, 520}, "0.00", 0x26},
                       {{4143, 390, 4780, 520}, "-12,345.60", 0x26}};
  // A missing mark or number still gets its frame but no text call. The balance runs on from the
  // row above: -12,345.60 + 2,500.00.
  const Cell row4[] = {{{0, 520, 182, 650}, nullptr, 0},
                       {{182, 520, 623, 650}, "03/08/13", 0x25},
                       {{623, 520, 896, 650}, nullptr, 0},
                       {{896, 520, 3037, 650}, "Salary", 0x24},
                       {{3037, 520, 3590, 650}, "0.00", 0x26},
                       {{3590, 520, 4143, 650}, "2,500.00", 0x26},
                       {{4143, 520, 4780, 650}, "-9,845.60", 0x26}};

  std::vector<CanvasCall> expected;
  for (const auto* row : {row3, row4}) {
    for (int c = 0; c < 7; ++c) {
      CanvasCall frame;
      frame.kind = Kind::Frame;
      frame.rect = row[c].frame;
      expected.push_back(frame);
      if (row[c].text == nullptr) continue;
      CanvasCall text;
      text.kind = Kind::Text;
      text.text = row[c].text;
      text.rect = {row[c].frame.left + 16, row[c].frame.top, row[c].frame.right - 16,
                   row[c].frame.bottom};
      text.format = row[c].format;
      expected.push_back(text);
    }
  }
  const std::vector<CanvasCall> calls = canvas.CallsOnPage(0);
  // The exact count also rules out a draw after the last row, which comparing the expected calls
  // alone would miss.
  ASSERT_EQ(calls.size(), 18 + expected.size());  // title, heads, then the two rows
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const CanvasCall& call = calls[18 + i];
    SCOPED_TRACE(::testing::Message() << "call " << i << " " << call.text);
    EXPECT_EQ(call.kind, expected[i].kind);
    EXPECT_EQ(call.text, expected[i].text);
    EXPECT_EQ(call.rect, expected[i].rect);
    if (call.kind == Kind::Text) {
      EXPECT_EQ(call.format, expected[i].format);
      EXPECT_EQ(call.font, PageFont::Normal);
    }
  }
  EXPECT_TRUE(canvas.PagesBalanced());
}

TEST_F(PrintBodyTest, RowsFillPagesAndAFullLastPageIsFollowedByAnEmptyOne) {
  struct Case {
    int linesPerPage;
    int records;
    std::vector<int> rowsPerPage;
  };
  // The first page loses three lines to the title and heads, so it holds 57 rows of 60. A new page
  // starts as soon as one is full and not when the next record comes: 57 records give an empty
  // second page, and 117 = 57 + 60 an empty third.
  const Case cases[] = {
      {60, 0, {0}},
      {60, 1, {1}},
      {60, 56, {56}},
      {60, 57, {57, 0}},
      {60, 58, {57, 1}},
      {60, 117, {57, 60, 0}},
      {60, 118, {57, 60, 1}},
      {60, 200, {57, 60, 60, 23}},
      {10, 27, {7, 10, 10, 0}},
      {4, 6, {1, 4, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.records << " records, " << c.linesPerPage
                                      << " lines per page");
    list.ClearList();
    canvas = RecordingCanvas();
    // The 10 extra pixels are less than one row, so the division gives linesPerPage exactly.
    geometry = ComputeGeometry({4800, c.linesPerPage * LineHeight + 10, 84, 3});
    ASSERT_EQ(geometry.linesPerPage, c.linesPerPage);
    AddNumbered(c.records);
    ASSERT_TRUE(Print());

    EXPECT_EQ(RowsPerPage(), c.rowsPerPage);
    EXPECT_TRUE(canvas.PagesBalanced());
    EXPECT_TRUE(canvas.DrewOnlyOnOpenPages());

    std::vector<std::string> all;
    for (int i = 1; i <= c.records; ++i) all.push_back("Item " + std::to_string(i));
    EXPECT_EQ(PrintedDescriptions(), all);

    // The first page's rows start below the heads; a further page carries neither title nor
    // heads, starts in the normal font and fills from its top.
    const std::vector<int> firstTops = canvas.FramedRowTops(0);
    ASSERT_FALSE(firstTops.empty());
    EXPECT_EQ(firstTops.front(), 2 * LineHeight);
    if (c.rowsPerPage[0] > 0) {
      EXPECT_EQ(firstTops[1], 3 * LineHeight);
    }
    for (int page = 1; page < canvas.PageCount(); ++page) {
      SCOPED_TRACE(::testing::Message() << "page " << page);
      const std::vector<CanvasCall> calls = canvas.CallsOnPage(page);
      ASSERT_FALSE(calls.empty());
      EXPECT_EQ(calls.front().kind, Kind::SelectFont);
      EXPECT_EQ(calls.front().font, PageFont::Normal);
      // With no bold call and no "Balance" text, neither title nor heads were repeated, which is
      // why the rows can start at 0 instead of 3 * 130.
      for (const CanvasCall& call : calls) {
        EXPECT_NE(call.font, PageFont::Bold);
        EXPECT_NE(call.text, "Balance");
      }
      const std::vector<int> tops = canvas.FramedRowTops(page);
      for (std::size_t row = 0; row < tops.size(); ++row) {
        EXPECT_EQ(tops[row], static_cast<int>(row) * LineHeight);
      }
      EXPECT_EQ(canvas.FramesOnPage(page).size(), 7 * tops.size());
    }
  }
}

TEST_F(PrintBodyTest, TheLastRowOfAFullPageEndsAtItsLastLine) {
  AddNumbered(57);
  ASSERT_TRUE(Print());
  ASSERT_EQ(canvas.PageCount(), 2);
  // Rows 3 to 59 hold the 57 items, so the last one starts at 7,670. Its texts run mark, date,
  // number, description, which makes index 3 the description.
  EXPECT_EQ(canvas.FramedRowTops(0).back(), 59 * LineHeight);
  EXPECT_EQ(canvas.TextsAt(0, 59 * LineHeight)[3], "Item 57");
  // The empty page: started, given the normal font, ended.
  const std::vector<CanvasCall>& calls = canvas.calls();
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(calls[calls.size() - 3].kind, Kind::StartPage);
  EXPECT_EQ(calls[calls.size() - 2].kind, Kind::SelectFont);
  EXPECT_EQ(calls[calls.size() - 1].kind, Kind::EndPage);
}

TEST_F(PrintBodyTest, RangeModeTakesDecemberToJanuaryAndNeverAnUndatedRecord) {
  Add(MakeRecord(2012, 12, 19, "1", "before", 1, 0));
  Add(MakeRecord(2012, 12, 20, "2", "first day", 1, 0));
  Add(MakeRecord(0, 0, 0, "", "undated", 1, 0));
  Add(MakeRecord(2012, 12, 31, "3", "new year's eve", 1, 0));
  Add(MakeRecord(2013, 1, 1, "4", "new year", 1, 0));
  Add(MakeRecord(2013, 1, 10, "5", "last day", 1, 0));
  Add(MakeRecord(2013, 1, 11, "6", "after", 1, 0));
  Add(MakeRecord(2013, 12, 25, "7", "a later day of the year", 1, 0));

  // The range crosses the year's end, so whole dates must be compared: 12/25/13 has a fitting
  // month and day but lies after 1/10/13. Both end days count as inside, and records left out take
  // no row, so the four rows are 3 to 6.
  SetRange("12/20/12", "1/10/13");
  ASSERT_TRUE(Print());
  EXPECT_EQ(PrintedDescriptions(),
            (std::vector<std::string>{"first day", "new year's eve", "new year", "last day"}));
  // No mark is drawn for an unreconciled record, so the date is the first text of a row.
  EXPECT_EQ(canvas.TextsAt(0, 3 * LineHeight)[0], "12/20/12");
  EXPECT_EQ(canvas.TextsAt(0, 6 * LineHeight)[0], "01/10/13");

  canvas = RecordingCanvas();
  SetRange("1/1/13", "1/1/13");
  ASSERT_TRUE(Print());
  EXPECT_EQ(PrintedDescriptions(), (std::vector<std::string>{"new year"}));

  // All prints the undated record too, with an empty date.
  canvas = RecordingCanvas();
  range.mode = RangeAll;
  ASSERT_TRUE(Print());
  EXPECT_EQ(PrintedDescriptions().size(), 8u);
  // This record is third in the list, hence row 5. With no mark, date or number only four texts
  // are drawn, and -3.00 counts the two payments before it.
  EXPECT_EQ(canvas.TextsAt(0, 5 * LineHeight),
            (std::vector<std::string>{"undated", "1.00", "0.00", "-3.00"}));
}

TEST_F(PrintBodyTest, TheCurrentViewLeavesOutReconciledRecords) {
  Add(MakeRecord(2013, 1, 1, "", "opening", 0, 1000, true));
  Add(MakeRecord(2013, 1, 5, "101", "rent", 800, 0, true));
  Add(MakeRecord(2013, 1, 9, "102", "groceries", 250.25, 0));
  Add(MakeRecord(2013, 1, 12, "103", "insurance", 1200, 0));
  Add(MakeRecord(2013, 1, 15, "", "salary", 0, 12345.6, true));
  Add(MakeRecord(2013, 1, 20, "104", "fuel", 45, 0));

  hidesReconciled = true;
  ASSERT_TRUE(Print());
  EXPECT_EQ(PrintedDescriptions(),
            (std::vector<std::string>{"groceries", "insurance", "fuel"}));
  // The running balances start from the reconciled records' total, 12,545.60.
  EXPECT_EQ(canvas.TextsAt(0, 3 * LineHeight),
            (std::vector<std::string>{"01/09/13", "102", "groceries", "250.25", "0.00",
                                      "12,295.35"}));
  // From 12,545.60 go 250.25, 1,200.00 and 45.00, which leaves 11,050.35. The salary is in the
  // starting total though it comes later in the list than two of these payments.
  EXPECT_EQ(canvas.TextsAt(0, 5 * LineHeight).back(), "11,050.35");

  canvas = RecordingCanvas();
  hidesReconciled = false;
  ASSERT_TRUE(Print());
  EXPECT_EQ(PrintedDescriptions().size(), 6u);
  EXPECT_EQ(canvas.TextsAt(0, 4 * LineHeight),
            (std::vector<std::string>{"R", "01/05/13", "101", "rent", "800.00", "0.00",
                                      "200.00"}));
  // With reconciled records shown the balance simply runs down the list: 1,000, 200, -50.25 and
  // here -1,250.25, before the salary.
  EXPECT_EQ(canvas.TextsAt(0, 6 * LineHeight).back(), "-1,250.25");
}

TEST_F(PrintBodyTest, ACellThatCannotBeDrawnStopsTheBodyOnItsPage) {
  // 60 records of fourteen draws each: 2 for the title, 14 for the heads, then 57 rows on the
  // first page; draw 815 is the first frame of the second page.
  struct Case {
    int failDraw;
    Kind kind;
    const char* text;
    int pages;
  };
  // From draw 3 on, odd numbers are frames and even ones texts, as each cell draws its frame
  // first. Page one takes 16 + 57 * 14 = 814 draws, and 830 is the mark in the second row of page
  // two, 814 + 14 + 2.
  const Case cases[] = {
      {1, Kind::Text, "Checkbook: Household", 1},
      {2, Kind::Text, "12/15/13", 1},
      {3, Kind::Frame, "", 1},
      {10, Kind::Text, "Transaction Description", 1},
      {16, Kind::Text, "Balance", 1},
      {17, Kind::Frame, "", 1},
      {24, Kind::Text, "Item 1", 1},
      {30, Kind::Text, "-1.00", 1},
      {814, Kind::Text, "-57.00", 1},
      {815, Kind::Frame, "", 2},
      {830, Kind::Text, "R", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failDraw);
    list.ClearList();
    canvas = RecordingCanvas();
    canvas.failDrawNumber = c.failDraw;
    AddNumbered(60);
    EXPECT_FALSE(Print());

    // Equal numbers mean that no draw was tried after the failed one. The failed call is last but
    // one in the record, as ending the page comes after it.
    EXPECT_EQ(canvas.DrawsAttempted(), c.failDraw);
    const std::vector<CanvasCall>& calls = canvas.calls();
    ASSERT_GE(calls.size(), 2u);
    const CanvasCall& failed = calls[calls.size() - 2];
    EXPECT_FALSE(failed.succeeded);
    EXPECT_EQ(failed.kind, c.kind);
    EXPECT_EQ(failed.text, c.text);
    // Nothing more is drawn, and the page the cell was on is ended.
    EXPECT_EQ(calls.back().kind, Kind::EndPage);
    EXPECT_EQ(canvas.PageCount(), c.pages);
    EXPECT_TRUE(canvas.PagesBalanced());
  }
}

TEST_F(PrintBodyTest, APageThatCannotBeEndedOrStartedStopsTheBody) {
  struct Case {
    // Both limits are counted from 1 over the whole print, and 0 lets the calls succeed.
    int failEndPage;
    int failStartPage;  // the first page is started by the run, before the body
    int records;
    Kind lastCall;
    int pages;
  };
  // The third case fails on ending page two, after 57 + 60 rows; the fourth gets one page further,
  // to the empty page that follows. A start that fails does not count as a page, so the last case
  // reports one.
  const Case cases[] = {
      {1, 0, 1, Kind::EndPage, 1},     // the only page
      {1, 0, 57, Kind::EndPage, 1},    // the first full page
      {2, 0, 117, Kind::EndPage, 2},   // the second full page
      {3, 0, 117, Kind::EndPage, 3},   // the empty last page
      {0, 2, 58, Kind::StartPage, 1},  // the second page
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.records << " records, end " << c.failEndPage
                                      << ", start " << c.failStartPage);
    list.ClearList();
    canvas = RecordingCanvas();
    canvas.failEndPageNumber = c.failEndPage;
    canvas.failStartPageNumber = c.failStartPage;
    AddNumbered(c.records);
    EXPECT_FALSE(Print());
    ASSERT_FALSE(canvas.calls().empty());
    EXPECT_EQ(canvas.calls().back().kind, c.lastCall);
    EXPECT_FALSE(canvas.calls().back().succeeded);
    EXPECT_EQ(canvas.PageCount(), c.pages);
  }
}

TEST_F(PrintBodyTest, AnUnprintableGeometryDrawsNothing) {
  AddNumbered(3);
  // These fail in turn by a row height of 0, a width of 580 that gives a scale of 0, and a height
  // below one row of 130. Print has already started a page, so PrintBody must end it even though
  // it draws nothing.
  const PageMetrics broken[] = {{4800, 7900, 0, 0}, {600, 7900, 84, 3}, {4800, 100, 84, 3}};
  for (const PageMetrics& metrics : broken) {
    SCOPED_TRACE(metrics.horizontalResolution);
    canvas = RecordingCanvas();
    geometry = ComputeGeometry(metrics);
    EXPECT_FALSE(Print());
    EXPECT_EQ(canvas.DrawsAttempted(), 0);
    EXPECT_TRUE(canvas.PagesBalanced());
  }
}

class PrintDataTest : public PrintBodyTest {};

TEST_F(PrintDataTest, NoDataAndNoDataInRangeMessages) {
  // An empty list and one whose records are hidden give the same message; an empty text means that
  // there is something to print.
  EXPECT_EQ(PrintDataMessage(range, list.head, true), "There is no data to print.");

  Add(MakeRecord(2013, 1, 1, "", "opening", 0, 100, true));
  Add(MakeRecord(2013, 2, 1, "", "", 5, 0, true));
  // Every record reconciled and the view hiding them.
  EXPECT_EQ(PrintDataMessage(range, list.head, true), "There is no data to print.");
  EXPECT_EQ(PrintDataMessage(range, list.head, false), "");

  list.ClearList();
  Add(MakeRecord(2013, 3, 1, "", "", 5, 0));
  Add(MakeRecord(0, 0, 0, "", "", 5, 0));
  Add(MakeRecord(2013, 6, 1, "", "inside, but reconciled", 5, 0, true));
  // Only the June record is inside, and it is hidden in the Current view. The March and the
  // undated record are visible, so the message is the one about the range and not the one about no
  // data at all.
  SetRange("5/1/13", "6/30/13");
  // Visible records all outside the range, reconciled ones inside it at the end of the list.
  EXPECT_EQ(PrintDataMessage(range, list.head, true),
            "There is no data within this date range to print.");
  EXPECT_EQ(PrintDataMessage(range, list.head, false), "");
  range.mode = RangeAll;
  // Without a range the visible March record is enough.
  EXPECT_EQ(PrintDataMessage(range, list.head, true), "");
}

}  // namespace
}  // namespace tallyfold

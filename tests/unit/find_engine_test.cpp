#include "features/find_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ledger/transaction_list.h"
#include "register/row_texts.h"
#include "support/fake_alerts.h"
#include "support/test_files.h"
#include "values/dates.h"
#include "values/fixed_text.h"

namespace tallyfold {
namespace {

using testing::FakeAlerts;
using testing::FixedClock;
using testing::MakeRecord;

constexpr std::size_t npos = std::string_view::npos;

// Where one press found its match: display index, field and start.
struct Hit {
  int viewIndex;
  int field;
  int start;
  friend bool operator==(const Hit&, const Hit&) = default;
};

void PrintTo(const Hit& hit, std::ostream* os) {
  *os << "{" << hit.viewIndex << ", " << hit.field << ", " << hit.start << "}";
}

class FindEngineTest : public ::testing::Test {
 protected:
  TransactionList list;
  FixedClock clock{2013, 12, 15};
  FakeAlerts alerts;
  DateConverter dates{clock, alerts};
  FindEngine engine;
  std::string account = "home.chk";

  // The register focus as the window would leave it after a match: the match selected,
  // clamped to the text the field shows (a zero amount shows nothing). A test that moves the
  // caret sets caret (and anchor, for a selection).
  struct Focus {
    int topIndex = 0;
    int row = 0;
    int field = DateField;
    int caret = 0;
    int anchor = -1;  // the selection's other end; -1: none, only the caret
    std::string text;
  } focus;

  // The caret put somewhere by the person, nothing selected.
  static Focus At(int topIndex, int row, int field, int caret) {
    Focus at;
    at.topIndex = topIndex;
    at.row = row;
    at.field = field;
    at.caret = caret;
    return at;
  }

  RegisterFocus Register() const {
    const int anchor = focus.anchor < 0 ? focus.caret : focus.anchor;
    return {focus.topIndex + focus.row, focus.field, std::min(anchor, focus.caret),
            std::max(anchor, focus.caret), focus.text};
  }

  TransactionNode* Add(const TransactionRecord& record) {
    TransactionNode* node = list.AppendBlank();
    *node->record = record;
    return node;
  }
  TransactionNode* Add(const std::string& description, double payment = 0.0,
                       double deposit = 0.0, bool reconciled = false, const std::string& num = "",
                       int year = 2013, int month = 12, int day = 15) {
    return Add(MakeRecord(year, month, day, num, description, payment, deposit, reconciled));
  }
  void AddMany(int count, const std::string& description) {
    for (int i = 0; i < count; ++i) Add(description);
  }

  // One press of Find Next: the start from the focus, the search, and the focus it leaves.
  FindResult Press(const std::string& pattern, bool matchCase = false, bool wholeWord = false) {
    list.RecomputeBalances();
    engine.pattern = pattern;
    engine.matchCase = matchCase;
    engine.wholeWord = wholeWord;
    engine.SetStartFromFocus(Register());
    FindResult result = engine.FindNext(list, dates, account);
    if (result.outcome == FindOutcome::Found) {
      const RowTexts shown = RecordFieldTexts(*result.match.node->record, dates);
      const std::string& text = shown[result.match.field];
      const int shownLength = static_cast<int>(text.size());
      focus = At(result.place.topIndex, result.place.row, result.match.field,
                 std::min(result.match.end, shownLength));
      focus.anchor = std::min(result.match.start, shownLength);
      focus.text = text;
      engine.NoteShownMatch(Register());
    }
    return result;
  }

  std::string Description(const FindResult& result) const {
    return std::string(FieldText(result.match.node->record->description));
  }

  std::vector<Hit> Presses(int count, const std::string& pattern, bool matchCase = false,
                           bool wholeWord = false) {
    std::vector<Hit> hits;
    for (int i = 0; i < count; ++i) {
      const FindResult r = Press(pattern, matchCase, wholeWord);
      if (r.outcome != FindOutcome::Found) {
        hits.push_back({-1, -1, -1});
        continue;
      }
      EXPECT_EQ(r.match.end, r.match.start + static_cast<int>(pattern.size()));
      hits.push_back({r.match.viewIndex, r.match.field, r.match.start});
    }
    return hits;
  }
};

// --- searchable texts ---------------------------------------------------------------------

TEST_F(FindEngineTest, FieldsAreSearchedAsDateInCurrentFormatAndAmountsWithTwoDecimalsAndCommas) {
  const TransactionRecord record =
      MakeRecord(2013, 4, 7, "1042", "Rent, April", 0.0, 1234.56, true);
  EXPECT_EQ(FindSearchText(record, DateField, dates), "04/07/13");
  EXPECT_EQ(FindSearchText(record, NumField, dates), "1042");
  EXPECT_EQ(FindSearchText(record, DescriptionField, dates), "Rent, April");
  EXPECT_EQ(FindSearchText(record, PaymentField, dates), "0.00");  // the register shows ""
  EXPECT_EQ(FindSearchText(record, DepositField, dates), "1,234.56");
  EXPECT_EQ(FindSearchText(record, MarkField, dates), "");
  EXPECT_EQ(FindSearchText(record, BalanceField, dates), "");

  dates.SetDateFormat(static_cast<std::int32_t>(DateFormat::YearMonthDay));
  EXPECT_EQ(FindSearchText(record, DateField, dates), "13/04/07");
  dates.SetDateFormat(static_cast<std::int32_t>(DateFormat::DayMonthYear));
  EXPECT_EQ(FindSearchText(record, DateField, dates), "07/04/13");

  const TransactionRecord blank = MakeRecord(0, 0, 0, "", "", 999999.99, 0.5);
  EXPECT_EQ(FindSearchText(blank, DateField, dates), "");
  EXPECT_EQ(FindSearchText(blank, PaymentField, dates), "999,999.99");
  EXPECT_EQ(FindSearchText(blank, DepositField, dates), "0.50");
}

// --- matching one text --------------------------------------------------------------------

struct TextCase {
  const char* pattern;
  bool matchCase;
  bool wholeWord;
  const char* text;
  std::size_t expected;
};

class FindInTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(FindInTextTest, FindsTheFirstAcceptableOccurrence) {
  const TextCase& c = GetParam();
  EXPECT_EQ(FindInFieldText(c.text, c.pattern, 0, c.matchCase, c.wholeWord), c.expected)
      << "pattern '" << c.pattern << "' in '" << c.text << "'";
}

INSTANTIATE_TEST_SUITE_P(
    FindEngine, FindInTextTest,
    ::testing::Values(
        // Without match case a-z and A-Z fold together.
        TextCase{"paid", false, false, "PAID", 0}, TextCase{"paid", false, false, "Paid", 0},
        TextCase{"paid", false, false, "prepaid", 3}, TextCase{"PaId", false, false, "xpaid", 1},
        // With match case they do not.
        TextCase{"paid", true, false, "PAID Paid", npos},
        TextCase{"Paid", true, false, "PAID Paid", 5},
        // Only ASCII letters fold: an accented capital stays apart from its small letter.
        TextCase{"\xE9", false, false, "\xC9", npos},
        // Whole word: punctuation and the text's ends are boundaries, letters and digits not.
        TextCase{"paid", false, true, "paid.", 0}, TextCase{"paid", false, true, "(paid)", 1},
        TextCase{"paid", false, true, "prepaid", npos},
        TextCase{"paid", false, true, "paid2", npos},
        TextCase{"paid", false, true, "2paid", npos},
        TextCase{"paid", false, true, "Paid", 0},
        // A rejected occurrence does not hide a later whole one.
        TextCase{"paid", false, true, "prepaid, paid2 or paid", 18},
        // A pattern starting with a non-word character passes the start test anywhere, but
        // its end still has to be a boundary.
        TextCase{"-5", false, true, "x-5 y", 1}, TextCase{"-5", false, true, "ab-5", 2},
        TextCase{"-5", false, true, "x-50", npos},
        // One dollar sign or full stop passes both tests wherever it occurs.
        TextCase{"$", false, true, "a$b", 1}, TextCase{".", false, true, "1,234.56", 5},
        TextCase{"5.", false, true, "x5.5", npos}, TextCase{".5", false, true, "x.5", 1},
        // An empty pattern never matches.
        TextCase{"", false, false, "anything", npos}));

TEST(FindEngineText, SearchStartsAtTheGivenPosition) {
  EXPECT_EQ(FindInFieldText("paid paid", "paid", 0, false, false), 0u);
  EXPECT_EQ(FindInFieldText("paid paid", "paid", 1, false, false), 5u);
  EXPECT_EQ(FindInFieldText("paid paid", "paid", 5, false, false), 5u);
  EXPECT_EQ(FindInFieldText("paid paid", "paid", 6, false, false), npos);
  EXPECT_EQ(FindInFieldText("paid", "paid", 40, false, false), npos);
  // The whole-word test looks at the characters before the search position too.
  EXPECT_EQ(FindInFieldText("prepaid", "paid", 3, false, true), npos);
}

TEST(FindEngineText, NotFoundMessageQuotesThePattern) {
  EXPECT_EQ(NotFoundText("rent"), "Cannot find \"rent\"");
  const Alert alert = NotFoundAlert("1,2");
  EXPECT_EQ(alert.text, "Cannot find \"1,2\"");
  EXPECT_EQ(alert.caption, "Tallyfold");
  EXPECT_EQ(alert.icon, AlertIcon::Warning);
  EXPECT_EQ(alert.buttons, AlertButtons::Ok);
  EXPECT_EQ(alert.owner.kind, AlertOwner::Kind::MainWindow);
}

// --- placement ------------------------------------------------------------------------------

TEST(FindEnginePlace, FewerThan18RecordsFocusTheRowOtherwiseTheMatchBecomesTheTopRow) {
  struct Case {
    int viewIndex, viewCount;
    GridPlace expected;
  };
  const Case cases[] = {
      {0, 1, {0, 0}},    {10, 17, {0, 10}}, {16, 17, {0, 16}}, {0, 18, {0, 0}},
      {10, 18, {10, 0}}, {17, 18, {17, 0}}, {3, 40, {3, 0}},   {39, 40, {39, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PlaceForIndex(c.viewIndex, c.viewCount), c.expected)
        << "index " << c.viewIndex << " of " << c.viewCount;
  }
}

TEST_F(FindEngineTest, MatchInRow10Of17RecordsOnlyMovesTheFocus) {
  AddMany(10, "groceries");
  Add("rent");
  AddMany(6, "groceries");
  const FindResult r = Press("rent");
  ASSERT_EQ(r.outcome, FindOutcome::Found);
  EXPECT_EQ(list.viewCount, 17);
  EXPECT_EQ(r.match.viewIndex, 10);
  EXPECT_EQ(r.place, (GridPlace{0, 10}));
}

TEST_F(FindEngineTest, MatchInRow10Of18RecordsScrollsItToTheTop) {
  AddMany(10, "groceries");
  Add("rent");
  AddMany(7, "groceries");
  const FindResult r = Press("rent");
  ASSERT_EQ(r.outcome, FindOutcome::Found);
  EXPECT_EQ(list.viewCount, 18);
  EXPECT_EQ(r.place, (GridPlace{10, 0}));
}

// --- the engine over the register ---------------------------------------------------------

TEST_F(FindEngineTest, CaseSensitivityDecidesWhichRecordIsFound) {
  Add("PAID in full");
  Add("Paid by card");
  Add("prepaid");
  EXPECT_EQ(Description(Press("Paid", true)), "Paid by card");
  focus = Focus();
  EXPECT_EQ(Presses(4, "paid"), (std::vector<Hit>{{0, DescriptionField, 0},
                                                  {1, DescriptionField, 0},
                                                  {2, DescriptionField, 3},
                                                  {0, DescriptionField, 0}}));
  focus = Focus();
  EXPECT_EQ(Presses(3, "paid", false, true), (std::vector<Hit>{{0, DescriptionField, 0},
                                                               {1, DescriptionField, 0},
                                                               {0, DescriptionField, 0}}));
  focus = Focus();
  const FindResult none = Press("paid", true, true);
  EXPECT_EQ(none.outcome, FindOutcome::NotFound);
}

TEST_F(FindEngineTest, ZeroIsFoundInTheEmptyLookingPaymentBeforeLaterFields) {
  Add("Rent", 0.0, 5.0);  // dated 12/15/13: no zero in the date
  const FindResult r = Press("0");
  ASSERT_EQ(r.outcome, FindOutcome::Found);
  EXPECT_EQ(r.match.field, PaymentField);
  EXPECT_EQ(r.match.start, 0);
  EXPECT_EQ(r.match.end, 1);

  // Most dates hold a zero: there the date is the first field to contain it.
  Add("Rent", 0.0, 5.0, false, "", 2013, 11, 30);
  focus = At(0, 1, MarkField, 0);
  const FindResult dated = Press("0");
  EXPECT_EQ(dated.match.viewIndex, 1);
  EXPECT_EQ(dated.match.field, DateField);
  EXPECT_EQ(dated.match.start, 4);  // 11/30/13
}

TEST_F(FindEngineTest, RepeatedPressesMoveOnFromAFieldShownEmpty) {
  Add("Rent", 0.0, 5.0);
  Add("Fee", 0.0, 0.0, false, "", 2013, 12, 16);
  // The caret in a zero amount sits at 0, yet each press moves past the last match.
  EXPECT_EQ(Presses(8, "0"), (std::vector<Hit>{{0, PaymentField, 0},
                                               {0, PaymentField, 2},
                                               {0, PaymentField, 3},
                                               {0, DepositField, 2},
                                               {0, DepositField, 3},
                                               {1, PaymentField, 0},
                                               {1, PaymentField, 2},
                                               {1, PaymentField, 3}}));
  EXPECT_EQ(focus.caret, 0);  // the field still shows nothing
}

TEST_F(FindEngineTest, TheLastMatchOnlyCountsInItsOwnRowAndField) {
  Add("zero 0", 0.0, 0.0);
  ASSERT_EQ(Press("0").match.field, DescriptionField);  // "zero 0" at 5
  // The user puts the caret at the start of the payment of the same row.
  focus.field = PaymentField;
  focus.caret = 0;
  focus.anchor = -1;
  const FindResult r = Press("0");
  EXPECT_EQ(r.match.field, PaymentField);
  EXPECT_EQ(r.match.start, 0);
  // A caret moved past the match in the same field is followed.
  focus.caret = 3;
  focus.anchor = -1;
  EXPECT_EQ(Press("0").match.start, 3);
}

TEST_F(FindEngineTest, OnlyTheMatchStillSelectedContinuesAfterIt) {
  Add("rent rent rent");
  EXPECT_EQ(Presses(2, "rent"), (std::vector<Hit>{{0, DescriptionField, 0},
                                                  {0, DescriptionField, 5}}));
  // The person puts the caret back at the start of the field: the search starts there.
  focus.caret = 0;
  focus.anchor = -1;
  EXPECT_EQ(Presses(1, "rent"), (std::vector<Hit>{{0, DescriptionField, 0}}));
  // A caret put inside the match just found: the search starts from it, not after the match.
  focus.caret = 2;
  focus.anchor = -1;
  EXPECT_EQ(Presses(1, "rent"), (std::vector<Hit>{{0, DescriptionField, 5}}));
  // The match still selected, but the field edited before it ("rent" typed in front): the
  // text differs, so the selection is the person's and the search goes on from its end.
  focus.text = "rent " + focus.text;
  EXPECT_EQ(Presses(1, "rent"), (std::vector<Hit>{{0, DescriptionField, 10}}));
  // Left as the match left it, each press moves on.
  EXPECT_EQ(Presses(2, "rent"), (std::vector<Hit>{{0, DescriptionField, 0},
                                                  {0, DescriptionField, 5}}));
}

TEST_F(FindEngineTest, AmountsAreSearchedWithThousandsCommas) {
  Add("1234");
  Add("Insurance", 1234.56, 0.0);
  Add("Bonus", 0.0, 1234.56);
  EXPECT_EQ(Presses(3, "1,2"), (std::vector<Hit>{{1, PaymentField, 0},
                                                 {2, DepositField, 0},
                                                 {1, PaymentField, 0}}));
  focus = Focus();
  EXPECT_EQ(Presses(1, "1,234.56", false, true),
            (std::vector<Hit>{{1, PaymentField, 0}}));
  focus = Focus();
  EXPECT_EQ(Presses(1, "1234"), (std::vector<Hit>{{0, DescriptionField, 0}}));
}

TEST_F(FindEngineTest, DatesAreSearchedInTheCurrentFormat) {
  Add("Rent", 1.0, 0.0, false, "", 2013, 4, 7);
  dates.SetDateFormat(static_cast<std::int32_t>(DateFormat::MonthDayYear));  // 04/07/13
  EXPECT_EQ(Press("13/04").outcome, FindOutcome::NotFound);
  focus = Focus();
  EXPECT_EQ(Presses(1, "07/13"), (std::vector<Hit>{{0, DateField, 3}}));

  dates.SetDateFormat(static_cast<std::int32_t>(DateFormat::YearMonthDay));  // 13/04/07
  focus = Focus();
  EXPECT_EQ(Presses(1, "13/04"), (std::vector<Hit>{{0, DateField, 0}}));
  focus = Focus();
  EXPECT_EQ(Press("07/13").outcome, FindOutcome::NotFound);
}

TEST_F(FindEngineTest, CurrentViewNeverFindsOrCountsReconciledRecords) {
  Add("rent jan", 0, 0, true);
  Add("rent feb");
  Add("rent mar", 0, 0, true);
  Add("rent apr");
  Add("only reconciled", 0, 0, true);
  list.view = ViewFilter::Current;
  EXPECT_EQ(Presses(3, "rent"), (std::vector<Hit>{{0, DescriptionField, 0},
                                                  {1, DescriptionField, 0},
                                                  {0, DescriptionField, 0}}));
  EXPECT_EQ(Description(Press("rent apr")), "rent apr");
  focus = Focus();
  EXPECT_EQ(Press("reconciled").outcome, FindOutcome::NotFound);

  list.view = ViewFilter::All;
  focus = Focus();
  EXPECT_EQ(Presses(3, "rent"), (std::vector<Hit>{{0, DescriptionField, 0},
                                                  {1, DescriptionField, 0},
                                                  {2, DescriptionField, 0}}));
  focus = Focus();
  const FindResult r = Press("reconciled");
  ASSERT_EQ(r.outcome, FindOutcome::Found);
  EXPECT_EQ(r.match.viewIndex, 4);
  EXPECT_EQ(Description(r), "only reconciled");
}

TEST_F(FindEngineTest, NextOccurrenceInTheSameFieldComesBeforeLaterFieldsAndRows) {
  Add("paid paid", 0, 0, false, "paid");
  Add("unpaid");
  EXPECT_EQ(Presses(5, "paid"), (std::vector<Hit>{{0, NumField, 0},
                                                  {0, DescriptionField, 0},
                                                  {0, DescriptionField, 5},
                                                  {1, DescriptionField, 2},
                                                  {0, NumField, 0}}));
}

TEST_F(FindEngineTest, WrapsOnceToTheFirstRowThenReportsNotFound) {
  Add("coffee");
  Add("rent");
  Add("coffee");
  focus = At(0, 2, DescriptionField, 6);  // after the last coffee
  FindResult r = Press("coffee");
  ASSERT_EQ(r.outcome, FindOutcome::Found);
  EXPECT_TRUE(r.wrapped);
  EXPECT_EQ(r.match.viewIndex, 0);

  // The pass from the first row also covers what lies after the first pass's start.
  focus = At(0, 1, DescriptionField, 4);  // after "rent", its only occurrence
  r = Press("rent");
  ASSERT_EQ(r.outcome, FindOutcome::Found);
  EXPECT_TRUE(r.wrapped);
  EXPECT_EQ(r.match.viewIndex, 1);
  r = Press("rent");  // found again on every press
  EXPECT_EQ(r.match.viewIndex, 1);
  EXPECT_TRUE(r.wrapped);

  r = Press("salary");
  EXPECT_EQ(r.outcome, FindOutcome::NotFound);
  EXPECT_EQ(engine.startRow(), -1);
  EXPECT_EQ(engine.fieldState(), FindNoField);
  EXPECT_EQ(engine.matchStart(), -1);
  EXPECT_FALSE(engine.lastMatch().has_value());
  // The last match stays the selection to put back.
  EXPECT_EQ(engine.savedSelection(), (std::pair<int, int>{0, 4}));
  EXPECT_EQ(NotFoundAlert(engine.pattern).text, "Cannot find \"salary\"");
}

TEST_F(FindEngineTest, StartInTheMarkSearchesTheDateAndStartInTheBalanceGoesToTheNextRecord) {
  Add("a", 0, 0, false, "", 2013, 12, 15);
  Add("b", 0, 0, false, "", 2013, 12, 16);
  focus = At(0, 0, MarkField, 4);
  EXPECT_EQ(Presses(1, "12/1"), (std::vector<Hit>{{0, DateField, 0}}));
  focus = At(0, 0, BalanceField, 0);
  EXPECT_EQ(Presses(1, "12/1"), (std::vector<Hit>{{1, DateField, 0}}));
}

TEST_F(FindEngineTest, AnotherAccountStartsAtTheFirstRowAndAnotherViewFromTheFocus) {
  Add("rent");
  Add("rent");
  Add("rent");
  focus = At(0, 1, DateField, 0);
  EXPECT_EQ(Press("rent").match.viewIndex, 1);
  EXPECT_EQ(engine.lastAccount(), "home.chk");

  account = "cabin.chk";
  focus = At(0, 2, DateField, 0);
  FindResult r = Press("rent");
  EXPECT_EQ(r.match.viewIndex, 0);
  EXPECT_FALSE(r.wrapped);
  EXPECT_EQ(engine.lastAccount(), "cabin.chk");

  list.view = ViewFilter::All;
  focus = At(0, 2, DateField, 0);
  r = Press("rent");
  EXPECT_EQ(r.match.viewIndex, 2);
  EXPECT_EQ(engine.lastView(), ViewFilter::All);
}

TEST_F(FindEngineTest, EmptyPatternOrEmptyListDoesNothing) {
  FindResult r = Press("rent");
  EXPECT_EQ(r.outcome, FindOutcome::NothingToSearch);
  EXPECT_EQ(engine.lastAccount(), "");

  Add("rent");
  focus = At(0, 0, DescriptionField, 2);
  r = Press("");
  EXPECT_EQ(r.outcome, FindOutcome::NothingToSearch);
  EXPECT_EQ(engine.lastAccount(), "");
  EXPECT_FALSE(engine.lastView().has_value());
  EXPECT_FALSE(engine.lastMatch().has_value());
}

TEST_F(FindEngineTest, CapturedSelectionBecomesThePatternAndTheSavedSelection) {
  engine.pattern = "old";
  engine.CaptureSelection("Electric bill", 0, 0);
  EXPECT_EQ(engine.pattern, "old");
  EXPECT_EQ(engine.savedSelection(), (std::pair<int, int>{0, 0}));
  engine.CaptureSelection("Electric bill", 9, 13);
  EXPECT_EQ(engine.pattern, "bill");
  EXPECT_EQ(engine.savedSelection(), (std::pair<int, int>{9, 13}));

  Add("Electric bill");
  focus = At(0, 0, DescriptionField, 13);
  const FindResult r = Press(engine.pattern);
  EXPECT_TRUE(r.wrapped);
  EXPECT_EQ(engine.savedSelection(), (std::pair<int, int>{9, 13}));
  EXPECT_EQ(engine.startRow(), 0);
  EXPECT_EQ(engine.fieldState(), DescriptionField);
}

}  // namespace
}  // namespace tallyfold

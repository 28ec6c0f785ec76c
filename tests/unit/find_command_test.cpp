// Find as a person uses it at the register: open the dialog, press Find Next, and watch the
// focus and the selection move through the account.
#include "features/find_command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "register/register_controller.h"
#include "support/fake_grid.h"
#include "support/test_files.h"

namespace tallyfold {
namespace {

using testing::Checks;
using testing::MakeRecord;
using testing::RegisterSession;

// Where the register shows the keyboard focus and its selection.
struct Seen {
  int topIndex;
  int row;
  int field;
  int selStart;
  int selEnd;
  friend bool operator==(const Seen&, const Seen&) = default;
};

void PrintTo(const Seen& s, std::ostream* os) {
  *os << "{top " << s.topIndex << ", row " << s.row << ", field " << s.field << ", sel "
      << s.selStart << "-" << s.selEnd << "}";
}

class FindCommandTest : public ::testing::Test {
 protected:
  RegisterSession session;
  FindCommand find;

  FindNextResult Press(const std::string& text, bool wholeWord = false, bool matchCase = false) {
    find.dialog.findWhat = text;
    find.dialog.wholeWord = wholeWord;
    find.dialog.matchCase = matchCase;
    return find.FindNext(*session.reg, session.account, session.dates, session.alerts);
  }

  Seen Now() {
    int start = 0;
    int end = 0;
    session.grid.GetSelection(session.grid.focused, start, end);
    return {session.TopIndex(), session.FocusedRow(), session.FocusedField(), start, end};
  }
};

std::vector<TransactionRecord> WithRentAt(int count, std::vector<int> rentAt) {
  std::vector<TransactionRecord> records = Checks(count);
  for (int i : rentAt) {
    records[static_cast<std::size_t>(i)] =
        MakeRecord(2013, 1, i + 1, "", "Monthly rent", 450.0, 0.0);
  }
  return records;
}

TEST_F(FindCommandTest, EachPressInALongViewScrollsTheNextMatchToTheTopAndSelectsIt) {
  session.Open(WithRentAt(40, {5, 30}));
  const Seen first{5, 0, DescriptionField, 8, 12};
  const Seen second{30, 0, DescriptionField, 8, 12};

  ASSERT_EQ(Press("rent"), FindNextResult::Found);
  EXPECT_EQ(Now(), first);
  EXPECT_EQ(session.Cell(0, DescriptionField), "Monthly rent");
  EXPECT_EQ(session.grid.scrollPosition, 5);

  ASSERT_EQ(Press("rent"), FindNextResult::Found);
  EXPECT_EQ(Now(), second);
  EXPECT_EQ(session.Cell(0, DescriptionField), "Monthly rent");

  // After the last occurrence the search wraps to the first.
  ASSERT_EQ(Press("rent"), FindNextResult::Found);
  EXPECT_EQ(Now(), first);
  EXPECT_TRUE(session.Boxes().empty());
  EXPECT_FALSE(session.NeedsSaving());
}

TEST_F(FindCommandTest, AShortViewKeepsItsTopAndOnlyMovesTheFocus) {
  session.Open(WithRentAt(17, {10}));
  ASSERT_EQ(Press("RENT"), FindNextResult::Found);
  EXPECT_EQ(Now(), (Seen{0, 10, DescriptionField, 8, 12}));
  // A text found once is found again on every press.
  ASSERT_EQ(Press("RENT"), FindNextResult::Found);
  EXPECT_EQ(Now(), (Seen{0, 10, DescriptionField, 8, 12}));
}

TEST_F(FindCommandTest, RepeatedPressesMoveOnFromAZeroAmountTheRegisterShowsEmpty) {
  // Every check has no deposit: searched as 0.00, shown empty, so the caret there sits at 0.
  session.Open(Checks(5));
  std::vector<int> rows;
  for (int press = 0; press < 4; ++press) {
    ASSERT_EQ(Press("0.00", /*wholeWord=*/true), FindNextResult::Found);
    EXPECT_EQ(session.FocusedField(), DepositField);
    EXPECT_EQ(session.Cell(session.FocusedRow(), DepositField), "");
    rows.push_back(session.FocusedRow());
  }
  // From the caret in the last record's date: its own deposit, then wrapping to the first.
  EXPECT_EQ(rows, (std::vector<int>{4, 0, 1, 2}));
}

TEST_F(FindCommandTest, NothingFoundSaysSoAndPutsTheOpeningSelectionBack) {
  session.Open(Checks(5));
  // The person selects "Check" in the last record's description and opens Find.
  session.Click(4, DescriptionField);
  session.grid.SetSelection(session.grid.focused, 0, 5);
  ASSERT_EQ(find.PrepareOpen(*session.reg, session.account, false), FindOpening::WithText);
  EXPECT_EQ(find.dialog.findWhat, "Check");
  find.RestoreSelection(*session.reg);

  ASSERT_EQ(Press("Rent"), FindNextResult::NotFound);
  ASSERT_EQ(session.Boxes().size(), 1u);
  const Alert& box = session.Boxes()[0];
  EXPECT_EQ(box.text, "Cannot find \"Rent\"");
  EXPECT_EQ(box.caption, "Tallyfold");
  EXPECT_EQ(box.icon, AlertIcon::Warning);
  EXPECT_EQ(box.buttons, AlertButtons::Ok);

  find.RestoreSelection(*session.reg);
  EXPECT_EQ(Now(), (Seen{0, 4, DescriptionField, 0, 5}));
  EXPECT_EQ(find.engine.startRow(), -1);
  EXPECT_EQ(find.engine.fieldState(), FindNoField);
}

TEST_F(FindCommandTest, OpeningWithoutASelectionOffersTheLastPattern) {
  session.Open(Checks(5));
  ASSERT_EQ(Press("Check 3"), FindNextResult::Found);
  session.grid.SetSelection(session.grid.focused, 2, 2);
  ASSERT_EQ(find.PrepareOpen(*session.reg, session.account, false), FindOpening::WithText);
  EXPECT_EQ(find.dialog.findWhat, "Check 3");
}

TEST_F(FindCommandTest, AnInvalidRowBeingEditedStopsBothOpeningAndSearching) {
  session.Open(Checks(5));
  const std::vector<std::string> before = session.SavedDescriptions();
  session.Click(2, DateField);
  session.Erase();
  session.Type("13/45/13");

  EXPECT_EQ(find.PrepareOpen(*session.reg, session.account, false), FindOpening::Refused);
  const std::size_t boxes = session.Boxes().size();
  EXPECT_GE(boxes, 1u);
  EXPECT_EQ(Press("Check"), FindNextResult::Stopped);
  EXPECT_GT(session.Boxes().size(), boxes);
  EXPECT_EQ(session.SavedDescriptions(), before);
  EXPECT_EQ(session.Cell(2, DateField), "13/45/13");
}

TEST_F(FindCommandTest, AnEditedRowIsSavedBeforeTheSearchAndTheNewTextIsFound) {
  session.Open(Checks(5));
  session.Click(1, DescriptionField);
  session.Erase();
  session.Type("Groceries");
  ASSERT_EQ(Press("groceries"), FindNextResult::Found);
  EXPECT_EQ(Now(), (Seen{0, 1, DescriptionField, 0, 9}));
  EXPECT_EQ(session.SavedDescriptions()[1], "Groceries");
}

TEST_F(FindCommandTest, NoAccountOpenDoesNothing) {
  // Edit > Find is refused before the dialog opens, and a search does nothing.
  EXPECT_EQ(find.PrepareOpen(*session.reg, session.account, false), FindOpening::Refused);
  EXPECT_EQ(find.PrepareOpen(*session.reg, session.account, true), FindOpening::Refused);
  EXPECT_EQ(Press("Check"), FindNextResult::Stopped);
  EXPECT_TRUE(session.Boxes().empty());
}

TEST_F(FindCommandTest, ACaretPutBackBeforeTheLastMatchIsWhereTheSearchStarts) {
  std::vector<TransactionRecord> records = Checks(3);
  records[1] = MakeRecord(2013, 1, 2, "", "rent rent rent", 450.0, 0.0);
  session.Open(records);
  ASSERT_EQ(Press("rent"), FindNextResult::Found);
  EXPECT_EQ(Now(), (Seen{0, 1, DescriptionField, 0, 4}));
  ASSERT_EQ(Press("rent"), FindNextResult::Found);
  EXPECT_EQ(Now(), (Seen{0, 1, DescriptionField, 5, 9}));
  // The person clicks back to the start of the description.
  session.grid.SetSelection(session.grid.focused, 0, 0);
  ASSERT_EQ(Press("rent"), FindNextResult::Found);
  EXPECT_EQ(Now(), (Seen{0, 1, DescriptionField, 0, 4}));
  // Left as the match left it, the next press moves on.
  ASSERT_EQ(Press("rent"), FindNextResult::Found);
  EXPECT_EQ(Now(), (Seen{0, 1, DescriptionField, 5, 9}));
}

TEST_F(FindCommandTest, FindAgainKeepsTheOpenDialogsTextUnlessThePersonSelectedText) {
  session.Open(Checks(5));
  ASSERT_EQ(Press("check"), FindNextResult::Found);  // "Check 5" selected by the search
  find.dialog.findWhat = "chec";  // being typed in the open dialog, not searched yet
  EXPECT_EQ(find.PrepareOpen(*session.reg, session.account, true), FindOpening::KeepText);
  EXPECT_EQ(find.dialog.findWhat, "chec");
  find.RestoreSelection(*session.reg);
  EXPECT_EQ(Now(), (Seen{0, 4, DescriptionField, 0, 5}));

  // Text the person selects in the register is what they want to find.
  session.Click(3, DescriptionField);
  session.grid.SetSelection(session.grid.focused, 6, 7);
  EXPECT_EQ(find.PrepareOpen(*session.reg, session.account, true), FindOpening::WithText);
  EXPECT_EQ(find.dialog.findWhat, "4");

  // Nothing selected, or the whole text as moving into a field selects it: the open dialog
  // keeps its text.
  for (const auto& [start, end] : {std::pair{2, 2}, std::pair{0, 7}}) {
    find.dialog.findWhat = "typed";
    session.grid.SetSelection(session.grid.focused, start, end);
    EXPECT_EQ(find.PrepareOpen(*session.reg, session.account, true), FindOpening::KeepText);
    EXPECT_EQ(find.dialog.findWhat, "typed");
  }
  // A dialog that opens takes any selection, as it always has.
  EXPECT_EQ(find.PrepareOpen(*session.reg, session.account, false), FindOpening::WithText);
  EXPECT_EQ(find.dialog.findWhat, "Check 4");
}

}  // namespace
}  // namespace tallyfold

// Moving about the register as a person does: keys, clicks, the wheel and the scroll bar;
// the blank new record below the last one; pages of 18 records; where the focus lands and
// what reaches the account file.
#include "register/register_controller.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <utility>
#include <string>
#include <vector>

#include "support/fake_grid.h"
#include "values/fixed_text.h"

namespace tallyfold {
namespace {

using testing::Checks;
using testing::MakeRecord;
using testing::RegisterSession;

using Action = std::function<void(RegisterSession&)>;

// Drives a register with simulated keys, clicks, wheel and thumb, then checks the focus, the
// record list, the cells on screen, the message boxes and the saved file. The fixture is itself a
// RegisterSession, so a single scenario calls Open, Down or Click directly, while tests that loop
// over a table build a fresh local session per case so that nothing carries over. Rows run from 0
// to 18 and fields from 0 to 6, and a grid index is row * 7 + field. Written-out scenarios come
// first; the last test feeds in seeded random input and checks general invariants after each step.
class RegisterNavigationTest : public ::testing::Test, public RegisterSession {
 protected:
  std::string DateMessage() const { return dates.DateErrorText(DateErrorKind::RegisterRow); }
  // Looks at the date alone, so a last record with text but no date counts as blank here too;
  // IsBlank further down is stricter. The list must hold at least one record, because the tail is
  // dereferenced.
  bool TailIsBlank() const { return !HasDate(*account.list.tail->record); }
  // Checks the focus twice, once as the session sees it and once as the controller remembers it,
  // because a move that updates just one of them leaves the two disagreeing about where the next
  // key goes.
  void ExpectFocus(int row, int field) {
    EXPECT_EQ(FocusedRow(), row);
    EXPECT_EQ(FocusedField(), field);
    EXPECT_EQ(reg->focusedRow(), row);
    EXPECT_EQ(reg->focusedField(), field);
  }
};

// Opening five records puts the focus on the date of the last one, row 4. Down appends a record to
// the list in memory only, which is why the file still holds five at the end.
TEST_F(RegisterNavigationTest, DownFromTheLastRecordAddsTheBlankRecordAndUpTakesItAway) {
  Open(Checks(5));
  ExpectFocus(4, 1);

  Down();
  ExpectFocus(5, 1);
  EXPECT_EQ(Records().size(), 6u);
  EXPECT_TRUE(TailIsBlank());
  EXPECT_EQ(Cell(5, 1), "");
  EXPECT_EQ(Cell(5, 3), "");
  EXPECT_EQ(Cell(5, 6), "-60.00");  // the running balance carries on

  Up();
  ExpectFocus(4, 1);
  EXPECT_EQ(Records().size(), 5u);
  EXPECT_EQ(Cell(5, 6), "");
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(SavedRecords().size(), 5u);
}

TEST_F(RegisterNavigationTest, TheBlankRecordAppearsBelowTheLastOne) {
  // Each action starts from the last record's date, where Open leaves the focus, unless it clicks
  // elsewhere first. Whatever column was clicked or left, the focus must land on field 1, since a
  // new record begins with its date.
  const struct {
    const char* what;
    Action act;
  } cases[] = {
      {"Down in its date", [](RegisterSession& s) { s.Down(); }},
      {"Enter after its payment",
       [](RegisterSession& s) {
         s.Click(4, 4);
         s.Enter();
       }},
      {"Enter in its deposit",
       [](RegisterSession& s) {
         s.Click(4, 5);
         s.Enter();
       }},
      {"a click on the first empty row", [](RegisterSession& s) { s.Click(5, 3); }},
      {"a click on the first empty row from another row",
       [](RegisterSession& s) {
         s.Click(1, 3);
         s.Click(5, 2);
       }},
      {"the wheel from its description",
       [](RegisterSession& s) {
         s.Click(4, 3);
         s.Wheel(-120);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RegisterSession s;
    s.Open(Checks(5));
    c.act(s);
    EXPECT_EQ(s.FocusedRow(), 5);
    EXPECT_EQ(s.FocusedField(), 1);
    EXPECT_EQ(s.reg->focusedRow(), 5);
    EXPECT_EQ(s.Records().size(), 6u);
    EXPECT_FALSE(HasDate(*s.account.list.tail->record));
    EXPECT_TRUE(s.Boxes().empty());
    // The last real record must still be in the row above, so the blank one was appended below it
    // and did not take its place.
    EXPECT_EQ(s.Cell(4, 3), "Check 5");
  }
}

TEST_F(RegisterNavigationTest, LeavingTheUntouchedBlankRecordTakesItAway) {
  const struct {
    const char* what;
    Action act;
    // Five records fit on one page, so the thumb position is also the row: Thumb(1) ends on row 1.
    // A click on row 7, below the blank record in row 5, falls back to the last remaining record,
    // row 4.
    int row;  // where the focus is afterwards
  } cases[] = {
      {"Up", [](RegisterSession& s) { s.Up(); }, 4},
      {"Page Up", [](RegisterSession& s) { s.PageUp(); }, 0},
      {"a click on another row", [](RegisterSession& s) { s.Click(2, 3); }, 2},
      {"two rows below it", [](RegisterSession& s) { s.Click(7, 3); }, 4},
      {"the thumb", [](RegisterSession& s) { s.Thumb(1); }, 1},
      {"a command", [](RegisterSession& s) { EXPECT_TRUE(s.reg->CheckBeforeCommand()); }, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RegisterSession s;
    s.Open(Checks(5));
    s.Down();
    // Without the blank record in place the later count of five would pass without proving
    // anything, so the test stops here if Down did not add it.
    ASSERT_EQ(s.Records().size(), 6u);
    c.act(s);
    EXPECT_EQ(s.Records().size(), 5u);
    EXPECT_EQ(s.reg->focusedRow(), c.row);
    EXPECT_EQ(s.reg->lastShownRow(), 4);
    EXPECT_EQ(s.Cell(5, 6), "");
    EXPECT_TRUE(s.Boxes().empty());
    EXPECT_EQ(s.SavedRecords().size(), 5u);
  }
}

// Find differs from an ordinary command here: CheckBeforeCommand drops the untouched blank record,
// while CheckForErrorBeforeFind lets Find go ahead and leaves both the record and the focus in
// place.
TEST_F(RegisterNavigationTest, FindKeepsTheUntouchedBlankRecord) {
  Open(Checks(5));
  Down();
  EXPECT_TRUE(reg->CheckForErrorBeforeFind());
  EXPECT_EQ(Records().size(), 6u);
  EXPECT_EQ(reg->focusedRow(), 5);
  EXPECT_TRUE(Boxes().empty());
}

// The counterpart of leaving by Up or by a click on another row: these moves stay within the new
// record or go on past it, so the register asks for a date instead of dropping it. Shift+Tab
// belongs here although it goes backwards, because its target is the mark field of the same row.
TEST_F(RegisterNavigationTest, GoingOnFromTheUntouchedBlankRecordDemandsADate) {
  const struct {
    const char* what;
    Action act;
  } cases[] = {
      {"Tab", [](RegisterSession& s) { s.Tab(); }},
      {"Enter", [](RegisterSession& s) { s.Enter(); }},
      {"Down", [](RegisterSession& s) { s.Down(); }},
      {"Page Down", [](RegisterSession& s) { s.PageDown(); }},
      {"Shift+Tab", [](RegisterSession& s) { s.ShiftTab(); }},
      {"a click into its description", [](RegisterSession& s) { s.Click(5, 3); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RegisterSession s;
    s.Open(Checks(5));
    s.Down();
    c.act(s);
    // An assertion and not an expectation, because the next lines index the first box.
    ASSERT_EQ(s.Boxes().size(), 1u);
    EXPECT_EQ(s.Boxes()[0].text, s.dates.DateErrorText(DateErrorKind::RegisterRow));
    EXPECT_EQ(s.Boxes()[0].caption, "Incorrect Date Format");
    EXPECT_EQ(s.FocusedRow(), 5);
    EXPECT_EQ(s.FocusedField(), 1);
    EXPECT_EQ(s.Records().size(), 6u);
  }
}

// From the date field a wheel notch down stops at the last record, whereas the Down key there, or
// the same notch from the description, adds the blank one. The two tests together pin that
// difference.
TEST_F(RegisterNavigationTest, TheWheelAddsNoBlankRecordFromTheLastDate) {
  Open(Checks(5));
  Wheel(-120);
  ExpectFocus(4, 1);
  EXPECT_EQ(Records().size(), 5u);
  EXPECT_TRUE(Boxes().empty());
}

// The new record's date was typed and committed, then taken out again.
void StartAnEntryAndTakeItsDateAway(RegisterSession& s) {
  // The order matters: the date goes in first so that Tab can commit it and let the number and
  // description follow. The click then returns to the date with its whole text selected, and Erase
  // empties it. The caller is left in row 5, field 1, with an emptied date that has not yet been
  // checked.
  s.Down();
  s.Type("01/10/13");
  s.Tab();
  s.Type("1010");
  s.Tab();
  s.Type("Groceries");
  s.Click(5, 1);
  s.Erase();
}

// Runs seven ways of leaving against two kinds of started entry. Up, Page Up, a click elsewhere
// and a command would quietly drop an untouched blank record, but here that would lose what was
// typed, so each must be refused with one date message and the entry kept.
TEST_F(RegisterNavigationTest, ABlankRecordWithTextButNoDateCannotBeLeft) {
  const struct {
    const char* what;
    Action act;
  } cases[] = {
      {"Up", [](RegisterSession& s) { s.Up(); }},
      {"Page Up", [](RegisterSession& s) { s.PageUp(); }},
      {"Down", [](RegisterSession& s) { s.Down(); }},
      {"Tab", [](RegisterSession& s) { s.Tab(); }},
      {"a click on another row", [](RegisterSession& s) { s.Click(2, 3); }},
      {"a command", [](RegisterSession& s) { EXPECT_FALSE(s.reg->CheckBeforeCommand()); }},
      {"Find", [](RegisterSession& s) { EXPECT_FALSE(s.reg->CheckForErrorBeforeFind()); }},
  };
  // The entry kept: a number and a description, or an R mark alone (the All view shows it).
  const struct {
    const char* what;
    ViewFilter view;
    Action start;
    int field;
    const char* kept;
  } entries[] = {
      {"a description", ViewFilter::Current, StartAnEntryAndTakeItsDateAway, 3, "Groceries"},
      {"an R mark alone", ViewFilter::All,
       [](RegisterSession& s) {
         s.Down();
         s.Type("01/10/13");
         s.ShiftTab();
         s.Type("r");
         s.Tab();
         s.Erase();
       },
       0, "R"},
  };
  for (const auto& entry : entries) {
    SCOPED_TRACE(entry.what);
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      RegisterSession s;
      s.Open(Checks(5), entry.view);
      entry.start(s);
      // Emptying the date must not raise a message by itself; the one box counted after the action
      // then has to come from the attempt to leave.
      ASSERT_TRUE(s.Boxes().empty());
      ASSERT_EQ(s.Cell(5, 1), "");
      c.act(s);
      ASSERT_EQ(s.Boxes().size(), 1u);
      EXPECT_EQ(s.Boxes()[0].text, s.dates.DateErrorText(DateErrorKind::RegisterRow));
      EXPECT_EQ(s.reg->focusedRow(), 5);
      EXPECT_EQ(s.Cell(5, entry.field), entry.kept);
      EXPECT_EQ(s.Records().size(), 6u);
    }
  }
}

// Typing into the blank new record's date and taking it out again leaves nothing to save:
// the rows after it are not written for it.
TEST_F(RegisterNavigationTest, ADateTypedAndErasedInTheBlankRecordLeavesNothingToSave) {
  Open(Checks(5));
  Down();
  Type("1");
  Erase();
  // Typing marks the account as changed even though the text was erased again. Dropping the blank
  // record on Up has to take that mark back, or the next moves would write a file whose contents
  // are the same.
  EXPECT_TRUE(NeedsSaving());
  Up();
  EXPECT_FALSE(NeedsSaving());
  // Another row change, a click and a command each give the register an occasion to save, so the
  // count of zero writes covers all three.
  Up();
  Click(1, 3);
  EXPECT_TRUE(reg->CheckBeforeCommand());
  EXPECT_EQ(files.writes, 0);
  EXPECT_TRUE(Boxes().empty());
}

// The register opens with its last record in row 17, so topIndex is the record count less 18, or 0
// if they all fit: 100 records give 82. Page Up takes 18 off and keeps the row: 82 becomes 64, and
// row 17 shows Check 82. From topIndex 10 a full page is not available, so both topIndex and row
// become 0. Page Down with 19 records shows Check 19 alone, so the focus moves from row 5 to row
// 0.
TEST_F(RegisterNavigationTest, PagesAreEighteenRecords) {
  const struct {
    const char* what;
    int records;
    // Run in order on the freshly opened register; an empty list checks the position right after
    // opening.
    std::vector<Action> steps;
    int topIndex;
    int row;
    const char* firstRow;  // description in row 0
    const char* focused;   // description in the focused row
  } cases[] = {
      {"5 records, Page Up", 5, {[](RegisterSession& s) { s.PageUp(); }}, 0, 0, "Check 1",
       "Check 1"},
      {"5 records, Page Up then Page Down",
       5,
       {[](RegisterSession& s) { s.PageUp(); }, [](RegisterSession& s) { s.PageDown(); }},
       0, 4, "Check 1", "Check 5"},
      {"18 records, Page Down at the end", 18, {[](RegisterSession& s) { s.PageDown(); }}, 0,
       17, "Check 1", "Check 18"},
      {"19 records open on their end", 19, {}, 1, 17, "Check 2", "Check 19"},
      {"19 records, Page Up", 19, {[](RegisterSession& s) { s.PageUp(); }}, 0, 0, "Check 1",
       "Check 1"},
      {"19 records, Page Down from row 5",
       19,
       {[](RegisterSession& s) { s.PageUp(); }, [](RegisterSession& s) { s.Click(5, 1); },
        [](RegisterSession& s) { s.PageDown(); }},
       18, 0, "Check 19", "Check 19"},
      {"19 records, Page Down and back",
       19,
       {[](RegisterSession& s) { s.PageUp(); }, [](RegisterSession& s) { s.Click(5, 1); },
        [](RegisterSession& s) { s.PageDown(); }, [](RegisterSession& s) { s.PageUp(); }},
       0, 0, "Check 1", "Check 1"},
      {"100 records open on their end", 100, {}, 82, 17, "Check 83", "Check 100"},
      {"100 records, Page Down at the end", 100, {[](RegisterSession& s) { s.PageDown(); }}, 82,
       17, "Check 83", "Check 100"},
      {"100 records, Page Up", 100, {[](RegisterSession& s) { s.PageUp(); }}, 64, 17,
       "Check 65", "Check 82"},
      {"100 records, Page Up from topIndex 10",
       100,
       {[](RegisterSession& s) { s.Thumb(10); }, [](RegisterSession& s) { s.Click(7, 3); },
        [](RegisterSession& s) { s.PageUp(); }},
       0, 0, "Check 1", "Check 1"},
      {"100 records, Page Down from the top",
       100,
       {[](RegisterSession& s) { s.Thumb(0); }, [](RegisterSession& s) { s.Click(7, 3); },
        [](RegisterSession& s) { s.PageDown(); }},
       18, 7, "Check 19", "Check 26"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RegisterSession s;
    s.Open(Checks(c.records));
    for (const auto& step : c.steps) step(s);
    EXPECT_EQ(s.TopIndex(), c.topIndex);
    EXPECT_EQ(s.reg->focusedRow(), c.row);
    EXPECT_EQ(s.FocusedRow(), c.row);
    EXPECT_EQ(s.FocusedField(), 1);
    EXPECT_EQ(s.Cell(0, 3), c.firstRow);
    EXPECT_EQ(s.Cell(c.row, 3), c.focused);
    EXPECT_EQ(s.Records().size(), static_cast<std::size_t>(c.records));
    EXPECT_TRUE(s.Boxes().empty());
  }
}

// The first Page Up moves from row 4 to row 0 and is silent. Only the two later keys, which have
// nowhere to go, add to the beep count.
TEST_F(RegisterNavigationTest, UpAndPageUpAtTheTopBeepAndStay) {
  Open(Checks(5));
  PageUp();
  ExpectFocus(0, 1);
  Up();
  ExpectFocus(0, 1);
  EXPECT_EQ(grid.beeps, 1);
  PageUp();
  ExpectFocus(0, 1);
  EXPECT_EQ(grid.beeps, 2);
  EXPECT_EQ(Cell(0, 3), "Check 1");
}

TEST_F(RegisterNavigationTest, ShiftTabGoesBackThroughTheRowAndIntoTheRowAbove) {
  Open(Checks(30));
  ASSERT_EQ(TopIndex(), 12);
  // Back through a changed row: each field commits it, the row above saves it.
  Click(2, 3);
  Erase();
  Type("Bakery");
  for (int field : {2, 1, 0}) {
    ShiftTab();
    ExpectFocus(2, field);
    EXPECT_TRUE(grid.WholeTextSelected(grid.focused));
  }
  // Moving between fields commits to the record in memory only. The file keeps the old description
  // until the next Shift+Tab leaves the row.
  EXPECT_EQ(SavedDescriptions()[14], "Check 15");
  ShiftTab();
  ExpectFocus(1, 5);
  EXPECT_EQ(SavedDescriptions()[14], "Bakery");
  EXPECT_FALSE(NeedsSaving());

  // From row 0 the register scrolls up by one; at the top of the list it beeps and stays.
  Click(0, 0);
  ShiftTab();
  EXPECT_EQ(TopIndex(), 11);
  ExpectFocus(0, 5);
  EXPECT_EQ(Cell(0, 3), "Check 12");
  // Page Up lands on the date, so the first Shift+Tab still has the mark field to go to; the
  // second has nothing before it and gives the one beep.
  PageUp();
  ShiftTab();
  ExpectFocus(0, 0);
  ShiftTab();
  ExpectFocus(0, 0);
  EXPECT_EQ(TopIndex(), 0);
  EXPECT_EQ(grid.beeps, 1);
  EXPECT_TRUE(Boxes().empty());
}

// Covers three cases in turn: jumps with nothing changed, which must not write the file; a jump
// that first saves and re-sorts the row being left; and a jump refused because that row's date is
// invalid.
TEST_F(RegisterNavigationTest, CtrlHomeAndCtrlEndGoToTheFirstAndLastRecordOfTheView) {
  Open(Checks(100));
  Click(5, 3);
  CtrlHome();
  EXPECT_EQ(TopIndex(), 0);
  ExpectFocus(0, 1);
  EXPECT_EQ(Cell(0, 3), "Check 1");
  CtrlEnd();
  EXPECT_EQ(TopIndex(), 82);
  ExpectFocus(17, 1);
  EXPECT_EQ(Cell(17, 3), "Check 100");
  EXPECT_EQ(files.writes, 0);

  // The row left is committed and saved first, in date order.
  CtrlHome();
  Click(4, 1);
  Erase();
  Type("12/31/13");
  // The new date puts Check 5 after the other records. The row therefore has to be committed and
  // sorted before the end is looked up, or the jump would land on Check 100.
  CtrlEnd();
  ExpectFocus(17, 1);
  EXPECT_EQ(Cell(17, 3), "Check 5");
  EXPECT_EQ(SavedDescriptions().back(), "Check 5");
  EXPECT_TRUE(Boxes().empty());

  // A row that cannot be committed keeps the focus.
  Click(3, 1);
  Erase();
  Type("13/45/13");
  CtrlHome();
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, DateMessage());
  ExpectFocus(3, 1);
  EXPECT_EQ(TopIndex(), 82);
}

// The first record is reconciled, so the Current view shows 29 records and the All view 30. Both
// overflow a page, with the last record in row 17 and the blank one in row 18. Records() counts
// hidden records as well, so it goes from 30 to 31 in either view.
TEST_F(RegisterNavigationTest, CtrlHomeAndCtrlEndFromTheBlankNewRecord) {
  for (ViewFilter view : {ViewFilter::Current, ViewFilter::All}) {
    SCOPED_TRACE(view == ViewFilter::All ? "All" : "Current");
    RegisterSession s;
    std::vector<TransactionRecord> records = Checks(30);
    records[0].mark[0] = 'R';
    s.Open(records, view);
    const int count = view == ViewFilter::All ? 30 : 29;
    s.Down();
    ASSERT_EQ(s.Records().size(), 31u);
    // Ctrl+End: the blank new record is the end already.
    s.CtrlEnd();
    EXPECT_EQ(s.FocusedRow(), 18);
    EXPECT_EQ(s.FocusedField(), 1);
    EXPECT_EQ(s.Records().size(), 31u);
    // Ctrl+Home leaves it untouched, so it goes.
    s.CtrlHome();
    EXPECT_EQ(s.Records().size(), 30u);
    EXPECT_EQ(s.TopIndex(), 0);
    EXPECT_EQ(s.FocusedRow(), 0);
    EXPECT_EQ(s.Cell(0, 3), view == ViewFilter::All ? "Check 1" : "Check 2");
    s.CtrlEnd();
    // The last page starts at 11 in the Current view (29 - 18) and at 12 in the All view (30 -
    // 18).
    EXPECT_EQ(s.TopIndex(), count - 18);
    EXPECT_EQ(s.FocusedRow(), 17);
    EXPECT_EQ(s.Cell(17, 3), "Check 30");
    EXPECT_TRUE(s.Boxes().empty());
    EXPECT_EQ(s.files.writes, 0);
  }
}

TEST_F(RegisterNavigationTest, DownAndUpMoveOneRowInTheSameField) {
  Open(Checks(10));
  Click(3, 3);
  Down();
  ExpectFocus(4, 3);
  EXPECT_TRUE(grid.WholeTextSelected(grid.focused));
  Up();
  Up();
  ExpectFocus(2, 3);
  Enter();  // Enter in the description goes on to the payment
  ExpectFocus(2, 4);
}

// A page moves by 18 records, but there are 19 rows, so row 18 can hold a record and take the
// focus. With topIndex 40 it shows record 40 + 18 + 1 = 59. Down from there shifts the view by one
// and keeps the row.
TEST_F(RegisterNavigationTest, DownInTheLastRowScrollsByOne) {
  Open(Checks(100));
  Thumb(40);
  Click(18, 3);
  ASSERT_EQ(Cell(18, 3), "Check 59");
  Down();
  EXPECT_EQ(TopIndex(), 41);
  ExpectFocus(18, 3);
  EXPECT_EQ(Cell(18, 3), "Check 60");
  EXPECT_EQ(Cell(0, 3), "Check 42");
}

// The reconciled record stays on screen until its row is left. When Down removes it, the following
// records close up and Check 4 arrives in row 2, so keeping the focus on row 2 is already the step
// down; adding one to the row as well would skip a record.
TEST_F(RegisterNavigationTest, AReconciledRecordLeavesTheCurrentViewAndTheFocusStays) {
  Open(Checks(5));
  Click(2, 0);
  Type("r");
  EXPECT_EQ(Cell(2, 0), "R");
  Down();
  EXPECT_TRUE(Boxes().empty());
  ExpectFocus(2, 0);
  EXPECT_EQ(Cell(2, 3), "Check 4");
  EXPECT_EQ(Cell(4, 3), "");
  EXPECT_EQ(reg->lastShownRow(), 3);
  const auto saved = SavedRecords();
  ASSERT_EQ(saved.size(), 5u);
  EXPECT_EQ(FieldText(saved[2].mark), "R");
  EXPECT_EQ(FieldText(saved[2].description), "Check 3");
  EXPECT_FALSE(NeedsSaving());
  // It still counts towards the balances: folded into the opening balance.
  EXPECT_EQ(OpeningBox(), "-12.00");
  EXPECT_EQ(EndingBox(), "-60.00");
}

// The clicked record counts, not the clicked row number. Saving row 1 both hides Check 2 and sorts
// it to the end, so Check 4 moves from row 3 to row 2 before the focus is placed.
TEST_F(RegisterNavigationTest, AReconciledRecordAboveAClickedRowMovesTheTargetUp) {
  Open(Checks(5));
  Click(1, 0);
  Type("R");
  Click(1, 1);
  Erase();
  Type("02/01/13");  // after every other record
  Click(3, 3);       // "Check 4"
  EXPECT_TRUE(Boxes().empty());
  ExpectFocus(2, 3);
  EXPECT_EQ(Cell(2, 3), "Check 4");
  EXPECT_EQ(SavedDescriptions(),
            (std::vector<std::string>{"Check 1", "Check 3", "Check 4", "Check 5", "Check 2"}));
  EXPECT_EQ(FieldText(SavedRecords()[4].mark), "R");
  EXPECT_EQ(FieldText(SavedRecords()[4].dateKey), "20130201");
}

TEST_F(RegisterNavigationTest, TheLastRecordReconciledWithAClickBelowHandsTheFocusUp) {
  Open(Checks(5));
  Click(4, 0);
  Type("R");
  GridEvent click;
  click.type = MouseEvent;
  click.buttonCode = ButtonClick;
  // Index 52, that is row 7, field 3. The event goes straight to the controller. Once the
  // reconciled record is hidden, row 3 is the last one showing, so the focus goes to its date and
  // not to row 4, which is now empty.
  click.fieldIndex = 7 * 7 + 3;  // two rows below the last record
  EXPECT_EQ(reg->HandleEvent(click), 0);
  EXPECT_EQ(reg->lastShownRow(), 3);
  ExpectFocus(3, 1);
  EXPECT_EQ(Cell(3, 3), "Check 4");
  EXPECT_EQ(FieldText(SavedRecords()[4].mark), "R");
}

// Ten records fit on one page, so Thumb(5) leaves the view at the top and moves the focus to row
// 5. Before that the changed row is saved: Check 3 goes to the end and Check 4 takes its index 2.
TEST_F(RegisterNavigationTest, TheThumbSavesTheRowLeftInDateOrder) {
  Open(Checks(10));
  Click(2, 1);
  Erase();
  Type("01/31/13");
  Thumb(5);
  EXPECT_TRUE(Boxes().empty());
  ExpectFocus(5, 1);
  EXPECT_FALSE(NeedsSaving());
  const auto saved = SavedDescriptions();
  ASSERT_EQ(saved.size(), 10u);
  EXPECT_EQ(saved[1], "Check 2");
  EXPECT_EQ(saved[2], "Check 4");
  EXPECT_EQ(saved[9], "Check 3");
  EXPECT_EQ(Cell(9, 3), "Check 3");
}

// Compare a blank record that was never saved: dropping that one leaves nothing to write. Here the
// file already holds the dated record, so removing it from the list has to leave the account
// marked as changed until the next row change rewrites the file with five records.
TEST_F(RegisterNavigationTest, ADateOnlyRecordEmptiedAndLeftGoesFromTheFileToo) {
  Open(Checks(5));
  Down();
  Type("1/9/13");
  Down();  // saved: a record with a date and nothing else
  ASSERT_EQ(SavedRecords().size(), 6u);
  Up();    // the blank new record below it goes
  ExpectFocus(5, 1);
  Erase();
  Up();    // now it looks like a blank new record, and goes as well
  ExpectFocus(4, 1);
  EXPECT_EQ(Records().size(), 5u);
  EXPECT_TRUE(NeedsSaving());
  Up();
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(SavedRecords().size(), 5u);
}

// The scroll range runs from 0 to the number of records in view less one, and the position is
// topIndex plus the focused row: 12 + 17 = 29 on opening, then 10 + 3 = 13 after the thumb and
// three Downs.
TEST_F(RegisterNavigationTest, TheScrollBarShowsWhereTheFocusedRecordIs) {
  Open(Checks(30));
  EXPECT_EQ(grid.scrollMinimum, 0);
  EXPECT_EQ(grid.scrollMaximum, 29);
  EXPECT_EQ(reg->scrollMaximum(), 29);
  EXPECT_EQ(grid.scrollPosition, 29);  // the last record, row 17 of topIndex 12
  Thumb(10);
  EXPECT_EQ(TopIndex(), 10);
  ExpectFocus(0, 1);
  EXPECT_EQ(grid.scrollPosition, 10);
  Down();
  Down();
  Down();
  ExpectFocus(3, 1);
  EXPECT_EQ(grid.scrollPosition, 13);

  RegisterSession few;
  few.Open(Checks(10));
  EXPECT_EQ(few.grid.scrollMaximum, 9);
  EXPECT_EQ(few.grid.scrollPosition, 9);
  few.Click(3, 1);
  EXPECT_EQ(few.grid.scrollPosition, 3);
  few.Down();
  few.Down();
  few.Down();
  few.Down();
  few.Down();
  few.Down();
  // The seventh Down from row 3 reaches row 10. The blank record counts in the scroll range, so
  // the maximum grows from 9 to 10 along with the position.
  few.Down();  // onto the blank new record
  EXPECT_EQ(few.grid.scrollMaximum, 10);
  EXPECT_EQ(few.grid.scrollPosition, 10);
}

TEST_F(RegisterNavigationTest, TheThumbShowsThePageAtItsPosition) {
  Open(Checks(100));
  Thumb(40);
  EXPECT_EQ(TopIndex(), 40);
  ExpectFocus(0, 1);
  EXPECT_EQ(Cell(0, 3), "Check 41");
  EXPECT_EQ(reg->lastThumbPosition(), 40);
  Thumb(99);  // the end of the scroll bar: the main window leaves it
  EXPECT_EQ(TopIndex(), 40);

  // When all the records fit on one page there is nothing to scroll, so the thumb position picks
  // the row: position 3 is row 3 with topIndex still 0.
  RegisterSession few;
  few.Open(Checks(10));
  few.Thumb(3);
  EXPECT_EQ(few.TopIndex(), 0);
  EXPECT_EQ(few.FocusedRow(), 3);
  EXPECT_EQ(few.FocusedField(), 1);
}

// The result of a click tells who deals with it: 0 when the register has placed the focus itself,
// and 1 when the focused field was clicked again and the caret is left to the edit control.
TEST_F(RegisterNavigationTest, ClicksPlaceTheFocus) {
  Open(Checks(5));
  // Another field of the focused row: its whole text is selected.
  EXPECT_EQ(Click(4, 3), 0);
  ExpectFocus(4, 3);
  EXPECT_TRUE(grid.WholeTextSelected(grid.focused));
  // The focused field itself: the edit control places the caret.
  EXPECT_EQ(Click(4, 3), 1);
  ExpectFocus(4, 3);
  EXPECT_FALSE(grid.WholeTextSelected(grid.focused));
  // Another row.
  EXPECT_EQ(Click(1, 2), 0);
  ExpectFocus(1, 2);
  EXPECT_TRUE(grid.WholeTextSelected(grid.focused));
  // Two rows below the last record: the last record's date.
  EXPECT_EQ(Click(8, 3), 0);
  ExpectFocus(4, 1);
  EXPECT_EQ(Records().size(), 5u);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(RegisterNavigationTest, ClicksOnBalancesDoNothing) {
  Open(Checks(5));
  Click(2, 3);
  // Row 6 shows no record, yet its balance column must be refused like the others and not be taken
  // for a click on an empty row.
  for (int row : {0, 2, 4, 6}) {
    EXPECT_EQ(Click(row, 6), -1);
  }
  EXPECT_EQ(Click(19, 0), -1);  // the opening balance box
  EXPECT_EQ(Click(19, 1), -1);  // the ending balance box
  ExpectFocus(2, 3);
  // The register itself refuses them too, should one reach it.
  GridEvent balance;
  balance.type = MouseEvent;
  balance.buttonCode = ButtonClick;
  // Index 27 is the balance in row 3, and 134 below is 19 * 7 + 1, the ending balance box after
  // the nineteen rows. Neither may move the focus or add a record.
  balance.fieldIndex = 3 * 7 + 6;
  EXPECT_EQ(reg->HandleEvent(balance), 0);
  balance.fieldIndex = 134;
  EXPECT_EQ(reg->HandleEvent(balance), 0);
  reg->SetFocusToRecordAndField(-1, -1, -1, -1);
  ExpectFocus(2, 3);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(Records().size(), 5u);
}

TEST_F(RegisterNavigationTest, TheWheelMovesOneRowPerNotch) {
  Open(Checks(10));
  Wheel(+120);
  ExpectFocus(8, 1);
  // Small wheel movements add up: three of 40 make one notch of 120, so the row changes on the
  // third. The reverse does not hold, as a single event of 360 still moves one row.
  Wheel(+40);
  Wheel(+40);
  ExpectFocus(8, 1);
  Wheel(+40);
  ExpectFocus(7, 1);
  Wheel(-120);
  ExpectFocus(8, 1);
  Wheel(+360);  // three lines' worth, still one row
  ExpectFocus(7, 1);
}

// An inserted date has to behave like a typed one: it marks the account as changed and lets the
// entry be completed and saved. It is later than the dates of the five checks, so the record keeps
// index 5.
TEST_F(RegisterNavigationTest, InsertDateFillsTheFocusedDate) {
  Open(Checks(5));
  Down();
  InsertDate();
  EXPECT_EQ(Cell(5, 1), "12/15/13");
  EXPECT_TRUE(NeedsSaving());
  Tab();
  Tab();
  Type("Bakery");
  Tab();
  Type("4.25");
  Enter();
  EXPECT_TRUE(Boxes().empty());
  ExpectFocus(6, 1);
  const auto saved = SavedRecords();
  ASSERT_EQ(saved.size(), 6u);
  EXPECT_EQ(FieldText(saved[5].dateKey), "20131215");
  EXPECT_EQ(FieldText(saved[5].description), "Bakery");
  EXPECT_EQ(saved[5].payment, 4.25);
}

// ---- Places where the plain steps would break the register --------------------------------

TEST_F(RegisterNavigationTest, WithNoRowShowingARecordFocusInsertDateThumbAndClicksDoNothing) {
  // With no rows filled, each of these calls could reach for a record that is not there. They must
  // leave the focus at -1, raise no message and let a command go ahead.
  auto tryEverything = [](RegisterSession& s) {
    s.reg->SetFocusToRecordAndField(3, 2, -1, -1);
    s.reg->PlaceFocus(3, 2);
    s.InsertDate();
    s.Thumb(2);
    EXPECT_EQ(s.Click(2, 3), 0);
    s.Tab();
    s.Down();
    EXPECT_EQ(s.grid.focused, -1);
    EXPECT_TRUE(s.Boxes().empty());
    EXPECT_EQ(s.reg->lastShownRow(), -1);
    EXPECT_TRUE(s.reg->CheckBeforeCommand());
  };
  {
    SCOPED_TRACE("before any account was opened");
    RegisterSession s;
    tryEverything(s);
  }
  {
    SCOPED_TRACE("after the register was closed");
    RegisterSession s;
    s.Open(Checks(5));
    s.reg->CloseRegister();
    // Cleared by hand so that the focus check in tryEverything notices a call that puts it back on
    // a row.
    s.grid.focused = -1;
    EXPECT_EQ(s.Cell(4, 3), "");
    EXPECT_EQ(s.EndingBox(), "");
    EXPECT_FALSE(s.account.accountOpen);
    tryEverything(s);
    EXPECT_TRUE(s.Records().empty());
  }
}

// The blank new record alone in row 0 of a page further down.
void BlankRecordAloneOnItsPage(RegisterSession& s) {
  s.Open(Checks(100));
  s.Down();  // the blank record in row 18
  // Page Down from the untouched blank record would demand a date, so the focus is first put on
  // row 5, and the blank record stays in the list. Page Down then goes from 82 to 100, where the
  // blank record, index 100, is the only one left to show.
  s.FindPlaces(5, 1);
  s.PageDown();
  ASSERT_EQ(s.TopIndex(), 100);
  ASSERT_EQ(s.FocusedRow(), 0);
  ASSERT_EQ(s.Cell(0, 3), "");
  ASSERT_EQ(s.Records().size(), 101u);
}

// Removing the blank record empties the whole page, so the view has to step back before row 0 is
// used again. A command or Up goes back one record, to 99, showing Check 100 alone; Page Up goes
// back a full page, from 100 to 82.
TEST_F(RegisterNavigationTest, DroppingTheBlankRecordFromRowZeroShowsTheRecordBefore) {
  const struct {
    const char* what;
    Action act;
    int topIndex;
    const char* focused;
  } cases[] = {
      {"a command", [](RegisterSession& s) { EXPECT_TRUE(s.reg->CheckBeforeCommand()); }, 99,
       "Check 100"},
      {"Up", [](RegisterSession& s) { s.Up(); }, 99, "Check 100"},
      {"Page Up", [](RegisterSession& s) { s.PageUp(); }, 82, "Check 83"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RegisterSession s;
    BlankRecordAloneOnItsPage(s);
    c.act(s);
    EXPECT_EQ(s.Records().size(), 100u);
    EXPECT_NE(s.account.list.rowNodes[0], nullptr);
    EXPECT_EQ(s.TopIndex(), c.topIndex);
    EXPECT_EQ(s.reg->focusedRow(), 0);
    EXPECT_EQ(s.Cell(0, 3), c.focused);
    EXPECT_GE(s.reg->lastShownRow(), 0);
    EXPECT_TRUE(s.Boxes().empty());
  }
}

// An open register needs a record in row 0 to hold the focus, so an empty account starts with a
// blank one and gets another when that is dropped. The blank one does not reach the file.
TEST_F(RegisterNavigationTest, DroppingTheOnlyRecordLeavesAFreshBlankOne) {
  Open({});
  ASSERT_EQ(Records().size(), 1u);
  ExpectFocus(0, 1);
  EXPECT_TRUE(reg->CheckBeforeCommand());
  EXPECT_EQ(Records().size(), 1u);
  EXPECT_TRUE(TailIsBlank());
  EXPECT_EQ(account.list.rowNodes[0], account.list.head);
  EXPECT_EQ(reg->lastShownRow(), 0);
  EXPECT_TRUE(SavedRecords().empty());
  // And typing into it works as ever.
  reg->SetFocusToRecordAndField(-1, -1, -1, -1);
  Type("03/01/13");
  Tab();
  Tab();
  Type("First entry");
  Down();
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(SavedDescriptions(), (std::vector<std::string>{"First entry"}));
}

// The list is not empty here, but its one real record is reconciled and hidden in the Current
// view, so row 0 still depends on the blank one. The hidden record counts in both balance boxes.
TEST_F(RegisterNavigationTest, TheOnlyVisibleRecordBlankAmongReconciledOnesIsRenewed) {
  Open({MakeRecord(2013, 1, 1, "", "OPENING BALANCE", 0, 1000.0, true)});
  EXPECT_EQ(Records().size(), 2u);
  EXPECT_EQ(OpeningBox(), "1,000.00");
  EXPECT_EQ(EndingBox(), "1,000.00");
  EXPECT_TRUE(reg->CheckBeforeCommand());
  EXPECT_EQ(Records().size(), 2u);
  EXPECT_TRUE(TailIsBlank());
  EXPECT_EQ(account.list.rowNodes[0], account.list.tail);
  EXPECT_EQ(SavedDescriptions(), (std::vector<std::string>{"OPENING BALANCE"}));
}

// The edited row has to be sorted before the blank record is appended. Check 2 then moves from row
// 1 to row 4 and the blank record follows it in row 5.
TEST_F(RegisterNavigationTest, ClickingTheFirstEmptyRowSavesTheEditedRowInDateOrderFirst) {
  Open(Checks(5));
  Click(1, 1);
  Erase();
  Type("01/31/13");  // after every other record
  Click(5, 3);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(SavedDescriptions(),
            (std::vector<std::string>{"Check 1", "Check 3", "Check 4", "Check 5", "Check 2"}));
  ExpectFocus(5, 1);
  EXPECT_EQ(Cell(4, 3), "Check 2");
  EXPECT_EQ(Cell(4, 1), "01/31/13");
  EXPECT_TRUE(TailIsBlank());
  EXPECT_EQ(Records().size(), 6u);
}

// Row 5 first shows Check 7, then Check 8 once that one is hidden. Hiding Check 8 leaves 17
// records, fewer than a page, so topIndex must return to 0. Checks 1 to 6 then fill rows 0 to 5,
// and Check 9 is found in row 6, one row lower than the focus was.
TEST_F(RegisterNavigationTest, LessThanAPageInViewAlwaysStartsAtTheTop) {
  Open(Checks(19));
  ASSERT_EQ(TopIndex(), 1);
  Click(5, 0);
  Type("R");
  Down();  // 18 records left in view: the register may stay where it is
  EXPECT_EQ(TopIndex(), 1);
  ExpectFocus(5, 0);
  EXPECT_EQ(Cell(5, 3), "Check 8");
  Type("R");
  Down();  // 17: everything fits, from the first record
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(TopIndex(), 0);
  EXPECT_EQ(Cell(0, 3), "Check 1");
  EXPECT_EQ(reg->lastShownRow(), 16);
  // The focus stays on the record that took the reconciled ones' place.
  EXPECT_EQ(Cell(reg->focusedRow(), 3), "Check 9");
  EXPECT_EQ(FocusedRow(), reg->focusedRow());
  EXPECT_EQ(grid.scrollPosition, reg->focusedRow());
}

// A failed write does not hold the focus: Down still moves to row 3, and the change stays in
// memory with the account marked as changed. Each later row change is another chance to save it.
TEST_F(RegisterNavigationTest, AFailedSaveKeepsTheChangePendingUntilASaveSucceeds) {
  Open(Checks(5));
  files.failReplace = true;
  Click(2, 3);
  Erase();
  Type("Rent");
  Down();
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, ErrorSavingFileMessage);
  EXPECT_EQ(Boxes()[0].caption, "Error Saving File");
  EXPECT_TRUE(NeedsSaving());
  EXPECT_EQ(SavedDescriptions()[2], "Check 3");
  ExpectFocus(3, 3);

  // No command runs over changes the file has not taken.
  EXPECT_FALSE(reg->CheckBeforeCommand());
  EXPECT_TRUE(NeedsSaving());

  // Visiting the blank new record does not forget them either.
  Click(4, 1);
  Down();
  ASSERT_TRUE(TailIsBlank());
  Up();
  EXPECT_TRUE(NeedsSaving());

  files.failReplace = false;
  const std::size_t boxesBefore = Boxes().size();
  Up();
  EXPECT_EQ(Boxes().size(), boxesBefore);
  EXPECT_FALSE(NeedsSaving());
  EXPECT_EQ(SavedDescriptions(),
            (std::vector<std::string>{"Check 1", "Check 2", "Rent", "Check 4", "Check 5"}));
  EXPECT_TRUE(reg->CheckBeforeCommand());
}

// The refused click must not clear the changed mark left by the committed description. The date is
// then restored by a route that does not set the mark, so if it had been lost, leaving the row
// would not save "Rent".
TEST_F(RegisterNavigationTest, AChangeAlreadyCommittedSurvivesAnEmptiedDate) {
  Open(Checks(5));
  Click(2, 3);
  Erase();
  Type("Rent");
  Tab();  // the row is committed, not yet saved
  Click(2, 1);
  Erase();
  Click(0, 3);  // refused: an existing record keeps its date
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_TRUE(NeedsSaving());
  // The old date comes back without a key that marks the account (the context menu's Undo).
  grid.Typed(grid.focused, "01/03/13");
  Click(0, 3);
  EXPECT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(SavedDescriptions()[2], "Rent");
  EXPECT_FALSE(NeedsSaving());
}

// ---- A long day at the register ------------------------------------------------------------

bool SameStoredRecord(const TransactionRecord& a, const TransactionRecord& b) {
  return FieldText(a.mark) == FieldText(b.mark) && FieldText(a.dateKey) == FieldText(b.dateKey) &&
         a.year == b.year && a.dayOfYear == b.dayOfYear &&
         FieldText(a.numText) == FieldText(b.numText) && a.numValue == b.numValue &&
         FieldText(a.description) == FieldText(b.description) &&
         std::memcmp(&a.payment, &b.payment, 16) == 0;
}

// Compares with a record of all zero bytes, so a mark, number, description or amount is enough to
// make a record count as filled, even without a date.
bool IsBlank(const TransactionRecord& record) {
  TransactionRecord blank;
  std::memset(&blank, 0, sizeof blank);
  return SameStoredRecord(record, blank);
}

// Trims only the end of the list, where the new record sits. A blank record further up is kept, so
// it still shows up as a difference between list and file.
std::vector<TransactionRecord> WithoutTrailingBlanks(std::vector<TransactionRecord> records) {
  while (!records.empty() && IsBlank(records.back())) records.pop_back();
  return records;
}

// What must hold after anything a person does while an account is open.
void ExpectRegisterInvariants(const RegisterSession& s, const std::string& step) {
  SCOPED_TRACE(step);
  const TransactionList& list = s.account.list;
  const int shown = s.reg->lastShownRow();
  ASSERT_NE(list.rowNodes[0], nullptr);
  ASSERT_GE(shown, 0);
  ASSERT_LE(shown, 18);
  ASSERT_GE(s.reg->focusedRow(), 0);
  ASSERT_LE(s.reg->focusedRow(), shown);
  ASSERT_GE(s.reg->focusedField(), 0);
  ASSERT_LE(s.reg->focusedField(), 5);
  EXPECT_EQ(s.grid.focused, s.reg->focusedRow() * 7 + s.reg->focusedField());
  // Rows 0 to the last shown hold consecutive records of the view, the rest none. The
  // focused row keeps showing a record its R mark hides until the row is left.
  const TransactionNode* node = list.rowNodes[0];
  for (int row = 0; row < 19; ++row) {
    const TransactionNode* expected = list.rowNodes[static_cast<std::size_t>(row)];
    if (row > shown) {
      EXPECT_EQ(expected, nullptr) << row;
      continue;
    }
    while (node != nullptr && !list.IsVisible(*node) &&
           !(row == s.reg->focusedRow() && node == expected)) {
      node = node->next;
    }
    ASSERT_EQ(list.rowNodes[static_cast<std::size_t>(row)], node) << row;
    node = node->next;
  }
  // Row 0 shows the record at topIndex.
  int position = 0;
  // Counts the visible records before row 0, which must equal topIndex, since hidden records take
  // no position. Reaching the end of the list means that row 0 points to a record no longer in it.
  for (const TransactionNode* n = list.head; n != list.rowNodes[0]; n = n->next) {
    ASSERT_NE(n, nullptr);
    if (list.IsVisible(*n)) ++position;
  }
  EXPECT_EQ(position, list.topIndex);
  if (list.viewCount < 18) {
    EXPECT_EQ(list.topIndex, 0);
  }
  // Nothing changed is left unsaved.
  if (!s.account.unsavedChanges) {
    const auto saved = WithoutTrailingBlanks(s.SavedRecords());
    const auto kept = WithoutTrailingBlanks(s.Records());
    ASSERT_EQ(saved.size(), kept.size());
    for (std::size_t i = 0; i < saved.size(); ++i) {
      EXPECT_TRUE(SameStoredRecord(saved[i], kept[i])) << "record " << i;
    }
  }
  // The file holds its records in date order.
  const auto saved = s.SavedRecords();
  for (std::size_t i = 1; i < saved.size(); ++i) {
    if (!HasDate(saved[i]) || !HasDate(saved[i - 1])) continue;
    const auto key = [](const TransactionRecord& r) {
      // Pairs compare by year first and then by day, so the last day of 2012 sorts before day 1 of
      // 2013. Equal dates may stand in either order.
      return std::pair<int, int>{int{r.year}, int{r.dayOfYear}};
    };
    EXPECT_LE(key(saved[i - 1]), key(saved[i])) << "saved record " << i;
  }
}

// One thing a person might do next, picked at random; returns what it was.
std::string DoSomething(RegisterSession& s, std::mt19937& random) {
  // Mixes valid and invalid text for the various fields, and it is typed wherever the focus
  // happens to be, so a word may land in a date or an amount.
  static const std::vector<std::string> typing = {
      "1/5/13", "02/28/13", "12/31/12", "3/1/13", "1/1/2013", "R", "r", "x", "101", "12345",
      "-5", "Groceries", " ", "12.5", "1,234.56", "0", "1234567", "abc", "999999.99", "40"};
  // Takes the remainder of the generator's own output. The standard fixes that output for a given
  // seed, while its distributions may differ between libraries, so a failing step can be repeated.
  // The count must be above zero.
  auto pick = [&random](int count) {
    return static_cast<int>(random() % static_cast<unsigned>(count));
  };
  // Now and then the disk fills up, or has room again.
  if (pick(40) == 0) s.files.failReplace = !s.files.failReplace;
  switch (pick(16)) {
    case 0: s.Tab(); return "Tab";
    case 1: s.Enter(); return "Enter";
    case 2: s.Up(); return "Up";
    case 3:
    case 4: s.Down(); return "Down";
    case 5: s.PageUp(); return "Page Up";
    case 6: s.PageDown(); return "Page Down";
    case 7: {
      const int row = pick(19);
      // Includes field 6, the balance, so refused clicks are part of the mix, as are clicks on
      // rows without a record.
      const int field = pick(7);
      s.Click(row, field);
      return "click " + std::to_string(row) + "," + std::to_string(field);
    }
    case 8: {
      const int deltas[] = {120, -120, 40, -40, 360};
      const int delta = deltas[pick(5)];
      s.Wheel(delta);
      return "wheel " + std::to_string(delta);
    }
    case 9:
    case 10:
    case 11: {
      const auto& text = typing[static_cast<std::size_t>(pick(static_cast<int>(typing.size())))];
      s.Type(text);
      return "type '" + text + "'";
    }
    case 12: s.Erase(); return "erase";
    case 13: s.InsertDate(); return "insert date";
    case 14: {
      // The view can be empty of records, and pick(0) would divide by zero, so at least one
      // position is offered.
      const int position = pick(std::max(s.account.list.viewCount, 1));
      s.Thumb(position);
      return "thumb " + std::to_string(position);
    }
    default:
      if (pick(2) == 0) {
        s.reg->CheckBeforeCommand();
      } else {
        s.reg->CheckForErrorBeforeFind();
      }
      // Redraws whether or not the check allowed the command, so the invariants are also tested
      // after a refresh with an unfinished entry on screen.
      s.reg->RefreshRegister(true);
      return "a command";
  }
}

// Five runs of 600 steps each, with fixed seeds so that they repeat exactly. They reach
// combinations the written-out scenarios do not, such as a failed save followed by paging away
// from a half-typed row.
TEST_F(RegisterNavigationTest, ALongDayAtTheRegisterKeepsItInOrder) {
  const struct {
    int records;
    ViewFilter view;
    unsigned seed;
  } days[] = {
      {24, ViewFilter::Current, 1}, {24, ViewFilter::All, 2}, {24, ViewFilter::Current, 3},
      {70, ViewFilter::Current, 4}, {70, ViewFilter::All, 5},
  };
  for (const auto& day : days) {
    SCOPED_TRACE(::testing::Message() << day.records << " records, seed " << day.seed
                                      << (day.view == ViewFilter::All ? ", All" : ", Current"));
    RegisterSession s;
    auto records = Checks(day.records);
    // Reconciles every third record. Of 24 records 8 are marked, which leaves 16 in the Current
    // view, less than a page; of 70 records 24 are marked, which leaves 46, enough to scroll.
    for (std::size_t i = 0; i < records.size(); i += 3) records[i].mark[0] = 'R';
    s.Open(records, day.view);
    std::mt19937 random(day.seed);
    for (int step = 0; step < 600; ++step) {
      const std::string what = DoSomething(s, random);
      ExpectRegisterInvariants(s, "step " + std::to_string(step) + ": " + what);
      // Stops at the first broken step, since later ones would mostly report consequences of the
      // same damage.
      if (HasFailure()) return;
    }
  }
}

}  // namespace
}  // namespace tallyfold

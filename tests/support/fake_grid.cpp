/*
 * Imitates the register's edit controls in memory and drives a real RegisterController through
 * them. Controls lie in one flat array, a row's cell at row * 7 + field. Open comes first: it
 * writes and loads an account file, fills the rows and sets the focus that the keyboard methods
 * act on. Typing changes the grid directly, while navigation, clicks and scrolling go to the
 * controller as GridEvents. Results can be read from the grid, from the account list or from the
 * file on disk, which tells shown, kept and saved data apart.
 */
#include "support/fake_grid.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "register/register_layout.h"
#include "register/row_texts.h"
#include "store/outside_change.h"
#include "values/fixed_text.h"

namespace tallyfold::testing {
namespace {

// Signed, because selection positions are ints and use -1 as a special value.
int Length(const std::string& text) { return static_cast<int>(text.size()); }

}  // namespace

// ---- FakeGrid -----------------------------------------------------------------------------

FakeGrid::EditControl& FakeGrid::Control(int index) {
  // An index outside the grid, such as -1 for no focus, gets one shared spare control, so reads
  // and writes stay inside the array.
  return IsControl(index) ? m_controls[static_cast<std::size_t>(index)] : m_nowhere;
}

const FakeGrid::EditControl& FakeGrid::Control(int index) const {
  return index >= 0 && index < ControlCount ? m_controls[static_cast<std::size_t>(index)]
                                            : m_nowhere;
}

std::string FakeGrid::GetText(int index, int maxChars) {
  const std::string& text = Control(index).text;
  return text.substr(0, static_cast<std::size_t>(std::max(maxChars, 0)));
}

void FakeGrid::SetText(int index, const std::string& text) {
  EditControl& control = Control(index);
  control.text = text;
  control.selStart = control.selEnd = 0;
}

bool FakeGrid::SetFocus(int index) {
  // A refused focus leaves both the focused index and the old control's selection as they were.
  if (refuseFocus || !IsControl(index)) return false;
  // Focusing the same control again keeps its selection.
  if (focused != index && IsControl(focused)) SetSelection(focused, -1, -1);
  focused = index;
  return true;
}

void FakeGrid::SetSelection(int index, int start, int end) {
  EditControl& control = Control(index);
  const int length = Length(control.text);
  if (start == -1) {
    control.selStart = control.selEnd;  // deselect, the caret stays
    return;
  }
  // An end of -1 or past the text means its end, so (0, -1) selects everything. Reversed bounds
  // are swapped below: (5, 2) in an eight-character text selects 2 to 5.
  if (end == -1 || end > length) end = length;
  start = std::clamp(start, 0, length);
  if (start > end) std::swap(start, end);
  control.selStart = start;
  control.selEnd = end;
}

void FakeGrid::GetSelection(int index, int& start, int& end) {
  start = Control(index).selStart;
  end = Control(index).selEnd;
}

void FakeGrid::SetScrollRange(int minimum, int maximum, bool) {
  scrollMinimum = minimum;
  scrollMaximum = maximum;
}

void FakeGrid::SetScrollPosition(int position, bool) { scrollPosition = position; }

void FakeGrid::Typed(int index, const std::string& typed) {
  EditControl& control = Control(index);
  const auto& geometry = layout::Fields[static_cast<std::size_t>(index % 7)];
  // Controls after the row cells have a remainder by 7 too (133 gives 0), so without this test
  // they would take on a column's capitals and limit.
  const bool rowField = index < layout::RowEditCount;
  std::string text = typed;
  if (rowField && geometry.upperCase) {
    // The cast matters: toupper is undefined for a negative char other than EOF.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  const int start = std::min(control.selStart, control.selEnd);
  const int end = std::max(control.selStart, control.selEnd);
  std::string result = control.text.substr(0, static_cast<std::size_t>(start));
  const std::string rest = control.text.substr(static_cast<std::size_t>(end));
  if (rowField && geometry.textLimit > 0) {
    // Only text that survives counts, so the selection being replaced frees its room. With a limit
    // of 1 and "C" selected, room is 1 and "x" replaces it; with the caret after "C", room is 0
    // and nothing goes in. Room turns negative when SetText stored more than the limit, hence the
    // max below.
    const int room = geometry.textLimit - Length(result) - Length(rest);
    text = text.substr(0, static_cast<std::size_t>(std::max(room, 0)));
  }
  result += text;
  // Measured before the rest is joined on, so the caret lands right after the typed text.
  const int caret = Length(result);
  control.text = result + rest;
  control.selStart = control.selEnd = caret;
}

void FakeGrid::Backspace(int index) {
  EditControl& control = Control(index);
  int start = std::min(control.selStart, control.selEnd);
  const int end = std::max(control.selStart, control.selEnd);
  // Without a selection the range grows by one character to the left; at the start of the text it
  // stays empty and nothing is erased.
  if (start == end && start > 0) --start;
  control.text.erase(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
  control.selStart = control.selEnd = start;
}

void FakeGrid::ClickedInto(int index) {
  SetFocus(index);
  EditControl& control = Control(index);
  control.selStart = control.selEnd = Length(control.text);
}

bool FakeGrid::WholeTextSelected(int index) const {
  const EditControl& control = Control(index);
  // An empty text counts as wholly selected, since both ends are 0.
  return control.selStart == 0 && control.selEnd == Length(control.text);
}

// ---- RegisterSession ----------------------------------------------------------------------

RegisterSession::RegisterSession() {
  RegisterHooks hooks;
  // The hook captures this, which stays valid because a session can't be copied.
  hooks.closeFindDialog = [this] { ++findDialogCloses; };
  reg = std::make_unique<RegisterController>(grid, alerts, dates, account, dataFile, std::move(hooks));
  path = folder.Path("CHECK1.CKB");
}

RegisterSession::~RegisterSession() = default;

void RegisterSession::Open(const std::vector<TransactionRecord>& records, ViewFilter view) {
  // The records go through a real file and LoadAccount, so the list holds what was read back, not
  // the caller's vector.
  WriteBytes(path, AccountBytes(MakeHeader("Household"), records));
  AccountFileFacts facts;
  if (!LoadAccount(path, account.header, account.list, dataFile, alerts, &facts)) return;
  account.currentAccountPath = path;
  RememberAccountFile(account, facts.stamp);
  TransactionList& list = account.list;
  list.view = view;
  list.RecomputeBalances();
  list.topIndex = list.PageEndIndex();
  // The top index is settled before LocateTop, and topNode is read only after it, so the rows are
  // filled from the new top.
  list.LocateTop(list.topIndex);
  account.accountOpen = true;
  reg->FillRows(list.topNode);
  reg->SetFocusToRecordAndField(reg->lastShownRow(), 1, -1, -1);
  reg->UpdateScrollRange();
}

void RegisterSession::Type(const std::string& text) {
  // The text goes in as one piece, without the quick keys and description completion that Keys
  // applies.
  grid.Typed(grid.focused, text);
  // The grid procedure marks the account for a save on printable characters but a blank.
  for (char c : text) {
    if (c >= 33 && c <= 126) account.unsavedChanges = true;
  }
}

void RegisterSession::Erase() {
  // Selecting the whole text first makes one Backspace clear it; the account is marked unsaved
  // even if the field was empty.
  grid.SetSelection(grid.focused, 0, -1);
  grid.Backspace(grid.focused);
  account.unsavedChanges = true;
}

void RegisterSession::Keys(const std::string& text) {
  for (char c : text) {
    // Read again for each character, so the typing follows a focus that moved in between.
    const int index = grid.focused;
    const int field = index % 7;
    // Fields 1 and 2 offer the character to the controller first. When QuickKey returns true the
    // character is used up: it is not typed, and the unsaved mark is not set here.
    if (index >= 0 && index < layout::RowEditCount && (field == 1 || field == 2) &&
        reg->QuickKey(index, c)) {
      continue;
    }
    grid.Typed(index, std::string(1, c));
    if (c >= 33 && c <= 126) account.unsavedChanges = true;
    // Runs after the character is in the control, so completion sees it. A blank gets here too,
    // though it sets no unsaved mark.
    if (index >= 0 && index < layout::RowEditCount && field == 3) reg->CompleteDescription(index);
  }
}

void RegisterSession::Backspace() {
  grid.Backspace(grid.focused);
  account.unsavedChanges = true;
}

void RegisterSession::Right() {
  int start = 0;
  int end = 0;
  grid.GetSelection(grid.focused, start, end);
  // A selection from 2 to 5 becomes a caret at 5; a plain caret stays put.
  grid.SetSelection(grid.focused, end, end);
}

int RegisterSession::Key(int keyCode, int fromScroll) {
  GridEvent event;
  event.type = KeyEvent;
  event.keyCode = keyCode;
  event.fieldIndex = grid.focused;
  // Stays 0 for real keys; the wheel passes 1 with the same line keys.
  event.fromScroll = fromScroll;
  return reg->HandleEvent(event);
}

int RegisterSession::Tab() { return Key(KeyTab); }
int RegisterSession::Enter() { return Key(KeyEnter); }
int RegisterSession::Up() { return Key(KeyLineUp); }
int RegisterSession::Down() { return Key(KeyLineDown); }
int RegisterSession::PageUp() { return Key(KeyPageUp); }
int RegisterSession::PageDown() { return Key(KeyPageDown); }
int RegisterSession::ShiftTab() { return Key(KeyBackTab); }
int RegisterSession::CtrlHome() { return Key(KeyFirstRecord); }
int RegisterSession::CtrlEnd() { return Key(KeyLastRecord); }

int RegisterSession::Click(int row, int field) {
  const int index = row * 7 + field;
  // Balance cells and the balance boxes never take a click.
  if (row > 18 || field == 6) return -1;
  GridEvent event;
  event.type = MouseEvent;
  event.buttonCode = ButtonClick;
  event.fieldIndex = index;
  const int result = reg->HandleEvent(event);
  // A nonzero answer lets the click take effect in the control. On 0 the keyboard focus goes back
  // to the controller's own place, which four times -1 asks for.
  if (result != 0) {
    grid.ClickedInto(index);
  } else {
    reg->SetFocusToRecordAndField(-1, -1, -1, -1);
  }
  return result;
}

void RegisterSession::Wheel(int delta) {
  // Only the sign is used: a positive result sends one line down, a negative one line up, and 0
  // sends nothing.
  const int lines = wheel.Accumulate(delta, 18);
  if (lines > 0) Key(KeyLineDown, 1);
  if (lines < 0) Key(KeyLineUp, 1);
}

void RegisterSession::InsertDate() {
  GridEvent event;
  event.type = InsertDateEvent;
  reg->HandleEvent(event);
}

void RegisterSession::Thumb(int position) {
  if (position == reg->scrollMaximum()) return;
  // Set before the event is sent, so the controller can read it while handling the release.
  reg->lastThumbPosition() = position;
  GridEvent event;
  event.type = MouseEvent;
  event.buttonCode = ButtonThumb;
  event.fieldIndex = position;
  event.fromScroll = 1;
  // On 0 the list and the focus stay where they are, and the closing event is not sent.
  if (reg->HandleEvent(event) == 0) return;
  TransactionList& list = account.list;
  // A view of fewer than 18 records isn't scrolled: with 5 records, position 3 just focuses row 3.
  // With 40 records, position 22 makes index 22 the top and focuses row 0.
  if (position < 18 && list.viewCount < 18) {
    reg->SetFocusToRecordAndField(position, 1, -1, -1);
  } else {
    list.topIndex = position;
    list.LocateTop(position);
    reg->FillRows(list.topNode);
    reg->SetFocusToRecordAndField(0, 1, -1, -1);
  }
  // The same event goes out again with no button, once the focus has its new place.
  event.buttonCode = 0;
  reg->HandleEvent(event);
}

void RegisterSession::FindPlaces(int row, int field) {
  reg->PlaceFocus(row, field);
  reg->SetFocusToRecordAndField(-1, -1, -1, -1);
}

std::array<std::string, 7> RegisterSession::Row(int row) const {
  std::array<std::string, 7> texts;
  for (int field = 0; field < 7; ++field) texts[static_cast<std::size_t>(field)] = Cell(row, field);
  return texts;
}

std::string RegisterSession::Cell(int row, int field) const { return grid.Text(row * 7 + field); }

std::vector<TransactionRecord> RegisterSession::Records() const {
  std::vector<TransactionRecord> records;
  // Walks the whole list from its head, whatever the view shows, and copies each record, so later
  // edits don't change the result.
  for (const TransactionNode* n = account.list.head; n != nullptr; n = n->next) {
    records.push_back(*n->record);
  }
  return records;
}

std::vector<std::string> RegisterSession::Descriptions() const {
  std::vector<std::string> texts;
  for (const auto& record : Records()) texts.emplace_back(FieldText(record.description));
  return texts;
}

std::vector<TransactionRecord> RegisterSession::SavedRecords() const {
  const std::vector<unsigned char> bytes = ReadBytes(path);
  std::vector<TransactionRecord> records;
  // Starts after the account header and stops before an incomplete last record; a file with no
  // full record gives an empty result.
  for (std::size_t at = AccountRecordSize; at + sizeof(TransactionRecord) <= bytes.size();
       at += sizeof(TransactionRecord)) {
    TransactionRecord record;
    std::memcpy(&record, bytes.data() + at, sizeof record);
    records.push_back(record);
  }
  return records;
}

std::vector<std::string> RegisterSession::SavedDescriptions() const {
  std::vector<std::string> texts;
  for (const auto& record : SavedRecords()) texts.emplace_back(FieldText(record.description));
  return texts;
}

std::vector<std::string> RegisterSession::BoxTexts() const {
  std::vector<std::string> texts;
  for (const auto& box : alerts.shown) texts.push_back(box.text);
  return texts;
}

std::vector<TransactionRecord> Checks(int count) {
  std::vector<TransactionRecord> records;
  for (int i = 0; i < count; ++i) {
    int day = i + 1;
    int year = 2013;
    int month = 1;
    // Carries surplus days into later months and years: i = 31 starts as day 32 and becomes 1
    // February 2013, and i = 365 becomes 1 January 2014.
    while (day > DaysInMonth(year, month)) {
      day -= DaysInMonth(year, month);
      if (++month > 12) {
        month = 1;
        ++year;
      }
    }
    // For i = 31 this gives number 1032, "Check 32" and 41.00.
    records.push_back(MakeRecord(year, month, day, std::to_string(1001 + i),
                                 "Check " + std::to_string(i + 1), 10.0 + i, 0.0));
  }
  return records;
}

}  // namespace tallyfold::testing

// The search behind Edit > Find: the text each record is searched as, the whole-word test, and
// the engine that walks the register from the focused field, wraps once to the first row and
// remembers where it stopped so the next Find Next moves on.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "ledger/transaction_list.h"
#include "ledger/transaction_record.h"
#include "register/row_texts.h"
#include "ports/alerts.h"

namespace tallyfold {

class DateConverter;

inline constexpr const char* FindCaption = "Tallyfold";
inline constexpr const char* FindNotFoundPrefix = "Cannot find ";
// The field state after Deposit, and before the first search: no field.
inline constexpr int FindNoField = 7;
// A view of at least this many records scrolls every match to the top of the grid.
inline constexpr int FindPageRows = GridRows - 1;

// The text a field is searched as: the date in the current format, the number and the
// description as stored, an amount as "%1.2f" with thousands commas (0.00 for none, although
// the register shows it empty). The mark, the balance and any other field give empty text.
std::string FindSearchText(const TransactionRecord& record, int field, const DateConverter& dates);

// Letters and digits (ASCII) are word characters.
bool IsFindWordChar(char c);
// The match of pattern at start in text stands alone: each end is the end of the text, touches
// a non-word character, or is a non-word character of the pattern itself.
bool IsWholeWordMatch(std::string_view text, std::size_t start, std::string_view pattern);
// The first acceptable occurrence of pattern at or after from, or npos. Without match case
// only a-z and A-Z are folded together.
std::size_t FindInFieldText(std::string_view text, std::string_view pattern, std::size_t from,
                            bool matchCase, bool wholeWord);

// Cannot find "pattern"
std::string NotFoundText(std::string_view pattern);
// The box for a search that found nothing, owned by the main window.
Alert NotFoundAlert(std::string_view pattern);

// Where the register shows a found record: the first shown index and the focused row.
struct GridPlace {
  int topIndex = 0;
  int row = 0;
  friend bool operator==(const GridPlace&, const GridPlace&) = default;
};
// A view of fewer than 18 records stays at the top and focuses the record's own row; a longer
// view makes the record the first shown row, even when it is already on screen.
GridPlace PlaceForIndex(int viewIndex, int viewCount);

struct FindMatch {
  int viewIndex = -1;                     // display index in the current view
  int field = FindNoField;                // DateField .. DepositField
  int start = -1;                         // character offsets in FindSearchText
  int end = -1;
  const TransactionNode* node = nullptr;  // the matched record's node
  friend bool operator==(const FindMatch&, const FindMatch&) = default;
};

// The register's keyboard focus as Find reads it: the display index of the focused record,
// the focused field, that field's selection and the text it shows.
struct RegisterFocus {
  int row = 0;
  int field = DateField;
  int selectionStart = 0;
  int selectionEnd = 0;
  std::string text;
  friend bool operator==(const RegisterFocus&, const RegisterFocus&) = default;
};

enum class FindOutcome {
  NothingToSearch,  // no records or no pattern: nothing happened
  Found,
  NotFound,         // neither pass found it; the engine is reset
};

struct FindResult {
  FindOutcome outcome = FindOutcome::NothingToSearch;
  FindMatch match;        // when found
  GridPlace place;        // when found: where the register shows it
  bool wrapped = false;   // found by the pass from the first row
};

class FindEngine {
 public:
  // Copied from the dialog before each Find Next.
  std::string pattern;
  bool matchCase = false;
  bool wholeWord = false;

  // The focused field's text and selection when the dialog opens: the selection is kept, and
  // selected characters become the pattern.
  void CaptureSelection(std::string_view fieldText, int start, int end);

  // The next scan starts at display index row, in field (RegisterField numbering), at
  // character position; the mark column starts at the beginning of the date.
  void SetStart(int row, int field, int position);
  // SetStart from the register focus, at the end of its selection. While the register still
  // shows the last match as it was left (the same field, text and selection), the scan
  // continues after the match, even where the field shows it shorter than it is searched (a
  // zero amount is searched as 0.00 but shown empty, so its caret is at 0). A caret the person
  // moved, or an edit, is followed instead.
  void SetStartFromFocus(const RegisterFocus& focus);
  // The register as a match left it, for the next SetStartFromFocus.
  void NoteShownMatch(const RegisterFocus& shown) { m_shownMatch = shown; }
  // Whether the register still shows the last match as it was left: its selection is the
  // search's, not one the person made.
  bool ShowsLastMatch(const RegisterFocus& focus) const {
    return m_lastMatch && m_shownMatch && *m_shownMatch == focus;
  }

  // Searches the list's current view from the start set above, then once more from the first
  // row. A different account file than last time starts at the first row.
  FindResult FindNext(const TransactionList& list, const DateConverter& dates,
                      std::string_view accountFile);

  // Forgets the last match, for when the records it pointed at changed.
  void ForgetLastMatch() {
    m_lastMatch.reset();
    m_shownMatch.reset();
  }

  int startRow() const { return m_startRow; }
  int fieldState() const { return m_fieldState; }
  int matchStart() const { return m_matchStart; }
  int matchEnd() const { return m_matchEnd; }
  // The selection captured on opening, later the last match: put back after a failed search.
  std::pair<int, int> savedSelection() const { return m_savedSelection; }
  const std::string& lastAccount() const { return m_lastAccount; }
  std::optional<ViewFilter> lastView() const { return m_lastView; }
  const std::optional<FindMatch>& lastMatch() const { return m_lastMatch; }

 private:
  void Reset(std::string_view accountFile);
  std::optional<FindMatch> Scan(const TransactionList& list, const DateConverter& dates);
  bool SearchRecord(const TransactionRecord& record, const DateConverter& dates);
  FindResult SearchWithWrap(const TransactionList& list, const DateConverter& dates,
                            std::string_view accountFile);

  std::string m_lastAccount;
  std::optional<ViewFilter> m_lastView;
  int m_startRow = -1;
  int m_fieldState = FindNoField;
  int m_matchStart = -1;
  int m_matchEnd = -1;
  std::pair<int, int> m_savedSelection{0, 0};
  std::optional<FindMatch> m_lastMatch;
  std::optional<RegisterFocus> m_shownMatch;
  // Whether the pattern could occur in a date or an amount at all.
  bool m_dateCanMatch = true;
  bool m_amountCanMatch = true;
};

}  // namespace tallyfold

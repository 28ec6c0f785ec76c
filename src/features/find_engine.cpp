/*
 * Searches the visible records of a transaction list, field by field, for a text pattern and
 * remembers where it stopped. FindNext prepares the search, SearchWithWrap runs Scan from the
 * stored start and once more after Reset if that fails, and SearchRecord tests the fields of one
 * record. They share the start row, field and character position as members and rewrite them while
 * searching, so SetStart or SetStartFromFocus must come before FindNext when the search is to
 * follow the register.
 */
#include "features/find_engine.h"

#include <algorithm>

#include "values/dates.h"
#include "values/fixed_text.h"
#include "values/money.h"

namespace tallyfold {
namespace {

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string SearchAmount(double value) {
  std::string text = money::FormatAmount(value);
  return money::AddThousandsSeparators(text);
}

}  // namespace

std::string FindSearchText(const TransactionRecord& record, int field, const DateConverter& dates) {
  switch (field) {
    case DateField: return dates.FormatDateKey(FieldText(record.dateKey));
    case NumField: return std::string(FieldText(record.numText));
    case DescriptionField: return std::string(FieldText(record.description));
    case PaymentField: return SearchAmount(record.payment);
    case DepositField: return SearchAmount(record.deposit);
    default: return {};
  }
}

bool IsFindWordChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool IsWholeWordMatch(std::string_view text, std::size_t start, std::string_view pattern) {
  if (pattern.empty() || start + pattern.size() > text.size()) return false;
  const std::size_t end = start + pattern.size();
  // A boundary fails only when word characters meet on both sides of it. "rent" in "parent" is
  // refused because 'a' touches 'r', while "#12" in "A#12" is accepted because '#' is no word
  // character.
  const bool startBoundary =
      start == 0 || !IsFindWordChar(text[start - 1]) || !IsFindWordChar(pattern.front());
  const bool endBoundary =
      end == text.size() || !IsFindWordChar(text[end]) || !IsFindWordChar(pattern.back());
  return startBoundary && endBoundary;
}

std::size_t FindInFieldText(std::string_view text, std::string_view pattern, std::size_t from,
                            bool matchCase, bool wholeWord) {
  if (pattern.empty()) return std::string_view::npos;
  const auto same = [matchCase](char a, char b) {
    return matchCase ? a == b : UpperAscii(a) == UpperAscii(b);
  };
  std::size_t position = from;
  // The start may come from a caret in the register, so it can lie beyond this text. The test ends
  // the search before an iterator past the end is formed.
  while (position <= text.size()) {
    const auto found = std::search(text.begin() + static_cast<std::ptrdiff_t>(position),
                                   text.end(), pattern.begin(), pattern.end(), same);
    if (found == text.end()) return std::string_view::npos;
    const auto at = static_cast<std::size_t>(found - text.begin());
    if (!wholeWord || IsWholeWordMatch(text, at, pattern)) return at;
    // Moving on by one character keeps overlapping candidates. For the whole word "a a" in "xa a
    // a", the match at 1 is refused after 'x' and the one at 3 is accepted; a step of the
    // pattern's length would miss it.
    position = at + 1;
  }
  return std::string_view::npos;
}

std::string NotFoundText(std::string_view pattern) {
  std::string text = FindNotFoundPrefix;
  text += '"';
  text += pattern;
  text += '"';
  return text;
}

Alert NotFoundAlert(std::string_view pattern) {
  return {NotFoundText(pattern), FindCaption, AlertButtons::Ok, AlertIcon::Warning,
          AlertOwner::MainWindow()};
}

GridPlace PlaceForIndex(int viewIndex, int viewCount) {
  if (viewIndex < FindPageRows && viewCount < FindPageRows) return {0, viewIndex};
  return {viewIndex, 0};
}

void FindEngine::CaptureSelection(std::string_view fieldText, int start, int end) {
  m_savedSelection = {start, end};
  // The selection is saved above even when it is empty or out of range, but then the pattern stays
  // as it was. An end beyond the text is harmless, as substr stops at the last character.
  if (start >= 0 && start < end && static_cast<std::size_t>(start) < fieldText.size()) {
    pattern = std::string(fieldText.substr(static_cast<std::size_t>(start),
                                           static_cast<std::size_t>(end - start)));
  }
}

void FindEngine::SetStart(int row, int field, int position) {
  m_startRow = row;
  m_fieldState = field;
  m_matchStart = position;
  m_matchEnd = -1;
  // The mark has no search text, so the search begins with the date next to it, from its first
  // character.
  if (field == MarkField) {
    m_fieldState = DateField;
    m_matchStart = -1;
  } else if (field < MarkField || field > FindNoField) {
    m_fieldState = FindNoField;
    m_matchStart = -1;
  }
}

void FindEngine::SetStartFromFocus(const RegisterFocus& focus) {
  // ShowsLastMatch comes first because it also proves that m_lastMatch holds a value. For a match
  // on 0.00 in an empty-looking amount this gives position 4, where the caret's 0 would find the
  // same match again.
  const int position = ShowsLastMatch(focus) && m_lastMatch->viewIndex == focus.row &&
                               m_lastMatch->field == focus.field
                           ? m_lastMatch->end
                           : focus.selectionEnd;
  SetStart(focus.row, focus.field, position);
}

FindResult FindEngine::FindNext(const TransactionList& list, const DateConverter& dates,
                                std::string_view accountFile) {
  if (list.head == nullptr || pattern.empty()) return {};
  // These two flags let SearchRecord skip fields: "12/5" can occur in a date but not an amount,
  // "1,200" in an amount but not a date, and "12" in both.
  m_dateCanMatch = pattern.find_first_not_of("0123456789/") == std::string::npos;
  m_amountCanMatch = pattern.find_first_not_of("0123456789,.-") == std::string::npos;
  // On the first search, or after a change of view, the file is only recorded and the start
  // already set is kept. With the same view, another file resets the engine and so discards that
  // start.
  if (m_lastAccount.empty() || m_lastView != list.view) {
    m_lastAccount = std::string(accountFile);
  } else if (m_lastAccount != accountFile) {
    Reset(accountFile);
  }
  return SearchWithWrap(list, dates, accountFile);
}

void FindEngine::Reset(std::string_view accountFile) {
  m_lastAccount = std::string(accountFile);
  // Scan accepts rows from m_startRow upwards, so -1 admits the first record.
  m_startRow = -1;
  m_fieldState = FindNoField;
  m_matchStart = -1;
  m_matchEnd = -1;
  ForgetLastMatch();
}

FindResult FindEngine::SearchWithWrap(const TransactionList& list, const DateConverter& dates,
                                      std::string_view accountFile) {
  FindResult result;
  std::optional<FindMatch> match = Scan(list, dates);
  if (!match) {
    // The second pass covers the whole view, including the starting record and the text before the
    // caret. With the start at row 5 and the only match in row 2, the first pass fails and this
    // one finds it, so wrapped is true.
    Reset(accountFile);
    match = Scan(list, dates);
    result.wrapped = match.has_value();
  }
  if (!match) {
    // Reset does not touch m_savedSelection, so the selection can still be restored after a failed
    // search.
    Reset(accountFile);
    result.outcome = FindOutcome::NotFound;
    return result;
  }
  m_lastMatch = match;
  m_shownMatch.reset();  // until the register has shown it
  result.outcome = FindOutcome::Found;
  result.match = *match;
  result.place = PlaceForIndex(match->viewIndex, list.viewCount);
  return result;
}

std::optional<FindMatch> FindEngine::Scan(const TransactionList& list, const DateConverter& dates) {
  m_lastView = list.view;
  int index = 0;
  for (const TransactionNode* node = list.head; node != nullptr; node = node->next) {
    // Hidden records do not advance index, which keeps it a display index: with the second of
    // three nodes hidden, the others are 0 and 1.
    if (!list.IsVisible(*node)) continue;
    // The stored field and position apply only to the first record tested. A failed SearchRecord
    // clears both, so the following records are searched from the start of their date.
    if (index >= m_startRow && SearchRecord(*node->record, dates)) {
      m_startRow = index;
      m_savedSelection = {m_matchStart, m_matchEnd};
      return FindMatch{index, m_fieldState, m_matchStart, m_matchEnd, node};
    }
    ++index;
  }
  return std::nullopt;
}

bool FindEngine::SearchRecord(const TransactionRecord& record, const DateConverter& dates) {
  // The loop relies on the fields from DateField to DepositField being numbered in search order.
  for (int field = m_fieldState == FindNoField ? DateField : m_fieldState; field <= DepositField;
       ++field) {
    // A date is digits and slashes, an amount digits, commas, a point and a sign: a pattern
    // with any other character is not looked for there, which saves building their texts.
    const bool possible = field == DateField                           ? m_dateCanMatch
                          : field == PaymentField || field == DepositField ? m_amountCanMatch
                                                                           : true;
    if (!possible) {
      // The position belongs to the starting field alone. If it were kept, a caret at 8 in the
      // date would hide the first 8 characters of the next field.
      m_matchStart = -1;
      continue;
    }
    const std::string text = FindSearchText(record, field, dates);
    const std::size_t from = m_matchStart < 0 ? 0 : static_cast<std::size_t>(m_matchStart);
    const std::size_t at = FindInFieldText(text, pattern, from, matchCase, wholeWord);
    if (at != std::string_view::npos) {
      m_fieldState = field;
      m_matchStart = static_cast<int>(at);
      // Both offsets count characters in the search text, which can be longer than the text the
      // register shows.
      m_matchEnd = static_cast<int>(at + pattern.size());
      return true;
    }
    m_matchStart = -1;
  }
  m_fieldState = FindNoField;
  m_matchStart = -1;
  m_matchEnd = -1;
  return false;
}

}  // namespace tallyfold

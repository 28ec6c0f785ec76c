// The keys that step a date or a check number: what one key typed into the Date or the Num
// field makes of the field's text. Every other key is typed as it always was.
#pragma once

#include <string>
#include <string_view>

namespace tallyfold {

class DateConverter;

struct QuickKeyResult {
  enum Kind {
    NotQuickKey,  // an ordinary key: the field takes it as typed
    NewText,      // the field shows text, all of it selected
    Refused,      // the key does nothing but beep
  };
  Kind kind = NotQuickKey;
  std::string text;
};

// In the Date field: '+' or '=' one day on, '-' one day back (from today when the field is
// empty), 't' today, 'm' and 'h' the first and last day of the date's month, 'y' and 'r' the
// first and last day of its year, in either case. The new date is in the converter's format;
// a field that holds no date, or a date the two-digit years cannot show (1980-2079), refuses.
QuickKeyResult DateFieldKey(char key, std::string_view fieldText, DateConverter& dates);

// In the Num field, while it is empty or holds a number: '+' the highest check number of the
// account's other records (or the field's own, when higher) plus one; '-' one less than the
// field's number. '-' in an empty field, and both keys after any other text, are typed as
// always (a number such as -5 or A-1 can still be typed). A number the four-character column cannot hold, or
// one below zero, refuses.
QuickKeyResult NumFieldKey(char key, std::string_view fieldText, int highestCheckNumber);

}  // namespace tallyfold

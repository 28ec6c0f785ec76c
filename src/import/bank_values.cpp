/*
 * Turns the amount and date texts of bank files into cents and calendar dates. One text may not
 * tell its own decimal mark or day order, so a reader goes over the file twice. The first time it
 * feeds amounts to DecimalMarkVotes and ParseDateText results to DecideDayFirst, which tries
 * ResolveDate both ways on every date; the second time it hands the decisions to ParseBankAmount
 * and ResolveDate. Text that cannot be read gives nullopt, and a date that does not exist gives
 * false. Apart from the two vote counters, nothing is kept between calls.
 */
#include "import/bank_values.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "values/dates.h"

namespace tallyfold::bank {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Cuts at most one sign or code off the front of the caller's view and returns true if it did, so
// that the caller can look again for a minus or bracket behind it.
bool StartsWithCurrency(std::string_view& text) {
  // $, the euro and pound signs in UTF-8 and in Windows-1252, and three-letter codes.
  for (std::string_view sign : {"$", "\xE2\x82\xAC", "\xC2\xA3", "\x80", "\xA3", "\xC2\xA5",
                                "\xA5", "US$", "CA$", "A$"}) {
    if (text.starts_with(sign)) {
      text.remove_prefix(sign.size());
      return true;
    }
  }
  // The casts matter: std::isupper is undefined for a negative char, which bytes above 0x7F are
  // where char is signed.
  if (text.size() >= 3 && std::isupper(static_cast<unsigned char>(text[0])) &&
      std::isupper(static_cast<unsigned char>(text[1])) &&
      std::isupper(static_cast<unsigned char>(text[2]))) {
    text.remove_prefix(3);
    return true;
  }
  return false;
}

bool EndsWithCurrency(std::string_view& text) {
  for (std::string_view sign : {"$", "\xE2\x82\xAC", "\xC2\xA3", "\x80", "\xA3"}) {
    if (text.ends_with(sign)) {
      text.remove_suffix(sign.size());
      return true;
    }
  }
  if (text.size() >= 3 && std::isupper(static_cast<unsigned char>(text[text.size() - 1])) &&
      std::isupper(static_cast<unsigned char>(text[text.size() - 2])) &&
      std::isupper(static_cast<unsigned char>(text[text.size() - 3]))) {
    // "CR" and "DR" are handled by the caller; a code such as "USD" is dropped.
    text.remove_suffix(3);
    return true;
  }
  return false;
}

}  // namespace

// The result is a view into the same bytes, so it lives only as long as they do. A text of nothing
// but blanks becomes empty.
std::string_view Trim(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// Peels signs and currency off both ends, copies the digits and marks that remain, settles which
// mark is the decimal one, then adds up whole units and cents. "$1,234.56" loses its "$", leaves
// the decimal mark at index 5, and gives whole 1234 and cents 56, so 123456.
std::optional<AmountText> ParseBankAmount(std::string_view text, DecimalMark mark) {
  text = Trim(text);
  bool negative = false;
  bool bracketed = false;
  // Sign and currency in any order around the number: "-$12.50", "$-12.50", "(12.50)",
  // "$(12.50)", "12.50-", "12.50 CR", "12.50 DR".
  for (int pass = 0; pass < 4; ++pass) {
    text = Trim(text);
    // Both brackets must be there and only one pair is taken off; a bracket left over is refused
    // by the character scan below.
    if (!bracketed && text.size() >= 2 && text.front() == '(' && text.back() == ')') {
      bracketed = true;
      negative = !negative;
      text = text.substr(1, text.size() - 2);
      continue;
    }
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
      if (text.front() == '-') negative = !negative;
      text.remove_prefix(1);
      continue;
    }
    if (StartsWithCurrency(text)) continue;
    break;
  }
  // The same from the other end: "12.50 USD-" loses the minus in the first pass and the code in
  // the second. A blank left after the last pass does no harm, as the scan below skips blanks.
  for (int pass = 0; pass < 3; ++pass) {
    text = Trim(text);
    if (text.ends_with("CR")) {
      text.remove_suffix(2);
      continue;
    }
    if (text.ends_with("DR")) {
      negative = !negative;
      text.remove_suffix(2);
      continue;
    }
    if (!text.empty() && (text.back() == '-' || text.back() == '+')) {
      if (text.back() == '-') negative = !negative;
      text.remove_suffix(1);
      continue;
    }
    if (EndsWithCurrency(text)) continue;
    break;
  }

  // What is left: digits, '.', ',' and grouping blanks or apostrophes.
  std::string digits;
  int points = 0;
  int commas = 0;
  // These positions index digits, not text, because skipped blanks and apostrophes shift the two
  // apart: "1 234,56" becomes "1234,56" with the comma at 4.
  std::size_t lastPoint = 0;
  std::size_t lastComma = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (IsDigit(c)) {
      digits += c;
    } else if (c == '.') {
      ++points, lastPoint = digits.size(), digits += c;
    } else if (c == ',') {
      ++commas, lastComma = digits.size(), digits += c;
    } else if (c == ' ' || c == '\'' || c == '\xA0') {
      continue;
    } else if (c == '\xC2' && i + 1 < text.size() && text[i + 1] == '\xA0') {
      ++i;  // a no-break space in UTF-8
    } else {
      return std::nullopt;
    }
  }
  // A lone "." or "," gets this far with something in digits but no number, so the presence of a
  // real digit is tested too.
  if (digits.empty() || digits.find_first_of("0123456789") == std::string::npos) {
    return std::nullopt;
  }

  // Where the cents start: the position in digits of the decimal mark, or npos.
  std::size_t decimal = std::string::npos;
  const auto digitsAfter = [&digits](std::size_t at) { return digits.size() - at - 1; };
  // With both marks present the later one is the decimal mark and may occur only once:
  // "1.234.567,89" is read, "1,234.56,7" is refused.
  if (points > 0 && commas > 0) {
    decimal = lastPoint > lastComma ? lastPoint : lastComma;
    if ((decimal == lastPoint ? points : commas) > 1) return std::nullopt;
  } else if (points + commas == 1) {
    // A single mark is decimal unless it is the file's other mark with exactly three digits behind
    // it. Under Point, "1,234" is 1234 units but "12,50" is 1250 cents; under Either the mark is
    // decimal in every case.
    const std::size_t at = points == 1 ? lastPoint : lastComma;
    const bool isComma = commas == 1;
    bool isDecimal = true;
    if (mark == DecimalMark::Point && isComma) isDecimal = digitsAfter(at) != 3;
    if (mark == DecimalMark::Comma && !isComma) isDecimal = digitsAfter(at) != 3;
    if (isDecimal) decimal = at;
  } else if (points + commas > 1 && (points == 0 || commas == 0)) {
    decimal = std::string::npos;  // 1,234,567 or 1.234.567: only grouping
  }

  // Every grouping mark is followed by exactly three digits: "12.3.4" is no amount.
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (IsDigit(digits[i]) || i == decimal) continue;
    // The count stops at the next mark, so in "1,234.56" the comma sees only 234.
    std::size_t run = 0;
    while (i + 1 + run < digits.size() && IsDigit(digits[i + 1 + run])) ++run;
    if (run != 3) return std::nullopt;
  }

  std::int64_t whole = 0;
  std::int64_t cents = 0;
  bool fraction = false;
  bool roundsUp = false;  // the first digit past the cents is 5 or more
  bool huge = false;
  int wholeDigits = 0;
  std::string wholeText;
  std::string fractionText;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    const char c = digits[i];
    if (!IsDigit(c)) {
      if (i == decimal) continue;
      if (i > decimal && decimal != std::string::npos) return std::nullopt;  // "1.23,4"
      continue;
    }
    const int value = c - '0';
    if (decimal == std::string::npos || i < decimal) {
      // Leading zeros are skipped so that they neither count towards the 15-digit limit nor show
      // up in exactText.
      if (whole == 0 && value == 0) continue;
      // Past 15 significant digits whole stops growing, which keeps it far from the int64 limit;
      // the clamp to HugeCents follows below.
      if (++wholeDigits > 15) huge = true;
      if (!huge) whole = whole * 10 + value;
      if (wholeText.size() < 20) wholeText += c;
    } else {
      // place 1 is tenths and place 2 hundredths, so "12.5" gives 50 cents. Later digits never
      // change cents; they only set the fraction and rounding flags.
      const std::size_t place = i - decimal;
      if (fractionText.size() < 20) fractionText += c;
      if (place == 1) cents += value * 10;
      else if (place == 2) cents += value;
      else if (value != 0) fraction = true;
      if (place == 3) roundsUp = value >= 5;
    }
  }
  AmountText amount;
  // whole is compared before it is multiplied, so whole * 100 cannot overflow.
  amount.cents = huge || whole > HugeCents / 100 ? HugeCents : whole * 100 + cents;
  amount.roundedCents = amount.cents;
  if (fraction && !huge && amount.cents < HugeCents) {
    // Rounding works on the size without its sign: "115.8371" gives cents 11583 and roundedCents
    // 11584, while "115.8331" keeps 11583 in both.
    if (roundsUp) ++amount.roundedCents;
    while (fractionText.size() > 2 && fractionText.back() == '0') fractionText.pop_back();
    amount.exactText = (wholeText.empty() ? std::string("0") : wholeText) + "." + fractionText;
  }
  // The sign comes last so that halves round away from zero: "-0.005" gives cents 0 and
  // roundedCents -1.
  if (negative) amount.cents = -amount.cents, amount.roundedCents = -amount.roundedCents;
  amount.fractionOfCent = fraction;
  return amount;
}

namespace {

// 1-12 for an English month name or its first three letters ("Feb", "FEB", "February",
// "Sept"), 0 otherwise.
int MonthNumber(std::string_view name) {
  static constexpr std::string_view Names[] = {"january", "february", "march",     "april",
                                               "may",     "june",     "july",      "august",
                                               "september", "october", "november", "december"};
  // Two letters would be ambiguous ("ju" fits June and July), and an empty name is a prefix of
  // January. Three letters already tell all twelve months apart.
  if (name.size() < 3) return 0;
  std::string lower;
  for (const char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower == "sept") return 9;
  for (int m = 0; m < 12; ++m) {
    if (Names[m].starts_with(lower)) return m + 1;
  }
  return 0;
}

// Without an apostrophe 80-99 fall in the 1900s and 00-79 in the 2000s: "12/31/85" is 1985, but
// "12/31'85" is 2085.
int TwoDigitYear(int year, bool apostrophe) {
  if (apostrophe) return 2000 + year;
  return year >= 80 ? 1900 + year : 2000 + year;
}

// "26 Feb 2024", "26-Feb-24", "26.Feb.2024", "Feb 26, 2024", "February 26 2024".
std::optional<DateText> ParseNamedMonthDate(std::string_view text) {
  std::string_view parts[3];
  std::size_t count = 0;
  std::size_t i = 0;
  while (i < text.size() && count < 4) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '-' || text[i] == '/' ||
                               text[i] == '.' || text[i] == ',' || text[i] == '\'')) {
      ++i;
    }
    if (i == text.size()) break;
    const std::size_t start = i;
    // A part ends where letters change to digits or back, so "26Feb2024" splits like "26 Feb 2024"
    // with no separator needed.
    const bool letters = std::isalpha(static_cast<unsigned char>(text[i])) != 0;
    while (i < text.size() && (letters ? std::isalpha(static_cast<unsigned char>(text[i])) != 0
                                       : IsDigit(text[i]))) {
      ++i;
    }
    if (i == start) return std::nullopt;  // a byte that is neither
    if (count == 3) return std::nullopt;
    parts[count++] = text.substr(start, i - start);
  }
  if (count != 3) return std::nullopt;
  // Testing the first character is enough, since a part is all letters or all digits. The limit of
  // four digits keeps value within an int.
  const auto number = [](std::string_view digits, int& value) {
    if (digits.empty() || digits.size() > 4 || !IsDigit(digits[0])) return false;
    value = 0;
    for (const char c : digits) value = value * 10 + (c - '0');
    return true;
  };
  // The middle part is tried as the month first; in "Feb 26, 2024" it is "26", which gives 0, so
  // the first part is tried and the middle one becomes the day.
  int month = MonthNumber(parts[1]);
  int day = 0;
  std::string_view dayText = parts[0];
  if (month == 0) {
    month = MonthNumber(parts[0]);
    dayText = parts[1];
  }
  int year = 0;
  if (month == 0 || !number(dayText, day) || dayText.size() > 2 || !number(parts[2], year)) {
    return std::nullopt;
  }
  if (parts[2].size() <= 2) year = TwoDigitYear(year, text.find('\'') != std::string_view::npos);
  else if (parts[2].size() == 3) return std::nullopt;
  DateText date;
  date.first = month;
  date.second = day;
  date.year = year;
  date.monthNamed = true;
  return date;
}

}  // namespace

// Only splits the text and does not check that the date exists; "99/99/2024" passes here and fails
// in ResolveDate.
std::optional<DateText> ParseDateText(std::string_view text) {
  text = Trim(text);
  if (text.empty() || text.size() > 40) return std::nullopt;
  if (std::any_of(text.begin(), text.end(),
                  [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; })) {
    // Letters need not mean a month: "2024-12-31T10:00" fails as a named date on its fourth part,
    // then is read by the numeric code below.
    if (const auto named = ParseNamedMonthDate(text)) return named;
  }
  // Eight digits in a row: YYYYMMDD, perhaps with a time behind it.
  std::size_t run = 0;
  while (run < text.size() && IsDigit(text[run])) ++run;
  DateText date;
  // Other run lengths with text behind them fall through and are refused by the four-digit limit
  // on a part.
  if (run >= 8 && (run == 8 || run == 12 || run == 14 || run == text.size())) {
    date.year = std::stoi(std::string(text.substr(0, 4)));
    date.first = std::stoi(std::string(text.substr(4, 2)));
    date.second = std::stoi(std::string(text.substr(6, 2)));
    date.yearFirst = true;
    return date;
  }

  int parts[3] = {};
  int partDigits[3] = {};
  bool apostrophe = false;
  bool dotAfterFirst = false;
  std::size_t i = 0;
  for (int part = 0; part < 3; ++part) {
    // Separators before the part (none before the first, blanks allowed as padding).
    bool separated = part == 0;
    while (i < text.size() && !IsDigit(text[i])) {
      const char c = text[i];
      if (c == '\'') apostrophe = part == 2;
      if (c == '.' && part == 1) dotAfterFirst = true;
      if (c != '/' && c != '-' && c != '.' && c != '\'' && c != ' ') return std::nullopt;
      if (c != ' ') separated = true;
      ++i;
    }
    // Blanks alone do not separate: "1/ 5'14" is a date, "1 5 2014" is not.
    if (!separated && part > 0) return std::nullopt;
    if (i == text.size()) return std::nullopt;
    while (i < text.size() && IsDigit(text[i])) {
      if (++partDigits[part] > 4) return std::nullopt;
      parts[part] = parts[part] * 10 + (text[i] - '0');
      ++i;
    }
  }
  // Anything after the date must be a time, set off by a blank or a 'T'.
  if (i < text.size() && text[i] != ' ' && text[i] != 'T') return std::nullopt;

  // A leading year fixes the order as month then day, even with dots, so dottedDayFirst stays
  // false for "2024.03.02".
  if (partDigits[0] == 4) {
    date.yearFirst = true;
    date.year = parts[0];
    date.first = parts[1];
    date.second = parts[2];
    return date;
  }
  date.first = parts[0];
  date.second = parts[1];
  date.year = partDigits[2] >= 3 ? parts[2] : TwoDigitYear(parts[2], apostrophe);
  date.dottedDayFirst = dotAfterFirst;
  return date;
}

// Votes only where the text is telling: "1.234,56" and "12,50" count for the comma, while "1,234"
// could be either and counts for neither.
void DecimalMarkVotes::Add(std::string_view text) {
  const std::size_t lastComma = text.rfind(',');
  const std::size_t lastPoint = text.rfind('.');
  const auto tail = [&text](std::size_t at) {
    std::size_t digits = 0;
    for (std::size_t k = at + 1; k < text.size() && IsDigit(text[k]); ++k) ++digits;
    return digits;
  };
  if (lastComma != std::string_view::npos && lastPoint != std::string_view::npos) {
    (lastComma > lastPoint ? m_comma : m_point) += 1;
  } else if (lastComma != std::string_view::npos && tail(lastComma) != 3) {
    ++m_comma;
  } else if (lastPoint != std::string_view::npos && tail(lastPoint) != 3) {
    ++m_point;
  }
}

DecimalMark DecimalMarkVotes::Decide(DecimalMark fallback) const {
  // A tie, including no votes at all, leaves the choice to the fallback.
  if (m_comma == m_point) return fallback;
  return m_comma > m_point ? DecimalMark::Comma : DecimalMark::Point;
}

DecimalMark DecideDecimalMark(const std::vector<std::string>& amounts, DecimalMark fallback) {
  DecimalMarkVotes votes;
  for (const std::string& amount : amounts) votes.Add(amount);
  return votes.Decide(fallback);
}

// The month is checked before DaysInMonth is called, so that function only gets 1-12.
bool IsCalendarDate(int year, int month, int day) {
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
         day <= DaysInMonth(year, month);
}

// The three outputs are written even when the result is false, so callers must go by the return
// value. For "12.31.2013" the day-first reading has month 31 and fails, and the second try gives
// 31 December.
bool ResolveDate(const DateText& date, bool dayFirst, int& year, int& month, int& day) {
  year = date.year;
  if (date.dottedDayFirst) {
    // Day-first unless only the other reading is a date.
    day = date.first, month = date.second;
    if (IsCalendarDate(year, month, day)) return true;
    month = date.first, day = date.second;
    return IsCalendarDate(year, month, day);
  }
  if (date.yearFirst || date.monthNamed || !dayFirst) {
    month = date.first;
    day = date.second;
  } else {
    day = date.first;
    month = date.second;
  }
  return IsCalendarDate(year, month, day);
}

// Dates whose order is already fixed count the same on both sides and do not sway the result. With
// 02/03/2024 and 15/03/2024, month-first makes one valid and day-first two, so day-first wins. An
// empty list is a tie.
bool DecideDayFirst(const std::vector<DateText>& dates, std::int32_t accountDateFormat) {
  std::size_t monthFirstValid = 0;
  std::size_t dayFirstValid = 0;
  for (const DateText& date : dates) {
    int y = 0, m = 0, d = 0;
    if (ResolveDate(date, false, y, m, d)) ++monthFirstValid;
    if (ResolveDate(date, true, y, m, d)) ++dayFirstValid;
  }
  if (dayFirstValid != monthFirstValid) return dayFirstValid > monthFirstValid;
  return accountDateFormat == static_cast<std::int32_t>(DateFormat::DayMonthYear) ||
         accountDateFormat == static_cast<std::int32_t>(DateFormat::YearDayMonth);
}

// Expects a date that IsCalendarDate accepts; it checks nothing itself.
std::int64_t DayNumber(int year, int month, int day) {
  // Days from civil date, proleptic Gregorian calendar.
  const std::int64_t y = static_cast<std::int64_t>(year) - (month <= 2 ? 1 : 0);
  // Years here start in March, which puts the leap day last. Subtracting 399 makes the division
  // round down for negative years.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t mp = (month + 9) % 12;
  // (153 * mp + 2) / 5 is the number of days before month mp, counted from March as 0: April has
  // mp 1 and gives 31.
  const std::int64_t doy = (153 * mp + 2) / 5 + day - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era of 400 years has 146097 days. For 1 January 1970, y is 1969, era 4 and doe 135080;
  // 584388 + 135080 - 719468 is 0.
  return era * 146097 + doe - 719468;
}

}  // namespace tallyfold::bank

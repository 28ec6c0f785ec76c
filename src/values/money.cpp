#include "values/money.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

namespace tallyfold::money {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Keeps digits and '.', and a '-' in the first position when the sign is allowed.
void KeepAmountChars(std::string& buffer, bool keepLeadingMinus) {
  std::string kept;
  kept.reserve(buffer.size());
  for (std::size_t i = 0; i < buffer.size(); ++i) {
    const char c = buffer[i];
    if (IsDigit(c) || c == '.' || (keepLeadingMinus && i == 0 && c == '-')) kept.push_back(c);
  }
  buffer = std::move(kept);
}

void InsertCommaAt(std::string& text, std::size_t position) { text.insert(position, 1, ','); }

// The number atof reads from a cleaned text has a digit other than 0 past its second decimal:
// taking it would round the amount without a word.
bool HasFractionOfACent(std::string_view cleaned) {
  const std::size_t point = cleaned.find('.');
  if (point == std::string_view::npos) return false;
  for (std::size_t i = point + 1; i < cleaned.size() && IsDigit(cleaned[i]); ++i) {
    if (i > point + 2 && cleaned[i] != '0') return true;
  }
  return false;
}

}  // namespace

std::string FormatAmount(double value) {
  // Fixed notation with two decimals is exact and correctly rounded in the standard library,
  // which the old Windows C runtime's printf is not.
  char buffer[std::numeric_limits<double>::max_exponent10 + 32];
  const auto result = std::to_chars(std::begin(buffer), std::end(buffer), value,
                                    std::chars_format::fixed, 2);
  return std::string(buffer, result.ptr);
}

std::string& AddThousandsSeparators(std::string& text) {
  const bool negative = !text.empty() && text[0] == '-';
  std::size_t n = text.size();
  if ((!negative && n > 6) || (negative && n > 7)) InsertCommaAt(text, n - 6);
  n = text.size();
  if ((!negative && n > 10) || (negative && n > 11)) InsertCommaAt(text, n - 10);
  return text;
}

std::string FormatBalance(double value) {
  if (value > MaxDisplayBalance) return "*******.**";
  if (value < -MaxDisplayBalance) return "-*******.**";
  return FormatAmount(value);
}

std::string DisplayAmount(double value) {
  if (value == 0.0) return {};
  std::string text = FormatAmount(value);
  return AddThousandsSeparators(text);
}

std::string DisplayBalance(double value) {
  std::string text = FormatBalance(value);
  return AddThousandsSeparators(text);
}

bool HasBadRegisterChars(std::string_view text) {
  for (char c : text) {
    if (!IsDigit(c) && c != '.' && c != ',' && c != ' ') return true;
  }
  return false;
}

bool HasBadDialogChars(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (IsDigit(c) || c == '.' || c == ',') continue;
    if (c == '-' && i == 0) continue;
    return true;
  }
  return false;
}

bool NormalizeRegisterAmount(std::string& buffer) {
  KeepAmountChars(buffer, false);
  return ReadAmount(buffer) > MaxRegisterAmount || HasFractionOfACent(buffer);
}

bool NormalizeStartingBalance(std::string& buffer) {
  KeepAmountChars(buffer, true);
  const double value = ReadAmount(buffer);
  return value > MaxRegisterAmount || value < MinStartingBalance;
}

bool NormalizeStatementBalance(std::string& buffer) {
  KeepAmountChars(buffer, true);
  const double value = ReadAmount(buffer);
  return value > MaxDisplayBalance || value < -MaxDisplayBalance;
}

double ReadAmount(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // from_chars reads the same longest numeric prefix as atof, correctly rounded on every
  // platform; it takes no sign of its own here so that "-" and "+" behave alike.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) return 0.0;
  double value = 0.0;
  const char* first = text.data() + i;
  const auto result = std::from_chars(first, text.data() + text.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    // atof gives HUGE_VAL for an overflow and a zero for an underflow.
    std::size_t digitsBeforeExponent = 0;
    for (const char* p = first; p < result.ptr && (IsDigit(*p) || *p == '.'); ++p) {
      if (*p != '0' && *p != '.') ++digitsBeforeExponent;
    }
    const char* e = first;
    while (e < result.ptr && *e != 'e' && *e != 'E') ++e;
    const bool negativeExponent = e + 1 < result.ptr && e[1] == '-';
    value = (negativeExponent || digitsBeforeExponent == 0)
                ? 0.0
                : std::numeric_limits<double>::infinity();
  } else if (result.ec != std::errc()) {
    value = 0.0;
  }
  // A zero is always a positive zero: "-", "-." or "-0" must never reach a file, or a
  // display, as -0.00.
  if (value == 0.0) return 0.0;
  return negative ? -value : value;
}

bool ReadRegisterAmount(std::string_view text, double& value) {
  std::string buffer(text.substr(0, RegisterAmountChars));
  if (HasBadRegisterChars(buffer) || NormalizeRegisterAmount(buffer)) return false;
  value = ReadAmount(buffer);
  return true;
}

bool ReadStartingBalance(std::string_view text, double& value) {
  std::string buffer(text.substr(0, StartingBalanceChars));
  if (HasBadDialogChars(buffer) || NormalizeStartingBalance(buffer)) return false;
  value = ReadAmount(buffer);
  return true;
}

bool ReadStatementBalance(std::string_view text, double& value) {
  std::string buffer(text.substr(0, StatementBalanceChars));
  if (HasBadDialogChars(buffer) || NormalizeStatementBalance(buffer)) return false;
  value = ReadAmount(buffer);
  return true;
}

}  // namespace tallyfold::money

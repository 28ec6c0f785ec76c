// The register's columns as the terminal shows them: their names, the gap between them and
// the rule for control characters in a text.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "register/row_texts.h"

namespace tallyfold::cli {

inline constexpr std::array<std::string_view, FieldsPerRow> ColumnNames = {
    "R", "Date", "Num", "Transaction Description", "Payment", "Deposit", "Balance"};

inline constexpr std::string_view ColumnGap = "  ";

inline bool IsAmountColumn(std::size_t field) { return field >= PaymentField; }

// A damaged file may hold tabs or line breaks in a text field; they print as blanks so that
// every row stays one line and, in tab-separated form, seven fields.
inline std::string PrintableField(std::string_view text) {
  std::string printable(text);
  std::replace_if(
      printable.begin(), printable.end(),
      [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == '\x7f'; }, ' ');
  return printable;
}

}  // namespace tallyfold::cli

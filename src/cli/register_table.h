// The register's columns as the terminal shows them: their names, the gap between them and
// the rule for control characters in a text.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "register/row_texts.h"

namespace tallyfold::cli {

inline constexpr std::array<std::string_view, FieldsPerRow> ColumnNames = {
    "R", "Date", "Num", "Transaction Description", "Payment", "Deposit", "Balance"};

inline constexpr std::string_view ColumnGap = "  ";

inline bool IsAmountColumn(std::size_t field) { return field >= PaymentField; }

// The rows as a table for reading: each column as wide as its widest text, ColumnGap between
// columns, the columns for which rightAligned(column) holds padded on the left, and no blanks
// at the end of a line.
template <std::size_t Columns, typename RightAligned>
std::string AlignedTable(const std::vector<std::array<std::string, Columns>>& rows,
                         RightAligned rightAligned) {
  std::array<std::size_t, Columns> widths{};
  for (const auto& row : rows) {
    for (std::size_t c = 0; c < Columns; ++c) widths[c] = std::max(widths[c], row[c].size());
  }
  std::string text;
  for (const auto& row : rows) {
    std::string line;
    for (std::size_t c = 0; c < Columns; ++c) {
      if (c != 0) line += ColumnGap;
      const std::string padding(widths[c] - row[c].size(), ' ');
      line += rightAligned(c) ? padding + row[c] : row[c] + padding;
    }
    line.erase(line.find_last_not_of(' ') + 1);
    text += line + '\n';
  }
  return text;
}

}  // namespace tallyfold::cli

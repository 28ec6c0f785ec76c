// The register rows as text for the terminal: aligned columns under a heading, or one line of
// seven tab-separated fields per row for scripts.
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

// A damaged file may hold tabs or line breaks in a text field; they print as blanks so that
// every row stays one line and, in tab-separated form, seven fields.
inline std::string PrintableField(std::string_view text) {
  std::string printable(text);
  std::replace_if(
      printable.begin(), printable.end(),
      [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == '\x7f'; }, ' ');
  return printable;
}

inline std::string FormatColumns(const std::vector<RowTexts>& rows) {
  std::vector<RowTexts> printable;
  printable.reserve(rows.size());
  for (const RowTexts& row : rows) {
    RowTexts& texts = printable.emplace_back();
    std::transform(row.begin(), row.end(), texts.begin(), PrintableField);
  }

  std::array<std::size_t, FieldsPerRow> widths{};
  for (std::size_t field = 0; field < FieldsPerRow; ++field) {
    widths[field] = ColumnNames[field].size();
    for (const RowTexts& row : printable) widths[field] = std::max(widths[field], row[field].size());
  }

  auto line = [&widths](const auto& texts) {
    std::string text;
    for (std::size_t field = 0; field < FieldsPerRow; ++field) {
      if (field != 0) text += ColumnGap;
      const std::string_view value = texts[field];
      const std::string padding(widths[field] - value.size(), ' ');
      text += IsAmountColumn(field) ? padding + std::string(value) : std::string(value) + padding;
    }
    text.erase(text.find_last_not_of(' ') + 1);
    return text + '\n';
  };

  std::string table = line(ColumnNames);
  for (const RowTexts& row : printable) table += line(row);
  return table;
}

inline std::string FormatTabSeparated(const std::vector<RowTexts>& rows) {
  std::string text;
  for (const RowTexts& row : rows) {
    for (std::size_t field = 0; field < FieldsPerRow; ++field) {
      if (field != 0) text += '\t';
      text += PrintableField(row[field]);
    }
    text += '\n';
  }
  return text;
}

}  // namespace tallyfold::cli

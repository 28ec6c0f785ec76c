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

}  // namespace tallyfold::cli

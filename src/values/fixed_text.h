// Text fields of the stored records: fixed-size byte arrays holding NUL-terminated text.
// Reading stops at the array's end even when a damaged file left no terminator.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace tallyfold {

template <std::size_t N>
std::string_view FieldText(const char (&field)[N]) {
  std::size_t length = 0;
  while (length < N && field[length] != '\0') ++length;
  return std::string_view(field, length);
}

// Stores at most N-1 characters and zero-fills the rest, so saved files carry no stale bytes.
template <std::size_t N>
void SetFieldText(char (&field)[N], std::string_view text) {
  const std::size_t length = text.size() < N - 1 ? text.size() : N - 1;
  std::memset(field, 0, N);
  std::memcpy(field, text.data(), length);
}

// A damaged file may hold tabs or line breaks in a text field; they print as blanks so that
// every row of a listing stays one line and keeps its tab-separated fields.
inline std::string PrintableField(std::string_view text) {
  std::string printable(text);
  std::replace_if(
      printable.begin(), printable.end(),
      [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == '\x7f'; }, ' ');
  return printable;
}

}  // namespace tallyfold

// The version text the tests expect, formed here from the project version the build was
// configured with (CMakeLists.txt's project(... VERSION x.y[.z])), independently of the
// program's own text: MAJOR.MINOR with the minor number in two digits, then .PATCH when it is
// not 0. "1.5" gives "1.05".
#pragma once

#include <charconv>
#include <string>
#include <string_view>

#ifndef TALLYFOLD_TEST_PROJECT_VERSION
#error "TALLYFOLD_TEST_PROJECT_VERSION is defined by tests/CMakeLists.txt"
#endif

namespace tallyfold::testing {

inline std::string ExpectedVersionText() {
  std::string_view rest = TALLYFOLD_TEST_PROJECT_VERSION;
  int numbers[3] = {0, 0, 0};
  for (int& number : numbers) {
    if (rest.empty()) break;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), number);
    rest.remove_prefix(static_cast<std::size_t>(end - rest.data()));
    if (!rest.empty() && rest.front() == '.') rest.remove_prefix(1);
  }
  std::string text = std::to_string(numbers[0]) + (numbers[1] < 10 ? ".0" : ".") +
                     std::to_string(numbers[1]);
  if (numbers[2] != 0) text += "." + std::to_string(numbers[2]);
  return text;
}

inline std::u16string ExpectedVersionText16() {
  const std::string text = ExpectedVersionText();
  return std::u16string(text.begin(), text.end());
}

}  // namespace tallyfold::testing

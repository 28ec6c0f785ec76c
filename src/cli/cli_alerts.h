// The Alerts port of tallyfold-cli: every message box the core would show becomes one line on
// standard error, so scripts can read it and people see it in full.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "ports/alerts.h"

namespace tallyfold::cli {

inline constexpr std::string_view ProgramPrefix = "tallyfold-cli: ";

// The text on one line: each run of blanks that holds a line break becomes a single blank, and
// blanks at either end go.
std::string OneLine(std::string_view text);

// "tallyfold-cli: " and the text on one line, then a line break.
void PrintError(std::ostream& err, std::string_view text);

class CliAlerts final : public Alerts {
 public:
  explicit CliAlerts(std::ostream& err) : m_err(err) {}

  // Prints the text and answers OK: there is nobody to ask.
  AlertResult Show(const Alert& alert) override;
  void Beep() override {}

  int shownCount() const { return m_shown; }

 private:
  std::ostream& m_err;
  int m_shown = 0;
};

}  // namespace tallyfold::cli

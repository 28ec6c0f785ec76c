// The Alerts port of tallyfold-cli: each message box becomes a single line on standard
// error, its line breaks joined with blanks.
#include "cli/cli_alerts.h"

namespace tallyfold::cli {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

std::string OneLine(std::string_view text) {
  std::string line;
  line.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    if (!IsBlank(text[i])) {
      line.push_back(text[i++]);
      continue;
    }
    const std::size_t start = i;
    bool breaks = false;
    for (; i < text.size() && IsBlank(text[i]); ++i) {
      if (text[i] == '\n' || text[i] == '\r') breaks = true;
    }
    if (breaks) {
      line.push_back(' ');
    } else {
      line.append(text.substr(start, i - start));
    }
  }
  const auto first = line.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return line.substr(first, line.find_last_not_of(' ') - first + 1);
}

void PrintError(std::ostream& err, std::string_view text) {
  err << ProgramPrefix << OneLine(text) << '\n';
  err.flush();
}

AlertResult CliAlerts::Show(const Alert& alert) {
  ++m_shown;
  PrintError(m_err, alert.text);
  return AlertResult::Ok;
}

}  // namespace tallyfold::cli

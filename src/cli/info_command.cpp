/*
 * Prints the fields of an account's information sheet, each after its label. ShowAccountInfo
 * derives the sheet's path from the account's, sorts out a wrong path and a missing sheet, then
 * reads all fields before PrintField writes the first, so a failed read leaves out untouched.
 */
#include "cli/info_command.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "cli/cli_alerts.h"
#include "cli/path_checks.h"
#include "store/data_file.h"
#include "store/account_info.h"
#include "store/serializer.h"
#include "store/store_exceptions.h"

namespace tallyfold::cli {
namespace {

// Keeps an exception's description instead of logging it.
class TextReporter final : public ErrorReporter {
 public:
  // Appends, so that a report written in several calls is kept whole; the number is ignored.
  void Write(const std::string& line, int) override { text += line; }
  std::string text;
};

// The widest label sets the column, which also keeps the subtraction in PrintField from going
// below zero.
std::size_t LabelWidth() {
  std::size_t width = 0;
  for (const char* label : AccountInfoLabels) width = std::max(width, std::string(label).size());
  return width;
}

// A multi-line field keeps its lines, the later ones under the first.
void PrintField(std::ostream& out, const std::string& label, const std::string& value,
                std::size_t width) {
  // With a width of 10, a label of 4 characters gets 7 spaces and the value starts after 11.
  out << label << std::string(width - label.size() + 1, ' ');
  std::size_t start = 0;
  for (;;) {
    // The line end is written before the test for a further line, so an empty value still ends its
    // label's line.
    std::size_t end = value.find('\n', start);
    std::string line = value.substr(start, end == std::string::npos ? std::string::npos
                                                                    : end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out << line << '\n';
    if (end == std::string::npos) break;
    out << std::string(width + 1, ' ');
    start = end + 1;
  }
}

}  // namespace

int ShowAccountInfo(const std::string& accountPath, const Io& io) {
  const std::string infoPath = InfoFilePath(accountPath);
  if (const std::string problem = PathProblem(io.files, infoPath, ExpectedFile::InformationSheet);
      !problem.empty()) {
    PrintError(io.err, problem);
    return ExitError;
  }
  if (io.files.KindOf(infoPath) == platform::PathKind::NotFound) {
    // An account whose sheet was never filled in has none: an answer, not a fault. Without
    // the account either, there is nothing to answer about.
    if (io.files.KindOf(accountPath) == platform::PathKind::NotFound) {
      PrintError(io.err, FormatUnableToOpen(accountPath));
      return ExitError;
    }
    // The format's length counts the two characters of %s, which the path replaces, so the text
    // and its closing null fit.
    std::vector<char> text(std::strlen(NoInformationSheetFormat) + accountPath.size() + 1);
    std::snprintf(text.data(), text.size(), NoInformationSheetFormat, accountPath.c_str());
    PrintError(io.err, text.data());
    return ExitNegative;
  }
  AccountInfoFields fields;
  try {
    // Built inside the try block, so a failure to open the sheet is reported like a failure to
    // read it.
    Deserializer reader(io.files, infoPath);
    AccountInfoFile(io.files, fields).Deserialize(reader);
  } catch (const ExceptionBase& problem) {
    TextReporter reporter;
    problem.Report(reporter);
    PrintError(io.err, "cannot read the account information " + infoPath + ": " + reporter.text);
    return ExitError;
  }
  const std::size_t width = LabelWidth();
  // Labels and fields share one index, so their orders must agree.
  for (std::size_t i = 0; i < AccountInfoFieldCount; ++i) {
    PrintField(io.out, AccountInfoLabels[i], fields[i], width);
  }
  return ExitSuccess;
}

}  // namespace tallyfold::cli

/*
 * Turns the text of options shared by several commands into checked values. ReadDateFormat and
 * CheckRangePair hand a problem back as text, empty when there is none, for the command to pass
 * on; ReadRangeOptions prints its own message and answers with a bool.
 */
#include "cli/option_values.h"

#include "cli/cli_alerts.h"

namespace tallyfold::cli {

int UsageError(const Io& io, std::string_view command, const std::string& problem) {
  std::string hint = "tallyfold-cli ";
  if (!command.empty()) hint.append(command).append(" ");
  PrintError(io.err, problem + "; try \"" + hint + "--help\"");
  return ExitError;
}

std::string ReadDateFormat(const ParsedArguments& args, std::int32_t& format) {
  const std::string* value = args.Value(DateFormatOption.name);
  format = 0;
  if (value == nullptr) return {};
  // The size test comes first, so an empty value never has a first character read and "01" is
  // refused; "2" gives '2' - '0' = 2.
  if (value->size() == 1 && (*value)[0] >= '0' && (*value)[0] <= '3') {
    format = (*value)[0] - '0';
    return {};
  }
  return "--date-format must be 0, 1, 2 or 3, not \"" + *value + "\"";
}

std::string CheckRangePair(const ParsedArguments& args) {
  if (args.Has(FromOption.name) != args.Has(ToOption.name)) return "--from and --to go together";
  return {};
}

bool ReadRangeOptions(const ParsedArguments& args, DateConverter& dates, ExportRange& range,
                      std::ostream& err) {
  const std::string* from = args.Value(FromOption.name);
  const std::string* to = args.Value(ToOption.name);
  // Half a pair counts as no range here, which is why CheckRangePair has to run first.
  if (from == nullptr || to == nullptr) return true;
  switch (ReadRangeEntry(range, *from, *to, dates)) {
    case RangeEntryError::InvalidFrom:
      PrintError(err, dates.DateErrorText(DateErrorKind::RangeFrom));
      return false;
    case RangeEntryError::InvalidTo:
      PrintError(err, dates.DateErrorText(DateErrorKind::RangeTo));
      return false;
    case RangeEntryError::FromAfterTo:
      PrintError(err, RangeOrderMessage);
      return false;
    case RangeEntryError::None:
      break;
  }
  range.mode = RangeFromTo;
  return true;
}

}  // namespace tallyfold::cli

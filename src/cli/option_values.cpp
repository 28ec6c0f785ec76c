/*
 * Turns the shared date options into checked values. ReadDateFormat hands its problem back as text
 * for the caller to print, while ReadRangeOptions prints its own message and returns false.
 */
#include "cli/option_values.h"

#include "cli/cli_alerts.h"

namespace tallyfold::cli {

std::string ReadDateFormat(const ParsedArguments& args, std::int32_t& format) {
  const std::string* value = args.Value("--date-format");
  format = 0;
  if (value == nullptr) return {};
  if (value->size() == 1 && (*value)[0] >= '0' && (*value)[0] <= '3') {
    format = (*value)[0] - '0';
    return {};
  }
  return "--date-format must be 0, 1, 2 or 3, not \"" + *value + "\"";
}

bool ReadRangeOptions(const ParsedArguments& args, DateConverter& dates, ExportRange& range,
                      std::ostream& err) {
  const std::string* from = args.Value("--from");
  const std::string* to = args.Value("--to");
  if (from == nullptr || to == nullptr) return true;
  // Starting from InvalidFrom lets an overlong --from skip ReadRangeEntry and still get its
  // message.
  RangeEntryError error = RangeEntryError::InvalidFrom;
  if (from->size() <= RangeDateChars) {
    error = ReadRangeEntry(range, *from, *to, dates);
    // A bad --from is reported first; otherwise an overlong --to replaces whatever ReadRangeEntry
    // found, even success or a wrong order.
    if (error != RangeEntryError::InvalidFrom && to->size() > RangeDateChars) {
      error = RangeEntryError::InvalidTo;
    }
  }
  switch (error) {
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
  // Set only once both dates have passed.
  range.mode = RangeFromTo;
  return true;
}

}  // namespace tallyfold::cli

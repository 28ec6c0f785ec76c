// The values of the options several commands share, read and checked in one place.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "features/export_range.h"
#include "values/dates.h"

namespace tallyfold::cli {

// The options several commands take, spelled once.
inline constexpr KnownOption DateFormatOption = {"--date-format", "", true};
inline constexpr KnownOption FromOption = {"--from", "", true};
inline constexpr KnownOption ToOption = {"--to", "", true};
// Every command reads an account, so every command takes the password option.
inline constexpr KnownOption PasswordOption = {"--password-stdin", "", false};

// The help line of --date-format's values, for the commands' usage texts.
#define TALLYFOLD_CLI_DATE_FORMATS "0 MM/DD/YY (the default), 1 DD/MM/YY, 2 YY/MM/DD, 3 YY/DD/MM"

// Tells a problem with the command line and where the help is ("; try \"tallyfold-cli
// COMMAND --help\"", without COMMAND when it is empty). Returns ExitError.
int UsageError(const Io& io, std::string_view command, const std::string& problem);

// --date-format 0-3 (0 when absent); the problem with the value, empty when it is fine.
std::string ReadDateFormat(const ParsedArguments& args, std::int32_t& format);

// The problem when only one of --from and --to is given, empty otherwise.
std::string CheckRangePair(const ParsedArguments& args);

// --from and --to, checked as the range dialog checks them (in dates' format, by
// ReadRangeEntry). False after the dialog's message on err; range is left as All when neither
// option is given. Both or neither must be given (CheckRangePair, which the caller makes).
bool ReadRangeOptions(const ParsedArguments& args, DateConverter& dates, ExportRange& range,
                      std::ostream& err);

}  // namespace tallyfold::cli

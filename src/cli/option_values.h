// The values of the options several commands share, read and checked in one place.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "cli/arguments.h"
#include "features/export_range.h"
#include "values/dates.h"

namespace tallyfold::cli {

// --date-format 0-3 (0 when absent); the problem with the value, empty when it is fine.
std::string ReadDateFormat(const ParsedArguments& args, std::int32_t& format);

// --from and --to, checked as the range dialog checks them (in dates' format). Its fields
// hold eight characters; a longer word is refused rather than cut, which would read as some
// other date ("12/15/2013" as 12/15/20). False after the dialog's message on err; range is
// left as All when neither option is given. Both or neither must be given (the caller checks).
bool ReadRangeOptions(const ParsedArguments& args, DateConverter& dates, ExportRange& range,
                      std::ostream& err);

}  // namespace tallyfold::cli

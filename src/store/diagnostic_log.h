// The diagnostic log: printf-style trace lines for developers. Logging is off unless a log
// sink has been started; in normal use every call returns at once.
#pragma once

#include <functional>
#include <string>

namespace tallyfold {

#if defined(__GNUC__)
#define TALLYFOLD_PRINTF(format_index, first_arg) \
  __attribute__((format(printf, format_index, first_arg)))
#else
#define TALLYFOLD_PRINTF(format_index, first_arg)
#endif

// Receives each formatted line; returns false when the line could not be written.
using LogSink = std::function<bool(const std::string& line)>;

// Returns 1 when logging is off or the line was written, 0 when it could not be written.
int WriteLog(const char* format, ...) TALLYFOLD_PRINTF(1, 2);

// Routes WriteLog lines to a sink (an empty sink turns logging off again).
void SetLogSink(LogSink sink);
bool IsLogging();

}  // namespace tallyfold

// The diagnostic log: printf-style trace lines for developers, appended to Log.txt in the
// program folder with the tenths of a second since logging started. Logging is off unless
// StartLog has run; in normal use every WriteLog call returns at once.
#pragma once

#include <functional>
#include <string>

#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/system_errors.h"
#include "ports/alerts.h"

namespace tallyfold {

class CommandLine;

#if defined(__GNUC__)
#define TALLYFOLD_PRINTF(format_index, first_arg) \
  __attribute__((format(printf, format_index, first_arg)))
#else
#define TALLYFOLD_PRINTF(format_index, first_arg)
#endif

// Where StartLog first proves it can create a log file, before it moves to the program folder.
inline constexpr const char* DefaultLogPath = "C:\\Tallyfold\\Log.txt";
inline constexpr const char* LogFileName = "Log.txt";
inline constexpr const char* ErrorReportCaption = "Windows SDK Error Report";

// Returns 1 when logging is off or the line was written, 0 when it could not be written.
int WriteLog(const char* format, ...) TALLYFOLD_PRINTF(1, 2);

// Switches logging on for the rest of the run; 1 on success, 0 when the log cannot be made.
// The probe path must be creatable first (DefaultLogPath unless a test gives its own).
int StartLog(platform::FileSystem& files, const platform::Clock& clock,
             const CommandLine& commandLine, const std::string& probePath = DefaultLogPath);

// The text of the calling thread's last system error, to the log or in a message box.
void LogLastError(platform::SystemErrors& errors);
void ShowLastErrorReport(platform::SystemErrors& errors, Alerts& alerts);
void ClearLastError(platform::SystemErrors& errors);

// Receives each formatted line (without its time prefix); returns false when it was lost.
using LogSink = std::function<bool(const std::string& line)>;
// Routes WriteLog lines to a sink instead of the file (tests); an empty sink turns logging off.
void SetLogSink(LogSink sink);
bool IsLogging();

// The line prefix for an elapsed time in tenths of a second: "%0.4i:\t".
std::string LogPrefix(int tenths);

}  // namespace tallyfold

/*
 * Formats trace lines and passes them to a single process-wide sink, which is empty until logging
 * is switched on. StartLog installs a sink that appends to a log file, and SetLogSink can replace
 * it with any other. The error functions at the end report the last system error, either through
 * WriteLog or in a message box.
 */
#include "store/diagnostic_log.h"

#include <cstdarg>
#include <memory>
#include <cstdio>
#include <ctime>
#include <vector>

#include "store/data_locations.h"

namespace tallyfold {
namespace {

// Built on first use, so it is ready even for a call made while other static objects are being
// constructed.
LogSink& Sink() {
  static LogSink sink;
  return sink;
}

std::string FormatV(const char* format, va_list args) {
  // The arguments are walked twice, first to measure and then to write, and a va_list cannot be
  // reused after the first pass. "error %i" with 206 measures 9 characters and gets a buffer of
  // 10.
  va_list measure;
  va_copy(measure, args);
  const int length = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  if (length <= 0) return {};
  std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
  std::vsnprintf(buffer.data(), buffer.size(), format, args);
  return std::string(buffer.data(), static_cast<std::size_t>(length));
}

// The log is a text file: every line break is stored as CR LF, on every platform.
std::string WithCrLf(const std::string& text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// Appends one line to the log file; the file is opened and closed for every line, so what
// was logged is on disk even if the program then crashes.
class LogFile {
 public:
  LogFile(platform::FileSystem& files, const platform::Clock& clock, std::string path,
          std::int32_t timeBase)
      : m_files(files), m_clock(clock), m_path(std::move(path)), m_timeBase(timeBase) {}

  bool Append(const std::string& text) const {
    // Tenths of a second since the time base: with a base of 100, a clock at 12,345 ms gives 123 -
    // 100 = 23.
    const auto tenths = static_cast<std::int32_t>(m_clock.Milliseconds() / 100) - m_timeBase;
    // OpenAlways creates a missing file and keeps the content of an existing one, so the seek to
    // the end must come before the write.
    auto file = m_files.Open(m_path, platform::FileAccess::ReadWrite,
                             platform::FileShare::ShareRead, platform::FileDisposition::OpenAlways);
    if (file == nullptr) return false;
    std::int64_t end = 0;
    const std::string line = WithCrLf(LogPrefix(tenths) + text + "\n");
    const bool written = file->Seek(0, platform::SeekOrigin::End, end) &&
                         file->Write(line.data(), line.size());
    // Close stands first so that it runs even when the write failed.
    return file->Close() && written;
  }

 private:
  platform::FileSystem& m_files;
  const platform::Clock& m_clock;
  std::string m_path;
  std::int32_t m_timeBase;
};

}  // namespace

// 23 becomes "0023:" and a tab; 12345 keeps all five digits.
std::string LogPrefix(int tenths) {
  char prefix[32];
  std::snprintf(prefix, sizeof prefix, "%.4i:\t", tenths);  // at least four digits
  return prefix;
}

int WriteLog(const char* format, ...) {
  LogSink& sink = Sink();
  // With logging off, the call returns before any formatting is done.
  if (!sink) return 1;
  va_list args;
  va_start(args, format);
  const std::string text = FormatV(format, args);
  va_end(args);
  return sink(text) ? 1 : 0;
}

void SetLogSink(LogSink sink) { Sink() = std::move(sink); }

bool IsLogging() { return static_cast<bool>(Sink()); }

int StartLog(platform::FileSystem& files, const platform::Clock& clock,
             const CommandLine& commandLine, const std::string& probePath) {
  // Logging starts only where a log file can be created at all.
  auto probe = files.Open(probePath, platform::FileAccess::ReadWrite,
                          platform::FileShare::ShareRead, platform::FileDisposition::CreateAlways);
  if (probe == nullptr) return 0;
  probe->Close();

  const std::string folder = commandLine.ProgramFolder();
  WriteLog("LOGFILE GetProgramDirectory %s ", folder.c_str());
  const std::string path = folder + platform::PathSeparator + LogFileName;
  // Leaving here keeps the current sink in place.
  if (path.size() > PathBufferChars) return 0;

  const auto timeBase = static_cast<std::int32_t>(clock.Milliseconds() / 100);
  auto file = std::make_shared<LogFile>(files, clock, path, timeBase);
  // The sink shares ownership of the LogFile, which lives as long as a copy of the sink does. The
  // LogFile holds only references to the file system and the clock, so both must outlive it.
  SetLogSink([file](const std::string& line) { return file->Append(line); });

  const std::time_t now = std::time(nullptr);
  const char* when = std::ctime(&now);
  // The text from ctime ends in a line break of its own, so a blank line follows the date; the
  // fallback supplies the same break.
  WriteLog("Log file for Checkbook: %s\nTime Message", when != nullptr ? when : "\n");
  return 1;
}

void LogLastError(platform::SystemErrors& errors) {
  // The code is fetched before any WriteLog call, whose own file operations could change the
  // system's last error.
  const std::uint32_t code = errors.LastErrorCode();
  if (code == 0) {
    WriteLog("No error");
    return;
  }
  const std::string text = errors.ErrorText(code, true);
  if (text.empty()) {
    WriteLog("Unknown error");
  } else {
    WriteLog("LogLastError: %s", text.c_str());
  }
}

// The message box counterpart of LogLastError. The error icon appears only for a nonzero code,
// including one that has no text.
void ShowLastErrorReport(platform::SystemErrors& errors, Alerts& alerts) {
  const std::uint32_t code = errors.LastErrorCode();
  if (code == 0) {
    alerts.Show({"No error", ErrorReportCaption, AlertButtons::Ok, AlertIcon::None,
                 AlertOwner::NoOwner()});
    return;
  }
  const std::string text = errors.ErrorText(code, false);
  alerts.Show({text.empty() ? "Unknown error" : text, ErrorReportCaption, AlertButtons::Ok,
               AlertIcon::Error, AlertOwner::NoOwner()});
}

void ClearLastError(platform::SystemErrors& errors) { errors.ClearLastError(); }

}  // namespace tallyfold

#include "store/diagnostic_log.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace tallyfold {
namespace {

LogSink& Sink() {
  static LogSink sink;
  return sink;
}

}  // namespace

int WriteLog(const char* format, ...) {
  LogSink& sink = Sink();
  if (!sink) return 1;
  va_list args;
  va_start(args, format);
  va_list measure;
  va_copy(measure, args);
  const int length = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  std::string line;
  if (length > 0) {
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    line.assign(buffer.data(), static_cast<std::size_t>(length));
  }
  va_end(args);
  return sink(line) ? 1 : 0;
}

void SetLogSink(LogSink sink) { Sink() = std::move(sink); }

bool IsLogging() { return static_cast<bool>(Sink()); }

}  // namespace tallyfold

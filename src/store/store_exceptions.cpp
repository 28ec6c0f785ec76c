/*
 * Turns the integer code an exception carries into two reports, a header naming the failing class
 * and then a message, and passes reports on to the diagnostic log. Each Report override hands its
 * own table to one shared template, where the code is the index of the message, so the order of a
 * table's entries is fixed by the codes in use.
 */
#include "store/store_exceptions.h"

#include "store/diagnostic_log.h"

namespace tallyfold {
namespace {

template <std::size_t N>
void ReportByCode(ErrorReporter& reporter, const char* header, const char* const (&messages)[N],
                  const char* unknown, std::int32_t code) {
  reporter.Write(header, ErrorReporter::Plain);
  // N comes from the table itself, so the bound moves with its length: for the two
  // AcctInfoMessages, codes 0 and 1 pick a message, while 2 or -1 gives the unknown text.
  const bool known = code >= 0 && static_cast<std::size_t>(code) < N;
  reporter.Write(known ? messages[code] : unknown, ErrorReporter::Plain);
}

constexpr const char* SerializerMessages[] = {
    "Serializer: File not found.",
    "Serializer: WriteFile was not successful.",
    "Serializer: Number of bytes written not correct.",
};

constexpr const char* DeSerializerMessages[] = {
    "DeSerializer: File not found.",
    "DeSerializer: Invalid file size.",
    "DeSerializer: ReadFile not successful.",
    "DeSerializer: Number of bytes read is not correct.",
    "DeSerializer: Boolean value read is corrupted.",
};

constexpr const char* AcctInfoMessages[] = {
    "Initialization: Version type is incorrect.",
    "Initialization: Version number is incorrect.",
};

}  // namespace

void LogErrorReporter::Write(const std::string& text, int severity) {
  switch (severity) {
    case Warning:
      WriteLog("%s", "Warning: ");
      break;
    case Error:
      WriteLog("%s", "ERROR: ");
      break;
    case Fatal:
      WriteLog("%s", "FATAL ERROR: ");
      break;
    // Plain gets no severity line, and neither does a value outside the four constants.
    default:
      break;
  }
  // Through %s: a report may well contain a percent sign.
  WriteLog("%s", text.c_str());
}

void SerializerError::Report(ErrorReporter& reporter) const {
  ReportByCode(reporter, "ExceptionsSerializer Error: ", SerializerMessages,
               "Serializer unknown problem,", m_code);
}

void DeserializerError::Report(ErrorReporter& reporter) const {
  ReportByCode(reporter, "DeSerializerExceptions Error: ", DeSerializerMessages,
               "Serializer unknown problem,", m_code);
}

void AccountInfoFileError::Report(ErrorReporter& reporter) const {
  ReportByCode(reporter, "ExceptionsInitialization Error: ", AcctInfoMessages,
               "Initialization class unknown problem,", m_code);
}

}  // namespace tallyfold

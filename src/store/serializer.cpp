/*
 * Turns typed values into a flat little-endian byte stream and back again. Writing funnels through
 * WriteBytes into a SafeFileWriter, so the target's contents stay as they were until Commit
 * succeeds. Reading funnels through ReadBytes, which advances m_position; BytesLeft measures that
 * against the size taken at opening. Nothing in the stream says what a value is, so the calls to
 * Get must repeat the order of the calls to Put. Failures leave as exceptions carrying a number
 * that tells the stage.
 */
#include "store/serializer.h"

#include <bit>
#include <limits>

#include "store/diagnostic_log.h"

namespace tallyfold {
namespace {

static_assert(std::numeric_limits<double>::is_iec559, "Doubles are stored as IEEE binary64");

constexpr std::size_t LongSize = 4;
constexpr std::size_t DoubleSize = 8;

// Shifting instead of copying memory makes the file the same on a host of any byte order:
// 0x01020304 in four bytes becomes 04 03 02 01.
template <std::size_t N>
void StoreLittleEndian(std::uint64_t value, unsigned char (&out)[N]) {
  for (std::size_t i = 0; i < N; ++i) out[i] = static_cast<unsigned char>(value >> (8 * i));
}

template <std::size_t N>
std::uint64_t LoadLittleEndian(const unsigned char (&in)[N]) {
  std::uint64_t value = 0;
  // The cast must come before the shift: an unsigned char promotes to int, which is too narrow for
  // the shifts of up to 56 that a double needs.
  for (std::size_t i = 0; i < N; ++i) value |= static_cast<std::uint64_t>(in[i]) << (8 * i);
  return value;
}

void ReportToLog(const ExceptionBase& exception) {
  LogErrorReporter reporter;
  exception.Report(reporter);
}

}  // namespace

// When this throws, the destructor of Serializer does not run, but m_writer is already built and
// cleans up after itself.
Serializer::Serializer(platform::FileSystem& files, const std::string& path)
    : m_path(path), m_writer(files) {
  // A read-only file could not be replaced. Failing is normal when the file is new.
  if (!files.SetNormalAttributes(path)) {
    WriteLog("Serializer::Serializer: SetFileAttributes: error %i",
             static_cast<int>(files.LastError()));
  }
  if (!m_writer.Open(path)) {
    WriteLog("Serializer::Serializer: CreateFile: error %i\n%s",
             static_cast<int>(m_writer.LastError()), path.c_str());
    throw SerializerError(0, m_writer.PlaceRefused());
  }
}

Serializer::~Serializer() = default;  // the writer abandons what was not committed

// The writer remembers a failure, so once one value could not be written each later non-empty
// write throws here too.
void Serializer::WriteBytes(const void* data, std::size_t size) {
  if (!m_writer.Write(data, size)) throw SerializerError(1, m_writer.PlaceRefused());
}

void Serializer::PutLong(std::int32_t value) {
  unsigned char bytes[LongSize];
  // Going through the unsigned type keeps the bit pattern of negative numbers: -1 is stored as FF
  // FF FF FF.
  StoreLittleEndian(static_cast<std::uint32_t>(value), bytes);
  WriteBytes(bytes, sizeof bytes);
}

void Serializer::PutDouble(double value) {
  unsigned char bytes[DoubleSize];
  StoreLittleEndian(std::bit_cast<std::uint64_t>(value), bytes);
  WriteBytes(bytes, sizeof bytes);
}

// The size is checked before anything is written, so a refused string leaves no stray length in
// the stream. "AB" becomes 02 00 00 00 41 42, and an empty string is its zero length alone.
void Serializer::PutString(const std::string& value) {
  // Cutting the length would silently lose the rest of the text.
  if (value.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    throw SerializerError(2);
  }
  try {
    PutLong(static_cast<std::int32_t>(value.size()));
  } catch (const SerializerError& e) {
    WriteLog("Serializer::PutString Writing length caused Exception");
    ReportToLog(e);
    throw;
  }
  if (!value.empty()) WriteBytes(value.data(), value.size());
}

void Serializer::PutBool(bool value) {
  try {
    // Both constants lie above the largest signed Long, so they are stored as negative numbers
    // with the same bits; GetBool converts back before comparing.
    PutLong(static_cast<std::int32_t>(value ? SerializedBoolTrue : SerializedBoolFalse));
  } catch (const SerializerError& e) {
    WriteLog("Serializer::PutBool Exception");
    ReportToLog(e);
    throw;
  }
}

// This has to be the last call: the writer closes its file whether or not it succeeds, and any
// value put afterwards throws.
void Serializer::Commit() {
  if (!m_writer.Commit()) {
    WriteLog("Serializer::Commit: error %i\n%s", static_cast<int>(m_writer.LastError()),
             m_path.c_str());
    throw SerializerError(1, m_writer.PlaceRefused());
  }
}

Deserializer::Deserializer(platform::FileSystem& files, const std::string& path) : m_files(files) {
  m_file = files.Open(path, platform::FileAccess::Read, platform::FileShare::ShareRead,
                      platform::FileDisposition::OpenExisting);
  if (m_file == nullptr) {
    WriteLog("DeSerializer::DeSerializer: CreateFile: error %i\n%s",
             static_cast<int>(files.LastError()), path.c_str());
    throw DeserializerError(0);
  }
  std::uint64_t size = 0;
  // Sizes are kept in 32 bits, so a file of 4 GiB or more is refused here rather than having its
  // size cut.
  if (!m_file->Size(size) || size > std::numeric_limits<std::uint32_t>::max()) {
    WriteLog("DeSerializer::DeSerializer: invalid file size\n%s", path.c_str());
    throw DeserializerError(1);
  }
  m_fileSize = static_cast<std::uint32_t>(size);
}

Deserializer::~Deserializer() {
  if (m_file != nullptr && !m_file->Close()) {
    WriteLog("DeSerializer::~DeSerializer CloseHandle failed error %i",
             static_cast<int>(m_files.LastError()));
  }
}

// One read may deliver fewer bytes than asked, hence the loop. The end of the file is not a
// failure here: the result is true with bytesRead below size, so callers must compare the two.
bool Deserializer::ReadBytes(void* destination, std::size_t size, std::size_t& bytesRead) {
  auto* out = static_cast<unsigned char*>(destination);
  bytesRead = 0;
  while (bytesRead < size) {
    std::size_t got = 0;
    if (!m_file->Read(out + bytesRead, size - bytesRead, got)) return false;
    if (got == 0) break;
    bytesRead += got;
    m_position += got;
  }
  return true;
}

std::uint32_t Deserializer::BytesLeft() const {
  // The comparison comes first because the unsigned subtraction would wrap to a huge number if the
  // position had passed the recorded size.
  return m_position >= m_fileSize ? 0 : static_cast<std::uint32_t>(m_fileSize - m_position);
}

std::int32_t Deserializer::GetLong() {
  unsigned char bytes[LongSize];
  std::size_t got = 0;
  if (!ReadBytes(bytes, sizeof bytes, got)) {
    WriteLog("DeSerializer::GetLong: ReadFile failed.");
    throw DeserializerError(2);
  }
  if (got != sizeof bytes) {
    WriteLog("DeSerializer::GetLong: bytesRead not correct");
    throw DeserializerError(3);
  }
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(LoadLittleEndian(bytes)));
}

double Deserializer::GetDouble() {
  unsigned char bytes[DoubleSize];
  std::size_t got = 0;
  if (!ReadBytes(bytes, sizeof bytes, got)) {
    WriteLog("DeSerializer::GetDouble: ReadFile failed.");
    throw DeserializerError(2);
  }
  if (got != sizeof bytes) {
    WriteLog("DeSerializer::GetDouble: bytesRead not correct");
    throw DeserializerError(3);
  }
  return std::bit_cast<double>(LoadLittleEndian(bytes));
}

// A length that claims 10 bytes when 6 are left throws DeserializerError(3) with no text
// allocated. A length of zero skips the read, and got, still 0, matches the empty text.
std::string Deserializer::GetString() {
  std::int32_t length = 0;
  try {
    length = GetLong();
  } catch (const ExceptionBase& e) {
    WriteLog("DeSerializer::GetString: GetLong threw exception.");
    ReportToLog(e);
    throw;
  }
  // A damaged or foreign file can claim any length; refuse it before allocating for it.
  if (length < 0 || static_cast<std::uint32_t>(length) > BytesLeft()) {
    WriteLog("DeSerializer::GetString: bytesRead not correct");
    throw DeserializerError(3);
  }
  std::string text(static_cast<std::size_t>(length), '\0');
  std::size_t got = 0;
  if (!text.empty() && !ReadBytes(text.data(), text.size(), got)) {
    WriteLog("DeSerializer::GetString: ReadFile failed.");
    throw DeserializerError(2);
  }
  if (got != text.size()) {
    WriteLog("DeSerializer::GetString: bytesRead not correct");
    throw DeserializerError(3);
  }
  return text;
}

// Only the two exact patterns are accepted, so a reader that has slipped out of step with the
// stream is likely to be caught here instead of getting a plausible value.
bool Deserializer::GetBool() {
  std::int32_t value = 0;
  try {
    value = GetLong();
  } catch (const ExceptionBase& e) {
    WriteLog("DeSerializer::GetBool: GetLong threw exception.");
    ReportToLog(e);
    throw;
  }
  const auto bits = static_cast<std::uint32_t>(value);
  // Logged before the check, so that a corrupted value can be found in the log.
  WriteLog("DeSerializer::GetBool boolean %x", static_cast<unsigned>(bits));
  if (bits == SerializedBoolTrue) return true;
  if (bits == SerializedBoolFalse) return false;
  WriteLog("DeSerializer::GetBool: Bool data corrupted.");
  throw DeserializerError(4);
}

}  // namespace tallyfold

#include "store/safe_file_writer.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/system_errors.h"

namespace tallyfold {
namespace {
constexpr std::size_t BufferSize = 1 << 20;
}

SafeFileWriter::SafeFileWriter(platform::FileSystem& files) : m_files(files) {}

SafeFileWriter::~SafeFileWriter() {
  if (IsOpen()) Abandon();
}

// A name of the program's own beside the target: "~tf" and eight hex digits made from the
// target's name, so a file there can only be the leftover of a save that was cut short and may
// be overwritten (a common name such as ".tmp" could be some other file of the user's). It is
// never longer than the target's own name (cut to its length when that is shorter), so the
// temporary file fits wherever the target fits: a target at the system's path limit can still
// be saved.
std::string SafeFileWriter::TempPathFor(const std::string& target) {
  std::size_t nameStart = target.size();
  while (nameStart > 0 && !platform::IsPathSeparator(target[nameStart - 1])) --nameStart;
  const std::string_view name = std::string_view(target).substr(nameStart);
  // FNV-1a over the name as the system compares names, ASCII letters case-folded.
  std::uint32_t hash = 2166136261u;
  for (const char c : name) {
    hash ^= static_cast<std::uint8_t>(std::tolower(static_cast<unsigned char>(c)));
    hash *= 16777619u;
  }
  char own[12];
  std::snprintf(own, sizeof own, "~tf%08x", static_cast<unsigned>(hash));
  std::string temporary(own, std::min(name.size(), std::strlen(own)));
  // A short target may be cut down to its own name ("~tf" itself): never write over it.
  const bool sameName =
      temporary.size() == name.size() &&
      std::equal(temporary.begin(), temporary.end(), name.begin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) ==
               std::tolower(static_cast<unsigned char>(b));
      });
  if (sameName) temporary[0] = '_';
  return target.substr(0, nameStart) + temporary;
}

bool SafeFileWriter::Open(const std::string& target) {
  if (IsOpen()) Abandon();
  m_target = target;
  m_tempPath = TempPathFor(target);
  m_failed = false;
  m_replaceFailed = false;
  m_lastError = 0;
  m_buffer.clear();
  m_file = m_files.Open(m_tempPath, platform::FileAccess::ReadWrite,
                        platform::FileShare::Exclusive, platform::FileDisposition::CreateAlways);
  if (m_file == nullptr) {
    m_lastError = m_files.LastError();
    m_failed = true;
    return false;
  }
  m_buffer.reserve(BufferSize);
  return true;
}

void SafeFileWriter::Fail() {
  m_failed = true;
  m_lastError = m_files.LastError();
}

bool SafeFileWriter::FlushBuffer() {
  if (m_failed || m_file == nullptr) return false;
  if (!m_buffer.empty() && !m_file->Write(m_buffer.data(), m_buffer.size())) {
    Fail();
    m_buffer.clear();
    return false;
  }
  m_buffer.clear();
  return true;
}

bool SafeFileWriter::Write(const void* data, std::size_t size) {
  if (m_failed || m_file == nullptr) return false;
  const auto* bytes = static_cast<const unsigned char*>(data);
  if (m_buffer.size() + size > BufferSize && !FlushBuffer()) return false;
  if (size >= BufferSize) {
    if (!m_file->Write(bytes, size)) {
      Fail();
      return false;
    }
    return true;
  }
  m_buffer.insert(m_buffer.end(), bytes, bytes + size);
  return true;
}

bool SafeFileWriter::Seek(std::int64_t offset, platform::SeekOrigin origin,
                          std::int64_t& newPosition) {
  if (!FlushBuffer()) return false;
  if (!m_file->Seek(offset, origin, newPosition)) {
    Fail();
    return false;
  }
  return true;
}

bool SafeFileWriter::Commit() {
  if (m_file == nullptr) return false;
  bool ok = FlushBuffer();
  if (ok && !m_file->FlushToDisk()) {
    Fail();
    ok = false;
  }
  if (!m_file->Close() && ok) {
    Fail();
    ok = false;
  }
  m_file.reset();
  if (ok) {
    // A target marked read-only would refuse to be replaced.
    if (m_files.Exists(m_target)) m_files.SetNormalAttributes(m_target);
    if (!m_files.ReplaceAtomically(m_tempPath, m_target)) {
      Fail();
      m_replaceFailed = true;
      ok = false;
    }
  }
  if (!ok) m_files.RemoveFile(m_tempPath);
  return ok;
}

bool SafeFileWriter::PlaceRefused() const {
  return m_failed && !m_replaceFailed &&
         platform::ClassifyError(m_lastError) == platform::SystemErrorKind::WriteRefused;
}

void SafeFileWriter::Abandon() {
  if (m_file != nullptr) {
    m_file->Close();
    m_file.reset();
  }
  m_buffer.clear();
  m_files.RemoveFile(m_tempPath);
}

std::intptr_t SafeFileWriter::NativeHandleValue() const {
  return m_file != nullptr ? m_file->NativeHandleValue() : -1;
}

}  // namespace tallyfold

// An in-memory file system for fuzzing and fast tests: files are byte vectors by path, every
// operation succeeds as a real disk would, and nothing touches the machine's disk. Each file
// has a stamp (its size, a write time that moves at every write and replace, an identity
// that a replace hands on), and the writes and replaces are counted. A test can make a write
// fail with a system error code of its choosing.
#pragma once

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace tallyfold::testing {

class MemoryFileSystem final : public platform::FileSystem {
 public:
  std::map<std::string, std::vector<unsigned char>> files;
  std::map<std::string, bool> folders;
  int writes = 0;    // handle writes of any size
  int replaces = 0;  // ReplaceAtomically calls that replaced a file
  // When not 0, creating a file fails (failWritesWith) or replacing one does
  // (failReplacesWith) with this error code (errno or GetLastError, as the platform's file
  // port would give it).
  std::uint32_t failWritesWith = 0;
  std::uint32_t failReplacesWith = 0;
  // The free space FreeBytes tells, for every path; none told while it is not set.
  std::optional<std::uint64_t> freeBytes;

  // Another program writes the file: its bytes change and so does its write time, unless
  // sameTime asks for a change within the file system's time resolution.
  void WriteOutside(const std::string& path, std::vector<unsigned char> bytes,
                    bool sameTime = false) {
    files[path] = std::move(bytes);
    if (!sameTime) Touch(path);
  }

  std::unique_ptr<platform::FileHandle> Open(const std::string& path, platform::FileAccess,
                                             platform::FileShare,
                                             platform::FileDisposition disposition) override {
    auto found = files.find(path);
    if (found == files.end()) {
      if (disposition == platform::FileDisposition::OpenExisting) return Fail(2);
      if (failWritesWith != 0) return Fail(failWritesWith);
      found = files.emplace(path, std::vector<unsigned char>{}).first;
      Touch(path);
    } else if (disposition == platform::FileDisposition::CreateAlways) {
      if (failWritesWith != 0) return Fail(failWritesWith);
      found->second.clear();
      Touch(path);
    }
    return std::make_unique<Handle>(*this, path, found->second);
  }
  platform::FileStamp Stamp(const std::string& path) override {
    platform::FileStamp stamp;
    const auto found = files.find(path);
    if (found == files.end()) return stamp;
    stamp.exists = true;
    stamp.size = found->second.size();
    stamp.lastWrite = m_times[path];
    stamp.fileId = m_ids[path];
    return stamp;
  }
  bool SetNormalAttributes(const std::string& path) override { return Exists(path) || Error(2); }
  bool Exists(const std::string& path) override {
    return files.count(path) != 0 || folders.count(path) != 0 || Error(2);
  }
  bool IsFolder(const std::string& path) override { return folders.count(path) != 0 || Error(2); }
  bool ReplaceAtomically(const std::string& source, const std::string& target) override {
    auto found = files.find(source);
    if (found == files.end()) return Error(2);
    if (failReplacesWith != 0) return Error(failReplacesWith);
    files[target] = std::move(found->second);
    files.erase(source);
    m_times[target] = m_times[source];
    m_ids[target] = m_ids[source];
    ++replaces;
    return true;
  }
  bool RemoveFile(const std::string& path) override { return files.erase(path) != 0 || Error(2); }
  bool CreateFolder(const std::string& path) override {
    folders[path] = true;
    return true;
  }
  // The files directly in the folder (a path with a separator after the folder's is not).
  bool ListFiles(const std::string& folder, std::vector<std::string>& names) override {
    names.clear();
    std::string prefix = folder;
    if (!prefix.empty() && prefix.back() != '/') prefix += '/';
    if (folders.count(folder) == 0 && folders.count(prefix) == 0) return Error(3);
    for (const auto& [path, bytes] : files) {
      if (path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0 &&
          path.find('/', prefix.size()) == std::string::npos) {
        names.push_back(path.substr(prefix.size()));
      }
    }
    return true;
  }
  bool FreeBytes(const std::string&, std::uint64_t& bytes) override {
    bytes = freeBytes.value_or(0);
    return freeBytes.has_value();
  }
  std::uint32_t LastError() const override { return m_error; }

 private:
  // A new write time, and for a file made anew a new identity.
  void Touch(const std::string& path) {
    m_times[path] = ++m_clock;
    if (m_ids[path] == 0) m_ids[path] = ++m_nextId;
  }

  class Handle final : public platform::FileHandle {
   public:
    Handle(MemoryFileSystem& owner, std::string path, std::vector<unsigned char>& bytes)
        : m_owner(owner), m_path(std::move(path)), m_bytes(bytes) {}
    bool Read(void* buffer, std::size_t size, std::size_t& bytesRead) override {
      const std::size_t left = m_position < m_bytes.size() ? m_bytes.size() - m_position : 0;
      bytesRead = std::min(size, left);
      if (bytesRead > 0) std::memcpy(buffer, m_bytes.data() + m_position, bytesRead);
      m_position += bytesRead;
      return true;
    }
    bool Write(const void* buffer, std::size_t size) override {
      ++m_owner.writes;
      m_owner.Touch(m_path);
      if (m_position + size > m_bytes.size()) m_bytes.resize(m_position + size);
      if (size > 0) std::memcpy(m_bytes.data() + m_position, buffer, size);
      m_position += size;
      return true;
    }
    bool Seek(std::int64_t offset, platform::SeekOrigin origin, std::int64_t& position) override {
      std::int64_t base = 0;
      if (origin == platform::SeekOrigin::Current) base = static_cast<std::int64_t>(m_position);
      if (origin == platform::SeekOrigin::End) base = static_cast<std::int64_t>(m_bytes.size());
      if (base + offset < 0) return false;
      m_position = static_cast<std::size_t>(base + offset);
      position = base + offset;
      return true;
    }
    bool Size(std::uint64_t& size) override {
      size = m_bytes.size();
      return true;
    }
    bool FlushToDisk() override { return true; }
    bool Close() override { return true; }
    std::intptr_t NativeHandleValue() const override { return 1; }

   private:
    MemoryFileSystem& m_owner;
    std::string m_path;
    std::vector<unsigned char>& m_bytes;
    std::size_t m_position = 0;
  };

  std::unique_ptr<platform::FileHandle> Fail(std::uint32_t error) {
    m_error = error;
    return nullptr;
  }
  bool Error(std::uint32_t error) {
    m_error = error;
    return false;
  }

  std::uint32_t m_error = 0;
  std::map<std::string, std::int64_t> m_times;
  std::map<std::string, std::uint64_t> m_ids;
  std::int64_t m_clock = 0;
  std::uint64_t m_nextId = 0;
};

}  // namespace tallyfold::testing

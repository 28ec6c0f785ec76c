// An in-memory file system for fuzzing and fast tests: files are byte vectors by path, every
// operation succeeds as a real disk would, and nothing touches the machine's disk.
#pragma once

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace tallyfold::testing {

// Open hands out handles that refer straight to the byte vector in the map, so writes are visible
// at once to other handles on the same path. Adding files leaves those references valid, but
// removing a file, or using it as the source of a replace, destroys its vector, so no handle to it
// may be used afterwards.
class MemoryFileSystem final : public platform::FileSystem {
 public:
  std::map<std::string, std::vector<unsigned char>> files;
  std::map<std::string, bool> folders;

  // Access and share modes are ignored. A missing file is created unless the disposition is
  // OpenExisting, and only CreateAlways empties one that is there.
  std::unique_ptr<platform::FileHandle> Open(const std::string& path, platform::FileAccess,
                                             platform::FileShare,
                                             platform::FileDisposition disposition) override {
    auto found = files.find(path);
    if (found == files.end()) {
      if (disposition == platform::FileDisposition::OpenExisting) return Fail(2);
      found = files.emplace(path, std::vector<unsigned char>{}).first;
    } else if (disposition == platform::FileDisposition::CreateAlways) {
      found->second.clear();
    }
    return std::make_unique<Handle>(found->second);
  }
  bool SetNormalAttributes(const std::string& path) override { return Exists(path) || Error(2); }
  bool Exists(const std::string& path) override {
    return files.count(path) != 0 || folders.count(path) != 0 || Error(2);
  }
  // Only paths given to CreateFolder count as folders; the folder part of a file's path does not.
  bool IsFolder(const std::string& path) override { return folders.count(path) != 0 || Error(2); }
  bool ReplaceAtomically(const std::string& source, const std::string& target) override {
    auto found = files.find(source);
    if (found == files.end()) return Error(2);
    // Creating the target entry does not invalidate found, because insertion into a std::map keeps
    // iterators valid.
    files[target] = std::move(found->second);
    files.erase(source);
    return true;
  }
  bool RemoveFile(const std::string& path) override { return files.erase(path) != 0 || Error(2); }
  bool CreateFolder(const std::string& path) override {
    folders[path] = true;
    return true;
  }
  std::uint32_t LastError() const override { return m_error; }

 private:
  class Handle final : public platform::FileHandle {
   public:
    explicit Handle(std::vector<unsigned char>& bytes) : m_bytes(bytes) {}
    bool Read(void* buffer, std::size_t size, std::size_t& bytesRead) override {
      // A position at or past the end leaves 0 bytes, and the read still succeeds with bytesRead
      // 0.
      const std::size_t left = m_position < m_bytes.size() ? m_bytes.size() - m_position : 0;
      bytesRead = std::min(size, left);
      if (bytesRead > 0) std::memcpy(buffer, m_bytes.data() + m_position, bytesRead);
      m_position += bytesRead;
      return true;
    }
    bool Write(const void* buffer, std::size_t size) override {
      // Writing past the end fills the gap with zeros: in a 4-byte file, 2 bytes written at
      // position 10 make it 12 long, with bytes 4 to 9 zero.
      if (m_position + size > m_bytes.size()) m_bytes.resize(m_position + size);
      if (size > 0) std::memcpy(m_bytes.data() + m_position, buffer, size);
      m_position += size;
      return true;
    }
    bool Seek(std::int64_t offset, platform::SeekOrigin origin, std::int64_t& position) override {
      std::int64_t base = 0;
      if (origin == platform::SeekOrigin::Current) base = static_cast<std::int64_t>(m_position);
      if (origin == platform::SeekOrigin::End) base = static_cast<std::int64_t>(m_bytes.size());
      // A target before the start is refused and the position stays as it was. Going past the end
      // is allowed; the file grows only on a write.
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

  // Holds the code of the latest failure; a later success does not clear it.
  std::uint32_t m_error = 0;
};

}  // namespace tallyfold::testing

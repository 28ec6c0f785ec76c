// Typed files: a flat sequence of values, written by a Serializer and read back in the same
// order by a Deserializer. No header, no tags, no padding; little-endian throughout:
//   Long    4 bytes, signed
//   Double  8 bytes, IEEE binary64
//   String  a Long with the length in bytes, then exactly those bytes (no terminator)
//   Bool    the Long BoolTrue or BoolFalse; any other value is corruption
// Failures throw SerializerError / DeserializerError (store/store_exceptions.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/file_system.h"
#include "store/safe_file_writer.h"
#include "store/store_exceptions.h"

namespace tallyfold {

inline constexpr std::uint32_t SerializedBoolTrue = 0xFAB1FAB2;
inline constexpr std::uint32_t SerializedBoolFalse = 0xBAD1BAD2;

class SerializerBase {
 public:
  virtual ~SerializerBase() = default;
  virtual void PutLong(std::int32_t value) = 0;
  virtual void PutDouble(double value) = 0;
  virtual void PutString(const std::string& value) = 0;
  virtual void PutBool(bool value) = 0;
};

class DeserializerBase {
 public:
  virtual ~DeserializerBase() = default;
  virtual std::int32_t GetLong() = 0;
  virtual double GetDouble() = 0;
  virtual std::string GetString() = 0;
  virtual bool GetBool() = 0;
};

// Writes to a temporary file beside the path; only Commit puts it in the path's place, so a
// failure at any point leaves the old file whole.
class Serializer : public SerializerBase {
 public:
  // Throws SerializerError(0) when the file cannot be created.
  Serializer(platform::FileSystem& files, const std::string& path);
  // Abandons an uncommitted file; never throws.
  ~Serializer() override;
  Serializer(const Serializer&) = delete;
  Serializer& operator=(const Serializer&) = delete;

  void PutLong(std::int32_t value) override;
  void PutDouble(double value) override;
  // Strings longer than a Long can say throw SerializerError(2).
  void PutString(const std::string& value) override;
  void PutBool(bool value) override;

  // Writes everything out, flushes and replaces the target; SerializerError(1) on failure.
  void Commit();

 private:
  void WriteBytes(const void* data, std::size_t size);

  std::string m_path;
  SafeFileWriter m_writer;
};

class Deserializer : public DeserializerBase {
 public:
  // Throws DeserializerError(0) when the file cannot be opened, (1) when its size cannot
  // be read or does not fit 32 bits.
  Deserializer(platform::FileSystem& files, const std::string& path);
  ~Deserializer() override;
  Deserializer(const Deserializer&) = delete;
  Deserializer& operator=(const Deserializer&) = delete;

  std::int32_t GetLong() override;
  double GetDouble() override;
  std::string GetString() override;
  bool GetBool() override;

  std::uint32_t FileSize() const { return m_fileSize; }

 private:
  // Reads until size bytes arrived or the file ended; false when a read failed.
  bool ReadBytes(void* destination, std::size_t size, std::size_t& bytesRead);
  std::uint32_t BytesLeft() const;

  platform::FileSystem& m_files;
  std::unique_ptr<platform::FileHandle> m_file;
  std::uint32_t m_fileSize = 0;
  std::uint64_t m_position = 0;
};

}  // namespace tallyfold

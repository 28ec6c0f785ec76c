// The exceptions the typed files and the records stored in them throw, and the reporters that
// tell someone about them. Each exception carries one code; Report turns it into two lines of
// text (which class failed, then what went wrong).
#pragma once

#include <cstdint>
#include <string>

namespace tallyfold {

// Where reports go: a log today, perhaps a message box later.
class ErrorReporter {
 public:
  static constexpr int Plain = 0;
  static constexpr int Warning = 1;
  static constexpr int Error = 2;
  static constexpr int Fatal = 3;

  virtual ~ErrorReporter() = default;
  virtual void Write(const std::string& text, int severity) = 0;
};

// Writes reports to the diagnostic log: the severity word (if any) on a line of its own, then
// the text exactly as given.
class LogErrorReporter final : public ErrorReporter {
 public:
  void Write(const std::string& text, int severity) override;
};

class ExceptionBase {
 public:
  virtual ~ExceptionBase() = default;
  virtual void Report(ErrorReporter& reporter) const = 0;

 protected:
  ExceptionBase() = default;
  ExceptionBase(const ExceptionBase&) = default;
  ExceptionBase& operator=(const ExceptionBase&) = default;
};

// Writing a typed file: 0 cannot create, 1 a write failed, 2 wrong number of bytes.
// placeRefused: the folder or drive refused the temporary file (SafeFileWriter::PlaceRefused).
class SerializerError final : public ExceptionBase {
 public:
  explicit SerializerError(std::int32_t code, bool placeRefused = false)
      : m_code(code), m_placeRefused(placeRefused) {}
  void Report(ErrorReporter& reporter) const override;
  std::int32_t code() const { return m_code; }
  bool placeRefused() const { return m_placeRefused; }

 private:
  std::int32_t m_code;
  bool m_placeRefused;
};

// Reading a typed file: 0 cannot open, 1 bad size, 2 a read failed, 3 too few bytes,
// 4 a Bool that is neither true nor false.
class DeserializerError final : public ExceptionBase {
 public:
  explicit DeserializerError(std::int32_t code) : m_code(code) {}
  void Report(ErrorReporter& reporter) const override;
  std::int32_t code() const { return m_code; }

 private:
  std::int32_t m_code;
};

// Reading an account information file: 0 wrong version text, 1 wrong version number.
class AccountInfoFileError final : public ExceptionBase {
 public:
  explicit AccountInfoFileError(std::int32_t code) : m_code(code) {}
  void Report(ErrorReporter& reporter) const override;
  std::int32_t code() const { return m_code; }

 private:
  std::int32_t m_code;
};

}  // namespace tallyfold

// The options file, Options.dta: one fixed 813-byte record (date format, main window size and
// state, the most recently used account) followed, while a start-up password is set, by its
// digest block. OptionsFile holds the live record; the file changes only in SaveOptions.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/crypto.h"
#include "platform/file_system.h"
#include "store/password_digest.h"
#include "ports/alerts.h"
#include "values/dates.h"

namespace tallyfold {

inline constexpr std::int32_t OptionsTag = -3;
inline constexpr std::size_t RecentAccountSize = 772;
inline constexpr std::size_t EarlierPasswordSize = 9;

#pragma pack(push, 1)
struct OptionsRecord {
  std::int32_t tag;
  std::int32_t dateFormat;
  std::int32_t windowState;       // 1 normal, 3 maximized
  std::int32_t savedWindowState;
  std::int32_t windowLeft;
  std::int32_t windowTop;
  std::int32_t windowWidth;
  std::int32_t windowHeight;
  char mostRecentAccount[RecentAccountSize];  // scrambled on disk
  char earlierPassword[EarlierPasswordSize];  // only ever written as zeros
};
#pragma pack(pop)
static_assert(sizeof(OptionsRecord) == 813);
static_assert(offsetof(OptionsRecord, mostRecentAccount) == 32);
static_assert(offsetof(OptionsRecord, earlierPassword) == 804);

inline constexpr std::size_t OptionsFileSize = sizeof(OptionsRecord);
inline constexpr std::size_t OptionsFileWithPasswordSize =
    sizeof(OptionsRecord) + sizeof(PasswordDigestBlock);

// The scramble keeps the most recent account's path from being read at a glance; it is
// obfuscation, not protection. One fixed table for every save and load.
inline constexpr std::array<std::uint8_t, 9> OptionsScrambleKey = {0x5B, 0xC3, 0x27, 0x91, 0x4E,
                                                                   0xB8, 0x6D, 0x12, 0xF4};

OptionsRecord DefaultOptionsRecord();

// The filler after the stored path's terminator: the classic C runtime generator seeded with
// the path's length, so the file comes out the same on every platform.
class FillerGenerator {
 public:
  explicit FillerGenerator(std::uint32_t seed) : m_state(seed) {}
  std::uint8_t Next() {
    m_state = m_state * 214013u + 2531011u;
    return static_cast<std::uint8_t>(((m_state >> 16) & 0x7FFF) % 254);
  }

 private:
  std::uint32_t m_state;
};

// The stored form of the most recent account and back.
void ScrambleRecentAccount(char (&field)[RecentAccountSize]);
void UnscrambleRecentAccount(char (&field)[RecentAccountSize]);

// True when the bytes are a whole options file: the record, valid, and a valid digest block
// after it when there is one.
bool IsValidOptionsFile(const unsigned char* bytes, std::size_t size);

// Why an options file that is there cannot be used. In each case the file may hold the
// password and the user's settings: it is never written over, the program says so and ends,
// and tallyfold-cli refuses.
enum class OptionsProblem {
  None,
  Unreadable,               // the file could not be opened or read
  UnknownPasswordBlock,     // a valid record followed by a password block of another form
  PasswordCheckUnprepared,  // the earlier-form password could not be digested
};

// The program's message for a problem, naming the options file; empty for None. Captioned
// OptionsProblemCaption.
std::string OptionsProblemMessage(OptionsProblem problem, const std::string& optionsPath);
inline constexpr const char* OptionsProblemCaption = "Tallyfold";

inline constexpr const char* OptionsUnreadableFormat =
    "Tallyfold could not read its settings file %s. Another program may be using it: close "
    "that program and start Tallyfold again.";
inline constexpr const char* OptionsUnknownPasswordFormat =
    "Tallyfold cannot use its settings file %s: the start-up password in it is stored in a "
    "form this version does not recognise. The file is left as it is.";
inline constexpr const char* OptionsPasswordUnpreparedFormat =
    "Tallyfold could not prepare the check of its start-up password from the settings file "
    "%s, so it cannot start. The file is left as it is: start Tallyfold again.";

// The password digest an options file holds, read without changing the file; nothing when it
// holds none (a missing or invalid file holds none: the program would start with defaults).
// A record of the earlier form keeps its password scrambled in the record itself; this
// digests it. problem, when given, tells why a file that is there cannot be used; nothing is
// returned then.
std::optional<PasswordDigestBlock> ReadStoredPasswordDigest(platform::FileSystem& files,
                                                            platform::Crypto& crypto,
                                                            const std::string& optionsPath,
                                                            OptionsProblem* problem = nullptr);

class OptionsFile {
 public:
  OptionsFile(platform::FileSystem& files, Alerts& alerts, platform::Crypto& crypto,
               DateConverter& dates);

  // Reads the options file, or writes the defaults when it is missing or not valid. False when
  // the file is there but cannot be used (Problem() tells why): it may hold the password and
  // the user's settings, so it is left as it is, the defaults hold in memory, no password is
  // held and SaveOptions writes nothing. The program then says so and ends.
  bool LoadOptions(const std::string& optionsPath, const std::string& dataFolder);
  OptionsProblem Problem() const { return m_problem; }
  // Writes the file; true when it was written whole. Nothing is written when its path is longer
  // than Windows takes (DataFilePathChars). currentAccountPath is the open account's
  // file: a path longer than three characters is remembered, an empty one clears the memory,
  // the "new" marker keeps what was stored.
  bool SaveOptions(const std::string& currentAccountPath);

  int WindowWidth() const { return m_record.windowWidth; }
  int WindowHeight() const { return m_record.windowHeight; }
  int WindowState() const { return m_record.windowState; }
  // The size type of a WM_SIZE: 2 (maximized) gives state 3, 0 (restored) state 1.
  void SetWindowState(int sizeCode);
  void SetWindowRect(int left, int top, int width, int height);

  std::string MostRecentAccount() const;
  void ClearMostRecentAccount();

  bool HasPassword() const { return m_digest.has_value(); }
  // Stores only a digest of the password (at most 8 characters); false when none could be made.
  bool SetPassword(std::string_view password);
  void ClearPassword() { m_digest.reset(); }
  bool VerifyPassword(std::string_view password) const;

  const OptionsRecord& record() const { return m_record; }
  const std::string& optionsPath() const { return m_optionsPath; }

 private:
  OptionsProblem m_problem = OptionsProblem::None;  // when set the file is never overwritten
  void RebaseMostRecent(const std::string& dataFolder);

  platform::FileSystem& m_files;
  Alerts& m_alerts;
  platform::Crypto& m_crypto;
  DateConverter& m_dates;
  std::string m_optionsPath;
  OptionsRecord m_record;
  std::optional<PasswordDigestBlock> m_digest;
};

}  // namespace tallyfold

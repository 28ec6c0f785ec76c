#include "store/options.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

#include "store/data_file.h"
#include "store/data_locations.h"
#include "store/diagnostic_log.h"
#include "store/whole_file.h"
#include "values/fixed_text.h"

namespace tallyfold {
namespace {

constexpr std::size_t RecentKeyCycle = 8;  // the path uses the first 8 key bytes
// Room to read a file longer than this program writes, to tell what follows the record.
constexpr std::size_t OptionsReadCapacity = 4096;

bool IsWindowState(std::int32_t state) { return state == 1 || state == 3; }

bool HasEarlierPassword(const OptionsRecord& record) {
  bool any = false;
  for (char c : record.earlierPassword) any |= c != 0;
  return any;
}

// The digest of an earlier-form password; the unscrambled text is wiped before returning.
std::optional<PasswordDigestBlock> DigestEarlierPassword(platform::Crypto& crypto,
                                                         const OptionsRecord& record) {
  char password[EarlierPasswordSize + 1] = {};
  for (std::size_t i = 0; i < EarlierPasswordSize; ++i) {
    password[i] = static_cast<char>(static_cast<std::uint8_t>(record.earlierPassword[i]) +
                                    OptionsScrambleKey[i]);
  }
  auto block = MakePasswordDigest(crypto, std::string_view(password, std::strlen(password)));
  platform::WipeMemory(password, sizeof password);
  return block;
}

}  // namespace

OptionsRecord DefaultOptionsRecord() {
  OptionsRecord record;
  std::memset(&record, 0, sizeof record);
  record.tag = OptionsTag;
  record.dateFormat = 0;
  record.windowState = 1;
  record.savedWindowState = 1;
  record.windowWidth = 800;
  record.windowHeight = 600;
  return record;
}

void ScrambleRecentAccount(char (&field)[RecentAccountSize]) {
  const std::size_t length = FieldText(field).size();
  FillerGenerator filler(static_cast<std::uint32_t>(length));
  for (std::size_t i = 0; i < RecentAccountSize; ++i) {
    if (i <= length) {
      field[i] = static_cast<char>(static_cast<std::uint8_t>(field[i]) -
                                   OptionsScrambleKey[i % RecentKeyCycle]);
    } else {
      field[i] = static_cast<char>(filler.Next());
    }
  }
}

void UnscrambleRecentAccount(char (&field)[RecentAccountSize]) {
  bool ended = false;
  for (std::size_t i = 0; i < RecentAccountSize; ++i) {
    if (ended) {
      field[i] = 0;
      continue;
    }
    field[i] = static_cast<char>(static_cast<std::uint8_t>(field[i]) +
                                 OptionsScrambleKey[i % RecentKeyCycle]);
    ended = field[i] == 0;
  }
  field[RecentAccountSize - 1] = 0;  // a damaged field still ends inside its buffer
}

namespace {

// The first bytes of a password block: its identifier and parameters. A valid record followed
// by at least that much is taken as holding a password, in whatever form.
constexpr std::size_t PasswordBlockHeadSize = offsetof(PasswordDigestBlock, salt);

// What the bytes of an options file hold, and for a usable file its password digest.
struct ParsedOptions {
  bool valid = false;
  OptionsProblem problem = OptionsProblem::None;
  std::optional<PasswordDigestBlock> digest;  // the stored block, or the earlier form's digest
};

ParsedOptions ParseOptions(platform::Crypto& crypto, const unsigned char* bytes,
                           std::size_t size) {
  ParsedOptions parsed;
  if (IsValidOptionsFile(bytes, size)) {
    parsed.valid = true;
    OptionsRecord record;
    std::memcpy(&record, bytes, sizeof record);
    if (size == OptionsFileWithPasswordSize) {
      PasswordDigestBlock block;
      std::memcpy(&block, bytes + sizeof record, sizeof block);
      parsed.digest = block;
    } else if (HasEarlierPassword(record)) {
      // Without a digest the guard cannot be checked, and dropping the field would leave the
      // program unguarded: the file is not used.
      parsed.digest = DigestEarlierPassword(crypto, record);
      if (!parsed.digest.has_value()) {
        parsed.valid = false;
        parsed.problem = OptionsProblem::PasswordCheckUnprepared;
      }
    }
    platform::WipeMemory(&record, sizeof record);
    return parsed;
  }
  // A valid record with a password block after it that is not of this program's form: the
  // password must not silently go away.
  if (size >= sizeof(OptionsRecord) + PasswordBlockHeadSize &&
      IsValidOptionsFile(bytes, sizeof(OptionsRecord))) {
    parsed.problem = OptionsProblem::UnknownPasswordBlock;
  }
  return parsed;
}

// The one read of the options file: what it holds and, when it is valid and record is given,
// its record as stored. The bytes read are wiped before returning.
ParsedOptions ReadOptionsFile(platform::FileSystem& files, platform::Crypto& crypto,
                              const std::string& optionsPath, OptionsRecord* record) {
  std::vector<unsigned char> bytes(OptionsReadCapacity);
  WholeFileReader input(files, optionsPath);
  const std::uint32_t size = input.Read(bytes.data(), bytes.size());
  ParsedOptions parsed = ParseOptions(crypto, bytes.data(), size);
  if (input.Unreadable()) parsed.problem = OptionsProblem::Unreadable;
  if (parsed.valid && record != nullptr) std::memcpy(record, bytes.data(), sizeof *record);
  platform::WipeMemory(bytes.data(), bytes.size());
  return parsed;
}

}  // namespace

std::string OptionsProblemMessage(OptionsProblem problem, const std::string& optionsPath) {
  const char* format = nullptr;
  switch (problem) {
    case OptionsProblem::None:
      return {};
    case OptionsProblem::Unreadable:
      format = OptionsUnreadableFormat;
      break;
    case OptionsProblem::UnknownPasswordBlock:
      format = OptionsUnknownPasswordFormat;
      break;
    case OptionsProblem::PasswordCheckUnprepared:
      format = OptionsPasswordUnpreparedFormat;
      break;
  }
  std::vector<char> text(std::strlen(format) + optionsPath.size() + 1);
  std::snprintf(text.data(), text.size(), format, optionsPath.c_str());
  return text.data();
}

std::optional<PasswordDigestBlock> ReadStoredPasswordDigest(platform::FileSystem& files,
                                                            platform::Crypto& crypto,
                                                            const std::string& optionsPath,
                                                            OptionsProblem* problem) {
  const ParsedOptions parsed = ReadOptionsFile(files, crypto, optionsPath, nullptr);
  if (problem != nullptr) *problem = parsed.problem;
  if (parsed.problem != OptionsProblem::None) return std::nullopt;
  return parsed.digest;
}

OptionsFile::OptionsFile(platform::FileSystem& files, Alerts& alerts, platform::Crypto& crypto,
                           DateConverter& dates)
    : m_files(files), m_alerts(alerts), m_crypto(crypto), m_dates(dates),
      m_record(DefaultOptionsRecord()) {}

bool IsValidOptionsFile(const unsigned char* bytes, std::size_t size) {
  if (size != OptionsFileSize && size != OptionsFileWithPasswordSize) return false;
  OptionsRecord record;
  std::memcpy(&record, bytes, sizeof record);
  if (record.tag != OptionsTag || record.dateFormat < 0 || record.dateFormat > 3 ||
      !IsWindowState(record.windowState) || !IsWindowState(record.savedWindowState)) {
    return false;
  }
  if (size == OptionsFileWithPasswordSize) {
    PasswordDigestBlock block;
    std::memcpy(&block, bytes + sizeof record, sizeof block);
    if (!IsValidDigestBlock(block)) return false;
  }
  return true;
}

bool OptionsFile::LoadOptions(const std::string& optionsPath, const std::string& dataFolder) {
  m_optionsPath = optionsPath;
  m_problem = OptionsProblem::None;
  const ParsedOptions parsed = ReadOptionsFile(m_files, m_crypto, optionsPath, &m_record);

  if (!parsed.valid) {
    m_dates.SetDateFormat(0);
    m_record = DefaultOptionsRecord();
    m_record.dateFormat = m_dates.GetDateFormat();
    m_digest.reset();
    if (parsed.problem != OptionsProblem::None) {
      // Replacing it with the defaults would drop the password and the settings it holds.
      WriteLog("OPTIONS_INIT::LoadOptions: the options file is there but cannot be used (%i): %s",
               static_cast<int>(parsed.problem), optionsPath.c_str());
      m_problem = parsed.problem;
      return false;
    }
    SaveOptions("");
    return true;
  }

  // A record of the earlier form kept its password scrambled in the record itself: it is now
  // a digest, and the next save stores no trace of the field.
  m_digest = parsed.digest;
  platform::WipeMemory(m_record.earlierPassword, sizeof m_record.earlierPassword);
  UnscrambleRecentAccount(m_record.mostRecentAccount);

  WriteLog("OPTIONS_INIT::LoadOptions: Most Recent: %s", m_record.mostRecentAccount);
  m_dates.SetDateFormat(m_record.dateFormat);
  RebaseMostRecent(dataFolder);
  return true;
}

// An account is remembered by its file name only and looked for in the current data folder,
// so the program finds it again when the drive letter changes.
void OptionsFile::RebaseMostRecent(const std::string& dataFolder) {
  // The stored path may come from any system: both kinds of separator end a folder name.
  const std::string_view stored = FieldText(m_record.mostRecentAccount);
  const std::size_t slash = stored.find_last_of("\\/");
  std::string name(slash == std::string_view::npos ? stored : stored.substr(slash + 1));
  if (name == "." || name == "..") name.clear();
  std::string rebased = dataFolder + name;
  if (rebased.size() > PathBufferChars) rebased = dataFolder;
  SetFieldText(m_record.mostRecentAccount, rebased);
}

bool OptionsFile::SaveOptions(const std::string& currentAccountPath) {
  if (m_problem != OptionsProblem::None) return false;
  // Windows cannot make a file of a longer path: nothing is written on any system, and the
  // program said so at start (DataLocations::PathsTooLongMessage).
  if (m_optionsPath.size() > DataFilePathChars) {
    WriteLog("OPTIONS_INIT::SaveOptions: the path is too long: %s", m_optionsPath.c_str());
    return false;
  }
  m_record.savedWindowState = m_record.windowState;
  if (currentAccountPath.empty()) {
    std::memset(m_record.mostRecentAccount, 0, sizeof m_record.mostRecentAccount);
  } else if (currentAccountPath.size() > 3 && currentAccountPath.size() <= PathBufferChars) {
    SetFieldText(m_record.mostRecentAccount, currentAccountPath);
  }
  m_record.tag = OptionsTag;
  m_record.dateFormat = m_dates.GetDateFormat();
  std::memset(m_record.earlierPassword, 0, sizeof m_record.earlierPassword);

  unsigned char bytes[OptionsFileWithPasswordSize];
  OptionsRecord stored = m_record;
  ScrambleRecentAccount(stored.mostRecentAccount);
  std::memcpy(bytes, &stored, sizeof stored);
  std::size_t size = sizeof stored;
  if (m_digest.has_value()) {
    std::memcpy(bytes + size, &*m_digest, sizeof *m_digest);
    size += sizeof *m_digest;
  }
  WholeFileWriter output(m_files, m_alerts, m_optionsPath);
  return output.Write(bytes, size) != 0;
}

void OptionsFile::SetWindowState(int sizeCode) {
  if (sizeCode == 2) m_record.windowState = 3;
  if (sizeCode == 0) m_record.windowState = 1;
}

void OptionsFile::SetWindowRect(int left, int top, int width, int height) {
  m_record.windowLeft = left;
  m_record.windowTop = top;
  m_record.windowWidth = width;
  m_record.windowHeight = height;
}

std::string OptionsFile::MostRecentAccount() const {
  return std::string(FieldText(m_record.mostRecentAccount));
}

void OptionsFile::ClearMostRecentAccount() {
  std::memset(m_record.mostRecentAccount, 0, sizeof m_record.mostRecentAccount);
}

bool OptionsFile::SetPassword(std::string_view password) {
  std::optional<PasswordDigestBlock> block = MakePasswordDigest(m_crypto, password);
  if (!block.has_value()) return false;
  m_digest = block;
  return true;
}

bool OptionsFile::VerifyPassword(std::string_view password) const {
  return m_digest.has_value() && tallyfold::VerifyPassword(m_crypto, *m_digest, password);
}

}  // namespace tallyfold

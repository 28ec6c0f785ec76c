#include "store/account_info.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <vector>

#include "store/diagnostic_log.h"

namespace tallyfold {
namespace {

unsigned char KeyAt(std::size_t position) {
  return AccountInfoScrambleKey[position % AccountInfoScrambleKey.size()];
}

// Arithmetic on the byte values, wrapping at 256.
std::string Scramble(std::string text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    text[i] = static_cast<char>(static_cast<unsigned char>(text[i]) - KeyAt(i));
  }
  return text;
}

std::string Unscramble(std::string text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    text[i] = static_cast<char>(static_cast<unsigned char>(text[i]) + KeyAt(i));
  }
  return text;
}

}  // namespace

std::string InfoFilePath(const std::string& accountPath) {
  const std::size_t cut = accountPath.size() >= 4 ? accountPath.size() - 4 : 0;
  std::string path = accountPath.substr(0, cut);
  path += 'I';
  path.append(accountPath, cut, std::string::npos);
  return path;
}

std::string FormatInfoUnreadable(const std::string& infoPath) {
  std::vector<char> text(std::strlen(InfoUnreadableFormat) + infoPath.size() + 1);
  std::snprintf(text.data(), text.size(), InfoUnreadableFormat, infoPath.c_str());
  return text.data();
}

AccountInfoFile::AccountInfoFile(platform::FileSystem& files, AccountInfoFields& fields)
    : m_files(files), m_fields(fields) {}

AccountInfoFile::~AccountInfoFile() = default;

void AccountInfoFile::Serialize(SerializerBase& out) {
  out.PutString(VersionText);
  out.PutLong(static_cast<std::int32_t>(VersionNumber));
  for (const std::string& field : m_fields) out.PutString(Scramble(field));
}

void AccountInfoFile::Deserialize(DeserializerBase& in) {
  if (in.GetString() != VersionText) {
    WriteLog("AcctInfoCreditCard::DeSerialize: VersionText is wrong");
    throw AccountInfoFileError(0);
  }
  const auto versionNumber = static_cast<std::uint32_t>(in.GetLong());
  WriteLog("versionNumber %X  ms_VersionNumber %X", static_cast<unsigned>(versionNumber),
           static_cast<unsigned>(VersionNumber));
  if (versionNumber != VersionNumber) throw AccountInfoFileError(1);
  for (std::string& field : m_fields) field = Unscramble(in.GetString());
}

bool AccountInfoFile::Save(const std::string& accountPath) {
  m_infoPath = InfoFilePath(accountPath);
  m_lastSavePlaceRefused = false;
  try {
    Serializer out(m_files, m_infoPath);
    Serialize(out);
    out.Commit();
    return true;
  } catch (const SerializerError& e) {
    m_lastSavePlaceRefused = e.placeRefused();
    return false;
  } catch (...) {
    // The temporary file is gone and the old information file is as it was.
    return false;
  }
}

InfoLoadResult AccountInfoFile::LoadSaved(const std::string& accountPath) {
  m_infoPath = InfoFilePath(accountPath);
  for (std::string& field : m_fields) field.clear();
  bool rewrite = false;
  bool unreadable = false;
  try {
    // The reader must be closed before Save replaces the file.
    Deserializer in(m_files, m_infoPath);
    Deserialize(in);
  } catch (const DeserializerError& e) {
    WriteLog("Initialization::LoadSaved ExceptionBase Exception caught");
    LogErrorReporter reporter;
    e.Report(reporter);
    // Codes 0 to 2: the file could not be opened, sized or read. It is not known to be
    // damaged, only out of reach for now, and writing what was read would lose the rest.
    // A file that cannot be opened because it is not there is created.
    unreadable = e.code() == 1 || e.code() == 2 || (e.code() == 0 && m_files.Exists(m_infoPath));
    rewrite = !unreadable;
  } catch (const ExceptionBase& e) {
    WriteLog("Initialization::LoadSaved ExceptionBase Exception caught");
    LogErrorReporter reporter;
    e.Report(reporter);
    rewrite = true;
  } catch (...) {
    rewrite = true;
  }
  if (unreadable) {
    for (std::string& field : m_fields) field.clear();
    WriteLog("Initialization::LoadSaved: the file could not be read and is left as it is\n%s",
             m_infoPath.c_str());
    return InfoLoadResult::Unreadable;
  }
  // Missing or damaged: what could be read is written back, so the next load succeeds.
  if (rewrite) {
    Save(accountPath);
    return InfoLoadResult::Reset;
  }
  return InfoLoadResult::Read;
}

}  // namespace tallyfold

#include "store/account_info.h"

#include <exception>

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
  std::string path(accountPath);
  path.insert(path.size() >= 4 ? path.size() - 4 : 0, "I");
  return path;
}

AcctInfoCreditCard::AcctInfoCreditCard(platform::FileSystem& files, AccountInfoFields& fields)
    : m_files(files), m_fields(fields) {}

AcctInfoCreditCard::~AcctInfoCreditCard() = default;

void AcctInfoCreditCard::Serialize(SerializerBase& out) {
  out.PutString(VersionText);
  out.PutLong(static_cast<std::int32_t>(ms_VersionNumber));
  for (const std::string& field : m_fields) out.PutString(Scramble(field));
}

void AcctInfoCreditCard::DeSerialize(DeSerializerBase& in) {
  if (in.GetString() != VersionText) {
    WriteLog("AcctInfoCreditCard::DeSerialize: VersionText is wrong");
    throw ExceptionsAcctInfoCreditCard(0);
  }
  const auto versionNumber = static_cast<std::uint32_t>(in.GetLong());
  WriteLog("versionNumber %X  ms_VersionNumber %X", static_cast<unsigned>(versionNumber),
           static_cast<unsigned>(ms_VersionNumber));
  if (versionNumber != ms_VersionNumber) throw ExceptionsAcctInfoCreditCard(1);
  for (std::string& field : m_fields) field = Unscramble(in.GetString());
}

bool AcctInfoCreditCard::Save(const std::string& accountPath) {
  m_infoPath = InfoFilePath(accountPath);
  try {
    Serializer out(m_files, m_infoPath);
    Serialize(out);
    out.Commit();
    return true;
  } catch (...) {
    // The temporary file is gone and the old information file is as it was.
    return false;
  }
}

void AcctInfoCreditCard::LoadSaved(const std::string& accountPath) {
  m_infoPath = InfoFilePath(accountPath);
  for (std::string& field : m_fields) field.clear();
  bool rewrite = false;
  try {
    // The reader must be closed before Save replaces the file.
    DeSerializer in(m_files, m_infoPath);
    DeSerialize(in);
  } catch (const ExceptionBase& e) {
    WriteLog("Initialization::LoadSaved ExceptionBase Exception caught");
    LogErrorReporter reporter;
    e.Report(reporter);
    rewrite = true;
  } catch (...) {
    rewrite = true;
  }
  // Missing or damaged: what could be read is written back, so the next load succeeds.
  if (rewrite) Save(accountPath);
}

}  // namespace tallyfold

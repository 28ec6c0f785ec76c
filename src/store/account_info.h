// The account information: seven free-text facts about an account (bank, address, account
// number and so on), kept in a companion file beside the account file: CHECK1.CKB has its
// information in CHECK1I.CKB.
//
// The file is a typed file (store/serializer.h): the String VersionText, the Long
// VersionNumber, then the seven fields as Strings, each scrambled with
// AccountInfoScrambleKey. The length prefixes stay plain.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/file_system.h"
#include "store/serializer.h"

namespace tallyfold {

inline constexpr std::size_t AccountInfoFieldCount = 7;

// Field positions. Address and notes are multi-line (CR LF inside); nothing has a length limit
// and everything is kept exactly as typed.
inline constexpr std::size_t AccountInfoInstitution = 0;
inline constexpr std::size_t AccountInfoAddress = 1;
inline constexpr std::size_t AccountInfoPhone = 2;
inline constexpr std::size_t AccountInfoAccountNumber = 3;
inline constexpr std::size_t AccountInfoAccountType = 4;
inline constexpr std::size_t AccountInfoInterestRate = 5;
inline constexpr std::size_t AccountInfoNotes = 6;

using AccountInfoFields = std::array<std::string, AccountInfoFieldCount>;

// The information dialog: one edit control and one label per field, in field order.
inline constexpr std::array<int, AccountInfoFieldCount> AccountInfoEditIds = {
    2320, 2321, 2322, 2323, 2324, 2325, 2326};
inline constexpr std::array<const char*, AccountInfoFieldCount> AccountInfoLabels = {
    "Financial Institution:", "Address:", "Phone:", "Account #:",
    "Account Type:", "Interest Rate:", "Notes:"};

// Obfuscation, not protection: it only keeps the account number and the rest from being
// readable at a glance in a file viewer. Anyone with this table can undo it. Byte i of a field
// is stored as byte - key[i % 9] (mod 256), starting over at key[0] for each field. No entry is
// 0, so no byte is ever stored as itself.
inline constexpr std::array<unsigned char, 9> AccountInfoScrambleKey = {
    0x3B, 0xA7, 0x15, 0xE2, 0x25, 0x91, 0x48, 0xD3, 0x6E};

// The information file of an account: "I" inserted four characters before the end of the path
// (before ".CKB"); a path shorter than that gets it at the start.
std::string InfoFilePath(const std::string& accountPath);

// What LoadSaved found.
enum class InfoLoadResult {
  Read,        // the file was read whole
  Reset,       // missing, or its content was not valid: it was written again at once
  Unreadable,  // it is there but could not be read (access refused, held by another program,
               // a read that failed part-way): it is left as it is and must not be written
};

// Told once when an account's information file could not be read; captioned "Tallyfold".
inline constexpr const char* InfoUnreadableFormat =
    "Tallyfold could not read the account information file %s. It is left as it is.";
inline constexpr const char* InfoUnreadableCaption = "Tallyfold";
std::string FormatInfoUnreadable(const std::string& infoPath);

// Something kept in a typed file.
class TypedFileContent {
 public:
  virtual ~TypedFileContent() = default;
  virtual void Serialize(SerializerBase& out) = 0;
  virtual void Deserialize(DeserializerBase& in) = 0;
};

// Reads and writes the information file of the open account into the program's one
// AccountInfoFields.
class AccountInfoFile : public TypedFileContent {
 public:
  static constexpr const char* VersionText = "ACCTINFO";
  static constexpr std::uint32_t VersionNumber = 0xEF11ABCD;

  AccountInfoFile(platform::FileSystem& files, AccountInfoFields& fields);
  ~AccountInfoFile() override;
  AccountInfoFile(const AccountInfoFile&) = delete;
  AccountInfoFile& operator=(const AccountInfoFile&) = delete;

  // Writes the fields scrambled; the fields in memory stay as they are.
  void Serialize(SerializerBase& out) override;
  // Throws AccountInfoFileError on a wrong version, the reader's exceptions on a
  // damaged file. Each field is stored as soon as it is read, so a damaged file leaves the
  // fields before the damage.
  void Deserialize(DeserializerBase& in) override;

  // Writes the information file of the account whole, or leaves the old one as it was (false).
  // Never throws.
  virtual bool Save(const std::string& accountPath);
  // The last Save failed because the folder or drive cannot be written
  // (SafeFileWriter::PlaceRefused).
  bool LastSavePlaceRefused() const { return m_lastSavePlaceRefused; }
  // Empties the fields and reads the information file of the account. A missing file, or one
  // whose content is not valid (wrong version, bad lengths, cut short), is written again at
  // once with what could be read. A file that is there but cannot be read is left byte for
  // byte, with the fields empty. Never throws.
  virtual InfoLoadResult LoadSaved(const std::string& accountPath);

  const std::string& InfoPath() const { return m_infoPath; }

 private:
  platform::FileSystem& m_files;
  AccountInfoFields& m_fields;
  std::string m_infoPath;
  bool m_lastSavePlaceRefused = false;
};

}  // namespace tallyfold

// The two versions the power-loss saver writes over and over, A and B, of the three files a
// save can replace: the account file, its information file and the options file. Every save
// carries a generation number (even generations are version A, odd ones version B), written
// into the content itself, so a file on disk tells which save it came from and the checker can
// rebuild, byte for byte, what a whole save of that generation wrote.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ledger/transaction_record.h"
#include "platform/crypto.h"
#include "store/account_header.h"
#include "store/account_info.h"

namespace tallyfold {
struct AccountState;
class DateConverter;
class OptionsFile;
}  // namespace tallyfold

namespace tallyfold::power_loss {

enum class Kind { Account = 0, Info = 1, Options = 2 };
inline constexpr int KindCount = 3;
inline constexpr Kind AllKinds[KindCount] = {Kind::Account, Kind::Info, Kind::Options};
const char* KindName(Kind kind);
std::optional<Kind> KindFromName(const std::string& name);

inline char VersionLetter(std::uint32_t generation) { return generation % 2 == 0 ? 'A' : 'B'; }

// The program's files inside a test folder, laid out as the program lays them out beside itself.
struct Layout {
  std::string root;
  std::string dataFolder;     // ends in the path separator
  std::string optionsFolder;  // ends in the path separator
  std::string accountPath;
  std::string infoPath;
  std::string optionsPath;
  std::string statementPath;  // the bank statement the import command reads
  std::string logPath;        // the saver's report of what it began and committed
  std::string scratchFolder;  // where the checker loads its copy of the options file
};
Layout MakeLayout(const std::string& root);
std::string PathFor(const Layout& layout, Kind kind);

// Account: version A holds 3,000 records, version B 4,500 (384 KB and 576 KB on disk).
inline constexpr std::size_t RecordsInA = 3000;
inline constexpr std::size_t RecordsInB = 4500;
AccountHeader AccountHeaderFor(std::uint32_t generation);
std::vector<TransactionRecord> AccountRecordsFor(std::uint32_t generation);
// The same, built record by record (AccountRecordsFor stamps a copy of a version built once).
std::vector<TransactionRecord> BuildAccountRecords(std::uint32_t generation);
// The generation named in an account header; nothing for a header of unknown form.
std::optional<std::uint32_t> GenerationOfHeader(const AccountHeader& header);
std::vector<unsigned char> ExpectedAccountBytes(std::uint32_t generation);
// Puts the generation's header and records into the open account, as typing them would;
// without the blank row at the end when withBlankRow is false.
void FillAccount(AccountState& account, std::uint32_t generation, bool withBlankRow = true);

// Information file: seven fields of different lengths, different in A and B.
AccountInfoFields InfoFieldsFor(std::uint32_t generation);
std::optional<std::uint32_t> GenerationOfInfo(const AccountInfoFields& fields);
// What AccountInfoFile::Save writes for the generation.
std::vector<unsigned char> ExpectedInfoBytes(const Layout& layout, std::uint32_t generation);

// Options: A has no password, the main window maximized at 1024x768, date format 0 and the
// account itself as the most recent; B has a password digest, a 640x480 restored window, date
// format 2 and another account. The generation is the window's left edge.
struct OptionsVersion {
  int sizeCode = 0;  // as a WM_SIZE reports it: 2 maximized, 0 restored
  int dateFormat = 0;
  int left = 0, top = 0, width = 0, height = 0;
  std::string recentAccount;            // the path given to SaveOptions
  std::string recentAfterLoad;          // what LoadOptions makes of it in the data folder
  std::optional<std::string> password;  // a digest is stored when set
};
OptionsVersion OptionsFor(const Layout& layout, std::uint32_t generation);
std::vector<unsigned char> ExpectedOptionsBytes(const Layout& layout, std::uint32_t generation);

// The crypto both the saver and the checker use: the test digest (fast), and a salt drawn from
// the generation, so the digest block of every save is known in advance and differs from the
// one before.
class GenerationCrypto final : public platform::Crypto {
 public:
  std::uint32_t generation = 0;
  bool RandomBytes(void* buffer, std::size_t size) override;
  bool Pbkdf2Sha256(const void* password, std::size_t passwordSize, const void* salt,
                    std::size_t saltSize, std::uint32_t iterations, void* digest,
                    std::size_t digestSize) override;
};

// Sets the options as the user would for the generation (date format, window, password);
// SaveOptions(version.recentAccount) then writes them. False when no digest could be made.
bool ApplyOptions(OptionsFile& options, DateConverter& dates, GenerationCrypto& crypto,
                  const OptionsVersion& version, std::uint32_t generation);

}  // namespace tallyfold::power_loss

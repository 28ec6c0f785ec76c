/*
 * Turns a generation number into the exact account, information and options contents the
 * power-loss tools save, and reads the number back out of a header or information fields. The same
 * generation gives the same contents each time, so a saver and a checker can agree on them with
 * nothing but the number and the layout passed between them. VersionLetter picks one of two
 * contrasting versions, and the number itself is stamped into text or a window coordinate. The
 * Expected functions build the bytes of a finished file in memory from those same contents.
 * Stamping and parsing must change together.
 */
#include "versions.h"

#include <array>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "quiet_ports.h"
#include "store/account_file.h"
#include "store/options.h"
#include "support/fake_crypto.h"
#include "support/memory_file_system.h"
#include "support/test_files.h"
#include "values/dates.h"
#include "values/fixed_text.h"

namespace tallyfold::power_loss {
namespace {

// Written by AccountHeaderFor and stripped by GenerationOfHeader. Generation 7 as version B gives
// the account name "Power loss g000007 B".
constexpr std::string_view HeaderPrefix = "Power loss g";
constexpr std::string_view InfoPrefix = "GEN-";

// Six is a minimum width: 7 becomes "000007", but 1000000 keeps its seven digits. Code that relies
// on exactly six must check the range first, as AccountRecordsFor does, or reduce the number, as
// OptionsFor does.
std::string Generation6(std::uint32_t generation) {
  char text[16];
  std::snprintf(text, sizeof text, "%06u", static_cast<unsigned>(generation));
  return text;
}

// The digits at the start of text, when there are any and nothing but the expected letter
// follows them.
std::optional<std::uint32_t> ParseGeneration(std::string_view text, std::string_view suffix) {
  std::uint32_t generation = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), generation);
  // Text without leading digits and a number too large for 32 bits both end here. Leading zeros
  // are accepted, so "000007" reads as 7.
  if (error != std::errc() || end == text.data()) return std::nullopt;
  const std::string_view rest(end, static_cast<std::size_t>(text.data() + text.size() - end));
  // The letter is recomputed from the parsed number, so a number paired with the other version's
  // letter is rejected, as is anything after the letter. With suffix " ", the rest must be exactly
  // a space and that letter.
  const std::string expected = std::string(suffix) + VersionLetter(generation);
  if (rest != expected) return std::nullopt;
  return generation;
}

// Lengths vary widely, so descriptions do too. BuildAccountRecords wraps around by the array's
// size, so changing an entry, the order or the count changes the expected account bytes.
constexpr std::array<const char*, 12> Payees = {
    "Grocery store",
    "Rent",
    "Electric company, monthly budget plan",
    "Pay",
    "Pharmacy",
    "Water and sewer",
    "Car insurance, six months, both cars and the trailer",
    "Gas",
    "Transfer to savings",
    "Book club",
    "Hardware store: lumber, screws, paint for the back porch and a new ladder",
    "Cash"};

}  // namespace

// These words go into the saver's log and are accepted by its --kinds option, so changing one
// changes both.
const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::Account: return "account";
    case Kind::Info: return "info";
    case Kind::Options: return "options";
  }
  return "?";
}

// The match is exact and case-sensitive. An empty name matches nothing, so a trailing comma in
// --kinds is refused.
std::optional<Kind> KindFromName(const std::string& name) {
  for (Kind kind : AllKinds) {
    if (name == KindName(kind)) return kind;
  }
  return std::nullopt;
}

Layout MakeLayout(const std::string& root) {
  const char sep = platform::PathSeparator;
  Layout layout;
  layout.root = root;
  // The folder paths end with a separator, which lets file names be appended directly here and in
  // OptionsFor.
  layout.dataFolder = root + sep + "CKdata" + sep;
  layout.optionsFolder = root + sep + "CKoptions" + sep;
  layout.accountPath = layout.dataFolder + "CHECK1.CKB";
  // Derived from the account path by the store's own rule, so it follows if the account's file
  // name changes.
  layout.infoPath = InfoFilePath(layout.accountPath);
  layout.optionsPath = layout.optionsFolder + "Options.dta";
  layout.statementPath = root + sep + "statement.ofx";
  layout.logPath = root + sep + "saver.log";
  layout.scratchFolder = root + sep + "check-copy" + sep;
  return layout;
}

std::string PathFor(const Layout& layout, Kind kind) {
  switch (kind) {
    case Kind::Account: return layout.accountPath;
    case Kind::Info: return layout.infoPath;
    case Kind::Options: return layout.optionsPath;
  }
  return {};
}

AccountHeader AccountHeaderFor(std::uint32_t generation) {
  const bool a = VersionLetter(generation) == 'A';
  AccountHeader header = testing::MakeHeader(std::string(HeaderPrefix) + Generation6(generation) +
                                           ' ' + VersionLetter(generation));
  header.startingBalance = a ? 1250.75 : 980.10;
  // The date key, year and day of year describe one date and must stay in step: 31 December 2023
  // is day 365, 31 January 2024 is day 31.
  SetFieldText(header.statementDateKey, a ? "20231231" : "20240131");
  header.year = static_cast<std::uint16_t>(a ? 2023 : 2024);
  header.dayOfYear = static_cast<std::uint16_t>(a ? 365 : 31);
  return header;
}

std::optional<std::uint32_t> GenerationOfHeader(const AccountHeader& header) {
  const std::string_view name = FieldText(header.accountName);
  // Once the prefix has matched, the name is at least that long, so the second substr cannot go
  // out of range.
  if (name.substr(0, HeaderPrefix.size()) != HeaderPrefix) return std::nullopt;
  return ParseGeneration(name.substr(HeaderPrefix.size()), " ");
}

std::vector<TransactionRecord> BuildAccountRecords(std::uint32_t generation) {
  using namespace std::chrono;
  const bool a = VersionLetter(generation) == 'A';
  const std::size_t count = a ? RecordsInA : RecordsInB;
  // A stamp looks like "g000007 B ". AccountRecordsFor overwrites the digits in place, so they
  // must stay right after the single leading letter.
  const std::string stamp = "g" + Generation6(generation) + ' ' + VersionLetter(generation) + ' ';
  const sys_days first = sys_days{year{2019} / January / 1};
  std::vector<TransactionRecord> records;
  // One extra place for the blank row appended after the loop.
  records.reserve(count + 1);
  for (std::size_t i = 0; i < count; ++i) {
    // Dates in order over five years; the older four fifths reconciled.
    const year_month_day day{first + days{static_cast<int>(i * 1826 / count)}};
    const bool deposit = i % 14 == 3;
    // Amounts run from 100 to 45099 cents, and the version's offset makes them differ: row 0 is
    // 1.01 in A and 1.05 in B. Deposits are seven times as large, so row 3 of A, at 23858 cents,
    // pays in 1670.06.
    const long cents = static_cast<long>((i * 7919 + (a ? 1 : 5)) % 45000) + 100;
    char num[8] = "";
    // Every third row gets a number, kept to four digits between 1000 and 9999; the others leave
    // it empty.
    if (i % 3 == 0) std::snprintf(num, sizeof num, "%u", static_cast<unsigned>(1000 + i % 9000));
    char index[8];
    std::snprintf(index, sizeof index, "%04u", static_cast<unsigned>(i));
    // B starts five payees further on, so row 0 reads "Grocery store" in A and "Water and sewer"
    // in B.
    const std::string description =
        stamp + index + ' ' + (deposit ? "Payroll deposit" : Payees[(i + (a ? 0 : 5)) % Payees.size()]);
    records.push_back(testing::MakeRecord(
        static_cast<int>(day.year()), static_cast<int>(static_cast<unsigned>(day.month())),
        static_cast<int>(static_cast<unsigned>(day.day())), num, description,
        deposit ? 0.0 : static_cast<double>(cents) / 100.0,
        deposit ? static_cast<double>(cents * 7) / 100.0 : 0.0, i < count * 4 / 5));
  }
  records.push_back(testing::MakeRecord(0, 0, 0, "", "", 0.0, 0.0));  // the register's blank row
  return records;
}

std::vector<TransactionRecord> AccountRecordsFor(std::uint32_t generation) {
  // Seven digits would overrun the six stamped places and overwrite the space before the version
  // letter, so these generations are built from scratch.
  if (generation >= 1000000) return BuildAccountRecords(generation);
  // A generation differs from generation 0 or 1 only in the six digits of every stamp, so
  // the two versions are built once and stamped: a save cycle then spends its time saving.
  static const std::vector<TransactionRecord> versionA = BuildAccountRecords(0);
  static const std::vector<TransactionRecord> versionB = BuildAccountRecords(1);
  // A copy, so stamping never alters the two shared sets.
  std::vector<TransactionRecord> records = generation % 2 == 0 ? versionA : versionB;
  const std::string digits = Generation6(generation);
  // Stops before the last record, the blank row, which carries no stamp.
  for (std::size_t i = 0; i + 1 < records.size(); ++i) {
    std::memcpy(records[i].description + 1, digits.data(), digits.size());
  }
  return records;
}

std::vector<unsigned char> ExpectedAccountBytes(std::uint32_t generation) {
  return testing::AccountBytes(AccountHeaderFor(generation), AccountRecordsFor(generation));
}

// Replaces the whole list, so nothing from the previous generation survives. Balances are
// recomputed only after the records are copied in, since they depend on the amounts.
void FillAccount(AccountState& account, std::uint32_t generation, bool withBlankRow) {
  account.header = AccountHeaderFor(generation);
  std::vector<TransactionRecord> records = AccountRecordsFor(generation);
  // The blank row is always last, so this removes it and no transaction.
  if (!withBlankRow) records.pop_back();
  account.list.ClearList();
  TransactionNode* node = account.list.AppendBlankRun(records.size());
  for (const TransactionRecord& record : records) {
    *node->record = record;
    node = node->next;
  }
  account.list.RecomputeBalances();
  account.unsavedChanges = true;
}

AccountInfoFields InfoFieldsFor(std::uint32_t generation) {
  const std::string g = Generation6(generation);
  AccountInfoFields fields;
  if (VersionLetter(generation) == 'A') {
    fields[AccountInfoInstitution] = "Harbour Mutual Savings Bank";
    fields[AccountInfoAddress] = "14 Quay Street\r\nSuite 200\r\nPortsmouth PO1 3AB";
    fields[AccountInfoPhone] = "(555) 010-4477";
    fields[AccountInfoAccountType] = "Checking";
    fields[AccountInfoInterestRate] = "0.25%";
    std::string notes;
    // Notes grow to at least 2400 characters, with the generation on each line, while B's are a
    // few words. Alternating versions therefore makes this field shrink and grow sharply.
    for (int line = 0; notes.size() < 2400; ++line) {
      notes += "Generation " + g + " version A, line " + std::to_string(line) +
               ": statements arrive on the 3rd; overdraft cover from savings.\r\n";
    }
    fields[AccountInfoNotes] = notes;
  } else {
    fields[AccountInfoInstitution] = "FHB";
    // Each added line carries the length reached so far, beginning with "Rural Route 43", until
    // the address has at least 300 characters.
    std::string address = "Farmers' Home Bank, loan and deposit office";
    while (address.size() < 300) address += "\r\nRural Route " + std::to_string(address.size());
    fields[AccountInfoAddress] = address;
    fields[AccountInfoPhone] = "";
    fields[AccountInfoAccountType] = "Savings (joint, no overdraft)";
    fields[AccountInfoInterestRate] = "4.10% APY from 2024-03-01, variable";
    fields[AccountInfoNotes] = "Gen " + g + " B";
  }
  // Set for both versions, because GenerationOfInfo reads the generation from here: 7 as version B
  // gives "GEN-000007-B".
  fields[AccountInfoAccountNumber] =
      std::string(InfoPrefix) + g + '-' + VersionLetter(generation);
  return fields;
}

std::optional<std::uint32_t> GenerationOfInfo(const AccountInfoFields& fields) {
  const std::string_view number = fields[AccountInfoAccountNumber];
  if (number.substr(0, InfoPrefix.size()) != InfoPrefix) return std::nullopt;
  return ParseGeneration(number.substr(InfoPrefix.size()), "-");
}

// Runs the store's real save against a file system in memory, so the bytes follow the file format
// without a second copy of it here. An empty result means the save failed.
std::vector<unsigned char> ExpectedInfoBytes(const Layout& layout, std::uint32_t generation) {
  testing::MemoryFileSystem files;
  AccountInfoFields fields = InfoFieldsFor(generation);
  if (!AccountInfoFile(files, fields).Save(layout.accountPath)) return {};
  return files.files[layout.infoPath];
}

OptionsVersion OptionsFor(const Layout& layout, std::uint32_t generation) {
  OptionsVersion version;
  // The window's left edge carries the full generation in the options, whichever version is
  // chosen.
  const auto left = static_cast<int>(generation);
  if (VersionLetter(generation) == 'A') {
    version.sizeCode = 2;
    version.dateFormat = 0;
    version.left = left;
    version.top = 40;
    version.width = 1024;
    version.height = 768;
    version.recentAccount = layout.accountPath;
    version.recentAfterLoad = layout.accountPath;
  } else {
    version.sizeCode = 0;
    version.dateFormat = 2;
    version.left = left;
    version.top = 25;
    version.width = 640;
    version.height = 480;
    version.recentAccount = layout.dataFolder + "CHECK7.CKB";
    version.recentAfterLoad = layout.dataFolder + "CHECK7.CKB";
    // Only B has a password. The remainder keeps it at eight characters, so generation 1000007
    // uses "pw000007" again; the window's left edge still tells the two apart.
    version.password = "pw" + Generation6(generation % 1000000);
  }
  return version;
}

bool ApplyOptions(OptionsFile& options, DateConverter& dates, GenerationCrypto& crypto,
                  const OptionsVersion& version, std::uint32_t generation) {
  // Must come before SetPassword, so that random bytes drawn for the password come from this
  // generation and can be reproduced.
  crypto.generation = generation;
  dates.SetDateFormat(version.dateFormat);
  options.SetWindowState(version.sizeCode);
  options.SetWindowRect(version.left, version.top, version.width, version.height);
  if (!version.password.has_value()) {
    // The saver reuses one OptionsFile, so B's password would otherwise carry over into the next
    // A.
    options.ClearPassword();
    return true;
  }
  return options.SetPassword(*version.password);
}

// Follows the saver's order of load, apply and save, with the same still clock and
// generation-driven crypto, since a difference in any of these could change the bytes. Empty when
// the password or the save fails.
std::vector<unsigned char> ExpectedOptionsBytes(const Layout& layout, std::uint32_t generation) {
  testing::MemoryFileSystem files;
  RecordingAlerts alerts;
  StillClock clock;
  DateConverter dates(clock, alerts);
  GenerationCrypto crypto;
  OptionsFile options(files, alerts, crypto, dates);
  options.LoadOptions(layout.optionsPath, layout.dataFolder);  // none yet: the defaults
  const OptionsVersion version = OptionsFor(layout, generation);
  if (!ApplyOptions(options, dates, crypto, version, generation) ||
      !options.SaveOptions(version.recentAccount)) {
    return {};
  }
  return files.files[layout.optionsPath];
}

bool GenerationCrypto::RandomBytes(void* buffer, std::size_t size) {
  auto* bytes = static_cast<std::uint8_t*>(buffer);
  // The state restarts from the generation on each call, so two calls within one generation return
  // the same bytes. Unsigned arithmetic wraps, which makes the sequence the same on each platform.
  std::uint32_t state = generation * 2654435761u + 0x9E3779B9u;
  for (std::size_t i = 0; i < size; ++i) {
    state = state * 1664525u + 1013904223u;
    // The top byte is taken because the low bits of such a generator repeat after short periods.
    bytes[i] = static_cast<std::uint8_t>(state >> 24);
  }
  return true;
}

bool GenerationCrypto::Pbkdf2Sha256(const void* password, std::size_t passwordSize,
                                    const void* salt, std::size_t saltSize,
                                    std::uint32_t iterations, void* digest,
                                    std::size_t digestSize) {
  // The generation plays no direct part here: it reaches the digest only through the password and
  // salt passed in.
  testing::FakeCrypto fake;
  return fake.Pbkdf2Sha256(password, passwordSize, salt, saltSize, iterations, digest,
                           digestSize);
}

}  // namespace tallyfold::power_loss

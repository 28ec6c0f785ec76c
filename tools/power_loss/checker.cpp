/*
 * Decides whether the account, information and options files on disk are each one whole save of a
 * generation that may be there. CheckFile takes the generation from the file itself, compares the
 * bytes with those of a whole save, then loads the file with the program's own code and compares
 * what was read. CheckFileState instead matches the bytes against two recorded states and works
 * out the generation from its parity. SelfCheck compares the expected account and information
 * bytes with real saves made in memory, so the verdicts of CheckFile mean something only when it
 * returns an empty text.
 */
#include "checker.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "quiet_ports.h"
#include "store/account_file.h"
#include "store/data_locations.h"
#include "store/options.h"
#include "store/serializer.h"
#include "support/memory_file_system.h"
#include "support/test_files.h"
#include "values/dates.h"

namespace tallyfold::power_loss {
namespace {

std::string Describe(const std::vector<std::uint32_t>& generations) {
  std::string text;
  for (std::uint32_t g : generations) {
    if (!text.empty()) text += " or ";
    text += std::to_string(g) + " (" + VersionLetter(g) + ")";
  }
  return text.empty() ? "none" : text;
}

bool Allowed(const std::vector<std::uint32_t>& allowed, std::uint32_t generation) {
  return std::find(allowed.begin(), allowed.end(), generation) != allowed.end();
}

// Empty when the bytes are the same; otherwise where they first differ.
std::string Difference(const std::vector<unsigned char>& actual,
                       const std::vector<unsigned char>& expected) {
  if (actual == expected) return {};
  // When one side is only a shortened copy of the other, the walk ends at the shorter length: 300
  // good bytes of 512 report a first difference at byte 300.
  std::size_t at = 0;
  while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
  return std::to_string(actual.size()) + " bytes where a whole save writes " +
         std::to_string(expected.size()) + ", first difference at byte " + std::to_string(at);
}

FileCheck Fail(std::optional<std::uint32_t> generation, std::string problem) {
  FileCheck check;
  check.generation = generation;
  check.problem = std::move(problem);
  return check;
}

FileCheck Pass(std::uint32_t generation) {
  FileCheck check;
  check.ok = true;
  check.generation = generation;
  return check;
}

// What every kind checks once it knows the generation the file names.
std::string CompareWhole(std::uint32_t generation, const std::vector<std::uint32_t>& allowed,
                         const std::vector<unsigned char>& actual,
                         const std::vector<unsigned char>& expected) {
  // The generation is judged before the bytes, so an intact but outdated file is reported as a
  // lost save and not as a torn one. front() is taken as the oldest allowed generation, so the
  // list must not be empty and must start with its lowest: with 6 and 7 allowed, 5 means a lost
  // save, while 8 is merely not allowed.
  if (!Allowed(allowed, generation)) {
    return "holds generation " + std::to_string(generation) + " (" + VersionLetter(generation) +
           ") where it may only hold " + Describe(allowed) +
           (generation < allowed.front() ? ": a finished save was lost" : "");
  }
  if (expected.empty()) return "no expected bytes could be made";
  const std::string difference = Difference(actual, expected);
  if (!difference.empty()) {
    return "torn or mixed: names generation " + std::to_string(generation) + " but holds " +
           difference;
  }
  return {};
}

FileCheck CheckAccount(const Layout& layout, const std::vector<std::uint32_t>& allowed) {
  // Read before the DataFile below takes its exclusive access. The comparison is then made on the
  // bytes from the disk and not on what the load made of them.
  const std::vector<unsigned char> raw = testing::ReadBytes(layout.accountPath);

  // The program's own load: its DataFile, with the program's exclusive access.
  RecordingAlerts alerts;
  DataFile file(platform::SystemFileSystem(), alerts, DataFileAccess::Program);
  AccountHeader header{};
  TransactionList list;
  AccountFileFacts facts;
  if (!LoadAccount(layout.accountPath, header, list, file, alerts, &facts)) {
    return Fail(std::nullopt, "the program does not open it (" +
                                  (alerts.shown.empty() ? std::string("no message")
                                                        : alerts.shown.front()) +
                                  "), " + std::to_string(raw.size()) + " bytes on disk");
  }
  if (!alerts.shown.empty()) return Fail(std::nullopt, "the load said: " + alerts.shown.front());

  const std::optional<std::uint32_t> generation = GenerationOfHeader(header);
  if (!generation.has_value()) {
    return Fail(std::nullopt, "the header names no generation (" +
                                  std::to_string(raw.size()) + " bytes)");
  }
  const std::string whole = CompareWhole(*generation, allowed, raw, ExpectedAccountBytes(*generation));
  if (!whole.empty()) return Fail(generation, whole);

  // And what the register got from the load is that version's header and records.
  const AccountHeader expectedHeader = AccountHeaderFor(*generation);
  if (std::memcmp(&header, &expectedHeader, sizeof header) != 0) {
    return Fail(generation, "the loaded header differs from the saved one");
  }
  const std::vector<TransactionRecord> records = AccountRecordsFor(*generation);
  // Equal counts are also what keeps records[index] within bounds in the walk below.
  if (list.size() != records.size() || facts.recordCount != records.size() ||
      facts.trailingBytes != 0) {
    return Fail(generation, "the load gave " + std::to_string(list.size()) + " records where " +
                                std::to_string(records.size()) + " were saved");
  }
  std::size_t index = 0;
  for (const TransactionNode* node = list.head; node != nullptr; node = node->next, ++index) {
    if (std::memcmp(node->record, &records[index], sizeof(TransactionRecord)) != 0) {
      return Fail(generation, "loaded record " + std::to_string(index) + " differs");
    }
  }
  return Pass(*generation);
}

FileCheck CheckInfo(const Layout& layout, const std::vector<std::uint32_t>& allowed) {
  const std::vector<unsigned char> raw = testing::ReadBytes(layout.infoPath);

  // The reading half of LoadSaved, without the rewrite LoadSaved does after a failed read.
  AccountInfoFields fields;
  // An exception of whatever type counts as an unreadable file, so damage ends in a verdict for
  // this file and does not stop the checker.
  try {
    Deserializer in(platform::SystemFileSystem(), layout.infoPath);
    AccountInfoFile reader(platform::SystemFileSystem(), fields);
    reader.Deserialize(in);
  } catch (...) {
    return Fail(std::nullopt, "the program cannot read it (" + std::to_string(raw.size()) +
                                  " bytes): it would rewrite it with what it could read");
  }
  const std::optional<std::uint32_t> generation = GenerationOfInfo(fields);
  if (!generation.has_value()) return Fail(std::nullopt, "it names no generation");
  const std::string whole =
      CompareWhole(*generation, allowed, raw, ExpectedInfoBytes(layout, *generation));
  if (!whole.empty()) return Fail(generation, whole);
  if (fields != InfoFieldsFor(*generation)) {
    return Fail(generation, "the fields read differ from the fields saved");
  }
  return Pass(*generation);
}

FileCheck CheckOptions(const Layout& layout, const std::vector<std::uint32_t>& allowed) {
  const std::vector<unsigned char> raw = testing::ReadBytes(layout.optionsPath);
  // LoadOptions replaces an invalid file with the defaults: judge the bytes first, and load
  // only a copy.
  if (!IsValidOptionsFile(raw.data(), raw.size())) {
    return Fail(std::nullopt, "not a valid options file (" + std::to_string(raw.size()) +
                                  " bytes): the program would start with the defaults");
  }
  // This copy reads sizeof stored bytes from raw, so it must stay behind the validity check.
  OptionsRecord stored;
  std::memcpy(&stored, raw.data(), sizeof stored);
  // The generation travels in the window's left position, and a negative one cannot be a
  // generation. Without this test, -1 would become 4294967295 in the conversion below.
  if (stored.windowLeft < 0) return Fail(std::nullopt, "it names no generation");
  const auto generation = static_cast<std::uint32_t>(stored.windowLeft);
  const std::string whole =
      CompareWhole(generation, allowed, raw, ExpectedOptionsBytes(layout, generation));
  if (!whole.empty()) return Fail(generation, whole);

  std::error_code ignored;
  std::filesystem::create_directories(layout.scratchFolder, ignored);
  const std::string copy = layout.scratchFolder + "Options.dta";
  testing::WriteBytes(copy, raw);
  RecordingAlerts alerts;
  StillClock clock;
  DateConverter dates(clock, alerts);
  GenerationCrypto crypto;
  OptionsFile options(platform::SystemFileSystem(), alerts, crypto, dates);
  options.LoadOptions(copy, layout.dataFolder);

  const OptionsVersion version = OptionsFor(layout, generation);
  // Size code 2 must load as state 3 and other codes as state 1, in the current and the saved
  // state alike.
  const int state = version.sizeCode == 2 ? 3 : 1;
  // Only the first problem is kept. Messages and a rewritten copy come first because either could
  // explain the differences tested after them. The password is tested both ways: its presence must
  // match the version, a set one must verify, and "wrong" must be refused whether or not one is
  // set.
  std::string problem;
  if (!alerts.shown.empty()) problem = "the load said: " + alerts.shown.front();
  else if (testing::ReadBytes(copy) != raw) problem = "the load rewrote the file";
  else if (dates.GetDateFormat() != version.dateFormat) problem = "the date format differs";
  else if (options.WindowState() != state || options.record().savedWindowState != state)
    problem = "the window state differs";
  else if (options.record().windowLeft != version.left ||
           options.record().windowTop != version.top ||
           options.WindowWidth() != version.width || options.WindowHeight() != version.height)
    problem = "the window rectangle differs";
  else if (options.MostRecentAccount() != version.recentAfterLoad)
    problem = "the most recent account is \"" + options.MostRecentAccount() + "\"";
  else if (options.HasPassword() != version.password.has_value())
    problem = "the password is " + std::string(options.HasPassword() ? "set" : "not set");
  else if (version.password.has_value() && !options.VerifyPassword(*version.password))
    problem = "the saved password does not verify";
  else if (options.VerifyPassword("wrong"))
    problem = "a wrong password verifies";
  if (!problem.empty()) return Fail(generation, problem);
  return Pass(generation);
}


// Why the program would not take the file as it is; empty when it would.
std::string ProgramRefuses(const Layout& layout, Kind kind, const std::vector<unsigned char>& raw,
                           const std::string& password) {
  RecordingAlerts alerts;
  // CheckFileState has already matched the bytes to a known state, so what is left to ask is
  // whether the program accepts them; the loaded header, records and fields are not compared
  // again.
  switch (kind) {
    case Kind::Account: {
      DataFile file(platform::SystemFileSystem(), alerts, DataFileAccess::Program);
      AccountHeader header{};
      TransactionList list;
      if (!LoadAccount(layout.accountPath, header, list, file, alerts) || !alerts.shown.empty()) {
        return "the program does not open it (" +
               (alerts.shown.empty() ? std::string("no message") : alerts.shown.front()) + ")";
      }
      // Never lost nor doubled: the Open list shows the one account.
      DataLocations locations;
      locations.Initialize(layout.root, platform::SystemFileSystem());
      // Counts the slots that have a file: 0 means the account is gone from the list, 2 that it
      // appears twice.
      int listed = 0;
      for (int slot = FirstAccountSlot; slot < AccountSlotCount; ++slot) {
        listed += testing::FileExists(locations.AccountSlot(slot)) ? 1 : 0;
      }
      if (listed != 1) return "the Open list shows " + std::to_string(listed) + " accounts";
      return {};
    }
    case Kind::Info: {
      AccountInfoFields fields;
      try {
        Deserializer in(platform::SystemFileSystem(), layout.infoPath);
        AccountInfoFile(platform::SystemFileSystem(), fields).Deserialize(in);
      } catch (...) {
        return "the program cannot read it";
      }
      return {};
    }
    case Kind::Options: {
      if (!IsValidOptionsFile(raw.data(), raw.size())) return "not a valid options file";
      std::error_code ignored;
      std::filesystem::create_directories(layout.scratchFolder, ignored);
      const std::string copy = layout.scratchFolder + "Options.dta";
      testing::WriteBytes(copy, raw);
      StillClock clock;
      DateConverter dates(clock, alerts);
      GenerationCrypto crypto;
      OptionsFile options(platform::SystemFileSystem(), alerts, crypto, dates);
      options.LoadOptions(copy, layout.dataFolder);
      if (!alerts.shown.empty()) return "the load said: " + alerts.shown.front();
      if (testing::ReadBytes(copy) != raw) return "the load rewrote the file";
      if (!options.VerifyPassword(password)) return "it does not hold the digest of its password";
      return {};
    }
  }
  return "unknown kind";
}

}  // namespace

FileCheck CheckFile(const Layout& layout, Kind kind, const std::vector<std::uint32_t>& allowed) {
  const std::string path = PathFor(layout, kind);
  if (!testing::FileExists(path)) return Fail(std::nullopt, "the file is missing");
  switch (kind) {
    case Kind::Account: return CheckAccount(layout, allowed);
    case Kind::Info: return CheckInfo(layout, allowed);
    case Kind::Options: return CheckOptions(layout, allowed);
  }
  return Fail(std::nullopt, "unknown kind");
}

// Judges a file by two recorded contents: states[0] stands for the even generations and states[1]
// for the odd ones. The number is not read from the file, so the generation returned is the newest
// allowed one that fits the bytes.
FileCheck CheckFileState(const Layout& layout, Kind kind, const std::vector<std::uint32_t>& allowed,
                         const TwoStates& states) {
  const std::string path = PathFor(layout, kind);
  if (!testing::FileExists(path)) return Fail(std::nullopt, "the file is missing");
  const std::vector<unsigned char> raw = testing::ReadBytes(path);
  // Kind's values serve as indexes into bytes, so they must keep matching the order in which the
  // states were recorded.
  const int k = static_cast<int>(kind);
  const bool holds[2] = {raw == states[0].bytes[k], raw == states[1].bytes[k]};
  if (!holds[0] && !holds[1]) {
    return Fail(std::nullopt, "torn or mixed: neither the old nor the new state; against the "
                              "old: " + Difference(raw, states[0].bytes[k]) +
                              "; against the new: " + Difference(raw, states[1].bytes[k]));
  }
  // The newest allowed generation whose state the file holds.
  std::optional<std::uint32_t> generation;
  for (std::uint32_t g : allowed) {
    // With 6 and 7 allowed, a file in state 1 gives 7. If both states have the same bytes for this
    // kind, both match and 7 is chosen again. The list needs no particular order here.
    if (holds[g % 2] && (!generation.has_value() || g > *generation)) generation = g;
  }
  const int state = holds[0] ? 0 : 1;
  // The file is whole but has the wrong parity: with only 7 allowed, state 0 cannot be it, so the
  // save of 7 did not last.
  if (!generation.has_value()) {
    return Fail(std::nullopt, "holds state " + std::to_string(state) + " where it may only hold " +
                                  Describe(allowed) + ": a finished save was lost");
  }
  const std::string refused = ProgramRefuses(layout, kind, raw, states[*generation % 2].password);
  if (!refused.empty()) return Fail(generation, refused);
  return Pass(*generation);
}

// Returns the first disagreement found, or an empty text. The saves made here go to a
// MemoryFileSystem, so they leave the layout's files on disk alone.
std::string SelfCheck(const Layout& layout) {
  // The records from AccountRecordsFor must equal those built afresh, byte for byte. The numbers
  // have one, five and six digits, so a mistake that depends on their width shows up.
  for (std::uint32_t g : {0u, 1u, 2u, 3u, 98765u, 123456u, 999999u}) {
    const std::vector<TransactionRecord> stamped = AccountRecordsFor(g);
    const std::vector<TransactionRecord> built = BuildAccountRecords(g);
    if (stamped.size() != built.size() ||
        std::memcmp(stamped.data(), built.data(), built.size() * sizeof(TransactionRecord)) != 0) {
      return "the stamped records of generation " + std::to_string(g) + " differ from the built ones";
    }
  }
  // Two even and two odd generations, so that each version is tried with two different numbers.
  for (std::uint32_t g = 0; g < 4; ++g) {
    const std::string at = " (generation " + std::to_string(g) + ")";
    // The account: what SaveAccount writes is the header and the records side by side.
    testing::MemoryFileSystem files;
    RecordingAlerts alerts;
    AccountState account;
    account.accountOpen = true;
    account.currentAccountPath = layout.accountPath;
    FillAccount(account, g);
    account.info = InfoFieldsFor(g);
    DataFile file(files, alerts);
    if (!SaveAccount(account, file, alerts)) return "SaveAccount failed in memory" + at;
    if (files.files[layout.accountPath] != ExpectedAccountBytes(g)) {
      return "SaveAccount writes other bytes than the header and records" + at;
    }
    // SaveAccount is handed only the account's path here, so this also confirms that it puts the
    // information file where the layout expects it.
    if (files.files[layout.infoPath] != ExpectedInfoBytes(layout, g)) {
      return "SaveAccount writes another information file" + at;
    }
    // CheckFile depends on these two readers giving back the number that was put in, so both are
    // tested on freshly made content.
    if (GenerationOfHeader(account.header) != g) return "the header's generation" + at;
    if (GenerationOfInfo(InfoFieldsFor(g)) != g) return "the information's generation" + at;
    const std::vector<unsigned char> options = ExpectedOptionsBytes(layout, g);
    // Even generations have no password and odd ones do, which shows in the size of the file.
    const std::size_t size = g % 2 == 0 ? OptionsFileSize : OptionsFileWithPasswordSize;
    if (options.size() != size || !IsValidOptionsFile(options.data(), options.size())) {
      return "the options of version " + std::string(1, VersionLetter(g)) + " are not valid" + at;
    }
  }
  // Each pair shares a version and differs only in its number. If their bytes were equal, a file
  // left over from generation 1 could not be told from generation 3.
  if (ExpectedOptionsBytes(layout, 1) == ExpectedOptionsBytes(layout, 3) ||
      ExpectedInfoBytes(layout, 0) == ExpectedInfoBytes(layout, 2) ||
      ExpectedAccountBytes(0) == ExpectedAccountBytes(2)) {
    return "two generations of one version are not told apart";
  }
  return {};
}

}  // namespace tallyfold::power_loss

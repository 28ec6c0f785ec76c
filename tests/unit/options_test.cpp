/*
 * Checks the settings file through what is on disk: a test puts bytes there or saves them, loads
 * them with a new OptionsFile, and compares both the loaded values and the file's bytes. The file
 * is an 813-byte record, followed by a 76-byte digest block when a password is set. Loading comes
 * before saving, because the load supplies the path and decides whether later saves are allowed. A
 * file of the wrong size or with a field out of range is replaced by the defaults, while one that
 * may still guard a password is left untouched and blocks saving. Faulty file systems and failing
 * crypto stand in for the real ones to reach the refusals.
 */
#include "store/safe_file_writer.h"
#include "store/options.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "store/data_locations.h"
#include "support/fake_alerts.h"
#include "support/fake_crypto.h"
#include "support/test_files.h"

namespace tallyfold {
namespace {

using testing::FakeAlerts;
using testing::FakeCrypto;
using testing::FixedClock;
using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

// The members are built in the order they are declared, so clock and alerts must stay above dates,
// which is constructed from them. alerts and dates are shared by the OptionsFile objects of one
// test: a load changes the date format in the shared converter, and messages collect in one list.
class OptionsTest : public ::testing::Test {
 protected:
  TempFolder folder;
  FakeAlerts alerts;
  FakeCrypto crypto;
  FixedClock clock{2013, 12, 15};
  DateConverter dates{clock, alerts};
  platform::FileSystem& files = platform::SystemFileSystem();
  DataLocations locations;

  // Initialize also creates the data and options folders, which the first test checks, so tests
  // can write to OptionsPath() straight away.
  void SetUp() override { ASSERT_TRUE(locations.Initialize(folder.root().string(), files)); }

  // A fresh program start over the same folder.
  std::unique_ptr<OptionsFile> Start(platform::FileSystem* fileSystem = nullptr) {
    // The result of LoadOptions is dropped here, so tests that expect a refused load build their
    // own OptionsFile and look at the return value.
    auto options = std::make_unique<OptionsFile>(fileSystem ? *fileSystem : files, alerts,
                                                  crypto, dates);
    options->LoadOptions(locations.OptionsPath(), locations.DataFolder());
    return options;
  }

  // Builds the bytes as they lie on disk: a copy of the record with its account path scrambled,
  // then the digest block if one is given. The caller's record stays plain, so a test can fill it
  // in readable form.
  std::vector<unsigned char> StoredRecord(const OptionsRecord& plain,
                                          const PasswordDigestBlock* block = nullptr) {
    OptionsRecord stored = plain;
    ScrambleRecentAccount(stored.mostRecentAccount);
    std::vector<unsigned char> bytes(sizeof stored);
    std::memcpy(bytes.data(), &stored, sizeof stored);
    if (block != nullptr) {
      const auto* raw = reinterpret_cast<const unsigned char*>(block);
      bytes.insert(bytes.end(), raw, raw + sizeof *block);
    }
    return bytes;
  }

  // Comparing a file with these bytes works because scrambling is repeatable: the same path gives
  // the same filler after it.
  std::vector<unsigned char> DefaultBytes() { return StoredRecord(DefaultOptionsRecord()); }
};

bool Contains(const std::vector<unsigned char>& bytes, const std::string& text) {
  return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
}

TEST_F(OptionsTest, FirstStartWritesTheDefaultsAndASecondStartReadsThemBack) {
  EXPECT_TRUE(files.IsFolder(locations.DataFolder()));
  EXPECT_TRUE(files.IsFolder(locations.OptionsFolder()));
  // Moves the converter off the default first, so the 0 expected below can only come from the
  // load.
  dates.SetDateFormat(2);
  auto first = Start();
  EXPECT_EQ(dates.GetDateFormat(), 0);
  const auto written = ReadBytes(locations.OptionsPath());
  // 813 bytes is the record alone; a password would add its block behind it.
  ASSERT_EQ(written.size(), 813u);
  EXPECT_EQ(written, DefaultBytes());
  EXPECT_EQ(first->WindowWidth(), 800);
  EXPECT_EQ(first->WindowHeight(), 600);
  EXPECT_FALSE(first->HasPassword());

  auto second = Start();
  EXPECT_EQ(std::memcmp(&second->record().tag, &first->record().tag, 32), 0);
  // With no account remembered the answer is the data folder with an empty name after it, not an
  // empty string.
  EXPECT_EQ(second->MostRecentAccount(), locations.DataFolder());
  EXPECT_EQ(ReadBytes(locations.OptionsPath()), written);
  EXPECT_TRUE(alerts.shown.empty());
}

// A settings file whose path Windows cannot take (more than 259 characters) is never written,
// on any system, and each save says it was not made; the program told the person at start.
TEST_F(OptionsTest, ASettingsFileTooDeepForWindowsIsNeverWritten) {
  // The folder name is padded so that the program path plus a closing separator has folderChars
  // characters. CKoptions, a separator and Options.dta add 21, so 238 gives 259, which fits, and
  // 239 gives 260, which does not. The temporary root must be shorter than 237 characters, or the
  // subtraction of unsigned sizes wraps.
  const std::string base = folder.root().string() + std::string(1, platform::PathSeparator);
  for (const std::size_t folderChars : {238u, 239u}) {
    SCOPED_TRACE(folderChars);
    DataLocations deep;
    const std::string program = base + std::string(folderChars - 1 - base.size(), 'd');
    ASSERT_TRUE(files.CreateFolder(program));
    ASSERT_TRUE(deep.Initialize(program, files));
    OptionsFile options(files, alerts, crypto, dates);
    options.LoadOptions(deep.OptionsPath(), deep.DataFolder());
    const bool fits = deep.OptionsPath().size() <= 259;
    // The load alone creates the file when the path fits, since a missing file is written with the
    // defaults. The second check, after the save, shows that saving does not create the long one
    // either.
    EXPECT_EQ(files.Exists(deep.OptionsPath()), fits);
    EXPECT_EQ(options.SaveOptions(deep.AccountSlot(1)), fits);
    EXPECT_EQ(files.Exists(deep.OptionsPath()), fits);
  }
  EXPECT_TRUE(alerts.shown.empty());
}

TEST_F(OptionsTest, AnInvalidFileGivesTheDefaultsAndIsRewritten) {
  using Spoil = void (*)(OptionsRecord&, std::vector<unsigned char>&);
  // The sizes 812 and 814 sit on both sides of the valid 813. The 840-byte case has 27 zero bytes
  // too many and still counts as a damaged record, not as a password block; compare the 40
  // leftover bytes of a real block further down, which stop the load.
  const std::pair<const char*, Spoil> cases[] = {
      {"812 bytes", [](OptionsRecord&, std::vector<unsigned char>& b) { b.pop_back(); }},
      {"814 bytes", [](OptionsRecord&, std::vector<unsigned char>& b) { b.push_back(0); }},
      {"empty", [](OptionsRecord&, std::vector<unsigned char>& b) { b.clear(); }},
      {"a few bytes too many",
       [](OptionsRecord&, std::vector<unsigned char>& b) { b.resize(813 + 27, 0); }},
      {"tag 0", [](OptionsRecord& r, std::vector<unsigned char>&) { r.tag = 0; }},
      {"date format 4", [](OptionsRecord& r, std::vector<unsigned char>&) { r.dateFormat = 4; }},
      {"date format -1", [](OptionsRecord& r, std::vector<unsigned char>&) { r.dateFormat = -1; }},
      {"window state 2", [](OptionsRecord& r, std::vector<unsigned char>&) { r.windowState = 2; }},
      {"saved state 0",
       [](OptionsRecord& r, std::vector<unsigned char>&) { r.savedWindowState = 0; }},
  };
  for (const auto& [what, spoil] : cases) {
    SCOPED_TRACE(what);
    OptionsRecord record = DefaultOptionsRecord();
    // Valid values that differ from the defaults 0 and 800, so a load that wrongly accepted the
    // file would show.
    record.dateFormat = 1;
    record.windowWidth = 1024;
    // Each spoiler runs twice because it changes either the record or the bytes. This buffer takes
    // the byte changes of the first run and must not be empty, as one case calls pop_back. In the
    // second run a record change has no effect, since the bytes were already copied.
    std::vector<unsigned char> ignored(900);
    spoil(record, ignored);  // record fields first
    std::vector<unsigned char> bytes = StoredRecord(record);
    spoil(record, bytes);    // then the bytes
    WriteBytes(locations.OptionsPath(), bytes);
    auto options = Start();
    EXPECT_EQ(options->WindowWidth(), 800);
    EXPECT_EQ(dates.GetDateFormat(), 0);
    EXPECT_EQ(ReadBytes(locations.OptionsPath()), DefaultBytes());
  }
}

TEST_F(OptionsTest, TheMostRecentAccountIsRebasedOntoTheCurrentDataFolder) {
  // Only the part after the last separator is kept, whichever of the two kinds it is, so a path
  // saved on another drive or system still leads into the current folder. In the last case
  // "..\..\secret/../../x.CKB" comes down to "x.CKB". A last part of "." or ".." counts as no
  // name, so the result cannot climb out of the data folder.
  const std::pair<const char*, std::string> cases[] = {
      {"F:\\Apps\\CKdata\\CHECK1.CKB", "CHECK1.CKB"},
      {"/media/stick/CKdata/CHECK7.CKB", "CHECK7.CKB"},
      {"CHECK2.CKB", "CHECK2.CKB"},
      {"", ""},
      {"F:\\Apps\\CKdata\\", ""},
      {"F:\\Apps\\..", ""},
      {"F:\\Apps\\.", ""},
      {"..\\..\\secret/../../x.CKB", "x.CKB"},
  };
  for (const auto& [stored, name] : cases) {
    OptionsRecord record = DefaultOptionsRecord();
    std::strcpy(record.mostRecentAccount, stored);
    WriteBytes(locations.OptionsPath(), StoredRecord(record));
    auto options = Start();
    EXPECT_EQ(options->MostRecentAccount(), locations.DataFolder() + name) << stored;
  }
}

TEST_F(OptionsTest, SavingRemembersTheOpenAccountKeepsItForNewAndClearsItForNone) {
  auto options = Start();
  const std::string account = locations.AccountSlot(1);
  ASSERT_TRUE(options->SaveOptions(account));
  EXPECT_FALSE(Contains(ReadBytes(locations.OptionsPath()), "CHECK1"));  // stored scrambled
  // A new start reads the file again, so this checks what was stored and not what the first object
  // still holds in memory.
  EXPECT_EQ(Start()->MostRecentAccount(), account);

  // "new" is a marker, not a path: the remembered account stays. An empty string does the opposite
  // and clears it.
  ASSERT_TRUE(options->SaveOptions("new"));
  EXPECT_EQ(Start()->MostRecentAccount(), account);
  ASSERT_TRUE(options->SaveOptions(""));
  EXPECT_EQ(Start()->MostRecentAccount(), locations.DataFolder());

  // With no password the file depends only on the record: two saves are identical.
  ASSERT_TRUE(options->SaveOptions(account));
  const auto once = ReadBytes(locations.OptionsPath());
  ASSERT_TRUE(options->SaveOptions(account));
  EXPECT_EQ(ReadBytes(locations.OptionsPath()), once);
}

TEST_F(OptionsTest, WindowSizeAndStateAreKept) {
  auto options = Start();
  // The last two arguments are width and height, not the right and bottom edges: 1024 and 700 come
  // back unchanged although left is 10 and top is 20.
  options->SetWindowRect(10, 20, 1024, 700);
  // The codes passed in are not the ones kept: 2 is kept as 3 and 0 as 1, while 1 changes nothing.
  // A record that holds 2 as its window state is invalid, as the cases above show.
  options->SetWindowState(2);
  EXPECT_EQ(options->WindowState(), 3);
  options->SetWindowState(1);  // minimized: unchanged
  EXPECT_EQ(options->WindowState(), 3);
  ASSERT_TRUE(options->SaveOptions(""));
  auto next = Start();
  EXPECT_EQ(next->WindowWidth(), 1024);
  EXPECT_EQ(next->WindowHeight(), 700);
  EXPECT_EQ(next->record().windowLeft, 10);
  EXPECT_EQ(next->record().savedWindowState, 3);
  next->SetWindowState(0);
  EXPECT_EQ(next->WindowState(), 1);
}

TEST_F(OptionsTest, ThePasswordIsStoredOnlyAsADigest) {
  auto options = Start();
  ASSERT_TRUE(options->SetPassword("Zq7!kw"));
  ASSERT_TRUE(options->SaveOptions(""));
  const auto first = ReadBytes(locations.OptionsPath());
  // The block is appended, so the record keeps its size and its offsets: 813 + 76 = 889 bytes.
  EXPECT_EQ(first.size(), 813u + sizeof(PasswordDigestBlock));
  EXPECT_FALSE(Contains(first, "Zq7!kw"));

  auto next = Start();
  EXPECT_TRUE(next->HasPassword());
  EXPECT_TRUE(next->VerifyPassword("Zq7!kw"));
  // Differs from the password only in the case of the last letter.
  EXPECT_FALSE(next->VerifyPassword("Zq7!kW"));

  ASSERT_TRUE(options->SetPassword("Zq7!kw"));  // a new salt
  ASSERT_TRUE(options->SaveOptions(""));
  // The same password gives a different file because the salt goes into the block; equal files
  // here would mean the salt was reused.
  EXPECT_NE(ReadBytes(locations.OptionsPath()), first);

  options->ClearPassword();
  ASSERT_TRUE(options->SaveOptions(""));
  // Clearing must cut the block off. A block left behind would bring the password back at the next
  // start.
  EXPECT_EQ(ReadBytes(locations.OptionsPath()).size(), 813u);
  EXPECT_FALSE(Start()->HasPassword());
}

TEST_F(OptionsTest, AnEarlierFormPasswordIsTurnedIntoADigest) {
  OptionsRecord record = DefaultOptionsRecord();
  const char password[] = "secret1";
  // The earlier form stores each character minus the key byte at its position, kept to eight bits,
  // and the loader adds the key back. The array "secret1" has 8 bytes with its terminator, so
  // positions 0 to 7 come from it and the rest of the field encodes zeros.
  for (std::size_t i = 0; i < EarlierPasswordSize; ++i) {
    const auto plain = static_cast<std::uint8_t>(i < sizeof password ? password[i] : 0);
    record.earlierPassword[i] = static_cast<char>(plain - OptionsScrambleKey[i]);
  }
  WriteBytes(locations.OptionsPath(), StoredRecord(record));
  auto options = Start();
  EXPECT_TRUE(options->HasPassword());
  EXPECT_TRUE(options->VerifyPassword("secret1"));
  ASSERT_TRUE(options->SaveOptions(""));
  const auto saved = ReadBytes(locations.OptionsPath());
  ASSERT_EQ(saved.size(), 813u + sizeof(PasswordDigestBlock));
  // Bytes 804 to 812, the last nine of the record, must be zero once the digest is saved;
  // otherwise the password could still be worked out from the old field.
  EXPECT_TRUE(std::all_of(saved.begin() + 804, saved.begin() + 813, [](auto b) { return b == 0; }));
  EXPECT_TRUE(Start()->VerifyPassword("secret1"));
}

// A password block of another form (a later version's, or a damaged one) must not make the
// password silently go away: the file is left as it is and the program ends.
TEST_F(OptionsTest, APasswordBlockItDoesNotRecogniseIsNeverOverwritten) {
  auto first = Start();
  ASSERT_TRUE(first->SetPassword("guard"));
  ASSERT_TRUE(first->SaveOptions(locations.AccountSlot(1)));
  const auto valid = ReadBytes(locations.OptionsPath());
  ASSERT_EQ(valid.size(), 813u + 76u);

  using Spoil = void (*)(std::vector<unsigned char>&);
  // Offsets count from the end of the record, so 813 + 7 is byte 7 of the block. The letters case
  // first cuts the file to 813 bytes, because growing a file that already has 889 would change
  // nothing; it then has the right length with the wrong content. The longer block keeps the valid
  // 76 bytes and adds 44 more, and the shorter one keeps the first 40.
  const std::pair<const char*, Spoil> cases[] = {
      {"a block of letters", [](std::vector<unsigned char>& b) { b.resize(813); b.resize(889, 'A'); }},
      {"another hash's name", [](std::vector<unsigned char>& b) { b[813 + 7] = '5'; }},
      {"more iterations than can be checked",
       [](std::vector<unsigned char>& b) { b[813 + 19] = 0x7F; }},
      {"a longer block", [](std::vector<unsigned char>& b) { b.resize(813 + 120, 7); }},
      {"a shorter block", [](std::vector<unsigned char>& b) { b.resize(813 + 40); }},
  };
  for (const auto& [what, spoil] : cases) {
    SCOPED_TRACE(what);
    std::vector<unsigned char> bytes = valid;
    spoil(bytes);
    WriteBytes(locations.OptionsPath(), bytes);
    OptionsFile options(files, alerts, crypto, dates);
    EXPECT_FALSE(options.LoadOptions(locations.OptionsPath(), locations.DataFolder()));
    EXPECT_EQ(options.Problem(), OptionsProblem::UnknownPasswordBlock);
    // No password is reported although the file has a block, so a caller must heed the failed load
    // and not rely on HasPassword alone.
    EXPECT_FALSE(options.HasPassword());
    EXPECT_FALSE(options.SaveOptions(locations.AccountSlot(2)));
    EXPECT_EQ(ReadBytes(locations.OptionsPath()), bytes);
    // Reading the digest without an OptionsFile must come to the same verdict. The variable starts
    // at None, so the call itself has to set the reason.
    OptionsProblem problem = OptionsProblem::None;
    EXPECT_FALSE(ReadStoredPasswordDigest(files, crypto, locations.OptionsPath(), &problem));
    EXPECT_EQ(problem, OptionsProblem::UnknownPasswordBlock);
  }
  EXPECT_TRUE(alerts.shown.empty());
  EXPECT_EQ(OptionsProblemMessage(OptionsProblem::UnknownPasswordBlock, "C:\\T\\CKoptions\\Options.dta"),
            "Tallyfold cannot use its settings file C:\\T\\CKoptions\\Options.dta: the start-up "
            "password in it is stored in a form this version does not recognise. The file is "
            "left as it is.");
}

// The earlier form's password is turned into a digest at start-up. When no digest can be
// made (the random source or the hash fails) the program must not start unguarded: the file
// keeps the earlier field, so the next start converts it.
TEST_F(OptionsTest, AnEarlierFormPasswordThatCannotBeDigestedStopsTheStart) {
  OptionsRecord record = DefaultOptionsRecord();
  const char password[] = "secret1";
  for (std::size_t i = 0; i < EarlierPasswordSize; ++i) {
    const auto plain = static_cast<std::uint8_t>(i < sizeof password ? password[i] : 0);
    record.earlierPassword[i] = static_cast<char>(plain - OptionsScrambleKey[i]);
  }
  const std::vector<unsigned char> stored = StoredRecord(record);
  for (const char* what : {"the random source fails", "the hash fails"}) {
    SCOPED_TRACE(what);
    // Written again for each round, so the second failure does not depend on what the first one
    // left behind.
    WriteBytes(locations.OptionsPath(), stored);
    // A new fake each round keeps the two failures apart, and the fixture's own crypto stays
    // working for the start at the end of the test.
    FakeCrypto failing;
    (std::string(what) == "the hash fails" ? failing.failDerivation : failing.failRandom) = true;
    OptionsFile options(files, alerts, failing, dates);
    EXPECT_FALSE(options.LoadOptions(locations.OptionsPath(), locations.DataFolder()));
    EXPECT_EQ(options.Problem(), OptionsProblem::PasswordCheckUnprepared);
    EXPECT_FALSE(options.SaveOptions(locations.AccountSlot(1)));
    EXPECT_EQ(ReadBytes(locations.OptionsPath()), stored);
    OptionsProblem problem = OptionsProblem::None;
    EXPECT_FALSE(ReadStoredPasswordDigest(files, failing, locations.OptionsPath(), &problem));
    EXPECT_EQ(problem, OptionsProblem::PasswordCheckUnprepared);
  }
  EXPECT_TRUE(alerts.shown.empty());
  EXPECT_EQ(OptionsProblemMessage(OptionsProblem::PasswordCheckUnprepared, "/t/Options.dta"),
            "Tallyfold could not prepare the check of its start-up password from the settings "
            "file /t/Options.dta, so it cannot start. The file is left as it is: start Tallyfold "
            "again.");
  EXPECT_EQ(OptionsProblemMessage(OptionsProblem::Unreadable, "/t/Options.dta"),
            "Tallyfold could not read its settings file /t/Options.dta. Another program may be "
            "using it: close that program and start Tallyfold again.");
  EXPECT_EQ(OptionsProblemMessage(OptionsProblem::None, "/t/Options.dta"), "");

  // The next start, with the system's crypto working again, converts it.
  auto options = Start();
  EXPECT_EQ(options->Problem(), OptionsProblem::None);
  EXPECT_TRUE(options->VerifyPassword("secret1"));
}

// On a write-protected drive the stored options, the password among them, must hold.
TEST_F(OptionsTest, AReadOnlyOptionsFileIsStillRead) {
  auto options = Start();
  ASSERT_TRUE(options->SetPassword("guard"));
  ASSERT_TRUE(options->SaveOptions(""));
  // All permissions are removed first and reading by the owner is then given back, which leaves no
  // write permission. A load that asked for write access would be refused for an ordinary user.
  std::filesystem::permissions(locations.OptionsPath(), std::filesystem::perms::all,
                               std::filesystem::perm_options::remove);
  std::filesystem::permissions(locations.OptionsPath(), std::filesystem::perms::owner_read,
                               std::filesystem::perm_options::add);
  EXPECT_TRUE(Start()->HasPassword());
}

// A file another program holds open (or one whose read fails) may hold the password and the
// user's settings: it is not replaced with the defaults, and nothing overwrites it later.
TEST_F(OptionsTest, AFileThatIsThereButCannotBeReadIsNeverOverwritten) {
  auto first = Start();
  dates.SetDateFormat(2);
  ASSERT_TRUE(first->SetPassword("guard"));
  ASSERT_TRUE(first->SaveOptions(locations.AccountSlot(1)));
  const auto before = ReadBytes(locations.OptionsPath());

  testing::FaultyFileSystem faulty(files);
  faulty.heldElsewhere = true;
  OptionsFile options(faulty, alerts, crypto, dates);
  EXPECT_FALSE(options.LoadOptions(locations.OptionsPath(), locations.DataFolder()));
  EXPECT_FALSE(options.HasPassword());
  // The object still holds the defaults in memory after the failed load, so its getters give
  // usable values.
  EXPECT_EQ(options.WindowWidth(), DefaultOptionsRecord().windowWidth);
  // The file system works again from here, so the refused save below comes from the failed load
  // that the object remembers, not from the fault.
  faulty.Heal();
  EXPECT_FALSE(options.SaveOptions(locations.AccountSlot(2)));
  // Either step may refuse, and SaveOptions runs only if SetPassword succeeded; what counts is
  // that the bytes compared next are unchanged.
  EXPECT_FALSE(options.SetPassword("other") && options.SaveOptions(""));
  EXPECT_EQ(ReadBytes(locations.OptionsPath()), before);
  EXPECT_TRUE(alerts.shown.empty());

  // Once the file can be read again, everything in it is there.
  EXPECT_TRUE(Start()->HasPassword());

  // A missing file is no such case: the defaults are written.
  std::filesystem::remove(locations.OptionsPath());
  // A new object is needed, because the one above goes on refusing to save after its failed load.
  OptionsFile fresh(files, alerts, crypto, dates);
  EXPECT_TRUE(fresh.LoadOptions(locations.OptionsPath(), locations.DataFolder()));
  EXPECT_EQ(ReadBytes(locations.OptionsPath()), DefaultBytes());
}

TEST_F(OptionsTest, AFailedSaveKeepsTheOldFileAndSaysSo) {
  auto options = Start();
  ASSERT_TRUE(options->SaveOptions(locations.AccountSlot(1)));
  const auto before = ReadBytes(locations.OptionsPath());

  // message tells whether the failure shows a box. Failing to create the new file is reported by
  // the return value alone, while a failed write, flush or replace also shows the write error.
  struct Case {
    const char* what;
    void (*arm)(testing::FaultyFileSystem&);
    bool message;
  };
  const Case cases[] = {
      {"cannot create", [](testing::FaultyFileSystem& f) { f.failCreate = true; }, false},
      {"disk full", [](testing::FaultyFileSystem& f) { f.failWriteNumber = 1; }, true},
      {"flush fails", [](testing::FaultyFileSystem& f) { f.failFlush = true; }, true},
      {"replace fails", [](testing::FaultyFileSystem& f) { f.failReplace = true; }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The fixture's alerts outlive a round, so a message from the previous case would otherwise be
    // counted in this one.
    alerts.shown.clear();
    testing::FaultyFileSystem faulty(files);
    c.arm(faulty);
    OptionsFile writer(faulty, alerts, crypto, dates);
    writer.LoadOptions(locations.OptionsPath(), locations.DataFolder());
    ASSERT_FALSE(writer.SaveOptions(locations.AccountSlot(5)));
    EXPECT_EQ(ReadBytes(locations.OptionsPath()), before);
    // A save goes to a temporary file that then replaces the old one. That keeps the old bytes
    // whole on failure, and the temporary file must not be left behind.
    EXPECT_FALSE(testing::FileExists(SafeFileWriter::TempPathFor(locations.OptionsPath())));
    if (c.message) {
      EXPECT_EQ(alerts.OnlyText(), "An error occured while trying to write to the file.");
      EXPECT_EQ(alerts.OnlyCaption(), "Error: DATAFILEOUTPUT::Write");
    } else {
      EXPECT_TRUE(alerts.shown.empty());
    }
  }
}

TEST(OptionsScramble, FillerFollowsTheClassicGeneratorAndThePathRoundTrips) {
  FillerGenerator filler(1);
  // 41, 18467 and 6334 are the first numbers that rand gives on Windows from seed 1. Each is
  // reduced modulo 254, giving 41, 179 and 238. A change in this sequence would change the bytes
  // of saved files.
  EXPECT_EQ(filler.Next(), 41);          // 41
  EXPECT_EQ(filler.Next(), 18467 % 254);
  EXPECT_EQ(filler.Next(), 6334 % 254);

  char field[RecentAccountSize] = {};
  std::strcpy(field, "C:\\Tallyfold\\CKdata\\CHECK1.CKB");
  ScrambleRecentAccount(field);
  EXPECT_EQ(std::strstr(field, "CHECK1"), nullptr);
  UnscrambleRecentAccount(field);
  EXPECT_STREQ(field, "C:\\Tallyfold\\CKdata\\CHECK1.CKB");
  // The filler behind the path must be gone as well, so the whole field is back to what it was
  // before scrambling.
  for (std::size_t i = std::strlen(field); i < RecentAccountSize; ++i) ASSERT_EQ(field[i], 0);

  // Bytes that never unscramble to a terminator still leave a terminated path.
  std::memset(field, 0x7F, sizeof field);
  UnscrambleRecentAccount(field);
  EXPECT_EQ(field[RecentAccountSize - 1], 0);
}

}  // namespace
}  // namespace tallyfold

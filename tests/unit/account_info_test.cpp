/*
 * Tests how AccountInfoFile saves and loads the seven text fields kept beside an account file.
 * Helpers build the expected bytes separately: a length-prefixed version text, a version number,
 * then seven length-prefixed scrambled fields. The fixture binds one field array to a watched
 * AccountInfoFile over a temporary folder and collects log lines, so a test can compare the fields
 * in memory, the bytes on disk and the log. Loading is expected to end in one of three ways: read
 * whole, reset and written back, or left untouched because the file could not be read.
 */
#include "store/account_info.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "store/diagnostic_log.h"
#include "support/test_files.h"

namespace tallyfold {
namespace {

using testing::FaultyFileSystem;
using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;
using Bytes = std::vector<unsigned char>;
using Lines = std::vector<std::string>;

// "ACCTINFO", 0xEF11ABCD and seven empty fields.
const Bytes EmptyInfoFile = {8,    0,    0,    0,    'A', 'C', 'C', 'T', 'I', 'N', 'F',
                             'O',  0xCD, 0xAB, 0x11, 0xEF, 0,   0,   0,   0,   0,   0,
                             0,    0,    0,    0,    0,    0,   0,   0,   0,   0,   0,
                             0,    0,    0,    0,    0,    0,   0,   0,   0,   0,   0};

// Writes the low byte first whatever the host's byte order, so 0xEF11ABCD becomes CD AB 11 EF, as
// in EmptyInfoFile.
void AppendLong(Bytes& bytes, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

// The length counts bytes and no terminator follows, so text holding NUL bytes is stored whole.
void AppendString(Bytes& bytes, const std::string& text) {
  AppendLong(bytes, static_cast<std::uint32_t>(text.size()));
  bytes.insert(bytes.end(), text.begin(), text.end());
}

// The stored form of one field, worked out here independently of the code under test.
std::string Scrambled(const std::string& plain) {
  std::string stored;
  for (std::size_t i = 0; i < plain.size(); ++i) {
    // The subtraction wraps modulo 256 when the key byte is larger than the character. The key
    // repeats after nine bytes, so byte 9 uses key byte 0 again.
    stored.push_back(static_cast<char>(static_cast<unsigned char>(plain[i]) -
                                       AccountInfoScrambleKey[i % 9]));
  }
  return stored;
}

// The defaults give a valid file. Passing another version or text spoils only the header and
// leaves the fields readable, so a rejection can be blamed on the header alone.
Bytes InfoFile(const AccountInfoFields& fields, std::uint32_t version = 0xEF11ABCD,
               const std::string& text = "ACCTINFO") {
  Bytes bytes;
  AppendString(bytes, text);
  AppendLong(bytes, version);
  for (const std::string& field : fields) AppendString(bytes, Scrambled(field));
  return bytes;
}

// Where field n's length starts in an information file.
std::size_t FieldOffset(const AccountInfoFields& fields, std::size_t n) {
  // Length, eight-character version text and version number take 16 bytes, so this holds only for
  // files with the default text. Scrambling keeps lengths, so plain sizes can be used: with
  // Sample(), field 1 starts at 16 + 4 + 28 = 48.
  std::size_t offset = 4 + 8 + 4;
  for (std::size_t i = 0; i < n; ++i) offset += 4 + fields[i].size();
  return offset;
}

// No field is empty, and the values include line breaks, leading zeros and a '%' that scrambles to
// zero. Several tests rely on these details.
AccountInfoFields Sample() {
  return {"First Prairie Savings & Loan",
          "1200 Harbor Street\r\nSuite 4\r\nLakeview, MN 55000",
          "(555) 010-4477",
          "000123456789",
          "Checking",
          "5.25%",
          "Opened with $100.\r\nFree checks until June; ask for Dana.\r\n"};
}

// The text must not be empty, because an empty one is found at the start of any non-empty bytes.
bool Contains(const Bytes& bytes, const std::string& text) {
  return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
}

// Tells whether LoadSaved rewrote the file, and whether it could have the file to itself then.
class WatchedAcctInfo final : public AccountInfoFile {
 public:
  WatchedAcctInfo(platform::FileSystem& files, AccountInfoFields& fields)
      : AccountInfoFile(files, fields), m_files(files) {}

  // LoadSaved reaches this override when it rewrites the file, so the count covers its saves as
  // well as direct calls.
  bool Save(const std::string& accountPath) override {
    ++saves;
    const std::string path = InfoFilePath(accountPath);
    if (m_files.Exists(path)) {
      // An exclusive open fails while another handle holds the file, so success shows that the
      // reader has let go. The result is not kept, so the probe does not outlive this statement.
      // If no file exists yet, the flag keeps its earlier value.
      fileFreeAtSave = m_files.Open(path, platform::FileAccess::ReadWrite,
                                    platform::FileShare::Exclusive,
                                    platform::FileDisposition::OpenExisting) != nullptr;
    }
    return AccountInfoFile::Save(accountPath);
  }
  // The base reads first, so all the fields are already filled when the exception is thrown.
  void Deserialize(DeserializerBase& in) override {
    AccountInfoFile::Deserialize(in);
    if (throwAfterReading) throw std::runtime_error("after reading");
  }

  int saves = 0;
  bool fileFreeAtSave = false;
  bool throwAfterReading = false;

 private:
  platform::FileSystem& m_files;
};

// Member order matters: the folder must exist before the paths made from it, and the file system
// and fields before the object that refers to them.
class AccountInfoTest : public ::testing::Test {
 protected:
  TempFolder folder;
  platform::FileSystem& files = platform::SystemFileSystem();
  AccountInfoFields fields;
  WatchedAcctInfo info{files, fields};
  std::string accountPath = folder.Path("CHECK1.CKB");
  std::string infoPath = folder.Path("CHECK1I.CKB");
  Lines log;

  void SetUp() override {
    // The sink captures this fixture, so TearDown has to remove it before the fixture is
    // destroyed.
    SetLogSink([this](const std::string& line) {
      log.push_back(line);
      return true;
    });
  }
  void TearDown() override { SetLogSink({}); }

  bool Logged(const std::string& line) const {
    return std::find(log.begin(), log.end(), line) != log.end();
  }
  // Filling the fields first makes an empty result prove that loading cleared them, not that they
  // were never touched.
  void FillWithLeftovers() { fields.fill("left over from another account"); }
};

TEST(AccountInfoPathTest, AccountInfoFileSitsBesideTheAccountFile) {
  struct Case {
    std::string account;
    std::string info;
  };
  // The 'I' goes before the last four characters, wherever the dot is: "CHECK1.CKB" becomes
  // "CHECK1I.CKB", while "A.CK" is only four long and gets it in front. Names shorter than that,
  // even an empty one, also get it in front.
  const Case cases[] = {
      {"C:\\Checkbook\\CHECK1.CKB", "C:\\Checkbook\\CHECK1I.CKB"},
      {"/home/pat/Savings.ckb", "/home/pat/SavingsI.ckb"},
      {"A.CK", "IA.CK"},
      {"abc", "Iabc"},
      {"", "I"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.account);
    EXPECT_EQ(InfoFilePath(c.account), c.info);
  }
}

TEST_F(AccountInfoTest, AMissingFileIsCreatedWithSevenEmptyFields) {
  FillWithLeftovers();
  info.LoadSaved(accountPath);
  EXPECT_EQ(info.InfoPath(), infoPath);
  for (const auto& field : fields) EXPECT_EQ(field, "");
  EXPECT_EQ(ReadBytes(infoPath), EmptyInfoFile);
  EXPECT_EQ(EmptyInfoFile.size(), 44u);
  const Lines reported = {"Initialization::LoadSaved ExceptionBase Exception caught",
                          "DeSerializerExceptions Error: ", "DeSerializer: File not found."};
  // Searching for the run of lines requires them to be adjacent and in order, but allows other log
  // lines before or after.
  const auto at = std::search(log.begin(), log.end(), reported.begin(), reported.end());
  EXPECT_NE(at, log.end());
}

TEST_F(AccountInfoTest, FieldsAreStoredScrambledAndReadBackExactly) {
  std::string everyByte;
  // Counting down puts the zero byte last, so a reader that trimmed a trailing NUL would fail the
  // comparison.
  for (int b = 255; b >= 0; --b) everyByte.push_back(static_cast<char>(b));
  AccountInfoFields multiLine = Sample();
  // 2 << 20 is 2,097,152 characters, before the line break and the ending.
  multiLine[AccountInfoNotes] = std::string(2 << 20, 'n') + "\r\nend";  // no length limit
  AccountInfoFields sameTexts;
  sameTexts.fill("555-0100 x12");  // the key starts over for each field
  struct Case {
    const char* what;
    AccountInfoFields fields;
  };
  const Case cases[] = {
      {"a typical account", Sample()},
      {"all empty", AccountInfoFields{}},
      {"every byte value", {everyByte, "", "\r\n", std::string(1, '\0'), "", "", everyByte}},
      {"long notes", multiLine},
      {"the same text in every field", sameTexts},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fields = c.fields;
    ASSERT_TRUE(info.Save(accountPath));
    // Save must scramble a copy, since the caller's array is the one bound to it.
    EXPECT_EQ(fields, c.fields);  // what is shown stays plain
    const Bytes stored = ReadBytes(infoPath);
    EXPECT_EQ(stored, InfoFile(c.fields));

    AccountInfoFields loaded;
    // Stale text in a separate array ensures that the values compared below came from the file.
    loaded.fill("stale");
    WatchedAcctInfo reader(files, loaded);
    log.clear();
    reader.LoadSaved(accountPath);
    EXPECT_EQ(loaded, c.fields);
    // A good file must be loaded without being written back.
    EXPECT_EQ(reader.saves, 0);
    EXPECT_FALSE(Logged("Initialization::LoadSaved ExceptionBase Exception caught"));
    EXPECT_EQ(ReadBytes(infoPath), stored);
  }
}

TEST_F(AccountInfoTest, TheTypedTextNeverAppearsInTheFile) {
  fields = Sample();
  ASSERT_TRUE(info.Save(accountPath));
  const Bytes stored = ReadBytes(infoPath);
  for (const std::string& field : fields) {
    SCOPED_TRACE(field);
    EXPECT_FALSE(Contains(stored, field));
    // Checks each run of four characters, so a partly plain field is caught too: "5.25%" gives
    // "5.25" and ".25%". Adding to the index instead of subtracting from the size avoids unsigned
    // wrap-around for fields shorter than four.
    for (std::size_t at = 0; at + 4 <= field.size(); ++at) {
      EXPECT_FALSE(Contains(stored, field.substr(at, 4)));
    }
  }
}

TEST_F(AccountInfoTest, AByteThatScramblesToZeroIsKept) {
  // The interest rate "5.25%" has its '%' where the key holds the same value.
  ASSERT_EQ(static_cast<unsigned char>('%'), AccountInfoScrambleKey[4]);
  fields = Sample();
  ASSERT_TRUE(info.Save(accountPath));
  const Bytes stored = ReadBytes(infoPath);
  // The first 4 skips the field's length and the second reaches the '%', at index 4 of "5.25%".
  // Code that treated the stored field as a C string would stop here and lose that character.
  EXPECT_EQ(stored.at(FieldOffset(fields, AccountInfoInterestRate) + 4 + 4), 0);

  AccountInfoFields loaded;
  AccountInfoFile reader(files, loaded);
  reader.LoadSaved(accountPath);
  EXPECT_EQ(loaded[AccountInfoInterestRate], "5.25%");
}

TEST_F(AccountInfoTest, AWrongVersionEmptiesTheFieldsAndRewritesTheFile) {
  struct Case {
    const char* what;
    Bytes bytes;
    Lines logged;
  };
  // These four rows share one report because any mismatch in the text, whether case, length or an
  // extra byte, is refused in the same way.
  const Lines wrongText = {"AcctInfoCreditCard::DeSerialize: VersionText is wrong",
                           "Initialization::LoadSaved ExceptionBase Exception caught",
                           "ExceptionsInitialization Error: ",
                           "Initialization: Version type is incorrect."};
  const Case cases[] = {
      {"another version number",
       InfoFile(Sample(), 0xEF11ABCE),
       {"versionNumber EF11ABCE  ms_VersionNumber EF11ABCD",
        "Initialization::LoadSaved ExceptionBase Exception caught",
        "ExceptionsInitialization Error: ", "Initialization: Version number is incorrect."}},
      {"the version number byte-swapped",
       InfoFile(Sample(), 0xCDAB11EF),
       {"versionNumber CDAB11EF  ms_VersionNumber EF11ABCD",
        "Initialization::LoadSaved ExceptionBase Exception caught",
        "ExceptionsInitialization Error: ", "Initialization: Version number is incorrect."}},
      {"lower-case text", InfoFile(Sample(), 0xEF11ABCD, "acctinfo"), wrongText},
      {"longer text", InfoFile(Sample(), 0xEF11ABCD, "ACCTINFO2"), wrongText},
      {"shorter text", InfoFile(Sample(), 0xEF11ABCD, "ACCTINF"), wrongText},
      {"text with a NUL", InfoFile(Sample(), 0xEF11ABCD, std::string("ACCTINFO\0", 9)),
       wrongText},
  };
  // Everything after the header is valid in these files, yet none of it may be loaded.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(infoPath, c.bytes);
    FillWithLeftovers();
    log.clear();
    info.LoadSaved(accountPath);
    EXPECT_EQ(fields, AccountInfoFields{});
    EXPECT_EQ(ReadBytes(infoPath), EmptyInfoFile);
    // The whole log is compared, so the rewrite that follows the rejection must not add lines of
    // its own.
    EXPECT_EQ(log, c.logged);
  }
}

// Fields read before the damage are kept and written back; the rest are empty.
TEST_F(AccountInfoTest, ADamagedFileKeepsTheFieldsBeforeTheDamage) {
  struct Case {
    const char* what;
    std::size_t field;  // the first field lost
    std::size_t into;   // bytes of it left in the file
  };
  // The cuts fall in a field's text, in its length and exactly between two fields. With Sample(),
  // field 4 starts at byte 133, so the first row leaves 140 bytes: the length of "Checking" and
  // three of its characters.
  const Case cases[] = {
      {"cut in the middle of field 4", AccountInfoAccountType, 4 + 3},
      {"cut inside the length of field 4", AccountInfoAccountType, 2},
      {"cut just before field 4", AccountInfoAccountType, 0},
      {"cut inside the first field", AccountInfoInstitution, 4 + 10},
      {"cut one byte short of the end", AccountInfoNotes, 4 + Sample()[6].size() - 1},
  };
  const AccountInfoFields sample = Sample();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes bytes = InfoFile(sample);
    bytes.resize(FieldOffset(sample, c.field) + c.into);
    WriteBytes(infoPath, bytes);
    FillWithLeftovers();
    info.LoadSaved(accountPath);

    // The damaged field itself is expected empty, not shortened, even when just its last byte is
    // missing.
    AccountInfoFields expected;
    std::copy(sample.begin(), sample.begin() + static_cast<std::ptrdiff_t>(c.field),
              expected.begin());
    EXPECT_EQ(fields, expected);
    EXPECT_EQ(ReadBytes(infoPath), InfoFile(expected));
    EXPECT_TRUE(Logged("DeSerializer: Number of bytes read is not correct."));
  }
}

TEST_F(AccountInfoTest, AForeignFileGivesEmptyFieldsAndIsReplaced) {
  // The fixed seed gives the same noise on every run, so a failure can be repeated.
  std::mt19937 random(20240601);
  Bytes noise(1000);
  for (auto& b : noise) b = static_cast<unsigned char>(random());
  Bytes hugeField;
  AppendString(hugeField, "ACCTINFO");
  AppendLong(hugeField, 0xEF11ABCD);
  // The length claims almost 2 GB although two bytes follow, so it cannot be taken at its word.
  AppendLong(hugeField, 0x7FFFFFF0);
  hugeField.insert(hugeField.end(), {'x', 'y'});
  Bytes negativeField = hugeField;
  // Offset 16 is where the first field's length starts and its highest byte comes last, so this
  // turns 0x7FFFFFF0 into 0xFFFFFFF0, which is -16 as a signed value.
  negativeField[16 + 3] = 0xFF;
  struct Case {
    const char* what;
    Bytes bytes;
  };
  const Case cases[] = {
      {"empty", {}},
      {"random bytes", noise},
      {"a huge first length", {0xFF, 0xFF, 0xFF, 0x7F, 'A', 'C', 'C', 'T'}},
      {"a negative first length", {0x00, 0x00, 0x00, 0x80, 'A', 'C', 'C', 'T'}},
      {"a text file", {'H', 'e', 'l', 'l', 'o', '\r', '\n'}},
      {"a huge field", hugeField},
      {"a negative field length", negativeField},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(infoPath, c.bytes);
    FillWithLeftovers();
    info.LoadSaved(accountPath);
    EXPECT_EQ(fields, AccountInfoFields{});
    EXPECT_EQ(ReadBytes(infoPath), EmptyInfoFile);
  }
}

// On some systems a file still open for reading cannot be replaced.
TEST_F(AccountInfoTest, TheFileIsClosedBeforeItIsRewritten) {
  // Version number 1 is refused, which forces a rewrite straight after the file was open for
  // reading.
  WriteBytes(infoPath, InfoFile(Sample(), 1));
  info.LoadSaved(accountPath);
  EXPECT_EQ(info.saves, 1);
  EXPECT_TRUE(info.fileFreeAtSave);
}

TEST_F(AccountInfoTest, AnyOtherFailureRewritesTheFileWithoutTheReport) {
  const AccountInfoFields sample = Sample();
  WriteBytes(infoPath, InfoFile(sample));
  info.throwAfterReading = true;
  info.LoadSaved(accountPath);
  EXPECT_EQ(info.saves, 1);
  EXPECT_TRUE(info.fileFreeAtSave);
  // The exception came after the last field, so nothing is lost and the rewrite reproduces the
  // same bytes.
  EXPECT_EQ(fields, sample);
  EXPECT_EQ(ReadBytes(infoPath), InfoFile(sample));
  EXPECT_FALSE(Logged("Initialization::LoadSaved ExceptionBase Exception caught"));
}

// A file that is there but out of reach for now (held by another program, refused, a stick
// that fails part-way through the read) is not known to be damaged: it is left byte for byte
// and the caller is told, so it can tell the user. Only invalid content is reset.
TEST_F(AccountInfoTest, AFileThatCannotBeReadIsLeftAsItIs) {
  struct Case {
    const char* what;
    // The lambdas below capture nothing, which lets them convert to this plain function pointer.
    void (*arm)(FaultyFileSystem&);
  };
  const Case cases[] = {
      {"another program holds it", [](FaultyFileSystem& f) { f.heldElsewhere = true; }},
      {"the first read fails", [](FaultyFileSystem& f) { f.failReadNumber = 1; }},
      {"a read part-way fails", [](FaultyFileSystem& f) { f.failReadNumber = 6; }},
  };
  const Bytes stored = InfoFile(Sample());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(infoPath, stored);
    // Each case gets a new wrapper, so a fault armed for one does not carry over to the next.
    FaultyFileSystem faulty(files);
    c.arm(faulty);
    WatchedAcctInfo reader(faulty, fields);
    FillWithLeftovers();
    EXPECT_EQ(reader.LoadSaved(accountPath), InfoLoadResult::Unreadable);
    EXPECT_EQ(reader.saves, 0);
    EXPECT_EQ(fields, AccountInfoFields{});  // nothing half-read is shown
    EXPECT_EQ(ReadBytes(infoPath), stored);
  }
  // Readable again: read whole, nothing written.
  WatchedAcctInfo reader(files, fields);
  // The file still holds the stored bytes from the last case, so a plain retry is enough to
  // recover the fields.
  EXPECT_EQ(reader.LoadSaved(accountPath), InfoLoadResult::Read);
  EXPECT_EQ(fields, Sample());
  EXPECT_EQ(reader.saves, 0);

  // A missing file and invalid content are reset at once.
  std::filesystem::remove(infoPath);
  EXPECT_EQ(reader.LoadSaved(accountPath), InfoLoadResult::Reset);
  EXPECT_EQ(ReadBytes(infoPath), EmptyInfoFile);
  WriteBytes(infoPath, InfoFile(Sample(), 1));
  EXPECT_EQ(reader.LoadSaved(accountPath), InfoLoadResult::Reset);
  EXPECT_EQ(ReadBytes(infoPath), EmptyInfoFile);
  Bytes cut = stored;
  // Losing three bytes damages only the notes. The result is still Reset, although the six earlier
  // fields survive.
  cut.resize(cut.size() - 3);
  WriteBytes(infoPath, cut);
  EXPECT_EQ(reader.LoadSaved(accountPath), InfoLoadResult::Reset);
  EXPECT_NE(ReadBytes(infoPath), cut);
}

TEST_F(AccountInfoTest, AFailedSaveLeavesTheOldFileWholeAndSaysSo) {
  struct Case {
    const char* what;
    void (*arm)(FaultyFileSystem&);
  };
  const Case cases[] = {
      {"the file cannot be created", [](FaultyFileSystem& f) { f.failCreate = true; }},
      {"the disk is full", [](FaultyFileSystem& f) { f.failWriteNumber = 1; }},
      {"flushing to the disk fails", [](FaultyFileSystem& f) { f.failFlush = true; }},
      {"the old file cannot be replaced", [](FaultyFileSystem& f) { f.failReplace = true; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fields = Sample();
    // Saving through the working file system restores a good file, which the previous case left as
    // three stray bytes.
    ASSERT_TRUE(info.Save(accountPath));
    const Bytes before = ReadBytes(infoPath);

    FaultyFileSystem faulty(files);
    c.arm(faulty);
    AccountInfoFile faultyInfo(faulty, fields);
    // The edit makes the new contents differ from the old, so the comparison below can tell
    // whether anything was written.
    fields[AccountInfoPhone] = "(555) 010-9999";
    EXPECT_FALSE(faultyInfo.Save(accountPath));
    EXPECT_EQ(ReadBytes(infoPath), before);
    // The temporary file used for the replacement must not be left behind after a failure.
    EXPECT_FALSE(testing::FileExists(SafeFileWriter::TempPathFor(infoPath)));
    EXPECT_EQ(fields[AccountInfoPhone], "(555) 010-9999");

    // Reading and failing to write back must not throw either.
    WriteBytes(infoPath, {1, 2, 3});
    faultyInfo.LoadSaved(accountPath);
    // The three bytes are invalid content, so the fields are emptied even though the reset cannot
    // reach the disk.
    EXPECT_EQ(fields, AccountInfoFields{});
    EXPECT_EQ(ReadBytes(infoPath), (Bytes{1, 2, 3}));
  }
}

}  // namespace
}  // namespace tallyfold

/*
 * Round-trips values through Serializer and Deserializer on real files in a temporary folder, and
 * checks exact bytes, error codes and log lines. A fixture sends the log into a vector, so a test
 * compares the whole sequence of messages and often empties it after construction, which may log
 * too. Failures come from file systems wrapped around the real one that spoil a chosen operation.
 * Written bytes count only after Commit; until then the old file has to stay as it was. Two
 * subclasses override PutLong and GetLong to show that strings and bools go through them, and the
 * last tests cover how exceptions are reported and severities logged.
 */
#include "store/serializer.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "store/diagnostic_log.h"
#include "store/store_exceptions.h"
#include "support/test_files.h"

namespace tallyfold {
namespace {

using testing::FaultyFileSystem;
using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;
using Bytes = std::vector<unsigned char>;
using Lines = std::vector<std::string>;

// The code of the exception of type E that f threw, or nothing when it threw none.
template <typename E, typename F>
std::optional<std::int32_t> CodeThrown(F&& f) {
  // Only E and classes derived from it are caught. Another exception leaves this function and
  // fails the test, so a matching code also proves the type. An empty optional differs from 0, so
  // "threw nothing" can't pass for code 0.
  try {
    f();
  } catch (const E& e) {
    return e.code();
  }
  return std::nullopt;
}

// Keeps text and severity in the order of the calls, so a test can check the sequence as well as
// the content.
class RecordingReporter final : public ErrorReporter {
 public:
  void Write(const std::string& text, int severity) override {
    lines.emplace_back(text, severity);
  }
  std::vector<std::pair<std::string, int>> lines;
};

// Passes everything to the real file system, but its handles fail reads, closing or telling
// the size on request, or claim another size.
class BrokenHandleFileSystem final : public platform::FileSystem {
 public:
  // Holds a reference only, so the real file system has to outlive this object.
  explicit BrokenHandleFileSystem(platform::FileSystem& real) : m_real(real) {}

  int failReadNumber = 0;  // the n-th read (counting from 1) fails; 0 never
  bool failSize = false;
  bool failClose = false;
  // When set, it replaces the real size, which lets a 4-byte file pass as 4 GiB without using the
  // disk space.
  std::optional<std::uint64_t> claimedSize;
  // Counted over all handles opened through this object, and a read that is made to fail counts
  // too.
  int reads = 0;
  // Stays 0 until a handle fakes a failure and is not reset afterwards, so use a new object for
  // each case.
  std::uint32_t error = 0;

  std::unique_ptr<platform::FileHandle> Open(const std::string& path, platform::FileAccess access,
                                             platform::FileShare share,
                                             platform::FileDisposition disposition) override {
    auto real = m_real.Open(path, access, share, disposition);
    // A failed open stays a null handle. No error has been faked by the open itself, so LastError
    // can still give the real system's reason.
    if (real == nullptr) return nullptr;
    return std::make_unique<Handle>(std::move(real), *this);
  }
  bool SetNormalAttributes(const std::string& path) override {
    return m_real.SetNormalAttributes(path);
  }
  bool Exists(const std::string& path) override { return m_real.Exists(path); }
  bool IsFolder(const std::string& path) override { return m_real.IsFolder(path); }
  bool ReplaceAtomically(const std::string& source, const std::string& target) override {
    return m_real.ReplaceAtomically(source, target);
  }
  bool RemoveFile(const std::string& path) override { return m_real.RemoveFile(path); }
  bool CreateFolder(const std::string& path) override { return m_real.CreateFolder(path); }
  // A faked failure never reached the real system, whose last error would be unrelated, so the
  // stored error goes first.
  std::uint32_t LastError() const override { return error != 0 ? error : m_real.LastError(); }

 private:
  class Handle final : public platform::FileHandle {
   public:
    Handle(std::unique_ptr<platform::FileHandle> real, BrokenHandleFileSystem& owner)
        : m_real(std::move(real)), m_owner(owner) {}
    bool Read(void* buffer, std::size_t size, std::size_t& bytesRead) override {
      // The count goes up before the comparison, so 1 fails the very first read and 0 matches
      // none. On a faked failure neither the buffer nor bytesRead is touched.
      if (++m_owner.reads == m_owner.failReadNumber) return Fail();
      return m_real->Read(buffer, size, bytesRead);
    }
    bool Write(const void* buffer, std::size_t size) override {
      return m_real->Write(buffer, size);
    }
    bool Seek(std::int64_t offset, platform::SeekOrigin origin,
              std::int64_t& position) override {
      return m_real->Seek(offset, origin, position);
    }
    bool Size(std::uint64_t& size) override {
      // Failing takes precedence over a claimed size when both are set.
      if (m_owner.failSize) return Fail();
      if (m_owner.claimedSize) {
        size = *m_owner.claimedSize;
        return true;
      }
      return m_real->Size(size);
    }
    bool FlushToDisk() override { return m_real->FlushToDisk(); }
    bool Close() override {
      // The real handle is closed even when a failure is to be faked; otherwise the test would
      // leave the file open.
      const bool closed = m_real->Close();
      return m_owner.failClose ? Fail() : closed;
    }
    std::intptr_t NativeHandleValue() const override { return m_real->NativeHandleValue(); }

   private:
    // The error is stored before false is returned, so it is ready when the caller asks LastError
    // for the reason.
    bool Fail() {
      m_owner.error = 6;  // invalid handle
      return false;
    }
    std::unique_ptr<platform::FileHandle> m_real;
    // Handles write their counts and errors here and must not outlive the file system. Tests
    // declare the file system before the Deserializer, so the reader is destroyed first.
    BrokenHandleFileSystem& m_owner;
  };

  platform::FileSystem& m_real;
};

// Shared by the writer and reader tests, the latter through an alias that gives them their own
// suite name. GoogleTest builds a new fixture for each test, so files and log lines don't carry
// over.
class SerializerTest : public ::testing::Test {
 protected:
  TempFolder folder;
  platform::FileSystem& files = platform::SystemFileSystem();
  // Built from folder, so folder has to stay declared above it: members are initialized in
  // declaration order.
  std::string path = folder.Path("values.dat");
  Lines log;

  void SetUp() override {
    SetLogSink([this](const std::string& line) {
      log.push_back(line);
      return true;
    });
  }
  // The sink captured this fixture. Left in place, it would push lines into a destroyed object
  // once the test is over.
  void TearDown() override { SetLogSink({}); }

  // Writes whatever put asks for, commits, and returns the file's bytes. The file is read while
  // the Serializer still exists, so the bytes must be in place through Commit itself and not
  // through the destructor.
  Bytes Written(const std::function<void(Serializer&)>& put) {
    Serializer out(files, path);
    put(out);
    out.Commit();
    return ReadBytes(path);
  }
};

using DeSerializerTest = SerializerTest;

TEST_F(SerializerTest, EachValueIsWrittenLittleEndianWithNothingAround) {
  struct Case {
    const char* what;
    std::function<void(Serializer&)> put;
    Bytes bytes;
  };
  // Strings carry a 4-byte length before their bytes, and numbers start with the lowest byte. For
  // -2.5 the 64 bits are 0xC004000000000000, so the file ends in 04 C0. The string with a NUL is
  // built with an explicit count of 3, since a plain literal would stop after 'a'.
  const Case cases[] = {
      {"empty string", [](Serializer& s) { s.PutString(""); }, {0, 0, 0, 0}},
      {"abc", [](Serializer& s) { s.PutString("abc"); }, {3, 0, 0, 0, 'a', 'b', 'c'}},
      {"NUL and a high byte kept",
       [](Serializer& s) { s.PutString(std::string("a\0\xFF", 3)); },
       {3, 0, 0, 0, 'a', 0x00, 0xFF}},
      {"CR LF kept", [](Serializer& s) { s.PutString("1\r\n2"); },
       {4, 0, 0, 0, '1', '\r', '\n', '2'}},
      {"true", [](Serializer& s) { s.PutBool(true); }, {0xB2, 0xFA, 0xB1, 0xFA}},
      {"false", [](Serializer& s) { s.PutBool(false); }, {0xD2, 0xBA, 0xD1, 0xBA}},
      {"Long -1", [](Serializer& s) { s.PutLong(-1); }, {0xFF, 0xFF, 0xFF, 0xFF}},
      {"Long 0x12345678", [](Serializer& s) { s.PutLong(0x12345678); }, {0x78, 0x56, 0x34, 0x12}},
      {"Long minimum",
       [](Serializer& s) { s.PutLong(std::numeric_limits<std::int32_t>::min()); },
       {0, 0, 0, 0x80}},
      {"Double 1.0", [](Serializer& s) { s.PutDouble(1.0); }, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
      {"Double -2.5", [](Serializer& s) { s.PutDouble(-2.5); }, {0, 0, 0, 0, 0, 0, 0x04, 0xC0}},
      {"Double 0.1", [](Serializer& s) { s.PutDouble(0.1); },
       {0x9A, 0x99, 0x99, 0x99, 0x99, 0x99, 0xB9, 0x3F}},
      {"values back to back",
       [](Serializer& s) {
         // 4 bytes, then 4 + 1, then 4, then 8: 21 in all, with no padding or type marks between
         // them.
         s.PutLong(1);
         s.PutString("x");
         s.PutBool(true);
         s.PutDouble(1.0);
       },
       {1, 0, 0, 0, 1, 0, 0, 0, 'x', 0xB2, 0xFA, 0xB1, 0xFA, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
      {"nothing at all", [](Serializer&) {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // All cases write to the same path, so each one after the first replaces its predecessor's
    // file. The last case expects an empty file where 21 bytes stood, which shows that old content
    // is not kept.
    EXPECT_EQ(Written(c.put), c.bytes);
    EXPECT_FALSE(testing::FileExists(SafeFileWriter::TempPathFor(path)));
  }
}

TEST_F(SerializerTest, ANewFileIsWrittenAfterLoggingThatItHadNoAttributesToClear) {
  // The folder is new and the path doesn't exist yet. Failing to clear its attributes is therefore
  // expected: it is logged and writing goes on.
  Written([](Serializer& s) { s.PutLong(5); });
  // 2 is "file not found" on both systems.
  EXPECT_EQ(log, Lines{"Serializer::Serializer: SetFileAttributes: error 2"});
}

TEST_F(SerializerTest, AReadOnlyFileIsReplaced) {
  WriteBytes(path, {1, 2, 3});
  // Removes the write permission for everyone, so replacing the file has to cope with a read-only
  // target.
  std::filesystem::permissions(path,
                               std::filesystem::perms::owner_write |
                                   std::filesystem::perms::group_write |
                                   std::filesystem::perms::others_write,
                               std::filesystem::perm_options::remove);
  EXPECT_EQ(Written([](Serializer& s) { s.PutString("new"); }), (Bytes{3, 0, 0, 0, 'n', 'e', 'w'}));
  // An empty log means that this time clearing the attributes worked, unlike for a new file.
  EXPECT_TRUE(log.empty());
}

TEST_F(SerializerTest, AFileThatCannotBeCreatedIsCode0AndCreatesNothing) {
  const std::string inMissingFolder = folder.Path("no such folder/values.dat");
  // The constructor alone must throw; nothing is put or committed. The check after it makes sure
  // the missing folder wasn't created on the way.
  EXPECT_EQ(CodeThrown<SerializerError>([&] { Serializer out(files, inMissingFolder); }), 0);
  EXPECT_FALSE(std::filesystem::exists(folder.Path("no such folder")));

  FaultyFileSystem faulty(files);
  faulty.failCreate = true;
  WriteBytes(path, {9, 9});
  EXPECT_EQ(CodeThrown<SerializerError>([&] { Serializer out(faulty, path); }), 0);
  // The old bytes are still there, so a failed creation must not have truncated the target first.
  EXPECT_EQ(ReadBytes(path), (Bytes{9, 9}));
}

// Whatever goes wrong before the new file is in place, the old one stays byte for byte.
TEST_F(SerializerTest, AnythingShortOfACommitLeavesTheOldFileWhole) {
  struct Case {
    const char* what;
    void (*arm)(FaultyFileSystem&);
    std::size_t textSize;
    bool commit;
    // Empty when no exception is expected: dropping a Serializer without committing is a valid way
    // to give up.
    std::optional<std::int32_t> code;
  };
  // With 10 characters the output is 4 + 10 + 4 = 18 bytes, which wait in the buffer until Commit.
  // The string of 3 << 20 = 3,145,728 bytes doesn't fit there, so its write fails inside
  // PutString, before Commit is reached.
  const Case cases[] = {
      {"never committed", [](FaultyFileSystem&) {}, 10, false, std::nullopt},
      {"the disk is full when the buffer goes out",
       [](FaultyFileSystem& f) { f.failWriteNumber = 1; }, 10, true, 1},
      {"a long string hits the full disk at once",
       [](FaultyFileSystem& f) { f.failWriteNumber = 1; }, 3 << 20, true, 1},
      {"flushing to the disk fails", [](FaultyFileSystem& f) { f.failFlush = true; }, 10, true,
       1},
      {"the old file cannot be replaced", [](FaultyFileSystem& f) { f.failReplace = true; }, 10,
       true, 1},
  };
  const Bytes before = {'o', 'l', 'd', 0, 0xFF};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(path, before);
    // A new one for each case, so an armed fault doesn't leak into the next.
    FaultyFileSystem faulty(files);
    c.arm(faulty);
    // The Serializer lives inside the lambda. By the time the files are checked its destructor has
    // run, so the temporary file must be gone on the error path as well.
    const auto code = CodeThrown<SerializerError>([&] {
      Serializer out(faulty, path);
      out.PutString(std::string(c.textSize, 'n'));
      out.PutLong(7);
      if (c.commit) out.Commit();
    });
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_FALSE(testing::FileExists(SafeFileWriter::TempPathFor(path)));
  }
}

// Overriding PutLong changes how strings and bools write their Long.
class LongRefusingSerializer final : public Serializer {
 public:
  using Serializer::Serializer;
  // Throws before a single byte is written, with the code whose message is the second line the
  // test below expects.
  void PutLong(std::int32_t) override { throw SerializerError(2); }
};

TEST_F(SerializerTest, AFailedLengthOrBoolIsLoggedReportedAndPassedOnUnchanged) {
  // The two lines that reporting a SerializerError with code 2 adds to the log: the header of its
  // class, then the message. They follow the line of the method that caught it.
  const Lines reported = {"ExceptionsSerializer Error: ",
                          "Serializer: Number of bytes written not correct."};
  struct Case {
    const char* what;
    void (*put)(Serializer&);
    std::string firstLine;
  };
  const Case cases[] = {
      {"string", [](Serializer& s) { s.PutString("abc"); },
       "Serializer::PutString Writing length caused Exception"},
      {"bool", [](Serializer& s) { s.PutBool(true); }, "Serializer::PutBool Exception"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LongRefusingSerializer out(files, path);
    // Drops what the constructor logged, such as the missing attributes on the first pass, so only
    // the put is compared.
    log.clear();
    EXPECT_EQ(CodeThrown<SerializerError>([&] { c.put(out); }), 2);
    Lines expected = {c.firstLine};
    expected.insert(expected.end(), reported.begin(), reported.end());
    EXPECT_EQ(log, expected);
    // Nothing of the string follows a length that was never written.
    out.Commit();
    EXPECT_EQ(ReadBytes(path), Bytes{});
  }
}

TEST_F(DeSerializerTest, ReadsBackEveryValueInOrder) {
  const std::vector<std::int32_t> longs = {0, -1, std::numeric_limits<std::int32_t>::min(),
                                           std::numeric_limits<std::int32_t>::max()};
  const std::vector<double> doubles = {0.0,
                                       -0.0,
                                       1234.56,
                                       -1e308,
                                       std::numeric_limits<double>::denorm_min(),
                                       std::numeric_limits<double>::infinity(),
                                       std::numeric_limits<double>::quiet_NaN()};
  std::string everyByte;
  for (int b = 0; b < 256; ++b) everyByte.push_back(static_cast<char>(b));
  // Longer than the writer's buffer.
  std::string large(3 << 20, 'x');
  // Marks every 4099th byte. As 4099 is 16 * 256 + 3, the marks run 0, 3, 6 and so on, so blocks
  // that are lost or swapped change the content, which a string of equal characters would hide.
  for (std::size_t i = 0; i < large.size(); i += 4099) large[i] = static_cast<char>(i);
  const std::vector<std::string> strings = {"", "abc", std::string("\0\0", 2), "one\r\ntwo",
                                            everyByte, large};

  const Bytes file = Written([&](Serializer& s) {
    // Seven rounds use each double once, while the shorter lists wrap around. The large string
    // comes in round 5, so the values after it also show that the position is right behind it.
    for (std::size_t i = 0; i < 7; ++i) {
      s.PutLong(longs[i % longs.size()]);
      s.PutDouble(doubles[i]);
      s.PutString(strings[i % strings.size()]);
      s.PutBool(i % 2 == 0);
    }
  });

  Deserializer in(files, path);
  EXPECT_EQ(in.FileSize(), file.size());
  for (std::size_t i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(in.GetLong(), longs[i % longs.size()]);
    // Compares bits because == would reject the NaN, which is unequal to itself, and would accept
    // 0.0 for -0.0.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(in.GetDouble()),
              std::bit_cast<std::uint64_t>(doubles[i]));
    EXPECT_EQ(in.GetString(), strings[i % strings.size()]);
    EXPECT_EQ(in.GetBool(), i % 2 == 0);
  }
  // Everything has been consumed, so one more read finds no bytes left. This also shows that the
  // reads took up the whole file.
  EXPECT_EQ(CodeThrown<DeserializerError>([&] { in.GetLong(); }), 3);
}

TEST_F(DeSerializerTest, ABoolIsOneOfTheTwoMarkersAndAnythingElseIsCorruption) {
  struct Case {
    Bytes bytes;
    std::optional<bool> value;  // nothing: corrupt
    // The value as lower-case hex without leading zeros. The bytes B2 FA B1 FA, lowest first, give
    // fab1fab2.
    const char* logged;
  };
  const Case cases[] = {
      {{0xB2, 0xFA, 0xB1, 0xFA}, true, "fab1fab2"},
      {{0xD2, 0xBA, 0xD1, 0xBA}, false, "bad1bad2"},
      {{0, 0, 0, 0}, std::nullopt, "0"},
      {{1, 0, 0, 0}, std::nullopt, "1"},
      {{0xFA, 0xB1, 0xFA, 0xB2}, std::nullopt, "b2fab1fa"},  // the true marker byte-swapped
      {{0xFF, 0xFF, 0xFF, 0xFF}, std::nullopt, "ffffffff"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.logged);
    WriteBytes(path, c.bytes);
    Deserializer in(files, path);
    log.clear();
    Lines expected = {std::string("DeSerializer::GetBool boolean ") + c.logged};
    // The value is logged even when it is valid; corruption adds a second line before code 4 is
    // thrown.
    if (c.value) {
      EXPECT_EQ(in.GetBool(), *c.value);
    } else {
      EXPECT_EQ(CodeThrown<DeserializerError>([&] { in.GetBool(); }), 4);
      expected.push_back("DeSerializer::GetBool: Bool data corrupted.");
    }
    EXPECT_EQ(log, expected);
  }
}

// Running out of bytes is code 3, never a failed read (2): short files are damage, not I/O.
TEST_F(DeSerializerTest, TooFewBytesIsCode3) {
  const std::string reportedShort = "DeSerializer: Number of bytes read is not correct.";
  struct Case {
    const char* what;
    Bytes bytes;
    void (*read)(Deserializer&);
    Lines logged;
  };
  // A method that runs short in its own read logs one line. GetString and GetBool log four when
  // GetLong fails under them: GetLong's line, their own, then the header and message of the
  // reported exception. Once the length has been read, GetString does its own check and logs one
  // line again, also for a length of -1.
  const Case cases[] = {
      {"a Long from an empty file", {}, [](Deserializer& d) { d.GetLong(); },
       {"DeSerializer::GetLong: bytesRead not correct"}},
      {"a Long from three bytes", {1, 2, 3}, [](Deserializer& d) { d.GetLong(); },
       {"DeSerializer::GetLong: bytesRead not correct"}},
      {"a Long after the last value", {1, 0, 0, 0},
       [](Deserializer& d) {
         // The first call uses up all four bytes, so only the second one fails and logs.
         d.GetLong();
         d.GetLong();
       },
       {"DeSerializer::GetLong: bytesRead not correct"}},
      {"a Double from seven bytes", {0, 0, 0, 0, 0, 0, 0xF0},
       [](Deserializer& d) { d.GetDouble(); }, {"DeSerializer::GetDouble: bytesRead not correct"}},
      {"a String without its length", {7, 0}, [](Deserializer& d) { d.GetString(); },
       {"DeSerializer::GetLong: bytesRead not correct",
        "DeSerializer::GetString: GetLong threw exception.", "DeSerializerExceptions Error: ",
        reportedShort}},
      {"a String cut inside its bytes", {5, 0, 0, 0, 'a', 'b'},
       [](Deserializer& d) { d.GetString(); }, {"DeSerializer::GetString: bytesRead not correct"}},
      {"a String with no bytes after its length", {1, 0, 0, 0},
       [](Deserializer& d) { d.GetString(); }, {"DeSerializer::GetString: bytesRead not correct"}},
      {"a negative length", {0xFF, 0xFF, 0xFF, 0xFF, 'a'}, [](Deserializer& d) { d.GetString(); },
       {"DeSerializer::GetString: bytesRead not correct"}},
      {"the largest length", {0xFF, 0xFF, 0xFF, 0x7F, 'a', 'b'},
       [](Deserializer& d) { d.GetString(); }, {"DeSerializer::GetString: bytesRead not correct"}},
      {"a Bool from two bytes", {0xB2, 0xFA}, [](Deserializer& d) { d.GetBool(); },
       {"DeSerializer::GetLong: bytesRead not correct",
        "DeSerializer::GetBool: GetLong threw exception.", "DeSerializerExceptions Error: ",
        reportedShort}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(path, c.bytes);
    Deserializer in(files, path);
    log.clear();
    EXPECT_EQ(CodeThrown<DeserializerError>([&] { c.read(in); }), 3);
    EXPECT_EQ(log, c.logged);
  }
}

// A length the file cannot hold is refused as soon as it is read: no buffer for it, no read.
TEST_F(DeSerializerTest, AnImpossibleLengthIsRefusedBeforeReadingOn) {
  struct Case {
    const char* what;
    Bytes bytes;
  };
  // Each file has 3 bytes left after its length. The lengths are -2147483648, 2147483632 and 4, so
  // the last one misses by a single byte.
  const Case cases[] = {
      {"negative", {0x00, 0x00, 0x00, 0x80, 'a', 'b', 'c'}},
      {"huge", {0xF0, 0xFF, 0xFF, 0x7F, 'a', 'b', 'c'}},
      {"one more than is left", {4, 0, 0, 0, 'a', 'b', 'c'}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(path, c.bytes);
    BrokenHandleFileSystem counting(files);
    Deserializer in(counting, path);
    EXPECT_EQ(CodeThrown<DeserializerError>([&] { in.GetString(); }), 3);
    // The code alone can't tell an early refusal from a read that came up short; the number of
    // reads can.
    EXPECT_EQ(counting.reads, 1);  // the length only
  }

  WriteBytes(path, {3, 0, 0, 0, 'a', 'b', 'c'});
  Deserializer in(files, path);
  EXPECT_EQ(in.GetString(), "abc");  // exactly what is left is fine
}

TEST_F(DeSerializerTest, AFailedReadIsCode2) {
  const std::string reportedRead = "DeSerializer: ReadFile not successful.";
  struct Case {
    const char* what;
    // A String takes two reads, the length and then its bytes, so 2 hits the bytes and 1 the
    // length.
    int failReadNumber;
    void (*read)(Deserializer&);
    Lines logged;
  };
  const Case cases[] = {
      {"Long", 1, [](Deserializer& d) { d.GetLong(); }, {"DeSerializer::GetLong: ReadFile failed."}},
      {"Double", 1, [](Deserializer& d) { d.GetDouble(); },
       {"DeSerializer::GetDouble: ReadFile failed."}},
      {"the length of a String", 1, [](Deserializer& d) { d.GetString(); },
       {"DeSerializer::GetLong: ReadFile failed.",
        "DeSerializer::GetString: GetLong threw exception.", "DeSerializerExceptions Error: ",
        reportedRead}},
      {"the bytes of a String", 2, [](Deserializer& d) { d.GetString(); },
       {"DeSerializer::GetString: ReadFile failed."}},
      {"Bool", 1, [](Deserializer& d) { d.GetBool(); },
       {"DeSerializer::GetLong: ReadFile failed.",
        "DeSerializer::GetBool: GetLong threw exception.", "DeSerializerExceptions Error: ",
        reportedRead}},
  };
  // Eight bytes are enough for a Double, and the length 3 fits in the 4 bytes after it. No case
  // can run short, so code 2 can only come from the failed read.
  WriteBytes(path, {3, 0, 0, 0, 'a', 'b', 'c', 0});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    BrokenHandleFileSystem broken(files);
    broken.failReadNumber = c.failReadNumber;
    Deserializer in(broken, path);
    log.clear();
    EXPECT_EQ(CodeThrown<DeserializerError>([&] { c.read(in); }), 2);
    EXPECT_EQ(log, c.logged);
  }
}

TEST_F(DeSerializerTest, AFileThatCannotBeOpenedOrSizedIsRefused) {
  WriteBytes(path, {1, 0, 0, 0});
  struct Case {
    const char* what;
    std::string path;
    bool failSize;
    std::optional<std::uint64_t> claimedSize;
    // Empty when the file has to open without an exception.
    std::optional<std::int32_t> code;
  };
  // Code 0 stands for a failed open, code 1 for a size that is unknown or too large. The limit
  // lies where a size no longer fits in 32 bits: 4294967295 is accepted, 4294967296 is not.
  const Case cases[] = {
      {"missing", folder.Path("missing.dat"), false, std::nullopt, 0},
      {"in a missing folder", folder.Path("none/missing.dat"), false, std::nullopt, 0},
      {"size unknown", path, true, std::nullopt, 1},
      {"4 GiB", path, false, std::uint64_t{1} << 32, 1},
      {"4 GiB less one byte", path, false, 0xFFFFFFFFu, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    BrokenHandleFileSystem broken(files);
    broken.failSize = c.failSize;
    broken.claimedSize = c.claimedSize;
    // Only construction is tried. Nothing is read, so it doesn't matter that the claimed size is
    // far beyond the real 4 bytes.
    EXPECT_EQ(CodeThrown<DeserializerError>([&] { Deserializer in(broken, c.path); }),
              c.code);
  }
  EXPECT_EQ(ReadBytes(path), (Bytes{1, 0, 0, 0}));
}

TEST_F(DeSerializerTest, ReadsAReadOnlyFileAlongsideAnotherReader) {
  WriteBytes(path, {2, 0, 0, 0, 'o', 'k'});
  std::filesystem::permissions(path,
                               std::filesystem::perms::owner_write |
                                   std::filesystem::perms::group_write |
                                   std::filesystem::perms::others_write,
                               std::filesystem::perm_options::remove);
  Deserializer first(files, path);
  // Opened while the first reader still holds the file, so neither may lock the other out. Each
  // keeps its own position: the second also starts at the length, whatever the first has read.
  Deserializer second(files, path);
  EXPECT_EQ(first.GetString(), "ok");
  EXPECT_EQ(second.GetString(), "ok");
}

TEST_F(DeSerializerTest, AFailedCloseIsLogged) {
  WriteBytes(path, {});
  BrokenHandleFileSystem broken(files);
  broken.failClose = true;
  { Deserializer in(broken, path); }
  // The destructor ran at the closing brace above. It logs the failure instead of throwing, and
  // takes the number from LastError, which returns the 6 stored by the faked close.
  EXPECT_EQ(log, Lines{"DeSerializer::~DeSerializer CloseHandle failed error 6"});
}

// Overriding GetLong changes how strings and bools read their Long.
class ScriptedLongDeSerializer final : public Deserializer {
 public:
  using Deserializer::Deserializer;
  std::int32_t GetLong() override {
    // Deliberately not a DeserializerError: the callers must handle an exception of a class other
    // than their own.
    if (fail) throw SerializerError(9);
    // Returns without reading, so the file position doesn't move.
    return 2;
  }
  bool fail = false;
};

TEST_F(DeSerializerTest, StringsAndBoolsReadTheirLongThroughTheOverridableGetLong) {
  WriteBytes(path, {'h', 'i', 'x'});
  ScriptedLongDeSerializer in(files, path);
  // The file has no length in it. The override supplies 2, and the string is then read from the
  // very first byte, leaving the 'x'.
  EXPECT_EQ(in.GetString(), "hi");

  // Any of the program's exceptions is logged, reported and passed on as it was.
  in.fail = true;
  const Lines reported = {"ExceptionsSerializer Error: ", "Serializer unknown problem,"};
  log.clear();
  // Type and code both survive, so the exception was rethrown and not turned into a
  // DeserializerError.
  EXPECT_EQ(CodeThrown<SerializerError>([&] { in.GetString(); }), 9);
  Lines expected = {"DeSerializer::GetString: GetLong threw exception."};
  expected.insert(expected.end(), reported.begin(), reported.end());
  EXPECT_EQ(log, expected);

  log.clear();
  EXPECT_EQ(CodeThrown<SerializerError>([&] { in.GetBool(); }), 9);
  // Only the first line names the method that caught the exception; the reported lines are the
  // same for both.
  expected[0] = "DeSerializer::GetBool: GetLong threw exception.";
  EXPECT_EQ(log, expected);
}

TEST(SerializerReportTest, EachExceptionReportsItsClassThenItsMessage) {
  struct Case {
    // Held through the base class, so one table can mix the three exception classes and Report is
    // called the way general code would call it.
    std::shared_ptr<ExceptionBase> exception;
    const char* header;
    const char* message;
  };
  const char* serializer = "ExceptionsSerializer Error: ";
  const char* deserializer = "DeSerializerExceptions Error: ";
  const char* acctInfo = "ExceptionsInitialization Error: ";
  auto s = [](std::int32_t code) { return std::make_shared<SerializerError>(code); };
  auto d = [](std::int32_t code) { return std::make_shared<DeserializerError>(code); };
  auto a = [](std::int32_t code) { return std::make_shared<AccountInfoFileError>(code); };
  // Each class is tried with its known codes and with codes outside them, which must give a
  // fallback text. The fallback of DeserializerError is the same as that of SerializerError, so
  // only the header tells them apart.
  const Case cases[] = {
      {s(0), serializer, "Serializer: File not found."},
      {s(1), serializer, "Serializer: WriteFile was not successful."},
      {s(2), serializer, "Serializer: Number of bytes written not correct."},
      {s(3), serializer, "Serializer unknown problem,"},
      {s(-1), serializer, "Serializer unknown problem,"},
      {d(0), deserializer, "DeSerializer: File not found."},
      {d(1), deserializer, "DeSerializer: Invalid file size."},
      {d(2), deserializer, "DeSerializer: ReadFile not successful."},
      {d(3), deserializer, "DeSerializer: Number of bytes read is not correct."},
      {d(4), deserializer, "DeSerializer: Boolean value read is corrupted."},
      {d(5), deserializer, "Serializer unknown problem,"},
      {d(-1), deserializer, "Serializer unknown problem,"},
      {a(0), acctInfo, "Initialization: Version type is incorrect."},
      {a(1), acctInfo, "Initialization: Version number is incorrect."},
      {a(2), acctInfo, "Initialization class unknown problem,"},
      {a(std::numeric_limits<std::int32_t>::min()), acctInfo,
       "Initialization class unknown problem,"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    RecordingReporter reporter;
    c.exception->Report(reporter);
    // Exactly two writes, header first, both with severity 0.
    const std::vector<std::pair<std::string, int>> expected = {{c.header, 0}, {c.message, 0}};
    EXPECT_EQ(reporter.lines, expected);
  }
}

TEST(SerializerReportTest, TheLogReporterPutsTheSeverityWordOnItsOwnLine) {
  Lines log;
  // This test doesn't use the fixture, so it installs its own sink, which refers to the local log.
  SetLogSink([&log](const std::string& line) {
    log.push_back(line);
    return true;
  });
  // Contains percent signs to show that the text is logged as it is and not used as a format
  // string.
  const std::string text = "100% of %s and %d";
  struct Case {
    int severity;
    Lines logged;
  };
  // Only 1 to 3 put a word on a line before the text. 0 and the values outside the range, 4 and
  // -1, log the text alone.
  const Case cases[] = {
      {0, {text}},
      {1, {"Warning: ", text}},
      {2, {"ERROR: ", text}},
      {3, {"FATAL ERROR: ", text}},
      {4, {text}},
      {-1, {text}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.severity);
    log.clear();
    LogErrorReporter reporter;
    reporter.Write(text, c.severity);
    EXPECT_EQ(log, c.logged);
  }
  // Has to happen before log goes out of scope, since the sink holds a reference to it and would
  // outlive the test.
  SetLogSink({});
}

}  // namespace
}  // namespace tallyfold

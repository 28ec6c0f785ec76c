// The paths tallyfold-cli is given: a folder, a named pipe or a device is refused at once with
// a line that says what it is (a named pipe read as a file would wait for a writer forever),
// a path longer than Windows opens is refused naming the limit, and an account without an
// information file says so.
#include <filesystem>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "cli_runner.h"
#include "store/account_info.h"

namespace tallyfold::cli {
namespace {

using tallyfold::testing::MakeRecord;

class PathsTest : public CliTest {
 protected:
  void SetUp() override {
#ifndef _WIN32
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
#endif
    std::filesystem::create_directory(subfolder);
    const std::string ofx =
        "OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\n\n<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS>"
        "<BANKACCTFROM><ACCTID>1<ACCTTYPE>CHECKING</BANKACCTFROM><BANKTRANLIST>\n"
        "<STMTTRN><DTPOSTED>20131202<TRNAMT>-3.50<FITID>1<NAME>COFFEE</STMTTRN>\n"
        "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\n";
    tallyfold::testing::WriteBytes(bank, std::vector<unsigned char>(ofx.begin(), ofx.end()));
  }

  // Every command, with FILE as given.
  std::vector<std::vector<std::string>> EveryCommandOn(const std::string& file) const {
    return {{"show", file},   {"export", file},          {"check", file},
            {"balance", file, "0"}, {"info", file},      {"report", file},
            {"import-preview", file, bank}};
  }

  std::string account = WriteAccount("CHECK1.CKB", {MakeRecord(2013, 12, 2, "", "Coffee", 3.5, 0)});
  std::string bank = folder.Path("bank.ofx");
  std::string subfolder = folder.Path("Statements");
#ifndef _WIN32
  std::string pipe = folder.Path("pipe.CKB");
#else
  std::string pipe = "NUL";  // a device: reading it gives nothing, never an account
#endif
};

TEST_F(PathsTest, AFolderOrANamedPipeIsRefusedAtOnceSayingWhatItIs) {
  struct Case {
    std::string path;
    std::string what;
  };
  for (const Case& c : {Case{subfolder, " is a folder, not "},
                        Case{pipe, " is a named pipe or a device, not "}}) {
    for (const std::vector<std::string>& args : EveryCommandOn(c.path)) {
      SCOPED_TRACE(args[0] + " " + c.path);
      const CliResult result = RunReleasingPipes(platform::SystemFileSystem(), args, {pipe});
      EXPECT_EQ(result.status, 2);
      EXPECT_EQ(result.out, "");
      EXPECT_EQ(result.err, "tallyfold-cli: " + c.path + c.what + "an account file\n");
    }
    SCOPED_TRACE("BANKFILE " + c.path);
    const CliResult result = RunReleasingPipes(platform::SystemFileSystem(),
                                               {"import-preview", account, c.path}, {pipe});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "tallyfold-cli: " + c.path + c.what + "a bank statement\n");
  }
  // An information file that is a folder is no sheet either.
  std::filesystem::create_directory(InfoFilePath(account));
  const CliResult info = Run({"info", account});
  EXPECT_EQ(info.status, 2);
  EXPECT_EQ(info.err, "tallyfold-cli: " + InfoFilePath(account) +
                          " is a folder, not an information sheet\n");
}

#ifndef _WIN32
// A file that turns into a named pipe after the tool looked at it (or a file system that
// cannot tell) is still never waited on: opening it refuses it.
TEST_F(PathsTest, ANamedPipeThatTheLookMissedIsNeverWaitedOn) {
  // This file system says every path that is there is a plain file.
  tallyfold::testing::FaultyFileSystem unknowing(platform::SystemFileSystem());
  for (const std::vector<std::string>& args : EveryCommandOn(pipe)) {
    if (args[0] == "info") continue;  // reads no account
    SCOPED_TRACE(args[0]);
    const CliResult result = RunReleasingPipes(unknowing, args, {pipe});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "tallyfold-cli: Unable to open account " + pipe + ".\n");
  }
  const CliResult statement =
      RunReleasingPipes(unknowing, {"import-preview", account, pipe}, {pipe});
  EXPECT_EQ(statement.status, 2);
  EXPECT_NE(statement.err.find(pipe), std::string::npos);
  // The information file too.
  std::filesystem::remove(pipe);
  ASSERT_EQ(::mkfifo(InfoFilePath(account).c_str(), 0600), 0);
  const CliResult info = RunReleasingPipes(unknowing, {"info", account}, {InfoFilePath(account)});
  EXPECT_EQ(info.status, 2);
  EXPECT_EQ(info.out, "");
}

// OUT is replaced whatever it is; a named pipe there is not waited on either.
TEST_F(PathsTest, AnExportOverANamedPipeReplacesItWithoutWaiting) {
  const CliResult result = RunReleasingPipes(platform::SystemFileSystem(),
                                             {"export", account, "-o", pipe}, {pipe});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(std::filesystem::is_regular_file(pipe));
  EXPECT_EQ(Run({"export", account}).out.size(), std::filesystem::file_size(pipe));
}
#endif

TEST_F(PathsTest, APathLongerThanWindowsOpensIsRefusedNamingTheLimit) {
  std::string longPath = folder.Path("");
  while (longPath.size() < 300) longPath += "a";
  longPath += ".CKB";
  const std::string length = std::to_string(longPath.size());
  for (const std::vector<std::string>& args : EveryCommandOn(longPath)) {
    SCOPED_TRACE(args[0]);
    const CliResult result = Run(args);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
#ifdef _WIN32
    EXPECT_EQ(result.err, "tallyfold-cli: the path " + longPath +
                              " is too long for Windows: it has " + length +
                              " characters, and Windows opens paths of at most 259\n");
#else
    EXPECT_EQ(result.err, "tallyfold-cli: the path " + longPath + " is too long: it has " +
                              length +
                              " characters, and an account file's path has at most 259, the "
                              "most Windows opens\n");
#endif
  }
#ifdef _WIN32
  // A bank statement's path, and the information file's, one character longer than its
  // account's.
  const CliResult statement = Run({"import-preview", account, longPath});
  EXPECT_EQ(statement.err, "tallyfold-cli: the path " + longPath +
                               " is too long for Windows: it has " + length +
                               " characters, and Windows opens paths of at most 259\n");
  std::string longest = folder.Path("");
  while (longest.size() < 255) longest += "b";
  longest += ".CKB";
  ASSERT_EQ(longest.size(), 259u);
  const CliResult info = Run({"info", longest});
  EXPECT_EQ(info.status, 2);
  EXPECT_EQ(info.err, "tallyfold-cli: the path " + InfoFilePath(longest) +
                          " is too long for Windows: it has 260 characters, and Windows opens "
                          "paths of at most 259\n");
#endif
}

}  // namespace
}  // namespace tallyfold::cli

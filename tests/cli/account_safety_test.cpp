// The tool never changes an account file: not its bytes, and not its read-only flag.
#include <filesystem>
#include <string>
#include <vector>

#include "store/safe_file_writer.h"
#include "cli_runner.h"

namespace tallyfold::cli {
namespace {

using tallyfold::testing::MakeRecord;
using tallyfold::testing::ReadBytes;

namespace fs = std::filesystem;

// Runs a list of commands against a small account file and compares the file before and after each
// run. Each test gets a fresh fixture, so account is written anew, and EveryCommand supplies the
// argument lists that both tests loop over. One test watches the bytes and the write time, the
// other the permissions.
class AccountSafetyTest : public CliTest {
 protected:
  std::string account = WriteAccount(
      "safe.acct", {MakeRecord(2013, 12, 1, "", "OPENING BALANCE", 0, 100.00, true),
                    MakeRecord(2013, 12, 9, "12", "Haircut", 25.00, 0)});

  // Both exit codes 0 and 1 occur here: 100.00 matches the reconciled opening balance, while 99
  // does not, and the January 2014 range holds neither December record. The tests therefore reject
  // status 2 alone.
  std::vector<std::vector<std::string>> EveryCommand() const {
    return {{"show", account},
            {"show", account, "--view", "all", "--tsv"},
            {"export", account},
            {"export", account, "--view", "all", "-o", folder.Path("out.txt")},
            {"export", account, "--from", "01/01/14", "--to", "01/31/14"},
            {"balance", account, "100.00"},
            {"balance", account, "99"},
            {"check", account},
            {"import-preview", account, BankFile()},
            {"import-preview", account, BankFile(), "--tsv"}};
  }

  std::string BankFile() const {
    const std::string path = folder.Path("bank.csv");
    const std::string text = "Date,Description,Amount\n12/09/2013,Haircut,-25.00\n12/10/2013,Tea,-2\n";
    tallyfold::testing::WriteBytes(path, std::vector<unsigned char>(text.begin(), text.end()));
    return path;
  }
};

TEST_F(AccountSafetyTest, EveryCommandLeavesTheFileByteIdentical) {
  const auto before = ReadBytes(account);
  const auto written = fs::last_write_time(account);
  for (const auto& args : EveryCommand()) {
    const CliResult result = Run(args);
    EXPECT_NE(result.status, 2) << args[0] << ": " << result.err;
    EXPECT_EQ(ReadBytes(account), before) << args[0];
    // Equal bytes would not reveal a rewrite with the same content; the write time does.
    EXPECT_EQ(fs::last_write_time(account), written) << args[0];
  }
  EXPECT_FALSE(fs::exists(SafeFileWriter::TempPathFor(account)));
}

TEST_F(AccountSafetyTest, ReadOnlyFileIsReadAndStaysReadOnly) {
  const auto readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  fs::permissions(account, readOnly);
  const auto before = fs::status(account).permissions();
  // Stops here if the write permission was not really removed, since the loop would then prove
  // nothing.
  ASSERT_EQ(before & fs::perms::owner_write, fs::perms::none);
  for (const auto& args : EveryCommand()) {
    const CliResult result = Run(args);
    EXPECT_NE(result.status, 2) << args[0] << ": " << result.err;
    EXPECT_EQ(fs::status(account).permissions(), before) << args[0];
  }
  EXPECT_EQ(Run({"check", account}).out, "Account: Golden Checking\nRecords: 2\nTrailing bytes: 0\n");
}

}  // namespace
}  // namespace tallyfold::cli

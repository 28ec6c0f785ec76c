// tallyfold-cli backups and verify, over backups taken as the program takes them.
#include <filesystem>
#include <string>
#include <vector>

#include "cli_runner.h"
#include "store/account_backups.h"
#include "store/sidecar_file.h"

namespace tallyfold::cli {
namespace {

namespace fs = std::filesystem;
using tallyfold::testing::MakeRecord;
using tallyfold::testing::ReadBytes;
using tallyfold::testing::WriteBytes;

// Drives the backups and verify commands over real files: SetUp writes two accounts into a private
// data folder, BackUp takes backups at chosen times through TakeBackup, and the tests compare exit
// status and output text exactly. Damage is made by changing bytes on disk after a backup is
// taken, so the commands must find it by reading. The exit statuses checked are 0 for an answer, 1
// for a negative one and 2 for a target that is not there. Paths are joined with Sep, because the
// expected output repeats them character for character.
const std::string Sep(1, platform::PathSeparator);

class BackupsCliTest : public CliTest {
 protected:
  std::string InData(const std::string& name) const { return folder.Path("CKdata") + Sep + name; }
  // The folders must exist before the accounts are written into them. Household ends at 1000 - 850
  // = 150.00 over two records and Savings at 1.50 over one; the listings below expect these
  // figures.
  void SetUp() override {
    fs::create_directories(folder.root() / "CKdata");
    fs::create_directories(folder.root() / "CKoptions");
    household = WriteAccount("CKdata" + Sep + "CHECK1.CKB",
                             {MakeRecord(2026, 11, 30, "", "OPENING BALANCE", 0, 1000, true),
                              MakeRecord(2026, 12, 1, "101", "Rent", 850, 0)},
                             "Household");
    savings = WriteAccount("CKdata" + Sep + "CHECK2.CKB", {MakeRecord(2026, 12, 3, "", "Interest", 0, 1.5)},
                           "Savings");
  }
  // The time is passed in rather than read from a clock, so the listed dates and their order are
  // fixed. A failed backup is recorded as a test failure, but the path is still returned and the
  // test goes on.
  std::string BackUp(const std::string& account, const BackupTime& time) {
    BackupRequest request;
    request.accountPath = account;
    request.folder = InData("Backups") + Sep;
    request.time = time;
    const BackupOutcome outcome = TakeBackup(platform::SystemFileSystem(), request);
    EXPECT_EQ(outcome.result, BackupResult::Done) << outcome.problem;
    return outcome.path;
  }
  std::string household;
  std::string savings;
};

TEST_F(BackupsCliTest, ListsTheBackupsOfAnAccountOrOfTheDataFolderNewestFirst) {
  const std::string first = BackUp(household, {2026, 12, 30, 17, 5, 0});
  const std::string second = BackUp(household, {2026, 12, 31, 8, 24, 17});
  const std::string other = BackUp(savings, {2026, 12, 31, 9, 0, 0});
  std::vector<unsigned char> damaged = ReadBytes(first);
  // Flipping one bit is enough to break the digest. The listing must still show the damaged
  // backup's name, time, count and balance, and report the damage in the last column with exit
  // status 0.
  damaged[140] ^= 1;
  WriteBytes(first, damaged);

  CliResult result = Run({"backups", household, "--tsv"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out,
            second + "\tHousehold\t2026-12-31 08:24:17\t2\t150.00\tok\n" + first +
                "\tHousehold\t2026-12-30 17:05:00\t2\t150.00\tits account file's digest does not "
                "match the one recorded with the backup\n");

  // Given the folder, the backups of both accounts are merged by time: Savings at 09:00:00 comes
  // before Household at 08:24:17 on the same day.
  result = Run({"backups", folder.Path("CKdata"), "--tsv"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out,
            other + "\tSavings\t2026-12-31 09:00:00\t1\t1.50\tok\n" + second +
                "\tHousehold\t2026-12-31 08:24:17\t2\t150.00\tok\n" + first +
                "\tHousehold\t2026-12-30 17:05:00\t2\t150.00\tits account file's digest does not "
                "match the one recorded with the backup\n");

  result = Run({"backups", savings});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "2026-12-31 09:00:00  CHECK2.CKB  Savings  1 transactions  ending 1.50  ok\n"
                        "    " + other + "\n");
}

// An existing account without backups gives status 1, with nothing at all on output under --tsv so
// that a script reads no rows. A path that does not exist is an error with status 2.
TEST_F(BackupsCliTest, NoBackupsIsANegativeAnswerAndNoTargetAnError) {
  CliResult result = Run({"backups", household, "--tsv"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  result = Run({"backups", household});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "No backups of " + household + ".\n");
  const std::string nowhere = InData("CHECK9.CKB");
  result = Run({"backups", nowhere});
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err, ErrorLine("there is no account file or data folder " + nowhere));
}

TEST_F(BackupsCliTest, VerifySaysWhatIsWrongWithAnAccountOrABackup) {
  const std::string backup = BackUp(household, {2026, 12, 31, 8, 24, 17});
  std::vector<unsigned char> bytes = ReadBytes(household);
  const std::string cut = InData("CHECK3.CKB");
  // Household is 128 + 2 * 128 = 384 bytes. Without the last 28 it has 356: the header, one whole
  // record and the 100 bytes that the message counts.
  WriteBytes(cut, std::vector<unsigned char>(bytes.begin(), bytes.end() - 28));
  const std::string text = InData("letter.txt");
  WriteBytes(text, {'D', 'e', 'a', 'r', ' ', 'b', 'a', 'n', 'k'});
  struct Case {
    std::string path;
    int status;
    std::string out;
  };
  std::vector<Case> cases = {
      {household, 0, household + ": sound\n"},
      {backup, 0, backup + ": sound\n"},
      {cut, 1, cut + ": damaged: its size is not whole: 100 bytes after the last whole transaction\n"},
      {text, 1, text + ": damaged: it is not a Tallyfold account file\n"},
  };
  for (const Case& c : cases) {
    const CliResult result = Run({"verify", c.path});
    EXPECT_EQ(result.status, c.status) << c.path << result.err;
    EXPECT_EQ(result.out, c.out);
  }
  // The same backup was reported sound in the loop above, so the changed bit is the one difference
  // behind this answer.
  bytes = ReadBytes(backup);
  bytes[300] ^= 0x10;
  WriteBytes(backup, bytes);
  CliResult result = Run({"verify", backup});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, backup + ": damaged: its account file's digest does not match the one "
                                 "recorded with the backup\n");
  const std::string nowhere = InData("CHECK9.CKB");
  result = Run({"verify", nowhere});
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err, ErrorLine(nowhere + " cannot be read: it is not there"));
}

}  // namespace
}  // namespace tallyfold::cli

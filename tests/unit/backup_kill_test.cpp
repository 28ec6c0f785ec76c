// Backups and restores killed at any moment (a process that runs them over and over, killed
// after a random while): the account is whole, and every backup is either whole and passes its
// check or lacks its record, which the next backup clears away.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "store/account_backups.h"
#include "store/sidecar_file.h"
#include "support/test_files.h"

namespace tallyfold {
namespace {

using testing::MakeHeader;
using testing::MakeRecord;

std::vector<unsigned char> Account(int records, double rent) {
  std::vector<TransactionRecord> list;
  for (int i = 0; i < records; ++i) list.push_back(MakeRecord(2026, 1 + i % 12, 1 + i % 28, "", "Rent", rent, 0));
  return testing::AccountBytes(MakeHeader("Household"), list);
}

// Runs work over and over in a child process and kills it after the given microseconds.
template <typename Work>
void KillDuring(Work work, int microseconds) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    for (;;) work();
  }
  ::usleep(static_cast<useconds_t>(microseconds));
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
}

class BackupKillTest : public ::testing::Test {
 protected:
  void SetUp() override {
    account = folder.Path("CHECK1.CKB");
    backups = folder.Path("Backups") + "/";
  }
  BackupRequest Request(int second) const {
    BackupRequest request;
    request.accountPath = account;
    request.folder = backups;
    request.time = {2026, 12, 31, 8, second / 60, second % 60};
    return request;
  }
  // Every backup is whole or, having no record, merely incomplete.
  void ExpectNoDamagedBackup(int round) {
    for (const BackupEntry& entry : ListBackups(platform::SystemFileSystem(), backups)) {
      if (entry.check != "ok") {
        EXPECT_EQ(entry.check, "incomplete: it has no backup record") << round;
      }
    }
  }
  testing::TempFolder folder;
  std::string account;
  std::string backups;
};

TEST_F(BackupKillTest, KilledDuringABackupTheAccountAndTheKeptBackupsStayWhole) {
  const std::vector<unsigned char> bytes = Account(3000, 850);
  testing::WriteBytes(account, bytes);
  std::mt19937 random(27);
  for (int round = 0; round < 12; ++round) {
    KillDuring([&] { TakeBackup(platform::SystemFileSystem(), Request(round)); },
               1000 + static_cast<int>(random() % 20000));
    EXPECT_EQ(testing::ReadBytes(account), bytes) << round;
    ExpectNoDamagedBackup(round);
  }
  // The next backup that runs to its end clears away what the kills left.
  ASSERT_EQ(TakeBackup(platform::SystemFileSystem(), Request(59)).result, BackupResult::Done);
  for (const BackupEntry& entry : ListBackups(platform::SystemFileSystem(), backups)) {
    EXPECT_EQ(entry.check, "ok") << entry.path;
  }
  for (const auto& file : std::filesystem::directory_iterator(backups)) {
    EXPECT_NE(file.path().filename().string().rfind("~tf", 0), 0u) << file.path();
  }
}

TEST_F(BackupKillTest, KilledDuringARestoreTheAccountIsOneBackupOrTheOtherWhole) {
  const std::vector<unsigned char> first = Account(3000, 850);
  const std::vector<unsigned char> second = Account(3000, 900);
  testing::WriteBytes(account, first);
  const std::string firstBackup = TakeBackup(platform::SystemFileSystem(), Request(1)).path;
  testing::WriteBytes(account, second);
  const std::string secondBackup = TakeBackup(platform::SystemFileSystem(), Request(2)).path;
  ASSERT_FALSE(firstBackup.empty());
  ASSERT_FALSE(secondBackup.empty());
  std::mt19937 random(27);
  for (int round = 0; round < 12; ++round) {
    bool odd = false;
    KillDuring(
        [&] {
          RestoreBackup(platform::SystemFileSystem(), odd ? firstBackup : secondBackup, account);
          odd = !odd;
        },
        1000 + static_cast<int>(random() % 20000));
    const std::vector<unsigned char> now = testing::ReadBytes(account);
    EXPECT_TRUE(now == first || now == second) << round;
    EXPECT_TRUE(CheckAccountOrBackup(platform::SystemFileSystem(), firstBackup).sound()) << round;
    EXPECT_TRUE(CheckAccountOrBackup(platform::SystemFileSystem(), secondBackup).sound()) << round;
  }
}

}  // namespace
}  // namespace tallyfold
#endif

// File > Restore from Backup: the person's choice, the question, the backup of the file as it
// is now, and the copy put back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "features/backup_commands.h"
#include "store/outside_change.h"
#include "store/undo_history.h"
#include "support/fake_alerts.h"
#include "support/memory_file_system.h"
#include "support/test_files.h"

namespace tallyfold {
namespace {

using testing::MakeHeader;
using testing::MakeRecord;

constexpr const char* DataFolder = "/p/CKdata/";
constexpr const char* Account = "/p/CKdata/CHECK1.CKB";

// Plays the person at the list of backups: it logs one line per backup offered, its time and check
// result, and answers with a choice set beforehand.
class ScriptedChooser final : public BackupChooser {
 public:
  int Choose(const std::vector<BackupEntry>& backups) override {
    // Lines pile up over repeated calls, since nothing clears the log between restores.
    for (const BackupEntry& backup : backups) listed.push_back(backup.time.Text() + " " + backup.check);
    return choice;
  }
  // An index into the backups offered; 0 picks the first, and -1 stands for cancelling the list.
  int choice = 0;
  std::vector<std::string> listed;
};

// Starts from a file with rent 900 whose one backup holds rent 850, so a test can tell from the
// bytes which version is in place.
class RestoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    files.folders["/p/CKdata/"] = true;
    files.files[Account] = Household(850);
    BackupRequest request = MakeBackupRequest({}, DataFolder, Account, clock);
    ASSERT_EQ(request.folder, "/p/CKdata/Backups/");
    ASSERT_EQ(TakeBackup(files, request).result, BackupResult::Done);
    files.files[Account] = Household(900);  // edits since
    // A day later than the backup, so the backup that a restore takes first gets a later time than
    // the one being restored.
    clock.date = {2026, 12, 31};
  }
  // Tests compare whole files with a fresh call of this, so equal rents must give equal bytes.
  static std::vector<unsigned char> Household(double rent) {
    return testing::AccountBytes(MakeHeader("Household"),
                                 {MakeRecord(2026, 12, 1, "101", "Rent", rent, 0)});
  }
  // Restores with no account open; the open account and its data file are the two further
  // arguments used by the undo test.
  std::string Restore() {
    return RestoreFromBackup(files, alerts, chooser, {}, DataFolder, clock);
  }
  testing::MemoryFileSystem files;
  testing::FakeAlerts alerts;
  testing::FixedClock clock{2026, 12, 30};
  ScriptedChooser chooser;
};

TEST_F(RestoreTest, AskedAndAnsweredYesItBacksUpTheFileAsItIsThenPutsTheBackupBack) {
  alerts.Answer(AlertResult::Yes);
  EXPECT_EQ(Restore(), Account);
  EXPECT_EQ(files.files[Account], Household(850));
  EXPECT_EQ(chooser.listed, (std::vector<std::string>{"2026-12-30 00:00:00 ok"}));
  ASSERT_EQ(alerts.shown.size(), 2u);
  EXPECT_EQ(alerts.shown[0].text,
            "Restore the backup of Household taken 2026-12-30 00:00:00?\nTallyfold first backs up "
            "the account's file as it is now, so this can be undone by restoring that backup.");
  EXPECT_EQ(alerts.shown[1].text,
            "The backup of Household taken 2026-12-30 00:00:00 has been restored.");
  // The account as it was before the restore is the newest backup now.
  const std::vector<BackupEntry> backups = ListBackups(files, "/p/CKdata/Backups/");
  ASSERT_EQ(backups.size(), 2u);
  // The list comes newest first, so entry 0 is the copy taken during the restore, with the 900
  // that was about to be replaced.
  EXPECT_EQ(files.files[backups[0].path], Household(900));
}

TEST_F(RestoreTest, NoOrCancelOrADamagedBackupLeavesTheAccountAlone) {
  alerts.Answer(AlertResult::No);
  EXPECT_EQ(Restore(), "");
  chooser.choice = -1;
  EXPECT_EQ(Restore(), "");
  chooser.choice = 0;
  const std::string backup = ListBackups(files, "/p/CKdata/Backups/")[0].path;
  // Flipping one bit keeps the file's length, so it is the digest that gives the damage away.
  files.files[backup][130] ^= 1;
  EXPECT_EQ(Restore(), "");
  EXPECT_EQ(alerts.shown.back().text,
            "This backup cannot be restored: its account file's digest does not match the one "
            "recorded with the backup.");
  EXPECT_EQ(files.files[Account], Household(900));
  // Still the single backup from SetUp: none of the three attempts got as far as backing up the
  // current file.
  EXPECT_EQ(ListBackups(files, "/p/CKdata/Backups/").size(), 1u);
}

TEST_F(RestoreTest, IntoTheOpenAccountItIsOneUndoStep) {
  AccountState account;
  DataFile file(files, alerts);
  account.currentAccountPath = Account;
  AccountFileFacts facts;
  ASSERT_TRUE(LoadAccount(Account, account.header, account.list, file, alerts, &facts));
  account.accountOpen = true;
  RememberAccountFile(account, facts.stamp);
  LoadAccountInformation(account, files, alerts);
  LoadAccountSidecars(account, files, alerts);
  // Armed after loading, so the loaded state is where undo starts from.
  account.history.Arm(account, facts.recordCount);

  alerts.Answer(AlertResult::Yes);
  EXPECT_EQ(RestoreFromBackup(files, alerts, chooser, {}, DataFolder, clock, &account, &file),
            Account);
  EXPECT_EQ(files.files[Account], Household(850));
  // The list in memory must follow the file, or the next save would write 900 back.
  EXPECT_DOUBLE_EQ(account.list.head->record->payment, 850);
  ASSERT_TRUE(account.history.CanUndo());
  EXPECT_EQ(account.history.NextUndo()->label, "Restore from Backup");

  account.history.Undo(account);
  {
    // Undo changes the account in memory; the save under this guard then carries it to the file.
    UndoReplay replay(account.history);
    ASSERT_TRUE(SaveAccount(account, file, alerts));
  }
  EXPECT_EQ(files.files[Account], Household(900));
}

// Does without the fixture, whose SetUp would already have taken a backup.
TEST(RestoreWithoutBackups, SaysThereAreNone) {
  testing::MemoryFileSystem files;
  testing::FakeAlerts alerts;
  testing::FixedClock clock{2026, 12, 30};
  ScriptedChooser chooser;
  EXPECT_EQ(RestoreFromBackup(files, alerts, chooser, {}, DataFolder, clock), "");
  EXPECT_EQ(alerts.OnlyText(), "There are no backups to restore.");
  EXPECT_EQ(chooser.listed, std::vector<std::string>{});
}

}  // namespace
}  // namespace tallyfold

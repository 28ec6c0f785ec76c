// Backups: the rotation over a year of saves, the check of a copy, restoring one, and the
// faults a backup meets (a second folder that is not there, a full drive, a refused write).
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "store/account_backups.h"
#include "store/account_info.h"
#include "store/sidecar_file.h"
#include "support/memory_file_system.h"
#include "support/test_files.h"

namespace tallyfold {
namespace {

using testing::MakeHeader;
using testing::MakeRecord;

constexpr const char* Account = "/data/CHECK1.CKB";
constexpr const char* Folder = "/data/Backups/";

// Three records after the header make 512 bytes, the size the messages below quote, and the ending
// balance is 1000 - 850 + 300.25 = 450.25. Adding or removing a record changes the expected sizes,
// counts and free-space limits in several tests.
std::vector<unsigned char> HouseholdBytes(double rent = 850) {
  return testing::AccountBytes(
      MakeHeader("Household"),
      {MakeRecord(2026, 11, 30, "", "OPENING BALANCE", 0, 1000, true),
       MakeRecord(2026, 12, 1, "101", "Rent", rent, 0), MakeRecord(2026, 12, 2, "", "Pay", 0, 300.25)});
}

// Lists what lies under a folder by matching the start of each path, so the folder needs its
// closing slash. Comparing the whole set also exposes leftover files, not just missing ones.
std::set<std::string> FileNames(const testing::MemoryFileSystem& files, const std::string& folder) {
  std::set<std::string> names;
  for (const auto& [path, bytes] : files.files) {
    if (path.rfind(folder, 0) == 0) names.insert(path.substr(folder.size()));
  }
  return names;
}

// Leaves the rotation counts and the second folder at their defaults. The year-long test depends
// on those default counts.
BackupRequest RequestAt(const BackupTime& time) {
  BackupRequest request;
  request.accountPath = Account;
  request.folder = Folder;
  request.time = time;
  return request;
}

// Each test gets a new in-memory file system holding one account and no backup folder, so the
// first backup also has to make the folder.
class BackupsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    files.folders["/data/"] = true;
    files.files[Account] = HouseholdBytes();
  }
  // Uses EXPECT because gtest's ASSERT macros return without a value and don't compile in a
  // function that returns one. After a failure the test therefore goes on with whatever path came
  // back.
  std::string BackUp(const BackupTime& time) {
    const BackupOutcome outcome = TakeBackup(files, RequestAt(time));
    EXPECT_EQ(outcome.result, BackupResult::Done) << outcome.problem;
    return outcome.path;
  }
  testing::MemoryFileSystem files;
};

TEST(BackupNames, CarryTheAccountAndTheTimeAndReadBack) {
  const BackupTime time{2026, 12, 31, 8, 24, 17};
  EXPECT_EQ(BackupFileName("CHECK1.CKB", time), "CHECK1-20261231-082417.CKB");
  EXPECT_EQ(BackupFileName("/data/SAMPLE.CKB", time), "SAMPLE-20261231-082417.CKB");
  EXPECT_EQ(time.Text(), "2026-12-31 08:24:17");

  struct Case {
    const char* name;
    bool isBackup;
    const char* stem;
  };
  // The name is all that tells a backup from the files beside it. If the information file or the
  // record were accepted, one backup would be taken for several. The extension may be in either
  // case, the stem must not be empty, and the date must be a real one.
  const Case cases[] = {
      {"CHECK1-20261231-082417.CKB", true, "CHECK1"},
      {"check12-20260101-000000.ckb", true, "check12"},
      {"CHECK1-20261231-082417I.CKB", false, ""},  // its information file
      {"CHECK1-20261231-082417.TFB", false, ""},   // its record
      {"CHECK1.CKB", false, ""},
      {"CHECK1-20261331-082417.CKB", false, ""},  // month 13
      {"-20261231-082417.CKB", false, ""},
      {"CHECK1-2026123x-082417.CKB", false, ""},
  };
  for (const Case& c : cases) {
    std::string stem;
    BackupTime read;
    EXPECT_EQ(ReadBackupFileName(c.name, stem, read), c.isBackup) << c.name;
    if (c.isBackup) {
      EXPECT_EQ(stem, c.stem) << c.name;
    }
  }
}

TEST(BackupRotation, KeepsTheRecentTheDailyAndTheMonthly) {
  struct Case {
    const char* what;
    BackupCounts counts;
    std::vector<BackupTime> times;
    std::vector<bool> kept;
  };
  // The flags in kept line up with times by position, not by age. In the second case the last
  // three days are calendar days counted back from the newest backup, 3, 2 and 1 May: 2 May has no
  // backup but still uses up a day, so 30 April is dropped. On 1 May the 18:00 backup wins over
  // the 09:00 one.
  const Case cases[] = {
      {"the last two only",
       {2, 0, 0},
       {{2026, 5, 1, 9, 0, 0}, {2026, 5, 1, 10, 0, 0}, {2026, 5, 1, 11, 0, 0}},
       {false, true, true}},
      {"the newest of each of the last three days, given in any order",
       {1, 3, 0},
       {{2026, 5, 3, 9, 0, 0}, {2026, 5, 1, 9, 0, 0}, {2026, 5, 1, 18, 0, 0},
        {2026, 4, 30, 18, 0, 0}, {2026, 5, 3, 8, 0, 0}},
       {true, false, true, false, false}},
      {"the newest of each of the last two months, across a year's end",
       {0, 0, 2},
       {{2025, 11, 30, 9, 0, 0}, {2025, 12, 2, 9, 0, 0}, {2025, 12, 30, 9, 0, 0},
        {2026, 1, 1, 9, 0, 0}},
       {false, false, true, true}},
      {"nothing to keep of nothing", {10, 30, 24}, {}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BackupsKept(c.times, c.counts), c.kept) << c.what;
  }
}

// Rotation runs after each of the 730 backups, so this also shows that a backup needed later, such
// as a month's last, isn't removed on the way there.
TEST_F(BackupsTest, AYearOfSavesKeepsTenRecentThirtyDaysAndEveryMonth) {
  // Two backups a day, at 09:00 and 17:00, from 1 January to 31 December 2026.
  const int monthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  for (int month = 1; month <= 12; ++month) {
    for (int day = 1; day <= monthDays[month - 1]; ++day) {
      BackUp({2026, month, day, 9, 0, 0});
      BackUp({2026, month, day, 17, 0, 0});
    }
  }
  std::set<std::string> expected;
  // Each backup kept stands for two files, the account copy and its record, and rotation must
  // remove both together.
  auto add = [&](int month, int day, const char* time) {
    char name[64];
    std::snprintf(name, sizeof name, "CHECK1-2026%02d%02d-%s", month, day, time);
    expected.insert(std::string(name) + ".CKB");
    expected.insert(std::string(name) + ".TFB");
  };
  // Ten backups at two a day reach back to the morning of 27 December. Their 17:00 halves are also
  // the newest of their days, so only the 09:00 ones are added here.
  for (int day = 27; day <= 31; ++day) add(12, day, "090000");  // the last 10 with ...
  // Thirty days back from 31 December end at 2 December, so the evening of the 1st is gone.
  for (int day = 2; day <= 31; ++day) add(12, day, "170000");   // ... the last of 30 days
  // December is left out because its newest backup, on the 31st, is already in the set. That makes
  // 5 + 30 + 11 = 46 backups, or 92 files.
  for (int month = 1; month <= 11; ++month) add(month, monthDays[month - 1], "170000");
  EXPECT_EQ(FileNames(files, Folder), expected);
}

TEST_F(BackupsTest, ABackupHoldsEveryFileOfTheAccountAndPassesItsCheck) {
  // Four bytes of plain text are enough here: the information file is copied along, and the backup
  // still passes its check.
  files.files[InfoFilePath(Account)] = {'i', 'n', 'f', 'o'};
  files.files[SidecarPath(Account, SidecarKind::Imports)] =
      [] { const std::string s = SerializeSidecar(SidecarKind::Imports, {"T\tx"});
           return std::vector<unsigned char>(s.begin(), s.end()); }();
  const std::string path = BackUp({2026, 12, 31, 8, 24, 17});
  EXPECT_EQ(path, "/data/Backups/CHECK1-20261231-082417.CKB");
  // The companions keep the account's naming with the time added to the stem: I.CKB is the
  // information file, .TFI the imports and .TFB the record written with the backup.
  EXPECT_EQ(FileNames(files, Folder),
            (std::set<std::string>{"CHECK1-20261231-082417.CKB", "CHECK1-20261231-082417I.CKB",
                                   "CHECK1-20261231-082417.TFI", "CHECK1-20261231-082417.TFB"}));
  EXPECT_EQ(files.files[path], files.files[Account]);
  EXPECT_TRUE(CheckAccountOrBackup(files, path).sound());

  const std::vector<BackupEntry> list = ListBackups(files, Folder);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].accountFile, "CHECK1.CKB");
  EXPECT_EQ(list[0].accountName, "Household");
  EXPECT_EQ(list[0].time.Text(), "2026-12-31 08:24:17");
  // The opening balance counts as a transaction.
  EXPECT_EQ(list[0].transactions, 3u);
  EXPECT_DOUBLE_EQ(list[0].ending, 450.25);
  EXPECT_EQ(list[0].check, "ok");
}

// With its record, a copy is held against the size and digest noted when it was written. Without
// one, only the account format itself can be checked, so the same damage gives a different
// message.
TEST_F(BackupsTest, TheCheckCatchesATruncatedABitFlippedAndAForeignFile) {
  const std::string path = BackUp({2026, 12, 31, 8, 24, 17});
  const std::vector<unsigned char> good = files.files[path];
  struct Case {
    const char* what;
    std::vector<unsigned char> bytes;
    bool withRecord;
    const char* problem;
  };
  std::vector<unsigned char> truncated(good.begin(), good.end() - 10);
  std::vector<unsigned char> flipped = good;
  // One bit inside the first record changes while the size stays at 512, so only the digest can
  // show it.
  flipped[200] ^= 0x04;
  const std::string text = "Dear bank, ...";
  const std::vector<unsigned char> foreign(text.begin(), text.end());
  // The size is compared before the digest: a cut file fails both, but the message names the size.
  // Without the record, 502 bytes are 128 of header, two records of 128 and 118 left over.
  const Case cases[] = {
      {"cut short", truncated, true, "its account file has 502 bytes where the backup wrote 512"},
      {"one bit changed", flipped, true,
       "its account file's digest does not match the one recorded with the backup"},
      {"another program's file", foreign, true,
       "its account file has 14 bytes where the backup wrote 512"},
      {"cut short, no record", truncated, false,
       "its size is not whole: 118 bytes after the last whole transaction"},
      {"another program's file, no record", foreign, false, "it is not a Tallyfold account file"},
      {"as written", good, true, ""},
  };
  // Saved up front because some cases erase the record and the last one needs it back.
  const std::vector<unsigned char> record = files.files[SidecarPath(path, SidecarKind::Backup)];
  for (const Case& c : cases) {
    files.files[path] = c.bytes;
    if (c.withRecord) {
      files.files[SidecarPath(path, SidecarKind::Backup)] = record;
    } else {
      files.files.erase(SidecarPath(path, SidecarKind::Backup));
    }
    const FileCheck check = CheckAccountOrBackup(files, path);
    EXPECT_EQ(check.problem, c.problem) << c.what;
    EXPECT_FALSE(check.unreadable) << c.what;
  }
  // A file that isn't there is reported as unreadable, which is kept apart from one that was read
  // and found damaged.
  EXPECT_TRUE(CheckAccountOrBackup(files, "/data/Backups/none.CKB").unreadable);
}

TEST_F(BackupsTest, RestorePutsTheBackupBackThroughTheSafeReplaceAndRefusesADamagedOne) {
  files.files[SidecarPath(Account, SidecarKind::Imports)] = {'x'};
  const std::string path = BackUp({2026, 12, 31, 8, 24, 17});
  files.files.erase(SidecarPath(path, SidecarKind::Imports));  // as if the account had none
  files.files[Account] = {'d', 'a', 'm', 'a', 'g', 'e', 'd'};

  // A damaged backup: refused with its reason, the account left as it is.
  std::vector<unsigned char> good = files.files[path];
  // The record still says 512 bytes, so the check made before restoring turns this copy down.
  files.files[path].resize(300);
  EXPECT_EQ(RestoreBackup(files, path, Account),
            "The backup cannot be restored: its account file has 300 bytes where the backup "
            "wrote 512.");
  EXPECT_EQ(files.files[Account], (std::vector<unsigned char>{'d', 'a', 'm', 'a', 'g', 'e', 'd'}));

  files.files[path] = good;
  files.files[SidecarPath(path, SidecarKind::Imports)] = {'x'};
  // The account's imports now differ from the backup's, so the comparison below shows that
  // companion files are put back as well, not just the account file.
  files.files[SidecarPath(Account, SidecarKind::Imports)] = {'n', 'e', 'w'};
  // Taking the backup may have used replaces of its own, so only the difference is compared. Two
  // are expected: the account file and its imports.
  const int replacesBefore = files.replaces;
  EXPECT_EQ(RestoreBackup(files, path, Account), "");
  EXPECT_EQ(files.files[Account], HouseholdBytes());
  EXPECT_EQ(files.files[SidecarPath(Account, SidecarKind::Imports)],
            (std::vector<unsigned char>{'x'}));
  EXPECT_EQ(files.replaces - replacesBefore, 2);  // each file put in place in one step
}

TEST_F(BackupsTest, ASecondFolderGetsEveryBackupWhenItIsThereAndIsSkippedWhenNot) {
  BackupRequest request = RequestAt({2026, 12, 31, 8, 24, 17});
  request.secondFolder = "/home/copies/";
  // A second folder that is missing, such as a drive not plugged in, is neither created nor
  // counted as a failure.
  EXPECT_EQ(TakeBackup(files, request).result, BackupResult::Done);  // not there: skipped
  EXPECT_EQ(FileNames(files, "/home/copies/"), std::set<std::string>{});

  files.folders["/home/copies/"] = true;
  // A new second gives this backup a name of its own, and only this later one appears in the
  // second folder: the earlier backup isn't copied over afterwards.
  request.time.second = 18;
  EXPECT_EQ(TakeBackup(files, request).result, BackupResult::Done);
  EXPECT_EQ(FileNames(files, "/home/copies/"),
            (std::set<std::string>{"CHECK1-20261231-082418.CKB", "CHECK1-20261231-082418.TFB"}));
}

// Room for twice the account's size is required, here 2 x 512 = 1024 bytes. With 1000 free, the
// backups of 08:00 and 08:01 are removed and no new one is written; exactly 1024 is enough.
TEST_F(BackupsTest, ANearlyFullDriveRemovesAllButTheLastThreeAndThenPauses) {
  for (int minute = 0; minute < 5; ++minute) BackUp({2026, 12, 31, 8, minute, 0});
  files.freeBytes = 1000;  // under twice the account's 512 bytes
  const BackupOutcome outcome = TakeBackup(files, RequestAt({2026, 12, 31, 9, 0, 0}));
  EXPECT_EQ(outcome.result, BackupResult::Paused);
  EXPECT_EQ(outcome.problem, "the drive is nearly full");
  EXPECT_EQ(FileNames(files, Folder),
            (std::set<std::string>{"CHECK1-20261231-080200.CKB", "CHECK1-20261231-080200.TFB",
                                   "CHECK1-20261231-080300.CKB", "CHECK1-20261231-080300.TFB",
                                   "CHECK1-20261231-080400.CKB", "CHECK1-20261231-080400.TFB"}));
  files.freeBytes = 1024;
  EXPECT_EQ(TakeBackup(files, RequestAt({2026, 12, 31, 9, 0, 0})).result, BackupResult::Done);
}

TEST_F(BackupsTest, ABackupThatCannotBeWrittenFailsAndLeavesNothingHalfDone) {
  BackUp({2026, 12, 31, 8, 0, 0});
  // Set only after the first backup has succeeded. The free space isn't lowered, so the attempt
  // gets past the room check and fails at the write, giving Failed and not Paused.
  files.failWritesWith = 28;  // no space left
  const BackupOutcome outcome = TakeBackup(files, RequestAt({2026, 12, 31, 9, 0, 0}));
  EXPECT_EQ(outcome.result, BackupResult::Failed);
  EXPECT_EQ(outcome.problem, "the copy of its account file could not be written and read back");
  // The set is the same as before the attempt: no partial copy, record or temporary file stays
  // behind, and the earlier backup survives.
  EXPECT_EQ(FileNames(files, Folder),
            (std::set<std::string>{"CHECK1-20261231-080000.CKB", "CHECK1-20261231-080000.TFB"}));
  EXPECT_EQ(files.files[Account], HouseholdBytes());
}

TEST_F(BackupsTest, ABackupNeverTakesAnotherOnesNameAndClearsWhatACrashLeft) {
  // What a backup killed part-way leaves: a copy without its record, a temporary file.
  files.folders[Folder] = true;
  // A copy with no .TFB beside it counts as unfinished, because a completed backup has its record.
  // It is cleared although its bytes are a whole account.
  files.files["/data/Backups/CHECK1-20261231-070000.CKB"] = HouseholdBytes();
  files.files["/data/Backups/~tf01234567"] = {'x'};
  BackUp({2026, 12, 31, 8, 24, 17});
  // The name from this second is taken, so the backup moves on to the next free one, 08:24:18, and
  // overwrites nothing.
  BackUp({2026, 12, 31, 8, 24, 17});  // the same second
  EXPECT_EQ(FileNames(files, Folder),
            (std::set<std::string>{"CHECK1-20261231-082417.CKB", "CHECK1-20261231-082417.TFB",
                                   "CHECK1-20261231-082418.CKB", "CHECK1-20261231-082418.TFB"}));
}

// Revisions tell whether anything was saved, and the clock, in milliseconds, tells whether an hour
// has passed. A backup is due only when both agree, except that the first save after opening does
// not wait.
TEST(BackupScheduleTest, BacksUpTheFirstSaveAfterOpeningThenAtMostHourly) {
  const std::uint32_t hour = 60u * 60u * 1000u;
  BackupSchedule schedule;
  schedule.AccountOpened(7);
  struct Step {
    const char* what;
    std::uint64_t revision;
    std::uint32_t now;
    bool due;
  };
  // The steps share one schedule and build on each other, so their order matters. The backup at 10
  // ms makes hour too early by 10 ms and hour + 10 exactly due. At three hours the time has long
  // passed, but revision 9 is already backed up.
  const Step steps[] = {
      {"opened, nothing saved", 7, 0, false},
      {"the first save", 8, 10, true},
      {"saves within the hour", 9, hour, false},
      {"an hour after the last backup", 9, hour + 10, true},
      {"an hour on, but nothing saved since", 9, 3 * hour, false},
  };
  for (const Step& step : steps) {
    EXPECT_EQ(schedule.Due(step.revision, step.now), step.due) << step.what;
    if (step.due) {
      schedule.Started(step.revision, step.now);
      // Asked between Started and Finished with a newer revision and two hours gone, so the backup
      // still running is the only reason left to say no.
      EXPECT_FALSE(schedule.Due(step.revision + 1, step.now + 2 * hour)) << "one at a time";
      schedule.Finished({BackupResult::Done, "", ""});
    }
  }
  schedule.AccountOpened(9);
  EXPECT_TRUE(schedule.Due(10, 3 * hour + 1)) << "the first save after opening again";
}

// The suffix follows the latest result, whereas the closing message is handed out once and then
// forgotten. A paused backup gets its own suffix but shares the "failed" wording of the closing
// message.
TEST(BackupScheduleTest, TheTitleAndTheClosingMessageTellOfAFailedBackupUntilAGoodOne) {
  BackupSchedule schedule;
  EXPECT_EQ(schedule.TitleSuffix(), "");
  schedule.Finished({BackupResult::Failed, "", "the backup folder cannot be made"});
  EXPECT_EQ(schedule.TitleSuffix(), " - last backup failed");
  schedule.Finished({BackupResult::Paused, "", "the drive is nearly full"});
  EXPECT_EQ(schedule.TitleSuffix(), " - backups paused");
  EXPECT_EQ(schedule.TakeClosingMessage("Household"),
            "The last backup of Household failed: the drive is nearly full. Its earlier backups "
            "are kept.");
  EXPECT_EQ(schedule.TakeClosingMessage("Household"), "") << "said once";
  schedule.Finished({BackupResult::Failed, "", "x"});
  // A good backup also withdraws a message that was waiting and had not been shown.
  schedule.Finished({BackupResult::Done, "/b/CHECK1-20261231-082417.CKB", ""});
  EXPECT_EQ(schedule.TitleSuffix(), "");
  EXPECT_EQ(schedule.TakeClosingMessage("Household"), "");
}

TEST(BackupSettingsTest, AreKeptBesideTheOptionsAndReadBackWithDefaultsForWhatIsMissing) {
  testing::MemoryFileSystem files;
  const std::string path = BackupSettingsPath("/prog/CKoptions/");
  EXPECT_EQ(path, "/prog/CKoptions/Backups.TFB");
  // No file exists at this path yet, so each value read here is a default.
  BackupSettings none = LoadBackupSettings(files, path);
  EXPECT_EQ(none.folder, "");
  EXPECT_EQ(none.counts.recent, 10);
  EXPECT_EQ(none.counts.daily, 30);
  EXPECT_EQ(none.counts.monthly, 24);

  // The fields are the folder, the second folder, and the recent, daily and monthly counts. The
  // counts all differ from the defaults and from each other, so a value that was lost or swapped
  // would show. The backslashes must come back unchanged.
  ASSERT_TRUE(SaveBackupSettings(files, path, {"", "D:\\Copies\\", {5, 7, 12}}));
  const BackupSettings read = LoadBackupSettings(files, path);
  EXPECT_EQ(read.folder, "");
  EXPECT_EQ(read.secondFolder, "D:\\Copies\\");
  EXPECT_EQ(read.counts.recent, 5);
  EXPECT_EQ(read.counts.daily, 7);
  EXPECT_EQ(read.counts.monthly, 12);
}

}  // namespace
}  // namespace tallyfold

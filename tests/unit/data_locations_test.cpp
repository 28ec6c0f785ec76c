#include "store/data_locations.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <type_traits>
#include <vector>

#include "support/test_files.h"

namespace tallyfold {
namespace {

// Kept as a string, not a char, so that "CKoptions" + Sep joins text; a literal plus a char would
// be pointer arithmetic.
const std::string Sep(1, platform::PathSeparator);

TEST(DataLocations, BuildsTheFoldersBesideTheProgramAndCreatesThem) {
  testing::TempFolder folder;
  const std::string program = folder.root().string();
  DataLocations locations;
  ASSERT_TRUE(locations.Initialize(program, platform::SystemFileSystem()));
  EXPECT_EQ(locations.ProgramFolder(), program + Sep);
  EXPECT_EQ(locations.DataFolder(), program + Sep + "CKdata" + Sep);
  EXPECT_EQ(locations.OptionsFolder(), program + Sep + "CKoptions" + Sep);
  EXPECT_EQ(locations.OptionsPath(), locations.OptionsFolder() + "Options.dta");
  EXPECT_TRUE(std::filesystem::is_directory(folder.root() / "CKdata"));
  EXPECT_TRUE(std::filesystem::is_directory(folder.root() / "CKoptions"));

  // Slot 0 is the data folder alone. From slot 3 on, the number in the name is one less than the
  // slot: 3 gives CHECK2 and 100 gives CHECK99.
  const std::pair<int, std::string> slots[] = {
      {0, ""}, {1, "CHECK1.CKB"}, {2, "SAMPLE.CKB"}, {3, "CHECK2.CKB"}, {100, "CHECK99.CKB"}};
  for (const auto& [slot, name] : slots) {
    EXPECT_EQ(locations.AccountSlot(slot), locations.DataFolder() + name) << slot;
  }
  EXPECT_EQ(locations.AccountSlot(101), "");
  EXPECT_EQ(locations.AccountSlot(-1), "");

  // A second start finds the folders and leaves them.
  DataLocations again;
  // The trailing separator given here must not be doubled, or the data folder would differ from
  // the first one.
  EXPECT_TRUE(again.Initialize(program + Sep, platform::SystemFileSystem()));
  EXPECT_EQ(again.DataFolder(), locations.DataFolder());
}

TEST(DataLocations, RefusesAProgramFolderTooDeepForItsPaths) {
  testing::TempFolder folder;
  DataLocations locations;
  // The longest path is the options file's (longer than the last slot's information file).
  const std::size_t room =
      PathBufferChars - std::string(Sep + "CKoptions" + Sep + "Options.dta").size();
  const std::string base = folder.root().string();
  const std::string fits = base + std::string(room - base.size(), 'a');
  const std::string tooDeep = fits + "a";
  EXPECT_FALSE(locations.Initialize(tooDeep, platform::SystemFileSystem()));
  std::error_code ignored;
  // A refused folder must leave nothing on disk. The error_code overload returns false for a path
  // the system rejects, where the other one would throw.
  EXPECT_FALSE(std::filesystem::exists(tooDeep, ignored));
  EXPECT_TRUE(locations.DataFolder().empty());
  EXPECT_TRUE(DataLocations().Initialize(fits, platform::SystemFileSystem()));
}

// A program folder whose path, its separator included, is exactly this long.
// Its last part is one long name, so the line breaks fall both after separators and inside
// a name.
std::string FolderOfLength(const testing::TempFolder& folder, std::size_t length) {
  const std::string base = folder.root().string() + Sep + "Documents" + Sep + "Money" + Sep;
  return base + std::string(length - 1 - base.size(), 'd');
}

// How deep the folder may be before Windows cannot save the files in it (259 characters): the
// settings file first (21 characters after the folder), then the accounts of two-digit slots
// with their information files (19), then every account (18).
TEST(DataLocations, SaysOnceWhatCannotBeSavedInAFolderTooDeepForWindows) {
  testing::TempFolder folder;
  struct Case {
    std::size_t folderChars;
    bool optionsFit;
    bool firstAccountFits, tenthAccountFits;
    std::vector<std::string> said;  // lines of the message besides the folder and the advice
  };
  const std::string settings =
      "Tallyfold cannot save its settings, so the date format, the start-up password and the "
      "most recent account will not be kept.";
  const Case cases[] = {
      {238, true, true, true, {}},
      {239, false, true, true, {settings}},
      {240, false, true, true, {settings}},
      {241, false, true, false,
       {settings, "The accounts CHECK10.CKB to CHECK99.CKB cannot be created or opened in its "
                  "CKdata folder."}},
      {242, false, false, false,
       {settings, "No account can be created or opened in its CKdata folder."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folderChars);
    DataLocations locations;
    const std::string program = FolderOfLength(folder, c.folderChars);
    ASSERT_TRUE(locations.Initialize(program, platform::SystemFileSystem()));
    ASSERT_EQ(locations.ProgramFolder().size(), c.folderChars);
    EXPECT_EQ(locations.OptionsPathFits(), c.optionsFit);
    EXPECT_EQ(locations.AccountSlotFits(1), c.firstAccountFits);
    EXPECT_EQ(locations.AccountSlotFits(SampleAccountSlot), c.firstAccountFits);
    EXPECT_EQ(locations.AccountSlotFits(10), c.firstAccountFits);  // CHECK9.CKB
    EXPECT_EQ(locations.AccountSlotFits(11), c.tenthAccountFits);  // CHECK10.CKB
    const std::string message = locations.PathsTooLongMessage();
    if (c.said.empty()) {
      EXPECT_EQ(message, "");
      continue;
    }
    // The folder comes in lines short enough for a message box on any screen.
    std::vector<std::string> lines;
    for (std::size_t start = 0;;) {
      const std::size_t end = message.find('\n', start);
      lines.push_back(message.substr(start, end == std::string::npos ? end : end - start));
      if (end == std::string::npos) break;
      start = end + 1;
    }
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[0],
              "Tallyfold is in a folder so deep that Windows cannot save some of its files there: "
              "a file's path may have at most 259 characters.");
    EXPECT_EQ(lines[1], "");
    std::size_t line = 2;
    std::string shownFolder;
    for (; line < lines.size() && !lines[line].empty(); ++line) {
      EXPECT_LE(lines[line].size(), 64u) << lines[line];
      shownFolder += lines[line];
    }
    EXPECT_EQ(shownFolder, program + Sep);
    const std::vector<std::string> rest(lines.begin() + static_cast<std::ptrdiff_t>(line) + 1,
                                        lines.end());
    std::vector<std::string> expected = c.said;
    expected.push_back("");
    expected.push_back(
        "Move the Tallyfold folder closer to the top of the drive and start it again.");
    EXPECT_EQ(rest, expected);
  }
}

// Its vector points into its own strings: a copy would point into the original, so there is
// none to be made.
static_assert(!std::is_copy_constructible_v<CommandLine>);
static_assert(!std::is_copy_assignable_v<CommandLine>);
static_assert(!std::is_move_constructible_v<CommandLine>);

TEST(CommandLine, TheProgramFolderIsArgumentZeroUpToItsLastSeparator) {
  const std::string program = "Z:" + Sep + "apps" + Sep + "Tallyfold" + Sep + "Tallyfold.exe";
  const char* argv[] = {program.c_str(), "ignored", nullptr};
  const CommandLine commandLine(2, argv);
  EXPECT_EQ(commandLine.ProgramFolder(), "Z:" + Sep + "apps" + Sep + "Tallyfold");
  EXPECT_EQ(commandLine.argc(), 2);
  EXPECT_STREQ(commandLine.argv()[1], "ignored");
  EXPECT_EQ(commandLine.argv()[2], nullptr);
  // The vector is a copy of its own: it outlives the caller's strings.
  EXPECT_NE(static_cast<const void*>(commandLine.argv()[0]), static_cast<const void*>(argv[0]));

  const char* bare[] = {"Tallyfold.exe", nullptr};
  // With no separator in argument zero, or no arguments at all, the current folder takes its
  // place.
  EXPECT_EQ(CommandLine(1, bare).ProgramFolder(), std::filesystem::current_path().string());
  EXPECT_EQ(CommandLine(0, nullptr).ProgramFolder(), std::filesystem::current_path().string());
}

TEST(FileNameOf, KeepsTheTextAfterTheLastSeparator) {
  EXPECT_EQ(FileNameOf("a" + Sep + "b" + Sep + "CHECK1.CKB"), "CHECK1.CKB");
  EXPECT_EQ(FileNameOf("CHECK1.CKB"), "CHECK1.CKB");
  EXPECT_EQ(FileNameOf("a" + Sep), "");
}

}  // namespace
}  // namespace tallyfold

/*
 * Checks the diagnostic log and the reports of the last system error. StartLog first proves that a
 * file can be made at the path it is given, then sends lines to Log.txt in the program folder;
 * until it succeeds, WriteLog accepts text and drops it. The active sink is shared by the whole
 * process, which is why the fixture clears it after each test. The clock, the system errors and
 * the message boxes are fakes.
 */
#include "store/diagnostic_log.h"

#include <gtest/gtest.h>

#include "store/data_locations.h"
#include "support/fake_alerts.h"
#include "support/test_files.h"

namespace tallyfold {
namespace {

using testing::FakeAlerts;
using testing::FixedClock;
using testing::TempFolder;

class FakeSystemErrors final : public platform::SystemErrors {
 public:
  std::uint32_t LastErrorCode() const override { return code; }
  void ClearLastError() override { code = 0; }
  std::string ErrorText(std::uint32_t, bool neutral) const override {
    // Remembers which kind of text was asked for last, so a test can tell whether a second,
    // neutral request was made.
    lastNeutral = neutral;
    return text;
  }
  std::uint32_t code = 0;
  std::string text;
  mutable bool lastNeutral = false;
};

class LogTest : public ::testing::Test {
 protected:
  TempFolder folder;
  FixedClock clock{2013, 6, 27};
  // Without this a sink would outlive its test and could still reach that test's clock or local
  // variables.
  void TearDown() override { SetLogSink({}); }

  std::string LogText() {
    const auto bytes = testing::ReadBytes(folder.Path("Log.txt"));
    return std::string(bytes.begin(), bytes.end());
  }
  bool Start() {
    // The program file itself is never created; only its folder counts, and it puts Log.txt in the
    // temporary folder.
    const std::string program = folder.Path("Tallyfold.exe");
    const char* argv[] = {program.c_str(), nullptr};
    return StartLog(platform::SystemFileSystem(), clock, CommandLine(1, argv),
                    folder.Path("probe.txt")) == 1;
  }
};

TEST_F(LogTest, WithLoggingOffNothingIsWritten) {
  EXPECT_FALSE(IsLogging());
  EXPECT_EQ(WriteLog("%s %d", "anything", 42), 1);
  EXPECT_FALSE(testing::FileExists(folder.Path("Log.txt")));
}

TEST_F(LogTest, PrefixIsTheElapsedTenthsWithAtLeastFourDigits) {
  EXPECT_EQ(LogPrefix(0), "0000:\t");
  EXPECT_EQ(LogPrefix(5), "0005:\t");
  EXPECT_EQ(LogPrefix(12345), "12345:\t");
}

TEST_F(LogTest, StartedLogAppendsNumberedCrLfLinesInTheProgramFolder) {
  // A start other than zero shows that the prefix counts from StartLog: 1234500 ms later is 12345
  // tenths, while the raw clock would give 13345.
  clock.milliseconds = 100000;
  ASSERT_TRUE(Start());
  EXPECT_TRUE(testing::FileExists(folder.Path("probe.txt")));
  clock.milliseconds = 100000 + 1234500;
  EXPECT_EQ(WriteLog("%s", "C:\\X\\CKdata\\"), 1);
  EXPECT_EQ(WriteLog("two\nlines"), 1);

  const std::string text = LogText();
  const std::string header = "0000:\tLog file for Checkbook: ";
  ASSERT_EQ(text.compare(0, header.size(), header), 0) << text;
  // The date after the header text is skipped, and the comparison starts at the first line end.
  const std::size_t afterDate = text.find("\r\n");
  ASSERT_NE(afterDate, std::string::npos);
  EXPECT_EQ(text.substr(afterDate),
            "\r\n\r\nTime Message\r\n"
            "12345:\tC:\\X\\CKdata\\\r\n"
            "12345:\ttwo\r\nlines\r\n");
}

TEST(DiagnosticLog, TheFirstLogIsProvedInAFolderOfThisProgram) {
  EXPECT_STREQ(DefaultLogPath, "C:\\Tallyfold\\Log.txt");
}

TEST_F(LogTest, StartFailsWhereNoLogFileCanBeMade) {
  const char* argv[] = {"Tallyfold.exe", nullptr};
  EXPECT_EQ(StartLog(platform::SystemFileSystem(), clock, CommandLine(1, argv),
                     folder.Path("missing-folder/probe.txt")),
            0);
  EXPECT_FALSE(IsLogging());
}

TEST_F(LogTest, LastErrorReportsGoToTheLogOrAMessageBox) {
  std::vector<std::string> lines;
  SetLogSink([&lines](const std::string& line) {
    lines.push_back(line);
    return true;
  });
  FakeSystemErrors errors;
  FakeAlerts alerts;

  // Code 0 reads as "No error" in both the log and the box. Code 5 with no text ends with a
  // neutral request and then "Unknown error"; once text exists, the first request is enough and
  // lastNeutral stays false.
  LogLastError(errors);
  ShowLastErrorReport(errors, alerts);
  errors.code = 5;
  LogLastError(errors);
  EXPECT_TRUE(errors.lastNeutral);
  errors.text = "Access is denied.\r\n";
  LogLastError(errors);
  ShowLastErrorReport(errors, alerts);
  EXPECT_FALSE(errors.lastNeutral);
  ClearLastError(errors);
  EXPECT_EQ(errors.code, 0u);

  EXPECT_EQ(lines, (std::vector<std::string>{"No error", "Unknown error",
                                             "LogLastError: Access is denied.\r\n"}));
  ASSERT_EQ(alerts.shown.size(), 2u);
  EXPECT_EQ(alerts.shown[0].text, "No error");
  EXPECT_EQ(alerts.shown[0].caption, "Windows SDK Error Report");
  EXPECT_EQ(alerts.shown[0].icon, AlertIcon::None);
  EXPECT_EQ(alerts.shown[0].owner.kind, AlertOwner::Kind::None);
  EXPECT_EQ(alerts.shown[1].text, "Access is denied.\r\n");
  EXPECT_EQ(alerts.shown[1].icon, AlertIcon::Error);
}

}  // namespace
}  // namespace tallyfold

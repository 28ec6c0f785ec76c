// tallyfold-cli export: Export's exact bytes, the range checks, and OUT written whole or not at
// all, never in the account file's place.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "cli_runner.h"
#include "features/export_range.h"
#include "store/safe_file_writer.h"
#include "values/dates.h"

namespace tallyfold::cli {
namespace {

using tallyfold::testing::FileExists;
using tallyfold::testing::MakeRecord;
using tallyfold::testing::ReadBytes;
using tallyfold::testing::WriteBytes;

// Exports a five-record account and compares the result byte for byte with fixed lines, one for
// each record. The fixture writes these records to a new account file for each test, and the tests
// vary the view, the date range and the destination. Exit status 0 means data was exported, 1 that
// there was nothing to export, and 2 that the request was refused or failed. Tests that write to a
// file also check that no temporary file stays behind.
std::vector<TransactionRecord> ExportRecords() {
  return {
      MakeRecord(2013, 12, 1, "", "OPENING BALANCE", 0, 1000.50, true),
      MakeRecord(2013, 12, 15, "101", "Paycheck", 0, 250.00),
      MakeRecord(2013, 12, 28, "102", "Rent", 700.00, 0),
      MakeRecord(2014, 1, 3, "", "Note to self", 0, 0),
      MakeRecord(2014, 1, 10, "", "Groceries", 45.25, 0),
  };
}

// The tab-separated columns are the reconciled mark, date, number, description, payment, deposit
// and running balance. The balances follow the records in order: 1000.50 + 250.00 = 1250.50, then
// - 700.00 = 550.50, and - 45.25 = 505.25 at the end. Changing one amount in ExportRecords changes
// the balance in each later line too.
constexpr const char* OpeningLine = "R\t12/01/13\t\tOPENING BALANCE\t\t1000.50\t1000.50\r\n";
constexpr const char* PaycheckLine = "\t12/15/13\t101\tPaycheck\t\t250.00\t1250.50\r\n";
constexpr const char* RentLine = "\t12/28/13\t102\tRent\t700.00\t\t550.50\r\n";
// A zero amount is written as an empty column, so a record with neither payment nor deposit
// repeats the balance before it.
constexpr const char* NoteLine = "\t01/03/14\t\tNote to self\t\t\t550.50\r\n";
constexpr const char* GroceriesLine = "\t01/10/14\t\tGroceries\t45.25\t\t505.25\r\n";

std::vector<unsigned char> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

class ExportTest : public CliTest {
 protected:
  std::string account = WriteAccount("export.acct", ExportRecords());
  std::string out = folder.Path("export.txt");
};

// Export always writes MM/DD/YY; the date format only reads --from and --to.
TEST_F(ExportTest, CurrentViewWritesTheUnreconciledRecordsInExportFormat) {
  // The reconciled opening record is left out, yet its 1000.50 is still part of the balances: the
  // first line shows 1250.50, not 250.00.
  const std::string expected = std::string(PaycheckLine) + RentLine + NoteLine + GroceriesLine;
  for (const char* format : {"0", "1", "2", "3"}) {
    const CliResult result = Run({"export", account, "--date-format", format});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, expected) << "format " << format;
    EXPECT_EQ(result.err, "");
    // The lines already end in \r\n, so a standard output that translates line ends would alter
    // them. The string stream cannot show this, hence the flag.
    EXPECT_TRUE(result.madeOutputBinary);
  }
}

TEST_F(ExportTest, AllViewIncludesReconciledRecords) {
  const CliResult result = Run({"export", account, "--view", "all"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out,
            std::string(OpeningLine) + PaycheckLine + RentLine + NoteLine + GroceriesLine);
}

struct RangeCase {
  const char* format;
  const char* from;
  const char* to;
  const char* view;
  std::string expected;
};

TEST_F(ExportTest, RangeKeepsTheRecordsDatedFromToInclusive) {
  // Format 0 reads month, day, year; 1 day, month, year; 2 year, month, day; and 3 year, day,
  // month, so 14/10/01 is 10 January 2014 and takes in Groceries. Equal dates select a single day,
  // which shows that both ends are included. In 1/1/80 to 12/31/79 the years must be read as 1980
  // and 2079; with 1979 the range would run backwards.
  const RangeCase cases[] = {
      {"0", "12/20/13", "01/05/14", "current", std::string(RentLine) + NoteLine},
      {"0", "12/15/13", "12/15/13", "current", PaycheckLine},
      {"0", "121513", "12 28 13", "current", std::string(PaycheckLine) + RentLine},
      {"1", "20/12/13", "05/01/14", "current", std::string(RentLine) + NoteLine},
      {"2", "13/12/28", "14/01/03", "current", std::string(RentLine) + NoteLine},
      {"3", "13/28/12", "14/10/01", "current", std::string(RentLine) + NoteLine + GroceriesLine},
      {"0", "1/1/80", "12/31/79", "all",
       std::string(OpeningLine) + PaycheckLine + RentLine + NoteLine + GroceriesLine},
      {"0", "12/1/13", "12/1/13", "all", OpeningLine},
  };
  for (const RangeCase& c : cases) {
    const CliResult result = Run({"export", account, "--view", c.view, "--date-format", c.format,
                                  "--from", c.from, "--to", c.to});
    EXPECT_EQ(result.status, 0) << c.from << " " << c.to;
    EXPECT_EQ(result.out, c.expected) << c.from << " " << c.to;
    EXPECT_EQ(result.err, "") << c.from << " " << c.to;
  }
}

TEST_F(ExportTest, NothingToExportAnswersOneAndCreatesNoFile) {
  const std::string closed = WriteAccount(
      "closed.acct", {MakeRecord(2013, 12, 1, "", "OPENING BALANCE", 0, 5.00, true)});
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  // The closed account has just a reconciled record, so the current view is empty before any range
  // applies. From 12/01 to 12/14 the other account has the opening record alone, which that view
  // hides, and in February it has none.
  const Case cases[] = {
      {{"export", closed, "-o", out}, NoExportDataMessage},
      {{"export", account, "--from", "12/01/13", "--to", "12/14/13", "-o", out},
       NoExportDataInRangeMessage},
      {{"export", account, "--from", "02/01/14", "--to", "02/28/14", "--output", out},
       NoExportDataInRangeMessage},
  };
  for (const Case& c : cases) {
    const CliResult result = Run(c.args);
    EXPECT_EQ(result.status, 1) << c.message;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, ErrorLine(c.message));
    // With nothing to export, the output must not be created at all, not even as an empty file.
    EXPECT_FALSE(FileExists(out));
    EXPECT_FALSE(FileExists(SafeFileWriter::TempPathFor(out)));
  }
  // The same range gives a line once the view includes reconciled records, so it was the view and
  // not the dates that left it empty above.
  EXPECT_EQ(Run({"export", account, "--view", "all", "--from", "12/01/13", "--to", "12/14/13"}).out,
            OpeningLine);
}

TEST_F(ExportTest, RangeMessagesAreTheRangeDialogsOnOneLine) {
  // Spelled out in full to pin the wording, with the dialog's line breaks turned into spaces. The
  // example date is the fixture's fixed 20 January 2014; the cases below build their text from
  // DateConverter instead.
  EXPECT_EQ(Run({"export", account, "--from", "12/32/13", "--to", "01/05/14"}).err,
            "tallyfold-cli: Enter a valid \"Range From\" date in one of the following formats: "
            "MM/DD/YY (i.e. 01/20/14) - leading zeros not required MM DD YY (i.e. 01 20 14) - "
            "leading zeros not required MMDDYY (i.e. 012014) - leading zeros required\n");

  tallyfold::testing::FakeAlerts unused;
  for (const std::int32_t format : {0, 1}) {
    // Uses the fixture's clock, as the command does, so that both texts show the same example
    // date.
    DateConverter dates(clock, unused);
    dates.SetDateFormat(format);
    const std::string fromError = ErrorLine(dates.DateErrorText(DateErrorKind::RangeFrom));
    const std::string toError = ErrorLine(dates.DateErrorText(DateErrorKind::RangeTo));
    struct Case {
      const char* from;
      const char* to;
      std::string message;
    };
    // Format 1 reads the day first.
    const std::vector<Case> cases =
        format == 0 ? std::vector<Case>{{"13/12/13", "01/05/14", fromError},
                                        {"12/15/13", "02/30/14", toError},
                                        {"12/15/2013", "12/20/13", fromError},
                                        {"12/15/13", "12/20/2013", toError},
                                        {"", "12/20/13", fromError},
                                        {"01/05/14", "12/20/13", ErrorLine(RangeOrderMessage)}}
                    : std::vector<Case>{{"12/13/13", "05/01/14", fromError},
                                        {"13/12/13", "30/02/14", toError},
                                        {"05/01/14", "20/12/13", ErrorLine(RangeOrderMessage)}};
    // The same text can be good or bad depending on the format: 13/12/13 has no valid month in
    // format 0 but is 13 December in format 1, where the error then falls on 30/02/14. Four-digit
    // years are refused, and an empty --from is a bad date, not a missing option. When both dates
    // are valid, their order is checked.
    for (const Case& c : cases) {
      const CliResult result = Run({"export", account, "--from", c.from, "--to", c.to, "-o", out,
                                    "--date-format", std::to_string(format)});
      EXPECT_EQ(result.status, 2) << c.from << " " << c.to;
      EXPECT_EQ(result.err, c.message) << c.from << " " << c.to;
      EXPECT_EQ(result.out, "");
      EXPECT_FALSE(FileExists(out));
    }
  }
}

// One end alone is a usage error and is not taken as an open range, whichever of the two is given.
TEST_F(ExportTest, FromAndToGoTogether) {
  for (const char* option : {"--from", "--to"}) {
    const CliResult result = Run({"export", account, option, "12/15/13"});
    EXPECT_EQ(result.status, 2) << option;
    EXPECT_EQ(result.err,
              "tallyfold-cli: --from and --to go together; try \"tallyfold-cli export --help\"\n");
  }
}

TEST_F(ExportTest, OutputFileHoldsExactlyTheBytesOfStandardOutput) {
  WriteBytes(out, std::vector<unsigned char>(4096, 'x'));  // an older, longer file is replaced
  // The three exports differ in length: four lines, then five, then two. The last one therefore
  // also replaces a longer file, and bytes left over from it would show in the comparison.
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{}, std::vector<std::string>{"--view", "all"},
        std::vector<std::string>{"--from", "12/20/13", "--to", "01/05/14"}}) {
    std::vector<std::string> toStdout = {"export", account};
    toStdout.insert(toStdout.end(), options.begin(), options.end());
    std::vector<std::string> toFile = toStdout;
    toFile.insert(toFile.end(), {"-o", out});

    const CliResult printed = Run(toStdout);
    const CliResult written = Run(toFile);
    EXPECT_EQ(written.status, 0);
    EXPECT_EQ(written.out, "");
    EXPECT_EQ(written.err, "");
    // Standard output is not used when -o is given, so its line-end mode must stay as it was.
    EXPECT_FALSE(written.madeOutputBinary);
    EXPECT_EQ(ReadBytes(out), Bytes(printed.out));
    EXPECT_FALSE(FileExists(SafeFileWriter::TempPathFor(out)));
  }
}

TEST_F(ExportTest, RefusesToWriteOverTheAccountFile) {
  const auto before = ReadBytes(account);
  // This path leads to the same file through a subfolder and back, so comparing the two names as
  // text would not notice it.
  const std::string sameFileOtherName =
      (folder.root() / "sub" / ".." / "export.acct").string();
  // The folder has to exist, because some systems cannot resolve a path that goes through a
  // missing one, even when ".." follows.
  std::filesystem::create_directory(folder.root() / "sub");
  for (const std::string& target : {account, sameFileOtherName}) {
    const CliResult result = Run({"export", account, "--view", "all", "-o", target});
    EXPECT_EQ(result.status, 2) << target;
    EXPECT_EQ(result.err, "tallyfold-cli: refusing to export to " + target +
                              ": it is the account file, and this tool never changes an account "
                              "file\n");
    EXPECT_EQ(ReadBytes(account), before);
  }
}

// The export is first written to a temporary file beside OUT; that must not be the account
// file either.
TEST_F(ExportTest, RefusesWhenTheTemporaryFileWouldBeTheAccountFile) {
  const std::string target = folder.Path("plain");
  const std::string accountAsTemporary = SafeFileWriter::TempPathFor(target);
  // Places a copy of the account exactly where the export to target would put its temporary file.
  // The output name itself is harmless here, but creating the temporary file would overwrite the
  // account being read.
  WriteBytes(accountAsTemporary, ReadBytes(account));
  const auto before = ReadBytes(accountAsTemporary);

  const CliResult result = Run({"export", accountAsTemporary, "-o", target});
  EXPECT_EQ(result.status, 2);
  EXPECT_NE(result.err.find("which is the account file"), std::string::npos) << result.err;
  EXPECT_EQ(ReadBytes(accountAsTemporary), before);
  // The refusal has to come before anything is written, so the output does not exist either.
  EXPECT_FALSE(FileExists(target));
}

TEST_F(ExportTest, FailedWriteLeavesTheOldOutputAndNamesIt) {
  const std::vector<unsigned char> old = Bytes("the previous export\r\n");
  WriteBytes(out, old);
  struct Failure {
    const char* name;
    void (*arrange)(tallyfold::testing::FaultyFileSystem&);
  };
  // One failure for each stage of writing: creating the temporary file, the first write to it, the
  // flush, and the final replacement of the old output.
  const Failure failures[] = {
      {"create", [](tallyfold::testing::FaultyFileSystem& f) { f.failCreate = true; }},
      {"write", [](tallyfold::testing::FaultyFileSystem& f) { f.failWriteNumber = 1; }},
      {"flush", [](tallyfold::testing::FaultyFileSystem& f) { f.failFlush = true; }},
      {"replace", [](tallyfold::testing::FaultyFileSystem& f) { f.failReplace = true; }},
  };
  for (const Failure& failure : failures) {
    // A new file system for each case keeps the failure set by one case from carrying over into
    // the next.
    tallyfold::testing::FaultyFileSystem files(platform::SystemFileSystem());
    failure.arrange(files);
    const CliResult result = RunWith(files, {"export", account, "-o", out});
    EXPECT_EQ(result.status, 2) << failure.name;
    // rfind with position 0 can match just at the start, so this tests the beginning of the
    // message and leaves the reason after it open.
    EXPECT_EQ(result.err.rfind("tallyfold-cli: could not write the export file " + out, 0), 0u)
        << failure.name << ": " << result.err;
    // A single line break means that the message and its reason stay on one line.
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    // Up to the replacement the new bytes belong in the temporary file, so a failure at any of
    // these stages must leave the previous export whole and the temporary file removed.
    EXPECT_EQ(ReadBytes(out), old) << failure.name;
    EXPECT_FALSE(FileExists(SafeFileWriter::TempPathFor(out))) << failure.name;
  }
}

// The folder is not created on demand; the message names the full output path as it was given.
TEST_F(ExportTest, MissingOutputFolderIsAnError) {
  const std::string nowhere = (folder.root() / "no such folder" / "out.txt").string();
  const CliResult result = Run({"export", account, "-o", nowhere});
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err.rfind("tallyfold-cli: could not write the export file " + nowhere, 0), 0u)
      << result.err;
}

}  // namespace
}  // namespace tallyfold::cli

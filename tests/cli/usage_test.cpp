// tallyfold-cli's help and usage errors: help on standard output, every mistake in the words
// one line with a hint on standard error, exit status 2.
#include <map>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/cli_alerts.h"
#include "cli/usage.h"
#include "cli_runner.h"
#include "support/project_version.h"

namespace tallyfold::cli {
namespace {

using tallyfold::testing::MakeRecord;

// Each row runs one command line and compares standard output with the whole usage constant, so
// text that is cut, has a prefix or belongs to another command fails.
TEST_F(CliTest, HelpGoesToStandardOutput) {
  const std::string account = WriteAccount("help.acct", {});
  // In the row with --bogus before -h, the later help request wins over the unknown option: the
  // run prints ShowUsage with status 0 instead of an error.
  const std::pair<std::vector<std::string>, std::string_view> cases[] = {
      {{"--help"}, GeneralUsage},
      {{"-h"}, GeneralUsage},
      {{"help"}, GeneralUsage},
      {{"help", "export"}, ExportUsage},
      {{"show", "--help"}, ShowUsage},
      {{"show", account, "--bogus", "-h"}, ShowUsage},
      {{"export", "-h"}, ExportUsage},
      {{"balance", "--help"}, BalanceUsage},
      {{"check", account, "--help"}, CheckUsage},
      {{"help", "backups"}, BackupsUsage},
      {{"verify", "--help"}, VerifyUsage},
  };
  for (const auto& [args, usage] : cases) {
    const CliResult result = Run(args);
    // The last word labels a failing row. It needs at least one word in each row, because back()
    // on an empty vector is undefined.
    EXPECT_EQ(result.status, 0) << args.back();
    EXPECT_EQ(result.out, usage) << args.back();
    EXPECT_EQ(result.err, "");
  }
}

// --version reads no file and takes nothing else.
TEST_F(CliTest, VersionPrintsTheProjectVersion) {
  const CliResult version = Run({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "tallyfold-cli " + tallyfold::testing::ExpectedVersionText() + "\n");
  EXPECT_EQ(version.err, "");
  // A valid command word after --version is refused as an extra argument, and neither the version
  // nor the command's output appears.
  const CliResult extra = Run({"--version", "show"});
  EXPECT_EQ(extra.status, 2);
  EXPECT_EQ(extra.out, "");
  EXPECT_EQ(extra.err,
            "tallyfold-cli: --version takes no other arguments; try \"tallyfold-cli --help\"\n");
}

// The complete error text is compared, including its final newline, and standard output must stay
// empty, so no output may come out before the mistake is reported.
TEST_F(CliTest, UsageErrorsAreOneLineWithAHint) {
  const std::string account = WriteAccount("usage.acct", {MakeRecord(2014, 1, 2, "", "x", 1, 0)});
  struct Case {
    std::vector<std::string> args;
    std::string line;
  };
  // Mistakes made after a known command point to that command's own help. Those about the command
  // word itself point to the general --help.
  const std::string showHint = "; try \"tallyfold-cli show --help\"\n";
  // The first word is taken as the command, so --view in front of show is an unknown command. A
  // value is taken even when it starts with a dash: "-1" reaches the --date-format check. That
  // check accepts only the exact digits, so "01" fails although it equals 1, and "--date-format="
  // counts as an empty value, not a missing one. The two spellings of --view are one option, and
  // repeating it is an error even with equal values. For export, -o is reported under its long
  // name --output.
  const Case cases[] = {
      {{}, "tallyfold-cli: missing COMMAND; try \"tallyfold-cli --help\"\n"},
      {{"frobnicate", account},
       "tallyfold-cli: unknown command \"frobnicate\"; try \"tallyfold-cli --help\"\n"},
      {{"--view", "all", "show", account},
       "tallyfold-cli: unknown command \"--view\"; try \"tallyfold-cli --help\"\n"},
      {{"help", "frobnicate"},
       "tallyfold-cli: unknown command \"frobnicate\"; try \"tallyfold-cli --help\"\n"},
      {{"show"}, "tallyfold-cli: missing FILE" + showHint},
      {{"show", account, account}, "tallyfold-cli: unexpected argument \"" + account + "\"" + showHint},
      {{"show", account, "--bogus"}, "tallyfold-cli: unknown option \"--bogus\"" + showHint},
      {{"show", account, "-o", "x"}, "tallyfold-cli: unknown option \"-o\"" + showHint},
      {{"show", account, "--view"}, "tallyfold-cli: option --view needs a value" + showHint},
      {{"show", account, "--view", "some"},
       "tallyfold-cli: --view must be current or all, not \"some\"" + showHint},
      {{"show", account, "--view", "all", "--view=all"},
       "tallyfold-cli: option --view given more than once" + showHint},
      {{"show", account, "--tsv=yes"}, "tallyfold-cli: option --tsv takes no value" + showHint},
      {{"export", account, "--date-format", "4"},
       "tallyfold-cli: --date-format must be 0, 1, 2 or 3, not \"4\"; try \"tallyfold-cli export "
       "--help\"\n"},
      {{"show", account, "--date-format", "-1"},
       "tallyfold-cli: --date-format must be 0, 1, 2 or 3, not \"-1\"" + showHint},
      {{"show", account, "--date-format", "01"},
       "tallyfold-cli: --date-format must be 0, 1, 2 or 3, not \"01\"" + showHint},
      {{"show", account, "--date-format="},
       "tallyfold-cli: --date-format must be 0, 1, 2 or 3, not \"\"" + showHint},
      {{"balance", account},
       "tallyfold-cli: missing STATEMENT; try \"tallyfold-cli balance --help\"\n"},
      {{"check", account, "--tsv"},
       "tallyfold-cli: unknown option \"--tsv\"; try \"tallyfold-cli check --help\"\n"},
      {{"export", account, "-o"},
       "tallyfold-cli: option --output needs a value; try \"tallyfold-cli export --help\"\n"},
  };
  for (const Case& c : cases) {
    const CliResult result = Run(c.args);
    // The expected line is the label here because the first row has no words, so args.back() could
    // not be used.
    EXPECT_EQ(result.status, 2) << c.line;
    EXPECT_EQ(result.out, "") << c.line;
    EXPECT_EQ(result.err, c.line);
  }
}

TEST_F(CliTest, OptionsMayComeBeforeOrAfterTheFile) {
  const std::string account =
      WriteAccount("order.acct", {MakeRecord(2013, 12, 1, "", "OPENING BALANCE", 0, 9.00, true),
                                  MakeRecord(2013, 12, 2, "5", "Stamps", 3.00, 0)});
  const CliResult after = Run({"show", account, "--view", "all", "--date-format", "2"});
  // Stop here on failure: the runs below are compared only with this output, and failed runs could
  // all agree on an empty one.
  ASSERT_EQ(after.status, 0);
  // The element type is spelled out because a loop over a braced list cannot deduce it from nested
  // braces.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"show", "--view", "all", "--date-format", "2", account},
        std::vector<std::string>{"show", "--date-format=2", account, "--view=all"},
        std::vector<std::string>{"show", "--view=all", "--date-format", "2", "--", account}}) {
    EXPECT_EQ(Run(args).out, after.out);
  }
  // Format 2 puts the year first, so the Stamps record of 2 December 2013 reads 13/12/02. Without
  // this check the runs could agree while all ignored --date-format.
  EXPECT_NE(after.out.find("13/12/02"), std::string::npos) << after.out;
}

// After "--" every word is an operand, even one that looks like an option; a word such as
// "-12.50" is always one.
TEST(ParseArguments, SeparatesOperandsFromOptions) {
  // Each entry gives the long name, the short name (empty when there is none) and whether the
  // option takes a value.
  constexpr KnownOption known[] = {{"--view", "", true}, {"--force", "-f", false}};
  constexpr std::string_view operands[] = {"FILE", "AMOUNT"};
  struct Case {
    std::vector<std::string> words;
    std::vector<std::string> operands;
    // The comparator is part of the map's type, so it must match that of ParsedArguments::options
    // for the comparison below to compile.
    std::map<std::string, std::string, std::less<>> options;
  };
  // An option is stored under its long name, so -f becomes --force, with an empty value. Only the
  // first equals sign splits: "--view=a=b" gives "a=b". A lone "-" is an operand.
  const Case cases[] = {
      {{"a", "-12.50"}, {"a", "-12.50"}, {}},
      {{"-.5", "a"}, {"-.5", "a"}, {}},
      {{"-f", "a", "--view", "all", "b"}, {"a", "b"}, {{"--force", ""}, {"--view", "all"}}},
      {{"a", "--", "--view"}, {"a", "--view"}, {}},
      {{"--view=a=b", "x", "-"}, {"x", "-"}, {{"--view", "a=b"}}},
  };
  for (const Case& c : cases) {
    ParsedArguments parsed;
    // An empty result means the words were accepted.
    const std::string problem = ParseArguments(c.words, known, operands, parsed);
    EXPECT_EQ(problem, "") << c.words.front();
    EXPECT_EQ(parsed.operands, c.operands) << c.words.front();
    EXPECT_EQ(parsed.options, c.options) << c.words.front();
    EXPECT_FALSE(parsed.help);
  }
  ParsedArguments parsed;
  EXPECT_EQ(ParseArguments(std::vector<std::string>{"x", "--", "--help"}, known, operands, parsed),
            "");
  EXPECT_FALSE(parsed.help);
  EXPECT_EQ(parsed.operands, (std::vector<std::string>{"x", "--help"}));
}

// Blanks next to a line break merge with it into one blank, breaks at either end vanish, and
// blanks inside a line are kept.
TEST(OneLine, JoinsTheLinesOfAMessageWithSingleBlanks) {
  const std::pair<const char*, const char*> cases[] = {
      {"Enter a valid amount in the following\nformat 0,000,000.00.",
       "Enter a valid amount in the following format 0,000,000.00."},
      {"formats: \n\n    MM/DD/YY\n    MM DD YY", "formats: MM/DD/YY MM DD YY"},
      {"two  blanks stay", "two  blanks stay"},
      {"\r\nframed\r\n", "framed"},
      {"\n\n", ""},
      {"", ""},
  };
  for (const auto& [text, line] : cases) EXPECT_EQ(OneLine(text), line) << text;
}

}  // namespace
}  // namespace tallyfold::cli

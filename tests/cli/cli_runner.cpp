// Runs tallyfold-cli in-process for the tests.
#include "cli_runner.h"

#include <sstream>

#include "cli/cli_alerts.h"
#include "cli/commands.h"

namespace tallyfold::cli {

// Calls the program's own entry function with string streams for its input and output and with the
// fixture's clock, terminal and crypto, then hands back the status and captured text. Tests
// usually go through the real file system, or pass RunWith one that fails on demand.
CliResult CliTest::Run(const std::vector<std::string>& args) {
  return RunWith(platform::SystemFileSystem(), args);
}

CliResult CliTest::RunWith(platform::FileSystem& files, const std::vector<std::string>& args) {
  std::ostringstream out;
  std::ostringstream err;
  std::istringstream in(standardInput);
  CliResult result;
  // The qualified name is needed: plain Run would find the fixture's member. The callback fills
  // result by reference during the call.
  result.status = cli::Run(args, Io{out, err, files, clock,
                                    [&result] { result.madeOutputBinary = true; }, &in, terminal,
                                    crypto});
  result.out = out.str();
  result.err = err.str();
  return result;
}

std::string CliTest::WriteAccount(const std::string& fileName,
                                  const std::vector<TransactionRecord>& records,
                                  const std::string& accountName) {
  const std::string path = folder.Path(fileName);
  tallyfold::testing::WriteBytes(
      path, tallyfold::testing::AccountBytes(tallyfold::testing::MakeHeader(accountName), records));
  return path;
}

std::string ErrorLine(const std::string& text) {
  return std::string(ProgramPrefix) + OneLine(text) + "\n";
}

}  // namespace tallyfold::cli

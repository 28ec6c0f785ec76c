// Runs tallyfold-cli in-process for the tests.
#include "cli_runner.h"

#include <chrono>
#include <future>
#include <sstream>
#include <thread>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include "cli/cli_alerts.h"
#include "cli/commands.h"

namespace tallyfold::cli {

// Calls the program's own cli::Run with string streams in place of the standard ones and hands
// back status, output and error as one CliResult. Run uses the real file system, RunWith takes one
// from the test, and RunReleasingPipes wraps RunWith in a thread with a time limit. Tests set
// standardInput, terminal and crypto before the call.
CliResult CliTest::Run(const std::vector<std::string>& args) {
  return RunWith(platform::SystemFileSystem(), args);
}

CliResult CliTest::RunWith(platform::FileSystem& files, const std::vector<std::string>& args) {
  std::ostringstream out;
  std::ostringstream err;
  // A new stream for each run, so a second command reads the same input from its start.
  std::istringstream in(standardInput);
  CliResult result;
  result.status = cli::Run(args, Io{out, err, files, clock,
                                    [&result] { result.madeOutputBinary = true; }, &in, terminal,
                                    crypto});
  result.out = out.str();
  result.err = err.str();
  return result;
}

CliResult CliTest::RunReleasingPipes(platform::FileSystem& files,
                                     const std::vector<std::string>& args,
                                     const std::vector<std::string>& pipes) {
  CliResult result;
  std::promise<void> ended;
  std::future<void> end = ended.get_future();
  std::thread command([&] {
    result = RunWith(files, args);
    ended.set_value();
  });
  // The future tells when the command has ended without blocking on join, which has no time limit.
  if (end.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
    ADD_FAILURE() << "the command waited on a named pipe: " << args[0];
    while (end.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
#ifndef _WIN32
      // A writer that comes and goes lets a reader's open return, and its reads see the end.
      for (const std::string& pipe : pipes) {
        // With O_NONBLOCK this open fails at once when nobody is reading the pipe, so the
        // releasing loop cannot get stuck itself.
        const int writer = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer >= 0) ::close(writer);
      }
#else
      (void)pipes;
#endif
    }
  }
  // After the join the thread no longer writes to result, so it can be returned.
  command.join();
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

// Runs tallyfold-cli in-process on account files in a private folder, with its standard
// output and error captured and a fixed date for the messages that show today's date.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ledger/transaction_record.h"
#include "platform/crypto.h"
#include "platform/file_system.h"
#include "support/fake_alerts.h"
#include "support/test_files.h"

namespace tallyfold::cli {

struct CliResult {
  int status = -1;
  std::string out;
  std::string err;
  bool madeOutputBinary = false;  // the command asked for untranslated line ends
};

class CliTest : public ::testing::Test {
 protected:
  CliResult Run(const std::vector<std::string>& args);
  CliResult RunWith(platform::FileSystem& files, const std::vector<std::string>& args);
  // RunWith on a thread of its own, for commands given named pipes: one that has not ended
  // after a few seconds is failed, and let go by opening the pipes' other end (again, until
  // it ends), so that a command waiting on a pipe cannot hang the tests.
  CliResult RunReleasingPipes(platform::FileSystem& files, const std::vector<std::string>& args,
                              const std::vector<std::string>& pipes);

  // An account file in the folder, its bytes built record by record.
  std::string WriteAccount(const std::string& fileName,
                           const std::vector<TransactionRecord>& records,
                           const std::string& accountName = "Golden Checking");

  tallyfold::testing::TempFolder folder;
  tallyfold::testing::FixedClock clock{2014, 1, 20};
  // What standard input holds, and the terminal's answer (none: there is no terminal).
  std::string standardInput;
  std::function<bool(const char*, char*, std::size_t, std::size_t&)> terminal;
  platform::Crypto* crypto = nullptr;
};

// The text as it must appear on standard error: the program's prefix, one line.
std::string ErrorLine(const std::string& text);

}  // namespace tallyfold::cli

// tallyfold-make-sample: a plausible household account for demonstrations and for the
// portable folder. Declared here so the tests can run it in-process.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "ledger/transaction_record.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "store/account_header.h"

namespace tallyfold::sample {

inline constexpr const char* DefaultAccountName = "Household Checking";
inline constexpr int DefaultMonths = 4;
inline constexpr int MaxMonths = 120;
// Reconciled: the transactions older than this many days before the last day.
inline constexpr int UnreconciledDays = 42;

struct SampleOptions {
  int months = DefaultMonths;
  std::string name = DefaultAccountName;
  int endYear = 0;   // the last month of the account
  int endMonth = 0;  // 1-12
};

struct SampleAccount {
  AccountHeader header{};
  std::vector<TransactionRecord> records;  // in register order, the opening balance first
};

// The same options always give the same account, on every platform.
SampleAccount MakeSampleAccount(const SampleOptions& options);

// The program: tallyfold-make-sample OUT [--months N] [--name NAME] [--end YYYY-MM] [--force].
// Exit status 0 when the file was written, 2 otherwise.
int RunMakeSample(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                  platform::FileSystem& files, const platform::Clock& clock);

}  // namespace tallyfold::sample

// Every OFX fixture read twice, by the program's reader and by the reference OFX library, must
// give the same transactions (date, amount, check number, name, memo) and accounts.
#include <gtest/gtest.h>
#include <libofx/libofx.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "import/statement_reader.h"
#include "import/text_encoding.h"
#include "import_fixtures.h"
#include "support/test_files.h"

namespace tallyfold::bank {
namespace {

struct Seen {
  std::string date;  // YYYYMMDD
  long long cents = 0;
  std::string checkNumber;
  std::string name;
  std::string memo;

  // Equality is exact in every member, so each side must first bring its values to the same form:
  // whole cents, eight-digit dates and ANSI text.
  bool operator==(const Seen&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Seen;
// otherwise a mismatch prints as raw bytes.
void PrintTo(const Seen& s, std::ostream* out) {
  *out << s.date << " " << s.cents << " #" << s.checkNumber << " '" << s.name
       << "' '" << s.memo << "'";
}

struct Collected {
  std::vector<Seen> seen;
  std::vector<std::string> accounts;
};

// The library names an account by its bank and number; the number is the last word.
std::string LastWord(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  // The trailing blanks must be gone by now, or the last blank would be at the end and the result
  // empty: "123 456 " gives "456". Text without a blank is kept whole.
  if (const auto blank = text.rfind(' '); blank != std::string::npos) text = text.substr(blank + 1);
  return text;
}

int OnAccount(const OfxAccountData data, void* context) {
  // The context is the Collected pointer that was registered with the callback.
  if (data.account_id_valid) static_cast<Collected*>(context)->accounts.push_back(LastWord(data.account_id));
  return 0;
}

int OnTransaction(const OfxTransactionData data, void* context) {
  auto& collected = *static_cast<Collected*>(context);
  auto& seen = collected.seen;
  Seen s;

  if (data.date_posted_valid) {
    const std::time_t posted = data.date_posted;
    std::tm tm{};
    gmtime_r(&posted, &tm);
    char key[40];  // room for any int, as the compiler counts
    std::snprintf(key, sizeof key, "%04d%02d%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    s.date = key;
  }
  if (data.amount_valid) s.cents = std::llround(data.amount * 100.0);
  if (data.check_number_valid) s.checkNumber = data.check_number;
  // The library hands out UTF-8; the register keeps ANSI.
  if (data.name_valid) s.name = ToAnsi(data.name, TextEncoding::Utf8);
  if (data.memo_valid) s.memo = ToAnsi(data.memo, TextEncoding::Utf8);
  seen.push_back(s);
  return 0;
}

Collected ThroughLibrary(std::string_view file, const testing::TempFolder& folder) {
  const std::string path = folder.Path("statement.ofx");
  // Binary mode keeps the fixture's line ends. The temporary stream closes at the end of this
  // statement, so the whole file is on disk before the library opens it.
  std::ofstream(path, std::ios::binary).write(file.data(), static_cast<std::streamsize>(file.size()));
  ofx_PARSER_msg = ofx_DEBUG_msg = ofx_DEBUG1_msg = ofx_DEBUG2_msg = ofx_DEBUG3_msg = 0;
  ofx_DEBUG4_msg = ofx_DEBUG5_msg = ofx_STATUS_msg = ofx_INFO_msg = ofx_WARNING_msg = 0;
  ofx_ERROR_msg = 0;
  Collected collected;
  LibofxContextPtr context = libofx_get_new_context();
  // The callbacks run inside libofx_proc_file and write into this local, so it has to outlive that
  // call.
  ofx_set_account_cb(context, OnAccount, &collected);
  ofx_set_transaction_cb(context, OnTransaction, &collected);
  libofx_proc_file(context, path.c_str(), AUTODETECT);
  libofx_free_context(context);
  return collected;
}

Collected ThroughReader(std::string_view file) {
  const ReadResult read = ReadStatement(file, 0);
  // EXPECT, because ASSERT cannot be used in a function that returns a value.
  EXPECT_EQ(read.outcome, ReadOutcome::Read);
  Collected collected;
  std::vector<Seen>& seen = collected.seen;
  for (const StatementAccount& account : read.statement.accounts) {
    collected.accounts.push_back(account.number);
    // Accounts are flattened into one list in reading order, so the comparison also covers the
    // order of transactions.
    for (const BankTransaction& t : account.transactions) {
      Seen s;
      char key[16];
      std::snprintf(key, sizeof key, "%04d%02d%02d", t.year, t.month, t.day);
      s.date = key;
      s.cents = t.cents;
      s.checkNumber = t.checkNumber;
      s.name = t.name;
      s.memo = t.memo;
      seen.push_back(s);
    }
  }
  return collected;
}

TEST(OfxAgainstTheReferenceLibrary, EveryFixtureGivesTheSameTransactions) {
  // Both read the dates in universal time, where noon stays on its day in every zone.
  setenv("TZ", "UTC", 1);
  // Makes the C library take up the changed TZ.
  tzset();
  testing::TempFolder folder;
  const std::string_view fixtures[] = {testing::OfxSgmlChecking, testing::OfxXmlCreditCard,
                                       testing::OfxTwoAccounts};
  for (const std::string_view fixture : fixtures) {
    const Collected reference = ThroughLibrary(fixture, folder);
    // Two empty lists would compare equal and prove nothing.
    ASSERT_FALSE(reference.seen.empty());
    const Collected ours = ThroughReader(fixture);
    EXPECT_EQ(ours.seen, reference.seen) << fixture.substr(0, 60);
    EXPECT_EQ(ours.accounts, reference.accounts) << fixture.substr(0, 60);
  }
}

}  // namespace
}  // namespace tallyfold::bank

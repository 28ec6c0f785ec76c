// tallyfold-make-sample: writes a few months of a plausible household checking account, the
// same bytes for the same options, crash-safely and never over a file unless told to.
#include "make_sample.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <random>
#include <span>
#include <string_view>

#include "cli/arguments.h"
#include "store/safe_file_writer.h"
#include "values/dates.h"
#include "values/fixed_text.h"

namespace tallyfold::sample {
namespace {

namespace chrono = std::chrono;

// Each account starts from this one seed, so changing it, or the order in which values are drawn,
// changes the files made from the same options.
constexpr std::uint32_t Seed = 20131215;
constexpr int FirstCheckNumber = 1001;
// Two-digit years in the register read 80-99 as 19xx and 00-79 as 20xx.
constexpr int FirstYear = 1980;
constexpr int LastYear = 2079;

constexpr std::string_view Usage =
    "usage: tallyfold-make-sample OUT [--months N] [--name NAME] [--end YYYY-MM] [--force]\n"
    "\n"
    "Writes a Tallyfold account file OUT with a few months of household transactions; the\n"
    "older ones are reconciled (R). The same options always give the same file.\n"
    "\n"
    "  --months N     how many months, 1 to 120 (default 4)\n"
    "  --name NAME    the account name, at most 88 characters (default Household Checking)\n"
    "  --end YYYY-MM  the last month (default the current month)\n"
    "  --force        replace OUT when it exists\n";

// Amounts and days drawn from mt19937, whose output the standard fixes: the standard
// distributions differ between libraries, and the file must not.
class Draws {
 public:
  Draws() : m_engine(Seed) {}
  std::int64_t Between(std::int64_t low, std::int64_t high) {
    // Both bounds can be drawn: Between(1, 4) has a span of 4, the remainder is 0 to 3, and adding
    // low gives 1 to 4. high must not be below low, or the span would be zero or wrap round. Equal
    // bounds still use up one engine output.
    const auto span = static_cast<std::uint64_t>(high - low + 1);
    return low + static_cast<std::int64_t>(m_engine() % span);
  }

 private:
  std::mt19937 m_engine;
};

// One transaction before it has a check number or a mark. Amounts are whole cents, and each
// planned entry fills one of the two and leaves the other 0. The description only points at its
// text, which comes from string literals that outlive the plan.
struct Planned {
  chrono::sys_days date;
  bool byCheck = false;
  std::string_view description;
  std::int64_t paymentCents = 0;
  std::int64_t depositCents = 0;
};

struct Occasional {
  std::string_view description;
  std::int64_t lowCents;
  std::int64_t highCents;
  bool byCheck;
};

// PlanMonth picks a row by its index, so adding, removing or moving one changes the accounts made
// from the same options.
constexpr Occasional OccasionalPayments[] = {
    {"Dr. Alvarez - copay", 2500, 4500, true},    {"Piano lessons", 12000, 12000, true},
    {"School field trip", 1500, 3500, true},      {"Plumbing repair", 9500, 26000, true},
    {"Veterinarian", 6500, 18000, true},          {"Youth soccer fees", 4500, 9000, true},
    {"Pharmacy", 850, 4800, false},               {"Hardware store", 1200, 8500, false},
    {"Pizza night", 2200, 4100, false},           {"Post office", 560, 2400, false},
};

// Pay lands on the last weekday on or before the given day.
chrono::sys_days WeekdayOnOrBefore(chrono::sys_days date) {
  // Steps back at most twice: a Sunday the 15th gives Friday the 13th.
  while (chrono::weekday{date} == chrono::Saturday || chrono::weekday{date} == chrono::Sunday) {
    date -= chrono::days{1};
  }
  return date;
}

// Appends the fixed bills and two paychecks, then one to four irregular payments and, about one
// month in three, a reimbursement. Date order is left to the sort in MakeSampleAccount. An extra
// or moved draw shifts everything drawn after it, in later months too.
void PlanMonth(chrono::year_month month, Draws& draws, std::vector<Planned>& plan) {
  const auto day = [month](unsigned d) { return chrono::sys_days{month / chrono::day{d}}; };
  const unsigned last = static_cast<unsigned>((month / chrono::last).day());

  plan.push_back({day(1), true, "Rent - Elm Street Apartments", 142500, 0});
  plan.push_back({day(5), false, "Car insurance", 9618, 0});
  plan.push_back({day(9), false, "Electric company", draws.Between(6800, 14200), 0});
  plan.push_back({day(12), false, "Internet service", 5999, 0});
  plan.push_back({WeekdayOnOrBefore(day(15)), false, "Paycheck", 0, 218640});
  plan.push_back({day(18), true, "Water and sewer", draws.Between(3800, 6400), 0});
  plan.push_back({day(21), false, "Mobile phone", 7432, 0});
  plan.push_back({day(24), false, "Credit card payment", draws.Between(18000, 52000), 0});
  plan.push_back({WeekdayOnOrBefore(day(last)), false, "Paycheck", 0, 218640});

  const auto occasional = draws.Between(1, 4);
  for (std::int64_t i = 0; i < occasional; ++i) {
    constexpr auto kinds = static_cast<std::int64_t>(std::size(OccasionalPayments));
    const Occasional& what = OccasionalPayments[draws.Between(0, kinds - 1)];
    // The draws for each payment come in a fixed order: kind, day, amount. Starting at day 2 keeps
    // these entries off the rent's day, and ending at last keeps the date valid.
    const auto date = day(static_cast<unsigned>(draws.Between(2, last)));
    plan.push_back({date, what.byCheck, what.description,
                    draws.Between(what.lowCents, what.highCents), 0});
  }
  if (draws.Between(0, 2) == 0) {
    const auto date = day(static_cast<unsigned>(draws.Between(2, last)));
    plan.push_back({date, false, "Expense reimbursement", 0, draws.Between(2300, 18000)});
  }
}

// Groceries every Saturday, fuel every week or so, cash every other Friday.
void PlanWeeks(chrono::sys_days first, chrono::sys_days last, Draws& draws,
               std::vector<Planned>& plan) {
  // Flipped on each Friday before it is tested, so the first Friday of the account brings cash,
  // the second does not and the third does again. The rhythm runs across month ends, so it cannot
  // be planned month by month.
  bool cashWeek = false;
  for (auto date = first; date <= last; date += chrono::days{1}) {
    const chrono::weekday weekday{date};
    if (weekday == chrono::Saturday) {
      plan.push_back({date, false, "Groceries", draws.Between(4800, 17600), 0});
    }
    if (weekday == chrono::Friday) {
      cashWeek = !cashWeek;
      if (cashWeek) plan.push_back({date, false, "ATM withdrawal", 2000 * draws.Between(2, 5), 0});
    }
  }
  // The first fuel stop falls 1 to 6 days after the first day, and each next one 6 to 11 days
  // later. The step is drawn after the amount and is at least 6, so the loop ends.
  for (auto date = first + chrono::days{draws.Between(1, 6)}; date <= last;
       date += chrono::days{draws.Between(6, 11)}) {
    plan.push_back({date, false, "Fuel", draws.Between(2800, 5800), 0});
  }
}

TransactionRecord MakeRecord(chrono::sys_days date, bool reconciled, int checkNumber,
                             std::string_view description, std::int64_t paymentCents,
                             std::int64_t depositCents) {
  const chrono::year_month_day ymd{date};
  const int year = static_cast<int>(ymd.year());
  const int month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  const int day = static_cast<int>(static_cast<unsigned>(ymd.day()));

  TransactionRecord record;
  // Clears the whole record, padding included, since it is written to the file as raw bytes and
  // equal options must give equal bytes. An unreconciled entry keeps this zeroed mark, and one
  // without a check keeps its zeroed number fields.
  std::memset(&record, 0, sizeof record);
  if (reconciled) SetFieldText(record.mark, "R");
  SetFieldText(record.dateKey, MakeDateKey(year, month, day));
  record.year = static_cast<std::uint16_t>(year);
  record.dayOfYear = static_cast<std::uint16_t>(DayOfYear(year, month, day));
  if (checkNumber != 0) {
    SetFieldText(record.numText, std::to_string(checkNumber));
    // Fits 16 bits with room to spare: a month has at most 6 checks (rent, water and four
    // irregular ones), so 120 months reach number 1720 at most.
    record.numValue = static_cast<std::uint16_t>(checkNumber);
  }
  SetFieldText(record.description, description);
  // From whole cents: the nearest double to the two-decimal amount.
  record.payment = static_cast<double>(paymentCents) / 100.0;
  record.deposit = static_cast<double>(depositCents) / 100.0;
  return record;
}

// The first day of the account is the last statement's date, the day before the first month.
chrono::sys_days OpeningDay(const SampleOptions& options) {
  const chrono::year_month end{chrono::year{options.endYear},
                               chrono::month{static_cast<unsigned>(options.endMonth)}};
  // The month arithmetic carries over year ends: 4 months ending 2024-04 start in 2024-01, so the
  // opening day is 2023-12-31.
  return chrono::sys_days{(end - chrono::months{options.months - 1}) / 1} - chrono::days{1};
}

void PrintError(std::ostream& err, std::string_view text) {
  err << "tallyfold-make-sample: " << text << '\n';
}

bool ReadWholeNumber(std::string_view text, int& value) {
  // from_chars stops at the first character that does not fit, so "12x" fails the test of the end
  // pointer, while an empty text or a number too big for int fails by its error code. A minus sign
  // is accepted, which leaves the range to the callers.
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// The problem with the options, empty when there is none.
std::string ReadOptions(const cli::ParsedArguments& args, const platform::Clock& clock,
                        SampleOptions& options) {
  if (const std::string* months = args.Value("--months")) {
    if (!ReadWholeNumber(*months, options.months) || options.months < 1 ||
        options.months > MaxMonths) {
      return "--months must be a whole number from 1 to " + std::to_string(MaxMonths);
    }
  }
  if (const std::string* name = args.Value("--name")) {
    if (name->empty() || name->size() >= sizeof(AccountHeader::accountName)) {
      return "--name must have 1 to " + std::to_string(sizeof(AccountHeader::accountName) - 1) +
             " characters";
    }
    options.name = *name;
  }
  if (const std::string* end = args.Value("--end")) {
    const std::string_view text = *end;
    // The length is tested first, so that text[4] and both pieces exist. "2024-04" gives 2024 and
    // 4, while "2024-4" is turned away for its length.
    if (text.size() != 7 || text[4] != '-' || !ReadWholeNumber(text.substr(0, 4), options.endYear) ||
        !ReadWholeNumber(text.substr(5), options.endMonth) || options.endMonth < 1 ||
        options.endMonth > 12) {
      return "--end must be a month written YYYY-MM";
    }
  } else {
    const platform::LocalDate today = clock.Today();
    options.endYear = today.year;
    options.endMonth = today.month;
  }
  // The opening balance is dated a day before the first month, so its year has to be in range too:
  // one month ending 1980-01 would open on 1979-12-31 and is refused, while 1980-02 opens on
  // 1980-01-31 and is accepted.
  const int openingYear = static_cast<int>(chrono::year_month_day{OpeningDay(options)}.year());
  if (openingYear < FirstYear || options.endYear > LastYear) {
    return "the account must lie within " + std::to_string(FirstYear) + " to " +
           std::to_string(LastYear);
  }
  return {};
}

bool WriteAccount(const std::string& path, const SampleAccount& account,
                  platform::FileSystem& files, std::ostream& err) {
  SafeFileWriter writer(files);
  if (!writer.Open(path)) {
    PrintError(err, "cannot create " + SafeFileWriter::TempPathFor(path) + " (error " +
                        std::to_string(writer.LastError()) + ")");
    return false;
  }
  // The header and then the records go out back to back in their in-memory layout. The vector
  // keeps the records contiguous, so one write covers them all.
  writer.Write(&account.header, sizeof account.header);
  writer.Write(account.records.data(), account.records.size() * sizeof(TransactionRecord));
  if (!writer.Commit()) {
    PrintError(err, "could not write " + path + " (error " + std::to_string(writer.LastError()) +
                        "); any file of that name is unchanged");
    return false;
  }
  return true;
}

}  // namespace

SampleAccount MakeSampleAccount(const SampleOptions& options) {
  Draws draws;
  const chrono::sys_days opening = OpeningDay(options);
  const chrono::year_month endMonth{chrono::year{options.endYear},
                                    chrono::month{static_cast<unsigned>(options.endMonth)}};
  const chrono::sys_days lastDay{endMonth / chrono::last};
  // For an account ending 2024-04-30 this is 2024-03-19: entries up to 03-18 are marked R, those
  // from 03-19 on are not.
  const chrono::sys_days reconciledBefore = lastDay - chrono::days{UnreconciledDays};
  // The first draw of all, 1500.00 to 3500.00. The months and then the weeks continue the same
  // sequence, so this order must stay.
  const std::int64_t openingCents = draws.Between(150000, 350000);

  std::vector<Planned> plan;
  for (auto month = endMonth - chrono::months{options.months - 1}; month <= endMonth;
       month += chrono::months{1}) {
    PlanMonth(month, draws, plan);
  }
  PlanWeeks(opening + chrono::days{1}, lastDay, draws, plan);

  // Register order: by date; on one date the checks first (their numbers follow that order),
  // then the rest as planned.
  std::stable_sort(plan.begin(), plan.end(), [](const Planned& a, const Planned& b) {
    if (a.date != b.date) return a.date < b.date;
    // False when both or neither are checks, as a sort's comparison requires; the stable sort then
    // keeps such entries in planned order.
    return a.byCheck && !b.byCheck;
  });

  SampleAccount account;
  account.records.reserve(plan.size() + 1);
  account.records.push_back(MakeRecord(opening, true, 0, "OPENING BALANCE", 0, openingCents));
  // Numbers are handed out after the sort, so they rise with the dates: the rent on the first day
  // takes 1001.
  int checkNumber = FirstCheckNumber;
  for (const Planned& item : plan) {
    account.records.push_back(MakeRecord(item.date, item.date < reconciledBefore,
                                         item.byCheck ? checkNumber++ : 0, item.description,
                                         item.paymentCents, item.depositCents));
  }

  AccountHeader& header = account.header;
  std::memset(&header, 0, sizeof header);
  header.fileType = AccountFileType;
  SetFieldText(header.accountName, options.name);
  const TransactionRecord& first = account.records.front();
  // Balance and dates are copied from the first record, so the header and the opening entry cannot
  // disagree.
  header.startingBalance = first.deposit;
  std::memcpy(header.statementDateKey, first.dateKey, sizeof header.statementDateKey);
  header.year = first.year;
  header.dayOfYear = first.dayOfYear;
  return account;
}

int RunMakeSample(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                  platform::FileSystem& files, const platform::Clock& clock) {
  static constexpr cli::KnownOption Options[] = {{"--months", "", true},
                                                {"--name", "", true},
                                                {"--end", "", true},
                                                {"--force", "", false}};
  static constexpr std::string_view Operands[] = {"OUT"};
  const auto usageError = [&err](const std::string& problem) {
    PrintError(err, problem + "; try \"tallyfold-make-sample --help\"");
    return 2;
  };

  cli::ParsedArguments parsed;
  const std::string problem = cli::ParseArguments(args, Options, Operands, parsed);
  // Looked at before the problem, so that a request for help gets the usage text even if the
  // parser also reports a problem.
  if (parsed.help) {
    out << Usage;
    return 0;
  }
  if (!problem.empty()) return usageError(problem);
  SampleOptions options;
  if (const std::string optionProblem = ReadOptions(parsed, clock, options); !optionProblem.empty()) {
    return usageError(optionProblem);
  }

  // front() needs an operand, so this must stay after the check of the parser's problem.
  const std::string& path = parsed.operands.front();
  if (files.Exists(path) && !parsed.Has("--force")) {
    PrintError(err, path + " already exists; add --force to replace it");
    return 2;
  }
  // The file is written beside its place first, under this name; nothing of the user's may
  // be lost to it.
  if (const std::string temporary = SafeFileWriter::TempPathFor(path); files.Exists(temporary)) {
    // --force does not lift this refusal; it speaks only for OUT.
    PrintError(err, temporary + " is in the way; remove it and try again");
    return 2;
  }

  const SampleAccount account = MakeSampleAccount(options);
  if (!WriteAccount(path, account, files, err)) return 2;
  out << "tallyfold-make-sample: wrote " << path << ": " << account.records.size()
      << " records, " << options.months << (options.months == 1 ? " month" : " months")
      << " to " << options.endYear << '-' << (options.endMonth < 10 ? "0" : "")
      << options.endMonth << '\n';
  return 0;
}

}  // namespace tallyfold::sample

// The tests build this file without its entry point and run RunMakeSample in-process.
#ifndef TALLYFOLD_MAKE_SAMPLE_NO_MAIN
int main(int argc, char** argv) {
  // Leaves out the program's name. With argc 0 the range is empty instead of running backwards.
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  return tallyfold::sample::RunMakeSample(args, std::cout, std::cerr,
                                          tallyfold::platform::SystemFileSystem(),
                                          tallyfold::platform::SystemClock());
}
#endif

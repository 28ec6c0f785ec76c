#include "import/import_plan.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <cmath>
#include <type_traits>

#include "import/bank_values.h"
#include "values/dates.h"

namespace tallyfold::bank {
namespace {

// Tabs, line breaks and other control characters would not survive the register's edit
// field; each becomes a blank, and runs of blanks one blank.
std::string CleanText(std::string_view text) {
  std::string clean;
  for (const char c : text) {
    const bool control = static_cast<unsigned char>(c) < 0x20 || c == '\x7f';
    const char shown = control ? ' ' : c;
    if (shown == ' ' && (clean.empty() || clean.back() == ' ')) continue;
    clean += shown;
  }
  while (!clean.empty() && clean.back() == ' ') clean.pop_back();
  return clean;
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string WithoutLeadingZeros(std::string_view digits) {
  const std::size_t first = digits.find_first_not_of('0');
  return first == std::string_view::npos ? std::string("0") : std::string(digits.substr(first));
}

// A bank's check number for matching: its digits, when it is a number.
std::string BankCheckNumber(std::string_view text) {
  const std::string clean = CleanText(text);
  return AllDigits(clean) && clean != "0" && clean.find_first_not_of('0') != std::string::npos
             ? WithoutLeadingZeros(clean)
             : std::string();
}

void CopyText(char* target, std::size_t capacity, std::string_view text) {
  const std::size_t n = std::min(text.size(), capacity - 1);
  std::memcpy(target, text.data(), n);
  std::memset(target + n, 0, capacity - n);
}

std::string WithLine(const char* reason, int line) {
  return std::string(reason) + " (line " + std::to_string(line) + ")";
}

}  // namespace

std::string RecordCheckNumber(const TransactionRecord& record) {
  const std::string_view num(record.numText, strnlen(record.numText, sizeof record.numText));
  std::string_view trimmed = Trim(num);
  if (AllDigits(trimmed)) {
    const std::string digits = WithoutLeadingZeros(trimmed);
    return digits == "0" ? std::string() : digits;
  }
  const std::string_view description(record.description,
                                     strnlen(record.description, sizeof record.description));
  if (description.size() > 2 && description[0] == '#') {
    const std::size_t end = description.find(' ');
    const std::string_view digits = description.substr(1, end == std::string_view::npos ? std::string_view::npos : end - 1);
    if (end != std::string_view::npos && AllDigits(digits)) {
      const std::string number = WithoutLeadingZeros(digits);
      return number == "0" ? std::string() : number;
    }
  }
  return {};
}

PlanRow MakePlanRow(const BankTransaction& transaction, bool keepReconciled) {
  PlanRow row;
  row.line = transaction.line;
  TransactionRecord& record = row.record;

  const char* dateReason = nullptr;
  if (transaction.dateProblem == ValueProblem::Missing) {
    dateReason = "no date";
  } else if (transaction.dateProblem != ValueProblem::None ||
             !IsCalendarDate(transaction.year, transaction.month, transaction.day)) {
    dateReason = "date is not valid";
  } else if (transaction.year < FirstRegisterYear || transaction.year > LastRegisterYear) {
    dateReason = "date before 1980 or after 2079";
  } else {
    const std::string key = MakeDateKey(transaction.year, transaction.month, transaction.day);
    CopyText(record.dateKey, sizeof record.dateKey, key);
    record.year = static_cast<std::uint16_t>(transaction.year);
    record.dayOfYear = static_cast<std::uint16_t>(
        DayOfYear(transaction.year, transaction.month, transaction.day));
    row.dateKnown = true;
  }

  // The Num column holds four characters; a longer check number leads the description.
  const std::string number = CleanText(transaction.checkNumber);
  std::string prefix;
  if (number.size() <= NumChars) {
    CopyText(record.numText, sizeof record.numText, number);
    record.numValue = static_cast<std::uint16_t>(std::atoi(record.numText));
  } else {
    prefix = "#" + number + " ";
  }
  std::string description = CleanText(transaction.name);
  const std::string memo = CleanText(transaction.memo);
  if (description.empty()) {
    description = memo;
  } else if (!memo.empty() && Lower(description).find(Lower(memo)) == std::string::npos) {
    description += " - " + memo;
  }
  description = prefix + description;
  if (description.size() > DescriptionChars) description.resize(DescriptionChars);
  while (!description.empty() && description.back() == ' ') description.pop_back();
  CopyText(record.description, sizeof record.description, description);

  if (keepReconciled && transaction.reconciled) record.mark[0] = 'R';

  const char* amountReason = nullptr;
  if (transaction.amountProblem == ValueProblem::Missing) {
    amountReason = "no amount";
  } else if (transaction.amountProblem != ValueProblem::None) {
    amountReason = "amount is not a number";
  } else if (transaction.cents > MaxRegisterCents || transaction.cents < -MaxRegisterCents) {
    amountReason = "amount too large";
  } else if (transaction.fractionOfCent) {
    amountReason = "amount has a fraction of a cent";
  } else {
    const double amount = static_cast<double>(transaction.cents < 0 ? -transaction.cents
                                                                    : transaction.cents) / 100.0;
    if (transaction.cents < 0) record.payment = amount;
    else record.deposit = amount;
  }

  if (dateReason != nullptr || amountReason != nullptr) {
    row.status = PlanStatus::Refused;
    row.reason = WithLine(dateReason != nullptr ? dateReason : amountReason, transaction.line);
  } else if (transaction.cents == 0) {
    row.status = PlanStatus::Zero;
  }
  return row;
}

namespace {

struct RecordKey {
  int column = 0;  // 0 payment, 1 deposit
  std::int64_t cents = 0;
  std::int64_t day = 0;
  std::size_t index = 0;  // register position
  std::string check;
};

std::int64_t Cents(double amount) { return std::llround(amount * 100.0); }

// One sorted view of the records with "next free" and "previous free" links (path-halving
// union-find), so that taken records are skipped in near-constant time.
class SortedIndex {
 public:
  SortedIndex(const std::vector<RecordKey>& keys, std::vector<std::uint32_t> members, bool byCheck)
      : m_keys(keys), m_byCheck(byCheck), m_order(std::move(members)) {
    std::sort(m_order.begin(), m_order.end(), [this](std::uint32_t a, std::uint32_t b) {
      return Less(m_keys[a], m_keys[b]);
    });
    m_next.resize(m_order.size() + 1);
    m_prev.resize(m_order.size() + 1);
    std::iota(m_next.begin(), m_next.end(), 0u);
    std::iota(m_prev.begin(), m_prev.end(), 0u);  // m_prev[i + 1] is position i; 0 is "none"
  }

  void SetPositions(std::vector<std::int32_t>& positionOf) const {
    for (std::size_t p = 0; p < m_order.size(); ++p) positionOf[m_order[p]] = static_cast<std::int32_t>(p);
  }

  void Take(std::int32_t position) {
    if (position < 0) return;
    const auto p = static_cast<std::uint32_t>(position);
    m_next[p] = p + 1;
    m_prev[p + 1] = p;
  }

  // The free record nearest to day within window days among those with this amount (and
  // check number): nearest date first, then earliest in the register. Returns the record's
  // key index or -1.
  std::int64_t Nearest(int column, std::int64_t cents, const std::string& check, std::int64_t day,
                       std::int64_t window) {
    RecordKey probe;
    probe.column = column;
    probe.cents = cents;
    probe.check = check;
    const auto bucketLess = [this](const RecordKey& a, const RecordKey& b) {
      if (a.column != b.column) return a.column < b.column;
      if (a.cents != b.cents) return a.cents < b.cents;
      if (m_byCheck && a.check != b.check) return a.check < b.check;
      return false;
    };
    const auto begin = m_order.begin();
    const auto range = std::equal_range(
        begin, m_order.end(), probe,
        [this, &bucketLess](const auto& a, const auto& b) {
          if constexpr (std::is_same_v<std::decay_t<decltype(a)>, RecordKey>) {
            return bucketLess(a, m_keys[b]);
          } else {
            return bucketLess(m_keys[a], b);
          }
        });
    const auto lo = range.first;
    const auto hi = range.second;
    if (lo == hi) return -1;
    const auto first = static_cast<std::uint32_t>(lo - begin);
    const auto last = static_cast<std::uint32_t>(hi - begin);
    const auto dayAt = [this](std::uint32_t p) { return m_keys[m_order[p]].day; };
    const auto firstOnOrAfter = [&](std::int64_t d) {
      return static_cast<std::uint32_t>(
          std::lower_bound(lo, hi, d, [this](std::uint32_t a, std::int64_t v) { return m_keys[a].day < v; }) -
          begin);
    };

    std::int64_t best = -1;
    std::int64_t bestDistance = 0;
    const auto consider = [&](std::uint32_t p) {
      const RecordKey& key = m_keys[m_order[p]];
      const std::int64_t distance = key.day > day ? key.day - day : day - key.day;
      if (distance > window) return;
      if (best < 0 || distance < bestDistance ||
          (distance == bestDistance && key.index < m_keys[static_cast<std::size_t>(best)].index)) {
        best = m_order[p];
        bestDistance = distance;
      }
    };
    const std::uint32_t at = firstOnOrAfter(day);
    const std::uint32_t after = NextFree(at);
    if (after < last) consider(after);
    if (at > first) {
      const std::int64_t before = PrevFree(at - 1);
      if (before >= static_cast<std::int64_t>(first)) {
        // The earliest free record of that date.
        const std::uint32_t earliest = NextFree(firstOnOrAfter(dayAt(static_cast<std::uint32_t>(before))));
        consider(earliest);
      }
    }
    return best;
  }

 private:
  bool Less(const RecordKey& a, const RecordKey& b) const {
    if (a.column != b.column) return a.column < b.column;
    if (a.cents != b.cents) return a.cents < b.cents;
    if (m_byCheck && a.check != b.check) return a.check < b.check;
    if (a.day != b.day) return a.day < b.day;
    return a.index < b.index;
  }

  std::uint32_t NextFree(std::uint32_t p) {
    while (m_next[p] != p) {
      m_next[p] = m_next[m_next[p]];
      p = m_next[p];
    }
    return p;
  }
  // The free position at or before p, or -1.
  std::int64_t PrevFree(std::uint32_t p) {
    std::uint32_t q = p + 1;
    while (m_prev[q] != q) {
      m_prev[q] = m_prev[m_prev[q]];
      q = m_prev[q];
    }
    return static_cast<std::int64_t>(q) - 1;
  }

  const std::vector<RecordKey>& m_keys;
  bool m_byCheck;
  std::vector<std::uint32_t> m_order;
  std::vector<std::uint32_t> m_next;
  std::vector<std::uint32_t> m_prev;
};

constexpr std::int64_t DateWindow = 7;
constexpr std::int64_t CheckWindow = 90;

}  // namespace

ImportPlan BuildPlan(const StatementAccount& account,
                     const std::vector<const TransactionRecord*>& records, bool keepReconciled) {
  ImportPlan plan;
  plan.rows.reserve(account.transactions.size());
  for (const BankTransaction& transaction : account.transactions) {
    plan.rows.push_back(MakePlanRow(transaction, keepReconciled));
  }

  // The register's dated records with an amount, by amount and column.
  std::vector<RecordKey> keys;
  keys.reserve(records.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    const TransactionRecord& record = *records[i];
    if (!HasDate(record) || record.year == 0 || record.dayOfYear == 0) continue;
    RecordKey key;
    key.index = i;
    if (record.payment != 0.0) key.column = 0, key.cents = Cents(record.payment);
    else if (record.deposit != 0.0) key.column = 1, key.cents = Cents(record.deposit);
    else continue;
    key.day = DayNumber(record.year, 1, 1) + record.dayOfYear - 1;
    key.check = RecordCheckNumber(record);
    keys.push_back(std::move(key));
  }
  std::vector<std::uint32_t> all(keys.size());
  std::iota(all.begin(), all.end(), 0u);
  std::vector<std::uint32_t> plain;
  std::vector<std::uint32_t> numbered;
  for (std::uint32_t k = 0; k < keys.size(); ++k) (keys[k].check.empty() ? plain : numbered).push_back(k);
  SortedIndex byAmount(keys, std::move(all), false);
  SortedIndex withoutCheck(keys, std::move(plain), false);
  SortedIndex byCheck(keys, std::move(numbered), true);
  std::vector<std::int32_t> inAmount(keys.size(), -1);
  std::vector<std::int32_t> inPlain(keys.size(), -1);
  std::vector<std::int32_t> inCheck(keys.size(), -1);
  byAmount.SetPositions(inAmount);
  withoutCheck.SetPositions(inPlain);
  byCheck.SetPositions(inCheck);

  struct Wanted {
    std::size_t row;
    int column;
    std::int64_t cents;
    std::int64_t day;
    std::string check;
  };
  std::vector<Wanted> wanted;
  for (std::size_t r = 0; r < plan.rows.size(); ++r) {
    const PlanRow& row = plan.rows[r];
    if (row.status != PlanStatus::New) continue;
    const BankTransaction& transaction = account.transactions[r];
    Wanted w;
    w.row = r;
    w.column = transaction.cents < 0 ? 0 : 1;
    w.cents = transaction.cents < 0 ? -transaction.cents : transaction.cents;
    w.day = DayNumber(transaction.year, transaction.month, transaction.day);
    w.check = BankCheckNumber(transaction.checkNumber);
    wanted.push_back(std::move(w));
  }

  const auto take = [&](const Wanted& w, std::int64_t found) {
    const auto k = static_cast<std::size_t>(found);
    byAmount.Take(inAmount[k]);
    withoutCheck.Take(inPlain[k]);
    byCheck.Take(inCheck[k]);
    PlanRow& row = plan.rows[w.row];
    row.status = PlanStatus::Match;
    row.matchedIndex = keys[k].index;
    row.matched = records[keys[k].index];
  };
  std::vector<bool> done(wanted.size(), false);
  // Same check number first, up to 90 days; then the records on the very day; then the
  // nearest within a week. A bank transaction with a check number never takes a record with
  // another one.
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    const Wanted& w = wanted[i];
    if (w.check.empty()) continue;
    const std::int64_t found = byCheck.Nearest(w.column, w.cents, w.check, w.day, CheckWindow);
    if (found >= 0) take(w, found), done[i] = true;
  }
  for (const std::int64_t window : {std::int64_t{0}, DateWindow}) {
    for (std::size_t i = 0; i < wanted.size(); ++i) {
      if (done[i]) continue;
      const Wanted& w = wanted[i];
      SortedIndex& index = w.check.empty() ? byAmount : withoutCheck;
      const std::int64_t found = index.Nearest(w.column, w.cents, {}, w.day, window);
      if (found >= 0) take(w, found), done[i] = true;
    }
  }

  for (const PlanRow& row : plan.rows) {
    switch (row.status) {
      case PlanStatus::New: ++plan.newCount; break;
      case PlanStatus::Match: ++plan.matchCount; break;
      case PlanStatus::Zero: ++plan.zeroCount; break;
      case PlanStatus::Refused: ++plan.refusedCount; break;
    }
  }
  return plan;
}

ImportPlan BuildPlan(const StatementAccount& account, const TransactionList& list,
                     bool keepReconciled) {
  std::vector<const TransactionRecord*> records;
  records.reserve(list.size());
  for (const TransactionNode* node = list.head; node != nullptr; node = node->next) {
    records.push_back(node->record);
  }
  return BuildPlan(account, records, keepReconciled);
}

std::string PlanSummary(const ImportPlan& plan) {
  const std::size_t total = plan.rows.size();
  std::string text = std::to_string(total) + (total == 1 ? " transaction" : " transactions") +
                     " in the file: " + std::to_string(plan.newCount) + " new, " +
                     std::to_string(plan.matchCount) + " already in the register";
  if (plan.zeroCount != 0) text += ", " + std::to_string(plan.zeroCount) + " with a zero amount";
  if (plan.refusedCount != 0) text += ", " + std::to_string(plan.refusedCount) + " not imported";
  return text + ".";
}

std::string DescribeAccount(const StatementAccount& account) {
  std::string number = account.number;
  if (number.size() > 4) number = std::string(number.size() - 4, '*') + number.substr(number.size() - 4);
  std::string text = account.kind.empty() ? std::string("Account") : account.kind;
  if (!number.empty()) text += " " + number;
  text += " (" + std::to_string(account.transactions.size()) +
          (account.transactions.size() == 1 ? " transaction)" : " transactions)");
  return text;
}

}  // namespace tallyfold::bank

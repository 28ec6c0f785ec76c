/*
 * Works out what an import would do: each bank transaction becomes a row with a register record
 * ready to add and a status. BuildPlan makes the rows and their ids, refuses repeats within the
 * file, lets the memory settle the rows it knows, then matches the remaining new rows by check
 * number and by date, and counts last. A matched record must leave all three sorted views at once,
 * or a second row could take it. MatchCandidates and RememberedRecords answer for a single record
 * whether its amount or its identity concerns an import, without building a plan.
 */
#include "import/import_plan.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <cmath>
#include <type_traits>
#include <unordered_map>

#include "import/bank_values.h"
#include "values/dates.h"
#include "values/fixed_text.h"

namespace tallyfold::bank {
namespace {

// Tabs, line breaks and other control characters would not survive the register's edit
// field; each becomes a blank, and runs of blanks one blank.
std::string CleanText(std::string_view text) {
  // A blank is added only after a character that is not one, so at most one is left to strip at
  // the end: "\tCafe \r\n Roma " becomes "Cafe Roma". The cast keeps bytes from 0x80 up from
  // counting as negative and so as control characters.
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
  // tolower accepts no negative value except EOF, which a plain char above 0x7f could be; hence
  // the inner cast.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string WithoutLeadingZeros(std::string_view digits) {
  const std::size_t first = digits.find_first_not_of('0');
  // Zeros alone give "0", never an empty string; RecordCheckNumber turns that into no number.
  return first == std::string_view::npos ? std::string("0") : std::string(digits.substr(first));
}

// A bank's check number for matching: its digits, when it is a number.
std::string BankCheckNumber(std::string_view text) {
  const std::string clean = CleanText(text);
  // "0012" gives "12"; "000" and "DEP" give an empty string, which CheckKey turns into 0, no check
  // number.
  return AllDigits(clean) && clean != "0" && clean.find_first_not_of('0') != std::string::npos
             ? WithoutLeadingZeros(clean)
             : std::string();
}

void CopyText(char* target, std::size_t capacity, std::string_view text) {
  // Longer text is cut so that a terminator fits, and the rest of the field is zeroed so that no
  // earlier bytes remain. capacity must be at least 1.
  const std::size_t n = std::min(text.size(), capacity - 1);
  std::memcpy(target, text.data(), n);
  std::memset(target + n, 0, capacity - n);
}

std::string WithLine(const char* reason, int line) {
  return std::string(reason) + " (line " + std::to_string(line) + ")";
}

}  // namespace

std::string RecordCheckNumber(const TransactionRecord& record) {
  // strnlen stops at the field's size, so a field filled to its last byte is not read past its
  // end.
  const std::string_view num(record.numText, strnlen(record.numText, sizeof record.numText));
  std::string_view trimmed = Trim(num);
  if (AllDigits(trimmed)) {
    const std::string digits = WithoutLeadingZeros(trimmed);
    // Digits in the Num field settle the matter even when they are zero; the description is then
    // not looked at.
    return digits == "0" ? std::string() : digits;
  }
  const std::string_view description(record.description,
                                     strnlen(record.description, sizeof record.description));
  // Reads back the prefix MakePlanRow writes: "#10432 Plumber" gives "10432". The blank after the
  // digits is required, so "#10432" alone gives nothing.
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

// Date and amount are checked apart from each other, and a refused row still gets its texts and
// whichever of the two was good. The status is decided at the end, from both reasons together.
PlanRow MakePlanRow(const BankTransaction& transaction, bool keepReconciled) {
  PlanRow row;
  row.line = transaction.line;
  TransactionRecord& record = row.record;

  const char* dateReason = nullptr;
  // A date must pass every test before the record gets it; otherwise the record stays undated and
  // dateKnown false. IsCalendarDate comes before DayOfYear, which is thus called for real dates
  // only.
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
    // Text that does not start with a number gives 0, as "DEP" does; four digits, 9999 at most,
    // fit in sixteen bits.
    record.numValue = static_cast<std::uint16_t>(std::atoi(record.numText));
  } else {
    prefix = "#" + number + " ";
  }
  std::string description = CleanText(transaction.name);
  const std::string memo = CleanText(transaction.memo);
  if (description.empty()) {
    description = memo;
  } else if (!memo.empty() && Lower(description).find(Lower(memo)) == std::string::npos) {
    // The memo is added only when the description does not hold it already, whatever the case:
    // "SHELL OIL 42" with the memo "Shell Oil" stays as it is, with "fuel" it becomes "SHELL OIL
    // 42 - fuel".
    description += " - " + memo;
  }
  // The prefix goes on before the cut, so a long text loses its end and not its check number.
  // Blanks are stripped after the cut, which may have left one at the end.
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
    // The sign chooses the column and the amount is stored without it: -1250 cents is a payment of
    // 12.50, 1250 a deposit of 12.50. Zero leaves both columns at 0.
    const double amount = static_cast<double>(transaction.cents < 0 ? -transaction.cents
                                                                    : transaction.cents) / 100.0;
    if (transaction.cents < 0) record.payment = amount;
    else record.deposit = amount;
  }

  if (amountReason == nullptr && !transaction.roundedFrom.empty()) {
    row.note = "rounded from " + transaction.roundedFrom;
  }
  // A row with both faults shows the date's reason. Refused takes precedence over Zero, so a zero
  // amount with a bad date is Refused.
  if (dateReason != nullptr || amountReason != nullptr) {
    row.status = PlanStatus::Refused;
    row.reason = WithLine(dateReason != nullptr ? dateReason : amountReason, transaction.line);
  } else if (transaction.cents == 0) {
    row.status = PlanStatus::Zero;
  }
  return row;
}

namespace {

// A check number as a key: its value for up to 18 digits, a hash of its digits (top bit set)
// for longer ones; 0 for none.
std::uint64_t CheckKey(std::string_view digits) {
  if (digits.empty()) return 0;
  // Eighteen digits stay below 2^63, so a value never has the top bit that marks a hash, and a
  // short number cannot equal a long one. Callers pass digits without leading zeros and an empty
  // string for zero, which keeps 0 free to mean none.
  if (digits.size() <= 18) {
    std::uint64_t value = 0;
    for (const char c : digits) value = value * 10 + static_cast<std::uint64_t>(c - '0');
    return value;
  }
  std::uint64_t hash = 1469598103934665603ull;
  for (const char c : digits) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return hash | (1ull << 63);
}

// One record in a sorted view: its amount and column as one key, its check number, its day
// and its place in the register.
struct Entry {
  std::uint64_t bucket = 0;  // column in the top bit, cents below
  std::uint64_t check = 0;
  std::int64_t day = 0;
  std::uint32_t index = 0;
};

// column is 0 for payments and 1 for deposits; cents must not be negative, or it would spill into
// the column's bit. A payment of 12.50 is 1250 and a deposit of 12.50 is 2^63 + 1250, so the two
// never match each other.
std::uint64_t Bucket(int column, std::int64_t cents) {
  return (static_cast<std::uint64_t>(column) << 63) | static_cast<std::uint64_t>(cents);
}

// Rounds because a product can fall just short: 0.29 * 100.0 is slightly under 29 and would be cut
// to 28.
std::int64_t Cents(double amount) { return std::llround(amount * 100.0); }

// The bucket a register record is matched in; false for one the matcher never looks at (no
// date, or no amount).
bool RecordBucket(const TransactionRecord& record, std::uint64_t& bucket) {
  // The year and day of the year are needed as well as the date key, since BuildPlan computes the
  // entry's day from them. A record with both amounts goes by its payment.
  if (!HasDate(record) || record.year == 0 || record.dayOfYear == 0) return false;
  if (record.payment != 0.0) {
    bucket = Bucket(0, Cents(record.payment));
  } else if (record.deposit != 0.0) {
    bucket = Bucket(1, Cents(record.deposit));
  } else {
    return false;
  }
  return true;
}

std::uint64_t TransactionBucket(const BankTransaction& transaction) {
  return transaction.cents < 0 ? Bucket(0, -transaction.cents) : Bucket(1, transaction.cents);
}

// One sorted view of the records with "next free" and "previous free" links (path-halving
// union-find), so that taken records are skipped in near-constant time.
class SortedIndex {
 public:
  // Entries of one amount (and check number, when byCheck) lie together by day, then by place in
  // the register. Nearest searches by this same order, so the two must change together.
  SortedIndex(std::vector<Entry> entries, bool byCheck, std::size_t recordCount)
      : m_entries(std::move(entries)), m_byCheck(byCheck), m_position(recordCount, -1) {
    std::sort(m_entries.begin(), m_entries.end(), [this](const Entry& a, const Entry& b) {
      if (a.bucket != b.bucket) return a.bucket < b.bucket;
      if (m_byCheck && a.check != b.check) return a.check < b.check;
      if (a.day != b.day) return a.day < b.day;
      return a.index < b.index;
    });
    for (std::size_t p = 0; p < m_entries.size(); ++p) {
      // Records left out of this view keep -1, which lets Take be called on each view with any
      // record index.
      m_position[m_entries[p].index] = static_cast<std::int32_t>(p);
    }
    // One slot more than there are entries: the last slot of m_next points to itself and means
    // that nothing free follows.
    m_next.resize(m_entries.size() + 1);
    m_prev.resize(m_entries.size() + 1);
    std::iota(m_next.begin(), m_next.end(), 0u);
    std::iota(m_prev.begin(), m_prev.end(), 0u);  // m_prev[i + 1] is position i; 0 is "none"
  }

  // The record at this register position is taken: no view offers it again.
  void Take(std::uint32_t recordIndex) {
    const std::int32_t position = m_position[recordIndex];
    if (position < 0) return;
    const auto p = static_cast<std::uint32_t>(position);
    // Links the position to its neighbours on both sides. With positions 0 to 3 free and 1 taken,
    // NextFree(1) gives 2 and PrevFree(1) gives 0.
    m_next[p] = p + 1;
    m_prev[p + 1] = p;
  }

  // The free record nearest to day within window days among those with this amount (and
  // check number): nearest date first, then earliest in the register. Returns its register
  // position or -1.
  std::int64_t Nearest(std::uint64_t bucket, std::uint64_t check, std::int64_t day, std::int64_t window) {
    // A view not sorted by check number ignores check, so callers may pass 0 for it.
    const auto inBucket = [this, bucket, check](const Entry& e) {
      return e.bucket == bucket && (!m_byCheck || e.check == check);
    };
    const auto before = [this](const Entry& e, std::uint64_t b, std::uint64_t c, std::int64_t d) {
      if (e.bucket != b) return e.bucket < b;
      if (m_byCheck && e.check != c) return e.check < c;
      return e.day < d;
    };
    // The first entry, taken or free, not before day d in this group. It may lie in the next group
    // or one past the end, which consider and inBucket sort out.
    const auto firstOnOrAfter = [&](std::int64_t d) {
      std::size_t lo = 0, hi = m_entries.size();
      while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (before(m_entries[mid], bucket, check, d)) lo = mid + 1;
        else hi = mid;
      }
      return static_cast<std::uint32_t>(lo);
    };

    std::int64_t best = -1;
    std::int64_t bestDistance = 0;
    std::uint32_t bestIndex = 0;
    const auto consider = [&](std::uint32_t p) {
      if (p >= m_entries.size() || !inBucket(m_entries[p])) return;
      const Entry& e = m_entries[p];
      const std::int64_t distance = e.day > day ? e.day - day : day - e.day;
      if (distance > window) return;
      // With day 100, a free record of day 102 at place 2 and one of day 98 at place 5 are both 2
      // days off; the one at place 2 wins.
      if (best < 0 || distance < bestDistance || (distance == bestDistance && e.index < bestIndex)) {
        best = e.index;
        bestDistance = distance;
        bestIndex = e.index;
      }
    };
    // Two candidates are enough: the first free record on or after the day and the nearest free
    // date before it. Days rise within a group, so any other free record is no nearer.
    const std::uint32_t at = firstOnOrAfter(day);
    consider(NextFree(at));
    if (at > 0) {
      // PrevFree lands on the last free record of the earlier date, but the earliest in the
      // register is wanted. With places 5, 8 and 9 on that date it finds 9; searching again from
      // the start of the date gives 5, or 8 once 5 is taken.
      const std::int64_t previous = PrevFree(at - 1);
      if (previous >= 0 && inBucket(m_entries[static_cast<std::size_t>(previous)])) {
        // The earliest free record of that date.
        consider(NextFree(firstOnOrAfter(m_entries[static_cast<std::size_t>(previous)].day)));
      }
    }
    return best;
  }

 private:
  // Shortens the links as it follows them, so even a lookup writes to m_next and cannot be const.
  // The end slot is never taken, which ends the loop.
  std::uint32_t NextFree(std::uint32_t p) {
    while (m_next[p] != p) {
      m_next[p] = m_next[m_next[p]];
      p = m_next[p];
    }
    return p;
  }
  // The free position at or before p, or -1.
  std::int64_t PrevFree(std::uint32_t p) {
    // Slots are shifted by one, so slot 0, which always points to itself, comes out as -1.
    std::uint32_t q = p + 1;
    while (m_prev[q] != q) {
      m_prev[q] = m_prev[m_prev[q]];
      q = m_prev[q];
    }
    return static_cast<std::int64_t>(q) - 1;
  }

  std::vector<Entry> m_entries;
  bool m_byCheck;
  std::vector<std::int32_t> m_position;  // by register position
  std::vector<std::uint32_t> m_next;
  std::vector<std::uint32_t> m_prev;
};

// Both windows are in days and include their last day: for a bank date of the 1st, DateWindow
// still reaches a record of the 8th but not one of the 9th.
constexpr std::int64_t DateWindow = 7;
constexpr std::int64_t CheckWindow = 90;

// The day number of a YYYYMMDD key, or -1 when it is not eight digits of a real date. ApplyMemory
// uses -1 for no day as well.
std::int64_t DayOfKey(std::string_view key) {
  if (key.size() != 8) return -1;
  int value[3] = {0, 0, 0};
  const std::size_t widths[3] = {4, 2, 2};
  std::size_t at = 0;
  for (int part = 0; part < 3; ++part) {
    for (std::size_t k = 0; k < widths[part]; ++k, ++at) {
      if (key[at] < '0' || key[at] > '9') return -1;
      value[part] = value[part] * 10 + (key[at] - '0');
    }
  }
  if (!IsCalendarDate(value[0], value[1], value[2])) return -1;
  return DayNumber(value[0], value[1], value[2]);
}

// The memory's part of the plan (see BuildPlan): take(row, record) matches a row to a
// record; setAside(record) keeps a record from the rules' matching.
template <typename Take, typename SetAside>
void ApplyMemory(const ImportMemory& memory, const std::vector<const TransactionRecord*>& records,
                 const std::vector<std::uint64_t>* positions, ImportPlan& plan, Take&& take,
                 SetAside&& setAside) {
  // Built in the order of the entries, so located[e] belongs to memory.entries[e]: an index into
  // records, or negative when the record was not found.
  std::vector<RecordIdentity> identities;
  identities.reserve(memory.entries.size());
  for (const RememberedImport& entry : memory.entries) identities.push_back(entry.record);
  const std::vector<std::int64_t> located = LocateRecords(identities, records, positions);

  // The entries by bank id; an id remembered twice (a deleted record imported again) is the
  // entry whose record is still there.
  std::unordered_map<std::string_view, std::size_t> byId;
  for (std::size_t e = 0; e < memory.entries.size(); ++e) {
    // If entry 0 is lost and entry 4 has the same id, 4 takes over; if 0 was located, it stays.
    // When all are lost the last one stands, so importedOn shows the latest import. The keys are
    // views into the memory's own strings, which must not change meanwhile.
    const auto [it, fresh] = byId.emplace(memory.entries[e].bankId, e);
    if (!fresh && located[it->second] < 0) it->second = e;
  }
  std::vector<bool> taken(records.size(), false);
  std::int64_t firstDay = -1;
  std::int64_t lastDay = -1;
  std::unordered_map<std::string_view, bool> inFile;
  for (std::size_t r = 0; r < plan.rows.size(); ++r) {
    PlanRow& row = plan.rows[r];
    // Comes before the Refused test, so a row refused for its amount still widens the range of
    // dates the file covers.
    if (row.dateKnown) {
      const std::int64_t day = DayOfKey(FieldText(row.record.dateKey));
      if (firstDay < 0 || day < firstDay) firstDay = day;
      if (day > lastDay) lastDay = day;
    }
    if (row.status == PlanStatus::Refused) continue;
    inFile.emplace(row.bankId, true);
    const auto found = byId.find(row.bankId);
    if (found == byId.end()) continue;
    const RememberedImport& entry = memory.entries[found->second];
    const std::int64_t index = located[found->second];
    // A row whose remembered record is gone, or was already given to an earlier row, becomes
    // DeletedSince and not New, so the rules below do not match it either.
    if (index >= 0 && !taken[static_cast<std::size_t>(index)]) {
      taken[static_cast<std::size_t>(index)] = true;
      take(r, index);
      // A record found in the register shows as such, as it did then.
      if (!entry.foundInRegister) row.importedOn = entry.importDateKey;
    } else {
      row.status = PlanStatus::DeletedSince;
      row.importedOn = entry.importDateKey;
    }
  }
  // A record this bank account's import brought is that bank transaction: no other id
  // matches it, unless the bank changed its ids (its own id missing from a file whose dates
  // cover its date).
  for (std::size_t e = 0; e < memory.entries.size(); ++e) {
    // Runs after the rows have had their turn, so it sees only records that no remembered id
    // claimed.
    const std::int64_t index = located[e];
    if (index < 0 || taken[static_cast<std::size_t>(index)]) continue;
    const std::int64_t day = DayOfKey(memory.entries[e].record.dateKey);
    // For a file with dates from 1 to 31 March, a remembered record of 10 March whose id is
    // missing stays open to the matching rules, while one of 20 February is set aside. The test of
    // firstDay covers a file without a known date, where an unreadable key's -1 would otherwise
    // fall between two -1 bounds.
    const bool idsChanged = inFile.find(memory.entries[e].bankId) == inFile.end() &&
                            day >= firstDay && day <= lastDay && firstDay >= 0;
    if (idsChanged) continue;
    taken[static_cast<std::size_t>(index)] = true;
    setAside(static_cast<std::uint32_t>(index));
  }
}

}  // namespace

// records may be part of the register: positions then holds, in the same order, the place of each
// in the whole, and without it the index is the place. The rows keep pointers to these records, so
// the records must outlive the use of the plan.
ImportPlan BuildPlan(const StatementAccount& account,
                     const std::vector<const TransactionRecord*>& records, bool keepReconciled,
                     const ImportMemory* memory, const std::vector<std::uint64_t>* positions) {
  ImportPlan plan;
  plan.rows.reserve(account.transactions.size());
  const std::vector<std::string> ids = BankTransactionIds(account);
  for (std::size_t r = 0; r < account.transactions.size(); ++r) {
    plan.rows.push_back(MakePlanRow(account.transactions[r], keepReconciled));
    plan.rows.back().bankId = ids[r];
  }
  // The same bank transaction twice in one file: the second is refused.
  {
    // Refused rows are skipped, so they cannot claim an id from a good row further down. The keys
    // are views into the rows' bankId, which holds because plan.rows no longer grows.
    std::unordered_map<std::string_view, int> firstLine;
    for (PlanRow& row : plan.rows) {
      if (row.status == PlanStatus::Refused) continue;
      const auto [it, fresh] = firstLine.emplace(row.bankId, row.line);
      if (fresh) continue;
      row.status = PlanStatus::Refused;
      row.reason = "the same bank transaction as line " + std::to_string(it->second);
    }
  }

  // The register's dated records with an amount, by amount and column.
  std::vector<Entry> all;
  // plain and numbered split the records of all by whether they have a check number, so each
  // record is in byAmount and in just one of the other two.
  std::vector<Entry> plain;
  std::vector<Entry> numbered;
  all.reserve(records.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    const TransactionRecord& record = *records[i];
    Entry entry;
    if (!RecordBucket(record, entry.bucket)) continue;
    entry.index = static_cast<std::uint32_t>(i);
    // The day of the year counts from 1, hence the - 1: 1 March 2024 is day 61, which is 60 days
    // after 1 January.
    entry.day = DayNumber(record.year, 1, 1) + record.dayOfYear - 1;
    entry.check = CheckKey(RecordCheckNumber(record));
    all.push_back(entry);
    (entry.check == 0 ? plain : numbered).push_back(entry);
  }
  // The size given is that of records, not of the view, because Take looks a record up by its
  // index in records.
  SortedIndex byAmount(std::move(all), false, records.size());
  SortedIndex withoutCheck(std::move(plain), false, records.size());
  SortedIndex byCheck(std::move(numbered), true, records.size());

  const auto take = [&](std::size_t r, std::int64_t found) {
    const auto index = static_cast<std::uint32_t>(found);
    byAmount.Take(index);
    withoutCheck.Take(index);
    byCheck.Take(index);
    PlanRow& row = plan.rows[r];
    row.status = PlanStatus::Match;
    // matchedIndex is the place in the register, while the views, records and index itself count
    // within records.
    row.matchedIndex = positions != nullptr ? static_cast<std::size_t>((*positions)[index]) : index;
    row.matched = records[index];
  };
  // Goes before the rules, so that a record known by its bank id is not given to another row that
  // merely has the same amount.
  if (memory != nullptr && !memory->entries.empty()) ApplyMemory(*memory, records, positions, plan, take, [&](std::uint32_t index) {
    byAmount.Take(index);
    withoutCheck.Take(index);
    byCheck.Take(index);
  });

  struct Wanted {
    std::size_t row;
    std::uint64_t bucket;
    std::int64_t day;
    std::uint64_t check;
  };
  std::vector<Wanted> wanted;
  for (std::size_t r = 0; r < plan.rows.size(); ++r) {
    const PlanRow& row = plan.rows[r];
    // Refused rows may have no valid date or amount to search with; rows the memory settled and
    // zero amounts need no search.
    if (row.status != PlanStatus::New) continue;
    const BankTransaction& transaction = account.transactions[r];
    Wanted w;
    w.row = r;
    w.bucket = TransactionBucket(transaction);
    w.day = DayNumber(transaction.year, transaction.month, transaction.day);
    w.check = CheckKey(BankCheckNumber(transaction.checkNumber));
    wanted.push_back(w);
  }

  std::vector<bool> done(wanted.size(), false);
  // Same check number first, up to 90 days; then the records on the very day; then the
  // nearest within a week. A bank transaction with a check number never takes a record with
  // another one.
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    const Wanted& w = wanted[i];
    if (w.check == 0) continue;
    const std::int64_t found = byCheck.Nearest(w.bucket, w.check, w.day, CheckWindow);
    if (found >= 0) take(w.row, found), done[i] = true;
  }
  // The same day is tried for every open row before the week is. With bank rows of 3 and 5 March
  // for one amount and a single record of 5 March, a week's window at once would give it to the
  // first row; this way the second gets it and the first stays New.
  for (const std::int64_t window : {std::int64_t{0}, DateWindow}) {
    for (std::size_t i = 0; i < wanted.size(); ++i) {
      if (done[i]) continue;
      const Wanted& w = wanted[i];
      SortedIndex& index = w.check == 0 ? byAmount : withoutCheck;
      const std::int64_t found = index.Nearest(w.bucket, 0, w.day, window);
      if (found >= 0) take(w.row, found), done[i] = true;
    }
  }

  // Counted at the end because the repeat check, the memory and the matching each change statuses.
  for (const PlanRow& row : plan.rows) {
    switch (row.status) {
      case PlanStatus::New: ++plan.newCount; break;
      case PlanStatus::Match: ++plan.matchCount; break;
      case PlanStatus::Zero: ++plan.zeroCount; break;
      case PlanStatus::Refused: ++plan.refusedCount; break;
      case PlanStatus::DeletedSince: ++plan.deletedCount; break;
    }
  }
  return plan;
}

// Takes the transactions of all the accounts given, refused ones included, and keeps each amount
// and column once, sorted for the binary search in MayMatch.
MatchCandidates::MatchCandidates(const std::vector<StatementAccount>& accounts) {
  for (const StatementAccount& account : accounts) {
    for (const BankTransaction& transaction : account.transactions) {
      m_buckets.push_back(TransactionBucket(transaction));
    }
  }
  std::sort(m_buckets.begin(), m_buckets.end());
  m_buckets.erase(std::unique(m_buckets.begin(), m_buckets.end()), m_buckets.end());
}

// True says only that amount and column agree with some transaction; dates and check numbers are
// not compared, so BuildPlan may still find no match.
bool MatchCandidates::MayMatch(const TransactionRecord& record) const {
  std::uint64_t bucket = 0;
  return RecordBucket(record, bucket) &&
         std::binary_search(m_buckets.begin(), m_buckets.end(), bucket);
}

ImportPlan BuildPlan(const StatementAccount& account, const TransactionList& list,
                     bool keepReconciled, const ImportMemory* memory) {
  std::vector<const TransactionRecord*> records;
  records.reserve(list.size());
  for (const TransactionNode* node = list.head; node != nullptr; node = node->next) {
    records.push_back(node->record);
  }
  // Each node was listed from the head, blank rows too, so the index in records is already the
  // place in the register and positions is left out.
  return BuildPlan(account, records, keepReconciled, memory);
}

// Keys and dates are sorted apart from each other, so an index in one says nothing about the
// other; repeated values do not disturb the searches.
RememberedRecords::RememberedRecords(const ImportMemory& memory) {
  m_keys.reserve(memory.entries.size());
  for (const RememberedImport& entry : memory.entries) {
    m_keys.push_back(entry.record.Key());
    m_dates.push_back(entry.record.dateKey);
  }
  std::sort(m_keys.begin(), m_keys.end());
  std::sort(m_dates.begin(), m_dates.end());
}

bool RememberedRecords::Names(const TransactionRecord& record) const {
  if (m_keys.empty() || !HasDate(record)) return false;
  const std::string_view date = FieldText(record.dateKey);
  // The date is tested first, so the full key is built only for a record whose date some entry
  // has.
  if (!std::binary_search(m_dates.begin(), m_dates.end(), date,
                          [](std::string_view a, std::string_view b) { return a < b; })) {
    return false;
  }
  // Compares key texts, so Key() and RecordKey must form them alike; two records with the same key
  // are both named.
  return std::binary_search(m_keys.begin(), m_keys.end(), RecordKey(record));
}

std::string PlanSummary(const ImportPlan& plan) {
  const std::size_t total = plan.rows.size();
  // New and matched rows are named even at zero and the other kinds only when there are some: "3
  // transactions in the file: 2 new, 1 already in the register."
  std::string text = std::to_string(total) + (total == 1 ? " transaction" : " transactions") +
                     " in the file: " + std::to_string(plan.newCount) + " new, " +
                     std::to_string(plan.matchCount) + " already in the register";
  if (plan.zeroCount != 0) text += ", " + std::to_string(plan.zeroCount) + " with a zero amount";
  if (plan.deletedCount != 0) {
    text += ", " + std::to_string(plan.deletedCount) + " imported before and deleted since";
  }
  if (plan.refusedCount != 0) text += ", " + std::to_string(plan.refusedCount) + " not imported";
  return text + ".";
}

std::string DescribeAccount(const StatementAccount& account) {
  std::string number = account.number;
  // Keeps the length and the last four characters: "12345678" becomes "****5678". A number of four
  // characters or fewer is shown whole.
  if (number.size() > 4) number = std::string(number.size() - 4, '*') + number.substr(number.size() - 4);
  // Empty parts are left out along with their blank: kind "CHECKING", number "12345678", no name
  // and one transaction give "CHECKING ****5678 (1 transaction)".
  std::string text = account.kind.empty() ? std::string("Account") : account.kind;
  if (!number.empty()) text += " " + number;
  if (!account.name.empty()) text += " " + account.name;
  text += " (" + std::to_string(account.transactions.size()) +
          (account.transactions.size() == 1 ? " transaction)" : " transactions)");
  return text;
}

}  // namespace tallyfold::bank

/*
 * Computes a report in one pass over the transaction list. ComputeReport feeds the records in list
 * order to a ReportBuilder, whose Add keeps the running balance and gathers the parts asked for:
 * balance points, month sums and description sums. Finish then turns the sums into rows. The order
 * of the records matters, because balances and the same-date shortcut depend on the record before.
 * The functions at the end write the finished rows as tab-separated text.
 */
#include "reports/report_figures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "values/dates.h"
#include "values/fixed_text.h"
#include "values/money.h"

namespace tallyfold::reports {

// Compensated summation: m_carry gathers the low digits that rounding drops from m_sum. Adding 1
// to 1e16 leaves the sum at 1e16, and (1e16 - 1e16) + 1 puts the lost 1 into the carry. The larger
// operand must be the one subtracted from, hence the two cases. Compiler options that reorder
// floating-point arithmetic would reduce the correction to zero.
void AmountSum::Add(double value) {
  const double sum = m_sum + value;
  if (std::fabs(m_sum) >= std::fabs(value)) {
    m_carry += (m_sum - sum) + value;
  } else {
    m_carry += (value - sum) + m_sum;
  }
  m_sum = sum;
}

// Takes the first month whose end is not before the day. Day 60 is past 59 in an ordinary year,
// which gives March, but not past 60 in a leap year, which gives February. Days beyond the year's
// end stay in December, and days below 1 fall in January.
int MonthOfDay(int year, int dayOfYear) {
  // The days of the year through the end of each month, without and with 29 February.
  static constexpr int MonthEnds[2][12] = {
      {31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
      {31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366}};
  const int* ends = MonthEnds[IsLeapYear(year) ? 1 : 0];
  int month = 1;
  while (month < 12 && dayOfYear > ends[month - 1]) ++month;
  return month;
}

namespace {

// IsOpeningBalanceRecord, without reading every reconciled record's description to its end
// (that scan took as long as the rest of the pass): the field starts with the opening
// balance's text and the zero that ends it.
bool IsOpeningBalance(const TransactionRecord& record) {
  static constexpr char OpeningText[] = "OPENING BALANCE";
  // Keeps the comparison below inside the description field. As the zero is compared too, a longer
  // text that merely begins with these words does not match.
  static_assert(sizeof OpeningText <= sizeof record.description);
  return IsReconciled(record) &&
         std::memcmp(record.description, OpeningText, sizeof OpeningText) == 0;
}

}  // namespace

ReportBuilder::ReportBuilder(const ExportRange& range, unsigned parts)
    : m_range(range), m_parts(parts) {}

// Months are numbered year * 12 + month - 1, and m_months holds an unbroken run of them starting
// at m_firstMonth; skipped months get empty sums. If the run starts at 24158 (March 2013) and
// 24156 arrives, two elements go in front. Both insert and resize can move the elements, so
// references returned earlier may no longer hold.
ReportBuilder::MonthSums& ReportBuilder::MonthOf(int index) {
  if (m_months.empty()) {
    m_firstMonth = index;
    m_months.resize(1);
  } else if (index < m_firstMonth) {
    // A file out of date order: the month goes before those seen so far.
    m_months.insert(m_months.begin(), static_cast<std::size_t>(m_firstMonth - index), {});
    m_firstMonth = index;
  } else if (index - m_firstMonth >= static_cast<int>(m_months.size())) {
    m_months.resize(static_cast<std::size_t>(index - m_firstMonth) + 1);
  }
  return m_months[static_cast<std::size_t>(index - m_firstMonth)];
}

void ReportBuilder::Add(const TransactionRecord& record) {
  // The All view's running balance: the first record's own amount, then each record's added
  // to the one before, snapped to zero at every step.
  m_balance = money::SnapToZero(record.deposit - record.payment + (m_first ? 0.0 : m_balance));
  m_first = false;

  // The balance above has already taken in this record, so a From-To range starts from the history
  // before it: 100 deposited before the range and 30 paid inside it give a first point of 70.
  const bool counts = m_range.mode == RangeFromTo ? InRange(m_range, record) : HasDate(record);
  if (!counts) return;

  // Read before hasData is set, so the first record that counts is never taken for a repeated
  // date. That guarantees a point and a month exist before points.back() and m_monthSums are used
  // below.
  const bool sameDate = m_figures.hasData && record.year == m_lastYear &&
                        record.dayOfYear == m_lastDayOfYear;
  m_figures.hasData = true;
  // The opening balance is where the balance starts, not money that came in or went out: the
  // balance chart starts from it, and no count, sum or description holds it.
  const bool moneyMoved = !IsOpeningBalance(record);
  if (moneyMoved) {
    ++m_figures.count;
    m_payments.Add(record.payment);
    m_deposits.Add(record.deposit);
  }

  if ((m_parts & ReportBalance) != 0) {
    std::vector<BalancePoint>& points = m_figures.points;
    if (!sameDate) {
      BalancePoint point;
      point.year = record.year;
      point.dayOfYear = record.dayOfYear;
      SetFieldText(point.dateKey, FieldText(record.dateKey));
      points.push_back(point);
    }
    // Later records of the same date overwrite the balance, so the point ends up with the last one
    // of that run.
    points.back().balance = m_balance;
  }

  if ((m_parts & ReportMonths) != 0) {
    if (!sameDate) {
      const int month = record.year * 12 + MonthOfDay(record.year, record.dayOfYear) - 1;
      // MonthOf may move the elements, so the pointer is fetched again whenever the month changes.
      // While the month stays the same nothing is inserted and the pointer holds.
      if (m_monthSums == nullptr || month != m_lastMonth) m_monthSums = &MonthOf(month);
      m_lastMonth = month;
    }
    MonthSums& sums = *m_monthSums;
    if (moneyMoved) {
      ++sums.count;
      sums.payments.Add(record.payment);
      sums.deposits.Add(record.deposit);
    }
    // Set for the opening balance as well, so a month holding only that record has a balance but a
    // count of 0.
    sums.balance = m_balance;
    sums.hasBalance = true;
  }
  m_lastYear = record.year;
  m_lastDayOfYear = record.dayOfYear;

  if ((m_parts & ReportDescriptions) != 0 && moneyMoved) {
    DescriptionSums& description = DescriptionOf(FieldText(record.description));
    ++description.count;
    description.payments.Add(record.payment);
    description.deposits.Add(record.deposit);
  }
}

namespace {

constexpr std::uint64_t SlotIndexMask = 0xffffffffu;

// A table slot packs the upper half of the hash above a 32-bit description number. Numbers start
// at 1, so a used slot is never 0 even when its tag is, and 0 can mark an empty slot.
std::uint64_t SlotTag(std::size_t hash) {
  return (static_cast<std::uint64_t>(hash) >> 32) << 32;
}

}  // namespace

void ReportBuilder::GrowTable() {
  // The size stays a power of two, as hash & mask requires. The descriptions are all different and
  // keep their hashes, so they are placed again without comparing texts.
  std::vector<std::uint64_t> table(m_table.empty() ? 1024 : m_table.size() * 2, 0);
  const std::size_t mask = table.size() - 1;
  for (std::size_t i = 0; i < m_descriptions.size(); ++i) {
    const std::size_t hash = m_descriptions[i].hash;
    std::size_t slot = hash & mask;
    while (table[slot] != 0) slot = (slot + 1) & mask;
    table[slot] = SlotTag(hash) | static_cast<std::uint64_t>(i + 1);
  }
  m_table.swap(table);
}

// Finds a description's sums or adds empty ones, by linear probing. The tag rules out most other
// texts before any characters are compared. The returned reference holds only until another
// description is added, since m_descriptions may then move.
ReportBuilder::DescriptionSums& ReportBuilder::DescriptionOf(std::string_view description) {
  auto sameText = [this, description](const DescriptionSums& sums) {
    return sums.length == description.size() &&
           std::equal(description.begin(), description.end(), m_text.data() + sums.offset);
  };
  // Records of one payee often follow one another.
  if (m_last != 0 && sameText(m_descriptions[m_last - 1])) return m_descriptions[m_last - 1];
  // Keeps the table at most half full, so every probe meets an empty slot and ends. With 1024
  // slots, the 513th description makes it grow. This comes before the slot is worked out because
  // growing changes the mask.
  if ((m_descriptions.size() + 1) * 2 > m_table.size()) GrowTable();
  const std::size_t hash = std::hash<std::string_view>{}(description);
  const std::uint64_t tag = SlotTag(hash);
  const std::size_t mask = m_table.size() - 1;
  std::size_t slot = hash & mask;
  while (m_table[slot] != 0) {
    const std::uint64_t entry = m_table[slot];
    if ((entry & ~SlotIndexMask) == tag) {
      const std::size_t index = static_cast<std::size_t>(entry & SlotIndexMask);
      if (sameText(m_descriptions[index - 1])) {
        m_last = index;
        return m_descriptions[index - 1];
      }
    }
    slot = (slot + 1) & mask;
  }
  DescriptionSums sums;
  sums.offset = static_cast<std::uint32_t>(m_text.size());
  sums.length = static_cast<std::uint32_t>(description.size());
  sums.hash = hash;
  m_text.insert(m_text.end(), description.begin(), description.end());
  m_descriptions.push_back(sums);
  m_last = m_descriptions.size();
  m_table[slot] = tag | static_cast<std::uint64_t>(m_last);
  return m_descriptions.back();
}

// Needs at least one point, which hasData ensures. The strict comparisons keep the earliest of
// equal extremes, and a balance that only touches zero does not count as crossing it.
void ReportBuilder::FinishBalance(ReportFigures& figures) const {
  const std::vector<BalancePoint>& points = figures.points;
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (points[i].balance < points[figures.lowestPoint].balance) figures.lowestPoint = i;
    if (points[i].balance > points[figures.highestPoint].balance) figures.highestPoint = i;
  }
  figures.lowest = points[figures.lowestPoint].balance;
  figures.highest = points[figures.highestPoint].balance;
  figures.crossesZero = figures.lowest < 0.0 && figures.highest > 0.0;
}

void ReportBuilder::FinishMonths(ReportFigures& figures) const {
  figures.months.reserve(m_months.size());
  double balance = 0.0;
  for (std::size_t i = 0; i < m_months.size(); ++i) {
    const MonthSums& sums = m_months[i];
    MonthFigures month;
    const int index = m_firstMonth + static_cast<int>(i);
    // Undoes the numbering of MonthOf: 24158 / 12 is 2013, and 24158 % 12 + 1 is 3, March.
    month.year = index / 12;
    month.month = index % 12 + 1;
    month.count = sums.count;
    month.payments = sums.payments.value();
    month.deposits = sums.deposits.value();
    // Starts from a copy of the deposits' sum with its carry, so the subtraction does not begin
    // from an already rounded total.
    AmountSum net = sums.deposits;
    net.Add(-sums.payments.value());
    month.net = net.value();
    // A month without records repeats the balance of the month before. The first month always has
    // one, because a record created it.
    if (sums.hasBalance) balance = sums.balance;
    month.balance = balance;
    figures.months.push_back(month);
  }
}

namespace {

// Eight bytes of a text from start as one number that orders as the bytes do, zeros after
// the text's end (a description holds no zero byte).
std::uint64_t OrderPrefix(std::string_view text, std::size_t start) {
  std::uint64_t prefix = 0;
  for (std::size_t i = start; i < start + 8; ++i) {
    prefix <<= 8;
    if (i < text.size()) prefix |= static_cast<unsigned char>(text[i]);
  }
  return prefix;
}

}  // namespace

void ReportBuilder::FinishDescriptions(ReportFigures& figures) {
  // Moved before the loop below takes its views, so that they point into the buffer the finished
  // figures own.
  figures.text = std::move(m_text);
  m_text = {};
  // Sorted as small keys: the payments, then the first sixteen bytes of the description as
  // two numbers; only descriptions that share all of them compare their texts.
  struct SortKey {
    double payments;
    std::uint64_t prefix;
    std::uint64_t next;
    std::uint32_t index;
  };
  std::vector<SortKey> keys;
  keys.reserve(m_descriptions.size());
  std::vector<DescriptionFigures> unsorted;
  unsorted.reserve(m_descriptions.size());
  for (const DescriptionSums& sums : m_descriptions) {
    const std::string_view text(figures.text.data() + sums.offset, sums.length);
    const double payments = sums.payments.value();
    keys.push_back({payments, OrderPrefix(text, 0), OrderPrefix(text, 8),
                    static_cast<std::uint32_t>(unsorted.size())});
    unsorted.push_back({text, sums.count, payments, sums.deposits.value()});
  }
  std::sort(keys.begin(), keys.end(), [&unsorted](const SortKey& a, const SortKey& b) {
    // Largest payments first, then by text. No two descriptions are equal, so the order is fully
    // determined although std::sort is not stable.
    if (a.payments != b.payments) return a.payments > b.payments;
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    if (a.next != b.next) return a.next < b.next;
    return unsorted[a.index].description < unsorted[b.index].description;
  });
  figures.descriptions.reserve(keys.size());
  for (const SortKey& key : keys) figures.descriptions.push_back(unsorted[key.index]);
}

ReportFigures ReportBuilder::Finish() {
  ReportFigures figures = std::move(m_figures);
  m_figures = {};
  // Without a record that counts, the finishing steps are skipped, as they rely on points and
  // months being there.
  if (figures.hasData) {
    figures.payments = m_payments.value();
    figures.deposits = m_deposits.value();
    if ((m_parts & ReportBalance) != 0) FinishBalance(figures);
    if ((m_parts & ReportMonths) != 0) FinishMonths(figures);
    if ((m_parts & ReportDescriptions) != 0) FinishDescriptions(figures);
  }
  m_text.clear();
  m_descriptions.clear();
  m_table.clear();
  m_months.clear();
  // It pointed into m_months, which has just been emptied.
  m_monthSums = nullptr;
  m_last = 0;
  return figures;
}

ReportFigures ComputeReport(const TransactionList& list, const ExportRange& range,
                            unsigned parts) {
  ReportBuilder builder(range, parts);
  // The records are asked for ahead of their turn: the pass waits on memory, not on its sums.
  constexpr int Ahead = 12;
  const TransactionNode* ahead = list.head;
  // Moves the lead pointer 12 nodes on; in a shorter list it ends as null and nothing is
  // prefetched.
  for (int i = 0; i < Ahead && ahead != nullptr; ++i) ahead = ahead->next;
  for (const TransactionNode* node = list.head; node != nullptr; node = node->next) {
    if (ahead != nullptr) {
      const char* bytes = reinterpret_cast<const char*>(ahead->record);
      __builtin_prefetch(bytes);
      // The last byte is asked for too, because a record can reach into another cache line.
      // Prefetching is only a hint and does not affect the figures.
      __builtin_prefetch(bytes + sizeof(TransactionRecord) - 1);
      ahead = ahead->next;
    }
    builder.Add(*node->record);
  }
  return builder.Finish();
}

std::string AmountText(double value) {
  std::string result = money::FormatAmount(value);
  if (result == "-0.00") result = "0.00";  // never a negative zero
  return result;
}

std::string MonthKey(const MonthFigures& month) {
  char text[16];
  // Zero padding makes four-digit years sort by date as plain text, as in "2013-03".
  std::snprintf(text, sizeof text, "%04d-%02d", month.year, month.month);
  return text;
}

// One line per month without a heading: month, count, payments, deposits, net, balance. No months
// give an empty text.
std::string MonthsTsv(const ReportFigures& figures) {
  std::string text;
  for (const MonthFigures& month : figures.months) {
    text += MonthKey(month) + '\t' + std::to_string(month.count) + '\t' +
            AmountText(month.payments) + '\t' + AmountText(month.deposits) + '\t' +
            AmountText(month.net) + '\t' + AmountText(month.balance) + '\n';
  }
  return text;
}

// Rows keep the order FinishDescriptions gave them, with the columns description, count, payments
// and deposits.
std::string DescriptionsTsv(const ReportFigures& figures) {
  std::string text;
  for (const DescriptionFigures& row : figures.descriptions) {
    text += PrintableField(row.description) + '\t' + std::to_string(row.count) + '\t' +
            AmountText(row.payments) + '\t' + AmountText(row.deposits) + '\n';
  }
  return text;
}

}  // namespace tallyfold::reports

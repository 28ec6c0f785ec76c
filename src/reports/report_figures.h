// The figures of Reports: the All view's running balance over a range, the account's months
// and its descriptions. One pass over the records in register order computes the parts asked
// for; the window's three pages and tallyfold-cli report read the same figures. The balance
// and the months are cheap and the window shows them at once; the descriptions need a table of
// every description and a sort, so they are a part of their own, made when they are shown.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "features/export_range.h"
#include "ledger/transaction_list.h"
#include "ledger/transaction_record.h"

namespace tallyfold::reports {

// A sum of many amounts that keeps the part each addition rounds away, so a million records
// still total to the cent.
class AmountSum {
 public:
  void Add(double value);
  double value() const { return m_sum + m_carry; }

 private:
  double m_sum = 0.0;
  double m_carry = 0.0;
};

// One transaction date of the range: the All view's running balance after that date's last
// record.
struct BalancePoint {
  std::uint16_t year = 0;
  std::uint16_t dayOfYear = 0;
  char dateKey[9] = {};
  double balance = 0.0;
};

struct MonthFigures {
  int year = 0;
  int month = 0;  // 1-12
  std::uint64_t count = 0;
  double payments = 0.0;
  double deposits = 0.0;
  double net = 0.0;      // deposits - payments
  double balance = 0.0;  // after the month's last record, or the previous month's
};

struct DescriptionFigures {
  std::string_view description;  // as stored, in the figures' own text
  std::uint64_t count = 0;
  double payments = 0.0;
  double deposits = 0.0;
};

// The parts of the figures one pass makes. The totals (count, payments, deposits) and hasData
// come with every part.
enum ReportParts : unsigned {
  ReportBalance = 1,       // points, lowest, highest, crossesZero
  ReportMonths = 2,        // months
  ReportDescriptions = 4,  // descriptions and their text
  ReportBalanceAndMonths = ReportBalance | ReportMonths,
  ReportEverything = ReportBalance | ReportMonths | ReportDescriptions,
};

struct ReportFigures {
  ReportFigures() = default;
  ReportFigures(ReportFigures&&) = default;
  ReportFigures& operator=(ReportFigures&&) = default;
  // The descriptions point into text: a copy would point into the original's.
  ReportFigures(const ReportFigures&) = delete;
  ReportFigures& operator=(const ReportFigures&) = delete;

  // False when no dated record lies in the range: every list below is then empty.
  bool hasData = false;
  std::vector<BalancePoint> points;
  double lowest = 0.0;
  double highest = 0.0;
  std::size_t lowestPoint = 0;   // index into points
  std::size_t highestPoint = 0;
  bool crossesZero = false;      // some point below zero and some above
  std::vector<MonthFigures> months;              // every calendar month, first to last
  std::vector<DescriptionFigures> descriptions;  // by payments, largest first
  std::uint64_t count = 0;
  double payments = 0.0;
  double deposits = 0.0;
  std::vector<char> text;  // every description once, one after the other
};

// Takes the records one at a time in register order. The running balance is the All view's,
// over every record, inside the range or not; the figures count each dated record in the range
// (every dated record when the range is All) but the opening-balance record, which only starts
// the balance: it is a point of the balance chart and sets its month's balance, and is neither
// counted nor summed as a payment or deposit, nor listed among the descriptions.
class ReportBuilder {
 public:
  explicit ReportBuilder(const ExportRange& range, unsigned parts = ReportEverything);
  void Add(const TransactionRecord& record);
  ReportFigures Finish();

 private:
  struct MonthSums {
    std::uint64_t count = 0;
    AmountSum payments;
    AmountSum deposits;
    double balance = 0.0;
    bool hasBalance = false;  // a record of the month (the opening balance too) set balance
  };
  // Each description once: its text in m_text and its sums, found through an open-addressed
  // table of indexes (a household account has thousands of payees, decades of one a million
  // descriptions, and a node and a string per description would cost more than the pass).
  struct DescriptionSums {
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
    std::size_t hash = 0;
    std::uint64_t count = 0;
    AmountSum payments;
    AmountSum deposits;
  };

  MonthSums& MonthOf(int index);
  DescriptionSums& DescriptionOf(std::string_view description);
  void GrowTable();
  void FinishBalance(ReportFigures& figures) const;
  void FinishMonths(ReportFigures& figures) const;
  void FinishDescriptions(ReportFigures& figures);

  ExportRange m_range;
  unsigned m_parts;
  bool m_first = true;
  double m_balance = 0.0;
  ReportFigures m_figures;
  AmountSum m_payments;
  AmountSum m_deposits;
  // Months by year * 12 + month - 1; the records come in date order, so the month in hand is
  // nearly always the last one.
  int m_firstMonth = 0;
  std::vector<MonthSums> m_months;
  // The last counted record's date and the index of its month: the next record nearly always
  // has the same date.
  std::uint16_t m_lastYear = 0;
  std::uint16_t m_lastDayOfYear = 0;
  int m_lastMonth = 0;
  MonthSums* m_monthSums = nullptr;  // m_lastMonth's; m_months changes only in MonthOf
  std::vector<char> m_text;
  std::vector<DescriptionSums> m_descriptions;
  // Per slot: the hash's high 32 bits, then index + 1 into m_descriptions in the low 32 bits;
  // 0 for a free slot. A probe compares the hash bits before it reads a description.
  std::vector<std::uint64_t> m_table;
  std::size_t m_last = 0;  // index + 1 of the last record's description
};

// The month (1-12) of a day of the year; a day beyond the year's end counts as December.
int MonthOfDay(int year, int dayOfYear);

// The figures of the list over the range, the parts asked for, in one pass.
ReportFigures ComputeReport(const TransactionList& list, const ExportRange& range,
                            unsigned parts = ReportEverything);

// Each report's table as tab-separated text, one line per row, amounts "%.2f" without
// separators: month, count, payments, deposits, net, balance; or description, count,
// payments, deposits.
std::string AmountText(double value);
std::string MonthKey(const MonthFigures& month);  // YYYY-MM
std::string MonthsTsv(const ReportFigures& figures);
std::string DescriptionsTsv(const ReportFigures& figures);

}  // namespace tallyfold::reports

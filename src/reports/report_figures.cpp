#include "reports/report_figures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "values/dates.h"
#include "values/fixed_text.h"
#include "values/money.h"

namespace tallyfold::reports {

void AmountSum::Add(double value) {
  const double sum = m_sum + value;
  if (std::fabs(m_sum) >= std::fabs(value)) {
    m_carry += (m_sum - sum) + value;
  } else {
    m_carry += (value - sum) + m_sum;
  }
  m_sum = sum;
}

int MonthOfDay(int year, int dayOfYear) {
  int left = dayOfYear;
  for (int month = 1; month < 12; ++month) {
    const int days = DaysInMonth(year, month);
    if (left <= days) return month;
    left -= days;
  }
  return 12;
}

ReportBuilder::ReportBuilder(const ExportRange& range) : m_range(range) {}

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

  const bool counts = m_range.mode == RangeFromTo ? InRange(m_range, record) : HasDate(record);
  if (!counts) return;

  m_figures.hasData = true;
  ++m_figures.count;
  m_payments.Add(record.payment);
  m_deposits.Add(record.deposit);

  std::vector<BalancePoint>& points = m_figures.points;
  if (points.empty() || points.back().year != record.year ||
      points.back().dayOfYear != record.dayOfYear) {
    BalancePoint point;
    point.year = record.year;
    point.dayOfYear = record.dayOfYear;
    SetFieldText(point.dateKey, FieldText(record.dateKey));
    points.push_back(point);
  }
  points.back().balance = m_balance;

  const int month = MonthOfDay(record.year, record.dayOfYear);
  MonthSums& sums = MonthOf(record.year * 12 + month - 1);
  ++sums.count;
  sums.payments.Add(record.payment);
  sums.deposits.Add(record.deposit);
  sums.balance = m_balance;

  DescriptionSums& description = DescriptionOf(FieldText(record.description));
  ++description.count;
  description.payments.Add(record.payment);
  description.deposits.Add(record.deposit);
}

void ReportBuilder::GrowTable() {
  std::vector<std::uint32_t> table(m_table.empty() ? 1024 : m_table.size() * 2, 0);
  const std::size_t mask = table.size() - 1;
  for (std::size_t i = 0; i < m_descriptions.size(); ++i) {
    std::size_t slot = m_descriptions[i].hash & mask;
    while (table[slot] != 0) slot = (slot + 1) & mask;
    table[slot] = static_cast<std::uint32_t>(i + 1);
  }
  m_table.swap(table);
}

ReportBuilder::DescriptionSums& ReportBuilder::DescriptionOf(std::string_view description) {
  auto textOf = [this](const DescriptionSums& sums) {
    return std::string_view(m_text.data() + sums.offset, sums.length);
  };
  if (m_last != 0 && textOf(m_descriptions[m_last - 1]) == description) {
    return m_descriptions[m_last - 1];
  }
  if ((m_descriptions.size() + 1) * 2 > m_table.size()) GrowTable();
  const std::size_t hash = std::hash<std::string_view>{}(description);
  const std::size_t mask = m_table.size() - 1;
  std::size_t slot = hash & mask;
  while (m_table[slot] != 0) {
    const DescriptionSums& sums = m_descriptions[m_table[slot] - 1];
    if (sums.hash == hash && textOf(sums) == description) {
      m_last = m_table[slot];
      return m_descriptions[m_last - 1];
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
  m_table[slot] = static_cast<std::uint32_t>(m_last);
  return m_descriptions.back();
}

ReportFigures ReportBuilder::Finish() {
  ReportFigures figures = std::move(m_figures);
  m_figures = {};
  if (!figures.hasData) return figures;
  figures.payments = m_payments.value();
  figures.deposits = m_deposits.value();

  const std::vector<BalancePoint>& points = figures.points;
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (points[i].balance < points[figures.lowestPoint].balance) figures.lowestPoint = i;
    if (points[i].balance > points[figures.highestPoint].balance) figures.highestPoint = i;
  }
  figures.lowest = points[figures.lowestPoint].balance;
  figures.highest = points[figures.highestPoint].balance;
  figures.crossesZero = figures.lowest < 0.0 && figures.highest > 0.0;

  figures.months.reserve(m_months.size());
  double balance = 0.0;
  for (std::size_t i = 0; i < m_months.size(); ++i) {
    const MonthSums& sums = m_months[i];
    MonthFigures month;
    const int index = m_firstMonth + static_cast<int>(i);
    month.year = index / 12;
    month.month = index % 12 + 1;
    month.count = sums.count;
    month.payments = sums.payments.value();
    month.deposits = sums.deposits.value();
    AmountSum net = sums.deposits;
    net.Add(-sums.payments.value());
    month.net = net.value();
    if (sums.count != 0) balance = sums.balance;
    month.balance = balance;
    figures.months.push_back(month);
  }

  figures.text = std::move(m_text);
  m_text = {};
  figures.descriptions.reserve(m_descriptions.size());
  for (const DescriptionSums& sums : m_descriptions) {
    figures.descriptions.push_back({std::string_view(figures.text.data() + sums.offset,
                                                     sums.length),
                                    sums.count, sums.payments.value(), sums.deposits.value()});
  }
  std::sort(figures.descriptions.begin(), figures.descriptions.end(),
            [](const DescriptionFigures& a, const DescriptionFigures& b) {
              if (a.payments != b.payments) return a.payments > b.payments;
              return a.description < b.description;
            });
  m_descriptions.clear();
  m_table.clear();
  m_months.clear();
  m_last = 0;
  return figures;
}

ReportFigures ComputeReport(const TransactionList& list, const ExportRange& range) {
  ReportBuilder builder(range);
  for (const TransactionNode* node = list.head; node != nullptr; node = node->next) {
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
  std::snprintf(text, sizeof text, "%04d-%02d", month.year, month.month);
  return text;
}

std::string MonthsTsv(const ReportFigures& figures) {
  std::string text;
  for (const MonthFigures& month : figures.months) {
    text += MonthKey(month) + '\t' + std::to_string(month.count) + '\t' +
            AmountText(month.payments) + '\t' + AmountText(month.deposits) + '\t' +
            AmountText(month.net) + '\t' + AmountText(month.balance) + '\n';
  }
  return text;
}

std::string DescriptionsTsv(const ReportFigures& figures) {
  std::string text;
  for (const DescriptionFigures& row : figures.descriptions) {
    text += PrintableField(row.description) + '\t' + std::to_string(row.count) + '\t' +
            AmountText(row.payments) + '\t' + AmountText(row.deposits) + '\n';
  }
  return text;
}

}  // namespace tallyfold::reports

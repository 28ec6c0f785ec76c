/*
 * Keeps the figures the Reports window shows and decides when they must be made again. BeginMaking
 * may compute them on another thread. Make then collects that result, uses it only if account,
 * revision and range still match, and otherwise computes afresh. Descriptions are computed on
 * first request from the account pointer Make kept, so that account must outlive this use.
 */
#include "reports/report_content.h"

namespace tallyfold::reports {
namespace {

bool SameRange(const ExportRange& a, const ExportRange& b) {
  if (a.mode != b.mode) return false;
  // The four dates count only in From-To mode; in other modes, differing leftover dates do not
  // make the ranges different.
  return a.mode != RangeFromTo ||
         (a.fromYear == b.fromYear && a.fromDayOfYear == b.fromDayOfYear &&
          a.toYear == b.toYear && a.toDayOfYear == b.toDayOfYear);
}

}  // namespace

void ReportContent::Make(const AccountState& account, const ExportRange& range,
                         std::int32_t dateFormat, const ForecastSpan& span) {
  m_account = &account;
  m_range = range;
  // The figures BeginMaking started serve when nothing changed since.
  const bool begunServe = m_begun.valid() && m_begunAccount == &account &&
                          m_begunRevision == account.revision && SameRange(m_begunRange, range);
  // Collected even when it will not serve, because get waits until the thread has stopped reading
  // the account. It also leaves m_begun invalid, so begunServe has to be worked out before it.
  ReportFigures begun = m_begun.valid() ? m_begun.get() : ReportFigures{};
  if (!account.accountOpen) {
    m_figures = ReportFigures{};
  } else if (begunServe) {
    m_figures = std::move(begun);
  } else {
    m_figures = ComputeReport(account.list, range, ReportBalanceAndMonths);
  }
  m_span = span;
  m_forecast = ForecastOnChart(account, range, m_figures, span);
  m_revision = account.revision;
  m_dateFormat = dateFormat;
  m_descriptions = ReportFigures{};
  m_descriptionsMade = false;
}

void ReportContent::BeginMaking(const AccountState& account, const ExportRange& range) {
  // An earlier computation is waited for and its result dropped before the account and range it
  // belongs to are overwritten.
  if (m_begun.valid()) m_begun.get();
  if (!account.accountOpen) return;
  m_begunAccount = &account;
  m_begunRevision = account.revision;
  m_begunRange = range;
  const TransactionList* list = &account.list;
  // The range is captured by value because the caller's may be gone while the thread runs; the
  // list is captured as a pointer and must stay in place.
  m_begun = std::async(std::launch::async, [list, range] {
    return ComputeReport(*list, range, ReportBalanceAndMonths);
  });
}

void ReportContent::Clear() {
  if (m_begun.valid()) m_begun.get();
  m_figures = ReportFigures{};
  m_forecast = BalanceForecast{};
  m_descriptions = ReportFigures{};
  m_descriptionsMade = false;
}

ReportContent::Change ReportContent::ChangeSince(const AccountState& account,
                                                 std::int32_t dateFormat,
                                                 const ForecastSpan& span) const {
  // Figures are tested before the date format, since Make records the new format as well.
  if (account.revision != m_revision) return Change::Figures;
  if (span.today != m_span.today || span.days != m_span.days) return Change::Figures;
  if (dateFormat != m_dateFormat) return Change::DateFormat;
  return Change::None;
}

const ReportFigures& ReportContent::Descriptions() {
  if (!m_descriptionsMade) {
    m_descriptions = m_account != nullptr && m_account->accountOpen
                         ? ComputeReport(m_account->list, m_range, ReportDescriptions)
                         : ReportFigures{};
    m_descriptionsMade = true;
  }
  return m_descriptions;
}

std::vector<std::string> ReportContent::MonthRow(std::size_t index) const {
  return reports::MonthRow(m_figures.months.at(index));
}

std::vector<std::string> ReportContent::DescriptionRow(std::size_t index) {
  return reports::DescriptionRow(Descriptions().descriptions.at(index));
}

}  // namespace tallyfold::reports

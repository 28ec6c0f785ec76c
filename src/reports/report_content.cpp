#include "reports/report_content.h"

namespace tallyfold::reports {

void ReportContent::Make(const AccountState& account, const ExportRange& range,
                         std::int32_t dateFormat, const ForecastSpan& span) {
  m_account = &account;
  m_range = range;
  m_figures = account.accountOpen ? ComputeReport(account.list, range, ReportBalanceAndMonths)
                                  : ReportFigures{};
  m_span = span;
  m_forecast = ForecastOnChart(account, range, m_figures, span);
  m_revision = account.revision;
  m_dateFormat = dateFormat;
  m_descriptions = ReportFigures{};
  m_descriptionsMade = false;
}

void ReportContent::Clear() {
  m_figures = ReportFigures{};
  m_forecast = BalanceForecast{};
  m_descriptions = ReportFigures{};
  m_descriptionsMade = false;
}

ReportContent::Change ReportContent::ChangeSince(const AccountState& account,
                                                 std::int32_t dateFormat,
                                                 const ForecastSpan& span) const {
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

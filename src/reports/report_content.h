// What the Reports window shows of the open account, made only when needed: the Balance and
// Months pages' figures when the window opens, the range changes or the account was saved
// since they were made (its revision moved); the Descriptions page's the first time they are
// needed after that; a table's row when it is drawn, so that a table of a million
// descriptions costs only the rows in view.
#pragma once

#include <cstddef>
#include <cstdint>
#include <future>
#include <string>
#include <vector>

#include "features/export_range.h"
#include "reports/report_figures.h"
#include "reports/report_forecast.h"
#include "reports/report_texts.h"
#include "store/account_file.h"
#include "values/dates.h"

namespace tallyfold::reports {

class ReportContent {
 public:
  // The figures of the account over range; none when no account is open. The account is
  // kept for the Descriptions page's, made later. With a span, the balance ahead of the
  // account's schedules over it too (for the range All).
  void Make(const AccountState& account, const ExportRange& range, std::int32_t dateFormat,
            const ForecastSpan& span = {});
  // Starts making the Balance and Months pages' figures of the account over range on a
  // thread of its own, for the Make that follows (the window is made meanwhile). The account
  // is only read, and must not change until that Make, which waits for them.
  void BeginMaking(const AccountState& account, const ExportRange& range);
  // Forgets every figure (the window closes).
  void Clear();

  // What the window must do when it comes forward: nothing, show its texts again in the date
  // format chosen since, or make its figures again for the saves made since (or for another
  // day's forecast).
  enum class Change { None, DateFormat, Figures };
  Change ChangeSince(const AccountState& account, std::int32_t dateFormat,
                     const ForecastSpan& span = {}) const;
  // The texts are shown in format from now on.
  void ShowIn(std::int32_t dateFormat) { m_dateFormat = dateFormat; }

  const ExportRange& Range() const { return m_range; }
  const ReportFigures& Figures() const { return m_figures; }
  const BalanceForecast& Forecast() const { return m_forecast; }
  std::size_t MonthRowCount() const { return m_figures.months.size(); }
  std::vector<std::string> MonthRow(std::size_t index) const;
  // Made the first time they are asked for after Make.
  const ReportFigures& Descriptions();
  std::size_t DescriptionRowCount() { return Descriptions().descriptions.size(); }
  std::vector<std::string> DescriptionRow(std::size_t index);

  // The From and To the window shows for the range.
  ReportRangeTexts RangeTexts(const DateConverter& dates) const {
    return reports::RangeTexts(m_range, m_figures, dates);
  }

 private:
  const AccountState* m_account = nullptr;
  ExportRange m_range;  // All until a range is shown
  ReportFigures m_figures;
  ForecastSpan m_span;
  BalanceForecast m_forecast;
  std::uint64_t m_revision = 0;
  std::int32_t m_dateFormat = 0;  // the one the texts were shown in
  ReportFigures m_descriptions;
  bool m_descriptionsMade = false;
  // The figures BeginMaking started, for the account at that revision over that range.
  std::future<ReportFigures> m_begun;
  const AccountState* m_begunAccount = nullptr;
  std::uint64_t m_begunRevision = 0;
  ExportRange m_begunRange;
};

}  // namespace tallyfold::reports

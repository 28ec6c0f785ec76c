/*
 * Pairs an import plan with a list of check marks, and row i means the same bank transaction in
 * the plan, the marks and the account. The constructor builds the plan and checks the new rows;
 * later clicks change only the marks, while switching the reconciled marks rebuilds only the plan.
 * CheckedRecords and Remembering then read both to give the records to add and the ids to
 * remember. The account and the list are held by reference, so both must outlive the preview.
 */
#include "import/import_preview.h"

#include "import/statement_file.h"
#include "values/dates.h"
#include "values/fixed_text.h"
#include "values/money.h"

namespace tallyfold::bank {

ImportPreview::ImportPreview(const StatementAccount& account, const TransactionList& list,
                             std::int32_t dateFormat, bool offerReconciledMarks,
                             std::optional<ImportMemory> memory)
    : m_account(account),
      m_list(list),
      m_dateFormat(dateFormat),
      m_offerMarks(offerReconciledMarks),
      m_memory(std::move(memory)) {
  m_plan = BuildPlan(m_account, m_list, false, m_memory ? &*m_memory : nullptr);
  // Sized before CheckAllNew, which writes by index and only ever sets marks to true.
  m_checked.assign(m_plan.rows.size(), false);
  CheckAllNew();
}

std::array<std::string, PreviewColumns> ImportPreview::Columns(std::size_t row) const {
  const PlanRow& plan = m_plan.rows[row];
  const TransactionRecord& r = plan.record;
  const auto amount = [](double value) { return value == 0.0 ? std::string() : money::DisplayAmount(value); };
  return {plan.dateKnown ? DateConverter::FormatDateKeyIn(m_dateFormat, FieldText(r.dateKey)) : std::string(),
          std::string(FieldText(r.numText)),
          std::string(FieldText(r.description)),
          amount(r.payment),
          amount(r.deposit),
          WhatHappens(plan, m_dateFormat)};
}

std::string ImportPreview::MarkText(std::size_t row) const {
  // One plan row per bank transaction, in the file's order.
  const bool marked = row < m_account.transactions.size() && m_account.transactions[row].reconciled;
  return marked ? MarkHeading : "";
}

bool ImportPreview::SetChecked(std::size_t row, bool checked) {
  // Only checking can be refused; unchecking succeeds for every status.
  if (checked && !CanCheck(row)) return false;
  m_checked[row] = checked;
  return true;
}

// Adds to the marks without clearing any, so a Zero or Match row checked by hand stays checked.
void ImportPreview::CheckAllNew() {
  for (std::size_t i = 0; i < m_plan.rows.size(); ++i) {
    if (m_plan.rows[i].status == PlanStatus::New) m_checked[i] = true;
  }
}

void ImportPreview::UncheckAll() { m_checked.assign(m_checked.size(), false); }

std::size_t ImportPreview::CheckedCount() const {
  std::size_t count = 0;
  for (const bool checked : m_checked) count += checked ? 1 : 0;
  return count;
}

// Replaces every plan row, so a reference obtained from Row() before this call is no longer valid.
void ImportPreview::SetKeepReconciledMarks(bool keep) {
  if (!m_offerMarks || keep == m_keepMarks) return;
  m_keepMarks = keep;
  // The matching does not look at marks, so every row keeps its status.
  m_plan = BuildPlan(m_account, m_list, keep, m_memory ? &*m_memory : nullptr);
}

ImportRemembering ImportPreview::Remembering(std::string todayKey) const {
  ImportRemembering remembering;
  if (!m_memory) return remembering;
  remembering.bankAccount = m_memory->bankAccount;
  remembering.todayKey = std::move(todayKey);
  for (std::size_t i = 0; i < m_plan.rows.size(); ++i) {
    const PlanRow& row = m_plan.rows[i];
    if (m_checked[i]) {
      // Tested first, so a checked Match counts as added, not matched. With rows 0 and 3 checked,
      // addedIds[1] and CheckedRecords()[1] both come from row 3; the two loops must keep the same
      // test and order.
      remembering.addedIds.push_back(row.bankId);
    } else if (row.status == PlanStatus::Match && row.importedOn.empty() && row.matched != nullptr) {
      remembering.matched.push_back({row.bankId, row.matched});
    }
  }
  remembering.active = true;
  return remembering;
}

std::vector<TransactionRecord> ImportPreview::CheckedRecords() const {
  std::vector<TransactionRecord> records;
  for (std::size_t i = 0; i < m_plan.rows.size(); ++i) {
    if (m_checked[i]) records.push_back(m_plan.rows[i].record);
  }
  return records;
}

}  // namespace tallyfold::bank

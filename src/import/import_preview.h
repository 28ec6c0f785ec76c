// The preview of an import as the dialog shows it: one row per bank transaction with its
// columns and its check box. New rows start checked, the others unchecked; a refused row can
// never be checked. The dialog only shows this and passes the person's clicks on.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "import/bank_statement.h"
#include "import/import_apply.h"
#include "import/import_plan.h"
#include "ledger/transaction_list.h"

namespace tallyfold::bank {

inline constexpr std::size_t PreviewColumns = 6;
inline constexpr std::array<const char*, PreviewColumns> PreviewHeadings = {
    "Date", "Num", "Description", "Payment", "Deposit", "What happens"};
inline constexpr const char* KeepMarksText = "Keep the reconciled marks from the file";
// The column that shows, when the file carries reconciled marks, which rows carry one.
inline constexpr const char* MarkHeading = "R";
// Import pressed with no row checked: the preview says so and stays.
inline constexpr const char* NothingCheckedMessage = "No transactions are checked.";

class ImportPreview {
 public:
  // memory, when given, is what the account's imports remember of this bank account.
  ImportPreview(const StatementAccount& account, const TransactionList& list,
                std::int32_t dateFormat, bool offerReconciledMarks,
                std::optional<ImportMemory> memory = std::nullopt);

  std::size_t RowCount() const { return m_plan.rows.size(); }
  const PlanRow& Row(std::size_t row) const { return m_plan.rows[row]; }
  // The row's texts under PreviewHeadings: the date in the account's format, amounts with
  // thousands separators (empty when zero).
  std::array<std::string, PreviewColumns> Columns(std::size_t row) const;
  std::string Summary() const { return PlanSummary(m_plan); }

  bool IsChecked(std::size_t row) const { return m_checked[row]; }
  bool CanCheck(std::size_t row) const { return m_plan.rows[row].status != PlanStatus::Refused; }
  // False (and nothing changes) for a refused row asked to be checked.
  bool SetChecked(std::size_t row, bool checked);
  void CheckAllNew();
  void UncheckAll();
  std::size_t CheckedCount() const;

  bool OffersReconciledMarks() const { return m_offerMarks; }
  // A CSV file read with columns the person chose (or Tallyfold remembered): the preview
  // offers to choose them again; asking ends the preview, and the command shows the choice.
  void OfferColumns(bool offer) { m_offerColumns = offer; }
  bool OffersColumns() const { return m_offerColumns; }
  void AskForColumns() { m_columnsAsked = m_offerColumns; }
  bool ColumnsAsked() const { return m_columnsAsked; }
  // "R" for a row whose transaction carries a reconciled mark in the file, whether or not the
  // marks are kept; empty otherwise.
  std::string MarkText(std::size_t row) const;
  // Rebuilds the records with or without the file's marks; the check boxes stay as they are.
  void SetKeepReconciledMarks(bool keep);

  // The checked rows' records, in the file's order.
  std::vector<TransactionRecord> CheckedRecords() const;
  // What the import is to remember: the memory's bank account, and the bank ids of the
  // checked rows (in CheckedRecords' order) and of the rows found in the register by amount
  // and date (with their records), which are those bank transactions from now on.
  ImportRemembering Remembering(std::string todayKey) const;

 private:
  const StatementAccount& m_account;
  const TransactionList& m_list;
  std::int32_t m_dateFormat;
  bool m_offerMarks;
  bool m_keepMarks = false;
  bool m_offerColumns = false;
  bool m_columnsAsked = false;
  std::optional<ImportMemory> m_memory;
  ImportPlan m_plan;
  std::vector<bool> m_checked;
};

}  // namespace tallyfold::bank

// Fills the register's rows from the transaction list: the consecutive records of the view
// from a node on, their balances, the empty rows below the last one, and the opening and
// ending balance boxes under the grid.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "ledger/transaction_list.h"
#include "register/grid_field.h"
#include "register/grid_row.h"

namespace tallyfold {

// A row shown after the last transaction that is no record: a scheduled transaction ahead
// with the balance it would leave (View > Show Scheduled Ahead). Never stored, never focused.
struct AheadRow {
  TransactionRecord record{};
  double balance = 0.0;
  // Which occurrence of which schedule it is (Enter Now on the row enters that one).
  std::uint32_t scheduleNumber = 0;
  std::uint32_t occurrenceIndex = 0;
};

class RowFiller {
 public:
  // The rows and boxes stay the caller's; the filler only writes into them.
  RowFiller(std::vector<GridRow>& rows, GridField& openingBox, GridField& endingBox);

  // Puts the record being edited (the one in focusedRow, when focusedRecordEdited) in its
  // date order, then fills every row from node on. A record the person has not changed stays
  // where the file has it, even when the file holds it out of date order: only a change and
  // its save move records. A view shorter than a page starts again at its first record (the
  // focus keeps its record); a view with nothing to show gets a blank record in row 0 (its
  // focus goes to the date). Returns the last row that shows a record.
  int Fill(TransactionList& list, TransactionNode* node, int& focusedRow, int& focusedField,
           bool focusedRecordEdited);
  // The balances only, from node on, and the boxes.
  void ShowBalances(TransactionList& list, TransactionNode* node);
  void ShowBalanceBoxes(const TransactionList& list);
  void ClearAll();

  // The rows ahead to show in the empty rows below the view's last record, asked for at each
  // fill that reaches the end of the view (none when empty); the rows they took (from
  // aheadFirstRow, aheadRowCount of them).
  std::function<std::vector<AheadRow>()> aheadSource;
  int aheadFirstRow() const { return m_aheadFirstRow; }
  int aheadRowCount() const { return m_aheadRowCount; }
  // The row ahead shown in that row of the grid, or null.
  const AheadRow* aheadRowAt(int row) const {
    const int shown = row - m_aheadFirstRow;
    return m_aheadFirstRow >= 0 && shown >= 0 && shown < m_aheadRowCount
               ? &m_aheadShown[static_cast<std::size_t>(shown)]
               : nullptr;
  }

 private:
  std::vector<AheadRow> m_aheadShown;
  int m_aheadFirstRow = -1;
  int m_aheadRowCount = 0;
  std::vector<GridRow>& m_rows;
  GridField& m_openingBox;
  GridField& m_endingBox;
};

}  // namespace tallyfold

// Fills the register's rows from the transaction list: the consecutive records of the view
// from a node on, their balances, the empty rows below the last one, and the opening and
// ending balance boxes under the grid.
#pragma once

#include <vector>

#include "ledger/transaction_list.h"
#include "register/grid_field.h"
#include "register/grid_row.h"

namespace tallyfold {

class RowFiller {
 public:
  // The rows and boxes stay the caller's; the filler only writes into them.
  RowFiller(std::vector<GridRow>& rows, GridField& openingBox, GridField& endingBox);

  // Puts the record being edited (the one in focusedRow) in its date order, then fills every
  // row from node on. A view shorter than a page starts again at its first record (the focus
  // keeps its record); a view with nothing to show gets a blank record in row 0 (its focus
  // goes to the date). Returns the last row that shows a record.
  int Fill(TransactionList& list, TransactionNode* node, int& focusedRow, int& focusedField);
  // The balances only, from node on, and the boxes.
  void ShowBalances(TransactionList& list, TransactionNode* node);
  void ShowBalanceBoxes(const TransactionList& list);
  void ClearAll();

 private:
  std::vector<GridRow>& m_rows;
  GridField& m_openingBox;
  GridField& m_endingBox;
};

}  // namespace tallyfold

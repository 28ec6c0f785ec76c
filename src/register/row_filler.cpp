#include "register/row_filler.h"

#include <algorithm>
#include <cstddef>

#include "values/money.h"

namespace tallyfold {
namespace {

constexpr int LastRow = GridRows - 1;  // 18, also the rows of one page
constexpr int PageRows = GridRows - 1;

}  // namespace

RowFiller::RowFiller(std::vector<GridRow>& rows, GridField& openingBox, GridField& endingBox)
    : m_rows(rows), m_openingBox(openingBox), m_endingBox(endingBox) {}

int RowFiller::Fill(TransactionList& list, TransactionNode* node, int& focusedRow,
                    int& focusedField, bool focusedRecordEdited) {
  const bool fromTop = node == list.topNode;

  // 1. The record being edited goes to its place in date order. A record merely focused
  // stays put: moving it would leave the list other than the file with nothing to save.
  if (focusedRecordEdited) list.ReorderEditedRecord(focusedRow);
  if (fromTop) node = list.topNode;

  // 2.
  int lastShownRow = -1;
  list.rowNodes.fill(nullptr);
  list.UpdateBalances();
  if (list.viewCount < PageRows && list.topIndex > 0) {
    // Less than a page in view starts at the first record; the focus keeps its record.
    focusedRow = std::min(focusedRow + list.topIndex, LastRow);
    list.topIndex = 0;
    list.LocateTop(0);
    node = list.topNode;
  }

  // 3. Consecutive records of the view from the node, then empty rows.
  for (int row = 0; row < GridRows; ++row) {
    while (node != nullptr && !list.IsVisible(*node)) node = node->next;
    GridRow& rowEdit = m_rows[static_cast<std::size_t>(row)];
    if (node != nullptr) {
      list.rowNodes[static_cast<std::size_t>(row)] = node;
      rowEdit.ShowRecord(*node->record);
      rowEdit.ShowBalance(list.BalanceOf(*node));
      lastShownRow = row;
      node = node->next;
    } else if (row > 0) {
      rowEdit.ClearRow();
      list.rowNodes[static_cast<std::size_t>(row)] = nullptr;
    } else {
      // A view with nothing to show gets a blank record to type into.
      TransactionNode* blank = list.AppendBlank();
      list.UpdateBalances();
      list.rowNodes[0] = blank;
      rowEdit.ShowRecord(*blank->record);
      rowEdit.ShowBalance(list.BalanceOf(*blank));
      lastShownRow = 0;
      list.topNode = blank;
      list.topIndex = list.viewCount - 1;
      focusedField = 1;
    }
  }

  // The rows ahead, below the end of the view.
  m_aheadFirstRow = -1;
  m_aheadRowCount = 0;
  m_aheadShown =
      node == nullptr && lastShownRow + 1 < GridRows && aheadSource ? aheadSource() : std::vector<AheadRow>();
  const std::vector<AheadRow>& ahead = m_aheadShown;
  if (!ahead.empty()) {
    for (int row = lastShownRow + 1; row < GridRows && m_aheadRowCount < static_cast<int>(ahead.size()); ++row) {
      const AheadRow& shown = ahead[static_cast<std::size_t>(m_aheadRowCount)];
      GridRow& rowEdit = m_rows[static_cast<std::size_t>(row)];
      rowEdit.ShowRecord(shown.record);
      rowEdit.ShowBalance(shown.balance);
      if (m_aheadFirstRow < 0) m_aheadFirstRow = row;
      ++m_aheadRowCount;
    }
  }

  // 4.
  ShowBalanceBoxes(list);
  return lastShownRow;
}

void RowFiller::ShowBalances(TransactionList& list, TransactionNode* node) {
  list.UpdateBalances();
  for (int row = 0; row < GridRows; ++row) {
    while (node != nullptr && !list.IsVisible(*node)) node = node->next;
    if (node == nullptr) break;
    list.rowNodes[static_cast<std::size_t>(row)] = node;
    m_rows[static_cast<std::size_t>(row)].ShowBalance(list.BalanceOf(*node));
    node = node->next;
  }
  ShowBalanceBoxes(list);
}

void RowFiller::ShowBalanceBoxes(const TransactionList& list) {
  m_endingBox.SetText(money::FormatBalance(list.endingBalance));
  m_openingBox.SetText(money::FormatBalance(list.openingBalance));
}

void RowFiller::ClearAll() {
  m_aheadFirstRow = -1;
  m_aheadRowCount = 0;
  m_aheadShown.clear();
  for (auto& row : m_rows) row.ClearRow();
  m_endingBox.Clear();
  m_openingBox.Clear();
}

}  // namespace tallyfold

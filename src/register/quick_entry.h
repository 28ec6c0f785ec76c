// Quick entry in the register: the keys that step the Date and the Num field, the completion
// of a description from the account's history, and the amount a description was last entered
// with. Owns that history (the DescriptionIndex); the register controller calls it only while
// an account is open and a row shows a record.
#pragma once

#include <vector>

#include "register/description_index.h"
#include "register/grid_event.h"
#include "register/grid_row.h"

namespace tallyfold {

class QuickEntry {
 public:
  // The rows stay the caller's; quick entry writes the texts it produces into their fields.
  QuickEntry(RegisterContext& context, std::vector<GridRow>& rows);
  QuickEntry(const QuickEntry&) = delete;
  QuickEntry& operator=(const QuickEntry&) = delete;

  // A character typed into the Date or the Num field at index (the grid's control index):
  // true when it was one of the keys that step the date or the number (the field then shows
  // the result, or the key beeped), false when the field takes it as typed.
  bool Key(int index, char key);
  // After a character went into the Description field at index at its end: the field is
  // completed to the most recently dated earlier description that begins with it, the rest
  // selected.
  void CompleteDescription(int index);
  // Leaving the Description field of focusedRow, a row without amounts, with an earlier
  // description: the amount it was last entered with goes into the same column, as if typed.
  void FillAmountFromHistory(const GridEvent& event, int focusedRow);

  DescriptionIndex& Descriptions() { return m_descriptions; }
  void ForgetRecord(const TransactionRecord& record);
  void RebuildDescriptionIndex();

 private:
  GridRow& Row(int row) { return m_rows[static_cast<std::size_t>(row)]; }
  const TransactionNode* RowNode(int row) const;

  RegisterContext& m_context;
  std::vector<GridRow>& m_rows;
  DescriptionIndex m_descriptions;
};

}  // namespace tallyfold

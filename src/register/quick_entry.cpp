/*
 * Helps with typing in a register row: it recalls an amount for a description, handles shortcut
 * keys in the date and number fields, and completes descriptions. One description index, bound to
 * the account's list, supplies the amounts, the completions and the highest check number, so it
 * has to be kept in step with the list through ForgetRecord and RebuildDescriptionIndex. Cells
 * arrive as one flat index, row times GridFieldCount plus field, which division and remainder take
 * apart again. Text is read from the grid and written through the row's fields; the records
 * themselves are not changed here.
 */
#include "register/quick_entry.h"

#include <optional>
#include <string>

#include "ledger/transaction_list.h"
#include "register/quick_keys.h"
#include "register/row_texts.h"
#include "store/account_file.h"
#include "values/dates.h"
#include "values/money.h"

namespace tallyfold {

QuickEntry::QuickEntry(RegisterContext& context, std::vector<GridRow>& rows)
    : m_context(context), m_rows(rows), m_descriptions(context.account.list) {}

// Null for a row outside the grid and for a row slot that holds no record, so callers test the
// result before using it.
const TransactionNode* QuickEntry::RowNode(int row) const {
  if (row < 0 || row >= GridRows) return nullptr;
  return m_context.account.list.rowNodes[static_cast<std::size_t>(row)];
}

// Must run while the focus is still in the description, because the focused field is what tells
// whether that field is being left.
void QuickEntry::FillAmountFromHistory(const GridEvent& event, int focusedRow) {
  GridRow& row = Row(focusedRow);
  if (row.focusedField() != DescriptionField) return;
  // Only an event that leaves the field: a navigation key, the wheel, the scroll bar, or a
  // click anywhere but into the field itself.
  if (event.type == KeyEvent) {
    switch (event.keyCode) {
      case KeyTab: case KeyBackTab: case KeyEnter: case KeyLineUp: case KeyLineDown:
      case KeyPageUp: case KeyPageDown: case KeyFirstRecord: case KeyLastRecord: break;
      default: return;
    }
  } else if (event.type == MouseEvent) {
    if (event.buttonCode == ButtonClick &&
        event.fieldIndex == row.Field(DescriptionField).index()) {
      return;
    }
    if (event.buttonCode != ButtonClick && event.buttonCode != ButtonThumb) return;
  } else {
    return;
  }
  const TransactionNode* node = RowNode(focusedRow);
  if (node == nullptr || IsOpeningBalanceRecord(*node->record)) return;
  GridView& grid = m_context.grid;
  // An amount already in either column stays: recalling one must not overwrite it or fill both
  // sides.
  if (!grid.GetText(row.Field(PaymentField).index(), FieldTextChars).empty() ||
      !grid.GetText(row.Field(DepositField).index(), FieldTextChars).empty()) {
    return;
  }
  const std::string text = grid.GetText(row.Field(DescriptionField).index(), FieldTextChars);
  const std::optional<DescriptionIndex::Latest> latest = m_descriptions.Find(text);
  if (!latest) return;
  // A payment wins over a deposit; when both are zero, nothing is written and the account is not
  // marked unsaved.
  if (latest->payment != 0.0) {
    row.Field(PaymentField).SetText(money::FormatAmount(latest->payment));
  } else if (latest->deposit != 0.0) {
    row.Field(DepositField).SetText(money::FormatAmount(latest->deposit));
  } else {
    return;
  }
  m_context.account.unsavedChanges = true;
}

// True means the key was dealt with here, which includes a refused key that only beeps; false
// leaves it to the caller.
bool QuickEntry::Key(int index, char key) {
  if (index < 0 || index >= GridRows * GridFieldCount) return false;
  const int field = index % GridFieldCount;
  if (field != DateField && field != NumField) return false;
  GridView& grid = m_context.grid;
  const std::string text = grid.GetText(index, FieldTextChars);
  // The row's record is not another check: its own number does not count.
  const TransactionNode* node = RowNode(index / GridFieldCount);
  const int ownNumber = node != nullptr ? node->record->numValue : 0;
  const QuickKeyResult result =
      field == DateField ? DateFieldKey(key, text, m_context.dates)
                         : NumFieldKey(key, text, m_descriptions.HighestCheckNumber(ownNumber));
  switch (result.kind) {
    case QuickKeyResult::NotQuickKey: return false;
    case QuickKeyResult::Refused: grid.Beep(); return true;
    case QuickKeyResult::NewText: break;
  }
  Row(index / GridFieldCount).Field(field).ShowText(result.text);
  grid.SetSelection(index, 0, -1);
  // A shortcut that yields the text already shown leaves the unsaved mark as it was.
  if (result.text != text) m_context.account.unsavedChanges = true;
  return true;
}

void QuickEntry::CompleteDescription(int index) {
  if (index < 0 || index >= GridRows * GridFieldCount) return;
  if (index % GridFieldCount != DescriptionField) return;
  GridView& grid = m_context.grid;
  // Asks for one character more than a field may hold, so that text over the limit shows up as too
  // long instead of passing as an exact fit.
  const std::string text = grid.GetText(index, FieldTextChars + 1);
  if (text.empty() || text.size() > static_cast<std::size_t>(FieldTextChars)) return;
  // Only at the end of the field, with nothing selected.
  int start = 0;
  int end = 0;
  grid.GetSelection(index, start, end);
  if (start != end || end != static_cast<int>(text.size())) return;
  const std::optional<std::string> completion = m_descriptions.Complete(text);
  if (!completion) return;
  Row(index / GridFieldCount).Field(DescriptionField).ShowText(*completion);
  // The selection starts right after the typed part: with 3 characters typed it starts at 3,
  // leaving those outside it.
  grid.SetSelection(index, static_cast<int>(text.size()), -1);
}

void QuickEntry::ForgetRecord(const TransactionRecord& record) {
  m_descriptions.Remove(record, m_context.account.list, &record);
}

void QuickEntry::RebuildDescriptionIndex() {
  TransactionList& list = m_context.account.list;
  if (list.head == nullptr) {
    m_descriptions.Clear();
    return;
  }
  m_descriptions.Rebuild(list);
}

}  // namespace tallyfold

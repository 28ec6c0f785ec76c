/*
 * Turns a record's stored values into the strings of a register row.
 */
#include "register/row_texts.h"

#include "values/dates.h"
#include "values/fixed_text.h"
#include "values/money.h"

namespace tallyfold {

// UndoCommands::HasUnsavedEdit compares these strings with the texts in the grid, so formatting
// that differs from what the row displays would count as unsaved typing.
RowTexts RecordFieldTexts(const TransactionRecord& record, const DateConverter& dates) {
  RowTexts texts;
  texts[MarkField] = FieldText(record.mark);
  texts[DateField] = dates.FormatDateKey(FieldText(record.dateKey));
  texts[NumField] = FieldText(record.numText);
  texts[DescriptionField] = FieldText(record.description);
  texts[PaymentField] = money::DisplayAmount(record.payment);
  texts[DepositField] = money::DisplayAmount(record.deposit);
  return texts;
}

std::string BalanceFieldText(double balance) { return money::DisplayBalance(balance); }

RowTexts RowDisplayTexts(const TransactionRecord& record, double balance,
                         const DateConverter& dates) {
  RowTexts texts = RecordFieldTexts(record, dates);
  texts[BalanceField] = BalanceFieldText(balance);
  return texts;
}

}  // namespace tallyfold

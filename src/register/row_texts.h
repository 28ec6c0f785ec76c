// The texts a register row shows for a record: the mark, the date in the chosen format, the
// number, the description, the amounts (empty when zero) and the running balance.
#pragma once

#include <array>
#include <string>

#include "ledger/transaction_record.h"

namespace tallyfold {

class DateConverter;

enum RegisterField { MarkField = 0, DateField, NumField, DescriptionField, PaymentField,
                     DepositField, BalanceField, FieldsPerRow };

using RowTexts = std::array<std::string, FieldsPerRow>;

// Fields 0-5 as ShowRecord fills them; field 6 is left empty.
RowTexts RecordFieldTexts(const TransactionRecord& record, const DateConverter& dates);
// Field 6 as ShowBalance fills it, overflow markers included.
std::string BalanceFieldText(double balance);
// The whole row.
RowTexts RowDisplayTexts(const TransactionRecord& record, double balance,
                         const DateConverter& dates);

}  // namespace tallyfold

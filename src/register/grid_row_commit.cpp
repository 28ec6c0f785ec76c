// The commit of a register row into its record: the mark, the date, the number, the
// description and the amounts are checked and written, a row only moved through leaves its
// record byte for byte, and no change may take a balance beyond what the register can show.
// Also an amount field being left, which goes into the record at once.
#include "register/grid_row.h"

#include <bit>
#include <cctype>
#include <cstdint>

#include "ledger/transaction_list.h"
#include "register/description_index.h"
#include "register/row_texts.h"
#include "store/account_file.h"
#include "values/dates.h"
#include "values/fixed_text.h"
#include "values/money.h"

namespace tallyfold {
namespace {

// The value the C library's atoi gives: leading blanks, an optional sign, then digits.
int ReadLeadingInteger(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  int value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
  }
  return negative ? -value : value;
}

bool SameAmount(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// What the register stores of a record, compared by meaning (bytes after a text's end are
// not part of it).
bool SameRecord(const TransactionRecord& a, const TransactionRecord& b) {
  return FieldText(a.mark) == FieldText(b.mark) && FieldText(a.dateKey) == FieldText(b.dateKey) &&
         a.year == b.year && a.dayOfYear == b.dayOfYear &&
         FieldText(a.numText) == FieldText(b.numText) && a.numValue == b.numValue &&
         FieldText(a.description) == FieldText(b.description) &&
         SameAmount(a.payment, b.payment) && SameAmount(a.deposit, b.deposit);
}

}  // namespace

bool GridRow::ShowsRecordUnchanged() const {
  if (!m_showsRecord) return false;
  for (int field = MarkField; field <= DepositField; ++field) {
    const int index = m_Fields[static_cast<std::size_t>(field)].index();
    if (m_context.grid.GetText(index, FieldTextChars + 1) !=
        m_shownTexts[static_cast<std::size_t>(field)]) {
      return false;
    }
  }
  return true;
}

bool GridRow::ChangesBalances(const TransactionRecord& record) const {
  return record.mark[0] != m_shownMark || record.payment != m_shownPayment ||
         record.deposit != m_shownDeposit;
}

// The balances after the row's record was written in place: from its block on when the row
// shows it, all of them otherwise.
BalanceStatus GridRow::UpdateBalancesAfterEdit(const TransactionRecord& record) {
  NoteRecordWritten(record);
  return m_context.account.list.UpdateBalances();
}

void GridRow::NoteRecordWritten(const TransactionRecord& record) {
  TransactionList& list = m_context.account.list;
  TransactionNode* node = list.rowNodes[static_cast<std::size_t>(m_row)];
  if (node != nullptr && node->record == &record) {
    list.RecordChanged(node);
  } else {
    list.BalancesOutOfDate();
  }
}

int GridRow::GetInput(TransactionRecord& record) {
  const TransactionRecord before = record;
  const int result = Commit(record);
  // A commit refused halfway may have written the mark or an amount already, or put an
  // amount back after its balances were summed.
  NoteRecordWritten(record);
  // Whatever the commit wrote must reach the file, also an edit that typing did not flag
  // (a blank, a pasted or undone text).
  if (!SameRecord(before, record)) {
    m_context.account.unsavedChanges = true;
    m_context.savePending = true;
    if (m_context.descriptions != nullptr) {
      m_context.descriptions->Replace(before, record, m_context.account.list);
    }
  }
  return result;
}

int GridRow::Commit(TransactionRecord& record) {
  DateConverter& dates = m_context.dates;
  std::string text;

  // 1.
  m_errorFlag = 0;
  m_dateState = DateInvalid;
  m_balanceRefused = false;

  // A row only moved through leaves its record as it is, byte for byte: what a file from
  // elsewhere holds (a payment and a deposit both, bytes after a text's end) is normalised
  // only in a row the person changed.
  if (ShowsRecordUnchanged()) {
    Field(DateField).GetInput(text);
    if (dates.ParseDate(text)) {
      m_dateState = DateValid;
      m_rowPayment = 0.0;
      m_rowDeposit = 0.0;
      return 0;
    }
  }

  // 2. The mark: nothing or R.
  Field(MarkField).GetInput(text);
  const char mark = text.empty() ? '\0' : text[0];
  if (mark != '\0' && mark != 'R') {
    m_context.CloseFindDialog();
    m_context.alerts.Inform(MarkErrorMessage, MarkErrorCaption);
    m_errorFlag = 1;
    Field(MarkField).Clear();
    return 1;
  }
  // 3.
  record.mark[0] = mark;
  record.mark[1] = '\0';

  // 4. The date.
  Field(DateField).GetInput(text);
  if (!dates.ParseDate(text)) {
    m_context.CloseFindDialog();
    dates.ShowDateError(AlertOwner::MainWindow(), DateErrorKind::RegisterRow);
    m_errorFlag = 1;
    m_dateState = DateInvalid;
    return 1;
  }
  // 5. A date shown unchanged keeps what the record holds: the two-digit year shown cannot
  // tell every century apart.
  m_dateState = DateValid;
  const bool dateUnchanged =
      HasDate(record) && text == dates.FormatDateKey(FieldText(record.dateKey));
  if (!dateUnchanged) {
    SetFieldText(record.dateKey, dates.dateKey());
    record.dayOfYear = static_cast<std::uint16_t>(dates.dayOfYear());
    record.year = static_cast<std::uint16_t>(dates.year());
  }

  // 6. The number: its first four characters, and their value in 16 bits.
  Field(NumField).GetInput(text);
  const std::string num = text.substr(0, 4);
  SetFieldText(record.numText, num);
  record.numValue = static_cast<std::uint16_t>(ReadLeadingInteger(num));

  // 7. The description.
  Field(DescriptionField).GetInput(text);
  SetFieldText(record.description, text);

  // 8, 9. The amounts.
  double payment = 0.0;
  if (!ReadAmountField(PaymentField, record.payment, payment)) {
    ShowAmountError();
    m_dateState = DateInvalid;
    m_errorFlag = 1;
    return 1;
  }
  double deposit = 0.0;
  if (!ReadAmountField(DepositField, record.deposit, deposit)) {
    ShowAmountError();
    m_dateState = DateInvalid;
    m_errorFlag = 1;
    return 1;
  }

  // 10. A transaction holds a payment or a deposit, not both; when both or neither were
  // typed, the field being left decides.
  const int leaving = m_context.eventType == KeyEvent ? m_fieldAtEvent : m_focusedField;
  bool keptPayment = false;
  bool bothOrNeither = false;
  if (payment != 0.0 && deposit == 0.0) {
    keptPayment = true;
  } else if (deposit != 0.0 && payment == 0.0) {
    keptPayment = false;
  } else {
    bothOrNeither = true;
    keptPayment = leaving == PaymentField;
  }
  if (keptPayment) {
    record.payment = payment;
    record.deposit = 0.0;
  } else {
    record.deposit = deposit;
    record.payment = 0.0;
  }

  // 11. No change may take a balance beyond what the register can show. Balances that are
  // beyond it already (a file from elsewhere) do not hold up a row that leaves them alone.
  const BalanceStatus status = UpdateBalancesAfterEdit(record);
  if (status != BalanceStatus::WithinLimits && ChangesBalances(record)) {
    ReportBalanceStatus(status, m_context.alerts, m_context.hooks.closeFindDialog);
    m_dateState = DateInvalid;
    m_errorFlag = 1;
    m_balanceRefused = true;
    if (keptPayment) {
      record.deposit = deposit;
    } else {
      record.payment = payment;
    }
    return 1;
  }

  // 12.
  if (bothOrNeither) Field(keptPayment ? DepositField : PaymentField).Clear();

  // 13.
  m_rowPayment = 0.0;
  m_rowDeposit = 0.0;
  return 0;
}

bool GridRow::ReadAmountField(int field, double held, double& value) {
  std::string text;
  GridField& amount = Field(field);
  amount.GetInput(text);
  const bool refused = amount.TakeAmountError();
  if (held != 0.0 && amount.ReadText() == money::DisplayAmount(held)) {
    value = held;
    return true;
  }
  if (refused) return false;
  value = money::ReadAmount(text);
  return true;
}

void GridRow::ShowAmountError() {
  m_context.CloseFindDialog();
  m_context.alerts.Inform(money::RegisterAmountError, money::AmountErrorCaption);
}

TransactionRecord* GridRow::FocusedRecord() const {
  const TransactionNode* node = m_context.account.list.rowNodes[static_cast<std::size_t>(m_row)];
  return node != nullptr ? node->record : nullptr;
}

// Steps 5 and 6: the amount being left goes into the record at once, so the balances
// checked are the ones the user will see.
std::int32_t GridRow::AmountFieldExit(int field, std::int32_t e) {
  m_balanceRefused = false;
  if (e == FieldExitNone) return m_exitCode = RowExitNone;
  const bool isPayment = field == PaymentField;
  TransactionRecord* record = FocusedRecord();
  const double held = record == nullptr ? 0.0 : (isPayment ? record->payment : record->deposit);
  double value = 0.0;
  if (!ReadAmountField(field, held, value)) {
    ShowAmountError();
    return m_exitCode = RowExitAmountError;
  }
  if (isPayment) {
    m_rowPayment = value;
  } else {
    m_rowDeposit = value;
  }
  if (record != nullptr) {
    const TransactionRecord before = *record;
    if (isPayment) {
      record->payment = value;
    } else {
      record->deposit = value;
    }
    if (!SameAmount(held, value)) {
      m_context.account.unsavedChanges = true;
      m_context.savePending = true;
      if (m_context.descriptions != nullptr) {
        m_context.descriptions->Replace(before, *record, m_context.account.list);
      }
    }
  }
  const BalanceStatus status = record != nullptr ? UpdateBalancesAfterEdit(*record)
                                                 : m_context.account.list.UpdateBalances();
  if (status != BalanceStatus::WithinLimits && (record == nullptr || ChangesBalances(*record))) {
    ReportBalanceStatus(status, m_context.alerts, m_context.hooks.closeFindDialog);
    m_balanceRefused = true;
    if (isPayment) {
      m_rowPayment = 0.0;
    } else {
      m_rowDeposit = 0.0;
    }
    return m_exitCode = RowExitAmountError;
  }
  if (isPayment && m_rowPayment != 0.0) m_rowDeposit = 0.0;
  if (!isPayment && m_rowDeposit != 0.0) m_rowPayment = 0.0;

  switch (e) {
    case FieldExitTab:
      // Payment goes on to Deposit; Deposit wraps to the row's R field.
      SetFocusField(isPayment ? DepositField : MarkField);
      m_exitCode = RowExitNextField;
      break;
    case FieldExitEnter:
      if (isPayment && m_rowPayment == 0.0) {
        SetFocusField(DepositField);
        m_exitCode = RowExitNextField;
      } else {
        SetFocusField(DateField);  // the next row's date
        m_exitCode = RowExitDown;
      }
      break;
    case FieldExitBackTab:
      SetFocusField(field - 1);  // Payment back to the description, Deposit to Payment
      m_exitCode = RowExitNextField;
      break;
    default:
      if (const std::int32_t move = RowMoveFor(e); move != RowExitNone) m_exitCode = move;
      break;
  }
  return m_exitCode;
}

}  // namespace tallyfold

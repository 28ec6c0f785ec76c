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

GridRow::GridRow(RegisterContext& context, std::int32_t firstId)
    : m_context(context), m_firstId(firstId), m_row((firstId - GridBaseId) / GridFieldCount) {
  m_Fields.reserve(GridFieldCount);
  for (int field = 0; field < GridFieldCount; ++field) {
    std::int32_t kind = TextKind;
    if (field == DescriptionField) kind = DescriptionKind;
    if (field == PaymentField || field == DepositField) kind = AmountKind;
    if (field == BalanceField) kind = BalanceKind;
    m_Fields.emplace_back(context.grid, firstId + field, kind, context.hooks.systemErrors);
  }
}

void GridRow::ShowRecord(const TransactionRecord& record) {
  // The texts come with their separators already.
  const RowTexts texts = RecordFieldTexts(record, m_context.dates);
  for (int field = MarkField; field <= DescriptionField; ++field) {
    Field(field).ShowText(texts[static_cast<std::size_t>(field)]);
  }
  m_showsRecord = true;
  for (int field = MarkField; field <= DepositField; ++field) {
    m_shownTexts[static_cast<std::size_t>(field)] = texts[static_cast<std::size_t>(field)];
  }
  m_rowPayment = record.payment;
  m_rowDeposit = record.deposit;
  m_shownMark = record.mark[0];
  m_shownPayment = record.payment;
  m_shownDeposit = record.deposit;
  Field(PaymentField).ShowText(texts[PaymentField]);
  Field(DepositField).ShowText(texts[DepositField]);
}

void GridRow::ShowBalance(double balance) {
  Field(BalanceField).ShowText(BalanceFieldText(balance));
}

void GridRow::ClearRow() {
  for (auto& field : m_Fields) field.Clear();
  m_focusedField = 1;
  m_showsRecord = false;
  m_shownMark = '\0';
  m_shownPayment = 0.0;
  m_shownDeposit = 0.0;
}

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

int GridRow::GetInput(TransactionRecord& record) {
  const TransactionRecord before = record;
  const int result = Commit(record);
  // Whatever the commit wrote must reach the file, also an edit that typing did not flag
  // (a blank, a pasted or undone text).
  if (!SameRecord(before, record)) {
    m_context.account.g_NeedsSaving = true;
    m_context.savePending = true;
    if (m_context.descriptions != nullptr) {
      m_context.descriptions->Replace(before, record, m_context.account.list);
    }
  }
  return result;
}

int GridRow::Commit(TransactionRecord& record) {
  TransactionList& list = m_context.account.list;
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
  const BalanceStatus status = list.RecomputeBalances();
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

bool GridRow::IsRecordEmpty() {
  for (int field : {MarkField, NumField, DescriptionField, PaymentField, DepositField}) {
    if (!m_context.grid.GetText(Field(field).index(), FieldTextChars).empty()) return false;
  }
  return true;
}

void GridRow::CheckDate() {
  m_dateState = DateInvalid;
  std::string text;
  Field(DateField).GetInput(text);
  if (m_context.dates.ParseDate(text)) {
    m_dateState = DateValid;
  } else if (text.empty()) {
    m_dateState = DateEmpty;
    // A row without a date has nothing to save; changes already in the records do.
    if (!m_context.savePending) m_context.account.g_NeedsSaving = false;
  }
}

void GridRow::ValidateDate() {
  m_dateState = DateInvalid;
  std::string text;
  Field(DateField).GetInput(text);
  if (m_context.dates.ParseDate(text)) {
    m_dateState = DateValid;
    return;
  }
  m_context.CloseFindDialog();
  m_context.dates.ShowDateError(AlertOwner::MainWindow(), DateErrorKind::RegisterRow);
  SetRecordFocus(-1);
}

void GridRow::InsertTodaysDate() {
  // 1.
  if (m_focusedField != DateField) {
    m_context.alerts.Inform(DateLocationMessage, DateLocationCaption);
    SetRecordFocus(-1);
    return;
  }
  // 2. Committed later, with the row.
  Field(DateField).Clear();
  Field(DateField).SetText(m_context.dates.FormatDateKey(m_context.dates.TodayKey()));
  m_context.account.g_NeedsSaving = true;
}

void GridRow::SetFocusField(std::int32_t field) {
  if (field < 0 || field >= GridFieldCount) return;
  m_focusedField = field;
}

void GridRow::SetRecordFocus(int field) {
  if (field != -1) SetFocusField(field);
  Field(m_focusedField).SetFocusToField();
  Field(m_focusedField).SelectAll();
}

bool GridRow::TakeError() {
  const bool wasSet = m_errorFlag != 0;
  m_errorFlag = 0;
  return wasSet;
}

TransactionRecord* GridRow::FocusedRecord() const {
  const TransactionNode* node = m_context.account.list.rowNodes[static_cast<std::size_t>(m_row)];
  return node != nullptr ? node->record : nullptr;
}

std::int32_t GridRow::Navigate(std::int32_t e, std::int32_t forTabOrEnter) {
  switch (e) {
    case FieldExitTab:
    case FieldExitEnter:
      SetFocusField(m_focusedField + 1);
      m_exitCode = forTabOrEnter;
      break;
    case FieldExitBackTab:
      // Shift+Tab: the field before; from the first field, the last field of the row above.
      if (m_focusedField == MarkField) {
        m_exitCode = RowExitUpToLastField;
      } else {
        SetFocusField(m_focusedField - 1);
        m_exitCode = forTabOrEnter;
      }
      break;
    case FieldExitLineUp: m_exitCode = RowExitUp; break;
    case FieldExitLineDown: m_exitCode = RowExitDown; break;
    case FieldExitPageDown: m_exitCode = RowExitPageDown; break;
    case FieldExitPageUp: m_exitCode = RowExitPageUp; break;
    case FieldExitFirstRecord: m_exitCode = RowExitFirstRecord; break;
    case FieldExitLastRecord: m_exitCode = RowExitLastRecord; break;
    default: break;
  }
  return m_exitCode;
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
      m_context.account.g_NeedsSaving = true;
      m_context.savePending = true;
      if (m_context.descriptions != nullptr) {
        m_context.descriptions->Replace(before, *record, m_context.account.list);
      }
    }
  }
  const BalanceStatus status = m_context.account.list.RecomputeBalances();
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
    case FieldExitLineUp: m_exitCode = RowExitUp; break;
    case FieldExitLineDown: m_exitCode = RowExitDown; break;
    case FieldExitPageDown: m_exitCode = RowExitPageDown; break;
    case FieldExitPageUp: m_exitCode = RowExitPageUp; break;
    case FieldExitFirstRecord: m_exitCode = RowExitFirstRecord; break;
    case FieldExitLastRecord: m_exitCode = RowExitLastRecord; break;
    default: break;
  }
  return m_exitCode;
}

std::int32_t GridRow::HandleEvent(const GridEvent& event) {
  // 1.
  m_fieldAtEvent = m_focusedField;
  m_exitCode = RowExitNone;
  const std::int32_t e = Field(m_focusedField).SetExitCode(event);
  std::string text;

  switch (m_focusedField) {
    case MarkField:
      // 2.
      Field(MarkField).GetInput(text);
      if (!text.empty() && text[0] != 'R') {
        m_context.CloseFindDialog();
        m_context.alerts.Inform(MarkErrorMessage, MarkErrorCaption);
        Field(MarkField).Clear();
        SetRecordFocus(-1);
        return m_exitCode = RowExitNone;
      }
      return Navigate(e, RowExitNextField);

    case DateField: {
      // 3.
      if (e == FieldExitNone && event.buttonCode != ButtonClick) return m_exitCode;
      if (m_context.onLastRecord) {
        // The wheel or the scroll bar adds no blank record below the last one.
        if (event.fromScroll == 1 && event.keyCode == KeyLineDown) return m_exitCode;
        CheckDate();
        if (m_dateState == DateInvalid) ValidateDate();
        if (m_dateState == DateEmpty) {
          const bool demandsDate = e == FieldExitTab || e == FieldExitEnter ||
                                   e == FieldExitBackTab || e == FieldExitLineDown ||
                                   e == FieldExitPageDown;
          // A blank new row may be left upwards; going on from it needs a date, and so does
          // leaving it once something was typed.
          if (!IsRecordEmpty() || demandsDate) ValidateDate();
        }
      } else {
        ValidateDate();
      }
      if (m_dateState == DateInvalid) return m_exitCode;
      m_exitCode = RowExitDateLeft;
      return Navigate(e, RowExitDateLeft);
    }

    case NumField:
    case DescriptionField:
      // 4.
      return Navigate(e, RowExitNextField);

    case PaymentField:
    case DepositField:
      // 5, 6.
      return AmountFieldExit(m_focusedField, e);

    default:
      // 7. The balance is display only.
      return m_exitCode;
  }
}

}  // namespace tallyfold

/*
 * Fills a row's fields from a record, remembers what was shown, checks the date and turns an event
 * into a request for the register. HandleEvent asks the focused field for its exit code, runs the
 * check that belongs to that field, and lets Navigate change the focus index or name a row move in
 * m_exitCode. Navigate changes only the index; SetRecordFocus is what gives a control the keyboard
 * focus. The shared RegisterContext lets a date check also lower the account's unsaved flag.
 */
#include "register/grid_row.h"

#include <cstdint>
#include <string>

#include "ledger/transaction_list.h"
#include "register/row_texts.h"
#include "store/account_file.h"
#include "values/dates.h"

namespace tallyfold {

// The row number comes from the control id: firstId 1144 gives (1144 - 1130) / 7 = 2, the third
// row.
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
  // Kept so that a later commit can tell whether anything was typed. The balance is left out
  // because ShowBalance fills it separately.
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

// Reads the controls directly instead of through GetInput, so asking leaves the fields' buffers
// and amount-error flags alone.
bool GridRow::IsRecordEmpty() {
  for (int field : {MarkField, NumField, DescriptionField, PaymentField, DepositField}) {
    if (!m_context.grid.GetText(Field(field).index(), FieldTextChars).empty()) return false;
  }
  return true;
}

// Sorts the date into three states without a message: text that does not parse stays DateInvalid,
// and only an empty one becomes DateEmpty.
void GridRow::CheckDate() {
  m_dateState = DateInvalid;
  std::string text;
  Field(DateField).GetInput(text);
  if (m_context.dates.ParseDate(text)) {
    m_dateState = DateValid;
  } else if (text.empty()) {
    m_dateState = DateEmpty;
    // A row without a date has nothing to save; changes already in the records do.
    if (!m_context.savePending) m_context.account.unsavedChanges = false;
  }
}

// Unlike CheckDate, this leaves an empty date that does not parse as DateInvalid, tells the user
// and returns the focus to the remembered field.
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
  m_context.account.unsavedChanges = true;
}

// Out-of-range values, such as -1 or 7, are ignored and the current index stays.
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

std::int32_t GridRow::RowMoveFor(std::int32_t fieldExit) {
  switch (fieldExit) {
    case FieldExitLineUp: return RowExitUp;
    case FieldExitLineDown: return RowExitDown;
    case FieldExitPageDown: return RowExitPageDown;
    case FieldExitPageUp: return RowExitPageUp;
    case FieldExitFirstRecord: return RowExitFirstRecord;
    case FieldExitLastRecord: return RowExitLastRecord;
    default: return RowExitNone;
  }
}

// Exits it does not know leave m_exitCode as the caller set it. From the date field, a click
// therefore returns the RowExitDateLeft set beforehand, while a line down replaces it with
// RowExitDown.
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
    default:
      if (const std::int32_t move = RowMoveFor(e); move != RowExitNone) m_exitCode = move;
      break;
  }
  return m_exitCode;
}

std::int32_t GridRow::HandleEvent(const GridEvent& event) {
  // 1.
  m_fieldAtEvent = m_focusedField;
  // m_fieldAtEvent is taken before this because Navigate can change m_focusedField before the
  // caller looks at the result.
  m_exitCode = RowExitNone;
  const std::int32_t e = Field(m_focusedField).SetExitCode(event);
  std::string text;

  switch (m_focusedField) {
    case MarkField:
      // 2.
      Field(MarkField).GetInput(text);
      // Checked on every event that reaches the field, not just on leaving it. A refused mark is
      // erased and RowExitNone keeps the row in place; an empty mark passes.
      if (!text.empty() && text[0] != 'R') {
        m_context.CloseFindDialog();
        m_context.alerts.Inform(MarkErrorMessage, MarkErrorCaption);
        Field(MarkField).Clear();
        SetRecordFocus(-1);
        return m_exitCode = RowExitNone;
      }
      return Navigate(e, RowExitNextField);

    // Plain typing returns before any check, otherwise a half-typed date would raise the message.
    // Once the field is being left, navigation goes on only if the date state is not DateInvalid.
    case DateField: {
      // 3.
      if (e == FieldExitNone && event.buttonCode != ButtonClick) return m_exitCode;
      if (m_context.onLastRecord) {
        // The wheel or the scroll bar adds no blank record below the last one.
        if (event.fromScroll == 1 && event.keyCode == KeyLineDown) return m_exitCode;
        CheckDate();
        if (m_dateState == DateInvalid) ValidateDate();
        if (m_dateState == DateEmpty) {
          // On a blank last row, a line up keeps DateEmpty and returns RowExitUp. Tab makes
          // ValidateDate report the date and set DateInvalid, so the row returns RowExitNone.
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

    // Keys do not navigate from here: m_exitCode is still the RowExitNone set at the start.
    default:
      // 7. The balance is display only.
      return m_exitCode;
  }
}

}  // namespace tallyfold

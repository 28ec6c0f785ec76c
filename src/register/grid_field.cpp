/*
 * Each object ties one control of the grid to a text buffer and an amount-error flag. SetText adds
 * separators where the kind calls for them and ShowText never does. GetInput brings the typed text
 * back, keeping it as read in m_read and as cleaned in m_buffer. It reports a refused amount
 * through the flag that TakeAmountError hands out and lowers, while SetExitCode reduces an event
 * to a navigation code.
 */
#include "register/grid_field.h"

#include "platform/system_errors.h"
#include "store/diagnostic_log.h"
#include "values/money.h"

namespace tallyfold {

// The index counts across the whole grid, not within a row: control 1139 has index 9, the third
// field of the second row.
GridField::GridField(GridView& grid, std::int32_t controlId, std::int32_t kind,
                     platform::SystemErrors* errors)
    : m_grid(&grid), m_errors(errors), m_id(controlId), m_index(controlId - GridBaseId),
      m_kind(kind) {}

void GridField::SetText(std::string_view text) {
  m_buffer.assign(text);
  if ((m_kind == AmountKind && !m_buffer.empty()) || m_kind == BalanceKind) {
    money::AddThousandsSeparators(m_buffer);
  }
  m_grid->SetText(m_index, m_buffer);
}

void GridField::ShowText(std::string_view text) {
  m_buffer.assign(text);
  m_grid->SetText(m_index, m_buffer);
}

void GridField::Clear() { SetText({}); }

void GridField::GetInput(std::string& text) {
  // One character more than is read tells a text that does not fit from one that does.
  m_read = m_grid->GetText(m_index, FieldTextChars + 1);
  const bool tooLong = m_read.size() > static_cast<std::size_t>(FieldTextChars);
  if (tooLong) m_read.resize(FieldTextChars);
  m_buffer = m_read;
  // Each read starts with the flag down, so it speaks for the latest text only. The checks stop at
  // the first failure, so an overlong amount stays in m_buffer uncleaned.
  m_amountError = 0;
  // An amount is never cut before it is checked: what was left off could change its value.
  if (m_kind == AmountKind && (tooLong || money::HasBadRegisterChars(m_buffer) ||
                               money::NormalizeRegisterAmount(m_buffer))) {
    m_amountError = 1;
  }
  text = m_buffer;
}

bool GridField::TakeAmountError() {
  const bool wasSet = m_amountError != 0;
  m_amountError = 0;
  return wasSet;
}

void GridField::SetFocusToField() {
  // Clearing first makes the code logged below belong to this attempt, not to an earlier failed
  // call.
  if (m_errors != nullptr) m_errors->ClearLastError();
  if (!m_grid->SetFocus(m_index)) {
    const int error = m_errors != nullptr ? static_cast<int>(m_errors->LastErrorCode()) : 0;
    WriteLog("EditWindw::SetFocusToField: FOCUS NOT SET  retHWND %i  error %i IsWindow %i", 0,
             error, m_grid->IsControl(m_index) ? 1 : 0);
  }
}

void GridField::SelectAll() { m_grid->SetSelection(m_index, 0, -1); }

std::int32_t GridField::SetExitCode(const GridEvent& event) {
  m_exitCode = FieldExitNone;
  // A click wins over whatever keyCode the event carries. Keys not listed below, such as
  // KeyCutOrPaste, leave FieldExitNone.
  if (event.buttonCode == ButtonClick) {
    m_exitCode = FieldExitClick;
  } else if (event.type == KeyEvent) {
    switch (event.keyCode) {
      case KeyTab: m_exitCode = FieldExitTab; break;
      case KeyEnter: m_exitCode = FieldExitEnter; break;
      case KeyLineUp: m_exitCode = FieldExitLineUp; break;
      case KeyLineDown: m_exitCode = FieldExitLineDown; break;
      case KeyPageDown: m_exitCode = FieldExitPageDown; break;
      case KeyPageUp: m_exitCode = FieldExitPageUp; break;
      case KeyBackTab: m_exitCode = FieldExitBackTab; break;
      case KeyFirstRecord: m_exitCode = FieldExitFirstRecord; break;
      case KeyLastRecord: m_exitCode = FieldExitLastRecord; break;
      default: break;
    }
  }
  return m_exitCode;
}

}  // namespace tallyfold

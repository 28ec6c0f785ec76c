// One field of the register grid: wraps one edit control of the GridView, fills it from the
// record's values, reads the typed text back and turns an event into a navigation code.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "register/grid_event.h"
#include "ports/grid_view.h"

namespace tallyfold {

namespace platform {
class SystemErrors;
}

// What a field holds: plain text (R, Date, Num), the description, an amount, a balance.
enum FieldKind : std::int32_t {
  TextKind = 0,
  DescriptionKind = 1,
  AmountKind = 2,
  BalanceKind = 3,
};

inline constexpr int GridFieldCount = 7;
inline constexpr int GridBaseId = 1130;
// The longest text read from a field.
inline constexpr int FieldTextChars = 88;

// Field exit codes for an event.
enum FieldExit : std::int32_t {
  FieldExitNone = 0,
  FieldExitTab = 1,
  FieldExitEnter = 2,
  FieldExitLineUp = 3,
  FieldExitLineDown = 4,
  FieldExitBackTab = 5,
  FieldExitPageDown = 6,
  FieldExitPageUp = 7,
  FieldExitFirstRecord = 8,
  FieldExitLastRecord = 9,
  FieldExitClick = 10,
};

class GridField {
 public:
  // errors, when given, supplies the system error code for the log when a field cannot take
  // the keyboard focus.
  GridField(GridView& grid, std::int32_t controlId, std::int32_t kind,
            platform::SystemErrors* errors = nullptr);

  // Amount fields get thousands separators when not empty, balance fields always.
  void SetText(std::string_view text);
  // A text already in its display form (separators included).
  void ShowText(std::string_view text);
  void Clear();
  // Reads the control (at most 88 characters). An amount field is checked and cleaned down
  // to digits and '.'; a text it cannot take, or one longer than 88 characters, sets the
  // amount-error flag.
  void GetInput(std::string& text);
  bool TakeAmountError();
  // The control's text exactly as the last GetInput read it, before any cleaning.
  const std::string& ReadText() const { return m_read; }

  void SetFocusToField();
  void SelectAll();
  std::int32_t SetExitCode(const GridEvent& event);

  std::int32_t id() const { return m_id; }
  int index() const { return m_index; }
  std::int32_t kind() const { return m_kind; }
  std::int32_t exitCode() const { return m_exitCode; }
  const std::string& buffer() const { return m_buffer; }

 private:
  GridView* m_grid;
  platform::SystemErrors* m_errors;
  std::int32_t m_id;
  int m_index;
  std::int32_t m_kind;
  std::string m_buffer;
  std::string m_read;
  std::int32_t m_exitCode = FieldExitNone;
  std::int32_t m_amountError = 0;
};

}  // namespace tallyfold

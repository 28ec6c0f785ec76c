// One row of the register grid: seven fields over one record. Fills the row from the record,
// commits the typed row back into it (checking the mark, the date and the amounts), and turns
// a key in the focused field into a row-level request for the register.
// grid_row.cpp fills the row, checks its date and turns the events; grid_row_commit.cpp
// commits the row and an amount field being left.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ledger/transaction_list.h"
#include "ledger/transaction_record.h"
#include "register/grid_field.h"
#include "register/grid_event.h"
#include "ports/alerts.h"
#include "ports/grid_view.h"

namespace tallyfold {

class DateConverter;
class DescriptionIndex;
struct AccountState;
struct TransactionNode;

namespace platform {
class SystemErrors;
}

inline constexpr const char* MarkErrorMessage = "You can only type the letter \"R\" in this field.";
inline constexpr const char* MarkErrorCaption = "Entry Error";
inline constexpr const char* DateLocationMessage = "You must have the cursor in the date field.";
inline constexpr const char* DateLocationCaption = "Incorrect Location";

// What the register needs from the rest of the program.
struct RegisterHooks {
  std::function<void()> closeFindDialog;            // a message must not hide behind Find
  std::function<void()> updateTitleWithoutAccount;  // the register was closed
  // The account was closed (to open or create another, or deleted): what shows its figures
  // goes with it.
  std::function<void()> accountClosed;
  // The account was loaded again after another program changed its file: the title and
  // whatever shows its figures follow.
  std::function<void()> accountReloaded;
  platform::SystemErrors* systemErrors = nullptr;   // for the log when a field refuses the focus
};

// What the rows share with the register controller.
struct RegisterContext {
  GridView& grid;
  Alerts& alerts;
  DateConverter& dates;
  AccountState& account;
  RegisterHooks hooks;
  // The focused row shows the list's last record and the row below shows none.
  bool onLastRecord = false;
  // The type of the event being handled; 0 while a command checks the rows.
  std::int32_t eventType = 0;
  // Records hold changes the file has not taken yet (a commit wrote them, or a save failed):
  // finding an empty date must not make the register forget them.
  bool savePending = false;
  // The history quick entry completes from; told of every change a row makes to a record.
  DescriptionIndex* descriptions = nullptr;

  void CloseFindDialog() const {
    if (hooks.closeFindDialog) hooks.closeFindDialog();
  }
};

// Date states of a row.
enum DateState : std::int32_t { DateInvalid = 0, DateValid = 1, DateEmpty = 2 };

// Row exit codes for the register.
enum RowExit : std::int32_t {
  RowExitNone = 0,
  RowExitDown = 1,
  RowExitUp = 2,
  RowExitUpToLastField = 3,  // Shift+Tab from the first field: the row above, its last field
  RowExitPageDown = 4,
  RowExitPageUp = 5,
  RowExitFirstRecord = 6,
  RowExitLastRecord = 7,
  RowExitDateLeft = 8,
  RowExitNextField = 9,
  RowExitAmountError = 11,
};

class GridRow {
 public:
  GridRow(RegisterContext& context, std::int32_t firstId);

  void ShowRecord(const TransactionRecord& record);
  void ShowBalance(double balance);
  void ClearRow();
  // Commits the row into the record: 0 on success, 1 after the user has been told what is
  // wrong. A record that ends up different marks the account as needing a save.
  int GetInput(TransactionRecord& record);
  // The list's balances after the record this row shows was written in place.
  BalanceStatus UpdateBalancesAfterEdit(const TransactionRecord& record);
  void NoteRecordWritten(const TransactionRecord& record);
  // R, Num, Description, Payment and Deposit are all empty (the date is not looked at).
  bool IsRecordEmpty();
  void CheckDate();
  void ValidateDate();
  // Insert Date: today's date into the date field.
  void InsertTodaysDate();
  void SetRecordFocus(int field);
  void ResetFocusField() { m_focusedField = 1; }
  std::int32_t HandleEvent(const GridEvent& event);
  bool TakeError();
  // The last commit or amount field left was refused because of the balance limit: the
  // change cannot be saved until it is put back or made smaller.
  bool BalanceRefused() const { return m_balanceRefused; }

  std::int32_t dateState() const { return m_dateState; }
  void SetDateState(std::int32_t state) { m_dateState = state; }
  std::int32_t exitCode() const { return m_exitCode; }
  std::int32_t focusedField() const { return m_focusedField; }
  void SetFocusField(std::int32_t field);
  std::int32_t fieldAtEvent() const { return m_fieldAtEvent; }
  int row() const { return m_row; }
  std::int32_t firstId() const { return m_firstId; }
  double rowPayment() const { return m_rowPayment; }
  double rowDeposit() const { return m_rowDeposit; }
  GridField& Field(int field) { return m_Fields[static_cast<std::size_t>(field)]; }

 private:
  int Commit(TransactionRecord& record);
  // Reads an amount field; false when its text is not an acceptable amount. An amount the
  // record already holds is taken as it is while its text is unchanged, even beyond the
  // limit for typed amounts (an opening balance can be larger) or with a fraction of a cent.
  bool ReadAmountField(int field, double held, double& value);
  // Every field but the balance shows what ShowRecord put there: nothing was typed into the
  // row, so committing it must leave its record exactly as it is.
  bool ShowsRecordUnchanged() const;
  void ShowAmountError();
  TransactionRecord* FocusedRecord() const;
  std::int32_t AmountFieldExit(int field, std::int32_t e);
  // The record's mark or amounts differ from what the row showed: committing it changes the
  // balances. A row that leaves them as they were is never refused on the balance limit, so
  // an account whose balances are already beyond it can still be moved about in and closed.
  bool ChangesBalances(const TransactionRecord& record) const;
  std::int32_t Navigate(std::int32_t e, std::int32_t forTabOrEnter);
  // The row-level request for a field exit that leaves the row (a line or a page up or
  // down, the first or the last record); RowExitNone for any other exit.
  static std::int32_t RowMoveFor(std::int32_t fieldExit);

  RegisterContext& m_context;
  std::int32_t m_firstId;
  int m_row;
  std::int32_t m_dateState = DateInvalid;
  std::int32_t m_exitCode = RowExitNone;
  double m_rowPayment = 0.0;
  double m_rowDeposit = 0.0;
  std::int32_t m_focusedField = 1;
  std::int32_t m_fieldAtEvent = 1;
  std::vector<GridField> m_Fields;
  std::int32_t m_errorFlag = 0;
  // What ShowRecord put into the row: its texts, and what the balances are made of.
  bool m_showsRecord = false;
  std::array<std::string, GridFieldCount> m_shownTexts{};
  char m_shownMark = '\0';
  double m_shownPayment = 0.0;
  double m_shownDeposit = 0.0;
  bool m_balanceRefused = false;
};

}  // namespace tallyfold

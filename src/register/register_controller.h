// The register grid's controller: which record each of the 19 rows shows, which row and field
// have the focus, and what every key, click, wheel notch, scroll-bar request and Insert Date
// does: commit the row being left, save the account when it changed, move the focus, scroll,
// add the blank new transaction below the last one and drop it again when it is left empty.
//
// Its parts: register_controller.cpp dispatches the events and holds the focus, the row
// checks, the blank last record, the commit and the save, the scroll bar and the selection;
// register_clicks.cpp the clicks; register_moves.cpp the moves from the keyboard;
// register_commands.cpp the checks before commands. The filling of the rows is a RowFiller
// (register/row_filler.h), quick entry a QuickEntry (register/quick_entry.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ledger/transaction_list.h"
#include "register/description_index.h"
#include "register/grid_row.h"
#include "register/grid_field.h"
#include "register/grid_event.h"
#include "register/outside_reload.h"
#include "register/quick_entry.h"
#include "register/row_filler.h"
#include "ports/alerts.h"
#include "ports/grid_view.h"

namespace tallyfold {

class DataFile;
class DateConverter;
struct AccountState;

// Control ids of the balance boxes below the grid.
inline constexpr std::int32_t OpeningBalanceBoxId = 1263;
inline constexpr std::int32_t EndingBalanceBoxId = 1264;

class RegisterController {
 public:
  RegisterController(GridView& grid, Alerts& alerts, DateConverter& dates, AccountState& account,
                     DataFile& dataFile, RegisterHooks hooks);
  RegisterController(const RegisterController&) = delete;
  RegisterController& operator=(const RegisterController&) = delete;

  // One event from the grid, the scroll bar or the menu. For a click, non-zero lets the edit
  // control handle it; for the thumb, non-zero lets the main window scroll.
  int HandleEvent(GridEvent& event);

  // Grid display.
  void FillRows(TransactionNode* node);
  void ShowBalances(TransactionNode* node);
  void ShowFooterBalances();
  void ClearAll();

  // Focus. -1 keeps the current row or the row's own field.
  void SetFocusToRecordAndField(int focusRecord, int focusField, int onRectifiedField,
                                int iChangeFocus);
  // The same without moving the keyboard focus.
  void PlaceFocus(int row, int field);
  void ResetAllFocusFields(int row);

  // Row checks.
  int RowDateState(int row);
  int ValidateRowDate(int row);
  bool ValidateAllRows();
  void ResetFocusedDateState();
  bool TakeFocusedError();

  // The blank last record.
  bool CheckBlankLastRecord();
  bool RemoveBlankLastRecord();

  // Checks before commands; true lets the command run.
  bool CheckForErrors();
  bool CheckBeforeCommand();
  bool CheckForErrorBeforeFind();
  void RefreshRegister(bool withFocus);
  void CloseRegister();

  // Quick entry. A character typed into the Date or the Num field of the focused row: true
  // when it was one of the keys that step the date or the number (the field then shows the
  // result, or the key beeped), false when the field takes it as typed.
  bool QuickKey(int index, char key);
  // After a character went into the Description field at its end: the field is completed to
  // the most recently dated earlier description that begins with it, the rest selected.
  void CompleteDescription(int index);
  // The account's history of descriptions and check numbers, built from the list the first
  // time quick entry needs it (not as an account opens) and kept current by every commit,
  // removed blank record and closing. Whatever else changes the records tells it: ForgetRecord
  // before a record leaves the list (deleting a transaction), RecordsChanged after the list
  // took what an undo, a redo, an import or a reload changed.
  DescriptionIndex& Descriptions() { return m_quickEntry.Descriptions(); }
  void ForgetRecord(const TransactionRecord& record);
  void RecordsChanged(const std::vector<TransactionRecord>& leaving,
                      const std::vector<TransactionRecord>& joining);
  // The records of these nodes joined the list (an import).
  void RecordsJoined(const std::vector<TransactionNode*>& nodes);
  // After an import saved the records of these nodes: typing completes to them, and the
  // register shows the first of them that the view shows, with the focus in its date (the end
  // of the view when it shows none).
  void ShowImported(const std::vector<TransactionNode*>& added);
  void RebuildDescriptionIndex();

  // Scroll bar.
  void UpdateScrollRange();
  void UpdateScrollPosition();

  // The focused field's selection and text (Find).
  void SelectRange(int start, int end);
  bool GetSelection(int& start, int& end);
  bool GetSelectedText(int& start, int& end, std::string& text);
  std::string GetFieldText();
  int SelectionEnd();

  // After a save made outside the register (an undo): the rows know whether changes wait.
  void SyncSavePending();
  // After a save that found the account changed by another program
  // (AccountState::changedOutside): the account is loaded again and the row that was being
  // typed put back (register/outside_reload.h). Every save outside the register calls it
  // next; the register's own events and checks call it as they end. True when it reloaded.
  bool ReloadIfChangedOutside();
  void AccountReloaded();

  int focusedRow() const { return m_focusedRow; }
  int focusedField() const { return m_focusedField; }
  // The last row that shows a record; -1 while none does.
  int lastShownRow() const { return m_lastShownRow; }
  // View > Show Scheduled Ahead: where the rows below the end of the view come from (none:
  // empty rows), and the rows they took at the last fill.
  void SetAheadSource(std::function<std::vector<AheadRow>()> source) {
    m_filler.aheadSource = std::move(source);
  }
  int aheadFirstRow() const { return m_filler.aheadFirstRow(); }
  int aheadRowCount() const { return m_filler.aheadRowCount(); }
  const AheadRow* aheadRowAt(int row) const { return m_filler.aheadRowAt(row); }
  bool onLastRecord() const { return m_context.onLastRecord; }
  int scrollMaximum() const { return m_scrollMaximum; }
  // The last save the register tried did not reach the file, or the last check refused a
  // change because of the balance limit (its message has been shown): either way the
  // changes cannot be saved as they are.
  bool LastSaveFailed() const { return m_lastSaveFailed; }
  // The last thumb position the main window acted on.
  int& lastThumbPosition() { return m_lastThumbPosition; }
  GridRow& Row(int row) { return m_rows[static_cast<std::size_t>(row)]; }
  GridField& OpeningBalanceBox() { return m_openingBox; }
  GridField& EndingBalanceBox() { return m_endingBox; }

 private:
  static constexpr int LastRow = GridRows - 1;  // 18, also the rows of one page
  static constexpr int PageRows = GridRows - 1;
  static constexpr int BalanceBoxRow = GridRows;
  static constexpr int GridControlCount = GridRows * GridFieldCount + 2;

  // Around each of the register's events and checks: a save that found the account changed
  // outside is followed by the reload once the event is done with the list it had.
  class EntryScope {
   public:
    explicit EntryScope(RegisterController& reg) : m_reg(reg) { ++m_reg.m_entryDepth; }
    ~EntryScope() {
      if (--m_reg.m_entryDepth == 0) m_reg.ReloadIfChangedOutside();
    }
    EntryScope(const EntryScope&) = delete;
    EntryScope& operator=(const EntryScope&) = delete;

   private:
    RegisterController& m_reg;
  };

  TransactionList& List() const;
  TransactionNode* RowNode(int row) const;
  GridRow& Focused() { return Row(m_focusedRow); }
  bool InCurrentView() const;
  bool ComputeOnLastRecord() const;

  // Commits the focused row into its record; on an error the focus goes back to the row.
  bool CommitFocusedRow();
  // After a commit: the balances are recomputed, and false when the row's change was refused
  // on the balance limit. Balances already beyond it do not hold up a row left unchanged.
  bool BalancesAccepted();
  void ShowFocusedRecord();
  // 0 when the focused record has just been hidden by its R mark, so the next record takes
  // its row; otherwise 1.
  int Moved() const;
  void SaveFocusedRow();
  void Save();
  void Refill();
  // Drops the blank new record shown in the focused row.
  void RemoveBlankRow();
  // Removes the list's last record, the one a row showed as the blank new record.
  void DropTail();
  int FocusedIndex();
  int HandleKey(GridEvent& event);

  // register_clicks.cpp
  int HandleClick(GridEvent& event, bool& goOnAsKey);
  bool IsClickTargetValid(GridEvent& event);

  // register_moves.cpp. Each is false when the focused row could not be committed (the event
  // then returns 0).
  bool LineDown(const GridEvent& event);
  bool LineUp(int toField);
  bool PageDown();
  bool PageUp();
  bool FirstRecord();
  bool LastRecord();
  bool DateLeft();
  bool NextField();

  // Leaving the Description field of a row without amounts with an earlier description: the
  // amount it was last entered with goes into the same column, as if typed.
  void FillAmountFromHistory(const GridEvent& event);

  RegisterContext m_context;
  DataFile& m_dataFile;
  std::vector<GridRow> m_rows;
  GridField m_endingBox;
  GridField m_openingBox;
  RowFiller m_filler;
  QuickEntry m_quickEntry;
  int m_focusedRow = 0;
  int m_focusedField = 1;
  int m_result = 1;
  int m_lastShownRow = -1;
  int m_lastThumbPosition = 0;
  int m_scrollMaximum = -1;
  bool m_lastSaveFailed = false;
  // The row being typed when a save found the account changed outside, until the reload.
  std::optional<TypedRow> m_typedRow;
  bool m_typedRowTaken = false;
  // The register's events and checks under way; the outermost reloads as it ends.
  int m_entryDepth = 0;
};

}  // namespace tallyfold

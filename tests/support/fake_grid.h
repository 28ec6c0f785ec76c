// A GridView that behaves like the register's 135 edit controls (text, keyboard focus,
// selection, the R field's capitals and one-letter limit) and a register session on top of
// it: an account opened from a real file, and the keys, clicks, wheel notches and thumb
// moves a person makes, sent exactly as the grid's edit procedure and the main window do.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "register/register_controller.h"
#include "register/wheel_accumulator.h"
#include "store/account_file.h"
#include "store/data_file.h"
#include "support/fake_alerts.h"
#include "support/test_files.h"
#include "values/dates.h"

namespace tallyfold::testing {

class FakeGrid final : public GridView {
 public:
  static constexpr int ControlCount = 135;

  std::string GetText(int index, int maxChars) override;
  void SetText(int index, const std::string& text) override;
  // Moving the focus removes the old control's selection, as the grid procedure does on
  // WM_KILLFOCUS.
  bool SetFocus(int index) override;
  int FocusedIndex() override { return focused; }
  void SetSelection(int index, int start, int end) override;
  void GetSelection(int index, int& start, int& end) override;
  bool IsControl(int index) override { return index >= 0 && index < ControlCount; }
  void SetScrollRange(int minimum, int maximum, bool redraw) override;
  void SetScrollPosition(int position, bool redraw) override;
  void Beep() override { ++beeps; }

  // Keys typed into a control: they replace its selection, or go in at the caret. The R
  // field shows capitals and takes one letter.
  void Typed(int index, const std::string& text);
  // Backspace over the selection (or the character before the caret).
  void Backspace(int index);
  // The control handles a click itself: focus, and the caret after the text.
  void ClickedInto(int index);

  const std::string& Text(int index) const { return Control(index).text; }
  bool WholeTextSelected(int index) const;

  int focused = -1;
  bool refuseFocus = false;  // SetFocus fails (a control that is gone)
  int scrollMinimum = 0;
  int scrollMaximum = 0;
  int scrollPosition = 0;
  int beeps = 0;

 private:
  struct EditControl {
    std::string text;
    int selStart = 0;
    int selEnd = 0;
  };
  EditControl& Control(int index);
  const EditControl& Control(int index) const;

  std::array<EditControl, ControlCount> m_controls{};
  EditControl m_nowhere{};
};

// A person at the register of one open account.
class RegisterSession {
 public:
  RegisterSession();
  ~RegisterSession();
  RegisterSession(const RegisterSession&) = delete;
  RegisterSession& operator=(const RegisterSession&) = delete;

  // Opens an account holding these records, as opening an account file does: the register
  // shows its end with the focus in the last record's date.
  void Open(const std::vector<TransactionRecord>& records, ViewFilter view = ViewFilter::Current);

  // Keyboard and mouse, as the grid's edit procedure passes them on.
  void Type(const std::string& text);
  void Erase();  // Backspace over the focused field's whole text
  // Characters one by one as the grid's edit procedure takes them: the date and number keys,
  // and the description completed after each character.
  void Keys(const std::string& text);
  // Backspace: the selection, or the character before the caret.
  void Backspace();
  // The Right arrow at the end of a selection: the caret goes to the end.
  void Right();
  int Tab();
  int Enter();
  int Up();
  int Down();
  int PageUp();
  int PageDown();
  int ShiftTab();
  int CtrlHome();
  int CtrlEnd();
  // Returns what HandleEvent returned, or -1 when the edit procedure ignored the click.
  int Click(int row, int field);
  void Wheel(int delta);
  void InsertDate();
  // The thumb of the scroll bar released at a position, as the main window handles it.
  void Thumb(int position);
  // Find placing the focus without moving the keyboard focus, then giving it back.
  void FindPlaces(int row, int field);

  // What the person sees and what was kept.
  std::array<std::string, 7> Row(int row) const;
  std::string Cell(int row, int field) const;
  std::string OpeningBox() const { return grid.Text(133); }
  std::string EndingBox() const { return grid.Text(134); }
  int FocusedRow() const { return grid.focused < 0 ? -1 : grid.focused / 7; }
  int FocusedField() const { return grid.focused < 0 ? -1 : grid.focused % 7; }
  std::vector<TransactionRecord> Records() const;
  std::vector<std::string> Descriptions() const;
  std::vector<TransactionRecord> SavedRecords() const;
  std::vector<std::string> SavedDescriptions() const;
  const std::vector<Alert>& Boxes() const { return alerts.shown; }
  std::vector<std::string> BoxTexts() const;
  int TopIndex() const { return account.list.topIndex; }
  bool NeedsSaving() const { return account.unsavedChanges; }

  FakeGrid grid;
  FakeAlerts alerts;
  FixedClock clock{2013, 12, 15};
  DateConverter dates{clock, alerts};
  TempFolder folder;
  FaultyFileSystem files{platform::SystemFileSystem()};
  DataFile dataFile{files, alerts};
  AccountState account;
  int findDialogCloses = 0;
  std::unique_ptr<RegisterController> reg;
  WheelAccumulator wheel{3};
  std::string path;

 private:
  int Key(int keyCode, int fromScroll = 0);
};

// Records of a household account: one a day from 1 January 2013, numbered checks of
// 10.00, 11.00, ... described "Check 1", "Check 2", ...
std::vector<TransactionRecord> Checks(int count);

}  // namespace tallyfold::testing

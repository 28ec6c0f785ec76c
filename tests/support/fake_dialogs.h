// Dialogs for tests: a fake dialog that keeps what a controller did to it, and a runner that
// plays a person's part from a script (type into a box, pick a list item, press a button).
#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "ports/dialog_context.h"

namespace tallyfold::testing {

class FakeDialogContext final : public DialogContext {
 public:
  std::string GetItemText(int id, int maxChars) override;
  void SetItemText(int id, const std::string& text) override { texts[id] = text; }
  void EnableItem(int id, bool enable) override { enabled[id] = enable; }
  void CheckItem(int id, bool isChecked) override { checked[id] = isChecked; }
  void CheckRadio(int firstId, int lastId, int checkedId) override;
  void FocusItem(int id) override { focus = id; }
  void EndDialog(int value) override {
    ended = true;
    result = value;
  }
  AlertOwner AsOwner() override { return AlertOwner::Window(this); }
  void LimitText(int id, int maxChars) override { limits[id] = maxChars; }
  void SetTitle(const std::string& text) override { title = text; }
  void AddListItem(int id, const std::string& text) override { lists[id].push_back(text); }
  void SetListSelection(int id, int index) override { selections[id] = index; }
  int GetListSelection(int id) override;

  std::map<int, std::string> texts;
  std::map<int, bool> enabled;
  std::map<int, bool> checked;
  std::map<int, int> limits;
  std::map<int, std::vector<std::string>> lists;
  std::map<int, int> selections;
  std::string title;
  int focus = 0;
  bool ended = false;
  int result = 0;
};

// One person's action in a dialog.
struct DialogStep {
  // Enter presses what the dialog manager would: the focused push button, or else the
  // template's default push button.
  enum Kind { Type, Select, Press, DoubleClick, Enter } kind;
  int id;
  std::string text;  // for Type
  int index = 0;     // for Select and DoubleClick
};

inline DialogStep TypeInto(int id, std::string text) { return {DialogStep::Type, id, std::move(text)}; }
inline DialogStep SelectItem(int id, int index) { return {DialogStep::Select, id, {}, index}; }
inline DialogStep PressButton(int id) { return {DialogStep::Press, id, {}}; }
inline DialogStep PressEnter() { return {DialogStep::Enter, 0, {}}; }

// What one run of a dialog showed and how it ended.
struct DialogRun {
  int templateIndex = -1;
  FakeDialogContext dialog;  // the state when it ended
  std::map<int, std::string> textsWhenOpened;
  int focusWhenOpened = 0;  // 0: the dialog's first tab stop
  std::string titleWhenOpened;
  int result = 0;
};

class ScriptedDialogRunner final : public DialogRunner {
 public:
  // The steps for the next dialog that opens; a dialog without a script is cancelled (2).
  void Next(std::vector<DialogStep> steps) { m_scripts.push_back(std::move(steps)); }
  int RunModal(DialogController& controller) override;

  std::vector<DialogRun> runs;

 private:
  std::deque<std::vector<DialogStep>> m_scripts;
};

}  // namespace tallyfold::testing

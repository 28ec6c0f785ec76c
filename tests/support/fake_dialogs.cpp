/*
 * Plays a scripted person against a dialog controller and keeps a record of the run. RunModal lets
 * the controller fill a new fake dialog, copies its opening state, then turns the steps of the
 * oldest queued script into stored texts, selections and button commands. The controller reads
 * those values back through the same context and ends the dialog through it, which stops the
 * script. Each run takes one script, so scripts must be queued in the order the dialogs open.
 */
#include "support/fake_dialogs.h"

#include "dialogs/dialog_templates.h"

namespace tallyfold::testing {

std::string FakeDialogContext::GetItemText(int id, int maxChars) {
  const auto found = texts.find(id);
  if (found == texts.end()) return {};
  // A negative limit gives an empty text; a limit of 3 on "abcde" gives "abc".
  return found->second.substr(0, static_cast<std::size_t>(maxChars < 0 ? 0 : maxChars));
}

void FakeDialogContext::CheckRadio(int firstId, int lastId, int checkedId) {
  // Ids outside the range keep their state, and a checkedId outside it leaves the whole group
  // clear.
  for (int id = firstId; id <= lastId; ++id) checked[id] = id == checkedId;
}

int FakeDialogContext::GetListSelection(int id) {
  const auto found = selections.find(id);
  return found == selections.end() ? -1 : found->second;
}

namespace {

// The id Enter presses in a dialog of this template with the focus on focusedId.
int EnterTarget(int templateIndex, int focusedId) {
  int defaultId = 0;
  for (const DialogItemEntry& item : DialogTemplateTable(templateIndex).items) {
    const bool isButton = item.className == u"BUTTON" || item.className == u"button";
    const std::uint32_t type = item.style & 0xF;
    if (!isButton || (type != 0 && type != 1)) continue;  // push buttons only
    // The focused push button wins at once, even when a default button came earlier in the
    // template.
    if (item.id == focusedId) return focusedId;
    if (type == 1) defaultId = item.id;
  }
  // Still 0 when the template has no default push button; the caller then sends no command.
  return defaultId;
}

}  // namespace

int ScriptedDialogRunner::RunModal(DialogController& controller) {
  DialogRun run;
  run.templateIndex = controller.TemplateIndex();
  FakeDialogContext& dialog = run.dialog;
  controller.OnInitDialog(dialog);
  run.textsWhenOpened = dialog.texts;
  run.focusWhenOpened = dialog.focus;
  run.titleWhenOpened = dialog.title;

  std::vector<DialogStep> steps;
  if (!m_scripts.empty()) {
    steps = std::move(m_scripts.front());
    m_scripts.pop_front();
  }
  for (const DialogStep& step : steps) {
    if (dialog.ended) break;
    switch (step.kind) {
      case DialogStep::Type: {
        // A box with a limit takes only that many characters, as the edit control does.
        std::string text = step.text;
        const auto limit = dialog.limits.find(step.id);
        if (limit != dialog.limits.end() && static_cast<int>(text.size()) > limit->second) {
          text.resize(static_cast<std::size_t>(limit->second));
        }
        dialog.texts[step.id] = text;
        break;
      }
      case DialogStep::Select:
        // The selection is stored before the notification, so a controller that asks for it while
        // handling the command gets the new one.
        dialog.selections[step.id] = step.index;
        controller.OnDialogCommand(dialog, step.id, NotifyListSelChange);
        break;
      case DialogStep::DoubleClick:
        dialog.selections[step.id] = step.index;
        controller.OnDialogCommand(dialog, step.id, NotifyListDoubleClick);
        break;
      case DialogStep::Press:
        controller.OnDialogCommand(dialog, step.id, NotifyClicked);
        break;
      case DialogStep::Enter: {
        const int target = EnterTarget(run.templateIndex, dialog.focus);
        if (target != 0) controller.OnDialogCommand(dialog, target, NotifyClicked);
        break;
      }
    }
  }
  // Whoever is left with an open dialog closes it with Escape.
  if (!dialog.ended) controller.OnDialogCommand(dialog, 2, NotifyClicked);
  // A controller may keep the dialog open on command 2, so it is ended here by force with result
  // 2.
  if (!dialog.ended) dialog.EndDialog(2);
  run.result = dialog.result;
  // Copied out first, because run is moved into the list and dialog refers to a part of it.
  const int result = run.result;
  runs.push_back(std::move(run));
  return result;
}

}  // namespace tallyfold::testing

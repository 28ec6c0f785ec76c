/*
 * Runs the modal boxes through which a password is typed, and the Retry/Quit box for a wrong one.
 * The text goes from the edit box through ReadPasswordBox into a fixed buffer owned by the caller,
 * and the temporary string is wiped on the way. On OK, the callback given to EndOnOkOrCancel
 * decides whether the dialog may close: the entry box refuses an empty password, while the prompt
 * accepts it and leaves the judgement to its caller.
 */
#include "features/password_dialogs.h"

#include <cstring>
#include <stdexcept>
#include <string>

#include "dialogs/ok_cancel.h"
#include "platform/crypto.h"
#include "dialogs/dialog_templates.h"

namespace tallyfold::dialogs {
namespace {

bool IsPasswordEntryTemplate(int index) {
  return index == CreatePasswordDialog || index == ConfirmPasswordDialog ||
         index == ConfirmNewPasswordDialog;
}

bool IsPasswordPromptTemplate(int index) {
  return index == PasswordDialog || index == RemovePasswordDialog;
}

// Wipes a string the dialog handed over, whether its characters sit inside the object or on
// the heap, before it is destroyed.
void WipeString(std::string& text) {
  // The wipe comes before clear(), because clear() just sets the length to zero and leaves the
  // characters in memory.
  if (!text.empty()) platform::WipeMemory(text.data(), text.size());
  text.clear();
}

// Reads at most 8 characters of the password box into the buffer, NUL-filled; the length read.
std::size_t ReadPasswordBox(DialogContext& dialog, PasswordBuffer& buffer) {
  std::string typed = dialog.GetItemText(IdPasswordEdit, static_cast<int>(PasswordMaxChars));
  // The length is capped again here, so the copy can't run past the buffer even if more than 8
  // characters come back.
  const std::size_t length = typed.size() < PasswordMaxChars ? typed.size() : PasswordMaxChars;
  // Clearing the whole buffer first provides the terminator and removes the tail of a longer
  // earlier entry: after "abc", bytes 3 to 8 are NUL.
  platform::WipeMemory(buffer, sizeof buffer);
  std::memcpy(buffer, typed.data(), length);
  WipeString(typed);
  return length;
}

}  // namespace

PasswordEntryDialog::PasswordEntryDialog(Alerts& alerts, PasswordBuffer& buffer,
                                         int templateIndex)
    : m_alerts(alerts), m_buffer(buffer), m_templateIndex(templateIndex) {
  if (!IsPasswordEntryTemplate(templateIndex)) {
    throw std::invalid_argument("not a password entry template");
  }
}

bool PasswordEntryDialog::OnInitDialog(DialogContext& dialog) {
  dialog.LimitText(IdPasswordEdit, static_cast<int>(PasswordMaxChars));
  // The scan stops at 8 characters even if no NUL has been met, so it stays inside the buffer.
  std::size_t length = 0;
  while (length < PasswordMaxChars && m_buffer[length] != '\0') ++length;
  if (length > 0) {
    std::string shown(m_buffer, length);
    dialog.SetItemText(IdPasswordEdit, shown);
    WipeString(shown);
  }
  return true;
}

bool PasswordEntryDialog::OnDialogCommand(DialogContext& dialog, int id, int notification) {
  if (notification != NotifyClicked) return false;
  return EndOnOkOrCancel(dialog, id, [&] {
    // By the time an empty entry is refused, the read has already cleared the buffer.
    if (ReadPasswordBox(dialog, m_buffer) == 0) {
      dialog.FocusItem(IdPasswordEdit);
      m_alerts.Inform(PasswordLengthText, PasswordErrorCaption, dialog.AsOwner());
      return false;
    }
    return true;
  });
}

PasswordPromptDialog::PasswordPromptDialog(PasswordBuffer& buffer, int templateIndex)
    : m_buffer(buffer), m_templateIndex(templateIndex) {
  if (!IsPasswordPromptTemplate(templateIndex)) {
    throw std::invalid_argument("not a password prompt template");
  }
}

bool PasswordPromptDialog::OnInitDialog(DialogContext& dialog) {
  dialog.LimitText(IdPasswordEdit, static_cast<int>(PasswordMaxChars));
  return true;
}

bool PasswordPromptDialog::OnDialogCommand(DialogContext& dialog, int id, int notification) {
  if (notification != NotifyClicked) return false;
  return EndOnOkOrCancel(dialog, id, [&] {
    // The length is ignored on purpose: an empty entry also ends the dialog.
    ReadPasswordBox(dialog, m_buffer);
    return true;
  });
}

// The qualifier is needed because the plain name means this class here, not the template index.
int PasswordIncorrectDialog::TemplateIndex() const { return tallyfold::PasswordIncorrectDialog; }

bool PasswordIncorrectDialog::OnInitDialog(DialogContext&) { return true; }

bool PasswordIncorrectDialog::OnDialogCommand(DialogContext& dialog, int id, int notification) {
  if (notification != NotifyClicked) return false;
  // The button's id doubles as the dialog's result.
  if (id == IdRetry || id == IdCancel) {
    dialog.EndDialog(id);
    return true;
  }
  return false;
}

}  // namespace tallyfold::dialogs

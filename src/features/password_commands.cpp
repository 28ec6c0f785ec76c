/*
 * Runs the create, change and remove password commands, each as a loop of modal dialogs followed
 * by an update of the options. The typed texts live in WipedBuffers on the command's stack, which
 * the dialogs fill and View reads. Each command changes the password in m_options first and then
 * calls Save, which writes the options and, if that fails, runs the command's undo and tells the
 * user. The success message comes only after Save returned true.
 */
#include "features/password_commands.h"

#include <cstring>
#include <string_view>
#include <utility>

#include "dialogs/ok_cancel.h"
#include "platform/crypto.h"
#include "dialogs/dialog_templates.h"

namespace tallyfold {
namespace {

using dialogs::PasswordBuffer;

// A password buffer on the command's stack, empty when made and wiped when it goes, on every
// way out of the command.
struct WipedBuffer {
  PasswordBuffer text = {};
  WipedBuffer() = default;
  WipedBuffer(const WipedBuffer&) = delete;
  WipedBuffer& operator=(const WipedBuffer&) = delete;
  ~WipedBuffer() { platform::WipeMemory(text, sizeof text); }
};

// The length is tested before the character, so a password that fills all PasswordMaxChars needs
// no NUL to end it. The view points into the buffer and must not outlive it.
std::string_view View(const PasswordBuffer& buffer) {
  std::size_t length = 0;
  while (length < PasswordMaxChars && buffer[length] != '\0') ++length;
  return {buffer, length};
}

// The two entries are the same text, character for character (case counts).
bool SameText(const PasswordBuffer& a, const PasswordBuffer& b) { return View(a) == View(b); }

// Wipes a string a dialog handed over before it is destroyed.
void WipeString(std::string& text) {
  if (!text.empty()) platform::WipeMemory(text.data(), text.size());
  text.clear();
}

// Fills a box with what the buffer already holds, so a dialog run again after a failed try can
// offer the earlier entries. The temporary copy is wiped as soon as the box has it.
void ShowInBox(DialogContext& dialog, int id, const PasswordBuffer& buffer) {
  const std::string_view text = View(buffer);
  if (text.empty()) return;
  std::string shown(text);
  dialog.SetItemText(id, shown);
  WipeString(shown);
}

// Reads at most 8 characters of a box into the buffer, NUL-filled; the length read.
std::size_t ReadBox(DialogContext& dialog, int id, PasswordBuffer& buffer) {
  std::string typed = dialog.GetItemText(id, static_cast<int>(PasswordMaxChars));
  const std::size_t length = typed.size() < PasswordMaxChars ? typed.size() : PasswordMaxChars;
  // Without this, a shorter entry would keep the tail of a longer one: "abc" over "secret12" would
  // read back as "abcret12".
  platform::WipeMemory(buffer, sizeof buffer);
  std::memcpy(buffer, typed.data(), length);
  WipeString(typed);
  return length;
}

}  // namespace

namespace dialogs {

// The qualified name is the template's constant; unqualified, it would mean this class.
int ChangePasswordDialog::TemplateIndex() const { return tallyfold::ChangePasswordDialog; }

bool ChangePasswordDialog::OnInitDialog(DialogContext& dialog) {
  dialog.LimitText(IdNewPasswordEdit, static_cast<int>(PasswordMaxChars));
  ShowInBox(dialog, IdPasswordEdit, m_old);
  ShowInBox(dialog, IdNewPasswordEdit, m_new);
  return true;
}

bool ChangePasswordDialog::OnDialogCommand(DialogContext& dialog, int id, int notification) {
  if (notification != NotifyClicked) return false;
  return EndOnOkOrCancel(dialog, id, [&] {
    // Both boxes are read before either is checked, so the buffers hold both entries even when one
    // is refused. With both empty, only the old password is reported.
    const std::size_t oldLength = ReadBox(dialog, IdPasswordEdit, m_old);
    const std::size_t newLength = ReadBox(dialog, IdNewPasswordEdit, m_new);
    if (oldLength == 0) {
      dialog.FocusItem(IdPasswordEdit);
      m_alerts.Inform(OldPasswordLengthText, PasswordErrorCaption, dialog.AsOwner());
      return false;
    }
    if (newLength == 0) {
      dialog.FocusItem(IdNewPasswordEdit);
      m_alerts.Inform(NewPasswordLengthText, PasswordErrorCaption, dialog.AsOwner());
      return false;
    }
    return true;
  });
}

}  // namespace dialogs

namespace {

// A wrong password asks Retry or Cancel, a plain box without an icon.
bool AskRetry(Alerts& alerts, const char* text) {
  return alerts.Show({text, PasswordIncorrectCaption, AlertButtons::RetryCancel,
                      AlertIcon::None, AlertOwner::MainWindow()}) == AlertResult::Retry;
}

}  // namespace

PasswordCommands::PasswordCommands(OptionsFile& options, Alerts& alerts, DialogRunner& dialogs,
                                   std::function<std::string()> currentAccountPath)
    : m_options(options),
      m_alerts(alerts),
      m_dialogs(dialogs),
      m_currentAccountPath(std::move(currentAccountPath)) {}

// True means that the id is one of the three commands, not that the password changed: a cancelled
// or failed command returns true as well.
bool PasswordCommands::PasswordCommand(int id) {
  switch (id) {
    case CreatePasswordCommandId: CreatePassword(); return true;
    case ChangePasswordCommandId: ChangePassword(); return true;
    case RemovePasswordCommandId: RemovePassword(); return true;
    default: return false;
  }
}

// Expects the password in m_options to be changed already; undo must put back the state from
// before that change, so that memory does not keep a password state that was not saved.
bool PasswordCommands::Save(const std::function<void()>& undo) {
  // Calling an empty std::function throws, so a missing callback gives an empty path instead.
  const std::string accountPath = m_currentAccountPath ? m_currentAccountPath() : std::string();
  if (m_options.SaveOptions(accountPath)) return true;
  undo();
  m_alerts.Inform(PasswordNotSavedText, PasswordProtectCaption);
  return false;
}

void PasswordCommands::CreatePassword() {
  if (m_options.HasPassword()) {
    m_alerts.Inform(AlreadyHavePasswordText, PasswordProtectCaption);
    return;
  }
  WipedBuffer entered;
  for (;;) {
    dialogs::PasswordEntryDialog first(m_alerts, entered.text, CreatePasswordDialog);
    if (m_dialogs.RunModal(first) != IdOk) return;

    // Made anew in each round, so the second entry starts empty and is wiped before the first
    // dialog returns. Cancelling the confirmation goes back to the first dialog; only cancelling
    // that one ends the command.
    WipedBuffer confirmation;
    dialogs::PasswordEntryDialog again(m_alerts, confirmation.text, ConfirmPasswordDialog);
    if (m_dialogs.RunModal(again) != IdOk) continue;
    if (!SameText(entered.text, confirmation.text)) {
      m_alerts.Inform(PasswordsDoNotMatchText, PasswordIncorrectCaption);
      continue;
    }
    break;
  }
  if (!m_options.SetPassword(View(entered.text))) {
    m_alerts.Inform(PasswordNotSavedText, PasswordProtectCaption);
    return;
  }
  // There was no password when the command began, so clearing it is the whole undo.
  if (!Save([this] { m_options.ClearPassword(); })) return;
  m_alerts.Inform(PasswordSetText, PasswordSetCaption);
}

void PasswordCommands::ChangePassword() {
  if (!m_options.HasPassword()) {
    m_alerts.Inform(NoPasswordToChangeText, PasswordProtectCaption);
    return;
  }
  // Both buffers outlive the loop: a retry hands the same buffers to the next dialog, the new
  // password is stored after the loop, and the old one is needed if Save has to undo.
  WipedBuffer oldPassword;
  WipedBuffer newPassword;
  for (;;) {
    dialogs::ChangePasswordDialog change(m_alerts, oldPassword.text, newPassword.text);
    if (m_dialogs.RunModal(change) != IdOk) return;
    // The old password is checked before the confirmation is asked for, so nobody retypes a new
    // password that would then be refused. Retry reopens the change dialog; Cancel ends the
    // command with nothing changed.
    if (!m_options.VerifyPassword(View(oldPassword.text))) {
      if (!AskRetry(m_alerts, OldPasswordIncorrectText)) return;
      continue;
    }

    WipedBuffer confirmation;
    dialogs::PasswordEntryDialog again(m_alerts, confirmation.text, ConfirmNewPasswordDialog);
    if (m_dialogs.RunModal(again) != IdOk) continue;
    if (!SameText(newPassword.text, confirmation.text)) {
      m_alerts.Inform(PasswordsDoNotMatchText, PasswordIncorrectCaption);
      continue;
    }
    break;
  }
  if (!m_options.SetPassword(View(newPassword.text))) {
    m_alerts.Inform(PasswordNotSavedText, PasswordProtectCaption);
    return;
  }
  // The old password was verified just now, so it can be stored again (with a new salt).
  if (!Save([&] { m_options.SetPassword(View(oldPassword.text)); })) return;
  m_alerts.Inform(NewPasswordSetText, NewPasswordSetCaption);
}

void PasswordCommands::RemovePassword() {
  if (!m_options.HasPassword()) {
    m_alerts.Inform(NoPasswordToRemoveText, PasswordProtectCaption);
    return;
  }
  WipedBuffer typed;
  for (;;) {
    // The buffer is declared outside the loop because the undo below still needs the verified
    // text, so it is emptied here by hand to keep a wrong try out of the next prompt.
    platform::WipeMemory(typed.text, sizeof typed.text);
    dialogs::PasswordPromptDialog prompt(typed.text, RemovePasswordDialog);
    if (m_dialogs.RunModal(prompt) != IdOk) return;
    if (m_options.VerifyPassword(View(typed.text))) break;
    if (!AskRetry(m_alerts, PasswordIncorrectText)) return;
  }
  const AlertResult sure =
      m_alerts.Show({RemovePasswordQuestion, RemovePasswordCaption, AlertButtons::YesNo,
                     AlertIcon::None, AlertOwner::MainWindow()});
  // Any answer but Yes leaves before ClearPassword, so the options are still untouched here.
  if (sure != AlertResult::Yes) return;
  m_options.ClearPassword();
  // The typed password verified just now, so it can be stored again (with a new salt).
  if (!Save([&] { m_options.SetPassword(View(typed.text)); })) return;
  m_alerts.Inform(PasswordRemovedText, RemovePasswordCaption);
}

}  // namespace tallyfold

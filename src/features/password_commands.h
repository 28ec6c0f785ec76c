// The Options > Password Protect commands: Create Password (1035), Change Password (1036) and
// Remove Password (1037). They work on the options record's digest accessors only: a typed
// password lives in fixed buffers on the command's stack, is tested with VerifyPassword (never
// by keeping or comparing it against a stored text) and is wiped before the command returns,
// whichever way it returns.
#pragma once

#include <functional>
#include <string>

#include "features/password_dialogs.h"
#include "store/options.h"
#include "ports/alerts.h"
#include "ports/dialog_context.h"

namespace tallyfold {

inline constexpr int CreatePasswordCommandId = 1035;
inline constexpr int ChangePasswordCommandId = 1036;
inline constexpr int RemovePasswordCommandId = 1037;

inline constexpr const char* PasswordProtectCaption = "Password Protect";
inline constexpr const char* PasswordSetCaption = "Password Set";
inline constexpr const char* NewPasswordSetCaption = "New Password Set";
inline constexpr const char* RemovePasswordCaption = "Remove Password";
inline constexpr const char* PasswordIncorrectCaption = "Password Incorrect";

inline constexpr const char* AlreadyHavePasswordText =
    "You already have a password.\nSelect \"Change Password\" instead.";
inline constexpr const char* NoPasswordToChangeText =
    "You do not have a password.\nSelect \"Create Password\" instead.";
inline constexpr const char* NoPasswordToRemoveText = "You have not created a password.";
inline constexpr const char* PasswordsDoNotMatchText =
    "The two passwords you entered do not match.";
inline constexpr const char* OldPasswordIncorrectText =
    "The old password you entered is not correct.";
inline constexpr const char* PasswordIncorrectText = "The password you entered is not correct.";
inline constexpr const char* PasswordSetText =
    "Your password has been set. If you forget your password,\nyou can reset it by "
    "reinstalling Tallyfold.";
inline constexpr const char* NewPasswordSetText =
    "Your new password has been set. If you forget your password,\nyou can reset it by "
    "reinstalling Tallyfold.";
inline constexpr const char* RemovePasswordQuestion =
    "Are you sure you want to remove password protection?";
inline constexpr const char* PasswordRemovedText = "Password protection has been removed.";
// When the options file could not be written (a write-protected or full drive) the command
// puts the previous password state back and says so instead of announcing success.
inline constexpr const char* PasswordNotSavedText =
    "Tallyfold could not save the password settings. The password was not changed.";

namespace dialogs {

inline constexpr const char* OldPasswordLengthText =
    "Your old password needs to be between 1 to 8 characters long.";
inline constexpr const char* NewPasswordLengthText =
    "Your new password needs to be between 1 to 8 characters long.";

// "Change Password" (template 18): the old password in edit 2300, the new one in 2301.
//
// When it opens, the new box takes at most 8 characters and each box shows its buffer's text
// (what was typed before when the command comes back to it). OK reads at most 8 characters of
// each box into its buffer (NUL-terminated and NUL-filled); an empty old password puts the
// focus in 2300 and an empty new one in 2301, each with its "Password Error" message, and the
// dialog stays open; otherwise the dialog ends with 1. Cancel ends with 2 and leaves the
// buffers as they were. The caller wipes both buffers when it is done.
class ChangePasswordDialog final : public DialogController {
 public:
  ChangePasswordDialog(Alerts& alerts, PasswordBuffer& oldPassword, PasswordBuffer& newPassword)
      : m_alerts(alerts), m_old(oldPassword), m_new(newPassword) {}

  ChangePasswordDialog(const ChangePasswordDialog&) = delete;
  ChangePasswordDialog& operator=(const ChangePasswordDialog&) = delete;

  int TemplateIndex() const override;
  bool OnInitDialog(DialogContext& dialog) override;
  bool OnDialogCommand(DialogContext& dialog, int id, int notification) override;

 private:
  Alerts& m_alerts;
  PasswordBuffer& m_old;
  PasswordBuffer& m_new;
};

}  // namespace dialogs

class PasswordCommands {
 public:
  // currentAccountPath gives the open account's path (or the "new" marker) that SaveOptions
  // remembers when a command writes the options file.
  PasswordCommands(OptionsFile& options, Alerts& alerts, DialogRunner& dialogs,
                   std::function<std::string()> currentAccountPath);

  // 1035 Create, 1036 Change, 1037 Remove; any other id does nothing. True when the id was
  // one of the three.
  bool PasswordCommand(int id);

  void CreatePassword();
  void ChangePassword();
  void RemovePassword();

 private:
  // Writes the options file; when that fails, undo() puts the previous password state back
  // and the user is told. True when the file was written.
  bool Save(const std::function<void()>& undo);

  OptionsFile& m_options;
  Alerts& m_alerts;
  DialogRunner& m_dialogs;
  std::function<std::string()> m_currentAccountPath;
};

}  // namespace tallyfold

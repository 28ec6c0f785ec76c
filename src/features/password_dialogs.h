// The dialogs that take the program's password: the box that takes a new password, the box
// that asks for the password already set, and the Retry/Quit box shown when the start-up
// password is wrong.
//
// A typed password never lives in the controller: the entry dialog reads it straight into a
// fixed buffer the caller owns (and wipes once it has checked or stored it), and wipes the
// copy the dialog handed over. Like the account dialogs these live in tallyfold::dialogs,
// where PasswordIncorrectDialog names the controller rather than the template index.
#pragma once

#include <cstddef>

#include "store/password_digest.h"
#include "ports/alerts.h"
#include "ports/dialog_context.h"

namespace tallyfold::dialogs {

// A password buffer: at most PasswordMaxChars (8) characters and the terminating NUL.
inline constexpr std::size_t PasswordBufferSize = PasswordMaxChars + 1;
using PasswordBuffer = char[PasswordBufferSize];

inline constexpr const char* PasswordLengthText =
    "Your password needs to be between 1 to 8 characters long.";
inline constexpr const char* PasswordErrorCaption = "Password Error";

// The box that takes a new password (edit 2300) with OK and Cancel: Create Password
// (template 13), Confirm Password (14) and Confirm New Password (19). Any other index is a
// programming error (std::invalid_argument).
//
// When it opens, the box takes at most 8 characters and shows the buffer's text (empty unless
// the caller gives back an earlier entry). OK reads at most 8 characters into the buffer: an
// empty entry puts the focus back in the box, says "Your password needs to be between 1 to 8
// characters long." and leaves the dialog open; otherwise the dialog ends with 1 and the
// buffer holds the password, NUL-terminated and NUL-filled. Cancel ends with 2 and leaves the
// buffer as it was. The caller wipes the buffer (platform::WipeMemory) when it is done.
class PasswordEntryDialog final : public DialogController {
 public:
  PasswordEntryDialog(Alerts& alerts, PasswordBuffer& buffer, int templateIndex);

  PasswordEntryDialog(const PasswordEntryDialog&) = delete;
  PasswordEntryDialog& operator=(const PasswordEntryDialog&) = delete;

  int TemplateIndex() const override { return m_templateIndex; }
  bool OnInitDialog(DialogContext& dialog) override;
  bool OnDialogCommand(DialogContext& dialog, int id, int notification) override;

 private:
  Alerts& m_alerts;
  PasswordBuffer& m_buffer;
  int m_templateIndex;
};

// The box that asks for the password already set (edit 2300) with OK and Cancel: the start-up
// "Password" dialog (template 15) and Remove Password (17). Any other index is a programming
// error (std::invalid_argument).
//
// The box opens empty and takes at most 8 characters. OK reads at most 8 characters into the
// buffer (NUL-terminated and NUL-filled) and ends with 1, an empty entry too: the caller checks
// it like any other, and an empty entry never matches a password. Cancel ends with 2. The
// caller wipes the buffer when it is done.
class PasswordPromptDialog final : public DialogController {
 public:
  explicit PasswordPromptDialog(PasswordBuffer& buffer, int templateIndex = 15);

  PasswordPromptDialog(const PasswordPromptDialog&) = delete;
  PasswordPromptDialog& operator=(const PasswordPromptDialog&) = delete;

  int TemplateIndex() const override { return m_templateIndex; }
  bool OnInitDialog(DialogContext& dialog) override;
  bool OnDialogCommand(DialogContext& dialog, int id, int notification) override;

 private:
  PasswordBuffer& m_buffer;
  int m_templateIndex;
};

// "Password Incorrect" (template 16): ends with IdRetry (4) to ask again or 2 (Quit, also
// Esc) to close the program.
class PasswordIncorrectDialog final : public DialogController {
 public:
  int TemplateIndex() const override;
  bool OnInitDialog(DialogContext& dialog) override;
  bool OnDialogCommand(DialogContext& dialog, int id, int notification) override;
};

}  // namespace tallyfold::dialogs

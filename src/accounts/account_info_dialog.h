// The "Checking Account Info" dialog: the seven information fields of the open account. It
// changes the fields in memory only; they reach the information file with the next save.
#pragma once

#include <array>

#include "store/account_info.h"
#include "ports/dialog_context.h"

namespace tallyfold {

class AccountInfoDialog final : public DialogController {
 public:
  explicit AccountInfoDialog(AccountInfoFields& fields) : m_fields(fields) {}
  int TemplateIndex() const override;
  // The information sheet uses the small dialog font and the system's dialog colours.
  int FontKind() const override { return 2; }
  bool WhiteBackground() const override { return false; }
  bool OnInitDialog(DialogContext& dialog) override;
  bool OnDialogCommand(DialogContext& dialog, int id, int notification) override;

 private:
  AccountInfoFields& m_fields;
  // How much of each box OK reads: at least what the box showed when the dialog opened.
  std::array<int, AccountInfoFieldCount> m_readChars{};
};

}  // namespace tallyfold

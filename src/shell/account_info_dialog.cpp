#include "shell/account_info_dialog.h"

#include "shell/dialog_templates.h"

namespace tallyfold {
namespace {
// The fields have no length limit; a dialog box holds at most this much.
constexpr int InfoFieldMaxChars = 30000;
}  // namespace

int AccountInfoDialog::TemplateIndex() const { return AccountInfoDialogIndex; }

bool AccountInfoDialog::OnInitDialog(DialogContext& dialog) {
  for (std::size_t i = 0; i < AccountInfoFieldCount; ++i) {
    dialog.SetItemText(AccountInfoEditIds[i], m_fields[i]);
  }
  return true;  // the first field takes the focus
}

bool AccountInfoDialog::OnDialogCommand(DialogContext& dialog, int id, int) {
  if (id == IdOk) {
    for (std::size_t i = 0; i < AccountInfoFieldCount; ++i) {
      m_fields[i] = dialog.GetItemText(AccountInfoEditIds[i], InfoFieldMaxChars);
    }
    dialog.EndDialog(IdOk);
    return true;
  }
  if (id == IdCancel) {
    dialog.EndDialog(IdCancel);
    return true;
  }
  return false;
}

}  // namespace tallyfold

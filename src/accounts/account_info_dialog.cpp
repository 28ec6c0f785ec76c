#include "accounts/account_info_dialog.h"

#include <algorithm>

#include "dialogs/ok_cancel.h"
#include "dialogs/dialog_templates.h"

namespace tallyfold {
namespace {
// The fields have no length limit; a box takes this much typing, and a field that is already
// longer (from a file written elsewhere) is shown and read back whole.
constexpr int InfoFieldMaxChars = 30000;
// Far beyond any information file, and small enough for a buffer of its length plus one.
constexpr std::size_t LongestField = 0x3FFFFFFF;
}  // namespace

int AccountInfoDialog::TemplateIndex() const { return AccountInfoDialogIndex; }

bool AccountInfoDialog::OnInitDialog(DialogContext& dialog) {
  for (std::size_t i = 0; i < AccountInfoFieldCount; ++i) {
    const std::size_t shown = std::min<std::size_t>(m_fields[i].size(), LongestField);
    m_readChars[i] = std::max(static_cast<int>(shown), InfoFieldMaxChars);
    // Typing stops where reading stops, so nothing typed is cut off when OK reads the box.
    dialog.LimitText(AccountInfoEditIds[i], m_readChars[i]);
    dialog.SetItemText(AccountInfoEditIds[i], m_fields[i]);
  }
  return true;  // the first field takes the focus
}

bool AccountInfoDialog::OnDialogCommand(DialogContext& dialog, int id, int) {
  return EndOnOkOrCancel(dialog, id, [&] {
    for (std::size_t i = 0; i < AccountInfoFieldCount; ++i) {
      m_fields[i] = dialog.GetItemText(AccountInfoEditIds[i], m_readChars[i]);
    }
    return true;
  });
}

}  // namespace tallyfold

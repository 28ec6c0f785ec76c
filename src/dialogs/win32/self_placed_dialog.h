// A dialog whose controls the dialog itself places when it opens (in 96-DPI pixels, scaled to
// its window): its template only lists the controls, each at 0, 0 with no size, with the texts
// it points at.
#pragma once

#include <windows.h>

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "dialogs/dialog_templates.h"
#include "dialogs/win32/dialog_runner.h"

namespace tallyfold::win32 {

// One control of the template.
struct DialogItem {
  const char* className;
  std::string text;
  int id;
  DWORD style;
};

// The program's texts (one byte a character, as the program's code page has them) as the
// template's UTF-16.
inline std::u16string TemplateText(std::string_view text) {
  std::u16string wide;
  for (const char c : text) wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
  return wide;
}

class SelfPlacedDialog {
 public:
  // Every item gets WS_VISIBLE and the extra styles given.
  SelfPlacedDialog(const char* title, DWORD style, std::uint16_t cx, std::uint16_t cy,
                   const std::vector<DialogItem>& items, DWORD itemStyles = 0) {
    m_dialog.header = {style, 0, 0, cx, cy, {}, {}, Keep(title), 0, {}};
    for (const DialogItem& item : items) {
      m_dialog.items.push_back({0, 0, 1, 1, static_cast<std::uint16_t>(item.id),
                                item.style | WS_VISIBLE | itemStyles, Keep(item.className),
                                Keep(item.text)});
    }
  }
  SelfPlacedDialog(const SelfPlacedDialog&) = delete;
  SelfPlacedDialog& operator=(const SelfPlacedDialog&) = delete;

  INT_PTR Run(HWND owner, DLGPROC procedure, LPARAM parameter) const {
    return RunModalDialog(owner, m_dialog, procedure, parameter);
  }

 private:
  std::u16string_view Keep(std::string_view text) {
    return m_texts.emplace_back(TemplateText(text));
  }

  std::deque<std::u16string> m_texts;  // a deque: its texts stay where they are as it grows
  DialogTemplate m_dialog;
};

}  // namespace tallyfold::win32

// Turns a dialog template (an entry of DialogTemplateTable, or one a dialog describes itself)
// into the bytes of the platform's in-memory dialog template: a DLGTEMPLATE header followed by
// one DLGITEMTEMPLATE per control, little-endian. The Win32 layer copies the bytes into a
// zero-filled block of DialogTemplateBlockSize bytes and hands that to the dialog manager.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "dialogs/dialog_templates.h"

namespace tallyfold {

inline constexpr std::size_t DialogTemplateBlockSize = 4096;

// Appends the little-endian pieces a dialog template is made of.
class DialogTemplateWriter {
 public:
  void Word(std::uint16_t value);
  void Short(std::int16_t value);
  void DWord(std::uint32_t value);
  // The characters and a terminating zero word; an empty text is the zero word alone.
  void String(std::u16string_view text);
  // Zero bytes up to the next multiple of 4, counted from the first byte written.
  void AlignToDWord();
  // Overwrites the word at a position already written.
  void PatchWord(std::size_t offset, std::uint16_t value);

  std::size_t size() const { return m_bytes.size(); }
  const std::vector<std::uint8_t>& bytes() const { return m_bytes; }
  std::vector<std::uint8_t> Take() { return std::move(m_bytes); }

 private:
  std::vector<std::uint8_t> m_bytes;
};

// The template for DialogTemplateTable(index), with layout units converted to dialog units
// for the given dialog base units (the low and high words of GetDialogBaseUnits): horizontal
// values become v*8/baseUnitX and vertical ones v*16/baseUnitY, truncated, which makes one
// layout unit two pixels. The dialog's own x and y are written as stored.
// Throws std::invalid_argument for a base unit that is not positive, std::out_of_range for
// an index outside 0-21 and std::length_error if the template would not fit the block.
std::vector<std::uint8_t> BuildDialogTemplate(int index, int baseUnitX, int baseUnitY);

// The template of a dialog that is not in the table, written as given: its sizes and
// positions are dialog units already (a dialog that lays out its controls itself in pixels
// gives every control 0, 0 and a size of 1 x 1). Throws std::length_error if the template
// would not fit the block.
std::vector<std::uint8_t> BuildDialogTemplate(const DialogTemplate& dialog);

}  // namespace tallyfold

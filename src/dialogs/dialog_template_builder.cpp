/*
 * Serialises a dialog description into the bytes of an in-memory template. Both
 * BuildDialogTemplate overloads end in WriteTemplate and differ in the coordinate converters and
 * the name they give it for its error message. It writes the header, then the items in their
 * stored order, and last fills in the item count and checks the total size. Apart from PatchWord
 * the writer's output calls only append, so their order is the layout.
 */
#include "dialogs/dialog_template_builder.h"

#include <stdexcept>
#include <string>
#include <utility>

#include "dialogs/dialog_templates.h"
#include "dialogs/window_styles.h"

namespace tallyfold {

void DialogTemplateWriter::Word(std::uint16_t value) {
  // Low byte first whatever the host's byte order: 0x1234 becomes 34 12.
  m_bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
  m_bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

void DialogTemplateWriter::Short(std::int16_t value) { Word(static_cast<std::uint16_t>(value)); }

void DialogTemplateWriter::DWord(std::uint32_t value) {
  Word(static_cast<std::uint16_t>(value & 0xFFFF));
  Word(static_cast<std::uint16_t>(value >> 16));
}

void DialogTemplateWriter::String(std::u16string_view text) {
  for (const char16_t c : text) Word(static_cast<std::uint16_t>(c));
  Word(0);
}

void DialogTemplateWriter::AlignToDWord() {
  while (m_bytes.size() % 4 != 0) m_bytes.push_back(0);
}

void DialogTemplateWriter::PatchWord(std::size_t offset, std::uint16_t value) {
  // The check covers both bytes, so a refused patch leaves the buffer unchanged.
  if (offset + 2 > m_bytes.size()) throw std::out_of_range("patch beyond the written bytes");
  m_bytes[offset] = static_cast<std::uint8_t>(value & 0xFF);
  m_bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

namespace {

// Layout units to dialog units; the template's coordinates are 16-bit signed shorts.
std::int16_t ToDialogUnits(std::uint16_t value, int scale, int baseUnit) {
  // Multiplying before dividing leaves a single truncation at the end: 99 with scale 16 and base
  // unit 20 gives 1584 / 20 = 79.
  return static_cast<std::int16_t>(static_cast<int>(value) * scale / baseUnit);
}

// Writes the template with every horizontal value passed through horizontal and every
// vertical one through vertical (the dialog's own x and y are written as stored).
template <typename Horizontal, typename Vertical>
std::vector<std::uint8_t> WriteTemplate(const DialogTemplate& dialog, Horizontal horizontal,
                                        Vertical vertical, const std::string& name) {
  DialogTemplateWriter out;
  const DialogHeaderEntry& header = dialog.header;
  out.DWord(header.style);
  out.DWord(0);  // extended style
  const std::size_t countOffset = out.size();
  out.Word(0);  // item count, filled in below
  out.Short(header.x);
  out.Short(header.y);
  out.Short(horizontal(header.cx));
  out.Short(vertical(header.cy));
  out.String(header.menu);
  out.String(header.windowClass);
  out.String(header.title);
  // The dialog manager expects these two fields only when the style bit is set; without it they
  // would be taken for the start of the items.
  if ((header.style & style::DialogSetFont) != 0) {
    out.Word(header.pointSize);
    out.String(header.typeface);
  }

  std::uint16_t count = 0;
  for (const DialogItemEntry& item : dialog.items) {
    // Each item must start on a 4-byte boundary, and the strings before it can end halfway: 26
    // bytes are padded to 28.
    out.AlignToDWord();
    out.DWord(item.style | style::Child);
    out.DWord(0);  // extended style
    out.Short(horizontal(item.x));
    out.Short(vertical(item.y));
    out.Short(horizontal(item.cx));
    out.Short(vertical(item.cy));
    out.Word(item.id);
    out.String(item.className);
    out.String(item.text);
    out.Word(0);  // no creation data
    ++count;
  }
  // The count is at byte 8, after the two 4-byte styles.
  out.PatchWord(countOffset, count);

  if (out.size() > DialogTemplateBlockSize) {
    throw std::length_error("dialog template " + name + " needs " + std::to_string(out.size()) +
                            " bytes, more than its block");
  }
  return out.Take();
}

}  // namespace

std::vector<std::uint8_t> BuildDialogTemplate(int index, int baseUnitX, int baseUnitY) {
  if (baseUnitX <= 0 || baseUnitY <= 0) {
    throw std::invalid_argument("dialog base units must be positive, not " +
                                std::to_string(baseUnitX) + " and " + std::to_string(baseUnitY));
  }
  // A horizontal dialog unit is baseUnitX / 4 pixels and a vertical one baseUnitY / 8, so factors
  // 8 and 16 both give two pixels.
  return WriteTemplate(
      DialogTemplateTable(index),
      [&](std::uint16_t v) { return ToDialogUnits(v, 8, baseUnitX); },
      [&](std::uint16_t v) { return ToDialogUnits(v, 16, baseUnitY); }, std::to_string(index));
}

std::vector<std::uint8_t> BuildDialogTemplate(const DialogTemplate& dialog) {
  const auto asGiven = [](std::uint16_t v) { return static_cast<std::int16_t>(v); };
  std::string name;
  // The error message is a narrow string, so each UTF-16 unit outside ASCII becomes a question
  // mark.
  for (const char16_t c : dialog.header.title) name.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return WriteTemplate(dialog, asGiven, asGiven, "\"" + name + "\"");
}

}  // namespace tallyfold

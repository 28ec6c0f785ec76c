// The register's fixed pixel layout: 19 rows of seven edit fields, two balance boxes, the
// scroll bar, the painted frame and its captions. Nothing scales with the window or the font;
// every x is a constant plus one horizontal offset.
#pragma once

#include <array>
#include <cstdint>

namespace tallyfold::layout {

inline constexpr int GridRows = 19;
inline constexpr int FieldsPerRow = 7;
inline constexpr int FirstGridId = 1130;
inline constexpr int RowEditCount = GridRows * FieldsPerRow;   // 133
inline constexpr int OpeningBalanceId = 1263;                   // index 133
inline constexpr int EndingBalanceId = 1264;                    // index 134
inline constexpr int GridEditCount = RowEditCount + 2;          // 135
inline constexpr int ScrollBarId = -1;
inline constexpr int RowPitch = 24;

inline constexpr int GridId(int row, int field) { return FirstGridId + row * FieldsPerRow + field; }
inline constexpr int RowOfIndex(int index) { return index / FieldsPerRow; }
inline constexpr int FieldOfIndex(int index) { return index % FieldsPerRow; }

enum class FieldAlign { Left, Center, Right };

struct FieldGeometry {
  const char* caption;
  int x, y, width, height;
  FieldAlign align;
  bool upperCase;    // the R field shows capitals
  bool noHideSelection;
  int textLimit;     // 0: no limit
};

inline constexpr std::array<FieldGeometry, FieldsPerRow> Fields = {{
    {" R", 3, 27, 22, 22, FieldAlign::Center, true, true, 1},
    {"Date", 24, 27, 67, 22, FieldAlign::Left, false, true, 0},
    {"Num", 90, 27, 39, 22, FieldAlign::Right, false, true, 4},
    {"Transaction Description", 128, 27, 385, 22, FieldAlign::Left, false, true, 0},
    {"Payment", 512, 27, 81, 22, FieldAlign::Right, false, true, 0},
    {"Deposit", 592, 27, 81, 22, FieldAlign::Right, false, true, 0},
    {"Balance", 672, 27, 91, 22, FieldAlign::Right, false, false, 0},
}};

struct Box {
  int x, y, width, height;
};

inline constexpr Box OpeningBalanceBox = {125, 507, 92, 20};
inline constexpr Box EndingBalanceBox = {550, 507, 92, 20};
inline constexpr Box ScrollBar = {764, 27, 23, 457};

// Where a grid control sits for a horizontal offset: row edits by index 0-132, then the two
// balance boxes.
inline constexpr Box GridControlBox(int index, int offsetX) {
  if (index == RowEditCount) return {OpeningBalanceBox.x + offsetX, 507, 92, 20};
  if (index == RowEditCount + 1) return {EndingBalanceBox.x + offsetX, 507, 92, 20};
  const FieldGeometry& f = Fields[static_cast<std::size_t>(FieldOfIndex(index))];
  return {f.x + offsetX, f.y + RowPitch * RowOfIndex(index), f.width, f.height};
}

// The frame and its bands.
inline constexpr int FrameHeight = 546;
inline constexpr int FrameBaseWidth = 806;  // less twice the sizing frame
inline constexpr int HeaderTop = 3;
inline constexpr int HeaderBottom = 27;
inline constexpr int CaptionRuleY = 26;
inline constexpr int RowsRuleY = 484;
inline constexpr int FooterTop = 505;
inline constexpr int FooterBottom = 529;
inline constexpr int MinTrackBaseWidth = 790;

struct Span {
  const char* text;
  int from, to;
};

inline constexpr std::array<Span, FieldsPerRow> ColumnCaptions = {{
    {" R", 0, 21},
    {"Date", 21, 87},
    {"Num", 87, 125},
    {"Transaction Description", 125, 509},
    {"Payment", 509, 589},
    {"Deposit", 589, 669},
    {"Balance", 669, 759},
}};

inline constexpr std::array<Span, 2> FooterCaptions = {{
    {"Opening Balance ", 17, 122},
    {"Ending Balance  ", 400, 547},
}};

inline constexpr std::uint8_t BackgroundGrey = 192;
inline constexpr std::uint8_t DarkGrey = 128;

// The window's horizontal offset for the register: centred for the window's first place and
// for any state but restored, the left edge when restored.
inline constexpr int CentredOffset(int screenWidth, int frameWidth) {
  return (screenWidth - frameWidth) / 2;
}

}  // namespace tallyfold::layout

// The PageCanvas port: the printed page as the print layout draws on it. The Win32 layer draws
// on the printer's device context; tests record every call.
#pragma once

#include <cstdint>
#include <string>

namespace tallyfold {

// The two fonts of a printed register: the normal one for the column heads and rows, the bold
// one for the title line.
enum class PageFont { Normal, Bold };

// Device pixels, right and bottom exclusive (a GDI RECT).
struct PageRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  friend bool operator==(const PageRect&, const PageRect&) = default;
};

// What the layout needs to know about the printer: HORZRES and VERTRES of the device, and the
// tmHeight and tmExternalLeading of the normal font once it is selected.
struct PageMetrics {
  int horizontalResolution = 0;
  int verticalResolution = 0;
  int textHeight = 0;
  int externalLeading = 0;
};

// Text formats in the values of the system's DT_ flags; the Win32 canvas checks each against
// its DT_ counterpart at compile time and passes the value through unchanged.
inline constexpr std::uint32_t TextAlignCentre = 0x01;  // DT_CENTER
inline constexpr std::uint32_t TextAlignRight = 0x02;   // DT_RIGHT
inline constexpr std::uint32_t TextVCentre = 0x04;      // DT_VCENTER
inline constexpr std::uint32_t TextSingleLine = 0x20;   // DT_SINGLELINE
inline constexpr std::uint32_t TextSingleLineVCentre = TextSingleLine | TextVCentre;  // left
inline constexpr std::uint32_t TextCentre = TextSingleLineVCentre | TextAlignCentre;
inline constexpr std::uint32_t TextLeft = TextSingleLineVCentre;
inline constexpr std::uint32_t TextRight = TextSingleLineVCentre | TextAlignRight;
// The title line: the account name on the left, today's date on the right.
inline constexpr std::uint32_t TitleLeft = TextSingleLineVCentre;
inline constexpr std::uint32_t TitleRight = TextSingleLineVCentre | TextAlignRight;

static_assert(TextCentre == 0x25 && TextLeft == 0x24 && TextRight == 0x26);

class PageCanvas {
 public:
  virtual ~PageCanvas() = default;

  virtual void SelectFont(PageFont font) = 0;
  // Each of the others returns false when the system refused: the text or frame was not drawn,
  // the page was not ended or not started.
  // The text is never empty. <windows.h> defines DrawText as a macro, so the Win32 canvas
  // undefines it before declaring its override.
  virtual bool DrawText(const std::string& text, const PageRect& rect, std::uint32_t format) = 0;
  // Outlines the rectangle one pixel wide in black.
  virtual bool FrameRect(const PageRect& rect) = 0;
  virtual bool StartPage() = 0;
  virtual bool EndPage() = 0;
};

}  // namespace tallyfold

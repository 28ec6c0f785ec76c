// One event for the register: a key, a click, a wheel notch, a scroll-bar request or the
// Insert Date command, as the grid's edit controls and the main window hand it on.
#pragma once

#include <cstdint>

namespace tallyfold {

enum GridEventType : std::int32_t { MouseEvent = 1, KeyEvent = 2, InsertDateEvent = 5 };

// keyCode values
inline constexpr std::int32_t KeyPageDown = 1;
inline constexpr std::int32_t KeyLineUp = 2;
inline constexpr std::int32_t KeyPageUp = 3;
inline constexpr std::int32_t KeyTab = 9;
inline constexpr std::int32_t KeyLineDown = 10;
inline constexpr std::int32_t KeyEnter = 13;
inline constexpr std::int32_t KeyCutOrPaste = 32;
inline constexpr std::int32_t KeyBackTab = 11;      // Shift+Tab
inline constexpr std::int32_t KeyFirstRecord = 36;  // Ctrl+Home
inline constexpr std::int32_t KeyLastRecord = 35;   // Ctrl+End

// buttonCode values
inline constexpr std::int32_t ButtonClick = 3;
inline constexpr std::int32_t ButtonThumb = 4;

struct GridEvent {
  std::int32_t type = 0;
  std::int32_t unused1 = 0;  // no handler reads these three; -1 after a click became a key
  std::int32_t unused2 = 0;
  std::int32_t unused3 = 0;
  std::int32_t buttonCode = 0;
  std::int32_t keyCode = 0;
  std::int32_t fieldIndex = 0;  // control index; the thumb position for a thumb event
  std::int32_t fromScroll = 0;  // 1 from the wheel or the scroll bar
};
static_assert(sizeof(GridEvent) == 32);

}  // namespace tallyfold

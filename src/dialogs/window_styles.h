// The window, dialog and control style bits that the dialog templates use, with the values
// the platform documents for them. The core cannot include <windows.h>, so they are spelled
// out here; the Win32 layer checks every one of them against <windows.h> at compile time.
#pragma once

#include <cstdint>

namespace tallyfold::style {

// Window styles (WS_*).
inline constexpr std::uint32_t Popup = 0x80000000;    // WS_POPUP
inline constexpr std::uint32_t Child = 0x40000000;    // WS_CHILD
inline constexpr std::uint32_t Visible = 0x10000000;  // WS_VISIBLE
inline constexpr std::uint32_t Disabled = 0x08000000; // WS_DISABLED
inline constexpr std::uint32_t Caption = 0x00C00000;  // WS_CAPTION (WS_BORDER | WS_DLGFRAME)
inline constexpr std::uint32_t Border = 0x00800000;   // WS_BORDER
inline constexpr std::uint32_t VScroll = 0x00200000;  // WS_VSCROLL
inline constexpr std::uint32_t HScroll = 0x00100000;  // WS_HSCROLL
inline constexpr std::uint32_t SysMenu = 0x00080000;  // WS_SYSMENU
inline constexpr std::uint32_t Group = 0x00020000;    // WS_GROUP
inline constexpr std::uint32_t TabStop = 0x00010000;  // WS_TABSTOP

// Dialog styles (DS_*). No template sets a font of its own; dialogs get theirs when placed.
inline constexpr std::uint32_t DialogSetFont = 0x00000040;  // DS_SETFONT

// Button styles (BS_*): a button's type is the low four bits, not separate flags.
inline constexpr std::uint32_t PushButton = 0x0;     // BS_PUSHBUTTON
inline constexpr std::uint32_t DefPushButton = 0x1;  // BS_DEFPUSHBUTTON
inline constexpr std::uint32_t CheckBox = 0x2;       // BS_CHECKBOX
inline constexpr std::uint32_t AutoCheckBox = 0x3;   // BS_AUTOCHECKBOX
inline constexpr std::uint32_t RadioButton = 0x4;    // BS_RADIOBUTTON
inline constexpr std::uint32_t GroupBox = 0x7;       // BS_GROUPBOX
inline constexpr std::uint32_t AutoRadioButton = 0x9;  // BS_AUTORADIOBUTTON

// Static styles (SS_*): also a type in the low bits.
inline constexpr std::uint32_t StaticLeft = 0x0;    // SS_LEFT
inline constexpr std::uint32_t StaticCenter = 0x1;  // SS_CENTER
inline constexpr std::uint32_t StaticRight = 0x2;   // SS_RIGHT
inline constexpr std::uint32_t StaticIcon = 0x3;    // SS_ICON
inline constexpr std::uint32_t BlackRect = 0x4;     // SS_BLACKRECT
inline constexpr std::uint32_t GrayRect = 0x5;      // SS_GRAYRECT
inline constexpr std::uint32_t WhiteRect = 0x6;     // SS_WHITERECT
inline constexpr std::uint32_t BlackFrame = 0x7;    // SS_BLACKFRAME

// Edit styles (ES_*).
inline constexpr std::uint32_t EditLeft = 0x0000;         // ES_LEFT
inline constexpr std::uint32_t EditMultiline = 0x0004;    // ES_MULTILINE
inline constexpr std::uint32_t EditPassword = 0x0020;     // ES_PASSWORD
inline constexpr std::uint32_t EditAutoVScroll = 0x0040;  // ES_AUTOVSCROLL
inline constexpr std::uint32_t EditAutoHScroll = 0x0080;  // ES_AUTOHSCROLL
inline constexpr std::uint32_t EditWantReturn = 0x1000;   // ES_WANTRETURN

// List-box styles (LBS_*).
inline constexpr std::uint32_t ListBoxNotify = 0x0001;  // LBS_NOTIFY

}  // namespace tallyfold::style

// The core's dialog templates carry style values of their own; they must be the system's.
#include <windows.h>

#include "dialogs/window_styles.h"

namespace tallyfold::style {

static_assert(Popup == WS_POPUP && Caption == WS_CAPTION && Child == WS_CHILD);
static_assert(Visible == WS_VISIBLE && Border == WS_BORDER && TabStop == WS_TABSTOP);
static_assert(SysMenu == WS_SYSMENU && VScroll == WS_VSCROLL);
static_assert(PushButton == BS_PUSHBUTTON && DefPushButton == BS_DEFPUSHBUTTON);
static_assert(RadioButton == BS_RADIOBUTTON && GroupBox == BS_GROUPBOX);
static_assert(StaticLeft == SS_LEFT && StaticCenter == SS_CENTER && StaticRight == SS_RIGHT);
static_assert(StaticIcon == SS_ICON && BlackFrame == SS_BLACKFRAME && WhiteRect == SS_WHITERECT);
static_assert(EditMultiline == ES_MULTILINE && EditWantReturn == ES_WANTRETURN);
static_assert(EditPassword == ES_PASSWORD && ListBoxNotify == LBS_NOTIFY);

}  // namespace tallyfold::style

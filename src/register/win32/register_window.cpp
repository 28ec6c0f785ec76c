#include "register/win32/register_window.h"

#include <windowsx.h>

#include <initializer_list>

#include "register/grid_event.h"
#include "register/register_controller.h"
#include "register/row_texts.h"
#include "register/wheel_accumulator.h"
#include "store/account_file.h"
#include "store/diagnostic_log.h"

namespace tallyfold::win32 {
namespace {

// The Num field is 39 pixels wide for four characters. The edit control's own margins for the
// register's font differ between systems (Wine's leave room for three digits only); these fit
// four digits of the 13-pixel font on every system and not a fifth.
constexpr int NumFieldMargin = 2;
// The focused row's shade: the highlight colour taken this far towards white (of 255).
constexpr int MarkLightening = 204;

DWORD AlignStyle(layout::FieldAlign align) {
  switch (align) {
    case layout::FieldAlign::Center: return ES_CENTER;
    case layout::FieldAlign::Right: return ES_RIGHT;
    default: return ES_LEFT;
  }
}

DWORD FieldStyle(int field) {
  const layout::FieldGeometry& f = layout::Fields[static_cast<std::size_t>(field)];
  DWORD style = WS_CHILD | WS_VISIBLE | WS_BORDER | AlignStyle(f.align);
  if (f.upperCase) style |= ES_UPPERCASE;
  if (f.noHideSelection) style |= ES_NOHIDESEL;
  return style;
}

// The text is no wider, in the control's font, than the rectangle the control draws it in.
bool TextFitsControl(HWND control, const char* text, int length) {
  RECT drawn{};
  ::SendMessageA(control, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&drawn));
  const HDC dc = ::GetDC(control);
  const HGDIOBJ old =
      ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageA(control, WM_GETFONT, 0, 0)));
  SIZE extent{};
  ::GetTextExtentPoint32A(dc, text, length, &extent);
  ::SelectObject(dc, old);
  ::ReleaseDC(control, dc);
  return extent.cx <= drawn.right - drawn.left;
}

HWND CreateEdit(HWND parent, HINSTANCE instance, int id, const layout::Box& box, DWORD style) {
  return ::CreateWindowExA(0, "edit", nullptr, style, box.x, box.y, box.width, box.height, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
}

// Draws a polyline from point to point; its last point is not painted.
void Polyline(HDC dc, HPEN pen, std::initializer_list<POINT> points) {
  const HGDIOBJ old = ::SelectObject(dc, pen);
  auto point = points.begin();
  ::MoveToEx(dc, point->x, point->y, nullptr);
  for (++point; point != points.end(); ++point) ::LineTo(dc, point->x, point->y);
  ::SelectObject(dc, old);
}

WheelAccumulator& Wheel() {
  static WheelAccumulator wheel([] {
    UINT lines = 0;
    return ::SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &lines, 0) ? lines : 3u;
  }());
  return wheel;
}

BYTE Lighten(BYTE channel) {
  return static_cast<BYTE>(channel + (255 - channel) * MarkLightening / 255);
}

}  // namespace

RegisterWindow::RegisterWindow(AccountState& account) : m_account(account) {}

RegisterWindow::~RegisterWindow() {
  if (m_markBrush != nullptr) ::DeleteObject(m_markBrush);
  if (m_aheadFont != nullptr) ::DeleteObject(m_aheadFont);
  for (HFONT font : m_smallerFonts) {
    if (font != nullptr) ::DeleteObject(font);
  }
  for (HFONT font : m_retiredFonts) ::DeleteObject(font);
}

void RegisterWindow::UseScale(DisplayScale scale) {
  if (scale == m_scale) return;
  m_scale = scale;
  for (HFONT& font : m_smallerFonts) {
    if (font != nullptr) m_retiredFonts.push_back(font);
    font = nullptr;
  }
}

layout::Box RegisterWindow::ScaledControlBox(int index, int gridOffsetX, DisplayScale scale) {
  const layout::Box box = layout::GridControlBox(index, 0);
  const DisplayScale::Run across = scale.Span(box.x, box.width);
  const DisplayScale::Run down = scale.Span(box.y, box.height);
  return {gridOffsetX + across.start, down.start, across.length, down.length};
}

void RegisterWindow::Create(HWND parent, HINSTANCE instance, int gridOffsetX) {
  for (int index = 0; index < layout::RowEditCount; ++index) {
    const int field = layout::FieldOfIndex(index);
    m_edits[index] = CreateEdit(parent, instance, layout::FirstGridId + index,
                                ScaledControlBox(index, gridOffsetX, m_scale), FieldStyle(field));
    const int limit = layout::Fields[static_cast<std::size_t>(field)].textLimit;
    if (limit > 0) ::SendMessageA(m_edits[index], EM_LIMITTEXT, limit, 0);
  }
  const DWORD boxStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | ES_RIGHT;
  for (int index : {layout::RowEditCount, layout::RowEditCount + 1}) {
    m_edits[index] = CreateEdit(parent, instance, layout::FirstGridId + index,
                                ScaledControlBox(index, gridOffsetX, m_scale), boxStyle);
  }
  const DisplayScale::Run barAcross = m_scale.Span(layout::ScrollBar.x, layout::ScrollBar.width);
  const DisplayScale::Run barDown = m_scale.Span(layout::ScrollBar.y, layout::ScrollBar.height);
  m_scrollBar = ::CreateWindowExA(
      0, "scrollbar", nullptr, WS_CHILD | WS_VISIBLE | SBS_VERT, gridOffsetX + barAcross.start,
      barDown.start, barAcross.length, barDown.length, parent,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(layout::ScrollBarId)), instance, nullptr);
  // The range 0-0, one position, which the thumb's page covers.
  SCROLLINFO range{};
  range.cbSize = sizeof range;
  range.fMask = SIF_RANGE | SIF_PAGE;
  range.nMax = ScrollPageRows - 1;
  range.nPage = ScrollPageRows;
  ::SetScrollInfo(m_scrollBar, SB_CTL, &range, FALSE);
  ::SetScrollPos(m_scrollBar, SB_CTL, 0, TRUE);

  m_standardEditProc =
      reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(m_edits[0], GWLP_WNDPROC));
  for (HWND edit : m_edits) {
    ::SetWindowLongPtrA(edit, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    ::SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&GridEditProc));
  }
  m_scrollBarObject.Attach(m_scrollBar);
}

RegisterWindow::ScrollBarObject::~ScrollBarObject() {
  // The bar is the parent's child and goes with it: it is only let go of here.
  if (m_handle != nullptr && Subclasser().IsRegistered(m_handle)) {
    Subclasser().UnsubclassWindow(m_handle);
  }
  m_handle = nullptr;
}

LRESULT RegisterWindow::ScrollBarObject::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND bar = m_handle;
  if (message == WM_SETFOCUS) {
    const LRESULT result = Subclasser().CallOldProc(bar, message, wParam, lParam);
    if (m_owner.m_focusTaken) m_owner.m_focusTaken();
    return result;
  }
  if (message != WM_LBUTTONDOWN && message != WM_LBUTTONDBLCLK) {
    return Subclasser().CallOldProc(bar, message, wParam, lParam);
  }
  // The scroll bar follows the mouse inside this call until the button is released.
  ThumbDrag& drag = m_owner.m_drag;
  drag = {};
  drag.pressed = true;
  const LRESULT result = Subclasser().CallOldProc(bar, message, wParam, lParam);
  drag.pressed = false;
  drag.committed = false;
  return result;
}

// ---- The thumb --------------------------------------------------------------------------

namespace {

// The thumb's position as a whole number: the message itself carries only 16 bits of it.
int ThumbPosition(HWND scrollBar) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_TRACKPOS;
  ::GetScrollInfo(scrollBar, SB_CTL, &info);
  return info.nTrackPos;
}

}  // namespace

// The register at the thumb's position: that record in row 0, or, when the whole view fits,
// the focus on it.
void RegisterWindow::ShowThumbPosition(int position) {
  RegisterController& grid = *m_grid;
  TransactionList& list = m_account.list;
  if (position < 18 && list.viewCount < 18) {
    grid.SetFocusToRecordAndField(position, 1, -1, -1);
  } else {
    list.topIndex = position;
    list.LocateTop(position);
    grid.FillRows(list.topNode);
    grid.SetFocusToRecordAndField(0, 1, -1, -1);
  }
  grid.lastThumbPosition() = position;
}

// The row being left is committed once per drag, at its first move, and the register follows
// the thumb from then on; a row that cannot be left ends the drag where it began. The
// bottom-most position does nothing.
void RegisterWindow::OnThumb(bool released, GridEvent event) {
  RegisterController& grid = *m_grid;
  ThumbDrag& drag = m_drag;
  const int position = ThumbPosition(m_scrollBar);
  if (released) {
    WriteLog("SB_THUMBPOSITION g_nPosition %i  g_iMaxSlideValue %i == ( short )HIWORD( WParam ) ) %i",
             grid.lastThumbPosition(), grid.scrollMaximum(), position);
  }
  // A move reported outside a press is what is left of a drag that was cut short.
  if (drag.refused || (!released && !drag.pressed) || !m_account.accountOpen) return;
  event.type = MouseEvent;
  if (position != grid.scrollMaximum()) {
    if (!drag.committed) {
      grid.lastThumbPosition() = position;
      event.buttonCode = ButtonThumb;
      event.fieldIndex = position;
      // A message the commit shows runs its own loop, which can deliver more of the drag's
      // moves: they wait for this one.
      drag.refused = true;
      if (grid.HandleEvent(event) == 0) {
        // Its message has been shown and the focus is back in the row; the thumb goes back.
        grid.UpdateScrollRange();
        return;
      }
      drag.refused = false;
      drag.committed = true;
      ShowThumbPosition(position);
    } else if (position != grid.lastThumbPosition()) {
      ShowThumbPosition(position);
    }
  }
  if (!released) return;
  // The thumb shows the focused record again.
  if (drag.committed) {
    event.buttonCode = 0;
    event.fieldIndex = position;
    grid.HandleEvent(event);
  }
  drag.committed = false;
}

void RegisterWindow::OnScroll(WPARAM request) {
  RegisterController& grid = *m_grid;
  int focused = IndexOf(::GetFocus());
  if (focused < 0) focused = grid.focusedRow() * layout::FieldsPerRow + grid.focusedField();
  GridEvent event;
  event.fromScroll = 1;
  event.fieldIndex = focused;
  switch (LOWORD(request)) {
    case SB_LINEUP: event.type = KeyEvent; event.keyCode = KeyLineUp; break;
    case SB_LINEDOWN: event.type = KeyEvent; event.keyCode = KeyLineDown; break;
    case SB_PAGEUP: event.type = KeyEvent; event.keyCode = KeyPageUp; break;
    case SB_PAGEDOWN: event.type = KeyEvent; event.keyCode = KeyPageDown; break;
    case SB_THUMBTRACK:
      OnThumb(false, event);
      return;
    case SB_THUMBPOSITION:
      OnThumb(true, event);
      return;
    case SB_ENDSCROLL:
      // A drag that ended without its release reaching the register: the thumb shows the
      // focused record again.
      if (m_drag.committed) grid.UpdateScrollRange();
      m_drag.committed = false;
      return;
    default:
      return;
  }
  grid.HandleEvent(event);
}

void RegisterWindow::Position(int gridOffsetX) {
  for (int index = 0; index < layout::GridEditCount; ++index) {
    const layout::Box box = ScaledControlBox(index, gridOffsetX, m_scale);
    ::MoveWindow(m_edits[index], box.x, box.y, box.width, box.height, TRUE);
  }
  const DisplayScale::Run barAcross = m_scale.Span(layout::ScrollBar.x, layout::ScrollBar.width);
  const DisplayScale::Run barDown = m_scale.Span(layout::ScrollBar.y, layout::ScrollBar.height);
  ::MoveWindow(m_scrollBar, gridOffsetX + barAcross.start, barDown.start, barAcross.length,
               barDown.length, TRUE);
}

// ---- Whole texts ----------------------------------------------------------------------

bool RegisterWindow::FitsItsText(int index) {
  if (index >= layout::RowEditCount) return index < layout::GridEditCount;  // the balance boxes
  const int field = layout::FieldOfIndex(index);
  return field == NumField || field == PaymentField || field == DepositField ||
         field == BalanceField;
}

HFONT RegisterWindow::SmallerFont(std::size_t step) {
  HFONT& font = m_smallerFonts[step];
  if (font == nullptr && m_fieldFont != nullptr) {
    // The same face and height, narrower: the text keeps its line, only its letters close up.
    LOGFONTA look{};
    if (::GetObjectA(m_fieldFont, sizeof look, &look) == 0) return nullptr;
    const HDC dc = ::GetDC(nullptr);
    const HGDIOBJ old = ::SelectObject(dc, m_fieldFont);
    TEXTMETRICA metrics{};
    ::GetTextMetricsA(dc, &metrics);
    ::SelectObject(dc, old);
    ::ReleaseDC(nullptr, dc);
    // Eight steps of an eighth of the font's own width each, down to a third of it.
    const LONG width = metrics.tmAveCharWidth * static_cast<LONG>(14 - step) / 16;
    if (width < 2) return nullptr;
    look.lfWidth = width;
    font = ::CreateFontIndirectA(&look);
  }
  return font;
}

void RegisterWindow::UseFont(HWND control, int index, HFONT font) {
  const HFONT now = reinterpret_cast<HFONT>(PassOn(control, WM_GETFONT, 0, 0));
  if (now == font) return;
  PassOn(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  if (index < layout::RowEditCount && layout::FieldOfIndex(index) == NumField) {
    const int margin = m_scale.Pixels(NumFieldMargin);
    PassOn(control, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(margin, margin));
  }
  ::InvalidateRect(control, nullptr, TRUE);
}

void RegisterWindow::FitText(HWND control, int index) {
  if (m_fieldFont == nullptr || !FitsItsText(index)) return;
  char text[FieldTextChars + 1] = {};
  const int length = ::GetWindowTextA(control, text, sizeof text);
  UseFont(control, index, m_fieldFont);
  if (!TextFitsControl(control, text, length)) {
    for (std::size_t step = 0; step < m_smallerFonts.size(); ++step) {
      const HFONT smaller = SmallerFont(step);
      if (smaller == nullptr) break;
      UseFont(control, index, smaller);
      if (TextFitsControl(control, text, length)) break;
    }
  }
}

void RegisterWindow::MakeRoomForTyping(HWND control, int index) {
  if (m_fieldFont == nullptr || index >= layout::RowEditCount ||
      layout::FieldOfIndex(index) != NumField) {
    return;
  }
  // An edit control takes no character that would go past its edge: the narrowest cut takes
  // any four, and FitText then gives the field the widest font its text fits in.
  HFONT narrowest = nullptr;
  for (std::size_t step = 0; step < m_smallerFonts.size(); ++step) {
    if (const HFONT font = SmallerFont(step)) narrowest = font;
  }
  if (narrowest != nullptr) UseFont(control, index, narrowest);
}

void RegisterWindow::DrawFrame(HDC dc, int gridOffsetX, int frameWidth, DisplayScale scale) {
  const int x = gridOffsetX;
  const int w = frameWidth;
  const int h = scale.Pixels(layout::FrameHeight);
  const int rowsRuleY = scale.Pixels(layout::RowsRuleY);
  const int captionRuleY = scale.Pixels(layout::CaptionRuleY);
  const HPEN white = ::CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
  const HPEN light = ::CreatePen(PS_SOLID, 1, RGB(192, 192, 192));
  const HPEN dark = ::CreatePen(PS_SOLID, 1, RGB(128, 128, 128));
  const HPEN black = ::CreatePen(PS_SOLID, 1, RGB(0, 0, 0));

  Polyline(dc, black, {{x, h}, {x, 0}, {x + w, 0}, {x + w, h}, {x, h}});
  Polyline(dc, light, {{x + 1, h - 1}, {x + 1, 1}, {x + w - 1, 1}});
  Polyline(dc, black, {{x + w - 1, 1}, {x + w - 1, h - 1}, {x + 1, h - 1}});
  Polyline(dc, white, {{x + 2, h - 2}, {x + 2, 2}, {x + w - 2, 2}});
  Polyline(dc, dark, {{x + w - 2, 2}, {x + w - 2, h - 2}, {x + 2, h - 2}});
  Polyline(dc, dark, {{x + 3, rowsRuleY}, {x + w - 3, rowsRuleY}});
  Polyline(dc, dark, {{x + 3, captionRuleY}, {x + w - 3, captionRuleY}});

  for (HPEN pen : {white, light, dark, black}) ::DeleteObject(pen);
}

void RegisterWindow::DrawCaptions(HDC dc, int gridOffsetX, DisplayScale scale) {
  const int x = gridOffsetX;
  const auto s = [scale](int designPixels) { return scale.Pixels(designPixels); };
  ::SetBkColor(dc, RGB(192, 192, 192));
  for (const layout::Span& caption : layout::ColumnCaptions) {
    RECT box = {x + s(caption.from), s(layout::HeaderTop), x + s(caption.to),
                s(layout::HeaderBottom)};
    ::DrawTextA(dc, caption.text, -1, &box, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  }
  for (const layout::Span& caption : layout::FooterCaptions) {
    RECT box = {x + s(caption.from), s(layout::FooterTop), x + s(caption.to),
                s(layout::FooterBottom)};
    ::DrawTextA(dc, caption.text, -1, &box, DT_SINGLELINE | DT_RIGHT | DT_VCENTER);
  }
}

int RegisterWindow::IndexOf(HWND control) const {
  if (control == nullptr) return -1;
  for (int index = 0; index < layout::GridEditCount; ++index) {
    if (m_edits[static_cast<std::size_t>(index)] == control) return index;
  }
  return -1;
}

// ---- The focused row ----------------------------------------------------------------------

COLORREF RegisterWindow::MarkedRowColour() {
  const COLORREF highlight = ::GetSysColor(COLOR_HIGHLIGHT);
  return RGB(Lighten(GetRValue(highlight)), Lighten(GetGValue(highlight)),
             Lighten(GetBValue(highlight)));
}

int RegisterWindow::MarkedRow() const { return m_account.accountOpen ? m_markedRow : -1; }

HBRUSH RegisterWindow::FieldColours(HDC dc, HWND control) {
  // A field painted after the mark changed without a move of the focus (the account closed)
  // has the rest of both rows painted with it.
  SyncMark();
  const int index = IndexOf(control);
  if (index < 0 || index >= layout::RowEditCount) return nullptr;
  // A scheduled transaction ahead: grey italics on the field's own background. The fields of
  // its row take an italic font made from theirs, and give it back when the row is a record's
  // or empty again.
  const int row = layout::RowOfIndex(index);
  const HFONT current = reinterpret_cast<HFONT>(::SendMessageA(control, WM_GETFONT, 0, 0));
  if (m_grid != nullptr && m_grid->aheadRowCount() > 0 && row >= m_grid->aheadFirstRow() &&
      row < m_grid->aheadFirstRow() + m_grid->aheadRowCount()) {
    if (current != nullptr && (m_aheadFont == nullptr || current != m_aheadFont)) {
      if (current != m_aheadSourceFont || m_aheadFont == nullptr) {
        LOGFONTA description{};
        ::GetObjectA(current, sizeof description, &description);
        description.lfItalic = TRUE;
        // Other fields may still use the old one: it is kept until the window goes.
        if (m_aheadFont != nullptr) m_retiredFonts.push_back(m_aheadFont);
        m_aheadFont = ::CreateFontIndirectA(&description);
        m_aheadSourceFont = current;
      }
      // Given past the field's own WM_SETFONT, which would take it for the register's font.
      UseFont(control, index, m_aheadFont);
    }
    ::SetTextColor(dc, ::GetSysColor(COLOR_GRAYTEXT));
    ::SetBkColor(dc, ::GetSysColor(COLOR_WINDOW));
    return ::GetSysColorBrush(COLOR_WINDOW);
  }
  if (current != nullptr && current == m_aheadFont && m_aheadSourceFont != nullptr) {
    UseFont(control, index, m_aheadSourceFont);
    FitText(control, index);  // the whole text shown again, in the register's own font
  }
  if (row != MarkedRow()) return nullptr;
  const COLORREF shade = MarkedRowColour();
  if (m_markBrush == nullptr || shade != m_markColour) {
    if (m_markBrush != nullptr) ::DeleteObject(m_markBrush);
    m_markBrush = ::CreateSolidBrush(shade);
    m_markColour = shade;
  }
  ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
  ::SetBkColor(dc, shade);
  return m_markBrush;
}

void RegisterWindow::RepaintRow(int row) const {
  if (row < 0 || row >= layout::GridRows) return;
  for (int field = 0; field < layout::FieldsPerRow; ++field) {
    ::InvalidateRect(m_edits[static_cast<std::size_t>(row * layout::FieldsPerRow + field)],
                     nullptr, TRUE);
  }
}

void RegisterWindow::MarkRow(int row) {
  m_markedRow = row;
  SyncMark();
}

void RegisterWindow::SyncMark() const {
  const int marked = MarkedRow();
  if (marked == m_tintedRow) return;
  const int old = m_tintedRow;
  m_tintedRow = marked;
  RepaintRow(old);
  RepaintRow(marked);
}

// ---- The grid edit procedure --------------------------------------------------------------

LRESULT CALLBACK RegisterWindow::GridEditProc(HWND control, UINT message, WPARAM wParam,
                                              LPARAM lParam) {
  auto* self = reinterpret_cast<RegisterWindow*>(::GetWindowLongPtrA(control, GWLP_USERDATA));
  const int index = ::GetDlgCtrlID(control) - layout::FirstGridId;
  if (message == WM_CHAR || message == WM_PASTE) self->MakeRoomForTyping(control, index);
  const LRESULT result = self->OnFieldMessage(control, index, message, wParam, lParam);
  switch (message) {
    case WM_CHAR:
    case WM_PASTE:
    case WM_CUT:
    case WM_CLEAR:
    case WM_UNDO:
    case EM_UNDO:
    case EM_REPLACESEL:
      self->FitText(control, index);  // what was typed is shown whole as well
      break;
    case WM_KEYDOWN:
      if (wParam == VK_DELETE) self->FitText(control, index);
      break;
    default: break;
  }
  return result;
}

LRESULT RegisterWindow::PassOn(HWND control, UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::CallWindowProcA(m_standardEditProc, control, message, wParam, lParam);
}

int RegisterWindow::SendEvent(int type, int buttonCode, int keyCode, int index,
                              int fromScroll) {
  GridEvent event;
  event.type = type;
  event.buttonCode = buttonCode;
  event.keyCode = keyCode;
  event.fieldIndex = index;
  event.fromScroll = fromScroll;
  return m_grid->HandleEvent(event);
}

// Keys, clicks, the wheel, cut and paste become register events; everything else goes on to
// the standard edit procedure.
LRESULT RegisterWindow::OnFieldMessage(HWND control, int n, UINT message, WPARAM wParam,
                                       LPARAM lParam) {
  switch (message) {
    case WM_SETFONT: {
      // Setting the font puts the control's margins back to the font's own.
      const LRESULT result = PassOn(control, message, wParam, lParam);
      if (n < layout::RowEditCount && layout::FieldOfIndex(n) == NumField) {
        const int margin = m_scale.Pixels(NumFieldMargin);
        PassOn(control, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(margin, margin));
      }
      if (FitsItsText(n)) {
        m_fieldFont = reinterpret_cast<HFONT>(wParam);
        FitText(control, n);
      }
      return result;
    }
    case WM_SETTEXT: {
      const LRESULT result = PassOn(control, message, wParam, lParam);
      FitText(control, n);
      SyncMark();  // the register was filled or cleared: the account may have opened or closed
      return result;
    }
    case WM_SETFOCUS: {
      if (n < layout::RowEditCount) MarkRow(layout::RowOfIndex(n));
      const LRESULT result = PassOn(control, message, wParam, lParam);
      if (m_focusTaken) m_focusTaken();
      return result;
    }
    default:
      break;
  }
  if (m_grid == nullptr) return PassOn(control, message, wParam, lParam);

  switch (message) {
    case WM_KILLFOCUS:
      PassOn(control, EM_SETSEL, static_cast<WPARAM>(-1), -1);
      return PassOn(control, message, wParam, lParam);
    case WM_KEYDOWN:
      switch (wParam) {
        case VK_TAB:
          SendEvent(KeyEvent, 0, ::GetKeyState(VK_SHIFT) < 0 ? KeyBackTab : KeyTab, n, 0);
          return PassOn(control, message, wParam, lParam);
        case VK_HOME:
        case VK_END:
          // Ctrl+Home and Ctrl+End go to the first and the last record; alone they stay in
          // the field.
          if (::GetKeyState(VK_CONTROL) >= 0) return PassOn(control, message, wParam, lParam);
          SendEvent(KeyEvent, 0, wParam == VK_HOME ? KeyFirstRecord : KeyLastRecord, n, 0);
          return 0;
        case VK_RETURN:
          SendEvent(KeyEvent, 0, KeyEnter, n, 0);
          return PassOn(control, message, wParam, lParam);
        case VK_PRIOR:
          SendEvent(KeyEvent, 0, KeyPageUp, n, 0);
          return 0;
        case VK_NEXT:
          SendEvent(KeyEvent, 0, KeyPageDown, n, 0);
          return 0;
        case VK_UP:
          SendEvent(KeyEvent, 0, KeyLineUp, n, 0);
          return 0;
        case VK_DOWN:
          SendEvent(KeyEvent, 0, KeyLineDown, n, 0);
          return 0;
        case VK_DELETE:
          m_account.unsavedChanges = true;
          return PassOn(control, message, wParam, lParam);
        default:
          return PassOn(control, message, wParam, lParam);
      }
    case WM_CHAR: {
      if (wParam == VK_TAB || wParam == VK_RETURN) return 0;
      const int field = n < layout::RowEditCount ? layout::FieldOfIndex(n) : -1;
      // The keys that step a date or a check number never reach the control.
      if ((field == DateField || field == NumField) && wParam < 256 &&
          m_grid->QuickKey(n, static_cast<char>(wParam))) {
        return 0;
      }
      // Backspace and the printable characters but the blank mark the account as changed.
      if (wParam == VK_BACK || (wParam >= 33 && wParam <= 126)) m_account.unsavedChanges = true;
      const LRESULT result = PassOn(control, message, wParam, lParam);
      // A character typed (not Backspace) at the end of a description completes it.
      if (field == DescriptionField && wParam >= 32 && wParam < 256 && wParam != 127) {
        m_grid->CompleteDescription(n);
      }
      return result;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
      return OnClick(control, n, message, wParam, lParam);
    case WM_CONTEXTMENU:
      // A row ahead has a menu of its own (Enter Scheduled Now), never the field's.
      if (n < layout::RowEditCount && m_grid->aheadRowAt(layout::RowOfIndex(n)) != nullptr) {
        if (m_aheadRowMenu) {
          POINT screen{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
          if (screen.x == -1 && screen.y == -1) {
            RECT box{};
            ::GetWindowRect(control, &box);
            screen = {box.left, box.bottom};
          }
          m_aheadRowMenu(layout::RowOfIndex(n), screen);
        }
        return 0;
      }
      return PassOn(control, message, wParam, lParam);
    case WM_MOUSEWHEEL: {
      const int lines = Wheel().Accumulate(GET_WHEEL_DELTA_WPARAM(wParam), 18);
      if (lines > 0) SendEvent(KeyEvent, 0, KeyLineDown, n, 1);
      if (lines < 0) SendEvent(KeyEvent, 0, KeyLineUp, n, 1);
      return 0;
    }
    case WM_CUT:
    case WM_PASTE:
      m_account.unsavedChanges = true;
      SendEvent(KeyEvent, 0, KeyCutOrPaste, n, 0);
      return PassOn(control, message, wParam, lParam);
    default:
      return PassOn(control, message, wParam, lParam);
  }
}

LRESULT RegisterWindow::OnClick(HWND control, int n, UINT message, WPARAM wParam,
                                LPARAM lParam) {
  const int row = layout::RowOfIndex(n);
  const int field = layout::FieldOfIndex(n);
  // The balance cells and boxes are for reading; with no account open the rows are empty.
  if (row >= layout::GridRows || field == BalanceField || !m_account.accountOpen) return 0;
  // A right click on a row ahead leaves the register as it is: its menu comes with the
  // button's release (WM_CONTEXTMENU).
  if (message == WM_RBUTTONDOWN && m_grid->aheadRowAt(row) != nullptr) return 0;
  if (SendEvent(MouseEvent, ButtonClick, 0, n, 0) != 0) {
    return PassOn(control, message, wParam, lParam);
  }
  m_grid->SetFocusToRecordAndField(-1, -1, -1, -1);
  if (message == WM_RBUTTONDOWN) {
    if (m_grid->RowDateState(row) != 2) return PassOn(control, message, wParam, lParam);
    return 0;
  }
  // The register moved the focus into the field that was clicked: the control puts the caret
  // where the click landed, as any edit control does. A click the register turned elsewhere
  // (refused, or into the first empty row) stays where the register put the focus.
  if (::GetFocus() == control) return PassOn(control, message, wParam, lParam);
  return 0;
}

}  // namespace tallyfold::win32

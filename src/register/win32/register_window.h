// The register inside the main window: its 133 row fields, two balance boxes and scroll bar
// as child windows of the main window, placing them, painting the frame and the captions,
// marking the focused row, and the grid edit procedure every field runs.
#pragma once

#include <windows.h>

#include <array>
#include <functional>
#include <vector>

#include "register/register_layout.h"
#include "dialogs/win32/window_objects.h"
#include "values/display_scale.h"

namespace tallyfold {
class RegisterController;
struct AccountState;
struct GridEvent;
}  // namespace tallyfold

namespace tallyfold::win32 {

class RegisterWindow {
 public:
  // The account whose flags the fields read and set (open, changed since the last save).
  explicit RegisterWindow(AccountState& account);
  RegisterWindow(const RegisterWindow&) = delete;
  RegisterWindow& operator=(const RegisterWindow&) = delete;
  ~RegisterWindow();

  // The resolution the register is laid out at: every position and size of the 96-DPI layout
  // is scaled by it (the offset and the frame's width are pixels of the display already). A
  // new resolution takes effect at the next Position and the next font the fields are given;
  // the narrower cuts of the old font are made again from the new one.
  void UseScale(DisplayScale scale);
  DisplayScale Scale() const { return m_scale; }
  // A grid control's place (as layout::GridControlBox numbers them) at a resolution.
  static layout::Box ScaledControlBox(int index, int gridOffsetX, DisplayScale scale);

  // Creates the controls in the parent with the register's left edge at gridOffsetX. The
  // fields hand their keys, clicks and wheel notches to the controller once it is attached.
  void Create(HWND parent, HINSTANCE instance, int gridOffsetX);
  void Attach(RegisterController& grid) { m_grid = &grid; }

  // Moves every control to its place for the offset.
  void Position(int gridOffsetX);
  static void DrawFrame(HDC dc, int gridOffsetX, int frameWidth, DisplayScale scale);
  static void DrawCaptions(HDC dc, int gridOffsetX, DisplayScale scale);

  // The parent's answer to WM_CTLCOLOREDIT for one of the fields: the focused row's fields get
  // a light shade of the system's highlight colour; null leaves the system's colours.
  HBRUSH FieldColours(HDC dc, HWND control);
  // The rows one page of the scroll bar stands for: its thumb is as long as this page
  // against the whole view.
  static constexpr int ScrollPageRows = 18;

  // The row painted as the focused one, or -1.
  int MarkedRow() const;
  // The row painted tinted is the one MarkedRow() names: when they differ (the focus moved,
  // the account closed or opened), both rows are painted again, every field of them.
  void SyncMark() const;
  // The shade the focused row is painted with.
  static COLORREF MarkedRowColour();

  // The parent's WM_VSCROLL from the register's scroll bar (the low word of its wParam): line
  // and page requests are key events for the focused field; the thumb scrolls the register
  // while it is dragged.
  void OnScroll(WPARAM request);

  // Called each time one of the register's controls takes the keyboard focus.
  void WhenFocusTaken(std::function<void()> focusTaken) { m_focusTaken = std::move(focusTaken); }
  // Called for a right click on a row ahead (View > Show Scheduled Ahead), with the row and
  // the place on the screen for its menu. The row never takes the focus.
  void WhenAheadRowMenu(std::function<void(int row, POINT screen)> aheadRowMenu) {
    m_aheadRowMenu = std::move(aheadRowMenu);
  }

  // A drag of the scroll bar's thumb. The row being left is committed once, when the thumb
  // first moves, and the register follows the thumb from then on. Each press on the scroll bar
  // begins a new drag, however the last one ended.
  struct ThumbDrag {
    bool pressed = false;    // the scroll bar is following the mouse
    bool committed = false;  // the row left has been committed
    bool refused = false;    // it could not be left: the thumb does nothing until next press
  };
  ThumbDrag& Drag() { return m_drag; }

  // Control index (control id - 1130) -> handle, as the layout numbers them.
  const std::array<HWND, layout::GridEditCount>& Edits() const { return m_edits; }
  const HWND& ScrollBar() const { return m_scrollBar; }
  int IndexOf(HWND control) const;

 private:
  static LRESULT CALLBACK GridEditProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam);
  // The scroll bar does all its own work; the register only learns where each drag begins
  // and when the bar takes the focus.
  class ScrollBarObject final : public WindowObject {
   public:
    explicit ScrollBarObject(RegisterWindow& owner) : m_owner(owner) {}
    ~ScrollBarObject() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

   private:
    RegisterWindow& m_owner;
  };

  // The thumb moved (dragged) or was released.
  void OnThumb(bool released, GridEvent event);
  // The register at the thumb's position.
  void ShowThumbPosition(int position);
  LRESULT OnFieldMessage(HWND control, int index, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT PassOn(HWND control, UINT message, WPARAM wParam, LPARAM lParam) const;
  LRESULT OnClick(HWND control, int index, UINT message, WPARAM wParam, LPARAM lParam);
  int SendEvent(int type, int buttonCode, int keyCode, int index, int fromScroll);
  void MarkRow(int row);
  void RepaintRow(int row) const;

  // The fields whose whole text must show (Num, the amounts, the balances): a text too wide
  // for the register's font is drawn in the widest narrower cut of it that it fits in; a
  // text that fits goes back to the register's font, so ordinary rows look exactly as they
  // always have. The font is narrowed, never lowered: the text stays on its neighbours' line.
  static bool FitsItsText(int index);
  void FitText(HWND control, int index);
  // Before a character or a paste goes into the Num field: it takes four characters by count,
  // never fewer because they are wide.
  void MakeRoomForTyping(HWND control, int index);
  // Gives the control a font (and the Num field its margins) without taking it for the
  // register's own font.
  void UseFont(HWND control, int index, HFONT font);
  HFONT SmallerFont(std::size_t step);

  AccountState& m_account;
  RegisterController* m_grid = nullptr;
  // The italic font of the rows ahead, made from the fields' font.
  HFONT m_aheadFont = nullptr;
  HFONT m_aheadSourceFont = nullptr;
  std::array<HWND, layout::GridEditCount> m_edits{};
  HWND m_scrollBar = nullptr;
  WNDPROC m_standardEditProc = nullptr;
  ScrollBarObject m_scrollBarObject{*this};
  ThumbDrag m_drag;
  std::function<void()> m_focusTaken;
  std::function<void(int, POINT)> m_aheadRowMenu;
  int m_markedRow = -1;
  mutable int m_tintedRow = -1;  // the row whose fields were last told to paint tinted
  HBRUSH m_markBrush = nullptr;
  COLORREF m_markColour = 0;
  // The font the main window gives the fields, and narrower cuts of it made for texts that
  // would not fit (each an eighth narrower, made when first needed).
  HFONT m_fieldFont = nullptr;
  std::array<HFONT, 9> m_smallerFonts{};
  // Cuts of an earlier resolution's font, kept until the register goes: a field may hold one.
  std::vector<HFONT> m_retiredFonts;
  DisplayScale m_scale;
};

}  // namespace tallyfold::win32

#include "reports/win32/reports_window.h"

#include <commctrl.h>

#include <algorithm>
#include <string>

#include "features/export_range.h"
#include "dialogs/win32/display_dpi.h"
#include "platform/win32/running_under_wine.h"
#include "reports/report_page_layout.h"
#include "reports/report_placement.h"
#include "reports/win32/reports_copy_print.h"
#include "reports/win32/reports_painter.h"
#include "reports/win32/reports_state.h"
#include "schedules/schedule.h"
#include "schedules/schedule_book.h"
#include "values/fixed_text.h"

namespace tallyfold::win32 {
namespace {

using namespace reports_window;

constexpr const char* ReportsClass = "TallyfoldReports";
constexpr const char* ChartClass = "TallyfoldReportChart";
// Posted to the window when its owner, the main window, was activated (see ReportsProc).
constexpr UINT RestackMessage = WM_APP + 40;

void SyncTableScrollBar();

// The window's title: the account's name.
void ShowTitle() {
  ReportsState& state = State();
  const AccountState& account = Surroundings().account;
  const std::string title =
      std::string("Reports - ") + std::string(FieldText(account.header.accountName));
  ::SetWindowTextA(state.window, account.accountOpen ? title.c_str() : ReportsCaption);
}

// How far the Balance page looks ahead: from today over the account's days shown ahead, read
// each time, so a change in Options > Scheduled Transactions shows at the next refresh.
reports::ForecastSpan SpanAhead() {
  const ReportsSurroundings& surroundings = Surroundings();
  if (surroundings.clock == nullptr || !surroundings.forecastAhead) return {};
  const platform::LocalDate today = surroundings.clock->Today();
  return {schedules::DayNumber(today.year, today.month, today.day),
          schedules::ReadScheduleSettings(surroundings.account).daysAhead};
}

// The figures over the range, made again.
void Recompute(const ExportRange& range) {
  ReportsState& state = State();
  const ReportsSurroundings& surroundings = Surroundings();
  state.content.Make(surroundings.account, range, surroundings.dates.GetDateFormat(),
                     SpanAhead());
  state.hover = -1;
  state.tableTop = 0;
  SyncTableScrollBar();
  // Another account may have been opened behind the window.
  if (state.window != nullptr) ShowTitle();
  if (state.chart != nullptr) ::InvalidateRect(state.chart, nullptr, FALSE);
}

// The edits show the range: the first and last dated record of the account for All.
void ShowRangeTexts() {
  ReportsState& state = State();
  const reports::ReportRangeTexts range = state.content.RangeTexts(Surroundings().dates);
  ::SetDlgItemTextA(state.window, IdReportFrom, range.from.c_str());
  ::SetDlgItemTextA(state.window, IdReportTo, range.to.c_str());
}

std::string ItemText(int id) {
  char text[64] = {};
  ::GetDlgItemTextA(State().window, id, text, sizeof text);
  return text;
}

// "&Show": the range as typed, checked as the range dialog checks it.
void ShowTypedRange() {
  ReportsState& state = State();
  const ReportsSurroundings& surroundings = Surroundings();
  const std::string from = ItemText(IdReportFrom);
  const std::string to = ItemText(IdReportTo);
  ExportRange range;
  const RangeEntryError error = ReadRangeEntry(range, from, to, surroundings.dates);
  if (error != RangeEntryError::None) {
    ShowRangeEntryError(error, surroundings.dates, surroundings.alerts, ReportsCaption,
                        AlertOwner::Window(state.window));
    const int wrong = error == RangeEntryError::InvalidTo ? IdReportTo : IdReportFrom;
    ::SetFocus(::GetDlgItem(state.window, wrong));
    return;
  }
  range.mode = RangeFromTo;
  Recompute(range);
}

void ShowAll() {
  Recompute(ExportRange{});
  ShowRangeTexts();
}

// The window comes forward: the figures are made again only when the account was saved since
// they were made; texts in another date format are shown again.
void Refresh() {
  ReportsState& state = State();
  const ReportsSurroundings& surroundings = Surroundings();
  const reports::ReportContent::Change change =
      state.content.ChangeSince(surroundings.account, surroundings.dates.GetDateFormat(),
                                SpanAhead());
  if (change == reports::ReportContent::Change::None) return;
  if (change == reports::ReportContent::Change::Figures) {
    Recompute(state.content.Range());
  } else {
    state.content.ShowIn(surroundings.dates.GetDateFormat());
    if (state.chart != nullptr) ::InvalidateRect(state.chart, nullptr, FALSE);
  }
  if (state.content.Range().mode != RangeFromTo) ShowRangeTexts();
}

// ---- The windows -----------------------------------------------------------------------

void Layout() {
  ReportsState& state = State();
  RECT client;
  ::GetClientRect(state.window, &client);
  const int dpi = DpiOf(state.window);
  const int margin = Scale(8, dpi);
  const int height = Scale(23, dpi);
  const int button = Scale(70, dpi);
  int x = margin;
  // Works from left to right: it puts one control at x and moves x past it. The offset lowers a
  // label and takes twice as much off its height; at 96 dpi an offset of 4 gives a height of 15 in
  // the row of 23, in line with the text of the edits.
  auto place = [&](int id, int width, int yOffset = 0) {
    ::MoveWindow(::GetDlgItem(state.window, id), x, margin + yOffset, width, height - yOffset * 2,
                 TRUE);
    x += width + Scale(6, dpi);
  };
  // 3209 and 3210 are the numbers OpenReports gives to the "From:" and "To:" labels.
  place(3209, Scale(34, dpi), Scale(4, dpi));
  place(IdReportFrom, Scale(72, dpi));
  place(3210, Scale(22, dpi), Scale(4, dpi));
  place(IdReportTo, Scale(72, dpi));
  place(IdReportShow, button);
  place(IdReportAll, button);
  // Copy and Print stand at the right edge, but not further left than the end of the row so far.
  // At 96 dpi that row ends at 384; a client width of 744 puts Copy at 590, and Print then ends at
  // 736, one margin from the edge.
  x = std::max(x, static_cast<int>(client.right) - margin - 2 * button - Scale(6, dpi));
  place(IdReportCopy, button);
  place(IdReportPrint, button);
  RECT tabs{margin, margin * 2 + height, client.right - margin, client.bottom - margin};
  ::MoveWindow(state.tabs, tabs.left, tabs.top, tabs.right - tabs.left, tabs.bottom - tabs.top,
               TRUE);
  // The tab control reports its inner area relative to itself. The chart is a child of the reports
  // window, beside the tab control and not inside it, so tabs.left and tabs.top are added back
  // below.
  RECT inside{0, 0, tabs.right - tabs.left, tabs.bottom - tabs.top};
  TabCtrl_AdjustRect(state.tabs, FALSE, &inside);
  ::MoveWindow(state.chart, tabs.left + inside.left, tabs.top + inside.top,
               std::max(0L, inside.right - inside.left), std::max(0L, inside.bottom - inside.top),
               TRUE);
  ::InvalidateRect(state.chart, nullptr, FALSE);
}

// The window moved to a monitor of another resolution: its controls' font and the pages'
// fonts made for it, its icons at its sizes, and everything laid out again at the place the
// system suggests. The page shown, its range and the table's place stay.
void ChangeResolution(int dpi, const RECT& suggested) {
  ReportsState& state = State();
  state.changedDpi = dpi;
  const HFONT previous = state.dialogFont;
  state.dialogFont = MakeDialogFont(dpi);
  for (HWND child = ::GetWindow(state.window, GW_CHILD); child != nullptr;
       child = ::GetWindow(child, GW_HWNDNEXT)) {
    ::SendMessageA(child, WM_SETFONT, reinterpret_cast<WPARAM>(state.dialogFont), TRUE);
  }
  if (previous != nullptr) ::DeleteObject(previous);
  ShowProgramIcons(state.window, DisplayScale(dpi));
  ::SetWindowPos(state.window, nullptr, suggested.left, suggested.top,
                 suggested.right - suggested.left, suggested.bottom - suggested.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  // Laid out again also when the suggested size is the window's own.
  Layout();
  SyncTableScrollBar();
  ::RedrawWindow(state.window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// ---- The table's scrolling and the window's keys ----------------------------------------

// The scroll bar beside the table's rows: where the rows are, and what of them shows; greyed
// when every row is in view, hidden on the Balance page.
void SyncTableScrollBar() {
  ReportsState& state = State();
  if (state.tableScroll == nullptr) return;
  const reports::TableView view = ScreenTableView();
  const int top = view.box.top + view.rowHeight;
  const int height = view.fit * view.rowHeight;
  if (state.page == ReportPage::Balance || !state.content.Figures().hasData || height <= 0) {
    ::ShowWindow(state.tableScroll, SW_HIDE);
    return;
  }
  state.tableTop = reports::ClampedTableTop(state.tableTop, view);
  ::MoveWindow(state.tableScroll, view.box.right, top, ::GetSystemMetrics(SM_CXVSCROLL), height,
               TRUE);
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
  info.nMin = 0;
  info.nMax = std::max(0, view.count - 1);
  info.nPage = static_cast<UINT>(view.fit);
  info.nPos = state.tableTop;
  ::SetScrollInfo(state.tableScroll, SB_CTL, &info, TRUE);
  ::ShowWindow(state.tableScroll, SW_SHOWNA);
}

void ScrollTableTo(int top) {
  ReportsState& state = State();
  const int clamped = reports::ClampedTableTop(top, ScreenTableView());
  if (clamped == state.tableTop) return;
  state.tableTop = clamped;
  SyncTableScrollBar();
  if (state.chart != nullptr) ::InvalidateRect(state.chart, nullptr, FALSE);
}

// The keys the window takes from whichever of its controls has the focus: Ctrl+Tab and
// Ctrl+Shift+Tab go from page to page; on a page with a table Up, Down, Page Up, Page Down,
// Home and End scroll it (Home and End stay an edit's own, for its text).
enum class WindowKey { None, NextPage, PreviousPage, Scroll };

bool IsEditControl(HWND control) {
  char name[16] = {};
  ::GetClassNameA(control, name, sizeof name);
  return lstrcmpiA(name, "Edit") == 0;
}

WindowKey WindowKeyOf(WPARAM key, HWND control) {
  if (::GetKeyState(VK_MENU) < 0) return WindowKey::None;
  if (key == VK_TAB) {
    if (::GetKeyState(VK_CONTROL) >= 0) return WindowKey::None;
    return ::GetKeyState(VK_SHIFT) < 0 ? WindowKey::PreviousPage : WindowKey::NextPage;
  }
  if (State().page == ReportPage::Balance) return WindowKey::None;
  switch (key) {
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
      return WindowKey::Scroll;
    case VK_HOME:
    case VK_END:
      return IsEditControl(control) ? WindowKey::None : WindowKey::Scroll;
    default:
      return WindowKey::None;
  }
}

// Does what the key asks; false when it is not one of the window's.
bool TakeWindowKey(WPARAM key, HWND control) {
  ReportsState& state = State();
  const WindowKey kind = WindowKeyOf(key, control);
  if (kind == WindowKey::None) return false;
  if (kind != WindowKey::Scroll) {
    ShowReportPage(reports::NextReportPage(state.page, kind == WindowKey::NextPage));
    return true;
  }
  const reports::TableStep step = key == VK_UP      ? reports::TableStep::LineUp
                                  : key == VK_DOWN  ? reports::TableStep::LineDown
                                  : key == VK_PRIOR ? reports::TableStep::PageUp
                                  : key == VK_NEXT  ? reports::TableStep::PageDown
                                  : key == VK_HOME  ? reports::TableStep::First
                                                    : reports::TableStep::Last;  // End
  ScrollTableTo(reports::SteppedTableTop(state.tableTop, step, ScreenTableView()));
  return true;
}

constexpr const char* ControlProcProperty = "TallyfoldReportsControlProc";

// Every control of the window asks it first for its keys (the message loop hands them over
// as a dialog's, through IsDialogMessage, which asks the focused control what it wants).
LRESULT CALLBACK ControlKeysProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  const auto previous = reinterpret_cast<WNDPROC>(::GetPropA(control, ControlProcProperty));
  switch (message) {
    case WM_GETDLGCODE: {
      const LRESULT code = ::CallWindowProcA(previous, control, message, wParam, lParam);
      const auto* key = reinterpret_cast<const MSG*>(lParam);
      if (key != nullptr && (key->message == WM_KEYDOWN || key->message == WM_CHAR) &&
          WindowKeyOf(key->wParam, control) != WindowKey::None) {
        return code | DLGC_WANTMESSAGE;
      }
      return code;
    }
    case WM_KEYDOWN:
      if (TakeWindowKey(wParam, control)) return 0;
      break;
    case WM_CHAR:
      if (wParam == '\t' && ::GetKeyState(VK_CONTROL) < 0) return 0;  // Ctrl+Tab's character
      break;
    case WM_NCDESTROY:
      ::SetWindowLongPtrA(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
      ::RemovePropA(control, ControlProcProperty);
      break;
    default:
      break;
  }
  return ::CallWindowProcA(previous, control, message, wParam, lParam);
}

void PassKeysToTheWindow(HWND control) {
  const LONG_PTR previous = ::SetWindowLongPtrA(control, GWLP_WNDPROC,
                                                reinterpret_cast<LONG_PTR>(&ControlKeysProc));
  ::SetPropA(control, ControlProcProperty, reinterpret_cast<HANDLE>(previous));
}

LRESULT CALLBACK ChartProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  ReportsState& state = State();
  switch (message) {
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      const HDC dc = ::BeginPaint(window, &paint);
      if (state.opening) {
        // The figures are still being made: the chart is painted once they are there.
        ::EndPaint(window, &paint);
        return 0;
      }
      RECT client;
      ::GetClientRect(window, &client);
      // Drawn into a bitmap and copied in one step: no flicker while the window is resized.
      const HDC memory = ::CreateCompatibleDC(dc);
      const HBITMAP bitmap = ::CreateCompatibleBitmap(dc, std::max(1L, client.right),
                                                      std::max(1L, client.bottom));
      const HGDIOBJ old = ::SelectObject(memory, bitmap);
      DrawReportPage(memory, client, state.page, DpiOf(window));
      ::BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
      ::SelectObject(memory, old);
      ::DeleteObject(bitmap);
      ::DeleteDC(memory);
      ::EndPaint(window, &paint);
      return 0;
    }
    case WM_MOUSEMOVE: {
      if (state.page != ReportPage::Balance) return 0;
      const int x = static_cast<short>(LOWORD(lParam));
      const int y = static_cast<short>(HIWORD(lParam));
      const int hover =
          reports::BalancePointNear(state.balanceLayout.points, state.balanceLayout.plot, x, y);
      if (hover != state.hover) {
        state.hover = hover;
        ::InvalidateRect(window, nullptr, FALSE);
      }
      TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, window, 0};
      ::TrackMouseEvent(&track);
      return 0;
    }
    case WM_MOUSELEAVE:
      if (state.hover != -1) {
        state.hover = -1;
        ::InvalidateRect(window, nullptr, FALSE);
      }
      return 0;
    case WM_MOUSEWHEEL:
      ScrollTableTo(state.tableTop - GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA * 3);
      return 0;
    case WM_SIZE:
      SyncTableScrollBar();
      return 0;
    case WM_VSCROLL: {
      SCROLLINFO info{};
      info.cbSize = sizeof info;
      info.fMask = SIF_ALL;
      ::GetScrollInfo(state.tableScroll, SB_CTL, &info);
      const int page = std::max(1, static_cast<int>(info.nPage));
      int top = state.tableTop;
      switch (LOWORD(wParam)) {
        case SB_LINEUP: top -= 1; break;
        case SB_LINEDOWN: top += 1; break;
        case SB_PAGEUP: top -= page; break;
        case SB_PAGEDOWN: top += page; break;
        case SB_TOP: top = 0; break;
        case SB_BOTTOM: top = info.nMax; break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: top = info.nTrackPos; break;
        default: return 0;
      }
      ScrollTableTo(top);
      return 0;
    }
    default:
      return ::DefWindowProcA(window, message, wParam, lParam);
  }
}

LRESULT CALLBACK ReportsProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  ReportsState& state = State();
  switch (message) {
    case WM_SIZE:
      if (state.tabs != nullptr) Layout();
      return 0;
    case WM_DPICHANGED:
      if (state.tabs != nullptr) {
        ChangeResolution(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
      }
      return 0;
    case WM_GETMINMAXINFO: {
      auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
      info->ptMinTrackSize = {Scale(560, DpiOf(window)), Scale(360, DpiOf(window))};
      return 0;
    }
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE && state.tabs != nullptr && !state.opening &&
          ::IsWindowEnabled(window)) {
        Refresh();
      }
      // The main window, its owner, has been activated (a click on the register). Windows
      // keeps an owned window above its owner and draws it so; Wine's virtual desktop draws
      // the main window over it, although it stays above it in the z-order. A change of place
      // in the z-order, once the activation has settled, shows it again.
      if (LOWORD(wParam) == WA_INACTIVE && reinterpret_cast<HWND>(lParam) == Surroundings().mainWindow &&
          Surroundings().mainWindow != nullptr && platform::RunningUnderWine()) {
        ::PostMessageA(window, RestackMessage, 0, 0);
      }
      break;
    case RestackMessage:
      if (::IsWindowVisible(window)) {
        ::SetWindowPos(window, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        ::SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      }
      return 0;
    case WM_KEYDOWN:
      if (TakeWindowKey(wParam, window)) return 0;
      break;
    case WM_MOUSEWHEEL:
      ScrollTableTo(state.tableTop - GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA * 3);
      return 0;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header->idFrom == IdReportTabs && header->code == TCN_SELCHANGE) {
        ShowReportPage(static_cast<ReportPage>(TabCtrl_GetCurSel(state.tabs)));
      }
      return 0;
    }
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IdReportShow:
        case IDOK:
          ShowTypedRange();
          return 0;
        case IdReportAll:
          ShowAll();
          return 0;
        case IdReportCopy:
          CopyPageTable();
          return 0;
        case IdReportPrint:
          PrintShownPage();
          return 0;
        case IDCANCEL:
          ::DestroyWindow(window);
          return 0;
        default:
          break;
      }
      break;
    case WM_CTLCOLORSTATIC:
      return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_BTNFACE));
    case WM_DESTROY:
      state.window = nullptr;
      state.tabs = nullptr;
      state.chart = nullptr;
      state.tableScroll = nullptr;
      state.content.Clear();
      state.screenFonts.Release();
      state.changedDpi = 0;
      // The chart's surfaces stay for the next opening (see DrawPicture).
      if (state.dialogFont != nullptr) ::DeleteObject(state.dialogFont);
      state.dialogFont = nullptr;
      if (Surroundings().mainWindow != nullptr && ::IsWindow(Surroundings().mainWindow)) {
        ::SetForegroundWindow(Surroundings().mainWindow);
      }
      return 0;
    default:
      break;
  }
  return ::DefWindowProcA(window, message, wParam, lParam);
}

void RegisterClasses(HINSTANCE instance) {
  static bool registered = false;
  if (registered) return;
  WNDCLASSEXA reportsClass{};
  reportsClass.cbSize = sizeof reportsClass;
  reportsClass.lpfnWndProc = &ReportsProc;
  reportsClass.hInstance = instance;
  reportsClass.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
  reportsClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  // The program's icon at the task bar's size and at the title bar's.
  reportsClass.hIcon = static_cast<HICON>(::LoadImageA(instance, "CheckIcon", IMAGE_ICON,
      ::GetSystemMetrics(SM_CXICON), ::GetSystemMetrics(SM_CYICON), LR_SHARED));
  reportsClass.hIconSm = static_cast<HICON>(::LoadImageA(instance, "CheckIcon", IMAGE_ICON,
      ::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON), LR_SHARED));
  reportsClass.lpszClassName = ReportsClass;
  ::RegisterClassExA(&reportsClass);
  WNDCLASSA chartClass{};
  chartClass.lpfnWndProc = &ChartProc;
  chartClass.hInstance = instance;
  chartClass.hCursor = ::LoadCursorA(nullptr, IDC_CROSS);
  chartClass.lpszClassName = ChartClass;
  ::RegisterClassA(&chartClass);
  registered = true;
}

}  // namespace

HWND ReportsWindow() { return State().window; }

// DestroyWindow runs the WM_DESTROY handling before it returns, so ReportsWindow gives null
// straight after this call.
void CloseReports() {
  if (State().window != nullptr) ::DestroyWindow(State().window);
}

ReportPage CurrentReportPage() { return State().page; }

void ShowReportPage(ReportPage page) {
  ReportsState& state = State();
  state.page = page;
  state.hover = -1;
  state.tableTop = 0;
  if (state.tabs != nullptr) TabCtrl_SetCurSel(state.tabs, static_cast<int>(page));
  SyncTableScrollBar();
  if (state.chart != nullptr) ::InvalidateRect(state.chart, nullptr, FALSE);
}

const reports::ReportFigures* CurrentReportFigures() {
  return State().window == nullptr ? nullptr : &State().content.Figures();
}

std::string ReportPageTable(ReportPage page) {
  reports::ReportContent& content = State().content;
  // The Descriptions page's figures are made only for it.
  static const reports::ReportFigures none;
  const reports::ReportFigures& descriptions =
      page == ReportPage::Descriptions ? content.Descriptions() : none;
  return reports::PageTableText(page, content.Figures(), descriptions, Surroundings().dates);
}

int ReportPagesPrinted() { return State().pagesPrinted; }

int ReportTableTop() { return State().tableTop; }

int ReportTableRowsInView() { return ScreenTableView().fit; }

const ReportChartShapes& LastBalanceShapes() { return State().balanceShapes; }

const ReportLegendFills& LastLegendFills() { return State().legendFills; }

std::string ReportHoverText(int, int index) {
  return reports::BalancePointText(State().content.Figures(), index, Surroundings().dates);
}

void DrawReportPage(HDC dc, const RECT& area, ReportPage page, int dpi) {
  DrawPicture(dc, area, dpi, ScreenFonts(dpi), PictureRequest{page});
}

HWND OpenReports(const ReportsSurroundings& surroundings) {
  ReportsState& state = State();
  state.surroundings.emplace(surroundings);
  const HWND mainWindow = surroundings.mainWindow;
  const HINSTANCE instance = surroundings.instance;
  if (!surroundings.account.accountOpen) {
    surroundings.alerts.Inform(NoAccountToReportMessage, ReportsCaption);
    return nullptr;
  }
  if (state.window != nullptr) {
    Refresh();
    ::ShowWindow(state.window, SW_SHOWNORMAL);
    ::SetForegroundWindow(state.window);
    return state.window;
  }
  // The pass over the records runs while the window and its controls are made.
  state.content.BeginMaking(surroundings.account, ExportRange{});
  RegisterClasses(instance);
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_TAB_CLASSES};
  ::InitCommonControlsEx(&controls);

  state.page = ReportPage::Balance;
  // Beside the main window, on the side of its screen with room; owned by it, so that it stays
  // above it.
  RECT main{};
  ::GetWindowRect(mainWindow, &main);
  RECT work{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (::GetMonitorInfoA(::MonitorFromWindow(mainWindow, MONITOR_DEFAULTTONEAREST), &monitor)) {
    work = monitor.rcWork;
  }
  const int dpi = DpiOf(mainWindow);
  const reports::ScreenRect placed = reports::PlaceBeside(
      {main.left, main.top, main.right, main.bottom}, {work.left, work.top, work.right, work.bottom},
      Scale(760, dpi), Scale(540, dpi));
  const std::string title =
      std::string("Reports - ") + std::string(FieldText(surroundings.account.header.accountName));
  state.window = ::CreateWindowExA(0, ReportsClass, title.c_str(),
                                   WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, placed.left, placed.top,
                                   placed.Width(), placed.Height(), mainWindow, nullptr,
                                   instance, nullptr);
  if (state.window == nullptr) return nullptr;
  ReadTextLook();
  state.dialogFont = MakeDialogFont(DpiOf(state.window));
  // The class's icons are the system's sizes: on a monitor of another resolution, its own.
  if (DpiOf(state.window) != WindowDpi(nullptr)) {
    ShowProgramIcons(state.window, DisplayScale(DpiOf(state.window)));
  }
  auto control = [&](const char* cls, const char* text, DWORD style, int id, DWORD exStyle = 0) {
    const HWND child = ::CreateWindowExA(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, 0, 0,
                                         10, 10, state.window,
                                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                         instance, nullptr);
    ::SendMessageA(child, WM_SETFONT, reinterpret_cast<WPARAM>(state.dialogFont), FALSE);
    PassKeysToTheWindow(child);
    return child;
  };
  control("STATIC", "From:", SS_LEFT, 3209);
  control("EDIT", "", WS_TABSTOP | ES_AUTOHSCROLL, IdReportFrom, WS_EX_CLIENTEDGE);
  control("STATIC", "To:", SS_LEFT, 3210);
  control("EDIT", "", WS_TABSTOP | ES_AUTOHSCROLL, IdReportTo, WS_EX_CLIENTEDGE);
  control("BUTTON", "&Show", WS_TABSTOP | BS_DEFPUSHBUTTON, IdReportShow);
  control("BUTTON", "&All", WS_TABSTOP | BS_PUSHBUTTON, IdReportAll);
  control("BUTTON", "&Copy", WS_TABSTOP | BS_PUSHBUTTON, IdReportCopy);
  control("BUTTON", "&Print", WS_TABSTOP | BS_PUSHBUTTON, IdReportPrint);
  ::SendDlgItemMessageA(state.window, IdReportFrom, EM_LIMITTEXT, RangeDateChars, 0);
  ::SendDlgItemMessageA(state.window, IdReportTo, EM_LIMITTEXT, RangeDateChars, 0);
  state.tabs = control(WC_TABCONTROLA, "", WS_CLIPSIBLINGS | WS_TABSTOP, IdReportTabs);
  for (const char* name : {"Balance", "Months", "Descriptions"}) {
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<char*>(name);
    TabCtrl_InsertItem(state.tabs, TabCtrl_GetItemCount(state.tabs), &item);
  }
  state.chart = ::CreateWindowExA(0, ChartClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0,
                                  0, 10, 10, state.window,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(IdReportChart)),
                                  instance, nullptr);
  state.tableScroll = ::CreateWindowExA(
      0, "SCROLLBAR", "", WS_CHILD | SBS_VERT, 0, 0, 10, 10, state.chart,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(IdReportTableScroll)), instance, nullptr);
  PassKeysToTheWindow(state.tableScroll);
  ::SetWindowPos(state.chart, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  // The window and its controls are shown and painted while the figures are still being
  // made; the chart is painted once they are there.
  state.opening = true;
  Layout();
  ::ShowWindow(state.window, SW_SHOWNORMAL);
  ::ValidateRect(state.chart, nullptr);
  ::UpdateWindow(state.window);
  Recompute(ExportRange{});
  state.opening = false;
  ShowRangeTexts();
  ::UpdateWindow(state.window);
  // The arrow keys go from page to page.
  ::SetFocus(state.tabs);
  return state.window;
}


}  // namespace tallyfold::win32

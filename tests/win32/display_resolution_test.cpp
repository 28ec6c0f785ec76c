// The program at the screen's resolution: run in the ordinary test prefix at 96 DPI, where
// every figure is the layout's own, and by run_dpi_tests.sh in prefixes set to 144 and 192
// DPI, where each is 1.5 and 2 times the 96-DPI figure within a pixel and nothing is cut off.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "program_fixture.h"
#include "app/win32/about_intro.h"
#include "app/win32/app.h"
#include "dialogs/dialog_templates.h"
#include "dialogs/win32/dialog_runner.h"
#include "dialogs/win32/display_dpi.h"
#include "reports/win32/reports_window.h"
#include "support/test_files.h"

namespace tallyfold::win32test {
namespace {

using tallyfold::testing::MakeRecord;
using win32::TheApp;

// The resolution the test prefix was set to (run_dpi_tests.sh says), or 96.
int PrefixDpi() {
  const char* dpi = std::getenv("TALLYFOLD_TEST_DPI");
  return dpi != nullptr ? std::atoi(dpi) : 96;
}

double Factor() { return PrefixDpi() / 96.0; }

// A length of the 96-DPI layout at the prefix's resolution, within a pixel.
void ExpectScaled(int pixels, int designPixels, const char* what) {
  EXPECT_LE(std::abs(pixels - designPixels * Factor()), 1.0)
      << what << ": " << pixels << " pixels for " << designPixels << " at 96 DPI";
}

RECT InParent(HWND control) {
  RECT box{};
  ::GetWindowRect(control, &box);
  ::MapWindowPoints(nullptr, ::GetParent(control), reinterpret_cast<POINT*>(&box), 2);
  return box;
}

// Every child of the window lies inside its client area.
void ExpectNothingClipped(HWND window) {
  RECT client{};
  ::GetClientRect(window, &client);
  for (HWND child = ::GetWindow(window, GW_CHILD); child != nullptr;
       child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (!::IsWindowVisible(child)) continue;
    const RECT box = InParent(child);
    EXPECT_TRUE(box.left >= 0 && box.top >= 0 && box.right <= client.right &&
                box.bottom <= client.bottom)
        << "control " << ::GetDlgCtrlID(child) << " at " << box.left << "," << box.top << "-"
        << box.right << "," << box.bottom << " in " << client.right << " x " << client.bottom;
  }
}

int FontHeight(HFONT font) {
  LOGFONTA look{};
  ::GetObjectA(font, sizeof look, &look);
  return std::abs(static_cast<int>(look.lfHeight));
}

// A length of the 96-DPI layout at another resolution, within a pixel.
void ExpectAt(int dpi, int pixels, int designPixels, const char* what) {
  EXPECT_LE(std::abs(pixels - designPixels * dpi / 96.0), 1.0)
      << what << ": " << pixels << " pixels at " << dpi << " DPI for " << designPixels
      << " at 96 DPI";
}

HFONT FontOf(HWND control) {
  return reinterpret_cast<HFONT>(::SendMessageA(control, WM_GETFONT, 0, 0));
}

// The width of the window's icon of the kind (ICON_BIG, ICON_SMALL) it was given.
int IconWidth(HWND window, WPARAM kind) {
  const auto icon = reinterpret_cast<HICON>(::SendMessageA(window, WM_GETICON, kind, 0));
  ICONINFO info{};
  if (icon == nullptr || !::GetIconInfo(icon, &info)) return 0;
  BITMAP bitmap{};
  ::GetObjectA(info.hbmColor != nullptr ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
  if (info.hbmColor != nullptr) ::DeleteObject(info.hbmColor);
  if (info.hbmMask != nullptr) ::DeleteObject(info.hbmMask);
  return bitmap.bmWidth;
}

// The resolution a test moves a window to: another than the prefix's, half as much again from
// 96 DPI, and small enough that the windows fit the screen.
int OtherDpi() { return PrefixDpi() == 144 ? 120 : 144; }

// The window moved to a monitor of that resolution: WM_DPICHANGED with the place the system
// suggests, the window's own size scaled there.
RECT ChangeDpi(HWND window, int dpi, int fromDpi) {
  RECT now{};
  ::GetWindowRect(window, &now);
  const RECT suggested{now.left + 30, now.top + 20,
                       now.left + 30 + MulDiv(now.right - now.left, dpi, fromDpi),
                       now.top + 20 + MulDiv(now.bottom - now.top, dpi, fromDpi)};
  RECT sent = suggested;
  ::SendMessageA(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&sent));
  PumpMessages();
  return suggested;
}

TEST(DisplayResolution, TheWindowsAreShownAtThePrefixsResolution) {
  EXPECT_EQ(win32::WindowDpi(MainWindow()), PrefixDpi());
  EXPECT_EQ(TheApp().scale.Dpi(), PrefixDpi());
}

TEST(DisplayResolution, TheRegistersRowsFieldsAndFontScale) {
  const win32::App& app = TheApp();
  const RECT date0 = InParent(Field(0, 1));
  const RECT date1 = InParent(Field(1, 1));
  ExpectScaled(date1.top - date0.top, 24, "row pitch");
  const RECT description = InParent(Field(0, 3));
  ExpectScaled(description.left, 128, "description left");
  ExpectScaled(description.top, 27, "description top");
  ExpectScaled(description.right - description.left, 385, "description width");
  ExpectScaled(description.bottom - description.top, 22, "description height");
  const RECT lastRow = InParent(Field(18, 6));
  ExpectScaled(lastRow.bottom, 481, "last row's bottom");
  ExpectScaled(lastRow.right, 763, "balance column's right");
  const RECT ending = InParent(app.gridEdits[layout::RowEditCount + 1]);
  ExpectScaled(ending.left, 550, "ending balance left");
  ExpectScaled(ending.bottom, 527, "ending balance bottom");
  const RECT bar = InParent(app.scrollBar);
  ExpectScaled(bar.right - bar.left, 23, "scroll bar width");
  ExpectScaled(bar.bottom - bar.top, 457, "scroll bar height");
  ExpectScaled(FontHeight(app.fonts.arial13), 13, "register font");
  EXPECT_EQ(reinterpret_cast<HFONT>(::SendMessageA(Field(0, 3), WM_GETFONT, 0, 0)),
            app.fonts.arial13);
  ExpectScaled(FontHeight(app.fonts.sansSerif12), 12, "Find's font");
  // The register's frame and every field fit in the window.
  ExpectScaled(app.frameWidth + 2 * ::GetSystemMetrics(SM_CXFRAME), 806, "frame width");
  ExpectNothingClipped(MainWindow());
  RECT client{};
  ::GetClientRect(MainWindow(), &client);
  EXPECT_GE(client.bottom, app.scale.Pixels(layout::FrameHeight));
}

// A 32-bit picture's pixels, top row first, read back from a DC it is selected into.
struct Pixels32 {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
};

Pixels32 ReadPixels(HDC dc, HBITMAP bitmap, int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  Pixels32 read{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height)};
  ::GetDIBits(dc, bitmap, 0, static_cast<UINT>(height), read.pixels.data(), &info, DIB_RGB_COLORS);
  for (std::uint32_t& pixel : read.pixels) pixel &= 0xFFFFFFu;
  return read;
}

// The intro screen's picture is the one drawn for the resolution, copied pixel for pixel: at
// 144 and 192 DPI not the 96-DPI one enlarged (which would blur it).
TEST(DisplayResolution, TheIntroPictureIsTheOneDrawnForTheResolution) {
  struct Case {
    int dpi;
    const char* resource;
    int width, height;
  };
  const Case cases[] = {{96, "IntroScr", 291, 162}, {144, "IntroScr150", 437, 243}, {192, "IntroScr200", 582, 324}};
  const auto found = std::find_if(std::begin(cases), std::end(cases),
                                  [](const Case& c) { return c.dpi == PrefixDpi(); });
  ASSERT_NE(found, std::end(cases)) << "no picture for " << PrefixDpi() << " DPI";
  const DisplayScale scale(found->dpi);

  const HDC screen = ::GetDC(nullptr);
  const HDC dc = ::CreateCompatibleDC(screen);
  const int canvasWidth = scale.Pixels(400), canvasHeight = scale.Pixels(240);
  const HBITMAP canvas = ::CreateCompatibleBitmap(screen, canvasWidth, canvasHeight);
  const HGDIOBJ oldCanvas = ::SelectObject(dc, canvas);
  win32::DrawIntroPictures(dc, scale);
  ::SelectObject(dc, oldCanvas);
  const Pixels32 drawn = ReadPixels(dc, canvas, canvasWidth, canvasHeight);

  const auto resource = static_cast<HBITMAP>(
      ::LoadImageA(::GetModuleHandleA(nullptr), found->resource, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  ASSERT_NE(resource, nullptr) << found->resource;
  BITMAP size{};
  ::GetObjectA(resource, sizeof size, &size);
  EXPECT_EQ(size.bmWidth, found->width);
  EXPECT_EQ(size.bmHeight, found->height);
  const Pixels32 picture = ReadPixels(dc, resource, size.bmWidth, size.bmHeight);

  const int left = scale.Pixels(win32::IntroPictureX), top = scale.Pixels(win32::IntroPictureY);
  int differing = 0;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x)
      if (drawn.pixels[static_cast<std::size_t>((top + y) * drawn.width + left + x)] !=
          picture.pixels[static_cast<std::size_t>(y * picture.width + x)])
        ++differing;
  EXPECT_EQ(differing, 0) << "pixels of the intro picture not those of " << found->resource;

  ::DeleteObject(resource);
  ::DeleteObject(canvas);
  ::DeleteDC(dc);
  ::ReleaseDC(nullptr, screen);
}

// Over a link the pointing hand is at the resolution's cursor size, and the cursor file has
// an image drawn at that size (not the 32-pixel one enlarged).
TEST(DisplayResolution, TheLinksHandIsDrawnAtTheResolutionsCursorSize) {
  const int expected = PrefixDpi() == 192 ? 64 : PrefixDpi() == 144 ? 48 : 32;
  const HMODULE module = ::GetModuleHandleA(nullptr);
  const HRSRC group = ::FindResourceA(module, "HAND", MAKEINTRESOURCEA(12));  // a cursor group
  ASSERT_NE(group, nullptr);
  const auto directory = static_cast<PBYTE>(::LockResource(::LoadResource(module, group)));
  const int imageId = ::LookupIconIdFromDirectoryEx(directory, FALSE, expected, expected, 0);
  const HRSRC image = ::FindResourceA(module, MAKEINTRESOURCEA(imageId), MAKEINTRESOURCEA(1));  // a cursor
  ASSERT_NE(image, nullptr);
  // The image: its hot spot (two 16-bit figures), then the bitmap's header.
  const auto bytes = static_cast<const BYTE*>(::LockResource(::LoadResource(module, image)));
  BITMAPINFOHEADER header{};
  std::memcpy(&header, bytes + 4, sizeof header);
  EXPECT_EQ(header.biWidth, expected) << "the cursor file's image for " << expected << " pixels";

  const HWND link = ::CreateWindowExA(0, win32::HotLinkClass, "help", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20,
                                      MainWindow(), nullptr, ::GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(link, nullptr);
  ::SetCursor(nullptr);
  ::SendMessageA(link, WM_SETCURSOR, reinterpret_cast<WPARAM>(link), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  const HCURSOR hand = ::GetCursor();
  ICONINFO info{};
  ASSERT_TRUE(hand != nullptr && ::GetIconInfo(hand, &info));
  BITMAP bitmap{};
  ::GetObjectA(info.hbmColor != nullptr ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
  if (info.hbmColor != nullptr) ::DeleteObject(info.hbmColor);
  if (info.hbmMask != nullptr) ::DeleteObject(info.hbmMask);
  EXPECT_EQ(bitmap.bmWidth, expected) << "the cursor shown over the link";
  ::DestroyWindow(link);
}

// A dialog of the table is two pixels a layout unit at 96 DPI, at the prefix's resolution.
TEST(DisplayResolution, DialogsScaleWithTheirFonts) {
  struct DialogCase {
    int index;
    DLGPROC procedure;
    int button;
  };
  for (const DialogCase& c : {DialogCase{AboutDialog, &win32::AboutDialogProc, IdOk},
                              DialogCase{IntroDialog, &win32::IntroDialogProc, IdCancel}}) {
    SCOPED_TRACE(c.index);
    const HWND dialog = win32::RunModelessDialog(MainWindow(), c.index, c.procedure, 0);
    ASSERT_NE(dialog, nullptr);
    const DialogTemplate& layout = DialogTemplateTable(c.index);
    RECT client{};
    ::GetClientRect(dialog, &client);
    if (PrefixDpi() != 96) {  // at 96 the system font's units convert them, as they always have
      ExpectScaled(client.right, 2 * layout.header.cx, "dialog width");
      ExpectScaled(client.bottom, 2 * layout.header.cy, "dialog height");
      const DialogItemEntry& first = layout.items.front();
      const RECT box = InParent(::GetDlgItem(dialog, first.id));
      ExpectScaled(box.left, 2 * first.x, "first control's left");
      ExpectScaled(box.right - box.left, 2 * first.cx, "first control's width");
    }
    ExpectScaled(FontHeight(reinterpret_cast<HFONT>(
                     ::SendDlgItemMessageA(dialog, c.button, WM_GETFONT, 0, 0))),
                 13, "button font");
    ExpectNothingClipped(dialog);
    ::DestroyWindow(dialog);
    PumpMessages();
  }
  const std::string path =
      OpenAccount("Dpi", {MakeRecord(2013, 12, 1, "", "Opening Balance", 0, 100)});
  ASSERT_FALSE(path.empty());
  Command(1040);  // Edit > Find
  const HWND find = TheApp().findDialog.window();
  ASSERT_NE(find, nullptr);
  RECT client{};
  ::GetClientRect(find, &client);
  if (PrefixDpi() != 96) {
    ExpectScaled(client.right, 2 * 177, "Find's width");
    ExpectScaled(client.bottom, 2 * 51, "Find's height");
  }
  ExpectScaled(FontHeight(reinterpret_cast<HFONT>(
                   ::SendDlgItemMessageA(find, IdFindWhat, WM_GETFONT, 0, 0))),
               12, "Find's font");
  ExpectNothingClipped(find);
  TheApp().findDialog.Close();
  CloseAccount(path);
}

// The window moved to a monitor of another resolution: laid out there at the suggested place,
// the typing in the row kept, the focus where it was; and back again, exactly as it was.
TEST(DisplayResolution, ADpiChangeKeepsTheRowBeingTyped) {
  const std::string path =
      OpenAccount("Dpi", {MakeRecord(2013, 12, 1, "", "Opening Balance", 0, 100)});
  ASSERT_FALSE(path.empty());
  win32::App& app = TheApp();
  const int dpi = app.scale.Dpi();
  const int other = dpi == 120 ? 144 : 120;  // 125 per cent: the window fits the screen
  const HWND window = MainWindow();
  RECT before{};
  ::GetWindowRect(window, &before);
  const RECT fieldBefore = InParent(Field(1, 1));

  Click(1, 1);  // the new row's date
  const HWND typing = ::GetFocus();
  ASSERT_EQ(typing, Field(1, 1));
  Type("12/02/13");
  ::SendMessageA(typing, EM_SETSEL, 2, 5);

  const auto changeTo = [&](int newDpi, RECT suggested) {
    ::SendMessageA(window, WM_DPICHANGED, MAKEWPARAM(newDpi, newDpi),
                   reinterpret_cast<LPARAM>(&suggested));
    PumpMessages();
  };
  RECT suggested = before;
  suggested.left += 40;
  suggested.top += 10;
  // The window's size (the options keep it in 96-DPI pixels) at the new resolution.
  suggested.right = suggested.left + DisplayScale(other).Pixels(app.options.WindowWidth());
  suggested.bottom = suggested.top + DisplayScale(other).Pixels(app.options.WindowHeight());
  changeTo(other, suggested);

  RECT after{};
  ::GetWindowRect(window, &after);
  EXPECT_EQ(after.left, suggested.left);
  EXPECT_EQ(after.top, suggested.top);
  EXPECT_EQ(after.right - after.left, suggested.right - suggested.left);
  EXPECT_EQ(app.scale.Dpi(), other);
  EXPECT_EQ(::GetFocus(), typing);
  EXPECT_EQ(Text(1, 1), "12/02/13");
  DWORD from = 0;
  DWORD to = 0;
  ::SendMessageA(typing, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
  EXPECT_EQ(from, 2u);
  EXPECT_EQ(to, 5u);
  const RECT fieldAfter = InParent(Field(1, 1));
  EXPECT_EQ(fieldAfter.top, app.scale.Pixels(27 + 24));
  EXPECT_EQ(fieldAfter.right - fieldAfter.left, app.scale.Pixels(24 + 67) - app.scale.Pixels(24));
  EXPECT_EQ(FontHeight(reinterpret_cast<HFONT>(::SendMessageA(typing, WM_GETFONT, 0, 0))),
            app.scale.Pixels(13));

  changeTo(dpi, before);
  ::GetWindowRect(window, &after);
  EXPECT_TRUE(::EqualRect(&after, &before));
  const RECT fieldBack = InParent(Field(1, 1));
  EXPECT_TRUE(::EqualRect(&fieldBack, &fieldBefore));
  EXPECT_EQ(Text(1, 1), "12/02/13");
  EXPECT_EQ(::GetFocus(), typing);
  EXPECT_TRUE(app.account.unsavedChanges);  // still the row being typed, not yet saved
  CloseAccount(path);
}

// Reports moved to a monitor of another resolution: laid out at the suggested place with its
// controls, fonts, chart and icons at the new resolution, the page shown kept; and back.
TEST(DisplayResolution, ReportsIsLaidOutAgainWhenItsDpiChanges) {
  const std::string path = OpenAccount(
      "Dpi", {MakeRecord(2013, 1, 5, "", "Opening Balance", 0, 100),
              MakeRecord(2013, 2, 20, "", "Rent", 150, 0), MakeRecord(2013, 3, 1, "", "Pay", 0, 80)});
  ASSERT_FALSE(path.empty());
  Command(win32::CmdReports);
  const HWND reports = win32::ReportsWindow();
  ASSERT_NE(reports, nullptr);
  const HWND chart = ::GetDlgItem(reports, win32::IdReportChart);
  const HWND tabs = ::GetDlgItem(reports, win32::IdReportTabs);
  // Its controls and labels are the dialog font, 12 pixels at 96 DPI, at the prefix's.
  ExpectScaled(FontHeight(FontOf(::GetDlgItem(reports, win32::IdReportShow))), 12, "its font");

  const auto expectLaidOutAt = [&](int dpi) {
    SCOPED_TRACE(dpi);
    const RECT show = InParent(::GetDlgItem(reports, win32::IdReportShow));
    ExpectAt(dpi, show.top, 8, "Show's top");
    ExpectAt(dpi, show.right - show.left, 70, "Show's width");
    ExpectAt(dpi, show.bottom - show.top, 23, "Show's height");
    const RECT from = InParent(::GetDlgItem(reports, win32::IdReportFrom));
    ExpectAt(dpi, from.right - from.left, 72, "From's width");
    RECT client{};
    ::GetClientRect(reports, &client);
    const RECT tabBox = InParent(tabs);
    ExpectAt(dpi, tabBox.left, 8, "the pages' left");
    ExpectAt(dpi, client.right - tabBox.right, 8, "the pages' right margin");
    ExpectAt(dpi, client.bottom - tabBox.bottom, 8, "the pages' bottom margin");
    ExpectAt(dpi, FontHeight(FontOf(::GetDlgItem(reports, win32::IdReportShow))), 12, "its font");
    EXPECT_EQ(FontOf(tabs), FontOf(::GetDlgItem(reports, win32::IdReportFrom)));
    ExpectNothingClipped(reports);
    ExpectNothingClipped(chart);
  };

  // A size that fits the test's screen at both resolutions.
  const DisplayScale prefix(PrefixDpi());
  ::SetWindowPos(reports, nullptr, 0, 0, prefix.Pixels(600), prefix.Pixels(400),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  PumpMessages();
  win32::ShowReportPage(win32::ReportPage::Months);
  RECT before{};
  ::GetWindowRect(reports, &before);

  const int other = OtherDpi();
  const RECT suggested = ChangeDpi(reports, other, PrefixDpi());
  RECT after{};
  ::GetWindowRect(reports, &after);
  EXPECT_TRUE(::EqualRect(&after, &suggested))
      << after.left << "," << after.top << "-" << after.right << "," << after.bottom << " for "
      << suggested.left << "," << suggested.top << "-" << suggested.right << ","
      << suggested.bottom;
  expectLaidOutAt(other);
  EXPECT_EQ(win32::CurrentReportPage(), win32::ReportPage::Months);
  EXPECT_EQ(TabCtrl_GetCurSel(tabs), 1);
  ExpectAt(other, IconWidth(reports, ICON_SMALL), 16, "the title bar's icon");
  ExpectAt(other, IconWidth(reports, ICON_BIG), 32, "the task bar's icon");
  // The chart window draws the page as it is drawn at the new resolution, not the old.
  const auto balanceLineAt = [&](int dpi) {
    RECT area{};
    ::GetClientRect(chart, &area);
    const HDC screen = ::GetDC(nullptr);
    const HDC memory = ::CreateCompatibleDC(screen);
    const HBITMAP bitmap = ::CreateCompatibleBitmap(screen, area.right, area.bottom);
    const HGDIOBJ old = ::SelectObject(memory, bitmap);
    win32::DrawReportPage(memory, area, win32::ReportPage::Balance, dpi);
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    return win32::LastBalanceShapes().line;
  };
  win32::ShowReportPage(win32::ReportPage::Balance);
  const std::vector<POINT> atOther = balanceLineAt(other);
  const std::vector<POINT> atPrefix = balanceLineAt(PrefixDpi());
  ::RedrawWindow(chart, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  const std::vector<POINT>& shown = win32::LastBalanceShapes().line;
  ASSERT_FALSE(shown.empty());
  ASSERT_EQ(shown.size(), atOther.size());
  const auto same = [](const std::vector<POINT>& a, const std::vector<POINT>& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](POINT p, POINT q) {
             return p.x == q.x && p.y == q.y;
           });
  };
  EXPECT_FALSE(same(atOther, atPrefix));
  EXPECT_TRUE(same(shown, atOther));

  ChangeDpi(reports, PrefixDpi(), other);
  expectLaidOutAt(PrefixDpi());
  win32::CloseReports();
  PumpMessages();
  CloseAccount(path);
}

// The main window moved to a monitor of another resolution: the open Find dialog goes with it,
// over it, laid out at the new resolution with its text kept; the window's icons are the new
// resolution's sizes.
TEST(DisplayResolution, AnOpenFindDialogFollowsTheMainWindowsDpi) {
  const std::string path =
      OpenAccount("Dpi", {MakeRecord(2013, 12, 1, "", "Opening Balance", 0, 100)});
  ASSERT_FALSE(path.empty());
  const HWND window = MainWindow();
  RECT mainBefore{};
  ::GetWindowRect(window, &mainBefore);
  Command(1040);  // Edit > Find
  const HWND find = TheApp().findDialog.window();
  ASSERT_NE(find, nullptr);
  ::SetDlgItemTextA(find, IdFindWhat, "Opening");
  RECT clientBefore{};
  ::GetClientRect(find, &clientBefore);

  const auto expectLaidOutAt = [&](int dpi) {
    SCOPED_TRACE(dpi);
    RECT client{};
    ::GetClientRect(find, &client);
    ExpectAt(dpi, client.right, 2 * 177, "Find's width");
    ExpectAt(dpi, client.bottom, 2 * 51, "Find's height");
    ExpectAt(dpi, FontHeight(FontOf(::GetDlgItem(find, IdFindWhat))), 12, "Find's font");
    ExpectAt(dpi, FontHeight(FontOf(::GetDlgItem(find, IDOK))), 12, "Find Next's font");
    ExpectNothingClipped(find);
    // Over the main window, where it is now.
    RECT main{};
    RECT box{};
    ::GetWindowRect(window, &main);
    ::GetWindowRect(find, &box);
    const POINT centre{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
    EXPECT_TRUE(::PtInRect(&main, centre));
    char text[32] = {};
    ::GetDlgItemTextA(find, IdFindWhat, text, sizeof text);
    EXPECT_STREQ(text, "Opening");
  };

  const int other = OtherDpi();
  ChangeDpi(window, other, PrefixDpi());
  ASSERT_EQ(TheApp().findDialog.window(), find);
  expectLaidOutAt(other);
  ExpectAt(other, IconWidth(find, ICON_SMALL), 16, "Find's caption icon");
  ExpectAt(other, IconWidth(window, ICON_SMALL), 16, "the title bar's icon");
  ExpectAt(other, IconWidth(window, ICON_BIG), 32, "the task bar's icon");

  ::SendMessageA(window, WM_DPICHANGED, MAKEWPARAM(PrefixDpi(), PrefixDpi()),
                 reinterpret_cast<LPARAM>(&mainBefore));
  PumpMessages();
  RECT clientBack{};
  ::GetClientRect(find, &clientBack);
  EXPECT_TRUE(::EqualRect(&clientBack, &clientBefore));
  ExpectScaled(FontHeight(FontOf(::GetDlgItem(find, IdFindWhat))), 12, "Find's font");
  TheApp().findDialog.Close();
  CloseAccount(path);
}

}  // namespace
}  // namespace tallyfold::win32test

// View > Reports over a real account: the window and its owner, the three pages drawn into a
// bitmap and looked at pixel by pixel, resizing, a typed range checked as the range dialog
// checks it, and Copy read back from the clipboard.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "message_box_hook.h"
#include "program_fixture.h"
#include "reports/report_placement.h"
#include "reports/win32/reports_window.h"
#include "app/win32/app.h"
#include "app/win32/main_window.h"
#include "schedules/schedule.h"
#include "schedules/schedule_book.h"
#include "store/sidecar_file.h"
#include "store/account_file.h"
#include "support/test_files.h"
#include "values/fixed_text.h"

namespace tallyfold::win32test {
namespace {

using tallyfold::testing::MakeRecord;
using win32::ReportPage;
using win32::TheApp;

// The account worked out by hand in the core's tests; its balance crosses zero.
std::vector<TransactionRecord> HandRecords() {
  return {
      MakeRecord(2013, 1, 5, "", "OPENING BALANCE", 0, 100.00, true),
      MakeRecord(2013, 1, 20, "", "Rent", 150.00, 0, true),
      MakeRecord(2013, 1, 20, "", "Pay", 0, 80.00),
      MakeRecord(2013, 3, 2, "", "Rent", 150.00, 0),
      MakeRecord(2013, 3, 31, "", "Grocer", 999999.99, 0),
      MakeRecord(2013, 4, 1, "", "Pay", 0, 999999.99),
      MakeRecord(2013, 4, 15, "", "Grocer", 12.34, 0),
  };
}

// A page drawn into a 32-bit bitmap of its own, as the chart window draws it.
class PagePicture {
 public:
  PagePicture(int width, int height, ReportPage page, int dpi) : m_width(width), m_height(height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    m_dc = ::CreateCompatibleDC(nullptr);
    m_bitmap = ::CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&m_bits),
                                  nullptr, 0);
    m_old = ::SelectObject(m_dc, m_bitmap);
    const RECT area{0, 0, width, height};
    win32::DrawReportPage(m_dc, area, page, dpi);
    ::GdiFlush();
  }
  ~PagePicture() {
    ::SelectObject(m_dc, m_old);
    ::DeleteObject(m_bitmap);
    ::DeleteDC(m_dc);
  }
  // Pixels within a few steps of the colour, in the rectangle (all of it by default).
  int Count(int r, int g, int b, int tolerance = 40, RECT box = {0, 0, -1, -1}) const {
    if (box.right < 0) box = {0, 0, m_width, m_height};
    int count = 0;
    for (int y = box.top; y < box.bottom; ++y) {
      for (int x = box.left; x < box.right; ++x) {
        const std::uint32_t pixel = m_bits[y * m_width + x];
        const int pr = (pixel >> 16) & 0xFF;
        const int pg = (pixel >> 8) & 0xFF;
        const int pb = pixel & 0xFF;
        if (std::abs(pr - r) + std::abs(pg - g) + std::abs(pb - b) <= tolerance) ++count;
      }
    }
    return count;
  }
  // Anti-aliasing: pixels part way between a colour and the white page, in proportion.
  int Blends(int r, int g, int b) const {
    int count = 0;
    for (int i = 0; i < m_width * m_height; ++i) {
      const std::uint32_t pixel = m_bits[i];
      const double pr = (pixel >> 16) & 0xFF;
      const double pg = (pixel >> 8) & 0xFF;
      const double pb = pixel & 0xFF;
      const double t = (255.0 - pr) / (255.0 - r);
      if (t < 0.2 || t > 0.8) continue;
      if (std::abs(pg - (255.0 - t * (255.0 - g))) < 14 &&
          std::abs(pb - (255.0 - t * (255.0 - b))) < 14) {
        ++count;
      }
    }
    return count;
  }

 private:
  int m_width;
  int m_height;
  HDC m_dc = nullptr;
  HBITMAP m_bitmap = nullptr;
  HGDIOBJ m_old = nullptr;
  std::uint32_t* m_bits = nullptr;
};

class ReportsWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path = OpenAccount("Reports", HandRecords());
    ASSERT_FALSE(path.empty());
  }
  void TearDown() override {
    win32::CloseReports();
    TheApp().grid->CloseRegister();
    std::filesystem::remove(path);
    PumpMessages();
  }
  static HWND Open() {
    ::SendMessageA(MainWindow(), WM_COMMAND, MAKEWPARAM(win32::CmdReports, 0), 0);
    PumpMessages();
    return win32::ReportsWindow();
  }
  std::string path;
};

TEST_F(ReportsWindowTest, OpensOwnedByTheMainWindowOverTheWholeAccount) {
  const HWND window = Open();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(::GetWindow(window, GW_OWNER), MainWindow());
  EXPECT_NE(::GetWindowLongA(window, GWL_STYLE) & WS_THICKFRAME, 0);
  char title[64] = {};
  ::GetWindowTextA(window, title, sizeof title);
  EXPECT_STREQ(title, "Reports - Reports");
  char from[16] = {};
  char to[16] = {};
  ::GetDlgItemTextA(window, win32::IdReportFrom, from, sizeof from);
  ::GetDlgItemTextA(window, win32::IdReportTo, to, sizeof to);
  EXPECT_STREQ(from, "01/05/13");
  EXPECT_STREQ(to, "04/15/13");
  const reports::ReportFigures* figures = win32::CurrentReportFigures();
  ASSERT_NE(figures, nullptr);
  EXPECT_EQ(figures->months.size(), 4u);
  EXPECT_TRUE(figures->crossesZero);
  EXPECT_EQ(win32::ReportHoverText(-1, 3), "03/31/13   -1,000,119.99");
  // A second View > Reports brings the same window forward.
  EXPECT_EQ(Open(), window);
}

TEST_F(ReportsWindowTest, WithNoAccountOpenItSaysSo) {
  TheApp().grid->CloseRegister();
  MessageBoxHook hook;
  EXPECT_EQ(Open(), nullptr);
  ASSERT_EQ(hook.seen.size(), 1u);
  EXPECT_EQ(hook.seen[0].text, "There is no open account to report on.");
  EXPECT_EQ(hook.seen[0].caption, "Reports");
}

TEST_F(ReportsWindowTest, EachPageDrawsItsChartAndTextsInsideThePicture) {
  ASSERT_NE(Open(), nullptr);
  for (int dpi : {96, 144}) {
    SCOPED_TRACE(dpi);
    const int width = 760 * dpi / 96;
    const int height = 460 * dpi / 96;
    {
      PagePicture balance(width, height, ReportPage::Balance, dpi);
      EXPECT_GT(balance.Count(0, 84, 166), 200 * dpi / 96);  // the balance line
      EXPECT_GT(balance.Blends(0, 84, 166), 50);            // ... drawn anti-aliased
      EXPECT_GT(balance.Count(150, 40, 40), 100);            // the zero line: it is crossed
      EXPECT_GT(balance.Count(0, 0, 0, 60), 300);            // the title and labels
      // Nothing of the line outside the plot: the left margin holds only the axis labels.
      EXPECT_EQ(balance.Count(0, 84, 166, 40, {0, 0, 40 * dpi / 96, height}), 0);
    }
    {
      PagePicture months(width, height, ReportPage::Months, dpi);
      EXPECT_GT(months.Count(196, 62, 52), 500);   // payment bars
      EXPECT_GT(months.Count(46, 139, 74), 500);   // deposit bars
      // The table under the chart: text in its lower half.
      EXPECT_GT(months.Count(0, 0, 0, 60, {0, height / 2, width, height}), 300);
    }
    {
      PagePicture descriptions(width, height, ReportPage::Descriptions, dpi);
      EXPECT_GT(descriptions.Count(196, 62, 52), 500);  // the horizontal bars
      EXPECT_GT(descriptions.Count(0, 0, 0, 60), 300);
    }
  }
}

TEST_F(ReportsWindowTest, ResizingTheWindowResizesThePage) {
  const HWND window = Open();
  ASSERT_NE(window, nullptr);
  const HWND chart = ::GetDlgItem(window, win32::IdReportChart);
  ASSERT_NE(chart, nullptr);
  RECT before{};
  ::GetClientRect(chart, &before);
  ::SetWindowPos(window, nullptr, 0, 0, 1000, 700, SWP_NOMOVE | SWP_NOZORDER);
  PumpMessages();
  RECT after{};
  ::GetClientRect(chart, &after);
  EXPECT_GT(after.right, before.right + 150);
  EXPECT_GT(after.bottom, before.bottom + 100);
  // The buttons on the right follow the edge.
  RECT print{};
  RECT client{};
  ::GetWindowRect(::GetDlgItem(window, win32::IdReportPrint), &print);
  ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&print), 2);
  ::GetClientRect(window, &client);
  EXPECT_LE(client.right - print.right, 12);
}

TEST_F(ReportsWindowTest, ATypedRangeIsCheckedAsTheRangeDialogChecksIt) {
  const HWND window = Open();
  ASSERT_NE(window, nullptr);
  auto show = [window](const char* from, const char* to) {
    ::SetDlgItemTextA(window, win32::IdReportFrom, from);
    ::SetDlgItemTextA(window, win32::IdReportTo, to);
    ::SendMessageA(window, WM_COMMAND, MAKEWPARAM(win32::IdReportShow, BN_CLICKED), 0);
    PumpMessages();
  };
  // The Descriptions page's figures, made once shown, follow the range too.
  const std::string allDescriptions = win32::ReportPageTable(ReportPage::Descriptions);
  {
    MessageBoxHook hook;
    show("1/20/13", "3/2/13");
    EXPECT_TRUE(hook.seen.empty());
    EXPECT_EQ(win32::CurrentReportFigures()->months.size(), 3u);
    EXPECT_EQ(win32::ReportPageTable(ReportPage::Descriptions),
              "Description\tCount\tPayments\tDeposits\n"
              "Rent\t2\t300.00\t0.00\n"
              "Pay\t1\t0.00\t80.00\n");
  }
  {
    MessageBoxHook hook;
    show("13/1/13", "3/2/13");
    ASSERT_EQ(hook.seen.size(), 1u);
    EXPECT_EQ(hook.seen[0].caption, "Incorrect Date Format");
    show("3/2/13", "1/20/13");
    ASSERT_EQ(hook.seen.size(), 2u);
    EXPECT_EQ(hook.seen[1].text,
              "The \"From\" date cannot be a date that occurs later than the \"To\" date.");
    EXPECT_EQ(win32::CurrentReportFigures()->months.size(), 3u);  // the last good range stays
  }
  ::SendMessageA(window, WM_COMMAND, MAKEWPARAM(win32::IdReportAll, BN_CLICKED), 0);
  EXPECT_EQ(win32::CurrentReportFigures()->months.size(), 4u);
  EXPECT_EQ(win32::ReportPageTable(ReportPage::Descriptions), allDescriptions);
}

// Coming forward again, the window keeps the figures it made while the account is unchanged,
// and makes them again once the account was saved.
TEST_F(ReportsWindowTest, TheFiguresAreMadeAgainOnlyAfterTheAccountWasSaved) {
  const HWND window = Open();
  ASSERT_NE(window, nullptr);
  win32::App& app = TheApp();
  auto activate = [window] {
    ::SendMessageA(window, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), 0);
    PumpMessages();
  };
  auto aprilPayments = [] { return win32::CurrentReportFigures()->months.back().payments; };
  ASSERT_DOUBLE_EQ(aprilPayments(), 12.34);
  // The last record's payment changed in memory only: nothing was saved yet.
  TransactionRecord* grocer = nullptr;
  for (TransactionNode* node = app.account.list.head; node != nullptr; node = node->next) {
    if (FieldText(node->record->description) == "Grocer") grocer = node->record;
  }
  ASSERT_NE(grocer, nullptr);
  grocer->payment = 20.00;
  activate();
  EXPECT_DOUBLE_EQ(aprilPayments(), 12.34);
  ASSERT_TRUE(SaveAccount(app.account, app.dataFile, app.alerts));
  activate();
  EXPECT_DOUBLE_EQ(aprilPayments(), 20.00);
  win32::ShowReportPage(ReportPage::Descriptions);
  EXPECT_NE(win32::ReportPageTable(ReportPage::Descriptions).find("Grocer\t2\t1000019.99\t"),
            std::string::npos);
}

// Closing the account, as opening or creating another or deleting it does, closes the window:
// it never shows one account's figures over another.
TEST_F(ReportsWindowTest, ClosingTheAccountClosesTheWindow) {
  const HWND window = Open();
  ASSERT_NE(window, nullptr);
  TheApp().grid->CloseRegister();
  PumpMessages();
  EXPECT_EQ(win32::ReportsWindow(), nullptr);
  EXPECT_FALSE(::IsWindow(window));
  EXPECT_EQ(win32::CurrentReportFigures(), nullptr);
}

std::string Clipboard() {
  std::string text;
  if (!::OpenClipboard(nullptr)) return "(cannot open the clipboard)";
  if (const HANDLE data = ::GetClipboardData(CF_TEXT)) {
    if (const char* bytes = static_cast<const char*>(::GlobalLock(data))) {
      text = bytes;
      ::GlobalUnlock(data);
    }
  }
  ::CloseClipboard();
  return text;
}

TEST_F(ReportsWindowTest, CopyPutsThePagesTableOnTheClipboard) {
  const HWND window = Open();
  ASSERT_NE(window, nullptr);
  const std::pair<ReportPage, std::string> cases[] = {
      {ReportPage::Months,
       "Month\tCount\tPayments\tDeposits\tNet\tBalance\r\n"
       "2013-01\t2\t150.00\t80.00\t-70.00\t30.00\r\n"
       "2013-02\t0\t0.00\t0.00\t0.00\t30.00\r\n"
       "2013-03\t2\t1000149.99\t0.00\t-1000149.99\t-1000119.99\r\n"
       "2013-04\t2\t12.34\t999999.99\t999987.65\t-132.34\r\n"},
      {ReportPage::Descriptions,
       "Description\tCount\tPayments\tDeposits\r\n"
       "Grocer\t2\t1000012.33\t0.00\r\n"
       "Rent\t2\t300.00\t0.00\r\n"
       "Pay\t2\t0.00\t1000079.99\r\n"},
      {ReportPage::Balance,
       "Date\tBalance\r\n01/05/13\t100.00\r\n01/20/13\t30.00\r\n03/02/13\t-120.00\r\n"
       "03/31/13\t-1000119.99\r\n04/01/13\t-120.00\r\n04/15/13\t-132.34\r\n"},
  };
  for (const auto& [page, expected] : cases) {
    SCOPED_TRACE(static_cast<int>(page));
    win32::ShowReportPage(page);
    ::SendMessageA(window, WM_COMMAND, MAKEWPARAM(win32::IdReportCopy, BN_CLICKED), 0);
    EXPECT_EQ(Clipboard(), expected);
  }
}

// Sixty descriptions, more than the Descriptions table has room for.
std::vector<TransactionRecord> ManyDescriptions() {
  std::vector<TransactionRecord> records = {
      MakeRecord(2013, 1, 1, "", "OPENING BALANCE", 0, 100000.00, true)};
  for (int i = 0; i < 60; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "Payee %02d", i);
    records.push_back(MakeRecord(2013, 1 + i / 6, 2 + i % 6, "", name, 100.00 + i, 0));
  }
  return records;
}

// A key as the keyboard brings it to the focused control through the program's message loop,
// which hands the window's keys over as a dialog's.
void RouteKey(WPARAM key, int modifier = 0, int secondModifier = 0) {
  BYTE state[256] = {};
  if (modifier != 0) state[modifier] = 0x80;
  if (secondModifier != 0) state[secondModifier] = 0x80;
  ::SetKeyboardState(state);
  win32::MessageRouter router;
  for (const UINT message : {WM_KEYDOWN, WM_KEYUP}) {
    MSG m{::GetFocus(), message, key, message == WM_KEYDOWN ? 1 : (1 | (3u << 30)), 0, {}};
    if (!router.Route(m)) {
      ::TranslateMessage(&m);
      ::DispatchMessageA(&m);
    }
    PumpMessages();
  }
  BYTE none[256] = {};
  ::SetKeyboardState(none);
}

class ReportsKeysTest : public ReportsWindowTest {
 protected:
  void SetUp() override {
    path = OpenAccount("Reports", ManyDescriptions());
    ASSERT_FALSE(path.empty());
  }
};

// The Descriptions table is longer than the window: its scroll bar says how much shows, and
// the keys scroll it whatever control has the focus; Ctrl+Tab goes from page to page.
TEST_F(ReportsKeysTest, TheTableScrollsFromTheKeyboardAndItsScrollBarShowsWhere) {
  const HWND window = Open();
  ASSERT_NE(window, nullptr);
  ::SetWindowPos(window, nullptr, 0, 0, 760, 540, SWP_NOMOVE | SWP_NOZORDER);
  win32::ShowReportPage(ReportPage::Descriptions);
  PumpMessages();
  const HWND chart = ::GetDlgItem(window, win32::IdReportChart);
  const HWND bar = ::GetDlgItem(chart, win32::IdReportTableScroll);
  ASSERT_NE(bar, nullptr);
  const int fit = win32::ReportTableRowsInView();
  ASSERT_GT(fit, 4);
  ASSERT_LT(fit, 60);
  auto scrollBar = [bar] {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    ::GetScrollInfo(bar, SB_CTL, &info);
    return info;
  };
  EXPECT_TRUE(::IsWindowVisible(bar));
  EXPECT_EQ(scrollBar().nMax, 59);
  EXPECT_EQ(static_cast<int>(scrollBar().nPage), fit);

  struct Step {
    const char* name;
    int focus;  // the control with the focus
    WPARAM key;
    int top;    // the first row shown after it
  };
  const int last = 60 - fit;
  const Step steps[] = {
      {"Down on the tabs", win32::IdReportTabs, VK_DOWN, 1},
      {"Down again", win32::IdReportTabs, VK_DOWN, 2},
      {"Up", win32::IdReportTabs, VK_UP, 1},
      {"Page Down on a button", win32::IdReportCopy, VK_NEXT, 1 + fit},
      {"End", win32::IdReportCopy, VK_END, last},
      {"Down at the end", win32::IdReportTabs, VK_DOWN, last},
      {"Page Up in the From box", win32::IdReportFrom, VK_PRIOR, last - fit},
      {"Home in the From box is the box's own", win32::IdReportFrom, VK_HOME, last - fit},
      {"Home", win32::IdReportPrint, VK_HOME, 0},
      {"Up at the top", win32::IdReportTabs, VK_UP, 0},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    ::SetFocus(::GetDlgItem(window, step.focus));
    RouteKey(step.key);
    EXPECT_EQ(win32::ReportTableTop(), step.top);
    EXPECT_EQ(scrollBar().nPos, step.top);
    EXPECT_EQ(::GetFocus(), ::GetDlgItem(window, step.focus));  // the keys move no focus
  }
  // The scroll bar itself.
  ::SendMessageA(chart, WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), reinterpret_cast<LPARAM>(bar));
  EXPECT_EQ(win32::ReportTableTop(), fit);

  ::SetFocus(::GetDlgItem(window, win32::IdReportTabs));
  RouteKey(VK_TAB, VK_CONTROL);
  EXPECT_EQ(win32::CurrentReportPage(), ReportPage::Balance);
  EXPECT_FALSE(::IsWindowVisible(bar));  // no table on the Balance page
  RouteKey(VK_TAB, VK_CONTROL);
  EXPECT_EQ(win32::CurrentReportPage(), ReportPage::Months);
  RouteKey(VK_TAB, VK_CONTROL, VK_SHIFT);
  RouteKey(VK_TAB, VK_CONTROL, VK_SHIFT);
  EXPECT_EQ(win32::CurrentReportPage(), ReportPage::Descriptions);
  EXPECT_EQ(::GetFocus(), ::GetDlgItem(window, win32::IdReportTabs));

  // At the smallest size the table still has room for a good part of itself.
  ::SetWindowPos(window, nullptr, 0, 0, 100, 100, SWP_NOMOVE | SWP_NOZORDER);
  PumpMessages();
  EXPECT_GE(win32::ReportTableRowsInView(), 6);
}

// The window opens beside the main window where the screen has room, not over the register.
TEST_F(ReportsWindowTest, OpensBesideTheMainWindowWhereTheScreenHasRoom) {
  RECT work{};
  ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  RECT kept{};
  ::GetWindowRect(MainWindow(), &kept);
  ::SetWindowPos(MainWindow(), nullptr, work.left, work.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  RECT main{};
  ::GetWindowRect(MainWindow(), &main);
  const HWND window = Open();
  RECT reports{};
  if (window != nullptr) ::GetWindowRect(window, &reports);
  // The main window goes back where the other tests expect it.
  ::SetWindowPos(MainWindow(), nullptr, kept.left, kept.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  PumpMessages();
  ASSERT_NE(window, nullptr);
  if (work.right - main.right >= reports.right - reports.left) {
    EXPECT_EQ(reports.left, main.right);
    EXPECT_EQ(reports.top, main.top);
  } else {
    // No room beside it: against the screen's right edge, as far from the register as it goes.
    EXPECT_EQ(reports.right, work.right);
  }
}

// A balance that dips close to zero for a day and rises steeply again, as a household's does
// before payday: the line runs up on both sides of its lowest point.
class ReportsLabelsTest : public ReportsWindowTest {
 protected:
  void SetUp() override {
    path = OpenAccount("Reports", {MakeRecord(2013, 1, 1, "", "OPENING BALANCE", 0, 2000, true),
                                   MakeRecord(2013, 1, 5, "", "Rent", 1500, 0),
                                   MakeRecord(2013, 1, 8, "", "Food", 200, 0),
                                   MakeRecord(2013, 1, 9, "", "Pay", 0, 3000),
                                   MakeRecord(2013, 1, 20, "", "Food", 300, 0),
                                   MakeRecord(2013, 2, 1, "", "Pay", 0, 3000),
                                   MakeRecord(2013, 2, 3, "", "Rent", 1500, 0)});
    ASSERT_FALSE(path.empty());
  }
};

// The "Lowest" and "Highest" labels cover none of the balance line, nor each other.
TEST_F(ReportsLabelsTest, TheBalanceLabelsCoverNoneOfTheLine) {
  ASSERT_NE(Open(), nullptr);
  for (const SIZE size : {SIZE{760, 460}, SIZE{560, 300}, SIZE{1200, 700}}) {
    SCOPED_TRACE(size.cx);
    PagePicture balance(size.cx, size.cy, ReportPage::Balance, 96);
    const win32::ReportChartShapes& shapes = win32::LastBalanceShapes();
    ASSERT_EQ(shapes.labels.size(), 2u);
    ASSERT_EQ(shapes.line.size(), 7u);
    for (const RECT& label : shapes.labels) {
      const reports::ChartRect r{static_cast<float>(label.left), static_cast<float>(label.top),
                                 static_cast<float>(label.right),
                                 static_cast<float>(label.bottom)};
      for (std::size_t i = 0; i + 1 < shapes.line.size(); ++i) {
        const reports::ChartPoint a{static_cast<float>(shapes.line[i].x),
                                    static_cast<float>(shapes.line[i].y)};
        const reports::ChartPoint b{static_cast<float>(shapes.line[i + 1].x),
                                    static_cast<float>(shapes.line[i + 1].y)};
        EXPECT_FALSE(reports::SegmentCrosses(a, b, r))
            << "label at " << label.left << "," << label.top << " segment " << i;
      }
    }
    RECT both{};
    EXPECT_FALSE(::IntersectRect(&both, &shapes.labels[0], &shapes.labels[1]));
  }
}


// Ten years of daily records, a payment and a deposit in turn: far more dates than the plot
// has pixel columns, the balance going up and down between them.
class ReportsLongLineTest : public ReportsWindowTest {
 protected:
  void SetUp() override {
    std::vector<TransactionRecord> records{
        MakeRecord(2000, 1, 1, "", "OPENING BALANCE", 0, 500.00, true)};
    for (int year = 2000; year < 2010; ++year) {
      for (int month = 1; month <= 12; ++month) {
        for (int day = 2; day <= 28; ++day) {
          const bool pay = (day + month) % 2 == 0;
          records.push_back(MakeRecord(year, month, day, "", pay ? "Rent" : "Pay",
                                       pay ? 300.00 : 0, pay ? 0 : 300.00 + year - 2000));
        }
      }
    }
    path = OpenAccount("Reports", records);
    ASSERT_FALSE(path.empty());
  }
};

// The line is drawn through a few points a pixel column, up and down as far as the balance
// goes there; the date and balance under the mouse are still each date's.
TEST_F(ReportsLongLineTest, TheLineHasAFewPointsAColumnAndTheHoverEveryDate) {
  ASSERT_NE(Open(), nullptr);
  const reports::ReportFigures* figures = win32::CurrentReportFigures();
  ASSERT_NE(figures, nullptr);
  ASSERT_EQ(figures->points.size(), 1u + 10 * 12 * 27);
  PagePicture balance(760, 460, ReportPage::Balance, 96);
  const win32::ReportChartShapes& shapes = win32::LastBalanceShapes();
  ASSERT_GT(shapes.line.size(), 760u);
  EXPECT_LE(shapes.line.size(), 4u * 760);
  LONG top = 10000;
  LONG bottom = -1;
  for (const POINT& point : shapes.line) {
    top = std::min(top, point.y);
    bottom = std::max(bottom, point.y);
  }
  EXPECT_GT(bottom - top, 100);  // the line spans the plot's height, as the balance does
  EXPECT_GT(balance.Count(0, 84, 166), 2000);
  EXPECT_EQ(win32::ReportHoverText(-1, 3240), "12/28/09   7,790.00");
  EXPECT_EQ(win32::ReportHoverText(-1, 1), "01/02/00   800.00");
}

// An account whose last transaction is three days ago, with the schedules added by the test:
// the balance ahead over the next 30 days on the Balance page.
class ReportsForecastTest : public ReportsWindowTest {
 protected:
  static std::int32_t Today() {
    const platform::LocalDate today = TheApp().clock.Today();
    return schedules::DayNumber(today.year, today.month, today.day);
  }
  static TransactionRecord On(std::int32_t day, const char* description, double payment,
                              double deposit, bool reconciled = false) {
    int year = 0, month = 0, date = 0;
    schedules::CalendarDate(day, year, month, date);
    return MakeRecord(year, month, date, "", description, payment, deposit, reconciled);
  }
  void SetUp() override {
    path = OpenAccount("Reports", {On(Today() - 60, "OPENING BALANCE", 0, 900.00, true),
                                   On(Today() - 30, "Rent", 600.00, 0),
                                   On(Today() - 3, "Pay", 0, 200.00)});
    ASSERT_FALSE(path.empty());
    LoadAccountSidecars(TheApp().account, TheApp().files, TheApp().alerts);
  }
  void TearDown() override {
    ReportsWindowTest::TearDown();
    std::filesystem::remove(SidecarPath(path, SidecarKind::Schedules));
    TheApp().account.sidecars = AccountSidecars{};
  }
  void AddOnce(const char* description, std::int32_t day, std::int64_t paymentCents,
               std::int64_t depositCents) {
    schedules::Schedule schedule;
    schedule.description = description;
    schedule.paymentCents = paymentCents;
    schedule.depositCents = depositCents;
    schedule.firstDateKey = schedules::KeyOfDayNumber(day);
    schedule.every = schedules::Every::Once;
    win32::App& app = TheApp();
    ASSERT_TRUE(schedules::AddSchedule(app.account, app.dataFile, app.alerts, schedule));
  }
};

// The line carried on, dashed, from its last point through each day of the schedules in the
// 30 days ahead (the date axis reaching the last of them), the first day below zero ringed and
// labelled inside the chart; one beyond the 30 days is left out.
TEST_F(ReportsForecastTest, TheBalanceAheadCarriesTheLineOnAndMarksTheFirstDayBelowZero) {
  ASSERT_NE(Open(), nullptr);
  {
    PagePicture plain(760, 460, ReportPage::Balance, 96);
    EXPECT_TRUE(win32::LastBalanceShapes().forecast.empty()) << "no schedules, no forecast";
  }
  AddOnce("Insurance", Today() + 5, 70000, 0);  // 500.00 - 700.00: below zero
  AddOnce("Refund", Today() + 20, 0, 30000);    // back above
  AddOnce("Tax", Today() + 31, 90000, 0);       // a day past the span
  win32::CloseReports();
  ASSERT_NE(Open(), nullptr);
  for (const int dpi : {96, 144}) {
    SCOPED_TRACE(dpi);
    const int width = 760 * dpi / 96;
    const int height = 460 * dpi / 96;
    PagePicture balance(width, height, ReportPage::Balance, dpi);
    const win32::ReportChartShapes& shapes = win32::LastBalanceShapes();
    ASSERT_EQ(shapes.line.size(), 3u);
    ASSERT_EQ(shapes.forecast.size(), 3u);  // from the line's end, then the two days
    EXPECT_EQ(shapes.forecast[0].x, shapes.line.back().x);
    EXPECT_EQ(shapes.forecast[0].y, shapes.line.back().y);
    EXPECT_GT(shapes.forecast[1].y, shapes.line.back().y);  // down, below zero
    EXPECT_LT(shapes.forecast[2].y, shapes.forecast[1].y);  // and up again
    // The days on the date axis as far apart as they are in time: 3 + 5 and 15 days.
    const double dayWidth = (shapes.forecast[2].x - shapes.forecast[1].x) / 15.0;
    EXPECT_NEAR(shapes.forecast[1].x - shapes.forecast[0].x, 8 * dayWidth, 2.0);
    EXPECT_NEAR(shapes.line.back().x - shapes.line.front().x, 57 * dayWidth, 3.0);
    // The label of the first day below zero is inside the picture and off both lines.
    const RECT label = shapes.belowZeroLabel;
    EXPECT_GT(label.right - label.left, 50);
    EXPECT_GE(label.left, 0);
    EXPECT_GE(label.top, 0);
    EXPECT_LE(label.right, width);
    EXPECT_LE(label.bottom, height);
    std::vector<POINT> both = shapes.line;
    both.insert(both.end(), shapes.forecast.begin() + 1, shapes.forecast.end());
    const reports::ChartRect box{static_cast<float>(label.left), static_cast<float>(label.top),
                                 static_cast<float>(label.right),
                                 static_cast<float>(label.bottom)};
    for (std::size_t i = 0; i + 1 < both.size(); ++i) {
      EXPECT_FALSE(reports::SegmentCrosses({static_cast<float>(both[i].x),
                                            static_cast<float>(both[i].y)},
                                           {static_cast<float>(both[i + 1].x),
                                            static_cast<float>(both[i + 1].y)},
                                           box))
          << "segment " << i;
    }
    // The dashed line in the line's colour between the last point and the ring, with gaps.
    const POINT end = shapes.forecast[0];
    const POINT below = shapes.forecast[1];
    const RECT between{end.x + 1, std::min(end.y, below.y), below.x - dpi / 24,
                       std::max(end.y, below.y) + 1};
    const int inLineColour = balance.Count(0, 84, 166, 60, between);
    EXPECT_GT(inLineColour, 0);
    EXPECT_GT(balance.Count(255, 255, 255, 30, between), 0);
    // The ring in the payments' red around the first day below zero.
    const int r = 6 * dpi / 96;
    EXPECT_GT(balance.Count(196, 62, 52, 60, {below.x - r, below.y - r, below.x + r, below.y + r}),
              4);
  }
}

}  // namespace
}  // namespace tallyfold::win32test

// Printing for real: a PostScript printer on a file port in the test's Wine prefix, the real
// print path answered dialog by dialog ("Print Range", the system's "Print", the "Printing"
// progress dialog), and PostScript files that tests/win32/run_print_tests.sh turns into PNG
// pages and checks against the expectations written here beside each file.
#include <gtest/gtest.h>

#include <windows.h>
#include <winspool.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "features/win32/win32_page_canvas.h"
#include "features/print_command.h"
#include "features/print_layout.h"
#include "features/win32/print_account.h"
#include "reports/report_axes.h"
#include "reports/win32/reports_window.h"
#include "program_fixture.h"
#include "dialogs/dialog_templates.h"
#include "app/win32/app.h"
#include "app/win32/main_window.h"
#include "support/test_files.h"
#include "values/fixed_text.h"

namespace tallyfold::win32test {
namespace {

using tallyfold::testing::MakeRecord;
using win32::TheApp;

constexpr const char* TestPrinterName = "Tallyfold Test Printer";
constexpr const char* TestPpdName = "TFTEST.PPD";

// A 300-dot PostScript printer with Letter and A4 paper: the driver makes a page of
// 2400 x 3150 device pixels on Letter.
constexpr const char* TestPpd = R"ppd(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "TFTEST.PPD"
*Manufacturer: "Tallyfold"
*Product: "(Tallyfold Test Printer)"
*ModelName: "Tallyfold Test Printer"
*ShortNickName: "Tallyfold Test Printer"
*NickName: "Tallyfold Test Printer"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*DefaultResolution: 300dpi
*OpenUI *PageSize/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: Letter
*PageSize Letter/US Letter: "<</PageSize[612 792]/ImagingBBox null>>setpagedevice"
*PageSize A4/A4: "<</PageSize[595 842]/ImagingBBox null>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: Letter
*PageRegion Letter/US Letter: "<</PageSize[612 792]/ImagingBBox null>>setpagedevice"
*PageRegion A4/A4: "<</PageSize[595 842]/ImagingBBox null>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: Letter
*ImageableArea Letter/US Letter: "18 18 594 774"
*ImageableArea A4/A4: "18 18 577 824"
*DefaultPaperDimension: Letter
*PaperDimension Letter/US Letter: "612 792"
*PaperDimension A4/A4: "595 842"
*DefaultFont: Courier
*Font Courier: Standard "(002.004S)" Standard ROM
*Font Helvetica: Standard "(001.006S)" Standard ROM
*Font Helvetica-Bold: Standard "(001.007S)" Standard ROM
*Font Times-Roman: Standard "(001.007S)" Standard ROM
)ppd";

bool AnyPrinter() {
  DWORD needed = 0;
  DWORD count = 0;
  ::EnumPrintersA(PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS, nullptr, 4, nullptr, 0, &needed,
                  &count);
  return needed > 0;
}

void RemoveTestPrinter() {
  HANDLE printer = nullptr;
  if (::OpenPrinterA(const_cast<char*>(TestPrinterName), &printer, nullptr)) {
    ::DeletePrinter(printer);
    ::ClosePrinter(printer);
  }
  ::DeletePrinterDriverA(nullptr, nullptr, const_cast<char*>(TestPrinterName));
}

// The printer description goes where the spooler keeps its drivers' files; the printer prints
// to the "FILE:" port, and every test names its own output file.
bool InstallTestPrinter() {
  char folder[MAX_PATH] = {};
  DWORD needed = 0;
  if (!::GetPrinterDriverDirectoryA(nullptr, nullptr, 1, reinterpret_cast<BYTE*>(folder),
                                    sizeof folder, &needed)) {
    return false;
  }
  {
    std::ofstream ppd(std::string(folder) + "\\" + TestPpdName, std::ios::binary);
    ppd << TestPpd;
    if (!ppd) return false;
  }
  DRIVER_INFO_3A driver{};
  driver.cVersion = 3;
  driver.pName = const_cast<char*>(TestPrinterName);
  driver.pDriverPath = const_cast<char*>("wineps.drv");
  driver.pDataFile = const_cast<char*>(TestPpdName);
  driver.pConfigFile = const_cast<char*>("wineps.drv");
  if (!::AddPrinterDriverA(nullptr, 3, reinterpret_cast<BYTE*>(&driver))) return false;
  PRINTER_INFO_2A info{};
  info.pPrinterName = const_cast<char*>(TestPrinterName);
  info.pPortName = const_cast<char*>("FILE:");
  info.pDriverName = const_cast<char*>(TestPrinterName);
  info.pPrintProcessor = const_cast<char*>("WinPrint");
  info.pDatatype = const_cast<char*>("RAW");
  info.Attributes = PRINTER_ATTRIBUTE_LOCAL;
  const HANDLE printer = ::AddPrinterA(nullptr, 2, reinterpret_cast<BYTE*>(&info));
  if (printer == nullptr) return false;
  ::ClosePrinter(printer);
  return ::SetDefaultPrinterA(TestPrinterName) != 0;
}

// The folder the PostScript files and their expectations go to: TALLYFOLD_PRINT_OUT (a Unix
// path, reached through drive Z:), else a folder in the program folder.
std::string OutputFolder() {
  const char* unixFolder = std::getenv("TALLYFOLD_PRINT_OUT");
  std::string folder;
  if (unixFolder != nullptr && *unixFolder == '/') {
    folder = std::string("Z:") + unixFolder;
    for (char& c : folder) {
      if (c == '/') c = '\\';
    }
  } else {
    folder = ProgramFolder() + "\\print";
  }
  std::filesystem::create_directories(folder);
  return folder;
}

struct SeenDialog {
  std::string caption;
  std::string text;       // a message box's text
  bool mainWindowEnabled;  // when the dialog appeared
};

// Answers the dialogs of a print run in order: each step names the caption it expects and what
// a person does there. A dialog that was not expected is cancelled, so a test never hangs.
class DialogScript {
 public:
  struct Step {
    std::string caption;
    std::function<void(HWND)> act;
  };

  DialogScript() {
    s_active = this;
    m_hook = ::SetWindowsHookExA(WH_CBT, &DialogScript::Hook, nullptr, ::GetCurrentThreadId());
  }
  ~DialogScript() {
    if (m_hook != nullptr) ::UnhookWindowsHookEx(m_hook);
    s_active = nullptr;
  }
  DialogScript(const DialogScript&) = delete;
  DialogScript& operator=(const DialogScript&) = delete;

  void Then(std::string caption, std::function<void(HWND)> act) {
    m_steps.push_back({std::move(caption), std::move(act)});
  }
  bool Finished() const { return m_next == m_steps.size(); }

  std::vector<SeenDialog> seen;
  std::vector<std::string> unexpected;
  HWND printingDialog = nullptr;

 private:
  static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE && s_active != nullptr) {
      s_active->Activated(reinterpret_cast<HWND>(wParam));
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
  }

  static std::string TextOf(HWND window) {
    char text[1024] = {};
    ::GetWindowTextA(window, text, sizeof text);
    return text;
  }

  void Activated(HWND window) {
    char name[32] = {};
    ::GetClassNameA(window, name, sizeof name);
    if (std::string(name) != "#32770" || m_answered.count(window) != 0) return;
    m_answered.insert(window);
    const std::string caption = TextOf(window);
    seen.push_back({caption, TextOf(::GetDlgItem(window, 0xFFFF)),
                    ::IsWindowEnabled(MainWindow()) != FALSE});
    if (caption == "Printing") printingDialog = window;
    if (m_next < m_steps.size() && m_steps[m_next].caption == caption) {
      m_steps[m_next++].act(window);
      return;
    }
    unexpected.push_back(caption);
    const int button = ::GetDlgItem(window, IDCANCEL) != nullptr ? IDCANCEL : IDOK;
    ::PostMessageA(window, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
  }

  static inline DialogScript* s_active = nullptr;
  HHOOK m_hook = nullptr;
  std::vector<Step> m_steps;
  std::size_t m_next = 0;
  std::set<HWND> m_answered;
};

// Posted, so the dialog has finished activating when the button is pressed.
void Press(HWND dialog, int id) {
  ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
}

std::function<void(HWND)> PressOk() {
  return [](HWND dialog) { Press(dialog, IDOK); };
}
std::function<void(HWND)> PressCancel() {
  return [](HWND dialog) { Press(dialog, IDCANCEL); };
}
std::function<void(HWND)> LeaveOpen() {
  return [](HWND) {};
}
std::function<void(HWND)> ChooseRange(std::string from, std::string to) {
  return [from, to](HWND dialog) {
    Press(dialog, IdRangeFromTo);
    ::SetDlgItemTextA(dialog, IdRangeFrom, from.c_str());
    ::SetDlgItemTextA(dialog, IdRangeTo, to.c_str());
    Press(dialog, IDOK);
  };
}

// What the checking script looks for in a PostScript file: its number of pages, and texts
// each page must or must not carry.
class Expectations {
 public:
  explicit Expectations(std::string psPath) : m_path(psPath.substr(0, psPath.size() - 3) + ".expect") {}
  void Pages(int count) { m_lines.push_back("pages " + std::to_string(count)); }
  void Has(int page, const std::string& text) {
    m_lines.push_back("has " + std::to_string(page) + " " + text);
  }
  void Lacks(int page, const std::string& text) {
    m_lines.push_back("lacks " + std::to_string(page) + " " + text);
  }
  void Title(const std::string& text) { m_lines.push_back("title " + text); }
  // Two rectangles of a printed page (in the printer's pixels of its printable area) whose
  // mean grey levels must differ by at least minDifference (0 black, 1 white) on paper.
  void GreysDiffer(int page, const RECT& first, const RECT& second, double minDifference) {
    const HDC printer = ::CreateDCA(nullptr, TestPrinterName, nullptr, nullptr);
    const double width = ::GetDeviceCaps(printer, PHYSICALWIDTH);
    const double height = ::GetDeviceCaps(printer, PHYSICALHEIGHT);
    const int offsetX = ::GetDeviceCaps(printer, PHYSICALOFFSETX);
    const int offsetY = ::GetDeviceCaps(printer, PHYSICALOFFSETY);
    ::DeleteDC(printer);
    std::string line = "greys " + std::to_string(page);
    for (const RECT& r : {first, second}) {
      for (const double value : {(r.left + offsetX) / width, (r.top + offsetY) / height,
                                 (r.right + offsetX) / width, (r.bottom + offsetY) / height}) {
        char number[32];
        std::snprintf(number, sizeof number, " %.6f", value);
        line += number;
      }
    }
    char difference[32];
    std::snprintf(difference, sizeof difference, " %.3f", minDifference);
    m_lines.push_back(line + difference);
  }
  void Write() const {
    std::ofstream file(m_path, std::ios::binary);
    for (const std::string& line : m_lines) file << line << "\n";
  }

 private:
  std::string m_path;
  std::vector<std::string> m_lines;
};

std::string Description(int i) {
  char text[16];
  std::snprintf(text, sizeof text, "Payee %03d", i);
  return text;
}

class PrintTest : public ::testing::Test {
 protected:
  static constexpr int Transactions = 150;
  std::string path;
  std::string folder;

  static void SetUpTestSuite() {
    RemoveTestPrinter();  // one a crashed run left behind
    ASSERT_FALSE(AnyPrinter()) << "the test prefix has a printer of its own";
    ASSERT_TRUE(InstallTestPrinter());
  }
  static void TearDownTestSuite() {
    RemoveTestPrinter();
    win32::ThePrintJob().outputFile.clear();
  }

  // View > Reports over the open account: the window, or nullptr.
  static HWND OpenReports() {
    ::SendMessageA(MainWindow(), WM_COMMAND, MAKEWPARAM(win32::CmdReports, 0), 0);
    PumpMessages();
    return win32::ReportsWindow();
  }
  // The Reports window's Print button, and whatever the script answers for it.
  static void PressReportPrint(HWND reports) {
    ::SendMessageA(reports, WM_COMMAND, MAKEWPARAM(win32::IdReportPrint, BN_CLICKED), 0);
    PumpMessages();
  }

  // A household account of 150 transactions through 2026 in the Current view; every tenth
  // one and the opening balance are reconciled and so not printed.
  void SetUp() override {
    folder = OutputFolder();
    std::vector<TransactionRecord> records = {
        MakeRecord(2025, 12, 31, "", "OPENING BALANCE", 0, 12345.6, true)};
    for (int i = 1; i <= Transactions; ++i) {
      const int month = 1 + (i - 1) / 13;
      const int day = 1 + ((i - 1) % 13) * 2;
      const bool deposit = i % 5 == 0;
      records.push_back(MakeRecord(2026, month, day, deposit ? "" : std::to_string(1000 + i),
                                   Description(i), deposit ? 0 : 10.25 * i,
                                   deposit ? 2500.0 : 0, i % 10 == 0));
    }
    path = OpenAccount("Household", records);
    ASSERT_FALSE(path.empty());
    win32::UpdateTitle(MainWindow(), true);
    PumpMessages();
  }

  void TearDown() override {
    TheApp().grid->CloseRegister();
    TheApp().account.accountOpen = false;
    win32::UpdateTitle(MainWindow(), false);
    std::filesystem::remove(path);
    PumpMessages();
  }

  std::string Output(const std::string& name) {
    const std::string file = folder + "\\" + name;
    std::filesystem::remove(file);
    win32::ThePrintJob().outputFile = file;
    return file;
  }

  // The test printer's page, as the print run measures it.
  static PageGeometry PrinterGeometry() {
    const HDC printer = ::CreateDCA(nullptr, TestPrinterName, nullptr, nullptr);
    EXPECT_NE(printer, nullptr);
    const int scale = PrintScale(PrintableWidth(::GetDeviceCaps(printer, HORZRES)));
    PageGeometry geometry;
    {
      win32::Win32PageCanvas canvas(printer);
      geometry = ComputeGeometry(
          canvas.PrepareFonts(NormalFontHeight(scale), BoldFontHeight(scale)));
    }
    ::DeleteDC(printer);
    return geometry;
  }

  // The descriptions of the transactions the Current view prints, in register order, and their
  // running balances.
  static std::vector<const TransactionNode*> PrintedNodes(const ExportRange& range) {
    std::vector<const TransactionNode*> nodes;
    for (const TransactionNode* node = TheApp().account.list.head; node != nullptr;
         node = node->next) {
      if (IsReconciled(*node->record)) continue;
      if (range.mode == RangeFromTo && !InRange(range, *node->record)) continue;
      nodes.push_back(node);
    }
    return nodes;
  }

  // What every page of the printout must show: the title and heads on the first page only, and
  // on each page its first and last transaction but not the next page's first.
  static void ExpectPages(Expectations& expect, const std::vector<const TransactionNode*>& nodes,
                          const PageGeometry& geometry) {
    const win32::App& app = TheApp();
    std::vector<std::vector<const TransactionNode*>> pages(1);
    int row = FirstRowOnFirstPage;
    for (const TransactionNode* node : nodes) {
      pages.back().push_back(node);
      if (++row % geometry.linesPerPage == 0) {
        row = 0;
        pages.emplace_back();
      }
    }
    expect.Pages(static_cast<int>(pages.size()));
    expect.Title("Tallyfold - [Household]");
    expect.Has(1, "Checkbook: Household");
    expect.Has(1, PrintTodayText(app.dates));
    for (const PrintColumn& column : PrintColumns) expect.Has(1, column.head);
    for (std::size_t page = 0; page < pages.size(); ++page) {
      const int number = static_cast<int>(page) + 1;
      if (page > 0) {
        expect.Lacks(number, "Checkbook:");
        expect.Lacks(number, "Transaction Description");
      }
      if (pages[page].empty()) continue;
      for (const TransactionNode* node : {pages[page].front(), pages[page].back()}) {
        expect.Has(number, std::string(FieldText(node->record->description)));
        expect.Has(number, PrintAmount(node->balance));
      }
      if (page + 1 < pages.size() && !pages[page + 1].empty()) {
        expect.Lacks(number, std::string(FieldText(pages[page + 1].front()->record->description)));
      }
    }
    expect.Write();
  }
};

TEST_F(PrintTest, FilePrintSendsTheWholeCurrentViewOverSeveralPages) {
  const std::string file = Output("all.ps");
  DialogScript script;
  script.Then("Print Range", PressOk());
  script.Then("Print", PressOk());
  script.Then("Printing", LeaveOpen());
  // As the menu sends it.
  ::SendMessageA(MainWindow(), WM_COMMAND, 1007, 0);
  PumpMessages();

  EXPECT_TRUE(script.Finished());
  EXPECT_TRUE(script.unexpected.empty());
  ASSERT_EQ(script.seen.size(), 3u);
  EXPECT_FALSE(script.seen[2].mainWindowEnabled);  // no input while the pages go out
  EXPECT_TRUE(::IsWindowEnabled(MainWindow()));
  EXPECT_FALSE(::IsWindow(script.printingDialog));
  EXPECT_EQ(win32::ThePrintJob().progressDialog, nullptr);
  ASSERT_TRUE(std::filesystem::exists(file));

  const PageGeometry geometry = PrinterGeometry();
  EXPECT_EQ(geometry.printScale, 3);  // 2400 pixels across, 20 of them margin
  const std::vector<const TransactionNode*> nodes = PrintedNodes(TheApp().range);
  EXPECT_EQ(nodes.size(), 135u);
  Expectations expect(file);
  ExpectPages(expect, nodes, geometry);
}

TEST_F(PrintTest, ARangeOfOneMonthPrintsItsTransactionsOnly) {
  const std::string file = Output("march.ps");
  DialogScript script;
  script.Then("Print Range", ChooseRange("03/01/26", "03/31/26"));
  script.Then("Print", PressOk());
  script.Then("Printing", LeaveOpen());
  EXPECT_EQ(win32::PrintAccount(MainWindow(), TheApp().account.list), 1);
  PumpMessages();
  EXPECT_TRUE(script.Finished());
  EXPECT_TRUE(script.unexpected.empty());

  const ExportRange& range = TheApp().range;
  EXPECT_EQ(range.mode, RangeFromTo);
  const std::vector<const TransactionNode*> nodes = PrintedNodes(range);
  ASSERT_FALSE(nodes.empty());
  for (const TransactionNode* node : nodes) {
    EXPECT_EQ(FieldText(node->record->dateKey).substr(4, 2), "03");  // YYYYMMDD
  }
  Expectations expect(file);
  ExpectPages(expect, nodes, PrinterGeometry());
  expect.Lacks(1, "Payee 026");  // the last of February
}

// Reports > Print: the page shown, on one printed page, through the same system Print dialog
// and "Printing" dialog as the register.
TEST_F(PrintTest, ReportsPrintsThePageShown) {
  const std::string file = Output("reports-months.ps");
  const HWND reports = OpenReports();
  ASSERT_NE(reports, nullptr);
  win32::ShowReportPage(win32::ReportPage::Months);
  DialogScript script;
  script.Then("Print", PressOk());
  script.Then("Printing", LeaveOpen());
  PressReportPrint(reports);
  EXPECT_TRUE(script.Finished());
  EXPECT_TRUE(script.unexpected.empty());
  EXPECT_TRUE(::IsWindowEnabled(MainWindow()));
  EXPECT_TRUE(::IsWindowEnabled(reports));
  win32::CloseReports();
  PumpMessages();

  Expectations expect(file);
  expect.Pages(1);
  expect.Title("Reports: Household Months");
  expect.Has(1, "Payments and deposits by month");
  expect.Has(1, "Month Count Payments Deposits Net Balance");
  expect.Has(1, "Jan 2026");
  expect.Has(1, "Dec 2026 7 7,523.50");  // the table's last row: it has room on the page
  // On a black-and-white printer the payments and the deposits are told apart: their legend
  // squares print in clearly different greys.
  const win32::ReportLegendFills& fills = win32::LastLegendFills();
  ASSERT_GT(fills.payments.right, fills.payments.left);
  ASSERT_GT(fills.deposits.right, fills.deposits.left);
  expect.GreysDiffer(1, fills.payments, fills.deposits, 0.25);
  expect.Write();
}

// Twenty years of months, each with a salary and a rent named by the month: the Months and
// the Descriptions tables are far longer than a page.
std::string MonthKey(int year, int month) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d", year, month);
  return text;
}

std::vector<TransactionRecord> TwentyYears() {
  std::vector<TransactionRecord> records = {
      MakeRecord(2004, 12, 31, "", "OPENING BALANCE", 0, 1000.0, true)};
  for (int year = 2005; year <= 2024; ++year) {
    for (int month = 1; month <= 12; ++month) {
      records.push_back(MakeRecord(year, month, 1, "", "Salary " + MonthKey(year, month), 0,
                                   2000.0 + month));
      records.push_back(MakeRecord(year, month, 3, "", "Rent " + MonthKey(year, month),
                                   1500.0 + year - 2000, 0));
    }
  }
  return records;
}

// Each table's rows as the printed page reads back, in their order: the first cells.
std::vector<std::string> MonthRowTexts() {
  std::vector<std::string> rows = {"Dec 2004 0"};  // the opening balance only: no payment or deposit
  for (int year = 2005; year <= 2024; ++year) {
    for (int month = 1; month <= 12; ++month) {
      rows.push_back(reports::MonthLabel(year, month) + " 2");
    }
  }
  return rows;
}

// By payments, largest first (the rents of 2024 first), then in byte order.
std::vector<std::string> DescriptionRowTexts() {
  std::vector<std::string> rows;
  for (int year = 2024; year >= 2005; --year) {
    for (int month = 1; month <= 12; ++month) {
      rows.push_back("Rent " + MonthKey(year, month) + " 1 " +
                     std::to_string(1500 + year - 2000).insert(1, ",") + ".00");
    }
  }
  for (int year = 2005; year <= 2024; ++year) {
    for (int month = 1; month <= 12; ++month) rows.push_back("Salary " + MonthKey(year, month) + " 1");
  }
  return rows;
}

// Reports > Print on a page with a long table: the chart and the first rows on the first page,
// then the table goes on over as many pages as it needs, its heading on each of them, every
// row printed once, the last on the last page.
TEST_F(PrintTest, ReportsPrintsALongTableOverAsManyPagesAsItNeeds) {
  std::filesystem::remove(path);
  path = OpenAccount("Twenty Years", TwentyYears());
  ASSERT_FALSE(path.empty());
  struct Case {
    win32::ReportPage page;
    const char* file;
    const char* chartTitle;
    std::string heading;
    std::vector<std::string> rows;
    const char* pageName;
  };
  const Case cases[] = {
      {win32::ReportPage::Months, "reports-long-months.ps", "Payments and deposits by month",
       "Month Count Payments Deposits Net Balance", MonthRowTexts(), "Months"},
      {win32::ReportPage::Descriptions, "reports-long-descriptions.ps",
       "The largest payments by description", "Description Count Payments Deposits",
       DescriptionRowTexts(), "Descriptions"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string file = Output(c.file);
    const HWND reports = OpenReports();
    ASSERT_NE(reports, nullptr);
    win32::ShowReportPage(c.page);
    DialogScript script;
    script.Then("Print", PressOk());
    script.Then("Printing", LeaveOpen());
    PressReportPrint(reports);
    EXPECT_TRUE(script.Finished());
    EXPECT_TRUE(script.unexpected.empty());
    EXPECT_TRUE(::IsWindowEnabled(MainWindow()));
    EXPECT_TRUE(::IsWindowEnabled(reports));
    EXPECT_EQ(win32::ThePrintJob().progressDialog, nullptr);
    const int pages = win32::ReportPagesPrinted();
    EXPECT_GE(pages, 3);
    win32::CloseReports();
    PumpMessages();

    Expectations expect(file);
    expect.Pages(pages);
    expect.Has(1, c.chartTitle);
    expect.Has(1, c.rows.front());
    expect.Lacks(1, c.rows.back());
    for (int page = 1; page <= pages; ++page) {
      expect.Has(page, c.heading);
      // Whose figures, which, over what dates, and the page's number, on every page.
      expect.Has(page, std::string("Twenty Years - ") + c.pageName + " - 12/31/04 to 12/03/24");
      expect.Has(page, "Page " + std::to_string(page));
    }
    for (int page = 2; page <= pages; ++page) {
      expect.Lacks(page, c.chartTitle);
      expect.Lacks(page, c.rows.front());
    }
    expect.Has(pages, c.rows.back());
    for (const std::string& row : c.rows) expect.Has(0, row);
    expect.Write();
  }
}

// Cancel in the "Printing" dialog stops a long report between its pages: the job is dropped
// and both windows take input again.
TEST_F(PrintTest, CancelStopsAReportBetweenItsPages) {
  std::filesystem::remove(path);
  path = OpenAccount("Twenty Years", TwentyYears());
  ASSERT_FALSE(path.empty());
  const std::string file = Output("reports-cancelled.ps");
  const HWND reports = OpenReports();
  ASSERT_NE(reports, nullptr);
  win32::ShowReportPage(win32::ReportPage::Months);
  DialogScript script;
  script.Then("Print", PressOk());
  script.Then("Printing", PressCancel());
  PressReportPrint(reports);
  EXPECT_TRUE(script.Finished());
  EXPECT_TRUE(script.unexpected.empty());
  EXPECT_TRUE(win32::ThePrintJob().aborted);
  EXPECT_LE(win32::ReportPagesPrinted(), 1);
  EXPECT_TRUE(::IsWindowEnabled(MainWindow()));
  EXPECT_TRUE(::IsWindowEnabled(reports));
  EXPECT_FALSE(::IsWindow(script.printingDialog));
  EXPECT_EQ(win32::ThePrintJob().progressDialog, nullptr);
  win32::CloseReports();
  PumpMessages();
  Expectations expect(file);
  expect.Lacks(0, MonthRowTexts().back());
  expect.Write();
}

TEST_F(PrintTest, CancelInThePrintingDialogDropsTheJob) {
  const std::string file = Output("cancelled.ps");
  DialogScript script;
  script.Then("Print Range", PressOk());
  script.Then("Print", PressOk());
  script.Then("Printing", PressCancel());
  EXPECT_EQ(win32::PrintAccount(MainWindow(), TheApp().account.list), 0);
  PumpMessages();
  EXPECT_TRUE(script.Finished());
  EXPECT_TRUE(script.unexpected.empty());
  EXPECT_TRUE(win32::ThePrintJob().aborted);
  // The dialog's Cancel gave the main window back and took the dialog away.
  EXPECT_TRUE(::IsWindowEnabled(MainWindow()));
  EXPECT_FALSE(::IsWindow(script.printingDialog));
  EXPECT_EQ(win32::ThePrintJob().progressDialog, nullptr);
  // At most the pages sent before Cancel reached the file, never the whole register.
  Expectations expect(file);
  expect.Lacks(0, Description(Transactions - 1));
  expect.Write();
}

TEST_F(PrintTest, CancelInTheRangeOrPrintDialogPrintsNothing) {
  for (const char* cancelled : {"Print Range", "Print"}) {
    SCOPED_TRACE(cancelled);
    const std::string file = Output("nothing.ps");
    DialogScript script;
    script.Then("Print Range", std::string(cancelled) == "Print" ? PressOk() : PressCancel());
    if (std::string(cancelled) == "Print") script.Then("Print", PressCancel());
    EXPECT_EQ(win32::PrintAccount(MainWindow(), TheApp().account.list), 0);
    PumpMessages();
    EXPECT_TRUE(script.Finished());
    EXPECT_TRUE(script.unexpected.empty());
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_TRUE(::IsWindowEnabled(MainWindow()));
  }
}

// With no printer nothing can be printed, so the person is told so at once: no Print Range
// dialog first, and the system's Print dialog is never opened (it would only show a box and
// then an empty dialog).
TEST_F(PrintTest, WithNoPrinterInstalledTheUserIsToldAndNothingIsPrinted) {
  RemoveTestPrinter();
  ASSERT_FALSE(AnyPrinter());
  const std::string file = Output("no-printer.ps");
  DialogScript script;
  script.Then("Print", PressOk());
  ::SendMessageA(MainWindow(), WM_COMMAND, 1007, 0);
  PumpMessages();
  EXPECT_TRUE(script.Finished());
  EXPECT_TRUE(script.unexpected.empty());
  ASSERT_EQ(script.seen.size(), 1u);
  EXPECT_EQ(script.seen[0].caption, "Print");
  EXPECT_EQ(script.seen[0].text,
            "There is no printer installed. Add a printer to the system, then print again.");
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_TRUE(::IsWindowEnabled(MainWindow()));

  // The Reports window's Print says the same.
  const HWND reports = OpenReports();
  ASSERT_NE(reports, nullptr);
  {
    DialogScript reportScript;
    reportScript.Then("Print", PressOk());
    PressReportPrint(reports);
    EXPECT_TRUE(reportScript.Finished());
    EXPECT_TRUE(reportScript.unexpected.empty());
    ASSERT_EQ(reportScript.seen.size(), 1u);
    EXPECT_EQ(reportScript.seen[0].text,
              "There is no printer installed. Add a printer to the system, then print again.");
  }
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_TRUE(::IsWindowEnabled(reports));
  win32::CloseReports();
  PumpMessages();
  ASSERT_TRUE(InstallTestPrinter());
}

// File > Print with no account open (the intro screen cancelled): the range dialog, then
// there is nothing to print.
TEST_F(PrintTest, WithNoAccountOpenTheRangeDialogIsFollowedByNoData) {
  TheApp().grid->CloseRegister();
  const std::string file = Output("no-account.ps");
  DialogScript script;
  script.Then("Print Range", PressOk());
  script.Then("Print Range", PressOk());
  ::SendMessageA(MainWindow(), WM_COMMAND, 1007, 0);
  PumpMessages();
  EXPECT_TRUE(script.Finished());
  EXPECT_TRUE(script.unexpected.empty());
  ASSERT_EQ(script.seen.size(), 2u);
  EXPECT_EQ(script.seen[1].text, "There is no data to print.");
  EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
}  // namespace tallyfold::win32test

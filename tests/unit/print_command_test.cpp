// Print as the user runs it, over a fake printer: the range dialog, the data and printer
// checks, the document around the pages, and what every way of stopping leaves behind.
#include "features/print_command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "features/print_layout.h"
#include "dialogs/dialog_templates.h"
#include "support/fake_alerts.h"
#include "support/fake_dialogs.h"
#include "support/recording_canvas.h"
#include "support/test_files.h"

namespace tallyfold {
namespace {

using testing::FakeAlerts;
using testing::FixedClock;
using testing::MakeRecord;
using testing::PressButton;
using testing::RecordingCanvas;
using testing::ScriptedDialogRunner;
using testing::TypeInto;

// The printer of the Win32 tests: 300 dots an inch on Letter, a 36-pixel normal font with one
// pixel of leading, so a text row is 55 pixels and a page holds 57 of them.
class FakePrinter final : public PrintDevice {
 public:
  // Each flag is an answer the device gives; as they stand a run succeeds, and a test flips the
  // one it wants to fail.
  bool installed = true;
  bool chosen = true;
  bool startDocument = true;
  bool endDocument = true;
  bool cancelled = false;  // the user pressed Cancel in the "Printing" dialog during the run
  RecordingCanvas canvas;

  // Calls are noted in the order they come, since the order of ending and aborting is what the
  // tests compare. HasPrinter and Aborted note nothing, so a run stopped at the printer check
  // leaves this empty.
  std::vector<std::string> events;
  std::string documentName;
  std::string progressName;
  int normalHeight = 0;
  int boldHeight = 0;

  bool HasPrinter() override { return installed; }
  bool ChoosePrinter() override {
    events.push_back("choose");
    return chosen;
  }
  int HorizontalResolution() override { return 2400; }
  PageMetrics PrepareFonts(int normal, int bold) override {
    normalHeight = normal;
    boldHeight = bold;
    // A row is 36 + 1 = 37 plus half of that, 18, which makes 55; 3150 / 55 gives 57 rows.
    return {2400, 3150, 36, 1};
  }
  void BeginProgress(const std::string& accountName) override {
    progressName = accountName;
    events.push_back("progress");
  }
  bool StartDocument(const std::string& name) override {
    documentName = name;
    events.push_back("start document");
    return startDocument;
  }
  PageCanvas& Canvas() override { return canvas; }
  bool EndDocument() override {
    events.push_back("end document");
    return endDocument;
  }
  void AbortDocument() override { events.push_back("abort document"); }
  bool Aborted() override { return cancelled; }
  void EndProgress() override { events.push_back("end progress"); }
};

class PrintCommandTest : public ::testing::Test {
 protected:
  FakeAlerts alerts;
  FixedClock clock{2026, 12, 20};
  DateConverter dates{clock, alerts};
  TransactionList list;
  ExportRange range;
  ScriptedDialogRunner dialogs;
  FakePrinter printer;
  PrintRequest request{"Household", "Tallyfold - [Household]"};

  void SetUp() override { Fill(list); }

  static void Fill(TransactionList& into) {
    for (const TransactionRecord& record :
         {MakeRecord(2026, 11, 1, "", "OPENING BALANCE", 0, 500, true),
          MakeRecord(2026, 11, 30, "", "Paycheck", 0, 1200),
          MakeRecord(2026, 12, 2, "7", "Rent", 700, 0)}) {
      *into.AppendBlank()->record = record;
    }
    // The records are copied in behind the list's back, so the balances have to be computed
    // afterwards: 500, 1,700 and 1,000.
    into.RecomputeBalances();
  }

  int Run() { return Run(list); }
  int Run(TransactionList& from) {
    return RunPrint(range, from, request, dates, alerts, dialogs, printer);
  }

  // Picks out row descriptions by their text alone, so a record added to Fill under another
  // description must be named here too.
  std::vector<std::string> PrintedDescriptions() const {
    std::vector<std::string> texts;
    for (const testing::CanvasCall& call : printer.canvas.calls()) {
      if (call.kind == testing::CanvasCall::Kind::Text &&
          (call.text == "Paycheck" || call.text == "Rent" || call.text == "OPENING BALANCE")) {
        texts.push_back(call.text);
      }
    }
    return texts;
  }
};

TEST_F(PrintCommandTest, ARangeIsPrintedAsOneDocumentNamedAfterTheWindow) {
  request.windowTitle = "Tallyfold - [A household account with a long name]";
  // December 2026 takes in only the rent of 12/2; the two November records fall outside.
  dialogs.Next({PressButton(IdRangeFromTo), TypeInto(IdRangeFrom, "12/1/26"),
                TypeInto(IdRangeTo, "12/31/26"), PressButton(IdOk)});
  EXPECT_EQ(Run(), 1);
  EXPECT_TRUE(alerts.shown.empty());

  ASSERT_EQ(dialogs.runs.size(), 1u);
  EXPECT_EQ(dialogs.runs[0].templateIndex, PrintRangeDialog);
  EXPECT_EQ(dialogs.runs[0].titleWhenOpened, "");  // the template's own "Print Range"
  EXPECT_EQ(printer.events, (std::vector<std::string>{"choose", "progress", "start document",
                                                      "end document", "end progress"}));
  // The title is cut after 39 characters, here in the middle of the account name, while the
  // progress dialog gets the request's account name whole.
  EXPECT_EQ(printer.documentName, "Tallyfold - [A household account with a");
  EXPECT_EQ(printer.documentName.size(), 39u);
  EXPECT_EQ(printer.progressName, "Household");
  // 2400 pixels less the margin give a scale of 3.
  EXPECT_EQ(printer.normalHeight, 36);
  EXPECT_EQ(printer.boldHeight, 60);
  EXPECT_EQ(PrintedDescriptions(), std::vector<std::string>{"Rent"});
  EXPECT_EQ(printer.canvas.PageCount(), 1);
  EXPECT_TRUE(printer.canvas.PagesBalanced());
}

// Every way a run ends before or while the pages go out, and what it leaves behind.
TEST_F(PrintCommandTest, EveryStopEndsTheRunWithZeroAndLeavesNoOpenJob) {
  struct Case {
    const char* name;
    bool cancelRange = false;
    bool noData = false;
    bool noPrinter = false;
    bool cancelPrintDialog = false;
    bool refuseDocument = false;
    int refuseStartPage = 0;
    int refuseDraw = 0;
    bool cancelWhilePrinting = false;
    bool refuseEndDocument = false;
    std::vector<std::string> events;
    std::string message{};
  };
  const std::vector<std::string> none;
  const Case cases[] = {
      {.name = "range dialog cancelled", .cancelRange = true, .events = none},
      {.name = "nothing to print", .noData = true, .events = none,
       .message = "There is no data to print."},
      {.name = "no printer installed", .noPrinter = true, .events = none,
       .message = NoPrinterMessage},
      {.name = "Print dialog cancelled", .cancelPrintDialog = true, .events = {"choose"}},
      {.name = "document refused", .refuseDocument = true,
       .events = {"choose", "progress", "start document", "end progress"}},
      {.name = "first page refused", .refuseStartPage = 1,
       .events = {"choose", "progress", "start document", "abort document", "end progress"}},
      {.name = "a cell refused", .refuseDraw = 20,
       .events = {"choose", "progress", "start document", "end document", "end progress"}},
      {.name = "Cancel while printing", .cancelWhilePrinting = true,
       .events = {"choose", "progress", "start document", "abort document", "end progress"}},
      {.name = "document not completed", .refuseEndDocument = true,
       .events = {"choose", "progress", "start document", "end document", "end progress"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    alerts.shown.clear();
    printer = FakePrinter();
    printer.installed = !c.noPrinter;
    printer.chosen = !c.cancelPrintDialog;
    printer.startDocument = !c.refuseDocument;
    printer.endDocument = !c.refuseEndDocument;
    printer.cancelled = c.cancelWhilePrinting;
    printer.canvas.failStartPageNumber = c.refuseStartPage;
    printer.canvas.failDrawNumber = c.refuseDraw;
    TransactionList account;
    Fill(account);
    account.view = c.noData ? ViewFilter::Current : ViewFilter::All;
    if (c.noData) {
      for (TransactionNode* node = account.head; node != nullptr; node = node->next) {
        node->record->mark[0] = 'R';
      }
    }
    if (!c.cancelRange) dialogs.Next({PressButton(IdOk)});

    EXPECT_EQ(Run(account), 0);
    EXPECT_EQ(printer.events, c.events);
    if (c.message.empty()) {
      EXPECT_TRUE(alerts.shown.empty());
    } else {
      EXPECT_EQ(alerts.OnlyText(), c.message);
      EXPECT_EQ(alerts.shown[0].owner.kind, AlertOwner::Kind::MainWindow);
    }
    // No page is ever left open, whatever stopped the run.
    EXPECT_TRUE(printer.canvas.PagesBalanced());
  }
}

// With no printer the person is told before any dialog opens, whatever the account holds
// (an account with nothing to print included).
TEST_F(PrintCommandTest, NoPrinterIsSaidBeforeTheRangeDialog) {
  printer.installed = false;
  TransactionList empty;
  // The full and the empty account get the same message, so the printer check comes before the
  // data check as well as before the dialog.
  for (TransactionList* account : {&list, &empty}) {
    alerts.shown.clear();
    // An OK is ready, so if the range dialog did open it would be confirmed and would show up in
    // runs.
    dialogs.Next({PressButton(IdOk)});
    EXPECT_EQ(Run(*account), 0);
    EXPECT_TRUE(dialogs.runs.empty());
    EXPECT_EQ(alerts.OnlyText(),
              "There is no printer installed. Add a printer to the system, then print again.");
    EXPECT_EQ(alerts.OnlyCaption(), "Print");
    EXPECT_TRUE(printer.events.empty());
  }
}

TEST_F(PrintCommandTest, NoDataMessagesAreCaptionedPrintRange) {
  // The records are of November and December 2026, so January 2025 holds none. The account does
  // have data, which is why the message speaks of the range, and the printer is not even chosen.
  dialogs.Next({PressButton(IdRangeFromTo), TypeInto(IdRangeFrom, "1/1/25"),
                TypeInto(IdRangeTo, "1/31/25"), PressButton(IdOk)});
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(alerts.OnlyText(), "There is no data within this date range to print.");
  EXPECT_EQ(alerts.OnlyCaption(), "Print Range");
  EXPECT_EQ(alerts.shown[0].buttons, AlertButtons::Ok);
  EXPECT_TRUE(printer.events.empty());
}

// The register keeps a blank row at the end to type into: it is no transaction. An account
// of only its reconciled opening balance has nothing to print in the Current view, and in the
// All view the page holds the same rows with the blank row as without it.
TEST_F(PrintCommandTest, TheRegistersBlankRowIsNeverPrinted) {
  auto openingOnly = [](TransactionList& into, bool withBlankRow) {
    *into.AppendBlank()->record = MakeRecord(2026, 11, 1, "", "OPENING BALANCE", 0, 500, true);
    if (withBlankRow) into.AppendBlank();
    into.RecomputeBalances();
  };
  TransactionList account;
  openingOnly(account, true);
  dialogs.Next({PressButton(IdOk)});
  EXPECT_EQ(Run(account), 0);
  EXPECT_EQ(alerts.OnlyText(), "There is no data to print.");
  EXPECT_TRUE(printer.events.empty());

  std::vector<int> rowTops[2];
  for (const bool withBlankRow : {false, true}) {
    SCOPED_TRACE(withBlankRow ? "with the blank row" : "without it");
    printer = FakePrinter();
    alerts.shown.clear();
    TransactionList all;
    openingOnly(all, withBlankRow);
    all.view = ViewFilter::All;
    dialogs.Next({PressButton(IdOk)});
    EXPECT_EQ(Run(all), 1);
    EXPECT_TRUE(alerts.shown.empty());
    rowTops[withBlankRow ? 1 : 0] = printer.canvas.FramedRowTops(0);
  }
  EXPECT_FALSE(rowTops[0].empty());
  EXPECT_EQ(rowTops[1], rowTops[0]);
}

// With no account the All view holds nothing: the range dialog opens on today's date, as the
// Current view's does, and its OK says there is nothing to print.
TEST_F(PrintCommandTest, NoAccountInTheAllViewHasNoDataToPrint) {
  TransactionList none;
  none.view = ViewFilter::All;
  dialogs.Next({PressButton(IdOk)});
  EXPECT_EQ(Run(none), 0);
  ASSERT_EQ(dialogs.runs.size(), 1u);
  EXPECT_EQ(dialogs.runs[0].textsWhenOpened.at(IdRangeFrom), "12/20/26");
  EXPECT_EQ(dialogs.runs[0].textsWhenOpened.at(IdRangeTo), "12/20/26");
  EXPECT_EQ(alerts.OnlyText(), "There is no data to print.");
  EXPECT_EQ(alerts.OnlyCaption(), "Print Range");
  EXPECT_TRUE(printer.events.empty());
}

}  // namespace
}  // namespace tallyfold

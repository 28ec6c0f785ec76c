// File > Import in the real window: the menu command, the preview dialog with its list view
// (rows, check boxes, the summary), Import and the one save, the register focused on the
// first imported transaction; Cancel and a second import of the same file change nothing.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <filesystem>
#include <string>
#include <vector>

#include "import/win32/import_dialogs.h"
#include "message_box_hook.h"
#include "program_fixture.h"
#include "app/win32/app.h"
#include "support/test_files.h"
#include "values/fixed_text.h"

namespace tallyfold::win32test {
namespace {

using tallyfold::testing::MakeRecord;
using win32::TheApp;

// Takes the place of the system's file dialog. It answers with a preset path, or as if cancelled
// when the path is empty.
class ChosenFile final : public OpenFileDialog {
 public:
  bool Ask(const OpenFileRequest& request, std::string& chosen) override {
    // Noted before the answer is decided, so the list counts every request, cancelled ones
    // included. An empty list proves that no file was asked for.
    folders.push_back(request.initialFolder);
    if (path.empty()) return false;
    chosen = path;
    return true;
  }
  std::string path;
  std::vector<std::string> folders;
};

// What the preview showed: the summary, and each row's check box and cells.
struct Shown {
  std::string caption;
  std::string summary;
  // One line per row, the check box first and then six cells, such as "[x] | 12/14/13 |  | GROCER
  // | 42.10 |  | New".
  std::vector<std::string> rows;
  bool marksVisible = false;
};

// The row travels in wParam and the column in iSubItem. Text beyond the 255 characters that fit
// the buffer is cut off.
std::string Cell(HWND list, int row, int column) {
  char text[256] = {};
  LVITEMA item{};
  item.iSubItem = column;
  item.pszText = text;
  item.cchTextMax = sizeof text;
  ::SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  return text;
}

// A list view keeps a check box as a state image number in the item's state bits: 1 is unchecked,
// 2 is checked. Both sides are compared in shifted form, so 2 appears as 0x2000.
bool Checked(HWND list, int row) {
  const auto state = ::SendMessageA(list, LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_STATEIMAGEMASK);
  return (state & LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2);
}

void SetChecked(HWND list, int row, bool checked) {
  LVITEMA item{};
  // Only the bits named in the mask change, so the row's focus and selection stay as they are.
  item.stateMask = LVIS_STATEIMAGEMASK;
  item.state = INDEXTOSTATEIMAGEMASK(checked ? 2 : 1);
  ::SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

Shown Read(HWND dialog) {
  Shown shown;
  char text[512] = {};
  ::GetWindowTextA(dialog, text, sizeof text);
  shown.caption = text;
  ::GetDlgItemTextA(dialog, win32::IdImportSummary, text, sizeof text);
  shown.summary = text;
  const HWND list = ::GetDlgItem(dialog, win32::IdImportList);
  const int count = static_cast<int>(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  for (int row = 0; row < count; ++row) {
    std::string line = Checked(list, row) ? "[x]" : "[ ]";
    // Stops before column 6, the "R" column, which the test of reconciled marks reads by itself.
    for (int column = 0; column < 6; ++column) line += " | " + Cell(list, row, column);
    shown.rows.push_back(line);
  }
  // IsWindowVisible also asks whether the parents are visible, so this is true only while the
  // dialog itself is shown.
  shown.marksVisible = ::IsWindowVisible(::GetDlgItem(dialog, win32::IdImportKeepMarks)) != FALSE;
  return shown;
}

class ImportWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path = OpenAccount("Everyday",
                       {MakeRecord(2013, 12, 1, "", "OPENING BALANCE", 0, 1000, true),
                        MakeRecord(2013, 12, 2, "", "Coffee", 3.5, 0),
                        MakeRecord(2013, 12, 5, "", "Rent", 850, 0),
                        MakeRecord(2013, 12, 9, "101", "Dentist", 60, 0),
                        MakeRecord(2013, 12, 12, "", "Pay", 0, 1500)});
    ASSERT_FALSE(path.empty());
    // The application keeps a plain pointer to this member, so TearDown has to put the system
    // dialog back before the fixture is destroyed.
    TheApp().openFile = &chosen;
    // A new command object, so nothing kept from an earlier test's import plays a part.
    TheApp().importer = bank::ImportCommand{};
    chosen.path = (std::filesystem::path(ProgramFolder()) / "statement.ofx").string();
    const std::string ofx =
        "OFXHEADER:100\r\nDATA:OFXSGML\r\n\r\n<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS><BANKTRANLIST>\r\n"
        "<STMTTRN><DTPOSTED>20131205<TRNAMT>-850.00<NAME>RENT</STMTTRN>\r\n"
        "<STMTTRN><DTPOSTED>20131210<TRNAMT>-60.00<CHECKNUM>101<NAME>CHECK 101</STMTTRN>\r\n"
        "<STMTTRN><DTPOSTED>20131214<TRNAMT>-42.10<NAME>GROCER</STMTTRN>\r\n"
        "<STMTTRN><DTPOSTED>20131216<TRNAMT>-2000000.00<NAME>TYPO</STMTTRN>\r\n"
        "<STMTTRN><DTPOSTED>20131212<TRNAMT>-3.50<NAME>COFFEE</STMTTRN>\r\n"
        "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\r\n";
    tallyfold::testing::WriteBytes(chosen.path, std::vector<unsigned char>(ofx.begin(), ofx.end()));
    // Taken once the account is open, so a later difference can only come from the import.
    before = tallyfold::testing::ReadBytes(path);
  }

  void TearDown() override {
    TheApp().openFile = &TheApp().systemOpenFile;
    std::filesystem::remove(chosen.path);
    CloseAccount(path);
  }

  // 1080 is the menu id of File > Import.
  static void Import() { Command(1080); }

  std::string path;
  std::vector<unsigned char> before;
  ChosenFile chosen;
};

TEST_F(ImportWindowTest, ThePreviewThenOneSaveAndTheFocusOnTheFirstImported) {
  MessageBoxHook hook;
  std::vector<Shown> previews;
  bool spaceChecked = false;
  bool spaceUnchecked = false;
  hook.inspect = [&](HWND dialog) {
    // The hook also sees plain message boxes. They have no list and are passed over, so previews
    // counts only previews.
    if (::GetDlgItem(dialog, win32::IdImportList) == nullptr) return;
    const HWND list = ::GetDlgItem(dialog, win32::IdImportList);
    // A refused row cannot be checked, from the program or by the person.
    SetChecked(list, 3, true);
    // Space checks and unchecks the focused row (the first).
    ::SendMessageA(list, WM_KEYDOWN, VK_SPACE, 0);
    ::SendMessageA(list, WM_KEYUP, VK_SPACE, 0);
    // The first row starts unchecked because it is already in the register. The second Space puts
    // it back, so neither the summary nor the import is affected.
    spaceChecked = Checked(list, 0);
    ::SendMessageA(list, WM_KEYDOWN, VK_SPACE, 0);
    ::SendMessageA(list, WM_KEYUP, VK_SPACE, 0);
    spaceUnchecked = !Checked(list, 0);
    // Read after the attempt to check the refused row, so the "[ ]" expected for TYPO shows that
    // the attempt had no effect.
    previews.push_back(Read(dialog));
  };
  Import();
  ASSERT_EQ(previews.size(), 1u);
  EXPECT_EQ(previews[0].caption, "Import");
  // The three counts add up to the total: 2 + 2 + 1 = 5.
  EXPECT_EQ(previews[0].summary,
            "5 transactions in the file: 2 new, 2 already in the register, 1 not imported.");
  EXPECT_EQ(previews[0].rows,
            (std::vector<std::string>{
                "[ ] | 12/05/13 |  | RENT | 850.00 |  | Already in the register: 12/05/13 Rent",
                "[ ] | 12/10/13 | 101 | CHECK 101 | 60.00 |  | Already in the register: 12/09/13 Dentist",
                "[x] | 12/14/13 |  | GROCER | 42.10 |  | New",
                "[ ] | 12/16/13 |  | TYPO |  |  | Not imported: amount too large (line 8)",
                "[x] | 12/12/13 |  | COFFEE | 3.50 |  | New"}));
  EXPECT_FALSE(previews[0].marksVisible);
  EXPECT_TRUE(spaceChecked);
  EXPECT_TRUE(spaceUnchecked);
  // The preview itself is the first box, the closing message the second.
  ASSERT_EQ(hook.seen.size(), 2u);
  EXPECT_EQ(hook.seen[1].caption, "Import");
  EXPECT_EQ(hook.seen[1].text, "2 transactions imported.");

  // Imported records are placed by date, and behind those already there on the same day: COFFEE
  // follows Pay on 12/12, then comes GROCER on 12/14, although the file lists them the other way
  // round. The header is the application's own, so the comparison is about the records.
  EXPECT_EQ(tallyfold::testing::ReadBytes(path),
            tallyfold::testing::AccountBytes(
                TheApp().account.header,
                {MakeRecord(2013, 12, 1, "", "OPENING BALANCE", 0, 1000, true),
                 MakeRecord(2013, 12, 2, "", "Coffee", 3.5, 0), MakeRecord(2013, 12, 5, "", "Rent", 850, 0),
                 MakeRecord(2013, 12, 9, "101", "Dentist", 60, 0), MakeRecord(2013, 12, 12, "", "Pay", 0, 1500),
                 MakeRecord(2013, 12, 12, "", "COFFEE", 3.5, 0), MakeRecord(2013, 12, 14, "", "GROCER", 42.10, 0)}));
  // The register shows the first imported transaction with the focus in its date.
  const int row = TheApp().grid->focusedRow();
  EXPECT_EQ(TheApp().grid->focusedField(), 1);
  // The first imported transaction in register order, which is the last entry of the file.
  EXPECT_EQ(Text(row, 3), "COFFEE");

  // The same file again: nothing new. Import with nothing checked says so and leaves the
  // preview open; Cancel then closes it, nothing changed.
  previews.clear();
  // A new baseline, since the first import has changed the file.
  const std::vector<unsigned char> imported = tallyfold::testing::ReadBytes(path);
  hook.Press(IDOK);      // Import
  hook.Press(IDOK);      // the message's OK
  hook.Press(IDCANCEL);  // the preview, still open
  Import();
  // The hook inspects the preview a second time when it comes back after the message, hence two
  // entries for one import.
  ASSERT_EQ(previews.size(), 2u);
  // GROCER and COFFEE now match the records that the first import added, which moves them from new
  // to already present.
  EXPECT_EQ(previews[0].summary,
            "5 transactions in the file: 0 new, 4 already in the register, 1 not imported.");
  EXPECT_EQ(tallyfold::testing::ReadBytes(path), imported);
  // Counted since the start of the test: preview and message of the first import, then preview,
  // message and preview again.
  ASSERT_EQ(hook.seen.size(), 5u);
  EXPECT_EQ(hook.seen[3].caption, "Import");
  EXPECT_EQ(hook.seen[3].text, "No transactions are checked.");
  EXPECT_EQ(hook.seen[4].caption, "Import");  // the preview again
  EXPECT_EQ(chosen.folders.size(), 2u);
  // The second request starts in the folder of the file chosen before. Joining an empty name adds
  // the trailing separator.
  EXPECT_EQ(chosen.folders[1], (std::filesystem::path(ProgramFolder()) / "").string());
}

// Dragged larger, the preview keeps its four buttons at its edges and gives the last column
// the new width; it has the program's icon, dialog font and background. Looked at once the
// dialog runs (from a timer), then closed.
void CheckResizedPreview(HWND dialog) {
  const HWND list = ::GetDlgItem(dialog, win32::IdImportList);
  EXPECT_NE(::GetWindowLongA(dialog, GWL_STYLE) & WS_CLIPCHILDREN, 0);  // no button painted over
  EXPECT_NE(::SendMessageA(dialog, WM_GETICON, ICON_SMALL, 0), 0);
  const HDC dc = ::GetDC(dialog);
  // The answer to this message is the brush for the dialog's background, so comparing handles
  // shows that the program's own brush is used.
  EXPECT_EQ(::SendMessageA(dialog, WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(dialog)),
            reinterpret_cast<LRESULT>(TheApp().dialogBrush));
  ::ReleaseDC(dialog, dc);
  for (const int id : {win32::IdImportSummary, IDOK}) {
    EXPECT_EQ(::SendDlgItemMessageA(dialog, id, WM_GETFONT, 0, 0),
              reinterpret_cast<LRESULT>(TheApp().fonts.ForKind(0)));
  }

  RECT frame{};
  ::GetWindowRect(dialog, &frame);
  ::SetWindowPos(dialog, nullptr, 0, 0, frame.right - frame.left + 300, frame.bottom - frame.top + 200,
                 SWP_NOMOVE | SWP_NOZORDER);
  RECT client{};
  ::GetClientRect(dialog, &client);
  for (const int id : {win32::IdImportCheckAllNew, win32::IdImportUncheckAll, IDOK, IDCANCEL}) {
    SCOPED_TRACE(id);
    const HWND button = ::GetDlgItem(dialog, id);
    EXPECT_TRUE(::IsWindowVisible(button));
    // GetWindowRect answers in screen coordinates. Mapping both corners into the dialog makes the
    // button comparable with the client area.
    RECT place{};
    ::GetWindowRect(button, &place);
    ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&place), 2);
    EXPECT_EQ(client.bottom - place.bottom, 8);  // on the bottom edge
    if (id == IDCANCEL) {
      EXPECT_EQ(client.right - place.right, 8);
    }
  }
  // The client rectangle starts at 0 and leaves out borders and any scroll bar, so its right edge
  // is the width the columns have to fill.
  RECT inside{};
  ::GetClientRect(list, &inside);
  int widths = 0;
  for (int column = 0; column < 6; ++column) {
    widths += static_cast<int>(::SendMessageA(list, LVM_GETCOLUMNWIDTH, column, 0));
  }
  EXPECT_EQ(widths, inside.right);  // the columns fill the list: the last one took the rest
  EXPECT_GT(::SendMessageA(list, LVM_GETCOLUMNWIDTH, 5, 0), 260 + 250);
}

// A timer procedure has no parameter for data of the caller, so the dialog goes in and the result
// comes out through these two globals.
HWND g_previewToCheck = nullptr;
bool g_previewChecked = false;

// The timer would fire again every 50 milliseconds, so it is stopped first, by the id the system
// passes in. Cancel is posted, so the dialog closes only after this procedure has returned.
void CALLBACK CheckPreviewThenCancel(HWND, UINT, UINT_PTR timer, DWORD) {
  ::KillTimer(nullptr, timer);
  CheckResizedPreview(g_previewToCheck);
  g_previewChecked = true;
  ::PostMessageA(g_previewToCheck, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

TEST_F(ImportWindowTest, ThePreviewResizedKeepsItsButtonsAndWidensItsLastColumn) {
  MessageBoxHook hook;
  hook.Press(win32::IdImportCheckAllNew);  // changes nothing: the timer closes the dialog
  g_previewChecked = false;
  hook.inspect = [&](HWND dialog) {
    if (::GetDlgItem(dialog, win32::IdImportList) == nullptr) return;
    // Set before the timer is started, as the procedure reads it. The procedure is called from the
    // dialog's message loop, so its checks see a running dialog rather than one that is just
    // opening.
    g_previewToCheck = dialog;
    ::SetTimer(nullptr, 0, 50, &CheckPreviewThenCancel);
  };
  Import();
  // Shows that the timer fired; otherwise the layout checks would have been skipped in silence.
  EXPECT_TRUE(g_previewChecked);
  EXPECT_EQ(tallyfold::testing::ReadBytes(path), before);
}

// A QIF file that marks transactions reconciled: the preview shows which rows carry a mark in
// an "R" column, whether or not the marks are kept.
TEST_F(ImportWindowTest, ThePreviewShowsWhichRowsCarryAReconciledMark) {
  // TEA carries a CX line, which marks it reconciled; CAKE has no C line. The expected marks are
  // therefore "R" and an empty cell.
  const std::string qif = "!Type:Bank\nD12/20/2013\nT-5.00\nPTEA\nCX\n^\nD12/21/2013\nT-6.00\nPCAKE\n^\n";
  chosen.path = (std::filesystem::path(ProgramFolder()) / "marks.qif").string();
  tallyfold::testing::WriteBytes(chosen.path, std::vector<unsigned char>(qif.begin(), qif.end()));
  MessageBoxHook hook;
  hook.Press(IDCANCEL);
  std::vector<std::string> heads;
  std::vector<std::string> marks;
  bool marksVisible = false;
  hook.inspect = [&](HWND dialog) {
    const HWND list = ::GetDlgItem(dialog, win32::IdImportList);
    if (list == nullptr) return;
    // The list view's header control is asked for the number of columns, so an extra or missing
    // column shows up in the comparison of headings.
    const HWND header = reinterpret_cast<HWND>(::SendMessageA(list, LVM_GETHEADER, 0, 0));
    const int columns = static_cast<int>(::SendMessageA(header, HDM_GETITEMCOUNT, 0, 0));
    for (int c = 0; c < columns; ++c) {
      char text[64] = {};
      LVCOLUMNA column{};
      column.mask = LVCF_TEXT;
      column.pszText = text;
      column.cchTextMax = sizeof text;
      ::SendMessageA(list, LVM_GETCOLUMNA, c, reinterpret_cast<LPARAM>(&column));
      heads.push_back(text);
    }
    for (int row = 0; row < 2; ++row) marks.push_back(Cell(list, row, 6));
    // Looks at the check box's own style bit, which does not depend on whether the dialog around
    // it is on screen yet.
    marksVisible = (::GetWindowLongA(::GetDlgItem(dialog, win32::IdImportKeepMarks), GWL_STYLE) & WS_VISIBLE) != 0;
  };
  Import();
  std::filesystem::remove(chosen.path);
  EXPECT_EQ(heads, (std::vector<std::string>{"Date", "Num", "Description", "Payment", "Deposit",
                                             "What happens", "R"}));
  EXPECT_EQ(marks, (std::vector<std::string>{"R", ""}));
  EXPECT_TRUE(marksVisible);
}

TEST_F(ImportWindowTest, CancelChangesNothing) {
  MessageBoxHook hook;
  hook.Press(IDCANCEL);
  Import();
  // The preview is the only box: cancelling brings no message after it.
  ASSERT_EQ(hook.seen.size(), 1u);
  EXPECT_EQ(hook.seen[0].caption, "Import");
  EXPECT_EQ(tallyfold::testing::ReadBytes(path), before);
  EXPECT_EQ(TheApp().account.list.size(), 5u);
}

TEST_F(ImportWindowTest, NoAccountOpen) {
  // SetUp has opened an account, so it is closed again here and the flag cleared to reach the
  // state under test.
  TheApp().grid->CloseRegister();
  TheApp().account.accountOpen = false;
  MessageBoxHook hook;
  Import();
  ASSERT_EQ(hook.seen.size(), 1u);
  EXPECT_EQ(hook.seen[0].text, "There is no open account to import into.");
  // The refusal comes before any file is asked for.
  EXPECT_TRUE(chosen.folders.empty());
}

}  // namespace
}  // namespace tallyfold::win32test

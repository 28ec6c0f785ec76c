/*
 * Runs two modal Win32 dialogs, one that picks a backup from a list and one that edits the backup
 * settings, and takes a backup on a thread of its own. Each dialog's state lives on the stack of
 * the function that opens it: it travels as the init parameter, stays in DWLP_USER, and is where
 * the dialog procedure leaves its answer before EndDialog. Positions are written in unscaled
 * layout units and scaled only when a control or frame is placed. The thread takes the lock behind
 * BackupsHeld while it works, then posts a heap-allocated outcome to a window, which owns it from
 * then on.
 */
#include "features/win32/backup_window.h"

#include <commctrl.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/dialog_templates.h"
#include "dialogs/win32/dialog_runner.h"
#include "dialogs/win32/display_dpi.h"
#include "dialogs/win32/self_placed_dialog.h"
#include "values/fixed_text.h"
#include "values/money.h"

namespace tallyfold::win32 {
namespace {

// The backups' dialogs: a fixed frame, sized and centred when they open (SizeAndCentre).
constexpr DWORD BackupDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_3DLOOK;

// Layout units, before display scaling. Margin is also the gap between neighbouring buttons.
constexpr int Margin = 8;
constexpr int ButtonWidth = 100;
constexpr int ButtonHeight = 24;

// Scales a control's box from layout units. The extent is held to at least 1 both before and after
// scaling, so rounding cannot leave a control with no size.
void Place(HWND dialog, int id, int x, int y, int cx, int cy) {
  const DisplayScale scale = ScaleOf(dialog);
  const DisplayScale::Run across = scale.Span(x, std::max(cx, 1));
  const DisplayScale::Run down = scale.Span(y, std::max(cy, 1));
  ::MoveWindow(::GetDlgItem(dialog, id), across.start, down.start, std::max(across.length, 1),
               std::max(down.length, 1), TRUE);
}

// Call it from WM_INITDIALOG, when the children exist. The size asked for is the client area's,
// and the frame is worked out around it.
void SizeAndCentre(HWND dialog, int clientWidth, int clientHeight, HFONT font) {
  ::SendMessageA(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  for (HWND child = ::GetWindow(dialog, GW_CHILD); child != nullptr;
       child = ::GetWindow(child, GW_HWNDNEXT)) {
    ::SendMessageA(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  }
  const DisplayScale scale = ScaleOf(dialog);
  const SIZE frame =
      FrameSizeForClient(dialog, scale.Pixels(clientWidth), scale.Pixels(clientHeight));
  ::SetWindowPos(dialog, nullptr, 0, 0, frame.cx, frame.cy, SWP_NOMOVE | SWP_NOZORDER);
  // Comes after the resize, which leaves the position alone, so the dialog is placed by its final
  // size.
  PlaceDialog(dialog, -1, 0, 0);
}

// For the WM_CTLCOLOR messages a dialog procedure returns the brush itself, not TRUE, so callers
// return it at once. Other messages, WM_CTLCOLOREDIT among them, go on to the caller's switch.
bool DialogColours(UINT message, INT_PTR& brush) {
  if (message != WM_CTLCOLORDLG && message != WM_CTLCOLORSTATIC) return false;
  brush = DialogBackground();
  return true;
}

// ---- Restore from Backup --------------------------------------------------------------

struct ChooserState {
  HFONT font = nullptr;
  // Borrowed from the caller of Choose, which outlasts the modal run.
  const std::vector<BackupEntry>* backups = nullptr;
  // Index into backups, -1 while nothing is chosen.
  int chosen = -1;
};

constexpr int ChooserWidth = 640;
constexpr int ChooserHeight = 320;

// Rows go in exactly in the vector's order, so row n is backups[n]. ChooserProc relies on this
// when it hands back a row number as the index; sorting the rows here would restore the wrong
// backup.
void FillBackupList(HWND list, const std::vector<BackupEntry>& backups) {
  ::SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  const char* headings[] = {"Account", "File", "Time", "Transactions", "Ending Balance", "Check"};
  // They add up to 620, just inside the list's 624 (ChooserWidth less two margins).
  const int widths[] = {110, 90, 125, 92, 105, 98};
  for (int c = 0; c < 6; ++c) {
    LVCOLUMNA column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
    // The count and the balance are right-aligned so their digits line up.
    column.fmt = (c == 3 || c == 4) ? LVCFMT_RIGHT : LVCFMT_LEFT;
    column.cx = ScaleOf(list).Pixels(widths[c]);
    column.pszText = const_cast<char*>(headings[c]);
    column.iSubItem = c;
    ::SendMessageA(list, LVM_INSERTCOLUMNA, static_cast<WPARAM>(c),
                   reinterpret_cast<LPARAM>(&column));
  }
  int row = 0;
  for (const BackupEntry& backup : backups) {
    // In the order of the headings. The strings need to live only through the sends below, as the
    // list keeps its own copy of the text.
    const std::string cells[] = {PrintableField(backup.accountName), backup.accountFile,
                                 backup.time.Text(), std::to_string(backup.transactions),
                                 money::DisplayBalance(backup.ending), backup.check};
    // Inserting an item sets its first column only; the other five are filled in as subitems
    // afterwards.
    LVITEMA item{};
    item.mask = LVIF_TEXT;
    item.iItem = row;
    item.pszText = const_cast<char*>(cells[0].c_str());
    ::SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    for (int c = 1; c < 6; ++c) {
      LVITEMA cell{};
      cell.iSubItem = c;
      cell.pszText = const_cast<char*>(cells[c].c_str());
      ::SendMessageA(list, LVM_SETITEMTEXTA, static_cast<WPARAM>(row),
                     reinterpret_cast<LPARAM>(&cell));
    }
    ++row;
  }
  // The first row starts selected, so Restore works without a click. With no backups there is no
  // such row and nothing is selected.
  LVITEMA first{};
  first.stateMask = LVIS_FOCUSED | LVIS_SELECTED;
  first.state = LVIS_FOCUSED | LVIS_SELECTED;
  ::SendMessageA(list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&first));
}

INT_PTR CALLBACK ChooserProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // Null until WM_INITDIALOG stores it; the messages that arrive earlier must not use it.
  auto* state = reinterpret_cast<ChooserState*>(::GetWindowLongPtrA(dialog, DWLP_USER));
  if (INT_PTR brush = 0; DialogColours(message, brush)) return brush;
  switch (message) {
    case WM_INITDIALOG: {
      state = reinterpret_cast<ChooserState*>(lParam);
      ::SetWindowLongPtrA(dialog, DWLP_USER, lParam);
      SizeAndCentre(dialog, ChooserWidth, ChooserHeight, state->font);
      Place(dialog, IdBackupPrompt, Margin, Margin, ChooserWidth - 2 * Margin, 18);
      // The list fills what is left between prompt and buttons: top 30, buttons at 288, so 250
      // high.
      const int listTop = Margin + 22;
      const int buttonsTop = ChooserHeight - Margin - ButtonHeight;
      Place(dialog, IdBackupList, Margin, listTop, ChooserWidth - 2 * Margin,
            buttonsTop - Margin - listTop);
      Place(dialog, IDOK, ChooserWidth - 2 * (Margin + ButtonWidth), buttonsTop, ButtonWidth,
            ButtonHeight);
      Place(dialog, IDCANCEL, ChooserWidth - Margin - ButtonWidth, buttonsTop, ButtonWidth,
            ButtonHeight);
      const HWND list = ::GetDlgItem(dialog, IdBackupList);
      FillBackupList(list, *state->backups);
      ::SetFocus(list);
      // FALSE keeps the focus just given to the list; TRUE would let the dialog manager move it to
      // its default control.
      return FALSE;
    }
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      // A double click takes the same path as the Restore button. It is posted, not sent, so the
      // list finishes its own handling before the dialog closes.
      if (header->idFrom == static_cast<UINT_PTR>(IdBackupList) && header->code == NM_DBLCLK) {
        ::PostMessageA(dialog, WM_COMMAND, IDOK, 0);
      }
      break;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) {
        // Gives -1 when no row is selected, and the dialog then ends with 0, just as Cancel does.
        state->chosen = static_cast<int>(::SendDlgItemMessageA(dialog, IdBackupList,
                                                               LVM_GETNEXTITEM, static_cast<WPARAM>(-1),
                                                               LVNI_SELECTED));
        ::EndDialog(dialog, state->chosen >= 0 ? 1 : 0);
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) {
        ::EndDialog(dialog, 0);
        return TRUE;
      }
      break;
    default:
      break;
  }
  return FALSE;
}

// ---- Options > Backups ----------------------------------------------------------------

struct OptionsState {
  HFONT font = nullptr;
  // The caller's settings, written only on OK.
  BackupSettings* settings = nullptr;
  std::string defaultFolder;
  // Points at the caller's function, which may be empty and is tested before the call.
  const std::function<void(const BackupSettings&)>* backUpNow = nullptr;
};

constexpr int OptionsWidth = 460;
constexpr int OptionsHeight = 250;
// The first two head the folder boxes. The rest are pairs around the count boxes: row i has 2 + 2i
// before its box and 3 + 2i after it, so row 1 reads "one a day for" [box] "days,".
constexpr const char* OptionLabels[] = {
    "Backup &folder (empty: beside the data, so a stick carries its backups):",
    "&Second folder (also written when it can be reached; may be empty):",
    "Keep the last", "backups,", "one a day for", "days,", "one a month for", "months."};

// Text beyond 1023 characters is cut off; an empty box gives an empty string.
std::string ItemText(HWND dialog, int id) {
  char text[1024] = {};
  ::GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

// The settings as typed; false (focus on the box) for a count that is not a number 0-9999.
bool ReadOptions(HWND dialog, BackupSettings& settings) {
  // The folders are stored before the counts are checked, so a false return leaves settings partly
  // changed. Callers therefore pass a copy.
  settings.folder = ItemText(dialog, IdBackupFolder);
  settings.secondFolder = ItemText(dialog, IdBackupSecondFolder);
  // Same order as the count boxes, whose ids must run on from IdBackupRecent.
  int* counts[] = {&settings.counts.recent, &settings.counts.daily, &settings.counts.monthly};
  for (int i = 0; i < 3; ++i) {
    BOOL read = FALSE;
    const UINT value = ::GetDlgItemInt(dialog, IdBackupRecent + i, &read, FALSE);
    // An empty box or a minus sign leaves read FALSE. 9999 passes, 10000 does not.
    if (!read || value > 9999) {
      ::SetFocus(::GetDlgItem(dialog, IdBackupRecent + i));
      ::MessageBeep(MB_OK);
      return false;
    }
    *counts[i] = static_cast<int>(value);
  }
  // At least one recent backup is kept: a typed 0 becomes 1. The daily and monthly counts may be
  // 0.
  if (settings.counts.recent < 1) settings.counts.recent = 1;
  return true;
}

// The system's folder dialog over the Backups dialog; the folder chosen goes into the box.
void BrowseForFolder(HWND dialog, int editId, const char* prompt) {
  // Used twice: the dialog puts the folder's display name here, then the full path overwrites it.
  // Both calls expect MAX_PATH characters.
  char chosen[MAX_PATH] = {};
  BROWSEINFOA browse{};
  browse.hwndOwner = dialog;
  browse.pszDisplayName = chosen;
  browse.lpszTitle = prompt;
  browse.ulFlags = BIF_RETURNONLYFSDIRS;
  // The returned item list is ours to free. Null means the user cancelled, and the box keeps its
  // text.
  PIDLIST_ABSOLUTE folder = ::SHBrowseForFolderA(&browse);
  if (folder == nullptr) return;
  if (::SHGetPathFromIDListA(folder, chosen)) {
    std::string path = chosen;
    // A drive root such as "D:\" already ends in a backslash; "D:\Backups" gets one.
    if (!path.empty() && path.back() != '\\') path += '\\';
    ::SetDlgItemTextA(dialog, editId, path.c_str());
  }
  ::CoTaskMemFree(folder);
}

INT_PTR CALLBACK OptionsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* state = reinterpret_cast<OptionsState*>(::GetWindowLongPtrA(dialog, DWLP_USER));
  if (INT_PTR brush = 0; DialogColours(message, brush)) return brush;
  switch (message) {
    case WM_INITDIALOG: {
      state = reinterpret_cast<OptionsState*>(lParam);
      ::SetWindowLongPtrA(dialog, DWLP_USER, lParam);
      SizeAndCentre(dialog, OptionsWidth, OptionsHeight, state->font);
      const int wide = OptionsWidth - 2 * Margin;
      Place(dialog, IdBackupFirstLabel, Margin, Margin, wide, 18);
      constexpr int BrowseWidth = 80;
      // The box is 358 wide and ends at 366; Browse starts at 372. The button is 2 taller than the
      // box, so it sits 1 higher to share its centre line.
      Place(dialog, IdBackupFolder, Margin, Margin + 20, wide - BrowseWidth - 6, 22);
      Place(dialog, IdBackupBrowseFolder, OptionsWidth - Margin - BrowseWidth, Margin + 19,
            BrowseWidth, ButtonHeight);
      Place(dialog, IdBackupFirstLabel + 1, Margin, Margin + 52, wide, 18);
      Place(dialog, IdBackupSecondFolder, Margin, Margin + 72, wide - BrowseWidth - 6, 22);
      Place(dialog, IdBackupBrowseSecond, OptionsWidth - Margin - BrowseWidth, Margin + 71,
            BrowseWidth, ButtonHeight);
      const int countsTop = Margin + 110;
      const int labelWidths[] = {90, 70, 90, 50, 100, 60};
      // Rows 28 apart, at 118, 146 and 174. Labels sit 3 lower than the boxes to line up with the
      // text in them.
      for (int i = 0; i < 3; ++i) {
        const int top = countsTop + i * 28;
        Place(dialog, IdBackupFirstLabel + 2 + 2 * i, Margin, top + 3, labelWidths[2 * i] + 20, 18);
        Place(dialog, IdBackupRecent + i, Margin + 120, top, 50, 22);
        Place(dialog, IdBackupFirstLabel + 3 + 2 * i, Margin + 178, top + 3, 80, 18);
      }
      const int buttonsTop = OptionsHeight - Margin - ButtonHeight;
      Place(dialog, IdBackupNow, Margin, buttonsTop, ButtonWidth, ButtonHeight);
      Place(dialog, IDOK, OptionsWidth - 2 * (Margin + ButtonWidth), buttonsTop, ButtonWidth,
            ButtonHeight);
      Place(dialog, IDCANCEL, OptionsWidth - Margin - ButtonWidth, buttonsTop, ButtonWidth,
            ButtonHeight);
      ::SetDlgItemTextA(dialog, IdBackupFolder, state->settings->folder.c_str());
      ::SetDlgItemTextA(dialog, IdBackupSecondFolder, state->settings->secondFolder.c_str());
      ::SetDlgItemInt(dialog, IdBackupRecent, static_cast<UINT>(state->settings->counts.recent), FALSE);
      ::SetDlgItemInt(dialog, IdBackupDaily, static_cast<UINT>(state->settings->counts.daily), FALSE);
      ::SetDlgItemInt(dialog, IdBackupMonthly, static_cast<UINT>(state->settings->counts.monthly),
                      FALSE);
      // TRUE leaves the focus to the dialog manager, which gives it to the first tab stop, the
      // backup folder box.
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == IdBackupBrowseFolder || LOWORD(wParam) == IdBackupBrowseSecond) {
        const bool first = LOWORD(wParam) == IdBackupBrowseFolder;
        BrowseForFolder(dialog, first ? IdBackupFolder : IdBackupSecondFolder,
                        first ? "The folder for the backups:" : "The second folder for the backups:");
        return TRUE;
      }
      if (LOWORD(wParam) == IdBackupNow) {
        // Backs up with what is typed now, without storing it: the dialog stays open, and a later
        // Cancel still leaves the caller's settings as they were.
        BackupSettings typed = *state->settings;
        if (ReadOptions(dialog, typed) && *state->backUpNow) (*state->backUpNow)(typed);
        return TRUE;
      }
      if (LOWORD(wParam) == IDOK) {
        // Starts from the current settings, so whatever the dialog does not show is carried over.
        // A bad count keeps the dialog open with nothing stored.
        BackupSettings typed = *state->settings;
        if (!ReadOptions(dialog, typed)) return TRUE;
        *state->settings = typed;
        ::EndDialog(dialog, 1);
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) {
        ::EndDialog(dialog, 0);
        return TRUE;
      }
      break;
    default:
      break;
  }
  return FALSE;
}

// One lock for the process, reached from outside through BackupsHeld. It is not recursive: a
// thread that already holds it would deadlock by taking it again.
SRWLOCK g_backupsLock = SRWLOCK_INIT;

// Holds its own copy of the request, so the starter's may go away while the thread runs.
struct ThreadWork {
  HWND window;
  UINT message;
  BackupRequest request;
};

DWORD WINAPI BackupThread(LPVOID parameter) {
  // Takes over the block that StartBackgroundBackup released, and frees it on every way out.
  std::unique_ptr<ThreadWork> work(static_cast<ThreadWork*>(parameter));
  auto outcome = std::make_unique<BackupOutcome>();
  try {
    // Held for the try block only, so the lock is free again before the outcome is posted, also
    // after an exception.
    const BackupsHeld held;
    *outcome = TakeBackup(platform::SystemFileSystem(), work->request);
  } catch (const std::exception& error) {
    // An exception leaving a thread procedure would end the program, so it is reported as a failed
    // backup instead.
    outcome->result = BackupResult::Failed;
    outcome->problem = error.what();
  }
  // Once posted, the outcome belongs to the window, which must delete the BackupOutcome in lParam.
  // If posting fails it is freed here.
  if (::PostMessageA(work->window, work->message, 0, reinterpret_cast<LPARAM>(outcome.get()))) {
    outcome.release();
  }
  return 0;
}

}  // namespace

int Win32BackupChooser::Choose(const std::vector<BackupEntry>& backups) {
  ChooserState state;
  state.font = m_font;
  state.backups = &backups;
  const std::vector<DialogItem> items = {
      {"STATIC", "Choose the backup to restore (newest first):", IdBackupPrompt, SS_LEFT},
      {WC_LISTVIEWA, "", IdBackupList,
       WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SINGLESEL | LVS_NOSORTHEADER},
      {"BUTTON", "&Restore", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP},
      {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP},
  };
  // The 200 by 100 is only a starting size; SizeAndCentre sets the real one.
  const SelfPlacedDialog dialog(RestoreCaption, BackupDialogStyle, 200, 100, items);
  // Only Restore with a row selected ends the dialog with 1; any other result becomes -1.
  return dialog.Run(m_owner, &ChooserProc, reinterpret_cast<LPARAM>(&state)) == 1 ? state.chosen
                                                                                   : -1;
}

// True when OK was pressed with valid counts; otherwise settings is unchanged.
bool RunBackupOptions(HWND owner, HFONT font, BackupSettings& settings,
                      const std::string& defaultFolder,
                      const std::function<void(const BackupSettings&)>& backUpNow) {
  OptionsState state;
  state.font = font;
  state.settings = &settings;
  state.defaultFolder = defaultFolder;
  state.backUpNow = &backUpNow;
  // The order matters: it is the tab order, and a label's access key moves to the control that
  // follows it, so each label comes directly before its box.
  std::vector<DialogItem> items = {
      {"STATIC", OptionLabels[0], IdBackupFirstLabel, SS_LEFT},
      {"EDIT", "", IdBackupFolder, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL},
      {"BUTTON", "B&rowse...", IdBackupBrowseFolder, BS_PUSHBUTTON | WS_TABSTOP},
      {"STATIC", OptionLabels[1], IdBackupFirstLabel + 1, SS_LEFT},
      {"EDIT", "", IdBackupSecondFolder, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL},
      {"BUTTON", "Br&owse...", IdBackupBrowseSecond, BS_PUSHBUTTON | WS_TABSTOP},
  };
  for (int i = 0; i < 3; ++i) {
    items.push_back({"STATIC", OptionLabels[2 + 2 * i], IdBackupFirstLabel + 2 + 2 * i, SS_LEFT});
    items.push_back({"EDIT", "", IdBackupRecent + i, WS_BORDER | WS_TABSTOP | ES_NUMBER});
    items.push_back({"STATIC", OptionLabels[3 + 2 * i], IdBackupFirstLabel + 3 + 2 * i, SS_LEFT});
  }
  items.push_back({"BUTTON", "Back Up &Now", IdBackupNow, BS_PUSHBUTTON | WS_TABSTOP});
  items.push_back({"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP});
  items.push_back({"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP});
  const SelfPlacedDialog dialog(BackupsDialogTitle, BackupDialogStyle, 200, 100, items);
  return dialog.Run(owner, &OptionsProc, reinterpret_cast<LPARAM>(&state)) == 1;
}

// Waits while another holder is at work, which can be as long as a whole backup.
BackupsHeld::BackupsHeld() { ::AcquireSRWLockExclusive(&g_backupsLock); }
BackupsHeld::~BackupsHeld() { ::ReleaseSRWLockExclusive(&g_backupsLock); }

// True means only that the thread started; how the backup went arrives later as the message.
bool StartBackgroundBackup(HWND window, UINT message, const BackupRequest& request) {
  auto work = std::make_unique<ThreadWork>(ThreadWork{window, message, request});
  const HANDLE thread = ::CreateThread(nullptr, 0, &BackupThread, work.get(), 0, nullptr);
  if (thread == nullptr) return false;
  // The thread owns the work from here and may already have freed it, so it must not be touched
  // again. Closing the handle does not stop the thread.
  work.release();
  ::CloseHandle(thread);
  return true;
}

}  // namespace tallyfold::win32

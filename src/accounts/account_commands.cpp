/*
 * Carries out the account and transaction commands as runs of modal dialogs, file operations and
 * register redraws over one shared AccountState. The start-up and choice loops repeat until an
 * account is open or the program is told to quit, and hand the work to creating or opening. The
 * account to open travels in pendingAccountPath, where an empty path means that the user picks
 * one. Creating and opening close the register before the shared header and list are refilled.
 * Renaming, the information sheet and the transaction commands ask after their save whether the
 * file was changed outside, and a reload then replaces their own redraw.
 */
#include "accounts/account_commands.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "register/outside_reload.h"
#include "accounts/account_dialogs.h"
#include "features/backup_commands.h"
#include "dialogs/dialog_templates.h"
#include "features/password_dialogs.h"
#include "store/account_info.h"
#include "store/outside_change.h"
#include "values/fixed_text.h"

namespace tallyfold {
namespace {

using namespace tallyfold::dialogs;

// The sign of the starting balance picks the column: 250.00 becomes a deposit of 250.00, -40.00 a
// payment of 40.00, and zero leaves both columns at 0.
void MakeOpeningBalanceRecord(TransactionRecord& record, const AccountHeader& header) {
  // Clearing the whole record first means that fields not set below are zero, not leftovers.
  std::memset(&record, 0, sizeof record);
  record.mark[0] = 'R';
  // The size is that of the record's key, so the header's statementDateKey must be at least as
  // long.
  std::memcpy(record.dateKey, header.statementDateKey, sizeof record.dateKey);
  record.year = header.year;
  record.dayOfYear = header.dayOfYear;
  SetFieldText(record.description, "OPENING BALANCE");
  const double balance = header.startingBalance;
  if (balance > 0) record.deposit = balance;
  if (balance < 0) record.payment = -balance;
}

// Names compared as Windows' own file system orders them: letters without regard to case.
bool NameBefore(const std::string& first, const std::string& second) {
  // Going through unsigned char keeps bytes above 127 after the letters; as signed values they
  // would be negative and sort first. Only a to z are folded, so 'b' (98) compares as 'B' (66) and
  // other bytes by their plain value.
  auto folded = [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 'a' && byte <= 'z' ? static_cast<unsigned char>(byte - 'a' + 'A') : byte;
  };
  // A name that is the start of another comes first, "Bank" before "Bank 2". Names that differ
  // only in case are not before each other either way, which ChooseAccount relies on to detect a
  // tie.
  return std::lexicographical_compare(first.begin(), first.end(), second.begin(), second.end(),
                                      [&](char a, char b) { return folded(a) < folded(b); });
}

}  // namespace

// All but the hooks are held by reference, so those objects must outlive this one. A hook may be
// left empty: every call tests it first.
AccountCommands::AccountCommands(AccountState& account, RegisterController& grid, DataFile& dataFile,
                                 Alerts& alerts, DateConverter& dates, DialogRunner& dialogs,
                                 const DataLocations& locations, OptionsFile& options,
                                 platform::Crypto& crypto, AccountCommandHooks hooks)
    : m_account(account), m_grid(grid), m_dataFile(dataFile), m_alerts(alerts), m_dates(dates),
      m_dialogs(dialogs), m_locations(locations), m_options(options), m_crypto(crypto),
      m_hooks(std::move(hooks)) {}

// Counts files that exist without opening them, so ChooseAccount can list fewer when one of them
// cannot be opened.
int AccountCommands::CountExistingAccounts() {
  int count = 0;
  for (int slot = FirstAccountSlot; slot < AccountSlotCount; ++slot) {
    if (m_dataFile.FileExists(m_locations.AccountSlot(slot))) ++count;
  }
  return count;
}

// The lowest usable slot wins, so the slot of a deleted account is handed out again. That is why
// CreateAccount removes the sidecars found under its new path.
std::string AccountCommands::FindFreeSlot() {
  for (int slot = FirstAccountSlot; slot < AccountSlotCount; ++slot) {
    // A slot whose path is too long for Windows could be made but never saved.
    if (slot == SampleAccountSlot || !m_locations.AccountSlotFits(slot)) continue;
    const std::string& path = m_locations.AccountSlot(slot);
    if (!m_dataFile.FileExists(path)) return path;
  }
  return {};
}

// The program's own folder is listed, never the current folder, which a dialog may have left
// on a drive since removed.
bool AccountCommands::CheckDiskReady() {
  std::error_code error;
  // With the error_code argument a folder that cannot be listed is reported in error instead of by
  // an exception. Constructing the iterator is the whole test; no entry is used.
  std::filesystem::directory_iterator listing(m_locations.ProgramFolder(), error);
  if (error) {
    m_alerts.Inform(DiskNotReadyText, DiskErrorCaption);
    return false;
  }
  return true;
}

// Repeats until the password is right (0), the prompt is cancelled (1), or the user declines to
// retry after a wrong one (2).
int AccountCommands::CheckPassword() {
  if (!m_options.HasPassword()) return 0;
  for (;;) {
    PasswordBuffer typed = {};
    // An empty entry is checked like any other and never matches.
    dialogs::PasswordPromptDialog entry(typed, PasswordDialog);
    const int answer = m_dialogs.RunModal(entry);
    // The verdict is taken before the buffer is wiped, because the check needs the typed text.
    const bool right =
        answer == IdOk && m_options.VerifyPassword(std::string_view(typed, std::strlen(typed)));
    // Stands ahead of all the returns, so the typed password does not stay in memory whichever way
    // the round ends.
    platform::WipeMemory(typed, sizeof typed);
    if (answer != IdOk) return 1;
    if (right) return 0;
    dialogs::PasswordIncorrectDialog incorrect;
    if (m_dialogs.RunModal(incorrect) != IdRetry) return 2;
  }
}

void AccountCommands::StartupChoice() {
  if (m_account.accountOpen) return;
  m_account.currentAccountPath = NewAccountMarker;
  const int existing = CountExistingAccounts();
  for (;;) {
    // Without an intro screen the choice counts as Cancel, which ends in the default case and
    // quits.
    const int choice = m_hooks.runIntroScreen ? m_hooks.runIntroScreen() : IdCancel;
    // Leaving needs no password. A cancelled prompt brings the intro screen back, while giving up
    // after a wrong password closes the program.
    if (choice != IdCancel) {
      const int password = CheckPassword();
      if (password == 1) continue;
      if (password == 2) {
        if (m_hooks.quitProgram) m_hooks.quitProgram();
        return;
      }
    }
    switch (choice) {
      case IdOpenExistingAccount:
        if (existing == 0) {
          m_alerts.Inform(NoAccountToOpenText, OpenExistingAccountCaption);
        } else {
          // A path left over here would make OpenAccount skip the chooser.
          pendingAccountPath.clear();
          OpenAccount();
        }
        break;
      case IdOpenMostRecentAccount:
        if (existing == 0) {
          m_alerts.Inform(NoAccountToOpenText, MostRecentAccountCaption);
          break;
        }
        pendingAccountPath = m_options.MostRecentAccount();
        // No recent account rebases to the data folder itself: a path without a file name is
        // no stored account.
        if (pendingAccountPath.empty() || platform::IsPathSeparator(pendingAccountPath.back()) ||
            pendingAccountPath.back() == '\\' || pendingAccountPath.back() == '/') {
          pendingAccountPath.clear();
          m_alerts.Inform(NoRecentAccountText, MostRecentAccountCaption);
          continue;
        }
        OpenAccount();
        // Cleared whether or not the open succeeded, so that a later open shows the chooser
        // instead of trying this path again.
        pendingAccountPath.clear();
        break;
      case IdCreateNewAccount:
        m_account.currentAccountPath = NewAccountMarker;
        CreateAccount();
        break;
      default:
        if (m_hooks.quitProgram) m_hooks.quitProgram();
        return;
    }
    // A cancelled or failed command leaves accountOpen false, and the user is asked again.
    if (m_account.accountOpen) return;
  }
}

// The same loop as at start-up but without the password and the most recent account. DeleteAccount
// runs it after removing the current account, so the user ends with another account or quits.
void AccountCommands::AccountChoice() {
  for (;;) {
    dialogs::AccountChoiceDialog choice;
    switch (m_dialogs.RunModal(choice)) {
      case IdCreateNewAccount:
        m_account.currentAccountPath = NewAccountMarker;
        CreateAccount();
        break;
      case IdOpenExistingAccount:
        pendingAccountPath.clear();
        OpenAccount();
        break;
      default:
        if (m_hooks.quitProgram) m_hooks.quitProgram();
        return;
    }
    if (m_account.accountOpen) return;
  }
}

// Shows the last page of the Current view. The filter is set before the balances and the page end
// are worked out, then LocateTop turns topIndex into the node from which FillRows draws.
void AccountCommands::ShowEndOfCurrentView() {
  TransactionList& list = m_account.list;
  list.view = ViewFilter::Current;
  if (m_hooks.checkCurrentView) m_hooks.checkCurrentView();
  ReportBalanceStatus(list.RecomputeBalances(), m_alerts);
  list.topIndex = list.PageEndIndex();
  list.LocateTop(list.topIndex);
  // The rows still point at nodes from before, so they are emptied ahead of the redraw.
  list.rowNodes.fill(nullptr);
  m_grid.FillRows(list.topNode);
  m_grid.SetFocusToRecordAndField(m_grid.lastShownRow(), -1, -1, -1);
}

void AccountCommands::LoadInformation() {
  LoadAccountInformation(m_account, m_dataFile.files(), m_alerts);
  LoadAccountSidecars(m_account, m_dataFile.files(), m_alerts);
}

void AccountCommands::CreateAccount() {
  // Kept so that cancelling any of the three dialogs can put the path back; until they are all
  // confirmed, the path is the only account state changed.
  const std::string previous = m_account.currentAccountPath;
  const std::string path = FindFreeSlot();
  if (path.empty()) {
    // The free slots left may be those whose paths are too long for Windows.
    const std::string tooLong = m_locations.PathsTooLongMessage();
    m_alerts.Inform(tooLong.empty() ? std::string(AccountLimitText) : tooLong,
                    CreateAccountCaption);
    return;
  }
  m_account.currentAccountPath = path;
  auto restore = [&] { m_account.currentAccountPath = previous; };

  dialogs::AccountNameDialog nameDialog(m_alerts);
  if (m_dialogs.RunModal(nameDialog) != IdOk) return restore();
  dialogs::StartingBalanceDialog balanceDialog(m_alerts);
  if (m_dialogs.RunModal(balanceDialog) != IdOk) return restore();
  dialogs::StatementDateDialog dateDialog(m_dates);
  if (m_dialogs.RunModal(dateDialog) != IdOk) return restore();

  // From here on the previous account is given up, so this must not move above the dialogs.
  m_grid.CloseRegister();
  AccountHeader& header = m_account.header;
  // Fields that the dialogs do not supply are written to the file as zero.
  std::memset(&header, 0, sizeof header);
  header.fileType = AccountFileType;
  SetFieldText(header.accountName, nameDialog.name());
  header.startingBalance = balanceDialog.balance();
  SetFieldText(header.statementDateKey, dateDialog.dateKey());
  header.year = static_cast<std::uint16_t>(dateDialog.year());
  header.dayOfYear = static_cast<std::uint16_t>(dateDialog.dayOfYear());
  if (m_hooks.updateTitle) m_hooks.updateTitle(true);

  // The header alone first, so the new account exists even before its first record.
  m_dataFile.OpenFileForWriting(path);
  if (m_dataFile.IsOpen()) {
    m_dataFile.WriteHeader(header);
    m_dataFile.CommitFile();
  }
  m_account.accountOpen = true;
  m_alerts.Inform(CreateAccountNotice, CreateAccountCaption);

  TransactionList& list = m_account.list;
  MakeOpeningBalanceRecord(*list.AppendBlank()->record, header);
  // The first record is shown and saved under the All view; the switch to Current follows once the
  // account has been saved.
  list.view = ViewFilter::All;
  list.topIndex = 0;
  list.LocateTop(0);
  ReportBalanceStatus(list.RecomputeBalances(), m_alerts);
  m_grid.FillRows(list.topNode);
  m_grid.SetFocusToRecordAndField(m_grid.lastShownRow(), -1, -1, -1);
  // What a deleted account of this slot remembered is not this account's.
  RemoveAccountSidecars(path, m_dataFile.files());
  // Must follow the removal above, or the sidecars of the slot's former account would be loaded
  // into the new one.
  LoadInformation();
  SaveAccount(m_account, m_dataFile, m_alerts, m_grid.focusedRow());
  // Changes are undoable from the account as created.
  m_account.history.Arm(m_account, list.size());

  list.view = ViewFilter::Current;
  if (m_hooks.checkCurrentView) m_hooks.checkCurrentView();
  list.LocateTop(list.topIndex);
  m_grid.FillRows(list.topNode);
  m_grid.SetFocusToRecordAndField(m_grid.lastShownRow(), -1, -1, -1);
  m_grid.UpdateScrollRange();
}

// Lists the accounts that can be opened, sorted by name, and returns the picked one. A result with
// chosen false stands for both an empty list and a cancelled dialog.
AccountCommands::ChooserChoice AccountCommands::ChooseAccount(bool forDeletion) {
  std::vector<AccountChooserItem> items;
  std::vector<std::string> paths;
  for (int slot = FirstAccountSlot; slot < AccountSlotCount; ++slot) {
    const std::string& path = m_locations.AccountSlot(slot);
    // An account that exists but cannot be opened is left out, so it can be neither opened nor
    // deleted from the list.
    if (!m_dataFile.FileExists(path) || !m_dataFile.OpenFileForReading(path)) continue;
    AccountHeader header;
    std::memset(&header, 0, sizeof header);
    m_dataFile.ReadHeader(header);
    m_dataFile.CloseFile();
    // items and paths grow together: one index means the same account in both.
    items.push_back({std::string(FieldText(header.accountName)), AccountSlotFileNames()[slot]});
    paths.push_back(path);
  }
  // By name, as a person looks for one; accounts of one name in the order of their files.
  std::vector<std::size_t> order(items.size());
  // Indexes are sorted instead of the items, so that one order can be applied to both lists. With
  // 0 "Savings", 1 "bank" in file B and 2 "Bank" in file A, the order becomes 2, 1, 0.
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    // NameBefore only answers "comes before", so it is asked both ways; two answers of no mean
    // equal names, and the file name decides.
    if (NameBefore(items[a].name, items[b].name)) return true;
    if (NameBefore(items[b].name, items[a].name)) return false;
    return NameBefore(items[a].fileName, items[b].fileName);
  });
  std::vector<AccountChooserItem> sortedItems;
  std::vector<std::string> sortedPaths;
  for (const std::size_t i : order) {
    sortedItems.push_back(items[i]);
    sortedPaths.push_back(paths[i]);
  }
  items = std::move(sortedItems);
  paths = std::move(sortedPaths);
  if (items.empty()) {
    m_alerts.Inform(NoAccountsText, NoAccountsCaption);
    return {};
  }
  // The dialog works on its own copy of the items in this order, so its index fits both lists
  // here.
  dialogs::AccountChooserDialog chooser(forDeletion ? ChooserPurpose::Delete : ChooserPurpose::Open, items);
  if (m_dialogs.RunModal(chooser) != ChooserConfirmed) return {};
  const int index = chooser.chosenIndex();
  if (index < 0 || index >= static_cast<int>(items.size())) return {};
  return {true, paths[index], items[index].name, items[index].fileName};
}

// A pending path is used as it is, without the disk check or the chooser. Otherwise the earlier
// path is put back when the disk is not ready or nothing is chosen.
void AccountCommands::OpenAccount() {
  if (!pendingAccountPath.empty()) {
    m_account.currentAccountPath = pendingAccountPath;
  } else {
    const std::string previous = m_account.currentAccountPath;
    m_account.currentAccountPath.clear();
    if (!CheckDiskReady()) {
      m_account.currentAccountPath = previous;
      return;
    }
    const ChooserChoice choice = ChooseAccount(false);
    if (!choice.chosen) {
      m_account.currentAccountPath = previous;
      return;
    }
    m_account.currentAccountPath = choice.path;
  }

  m_grid.CloseRegister();
  AccountFileFacts facts;
  if (!LoadAccount(m_account.currentAccountPath, m_account.header, m_account.list, m_dataFile,
                   m_alerts, &facts)) {
    return;
  }
  if (m_hooks.updateTitle) m_hooks.updateTitle(true);
  ShowEndOfCurrentView();
  m_account.accountOpen = true;
  m_account.unsavedChanges = false;
  // The stamp is the one reported by the load, not one taken afresh, so a change made since then
  // is not mistaken for the loaded state.
  RememberAccountFile(m_account, facts.stamp);
  m_grid.UpdateScrollRange();
  LoadInformation();
  // Changes are undoable from the account as opened.
  m_account.history.Arm(m_account, facts.recordCount);
  // Comes last, when the register, the information and the undo history are all in place for
  // whatever the hook does.
  if (m_hooks.accountOpened) m_hooks.accountOpened();
}

void AccountCommands::DeleteAccount() {
  const ChooserChoice choice = ChooseAccount(true);
  if (!choice.chosen) return;
  dialogs::DeleteVerifyDialog verify(choice.name, choice.fileName);
  if (m_dialogs.RunModal(verify) != IdOk) return;
  if (m_hooks.backUpBeforeDelete) {
    const std::string problem = m_hooks.backUpBeforeDelete(choice.path);
    // A failed backup does not stop the deletion by itself; the problem is put into a question
    // that the user must answer with Yes.
    if (!problem.empty()) {
      std::string text = NoLastBackupFormat;
      // The format must contain "%s": if find came back without a match, replace would throw
      // std::out_of_range.
      text.replace(text.find("%s"), 2, problem);
      Alert question{text, DeleteAccountCaption, AlertButtons::YesNo, AlertIcon::Warning,
                     AlertOwner::MainWindow()};
      // The second button is No, so pressing Enter keeps the account.
      question.defaultButton = 2;
      if (m_alerts.Show(question) != AlertResult::Yes) return;
    }
  }
  platform::FileSystem& files = m_dataFile.files();
  files.RemoveFile(choice.path);
  // Success is judged by whether the file is gone. The information file and sidecars are removed
  // only after that, so an account that could not be deleted keeps them.
  if (files.Exists(choice.path)) {
    m_alerts.Inform(AccountNotDeletedText, DeleteAccountCaption);
    return;
  }
  files.RemoveFile(InfoFilePath(choice.path));
  RemoveAccountSidecars(choice.path, files);
  // Only the loss of the current account needs a new choice; deleting another one leaves the
  // register as it is.
  if (choice.path == m_account.currentAccountPath) {
    m_grid.CloseRegister();
    m_options.ClearMostRecentAccount();
    m_account.currentAccountPath = NewAccountMarker;
    AccountChoice();
  }
}

void AccountCommands::RenameAccount() {
  if (!m_account.accountOpen || !m_grid.CheckBeforeCommand()) return;
  dialogs::RenameAccountDialog renameDialog(m_alerts, std::string(FieldText(m_account.header.accountName)));
  if (m_dialogs.RunModal(renameDialog) != IdOk) {
    m_grid.SetFocusToRecordAndField(-1, -1, -1, -1);
    return;
  }
  // The file keeps its name, so the information file keeps its name too.
  const std::string oldName(FieldText(m_account.header.accountName));
  // The old name was copied first because the header is overwritten next, and the comparison after
  // a reload needs it.
  const std::string newName = renameDialog.newName();
  SetFieldText(m_account.header.accountName, newName);
  if (m_hooks.updateTitle) m_hooks.updateTitle(true);
  // No row is being edited (the check saved it): the focused record stays where it is, even
  // one the file holds out of date order.
  SaveAccount(m_account, m_dataFile, m_alerts, -1);
  if (m_grid.ReloadIfChangedOutside()) {
    // The rename goes again over the account as loaded, unless the other program renamed it
    // too: its name is then kept, and shown.
    SaveAgainOverReloaded(m_grid, m_account, m_dataFile, m_alerts, [&] {
      // Renaming "Home" to "House": if the reloaded header still says "Home", "House" is set and
      // saved again; if it says "Cabin", false leaves that name alone.
      if (FieldText(m_account.header.accountName) != oldName) return false;
      SetFieldText(m_account.header.accountName, newName);
      if (m_hooks.updateTitle) m_hooks.updateTitle(true);
      return true;
    });
    return;
  }
  m_grid.RefreshRegister(true);
}

void AccountCommands::SaveAccountInformation(const AccountInfoFields& sheetBefore) {
  // A copy, because a reload replaces m_account.info with what the file holds.
  const AccountInfoFields typed = m_account.info;
  // The sheet alone changed (the row was checked and saved before it opened).
  SaveAccount(m_account, m_dataFile, m_alerts, -1);
  if (!m_grid.ReloadIfChangedOutside()) return;
  SaveAgainOverReloaded(m_grid, m_account, m_dataFile, m_alerts, [&] {
    bool putBack = false;
    for (std::size_t field = 0; field < typed.size(); ++field) {
      if (typed[field] == sheetBefore[field]) continue;  // not changed by the person
      std::string& loaded = m_account.info[field];
      // Take a field that was "A" and was typed as "B". Loaded as "A", it becomes "B" again;
      // loaded as "C", it stays "C"; loaded as "B", both made the same change and nothing needs
      // saving for it.
      if (loaded != sheetBefore[field] && loaded != typed[field]) continue;  // theirs too
      if (loaded != typed[field]) putBack = true;
      loaded = typed[field];
    }
    // False when no field had to be put back, which tells the helper that there is nothing to save
    // again.
    return putBack;
  });
}

void AccountCommands::NewTransaction() {
  if (!m_account.accountOpen) return;
  TransactionList& list = m_account.list;
  const int row = m_grid.focusedRow();
  // Only state 1 lets the insertion go on. Any other redraws the rows and returns the focus to the
  // same row.
  if (m_grid.RowDateState(row) != 1) {
    m_grid.FillRows(list.topNode);
    m_grid.SetFocusToRecordAndField(row, -1, -1, -1);
    return;
  }
  // Pending edits are checked and saved before the list changes. If that meets an outside change,
  // the command stops, since the row may now hold another record.
  m_grid.ValidateAllRows();
  if (m_account.unsavedChanges) SaveAccount(m_account, m_dataFile, m_alerts, row);
  if (m_grid.ReloadIfChangedOutside()) return;
  list.InsertBlankBefore(row);
  // The blank record is not saved here; the flag leaves that to a later save.
  m_account.unsavedChanges = true;
  m_grid.FillRows(list.topNode);
  m_grid.SetFocusToRecordAndField(row, 1, -1, -1);
  m_grid.UpdateScrollRange();
}

void AccountCommands::DeleteTransaction() {
  if (!m_account.accountOpen) return;
  TransactionList& list = m_account.list;
  const int row = m_grid.focusedRow();
  TransactionNode* node = list.rowNodes[static_cast<std::size_t>(row)];
  if (node == nullptr) return;
  // Row 0 shows the node that the page starts from, so a new top must be picked while the deleted
  // node is still linked to its neighbours.
  if (row == 0) {
    // The list keeps at least one record. A single record can only stand in row 0, so the other
    // rows need no such test.
    if (list.size() <= 1) {
      m_alerts.Inform(LastTransactionText, DeleteTransactionCaption);
      return;
    }
    TransactionNode* top = nullptr;
    if (node == list.head) {
      top = node->next;
    } else if (node == list.tail) {
      // The record before it that the view shows; the register then starts one earlier.
      top = node->prev;
      while (top != nullptr && !list.IsVisible(*top)) top = top->prev;
      // No earlier record is visible, so the plain neighbour serves as a starting point.
      if (top == nullptr) top = node->prev;
      if (list.topIndex > 0) --list.topIndex;
    } else {
      // The next row already holds the next record of the view; the list's own next may be one
      // that the view hides.
      top = list.rowNodes[1] != nullptr ? list.rowNodes[1] : node->next;
    }
    m_grid.ForgetRecord(*node->record);
    list.DeleteRowRecord(0);
    list.topNode = top;
  } else {
    // The grid has to let go of the record while it still exists.
    m_grid.ForgetRecord(*node->record);
    list.DeleteRowRecord(row);
  }
  // Fewer records than a page: the register shows them from the top; and the top is always
  // a record of the view.
  list.RecomputeBalances();
  if (list.viewCount < GridRows - 1 && list.topIndex > 0) {
    list.topIndex = 0;
    list.LocateTop(0);
  } else if (list.viewCount > 0 && list.topIndex >= list.viewCount) {
    // If 30 records fill at least a page and topIndex is 30, the last valid index is 29.
    list.topIndex = list.viewCount - 1;
    list.LocateTop(list.topIndex);
  }
  list.rowNodes.fill(nullptr);
  m_grid.FillRows(list.topNode);
  // The focus moves to the row above, from 3 to 2 for instance, and stays on 0 at the top.
  m_grid.SetFocusToRecordAndField(row > 0 ? row - 1 : 0, 1, -1, -1);
  // The focus is on a record just shown from the list, not typed into: it stays where it is.
  SaveAccount(m_account, m_dataFile, m_alerts, -1);
  if (m_grid.ReloadIfChangedOutside()) return;
  m_grid.UpdateScrollRange();
}

}  // namespace tallyfold

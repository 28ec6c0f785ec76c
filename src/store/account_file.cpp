#include "store/account_file.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>
#include <new>

#include "store/diagnostic_log.h"
#include "store/outside_change.h"

namespace tallyfold {

std::string FormatAmountNotANumber(const std::string& path, std::uint64_t transaction) {
  std::vector<char> text(std::strlen(AmountNotANumberFormat) + path.size() + 24);
  std::snprintf(text.data(), text.size(), AmountNotANumberFormat, path.c_str(),
                static_cast<unsigned long long>(transaction));
  return text.data();
}

std::string FormatAmountTooLarge(const std::string& path, std::uint64_t transaction) {
  std::vector<char> text(std::strlen(AmountTooLargeFormat) + path.size() + 24);
  std::snprintf(text.data(), text.size(), AmountTooLargeFormat, path.c_str(),
                static_cast<unsigned long long>(transaction));
  return text.data();
}

std::string FormatStoredAmountFault(const std::string& path, std::uint64_t transaction,
                                    StoredAmountFault fault) {
  return fault == StoredAmountFault::TooLarge ? FormatAmountTooLarge(path, transaction)
                                              : FormatAmountNotANumber(path, transaction);
}

void LogStoredAmountFault(const std::string& path, std::uint64_t transaction,
                          StoredAmountFault fault) {
  WriteLog(fault == StoredAmountFault::TooLarge
               ? "LoadAccount: transaction %llu has an amount that is too large\n%s"
               : "LoadAccount: transaction %llu has an amount that is not a number\n%s",
           static_cast<unsigned long long>(transaction), path.c_str());
}

bool LoadAccount(const std::string& path, AccountHeader& header, TransactionList& list,
                 DataFile& file, Alerts& alerts, AccountFileFacts* facts) {
  const platform::FileStamp stamp =
      facts != nullptr ? file.files().Stamp(path) : platform::FileStamp{};
  if (!file.OpenFileForReading(path)) return false;

  std::memset(&header, 0, sizeof header);
  const std::uint64_t size = file.OpenFileSize();
  file.ReadHeader(header);

  // A file too short to hold a whole header is damaged, whatever its first byte says (an
  // empty file is refused here too: its cleared type byte is 0).
  if (header.fileType != AccountFileType || size < AccountRecordSize) {
    file.CloseFile();
    alerts.Inform(FileTypeErrorMessage, FileTypeErrorCaption);
    return false;
  }

  // The records follow the header; trailing bytes that do not fill a record are ignored. The
  // file is read in one pass on the handle that read the header.
  const std::uint64_t count = (size - AccountRecordSize) / AccountRecordSize;
  list.ClearList();
  if (count > 0) {
    // A file too large to hold in memory, or one that could not be read whole, is not
    // opened: a register with missing records would be saved over the real ones.
    bool loaded = false;
    try {
      loaded = file.ReadRecords(list.AppendBlankRun(count)->record, count);
    } catch (const std::bad_alloc&) {
      WriteLog("LoadAccount: no memory for %llu records",
               static_cast<unsigned long long>(count));
    }
    file.CloseFile();
    if (!loaded) {
      list.ClearList();
      WriteLog("LoadAccount: the records could not be read\n%s", path.c_str());
      alerts.Inform(FormatUnableToOpen(path), FileReadErrorCaption);
      return false;
    }
  } else {
    list.AppendBlank();
    file.CloseFile();
  }

  // An amount that is not a number (or is infinite) would turn every later balance into
  // nonsense and be written back at the next save, and one beyond what the register shows
  // is no amount a person typed: such a file is not opened, and the user is told which
  // transaction holds it.
  std::uint64_t number = 1;
  for (const TransactionNode* node = list.head; node != nullptr && number <= count;
       node = node->next, ++number) {
    const StoredAmountFault fault = FindStoredAmountFault(*node->record);
    if (fault == StoredAmountFault::None) continue;
    list.ClearList();
    LogStoredAmountFault(path, number, fault);
    alerts.Inform(FormatStoredAmountFault(path, number, fault), FileReadErrorCaption);
    return false;
  }

  if (facts != nullptr) {
    facts->fileSize = size;
    facts->recordCount = count;
    facts->trailingBytes = size - AccountRecordSize - count * AccountRecordSize;
    facts->stamp = stamp;
  }
  return true;
}

void LoadAccountInformation(AccountState& account, platform::FileSystem& files, Alerts& alerts) {
  AccountInfoFile reader(files, account.info);
  const InfoLoadResult result = reader.LoadSaved(account.currentAccountPath);
  account.writtenInfo = account.info;
  account.writtenInfoPath = account.currentAccountPath;
  account.infoUnreadable = result == InfoLoadResult::Unreadable;
  RememberInfoFile(account, files);
  if (account.infoUnreadable) {
    alerts.Inform(FormatInfoUnreadable(reader.InfoPath()), InfoUnreadableCaption);
  }
}

void LoadAccountSidecars(AccountState& account, platform::FileSystem& files, Alerts& alerts) {
  for (std::size_t kind = 0; kind < SidecarKindCount; ++kind) {
    SidecarState& state = account.sidecars.kinds[kind];
    state = SidecarState{};
    state.path = SidecarPath(account.currentAccountPath, static_cast<SidecarKind>(kind));
    state.stamp = files.Stamp(state.path);
    const SidecarRead read =
        ReadSidecarFile(files, state.path, static_cast<SidecarKind>(kind), state.records);
    state.unreadable = read == SidecarRead::Unreadable;
    state.written = state.records;
    if (state.unreadable) alerts.Inform(FormatSidecarUnreadable(state.path), SidecarUnreadableCaption);
  }
}

bool RemoveAccountSidecars(const std::string& accountPath, platform::FileSystem& files) {
  bool removed = true;
  for (std::size_t kind = 0; kind < SidecarKindCount; ++kind) {
    const std::string path = SidecarPath(accountPath, static_cast<SidecarKind>(kind));
    if (!files.Exists(path)) continue;
    files.RemoveFile(path);
    removed = removed && !files.Exists(path);
  }
  return removed;
}

namespace {

// Writes the sidecars that changed since they were last read or written; false (after its
// message) when one could not be written: it stays changed, for the next save.
bool SaveChangedSidecars(AccountState& account, platform::FileSystem& files, Alerts& alerts) {
  for (std::size_t kind = 0; kind < SidecarKindCount; ++kind) {
    SidecarState& state = account.sidecars.kinds[kind];
    if (!state.changed || state.unreadable) continue;
    const std::string path =
        SidecarPath(account.currentAccountPath, static_cast<SidecarKind>(kind));
    bool placeRefused = false;
    if (!WriteSidecarFile(files, path, static_cast<SidecarKind>(kind), state.records, placeRefused)) {
      alerts.Inform(SaveErrorMessage(placeRefused), ErrorSavingFileCaption);
      return false;
    }
    state.written = state.records;
    state.changed = false;
    state.path = path;
    state.stamp = files.Stamp(path);
  }
  return true;
}

// The account file is gone: said so, and saved again from memory when the user wants it.
bool SaveAgainAfterRemoval(AccountState& account, Alerts& alerts) {
  Alert question{FormatAccountFileGone(account.currentAccountPath) + "\n\n" + SaveAgainQuestion,
                 AccountChangedCaption, AlertButtons::YesNo, AlertIcon::Warning,
                 AlertOwner::MainWindow()};
  if (alerts.Show(question) != AlertResult::Yes) return false;
  ForgetFileStamps(account);
  return true;
}

}  // namespace

bool SaveAccount(AccountState& account, DataFile& file, Alerts& alerts, int focusedRow) {
  // Before anything moves: the caller puts the row being typed back from the list as it is.
  if (account.accountOpen) {
    switch (CheckFilesOnDisk(account, file.files())) {
      case FilesOnDisk::AsLastSeen:
        break;
      case FilesOnDisk::ChangedOutside:
        WriteLog("SaveAccount: the account was changed outside the program; nothing was "
                 "written\n%s",
                 account.currentAccountPath.c_str());
        account.changedOutside = true;
        account.unsavedChanges = true;
        return false;
      case FilesOnDisk::AccountFileGone:
        WriteLog("SaveAccount: the account file is no longer there\n%s",
                 account.currentAccountPath.c_str());
        if (!SaveAgainAfterRemoval(account, alerts)) {
          account.unsavedChanges = true;
          return false;
        }
        break;
    }
  }

  account.list.ReorderEditedRecord(focusedRow);
  account.unsavedChanges = false;
  // Counted before the write: the list changed even when the file cannot take it.
  ++account.revision;
  if (!account.accountOpen) {
    alerts.Inform(NoOpenAccountMessage, FileErrorCaption);
    return false;
  }

  const bool infoCurrent = account.writtenInfoPath == account.currentAccountPath &&
                           account.writtenInfo == account.info &&
                           file.files().Exists(InfoFilePath(account.currentAccountPath));
  // Nothing to write to the account file: it keeps its bytes and its time (backups and sync
  // tools watch the time); only the sidecars that changed are written.
  if (account.history.ListMatchesFile(account) && account.stampedPath == account.currentAccountPath &&
      (infoCurrent || account.infoUnreadable)) {
    // Recorded as a save that changed nothing but the sidecars (a label given for it is used
    // up).
    account.history.BeforeWrite(account, file.files());
    account.history.AfterWrite(account, true);
    if (!SaveChangedSidecars(account, file.files(), alerts)) {
      account.unsavedChanges = true;
      return false;
    }
    return true;
  }

  // The step this save makes is taken from the file before the file is replaced.
  account.history.BeforeWrite(account, file.files());
  if (account.history.WritingFoundOutsideChange()) {
    account.history.AfterWrite(account, false);
    account.changedOutside = true;
    account.unsavedChanges = true;
    return false;
  }
  file.OpenFileForWriting(account.currentAccountPath);
  if (!file.IsOpen()) {
    // The message has been shown; the changes stay pending for the next save.
    account.unsavedChanges = true;
    account.history.AfterWrite(account, false);
    return false;
  }
  file.WriteHeader(account.header);
  file.MoveFilePointerPastHeader();
  for (const TransactionNode* node = account.list.head; node != nullptr; node = node->next) {
    if (!file.write(*node->record)) break;
  }
  if (!file.CommitFile()) {
    file.CloseFile();
    WriteLog("SaveAccount: the account was not saved; the file on disk is unchanged\n%s",
             account.currentAccountPath.c_str());
    alerts.Inform(file.SaveFailureMessage(), ErrorSavingFileCaption);
    account.unsavedChanges = true;
    account.history.AfterWrite(account, false);
    return false;
  }
  RememberAccountFile(account, file.files().Stamp(account.currentAccountPath));
  account.history.AfterWrite(account, true);
  // After the account file: a sidecar never names records the file does not hold yet.
  if (!SaveChangedSidecars(account, file.files(), alerts)) {
    account.unsavedChanges = true;
    return false;
  }
  // An information file that could not be read stays as it is: writing the empty sheet
  // over it would lose what it holds.
  if (account.infoUnreadable && account.writtenInfoPath == account.currentAccountPath) {
    return true;
  }
  if (infoCurrent) return true;
  AccountInfoFile infoWriter(file.files(), account.info);
  if (!infoWriter.Save(account.currentAccountPath)) {
    // The information sheet is part of the account: edits made in its dialog exist nowhere
    // else, so a sheet that was not written is a failed save like any other. The old file
    // stays as it was and the next save writes the sheet again.
    WriteLog("SaveAccount: the information file was not saved; the file on disk is "
             "unchanged\n%s",
             InfoFilePath(account.currentAccountPath).c_str());
    alerts.Inform(SaveErrorMessage(infoWriter.LastSavePlaceRefused()), ErrorSavingFileCaption);
    account.unsavedChanges = true;
    return false;
  }
  account.writtenInfo = account.info;
  account.writtenInfoPath = account.currentAccountPath;
  RememberInfoFile(account, file.files());
  return true;
}

}  // namespace tallyfold

#include "store/account_file.h"

#include <cstring>

#include "store/diagnostic_log.h"

namespace tallyfold {

bool LoadAccount(const std::string& path, ACCOUNTDATA& header, TransactionList& list,
                 DataFile& file, Alerts& alerts, AccountFileFacts* facts) {
  if (!file.OpenFileForReading(path)) return false;

  std::memset(&header, 0, sizeof header);
  const std::uint64_t size = file.OpenFileSize();
  file.ReadHeader(header);
  file.CloseFile();

  // A file too short to hold a whole header is damaged, whatever its first byte says.
  if (header.fileType != AccountFileType || size < AccountRecordSize) {
    alerts.Inform(FileTypeErrorMessage, FileTypeErrorCaption);
    return false;
  }

  list.ClearList();
  const std::uint64_t count = file.FileCountAcctRecords(path);
  if (count > 0) {
    if (!file.OpenFileForReading(path)) return false;
    file.MoveFilePointerPastACCOUNTDATA();
    for (std::uint64_t i = 0; i < count; ++i) {
      TransactionNode* node = list.AppendBlank();
      file.ReadRecord(*node->record);
    }
    file.CloseFile();
  } else {
    list.AppendBlank();
  }

  if (facts != nullptr) {
    facts->fileSize = size;
    facts->recordCount = count;
    facts->trailingBytes = size - AccountRecordSize - count * AccountRecordSize;
  }
  return true;
}

bool SaveAccount(AccountState& account, DataFile& file, Alerts& alerts, int focusedRow) {
  account.list.ReorderEditedRecord(focusedRow);
  account.g_NeedsSaving = false;
  if (!account.accountOpen) {
    alerts.Inform(NoOpenAccountMessage, FileErrorCaption);
    return false;
  }

  file.OpenFileForWriting(account.currentAccountPath);
  if (!file.IsOpen()) {
    // The message has been shown; the changes stay pending for the next save.
    account.g_NeedsSaving = true;
    return false;
  }
  file.WriteHeader(account.header);
  file.MoveFilePointerPastACCOUNTDATA();
  for (const TransactionNode* node = account.list.head; node != nullptr; node = node->next) {
    if (!file.write(*node->record)) break;
  }
  if (!file.CommitFile()) {
    file.CloseFile();
    WriteLog("SaveAccount: the account was not saved; the file on disk is unchanged\n%s",
             account.currentAccountPath.c_str());
    alerts.Inform(ErrorSavingFileMessage, ErrorSavingFileCaption);
    account.g_NeedsSaving = true;
    return false;
  }
  return true;
}

}  // namespace tallyfold

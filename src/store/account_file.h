// Loading an account file into the header and the transaction list, and saving them back.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

#include "ledger/transaction_list.h"
#include "store/undo_history.h"
#include "store/account_info.h"
#include "store/account_header.h"
#include "store/account_info.h"
#include "store/data_file.h"
#include "store/sidecar_file.h"
#include "ports/alerts.h"

namespace tallyfold {

inline constexpr const char* FileTypeErrorCaption = "File Type Error";
inline constexpr const char* FileTypeErrorMessage =
    "This is not a Checkbook file or the file has been damaged.";
inline constexpr const char* FileErrorCaption = "File Error";
inline constexpr const char* NoOpenAccountMessage = "There is no open account to save.";
// Captioned "File Read Error". The transaction is counted from 1, the first record after the
// header.
inline constexpr const char* AmountNotANumberFormat =
    "The account file %s cannot be opened: transaction %llu has an amount that is not a "
    "number.";
std::string FormatAmountNotANumber(const std::string& path, std::uint64_t transaction);
// Captioned "File Read Error" too: a payment or deposit beyond LargestStoredAmount.
inline constexpr const char* AmountTooLargeFormat =
    "The account file %s cannot be opened: transaction %llu has an amount that is too large.";
std::string FormatAmountTooLarge(const std::string& path, std::uint64_t transaction);

// The largest payment or deposit, in magnitude, an account file may hold: the most the
// register's amount fields show whole. No typing makes a larger one (a single amount is at
// most 999,999.99); balances may still go beyond it.
inline constexpr double LargestStoredAmount = 999999999.99;

enum class StoredAmountFault { None, NotANumber, TooLarge };

// What is wrong with a record's amounts as a file holds them; a record with an amount that
// is not a number (or is infinite) is that, whatever its other amount. Inline: every pass
// over an account's records asks it once per record.
inline StoredAmountFault FindStoredAmountFault(const TransactionRecord& record) {
  // One comparison each for the usual case; it fails for NaN too.
  if (std::fabs(record.payment) <= LargestStoredAmount &&
      std::fabs(record.deposit) <= LargestStoredAmount) {
    return StoredAmountFault::None;
  }
  if (!std::isfinite(record.payment) || !std::isfinite(record.deposit)) {
    return StoredAmountFault::NotANumber;
  }
  return StoredAmountFault::TooLarge;
}

// The message that refuses a file for its transaction's fault (not None), and the log line.
std::string FormatStoredAmountFault(const std::string& path, std::uint64_t transaction,
                                    StoredAmountFault fault);
void LogStoredAmountFault(const std::string& path, std::uint64_t transaction,
                          StoredAmountFault fault);

// The open account: its header, its records and the flags that go with them.
struct AccountState {
  AccountHeader header{};
  TransactionList list;
  bool accountOpen = false;
  bool unsavedChanges = false;
  std::string currentAccountPath;
  AccountInfoFields info;  // the information sheet, saved with the account
  // What the information file was last written with, and for which account: a save that
  // finds the sheet unchanged leaves the file alone (one write less on the stick per row).
  AccountInfoFields writtenInfo;
  std::string writtenInfoPath;
  // The information file could not be read when the account was opened: it is left as it is
  // and not written until the account is opened again.
  bool infoUnreadable = false;
  // The files of the program's own beside the account (store/sidecar_file.h), saved with it.
  AccountSidecars sidecars;
  // The changes saved since the account was opened, for Undo and Redo. Every save records
  // its step here.
  UndoHistory history;
  // Grows by one at every save, whatever it changed: whatever shows figures of the account
  // (the Reports window) makes them again only when it moved.
  std::uint64_t revision = 0;
  // The files as the program last read or wrote them (store/outside_change.h), for the
  // account at stampedPath and the information file of the account at infoStampPath.
  platform::FileStamp accountStamp;
  std::string stampedPath;
  platform::FileStamp infoStamp;
  std::string infoStampPath;
  // A save found the files changed by another program and wrote nothing: the account is to
  // be loaded again (RegisterController::ReloadIfChangedOutside), which clears it.
  bool changedOutside = false;
};

// What a load found in the file, for tools that report on it.
struct AccountFileFacts {
  std::uint64_t fileSize = 0;
  std::uint64_t recordCount = 0;
  std::uint64_t trailingBytes = 0;  // after the last whole record; dropped at the next save
  // The file's stamp, taken before it was read: a change made while it was read shows.
  platform::FileStamp stamp;
};

// Fills the header and the list from the file; false (after its message) when it cannot,
// among other reasons when a payment or deposit is not a finite number or is beyond
// LargestStoredAmount.
// The list is never left empty after a load: a file without records gives one blank record.
bool LoadAccount(const std::string& path, AccountHeader& header, TransactionList& list,
                 DataFile& file, Alerts& alerts, AccountFileFacts* facts = nullptr);

// Reads the open account's information file into the sheet, as when the account is opened;
// a file that cannot be read is said so (once) and left as it is.
void LoadAccountInformation(AccountState& account, platform::FileSystem& files, Alerts& alerts);

// Reads the open account's sidecars, as when the account is opened; one that cannot be read
// is said so (once) and left as it is.
void LoadAccountSidecars(AccountState& account, platform::FileSystem& files, Alerts& alerts);
// Removes the sidecars of the account at this path (a new account in a slot whose old files
// are gone, a deleted account). False when one is there still.
bool RemoveAccountSidecars(const std::string& accountPath, platform::FileSystem& files);

// Rewrites the open account's file whole. First the files are checked against what the
// program last read or wrote (store/outside_change.h): when another program changed them,
// nothing is written, changedOutside is set and false returned, with no message (the caller
// loads the account again and says so); a removed account file is said so and the user is
// asked whether to save it again. A save that would write the bytes the file holds already
// writes nothing. The sidecars that changed are written after the account file. focusedRow is the register row being edited (-1 for
// none); its record is first moved to its place in date order. The information file is
// written after the account file, when it changed. When either file cannot be written the
// user is told, the old file stays as it was and unsavedChanges stays set, so the next save
// writes the changes.
bool SaveAccount(AccountState& account, DataFile& file, Alerts& alerts, int focusedRow = -1);

}  // namespace tallyfold

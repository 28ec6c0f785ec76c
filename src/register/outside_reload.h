// What the register does when a save found the account changed by another program: nothing
// was written; the account is loaded again as its files are now (the undo history starts
// over from them), the person is told, and the row that was being typed is put back on the
// screen, not yet committed, so that leaving it saves it over the file as it now is. Nothing
// from either side is lost: the other program's change is what the register shows, and the
// typing is on screen to be committed (or taken back with Undo).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "ledger/transaction_record.h"

namespace tallyfold {

class DataFile;
class DateConverter;
class RegisterController;
class Alerts;
struct AccountState;
struct TransactionNode;

// The row being typed when the save was refused: what it holds, and the record of the file
// it was changing (by its fingerprint), none for a new transaction.
struct TypedRow {
  TransactionRecord record{};
  std::optional<std::uint64_t> editedFingerprint;
  std::uint64_t position = 0;  // its place in the list, to find the record again near it
};

// The focused record's typing, from the list before the refused save moved anything: an
// edit of one record of the file, or a new record. None when the row holds nothing that the
// file does not hold already.
std::optional<TypedRow> CaptureTypedRow(const AccountState& account,
                                        const TransactionNode* focused);

// Loads the open account again, shows it in the register and puts the typed row back: over
// the record it was changing when the file still holds that record as it was, otherwise in
// the blank new row at the end. Clears AccountState::changedOutside. When the file cannot be
// read now (its message shown), the account stays as it is in memory and unsaved.
void ReloadChangedAccount(RegisterController& grid, AccountState& account, DataFile& file,
                          Alerts& alerts, DateConverter& dates,
                          const std::optional<TypedRow>& typed);

// After a command's own change (a rename, the information sheet) met a change made outside
// and the account was loaded again: reapply puts the command's change back on top of what was
// loaded, and the account is saved, which is safe now that the file is what was just read.
// reapply returns false when there is nothing it can put back without writing over the other
// program's change; the account then stays as loaded. A row put back by the reload stays on
// screen to be committed. True when the change was saved.
bool SaveAgainOverReloaded(RegisterController& grid, AccountState& account, DataFile& file,
                           Alerts& alerts, const std::function<bool()>& reapply);

}  // namespace tallyfold

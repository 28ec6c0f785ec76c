// The open account's history of changes, for Undo and Redo.
//
// A step is what one save changed in the account's files: the records it removed (with their
// positions and bytes before) and the records it put in (with their positions and bytes
// after), the header when it changed and the information sheet when it changed. Nothing else
// is kept: the records a step did not touch are never copied.
//
// Steps are recorded in one place, the save itself (SaveAccount hands every save to
// BeforeWrite and AfterWrite), so any command that changes the account and saves it is
// undoable without doing anything for it. Between saves the history keeps one 64-bit
// fingerprint per record of the file as it was last written; a save compares the list with
// those fingerprints and reads the few records it replaces from the file before the file is
// replaced.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "ledger/transaction_list.h"
#include "ledger/transaction_record.h"
#include "store/account_header.h"
#include "store/account_info.h"
#include "store/sidecar_file.h"

namespace tallyfold {

struct AccountState;
class DateConverter;

inline constexpr std::size_t UndoStepLimit = 10000;
inline constexpr std::size_t UndoByteLimit = std::size_t{64} << 20;

struct PlacedRecord {
  std::uint64_t position = 0;
  TransactionRecord record{};
};

struct HeaderChange {
  AccountHeader before{};
  AccountHeader after{};
};

struct InfoChange {
  AccountInfoFields before;
  AccountInfoFields after;
};

struct UndoStep {
  std::vector<PlacedRecord> removed;   // positions before the step, ascending; bytes before
  std::vector<PlacedRecord> inserted;  // positions after the step, ascending; bytes after
  std::unique_ptr<HeaderChange> header;  // only when the step changed the header
  std::unique_ptr<InfoChange> info;      // only when it changed the information sheet
  std::vector<SidecarChange> sidecars;   // the account's sidecars it changed
  std::string label;  // a command's own name for the step (an import), else empty

  bool Empty() const {
    return removed.empty() && inserted.empty() && !header && !info && sidecars.empty();
  }
  // The memory the step holds.
  std::size_t Bytes() const;
};

// The name of a step as the Edit menu shows it after "Undo " or "Redo ": "Edit of 12/16/13
// Rent", "New Transaction", "Delete Transaction", "Reconcile Mark", "Rename", "Account
// Information", or the command's own label ("Import (30 transactions)").
std::string StepName(const UndoStep& step, const DateConverter& dates);
// "Import (30 transactions)", the label an import gives its step.
std::string ImportStepName(std::size_t transactions);

// A fingerprint of one record's 128 bytes.
std::uint64_t RecordFingerprint(const TransactionRecord& record);

class UndoHistory {
 public:
  // Forgets every step; nothing is recorded until the next Arm (the account was closed).
  void Clear();
  // The account as its files hold it now: the header, the sheet and the first recordsOnDisk
  // records of the list (an account file without records loads as one blank record).
  void Arm(const AccountState& account, std::size_t recordsOnDisk);
  bool Armed() const { return m_armed; }

  // Names the step that the next successful save records, for commands that change many
  // records at once: LabelNextStep(ImportStepName(30)) before the import's save.
  void LabelNextStep(std::string label) { m_label = std::move(label); }
  // Leaves a sidecar's change out of the step the next save records, so that undoing the step
  // keeps it: entering scheduled transactions marks them dealt with for good, and their Undo
  // takes the transactions away as a delete would, never offering them again.
  void LeaveSidecarOutOfNextStep(SidecarKind kind) {
    m_sidecarsLeftOut[static_cast<std::size_t>(kind)] = true;
  }
  // A save that failed before it wrote anything: the label and what was left out are for that
  // save only.
  void ForgetNextStepNotes() {
    m_label.clear();
    m_sidecarsLeftOut = {};
  }

  // The save's two halves: before the account file is replaced and after (recordsWritten
  // tells whether the file on disk now holds the list). BeforeWrite also lets the sidecars'
  // identities follow an edited record (store/record_identity.h) and takes the sidecars'
  // changes into the step.
  void BeforeWrite(AccountState& account, platform::FileSystem& files);
  void AfterWrite(const AccountState& account, bool recordsWritten);

  // The account file still holds the header and the records last written, as far as this
  // save needs to know: the header is read back, and for the save of an undo or redo (which
  // BeforeWrite does not diff) the records the list no longer holds as they were, compared
  // with their fingerprints. True when nothing is known (not armed) or
  // the file cannot be opened (the save then fails on its own).
  bool FileAsLastWritten(const AccountState& account, platform::FileSystem& files) const;
  // The list and header are exactly what the file holds (by their fingerprints): a save
  // would write the same bytes again.
  bool ListMatchesFile(const AccountState& account) const;
  // BeforeWrite found records in the file that are not those last written.
  bool WritingFoundOutsideChange() const { return m_writingMismatch; }
  // One fingerprint per record of the file as last written, in file order.
  const std::vector<std::uint64_t>& FileFingerprints() const { return m_fileFingerprints; }

  bool CanUndo() const { return m_armed && m_cursor > 0; }
  bool CanRedo() const { return m_armed && m_cursor < m_steps.size(); }
  const UndoStep* NextUndo() const { return CanUndo() ? &m_steps[m_cursor - 1] : nullptr; }
  const UndoStep* NextRedo() const { return CanRedo() ? &m_steps[m_cursor] : nullptr; }

  // What is in memory but not in the file, ignoring a blank record added at the end (the
  // register's blank new row). Empty when the list is as saved.
  std::optional<UndoStep> PendingChanges(const AccountState& account, platform::FileSystem& files) const;
  // Puts the list back as the file holds it (unsaved changes are dropped), given what
  // PendingChanges found for the list as it is now; the position of the first record it
  // touched.
  std::optional<std::uint64_t> RevertPending(AccountState& account, const UndoStep& pending);
  // Removes a blank record at the end of the list that the file does not hold (the
  // register's blank new row), so the list is exactly the file before an undo or redo.
  void DropUnsavedBlankTail(AccountState& account) const;

  // Undo and Redo change the list, header and sheet to the state before (after) the step and
  // move through the history; the caller saves. The position of the record to show, none
  // when the step changed only the header or the sheet.
  std::optional<std::uint64_t> Undo(AccountState& account);
  std::optional<std::uint64_t> Redo(AccountState& account);

  // The most steps and bytes kept (UndoStepLimit, UndoByteLimit); the oldest steps go first.
  void SetLimits(std::size_t steps, std::size_t bytes);

  std::size_t StepCount() const { return m_steps.size(); }
  std::size_t Cursor() const { return m_cursor; }
  std::size_t StepBytes() const { return m_bytes; }

 private:
  std::vector<std::uint64_t> Fingerprints(const TransactionList& list) const;
  // The step from the file's state to the list's; none when an old record cannot be read
  // (mismatch, when given, then tells whether the file held other bytes than last written).
  std::optional<UndoStep> Diff(const AccountState& account,
                               const std::vector<std::uint64_t>& now,
                               platform::FileSystem& files, bool* mismatch = nullptr) const;
  void Push(UndoStep step);
  void DropSteps(std::size_t from);
  void Rebase(const AccountState& account, std::vector<std::uint64_t> fingerprints);

  bool m_armed = false;
  std::size_t m_stepLimit = UndoStepLimit;
  std::size_t m_byteLimit = UndoByteLimit;
  std::deque<UndoStep> m_steps;
  std::size_t m_cursor = 0;       // steps before it are done, from it on they can be redone
  std::size_t m_bytes = 0;
  std::string m_label;
  std::array<bool, SidecarKindCount> m_sidecarsLeftOut{};  // for the next save's step only

  // The files as last written, and the history position they belong to.
  std::vector<std::uint64_t> m_fileFingerprints;
  AccountHeader m_fileHeader{};
  AccountInfoFields m_fileInfo;
  std::size_t m_fileCursor = 0;

  // An undo or redo whose save did not reach the disk: the state it left in memory.
  bool m_replaying = false;
  bool m_pendingReplay = false;
  std::vector<std::uint64_t> m_pendingFingerprints;
  AccountHeader m_pendingHeader{};
  AccountInfoFields m_pendingInfo;

  // Between BeforeWrite and AfterWrite.
  std::vector<std::uint64_t> m_writing;
  std::optional<UndoStep> m_writingStep;
  bool m_writingUnreadable = false;
  bool m_writingRetry = false;
  bool m_writingMismatch = false;

  friend class UndoReplay;
};

// Marks a save as the save of an undo or redo: it records no new step.
class UndoReplay {
 public:
  explicit UndoReplay(UndoHistory& history) : m_history(history) { m_history.m_replaying = true; }
  ~UndoReplay() { m_history.m_replaying = false; }
  UndoReplay(const UndoReplay&) = delete;
  UndoReplay& operator=(const UndoReplay&) = delete;

 private:
  UndoHistory& m_history;
};

}  // namespace tallyfold

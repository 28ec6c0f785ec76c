// Files of the program's own kept beside an account, for what the account file has no room
// for: what the imports remember (which bank transaction became which record), and any other
// per-account memory of the same kind. One design serves them all:
//
// - Named after the account: CHECK1.CKB keeps its imports in CHECK1.TFI. The account's
//   extension is replaced by the kind's (appended when the account has none, or has that very
//   extension), so no sidecar name is ever an account's or an information file's ("I.CKB").
// - A text file of lines, each a record of tab-separated fields (a tab, a line break or a
//   backslash inside a field is escaped): a first line "Tallyfold <kind> <version>", the
//   records, and a last line "end <records> <checksum>" over every byte before it. A file
//   that is cut short, changed by hand or written by a newer Tallyfold fails the check.
// - Read with a bounded reader (SidecarByteLimit, SidecarLineLimit, SidecarFieldLimit), never
//   trusting a count or a length it has not checked; fuzzed.
// - Written with the account's own crash-safe replace, after the account file, in the save
//   of the change that alters it, and part of that change's undo step (UndoStep::sidecars).
// - Checked for changes made outside like the account file: a sidecar another program wrote
//   makes the account load again, never written over.
// - A sidecar that cannot be read is left as it is, said once when the account is opened,
//   and not written until the account is opened again; the account works without it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace tallyfold {

enum class SidecarKind : std::uint8_t {
  Imports = 0,    // import/import_memory.h
  Reconcile = 1,  // features/reconcile.h
  Schedules = 2,  // schedules/schedule.h
  Backup = 3,     // store/account_backups.h: the record of a backup, beside the backup's copy
};
inline constexpr std::size_t SidecarKindCount = 4;

// The kind's name on the file's first line and its file extension.
std::string_view SidecarKindName(SidecarKind kind);
std::string_view SidecarExtension(SidecarKind kind);

inline constexpr std::uint32_t SidecarVersion = 1;
inline constexpr std::size_t SidecarByteLimit = std::size_t{64} << 20;
inline constexpr std::size_t SidecarLineLimit = 16 * 1024;
inline constexpr std::size_t SidecarFieldLimit = 64;

// "The file %s, which Tallyfold keeps beside the account, cannot be read. ..."
inline constexpr const char* SidecarUnreadableFormat =
    "Tallyfold cannot read %s, a file it keeps beside the account. It leaves the file as it "
    "is and works without it until the account is opened again.";
inline constexpr const char* SidecarUnreadableCaption = "Tallyfold";
std::string FormatSidecarUnreadable(const std::string& sidecarPath);

// CHECK1.CKB -> CHECK1.TFI for Imports.
std::string SidecarPath(const std::string& accountPath, SidecarKind kind);

// A record's fields as one line of the file, and back. Splitting gives no more than
// SidecarFieldLimit fields; false for a line that breaks the escaping rules.
std::string JoinSidecarFields(const std::vector<std::string>& fields);
bool SplitSidecarFields(std::string_view line, std::vector<std::string>& fields);

enum class SidecarRead { Missing, Read, Unreadable };

// The records of a sidecar's bytes; false (records emptied) for bytes that are not a whole,
// unchanged sidecar of this kind and of a version this program reads.
bool ParseSidecar(std::string_view bytes, SidecarKind kind, std::vector<std::string>& records);
// The bytes of a sidecar holding these records (each a line made by JoinSidecarFields).
std::string SerializeSidecar(SidecarKind kind, const std::vector<std::string>& records);

SidecarRead ReadSidecarFile(platform::FileSystem& files, const std::string& path, SidecarKind kind,
                            std::vector<std::string>& records);
// Replaces the file whole, crash-safely. placeRefused tells, on failure, that the place
// cannot be written (a write-protected drive).
bool WriteSidecarFile(platform::FileSystem& files, const std::string& path, SidecarKind kind,
                      const std::vector<std::string>& records, bool& placeRefused);

// One sidecar of the open account, as the program holds it.
struct SidecarState {
  std::vector<std::string> records;  // now: each a line made by JoinSidecarFields
  std::vector<std::string> written;  // as the file holds them (last read or written)
  // records differ from written: whoever changes records sets it; the save clears it.
  bool changed = false;
  // The file could not be read: left as it is and never written until the account is opened
  // again (records then stay empty and nothing is remembered).
  bool unreadable = false;
  // The file as last read or written, for the check for changes made outside.
  std::string path;
  platform::FileStamp stamp;
};

struct AccountSidecars {
  std::array<SidecarState, SidecarKindCount> kinds;

  SidecarState& of(SidecarKind kind) { return kinds[static_cast<std::size_t>(kind)]; }
  const SidecarState& of(SidecarKind kind) const { return kinds[static_cast<std::size_t>(kind)]; }
  bool AnyChanged() const;
};

// What one save changed in one sidecar: records that went and records that came. The order
// of records in a sidecar carries no meaning, so this is all an undo needs.
struct SidecarChange {
  SidecarKind kind = SidecarKind::Imports;
  std::vector<std::string> removed;
  std::vector<std::string> added;

  std::size_t Bytes() const;
};

// The change from before to after, as multisets of records.
SidecarChange DiffSidecarRecords(SidecarKind kind, const std::vector<std::string>& before,
                                 const std::vector<std::string>& after);
// Applies the change to the account's sidecar (backwards for an undo) and marks it changed.
void ApplySidecarChange(AccountSidecars& sidecars, const SidecarChange& change, bool backwards);

}  // namespace tallyfold

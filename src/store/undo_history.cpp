/*
 * Keeps the undo and redo steps of an open account by comparing what a save is about to write with
 * what the file is known to hold. The known state is one fingerprint per record plus the header
 * and info, so records that leave are read back from the old file; BeforeWrite must therefore run
 * before the file is replaced, and AfterWrite then stores the step or discards it. Undo and Redo
 * alter only the account in memory and move m_cursor, while m_fileCursor follows when a save
 * succeeds. Until Arm is called no step is recorded.
 */
#include "store/undo_history.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "store/account_file.h"
#include "store/diagnostic_log.h"
#include "store/record_identity.h"
#include "values/dates.h"
#include "values/fixed_text.h"

namespace tallyfold {
namespace {

// Beyond this many differences in the changed stretch, or this much work looking for them, a
// save keeps the whole stretch (a large import scattered through a long account): the search
// for the shortest edit would cost more than the step saves.
constexpr std::int64_t MaxEditDistance = 1000;
constexpr std::int64_t MaxEditWork = 200'000'000;

bool IsBlank(const TransactionRecord& record) {
  static const TransactionRecord blank{};
  return std::memcmp(&record, &blank, sizeof record) == 0;
}

bool SameHeader(const AccountHeader& a, const AccountHeader& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// The shortest edit from a to b (Myers' algorithm): the indices of a to remove and of b to
// put in, ascending. False when it takes more than maxD edits.
bool ShortestEdit(const std::uint64_t* a, std::int64_t n, const std::uint64_t* b,
                  std::int64_t m, std::int64_t maxD, std::vector<std::int64_t>& removed,
                  std::vector<std::int64_t>& inserted) {
  const std::int64_t limit = std::min(n + m, maxD);
  const std::int64_t offset = limit + 1;
  // v holds, for each diagonal k = x - y, the furthest x reached so far. The diagonals run from
  // -limit to limit, and one more slot at either end lets the outermost ones look at k - 1 and k +
  // 1, hence 2 * limit + 3.
  std::vector<std::int64_t> v(static_cast<std::size_t>(2 * limit + 3), 0);
  std::vector<std::vector<std::int64_t>> trace;
  auto at = [&](std::int64_t k) -> std::int64_t& { return v[static_cast<std::size_t>(offset + k)]; };
  std::int64_t work = 0;
  for (std::int64_t d = 0; d <= limit; ++d) {
    // The slice is taken before round d writes to v, so trace[d] holds the reach with d - 1 edits,
    // for diagonals -d - 1 to d + 1. The walk back needs it to repeat each choice.
    trace.emplace_back(v.begin() + (offset - d - 1), v.begin() + (offset + d + 2));
    for (std::int64_t k = -d; k <= d; k += 2) {
      // Going down from k + 1 puts in a record of b and leaves x alone; going right from k - 1
      // removes a record of a and adds one to x. The further x wins. For a = A B C and b = A C,
      // round 0 stops at x = 1, and round 1 steps right over B, matches C and ends with removed =
      // {1}.
      std::int64_t x = (k == -d || (k != d && at(k - 1) < at(k + 1))) ? at(k + 1) : at(k - 1) + 1;
      std::int64_t y = x - k;
      const std::int64_t start = x;
      while (x < n && y < m && a[x] == b[y]) {
        ++x;
        ++y;
      }
      work += 1 + (x - start);
      if (work > MaxEditWork) return false;
      at(k) = x;
      if (x < n || y < m) continue;
      // Back from the end to the start, one edit per round.
      std::int64_t bx = n;
      std::int64_t by = m;
      for (std::int64_t e = d; e > 0; --e) {
        const std::vector<std::int64_t>& tv = trace[static_cast<std::size_t>(e)];
        auto old = [&](std::int64_t j) { return tv[static_cast<std::size_t>(j + e + 1)]; };
        const std::int64_t kk = bx - by;
        const bool down = kk == -e || (kk != e && old(kk - 1) < old(kk + 1));
        const std::int64_t prevK = down ? kk + 1 : kk - 1;
        const std::int64_t prevX = old(prevK);
        const std::int64_t prevY = prevX - prevK;
        if (down) {
          inserted.push_back(prevY);
        } else {
          removed.push_back(prevX);
        }
        bx = prevX;
        by = prevY;
      }
      std::reverse(removed.begin(), removed.end());
      std::reverse(inserted.begin(), inserted.end());
      return true;
    }
  }
  return false;
}

// Removes the records at drop's positions (in the list as it is), then puts put's records in
// at their positions (in the list as it ends up). Both ascending.
void Rewrite(TransactionList& list, const std::vector<PlacedRecord>& drop,
             const std::vector<PlacedRecord>& put) {
  // The nodes are all found before one is deleted, because drop's positions count the list as it
  // stands and a deletion would shift the ones after it.
  std::vector<TransactionNode*> doomed;
  doomed.reserve(drop.size());
  {
    TransactionNode* node = list.head;
    std::uint64_t index = 0;
    for (const PlacedRecord& item : drop) {
      while (node != nullptr && index < item.position) {
        node = node->next;
        ++index;
      }
      if (node == nullptr) break;
      doomed.push_back(node);
    }
  }
  for (TransactionNode* node : doomed) {
    list.rowNodes.fill(nullptr);
    list.rowNodes[0] = node;
    list.DeleteRowRecord(0);
  }
  // index counts positions in the finished list, so it also grows with each record put in while
  // cursor stays on the node after it. With A B and records X and Y for positions 1 and 2, the
  // cursor rests on B both times and the result is A X Y B.
  TransactionNode* cursor = list.head;
  std::uint64_t index = 0;
  for (const PlacedRecord& item : put) {
    while (cursor != nullptr && index < item.position) {
      cursor = cursor->next;
      ++index;
    }
    TransactionNode* node = nullptr;
    if (cursor == nullptr) {
      node = list.AppendBlank();
    } else {
      list.rowNodes.fill(nullptr);
      list.rowNodes[0] = cursor;
      node = list.InsertBlankBefore(0);
    }
    *node->record = item.record;
    list.RecordChanged(node);
    ++index;
  }
  list.rowNodes.fill(nullptr);
  if (list.topNode == nullptr) list.topNode = list.head;
}

std::optional<std::uint64_t> TouchedPosition(const std::vector<PlacedRecord>& shown,
                                             const std::vector<PlacedRecord>& gone) {
  if (!shown.empty()) return shown.front().position;
  if (!gone.empty()) return gone.front().position;
  return std::nullopt;
}

// Reads exactly size bytes, however the handle hands them out.
bool ReadFully(platform::FileHandle& file, void* buffer, std::size_t size) {
  auto* bytes = static_cast<unsigned char*>(buffer);
  std::size_t done = 0;
  while (done < size) {
    std::size_t got = 0;
    if (!file.Read(bytes + done, size - done, got) || got == 0) return false;
    done += got;
  }
  return true;
}

// mark must stay the first field of TransactionRecord, since the second comparison covers the
// bytes that follow it. Identical records give false.
bool OnlyMarksDiffer(const TransactionRecord& a, const TransactionRecord& b) {
  if (std::memcmp(a.mark, b.mark, sizeof a.mark) == 0) return false;
  return std::memcmp(reinterpret_cast<const char*>(&a) + sizeof a.mark,
                     reinterpret_cast<const char*>(&b) + sizeof b.mark,
                     sizeof a - sizeof a.mark) == 0;
}

}  // namespace

// Capacities are counted, not sizes, as they are what the step holds in memory. Push adds this
// figure to m_bytes and dropping the step subtracts it again, so a step must not change while it
// is in the history.
std::size_t UndoStep::Bytes() const {
  std::size_t bytes = sizeof(UndoStep) + label.capacity() +
                      (removed.capacity() + inserted.capacity()) * sizeof(PlacedRecord);
  if (header) bytes += sizeof(HeaderChange);
  if (info) {
    bytes += sizeof(InfoChange);
    for (const std::string& field : info->before) bytes += field.capacity();
    for (const std::string& field : info->after) bytes += field.capacity();
  }
  for (const SidecarChange& change : sidecars) bytes += change.Bytes();
  return bytes;
}

std::string ImportStepName(std::size_t transactions) {
  return "Import (" + std::to_string(transactions) +
         (transactions == 1 ? " transaction)" : " transactions)");
}

std::string StepName(const UndoStep& step, const DateConverter& dates) {
  if (!step.label.empty()) return step.label;
  const std::size_t removed = step.removed.size();
  const std::size_t inserted = step.inserted.size();
  if (removed == 0 && inserted == 0) {
    if (step.header) return "Rename";
    if (!step.info) return "Change";  // a sidecar's alone: its command names it
    return "Account Information";
  }
  if (removed == 0 && inserted == 1) return "New Transaction";
  if (removed == 1 && inserted == 0) return "Delete Transaction";
  if (removed == inserted) {
    bool marks = true;
    for (std::size_t i = 0; i < removed && marks; ++i) {
      marks = OnlyMarksDiffer(step.removed[i].record, step.inserted[i].record);
    }
    if (marks) return "Reconcile Mark";
  }
  if (removed == 1 && inserted == 1) {
    const TransactionRecord& record = step.inserted.front().record;
    std::string name = "Edit of";
    const std::string date = dates.FormatDateKey(FieldText(record.dateKey));
    if (!date.empty()) name.append(" ").append(date);
    const std::string_view description = FieldText(record.description);
    if (!description.empty()) name.append(" ").append(description);
    return name;
  }
  // A replaced row is in both lists, so the larger count is used: 3 removed and 1 put in give 3.
  return "Edit (" + std::to_string(std::max(removed, inserted)) + " transactions)";
}

// Hashes the record as whole 64-bit words, so its size must be a multiple of 8 or the bytes left
// over would not count. Diff takes equal fingerprints for equal records.
std::uint64_t RecordFingerprint(const TransactionRecord& record) {
  std::uint64_t words[sizeof(TransactionRecord) / sizeof(std::uint64_t)];
  std::memcpy(words, &record, sizeof words);
  std::uint64_t h = 0x9E3779B97F4A7C15ull;
  for (std::uint64_t w : words) {
    w *= 0x87C37B91114253D5ull;
    w = (w << 31) | (w >> 33);
    w *= 0x4CF5AD432745937Full;
    h ^= w;
    h = ((h << 27) | (h >> 37)) * 5 + 0x52DCE729ull;
  }
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53ull;
  h ^= h >> 33;
  return h;
}

void UndoHistory::Clear() {
  m_armed = false;
  m_steps.clear();
  m_cursor = 0;
  m_bytes = 0;
  m_label.clear();
  m_sidecarsLeftOut = {};
  m_fileFingerprints.clear();
  m_fileFingerprints.shrink_to_fit();
  m_fileCursor = 0;
  m_pendingReplay = false;
  m_pendingFingerprints.clear();
  m_writing.clear();
  m_writingStep.reset();
}

// The list may hold records the file lacks. Cutting the fingerprints to recordsOnDisk makes those
// count as new at the next save: with 10 in the list and 9 on disk, the tenth shows up as put in.
void UndoHistory::Arm(const AccountState& account, std::size_t recordsOnDisk) {
  Clear();
  m_armed = true;
  std::vector<std::uint64_t> fingerprints = Fingerprints(account.list);
  if (fingerprints.size() > recordsOnDisk) fingerprints.resize(recordsOnDisk);
  Rebase(account, std::move(fingerprints));
}

std::vector<std::uint64_t> UndoHistory::Fingerprints(const TransactionList& list) const {
  std::vector<std::uint64_t> fingerprints;
  fingerprints.reserve(list.size());
  for (const TransactionNode* node = list.head; node != nullptr; node = node->next) {
    fingerprints.push_back(RecordFingerprint(*node->record));
  }
  return fingerprints;
}

void UndoHistory::Rebase(const AccountState& account, std::vector<std::uint64_t> fingerprints) {
  m_fileFingerprints = std::move(fingerprints);
  m_fileHeader = account.header;
  m_fileInfo = account.info;
}

// Works out the step that leads from the file to the state given by now; sidecars are left to the
// caller. Gives nothing when now is longer than the list, or when the file cannot be opened,
// cannot be read or holds other records than expected. mismatch is set for the last two but not
// for a failed open.
std::optional<UndoStep> UndoHistory::Diff(const AccountState& account,
                                          const std::vector<std::uint64_t>& now,
                                          platform::FileSystem& files, bool* mismatch) const {
  if (mismatch != nullptr) *mismatch = false;
  UndoStep step;
  const std::vector<std::uint64_t>& was = m_fileFingerprints;
  const std::int64_t n = static_cast<std::int64_t>(was.size());
  const std::int64_t m = static_cast<std::int64_t>(now.size());
  // Only the stretch between the equal start and the equal end is searched. From A B C D to A X C
  // D, prefix is 1 and suffix 2, leaving one record on each side. Bounding suffix by what prefix
  // left keeps a repeated record from being counted twice: A A to A gives prefix 1 and suffix 0.
  std::int64_t prefix = 0;
  while (prefix < n && prefix < m && was[prefix] == now[prefix]) ++prefix;
  std::int64_t suffix = 0;
  while (suffix < n - prefix && suffix < m - prefix &&
         was[n - 1 - suffix] == now[m - 1 - suffix]) {
    ++suffix;
  }
  const std::int64_t oldCount = n - prefix - suffix;
  const std::int64_t newCount = m - prefix - suffix;
  std::vector<std::int64_t> removed;
  std::vector<std::int64_t> inserted;
  // With one side empty the answer is plain and no search is needed. A search that gives up costs
  // a larger step but not a wrong one, as the whole stretch is taken out and put in. The indices
  // are relative to prefix.
  if (oldCount == 0 || newCount == 0 ||
      !ShortestEdit(was.data() + prefix, oldCount, now.data() + prefix, newCount,
                    MaxEditDistance, removed, inserted)) {
    removed.clear();
    inserted.clear();
    for (std::int64_t i = 0; i < oldCount; ++i) removed.push_back(i);
    for (std::int64_t i = 0; i < newCount; ++i) inserted.push_back(i);
  }

  // The records put in, from the list.
  step.inserted.reserve(inserted.size());
  {
    const TransactionNode* node = account.list.head;
    std::int64_t index = 0;
    for (std::int64_t at : inserted) {
      const std::int64_t position = at + prefix;
      while (node != nullptr && index < position) {
        node = node->next;
        ++index;
      }
      if (node == nullptr) return std::nullopt;
      step.inserted.push_back({static_cast<std::uint64_t>(position), *node->record});
    }
  }

  // The records taken out, from the file they are about to leave, read a run of neighbours
  // at a time.
  if (!removed.empty()) {
    std::unique_ptr<platform::FileHandle> file =
        files.Open(account.currentAccountPath, platform::FileAccess::Read,
                   platform::FileShare::ShareRead, platform::FileDisposition::OpenExisting);
    if (file == nullptr) return std::nullopt;
    constexpr std::size_t RunRecords = 512;
    std::vector<TransactionRecord> run(std::min<std::size_t>(RunRecords, removed.size()));
    step.removed.reserve(removed.size());
    bool sound = true;
    for (std::size_t first = 0; first < removed.size() && sound;) {
      std::size_t last = first + 1;
      while (last < removed.size() && last - first < run.size() &&
             removed[last] == removed[last - 1] + 1) {
        ++last;
      }
      const std::int64_t position = removed[first] + prefix;
      const std::size_t bytes = (last - first) * sizeof(TransactionRecord);
      std::int64_t reached = 0;
      // The header takes the first slot of the file, so record 0 lies at AccountRecordSize and
      // record p at AccountRecordSize * (p + 1).
      sound = file->Seek(static_cast<std::int64_t>(AccountRecordSize) * (position + 1),
                         platform::SeekOrigin::Begin, reached) &&
              ReadFully(*file, run.data(), bytes);
      for (std::size_t i = first; i < last && sound; ++i) {
        const std::size_t at = static_cast<std::size_t>(removed[i] + prefix);
        const TransactionRecord& record = run[i - first];
        // An undo would put this record back into the account, so it must be the one last saved
        // and not one another program wrote there.
        sound = RecordFingerprint(record) == was[at];
        step.removed.push_back({static_cast<std::uint64_t>(at), record});
      }
      first = last;
    }
    file->Close();
    if (!sound) {
      WriteLog("UndoHistory: the file does not hold the records last saved\n%s",
               account.currentAccountPath.c_str());
      if (mismatch != nullptr) *mismatch = true;
      return std::nullopt;
    }
  }

  if (!SameHeader(account.header, m_fileHeader)) {
    step.header = std::make_unique<HeaderChange>(HeaderChange{m_fileHeader, account.header});
  }
  if (account.info != m_fileInfo) {
    step.info = std::make_unique<InfoChange>(InfoChange{m_fileInfo, account.info});
  }
  step.removed.shrink_to_fit();
  step.inserted.shrink_to_fit();
  return step;
}

bool UndoHistory::FileAsLastWritten(const AccountState& account,
                                    platform::FileSystem& files) const {
  if (!m_armed) return true;
  {
    std::unique_ptr<platform::FileHandle> file =
        files.Open(account.currentAccountPath, platform::FileAccess::Read,
                   platform::FileShare::ShareRead, platform::FileDisposition::OpenExisting);
    if (file == nullptr) return true;
    AccountHeader header{};
    const bool read = ReadFully(*file, &header, sizeof header);
    file->Close();
    if (!read || !SameHeader(header, m_fileHeader)) return false;
  }
  // An ordinary save reads back the records it replaces in BeforeWrite, which finds the same
  // mismatch (WritingFoundOutsideChange); only the save of an undo or redo skips that read.
  if (!m_replaying && !m_pendingReplay) return true;
  bool mismatch = false;
  // Only mismatch matters here; the step is thrown away. The check covers the records this save
  // would take out, and the rest of the file is not read.
  Diff(account, Fingerprints(account.list), files, &mismatch);
  return !mismatch;
}

bool UndoHistory::ListMatchesFile(const AccountState& account) const {
  return m_armed && SameHeader(account.header, m_fileHeader) &&
         account.list.size() == m_fileFingerprints.size() &&
         Fingerprints(account.list) == m_fileFingerprints;
}

void UndoHistory::BeforeWrite(AccountState& account, platform::FileSystem& files) {
  // Taken and reset at once, so leaving a sidecar out holds for this one save.
  const std::array<bool, SidecarKindCount> leftOut = std::exchange(m_sidecarsLeftOut, {});
  m_writingStep.reset();
  m_writingUnreadable = false;
  m_writingRetry = false;
  m_writingMismatch = false;
  if (!m_armed) return;
  m_writing = Fingerprints(account.list);
  if (m_replaying) return;
  if (m_pendingReplay && m_writing == m_pendingFingerprints &&
      SameHeader(account.header, m_pendingHeader) && account.info == m_pendingInfo) {
    // The undo or redo whose save failed is being saved again.
    m_writingRetry = true;
    return;
  }
  std::optional<UndoStep> step = Diff(account, m_writing, files, &m_writingMismatch);
  if (!step) {
    m_writingUnreadable = true;
    return;
  }
  FollowEditedRecords(account.sidecars, *step);
  for (std::size_t kind = 0; kind < SidecarKindCount; ++kind) {
    const SidecarState& state = account.sidecars.kinds[kind];
    if (!state.changed || state.unreadable || leftOut[kind]) continue;
    SidecarChange change =
        DiffSidecarRecords(static_cast<SidecarKind>(kind), state.written, state.records);
    if (!change.removed.empty() || !change.added.empty()) step->sidecars.push_back(std::move(change));
  }
  if (!step->Empty()) m_writingStep = std::move(step);
}

// Relies on what the BeforeWrite of the same save left in m_writing and the flags. A failed write
// changes neither the steps nor m_fileCursor, and m_label stays for the next try.
void UndoHistory::AfterWrite(const AccountState& account, bool recordsWritten) {
  if (!m_armed) return;
  if (!recordsWritten) {
    // Undo or Redo has already moved m_cursor. Remembering the state that failed to reach the file
    // lets BeforeWrite recognise a second try, which would otherwise be recorded as a new edit.
    if (m_replaying) {
      m_pendingReplay = true;
      m_pendingFingerprints = std::move(m_writing);
      m_pendingHeader = account.header;
      m_pendingInfo = account.info;
    }
    m_writing.clear();
    m_writingStep.reset();
    return;
  }
  if (m_replaying || m_writingRetry) {
    m_fileCursor = m_cursor;
  } else if (m_writingUnreadable) {
    // The file was not what the history knew: its steps cannot be trusted any more.
    m_steps.clear();
    m_bytes = 0;
    m_cursor = m_fileCursor = 0;
  } else if (m_writingStep) {
    // Steps past the file's position can no longer be redone once a new edit is saved. With 5
    // steps and the file at 3, the last two go, the new one is pushed and, if no limit is hit,
    // both cursors become 4.
    m_cursor = m_fileCursor;
    DropSteps(m_cursor);
    if (!m_label.empty()) m_writingStep->label = std::move(m_label);
    Push(std::move(*m_writingStep));
    m_fileCursor = m_cursor;
  } else {
    m_cursor = m_fileCursor;
  }
  m_writingStep.reset();
  // A label names the step of the save it was given for, never a later one.
  m_label.clear();
  m_pendingReplay = false;
  m_pendingFingerprints.clear();
  Rebase(account, std::move(m_writing));
  m_writing.clear();
}

void UndoHistory::Push(UndoStep step) {
  m_bytes += step.Bytes();
  m_steps.push_back(std::move(step));
  m_cursor = m_steps.size();
  // The oldest steps go first and the cursor moves down with them. A single step over m_byteLimit
  // empties the history, itself included.
  while (!m_steps.empty() && (m_steps.size() > m_stepLimit || m_bytes > m_byteLimit)) {
    m_bytes -= m_steps.front().Bytes();
    m_steps.pop_front();
    if (m_cursor > 0) --m_cursor;
  }
}

void UndoHistory::SetLimits(std::size_t steps, std::size_t bytes) {
  m_stepLimit = steps;
  m_byteLimit = bytes;
}

void UndoHistory::DropSteps(std::size_t from) {
  while (m_steps.size() > from) {
    m_bytes -= m_steps.back().Bytes();
    m_steps.pop_back();
  }
}

// A blank record at the end of a list longer than the file is not counted as a change. Taking its
// fingerprint off now is enough, because Diff looks no further into the list than now reaches.
std::optional<UndoStep> UndoHistory::PendingChanges(const AccountState& account,
                                                    platform::FileSystem& files) const {
  if (!m_armed) return UndoStep{};
  std::vector<std::uint64_t> now = Fingerprints(account.list);
  if (account.list.tail != nullptr && IsBlank(*account.list.tail->record) &&
      now.size() > m_fileFingerprints.size()) {
    now.pop_back();
  }
  return Diff(account, now, files);
}

// pending must describe the list as it is, since Rewrite goes by position. Moving m_cursor back to
// m_fileCursor also takes back an undo or redo that was never saved.
std::optional<std::uint64_t> UndoHistory::RevertPending(AccountState& account,
                                                        const UndoStep& pending) {
  Rewrite(account.list, pending.inserted, pending.removed);
  if (pending.header) account.header = pending.header->before;
  if (pending.info) account.info = pending.info->before;
  for (const SidecarChange& change : pending.sidecars) ApplySidecarChange(account.sidecars, change, true);
  m_cursor = m_fileCursor;
  m_pendingReplay = false;
  return TouchedPosition(pending.removed, pending.inserted);
}

// The list must be exactly one record longer than the file: with 10 records saved, only a blank
// eleventh is removed.
void UndoHistory::DropUnsavedBlankTail(AccountState& account) const {
  TransactionList& list = account.list;
  if (m_armed && list.tail != nullptr && list.size() == m_fileFingerprints.size() + 1 &&
      IsBlank(*list.tail->record)) {
    list.RemoveTail();
  }
}

// Needs m_cursor above 0. The step is run backwards: what it put in is dropped and what it removed
// goes back, at positions that fit only the list the step left behind. m_fileCursor waits for
// AfterWrite.
std::optional<std::uint64_t> UndoHistory::Undo(AccountState& account) {
  const UndoStep& step = m_steps[--m_cursor];
  Rewrite(account.list, step.inserted, step.removed);
  if (step.header) account.header = step.header->before;
  if (step.info) account.info = step.info->before;
  for (const SidecarChange& change : step.sidecars) ApplySidecarChange(account.sidecars, change, true);
  return TouchedPosition(step.removed, step.inserted);
}

// Needs m_cursor below m_steps.size(). The step is taken before the cursor moves on, so cursor 3
// redoes m_steps[3] and ends at 4.
std::optional<std::uint64_t> UndoHistory::Redo(AccountState& account) {
  const UndoStep& step = m_steps[m_cursor++];
  Rewrite(account.list, step.removed, step.inserted);
  if (step.header) account.header = step.header->after;
  if (step.info) account.info = step.info->after;
  for (const SidecarChange& change : step.sidecars) ApplySidecarChange(account.sidecars, change, false);
  return TouchedPosition(step.inserted, step.removed);
}

}  // namespace tallyfold

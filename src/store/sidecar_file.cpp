/*
 * Keeps an account's side records in small text files: a first line with kind and version, one
 * line for each record, and a closing seal with the record count and a checksum. SerializeSidecar
 * builds that text and WriteSidecarFile saves it through SafeFileWriter; ReadSidecarFile loads it
 * and ParseSidecar accepts it whole or not at all. In memory a record stays in its escaped
 * one-line form, which JoinSidecarFields makes and SplitSidecarFields takes apart.
 * DiffSidecarRecords and ApplySidecarChange compare and alter those lines as plain text, so
 * changes can be played forwards or backwards.
 */
#include "store/sidecar_file.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "store/diagnostic_log.h"
#include "store/safe_file_writer.h"

namespace tallyfold {
namespace {

constexpr std::string_view FirstWord = "Tallyfold";
constexpr std::string_view EndWord = "end";

// The result is stored in the files, so altering either constant would make existing sidecars
// unreadable. The product wraps at 64 bits by design, and the cast to unsigned char gives bytes
// above 127 the same value whether or not char is signed.
std::uint64_t Checksum(std::string_view bytes) {
  std::uint64_t hash = 1469598103934665603ull;
  for (const char c : bytes) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return hash;
}

// The seal is compared as text, so the fixed width and lower case are part of the format: 255
// gives fourteen zeros and then ff.
std::string Hex16(std::uint64_t value) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

// A decimal number of at most 10 digits, nothing else.
bool ParseCount(std::string_view text, std::uint64_t& value) {
  // Ten digits reach at most 9999999999, so the sum below cannot overflow 64 bits.
  if (text.empty() || text.size() > 10) return false;
  value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return true;
}

// Each single space separates, so a doubled or trailing space yields an empty word and upsets the
// word counts that ParseSidecar checks. Stopping at 8 words bounds the work on a long line and
// still leaves too many to pass for 3. The words are views into the line and live no longer than
// its text.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t start = 0;
  while (start <= line.size() && words.size() < 8) {
    const std::size_t space = line.find(' ', start);
    words.push_back(line.substr(start, space == std::string_view::npos ? std::string_view::npos
                                                                         : space - start));
    if (space == std::string_view::npos) break;
    start = space + 1;
  }
  return words;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

// This name goes into the first line of the file and ParseSidecar compares it, so a sidecar of one
// kind is refused when read as another.
std::string_view SidecarKindName(SidecarKind kind) {
  switch (kind) {
    case SidecarKind::Imports: return "imports";
    case SidecarKind::Reconcile: return "reconcile";
    case SidecarKind::Schedules: return "schedules";
    case SidecarKind::Backup: return "backup";
  }
  return "unknown";
}

std::string_view SidecarExtension(SidecarKind kind) {
  switch (kind) {
    case SidecarKind::Imports: return "TFI";
    case SidecarKind::Reconcile: return "TFR";
    case SidecarKind::Schedules: return "TFS";
    case SidecarKind::Backup: return "TFB";
  }
  return "TFX";
}

// SidecarUnreadableFormat must contain %s, or replace throws. The path is inserted as plain text,
// so percent signs in it do no harm.
std::string FormatSidecarUnreadable(const std::string& sidecarPath) {
  std::string text(SidecarUnreadableFormat);
  const std::size_t at = text.find("%s");
  text.replace(at, 2, sidecarPath);
  return text;
}

// The sidecar's extension takes the place of the account's: book.dat gives book.TFI for imports.
// An account that already bears that extension gets it appended, book.tfi giving book.tfi.TFI, so
// the sidecar never lands on the account file itself.
std::string SidecarPath(const std::string& accountPath, SidecarKind kind) {
  const std::string_view extension = SidecarExtension(kind);
  std::size_t nameStart = 0;
  for (std::size_t i = 0; i < accountPath.size(); ++i) {
    if (accountPath[i] == '/' || accountPath[i] == '\\') nameStart = i + 1;
  }
  const std::size_t dot = accountPath.find_last_of('.');
  // A dot in a folder name, or one that starts the file name, does not begin an extension:
  // dir.old/book gives dir.old/book.TFI and .book gives .book.TFI.
  const bool hasExtension = dot != std::string::npos && dot > nameStart;
  if (hasExtension && !SameIgnoringCase(std::string_view(accountPath).substr(dot + 1), extension)) {
    return accountPath.substr(0, dot + 1) + std::string(extension);
  }
  return accountPath + "." + std::string(extension);
}

// Escaping tabs and line ends keeps a record on one line with tabs only between fields. The
// backslash is escaped as well, so a typed backslash followed by t does not come back as a tab. No
// fields at all and one empty field both give an empty line, which is read back as one empty
// field.
std::string JoinSidecarFields(const std::vector<std::string>& fields) {
  std::string line;
  for (std::size_t f = 0; f < fields.size(); ++f) {
    if (f > 0) line += '\t';
    for (const char c : fields[f]) {
      switch (c) {
        case '\\': line += "\\\\"; break;
        case '\t': line += "\\t"; break;
        case '\n': line += "\\n"; break;
        case '\r': line += "\\r"; break;
        default: line += c;
      }
    }
  }
  return line;
}

// Undoes JoinSidecarFields and is strict about it: an unknown escape, a backslash at the end or a
// raw line end gives false. The fields are then only partly filled and must not be used.
bool SplitSidecarFields(std::string_view line, std::vector<std::string>& fields) {
  fields.clear();
  fields.emplace_back();
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '\t') {
      // Tested before adding, so a line with exactly SidecarFieldLimit fields still passes.
      if (fields.size() == SidecarFieldLimit) return false;
      fields.emplace_back();
    } else if (c == '\\') {
      if (++i == line.size()) return false;
      switch (line[i]) {
        case '\\': fields.back() += '\\'; break;
        case 't': fields.back() += '\t'; break;
        case 'n': fields.back() += '\n'; break;
        case 'r': fields.back() += '\r'; break;
        default: return false;
      }
    } else if (c == '\n' || c == '\r') {
      return false;
    } else {
      fields.back() += c;
    }
  }
  return true;
}

// Checks the seal first, then the first line, then each record. On any false the records are
// empty, so half a file is never handed on.
bool ParseSidecar(std::string_view bytes, SidecarKind kind, std::vector<std::string>& records) {
  records.clear();
  if (bytes.size() > SidecarByteLimit || bytes.empty() || bytes.back() != '\n') return false;
  // The last line is the seal over everything before it.
  const std::size_t sealStart = bytes.find_last_of('\n', bytes.size() - 2);
  if (sealStart == std::string_view::npos) return false;
  const std::string_view body = bytes.substr(0, sealStart + 1);
  const std::vector<std::string_view> seal =
      Words(bytes.substr(sealStart + 1, bytes.size() - sealStart - 2));
  std::uint64_t count = 0;
  // The checksum covers the body including its last line end, exactly the bytes SerializeSidecar
  // had when it computed the seal.
  if (seal.size() != 3 || seal[0] != EndWord || !ParseCount(seal[1], count) ||
      seal[2] != Hex16(Checksum(body))) {
    return false;
  }

  // The body ends with a line end, so this search and the one in the loop always find one.
  std::size_t at = body.find('\n');
  const std::vector<std::string_view> first = Words(body.substr(0, at));
  std::uint64_t version = 0;
  // Versions from 1 up to SidecarVersion are read; a file from a newer format is refused.
  if (first.size() != 3 || first[0] != FirstWord || first[1] != SidecarKindName(kind) ||
      !ParseCount(first[2], version) || version == 0 || version > SidecarVersion) {
    return false;
  }
  std::vector<std::string> fields;
  ++at;
  while (at < body.size()) {
    const std::size_t end = body.find('\n', at);
    const std::string_view line = body.substr(at, end - at);
    // The fields are split only to prove that the line is well formed; the line itself is what is
    // kept. The count is tested first, so no more records are stored than the seal promises.
    if (line.size() > SidecarLineLimit || records.size() >= count ||
        !SplitSidecarFields(line, fields)) {
      records.clear();
      return false;
    }
    records.emplace_back(line);
    at = end + 1;
  }
  if (records.size() != count) {
    records.clear();
    return false;
  }
  return true;
}

// Each record must already be a line from JoinSidecarFields: a raw line end inside one would split
// it in two, and ParseSidecar would refuse the file because the count no longer fits.
std::string SerializeSidecar(SidecarKind kind, const std::vector<std::string>& records) {
  std::string bytes = std::string(FirstWord) + " " + std::string(SidecarKindName(kind)) + " " +
                      std::to_string(SidecarVersion) + "\n";
  for (const std::string& record : records) {
    bytes += record;
    bytes += '\n';
  }
  const std::string seal = std::string(EndWord) + " " + std::to_string(records.size()) + " " +
                           Hex16(Checksum(bytes)) + "\n";
  return bytes + seal;
}

// Missing means there is no such file, while Unreadable means something is there that cannot be
// used. An empty file is Unreadable, since ParseSidecar refuses empty text.
SidecarRead ReadSidecarFile(platform::FileSystem& files, const std::string& path, SidecarKind kind,
                            std::vector<std::string>& records) {
  records.clear();
  const platform::PathKind what = files.KindOf(path);
  if (what == platform::PathKind::NotFound) return SidecarRead::Missing;
  if (what != platform::PathKind::File) return SidecarRead::Unreadable;
  std::unique_ptr<platform::FileHandle> file =
      files.Open(path, platform::FileAccess::Read, platform::FileShare::ShareRead,
                 platform::FileDisposition::OpenExisting);
  // The file can vanish between KindOf and Open, so a failed open asks again whether it exists.
  if (file == nullptr) return files.Exists(path) ? SidecarRead::Unreadable : SidecarRead::Missing;
  std::uint64_t size = 0;
  // The limit is applied before the buffer is allocated, so an oversized file costs no memory.
  if (!file->Size(size) || size > SidecarByteLimit) {
    file->Close();
    WriteLog("ReadSidecarFile: the file is too large or its size unknown\n%s", path.c_str());
    return SidecarRead::Unreadable;
  }
  std::string bytes(static_cast<std::size_t>(size), '\0');
  std::size_t got = 0;
  const bool read = size == 0 || file->Read(bytes.data(), bytes.size(), got);
  file->Close();
  if (!read || got != bytes.size() || !ParseSidecar(bytes, kind, records)) {
    WriteLog("ReadSidecarFile: the file is not a whole sidecar\n%s", path.c_str());
    return SidecarRead::Unreadable;
  }
  return SidecarRead::Read;
}

// placeRefused becomes true only when creating or writing the temporary file was refused; a
// refused final replacement returns false with placeRefused false.
bool WriteSidecarFile(platform::FileSystem& files, const std::string& path, SidecarKind kind,
                      const std::vector<std::string>& records, bool& placeRefused) {
  placeRefused = false;
  const std::string bytes = SerializeSidecar(kind, records);
  SafeFileWriter writer(files);
  if (writer.Open(path) && writer.Write(bytes.data(), bytes.size()) && writer.Commit()) return true;
  placeRefused = writer.PlaceRefused();
  writer.Abandon();
  WriteLog("WriteSidecarFile: the file was not saved; the file on disk is unchanged\n%s",
           path.c_str());
  return false;
}

// Changes to a kind whose file could not be read do not count.
bool AccountSidecars::AnyChanged() const {
  return std::any_of(kinds.begin(), kinds.end(),
                     [](const SidecarState& state) { return state.changed && !state.unreadable; });
}

std::size_t SidecarChange::Bytes() const {
  std::size_t bytes = sizeof *this;
  for (const std::string& record : removed) bytes += sizeof record + record.capacity();
  for (const std::string& record : added) bytes += sizeof record + record.capacity();
  return bytes;
}

// Compares the lists as bags of lines, so a record that only moved is no change. Before A, A, B
// and after A, C leaves the balances A -1, B -1 and C +1: removed is A, B and added is C.
SidecarChange DiffSidecarRecords(SidecarKind kind, const std::vector<std::string>& before,
                                 const std::vector<std::string>& after) {
  SidecarChange change;
  change.kind = kind;
  // The keys are views into before and after, which must stay unaltered while the map is in use.
  std::unordered_map<std::string_view, std::int64_t> balance;
  balance.reserve(before.size() + after.size());
  for (const std::string& record : before) --balance[record];
  for (const std::string& record : after) ++balance[record];
  // In the order the records stand, so a change reads the way the file does.
  for (const std::string& record : before) {
    std::int64_t& left = balance[record];
    // Moving the balance towards zero lists a duplicate only as often as its surplus.
    if (left < 0) change.removed.push_back(record), ++left;
  }
  for (const std::string& record : after) {
    std::int64_t& left = balance[record];
    if (left > 0) change.added.push_back(record), --left;
  }
  return change;
}

// Playing a change backwards swaps its two lists. This restores which records are there but not
// their order: A, B with A removed and C added becomes B, C, and backwards gives B, A.
void ApplySidecarChange(AccountSidecars& sidecars, const SidecarChange& change, bool backwards) {
  SidecarState& state = sidecars.of(change.kind);
  const std::vector<std::string>& goes = backwards ? change.added : change.removed;
  const std::vector<std::string>& comes = backwards ? change.removed : change.added;
  if (!goes.empty()) {
    // The keys view the change's own strings, not state.records, whose strings are moved away in
    // the loop below.
    std::unordered_map<std::string_view, std::size_t> toRemove;
    for (const std::string& record : goes) ++toRemove[record];
    std::vector<std::string> kept;
    kept.reserve(state.records.size());
    for (std::string& record : state.records) {
      const auto found = toRemove.find(record);
      // Takes out the earliest equal records, as many as the change lists; a listed record that is
      // not there is passed over silently.
      if (found != toRemove.end() && found->second > 0) {
        --found->second;
        continue;
      }
      kept.push_back(std::move(record));
    }
    state.records = std::move(kept);
  }
  state.records.insert(state.records.end(), comes.begin(), comes.end());
  state.changed = true;
}

}  // namespace tallyfold

/*
 * Ties sidecar records to the transactions they belong to by content (date, number, description,
 * both amounts in cents), with the position deciding between transactions that read alike. An
 * identity travels as the last fields of a sidecar record: AppendIdentityFields puts it there and
 * ReadTrailingIdentity takes it back. LocateRecords then finds the transaction for each identity,
 * while FollowEditedRecords rewrites a stored identity when an undo step changes its transaction.
 * Both rest on RecordKey and RecordIdentity::Key building equal text for equal content.
 */
#include "store/record_identity.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "store/sidecar_file.h"
#include "store/undo_history.h"
#include "values/fixed_text.h"

namespace tallyfold {
namespace {

// Whole cents make amounts comparable as text, free of floating-point noise: 12.5 gives 1250. A
// NaN or an infinity counts as zero, since llround has no usable result for it.
std::int64_t CentsOf(double amount) {
  if (!std::isfinite(amount)) return 0;
  return std::llround(amount * 100.0);
}

// Zero is stored as an empty field, which ParseCents reads back as zero.
std::string CentsText(std::int64_t cents) { return cents == 0 ? std::string() : std::to_string(cents); }

// An optional signed number of at most 18 digits.
bool ParseCents(const std::string& text, std::int64_t& cents) {
  cents = 0;
  if (text.empty()) return true;
  std::size_t at = text[0] == '-' ? 1 : 0;
  // A lone minus sign is refused. Eighteen digits always fit in a signed 64-bit number, so the
  // loop below needs no overflow check.
  if (at == text.size() || text.size() - at > 18) return false;
  for (; at < text.size(); ++at) {
    if (text[at] < '0' || text[at] > '9') return false;
    cents = cents * 10 + (text[at] - '0');
  }
  if (text[0] == '-') cents = -cents;
  return true;
}

bool ParsePosition(const std::string& text, std::uint64_t& position) {
  // Unlike an amount, a position may not be empty. Nineteen digits stay below the unsigned 64-bit
  // limit of about 1.8e19.
  if (text.empty() || text.size() > 19) return false;
  position = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    position = position * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return true;
}

// The separator keeps neighbouring fields apart: number "1" with description "23" must not give
// the same key as "12" with "3".
std::string MakeKey(std::string_view dateKey, std::string_view num, std::string_view description,
                    std::int64_t payment, std::int64_t deposit) {
  std::string key;
  key.reserve(dateKey.size() + num.size() + description.size() + 24);
  key.append(dateKey).append(1, '\x1f').append(num).append(1, '\x1f').append(description);
  key.append(1, '\x1f').append(std::to_string(payment)).append(1, '\x1f').append(std::to_string(deposit));
  return key;
}

// The subtraction is unsigned, so the smaller value must be taken from the larger or the result
// would wrap.
std::uint64_t Distance(std::uint64_t a, std::uint64_t b) { return a > b ? a - b : b - a; }

// A date key's eight bytes as one number (shorter keys padded with zeros).
std::uint64_t PackedDate(std::string_view dateKey) {
  std::uint64_t packed = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    packed = (packed << 8) | (i < dateKey.size() ? static_cast<unsigned char>(dateKey[i]) : 0u);
  }
  return packed;
}

}  // namespace

std::string RecordIdentity::Key() const {
  return MakeKey(dateKey, num, description, paymentCents, depositCents);
}

RecordIdentity IdentityOf(const TransactionRecord& record, std::uint64_t position) {
  RecordIdentity identity;
  identity.dateKey = std::string(FieldText(record.dateKey));
  identity.num = std::string(FieldText(record.numText));
  identity.description = std::string(FieldText(record.description));
  identity.paymentCents = CentsOf(record.payment);
  identity.depositCents = CentsOf(record.deposit);
  identity.position = position;
  return identity;
}

std::string RecordKey(const TransactionRecord& record) {
  return MakeKey(FieldText(record.dateKey), FieldText(record.numText), FieldText(record.description),
                 CentsOf(record.payment), CentsOf(record.deposit));
}

// The order here must match the offsets ReadTrailingIdentity reads, and the number of fields must
// match RecordIdentityFields.
void AppendIdentityFields(const RecordIdentity& identity, std::vector<std::string>& fields) {
  fields.push_back(RecordIdentityMarker);
  fields.push_back(identity.dateKey);
  fields.push_back(identity.num);
  fields.push_back(identity.description);
  fields.push_back(CentsText(identity.paymentCents));
  fields.push_back(CentsText(identity.depositCents));
  fields.push_back(std::to_string(identity.position));
}

// Counts back from the end, so any number of other fields may come before the identity. When it
// returns false, identity may already be partly overwritten.
bool ReadTrailingIdentity(const std::vector<std::string>& fields, RecordIdentity& identity) {
  if (fields.size() < RecordIdentityFields) return false;
  const std::size_t first = fields.size() - RecordIdentityFields;
  if (fields[first] != RecordIdentityMarker) return false;
  identity.dateKey = fields[first + 1];
  identity.num = fields[first + 2];
  identity.description = fields[first + 3];
  return identity.dateKey.size() <= 8 && identity.num.size() <= 4 &&
         identity.description.size() <= 89 && ParseCents(fields[first + 4], identity.paymentCents) &&
         ParseCents(fields[first + 5], identity.depositCents) &&
         ParsePosition(fields[first + 6], identity.position);
}

// Gives, for each identity, an index into records, or -1 when none is left for it; no record is
// given to two identities. positions, when given, needs an entry for every record; without it the
// index itself serves as the position.
std::vector<std::int64_t> LocateRecords(const std::vector<RecordIdentity>& identities,
                                        const std::vector<const TransactionRecord*>& records,
                                        const std::vector<std::uint64_t>* positions) {
  std::vector<std::int64_t> found(identities.size(), -1);
  const auto at = [positions](std::size_t r) -> std::uint64_t {
    return positions != nullptr ? (*positions)[r] : r;
  };
  if (identities.empty()) return found;
  // The identities by key, each key's in position order.
  std::unordered_map<std::string, std::vector<std::size_t>> wanted;
  wanted.reserve(identities.size());
  for (std::size_t i = 0; i < identities.size(); ++i) wanted[identities[i].Key()].push_back(i);
  // Most records are of days no identity names: their dates, packed, are looked at first.
  std::vector<std::uint64_t> days;
  days.reserve(identities.size());
  for (const RecordIdentity& identity : identities) days.push_back(PackedDate(identity.dateKey));
  // binary_search below needs the days sorted. The day only filters; the full key still decides.
  std::sort(days.begin(), days.end());
  std::unordered_map<std::string, std::vector<std::size_t>> present;
  for (std::size_t r = 0; r < records.size(); ++r) {
    // A record without a date is never matched.
    if (!HasDate(*records[r]) ||
        !std::binary_search(days.begin(), days.end(), PackedDate(FieldText(records[r]->dateKey)))) {
      continue;
    }
    std::string key = RecordKey(*records[r]);
    const auto it = wanted.find(key);
    if (it != wanted.end()) present[std::move(key)].push_back(r);
  }
  for (auto& [key, ids] : wanted) {
    const auto it = present.find(key);
    if (it == present.end()) continue;
    const std::vector<std::size_t>& places = it->second;
    std::sort(ids.begin(), ids.end(), [&](std::size_t a, std::size_t b) {
      return identities[a].position < identities[b].position;
    });
    if (places.size() >= ids.size()) {
      // Enough records: the identities take them in order, each the nearest one left that
      // still leaves one for every identity after it.
      std::size_t next = 0;
      for (std::size_t k = 0; k < ids.size(); ++k) {
        // The last place this identity may take while leaving one for each that follows. With
        // places 3, 7, 9 and identities at 9 and 10, the first may look only as far as 7 and takes
        // it, leaving 9 for the second.
        const std::size_t last = places.size() - (ids.size() - k);
        std::size_t best = next;
        for (std::size_t p = next; p <= last; ++p) {
          if (Distance(at(places[p]), identities[ids[k]].position) <
              Distance(at(places[best]), identities[ids[k]].position)) {
            best = p;
          }
        }
        found[ids[k]] = static_cast<std::int64_t>(places[best]);
        next = best + 1;
      }
    } else {
      // Records went: each one left goes to the nearest identity not yet given one.
      std::vector<bool> given(ids.size(), false);
      // There are fewer places than identities, so one not yet given is always found. With one
      // place at 5 and identities at 2 and 6, the one at 6 gets it and the other stays -1.
      for (const std::size_t place : places) {
        std::size_t best = ids.size();
        for (std::size_t k = 0; k < ids.size(); ++k) {
          if (given[k]) continue;
          if (best == ids.size() || Distance(at(place), identities[ids[k]].position) <
                                        Distance(at(place), identities[ids[best]].position)) {
            best = k;
          }
        }
        given[best] = true;
        found[ids[best]] = static_cast<std::int64_t>(place);
      }
    }
  }
  return found;
}

// Acts only when the step amounts to one record turning into another; any other step leaves the
// sidecars alone.
void FollowEditedRecords(AccountSidecars& sidecars, const UndoStep& step) {
  if (step.removed.empty() || step.inserted.empty()) return;
  // Records that only moved (the same key taken out and put in) are set aside.
  std::unordered_map<std::string, std::int64_t> balance;
  // Removing A and B and inserting B and C leaves A at -1, B at 0 and C at 1, so A became C.
  for (const PlacedRecord& placed : step.removed) --balance[RecordKey(placed.record)];
  for (const PlacedRecord& placed : step.inserted) ++balance[RecordKey(placed.record)];
  const PlacedRecord* gone = nullptr;
  const PlacedRecord* came = nullptr;
  std::size_t goneCount = 0;
  std::size_t cameCount = 0;
  for (const PlacedRecord& placed : step.removed) {
    // Every removed copy of a key with a negative balance counts, so A taken out twice and put
    // back once gives two, and the step is not followed.
    if (balance[RecordKey(placed.record)] < 0) gone = &placed, ++goneCount;
  }
  for (const PlacedRecord& placed : step.inserted) {
    if (balance[RecordKey(placed.record)] > 0) came = &placed, ++cameCount;
  }
  // An undated record is refused because LocateRecords could never find it again.
  if (goneCount != 1 || cameCount != 1 || !HasDate(came->record)) return;

  const std::string oldKey = RecordKey(gone->record);
  const std::string dateKey(FieldText(gone->record.dateKey));
  for (SidecarState& state : sidecars.kinds) {
    if (state.unreadable) continue;
    std::vector<std::string> fields;
    RecordIdentity identity;
    std::size_t best = state.records.size();
    std::uint64_t bestDistance = std::numeric_limits<std::uint64_t>::max();
    for (std::size_t r = 0; r < state.records.size(); ++r) {
      // Most records name another date: a cheap look before splitting.
      if (!dateKey.empty() && state.records[r].find(dateKey) == std::string::npos) continue;
      if (!SplitSidecarFields(state.records[r], fields) || !ReadTrailingIdentity(fields, identity) ||
          identity.Key() != oldKey) {
        continue;
      }
      // Several sidecar records may carry the old key; the one nearest the removed record's
      // position is rewritten, the earlier one on a tie.
      const std::uint64_t distance = Distance(identity.position, gone->position);
      if (distance < bestDistance) best = r, bestDistance = distance;
    }
    if (best == state.records.size()) continue;
    // The search has since reused fields for other records, so the chosen one is split again
    // before its old identity is cut off and the new one added.
    SplitSidecarFields(state.records[best], fields);
    fields.resize(fields.size() - RecordIdentityFields);
    AppendIdentityFields(IdentityOf(came->record, came->position), fields);
    state.records[best] = JoinSidecarFields(fields);
    state.changed = true;
  }
}

}  // namespace tallyfold

// How a sidecar names a record of the account: by what identifies it in the file (its date,
// number, description and amounts) and its position in the list as a tie-break between
// records that are otherwise the same (two coffees of one day). The account file has no room
// for an id of its own, and keeps its format.
//
// A sidecar record that names a record ends with its identity, seven fields: the marker "@",
// the date key, the Num text, the description, the payment and the deposit in cents (empty
// for none), and the position. A record edited in the program keeps its identity: every save that changes one
// record (a register commit) moves the identities that named it to what it became
// (FollowEditedRecords), so whatever a sidecar remembers about a record follows it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ledger/transaction_record.h"

namespace tallyfold {

struct AccountSidecars;
struct UndoStep;

inline constexpr const char* RecordIdentityMarker = "@";
inline constexpr std::size_t RecordIdentityFields = 7;

struct RecordIdentity {
  std::string dateKey;
  std::string num;
  std::string description;
  std::int64_t paymentCents = 0;
  std::int64_t depositCents = 0;
  std::uint64_t position = 0;

  // The identity without the position, as one text.
  std::string Key() const;
};

RecordIdentity IdentityOf(const TransactionRecord& record, std::uint64_t position);
// The record's key as RecordIdentity::Key gives it, without building the identity.
std::string RecordKey(const TransactionRecord& record);

// The seven fields at the end of a sidecar record, and back: false when the record's last
// fields are not an identity.
void AppendIdentityFields(const RecordIdentity& identity, std::vector<std::string>& fields);
bool ReadTrailingIdentity(const std::vector<std::string>& fields, RecordIdentity& identity);

// Where each identity's record is in the list given in register order: its index, or -1 when
// no record has its date, number, description and amounts. Identities that name the same key
// share that key's records in position order; when there are fewer records than identities,
// each record goes to the identity whose position is nearest.
// positions, when given, holds each record's position in the list (records may then be only
// some of the list's); otherwise a record's position is its index.
std::vector<std::int64_t> LocateRecords(const std::vector<RecordIdentity>& identities,
                                        const std::vector<const TransactionRecord*>& records,
                                        const std::vector<std::uint64_t>* positions = nullptr);

// A save's step changed records: where it took out exactly one record and put in one other
// (records that only moved set aside), every sidecar identity that named the one taken out
// now names the one put in.
void FollowEditedRecords(AccountSidecars& sidecars, const UndoStep& step);

}  // namespace tallyfold

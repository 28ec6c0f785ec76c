// One transaction: 128 bytes, the same in memory and in the account file (little-endian,
// packed). The layout is checked at compile time below.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace tallyfold {

#pragma pack(push, 1)
struct TransactionRecord {
  char mark[2];            // "R" when reconciled, otherwise empty
  char dateKey[9];         // YYYYMMDD, empty for a blank record
  std::uint16_t year;      // 0 for a blank record
  std::uint16_t dayOfYear; // 1-366, 0 for a blank record
  char numText[5];         // the Num column, up to 4 characters
  std::uint16_t numValue;  // atoi of numText
  char description[90];    // up to 89 characters
  double payment;
  double deposit;
};
#pragma pack(pop)

static_assert(std::endian::native == std::endian::little,
              "records are stored in memory exactly as in the file");
static_assert(std::numeric_limits<double>::is_iec559);
static_assert(sizeof(TransactionRecord) == 128);
static_assert(offsetof(TransactionRecord, mark) == 0);
static_assert(offsetof(TransactionRecord, dateKey) == 2);
static_assert(offsetof(TransactionRecord, year) == 11);
static_assert(offsetof(TransactionRecord, dayOfYear) == 13);
static_assert(offsetof(TransactionRecord, numText) == 15);
static_assert(offsetof(TransactionRecord, numValue) == 20);
static_assert(offsetof(TransactionRecord, description) == 22);
static_assert(offsetof(TransactionRecord, payment) == 112);
static_assert(offsetof(TransactionRecord, deposit) == 120);

inline bool IsReconciled(const TransactionRecord& record) { return record.mark[0] == 'R'; }
inline bool HasDate(const TransactionRecord& record) { return record.dateKey[0] != '\0'; }

}  // namespace tallyfold

// The 128-byte header of an account file (little-endian, packed), checked at compile time.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tallyfold {

inline constexpr std::uint8_t AccountFileType = 0xFE;

#pragma pack(push, 1)
struct AccountHeader {
  std::uint8_t fileType;         // AccountFileType for an account file
  std::uint8_t zero;             // written as 0, never read
  char accountName[89];          // up to 88 characters
  double startingBalance;        // the last statement's ending balance, typed at creation
  char statementDateKey[9];      // YYYYMMDD
  std::uint16_t year;            // of the statement date
  std::uint16_t dayOfYear;       // of the statement date
  std::uint8_t reserved[16];     // carried unchanged
};
#pragma pack(pop)

static_assert(sizeof(AccountHeader) == 128);
static_assert(offsetof(AccountHeader, fileType) == 0);
static_assert(offsetof(AccountHeader, zero) == 1);
static_assert(offsetof(AccountHeader, accountName) == 2);
static_assert(offsetof(AccountHeader, startingBalance) == 91);
static_assert(offsetof(AccountHeader, statementDateKey) == 99);
static_assert(offsetof(AccountHeader, year) == 108);
static_assert(offsetof(AccountHeader, dayOfYear) == 110);
static_assert(offsetof(AccountHeader, reserved) == 112);

inline constexpr std::size_t AccountRecordSize = 128;

}  // namespace tallyfold

// The 128-byte header of an account file (little-endian, packed), checked at compile time.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tallyfold {

inline constexpr std::uint8_t AccountFileType = 0xFE;

#pragma pack(push, 1)
struct ACCOUNTDATA {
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

static_assert(sizeof(ACCOUNTDATA) == 128);
static_assert(offsetof(ACCOUNTDATA, fileType) == 0);
static_assert(offsetof(ACCOUNTDATA, zero) == 1);
static_assert(offsetof(ACCOUNTDATA, accountName) == 2);
static_assert(offsetof(ACCOUNTDATA, startingBalance) == 91);
static_assert(offsetof(ACCOUNTDATA, statementDateKey) == 99);
static_assert(offsetof(ACCOUNTDATA, year) == 108);
static_assert(offsetof(ACCOUNTDATA, dayOfYear) == 110);
static_assert(offsetof(ACCOUNTDATA, reserved) == 112);

inline constexpr std::size_t AccountRecordSize = 128;

}  // namespace tallyfold

/*
 * Runs the system's key derivation, random bytes, comparison and wiping against fixed results and
 * edge cases; the tests share no state of their own. Known filler bytes in or behind a buffer show
 * which bytes a call wrote, so a short write and an overrun are both caught. A null pointer with
 * size 0 has to be accepted as an empty range, except for the output of the key derivation, where
 * size 0 is refused.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/crypto.h"

namespace tallyfold {
namespace {

using platform::ConstantTimeEquals;
using platform::SystemCrypto;
using platform::WipeMemory;

std::string Hex(const std::uint8_t* bytes, std::size_t size) {
  static const char digits[] = "0123456789abcdef";
  std::string text;
  for (std::size_t i = 0; i < size; ++i) {
    text += digits[bytes[i] >> 4];
    text += digits[bytes[i] & 0x0F];
  }
  return text;
}

// Published PBKDF2-HMAC-SHA256 results, cross-checked against OpenSSL's own command line.
TEST(CryptoPbkdf2, MatchesThePublishedResults) {
  struct Case {
    std::string password;
    std::string salt;
    std::uint32_t iterations;
    const char* expected;  // its length gives the output size
  };
  // Output lengths vary on purpose: 32 bytes are one SHA-256 block, 40 need part of a second, 64
  // need two and 16 part of one. The strings with a NUL are built with a count, so the bytes after
  // it must still enter the result.
  const Case cases[] = {
      {"password", "salt", 1,
       "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b"},
      {"password", "salt", 2,
       "ae4d0c95af6b46d32d0adff928f06dd02a303f8ef3c251dfd6e2d85a95474c43"},
      {"password", "salt", 4096,
       "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a"},
      {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096,
       "348c89dbcbd32b2f32d814b8116e84cf2b17347ebc1800181c4e2a1fb8dd53e1c635518c7dac47e9"},
      {std::string("pass\0word", 9), std::string("sa\0lt", 5), 4096,
       "89b69d0516f829893c696226650a8687"},
      {"passwd", "salt", 1,
       "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
       "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783"},
      {"", "", 1, "f7ce0b653d2d72a4108cf5abe912ffdd777616dbbb27a70e8204f3ae2d0f6fad"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.password + " / " + c.salt + " / " + std::to_string(c.iterations));
    const std::size_t size = std::string(c.expected).size() / 2;
    // A guard after the output catches a write past the requested length.
    std::vector<std::uint8_t> out(size + 8, 0xA5);
    ASSERT_TRUE(SystemCrypto().Pbkdf2Sha256(c.password.data(), c.password.size(), c.salt.data(),
                                            c.salt.size(), c.iterations, out.data(), size));
    EXPECT_EQ(Hex(out.data(), size), c.expected);
    EXPECT_EQ(Hex(out.data() + size, 8), "a5a5a5a5a5a5a5a5");
  }
}

TEST(CryptoPbkdf2, TakesNullPointersForEmptyInputs) {
  std::uint8_t out[32] = {};
  // Must equal the table row with two empty strings: null with size 0 means the same as empty
  // text.
  ASSERT_TRUE(SystemCrypto().Pbkdf2Sha256(nullptr, 0, nullptr, 0, 1, out, sizeof(out)));
  EXPECT_EQ(Hex(out, sizeof(out)),
            "f7ce0b653d2d72a4108cf5abe912ffdd777616dbbb27a70e8204f3ae2d0f6fad");
}

// Both platforms refuse what PBKDF2 does not define, rather than each doing its own thing.
TEST(CryptoPbkdf2, RefusesZeroIterationsAndEmptyOutput) {
  const std::string password = "password";
  const std::string salt = "salt";
  std::uint8_t out[32] = {};
  // Each of the three calls spoils one argument: no iterations, size 0, then a null output with a
  // size of 32.
  EXPECT_FALSE(SystemCrypto().Pbkdf2Sha256(password.data(), password.size(), salt.data(),
                                           salt.size(), 0, out, sizeof(out)));
  EXPECT_FALSE(SystemCrypto().Pbkdf2Sha256(password.data(), password.size(), salt.data(),
                                           salt.size(), 1, out, 0));
  EXPECT_FALSE(SystemCrypto().Pbkdf2Sha256(password.data(), password.size(), salt.data(),
                                           salt.size(), 1, nullptr, sizeof(out)));
}

TEST(CryptoRandom, TwoDrawsDiffer) {
  // Both start zeroed, so a source that reports success without writing fails the comparison.
  std::array<std::uint8_t, 16> first{};
  std::array<std::uint8_t, 16> second{};
  ASSERT_TRUE(SystemCrypto().RandomBytes(first.data(), first.size()));
  ASSERT_TRUE(SystemCrypto().RandomBytes(second.data(), second.size()));
  // Equal by chance once in 2^128 draws.
  EXPECT_NE(first, second);
}

TEST(CryptoRandom, FillsTheWholeBuffer) {
  // Each draw starts from the same filler; a byte the source writes differs from it in at
  // least one of eight draws (missing that by chance takes odds of 2^-64 per byte).
  constexpr int Draws = 8;
  constexpr std::uint8_t Filler = 0x5C;
  for (const std::size_t size : {std::size_t{1}, std::size_t{16}, std::size_t{33},
                                 std::size_t{1000}}) {
    SCOPED_TRACE(size);
    // Gathered over all draws, because a single draw leaves a byte equal to the filler once in 256
    // times.
    std::vector<bool> written(size, false);
    for (int draw = 0; draw < Draws; ++draw) {
      std::vector<std::uint8_t> buffer(size + 4, Filler);
      ASSERT_TRUE(SystemCrypto().RandomBytes(buffer.data(), size));
      for (std::size_t i = 0; i < size; ++i) {
        if (buffer[i] != Filler) written[i] = true;
      }
      for (std::size_t i = size; i < buffer.size(); ++i) {
        ASSERT_EQ(buffer[i], Filler) << "wrote past the end at " << i;
      }
    }
    for (std::size_t i = 0; i < size; ++i) {
      EXPECT_TRUE(written[i]) << "byte " << i << " never written";
    }
  }
  EXPECT_TRUE(SystemCrypto().RandomBytes(nullptr, 0));
}

TEST(CryptoCompare, ConstantTimeEqualsTruthTable) {
  const std::array<std::uint8_t, 8> base = {1, 2, 3, 4, 5, 6, 7, 8};
  struct Case {
    const char* name;
    std::size_t changedByte;  // past the end for none
    std::uint8_t flip;
    std::size_t size;
    bool equal;
  };
  // With size 7 only indexes 0 to 6 count, so a change at index 7 must go unseen. The 0x80 flips
  // would be missed by a result that lost its top bit.
  const Case cases[] = {
      {"equal", 8, 0, 8, true},
      {"first byte differs", 0, 0x01, 8, false},
      {"last byte differs", 7, 0x80, 8, false},
      {"middle byte differs in the top bit", 3, 0x80, 8, false},
      {"difference outside the compared size", 7, 0xFF, 7, true},
      {"size 0 compares nothing", 0, 0xFF, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::array<std::uint8_t, 8> other = base;
    if (c.changedByte < other.size()) other[c.changedByte] ^= c.flip;
    EXPECT_EQ(ConstantTimeEquals(base.data(), other.data(), c.size), c.equal);
    EXPECT_EQ(ConstantTimeEquals(other.data(), base.data(), c.size), c.equal);
  }
  std::array<std::uint8_t, 8> allDifferent{};
  // The complement is an int and the assignment keeps its low eight bits, so 1 becomes 0xFE and
  // each pair differs by 0xFF. Eight such differences joined with XOR would cancel to 0 and look
  // equal.
  for (std::size_t i = 0; i < allDifferent.size(); ++i) allDifferent[i] = ~base[i];
  EXPECT_FALSE(ConstantTimeEquals(base.data(), allDifferent.data(), base.size()));
  EXPECT_TRUE(ConstantTimeEquals(nullptr, nullptr, 0));
}

TEST(CryptoWipe, ZeroesExactlyTheRangeGiven) {
  std::array<std::uint8_t, 40> buffer{};
  buffer.fill(0xAA);
  WipeMemory(buffer.data() + 5, 30);
  for (std::size_t i = 0; i < buffer.size(); ++i) {
    SCOPED_TRACE(i);
    // Offset 5 and size 30 cover indexes 5 to 34; the neighbours 4 and 35 would show a range that
    // is one off.
    EXPECT_EQ(buffer[i], (i >= 5 && i < 35) ? 0x00 : 0xAA);
  }
  // Index 0 lay outside the first wipe and still holds 0xAA, so it can show that size 0 touches
  // nothing.
  WipeMemory(buffer.data(), 0);
  EXPECT_EQ(buffer[0], 0xAA);
  WipeMemory(nullptr, 0);
}

}  // namespace
}  // namespace tallyfold

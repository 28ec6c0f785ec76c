// The stored form of the start-up password: a salted, iterated one-way digest, never the
// password itself. The block follows the options record in Options.dta while a password is set.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/crypto.h"

namespace tallyfold {

// PBKDF2-HMAC-SHA256, 16-byte salt, 32-byte digest.
inline constexpr std::uint32_t PasswordIterations = 600000;
inline constexpr std::size_t PasswordSaltSize = 16;
inline constexpr std::size_t PasswordDigestSize = 32;
// Typed passwords are at most this many characters; longer input is cut to it.
inline constexpr std::size_t PasswordMaxChars = 8;

// On disk, little-endian and packed: the identifier of the function and its parameters, then
// the salt and the digest. One fixed size.
#pragma pack(push, 1)
struct PasswordDigestBlock {
  char identifier[16];        // "PBKDF2-SHA256" and NULs
  std::uint32_t iterations;   // PasswordIterations when made
  std::uint32_t saltSize;     // PasswordSaltSize
  std::uint32_t digestSize;   // PasswordDigestSize
  std::uint8_t salt[PasswordSaltSize];
  std::uint8_t digest[PasswordDigestSize];
};
#pragma pack(pop)
static_assert(sizeof(PasswordDigestBlock) == 76);

// Draws a new salt and digests the password (cut to PasswordMaxChars). Nothing when the
// system's random source or hashing fails.
std::optional<PasswordDigestBlock> MakePasswordDigest(platform::Crypto& crypto,
                                                      std::string_view password);

// True when the password (cut to PasswordMaxChars) digests to the stored digest under the
// stored salt and parameters. The comparison takes constant time.
bool VerifyPassword(platform::Crypto& crypto, const PasswordDigestBlock& block,
                    std::string_view password);

// True when a block read from a file names the function and parameters this program uses
// (and an iteration count it can honour).
bool IsValidDigestBlock(const PasswordDigestBlock& block);

}  // namespace tallyfold

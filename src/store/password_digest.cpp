// Making and checking the stored digest of the start-up password.
#include "store/password_digest.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tallyfold {
namespace {

static_assert(std::endian::native == std::endian::little,
              "the digest block is stored in memory exactly as in the file");
static_assert(offsetof(PasswordDigestBlock, identifier) == 0);
static_assert(offsetof(PasswordDigestBlock, iterations) == 16);
static_assert(offsetof(PasswordDigestBlock, saltSize) == 20);
static_assert(offsetof(PasswordDigestBlock, digestSize) == 24);
static_assert(offsetof(PasswordDigestBlock, salt) == 28);
static_assert(offsetof(PasswordDigestBlock, digest) == 44);

// The identifier with its NUL padding; all sixteen bytes must match.
constexpr char Identifier[sizeof(PasswordDigestBlock::identifier)] = "PBKDF2-SHA256";

// A block read from a file may ask for more iterations than we make today (a later version
// may raise the count), but never so many that checking a password would hang the program.
constexpr std::uint32_t MaxPasswordIterations = 10000000;

// Only the first PasswordMaxChars characters of a typed password count. A view, not a copy,
// so no extra copy of the password is left to wipe.
std::string_view Significant(std::string_view password) {
  return password.substr(0, PasswordMaxChars);
}

}  // namespace

std::optional<PasswordDigestBlock> MakePasswordDigest(platform::Crypto& crypto,
                                                      std::string_view password) {
  PasswordDigestBlock block{};
  std::memcpy(block.identifier, Identifier, sizeof(block.identifier));
  block.iterations = PasswordIterations;
  block.saltSize = static_cast<std::uint32_t>(PasswordSaltSize);
  block.digestSize = static_cast<std::uint32_t>(PasswordDigestSize);
  if (!crypto.RandomBytes(block.salt, sizeof(block.salt))) {
    return std::nullopt;
  }
  const std::string_view significant = Significant(password);
  if (!crypto.Pbkdf2Sha256(significant.data(), significant.size(), block.salt,
                           sizeof(block.salt), block.iterations, block.digest,
                           sizeof(block.digest))) {
    platform::WipeMemory(block.digest, sizeof(block.digest));
    return std::nullopt;
  }
  return block;
}

bool VerifyPassword(platform::Crypto& crypto, const PasswordDigestBlock& block,
                    std::string_view password) {
  if (!IsValidDigestBlock(block)) {
    return false;
  }
  const std::string_view significant = Significant(password);
  std::uint8_t computed[PasswordDigestSize] = {};
  const bool derived =
      crypto.Pbkdf2Sha256(significant.data(), significant.size(), block.salt,
                          sizeof(block.salt), block.iterations, computed, sizeof(computed));
  // Compare even when the derivation failed, so the answer always takes the same path; a
  // failed derivation never counts as a match.
  const bool same = platform::ConstantTimeEquals(computed, block.digest, sizeof(computed));
  platform::WipeMemory(computed, sizeof(computed));
  return derived && same;
}

bool IsValidDigestBlock(const PasswordDigestBlock& block) {
  return std::memcmp(block.identifier, Identifier, sizeof(block.identifier)) == 0 &&
         block.saltSize == PasswordSaltSize && block.digestSize == PasswordDigestSize &&
         block.iterations >= PasswordIterations && block.iterations <= MaxPasswordIterations;
}

}  // namespace tallyfold

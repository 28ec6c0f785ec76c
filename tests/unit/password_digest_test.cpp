/*
 * Exercises the making of a password digest block and the checking of a password against it: byte
 * layout, salt, iteration count, truncation of the password, and refusal on tampering or failure.
 * The same functions run over two crypto sources, the system's own at the full count for one block
 * shared by a fixture, and a cheap recording substitute that the other tests create for
 * themselves. Because the substitute is passed in by reference, a test can read back what was
 * requested, make a step fail, or recompute the expected digest independently. Making a block also
 * leaves a record, so tests that reuse a substitute clear its list before looking at what
 * verification asked for.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/crypto.h"
#include "store/password_digest.h"

namespace tallyfold {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies the raw object bytes, so padding between fields would show up as a wrong total size or
// shifted offsets.
Bytes BlockBytes(const PasswordDigestBlock& block) {
  Bytes bytes(sizeof(block));
  std::memcpy(bytes.data(), &block, sizeof(block));
  return bytes;
}

// The range must lie inside the vector, as nothing is checked here; the layout test asserts the
// total size before it slices.
Bytes Slice(const Bytes& bytes, std::size_t offset, std::size_t size) {
  return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
               bytes.begin() + static_cast<std::ptrdiff_t>(offset + size));
}

// Real random bytes, but a one-iteration stand-in for the 600,000-iteration derivation, so the
// logic around it can be checked without the cost. The stand-in still depends on the
// password, the salt and the iteration count asked for. Every request is recorded.
class CheapCrypto final : public platform::Crypto {
 public:
  struct Derivation {
    std::string password;
    Bytes salt;
    std::uint32_t iterations = 0;
    std::size_t digestSize = 0;
  };

  bool randomFails = false;
  bool hashFails = false;  // writes the right answer, then reports failure
  int randomCalls = 0;
  // Holds the bytes of the latest successful request only; a failed request leaves it as it was.
  Bytes lastRandom;
  // Grows by one entry per request, including those that end in failure, until a test clears it.
  std::vector<Derivation> derivations;

  bool RandomBytes(void* buffer, std::size_t size) override {
    // Counted before the failure exit, so a test can tell one failed attempt from no attempt.
    ++randomCalls;
    if (randomFails) return false;
    if (!platform::SystemCrypto().RandomBytes(buffer, size)) return false;
    const auto* bytes = static_cast<const std::uint8_t*>(buffer);
    lastRandom.assign(bytes, bytes + size);
    return true;
  }

  bool Pbkdf2Sha256(const void* password, std::size_t passwordSize, const void* salt,
                    std::size_t saltSize, std::uint32_t iterations, void* digest,
                    std::size_t digestSize) override {
    const auto* saltBytes = static_cast<const std::uint8_t*>(salt);
    // Recorded before the work is done, so a request that fails is still visible. The string is
    // built with an explicit length, which keeps zero bytes inside a password.
    derivations.push_back({std::string(static_cast<const char*>(password), passwordSize),
                           Bytes(saltBytes, saltBytes + saltSize), iterations, digestSize});
    const bool done = Derive(derivations.back().password, derivations.back().salt, iterations,
                             digest, digestSize);
    return done && !hashFails;
  }

  // What the stand-in gives for these inputs.
  static bool Derive(const std::string& password, const Bytes& salt, std::uint32_t iterations,
                     void* digest, std::size_t digestSize) {
    // The count is folded into the salt, because only one iteration is really run and the count
    // would otherwise have no effect on the digest. It is appended low byte first: 600,000 is
    // 0x000927C0 and adds C0 27 09 00.
    Bytes mixed = salt;
    for (int shift = 0; shift < 32; shift += 8) {
      mixed.push_back(static_cast<std::uint8_t>(iterations >> shift));
    }
    return platform::SystemCrypto().Pbkdf2Sha256(password.data(), password.size(),
                                                 mixed.data(), mixed.size(), 1, digest,
                                                 digestSize);
  }
};

// Uses EXPECT because the ASSERT macros need a function returning void. If no block was made, the
// failure is recorded and the caller continues with a zeroed block instead of hitting an
// exception.
PasswordDigestBlock MakeCheap(CheapCrypto& crypto, std::string_view password) {
  const std::optional<PasswordDigestBlock> block = MakePasswordDigest(crypto, password);
  EXPECT_TRUE(block.has_value());
  return block.value_or(PasswordDigestBlock{});
}

// One block made with the system's own crypto at the full count, shared by the tests below so
// the slow derivation runs only a few times.
class PasswordDigestReal : public ::testing::Test {
 protected:
  // Exactly eight characters long, so the whole of it counts and anything appended falls past the
  // cut.
  static constexpr std::string_view Password = "Ledger#7";

  // Runs once before the first test of this suite. A failure leaves the optional empty, so each
  // test asserts that it has a value before dereferencing it.
  static void SetUpTestSuite() {
    s_block = MakePasswordDigest(platform::SystemCrypto(), Password);
  }

  // Static because the framework builds a new fixture object for each test, and a plain member
  // would not survive from one to the next.
  static std::optional<PasswordDigestBlock> s_block;
};

std::optional<PasswordDigestBlock> PasswordDigestReal::s_block;

TEST_F(PasswordDigestReal, LaysOutTheBlockAsStored) {
  ASSERT_TRUE(s_block.has_value());
  const Bytes bytes = BlockBytes(*s_block);
  // 16 identifier + 4 iterations + 4 salt size + 4 digest size + 16 salt + 32 digest = 76, with no
  // padding.
  ASSERT_EQ(bytes.size(), 76u);
  const Bytes identifier = {'P', 'B', 'K', 'D', 'F', '2', '-', 'S',
                            'H', 'A', '2', '5', '6', 0,   0,   0};
  EXPECT_EQ(Slice(bytes, 0, 16), identifier);
  EXPECT_EQ(Slice(bytes, 16, 4), (Bytes{0xC0, 0x27, 0x09, 0x00}));  // 600,000
  EXPECT_EQ(Slice(bytes, 20, 4), (Bytes{16, 0, 0, 0}));
  EXPECT_EQ(Slice(bytes, 24, 4), (Bytes{32, 0, 0, 0}));
  EXPECT_EQ(Slice(bytes, 28, 16), Bytes(s_block->salt, s_block->salt + 16));
  EXPECT_EQ(Slice(bytes, 44, 32), Bytes(s_block->digest, s_block->digest + 32));
  // The two comparisons above hold the block against itself and would pass on zeros, so these make
  // sure that something was filled in.
  EXPECT_NE(Slice(bytes, 28, 16), Bytes(16, 0));
  EXPECT_NE(Slice(bytes, 44, 32), Bytes(32, 0));
  EXPECT_TRUE(IsValidDigestBlock(*s_block));
}

TEST_F(PasswordDigestReal, HoldsNoTraceOfThePassword) {
  ASSERT_TRUE(s_block.has_value());
  const Bytes bytes = BlockBytes(*s_block);
  // No four characters of the password in a row, anywhere (random bytes match a given four
  // only once in 2^32).
  for (std::size_t start = 0; start + 4 <= Password.size(); ++start) {
    const std::string_view piece = Password.substr(start, 4);
    const auto found = std::search(bytes.begin(), bytes.end(), piece.begin(), piece.end(),
                                   [](std::uint8_t b, char c) {
                                     return b == static_cast<std::uint8_t>(c);
                                   });
    EXPECT_EQ(found, bytes.end()) << piece;
  }
}

TEST_F(PasswordDigestReal, VerifiesItsPasswordAndRefusesOthers) {
  ASSERT_TRUE(s_block.has_value());
  struct Case {
    const char* typed;
    bool accepted;
  };
  const Case cases[] = {
      {"Ledger#7", true},
      {"Ledger#8", false},
      {"", false},
      // Only the first eight characters are kept, so anything typed after them is ignored.
      {"Ledger#7 and more", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(VerifyPassword(platform::SystemCrypto(), *s_block, c.typed), c.accepted);
  }
}

TEST(PasswordDigest, DerivesTheFirstEightCharactersOverAFreshSalt) {
  struct Case {
    std::string typed;
    std::string kept;
  };
  const Case cases[] = {
      {"", ""},
      {"a", "a"},
      {"Ledger#7", "Ledger#7"},
      {"Ledger#7X", "Ledger#7"},
      {"Ledger#7 and more", "Ledger#7"},
      {std::string("ab\0cdefghij", 11), std::string("ab\0cdefg", 8)},
  };
  // A new substitute for each row keeps the counts, and entry 0 of the record, tied to that row
  // alone.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    CheapCrypto crypto;
    const PasswordDigestBlock block = MakeCheap(crypto, c.typed);
    ASSERT_EQ(crypto.randomCalls, 1);
    ASSERT_EQ(crypto.derivations.size(), 1u);
    const CheapCrypto::Derivation& made = crypto.derivations[0];
    EXPECT_EQ(made.password, c.kept);
    // Together with the next check this ties three values: the random bytes handed out, the salt
    // used in the derivation and the salt stored in the block.
    EXPECT_EQ(made.salt, crypto.lastRandom);
    EXPECT_EQ(made.salt, Bytes(block.salt, block.salt + PasswordSaltSize));
    EXPECT_EQ(made.iterations, PasswordIterations);
    EXPECT_EQ(made.digestSize, PasswordDigestSize);
    std::uint8_t expected[PasswordDigestSize];
    // Computed from the kept text and not from the typed one, so a digest made over more than
    // eight characters would not match.
    ASSERT_TRUE(CheapCrypto::Derive(c.kept, made.salt, PasswordIterations, expected,
                                    sizeof(expected)));
    EXPECT_EQ(Bytes(block.digest, block.digest + PasswordDigestSize),
              Bytes(expected, expected + PasswordDigestSize));
    EXPECT_TRUE(IsValidDigestBlock(block));
  }
}

TEST(PasswordDigest, TwoBlocksOfOnePasswordDiffer) {
  CheapCrypto crypto;
  const PasswordDigestBlock first = MakeCheap(crypto, "Ledger#7");
  const PasswordDigestBlock second = MakeCheap(crypto, "Ledger#7");
  EXPECT_NE(Bytes(first.salt, first.salt + PasswordSaltSize),
            Bytes(second.salt, second.salt + PasswordSaltSize));
  EXPECT_NE(Bytes(first.digest, first.digest + PasswordDigestSize),
            Bytes(second.digest, second.digest + PasswordDigestSize));
  EXPECT_TRUE(VerifyPassword(crypto, first, "Ledger#7"));
  EXPECT_TRUE(VerifyPassword(crypto, second, "Ledger#7"));
}

TEST(PasswordDigest, AcceptsOnlyTheSameFirstEightCharacters) {
  CheapCrypto crypto;
  const PasswordDigestBlock block = MakeCheap(crypto, "Ledger#7");
  struct Case {
    std::string typed;
    bool accepted;
  };
  // Inputs are cut before they are compared: "Led ger#7" becomes "Led ger#", which differs from
  // the fourth character on. The row ending in a zero byte has an explicit length of 8, so the
  // zero really is its eighth character.
  const Case cases[] = {
      {"Ledger#7", true},
      {"Ledger#7!", true},
      {"Ledger#7 and more", true},
      {"ledger#7", false},
      {"Ledger#8", false},
      {"Led ger#7", false},
      {"Ledger#", false},
      {std::string("Ledger#\0", 8), false},
      {"", false},
      {" Ledger#7", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(VerifyPassword(crypto, block, c.typed), c.accepted);
  }
}

TEST(PasswordDigest, VerifiesWithTheStoredSaltAndIterationCount) {
  CheapCrypto crypto;
  PasswordDigestBlock block = MakeCheap(crypto, "Ledger#7");
  // A block from a version that used more iterations: the count is read from the block.
  const Bytes raiseTo = {0x40, 0x42, 0x0F, 0x00};  // 1,000,000 little-endian
  // Written as raw bytes at offset 16 so that the assertion below also proves the field is read
  // low byte first: 0x000F4240 is 1,000,000.
  std::memcpy(reinterpret_cast<std::uint8_t*>(&block) + 16, raiseTo.data(), raiseTo.size());
  ASSERT_EQ(block.iterations, 1000000u);
  const Bytes salt(block.salt, block.salt + PasswordSaltSize);
  // The digest has to be redone for the new count, since the old one was derived for
  // PasswordIterations and would no longer verify.
  ASSERT_TRUE(CheapCrypto::Derive("Ledger#7", salt, 1000000, block.digest, PasswordDigestSize));
  ASSERT_TRUE(IsValidDigestBlock(block));

  crypto.derivations.clear();
  EXPECT_TRUE(VerifyPassword(crypto, block, "Ledger#7"));
  ASSERT_EQ(crypto.derivations.size(), 1u);
  EXPECT_EQ(crypto.derivations[0].iterations, 1000000u);
  EXPECT_EQ(crypto.derivations[0].salt, salt);
  EXPECT_EQ(crypto.derivations[0].digestSize, PasswordDigestSize);

  // The same digest under a different stored count no longer matches.
  block.iterations = PasswordIterations;
  // The restored count is itself valid, so the refusal comes from the digest, which was derived
  // for 1,000,000.
  EXPECT_FALSE(VerifyPassword(crypto, block, "Ledger#7"));
}

TEST(PasswordDigest, RefusesAnyFlippedBitOfSaltOrDigest) {
  CheapCrypto crypto;
  const PasswordDigestBlock made = MakeCheap(crypto, "Ledger#7");
  ASSERT_TRUE(VerifyPassword(crypto, made, "Ledger#7"));
  struct Case {
    std::size_t offset;  // in the block
    std::uint8_t bit;
  };
  // The salt fills offsets 28 to 43 and the digest 44 to 75. Both ends of each are hit, so a
  // comparison that skipped the first or last byte would be noticed.
  const Case cases[] = {
      {28, 0x01}, {35, 0x10}, {43, 0x80},              // salt
      {44, 0x01}, {44, 0x80}, {60, 0x08}, {75, 0x80},  // digest
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "offset " << c.offset << " bit " << int{c.bit});
    PasswordDigestBlock block = made;
    reinterpret_cast<std::uint8_t*>(&block)[c.offset] ^= c.bit;
    // Validity does not depend on the salt or digest contents, so the refusal below has to come
    // from the derived digest not matching.
    EXPECT_TRUE(IsValidDigestBlock(block));
    EXPECT_FALSE(VerifyPassword(crypto, block, "Ledger#7"));
  }
}

TEST(PasswordDigest, RefusesTamperedBlocksWithoutHashing) {
  CheapCrypto crypto;
  const PasswordDigestBlock made = MakeCheap(crypto, "Ledger#7");
  struct Case {
    const char* name;
    std::function<void(PasswordDigestBlock&)> tamper;
  };
  const std::uint32_t most = std::numeric_limits<std::uint32_t>::max();
  const Case cases[] = {
      {"identifier first letter", [](auto& b) { b.identifier[0] = 'Q'; }},
      {"identifier last letter", [](auto& b) { b.identifier[12] = '5'; }},
      {"identifier lower case", [](auto& b) { b.identifier[1] = 'b'; }},
      {"identifier of another hash",
       [](auto& b) {
         // Cleared first because the new text has 11 characters and the old one 13; without this
         // the leftover would make it read "PBKDF2-SHA156".
         std::memset(b.identifier, 0, sizeof(b.identifier));
         std::memcpy(b.identifier, "PBKDF2-SHA1", 11);
       }},
      {"identifier without its end", [](auto& b) { b.identifier[13] = '!'; }},
      {"identifier padding not zero", [](auto& b) { b.identifier[15] = 'X'; }},
      {"identifier empty", [](auto& b) { std::memset(b.identifier, 0, sizeof(b.identifier)); }},
      {"salt size 0", [](auto& b) { b.saltSize = 0; }},
      {"salt size 15", [](auto& b) { b.saltSize = 15; }},
      {"salt size 17", [](auto& b) { b.saltSize = 17; }},
      {"salt size huge", [most](auto& b) { b.saltSize = most; }},
      {"digest size 0", [](auto& b) { b.digestSize = 0; }},
      {"digest size 31", [](auto& b) { b.digestSize = 31; }},
      {"digest size 64", [](auto& b) { b.digestSize = 64; }},
      {"iterations 0", [](auto& b) { b.iterations = 0; }},
      {"iterations 1", [](auto& b) { b.iterations = 1; }},
      {"iterations just below ours", [](auto& b) { b.iterations = PasswordIterations - 1; }},
      // More than ten million would keep a check busy for many seconds.
      {"iterations just past the cap", [](auto& b) { b.iterations = 10000001; }},
      {"iterations huge", [most](auto& b) { b.iterations = most; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PasswordDigestBlock block = made;
    c.tamper(block);
    // Drops the entry left by making the block, so that the emptiness check covers this row's
    // verification alone. The password given is the right one, which leaves the altered header as
    // the only ground for refusal.
    crypto.derivations.clear();
    EXPECT_FALSE(IsValidDigestBlock(block));
    EXPECT_FALSE(VerifyPassword(crypto, block, "Ledger#7"));
    EXPECT_TRUE(crypto.derivations.empty()) << "hashed for a block it cannot trust";
  }
}

TEST(PasswordDigest, AcceptsIterationCountsFromOursToTheCap) {
  CheapCrypto crypto;
  const PasswordDigestBlock made = MakeCheap(crypto, "Ledger#7");
  // Both ends are inclusive; the tampering test covers one below and one above. The digest is left
  // as made, since only validity is asked here and the block would not verify under the larger
  // counts.
  for (const std::uint32_t iterations : {PasswordIterations, 1000000u, 10000000u}) {
    SCOPED_TRACE(iterations);
    PasswordDigestBlock block = made;
    block.iterations = iterations;
    EXPECT_TRUE(IsValidDigestBlock(block));
  }
}

TEST(PasswordDigest, GivesNothingWhenTheRandomSourceFails) {
  CheapCrypto crypto;
  crypto.randomFails = true;
  EXPECT_FALSE(MakePasswordDigest(crypto, "Ledger#7").has_value());
  // One request and no derivation: the failure is not retried, and no digest is made without a
  // salt.
  EXPECT_EQ(crypto.randomCalls, 1);
  EXPECT_TRUE(crypto.derivations.empty());
}

TEST(PasswordDigest, GivesNothingWhenHashingFails) {
  CheapCrypto crypto;
  crypto.hashFails = true;
  EXPECT_FALSE(MakePasswordDigest(crypto, "Ledger#7").has_value());
  // The derivation was attempted once and its output written, yet the reported failure alone is
  // enough to withhold the block.
  EXPECT_EQ(crypto.derivations.size(), 1u);
}

TEST(PasswordDigest, RefusesWhenHashingFailsEvenWithTheRightAnswer) {
  CheapCrypto crypto;
  const PasswordDigestBlock block = MakeCheap(crypto, "Ledger#7");
  // Set only after the block exists, as making it would fail too. Password and digest both match,
  // so the refusal can rest only on the returned status.
  crypto.hashFails = true;  // the stand-in still writes the matching digest
  EXPECT_FALSE(VerifyPassword(crypto, block, "Ledger#7"));
}

}  // namespace
}  // namespace tallyfold

// The crypto port: the system's secure random source and its password hashing. The program
// uses the system's own crypto (Windows CNG); native builds use OpenSSL's libcrypto.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tallyfold::platform {

class Crypto {
 public:
  virtual ~Crypto() = default;
  // Fills the buffer from the system's cryptographically secure random source.
  virtual bool RandomBytes(void* buffer, std::size_t size) = 0;
  // PBKDF2 with HMAC-SHA256.
  virtual bool Pbkdf2Sha256(const void* password, std::size_t passwordSize, const void* salt,
                            std::size_t saltSize, std::uint32_t iterations, void* digest,
                            std::size_t digestSize) = 0;
};

// Compares in time that does not depend on where the bytes differ.
bool ConstantTimeEquals(const void* a, const void* b, std::size_t size);
// Overwrites a buffer in a way the compiler may not remove.
void WipeMemory(void* buffer, std::size_t size);

Crypto& SystemCrypto();

}  // namespace tallyfold::platform

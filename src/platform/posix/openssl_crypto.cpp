// The crypto port over OpenSSL's libcrypto, for native builds.
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>

#include "platform/crypto.h"

namespace tallyfold::platform {
namespace {

// libcrypto takes int lengths; anything larger is refused rather than truncated.
constexpr std::size_t MaxLength = static_cast<std::size_t>(INT_MAX);

// Stands in for a null pointer with a zero length, which libcrypto need not accept.
const unsigned char NoBytes[1] = {0};

class OpenSslCrypto final : public Crypto {
 public:
  bool RandomBytes(void* buffer, std::size_t size) override {
    unsigned char* out = static_cast<unsigned char*>(buffer);
    while (size > 0) {
      const std::size_t chunk = std::min(size, MaxLength);
      if (::RAND_bytes(out, static_cast<int>(chunk)) != 1) {
        return false;
      }
      out += chunk;
      size -= chunk;
    }
    return true;
  }

  bool Pbkdf2Sha256(const void* password, std::size_t passwordSize, const void* salt,
                    std::size_t saltSize, std::uint32_t iterations, void* digest,
                    std::size_t digestSize) override {
    // PBKDF2 needs at least one iteration and one output byte; refuse the rest here so both
    // platforms answer alike.
    if (iterations == 0 || iterations > static_cast<std::uint32_t>(INT_MAX) ||
        passwordSize > MaxLength || saltSize > MaxLength || digestSize == 0 ||
        digestSize > MaxLength || digest == nullptr) {
      return false;
    }
    if ((password == nullptr && passwordSize != 0) || (salt == nullptr && saltSize != 0)) {
      return false;
    }
    const char* passwordBytes =
        passwordSize == 0 ? reinterpret_cast<const char*>(NoBytes)
                          : static_cast<const char*>(password);
    const unsigned char* saltBytes =
        saltSize == 0 ? NoBytes : static_cast<const unsigned char*>(salt);
    return ::PKCS5_PBKDF2_HMAC(passwordBytes, static_cast<int>(passwordSize), saltBytes,
                               static_cast<int>(saltSize), static_cast<int>(iterations),
                               ::EVP_sha256(), static_cast<int>(digestSize),
                               static_cast<unsigned char*>(digest)) == 1;
  }
};

}  // namespace

Crypto& SystemCrypto() {
  static OpenSslCrypto crypto;
  return crypto;
}

}  // namespace tallyfold::platform

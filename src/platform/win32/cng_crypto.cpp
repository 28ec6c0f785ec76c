// The crypto port over Windows CNG (bcrypt.dll).
#include <windows.h>
#include <bcrypt.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "platform/crypto.h"

namespace tallyfold::platform {
namespace {

// CNG takes ULONG lengths; anything larger is refused rather than truncated.
constexpr std::size_t MaxLength = (std::numeric_limits<ULONG>::max)();

// Stands in for a null pointer with a zero length, which CNG need not accept.
UCHAR NoBytes[1] = {0};

// The HMAC-SHA256 provider, opened on first use and kept for the life of the program. CNG
// algorithm handles may be shared between threads.
class HmacSha256Provider {
 public:
  HmacSha256Provider() {
    if (!BCRYPT_SUCCESS(::BCryptOpenAlgorithmProvider(&m_handle, BCRYPT_SHA256_ALGORITHM,
                                                      nullptr, BCRYPT_ALG_HANDLE_HMAC_FLAG))) {
      m_handle = nullptr;
    }
  }
  ~HmacSha256Provider() {
    if (m_handle != nullptr) {
      ::BCryptCloseAlgorithmProvider(m_handle, 0);
    }
  }
  HmacSha256Provider(const HmacSha256Provider&) = delete;
  HmacSha256Provider& operator=(const HmacSha256Provider&) = delete;

  BCRYPT_ALG_HANDLE handle() const { return m_handle; }

 private:
  BCRYPT_ALG_HANDLE m_handle = nullptr;
};

class CngCrypto final : public Crypto {
 public:
  bool RandomBytes(void* buffer, std::size_t size) override {
    PUCHAR out = static_cast<PUCHAR>(buffer);
    while (size > 0) {
      const std::size_t chunk = (std::min)(size, MaxLength);
      if (!BCRYPT_SUCCESS(::BCryptGenRandom(nullptr, out, static_cast<ULONG>(chunk),
                                            BCRYPT_USE_SYSTEM_PREFERRED_RNG))) {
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
    if (iterations == 0 || passwordSize > MaxLength || saltSize > MaxLength ||
        digestSize == 0 || digestSize > MaxLength || digest == nullptr) {
      return false;
    }
    if ((password == nullptr && passwordSize != 0) || (salt == nullptr && saltSize != 0)) {
      return false;
    }
    static HmacSha256Provider provider;
    if (provider.handle() == nullptr) {
      return false;
    }
    // CNG does not write through these pointers; its signature simply lacks the const.
    PUCHAR passwordBytes =
        passwordSize == 0 ? NoBytes : const_cast<PUCHAR>(static_cast<const UCHAR*>(password));
    PUCHAR saltBytes =
        saltSize == 0 ? NoBytes : const_cast<PUCHAR>(static_cast<const UCHAR*>(salt));
    return BCRYPT_SUCCESS(::BCryptDeriveKeyPBKDF2(
        provider.handle(), passwordBytes, static_cast<ULONG>(passwordSize), saltBytes,
        static_cast<ULONG>(saltSize), iterations, static_cast<PUCHAR>(digest),
        static_cast<ULONG>(digestSize), 0));
  }
};

}  // namespace

Crypto& SystemCrypto() {
  static CngCrypto crypto;
  return crypto;
}

}  // namespace tallyfold::platform

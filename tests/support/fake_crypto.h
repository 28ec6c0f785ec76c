// A fast, deterministic stand-in for the system's crypto, for tests where the real 600,000
// iterations would add time and nothing else. The real port is tested on its own.
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/crypto.h"

namespace tallyfold::testing {

class FakeCrypto final : public platform::Crypto {
 public:
  bool RandomBytes(void* buffer, std::size_t size) override {
    if (failRandom) return false;
    auto* bytes = static_cast<std::uint8_t*>(buffer);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(++m_counter * 131);
    return true;
  }

  bool Pbkdf2Sha256(const void* password, std::size_t passwordSize, const void* salt,
                    std::size_t saltSize, std::uint32_t iterations, void* digest,
                    std::size_t digestSize) override {
    ++derivations;
    if (failDerivation) return false;
    std::uint64_t h = 1469598103934665603ull ^ iterations;
    auto mix = [&h](const void* data, std::size_t size) {
      const auto* bytes = static_cast<const std::uint8_t*>(data);
      for (std::size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
      h = (h ^ size) * 1099511628211ull;
    };
    mix(password, passwordSize);
    mix(salt, saltSize);
    auto* out = static_cast<std::uint8_t*>(digest);
    for (std::size_t i = 0; i < digestSize; ++i) {
      h = (h ^ i) * 1099511628211ull;
      out[i] = static_cast<std::uint8_t>(h >> 56);
    }
    return true;
  }

  bool failRandom = false;
  bool failDerivation = false;
  int derivations = 0;

 private:
  std::uint32_t m_counter = 0;
};

}  // namespace tallyfold::testing

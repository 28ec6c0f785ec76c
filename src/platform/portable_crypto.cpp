// The parts of the crypto port that need no system support: a comparison whose time does not
// depend on the contents, and a wipe the optimiser may not drop.
#include <cstddef>

#include "platform/crypto.h"

namespace tallyfold::platform {

bool ConstantTimeEquals(const void* a, const void* b, std::size_t size) {
  // Every byte is read and folded in, whatever came before; the volatile accumulator keeps
  // the compiler from turning the loop into an early-exit comparison.
  const volatile unsigned char* left = static_cast<const volatile unsigned char*>(a);
  const volatile unsigned char* right = static_cast<const volatile unsigned char*>(b);
  volatile unsigned char difference = 0;
  for (std::size_t i = 0; i < size; ++i) {
    difference = static_cast<unsigned char>(difference | (left[i] ^ right[i]));
  }
  return difference == 0;
}

void WipeMemory(void* buffer, std::size_t size) {
  // Stores through a volatile pointer are observable behaviour, so they survive even when the
  // buffer is never read again (a plain memset before a free or a return may be removed).
  volatile unsigned char* bytes = static_cast<volatile unsigned char*>(buffer);
  for (std::size_t i = 0; i < size; ++i) {
    bytes[i] = 0;
  }
}

}  // namespace tallyfold::platform

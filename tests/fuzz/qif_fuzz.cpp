// Feeds arbitrary bytes to the QIF reader in both date orders, then through the plan and its
// application.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "import_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (const std::int32_t format : {0, 1}) tallyfold::fuzzing::UseStatement(tallyfold::bank::ReadQif(bytes, format));
  return 0;
}

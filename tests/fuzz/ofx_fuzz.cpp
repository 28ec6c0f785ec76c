// Feeds arbitrary bytes to the OFX reader (version 1 SGML and version 2 XML), then through
// the plan and its application.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "import_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  tallyfold::fuzzing::UseStatement(tallyfold::bank::ReadOfx(bytes));
  return 0;
}

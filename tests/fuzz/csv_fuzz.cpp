// Feeds arbitrary bytes to the CSV reader: with the headings it recognises, and again with
// columns chosen from the first bytes, as the column choice of an unknown heading does.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "import_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tallyfold;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const bank::ReadResult read = bank::ReadCsv(bytes, 0);
  fuzzing::UseStatement(read);
  if (size >= 4) {
    bank::CsvMapping mapping;
    mapping.date = data[0] % 8;
    mapping.description = data[1] % 8;
    mapping.amount = data[2] % 2 == 0 ? data[2] % 8 : -1;
    mapping.payment = data[2] % 2 == 1 ? data[2] % 8 : -1;
    mapping.deposit = data[3] % 8;
    mapping.num = data[3] % 5 - 1;
    mapping.sign = data[0] % 5 - 1;
    mapping.headerRow = data[3] % 3;
    mapping.hasHeader = data[1] % 2 == 0;
    fuzzing::UseStatement(bank::ReadCsv(bytes.substr(4), 1, &mapping));
  }
  return 0;
}

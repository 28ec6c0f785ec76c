// Feeds arbitrary bytes to the account information loader, which rewrites what it could read.
#include <cstddef>
#include <cstdint>

#include "store/account_info.h"
#include "support/memory_file_system.h"

using namespace tallyfold;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  testing::MemoryFileSystem files;
  const std::string account = "CKdata/CHECK1.CKB";
  files.files[InfoFilePath(account)].assign(data, data + size);
  AccountInfoFields fields;
  AccountInfoFile info(files, fields);
  info.LoadSaved(account);
  AccountInfoFields again;
  AccountInfoFile(files, again).LoadSaved(account);
  return 0;
}

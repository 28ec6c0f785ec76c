// Feeds arbitrary bytes to the options file loader, then uses and saves what it loaded.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "store/options.h"
#include "support/fake_crypto.h"
#include "support/memory_file_system.h"

using namespace tallyfold;

namespace {
// A fixed date keeps the run independent of the real clock, so an input that fails once can be
// replayed with the same result.
class FixedDay final : public platform::Clock {
 public:
  platform::LocalDate Today() const override { return {2024, 2, 29}; }
  std::uint32_t Milliseconds() const override { return 0; }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The file system is new for each input, so nothing saved by an earlier one can affect this run.
  testing::MemoryFileSystem files;
  const std::string path = "CKoptions/Options.dta";
  files.files[path].assign(data, data + size);
  fuzzing::SilentAlerts alerts;
  FixedDay clock;
  DateConverter dates(clock, alerts);
  testing::FakeCrypto crypto;

  OptionsFile options(files, alerts, crypto, dates);
  options.LoadOptions(path, "CKdata/");
  (void)options.MostRecentAccount();
  (void)options.VerifyPassword("password");
  (void)dates.FormatHelpText();
  options.SaveOptions("new");
  // A second object loads the same path after the save, so it starts without the first one's
  // loaded state.
  OptionsFile again(files, alerts, crypto, dates);
  again.LoadOptions(path, "CKdata/");
  return 0;
}

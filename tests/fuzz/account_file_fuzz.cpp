// Feeds arbitrary bytes to the account file loader, then runs what the register and the
// tools do with a loaded account: balances in both views, the row texts, the export lines,
// and a save.
#include <cstddef>
#include <cstdint>

#include "features/export_lines.h"
#include "fuzz_support.h"
#include "register/row_texts.h"
#include "store/account_file.h"
#include "support/memory_file_system.h"
#include "values/dates.h"

using namespace tallyfold;

namespace {
class FixedDay final : public platform::Clock {
 public:
  platform::LocalDate Today() const override { return {2024, 2, 29}; }
  std::uint32_t Milliseconds() const override { return 0; }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  testing::MemoryFileSystem files;
  const std::string path = "CKdata/CHECK1.CKB";
  files.files[path].assign(data, data + size);
  fuzzing::SilentAlerts alerts;
  FixedDay clock;
  DateConverter dates(clock, alerts);
  DataFile file(files, alerts);

  AccountState account;
  if (!LoadAccount(path, account.header, account.list, file, alerts)) return 0;
  account.accountOpen = true;
  account.currentAccountPath = path;

  for (ViewFilter view : {ViewFilter::All, ViewFilter::Current}) {
    account.list.view = view;
    ReportBalanceStatus(account.list.RecomputeBalances(), alerts);
    account.list.topIndex = account.list.PageEndIndex();
    account.list.LocateTop(account.list.topIndex);
    for (int format = 0; format < 4; ++format) {
      dates.SetDateFormat(format);
      for (const TransactionNode* n = account.list.head; n != nullptr; n = n->next) {
        (void)RowDisplayTexts(*n->record, n->balance, dates);
        (void)FormatExportLine(*n);
      }
    }
    std::string first, last;
    account.list.GetDateRange(first, last, dates);
  }
  account.list.rowNodes[0] = account.list.tail;
  SaveAccount(account, file, alerts, 0);
  return 0;
}

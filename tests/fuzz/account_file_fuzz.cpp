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
#include "values/fixed_text.h"

using namespace tallyfold;

namespace {
class FixedDay final : public platform::Clock {
 public:
  platform::LocalDate Today() const override { return {2024, 2, 29}; }
  std::uint32_t Milliseconds() const override { return 0; }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // One file system and one DataFile for the whole run, as the program keeps one DataFile: it
  // keeps its read buffer and its save buffer from input to input, where a new one would
  // allocate (and the sanitizer poison) over a megabyte for every input. Each input starts
  // from an empty file system, and a load never reads what an earlier input left in a buffer.
  static testing::MemoryFileSystem files;
  static fuzzing::SilentAlerts alerts;
  static DataFile file(files, alerts);
  files.files.clear();
  files.folders.clear();
  const std::string path = "CKdata/CHECK1.CKB";
  files.files[path].assign(data, data + size);
  FixedDay clock;
  DateConverter dates(clock, alerts);

  AccountState account;
  if (!LoadAccount(path, account.header, account.list, file, alerts)) return 0;
  account.accountOpen = true;
  account.currentAccountPath = path;

  for (ViewFilter view : {ViewFilter::All, ViewFilter::Current}) {
    account.list.view = view;
    ReportBalanceStatus(account.list.RecomputeBalances(), alerts);
    account.list.topIndex = account.list.PageEndIndex();
    account.list.LocateTop(account.list.topIndex);
    // Every row's texts and export line under this view's balances. Of a row's texts only the
    // date depends on the date format, and export lines always write the date one way: the
    // other three formats need only the date text.
    dates.SetDateFormat(0);
    for (const TransactionNode* n = account.list.head; n != nullptr; n = n->next) {
      (void)RowDisplayTexts(*n->record, n->balance, dates);
      (void)FormatExportLine(*n);
    }
    for (int format = 1; format < 4; ++format) {
      dates.SetDateFormat(format);
      for (const TransactionNode* n = account.list.head; n != nullptr; n = n->next) {
        (void)dates.FormatDateKey(FieldText(n->record->dateKey));
      }
    }
    std::string first, last;
    account.list.GetDateRange(first, last, dates);
  }
  account.list.rowNodes[0] = account.list.tail;
  SaveAccount(account, file, alerts, 0);
  return 0;
}

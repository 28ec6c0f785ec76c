// Feeds arbitrary bytes to the sidecar reader as the Imports memory, then reads every record
// as a remembered import, finds their records in a small register, and checks that what was
// read is written back to the same records. The same bytes are read as the Reconcile memory
// too: its statements, their records and a postponed reconcile, found in the same register.
// Each line of the bytes is also read as a schedule (whatever the seal says, so that the
// record reader itself is fuzzed): a schedule read is written back to the same line, and its
// occurrences over ten years from its first date come in order, each at most two days from
// its nominal date.
#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "features/reconcile.h"
#include "schedules/schedule.h"
#include "import/import_memory.h"
#include "store/record_identity.h"
#include "store/sidecar_file.h"
#include "values/fixed_text.h"

using namespace tallyfold;


namespace {

void ReadSchedules(std::string_view bytes) {
  std::size_t at = 0;
  while (at <= bytes.size()) {
    const std::size_t end = std::min(bytes.find('\n', at), bytes.size());
    const std::string line(bytes.substr(at, end - at));
    at = end + 1;
    schedules::Schedule schedule;
    if (line.size() > SidecarLineLimit || !schedules::ReadScheduleRecord(line, schedule)) continue;
    if (schedules::ScheduleRecord(schedule) != line) std::abort();
    const std::int32_t first = *schedules::DayNumberOfKey(schedule.firstDateKey);
    std::int32_t previous = INT32_MIN;
    for (const schedules::Occurrence& occurrence :
         schedules::OccurrencesBetween(schedule, first - 3, first + 3660, schedule.dealtCount)) {
      if (occurrence.day < previous || occurrence.day < occurrence.nominalDay - 2 ||
          occurrence.day > occurrence.nominalDay + 2) {
        std::abort();
      }
      previous = occurrence.day;
    }
    schedules::MarkDealtWith(schedule, schedule.dealtCount + 2);
    schedules::MarkDealtWith(schedule, schedule.dealtCount);
    schedules::Schedule again;
    if (!schedules::ReadScheduleRecord(schedules::ScheduleRecord(schedule), again)) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  ReadSchedules(bytes);
  {
    SidecarState reconcile;
    if (ParseSidecar(bytes, SidecarKind::Reconcile, reconcile.records)) {
      TransactionList list;
      TransactionRecord& rent = *list.AppendBlank()->record;
      SetFieldText(rent.dateKey, "20131202");
      SetFieldText(rent.description, "RENT");
      rent.payment = 850;
      rent.mark[0] = 'R';
      list.AppendBlank();
      const ReconcileMemory memory = ReadReconcileMemory(reconcile);
      for (const ChangedMember& changed : ChangedSinceLastStatement(memory, list)) {
        if (changed.change != MemberChange::Deleted && changed.now != list.head->record) std::abort();
      }
      ReconcileSession session(list, "20131231", 0);
      session.TickRemembered(memory.postponed.ticked);
      if (session.TickedCount() > session.RowCount()) std::abort();
    }
  }
  std::vector<std::string> records;
  if (!ParseSidecar(bytes, SidecarKind::Imports, records)) return 0;

  std::vector<RecordIdentity> identities;
  bank::RememberedImport remembered;
  for (const std::string& record : records) {
    if (bank::ReadRememberedImport(record, remembered)) identities.push_back(remembered.record);
  }
  TransactionRecord coffee{};
  SetFieldText(coffee.dateKey, "20131202");
  SetFieldText(coffee.description, "COFFEE");
  coffee.payment = 3.5;
  const std::vector<const TransactionRecord*> list = {&coffee, &coffee};
  for (const std::int64_t found : LocateRecords(identities, list)) {
    if (found < -1 || found >= static_cast<std::int64_t>(list.size())) std::abort();
  }

  std::vector<std::string> again;
  if (!ParseSidecar(SerializeSidecar(SidecarKind::Imports, records), SidecarKind::Imports, again) ||
      again != records) {
    std::abort();
  }
  return 0;
}

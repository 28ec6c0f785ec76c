/*
 * Finds the scheduled transactions due in an account, enters or skips them in its register, and
 * edits the schedules themselves. Pending gathers the open occurrences for the due list, the
 * forecast and the automatic entry. A change reads the schedules afresh from the sidecar's
 * records, alters that copy, puts it back with WriteSchedules and saves through
 * SaveScheduleChange. The sidecar must be copied before it is altered, because a failed save
 * returns to that copy. No change is made while the sidecar is unreadable.
 */
#include "schedules/schedule_book.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "ledger/transaction_list.h"
#include "store/sidecar_file.h"
#include "values/dates.h"
#include "values/fixed_text.h"
#include "values/money.h"

namespace tallyfold::schedules {
namespace {

SidecarState& Sidecar(AccountState& account) { return account.sidecars.of(SidecarKind::Schedules); }
const SidecarState& Sidecar(const AccountState& account) {
  return account.sidecars.of(SidecarKind::Schedules);
}

// Writes the schedules back: each schedule's record in place of the one read, the records
// that could not be read kept as they are.
void WriteSchedules(AccountState& account, const std::vector<Schedule>& schedules) {
  SidecarState& sidecar = Sidecar(account);
  std::vector<std::string> records;
  Schedule ignored;
  for (const std::string& record : sidecar.records) {
    // What does not read as a schedule is kept, and that includes the settings record. The kept
    // records come first and the schedules after them, in the order given.
    if (!ReadScheduleRecord(record, ignored)) records.push_back(record);
  }
  for (const Schedule& schedule : schedules) records.push_back(ScheduleRecord(schedule));
  // The order counts in this comparison. Equal records leave the changed flag as it was.
  if (records != sidecar.records) {
    sidecar.records = std::move(records);
    sidecar.changed = true;
  }
}

// Saves the account after its schedules (and perhaps its list) changed; on failure the
// sidecar's records are put back as they were (what was written stays known).
bool SaveScheduleChange(AccountState& account, DataFile& file, Alerts& alerts,
                        const SidecarState& before, const std::string& stepName) {
  account.history.LabelNextStep(stepName);
  if (SaveAccount(account, file, alerts)) return true;
  account.history.ForgetNextStepNotes();
  SidecarState& sidecar = Sidecar(account);
  SidecarState restored = before;
  // The save may have got part of the way, so what it wrote, with its stamp and path, is taken
  // from the present state and only the records from the earlier one.
  restored.written = std::move(sidecar.written);
  restored.stamp = sidecar.stamp;
  restored.path = sidecar.path;
  // Worked out anew, not copied: if the new records reached the file before the failure, the old
  // ones now differ from it and must be written again by the next save.
  restored.changed = restored.records != restored.written;
  sidecar = std::move(restored);
  return false;
}

// Gives " (1 transaction)" or " (3 transactions)", with the leading space that the step names
// need.
std::string Count(std::size_t transactions) {
  return " (" + std::to_string(transactions) +
         (transactions == 1 ? " transaction)" : " transactions)");
}

// Matches by schedule number and passes over a number no schedule has. It changes only the vector;
// WriteSchedules must follow.
void MarkAll(std::vector<Schedule>& schedules, const std::vector<DueOccurrence>& chosen) {
  for (const DueOccurrence& due : chosen) {
    for (Schedule& schedule : schedules) {
      if (schedule.number == due.scheduleNumber) MarkDealtWith(schedule, due.occurrence.index);
    }
  }
}

// The occurrences not dealt with dated up to lastDay, in date order, "+" numbered (only those
// of the schedules that enter by themselves, when asked for: they take the numbers in turn).
std::vector<DueOccurrence> Pending(const AccountState& account, std::int32_t lastDay,
                                   bool onlyThoseEnteredByThemselves = false) {
  std::vector<DueOccurrence> pending;
  if (Sidecar(account).unreadable) return pending;
  const std::vector<Schedule> schedules = ReadSchedules(account);
  for (const Schedule& schedule : schedules) {
    if (onlyThoseEnteredByThemselves && schedule.whenDue != WhenDue::EnterByItself) continue;
    for (const Occurrence& occurrence :
         OccurrencesBetween(schedule, INT32_MIN, lastDay, schedule.dealtCount)) {
      // Still needed after that start, for the ones dealt with out of turn.
      if (IsDealtWith(schedule, occurrence.index)) continue;
      DueOccurrence due;
      due.scheduleNumber = schedule.number;
      due.occurrence = occurrence;
      due.entersByItself = schedule.whenDue == WhenDue::EnterByItself;
      // With check number 0 a "+" stays a "+" for now: the numbers follow the date order over all
      // schedules, which is known only after the sort.
      due.record = OccurrenceRecord(schedule, occurrence, 0);
      pending.push_back(due);
    }
  }
  // Two occurrences of one schedule can fall on the same day once weekends are moved; the stable
  // sort keeps them in index order.
  std::stable_sort(pending.begin(), pending.end(), [](const DueOccurrence& a, const DueOccurrence& b) {
    if (a.occurrence.day != b.occurrence.day) return a.occurrence.day < b.occurrence.day;
    return a.scheduleNumber < b.scheduleNumber;
  });
  // The schedules are in number order: each occurrence finds its own by a binary search.
  int check = -1;
  for (DueOccurrence& due : pending) {
    const auto found = std::lower_bound(
        schedules.begin(), schedules.end(), due.scheduleNumber,
        [](const Schedule& schedule, std::uint32_t number) { return schedule.number < number; });
    if (found == schedules.end() || found->number != due.scheduleNumber || found->num != "+") continue;
    // The register is searched once at most, and only when a "+" turns up; -1 means not yet
    // searched.
    if (check < 0) check = HighestCheckNumber(account.list);
    // With 104 as the highest number in the register, two "+" occurrences get 105 and 106 by date.
    // At 9999, the highest that HighestCheckNumber can give, the number stays.
    check = check >= 9999 ? 9999 : check + 1;
    due.record = OccurrenceRecord(*found, due.occurrence, check);
  }
  return pending;
}

}  // namespace

// Records of another kind or that cannot be read are passed over. The order by number is a
// promise: Pending's binary search depends on it.
std::vector<Schedule> ReadSchedules(const AccountState& account) {
  std::vector<Schedule> schedules;
  for (const std::string& record : Sidecar(account).records) {
    Schedule schedule;
    if (ReadScheduleRecord(record, schedule)) schedules.push_back(std::move(schedule));
  }
  std::stable_sort(schedules.begin(), schedules.end(),
                   [](const Schedule& a, const Schedule& b) { return a.number < b.number; });
  return schedules;
}

int HighestCheckNumber(const TransactionList& list) {
  int highest = 0;
  for (const TransactionNode* node = list.head; node != nullptr; node = node->next) {
    const std::string_view num = FieldText(node->record->numText);
    // A Num of one to four digits, read digit by digit.
    if (num.empty() || num.size() > 4) continue;
    // Four characters cannot overflow the value, and what a non-digit adds to it is dropped
    // because digits has turned false.
    int value = 0;
    bool digits = true;
    for (const char c : num) {
      digits = digits && c >= '0' && c <= '9';
      value = value * 10 + (c - '0');
    }
    // "0105" counts as 105, while "0000" and "12a4" do not count. A register without check numbers
    // gives 0, so the first "+" becomes 1.
    if (digits && value >= 1) highest = std::max(highest, value);
  }
  return highest;
}

// Builds the register row of an occurrence without touching the account. A checkNumber of 0 or
// less means none is known yet.
TransactionRecord OccurrenceRecord(const Schedule& schedule, const Occurrence& occurrence,
                                   int checkNumber) {
  TransactionRecord record{};
  int year = 0, month = 0, day = 0;
  // Uses the date after the weekend rule, so the date key, the year and the day of the year agree
  // with the day the row is entered on.
  CalendarDate(occurrence.day, year, month, day);
  SetFieldText(record.dateKey, MakeDateKey(year, month, day));
  record.year = static_cast<std::uint16_t>(year);
  record.dayOfYear = static_cast<std::uint16_t>(DayOfYear(year, month, day));
  const std::string num =
      schedule.num == "+" ? (checkNumber > 0 ? std::to_string(checkNumber) : std::string("+"))
                          : schedule.num;
  SetFieldText(record.numText, num);
  // What atoi gives for the Num, as the register stores it.
  int numValue = 0;
  // Stops at the first non-digit and after nine digits, which an int can hold: "12A" gives 12 and
  // "+" gives 0.
  for (std::size_t i = 0; i < num.size() && i < 9 && num[i] >= '0' && num[i] <= '9'; ++i) {
    numValue = numValue * 10 + (num[i] - '0');
  }
  // The field has 16 bits, so a larger number is held at 65535 instead of wrapping.
  record.numValue = static_cast<std::uint16_t>(std::clamp(numValue, 0, 65535));
  SetFieldText(record.description, schedule.description);
  record.payment = static_cast<double>(schedule.paymentCents) / 100.0;
  record.deposit = static_cast<double>(schedule.depositCents) / 100.0;
  return record;
}

std::vector<DueOccurrence> DueOccurrences(const AccountState& account, std::int32_t today) {
  return Pending(account, today);
}

// Takes the schedule's next open occurrence even when its date is still to come, so it can be
// entered early.
std::optional<DueOccurrence> NextToEnter(const AccountState& account, std::uint32_t number) {
  for (const Schedule& schedule : ReadSchedules(account)) {
    if (schedule.number != number) continue;
    const std::optional<Occurrence> next = NextOccurrence(schedule);
    if (!next) return std::nullopt;
    DueOccurrence due;
    due.scheduleNumber = number;
    due.occurrence = *next;
    due.entersByItself = schedule.whenDue == WhenDue::EnterByItself;
    due.record = OccurrenceRecord(schedule, *next, HighestCheckNumber(account.list) + 1);
    return due;
  }
  return std::nullopt;
}

// Picks one occurrence by its index, in or out of turn. Gives nothing when the schedule is gone,
// has ended before that index, or has already dealt with it.
std::optional<DueOccurrence> OccurrenceToEnter(const AccountState& account, std::uint32_t number,
                                               std::uint32_t index) {
  if (Sidecar(account).unreadable) return std::nullopt;
  for (const Schedule& schedule : ReadSchedules(account)) {
    if (schedule.number != number) continue;
    const std::optional<std::int32_t> nominal = NominalDay(schedule, index);
    if (!nominal || IsDealtWith(schedule, index)) return std::nullopt;
    DueOccurrence due;
    due.scheduleNumber = number;
    due.occurrence = Occurrence{index, *nominal, AdjustForWeekend(*nominal, schedule.weekend)};
    due.entersByItself = schedule.whenDue == WhenDue::EnterByItself;
    due.record = OccurrenceRecord(schedule, due.occurrence,
                                  std::min(HighestCheckNumber(account.list) + 1, 9999));
    return due;
  }
  return std::nullopt;
}

ScheduleSettings ReadScheduleSettings(const AccountState& account) {
  ScheduleSettings settings;
  if (Sidecar(account).unreadable) return settings;
  for (const std::string& record : Sidecar(account).records) {
    // The first record that can be read wins. One that cannot leaves the defaults in place, and
    // the search goes on.
    if (ReadSettingsRecord(record, settings)) break;
  }
  return settings;
}

bool ChangeScheduleSettings(AccountState& account, DataFile& file, Alerts& alerts,
                            const ScheduleSettings& settings) {
  if (Sidecar(account).unreadable) return false;
  // Nothing is written and no step is labelled when the settings are the same, which includes
  // defaults that no record holds yet.
  if (ReadScheduleSettings(account) == settings) return true;
  const SidecarState before = Sidecar(account);
  SidecarState& sidecar = Sidecar(account);
  // Every settings record gives way to the one new record; the schedules stay as they are.
  std::vector<std::string> fields;
  // Goes by the "O" alone, so settings records with values out of bounds are removed too. An old
  // readable one left in front would win over the new record, since the first is taken.
  std::erase_if(sidecar.records, [&fields](const std::string& record) {
    return SplitSidecarFields(record, fields) && !fields.empty() && fields[0] == "O";
  });
  sidecar.records.push_back(SettingsRecord(settings));
  sidecar.changed = true;
  return SaveScheduleChange(account, file, alerts, before, "Schedule Options");
}

std::size_t EnterDueWithoutAsking(AccountState& account, DataFile& file, Alerts& alerts,
                                  std::int32_t today) {
  // An unreadable sidecar also ends here, as its settings are the defaults and those ask first.
  if (ReadScheduleSettings(account).askFirst) return 0;
  const std::vector<DueOccurrence> byThemselves = Pending(account, today, true);
  // The occurrences go in together or not at all, so the result is either the full count or 0.
  if (byThemselves.empty() || !EnterOccurrences(account, file, alerts, byThemselves)) return 0;
  return byThemselves.size();
}

std::string EnterStepName(std::size_t transactions) { return "Enter Scheduled" + Count(transactions); }
std::string SkipStepName(std::size_t transactions) { return "Skip Scheduled" + Count(transactions); }

// Works in three stages: rows into the list, marks into the schedules, then the save. A failure at
// either check takes out the rows it added, and the schedules end up as they were.
bool EnterOccurrences(AccountState& account, DataFile& file, Alerts& alerts,
                      const std::vector<DueOccurrence>& chosen) {
  if (chosen.empty() || Sidecar(account).unreadable) return false;
  // Remembered so that a failed save cannot lose the fact that the account already had changes to
  // save.
  const bool neededSaving = account.unsavedChanges;
  std::vector<const TransactionRecord*> records;
  for (const DueOccurrence& due : chosen) records.push_back(&due.record);
  // Sorted so that one pass through the register finds every place, with the cursor only moving
  // forward. The pointers lead into chosen, which must stay as it is until the rows are copied.
  std::stable_sort(records.begin(), records.end(),
                   [](const TransactionRecord* a, const TransactionRecord* b) {
                     return BelongsBefore(*a, *b);
                   });
  // Each goes after the records of its date the register holds, before the blank rows.
  TransactionList& list = account.list;
  TransactionNode* lastDated = list.tail;
  while (lastDated != nullptr && !HasDate(*lastDated->record)) lastDated = lastDated->prev;
  // The first row after the last dated one. In a register without dated rows this is the head, so
  // the new rows go in front of the blank ones.
  TransactionNode* stop = lastDated != nullptr ? lastDated->next : list.head;
  std::vector<TransactionNode*> added;
  TransactionNode* cursor = list.head;
  for (const TransactionRecord* record : records) {
    // Moves past undated rows and past those the record does not belong before, equals included.
    // With rows on the 3rd, 5th, 5th and 9th, a record of the 5th goes in before the 9th.
    while (cursor != stop && (!HasDate(*cursor->record) || !BelongsBefore(*record, *cursor->record))) {
      cursor = cursor->next;
    }
    TransactionNode* node = list.InsertBlankBeforeNode(cursor);
    *node->record = *record;
    // The record was overwritten directly through the node, so the list has to be told.
    list.RecordChanged(node);
    added.push_back(node);
  }
  // Removes exactly the rows this call added and reckons the balances again.
  const auto takeOut = [&] {
    for (TransactionNode* node : added) list.RemoveNode(node);
    list.UpdateBalances();
  };
  const BalanceStatus status = list.UpdateBalances();
  // Checked before the schedules are touched, so that here the list is all there is to put back.
  if (status != BalanceStatus::WithinLimits) {
    ReportBalanceStatus(status, alerts);
    takeOut();
    return false;
  }
  const SidecarState before = Sidecar(account);
  std::vector<Schedule> schedules = ReadSchedules(account);
  MarkAll(schedules, chosen);
  WriteSchedules(account, schedules);
  // Undo takes the transactions away as a delete would: they stay dealt with, never offered
  // again. (Skip's Undo, which has nothing else to take back, makes them due again.)
  account.history.LeaveSidecarOutOfNextStep(SidecarKind::Schedules);
  // On failure SaveScheduleChange has already restored the sidecar's records, which leaves the
  // added rows and the unsaved flag to deal with.
  if (!SaveScheduleChange(account, file, alerts, before, EnterStepName(chosen.size()))) {
    takeOut();
    account.unsavedChanges = account.unsavedChanges || neededSaving;
    return false;
  }
  return true;
}

// Uses up the occurrences just as entering does but adds no rows, so a failed save leaves only the
// sidecar to restore, and SaveScheduleChange does that.
bool SkipOccurrences(AccountState& account, DataFile& file, Alerts& alerts,
                     const std::vector<DueOccurrence>& chosen) {
  if (chosen.empty() || Sidecar(account).unreadable) return false;
  const SidecarState before = Sidecar(account);
  std::vector<Schedule> schedules = ReadSchedules(account);
  MarkAll(schedules, chosen);
  WriteSchedules(account, schedules);
  return SaveScheduleChange(account, file, alerts, before, SkipStepName(chosen.size()));
}

// Starts from the register's ending balance and counts overdue occurrences too, since they have
// yet to be entered. A negative number of days is taken as 0.
std::vector<ForecastRow> Forecast(const AccountState& account, std::int32_t today, int days) {
  std::vector<ForecastRow> rows;
  double balance = account.list.endingBalance;
  for (DueOccurrence& due : Pending(account, today + std::max(0, days))) {
    // Each row carries the balance after it: from 500.00, a deposit of 1200.00 gives 1700.00 and a
    // payment of 900.00 then gives 800.00.
    balance = money::SnapToZero(balance + due.record.deposit - due.record.payment);
    rows.push_back({std::move(due), balance});
  }
  return rows;
}

// The number the caller set is replaced. The schedule has to pass ScheduleProblem beforehand, as a
// record that fails it is not read back as a schedule.
bool AddSchedule(AccountState& account, DataFile& file, Alerts& alerts, Schedule schedule,
                 std::uint32_t* added) {
  if (Sidecar(account).unreadable) return false;
  std::vector<Schedule> schedules = ReadSchedules(account);
  std::uint32_t highest = 0;
  for (const Schedule& kept : schedules) highest = std::max(highest, kept.number);
  // One past the highest in use, so gaps are not filled: 1, 2 and 5 give 6, and an account without
  // schedules starts at 1.
  schedule.number = highest + 1;
  const SidecarState before = Sidecar(account);
  schedules.push_back(schedule);
  WriteSchedules(account, schedules);
  if (!SaveScheduleChange(account, file, alerts, before, "New Schedule")) return false;
  // Set only once the save has succeeded; a caller that does not need the number passes null.
  if (added != nullptr) *added = schedule.number;
  return true;
}

// The whole schedule is replaced, with its dealt count, last dealt date and dealtBeyond. The
// caller must carry these over from the old one, or occurrences already entered come due again.
bool ReplaceSchedule(AccountState& account, DataFile& file, Alerts& alerts,
                     const Schedule& schedule) {
  if (Sidecar(account).unreadable) return false;
  std::vector<Schedule> schedules = ReadSchedules(account);
  for (Schedule& kept : schedules) {
    // A number that no schedule has changes nothing here, and the save still goes ahead.
    if (kept.number == schedule.number) kept = schedule;
  }
  const SidecarState before = Sidecar(account);
  WriteSchedules(account, schedules);
  return SaveScheduleChange(account, file, alerts, before, "Edit Schedule");
}

// Only the schedule goes, and with it the memory of what was dealt with; transactions already
// entered stay in the register.
bool DeleteSchedule(AccountState& account, DataFile& file, Alerts& alerts, std::uint32_t number) {
  if (Sidecar(account).unreadable) return false;
  std::vector<Schedule> schedules = ReadSchedules(account);
  std::erase_if(schedules, [number](const Schedule& kept) { return kept.number == number; });
  const SidecarState before = Sidecar(account);
  WriteSchedules(account, schedules);
  return SaveScheduleChange(account, file, alerts, before, "Delete Schedule");
}

}  // namespace tallyfold::schedules

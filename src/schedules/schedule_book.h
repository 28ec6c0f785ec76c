// The open account's schedules (schedules/schedule.h) and what is done with them: the
// occurrences due and not dealt with, entering or skipping them in one save that is one Undo
// step, the balance ahead, and adding, changing and deleting schedules.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ledger/transaction_record.h"
#include "ports/alerts.h"
#include "schedules/schedule.h"
#include "store/account_file.h"
#include "store/data_file.h"

namespace tallyfold::schedules {

// The schedules the Schedules sidecar holds, by number (a record that cannot be read is left
// out here and kept in the file as it is).
std::vector<Schedule> ReadSchedules(const AccountState& account);

// One occurrence to enter: its schedule, which occurrence, and the transaction it becomes
// (its date, and for a Num of "+" the check number it would take).
struct DueOccurrence {
  std::uint32_t scheduleNumber = 0;
  Occurrence occurrence;
  TransactionRecord record{};
  bool entersByItself = false;
};

// Every occurrence dated up to today that has not been dealt with, in date order (then by
// schedule). A "+" Num takes the account's next check numbers in that order.
std::vector<DueOccurrence> DueOccurrences(const AccountState& account, std::int32_t today);

// "Enter Scheduled (3 transactions)", "Skip Scheduled (1 transaction)".
std::string EnterStepName(std::size_t transactions);
std::string SkipStepName(std::size_t transactions);

// The schedule's next occurrence not dealt with, whatever its date (Enter Now), or nothing
// when the schedule has ended.
std::optional<DueOccurrence> NextToEnter(const AccountState& account, std::uint32_t number);

// Occurrence index of schedule number, to enter now whatever its date (Enter Now on a row
// ahead), or nothing when it was dealt with or is past the schedule's end.
std::optional<DueOccurrence> OccurrenceToEnter(const AccountState& account, std::uint32_t number,
                                               std::uint32_t index);

// The account's settings for its schedules (the defaults without a settings record, or with a
// sidecar that cannot be read).
ScheduleSettings ReadScheduleSettings(const AccountState& account);
// Keeps new settings in one save named "Schedule Options" (nothing saved when they are the
// same). False when the save failed or the sidecar cannot be read (nothing changed).
bool ChangeScheduleSettings(AccountState& account, DataFile& file, Alerts& alerts,
                            const ScheduleSettings& settings);
// The due check's first part when asking first is turned off: every occurrence due by today
// of the schedules that enter by themselves is entered, in one save that is one Undo step
// ("Enter Scheduled (2 transactions)"). How many were entered (0 when asking is on, none is
// due, or the save failed).
std::size_t EnterDueWithoutAsking(AccountState& account, DataFile& file, Alerts& alerts,
                                  std::int32_t today);

// Enters the chosen occurrences (their records in register order) and marks them dealt with,
// in one save that is one Undo step. False (nothing changed) when the save failed; a save
// that met a change made outside leaves account.changedOutside set.
bool EnterOccurrences(AccountState& account, DataFile& file, Alerts& alerts,
                      const std::vector<DueOccurrence>& chosen);
// Marks them dealt with, nothing entered, in one save.
bool SkipOccurrences(AccountState& account, DataFile& file, Alerts& alerts,
                     const std::vector<DueOccurrence>& chosen);

// One row of the balance ahead: an occurrence not yet dealt with, dated up to the last day,
// and the balance after it.
struct ForecastRow {
  DueOccurrence due;
  double balance = 0.0;
};
// The occurrences not dealt with dated up to today + days (those due already included), in
// date order, with the running balance from the account's ending balance.
std::vector<ForecastRow> Forecast(const AccountState& account, std::int32_t today, int days);

// The record an occurrence becomes (a "+" Num gets checkNumber, when not 0).
TransactionRecord OccurrenceRecord(const Schedule& schedule, const Occurrence& occurrence,
                                   int checkNumber);
// The highest check number (1-9999) of the account's records, 0 for none.
int HighestCheckNumber(const TransactionList& list);

// Adds (number 0: the next free number is given), replaces or removes a schedule, in one
// save named "New Schedule", "Edit Schedule" or "Delete Schedule". False when the save failed
// (nothing changed). added receives the new schedule's number.
bool AddSchedule(AccountState& account, DataFile& file, Alerts& alerts, Schedule schedule,
                 std::uint32_t* added = nullptr);
bool ReplaceSchedule(AccountState& account, DataFile& file, Alerts& alerts,
                     const Schedule& schedule);
bool DeleteSchedule(AccountState& account, DataFile& file, Alerts& alerts, std::uint32_t number);

}  // namespace tallyfold::schedules

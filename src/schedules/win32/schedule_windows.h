// The windows of scheduled transactions: "Due transactions" (what fell due, to enter, skip or
// leave for later), the account's "Scheduled Transactions" list and the schedule editor.
#pragma once

#include <windows.h>

#include <cstdint>

#include "ports/alerts.h"
#include "store/account_file.h"
#include "store/data_file.h"
#include "values/dates.h"

namespace tallyfold::win32 {

// Edit > "&Scheduled Transactions..." (Ctrl+J), and the due check the main window posts
// itself when an account is opened and at midnight.
inline constexpr int CmdScheduledTransactions = 1440;
inline constexpr int CmdDueCheck = 1441;
// View > "Show &Scheduled Ahead": the next 30 days of schedules after the last transaction.
inline constexpr int CmdShowScheduledAhead = 1442;
inline constexpr int ScheduledAheadDays = 30;

// Control ids of the windows.
inline constexpr int IdDueHeading = 3401;
inline constexpr int IdDueList = 3402;
inline constexpr int IdDueSkip = 3403;
inline constexpr int IdDueLater = 3404;  // also Esc
inline constexpr int IdSchedulesList = 3410;
inline constexpr int IdSchedulesNew = 3411;
inline constexpr int IdSchedulesEdit = 3412;
inline constexpr int IdSchedulesDelete = 3413;
inline constexpr int IdSchedulesEnterNow = 3414;
inline constexpr int IdEditorFirstLabel = 3420;  // the labels, one per field, in field order
inline constexpr int IdEditorFirstField = 3440;  // the fields in Tab order

inline constexpr const char* DueTitle = "Due transactions";
inline constexpr const char* SchedulesTitle = "Scheduled Transactions";
inline constexpr const char* ScheduleEditorTitle = "Schedule";

struct ScheduleWindowPorts {
  HWND owner = nullptr;
  AccountState& account;
  DataFile& file;
  Alerts& alerts;
  DateConverter& dates;
  HFONT dialogFont = nullptr;
  HFONT listFont = nullptr;
};

// The due check: when occurrences are due and not dealt with, the Due window. True when the
// account changed (the register is to show it).
bool RunDueCheck(const ScheduleWindowPorts& ports, std::int32_t today);
// Edit > Scheduled Transactions. True when the account's records changed.
bool RunScheduledTransactions(const ScheduleWindowPorts& ports, std::int32_t today);

}  // namespace tallyfold::win32

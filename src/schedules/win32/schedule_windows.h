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
// View > "Show &Scheduled Ahead": the account's next days of schedules (30 unless changed) after
// the last transaction.
inline constexpr int CmdShowScheduledAhead = 1442;
// Options > "Scheduled &Transactions...": the account's settings for its schedules.
inline constexpr int CmdScheduleOptions = 1443;
// Edit > "Enter Scheduled N&ow", and the menu of a row ahead: that occurrence entered now.
inline constexpr int CmdEnterScheduledNow = 1444;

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
inline constexpr int IdOptionsAskFirst = 3460;
inline constexpr int IdOptionsDaysLabel = 3461;
inline constexpr int IdOptionsDays = 3462;
inline constexpr int IdOptionsDaysRange = 3463;

inline constexpr const char* DueTitle = "Due transactions";
inline constexpr const char* SchedulesTitle = "Scheduled Transactions";
inline constexpr const char* ScheduleEditorTitle = "Schedule";
inline constexpr const char* ScheduleOptionsTitle = "Scheduled Transactions Options";

struct ScheduleWindowPorts {
  HWND owner = nullptr;
  AccountState& account;
  DataFile& file;
  Alerts& alerts;
  DateConverter& dates;
  HFONT dialogFont = nullptr;
  HFONT listFont = nullptr;
};

// The due check: with asking first turned off, the due occurrences of the schedules that
// enter by themselves are entered (one save, one Undo step); then, when occurrences are due
// and not dealt with, the Due window. True when the account changed (the register is to show
// it).
bool RunDueCheck(const ScheduleWindowPorts& ports, std::int32_t today);
// Options > Scheduled Transactions: whether to ask first for the schedules that enter by
// themselves, and the days shown ahead. True when the settings changed.
bool RunScheduleOptions(const ScheduleWindowPorts& ports);
// Edit > Scheduled Transactions. True when the account's records changed.
bool RunScheduledTransactions(const ScheduleWindowPorts& ports, std::int32_t today);

}  // namespace tallyfold::win32

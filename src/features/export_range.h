// The All or From-To range that Print and Export share, and its checks.
#pragma once

#include <cstdint>
#include <string_view>

#include "ledger/transaction_list.h"
#include "values/dates.h"

namespace tallyfold {

inline constexpr std::int32_t RangeAll = 1000;    // the "All" radio button
inline constexpr std::int32_t RangeFromTo = 1001; // the "Range" radio button
inline constexpr std::size_t RangeDateChars = 8;

inline constexpr const char* RangeOrderMessage =
    "The \"From\" date cannot be a date that occurs later than the \"To\" date.";
inline constexpr const char* PrintRangeCaption = "Print Range";
inline constexpr const char* ExportRangeCaption = "Export Range";
inline constexpr const char* NoPrintDataInRangeMessage =
    "There is no data within this date range to print.";
inline constexpr const char* NoPrintDataMessage = "There is no data to print.";
inline constexpr const char* NoExportDataInRangeMessage =
    "There is no data within this date range to export.";
inline constexpr const char* NoExportDataMessage = "There is no data to export.";

struct ExportRange {
  std::int32_t mode = RangeAll;
  char fromText[DateKeySize] = {};
  char toText[DateKeySize] = {};
  std::int32_t fromYear = 0;
  std::int32_t fromDayOfYear = 0;
  std::int32_t toYear = 0;
  std::int32_t toDayOfYear = 0;
};

// What CheckRangeData finds.
enum RangeData : int { NoDataInRange = 0, NoData = 1, DataToOutput = 2 };

bool RangeIsOrdered(const ExportRange& range);
bool InRange(const ExportRange& range, const TransactionRecord& record);

// The blank row the register keeps at the end of the list to type a new transaction into: the
// last node when its record holds nothing at all, otherwise none. It is no transaction, so
// Print and Export leave it out, and a view that shows only it has no data.
const TransactionNode* EntryRowOf(const TransactionList& list);

// entryRow, when given, is left out as if it were not in the list.
int CheckRangeData(const ExportRange& range, const TransactionNode* head, bool hidesReconciled,
                   const TransactionNode* entryRow = nullptr);

// The range dialog's OK: both dates are read in the current format and must be in order.
// A date's field holds RangeDateChars characters: a longer text is not a date of the range
// ("12/15/2013" is not cut to 12/15/20). Returns the first problem found.
enum class RangeEntryError { None, InvalidFrom, InvalidTo, FromAfterTo };
RangeEntryError ReadRangeEntry(ExportRange& range, std::string_view fromText,
                               std::string_view toText, DateConverter& dates);

// Tells the user what is wrong with a range typed, in a message box over owner: the date that
// cannot be read, or the order of the two under caption. Shows nothing for None. Every place
// a range is typed (the Print and Export range dialogs, the Reports window) reports through it.
void ShowRangeEntryError(RangeEntryError error, const DateConverter& dates, Alerts& alerts,
                         const char* caption, AlertOwner owner);

}  // namespace tallyfold

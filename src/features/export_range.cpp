/*
 * Turns the two typed dates of a range into year and day-of-year pairs and tests transactions
 * against them. ReadRangeEntry fills the bounds that InRange compares with, so a From-To range is
 * ready for CheckRangeData only once it has returned None. Both bounds belong to the range.
 */
#include "features/export_range.h"

#include <cstring>

#include "values/fixed_text.h"

namespace tallyfold {

bool RangeIsOrdered(const ExportRange& range) {
  return range.fromYear < range.toYear ||
         (range.fromYear == range.toYear && range.fromDayOfYear <= range.toDayOfYear);
}

bool InRange(const ExportRange& range, const TransactionRecord& record) {
  // Refused first because the bounds of a default ExportRange are all 0, so a record with year 0
  // could otherwise fall inside them.
  if (record.year == 0) return false;
  const int year = record.year;
  const int day = record.dayOfYear;
  // The day counts only when the years are equal. For 2013 day 300 to 2014 day 20, a record of
  // 2014 day 5 passes: its year is above 2013, and 5 <= 20.
  const bool afterFrom =
      year > range.fromYear || (year == range.fromYear && day >= range.fromDayOfYear);
  const bool beforeTo = year < range.toYear || (year == range.toYear && day <= range.toDayOfYear);
  return afterFrom && beforeTo;
}

const TransactionNode* EntryRowOf(const TransactionList& list) {
  if (list.tail == nullptr) return nullptr;
  TransactionRecord blank;
  // memcmp below compares padding bytes too, so they are zeroed here along with the fields.
  std::memset(&blank, 0, sizeof blank);
  return std::memcmp(list.tail->record, &blank, sizeof blank) == 0 ? list.tail : nullptr;
}

int CheckRangeData(const ExportRange& range, const TransactionNode* head, bool hidesReconciled,
                   const TransactionNode* entryRow) {
  bool anyVisible = false;
  for (const TransactionNode* node = head; node != nullptr; node = node->next) {
    if (node == entryRow) continue;
    if (hidesReconciled && IsReconciled(*node->record)) continue;
    // Set before the range test, so a view whose rows all miss the range gives NoDataInRange and
    // one without rows gives NoData.
    anyVisible = true;
    if (range.mode != RangeFromTo || InRange(range, *node->record)) return DataToOutput;
  }
  return anyVisible ? NoDataInRange : NoData;
}

RangeEntryError ReadRangeEntry(ExportRange& range, std::string_view fromText,
                               std::string_view toText, DateConverter& dates) {
  // A longer text is refused rather than cut, which would read as some other date.
  if (fromText.size() > RangeDateChars) return RangeEntryError::InvalidFrom;
  SetFieldText(range.fromText, fromText);
  SetFieldText(range.toText, toText.substr(0, RangeDateChars));
  if (!dates.ParseDate(FieldText(range.fromText))) return RangeEntryError::InvalidFrom;
  // Copied out before the To date is parsed, since dates holds one result at a time.
  range.fromYear = dates.year();
  range.fromDayOfYear = dates.dayOfYear();
  if (toText.size() > RangeDateChars || !dates.ParseDate(FieldText(range.toText))) {
    return RangeEntryError::InvalidTo;
  }
  range.toYear = dates.year();
  range.toDayOfYear = dates.dayOfYear();
  if (!RangeIsOrdered(range)) return RangeEntryError::FromAfterTo;
  return RangeEntryError::None;
}

void ShowRangeEntryError(RangeEntryError error, const DateConverter& dates, Alerts& alerts,
                         const char* caption, AlertOwner owner) {
  switch (error) {
    case RangeEntryError::InvalidFrom:
      dates.ShowDateError(owner, DateErrorKind::RangeFrom);
      return;
    case RangeEntryError::InvalidTo:
      dates.ShowDateError(owner, DateErrorKind::RangeTo);
      return;
    case RangeEntryError::FromAfterTo:
      alerts.Inform(RangeOrderMessage, caption, owner);
      return;
    case RangeEntryError::None:
      return;
  }
}

}  // namespace tallyfold

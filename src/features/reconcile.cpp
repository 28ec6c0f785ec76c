/*
 * Matches an account's register against bank statements, with amounts in whole cents so that sums
 * are exact. A ReconcileSession gathers the unreconciled dated transactions and keeps running
 * totals of the ticked ones; finishing it turns the ticks into R marks and statement records in
 * the account's reconcile sidecar, while postponing stores just the ticks. ReadReconcileMemory
 * parses those records again for resuming, checking or undoing. The operations that save change
 * the data in memory first, call SaveAccount, and put everything back if it fails. A session
 * points at the list's nodes, so those nodes must outlive it.
 */
#include "features/reconcile.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unordered_map>

#include "values/dates.h"
#include "values/fixed_text.h"

namespace tallyfold {
namespace {

// The tag is a record's first field. S holds number, date key, ending cents, transaction count and
// the day it was done; M holds the statement number, the identity as reconciled, then the identity
// used to find the record. P holds the postponed date key and ending cents, and each K the
// identity of one ticked record. The writers below and ReadReconcileMemory must agree on this
// order.
constexpr const char* StatementTag = "S";
constexpr const char* MemberTag = "M";
constexpr const char* PostponedTag = "P";
constexpr const char* TickedTag = "K";

bool ReadNumber(const std::string& text, std::uint64_t& value) {
  // Eighteen digits fit both the unsigned value and the signed cents it is cast to, so neither the
  // loop nor the cast can overflow. When the result is false, value may hold part of the number
  // and must not be used.
  if (text.empty() || text.size() > 18) return false;
  value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return true;
}

bool ReadCents(const std::string& text, std::int64_t& cents) {
  // An empty field counts as zero, but a lone minus sign fails because ReadNumber refuses the
  // empty rest.
  if (text.empty()) {
    cents = 0;
    return true;
  }
  const bool negative = text[0] == '-';
  std::uint64_t magnitude = 0;
  if (!ReadNumber(negative ? text.substr(1) : text, magnitude)) return false;
  cents = negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
  return true;
}

// Tests the shape alone, eight digits, and doesn't check that the month and day exist.
bool IsDateKey(const std::string& text) {
  return text.size() == 8 && text.find_first_not_of("0123456789") == std::string::npos;
}

std::string CentsField(std::int64_t cents) { return std::to_string(cents); }

// The list's records in order, for LocateRecords.
std::vector<const TransactionRecord*> AllRecords(const TransactionList& list) {
  std::vector<const TransactionRecord*> records;
  records.reserve(list.size());
  for (const TransactionNode* node = list.head; node != nullptr; node = node->next) {
    records.push_back(node->record);
  }
  return records;
}

// Empty texts and zero amounts are left out. A payment of 1250 cents appears as " -12.50", a
// deposit as " +12.50".
std::string DescribeIdentity(const RecordIdentity& identity, const DateConverter& dates) {
  std::string text = dates.FormatDateKey(identity.dateKey);
  if (!identity.num.empty()) text += " " + identity.num;
  if (!identity.description.empty()) text += " " + identity.description;
  if (identity.paymentCents != 0) text += " -" + CentsAmountText(identity.paymentCents);
  if (identity.depositCents != 0) text += " +" + CentsAmountText(identity.depositCents);
  return text;
}

// The sidecar's records as they were, put back after a save that failed.
class SidecarSnapshot {
 public:
  // The records are copied here, so the snapshot has to be taken before the first change to the
  // sidecar.
  explicit SidecarSnapshot(SidecarState& sidecar) : m_sidecar(sidecar), m_records(sidecar.records) {}
  void Restore() {
    m_sidecar.records = m_records;
    // The flag is worked out afresh instead of being cleared: if the records already differed from
    // the written ones before the failed operation, they still need saving.
    m_sidecar.changed = m_sidecar.records != m_sidecar.written;
  }

 private:
  SidecarState& m_sidecar;
  std::vector<std::string> m_records;
};

// Removes the records with one of the given tags, limited to one statement when a number is given.
// The number is compared as text with the field after the tag.
void DropRecords(SidecarState& sidecar, const std::vector<std::string>& tags,
                 const std::string* statementNumber = nullptr) {
  std::vector<std::string> fields;
  auto dropped = [&](const std::string& record) {
    // A record that can't be split is kept, so data this code doesn't understand survives.
    if (!SplitSidecarFields(record, fields) || fields.empty()) return false;
    if (std::find(tags.begin(), tags.end(), fields[0]) == tags.end()) return false;
    return statementNumber == nullptr || (fields.size() > 1 && fields[1] == *statementNumber);
  };
  const auto end = std::remove_if(sidecar.records.begin(), sidecar.records.end(), dropped);
  if (end != sidecar.records.end()) {
    sidecar.records.erase(end, sidecar.records.end());
    sidecar.changed = true;
  }
}

// Puts the failed save's R marks back as they were and the list's balances with them.
void RestoreMarks(TransactionList& list, const std::vector<std::pair<TransactionNode*, bool>>& marks) {
  for (const auto& [node, reconciled] : marks) {
    node->record->mark[0] = reconciled ? 'R' : '\0';
    node->record->mark[1] = '\0';
    list.RecordChanged(node);
  }
  list.UpdateBalances();
}

}  // namespace

// Rounding is needed because 0.29 * 100.0 comes out just under 29, and a plain cast would give 28.
// A value that isn't finite counts as 0, since llround has no defined result for it.
std::int64_t AmountCents(double amount) {
  if (!std::isfinite(amount)) return 0;
  return static_cast<std::int64_t>(std::llround(amount * 100.0));
}

std::string CentsAmountText(std::int64_t cents) {
  const bool negative = cents < 0;
  // The sign is removed in unsigned arithmetic, because negating the lowest 64-bit value as signed
  // would overflow.
  const std::uint64_t magnitude =
      negative ? 0 - static_cast<std::uint64_t>(cents) : static_cast<std::uint64_t>(cents);
  const std::string whole = std::to_string(magnitude / 100);
  std::string text = negative ? "-" : "";
  for (std::size_t i = 0; i < whole.size(); ++i) {
    // A comma goes in wherever the digits still to come are a multiple of three: -123456789 cents
    // has the whole part 1234567 and becomes "-1,234,567.89".
    if (i > 0 && (whole.size() - i) % 3 == 0) text += ',';
    text += whole[i];
  }
  const unsigned part = static_cast<unsigned>(magnitude % 100);
  text += '.';
  text += static_cast<char>('0' + part / 10);
  text += static_cast<char>('0' + part % 10);
  return text;
}

// Rebuilds the statements, their members and any postponed session from the sidecar's records. An
// unreadable sidecar gives an empty memory, and a record with the wrong field count or a bad value
// is skipped without affecting the others.
ReconcileMemory ReadReconcileMemory(const SidecarState& sidecar) {
  ReconcileMemory memory;
  if (sidecar.unreadable) return memory;
  std::vector<std::string> fields;
  for (const std::string& record : sidecar.records) {
    if (!SplitSidecarFields(record, fields) || fields.empty()) continue;
    const std::string& tag = fields[0];
    if (tag == StatementTag && fields.size() == 6) {
      FinishedStatement statement;
      if (ReadNumber(fields[1], statement.number) && IsDateKey(fields[2]) &&
          ReadCents(fields[3], statement.endingCents) && ReadNumber(fields[4], statement.transactions) &&
          IsDateKey(fields[5])) {
        statement.dateKey = fields[2];
        statement.doneKey = fields[5];
        memory.statements.push_back(statement);
      }
    } else if (tag == MemberTag && fields.size() == 7 + RecordIdentityFields) {
      StatementMember member;
      if (ReadNumber(fields[1], member.statement) &&
          ReadCents(fields[5], member.was.paymentCents) && ReadCents(fields[6], member.was.depositCents) &&
          ReadTrailingIdentity(fields, member.now)) {
        member.was.dateKey = fields[2];
        member.was.num = fields[3];
        member.was.description = fields[4];
        // The old identity is stored without a position, so it borrows the one from the current
        // identity.
        member.was.position = member.now.position;
        memory.members.push_back(member);
      }
    } else if (tag == PostponedTag && fields.size() == 3) {
      // The cents go into a local first, so that a damaged record leaves the postponed state
      // untouched. If several valid ones exist, the last wins.
      std::int64_t cents = 0;
      if (IsDateKey(fields[1]) && ReadCents(fields[2], cents)) {
        memory.postponed.present = true;
        memory.postponed.dateKey = fields[1];
        memory.postponed.endingCents = cents;
      }
    } else if (tag == TickedTag && fields.size() == 1 + RecordIdentityFields) {
      RecordIdentity identity;
      if (ReadTrailingIdentity(fields, identity)) memory.postponed.ticked.push_back(identity);
    }
  }
  // FinishReconcile takes the last element's number as the highest, so the order in the file can't
  // be relied on.
  std::sort(memory.statements.begin(), memory.statements.end(),
            [](const FinishedStatement& a, const FinishedStatement& b) { return a.number < b.number; });
  // Ticks mean nothing without the date and balance they belong to, so they are dropped when no
  // valid postponed record was found.
  if (!memory.postponed.present) memory.postponed.ticked.clear();
  return memory;
}

std::int64_t ReconciledTotalCents(const TransactionList& list) {
  std::int64_t total = 0;
  for (const TransactionNode* node = list.head; node != nullptr; node = node->next) {
    if (IsReconciled(*node->record)) {
      // Each amount is rounded to cents before it is added, so floating-point errors don't build
      // up over a long register.
      total += AmountCents(node->record->deposit) - AmountCents(node->record->payment);
    }
  }
  return total;
}

// Looks up each member of the last statement by its current identity, then compares what is found
// with the identity it had when reconciled. The arrays run in parallel: found[i] is the record
// index for members[i], negative when there is none. Members that are still marked and unaltered
// are not reported.
std::vector<ChangedMember> ChangedSinceLastStatement(const ReconcileMemory& memory,
                                                     const TransactionList& list) {
  std::vector<ChangedMember> changed;
  const FinishedStatement* last = memory.Last();
  if (last == nullptr) return changed;
  std::vector<const StatementMember*> members;
  std::vector<RecordIdentity> identities;
  for (const StatementMember& member : memory.members) {
    if (member.statement != last->number) continue;
    members.push_back(&member);
    identities.push_back(member.now);
  }
  const std::vector<const TransactionRecord*> records = AllRecords(list);
  const std::vector<std::int64_t> found = LocateRecords(identities, records);
  for (std::size_t i = 0; i < members.size(); ++i) {
    ChangedMember item;
    item.was = members[i]->was;
    if (found[i] < 0) {
      item.change = MemberChange::Deleted;
    } else {
      item.now = records[static_cast<std::size_t>(found[i])];
      // The mark is tested before the contents, so a record that was both unmarked and edited is
      // reported as Unmarked.
      if (!IsReconciled(*item.now)) {
        item.change = MemberChange::Unmarked;
      } else if (RecordKey(*item.now) != item.was.Key()) {
        item.change = MemberChange::Edited;
      } else {
        continue;
      }
    }
    changed.push_back(item);
  }
  return changed;
}

std::string LastStatementMismatch(const ReconcileMemory& memory, std::int64_t reconciledCents,
                                  const DateConverter& dates) {
  const FinishedStatement* last = memory.Last();
  if (last == nullptr || last->endingCents == reconciledCents) return {};
  const std::int64_t gap = reconciledCents - last->endingCents;
  return "The reconciled transactions no longer add up to the last statement's ending balance of " +
         CentsAmountText(last->endingCents) + " (" + dates.FormatDateKey(last->dateKey) +
         "): they are " + CentsAmountText(gap < 0 ? -gap : gap) + (gap < 0 ? " lower." : " higher.");
}

std::string DescribeChangedMember(const ChangedMember& changed, const DateConverter& dates) {
  switch (changed.change) {
    case MemberChange::Deleted:
      return "Deleted: " + DescribeIdentity(changed.was, dates);
    case MemberChange::Unmarked:
      return "Unmarked: " + DescribeIdentity(changed.was, dates);
    case MemberChange::Edited:
      break;
  }
  // The current record is read only for Edited, because a deleted member has none. The position
  // passed is 0, since the description doesn't show it.
  return "Edited: " + DescribeIdentity(changed.was, dates) + " (now " +
         DescribeIdentity(IdentityOf(*changed.now, 0), dates) + ")";
}

// Sorts the list into three groups: reconciled records add to the opening balance, undated ones
// are left out, and the rest become candidates. The position counts skipped nodes too, so it is
// the place in the whole list rather than among the candidates.
ReconcileSession::ReconcileSession(TransactionList& list, std::string statementDateKey,
                                   std::int64_t endingCents)
    : m_dateKey(std::move(statementDateKey)), m_endingCents(endingCents) {
  std::uint64_t position = 0;
  for (TransactionNode* node = list.head; node != nullptr; node = node->next, ++position) {
    const TransactionRecord& record = *node->record;
    if (IsReconciled(record)) {
      m_openingCents += AmountCents(record.deposit) - AmountCents(record.payment);
      continue;
    }
    if (!HasDate(record)) continue;
    ReconcileCandidate candidate;
    candidate.node = node;
    candidate.position = position;
    candidate.paymentCents = AmountCents(record.payment);
    candidate.depositCents = AmountCents(record.deposit);
    // Date keys are year, month, day, so comparing text compares dates: "20240201" is later than
    // "20240131". The member is used because the parameter has been moved from.
    candidate.later = FieldText(record.dateKey) > std::string_view(m_dateKey);
    m_candidates.push_back(candidate);
  }
  // The ticks must be sized before ShowLater runs, since hiding a candidate looks up its tick.
  m_ticked.assign(m_candidates.size(), 0);
  ShowLater(false);
}

// Rebuilds m_rows, which maps a visible row to a candidate index. Row numbers held from before the
// call may then mean other transactions.
void ReconcileSession::ShowLater(bool show) {
  m_showLater = show;
  m_rows.clear();
  for (std::size_t i = 0; i < m_candidates.size(); ++i) {
    if (show || !m_candidates[i].later) {
      m_rows.push_back(i);
    } else {
      SetCandidate(i, false);  // what is not shown is not ticked
    }
  }
}

void ReconcileSession::SetCandidate(std::size_t index, bool ticked) {
  // Leaving early when nothing changes keeps the totals right: ticking the same row twice must not
  // add its amount twice.
  if ((m_ticked[index] != 0) == ticked) return;
  m_ticked[index] = ticked ? 1 : 0;
  const ReconcileCandidate& c = m_candidates[index];
  const int sign = ticked ? 1 : -1;
  // Zero amounts are not counted, and a record with both a payment and a deposit counts on both
  // sides.
  if (c.paymentCents != 0) {
    // Adding the largest size_t wraps around and so subtracts one: a count of 3 becomes 2.
    m_tickedPayments += ticked ? 1 : static_cast<std::size_t>(-1);
    m_tickedPaymentCents += sign * c.paymentCents;
  }
  if (c.depositCents != 0) {
    m_tickedDeposits += ticked ? 1 : static_cast<std::size_t>(-1);
    m_tickedDepositCents += sign * c.depositCents;
  }
}

void ReconcileSession::Toggle(std::size_t row) { SetTicked(row, !IsTicked(row)); }

void ReconcileSession::SetTicked(std::size_t row, bool ticked) {
  // A row outside the visible ones is ignored.
  if (row < m_rows.size()) SetCandidate(m_rows[row], ticked);
}

void ReconcileSession::TickAllShown() {
  for (const std::size_t index : m_rows) SetCandidate(index, true);
}

// Finds the first visible row, starting at from itself, whose payment or deposit in cents begins
// with the typed digits. "125" matches both 12.50 (1250) and 125.00 (12500). Returns -1 when
// nothing matches or nothing was typed.
std::int64_t ReconcileSession::FindAmount(const std::string& digits, std::size_t from) const {
  if (digits.empty()) return -1;
  auto starts = [&digits](std::int64_t cents) {
    if (cents == 0) return false;
    const std::string text = std::to_string(cents < 0 ? -cents : cents);
    return text.compare(0, digits.size(), digits) == 0;
  };
  for (std::size_t row = from; row < m_rows.size(); ++row) {
    const ReconcileCandidate& c = m_candidates[m_rows[row]];
    if (starts(c.paymentCents) || starts(c.depositCents)) return static_cast<std::int64_t>(row);
  }
  return -1;
}

std::size_t ReconcileSession::TickedCount() const {
  return static_cast<std::size_t>(std::count(m_ticked.begin(), m_ticked.end(), 1));
}

// The pointers lead into the session's own candidates, so they must not be kept longer than the
// session. They come in list order.
std::vector<const ReconcileCandidate*> ReconcileSession::Ticked() const {
  std::vector<const ReconcileCandidate*> ticked;
  for (std::size_t i = 0; i < m_candidates.size(); ++i) {
    if (m_ticked[i] != 0) ticked.push_back(&m_candidates[i]);
  }
  return ticked;
}

void ReconcileSession::TickRemembered(const std::vector<RecordIdentity>& ticked) {
  std::vector<const TransactionRecord*> records;
  std::vector<std::uint64_t> positions;
  records.reserve(m_candidates.size());
  positions.reserve(m_candidates.size());
  for (const ReconcileCandidate& c : m_candidates) {
    records.push_back(c.node->record);
    positions.push_back(c.position);
  }
  // The positions are passed along because the candidates are a subset of the list, so an index
  // here is not the position that was remembered. The results index m_candidates directly.
  const std::vector<std::int64_t> found = LocateRecords(ticked, records, &positions);
  bool later = false;
  for (const std::int64_t index : found) {
    if (index >= 0) later = later || m_candidates[static_cast<std::size_t>(index)].later;
  }
  // The later rows are brought into view before any tick is set, keeping the rule that a hidden
  // candidate is never ticked.
  if (later && !m_showLater) ShowLater(true);
  for (const std::int64_t index : found) {
    // A remembered transaction that can't be found is passed over.
    if (index >= 0) SetCandidate(static_cast<std::size_t>(index), true);
  }
}

namespace {

// Gives "No payments ticked" for none, "1 payment ticked, total 12.50" for one, and groups larger
// counts as in "1,234 payments".
std::string TickedText(std::size_t count, std::int64_t cents, const char* one, const char* many) {
  if (count == 0) return "No " + std::string(many) + " ticked";
  const std::string digits = std::to_string(count);
  std::string number;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) number += ',';
    number += digits[i];
  }
  return number + " " + (count == 1 ? one : many) + " ticked, total " + CentsAmountText(cents);
}

}  // namespace

std::string TickedPaymentsText(std::size_t count, std::int64_t cents) {
  return TickedText(count, cents, "payment", "payments");
}

std::string TickedDepositsText(std::size_t count, std::int64_t cents) {
  return TickedText(count, cents, "deposit", "deposits");
}

std::string AdjustmentQuestion(const ReconcileSession& session, const DateConverter& dates) {
  const std::int64_t difference = session.DifferenceCents();
  // The amount is shown without its sign; FinishReconcile uses the sign to choose between a
  // deposit and a payment.
  const std::string amount = CentsAmountText(difference < 0 ? -difference : difference);
  return "The statement and the cleared balance differ by " + amount + ". Add a transaction of " +
         amount + " dated " + dates.FormatDateKey(session.statementDateKey()) +
         " with the description \"" + ReconcileAdjustmentDescription + "\", marked R?";
}

std::string ReconcileStepName(std::size_t transactions) {
  return "Reconcile (" + std::to_string(transactions) +
         (transactions == 1 ? " transaction)" : " transactions)");
}

// Marks the ticked transactions, adds the adjustment if one is needed and allowed, records the
// statement and saves. The outcome's saved flag is set only after SaveAccount succeeds; the
// earlier returns leave it unset and the list as it was.
ReconcileOutcome FinishReconcile(AccountState& account, ReconcileSession& session, bool addAdjustment,
                                 const std::string& todayKey, DataFile& file, Alerts& alerts) {
  ReconcileOutcome outcome;
  TransactionList& list = account.list;
  std::vector<TransactionNode*> marked;
  for (const ReconcileCandidate* c : session.Ticked()) marked.push_back(c->node);

  TransactionNode* adjustment = nullptr;
  const std::int64_t difference = session.DifferenceCents();
  // The statement must balance, by the ticks or by the adjustment.
  if (difference != 0 && !addAdjustment) return outcome;
  // A positive difference becomes a deposit and a negative one a payment, both stored as positive
  // amounts: -1250 cents gives a payment of 12.50. Year and day of year are derived from the
  // statement's date key so that the record's date fields agree.
  if (difference != 0) {
    TransactionRecord record{};
    const std::string& key = session.statementDateKey();
    SetFieldText(record.dateKey, key);
    const int year = std::atoi(key.substr(0, 4).c_str());
    record.year = static_cast<std::uint16_t>(year);
    record.dayOfYear = static_cast<std::uint16_t>(
        DayOfYear(year, std::atoi(key.substr(4, 2).c_str()), std::atoi(key.substr(6, 2).c_str())));
    SetFieldText(record.description, ReconcileAdjustmentDescription);
    (difference > 0 ? record.deposit : record.payment) =
        static_cast<double>(difference > 0 ? difference : -difference) / 100.0;
    // After the records of its date: the last dated record it does not belong before.
    TransactionNode* before = list.head;
    // The walk also stops at the first undated record, so the adjustment isn't placed behind one.
    while (before != nullptr && HasDate(*before->record) && !BelongsBefore(record, *before->record)) {
      before = before->next;
    }
    adjustment = list.InsertBlankBeforeNode(before);
    *adjustment->record = record;
    list.RecordChanged(adjustment);
    marked.push_back(adjustment);
  }
  // Reached with nothing to mark when the balance already agrees and no row is ticked; no
  // statement is recorded then.
  if (marked.empty()) return outcome;

  std::vector<std::pair<TransactionNode*, bool>> marksBefore;
  for (TransactionNode* node : marked) {
    // Candidates were unreconciled when the session was built, so false is their former state. The
    // adjustment is left out because undoing removes its node altogether.
    if (node != adjustment) marksBefore.emplace_back(node, false);
    node->record->mark[0] = 'R';
    node->record->mark[1] = '\0';
    list.RecordChanged(node);
  }
  const BalanceStatus status = list.UpdateBalances();
  // The balances are updated once more at the end, because removing the adjustment changes them
  // after RestoreMarks has already recalculated.
  auto undoInList = [&] {
    RestoreMarks(list, marksBefore);
    if (adjustment != nullptr) list.RemoveNode(adjustment);
    list.UpdateBalances();
  };
  // The limits are checked before the sidecar is touched, so just the list has to be undone here.
  if (status != BalanceStatus::WithinLimits) {
    ReportBalanceStatus(status, alerts);
    undoInList();
    return outcome;
  }

  SidecarState& sidecar = account.sidecars.of(SidecarKind::Reconcile);
  SidecarSnapshot snapshot(sidecar);
  // With an unreadable sidecar the marks are still saved, but no statement is recorded and the
  // sidecar's records stay as they are.
  if (!sidecar.unreadable) {
    const ReconcileMemory memory = ReadReconcileMemory(sidecar);
    // Numbers start at 1 and go one above the highest, so 1 to 4 are followed by 5. Undoing a
    // statement frees its number, which is why UndoLastReconcile drops the member records along
    // with it.
    const std::uint64_t number = memory.statements.empty() ? 1 : memory.statements.back().number + 1;
    // A finished reconcile replaces any postponed one.
    DropRecords(sidecar, {PostponedTag, TickedTag});
    const std::string numberText = std::to_string(number);
    sidecar.records.push_back(JoinSidecarFields({StatementTag, numberText, session.statementDateKey(),
                                                 CentsField(session.endingCents()),
                                                 std::to_string(marked.size()), todayKey}));
    std::unordered_map<const TransactionNode*, bool> wanted;
    for (const TransactionNode* node : marked) wanted[node] = true;
    std::uint64_t position = 0;
    // The list is walked rather than the marked nodes because each member needs its current
    // position. An inserted adjustment shifts the nodes after it, so the positions held in the
    // session may be out of date.
    for (const TransactionNode* node = list.head; node != nullptr; node = node->next, ++position) {
      if (wanted.find(node) == wanted.end()) continue;
      const RecordIdentity identity = IdentityOf(*node->record, position);
      // The same identity is written twice, first as it was reconciled and then, with its
      // position, as the one for finding the record later. At this moment both agree.
      std::vector<std::string> fields = {MemberTag,
                                         numberText,
                                         identity.dateKey,
                                         identity.num,
                                         identity.description,
                                         CentsField(identity.paymentCents),
                                         CentsField(identity.depositCents)};
      AppendIdentityFields(identity, fields);
      sidecar.records.push_back(JoinSidecarFields(fields));
    }
    sidecar.changed = true;
  }
  account.history.LabelNextStep(ReconcileStepName(marked.size()));
  // A failed save has two things to put back: the sidecar's records and the list's marks with the
  // adjustment.
  if (!SaveAccount(account, file, alerts)) {
    snapshot.Restore();
    undoInList();
    return outcome;
  }
  outcome.saved = true;
  outcome.transactions = marked.size();
  return outcome;
}

// Stores the statement's date, its ending balance and the ticks, replacing an earlier postponed
// session. No R mark is set, so a failed save needs just the sidecar restored. An unreadable
// sidecar gives false without trying to save.
bool FinishReconcileLater(AccountState& account, const ReconcileSession& session, DataFile& file,
                          Alerts& alerts) {
  SidecarState& sidecar = account.sidecars.of(SidecarKind::Reconcile);
  if (sidecar.unreadable) return false;
  SidecarSnapshot snapshot(sidecar);
  DropRecords(sidecar, {PostponedTag, TickedTag});
  sidecar.records.push_back(
      JoinSidecarFields({PostponedTag, session.statementDateKey(), CentsField(session.endingCents())}));
  for (const ReconcileCandidate* c : session.Ticked()) {
    std::vector<std::string> fields = {TickedTag};
    AppendIdentityFields(IdentityOf(*c->node->record, c->position), fields);
    sidecar.records.push_back(JoinSidecarFields(fields));
  }
  sidecar.changed = true;
  account.history.LabelNextStep("Finish Reconcile Later");
  if (!SaveAccount(account, file, alerts)) {
    snapshot.Restore();
    return false;
  }
  return true;
}

bool ForgetPostponedReconcile(AccountState& account, DataFile& file, Alerts& alerts) {
  SidecarState& sidecar = account.sidecars.of(SidecarKind::Reconcile);
  // Having nothing to forget counts as success, and no save is made.
  if (sidecar.unreadable || !ReadReconcileMemory(sidecar).postponed.present) return true;
  SidecarSnapshot snapshot(sidecar);
  DropRecords(sidecar, {PostponedTag, TickedTag});
  account.history.LabelNextStep("Cancel Reconcile");
  if (!SaveAccount(account, file, alerts)) {
    snapshot.Restore();
    return false;
  }
  return true;
}

// Takes the R marks off the last statement's members and drops its records. Members that can't be
// found are listed in the outcome but don't stop the rest.
ReconcileOutcome UndoLastReconcile(AccountState& account, DataFile& file, Alerts& alerts) {
  ReconcileOutcome outcome;
  SidecarState& sidecar = account.sidecars.of(SidecarKind::Reconcile);
  const ReconcileMemory memory = ReadReconcileMemory(sidecar);
  // This pointer leads into memory, which therefore has to stay alive and unchanged until the
  // number has been used below.
  const FinishedStatement* last = memory.Last();
  if (sidecar.unreadable || last == nullptr) return outcome;
  std::vector<RecordIdentity> identities;
  for (const StatementMember& member : memory.members) {
    if (member.statement == last->number) identities.push_back(member.now);
  }
  std::vector<TransactionNode*> nodes;
  std::vector<const TransactionRecord*> records;
  for (TransactionNode* node = account.list.head; node != nullptr; node = node->next) {
    // The two vectors are filled side by side, so an index found among the records also picks the
    // node.
    nodes.push_back(node);
    records.push_back(node->record);
  }
  const std::vector<std::int64_t> found = LocateRecords(identities, records);
  std::vector<std::pair<TransactionNode*, bool>> marksBefore;
  for (std::size_t i = 0; i < identities.size(); ++i) {
    if (found[i] < 0) {
      outcome.notFound.push_back(identities[i]);
      continue;
    }
    TransactionNode* node = nodes[static_cast<std::size_t>(found[i])];
    // A member the user has already unmarked is neither counted nor remembered, so a failed save
    // doesn't give it an R it no longer had.
    if (!IsReconciled(*node->record)) continue;
    marksBefore.emplace_back(node, true);
    node->record->mark[0] = '\0';
    account.list.RecordChanged(node);
  }
  const BalanceStatus status = account.list.UpdateBalances();
  if (status != BalanceStatus::WithinLimits) {
    ReportBalanceStatus(status, alerts);
    RestoreMarks(account.list, marksBefore);
    // The list of missing members is emptied on failure, since nothing was undone that it could
    // describe.
    outcome.notFound.clear();
    return outcome;
  }
  SidecarSnapshot snapshot(sidecar);
  const std::string numberText = std::to_string(last->number);
  // The tags and the number together limit the removal to the last statement; older statements and
  // a postponed session stay.
  DropRecords(sidecar, {StatementTag, MemberTag}, &numberText);
  account.history.LabelNextStep("Unreconcile (" + std::to_string(marksBefore.size()) +
                                (marksBefore.size() == 1 ? " transaction)" : " transactions)"));
  if (!SaveAccount(account, file, alerts)) {
    snapshot.Restore();
    RestoreMarks(account.list, marksBefore);
    outcome.notFound.clear();
    return outcome;
  }
  outcome.saved = true;
  // Counts the marks actually taken off, which can be fewer than the statement's own transaction
  // count.
  outcome.transactions = marksBefore.size();
  return outcome;
}

std::string UndoLastReconcileQuestion(const FinishedStatement& statement, const DateConverter& dates) {
  // The count is the one stored when the statement was finished, so it may differ from the number
  // reported after the undo.
  return "Undo the reconcile of the statement of " + dates.FormatDateKey(statement.dateKey) + " (" +
         std::to_string(statement.transactions) +
         (statement.transactions == 1 ? " transaction" : " transactions") +
         ")? Their R marks are taken off.";
}

std::string UndoLastReconcileMessage(const ReconcileOutcome& outcome, const DateConverter& dates) {
  std::string text = "The R marks of " + std::to_string(outcome.transactions) +
                     (outcome.transactions == 1 ? " transaction was" : " transactions were") +
                     " taken off.";
  if (!outcome.notFound.empty()) {
    text += "\nThese could not be found:";
    for (const RecordIdentity& identity : outcome.notFound) text += "\n" + DescribeIdentity(identity, dates);
  }
  return text;
}

}  // namespace tallyfold

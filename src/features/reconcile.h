// Reconcile: ticking a bank statement's transactions off against the register, with the
// difference live, finished (the ticked records get their R mark in one save) or postponed,
// and a history of the statements reconciled, so a reconcile can be taken back days later.
//
// What it keeps lives in the account's Reconcile sidecar (store/sidecar_file.h), one sidecar
// record per line:
//
//   S <statement> <date key> <ending cents> <transactions> <done date key>
//       a finished statement; <statement> numbers them from 1, the last is the highest
//   M <statement> <date key> <num> <description> <payment cents> <deposit cents> @ <identity>
//       a record that statement marked R: the record as it was then, and the record it is
//   P <date key> <ending cents>
//       a reconcile finished later: its statement date and ending balance
//   K @ <identity>
//       a record ticked in that reconcile
//
// Amounts are whole cents, so the cleared balance and the difference never drift.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ledger/transaction_list.h"
#include "ports/alerts.h"
#include "store/account_file.h"
#include "store/data_file.h"
#include "store/record_identity.h"
#include "store/sidecar_file.h"

namespace tallyfold {

class DateConverter;

inline constexpr const char* ReconcileCaption = "Reconcile";
inline constexpr const char* NoAccountToReconcileMessage = "There is no open account to reconcile.";
inline constexpr const char* ReconcileAdjustmentDescription = "Reconcile adjustment";

std::int64_t AmountCents(double amount);
// "1,234.56", "-25.00": two decimals and thousands separators.
std::string CentsAmountText(std::int64_t cents);

struct FinishedStatement {
  std::uint64_t number = 0;
  std::string dateKey;
  std::int64_t endingCents = 0;
  std::uint64_t transactions = 0;
  std::string doneKey;  // the day it was finished
};

// A record a finished statement marked R: as it was then, and where it is now.
struct StatementMember {
  std::uint64_t statement = 0;
  RecordIdentity was;  // position unused
  RecordIdentity now;
};

struct PostponedReconcile {
  bool present = false;
  std::string dateKey;
  std::int64_t endingCents = 0;
  std::vector<RecordIdentity> ticked;
};

// What the sidecar holds, read tolerantly (a record that cannot be read is passed over).
struct ReconcileMemory {
  std::vector<FinishedStatement> statements;  // oldest first
  std::vector<StatementMember> members;       // of every statement
  PostponedReconcile postponed;

  const FinishedStatement* Last() const { return statements.empty() ? nullptr : &statements.back(); }
};
ReconcileMemory ReadReconcileMemory(const SidecarState& sidecar);

// The total of the R-marked records (the opening-balance record included): the register's
// opening balance, in cents.
std::int64_t ReconciledTotalCents(const TransactionList& list);

// What became of a record the last statement marked R.
enum class MemberChange { Edited, Deleted, Unmarked };
struct ChangedMember {
  MemberChange change = MemberChange::Edited;
  RecordIdentity was;
  const TransactionRecord* now = nullptr;  // none for a deleted record
};
// The last statement's records that were edited, deleted or unmarked since, in the order
// the statement had them.
std::vector<ChangedMember> ChangedSinceLastStatement(const ReconcileMemory& memory,
                                                     const TransactionList& list);
// When a statement was reconciled before and the reconciled total is no longer its ending
// balance: "The reconciled transactions no longer add up to the last statement's ending
// balance of 1,234.56 (07/31/26): they are 25.00 lower."; otherwise empty.
std::string LastStatementMismatch(const ReconcileMemory& memory, std::int64_t reconciledCents,
                                  const DateConverter& dates);
// One line of the changed-since list: "Edited: 07/02/26 101 Rent 500.00 (now 07/02/26 101
// Rent 550.00)", "Deleted: ...", "Unmarked: ...".
std::string DescribeChangedMember(const ChangedMember& changed, const DateConverter& dates);

struct ReconcileCandidate {
  TransactionNode* node = nullptr;
  std::uint64_t position = 0;  // index in the list
  std::int64_t paymentCents = 0;
  std::int64_t depositCents = 0;
  bool later = false;  // dated after the statement date
};

// The window's state: the statement, the unreconciled records and which are ticked.
class ReconcileSession {
 public:
  ReconcileSession(TransactionList& list, std::string statementDateKey, std::int64_t endingCents);

  const std::string& statementDateKey() const { return m_dateKey; }
  std::int64_t endingCents() const { return m_endingCents; }
  std::int64_t openingCents() const { return m_openingCents; }

  // The rows shown: the candidates dated on or before the statement date, or all of them.
  void ShowLater(bool show);
  bool showingLater() const { return m_showLater; }
  std::size_t RowCount() const { return m_rows.size(); }
  const ReconcileCandidate& Row(std::size_t row) const { return m_candidates[m_rows[row]]; }
  bool IsTicked(std::size_t row) const { return m_ticked[m_rows[row]] != 0; }
  void Toggle(std::size_t row);
  void SetTicked(std::size_t row, bool ticked);
  void TickAllShown();
  // The first row at or after from whose payment or deposit, as digits without the point
  // (3.50 is "350"), begins with these digits; -1 when none.
  std::int64_t FindAmount(const std::string& digits, std::size_t from = 0) const;

  std::size_t tickedPayments() const { return m_tickedPayments; }
  std::size_t tickedDeposits() const { return m_tickedDeposits; }
  std::int64_t tickedPaymentCents() const { return m_tickedPaymentCents; }
  std::int64_t tickedDepositCents() const { return m_tickedDepositCents; }
  std::size_t TickedCount() const;
  // Opening balance + ticked deposits - ticked payments.
  std::int64_t ClearedCents() const { return m_openingCents + m_tickedDepositCents - m_tickedPaymentCents; }
  // The statement's ending balance - the cleared balance.
  std::int64_t DifferenceCents() const { return m_endingCents - ClearedCents(); }

  // The ticked candidates (shown or not), in register order.
  std::vector<const ReconcileCandidate*> Ticked() const;
  // Ticks again the records a postponed reconcile ticked (those still unreconciled).
  void TickRemembered(const std::vector<RecordIdentity>& ticked);

 private:
  void SetCandidate(std::size_t index, bool ticked);
  std::string m_dateKey;
  std::int64_t m_endingCents = 0;
  std::int64_t m_openingCents = 0;
  bool m_showLater = false;
  std::vector<ReconcileCandidate> m_candidates;
  std::vector<std::size_t> m_rows;  // indices into m_candidates
  std::vector<char> m_ticked;       // per candidate
  std::size_t m_tickedPayments = 0;
  std::size_t m_tickedDeposits = 0;
  std::int64_t m_tickedPaymentCents = 0;
  std::int64_t m_tickedDepositCents = 0;
};

// What the ticks come to, under the list: the payments and the deposits each on a line of its
// own, worded so that a count never runs into its total: "4 payments ticked, total 620.85",
// "1 deposit ticked, total 1,250.00", and "No payments ticked" when none is.
std::string TickedPaymentsText(std::size_t count, std::int64_t cents);
std::string TickedDepositsText(std::size_t count, std::int64_t cents);

// "The statement and the cleared balance differ by 3.50. Add a transaction of 3.50 dated
// 07/31/26 with the description "Reconcile adjustment", marked R?"
std::string AdjustmentQuestion(const ReconcileSession& session, const DateConverter& dates);
// "Reconcile (12 transactions)": the name of Finish's undo step.
std::string ReconcileStepName(std::size_t transactions);

struct ReconcileOutcome {
  bool saved = false;
  std::size_t transactions = 0;  // marked R (or, for Undo Last Reconcile, unmarked)
  std::vector<RecordIdentity> notFound;  // Undo Last Reconcile: records it could not find
};

// Marks the ticked records R, with an adjustment record for the difference when asked (with a
// difference and no adjustment it changes nothing), adds the statement to the history and forgets a postponed reconcile: one
// save, one undo step. On a failed save nothing has changed.
ReconcileOutcome FinishReconcile(AccountState& account, ReconcileSession& session, bool addAdjustment,
                                 const std::string& todayKey, DataFile& file, Alerts& alerts);
// Keeps the statement and the ticks for the next Reconcile; the account file is untouched.
bool FinishReconcileLater(AccountState& account, const ReconcileSession& session, DataFile& file,
                          Alerts& alerts);
// Forgets a postponed reconcile (Cancel); true when there was none or it is forgotten.
bool ForgetPostponedReconcile(AccountState& account, DataFile& file, Alerts& alerts);
// Takes the R marks of the last finished statement's records off and drops the statement
// from the history: one save, one undo step.
ReconcileOutcome UndoLastReconcile(AccountState& account, DataFile& file, Alerts& alerts);
// "Undo the reconcile of the statement of 07/31/26 (6 transactions)? Their R marks are taken off."
std::string UndoLastReconcileQuestion(const FinishedStatement& statement, const DateConverter& dates);
// After Undo Last Reconcile: "The R marks of 6 transactions were taken off." and, when some
// could not be found, "These could not be found: ..." one a line.
std::string UndoLastReconcileMessage(const ReconcileOutcome& outcome, const DateConverter& dates);

}  // namespace tallyfold

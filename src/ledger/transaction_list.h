// The ledger of the open account: its records in register order, the window of 19 register
// rows onto them, and the running, opening and ending balances under the current view.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <memory_resource>
#include <memory>
#include <string>
#include <vector>

#include "ledger/transaction_record.h"
#include "ports/alerts.h"

namespace tallyfold {

class DateConverter;
struct BalanceBlock;

struct TransactionNode {
  TransactionRecord* record = nullptr;  // owned by the list
  // Running balance under the current view: every node's after RecomputeBalances, a shown
  // node's after TransactionList::BalanceOf.
  double balance = 0.0;
  TransactionNode* next = nullptr;
  TransactionNode* prev = nullptr;
  BalanceBlock* block = nullptr;  // the run of consecutive nodes it belongs to
};

// Current hides reconciled records and folds them into the opening balance.
enum class ViewFilter { Current, All };

enum class BalanceStatus { WithinLimits = 0, OpeningTooLarge = 1, EndingTooLarge = 2 };

inline constexpr int GridRows = 19;
inline constexpr const char* BalanceErrorCaption = "Data Entry Error";
inline constexpr const char* OpeningTooLargeMessage =
    "The opening balance will be too large to display correctly. This transaction with this "
    "amount cannot be reconciled (R).";
inline constexpr const char* EndingTooLargeMessage =
    "The ending balance will be too large to display correctly.";

class TransactionList {
 public:
  TransactionList();
  ~TransactionList();
  TransactionList(const TransactionList&) = delete;
  TransactionList& operator=(const TransactionList&) = delete;

  TransactionNode* head = nullptr;
  TransactionNode* tail = nullptr;
  TransactionNode* topNode = nullptr;
  int topIndex = 0;
  std::array<TransactionNode*, GridRows> rowNodes{};
  int viewCount = 0;
  double openingBalance = 0.0;
  double endingBalance = 0.0;
  ViewFilter view = ViewFilter::Current;

  TransactionNode* AppendBlank();
  // Appends count blank records at once, their records side by side in memory (a load);
  // returns the first new node, or none for a count of 0.
  TransactionNode* AppendBlankRun(std::size_t count);
  void ClearList();
  // Every balance from a walk of every record, each node's written: after changes the list
  // was not told of (a load, records written in place).
  BalanceStatus RecomputeBalances();
  // The balances after the changes the list knows of: its own insertions, removals and
  // moves, and the records passed to RecordChanged (and edited, when given). Only the runs
  // of records from the first change on are summed again, from packed amounts; nothing at
  // all when nothing changed. Node balances are written as BalanceOf asks for them.
  BalanceStatus UpdateBalances(TransactionNode* edited = nullptr);
  // The node's record may have been written in place: its amount or mark is read again.
  void RecordChanged(TransactionNode* node);
  // Records were written in place that the list cannot name: the next update sums them all.
  void BalancesOutOfDate() { m_blocksStale = true; }
  // The node's running balance under the current view, up to date (see UpdateBalances).
  double BalanceOf(TransactionNode& node);
  void LocateTop(int index);
  // The shown records nearest a list position: the last one before it and the first one at
  // or after it, each with its view index and its position (-1 view index for none). Found
  // through the blocks, not by walking the list.
  struct ShownNear {
    std::int64_t before = -1;
    std::uint64_t beforeAt = 0;
    std::int64_t after = -1;
    std::uint64_t afterAt = 0;
  };
  ShownNear ShownRecordsNear(std::uint64_t position);
  void ReorderEditedRecord(int row);
  TransactionNode* InsertBlankBefore(int row);
  void DeleteRowRecord(int row);
  void RemoveTail();
  // Links a new blank record in before next (at the tail when next is none).
  TransactionNode* InsertBlankBeforeNode(TransactionNode* next);
  // Unlinks and frees one node; no row entry or top pointer keeps it.
  void RemoveNode(TransactionNode* node);
  // The first and last date keys of the view, for the range dialogs; today's twice when the
  // view has no dated record.
  void GetDateRange(std::string& first, std::string& last, const DateConverter& dates);
  int PageEndIndex() const { return viewCount >= GridRows - 1 ? viewCount - (GridRows - 1) : 0; }

  bool IsVisible(const TransactionNode& node) const {
    return view == ViewFilter::All || !IsReconciled(*node.record);
  }
  bool IsEmpty() const { return head == nullptr; }
  std::size_t size() const { return m_size; }

 private:
  TransactionNode* NewNode();
  void FreeNode(TransactionNode* node);
  void Unlink(TransactionNode* node);
  TransactionNode* RowNode(int row) const;
  void ForgetNode(TransactionNode* node);

  // The runs of consecutive nodes that keep the packed amounts, the view counts and the
  // balances entering each run, so that neither a page nor a change walks the whole list.
  void RebuildBlocks();
  void JoinBlock(TransactionNode* node);
  void LeaveBlock(TransactionNode* node);
  void RefreshBlock(BalanceBlock& block);
  void SplitBlock(BalanceBlock& block);
  void EraseBlock(BalanceBlock& block);
  void MarkChangedFrom(std::size_t blockIndex);
  void SumBlocksFrom(std::size_t blockIndex);
  void WriteBlockBalances(BalanceBlock& block);
  BalanceStatus TakeBalanceTotals();
  void LocateTopByWalk(int index);
  std::vector<std::unique_ptr<BalanceBlock>> m_blocks;
  bool m_blocksStale = true;         // nodes exist that no block holds: rebuild first
  std::size_t m_changedFrom = 0;     // the first block whose sums are out of date
  bool m_sumsCurrent = false;
  bool m_sumsEverDone = false;
  double m_summedOpening = 0.0;
  double m_summedCurrentEnd = 0.0;
  double m_summedAllEnd = 0.0;

  // Nodes and records come from one pool, a loaded file's in two arrays: a household list is
  // small, but decades of history load without a million separate heap blocks. Removed nodes
  // keep their record and wait on a free list for the next insertion.
  std::pmr::unsynchronized_pool_resource m_pool;
  TransactionNode* m_free = nullptr;
  std::size_t m_size = 0;
};

// Register order for dated records: true when first belongs strictly before second (by date,
// then numbered records by number before unnumbered ones).
bool BelongsBefore(const TransactionRecord& first, const TransactionRecord& second);

// Shows the message for a balance beyond the display limits; closeFindDialog, when given,
// runs first so the message is not hidden behind a modeless dialog.
void ReportBalanceStatus(BalanceStatus status, Alerts& alerts,
                         const std::function<void()>& closeFindDialog = {});

}  // namespace tallyfold

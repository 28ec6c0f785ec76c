#include "ledger/transaction_list.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

#include "values/dates.h"
#include "values/fixed_text.h"
#include "values/money.h"

namespace tallyfold {
namespace {

bool IsBeyondDisplay(double balance) {
  return balance > money::MaxDisplayBalance || balance < -money::MaxDisplayBalance;
}

double RecordNet(const TransactionRecord& record) { return record.deposit - record.payment; }

// Mirror of BelongsBefore with the roles swapped: on one date an unnumbered record goes after
// number 101, and 102 goes after 101. Equal keys give false in both tests, so ties stay where they
// are.
bool BelongsAfter(const TransactionRecord& moving, const TransactionRecord& other) {
  if (moving.year != other.year) return moving.year > other.year;
  if (moving.dayOfYear != other.dayOfYear) return moving.dayOfYear > other.dayOfYear;
  return other.numValue != 0 && (moving.numValue == 0 || moving.numValue > other.numValue);
}

// A run of consecutive nodes: at most MaxBlockRecords (a larger run splits in two), as many
// as BlockRecords after a rebuild. Its amounts are packed here in list order, so the sums
// after a change read a few bytes per record rather than each node and its record.
constexpr std::size_t BlockRecords = 1024;
constexpr std::size_t MaxBlockRecords = 2 * BlockRecords;
constexpr int NoViewWritten = -1;

}  // namespace

struct BalanceBlock {
  TransactionNode* first = nullptr;
  std::size_t count = 0;
  std::size_t index = 0;  // its place in the list's blocks
  std::vector<double> nets;              // deposit - payment of each record
  std::vector<std::uint8_t> reconciled;  // 1 for a reconciled record
  std::size_t reconciledCount = 0;
  // The three running totals as they stand before the block's first record: the reconciled
  // records' (the opening balance), the Current view's (from the opening balance) and the
  // All view's.
  double reconciledIn = 0.0;
  double currentIn = 0.0;
  double allIn = 0.0;
  // Whether one of the block's values of each total is beyond the display.
  bool reconciledBeyond = false;
  bool currentBeyond = false;
  bool allBeyond = false;
  int writtenView = NoViewWritten;  // the view whose balances its nodes hold
};

// Register order: by date, then numbered records by number, then unnumbered ones.
bool BelongsBefore(const TransactionRecord& moving, const TransactionRecord& other) {
  if (moving.year != other.year) return moving.year < other.year;
  if (moving.dayOfYear != other.dayOfYear) return moving.dayOfYear < other.dayOfYear;
  return moving.numValue != 0 && (other.numValue == 0 || moving.numValue < other.numValue);
}

TransactionList::TransactionList() = default;

TransactionList::~TransactionList() = default;  // the pool frees every node and record

TransactionNode* TransactionList::NewNode() {
  TransactionNode* node = m_free;
  if (node != nullptr) {
    m_free = node->next;
  } else {
    void* recordMemory = m_pool.allocate(sizeof(TransactionRecord), alignof(TransactionRecord));
    node = new (m_pool.allocate(sizeof(TransactionNode), alignof(TransactionNode)))
        TransactionNode{};
    node->record = static_cast<TransactionRecord*>(recordMemory);
  }
  std::memset(node->record, 0, sizeof(TransactionRecord));
  node->balance = 0.0;
  node->next = node->prev = nullptr;
  node->block = nullptr;
  ++m_size;
  return node;
}

void TransactionList::FreeNode(TransactionNode* node) {
  node->block = nullptr;
  node->prev = nullptr;
  node->next = m_free;
  m_free = node;
  --m_size;
}

TransactionNode* TransactionList::AppendBlankRun(std::size_t count) {
  if (count == 0) return nullptr;
  auto* records = static_cast<TransactionRecord*>(
      m_pool.allocate(count * sizeof(TransactionRecord), alignof(TransactionRecord)));
  auto* nodes = static_cast<TransactionNode*>(
      m_pool.allocate(count * sizeof(TransactionNode), alignof(TransactionNode)));
  std::memset(static_cast<void*>(records), 0, count * sizeof(TransactionRecord));
  for (std::size_t i = 0; i < count; ++i) {
    TransactionNode* node = new (&nodes[i]) TransactionNode{};
    node->record = &records[i];
    node->prev = i == 0 ? tail : &nodes[i - 1];
    node->next = i + 1 < count ? &nodes[i + 1] : nullptr;
  }
  if (tail != nullptr) {
    tail->next = &nodes[0];
  } else {
    head = &nodes[0];
    topNode = &nodes[0];
  }
  tail = &nodes[count - 1];
  m_size += count;
  m_blocksStale = true;  // their records are still to be read
  return &nodes[0];
}

TransactionNode* TransactionList::AppendBlank() {
  TransactionNode* node = NewNode();
  node->prev = tail;
  if (tail != nullptr) {
    tail->next = node;
  } else {
    head = node;
    topNode = node;
  }
  tail = node;
  JoinBlock(node);
  return node;
}

void TransactionList::ClearList() {
  m_pool.release();
  m_free = nullptr;
  m_size = 0;
  head = tail = topNode = nullptr;
  topIndex = 0;
  rowNodes.fill(nullptr);
  viewCount = 0;
  openingBalance = endingBalance = 0.0;
  m_blocks.clear();
  m_blocksStale = true;
}

BalanceStatus TransactionList::RecomputeBalances() {
  RebuildBlocks();
  SumBlocksFrom(0);
  for (auto& block : m_blocks) WriteBlockBalances(*block);
  return TakeBalanceTotals();
}

BalanceStatus TransactionList::UpdateBalances(TransactionNode* edited) {
  if (m_blocksStale) return RecomputeBalances();
  if (edited != nullptr) RecordChanged(edited);
  if (!m_sumsCurrent) SumBlocksFrom(m_changedFrom);
  return TakeBalanceTotals();
}

double TransactionList::BalanceOf(TransactionNode& node) {
  if (m_blocksStale || node.block == nullptr) {
    RecomputeBalances();
    return node.balance;
  }
  if (!m_sumsCurrent) SumBlocksFrom(m_changedFrom);
  if (node.block->writtenView != static_cast<int>(view)) WriteBlockBalances(*node.block);
  return node.balance;
}

void TransactionList::RecordChanged(TransactionNode* node) {
  if (m_blocksStale || node == nullptr || node->block == nullptr) return;
  BalanceBlock& block = *node->block;
  std::size_t offset = 0;
  for (const TransactionNode* n = block.first; n != node; n = n->next) ++offset;
  const double net = RecordNet(*node->record);
  const std::uint8_t reconciled = IsReconciled(*node->record) ? 1 : 0;
  double& keptNet = block.nets[offset];
  std::uint8_t& keptReconciled = block.reconciled[offset];
  // Bit for bit: -0.0 and 0.0 may give different sums in a chain that starts at nothing.
  if (std::memcmp(&keptNet, &net, sizeof net) == 0 && keptReconciled == reconciled) return;
  keptNet = net;
  if (keptReconciled != reconciled) {
    block.reconciledCount += reconciled ? 1 : static_cast<std::size_t>(-1);
    keptReconciled = reconciled;
  }
  MarkChangedFrom(block.index);
}

void TransactionList::MarkChangedFrom(std::size_t blockIndex) {
  m_changedFrom = m_sumsCurrent ? blockIndex : std::min(m_changedFrom, blockIndex);
  m_sumsCurrent = false;
}

void TransactionList::RebuildBlocks() {
  m_blocks.clear();
  TransactionNode* node = head;
  while (node != nullptr) {
    auto block = std::make_unique<BalanceBlock>();
    block->first = node;
    block->index = m_blocks.size();
    block->nets.reserve(BlockRecords);
    block->reconciled.reserve(BlockRecords);
    for (; node != nullptr && block->count < BlockRecords; node = node->next) {
      node->block = block.get();
      ++block->count;
    }
    RefreshBlock(*block);
    m_blocks.push_back(std::move(block));
  }
  m_blocksStale = false;
  m_sumsCurrent = false;
  m_changedFrom = 0;
}

void TransactionList::RefreshBlock(BalanceBlock& block) {
  block.nets.resize(block.count);
  block.reconciled.resize(block.count);
  block.reconciledCount = 0;
  const TransactionNode* node = block.first;
  for (std::size_t i = 0; i < block.count; ++i, node = node->next) {
    block.nets[i] = RecordNet(*node->record);
    block.reconciled[i] = IsReconciled(*node->record) ? 1 : 0;
    block.reconciledCount += block.reconciled[i];
  }
}

// After node was linked in: it joins the block of a neighbour (a new first record of the
// block after it, or the last of the block before it).
void TransactionList::JoinBlock(TransactionNode* node) {
  if (m_blocksStale) return;
  BalanceBlock* block = nullptr;
  if (node->next != nullptr && node->next->block != nullptr) {
    block = node->next->block;
    if (block->first == node->next) block->first = node;
  } else if (node->prev != nullptr && node->prev->block != nullptr) {
    block = node->prev->block;
  } else if (m_blocks.empty()) {
    m_blocks.push_back(std::make_unique<BalanceBlock>());
    block = m_blocks.back().get();
    block->first = node;
  } else {
    m_blocksStale = true;  // not expected: a neighbour outside every block
    return;
  }
  node->block = block;
  ++block->count;
  RefreshBlock(*block);
  MarkChangedFrom(block->index);
  if (block->count > MaxBlockRecords) SplitBlock(*block);
}

// After node was unlinked (its own links still name its old neighbours).
void TransactionList::LeaveBlock(TransactionNode* node) {
  if (m_blocksStale || node->block == nullptr) return;
  BalanceBlock& block = *node->block;
  node->block = nullptr;
  --block.count;
  if (block.first == node) block.first = block.count > 0 ? node->next : nullptr;
  if (block.count == 0) {
    EraseBlock(block);
    return;
  }
  RefreshBlock(block);
  MarkChangedFrom(block.index);
}

void TransactionList::SplitBlock(BalanceBlock& block) {
  auto second = std::make_unique<BalanceBlock>();
  const std::size_t kept = block.count / 2;
  TransactionNode* node = block.first;
  for (std::size_t i = 0; i < kept; ++i) node = node->next;
  second->first = node;
  second->count = block.count - kept;
  for (std::size_t i = 0; i < second->count; ++i, node = node->next) node->block = second.get();
  block.count = kept;
  RefreshBlock(block);
  RefreshBlock(*second);
  const std::size_t at = block.index + 1;
  m_blocks.insert(m_blocks.begin() + static_cast<std::ptrdiff_t>(at), std::move(second));
  for (std::size_t i = at; i < m_blocks.size(); ++i) m_blocks[i]->index = i;
  MarkChangedFrom(block.index);
}

void TransactionList::EraseBlock(BalanceBlock& block) {
  const std::size_t at = block.index;
  // The sums restart at the block before, whose entering totals still hold.
  MarkChangedFrom(at > 0 ? at - 1 : 0);
  m_blocks.erase(m_blocks.begin() + static_cast<std::ptrdiff_t>(at));
  for (std::size_t i = at; i < m_blocks.size(); ++i) m_blocks[i]->index = i;
}

// The running totals from the block on, in the order and with the rounding of the plain
// walk, so that every value is the one the walk gives. The Current view's total starts at the
// opening balance: when that moved, it is summed again from the first block.
void TransactionList::SumBlocksFrom(std::size_t from) {
  const double previousOpening = m_summedOpening;
  const bool openingKnown = m_sumsEverDone;
  double reconciledTotal = 0.0;
  double allTotal = 0.0;
  if (from < m_blocks.size() && from > 0) {
    reconciledTotal = m_blocks[from]->reconciledIn;
    allTotal = m_blocks[from]->allIn;
  }
  for (std::size_t b = from; b < m_blocks.size(); ++b) {
    BalanceBlock& block = *m_blocks[b];
    block.reconciledIn = reconciledTotal;
    block.allIn = allTotal;
    block.reconciledBeyond = block.allBeyond = false;
    block.writtenView = NoViewWritten;
    for (std::size_t i = 0; i < block.count; ++i) {
      const double net = block.nets[i];
      if (block.reconciled[i] != 0) {
        reconciledTotal = money::SnapToZero(net + reconciledTotal);
        block.reconciledBeyond |= IsBeyondDisplay(reconciledTotal);
      }
      allTotal = money::SnapToZero(net + allTotal);
      block.allBeyond |= IsBeyondDisplay(allTotal);
    }
  }
  // From past the last block nothing changed: the totals stand.
  if (from < m_blocks.size() || m_blocks.empty()) {
    m_summedOpening = reconciledTotal;
    m_summedAllEnd = allTotal;
  }

  std::size_t currentFrom = from;
  if (!openingKnown || m_summedOpening != previousOpening) currentFrom = 0;
  double currentTotal = m_summedOpening;
  if (currentFrom > 0 && currentFrom < m_blocks.size()) {
    currentTotal = m_blocks[currentFrom]->currentIn;
  }
  if (currentFrom < from) {
    for (std::size_t b = 0; b < from && b < m_blocks.size(); ++b) {
      if (m_blocks[b]->writtenView == static_cast<int>(ViewFilter::Current)) {
        m_blocks[b]->writtenView = NoViewWritten;
      }
    }
  }
  for (std::size_t b = currentFrom; b < m_blocks.size(); ++b) {
    BalanceBlock& block = *m_blocks[b];
    block.currentIn = currentTotal;
    block.currentBeyond = false;
    for (std::size_t i = 0; i < block.count; ++i) {
      if (block.reconciled[i] != 0) continue;
      currentTotal = money::SnapToZero(block.nets[i] + currentTotal);
      block.currentBeyond |= IsBeyondDisplay(currentTotal);
    }
  }
  if (currentFrom < m_blocks.size() || m_blocks.empty()) m_summedCurrentEnd = currentTotal;
  m_sumsEverDone = true;
  m_sumsCurrent = true;
}

void TransactionList::WriteBlockBalances(BalanceBlock& block) {
  TransactionNode* node = block.first;
  if (view == ViewFilter::All) {
    double running = block.allIn;
    for (std::size_t i = 0; i < block.count; ++i, node = node->next) {
      node->balance = running = money::SnapToZero(block.nets[i] + running);
    }
  } else {
    double reconciledTotal = block.reconciledIn;
    double currentTotal = block.currentIn;
    for (std::size_t i = 0; i < block.count; ++i, node = node->next) {
      double& total = block.reconciled[i] != 0 ? reconciledTotal : currentTotal;
      node->balance = total = money::SnapToZero(block.nets[i] + total);
    }
  }
  block.writtenView = static_cast<int>(view);
}

BalanceStatus TransactionList::TakeBalanceTotals() {
  BalanceStatus status = BalanceStatus::WithinLimits;
  std::size_t unreconciled = 0;
  bool openingBeyond = false;
  bool viewBeyond = false;
  for (const auto& block : m_blocks) {
    unreconciled += block->count - block->reconciledCount;
    openingBeyond |= block->reconciledBeyond;
    viewBeyond |= view == ViewFilter::All ? block->allBeyond : block->currentBeyond;
  }
  if (openingBeyond) status = BalanceStatus::OpeningTooLarge;
  if (viewBeyond) status = BalanceStatus::EndingTooLarge;
  openingBalance = m_summedOpening;
  if (view == ViewFilter::All) {
    viewCount = static_cast<int>(m_size);
    endingBalance = m_summedAllEnd;
  } else {
    viewCount = static_cast<int>(unreconciled);
    endingBalance = m_summedCurrentEnd;
  }
  return status;
}


void TransactionList::LocateTop(int index) {
  if (m_blocksStale || head == nullptr) return LocateTopByWalk(index);
  index = std::max(index, 0);
  if (view == ViewFilter::All) {
    if (static_cast<std::size_t>(index) >= m_size) {
      topNode = tail;
      return;
    }
    std::size_t left = static_cast<std::size_t>(index);
    for (const auto& block : m_blocks) {
      if (left < block->count) {
        TransactionNode* node = block->first;
        for (; left > 0; --left) node = node->next;
        topNode = node;
        return;
      }
      left -= block->count;
    }
    topNode = tail;
    return;
  }
  // Current: the index-th unreconciled record; the last one past the end of the view, the
  // tail when every record is reconciled.
  std::size_t unreconciled = 0;
  for (const auto& block : m_blocks) unreconciled += block->count - block->reconciledCount;
  if (unreconciled == 0) {
    topNode = tail;
    return;
  }
  std::size_t left = std::min(static_cast<std::size_t>(index), unreconciled - 1);
  for (const auto& block : m_blocks) {
    const std::size_t shown = block->count - block->reconciledCount;
    if (left < shown) {
      TransactionNode* node = block->first;
      for (std::size_t i = 0;; ++i, node = node->next) {
        if (block->reconciled[i] != 0) continue;
        if (left == 0) break;
        --left;
      }
      topNode = node;
      return;
    }
    left -= shown;
  }
  topNode = tail;
}

TransactionList::ShownNear TransactionList::ShownRecordsNear(std::uint64_t position) {
  ShownNear near;
  if (m_blocksStale) {
    std::int64_t viewIndex = 0;
    std::uint64_t at = 0;
    for (const TransactionNode* node = head; node != nullptr; node = node->next, ++at) {
      if (!IsVisible(*node)) continue;
      if (at < position) {
        near.before = viewIndex, near.beforeAt = at;
      } else {
        near.after = viewIndex, near.afterAt = at;
        break;
      }
      ++viewIndex;
    }
    return near;
  }
  const bool all = view == ViewFilter::All;
  std::int64_t viewBase = 0;
  std::uint64_t positionBase = 0;
  // The last block wholly before the position that shows a record: its last shown one is the
  // one before, unless the position's own block shows one before it.
  const BalanceBlock* lastShowing = nullptr;
  std::int64_t lastShowingBase = 0;
  std::uint64_t lastShowingAt = 0;
  for (const auto& block : m_blocks) {
    const std::size_t shown = all ? block->count : block->count - block->reconciledCount;
    if (positionBase + block->count <= position) {
      if (shown > 0) lastShowing = block.get(), lastShowingBase = viewBase, lastShowingAt = positionBase;
    } else if (shown > 0) {
      std::int64_t viewIndex = viewBase;
      for (std::size_t i = 0; i < block->count && near.after < 0; ++i) {
        if (!all && block->reconciled[i] != 0) continue;
        const std::uint64_t at = positionBase + i;
        if (at < position) {
          near.before = viewIndex, near.beforeAt = at;
        } else {
          near.after = viewIndex, near.afterAt = at;
        }
        ++viewIndex;
      }
      if (near.after >= 0) break;
    }
    viewBase += static_cast<std::int64_t>(shown);
    positionBase += block->count;
  }
  if (near.before < 0 && lastShowing != nullptr) {
    std::int64_t viewIndex = lastShowingBase;
    for (std::size_t i = 0; i < lastShowing->count; ++i) {
      if (!all && lastShowing->reconciled[i] != 0) continue;
      near.before = viewIndex++, near.beforeAt = lastShowingAt + i;
    }
  }
  return near;
}

void TransactionList::LocateTopByWalk(int index) {
  if (head == nullptr) {
    topNode = nullptr;
    return;
  }
  TransactionNode* node = head;
  if (view == ViewFilter::All) {
    for (int i = 0; i < index && node->next != nullptr; ++i) node = node->next;
    topNode = node;
    return;
  }
  // Current: the index-th unreconciled record. When every record is reconciled this stops on
  // the tail, and past the end of the view it keeps the last unreconciled record.
  while (IsReconciled(*node->record) && node->next != nullptr) node = node->next;
  for (int i = 0; i < index; ++i) {
    TransactionNode* candidate = node->next;
    while (candidate != nullptr && IsReconciled(*candidate->record)) candidate = candidate->next;
    if (candidate == nullptr) break;
    node = candidate;
  }
  topNode = node;
}

TransactionNode* TransactionList::RowNode(int row) const {
  if (row < 0 || row >= GridRows) return nullptr;
  return rowNodes[static_cast<std::size_t>(row)];
}

void TransactionList::ReorderEditedRecord(int row) {
  TransactionNode* start = RowNode(row);
  if (start == nullptr || !HasDate(*start->record)) return;

  bool moved = false;
  TransactionNode* first = start;  // the nodes whose records moved, first to last
  TransactionNode* last = start;
  for (TransactionNode* n = start; n->prev != nullptr; n = n->prev) {
    if (!BelongsBefore(*n->record, *n->prev->record)) break;
    std::swap(n->record, n->prev->record);
    first = n->prev;
    moved = true;
  }
  // Downward from the row's node again; after an upward move it holds the former predecessor,
  // which is already in place.
  for (TransactionNode* n = start; n->next != nullptr; n = n->next) {
    if (!BelongsAfter(*n->record, *n->next->record)) break;
    std::swap(n->record, n->next->record);
    last = n->next;
    moved = true;
  }
  if (!moved) return;
  if (!m_blocksStale && first->block != nullptr && last->block != nullptr) {
    for (std::size_t b = first->block->index; b <= last->block->index; ++b) {
      RefreshBlock(*m_blocks[b]);
    }
    MarkChangedFrom(first->block->index);
  }
  LocateTop(topIndex);
}

TransactionNode* TransactionList::InsertBlankBefore(int row) {
  TransactionNode* r = RowNode(row);
  if (r == nullptr) return nullptr;
  TransactionNode* x = InsertBlankBeforeNode(r);
  // The blank takes the first row's place, so the window must start on it; rowNodes still names
  // the old nodes.
  if (row == 0) topNode = x;
  return x;
}

void TransactionList::Unlink(TransactionNode* node) {
  if (node->prev != nullptr) {
    node->prev->next = node->next;
  } else {
    head = node->next;
  }
  if (node->next != nullptr) {
    node->next->prev = node->prev;
  } else {
    tail = node->prev;
  }
}

// No row entry and no top pointer may be left pointing at a freed node.
void TransactionList::ForgetNode(TransactionNode* node) {
  for (auto& entry : rowNodes) {
    if (entry == node) entry = nullptr;
  }
  if (topNode == node) topNode = node->next != nullptr ? node->next : node->prev;
}

void TransactionList::DeleteRowRecord(int row) { RemoveNode(RowNode(row)); }

TransactionNode* TransactionList::InsertBlankBeforeNode(TransactionNode* next) {
  if (next == nullptr) return AppendBlank();
  TransactionNode* x = NewNode();
  x->prev = next->prev;
  x->next = next;
  if (next->prev != nullptr) {
    next->prev->next = x;
  } else {
    head = x;
  }
  next->prev = x;
  JoinBlock(x);
  return x;
}

void TransactionList::RemoveNode(TransactionNode* node) {
  if (node == nullptr) return;
  ForgetNode(node);
  Unlink(node);
  LeaveBlock(node);
  FreeNode(node);
}

void TransactionList::RemoveTail() { RemoveNode(tail); }

void TransactionList::GetDateRange(std::string& first, std::string& last,
                                   const DateConverter& dates) {
  first.clear();
  last.clear();
  if (view == ViewFilter::All) {
    // Nothing dated (no account, or only the blank row): today's date twice, as in the
    // Current view, so the dialog's OK tells there is no data rather than a date error.
    if (head == nullptr || !HasDate(*head->record)) {
      first = last = dates.TodayKey();
      return;
    }
    first = FieldText(head->record->dateKey);
    TransactionNode* node = head;
    while (node->next != nullptr && HasDate(*node->next->record)) node = node->next;
    last = FieldText(node->record->dateKey);
    return;
  }
  TransactionNode* node = head;
  while (node != nullptr && IsReconciled(*node->record)) node = node->next;
  if (node == nullptr || !HasDate(*node->record)) {
    first = last = dates.TodayKey();
    return;
  }
  first = FieldText(node->record->dateKey);
  for (; node != nullptr; node = node->next) {
    if (!IsReconciled(*node->record) && HasDate(*node->record)) {
      last = FieldText(node->record->dateKey);
    }
  }
}

void ReportBalanceStatus(BalanceStatus status, Alerts& alerts,
                         const std::function<void()>& closeFindDialog) {
  if (status == BalanceStatus::WithinLimits) return;
  if (closeFindDialog) closeFindDialog();
  alerts.Inform(status == BalanceStatus::OpeningTooLarge ? OpeningTooLargeMessage
                                                          : EndingTooLargeMessage,
                BalanceErrorCaption);
}

}  // namespace tallyfold

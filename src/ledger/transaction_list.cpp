#include "ledger/transaction_list.h"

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

bool BelongsAfter(const TransactionRecord& moving, const TransactionRecord& other) {
  if (moving.year != other.year) return moving.year > other.year;
  if (moving.dayOfYear != other.dayOfYear) return moving.dayOfYear > other.dayOfYear;
  return other.numValue != 0 && (moving.numValue == 0 || moving.numValue > other.numValue);
}

}  // namespace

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
  ++m_size;
  return node;
}

void TransactionList::FreeNode(TransactionNode* node) {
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
}

BalanceStatus TransactionList::RecomputeBalances() {
  BalanceStatus status = BalanceStatus::WithinLimits;

  double total = 0.0;
  for (TransactionNode* node = head; node != nullptr; node = node->next) {
    if (!IsReconciled(*node->record)) continue;
    node->balance = money::SnapToZero(RecordNet(*node->record) + total);
    if (IsBeyondDisplay(node->balance)) status = BalanceStatus::OpeningTooLarge;
    total = node->balance;
  }
  openingBalance = total;

  viewCount = 0;
  if (view == ViewFilter::Current) {
    endingBalance = openingBalance;
    for (TransactionNode* node = head; node != nullptr; node = node->next) {
      if (IsReconciled(*node->record)) continue;
      node->balance = money::SnapToZero(RecordNet(*node->record) + endingBalance);
      ++viewCount;
      if (IsBeyondDisplay(node->balance)) status = BalanceStatus::EndingTooLarge;
      endingBalance = node->balance;
    }
  } else {
    double running = 0.0;
    for (TransactionNode* node = head; node != nullptr; node = node->next) {
      // The first record starts the running balance on its own (it is normally the
      // opening-balance record), so no opening total is added.
      node->balance = money::SnapToZero(RecordNet(*node->record) + running);
      ++viewCount;
      if (IsBeyondDisplay(node->balance)) status = BalanceStatus::EndingTooLarge;
      running = node->balance;
    }
    endingBalance = running;
  }
  return status;
}

void TransactionList::LocateTop(int index) {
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
  for (TransactionNode* n = start; n->prev != nullptr; n = n->prev) {
    if (!BelongsBefore(*n->record, *n->prev->record)) break;
    std::swap(n->record, n->prev->record);
    moved = true;
  }
  // Downward from the row's node again; after an upward move it holds the former predecessor,
  // which is already in place.
  for (TransactionNode* n = start; n->next != nullptr; n = n->next) {
    if (!BelongsAfter(*n->record, *n->next->record)) break;
    std::swap(n->record, n->next->record);
    moved = true;
  }
  if (moved) LocateTop(topIndex);
}

TransactionNode* TransactionList::InsertBlankBefore(int row) {
  TransactionNode* r = RowNode(row);
  if (r == nullptr) return nullptr;
  TransactionNode* x = InsertBlankBeforeNode(r);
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
  return x;
}

void TransactionList::RemoveNode(TransactionNode* node) {
  if (node == nullptr) return;
  ForgetNode(node);
  Unlink(node);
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

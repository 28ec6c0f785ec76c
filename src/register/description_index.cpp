/*
 * Keeps a history of transaction descriptions, ignoring case, that completes a typed prefix to the
 * most recent match and looks up its amounts, and counts the check numbers in use. m_sorted orders
 * the entry ids by folded text, and m_tree finds the most recent id in a range of those positions.
 * The first query builds everything from the source list; until then reported changes are ignored.
 * Afterwards Add, Remove, Change and Replace adjust single entries, and the list is scanned again
 * only when the record an entry shows may have left.
 */
#include "register/description_index.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#include "ledger/transaction_list.h"
#include "values/fixed_text.h"

namespace tallyfold {
namespace {

constexpr std::uint32_t NoEntry = std::numeric_limits<std::uint32_t>::max();
constexpr std::string_view OpeningBalanceText = "OPENING BALANCE";

// Case is folded for the 26 letters only: the stored texts are single bytes in no particular
// code page, and a fold must not depend on the system's locale.
unsigned char Fold(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte + ('a' - 'A')) : byte;
}

// Orders by folded bytes, then by length, so a prefix comes before the longer texts it begins:
// "Gas" is before "GAS BILL". The binary searches depend on this order.
int CompareFolded(std::string_view a, std::string_view b) {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    const unsigned char x = Fold(a[i]);
    const unsigned char y = Fold(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

bool StartsWithFolded(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (Fold(text[i]) != Fold(prefix[i])) return false;
  }
  return true;
}

// The first eight folded bytes as one number that sorts as they do.
std::uint64_t FoldedHead(std::string_view text) {
  std::uint64_t head = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    // The first byte ends up highest and missing bytes are zero: "Ab" gives 0x6162000000000000,
    // below the head of "abc".
    head = (head << 8) | (i < text.size() ? Fold(text[i]) : 0u);
  }
  return head;
}

// The day takes the low nine bits, enough for 366, so a later year outranks any day of an earlier
// one: year 2024, day 60 gives 2024 * 512 + 60 = 1036348.
std::uint64_t DateOrder(const TransactionRecord& record) {
  return (static_cast<std::uint64_t>(record.year) << 9) | record.dayOfYear;
}

// The date fills the upper half and the sequence the lower, so the sequence decides only between
// records of the same date.
std::uint64_t Recency(const TransactionRecord& record, std::uint64_t sequence) {
  return (DateOrder(record) << 32) | (sequence & 0xFFFFFFFFu);
}

// Compares the stored bits, so a NaN amount matches itself and 0.0 differs from -0.0.
bool SameBits(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

std::string_view Description(const TransactionRecord& record) {
  return FieldText(record.description);
}

bool Indexed(const TransactionRecord& record) {
  return !Description(record).empty() && !IsOpeningBalanceRecord(record);
}

}  // namespace

// Needs both the reconciled mark and the text in exactly these capitals; no case is folded here.
bool IsOpeningBalanceRecord(const TransactionRecord& record) {
  return IsReconciled(record) && Description(record) == OpeningBalanceText;
}

void DescriptionIndex::Clear() {
  m_built = false;
  m_texts.clear();
  m_entries.clear();
  m_sorted.clear();
  m_tree.clear();
  m_live = 0;
  m_sequence = 0;
  m_checks.fill(0);
}

// The view points into m_texts, so it holds only until a text is appended there; copy it when it
// must last longer.
std::string_view DescriptionIndex::Text(const Entry& entry) const {
  return std::string_view(m_texts.data() + entry.offset, entry.length);
}

void DescriptionIndex::Rebuild(const TransactionList& list) {
  Clear();
  // What is needed of each record is copied side by side first, in list order: sorting and
  // grouping the records where they are would visit them all over memory.
  constexpr std::size_t Words = 4;  // the first 32 folded bytes sort most texts apart
  struct Item {
    std::array<std::uint64_t, Words> head;
    std::uint64_t recency;
    std::uint32_t offset;  // of the text in original and of its folded copy in folded
    std::uint32_t length;
    double payment;
    double deposit;
  };
  std::vector<char> original;
  std::vector<unsigned char> folded;
  std::vector<Item> items;
  items.reserve(list.size());
  // About what descriptions take; they grow beyond it when longer.
  original.reserve(list.size() * 32);
  folded.reserve(list.size() * 32);
  std::uint64_t position = 0;
  for (const TransactionNode* node = list.head; node != nullptr; node = node->next) {
    const TransactionRecord& record = *node->record;
    ++position;
    // Counted before the filter, since a record that is not indexed can still carry a check
    // number.
    CountCheck(record, 1);
    if (!Indexed(record)) continue;
    const std::string_view text = Description(record);
    // original and folded grow by the same number of bytes, so one offset, taken before the text
    // is appended, serves both.
    Item item{{}, Recency(record, position), static_cast<std::uint32_t>(folded.size()),
              static_cast<std::uint32_t>(text.size()), record.payment, record.deposit};
    for (std::size_t word = 0; word < Words; ++word) {
      // substr throws for a start beyond the end, so words past a short text get an empty piece,
      // whose head is 0.
      item.head[word] = FoldedHead(text.size() > 8 * word ? text.substr(8 * word) : "");
    }
    items.push_back(item);
    original.insert(original.end(), text.begin(), text.end());
    for (char c : text) folded.push_back(Fold(c));
  }
  m_sequence = position;
  // Folded once, the texts compare as plain bytes.
  auto compare = [&folded](const Item& a, const Item& b) {
    for (std::size_t word = 0; word < Words; ++word) {
      if (a.head[word] != b.head[word]) return a.head[word] < b.head[word] ? -1 : 1;
    }
    const std::uint32_t common = std::min(a.length, b.length);
    constexpr std::uint32_t Inline = 8 * Words;
    if (common > Inline) {
      const int order = std::memcmp(folded.data() + a.offset + Inline,
                                    folded.data() + b.offset + Inline, common - Inline);
      if (order != 0) return order;
    }
    // The shorter text goes first, as in CompareFolded, because m_sorted is later searched with
    // that order.
    return a.length == b.length ? 0 : (a.length < b.length ? -1 : 1);
  };
  std::sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
    const int order = compare(a, b);
    if (order != 0) return order < 0;
    return a.recency < b.recency;
  });
  m_texts.reserve(folded.size());
  m_entries.reserve(items.size());
  m_sorted.reserve(items.size());
  // Each run of equal descriptions is one entry; the last of a run is its most recent.
  for (std::size_t begin = 0; begin < items.size();) {
    std::size_t end = begin + 1;
    while (end < items.size() && compare(items[end], items[begin]) == 0) ++end;
    const Item& latest = items[end - 1];
    const std::uint32_t id =
        NewEntry(std::string_view(original.data() + latest.offset, latest.length));
    Entry& entry = m_entries[id];
    entry.count = static_cast<std::uint32_t>(end - begin);
    entry.recency = latest.recency;
    entry.payment = latest.payment;
    entry.deposit = latest.deposit;
    m_sorted.push_back(id);
    ++m_live;
    begin = end;
  }
  RebuildTree();
  m_built = true;
}

// The id is the index in m_entries; entries are removed only by Clear, so it stays good until
// then. The length is cast to one byte, so a text must be at most 255 bytes, and it must not point
// into m_texts, which may move as it grows.
std::uint32_t DescriptionIndex::NewEntry(std::string_view text) {
  Entry entry;
  entry.offset = static_cast<std::uint32_t>(m_texts.size());
  entry.length = static_cast<std::uint8_t>(text.size());
  m_texts.insert(m_texts.end(), text.begin(), text.end());
  m_entries.push_back(entry);
  return static_cast<std::uint32_t>(m_entries.size() - 1);
}

std::size_t DescriptionIndex::LowerBound(std::string_view text) const {
  const auto at = std::lower_bound(m_sorted.begin(), m_sorted.end(), text,
                                   [this](std::uint32_t id, std::string_view value) {
                                     return CompareFolded(Text(id), value) < 0;
                                   });
  return static_cast<std::size_t>(at - m_sorted.begin());
}

// Also finds entries whose count has dropped to 0, since they stay in m_sorted; callers check the
// count.
std::optional<std::uint32_t> DescriptionIndex::FindId(std::string_view text) const {
  const std::size_t at = LowerBound(text);
  if (at < m_sorted.size() && CompareFolded(Text(m_sorted[at]), text) == 0) return m_sorted[at];
  return std::nullopt;
}

// An insertion shifts the later positions and changes the tree's size, so the whole tree is built
// again.
void DescriptionIndex::InsertSorted(std::uint32_t id) {
  const std::size_t at = LowerBound(Text(id));
  m_sorted.insert(m_sorted.begin() + static_cast<std::ptrdiff_t>(at), id);
  RebuildTree();
}

std::uint32_t DescriptionIndex::Better(std::uint32_t a, std::uint32_t b) const {
  if (a == NoEntry) return b;
  if (b == NoEntry) return a;
  return m_entries[b].recency > m_entries[a].recency ? b : a;
}

// The leaves sit at n to 2n - 1 in the order of m_sorted, and slot k holds the more recent of
// slots 2k and 2k + 1. With n = 3 the leaves are 3, 4 and 5, slot 2 covers 4 and 5, and slot 1
// covers 2 and 3; slot 0 is unused.
void DescriptionIndex::RebuildTree() {
  const std::size_t n = m_sorted.size();
  m_tree.assign(2 * n, NoEntry);
  for (std::size_t i = 0; i < n; ++i) m_tree[n + i] = m_sorted[i];
  for (std::size_t k = n; k-- > 1;) m_tree[k] = Better(m_tree[2 * k], m_tree[2 * k + 1]);
}

// To be called after an entry's recency has changed. The leaf holds the id, which stays, so only
// the slots above it are redone: with n = 3 and position 1 the leaf is 4, and slots 2 and 1 are
// recomputed.
void DescriptionIndex::UpdateTree(std::size_t position) {
  const std::size_t n = m_sorted.size();
  for (std::size_t k = (n + position) / 2; k >= 1; k /= 2) {
    m_tree[k] = Better(m_tree[2 * k], m_tree[2 * k + 1]);
  }
}

// Makes one record the shown one of its description. The text may differ from the entry's in case
// only, since the entry keeps its place in m_sorted.
void DescriptionIndex::SetBest(std::uint32_t id, std::string_view text, std::uint64_t recency,
                               double payment, double deposit) {
  Entry& entry = m_entries[id];
  if (text != Text(entry)) {
    // Another case of the same description: the most recent one's is shown.
    entry.offset = static_cast<std::uint32_t>(m_texts.size());
    entry.length = static_cast<std::uint8_t>(text.size());
    m_texts.insert(m_texts.end(), text.begin(), text.end());
  }
  entry.recency = recency;
  entry.payment = payment;
  entry.deposit = deposit;
  UpdateTree(LowerBound(text));
}

void DescriptionIndex::CountCheck(const TransactionRecord& record, int by) {
  const int number = record.numValue;
  // Numbers outside the table are ignored when counting up and down alike, so the two stay in
  // step.
  if (number < 1 || number >= static_cast<int>(m_checks.size())) return;
  std::uint32_t& count = m_checks[static_cast<std::size_t>(number)];
  if (by > 0) {
    ++count;
  } else if (count > 0) {
    --count;
  }
}

void DescriptionIndex::Add(const TransactionRecord& record) {
  if (!m_built) return;
  CountCheck(record, 1);
  AddDescription(record, ++m_sequence);
}

void DescriptionIndex::AddDescription(const TransactionRecord& record, std::uint64_t sequence) {
  if (!Indexed(record)) return;
  const std::string_view text = Description(record);
  const std::uint64_t recency = Recency(record, sequence);
  std::optional<std::uint32_t> id = FindId(text);
  if (!id) {
    const std::uint32_t created = NewEntry(text);
    m_entries[created].count = 1;
    m_entries[created].recency = recency;
    m_entries[created].payment = record.payment;
    m_entries[created].deposit = record.deposit;
    ++m_live;
    InsertSorted(created);
    return;
  }
  Entry& entry = m_entries[*id];
  // A description that had fallen out of use comes back; its recency of 0 lets the new record take
  // over below.
  if (entry.count++ == 0) ++m_live;
  // A record with an earlier date only raises the count.
  if (recency >= entry.recency) SetBest(*id, text, recency, record.payment, record.deposit);
}

void DescriptionIndex::Remove(const TransactionRecord& record, const TransactionList& list,
                              const TransactionRecord* gone) {
  if (!m_built) return;
  CountCheck(record, -1);
  RemoveDescription(record, list, gone);
}

// Lowers the count of the record's entry. Returns true when a rescan of id is needed: the entry
// still has records, and the removed one may be the one shown.
bool DescriptionIndex::DropFromEntry(const TransactionRecord& record, std::uint32_t& id) {
  if (!Indexed(record)) return false;
  const std::string_view text = Description(record);
  const std::optional<std::uint32_t> found = FindId(text);
  if (!found) return false;
  id = *found;
  Entry& entry = m_entries[id];
  if (entry.count == 0) return false;
  if (--entry.count == 0) {
    --m_live;
    // Recency 0 lets entries in use win against this one in the tree.
    entry.recency = 0;
    UpdateTree(LowerBound(text));
    return false;
  }
  // The record's sequence is not known here, so date, amounts and exact spelling have to tell. A
  // twin with the same values matches too, which costs a rescan.
  return (entry.recency >> 32) == DateOrder(record) && SameBits(entry.payment, record.payment) &&
         SameBits(entry.deposit, record.deposit) && Text(entry) == text;
}

void DescriptionIndex::RemoveDescription(const TransactionRecord& record,
                                         const TransactionList& list,
                                         const TransactionRecord* gone) {
  std::uint32_t id = 0;
  if (DropFromEntry(record, id)) Rescan(id, list, gone);
}

void DescriptionIndex::Change(const std::vector<TransactionRecord>& leaving,
                              const std::vector<TransactionRecord>& joining,
                              const TransactionList& list) {
  if (!m_built) return;
  // The joining records first: a rescan below then counts them with the rest of the list.
  for (const TransactionRecord& record : joining) {
    CountCheck(record, 1);
    AddDescription(record, ++m_sequence);
  }
  std::vector<std::uint32_t> rescan;
  // An entry can be noted more than once, or be noted and then drop to 0 with a later record; the
  // rescans allow for both.
  for (const TransactionRecord& record : leaving) {
    CountCheck(record, -1);
    std::uint32_t id = 0;
    if (DropFromEntry(record, id)) rescan.push_back(id);
  }
  if (rescan.size() == 1) {
    Rescan(rescan.front(), list, nullptr);
  } else if (!rescan.empty()) {
    RescanAll(std::move(rescan), list);
  }
}

void DescriptionIndex::RescanAll(std::vector<std::uint32_t> ids, const TransactionList& list) {
  std::sort(ids.begin(), ids.end(), [this](std::uint32_t a, std::uint32_t b) {
    return CompareFolded(Text(a), Text(b)) < 0;
  });
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  // Texts copied: a new case of a description is appended to m_texts as it is found.
  std::vector<std::string> texts;
  texts.reserve(ids.size());
  std::array<bool, 256> firstBytes{};
  for (std::uint32_t id : ids) {
    texts.emplace_back(Text(id));
    firstBytes[Fold(texts.back().front())] = true;
  }
  struct Found {
    std::uint32_t count = 0;
    std::uint64_t best = 0;
    const TransactionRecord* latest = nullptr;
  };
  std::vector<Found> found(ids.size());
  std::uint64_t position = 0;
  for (const TransactionNode* node = list.head; node != nullptr; node = node->next) {
    ++position;
    const TransactionRecord& record = *node->record;
    const std::string_view text = Description(record);
    if (text.empty() || !firstBytes[Fold(text.front())] || !Indexed(record)) continue;
    const auto at = std::lower_bound(texts.begin(), texts.end(), text,
                                     [](const std::string& a, std::string_view b) {
                                       return CompareFolded(a, b) < 0;
                                     });
    if (at == texts.end() || CompareFolded(*at, text) != 0) continue;
    Found& entry = found[static_cast<std::size_t>(at - texts.begin())];
    ++entry.count;
    const std::uint64_t recency = Recency(record, position);
    if (recency >= entry.best) {
      entry.best = recency;
      entry.latest = &record;
    }
  }
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const std::uint32_t id = ids[i];
    const Found& entry = found[i];
    if (entry.latest == nullptr) {
      // The count may already be 0 from DropFromEntry, which then took the entry off m_live as
      // well.
      if (m_entries[id].count != 0) --m_live;
      m_entries[id].count = 0;
      m_entries[id].recency = 0;
      UpdateTree(LowerBound(texts[i]));
      continue;
    }
    m_entries[id].count = entry.count;
    SetBest(id, Description(*entry.latest), entry.best, entry.latest->payment,
            entry.latest->deposit);
  }
}

// Counts the description's records afresh and shows the latest, by list position where dates are
// equal. The record at address gone is skipped, for a list that still holds it.
void DescriptionIndex::Rescan(std::uint32_t id, const TransactionList& list,
                              const TransactionRecord* gone) {
  const std::string text(Text(id));
  std::uint32_t count = 0;
  std::uint64_t best = 0;
  const TransactionRecord* latest = nullptr;
  std::uint64_t position = 0;
  for (const TransactionNode* node = list.head; node != nullptr; node = node->next) {
    ++position;
    const TransactionRecord& record = *node->record;
    if (&record == gone || !Indexed(record) || CompareFolded(Description(record), text) != 0) {
      continue;
    }
    ++count;
    const std::uint64_t recency = Recency(record, position);
    if (recency >= best) {
      best = recency;
      latest = &record;
    }
  }
  if (latest == nullptr) {
    if (m_entries[id].count != 0) --m_live;
    m_entries[id].count = 0;
    m_entries[id].recency = 0;
    UpdateTree(LowerBound(text));
    return;
  }
  m_entries[id].count = count;
  SetBest(id, Description(*latest), best, latest->payment, latest->deposit);
}

// When the list already holds the change, now has to be the list's own record: a rescan skips it
// by address, and AddDescription then counts it once.
void DescriptionIndex::Replace(const TransactionRecord& before, const TransactionRecord& now,
                               const TransactionList& list) {
  if (!m_built) return;
  CountCheck(before, -1);
  CountCheck(now, 1);
  const std::string_view text = Description(now);
  if (Indexed(before) && Indexed(now) && Description(before) == text &&
      DateOrder(before) == DateOrder(now)) {
    // Only the amounts (or the mark, or the number) changed: the order of the history stays.
    const std::optional<std::uint32_t> id = FindId(text);
    if (id && m_entries[*id].count != 0) {
      Entry& entry = m_entries[*id];
      if ((entry.recency >> 32) == DateOrder(before) && SameBits(entry.payment, before.payment) &&
          SameBits(entry.deposit, before.deposit) && Text(entry) == text) {
        entry.payment = now.payment;
        entry.deposit = now.deposit;
      }
      return;
    }
  }
  RemoveDescription(before, list, &now);
  AddDescription(now, ++m_sequence);
}

// Lets the const queries build on first use. That writes to the object, so the first query needs
// the same exclusive access as a change.
void DescriptionIndex::BuildWhenFirstAsked() const {
  if (m_built || m_source == nullptr) return;
  const_cast<DescriptionIndex*>(this)->Rebuild(*m_source);
}

// Finds the run of entries that begin with the prefix, then asks the tree for the most recent in
// it. For Bakery, Gas, Grocer, Rent and the prefix "g", low is 1 and high is 3.
std::optional<std::string> DescriptionIndex::Complete(std::string_view prefix) const {
  BuildWhenFirstAsked();
  if (prefix.empty() || m_sorted.empty()) return std::nullopt;
  const std::size_t n = m_sorted.size();
  const std::size_t low = LowerBound(prefix);
  // The descriptions that begin with the prefix follow one another from there.
  const auto end = std::partition_point(
      m_sorted.begin() + static_cast<std::ptrdiff_t>(low), m_sorted.end(),
      [&](std::uint32_t id) { return StartsWithFolded(Text(id), prefix); });
  const std::size_t high = static_cast<std::size_t>(end - m_sorted.begin());
  std::uint32_t best = NoEntry;
  // An odd l, or the slot before an odd r, has a parent that reaches outside the range, so it is
  // taken by itself before both move up. With n = 4, low 1 and high 3, l = 5 takes slot 5 and r =
  // 7 takes slot 6; both then become 3 and the loop ends.
  for (std::size_t l = low + n, r = high + n; l < r; l /= 2, r /= 2) {
    if (l & 1) best = Better(best, m_tree[l++]);
    if (r & 1) best = Better(best, m_tree[--r]);
  }
  // The winner can be an entry with no records left, when no description in use has the prefix.
  if (best == NoEntry || m_entries[best].count == 0) return std::nullopt;
  return std::string(Text(best));
}

std::optional<DescriptionIndex::Latest> DescriptionIndex::Find(std::string_view text) const {
  BuildWhenFirstAsked();
  const std::optional<std::uint32_t> id = FindId(text);
  if (!id || m_entries[*id].count == 0) return std::nullopt;
  const Entry& entry = m_entries[*id];
  return Latest{std::string(Text(entry)), entry.payment, entry.deposit};
}

// Leaves out one use of ownNumber: with 101 and 102 used once each, ownNumber 102 gives 101, but
// with 102 used twice it gives 102. The result is 0 when no other number is in use.
int DescriptionIndex::HighestCheckNumber(int ownNumber) const {
  BuildWhenFirstAsked();
  for (std::size_t number = m_checks.size(); number-- > 1;) {
    const std::uint32_t others =
        m_checks[number] - (static_cast<int>(number) == ownNumber && m_checks[number] > 0 ? 1 : 0);
    if (others != 0) return static_cast<int>(number);
  }
  return 0;
}

}  // namespace tallyfold

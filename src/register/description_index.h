// What quick entry knows of the open account's history: every distinct description (its case
// ignored) with its most recently dated transaction, for completing a description as it is
// typed and filling in the amount it was last paid with; and the check numbers in use.
//
// The index holds values, never pointers into the list: a change it was not told about can
// make a suggestion stale, never a read of freed memory. Whatever changes the records keeps it
// current through Add, Remove, Replace and Change (the records an undo, a redo, an import or a
// reload changed). An index that follows a list is built from it the first time it is asked
// something, so opening an account never waits for it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ledger/transaction_record.h"

namespace tallyfold {

class TransactionList;

// The record a new account starts with; it is not a transaction anyone repeats.
bool IsOpeningBalanceRecord(const TransactionRecord& record);

class DescriptionIndex {
 public:
  struct Latest {
    std::string description;  // as it was stored
    double payment = 0.0;
    double deposit = 0.0;
  };

  DescriptionIndex() = default;
  // The index of source's history: built from it on the first question it is asked.
  explicit DescriptionIndex(const TransactionList& source) : m_source(&source) {}

  // Forgets everything; built() is false until the next Rebuild (or the next question, when
  // the index follows a list). Changes made meanwhile need not be told.
  void Clear();
  bool built() const { return m_built; }
  // The whole list at once (an index that follows a list does this on its first question).
  void Rebuild(const TransactionList& list);

  // A record that has joined the list (or holds new values).
  void Add(const TransactionRecord& record);
  // A record about to leave the list: gone is its address, still in the list, which the
  // search for the next most recent record of its description passes over.
  void Remove(const TransactionRecord& record, const TransactionList& list,
              const TransactionRecord* gone);
  // A record of the list changed from before to what it holds now.
  void Replace(const TransactionRecord& before, const TransactionRecord& now,
               const TransactionList& list);

  // The list holds its new state: the records in leaving have left it and those in joining
  // have joined it (an undo, a redo, an import, a reload). The descriptions whose most recent
  // record left are found again in one walk of the list.
  void Change(const std::vector<TransactionRecord>& leaving,
              const std::vector<TransactionRecord>& joining, const TransactionList& list);

  // The most recently dated description that begins with prefix, ignoring case; none for an
  // empty prefix or when nothing matches.
  std::optional<std::string> Complete(std::string_view prefix) const;
  // The most recent transaction whose description equals text, ignoring case.
  std::optional<Latest> Find(std::string_view text) const;
  // The highest check number (1-9999) of the account, 0 when there is none. ownNumber is the
  // number the record being typed into holds: that one record is not counted, so its own
  // earlier number is never taken for another check.
  int HighestCheckNumber(int ownNumber = 0) const;
  std::size_t DistinctDescriptions() const {
    BuildWhenFirstAsked();
    return m_live;
  }

 private:
  struct Entry {
    std::uint32_t offset = 0;  // of the stored text in m_texts
    std::uint8_t length = 0;
    std::uint32_t count = 0;      // records with this description; 0 for a dead entry
    std::uint64_t recency = 0;    // date, then the order records came in; 0 when dead
    double payment = 0.0;
    double deposit = 0.0;
  };

  // Builds the index of the list it follows if it is not built yet: filling it in is not a
  // change of what it answers, so the questions stay const.
  void BuildWhenFirstAsked() const;
  // Takes the record out of its entry's count; true when it was the entry's most recent one,
  // which is then found again from the list.
  bool DropFromEntry(const TransactionRecord& record, std::uint32_t& id);
  // Finds the most recent record of each entry again in one walk of the list.
  void RescanAll(std::vector<std::uint32_t> ids, const TransactionList& list);
  std::string_view Text(const Entry& entry) const;
  std::string_view Text(std::uint32_t id) const { return Text(m_entries[id]); }
  // Position in m_sorted of the first entry not less than text.
  std::size_t LowerBound(std::string_view text) const;
  std::optional<std::uint32_t> FindId(std::string_view text) const;
  std::uint32_t NewEntry(std::string_view text);
  void SetBest(std::uint32_t id, std::string_view text, std::uint64_t recency, double payment,
               double deposit);
  void InsertSorted(std::uint32_t id);
  void RebuildTree();
  void UpdateTree(std::size_t position);
  std::uint32_t Better(std::uint32_t a, std::uint32_t b) const;
  void CountCheck(const TransactionRecord& record, int by);
  void AddDescription(const TransactionRecord& record, std::uint64_t sequence);
  void RemoveDescription(const TransactionRecord& record, const TransactionList& list,
                         const TransactionRecord* gone);
  // Finds the most recent record of the entry's description again from the list.
  void Rescan(std::uint32_t id, const TransactionList& list, const TransactionRecord* gone);

  const TransactionList* m_source = nullptr;
  bool m_built = false;
  std::vector<char> m_texts;
  std::vector<Entry> m_entries;
  std::vector<std::uint32_t> m_sorted;  // entry ids in case-insensitive order of their texts
  std::vector<std::uint32_t> m_tree;    // the most recent entry of each range of m_sorted
  std::size_t m_live = 0;
  std::uint64_t m_sequence = 0;
  std::array<std::uint32_t, 10000> m_checks{};
};

}  // namespace tallyfold

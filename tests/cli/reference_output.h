// The command-line tool's show and export output as the tool first produced it: the whole
// account loaded into the list, every row's texts built, the column widths measured over all
// of them. The streaming commands must give exactly these bytes.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "features/export_lines.h"
#include "features/export_range.h"
#include "register/row_texts.h"
#include "ledger/transaction_list.h"
#include "store/account_file.h"
#include "support/fake_alerts.h"
#include "values/dates.h"
#include "values/fixed_text.h"
#include "values/money.h"

namespace tallyfold::cli::reference {

// Builds the expected text of show and export from an account held in memory, for comparison with
// the streamed output. Show and Export each fill a fresh Loaded through Load, which sets the view
// and then, if the account loaded, computes the balances. Show turns the visible nodes into row
// texts and lays them out in aligned columns or tab-separated lines. Export instead collects the
// line of each node that WriteTransactions hands it.
inline constexpr std::array<std::string_view, FieldsPerRow> Names = {
    "R", "Date", "Num", "Transaction Description", "Payment", "Deposit", "Balance"};

// Each control byte becomes one space, so the length stays the same. The cast matters where char
// is signed: a byte such as 0xE9 would be negative, compare below 0x20 and be lost.
inline std::string Printable(std::string_view text) {
  std::string printable(text);
  std::replace_if(
      printable.begin(), printable.end(),
      [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == '\x7f'; }, ' ');
  return printable;
}

// Needs two passes, as no line can be padded until all rows have been measured. The texts are made
// printable first, and with no rows the result is the heading line alone.
inline std::string Columns(const std::vector<RowTexts>& rows) {
  std::vector<RowTexts> printable;
  for (const RowTexts& row : rows) {
    RowTexts& texts = printable.emplace_back();
    std::transform(row.begin(), row.end(), texts.begin(), Printable);
  }
  std::array<std::size_t, FieldsPerRow> widths{};
  for (std::size_t field = 0; field < FieldsPerRow; ++field) {
    // Starting from the heading's length keeps every width at least as large as any text in its
    // column, so the subtraction that sizes the padding cannot wrap below zero.
    widths[field] = Names[field].size();
    for (const RowTexts& row : printable) widths[field] = std::max(widths[field], row[field].size());
  }
  // Generic because the headings are string views while the rows are RowTexts.
  auto line = [&widths](const auto& texts) {
    std::string text;
    for (std::size_t field = 0; field < FieldsPerRow; ++field) {
      if (field != 0) text += "  ";
      const std::string_view value = texts[field];
      const std::string padding(widths[field] - value.size(), ' ');
      // Fields from PaymentField on are padded on the left, so amounts line up at their right
      // edge.
      text += field >= PaymentField ? padding + std::string(value) : std::string(value) + padding;
    }
    // If the line is all spaces, the search returns npos and adding 1 wraps to 0, so the whole
    // text is erased and a blank line remains.
    text.erase(text.find_last_not_of(' ') + 1);
    return text + '\n';
  };
  std::string table = line(Names);
  for (const RowTexts& row : printable) table += line(row);
  return table;
}

// Has no heading and no padding. A tab inside a field has become a space by the time it is added,
// so tabs occur only between fields.
inline std::string TabSeparated(const std::vector<RowTexts>& rows) {
  std::string text;
  for (const RowTexts& row : rows) {
    for (std::size_t field = 0; field < FieldsPerRow; ++field) {
      if (field != 0) text += '\t';
      text += Printable(row[field]);
    }
    text += '\n';
  }
  return text;
}

struct Loaded {
  AccountHeader header{};
  TransactionList list;
  tallyfold::testing::FakeAlerts alerts;
  bool ok = false;
};

inline void Load(const std::string& path, ViewFilter view, Loaded& account) {
  DataFile file(platform::SystemFileSystem(), account.alerts, DataFileAccess::Inspection);
  account.ok = LoadAccount(path, account.header, account.list, file, account.alerts);
  account.list.view = view;
  if (account.ok) account.list.RecomputeBalances();
}

// What "show" printed on standard output.
inline std::string Show(const std::string& path, ViewFilter view, std::int32_t format, bool tsv,
                        const platform::Clock& clock) {
  Loaded account;
  Load(path, view, account);
  tallyfold::testing::FakeAlerts alerts;
  DateConverter dates(clock, alerts);
  dates.SetDateFormat(format);
  std::vector<RowTexts> rows;
  // Rows keep the list's order, and the balance shown is the one Load computed for the node.
  for (const TransactionNode* node = account.list.head; node != nullptr; node = node->next) {
    if (account.list.IsVisible(*node)) {
      rows.push_back(RowDisplayTexts(*node->record, node->balance, dates));
    }
  }
  // Tab-separated output ends here, without the account name and the two balances.
  if (tsv) return TabSeparated(rows);
  return "Account: " + Printable(FieldText(account.header.accountName)) + "\n" +
         "Opening Balance: " + money::DisplayBalance(account.list.openingBalance) + "\n" +
         "Ending Balance: " + money::DisplayBalance(account.list.endingBalance) + "\n\n" +
         Columns(rows);
}

// What "export" wrote, for the whole view or the range.
inline std::string Export(const std::string& path, ViewFilter view, const ExportRange& range) {
  Loaded account;
  Load(path, view, account);
  std::string text;
  WriteTransactions(account.list.head, view == ViewFilter::Current, range,
                    [&text](const TransactionNode& node) {
                      // The line is appended just as FormatExportLine builds it; Printable is not
                      // applied to exports.
                      text += FormatExportLine(node);
                      return 1;
                    });
  return text;
}

}  // namespace tallyfold::cli::reference

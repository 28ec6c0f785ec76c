// The register's texts written straight into an output buffer: amounts, balances and dates
// exactly as the core's formatting gives them (money::FormatAmount, DisplayAmount,
// DisplayBalance, DateConverter::FormatDateKeyIn), without a string per field.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "register/row_texts.h"
#include "ledger/transaction_record.h"

namespace tallyfold::cli {

// Room one amount text may need: "%1.2f" of the largest double has 309 integer digits, and
// the separators add two.
inline constexpr std::size_t MaxAmountChars = 320;

// money::FormatAmount into out (at least MaxAmountChars); returns the length.
std::size_t WriteAmount(double value, char* out);
// money::AddThousandsSeparators on the text of that length, in place; returns the new length.
std::size_t AddSeparators(char* text, std::size_t length);
// money::DisplayAmount: nothing for exactly 0.0, otherwise the amount with separators.
std::size_t WriteDisplayAmount(double value, char* out);
// money::DisplayBalance: the overflow markers or the amount, with separators.
std::size_t WriteDisplayBalance(double value, char* out);
// The lengths of those two texts, without writing them.
std::size_t DisplayAmountLength(double value);
std::size_t DisplayBalanceLength(double value);
// DateConverter::FormatDateKeyIn: nothing for an empty key, otherwise 8 characters.
std::size_t WriteDateKey(std::int32_t format, std::string_view key, char* out);

// The lengths of the record's text fields, as FieldText gives them.
std::size_t MarkLength(const TransactionRecord& record);
std::size_t NumLength(const TransactionRecord& record);
std::size_t DescriptionLength(const TransactionRecord& record);

using ColumnWidths = std::array<std::size_t, FieldsPerRow>;

// The rows, each into out (OutputBlocks::RowRoom bytes at least); each returns the row's end.
// The register's table: text columns padded on the right, amounts on the left, two blanks
// between columns, control characters in the texts as blanks.
char* PutTableRow(const TransactionRecord& record, double balance, std::int32_t format,
                  const ColumnWidths& widths, char* out);
// The same seven fields, tab-separated.
char* PutTabRow(const TransactionRecord& record, double balance, std::int32_t format, char* out);
// The line Export writes (FormatExportLine): the date always MM/DD/YY, amounts and balance
// with two decimals and no separators, tab, CR and LF in the texts as blanks, CR LF.
char* PutExportLine(const TransactionRecord& record, double balance, char* out);

// Output gathered into one buffer and handed on in large blocks.
class OutputBlocks {
 public:
  // Takes each full block; false when it could not be written.
  using Sink = std::function<bool(const char* data, std::size_t size)>;
  static constexpr std::size_t BlockSize = 512 * 1024;
  // Room one row may take at most: seven fields of a damaged record, padded.
  static constexpr std::size_t RowRoom = 8 * 1024;

  explicit OutputBlocks(Sink sink);
  OutputBlocks(const OutputBlocks&) = delete;
  OutputBlocks& operator=(const OutputBlocks&) = delete;

  // A place for up to RowRoom bytes; Advance tells how many were put there.
  char* Room() {
    if (m_used > BlockSize - RowRoom) Flush();
    return m_buffer.data() + m_used;
  }
  void Advance(char* end) { m_used = static_cast<std::size_t>(end - m_buffer.data()); }
  void Append(std::string_view text);
  // Hands on what is gathered, then text as it stands (a large block need not be copied).
  void Pass(const char* text, std::size_t size);
  // Hands on what is left; false when any block could not be written.
  bool Finish();
  bool failed() const { return m_failed; }

 private:
  void Flush();

  Sink m_sink;
  std::vector<char> m_buffer;
  std::size_t m_used = 0;
  bool m_failed = false;
};

}  // namespace tallyfold::cli

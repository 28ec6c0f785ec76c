// CSV statements: RFC 4180 fields (quoted fields may hold separators, doubled quotes and line
// breaks), separated by commas, semicolons or tabs (whichever gives the file a consistent
// shape), under a heading row that names the columns the way banks do. A file whose heading
// is not recognised comes back with its first rows so the person can say which column is
// which.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "import/bank_values.h"
#include "import/statement_reader.h"
#include "import/text_encoding.h"

namespace tallyfold::bank {
namespace {

constexpr std::size_t MaxFieldBytes = 1024;
constexpr std::size_t MaxColumns = 256;
constexpr std::size_t HeadingSearchRows = 20;
constexpr std::size_t PreviewRows = 6;

struct CsvRow {
  int line = 0;
  std::vector<std::string> fields;  // raw bytes, unquoted, each cut to MaxFieldBytes
};

// Reads one row at text[at], moving at past its line end. Fields beyond MaxColumns and bytes
// beyond MaxFieldBytes are dropped, so a hostile row costs time only in proportion to its
// length.
CsvRow ReadRow(std::string_view text, std::size_t& at, char separator, int& line) {
  CsvRow row;
  row.line = line;
  std::string field;
  bool any = false;
  const auto keep = [&](char c) {
    if (field.size() < MaxFieldBytes) field += c;
  };
  const auto push = [&] {
    if (row.fields.size() < MaxColumns) row.fields.push_back(std::move(field));
    field.clear();
  };
  while (at < text.size()) {
    char c = text[at];
    if (c == '"' && Trim(field).empty()) {
      // A quoted field: up to the closing quote; "" is one quote.
      field.clear();
      ++at;
      while (at < text.size()) {
        c = text[at];
        if (c == '"') {
          if (at + 1 < text.size() && text[at + 1] == '"') {
            keep('"');
            at += 2;
            continue;
          }
          ++at;
          break;
        }
        if (c == '\n') ++line;
        keep(c);
        ++at;
      }
      any = true;
      continue;
    }
    if (c == separator) {
      push();
      ++at;
      any = true;
      continue;
    }
    if (c == '\r' || c == '\n') {
      at += c == '\r' && at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1;
      ++line;
      break;
    }
    keep(c);
    any = true;
    ++at;
  }
  if (any || !field.empty()) push();
  return row;
}

bool IsBlankRow(const CsvRow& row) {
  return std::all_of(row.fields.begin(), row.fields.end(),
                     [](const std::string& f) { return Trim(f).empty(); });
}

std::vector<CsvRow> ReadRows(std::string_view text, char separator, std::size_t limit) {
  std::vector<CsvRow> rows;
  std::size_t at = 0;
  int line = 1;
  while (at < text.size() && rows.size() < limit) {
    CsvRow row = ReadRow(text, at, separator, line);
    if (!IsBlankRow(row)) rows.push_back(std::move(row));
  }
  return rows;
}

// The separator that gives the most rows with the first row's number of fields (at least two).
char DetectSeparator(std::string_view text) {
  char best = 0;
  std::size_t bestScore = 0;
  for (const char separator : {',', ';', '\t'}) {
    const std::vector<CsvRow> rows = ReadRows(text, separator, HeadingSearchRows);
    std::size_t score = 0;
    for (const CsvRow& row : rows) {
      if (row.fields.size() >= 2) score += 1000 + std::min<std::size_t>(row.fields.size(), 999);
    }
    if (score > bestScore) best = separator, bestScore = score;
  }
  return best;
}

// A heading as it is compared: ASCII letters and digits only, in lower case, so that
// "Check No.", "CheckNumber", "check_number" and "Check or Slip #" read alike.
std::string Normalized(std::string_view name) {
  std::string text;
  for (const char c : name) {
    if (std::isalnum(static_cast<unsigned char>(c)) && static_cast<unsigned char>(c) < 0x80) {
      text += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
  }
  return text;
}

bool NameIn(const std::string& name, std::initializer_list<std::string_view> names) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// The columns a heading row names; Complete() when it is a heading this reader knows.
CsvMapping MapHeading(const CsvRow& row) {
  CsvMapping mapping;
  const auto take = [](int& slot, int column) {
    if (slot < 0) slot = column;
  };
  // A column named for the description wins over one that may hold only a short code
  // ("Details" of DEBIT or CHECK beside a long "Description"); the latter goes nowhere.
  int describing = -1;
  int detailing = -1;
  for (std::size_t c = 0; c < row.fields.size(); ++c) {
    const std::string name = Normalized(row.fields[c]);
    const int column = static_cast<int>(c);
    if (NameIn(name, {"date", "postingdate", "transactiondate", "posteddate", "postdate",
                      "transdate", "bookingdate", "valuedate"})) {
      // The first date column is the one banks put first: the posting or transaction date.
      take(mapping.date, column);
    } else if (NameIn(name, {"description", "payee", "name", "transactiondescription",
                             "payeename", "payername", "merchant", "merchantname"})) {
      take(describing, column);
    } else if (NameIn(name, {"details", "transactiondetails", "narrative"})) {
      take(detailing, column);
    } else if (NameIn(name, {"memo", "notes", "note"})) {
      take(mapping.memo, column);
    } else if (NameIn(name, {"amount", "transactionamount", "amountusd", "value"})) {
      take(mapping.amount, column);
    } else if (NameIn(name, {"debit", "debits", "withdrawal", "withdrawals", "payment",
                             "payments", "debitamount", "moneyout", "paidout"})) {
      take(mapping.payment, column);
    } else if (NameIn(name, {"credit", "credits", "deposit", "deposits", "creditamount",
                             "moneyin", "paidin"})) {
      take(mapping.deposit, column);
    } else if (NameIn(name, {"checknumber", "checkno", "checknum", "check", "checkorslip",
                             "checkorslipnumber", "num", "number", "reference", "ref",
                             "chequenumber", "chequeno", "cheque", "chk", "chkno"})) {
      take(mapping.num, column);
    } else if (NameIn(name, {"type", "transactiontype", "drcr", "crdr", "debitcredit",
                             "creditdebit", "dc", "cd", "sh", "sollhaben",
                             "creditdebitindicator", "debitcreditindicator"})) {
      take(mapping.sign, column);
    }
  }
  mapping.description = describing >= 0 ? describing : detailing;
  // Only a memo to describe the transaction: it is the description.
  if (mapping.description < 0 && mapping.memo >= 0) std::swap(mapping.description, mapping.memo);
  return mapping;
}

// What a type column's value says of the amount beside it: -1 money out, +1 money in, 0 when
// it says neither (a code such as "POS" or "ACH").
int SignFromType(std::string_view type) {
  const std::string word = Normalized(type);
  if (NameIn(word, {"debit", "dr", "d", "s", "soll", "db", "withdrawal"})) return -1;
  if (NameIn(word, {"credit", "cr", "c", "h", "haben", "deposit"})) return 1;
  return 0;
}

std::string_view Field(const CsvRow& row, int column) {
  if (column < 0 || static_cast<std::size_t>(column) >= row.fields.size()) return {};
  return Trim(row.fields[static_cast<std::size_t>(column)]);
}

// Some row after the first has a field that reads as a date and another that reads as an
// amount.
bool HoldsDatesAndAmounts(const std::vector<CsvRow>& rows) {
  for (std::size_t r = 1; r < rows.size(); ++r) {
    int dateField = -1;
    for (std::size_t f = 0; f < rows[r].fields.size(); ++f) {
      const auto date = ParseDateText(rows[r].fields[f]);
      int y = 0, m = 0, d = 0;
      if (date && (ResolveDate(*date, false, y, m, d) || ResolveDate(*date, true, y, m, d))) {
        dateField = static_cast<int>(f);
        break;
      }
    }
    if (dateField < 0) continue;
    for (std::size_t f = 0; f < rows[r].fields.size(); ++f) {
      if (static_cast<int>(f) != dateField && ParseBankAmount(rows[r].fields[f], DecimalMark::Point)) {
        return true;
      }
    }
  }
  return false;
}

bool ReadsAsDate(std::string_view text) {
  const auto date = ParseDateText(text);
  int y = 0, m = 0, d = 0;
  return date && (ResolveDate(*date, false, y, m, d) || ResolveDate(*date, true, y, m, d));
}

// A first guess at the columns of a file whose headings are not known, from its second row:
// the first column that holds a date, the last one after it that holds an amount, and the
// one with the longest text that is neither as the description. A first row without a date
// where the dates are is a heading.
CsvMapping GuessColumns(const std::vector<CsvRow>& rows) {
  CsvMapping mapping;
  if (rows.size() < 2) return mapping;
  const CsvRow& sample = rows[1];
  std::size_t longest = 0;
  for (std::size_t c = 0; c < sample.fields.size(); ++c) {
    const std::string_view text = Trim(sample.fields[c]);
    const int column = static_cast<int>(c);
    if (mapping.date < 0 && ReadsAsDate(text)) {
      mapping.date = column;
    } else if (ParseBankAmount(text, DecimalMark::Either)) {
      if (mapping.date >= 0) mapping.amount = column;
    } else if (text.size() > longest) {
      longest = text.size();
      mapping.description = column;
    }
  }
  mapping.hasHeader = mapping.date < 0 || !ReadsAsDate(Field(rows[0], mapping.date));
  return mapping;
}

}  // namespace

ReadResult ReadCsv(std::string_view bytes, std::int32_t dateFormat, const CsvMapping* given) {
  ReadResult result;
  result.statement.format = StatementFormat::Csv;
  std::string fromUtf16;
  if (Utf16ToUtf8(bytes, fromUtf16)) bytes = fromUtf16;
  const bool hadBom = StripUtf8Bom(bytes);
  // Text files hold no NUL bytes.
  if (bytes.empty() || std::memchr(bytes.data(), 0, bytes.size()) != nullptr) return result;
  const char separator = DetectSeparator(bytes);
  if (separator == 0) return result;
  const TextEncoding encoding = hadBom ? TextEncoding::Utf8 : GuessEncoding(bytes);

  // The heading: the first of the first rows that names the columns.
  std::vector<CsvRow> top = ReadRows(bytes, separator, HeadingSearchRows);
  CsvMapping mapping;
  bool found = false;
  for (std::size_t r = 0; r < top.size() && !found; ++r) {
    mapping = MapHeading(top[r]);
    mapping.headerRow = r;
    found = mapping.Complete();
  }
  const auto headingOf = [&](std::size_t r) {
    std::string heading;
    if (r >= top.size()) return heading;
    for (std::size_t f = 0; f < top[r].fields.size(); ++f) {
      if (f > 0) heading += '\t';
      heading += ToAnsi(Trim(top[r].fields[f]), encoding);
    }
    return heading;
  };
  if (given != nullptr) {
    mapping = *given;
  } else if (!found) {
    // Columns are worth choosing only in a file whose rows hold dates and amounts.
    if (!HoldsDatesAndAmounts(top)) return result;
    result.outcome = ReadOutcome::NeedsColumns;
    mapping = CsvMapping{};
    mapping.headerRow = 0;
    for (std::size_t r = 0; r < top.size() && r < PreviewRows; ++r) {
      std::vector<std::string>& cells = result.preview.rows.emplace_back();
      for (const std::string& field : top[r].fields) cells.push_back(ToAnsi(Trim(field), encoding));
      result.preview.columns = std::max(result.preview.columns, cells.size());
    }
    result.mapping = GuessColumns(top);
    result.statement.csvHeading = headingOf(0);
    return result;
  }
  if (!mapping.Complete()) return result;
  result.mapping = mapping;
  if (mapping.hasHeader) result.statement.csvHeading = headingOf(mapping.headerRow);

  // Every row after the heading, read twice: once for what the whole file decides (the day
  // order and the decimal mark), then into transactions. Rows are never all kept at once.
  const auto forEachRow = [&](auto&& use) {
    std::size_t at = 0;
    int line = 1;
    std::size_t index = 0;
    while (at < bytes.size()) {
      CsvRow row = ReadRow(bytes, at, separator, line);
      if (IsBlankRow(row)) continue;
      const bool heading = mapping.hasHeader && index <= mapping.headerRow;
      ++index;
      if (!heading && !use(row)) return;
    }
  };
  std::vector<DateText> dates;
  DecimalMarkVotes votes;
  std::size_t rowCount = 0;
  forEachRow([&](const CsvRow& row) {
    if (++rowCount > MaxStatementTransactions) return false;
    if (const auto date = ParseDateText(Field(row, mapping.date))) dates.push_back(*date);
    for (const int column : {mapping.amount, mapping.payment, mapping.deposit}) {
      if (column >= 0) votes.Add(Field(row, column));
    }
    return true;
  });
  if (rowCount > MaxStatementTransactions) {
    result.outcome = ReadOutcome::TooLarge;
    return result;
  }
  const bool dayFirst = DecideDayFirst(dates, dateFormat);
  dates = {};
  const DecimalMark mark = votes.Decide(separator == ';' ? DecimalMark::Comma : DecimalMark::Point);

  StatementAccount& account = result.statement.accounts.emplace_back();
  account.transactions.reserve(rowCount);
  forEachRow([&](const CsvRow& row) {
    BankTransaction& transaction = account.transactions.emplace_back();
    transaction.line = row.line;
    const std::string_view dateText = Field(row, mapping.date);
    transaction.dateProblem = dateText.empty() ? ValueProblem::Missing : ValueProblem::Unreadable;
    const auto date = ParseDateText(dateText);
    if (date && ResolveDate(*date, dayFirst, transaction.year, transaction.month, transaction.day)) {
      transaction.dateProblem = ValueProblem::None;
    }

    transaction.amountProblem = ValueProblem::Missing;
    if (mapping.amount >= 0 && !Field(row, mapping.amount).empty()) {
      const auto amount = ParseBankAmount(Field(row, mapping.amount), mark);
      transaction.amountProblem = amount ? ValueProblem::None : ValueProblem::Unreadable;
      if (amount) transaction.cents = amount->cents, transaction.fractionOfCent = amount->fractionOfCent;
      // A type column beside an unsigned amount gives its sign.
      if (const int sign = SignFromType(Field(row, mapping.sign)); amount && sign != 0) {
        const std::int64_t size = transaction.cents < 0 ? -transaction.cents : transaction.cents;
        transaction.cents = sign * size;
      }
    } else {
      // Payment and Deposit columns: each holds the size of the amount (some banks sign it).
      std::int64_t cents = 0;
      bool any = false;
      for (const int column : {mapping.payment, mapping.deposit}) {
        const std::string_view text = Field(row, column);
        if (column < 0 || text.empty()) continue;
        const auto amount = ParseBankAmount(text, mark);
        if (!amount) {
          transaction.amountProblem = ValueProblem::Unreadable;
          any = false;
          break;
        }
        const std::int64_t size = amount->cents < 0 ? -amount->cents : amount->cents;
        cents += column == mapping.payment ? -size : size;
        transaction.fractionOfCent = transaction.fractionOfCent || amount->fractionOfCent;
        any = true;
      }
      if (any) transaction.amountProblem = ValueProblem::None, transaction.cents = cents;
    }
    transaction.checkNumber = ToAnsi(Field(row, mapping.num), encoding);
    transaction.name = ToAnsi(Field(row, mapping.description), encoding);
    transaction.memo = ToAnsi(Field(row, mapping.memo), encoding);
    return true;
  });
  result.outcome = ReadOutcome::Read;
  return result;
}

ReadResult ReadStatement(std::string_view bytes, std::int32_t dateFormat,
                         const CsvMapping* mapping) {
  if (bytes.size() > MaxStatementBytes) {
    ReadResult result;
    result.outcome = ReadOutcome::TooLarge;
    return result;
  }
  // A UTF-16 file (any of the formats) is read as the same text in UTF-8.
  std::string fromUtf16;
  if (Utf16ToUtf8(bytes, fromUtf16)) bytes = fromUtf16;
  if (LooksLikeOfx(bytes)) return ReadOfx(bytes);
  if (LooksLikeQif(bytes)) return ReadQif(bytes, dateFormat);
  return ReadCsv(bytes, dateFormat, mapping);
}

}  // namespace tallyfold::bank

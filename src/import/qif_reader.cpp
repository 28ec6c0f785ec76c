// QIF: a "!Type:Bank", "!Type:CCard" or "!Type:Cash" section (perhaps after an "!Account"
// block naming the account) of records, one field a line, each ending at "^". Sections of
// other types (investments, categories, memorized transactions) are passed over.
#include <cctype>
#include <string>

#include "import/bank_values.h"
#include "import/statement_reader.h"
#include "import/text_encoding.h"

namespace tallyfold::bank {
namespace {

// Counted in raw bytes, before trimming and conversion to ANSI, so one endless line cannot make a
// huge text field.
constexpr std::size_t MaxFieldBytes = 1024;

// The length test comes first because the loop indexes text by the prefix's length. The casts
// matter too: std::tolower is undefined for a negative char, which a byte above 0x7F can be.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) !=
        std::tolower(static_cast<unsigned char>(prefix[i]))) {
      return false;
    }
  }
  return true;
}

// Only the start of the header has to match, so text after the type does no harm. The two "Oth"
// types count as registers as well; any other type makes ReadQif skip the lines that follow.
bool IsRegisterSection(std::string_view header) {
  for (std::string_view type : {"!Type:Bank", "!Type:CCard", "!Type:Cash", "!Type:Oth A",
                                "!Type:Oth L"}) {
    if (StartsWithNoCase(header, type)) return true;
  }
  return false;
}

// A record as collected in the first pass. The date, amount and splits stay text because how to
// read them is decided only once the whole file has been seen.
struct PendingRecord {
  BankTransaction transaction;
  std::string date;
  std::string amount;
  std::vector<std::string> splits;
  // Set by any field line, even one whose code is ignored. It keeps a stray "^" or a blank end of
  // file from producing an empty transaction.
  bool hasFields = false;
};

}  // namespace

bool LooksLikeQif(std::string_view bytes) {
  StripUtf8Bom(bytes);
  bytes = Trim(bytes.substr(0, 256));
  return StartsWithNoCase(bytes, "!Type:") || StartsWithNoCase(bytes, "!Account") ||
         StartsWithNoCase(bytes, "!Option:") || StartsWithNoCase(bytes, "!Clear:");
}

// Works in two passes. The first splits the lines into records with their dates and amounts as
// text; the second converts them by rules drawn from all records together. A date such as 03/04
// reads both ways alone, but 25/12 elsewhere in the file can settle the order.
ReadResult ReadQif(std::string_view bytes, std::int32_t dateFormat) {
  ReadResult result;
  result.statement.format = StatementFormat::Qif;
  const bool hadBom = StripUtf8Bom(bytes);
  if (!LooksLikeQif(bytes)) return result;
  const TextEncoding encoding = hadBom ? TextEncoding::Utf8 : GuessEncoding(bytes);
  const auto text = [encoding](std::string_view raw) {
    return ToAnsi(Trim(raw.substr(0, MaxFieldBytes)), encoding);
  };

  std::vector<PendingRecord> records;
  // An index rather than a pointer, since accounts may reallocate as later sections add to it.
  std::vector<std::size_t> accountOf;  // per record, its account's index
  std::vector<StatementAccount>& accounts = result.statement.accounts;
  bool inRegister = false;
  bool inAccountBlock = false;
  bool accountNamed = false;  // an !Account block named the account the next section is for
  std::string accountName;
  std::string accountType;
  PendingRecord pending;

  // Stores one record past the limit and drops the rest: the extra one is how the size test after
  // the loop recognises too many, while memory stays bounded. accounts is never empty here,
  // because fields are collected only in a register section and the first such section creates an
  // account.
  const auto finish = [&] {
    if (pending.hasFields && records.size() <= MaxStatementTransactions) {
      records.push_back(std::move(pending));
      accountOf.push_back(accounts.size() - 1);
    }
    pending = PendingRecord{};
  };

  int lineNumber = 0;
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::size_t end = bytes.find_first_of("\r\n", at);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view line = bytes.substr(at, end - at);
    ++lineNumber;
    at = end;
    if (at < bytes.size()) {
      // "\r\n" is one line end, while a lone "\r" or "\n" is one each, so line numbers agree for
      // all three styles.
      at += bytes[at] == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n' ? 2 : 1;
    }
    if (Trim(line).empty()) continue;

    if (line[0] == '!') {
      // A header also ends a record that lacks its "^". This must run before an account is added
      // below, or the record would go to the new account.
      finish();
      const std::string_view header = Trim(line);
      if (StartsWithNoCase(header, "!Account")) {
        inAccountBlock = true;
        inRegister = false;
        accountName.clear();
        accountType.clear();
      } else if (StartsWithNoCase(header, "!Type:")) {
        inAccountBlock = false;
        inRegister = IsRegisterSection(header);
        // A new account starts only for the first register section or after a completed !Account
        // block. Two "!Type:Bank" sections in a row therefore fill one account, and past
        // MaxStatementAccounts further sections join the last one.
        if (inRegister && (accountNamed || accounts.empty()) && accounts.size() < MaxStatementAccounts) {
          StatementAccount& account = accounts.emplace_back();
          // The block's own type wins; without it, the header's text after the six characters of
          // "!Type:" is used, so "!Type:Bank" gives "Bank".
          account.kind = accountType.empty() ? std::string(text(header.substr(6))) : accountType;
          account.name = accountName;  // a name, not a number: shown unmasked
          accountNamed = false;
        }
      } else if (StartsWithNoCase(header, "!Option:") || StartsWithNoCase(header, "!Clear:")) {
        // Switches for the program that wrote the file; nothing to read.
      } else {
        inRegister = false;
      }
      continue;
    }

    const char code = line[0];
    const std::string_view value = line.substr(1);
    // The same letters mean other things here: N is the account's name, but a check number in a
    // record.
    if (inAccountBlock) {
      if (code == 'N') accountName = text(value);
      else if (code == 'T') accountType = text(value);
      else if (code == '^') accountNamed = true;
      continue;
    }
    if (!inRegister) continue;
    // hasFields is still false on a record's first line only, so the transaction keeps the line
    // where it starts.
    if (!pending.hasFields) pending.transaction.line = lineNumber;
    switch (code) {
      case '^':
        finish();
        // Continues the while loop, skipping the hasFields assignment below, which would otherwise
        // mark the fresh record as begun.
        continue;
      case 'D': pending.date = std::string(Trim(value.substr(0, 64))); break;
      case 'T':
      case 'U':
        // T replaces whatever is there, and U only fills a gap, so T wins in either order.
        if (code == 'T' || pending.amount.empty()) pending.amount = std::string(Trim(value.substr(0, 64)));
        break;
      case 'N': pending.transaction.checkNumber = text(value); break;
      case 'P': pending.transaction.name = text(value); break;
      case 'M': pending.transaction.memo = text(value); break;
      case 'C': {
        const std::string_view status = Trim(value);
        pending.transaction.reconciled = status == "X" || status == "R" || status == "x" ||
                                         status == "r";
        break;
      }
      case '$':
        if (pending.splits.size() < 10000) pending.splits.emplace_back(Trim(value.substr(0, 64)));
        break;
      default:
        break;  // L (category), S and E (split category and memo), A (address) ...
    }
    pending.hasFields = true;
  }
  finish();
  if (records.size() > MaxStatementTransactions) {
    result.outcome = ReadOutcome::TooLarge;
    return result;
  }

  // The whole file's dates and amounts decide the day order and the decimal mark.
  std::vector<DateText> dates;
  std::vector<std::string> amounts;
  for (const PendingRecord& record : records) {
    if (const auto date = ParseDateText(record.date)) dates.push_back(*date);
    amounts.push_back(record.amount);
    // Splits are evidence for the decimal mark even when the record has a total of its own.
    for (const std::string& split : record.splits) amounts.push_back(split);
  }
  const bool dayFirst = DecideDayFirst(dates, dateFormat);
  const DecimalMark mark = DecideDecimalMark(amounts, DecimalMark::Point);

  for (std::size_t r = 0; r < records.size(); ++r) {
    PendingRecord& record = records[r];
    BankTransaction& transaction = record.transaction;
    const auto date = ParseDateText(record.date);
    // Starts from the failure and is cleared only if the text parses and resolves to a date.
    transaction.dateProblem = record.date.empty() ? ValueProblem::Missing : ValueProblem::Unreadable;
    if (date && ResolveDate(*date, dayFirst, transaction.year, transaction.month, transaction.day)) {
      transaction.dateProblem = ValueProblem::None;
    }
    // The total is T; a record that gives only its split amounts is their sum.
    transaction.amountProblem = ValueProblem::Missing;
    if (!record.amount.empty()) {
      const auto amount = ParseBankAmount(record.amount, mark);
      transaction.amountProblem = amount ? ValueProblem::None : ValueProblem::Unreadable;
      if (amount) transaction.cents = amount->cents, transaction.fractionOfCent = amount->fractionOfCent;
    } else if (!record.splits.empty()) {
      std::int64_t sum = 0;
      transaction.amountProblem = ValueProblem::None;
      for (const std::string& split : record.splits) {
        const auto amount = ParseBankAmount(split, mark);
        if (!amount) {
          transaction.amountProblem = ValueProblem::Unreadable;
          break;
        }
        sum += amount->cents;
        // Clamped after each addition so that a long list of large splits cannot grow the total
        // without bound. Splits of 10.00 and 2.50 simply give 1250.
        if (sum > HugeCents || sum < -HugeCents) sum = sum > 0 ? HugeCents : -HugeCents;
        transaction.fractionOfCent = transaction.fractionOfCent || amount->fractionOfCent;
      }
      transaction.cents = sum;
    }
    // Must be read before the transaction is moved away on the next line.
    if (transaction.reconciled) result.statement.hasReconciledMarks = true;
    accounts[accountOf[r]].transactions.push_back(std::move(transaction));
  }
  result.outcome = ReadOutcome::Read;
  return result;
}

}  // namespace tallyfold::bank

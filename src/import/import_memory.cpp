/*
 * Turns what imports remember into sidecar records and back. The tag in the first field tells a
 * bank transaction from a set of CSV columns, and a reader passes over records that are not of its
 * kind or do not parse, so both lie in one sidecar. BankAccountKey and BankTransactionIds make the
 * keys under which a later import finds its entries again, so a change in how they are built would
 * cut off what is already stored.
 */
#include "import/import_memory.h"

#include <map>
#include <tuple>

#include "values/dates.h"

namespace tallyfold::bank {
namespace {

constexpr const char* ImportedTag = "T";
constexpr const char* FoundTag = "F";
constexpr const char* ColumnsTag = "M";
// The tag, the heading, eight numbers and the heading flag: 1 + 1 + 8 + 1.
constexpr std::size_t ColumnsFields = 11;

bool ReadColumn(const std::string& text, int& column) {
  if (text == "-1") {
    column = -1;
    return true;
  }
  // One to three digits, so std::stoi cannot throw: "12" is read, "1000" and "+2" are refused.
  if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos) {
    return false;
  }
  column = std::stoi(text);
  return true;
}

}  // namespace

std::string RememberedImportRecord(const RememberedImport& remembered) {
  std::vector<std::string> fields = {remembered.foundInRegister ? FoundTag : ImportedTag,
                                     remembered.bankAccount, remembered.bankId,
                                     remembered.importDateKey};
  AppendIdentityFields(remembered.record, fields);
  return JoinSidecarFields(fields);
}

bool ReadRememberedImport(const std::string& record, RememberedImport& remembered) {
  std::vector<std::string> fields;
  // The field count is tested before any field is indexed. The import date is checked for its
  // length only, not for its digits.
  if (!SplitSidecarFields(record, fields) || fields.size() != 4 + RecordIdentityFields ||
      (fields[0] != ImportedTag && fields[0] != FoundTag) || fields[2].empty() ||
      fields[3].size() != 8) {
    return false;
  }
  remembered.foundInRegister = fields[0] == FoundTag;
  remembered.bankAccount = fields[1];
  remembered.bankId = fields[2];
  remembered.importDateKey = fields[3];
  // The other members are already overwritten when this fails, so a caller may use remembered only
  // after true.
  return ReadTrailingIdentity(fields, remembered.record);
}

std::string RememberedColumnsRecord(const std::string& heading, const CsvMapping& mapping) {
  return JoinSidecarFields({ColumnsTag, heading, std::to_string(mapping.date),
                            std::to_string(mapping.description), std::to_string(mapping.memo),
                            std::to_string(mapping.amount), std::to_string(mapping.payment),
                            std::to_string(mapping.deposit), std::to_string(mapping.num),
                            std::to_string(mapping.sign), mapping.hasHeader ? "1" : "0"});
}

bool IsColumnsRecordOf(const std::string& record, const std::string& heading) {
  std::vector<std::string> fields;
  // The column numbers are not looked at, so a record with damaged ones still counts as this
  // heading's and is replaced when new columns are stored.
  return SplitSidecarFields(record, fields) && fields.size() == ColumnsFields &&
         fields[0] == ColumnsTag && fields[1] == heading;
}

bool RecallColumns(const SidecarState& imports, const std::string& heading, CsvMapping& mapping) {
  if (imports.unreadable || heading.empty()) return false;
  std::vector<std::string> fields;
  for (const std::string& record : imports.records) {
    if (!SplitSidecarFields(record, fields) || fields.size() != ColumnsFields ||
        fields[0] != ColumnsTag || fields[1] != heading) {
      continue;
    }
    // Read into a copy, so mapping stays as the caller had it unless a whole, Complete() record is
    // found; a damaged one does not end the search.
    CsvMapping read;
    if (!ReadColumn(fields[2], read.date) || !ReadColumn(fields[3], read.description) ||
        !ReadColumn(fields[4], read.memo) || !ReadColumn(fields[5], read.amount) ||
        !ReadColumn(fields[6], read.payment) || !ReadColumn(fields[7], read.deposit) ||
        !ReadColumn(fields[8], read.num) || !ReadColumn(fields[9], read.sign) ||
        (fields[10] != "0" && fields[10] != "1") ) {
      continue;
    }
    read.hasHeader = fields[10] == "1";
    // The stored record has no field for the heading's row.
    read.headerRow = 0;
    if (!read.Complete()) continue;
    mapping = read;
    return true;
  }
  return false;
}

std::string BankAccountKey(const Statement& statement, const StatementAccount& account) {
  switch (statement.format) {
    case StatementFormat::Ofx:
      return "ofx " + account.number;
    case StatementFormat::Qif:
      // A QIF account without a name goes by its kind, so two nameless accounts of one kind share
      // a key.
      return "qif " + (account.name.empty() ? account.kind : account.name);
    case StatementFormat::Csv:
      break;
  }
  return "csv " + statement.csvHeading;
}

std::vector<std::string> BankTransactionIds(const StatementAccount& account) {
  std::vector<std::string> ids;
  ids.reserve(account.transactions.size());
  // What each id or line stood for the first time, and how often a line came.
  std::map<std::string, std::tuple<int, int, int, std::int64_t, std::string>> firstUse;
  std::map<std::string, int> lineCount;
  for (const BankTransaction& t : account.transactions) {
    const std::string date = MakeDateKey(t.year, t.month, t.day);
    const std::string amount = std::to_string(t.cents);
    if (!t.bankId.empty()) {
      const auto use = std::make_tuple(t.year, t.month, t.day, t.cents, t.name);
      const auto [it, fresh] = firstUse.emplace(t.bankId, use);
      // emplace keeps the first use, and later ones are compared with it. Id "7" for -500 "Cafe"
      // on 20240301 stays "7"; "7" again with the date 20240302 becomes "7 20240302 -500 Cafe".
      ids.push_back(fresh || it->second == use ? t.bankId
                                               : t.bankId + " " + date + " " + amount + " " + t.name);
      continue;
    }
    // A line without an id of the bank's: its date, amount and texts, and which of the
    // identical lines it is.
    std::string line = "line " + date + " " + amount + " " + t.checkNumber + "|" + t.name + "|" + t.memo;
    // Counts from 1 and per identical line, so other lines between them change nothing: two equal
    // coffees end in " #1" and " #2" in each file that holds both.
    const int ordinal = ++lineCount[line];
    ids.push_back(line + " #" + std::to_string(ordinal));
  }
  return ids;
}

ImportMemory RecallImports(const SidecarState& imports, const std::string& bankAccount) {
  ImportMemory memory;
  memory.bankAccount = bankAccount;
  if (imports.unreadable) return memory;
  RememberedImport remembered;
  for (const std::string& record : imports.records) {
    if (ReadRememberedImport(record, remembered) && remembered.bankAccount == bankAccount) {
      // Entries keep the sidecar's order, oldest first as ApplyImport appends them; ApplyMemory
      // goes by it when an id comes twice.
      memory.entries.push_back(remembered);
    }
  }
  return memory;
}

}  // namespace tallyfold::bank

#include "import/import_memory.h"

#include <map>
#include <tuple>

#include "values/dates.h"

namespace tallyfold::bank {
namespace {

constexpr const char* ImportedTag = "T";
constexpr const char* FoundTag = "F";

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
  if (!SplitSidecarFields(record, fields) || fields.size() != 4 + RecordIdentityFields ||
      (fields[0] != ImportedTag && fields[0] != FoundTag) || fields[2].empty() ||
      fields[3].size() != 8) {
    return false;
  }
  remembered.foundInRegister = fields[0] == FoundTag;
  remembered.bankAccount = fields[1];
  remembered.bankId = fields[2];
  remembered.importDateKey = fields[3];
  return ReadTrailingIdentity(fields, remembered.record);
}

std::string BankAccountKey(const Statement& statement, const StatementAccount& account) {
  switch (statement.format) {
    case StatementFormat::Ofx:
      return "ofx " + account.number;
    case StatementFormat::Qif:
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
      ids.push_back(fresh || it->second == use ? t.bankId
                                               : t.bankId + " " + date + " " + amount + " " + t.name);
      continue;
    }
    // A line without an id of the bank's: its date, amount and texts, and which of the
    // identical lines it is.
    std::string line = "line " + date + " " + amount + " " + t.checkNumber + "|" + t.name + "|" + t.memo;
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
      memory.entries.push_back(remembered);
    }
  }
  return memory;
}

}  // namespace tallyfold::bank

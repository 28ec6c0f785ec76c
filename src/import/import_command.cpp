/*
 * Drives one import through the ports it is given. The path from the Open dialog is read into a
 * StatementFile, the columns of a CSV file with unknown headings are settled, one account is
 * picked, and the preview yields the records handed to ApplyImport. Going back to the column
 * choice rereads the file and repeats the steps from the account on. Each early way out returns an
 * empty vector; the folder of the chosen file is what the command keeps between runs.
 */
#include "import/import_command.h"

#include "import/statement_file.h"

namespace tallyfold::bank {
namespace {

void Tell(Alerts& alerts, const std::string& text) {
  alerts.Show({text, ImportCaption, AlertButtons::Ok, AlertIcon::Information, AlertOwner::MainWindow()});
}

}  // namespace

std::string FolderOf(const std::string& path) {
  // Either separator counts: "C:\in\may.csv" gives "C:\in\", while a bare "may.csv" gives an empty
  // folder, for which Run falls back to downloadsFolder.
  const std::size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::vector<TransactionNode*> ImportCommand::Run(AccountState& account, ImportPorts& ports) {
  if (!account.accountOpen) {
    Tell(ports.alerts, NoAccountToImportMessage);
    return {};
  }
  OpenFileRequest request;
  request.filters = {{StatementFilterName, StatementFilterPattern},
                     {AllFilesFilterName, AllFilesFilterPattern}};
  request.title = OpenStatementTitle;
  request.initialFolder = m_lastFolder.empty() ? ports.downloadsFolder : m_lastFolder;
  std::string path;
  if (!ports.openFile.Ask(request, path)) return {};
  // Kept as soon as a file is chosen, so a later Cancel or an unreadable file still moves the next
  // start folder.
  m_lastFolder = FolderOf(path);

  const std::int32_t format = ports.dates.GetDateFormat();
  const SidecarState& imports = account.sidecars.of(SidecarKind::Imports);
  // A CSV file whose headings are not known is read with the columns remembered for its
  // heading, or those the person chooses; the preview can go back to the choice.
  const StatementFile unmapped = OpenStatementFile(ports.files, path, format);
  // unmapped stays as first read: its preview and mapping serve each column choice, and statement
  // falls back to it.
  StatementFile statement = unmapped;
  std::optional<CsvMapping> columns;
  const bool needsColumns =
      unmapped.problem.empty() && unmapped.read.outcome == ReadOutcome::NeedsColumns;
  const std::string heading = unmapped.read.statement.csvHeading;
  const auto chooseColumns = [&]() {
    // Starts from the columns settled last, if any. Cancel leaves columns and statement untouched.
    CsvMapping mapping = columns ? *columns : unmapped.read.mapping;
    if (!ports.dialogs.ChooseColumns(unmapped.read.preview, mapping)) return false;
    columns = mapping;
    statement = OpenStatementFile(ports.files, path, format, &mapping);
    return true;
  };
  if (needsColumns) {
    CsvMapping remembered;
    if (RecallColumns(imports, heading, remembered)) {
      statement = OpenStatementFile(ports.files, path, format, &remembered);
      if (statement.problem.empty()) {
        columns = remembered;
      } else {
        statement = unmapped;  // the remembered columns do not read it: ask
      }
    }
    if (!columns && !chooseColumns()) return {};
  }

  // Comes round again only after new columns were chosen; the accounts, the pick and the preview
  // are then made anew from the reread statement.
  for (;;) {
    if (!statement.problem.empty()) {
      Tell(ports.alerts, statement.problem);
      return {};
    }
    const std::vector<StatementAccount>& accounts = statement.read.statement.accounts;
    std::size_t chosen = 0;
    if (accounts.size() > 1) {
      std::vector<std::string> names;
      for (const StatementAccount& a : accounts) names.push_back(DescribeAccount(a));
      const int pick = ports.dialogs.PickAccount(names);
      if (pick < 0 || static_cast<std::size_t>(pick) >= accounts.size()) return {};
      chosen = static_cast<std::size_t>(pick);
    }
    if (accounts[chosen].transactions.empty()) {
      Tell(ports.alerts, WithPath(NoTransactionsMessage, path));
      return {};
    }

    ImportPreview preview(
        accounts[chosen], account.list, format, statement.read.statement.hasReconciledMarks,
        RecallImports(imports, BankAccountKey(statement.read.statement, accounts[chosen])));
    preview.OfferColumns(needsColumns);
    if (!ports.dialogs.ShowPreview(preview)) {
      if (preview.ColumnsAsked() && chooseColumns()) continue;
      return {};
    }
    const std::vector<TransactionRecord> records = preview.CheckedRecords();
    if (records.empty()) return {};
    ImportRemembering remembering = preview.Remembering(ports.dates.TodayKey());
    // Holds for recalled columns too, so they are written again with each import that uses them.
    if (needsColumns) {
      remembering.columns = columns;
      remembering.columnsHeading = heading;
    }
    ImportResult result = ApplyImport(account, ports.dataFile, ports.alerts, records, remembering);
    if (!result.saved) return {};
    if (ports.showImported) ports.showImported(result.added);
    Tell(ports.alerts, ImportedMessage(result.added.size()));
    // added is a member of result, so without the move the vector would be copied.
    return std::move(result.added);
  }
}
}  // namespace tallyfold::bank

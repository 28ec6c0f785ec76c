#include "import/import_command.h"

#include "import/statement_file.h"

namespace tallyfold::bank {
namespace {

void Tell(Alerts& alerts, const std::string& text) {
  alerts.Show({text, ImportCaption, AlertButtons::Ok, AlertIcon::Information, AlertOwner::MainWindow()});
}

}  // namespace

std::string FolderOf(const std::string& path) {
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
  m_lastFolder = FolderOf(path);

  const std::int32_t format = ports.dates.GetDateFormat();
  StatementFile statement = OpenStatementFile(ports.files, path, format);
  if (statement.problem.empty() && statement.read.outcome == ReadOutcome::NeedsColumns) {
    CsvMapping mapping = statement.read.mapping;
    if (!ports.dialogs.ChooseColumns(statement.read.preview, mapping)) return {};
    statement = OpenStatementFile(ports.files, path, format, &mapping);
  }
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
      RecallImports(account.sidecars.of(SidecarKind::Imports),
                    BankAccountKey(statement.read.statement, accounts[chosen])));
  if (!ports.dialogs.ShowPreview(preview)) return {};
  const std::vector<TransactionRecord> records = preview.CheckedRecords();
  if (records.empty()) return {};
  ImportResult result = ApplyImport(account, ports.dataFile, ports.alerts, records,
                                    preview.Remembering(ports.dates.TodayKey()));
  if (!result.saved) return {};
  if (ports.showImported) ports.showImported(result.added);
  Tell(ports.alerts, ImportedMessage(result.added.size()));
  return std::move(result.added);
}

}  // namespace tallyfold::bank

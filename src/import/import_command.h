// File > Import: choose a bank file, see what it holds beside the register, add the new
// transactions in one save. The command that changes the account is ApplyImport, called
// once at the end; everything before it only reads.
#pragma once

#include <string>

#include "import/import_apply.h"
#include "platform/file_system.h"
#include "store/account_file.h"
#include "store/data_file.h"
#include "ui/alerts.h"
#include "ui/import_dialogs.h"
#include "ui/open_file_dialog.h"
#include "values/dates.h"

namespace tallyfold::bank {

inline constexpr const char* StatementFilterName = "Bank statements (*.ofx;*.qfx;*.qbo;*.qif;*.csv)";
inline constexpr const char* StatementFilterPattern = "*.ofx;*.qfx;*.qbo;*.qif;*.csv";
inline constexpr const char* AllFilesFilterName = "All files (*.*)";
inline constexpr const char* AllFilesFilterPattern = "*.*";
inline constexpr const char* OpenStatementTitle = "Import";

struct ImportPorts {
  Alerts& alerts;
  platform::FileSystem& files;
  OpenFileDialog& openFile;
  ImportDialogs& dialogs;
  const DateConverter& dates;
  DataFile& dataFile;
  // Where the Open dialog starts the first time: the user's Downloads folder.
  std::string downloadsFolder;
};

class ImportCommand {
 public:
  // Runs the whole command on the open account. Returns the records it added, in register
  // order (empty when nothing changed: no account, Cancel, a bad file, a failed save).
  std::vector<TransactionNode*> Run(AccountState& account, ImportPorts& ports);

  // The folder of the last file chosen, where the Open dialog starts next time.
  const std::string& lastFolder() const { return m_lastFolder; }

 private:
  std::string m_lastFolder;
};

// The folder part of a path, with its trailing separator; empty when there is none.
std::string FolderOf(const std::string& path);

}  // namespace tallyfold::bank

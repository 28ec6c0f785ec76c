// File > Import: choose a bank file, see what it holds beside the register, add the new
// transactions in one save. The command that changes the account is ApplyImport, called
// once at the end; everything before it only reads.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "import/import_apply.h"
#include "platform/file_system.h"
#include "store/account_file.h"
#include "store/data_file.h"
#include "ports/alerts.h"
#include "import/import_dialog_port.h"
#include "ports/open_file_dialog.h"
#include "values/dates.h"

namespace tallyfold::bank {

inline constexpr const char* StatementFilterName = "Bank statements (*.ofx;*.qfx;*.qbo;*.qif;*.csv)";
inline constexpr const char* StatementFilterPattern = "*.ofx;*.qfx;*.qbo;*.qif;*.csv";
inline constexpr const char* AllFilesFilterName = "All files (*.*)";
inline constexpr const char* AllFilesFilterPattern = "*.*";
inline constexpr const char* OpenStatementTitle = "Import";
inline constexpr const char* ChooseAccountPrompt =
    "This file holds more than one account. Choose the one to import into this register:";
inline constexpr const char* ChooseColumnsPrompt =
    "Tallyfold does not know the headings of this file. Choose the columns that hold the date, "
    "the description and the amount (or the payments and the deposits):";
inline constexpr const char* ChooseColumnsMessage =
    "Choose the column of the dates and the column of the amounts (or of the payments and the "
    "deposits).";

struct ImportPorts {
  Alerts& alerts;
  platform::FileSystem& files;
  OpenFileDialog& openFile;
  ImportDialogs& dialogs;
  const DateConverter& dates;
  DataFile& dataFile;
  // Where the Open dialog starts the first time: the user's Downloads folder.
  std::string downloadsFolder;
  // Shows the register with the added records before the closing message, when given.
  std::function<void(const std::vector<TransactionNode*>&)> showImported = {};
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

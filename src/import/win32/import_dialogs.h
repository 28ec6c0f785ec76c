// The ImportDialogs port on real dialogs: the preview (a resizable list view with check
// boxes), the choice of an account and the choice of a CSV file's columns.
#pragma once

#include <windows.h>

#include "ports/alerts.h"
#include "import/import_dialog_port.h"

namespace tallyfold::win32 {

// Control ids of the import dialogs.
inline constexpr int IdImportSummary = 3001;
inline constexpr int IdImportList = 3002;
inline constexpr int IdImportKeepMarks = 3003;
inline constexpr int IdImportCheckAllNew = 3004;
inline constexpr int IdImportUncheckAll = 3005;
inline constexpr int IdImportColumns = 3006;  // a CSV file's columns, chosen again
inline constexpr int IdImportAccountList = 3010;
inline constexpr int IdImportPrompt = 3011;
inline constexpr int IdColumnsHeading = 3020;
inline constexpr int IdColumnsFirstCombo = 3021;  // Date, Description, Amount, Payment, Deposit, Num
inline constexpr int IdColumnsFirstLabel = 3031;
inline constexpr int IdColumnsHasHeader = 3040;

inline constexpr const char* ImportPreviewTitle = "Import";
inline constexpr const char* ImportAccountTitle = "Import - Choose the Account";
inline constexpr const char* ImportColumnsTitle = "Import - Choose the Columns";

// The fonts the dialogs borrow, made by the program before the first dialog opens: the
// dialogs' own font, and the register's for a list of transactions.
struct ImportDialogFonts {
  const HFONT* dialog = nullptr;
  const HFONT* list = nullptr;
};

class Win32ImportDialogs final : public ImportDialogs {
 public:
  // The owner window and the fonts are read each time a dialog opens.
  Win32ImportDialogs(HWND* owner, Alerts& alerts, ImportDialogFonts fonts)
      : m_owner(owner), m_alerts(alerts), m_fonts(fonts) {}
  int PickAccount(const std::vector<std::string>& accounts) override;
  bool ChooseColumns(const bank::CsvPreview& preview, bank::CsvMapping& mapping) override;
  bool ShowPreview(bank::ImportPreview& preview) override;

 private:
  HWND* m_owner;
  Alerts& m_alerts;
  ImportDialogFonts m_fonts;
};

}  // namespace tallyfold::win32

// Export as the user runs it: the range dialog, the check for data, the Save-As dialog and the
// lines written into a new file that takes the place of any old one only when complete.
#pragma once

#include <string>

#include "features/export_range.h"
#include "ledger/transaction_list.h"
#include "platform/file_system.h"
#include "ports/alerts.h"
#include "ports/dialog_context.h"
#include "ports/save_as_dialog.h"
#include "values/dates.h"

namespace tallyfold {

inline constexpr const char* ExportWriteErrorFormat = "Tallyfold could not write the export file %s.";
inline constexpr const char* ExportFolderTooLongText =
    "The data folder's path is too long for the Save-As dialog. Move the Tallyfold folder closer "
    "to the top of the drive and try again.";
inline constexpr std::size_t SaveAsPathChars = 259;

// The range dialog shared by Print and Export (template 0); Export gives it its own title.
class RangeDialog final : public DialogController {
 public:
  RangeDialog(ExportRange& range, TransactionList& list, DateConverter& dates, Alerts& alerts,
              const char* caption);
  int TemplateIndex() const override;
  bool OnInitDialog(DialogContext& dialog) override;
  bool OnDialogCommand(DialogContext& dialog, int id, int notification) override;

 private:
  void ChooseMode(DialogContext& dialog, int mode);

  ExportRange& m_range;
  TransactionList& m_list;
  DateConverter& m_dates;
  Alerts& m_alerts;
  const char* m_caption;
};

// 1 when the lines were written to a chosen file, 0 otherwise (cancelled, nothing to export,
// or the file could not be written, which the user is told).
int RunExport(ExportRange& range, TransactionList& list, DateConverter& dates, Alerts& alerts,
              DialogRunner& dialogs, SaveAsDialog& saveAs, platform::FileSystem& files,
              const std::string& dataFolder);

}  // namespace tallyfold

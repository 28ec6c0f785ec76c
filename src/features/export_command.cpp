/*
 * Runs the export from the range dialog to the finished file. RangeDialog writes into the caller's
 * ExportRange, which RunExport then uses both to check that there is something to export and to
 * pick the lines to write. The file name is asked for only after that check and after the folder's
 * length has passed. Cancelling, finding no data or failing to write gives 0.
 */
#include "features/export_command.h"

#include <cstdio>
#include <vector>

#include "dialogs/ok_cancel.h"
#include "features/export_lines.h"
#include "dialogs/dialog_templates.h"
#include "store/diagnostic_log.h"
#include "values/fixed_text.h"

namespace tallyfold {

RangeDialog::RangeDialog(ExportRange& range, TransactionList& list, DateConverter& dates,
                         Alerts& alerts, const char* caption)
    : m_range(range), m_list(list), m_dates(dates), m_alerts(alerts), m_caption(caption) {}

int RangeDialog::TemplateIndex() const { return PrintRangeDialog; }

// The mode is also the id of its radio button, so one number sets the range and the check mark.
// The range changes at once, before OK.
void RangeDialog::ChooseMode(DialogContext& dialog, int mode) {
  m_range.mode = mode;
  dialog.CheckRadio(IdRangeAll, IdRangeFromTo, mode);
  dialog.EnableItem(IdRangeFrom, mode == RangeFromTo);
  dialog.EnableItem(IdRangeTo, mode == RangeFromTo);
}

bool RangeDialog::OnInitDialog(DialogContext& dialog) {
  // The template carries the Print texts, so only another caption replaces them; std::string makes
  // this compare characters, not addresses.
  if (std::string(m_caption) != PrintRangeCaption) {
    dialog.SetTitle(m_caption);
    dialog.SetItemText(IdRangeGroupBox, m_caption);
  }
  std::string first, last;
  m_list.GetDateRange(first, last, m_dates);
  // The range gets the date keys themselves, the edit fields the same dates formatted for reading.
  SetFieldText(m_range.fromText, first);
  SetFieldText(m_range.toText, last);
  dialog.LimitText(IdRangeFrom, static_cast<int>(RangeDateChars));
  dialog.LimitText(IdRangeTo, static_cast<int>(RangeDateChars));
  dialog.SetItemText(IdRangeFrom, m_dates.FormatDateKey(first));
  dialog.SetItemText(IdRangeTo, m_dates.FormatDateKey(last));
  ChooseMode(dialog, RangeAll);  // every opening starts on All
  return true;
}

bool RangeDialog::OnDialogCommand(DialogContext& dialog, int id, int) {
  if (id == IdRangeAll || id == IdRangeFromTo) {
    ChooseMode(dialog, id);
    return true;
  }
  const auto accept = [&] {
    const std::string from = dialog.GetItemText(IdRangeFrom, static_cast<int>(RangeDateChars));
    const std::string to = dialog.GetItemText(IdRangeTo, static_cast<int>(RangeDateChars));
    // Both dates are checked in either mode.
    const RangeEntryError error = ReadRangeEntry(m_range, from, to, m_dates);
    ShowRangeEntryError(error, m_dates, m_alerts, m_caption, dialog.AsOwner());
    return error == RangeEntryError::None;
  };
  // ChooseMode and OnInitDialog have already written to the caller's range, so Cancel has to clear
  // it.
  const auto cancelled = [&] {
    m_range.mode = RangeAll;
    SetFieldText(m_range.fromText, "");
    SetFieldText(m_range.toText, "");
  };
  return EndOnOkOrCancel(dialog, id, accept, cancelled);
}

int RunExport(ExportRange& range, TransactionList& list, DateConverter& dates, Alerts& alerts,
              DialogRunner& dialogs, SaveAsDialog& saveAs, platform::FileSystem& files,
              const std::string& dataFolder) {
  RangeDialog rangeDialog(range, list, dates, alerts, ExportRangeCaption);
  if (dialogs.RunModal(rangeDialog) != IdOk) return 0;

  const bool hidesReconciled = list.view == ViewFilter::Current;
  // The same filter and entry row go to WriteTransactions below; if they differed, the check could
  // pass and the file come out empty.
  const int data = CheckRangeData(range, list.head, hidesReconciled, EntryRowOf(list));
  if (data != DataToOutput) {
    alerts.Show({data == NoDataInRange ? NoExportDataInRangeMessage : NoExportDataMessage,
                 ExportRangeCaption, AlertButtons::Ok, AlertIcon::None, AlertOwner::MainWindow()});
    return 0;
  }
  // The dialog's buffers hold 259 characters: a longer folder is refused, never cut.
  if (dataFolder.size() > SaveAsPathChars) {
    alerts.Inform(ExportFolderTooLongText, ExportRangeCaption);
    return 0;
  }
  WriteLog("Folder: %s", dataFolder.c_str());
  const SaveAsRequest request{"Text Documents (*.txt)", "*.txt", "txt", "Save Export File",
                              "Untitled.txt", dataFolder};
  std::string path;
  if (!saveAs.Ask(request, path)) return 0;

  list.RecomputeBalances();
  Exporter exporter(files, path);
  WriteTransactions(list.head, hidesReconciled, range,
                    [&exporter](const TransactionNode& node) { return exporter.WriteLine(node); },
                    EntryRowOf(list));
  // Only after Finish returns true is the export reported as done.
  if (!exporter.Finish()) {
    // The format's length still counts the two characters of %s, so a path of 10 needs length + 9
    // with the terminator and gets length + 11.
    std::vector<char> text(std::char_traits<char>::length(ExportWriteErrorFormat) + path.size() + 1);
    std::snprintf(text.data(), text.size(), ExportWriteErrorFormat, path.c_str());
    alerts.Inform(text.data(), ExportRangeCaption);
    return 0;
  }
  return 1;
}

}  // namespace tallyfold

// The Import command's dialogs played from a script: the Open dialog's answer, the account
// picked, the columns chosen, and the preview as the person sees it (its rows' check boxes and
// texts), with Import pressed or not.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "import/import_dialog_port.h"
#include "import/import_preview.h"
#include "ports/open_file_dialog.h"

namespace tallyfold::bank {

class ScriptedOpenFile final : public OpenFileDialog {
 public:
  bool Ask(const OpenFileRequest& request, std::string& path) override {
    requests.push_back(request);
    if (answer.empty()) return false;
    path = answer;
    return true;
  }
  std::string answer;
  std::vector<OpenFileRequest> requests;
};

class ScriptedDialogs final : public ImportDialogs {
 public:
  int PickAccount(const std::vector<std::string>& accounts) override {
    offeredAccounts = accounts;
    return pick;
  }
  bool ChooseColumns(const CsvPreview& preview, CsvMapping& mapping) override {
    shownPreview = preview;
    offeredColumns = mapping;
    ++columnChoices;
    if (!columns) return false;
    mapping = *columns;
    return true;
  }
  bool ShowPreview(ImportPreview& preview) override {
    summaries.push_back(preview.Summary());
    rows.clear();
    for (std::size_t i = 0; i < preview.RowCount(); ++i) {
      const auto columnsText = preview.Columns(i);
      rows.push_back(std::string(preview.IsChecked(i) ? "[x] " : "[ ] ") + columnsText[0] + " | " +
                     columnsText[1] + " | " + columnsText[2] + " | " + columnsText[3] + " | " +
                     columnsText[4] + " | " + columnsText[5]);
    }
    offeredMarks = preview.OffersReconciledMarks();
    marks.clear();
    for (std::size_t i = 0; i < preview.RowCount(); ++i) marks.push_back(preview.MarkText(i));
    if (onPreview) onPreview(preview);
    return pressImport;
  }
  int pick = 0;
  std::vector<std::string> offeredAccounts;
  const CsvMapping* columns = nullptr;
  CsvPreview shownPreview;
  CsvMapping offeredColumns;  // what the choice opened with
  int columnChoices = 0;
  std::vector<std::string> summaries;
  std::vector<std::string> rows;
  bool offeredMarks = false;
  std::vector<std::string> marks;  // each row's mark column
  bool pressImport = true;
  std::function<void(ImportPreview&)> onPreview;
};

}  // namespace tallyfold::bank

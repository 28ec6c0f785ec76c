// The ImportDialogs port: the dialogs of File > Import after the file has been chosen.
#pragma once

#include <string>
#include <vector>

#include "import/import_preview.h"
#include "import/statement_reader.h"

namespace tallyfold {

class ImportDialogs {
 public:
  virtual ~ImportDialogs() = default;
  // Which of the file's accounts to import (their descriptions, numbers masked); -1 for
  // Cancel.
  virtual int PickAccount(const std::vector<std::string>& accounts) = 0;
  // The columns of a CSV file whose headings are not known, shown with its first rows;
  // false for Cancel. The mapping comes back Complete().
  virtual bool ChooseColumns(const bank::CsvPreview& preview, bank::CsvMapping& mapping) = 0;
  // The preview; the person checks and unchecks rows in it. True for Import.
  virtual bool ShowPreview(bank::ImportPreview& preview) = 0;
};

}  // namespace tallyfold

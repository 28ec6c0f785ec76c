// Export's lines: one tab-separated line per transaction, in register order, ending in CR LF.
#pragma once

#include <functional>
#include <string>

#include "features/export_range.h"
#include "ledger/transaction_list.h"
#include "platform/file_system.h"
#include "store/safe_file_writer.h"

namespace tallyfold {

// The line of one transaction, its CR LF included. The date is always written MM/DD/YY; a
// tab, CR or LF inside the mark, number or description is written as a blank.
std::string FormatExportLine(const TransactionNode& node);

// Hands every node of the range (and of the view) to writeLine, in register order, but
// entryRow when given (the register's blank row, EntryRowOf); the walk always reaches the end
// of the list. Returns 1.
int WriteTransactions(const TransactionNode* first, bool hidesReconciled, const ExportRange& range,
                      const std::function<int(const TransactionNode&)>& writeLine,
                      const TransactionNode* entryRow = nullptr);

// One export run into one new file. The file is created at the first line and takes the
// place of any file of that name only when the export is complete.
class Exporter {
 public:
  Exporter(platform::FileSystem& files, std::string outputPath);
  ~Exporter();
  Exporter(const Exporter&) = delete;
  Exporter& operator=(const Exporter&) = delete;

  // 1 when the line was written; 0 when it could not be (the output file cannot be created or
  // the write failed), which fails the export: no later line is written.
  int WriteLine(const TransactionNode& node);
  // Closes the output: true when every line is in the file on disk. After a failed line no
  // file is made.
  bool Finish();

  const std::string& outputPath() const { return m_outputPath; }
  bool WroteAnyLine() const { return m_wroteAnyLine; }
  std::uint32_t LastError() const { return m_output.LastError(); }

 private:
  std::string m_outputPath;
  SafeFileWriter m_output;
  bool m_wroteAnyLine = false;
  bool m_failed = false;
};

}  // namespace tallyfold

#include "features/export_lines.h"

#include "values/dates.h"
#include "values/fixed_text.h"
#include "values/money.h"

namespace tallyfold {
namespace {

// A text column as the file holds it. A tab pasted into the register, or a line break in a
// file from elsewhere, would split the column or the line: each is written as a blank, so
// every line keeps its seven columns. Every other byte is written as it is.
void AppendColumnText(std::string& line, std::string_view text) {
  for (const char c : text) line += (c == '\t' || c == '\r' || c == '\n') ? ' ' : c;
}

}  // namespace

std::string FormatExportLine(const TransactionNode& node) {
  const TransactionRecord& record = *node.record;
  std::string line;
  line.reserve(160);
  AppendColumnText(line, FieldText(record.mark));
  line += '\t';
  line += DateConverter::FormatDateKeyIn(0, FieldText(record.dateKey));
  line += '\t';
  AppendColumnText(line, FieldText(record.numText));
  line += '\t';
  AppendColumnText(line, FieldText(record.description));
  line += '\t';
  const double payment = record.payment;
  const double deposit = record.deposit;
  if (payment == 0.0 && deposit != 0.0) {
    line += '\t';
    line += money::FormatAmount(deposit);
  } else if (payment != 0.0 && deposit == 0.0) {
    line += money::FormatAmount(payment);
    line += '\t';
  } else {
    line += '\t';
  }
  line += '\t';
  line += money::FormatAmount(node.balance);
  line += "\r\n";
  return line;
}

int WriteTransactions(const TransactionNode* first, bool hidesReconciled, const ExportRange& range,
                      const std::function<int(const TransactionNode&)>& writeLine,
                      const TransactionNode* entryRow) {
  for (const TransactionNode* node = first; node != nullptr; node = node->next) {
    if (node == entryRow) continue;
    if (hidesReconciled && IsReconciled(*node->record)) continue;
    if (range.mode == RangeAll || (range.mode == RangeFromTo && InRange(range, *node->record))) {
      writeLine(*node);
    }
  }
  return 1;
}

Exporter::Exporter(platform::FileSystem& files, std::string outputPath)
    : m_outputPath(std::move(outputPath)), m_output(files) {}

Exporter::~Exporter() {
  if (m_output.IsOpen()) Finish();
}

// A line that cannot be written fails the whole export: the file would lack it, so none is
// made, and no later line tries again.
int Exporter::WriteLine(const TransactionNode& node) {
  if (m_failed) return 0;
  if (!m_output.IsOpen() && !m_output.Open(m_outputPath)) {
    m_failed = true;
    return 0;
  }
  const std::string line = FormatExportLine(node);
  if (!m_output.Write(line.data(), line.size())) {
    m_failed = true;
    return 0;
  }
  m_wroteAnyLine = true;
  return 1;
}

bool Exporter::Finish() {
  if (m_failed) {
    if (m_output.IsOpen()) m_output.Abandon();
    return false;
  }
  if (!m_output.IsOpen()) return m_wroteAnyLine;
  if (!m_output.Commit()) {
    m_failed = true;
    return false;
  }
  return true;
}

}  // namespace tallyfold

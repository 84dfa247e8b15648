/*
 * Turns a string grid into CSV text and writes it to files. CsvField quotes one cell, JoinFields
 * joins a row with commas, and GridToCsv builds the header line and one line per grid row.
 * WriteGridCsv then hands that text to WriteFileAtomic. Both flows first ask TDialogs for a target
 * and write only when a name came back. The all-lists flow derives three names from one base and
 * writes the door, cut and price grids in that order.
 */
#include "output/UCsvExport.h"

#include "doorlist/USave.h"
#include "platform/UDialogs.h"
#include "platform/UFiles.h"

namespace {

bool NeedsQuotes(const std::string &text) {
  for (const char c : text) {
    const auto code = static_cast<unsigned char>(c);
    // Bytes of 128 and above are never quoted, so UTF-8 letters pass through as they are, while
    // space, tab, CR and LF do force quotes.
    if (code <= 32 || c == '"' || c == ',')
      return true;
  }
  return false;
}

std::string JoinFields(const std::vector<std::string> &fields) {
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0)
      line += ',';
    line += CsvField(fields[i]);
  }
  return line;
}

// Byte offset of the fourth-last character, counted in UTF-8 characters so a name
// ending in a non-ASCII letter is never cut inside one; 0 for shorter names.
size_t FourthLastCharacter(const std::string &text) {
  size_t pos = text.size();
  for (int count = 0; count < 4; ++count) {
    if (pos == 0)
      return 0;
    --pos;
    // UTF-8 continuation bytes have the top bits 10, so stepping back over them lands on the lead
    // byte of a character.
    while (pos > 0 && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80)
      --pos;
  }
  return pos;
}

} // namespace

std::string CsvField(const std::string &text) {
  if (!NeedsQuotes(text))
    return text;
  // Example: a"b becomes "a""b", with the inner quote doubled and the whole field wrapped.
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"')
      quoted += '"';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

std::string GridToCsv(const TStringGrid &grid) {
  std::vector<std::string> lines;
  lines.reserve(static_cast<size_t>(grid.RowCount()));
  std::vector<std::string> header;
  // Fixed columns take their row-0 cell and the other columns take their Title.
  for (int c = 0; c < grid.ColCount(); ++c)
    header.push_back(c < grid.FixedCols() ? grid.Cell(c, 0) : grid.Column(c).Title);
  lines.push_back(JoinFields(header));
  // Row 0 is skipped here because the header line already stands for it.
  for (int r = 1; r < grid.RowCount(); ++r)
    lines.push_back(JoinFields(grid.RowTexts(r, 0, grid.ColCount() - 1)));
  return JoinLinesCRLF(lines);
}

void WriteGridCsv(const TStringGrid &grid, const std::string &fileName) {
  WriteFileAtomic(fileName, GridToCsv(grid));
}

std::array<std::string, 3> ExportAllListsFileNames(const std::string &base) {
  // Example: "/jobs/a.csv" gives offset 7, the dot, so the first name is "/jobs/a Door List.csv".
  // A base of fewer than four characters gets the text in front of it.
  const size_t at = FourthLastCharacter(base);
  auto insert = [&](const char *text) {
    std::string name = base;
    name.insert(at, text);
    return name;
  };
  return {insert(" Door List"), insert(" Cut List"), insert(" Price List")};
}

void WriteAllListsCsv(const TStringGrid &doorListGrid, const TStringGrid &cutListGrid,
                      const TStringGrid &priceListGrid, const std::string &base) {
  const auto names = ExportAllListsFileNames(base);
  WriteGridCsv(doorListGrid, names[0]);
  WriteGridCsv(cutListGrid, names[1]);
  WriteGridCsv(priceListGrid, names[2]);
}

std::string ExportGridFlow(const TStringGrid &grid, const std::string &startFolder,
                           const std::string &suggestedName, TDialogs &dialogs) {
  const std::string fileName = AskSaveFileName(dialogs, ".csv", startFolder, suggestedName);
  if (!fileName.empty())
    WriteGridCsv(grid, fileName);
  return fileName;
}

bool ExportAllListsFlow(const TStringGrid &doorListGrid, const TStringGrid &cutListGrid,
                        const TStringGrid &priceListGrid, TDialogs &dialogs) {
  TFileDialogOptions options;
  options.Filter = ".csv|*.csv";
  options.DefaultExt = ".csv";
  const auto base = dialogs.SaveFileName(options);
  // A cancelled dialog gives no value, and an empty name is treated the same way, so nothing is
  // written.
  if (!base || base->empty())
    return false;
  WriteAllListsCsv(doorListGrid, cutListGrid, priceListGrid, *base);
  return true;
}

// The CSV writer. Input: one byte for the column count, then NUL-separated cell texts:
// the fixed corner cell, the titles of the other columns, then the cells row by row.
//
// Properties: the file text, read back by an independent CSV reader (RFC 4180), gives
// the corner and the titles, then every row's cells; every line ends in CR LF; a field
// is quoted exactly when it holds a character of code 32 or less, a quote or a comma.

#include "tests/fuzz/FuzzSupport.h"

#include "output/UCsvExport.h"

#include <optional>

namespace {

using TRecords = std::vector<std::vector<std::string>>;

// Records of a CSV text whose every record ends in CR LF; nothing when it is malformed.
std::optional<TRecords> ParseCsv(const std::string &text) {
  TRecords records;
  std::vector<std::string> record;
  std::string field;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '"') {
      ++i;
      while (true) {
        if (i >= text.size())
          return std::nullopt;
        if (text[i] == '"') {
          if (i + 1 < text.size() && text[i + 1] == '"') {
            field += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        field += text[i++];
      }
    } else {
      while (i < text.size() && text[i] != ',' && text[i] != '\r' && text[i] != '\n' &&
             text[i] != '"')
        field += text[i++];
    }
    if (i >= text.size())
      return std::nullopt; // the last record has no line end
    if (text[i] == ',') {
      record.push_back(std::move(field));
      field.clear();
      ++i;
    } else if (text.compare(i, 2, "\r\n") == 0) {
      record.push_back(std::move(field));
      field.clear();
      records.push_back(std::move(record));
      record.clear();
      i += 2;
    } else {
      return std::nullopt;
    }
  }
  return records;
}

bool NeedsQuotes(const std::string &text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) <= 32 || c == '"' || c == ',')
      return true;
  return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0)
    return 0;
  const int cols = 1 + data[0] % 6;
  const std::vector<std::string> pieces =
      FuzzSplit(std::string_view(reinterpret_cast<const char *>(data) + 1, size - 1));
  const int rows = 1 + static_cast<int>((pieces.size() + cols - 1) / cols);
  TStringGrid grid(cols, rows, 1, 1);
  TRecords expected(static_cast<size_t>(rows), std::vector<std::string>(cols));
  for (size_t k = 0; k < pieces.size(); ++k) {
    const int col = static_cast<int>(k % cols), row = static_cast<int>(k / cols);
    if (row == 0 && col > 0) {
      grid.Column(col).Title = pieces[k];
      grid.SetCell(col, 0, "row-0 text, not written");
    } else {
      grid.SetCell(col, row, pieces[k]);
    }
    expected[static_cast<size_t>(row)][static_cast<size_t>(col)] = pieces[k];
  }

  const std::string text = GridToCsv(grid);
  const auto records = ParseCsv(text);
  FuzzCheck(records.has_value(), "the CSV text is well formed", text);
  FuzzCheck(*records == expected, "the CSV text reads back to the cells", text);

  for (const std::string &field : {pieces.front(), pieces.back()}) {
    const std::string written = CsvField(field);
    FuzzCheck((written != field) == NeedsQuotes(field), "a field is quoted exactly when needed",
              field);
  }
  return 0;
}

// The door order import (a spreadsheet's CSV into the door list). Input: one byte for
// the units and how many lines are already taken, then the file's bytes.
//
// Properties: a refused order leaves every cell as it was; an imported one fills exactly
// the lines it reports, right after the last used line, and nothing else; every cell is
// valid UTF-8 whatever the file's encoding; the same bytes import the same way twice;
// the reader and the import agree on whether and how many lines.

#include "tests/fuzz/FuzzSupport.h"

#include "doorlist/UDoorListGrid.h"
#include "doorlist/UDoorListImport.h"
#include "platform/UText.h"

namespace {

std::vector<std::string> Cells(const TStringGrid &grid) {
  std::vector<std::string> cells;
  for (int row = 0; row < grid.RowCount(); ++row)
    for (int col = 0; col < grid.ColCount(); ++col)
      cells.push_back(grid.Cell(col, row));
  return cells;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0)
    return 0;
  const TDoorListImportRules rules{(data[0] & 1) == 0, {"5 Piece Shaker", "Slab"}, {"Oak"}};
  const int taken = (data[0] >> 1) % 8 == 7 ? 195 : (data[0] >> 1) % 8;
  const std::string_view bytes(reinterpret_cast<const char *>(data) + 1, size - 1);

  TStringGrid grid;
  BuildDoorGrid(grid);
  ClearDoorList(grid);
  for (int row = 1; row <= taken; ++row)
    grid.SetCell(1, row, "10");
  const std::vector<std::string> before = Cells(grid);

  const TDoorListImport result = ImportDoorList(grid, bytes, rules, "order.csv");
  const std::vector<std::string> after = Cells(grid);
  if (!result.Imported) {
    FuzzCheck(after == before, "a refused order leaves the list as it was", result.Message);
    FuzzCheck(!result.Message.empty(), "a refusal says why");
  } else {
    FuzzCheck(result.FirstLine == taken + 1, "the order goes after the last used line");
    FuzzCheck(result.LineCount >= 0 && result.FirstLine + result.LineCount - 1 <= grid.RowCount(),
              "the lines fit in the list");
    for (int row = 0; row < grid.RowCount(); ++row) {
      const bool imported = row >= result.FirstLine && row < result.FirstLine + result.LineCount;
      for (int col = 0; col < grid.ColCount(); ++col) {
        const std::string &cell = grid.Cell(col, row);
        FuzzCheck(!FirstInvalidUtf8(cell), "every cell is UTF-8", cell);
        if (!imported)
          FuzzCheck(cell == before[static_cast<size_t>(row * grid.ColCount() + col)],
                    "lines outside the order are untouched");
      }
    }
  }
  FuzzCheck(!FirstInvalidUtf8(result.Message), "the message is UTF-8", result.Message);

  const TDoorOrder order = ReadDoorOrder(bytes, rules, "order.csv", taken + 1);
  FuzzCheck(order.Error.empty() || !result.Imported, "the reader and the import agree",
            order.Error);
  if (result.Imported)
    FuzzCheck(static_cast<long long>(result.LineCount) == order.LineCount,
              "the reader and the import count the same lines");

  TStringGrid again;
  BuildDoorGrid(again);
  ClearDoorList(again);
  for (int row = 1; row <= taken; ++row)
    again.SetCell(1, row, "10");
  const TDoorListImport second = ImportDoorList(again, bytes, rules, "order.csv");
  FuzzCheck(second.Imported == result.Imported && second.Message == result.Message &&
                Cells(again) == after,
            "the same bytes import the same way");
  return 0;
}

// The ".doorlist" reader. Properties: a refused document changes no cell; the text and
// file readers agree; what was read, written and read again gives the same cells (a
// cell read as empty is not written, so it keeps the new list's text); from the second
// writing on, the bytes stay the same.

#include "tests/fuzz/FuzzSupport.h"

#include "doorlist/UDoorListFile.h"
#include "doorlist/UDoorListGrid.h"
#include "platform/UErrors.h"

namespace {

using TCells = std::vector<std::string>;

TCells Cells(const TStringGrid &grid) {
  TCells all;
  for (int c = 0; c < grid.ColCount(); ++c)
    for (int r = 0; r < grid.RowCount(); ++r)
      all.push_back(grid.Cell(c, r));
  return all;
}

const TCells &FreshCells() {
  static const TCells fresh = [] {
    TStringGrid grid;
    BuildDoorGrid(grid);
    return Cells(grid);
  }();
  return fresh;
}

// Reads text into a new door list; nothing when it is refused, and then the grid must
// still be the new one.
std::optional<TCells> Read(const std::string &text, std::string &message) {
  TStringGrid grid;
  BuildDoorGrid(grid);
  try {
    ReadDoorListText(grid, text, "fuzz.doorlist");
  } catch (const EDocumentError &error) {
    FuzzCheck(Cells(grid) == FreshCells(), "a refused door list changes no cell");
    message = error.what();
    FuzzCheck(!message.empty(), "a refused door list says why");
    return std::nullopt;
  }
  return Cells(grid);
}

std::string Text(const TCells &cells) {
  TStringGrid grid;
  BuildDoorGrid(grid);
  size_t k = 0;
  for (int c = 0; c < grid.ColCount(); ++c)
    for (int r = 0; r < grid.RowCount(); ++r)
      grid.SetCell(c, r, cells[k++]);
  return DoorListFileText(grid);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string text(reinterpret_cast<const char *>(data), size);
  std::string message;
  const std::optional<TCells> first = Read(text, message);

  // The file reader is the text reader on the file's bytes.
  const std::string path = FuzzFolder() + "fuzz.doorlist";
  FuzzWriteFile(path, text);
  {
    TStringGrid grid;
    BuildDoorGrid(grid);
    bool refused = false;
    try {
      LoadDoorListFile(grid, path);
    } catch (const EDocumentError &) {
      refused = true;
    }
    FuzzCheck(refused == !first, "the file and text readers agree on refusing");
    if (first)
      FuzzCheck(Cells(grid) == *first, "the file and text readers read alike");
  }
  if (!first)
    return 0;

  const std::string written = Text(*first);
  std::string again;
  const std::optional<TCells> second = Read(written, again);
  FuzzCheck(second.has_value(), "a written door list reads back", again);
  for (size_t k = 0; k < first->size(); ++k)
    FuzzCheck((*second)[k] == ((*first)[k].empty() ? FreshCells()[k] : (*first)[k]),
              "a door list read back has the same cells", written);

  const std::string rewritten = Text(*second);
  const std::optional<TCells> third = Read(rewritten, again);
  FuzzCheck(third.has_value() && Text(*third) == rewritten,
            "a door list written twice reads back to the same bytes", rewritten);
  return 0;
}

// A door style file and door list lines through the calculator, the cut list, the price
// list and the combined part list. Input: one byte of units and smallest fraction, then
// NUL-separated pieces: the style file's text, the finish list's text, then six cells
// per door line (width, height, finish, glass, added rails, added stiles).
//
// Properties: the style's two readers agree; the cut list alone and together with the
// part list give the same lists and errors; the error list holds exactly the doors that
// fail alone, each with its own message; the totals and the CSV texts of the lists are
// made without an exception.

#include "tests/fuzz/FuzzSupport.h"

#include "door/UCutList.h"
#include "doorlist/UDoorListGrid.h"
#include "measure/UMeasure.h"
#include "output/UCsvExport.h"
#include "platform/UErrors.h"
#include "platform/UFiles.h"
#include "pricing/UPriceList.h"
#include "shop/UShopParts.h"
#include "store/UDoorStyleFiles.h"

namespace {

const char *const StyleName = "Fuzz Style";

std::string Cells(const TStringGrid &grid) {
  std::string all;
  for (int c = 0; c < grid.ColCount(); ++c)
    for (int r = 0; r < grid.RowCount(); ++r)
      all += grid.Cell(c, r) + '\x1F';
  return all;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0)
    return 0;
  const int choice = data[0];
  const std::optional<Units> units = choice % 3 == 0   ? std::nullopt
                                     : choice % 3 == 1 ? std::optional(Units::Fractions)
                                                       : std::optional(Units::Decimal);
  SetSmallestFraction(16 << (choice / 3 % 4));
  std::vector<std::string> pieces =
      FuzzSplit(std::string_view(reinterpret_cast<const char *>(data) + 1, size - 1));
  pieces.resize(std::max<size_t>(pieces.size(), 2));

  const std::string styleFolder = FuzzFolder() + "Door Styles/";
  if (!DirectoryExists(styleFolder))
    ForceDirectories(styleFolder);
  FuzzWriteFile(DoorStyleFileName(styleFolder, StyleName), pieces[0]);
  const std::string finishList = FuzzFolder() + "Finish List.txt";
  FuzzWriteFile(finishList, pieces[1]);

  // The two readers of a style file.
  TDoorStyleValues values;
  values.Load(styleFolder, StyleName);
  TEqualsSignList style;
  LoadDoorStyle(styleFolder, StyleName, style);
  for (int k = 0; k < DoorStyleKeyCount; ++k)
    FuzzCheck(values[static_cast<TDoorStyleKey>(k)] == style.Value(DoorStyleKeys()[k]),
              "the style's two readers agree", DoorStyleKeys()[k]);

  TStringGrid doorList;
  BuildDoorGrid(doorList);
  ClearDoorList(doorList);
  const size_t lines = std::min<size_t>((pieces.size() - 2 + 5) / 6, 4);
  for (size_t line = 0; line < lines; ++line) {
    const int row = static_cast<int>(line) + 1;
    auto cell = [&](size_t i) -> std::string {
      const size_t at = 2 + line * 6 + i;
      return at < pieces.size() ? pieces[at] : "";
    };
    doorList.SetCell(DoorListWidthCol, row, cell(0));
    doorList.SetCell(DoorListHeightCol, row, cell(1));
    doorList.SetCell(DoorListDoorTypeCol, row, StyleName);
    doorList.SetCell(DoorListFinishCol, row, cell(2));
    doorList.SetCell(DoorListGlassCol, row, cell(3).empty() ? " " : cell(3));
    doorList.SetCell(DoorListAddRailsCol, row, cell(4));
    doorList.SetCell(DoorListAddStilesCol, row, cell(5));
  }

  TStringGrid cutList, priceList, cutList2, priceList2;
  BuildCutListGrid(cutList, DoorListLength);
  BuildPriceListGrid(priceList, DoorListLength);
  BuildCutListGrid(cutList2, DoorListLength);
  BuildPriceListGrid(priceList2, DoorListLength);
  const std::string errors =
      CalculateDoorCutList(doorList, cutList, priceList, styleFolder, finishList, units);
  const TShopPartList shop =
      CalculateShopPartList(doorList, cutList2, priceList2, styleFolder, finishList, units,
                            nullptr);
  FuzzCheck(shop.Errors == errors, "the part list pass gives the cut list's errors");
  FuzzCheck(Cells(cutList) == Cells(cutList2), "the part list pass writes the same cut list");
  FuzzCheck(Cells(priceList) == Cells(priceList2), "the part list pass writes the same prices");

  // Every failed door adds "Door #<line> Error: " + its message alone + CR LF, in line
  // order, and nothing else is in the error text.
  std::string expected;
  int failed = 0;
  for (size_t line = 0; line < lines; ++line) {
    const int row = static_cast<int>(line) + 1;
    if (!DoorRowComplete(doorList, row))
      continue;
    std::string message;
    if (!CalculateDoor(ReadDoorRow(doorList, row), styleFolder, finishList, units, message)) {
      ++failed;
      expected += "Door #" + std::to_string(row) + " Error: " + message + "\r\n";
    }
  }
  FuzzCheck(errors == expected, "the error list is the failing doors' messages", errors);
  FuzzCheck(failed == shop.DoorsLeftOut, "every failed door is left out of the part list");

  TotalPriceList(priceList, units);
  GridToCsv(doorList);
  GridToCsv(cutList);
  GridToCsv(priceList);
  return 0;
}

#pragma once

#include "door/UDoorCalc.h"
#include "platform/UStringGrid.h"
#include "store/UDoorStyleFiles.h"

#include <functional>
#include <optional>
#include <string>

// The cut list assembly: turns the whole door list into the cut list and the door
// lines of the price list, each door on the line of the same number as in the door
// list. Nothing is cached: every door reads its style file and the finish list anew,
// so a style saved a moment ago is used at once.
//
// units is the checked Units menu item; neither may be checked, and then the
// calculator works in fractions and the price list's size column is not written.

// Columns of the cut list grid.
inline constexpr int CutListNumberCol = 0;
inline constexpr int CutListTopRailCol = 1;
inline constexpr int CutListBottomRailCol = 2;
inline constexpr int CutListAddedRailsCol = 3;
inline constexpr int CutListStilesCol = 4;
inline constexpr int CutListAddedStilesCol = 5;
inline constexpr int CutListPanelsCol = 6;
inline constexpr int CutListColCount = 7;

// Gives the grid the cut list's shape: 7 columns ("#" and "Top Rail", "Bottom Rail",
// "Added Rails", "Stiles", "Added Stiles", "Panels" with their widths), the titles also
// as row-0 texts, doorListLength lines numbered "1" upwards in column 0, read-only.
void BuildCutListGrid(TStringGrid &grid, int doorListLength);

// The texts of one door list line that a door is calculated from.
struct DoorRow {
  std::string Width;
  std::string Height;
  std::string DoorType;
  std::string Finish;
  std::string AddRails;
  std::string AddStiles;
};

// Reads line row of the door list grid.
DoorRow ReadDoorRow(const TStringGrid &doorListGrid, int row);

// Fills what a door takes from its style and its line besides its sizes, basic type and
// prices: the modifiers, the members' widths and tenons (both rails take "TenonLength"),
// the added rails and stiles (an empty count is "0"), groove depth, panel relief, and
// priority and grain direction (an empty or unknown text leaves the first choice, as a
// style made by hand may have). The cut list and the door sketch fill their doors alike.
void FillDoorCalcInput(DoorCalcInput &input, const TDoorStyleValues &style, const DoorRow &row);

// True when the line's "Width", "Height" and "Door Type" cells are all filled.
bool DoorRowComplete(const TStringGrid &doorListGrid, int row);

// Calculates one door from its line, its style (loaded by name from doorStyleFolder)
// and the finish list. Gives the door's parts in the record of the units, or no value
// with message holding the door's lines, each ending in CR LF ("Missing basic door
// type. ..." for a style without a file, "Door width of ..." for a width that is no
// measurement, else the calculator's own lines). A finish list that is missing is
// created with its defaults. Throws EFileError when a file cannot be read or created.
std::optional<DoorParts> CalculateDoor(const DoorRow &row, const std::string &doorStyleFolder,
                                       const std::string &finishListFileName,
                                       std::optional<Units> units, std::string &message);

// Writes a door's parts into line row of the cut list. glassCell is the door's "Glass"
// cell: anything but exactly " " (an unticked box) orders glass for the panels.
void AddPartsToList(TStringGrid &cutListGrid, const DoorParts &parts, int row,
                    const std::string &glassCell);

// Writes a door's area and prices into line row of the price list: the size as the
// units show it (not written without units), the three prices with 2 decimals.
// Throws EConvertError when a value cannot be shown.
void AddPricesToList(TStringGrid &priceListGrid, const DoorParts &parts, int row,
                     std::optional<Units> units);

// Rebuilds the cut list (its cells emptied, the line numbers kept) and the price list's
// door lines (emptied whole, numbers included, for TotalPriceList) from every complete
// line of the door list. A door that cannot be calculated gets empty lines and adds
// "Door #" + line + " Error: " + its message + CR LF to the returned error text, which
// is empty when every door succeeded. The caller shows a non-empty text in the
// "Error List" dialog.
std::string CalculateDoorCutList(const TStringGrid &doorListGrid, TStringGrid &cutListGrid,
                                 TStringGrid &priceListGrid, const std::string &doorStyleFolder,
                                 const std::string &finishListFileName, std::optional<Units> units);

// Told about every door that succeeds, with its line and its parts in the record of the
// units, while the rebuild writes it: lists built from the same doors (the shop lists)
// need no second calculation.
using TDoorPartsVisitor = std::function<void(int row, const DoorParts &parts)>;

// CalculateDoorCutList, handing each door that succeeds to eachDoor after its lines are
// written. eachDoor must not throw: the door's lines are already written.
std::string CalculateDoorCutList(const TStringGrid &doorListGrid, TStringGrid &cutListGrid,
                                 TStringGrid &priceListGrid, const std::string &doorStyleFolder,
                                 const std::string &finishListFileName, std::optional<Units> units,
                                 const TDoorPartsVisitor &eachDoor);

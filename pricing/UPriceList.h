#pragma once

#include "door/UDoorCalc.h"
#include "platform/UStringGrid.h"

#include <optional>
#include <string>

// The price list: for every door calculated without error, on the door's own line,
// its face area ("Size²"), its raw price, its finishing price and its total, then a
// "Total" line below the last used line. The grid is the only storage of the list.

// Columns of the price list grid.
inline constexpr int PriceListNumberCol = 0;
inline constexpr int PriceListSizeCol = 1;
inline constexpr int PriceListRawPriceCol = 2;
inline constexpr int PriceListFinishingPriceCol = 3;
inline constexpr int PriceListTotalPriceCol = 4;
inline constexpr int PriceListColCount = 5;

// The text of the "Pricing Info" button's message box.
inline constexpr const char *PricingInfoText =
    "All values are rounded and may not be perfectly accurate. If Fractions are selected in "
    "the menubar (under Units), additional rounding may occur.";

// Gives the grid the price list's shape: 5 columns ("#" 45, "Size²" 85, "Raw Price" 81,
// "Finishing Price" 103, "Total Price" 85 pixels), the titles also as row-0 texts, a
// title row and doorListLength + 1 lines (the extra one takes the "Total" line when
// the last door line is used), read-only. Column 0 stays empty until totalled.
void BuildPriceListGrid(TStringGrid &grid, int doorListLength);

// True when the whole text reads as a decimal number with "." as separator.
bool IsRealNumber(const std::string &text);

// Numbers the lines down to the last used one, adds the "Total" line below it and puts
// "$" before every price. units is the checked Units menu item (none: the size column
// is neither summed nor totalled).
//
// It relies on CalculateDoorCutList having run just before: that empties the list and
// writes the door lines afresh. The sums are of the texts shown in the lines, so each
// total is the sum of the visible values; a sum of 0 or less is left empty.
void TotalPriceList(TStringGrid &priceListGrid, std::optional<Units> units);

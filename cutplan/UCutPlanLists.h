#pragma once

#include "cutplan/UCutPlan.h"

#include <optional>
#include <string>
#include <vector>

// The plan as lists, one line per part cut, every size written as the combined part
// list writes it (ShopSizeText), so the numbers follow the units and the smallest
// fraction like the other lists.

// "Board", "Stock Width", "Stock Length", "Position", "Length", "Part", "Doors".
const std::vector<std::string> &BoardListTitles();
// Boards numbered from 1 in the plan's order.
std::vector<std::vector<std::string>> BoardListLines(const TCutPlan &plan,
                                                     std::optional<Units> units);

// "Sheet", "Sheet Width", "Sheet Length", "X", "Y", "Width", "Length", "Part", "Doors";
// Width and Length are the part's extents along X and Y as placed.
const std::vector<std::string> &SheetListTitles();
std::vector<std::vector<std::string>> SheetListLines(const TCutPlan &plan,
                                                     std::optional<Units> units);

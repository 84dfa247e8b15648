#pragma once

#include "cutplan/UCutPlan.h"
#include "shop/UMaterials.h"
#include "shop/UPartLabels.h"

#include <optional>
#include <string>
#include <vector>

// The plan as lists, one line per part cut, every size written as the combined part
// list writes it (ShopSizeText), so the numbers follow the units and the smallest
// fraction like the other lists.

// "Board", "Stock Width", "Stock Length", "Position", "Length", "Part", "Doors"; when the
// shop has materials, then "Material", "Thickness" and "Strip".
const std::vector<std::string> &BoardListTitles(bool withMaterials = false);
// Boards numbered from 1 in the plan's order, the strips of one ripped board under its
// one number. With materials, each line ends in the
// board's material, its thickness and, for a strip ripped from a wider board, the strip's
// offset across that board ("Stock Width" is then the wide board's). A ripped board's width
// left unused, wide enough for a strip, follows its strips as a line of its own: no
// position, the board's length, "Offcut 2 1/4 x 96" for the part, its offset as the strip's.
std::vector<std::vector<std::string>> BoardListLines(const TCutPlan &plan,
                                                     std::optional<Units> units,
                                                     const TMaterials *materials = nullptr);

// "Sheet", "Sheet Width", "Sheet Length", "X", "Y", "Width", "Length", "Part", "Doors";
// Width and Length are the part's extents along X and Y as placed.
// With materials, then "Material" and "Thickness".
const std::vector<std::string> &SheetListTitles(bool withMaterials = false);
std::vector<std::vector<std::string>> SheetListLines(const TCutPlan &plan,
                                                     std::optional<Units> units,
                                                     const TMaterials *materials = nullptr);

// Gives each label the number of a piece of its part in the plan ("B12-3"), the part's
// pieces taken board by board, then sheet by sheet, in the labels' order; so the labels
// of one part, door by door, go on its pieces in the plan's order. A label whose part has
// no piece left in the plan (glass, or a part not planned) keeps no number.
void NumberPartLabels(std::vector<TPartLabel> &labels, const TCutPlan &plan);

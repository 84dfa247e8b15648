#pragma once

#include "cutplan/UCutPlan.h"
#include "shop/UMaterials.h"

#include <string>
#include <vector>

// The shop's side of lumber bought as wide boards: a material's frame parts made a rip
// problem (packing/URipPlanner.h), its boards made the plan's strips, and the ripping
// checked.

// Every strip ripped from the plan's boards is a TBoardPlan of its frame width with
// RipBoard, StockWidth and StripOffset set; strips of one board follow each other, boards
// by length ascending. Needs list the wide boards bought (Width the board's width). Panels
// are planned on stock's sheets. Parts wider than the board once rip-trimmed are left out.
// The plan is the fewest possible when it buys as few boards as the take-off's bound
// (RippedBoardsAtLeast) and as few sheets as theirs.
TCutPlan MakeRipPlan(const std::vector<TShopPart> &parts, const TStock &stock,
                     const TMaterial &material, double workShare = 1,
                     const TPlanControl &control = {});

// The ripping of the plan's strips on their boards: strips of one board of one length,
// inside the rip trims, a kerf apart; the wide boards to buy as the plan lists them.
// One message per fault.
std::vector<std::string> ValidateRipping(const TCutPlan &plan, const TMaterial &material,
                                         double kerf);

#pragma once

#include "cutplan/UCutPlan.h"
#include "shop/UMaterials.h"

#include <string>
#include <vector>

// Lumber bought as wide boards: each board ripped along its length into strips of the
// frame widths, several widths on one board where they fit (the rip trim off both long
// edges, a kerf between strips), then each strip crosscut into parts. The crosscuts are
// the board planner's, width by width, on strips of the board lengths on sale; the strips
// of one length are then put on as few boards as first-fit decreasing by width finds.
// A part wider than the board once rip-trimmed is left out.

// Every strip is a TBoardPlan of its frame width with RipBoard, StockWidth and StripOffset
// set; strips of one board follow each other, boards by length ascending. Needs list the
// wide boards bought (Width the board's width). Panels are planned on stock's sheets.
TCutPlan MakeRipPlan(const std::vector<TShopPart> &parts, const TStock &stock,
                     const TMaterial &material, double workShare = 1,
                     const TPlanControl &control = {});

// The ripping of the plan's strips on their boards: strips of one board of one length,
// inside the rip trims, a kerf apart; the wide boards to buy as the plan lists them.
// One message per fault.
std::vector<std::string> ValidateRipping(const TCutPlan &plan, const TMaterial &material,
                                         double kerf);

#pragma once

#include "cutplan/UCutPlan.h"
#include "shop/ULeftovers.h"
#include "shop/UMaterials.h"

#include <optional>
#include <string>
#include <vector>

// Plans by material: the parts of each material planned on their own stock, so a board or
// sheet only ever holds parts of one material. With no part naming a material this is
// MakeCutPlan on the default stock, the same plan to the byte.

// The materials the parts name that the materials file does not define: planned on the
// default stock of their kind, still apart from every other material. Sorted, each once.
std::vector<std::string> UndefinedMaterials(const std::vector<TShopPart> &parts,
                                            const TMaterials &materials);
// "the material "Walnut 4/4" is not in the materials file; its parts are planned on the
// default stock"
std::string UndefinedMaterialMessage(const std::string &material);

// True when the part names a material of the other kind: a sheet good for a frame part,
// lumber for a panel. Such parts are planned apart on the default stock, as those of an
// undefined material are, and cost nothing that is known; the material's own parts keep
// their cost.
bool OfWrongKind(const TShopPart &part, const TMaterials &materials);
// What the lists say of the parts' materials: UndefinedMaterialMessage for each undefined
// one, then one message per style whose Frame names a sheet good or whose Panel names
// lumber ("the style "5 Piece Shaker" has the sheet good "1/4 Maple Ply" as its frame
// material, where lumber belongs; its frame parts are planned apart on the default
// stock"), or per material a part list names for parts of the other kind. Any of them
// means parts are not planned as asked.
std::vector<std::string> MaterialMessages(const std::vector<TShopPart> &parts,
                                          const TMaterials &materials);

// The materials in planning order: the default stock ("") first, then those of the
// materials file in its order, then undefined ones by name; only those the parts name.
std::vector<std::string> PlannedMaterials(const std::vector<TShopPart> &parts,
                                          const TMaterials &materials);

// Plans every material on its own; the boards and sheets of a material follow each other
// in PlannedMaterials' order and carry its name. Sheet goods of several sizes are planned
// on each size and then mixed: the least filled sheets planned again on another size, and
// panels one size cannot hold put on another, while that lowers the cost (with no prices,
// or a size without one: the sheet area); the best plan is kept, on a tie the size listed
// first, its sheets in the order of the sizes. The work of mixing is a fixed number of
// plans and panels. Lumber of the "Boards" form is ripped into strips (URipPlanner). The
// plan's MaterialStocks holds each material's stock (of several sheet sizes: that of its
// first sheet; the sizes share trims, kerf and grain).
// A stop request through control ends it early with a plan marked Stopped, as MakeCutPlan.
// With a rack, each material's leftovers are planned first where that buys less
// (PlanLeftoversFirst), and the plan's offcuts worth keeping are named on from the rack's
// names (NameKeptOffcuts).
TCutPlan MakeMaterialCutPlan(const std::vector<TShopPart> &parts, const TStock &defaults,
                             const TMaterials &materials, const TPlanControl &control = {},
                             const std::vector<TLeftover> &rack = {});

// ValidateCutPlan for every material on its own stock, and a fault for a board or sheet
// holding a part of another material. One message per fault, prefixed with the material's
// name when it has one.
// Ripped lumber is checked by ValidateRipping too.
// Boards and sheets taken from the rack are checked against it (ValidateLeftoverPieces).
std::vector<std::string> ValidateMaterialCutPlan(const TCutPlan &plan, const TStock &defaults,
                                                 const TMaterials &materials,
                                                 const std::vector<TLeftover> &rack = {});

// What the plan buys of one material's stock for one line of the take-off, in cents: the
// boards of one frame width (width; of strip lumber), all the wide boards of ripped lumber
// (no width) or all the sheets (sheet), priced exactly and rounded once, half a cent up.
// None for the default stock, a material the file does not define, stock of the wrong
// kind for the material, or when some of it has no price. Lumber priced per board foot
// costs width x thickness x length / 144 (inches) per board.
std::optional<long long> StockCostCents(const TCutPlan &plan, const TMaterials &materials,
                                        const std::string &material, bool sheet,
                                        std::optional<double> width);

// What the plan buys of each material and what it costs.
struct TMaterialCost {
  std::string Material;             // "" for the default stock
  std::optional<long long> Cents;   // none when some of its own stock has no price
};
// One entry per material the plan buys, in the plan's order; each the sum of its
// take-off lines' StockCostCents, so a total is exactly the sum of what it totals.
std::vector<TMaterialCost> MaterialCosts(const TCutPlan &plan, const TMaterials &materials);
// The sum of the costs that are known; none when no material has a price.
std::optional<long long> TotalMaterialCost(const std::vector<TMaterialCost> &costs);

// The thickness of a material as the lists write it; empty for the default stock or one
// the file does not define, and for a board (sheet false) of a sheet good or a sheet of
// lumber: parts of the wrong kind, cut from the default stock.
std::string MaterialThicknessText(const TMaterials &materials, const std::string &material,
                                  std::optional<Units> units,
                                  std::optional<bool> sheet = std::nullopt);

// The take-off of a job whose parts name materials: each planned material's own take-off
// on its stock, one after the other, every line ending in the material's name ("" for the
// default stock) and the cost of what that line buys (StockCostCents: a frame width of
// strip lumber, the wide boards of ripped lumber, the sheets; none for stock of the wrong
// kind); then a "Material cost" line with the job's total, the sum of the costs above it.
// Columns: those of BuildTakeOffGrid, then "Material Name", "Cost". A ripped part wider
// than the board leaves the bound to the parts that fit; when none does, "too wide for the
// board".
// Ripped lumber begins with a "Boards" line for the wide boards: their width, the pieces
// and lengths of all frame widths, the least any plan buys (RippedBoardsAtLeast, "2 of
// 5 1/2 x 96 or 2 of 5 1/2 x 120") and what the plan buys; its frame widths' lines then
// buy nothing themselves. Sheet goods of several sizes bound any mix of them ("3 of 48 x 96
// or 60 x 120, any mix").

inline constexpr int TakeOffMaterialNameCol = 8;
inline constexpr int TakeOffCostCol = 9;
void BuildMaterialTakeOffGrid(TStringGrid &grid);
void FillMaterialTakeOff(TStringGrid &grid, const std::vector<TShopPart> &parts,
                         const TStock &defaults, const TMaterials &materials, const TCutPlan &plan,
                         std::optional<Units> units, int doorsLeftOut);

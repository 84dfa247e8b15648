#pragma once

#include "packing/UPackingPlan.h"
#include "packing/UPlanControl.h"
#include "shop/UShopParts.h"
#include "shop/UStock.h"
#include "shop/UTakeOff.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Cutting plans: the frame parts of the combined part list laid out on boards, the
// panels on sheets, with the stock file's kerf and trims. Glass is ordered, not cut, and
// has no plan. Every size is in the part list's units (inches or millimetres alike: the
// planner does not care), and every position is measured from the stock's own edge, so
// the trims are part of it. The boards and sheets themselves, and the one tolerance of
// the plans, are the packing library's (packing/UPackingPlan.h); here, what the shop adds.

// What one plan takes on: beyond these counts (each part's count summed) the parts of
// that kind are refused as a whole, with a message, rather than planned for minutes.
constexpr long long MaxPlannedFrameParts = 100000;
constexpr long long MaxPlannedPanels = 10000;

// An offcut of the plan worth keeping (at least the stock's KeepSheetOffcuts or
// KeepBoardEnds): named as it will be on the rack. A sheet offcut is a rectangle of a
// sheet; a board end is the end of a board (of a ripped board: its whole width).
struct TKeptOffcut {
  std::string Name; // "L4"
  bool Sheet = true;
  int Index = 0;    // into TCutPlan::Sheets or TCutPlan::Boards
  TSheetRect Place; // on the sheet; a board end: X 0, Y its start, its width and length
  std::string Material = {};
};

// A part, or some of its count, that no stock can hold: longer than every board once
// trimmed, or a panel larger than the trimmed sheet (along its grain, when it has one).
enum class TUnplacedWhy {
  NoStock,  // longer than every trimmed board, larger than the trimmed sheet, or not above 0
  TooSmall, // a size of CutPlanTolerance or less
  Refused,  // its kind was not planned as a whole; see TCutPlan::Refusals
  TooWide,  // wider than what is left of its material's wide board once ripped
};

struct TUnplacedPart {
  int Part;  // index into TCutPlan::Parts
  int Count; // how many of it were left out
  TUnplacedWhy Why = TUnplacedWhy::NoStock;
};

struct TCutPlan {
  std::vector<TShopPart> Parts;   // the parts planned from, as given (glass included)
  std::vector<TBoardPlan> Boards; // grouped by width descending, then by length
  std::vector<TSheetPlan> Sheets;
  std::vector<TStockNeed> Needs; // boards by width descending then length, then sheets
  std::vector<TUnplacedPart> Unplaced;
  // The offcuts worth keeping, sheets' first, each as it will go on the rack.
  std::vector<TKeptOffcut> Kept = {};
  // What the plan buys equals the take-off's bound for every stock: no plan can buy fewer
  // boards or sheets.
  bool FewestPossible = false;
  // The stock of each material planned, when the parts name materials; its boards and
  // sheets are cut with that stock's trims. Empty: every board and sheet is of one stock.
  std::vector<std::pair<std::string, TStock>> MaterialStocks = {};
  // The stock a board or sheet of the material is cut from: its own, or fallback.
  const TStock &StockOf(const std::string &material, const TStock &fallback) const;
  // Why a whole kind of parts was not planned: the limit it passed, or the stock it
  // could not be planned on ("The frame parts were not planned: ...").
  std::vector<std::string> Refusals;
  // Stopped on request before it was made: no boards, sheets or needs, not to be shown.
  bool Stopped = false;
};

// What the plan buys, from its Needs, for the take-off's "Plan Buys".
std::vector<TBoughtStock> PlanBoughtStock(const TCutPlan &plan);

// Plans every frame part on boards and every panel on sheets; glass is skipped. The same
// parts and stock always give the same plan. Parts no stock can hold are left out and
// listed in Unplaced; the rest is planned. The boards: the least total length over the
// mix of lengths on sale (exact for small jobs, within a fixed amount of work for large
// ones). The sheets: the fewest sheets, then the largest offcut; with "SheetCuts=Strips"
// in strips a table saw can cut (ripped, crosscut, trimmed). Identical parts are
// planned once with their count; every plan ends after a bounded amount of work, and a
// kind of parts beyond MaxPlannedFrameParts or MaxPlannedPanels, or stock beyond the
// stock file's limits, is refused as a whole (listed unplaced, with a message in
// Refusals). A stop request through control ends the planners early and gives a plan
// marked Stopped with nothing in it; control's progress runs from 0 to 1 meanwhile.
// workShare: the part of the board planner's fixed amount of work this plan may take, for a
// job planned in parts (by material) that must stay within the whole. pricedPerBoard: every
// board costs the same whatever its length, so the boards are planned for the fewest (then
// the least length) rather than the least length.
TCutPlan MakeCutPlan(const std::vector<TShopPart> &parts, const TStock &stock,
                     const TPlanControl &control = {}, double workShare = 1,
                     bool pricedPerBoard = false);

// The refusals, then one line per unplaced part, in the units of the part list ("Stile
// 2 1/4 x 130: no board long enough", "Panel 50 x 20: no sheet large enough"). At most
// MaxPlanMessageLines lines; beyond them a last line "and N more".
constexpr size_t MaxPlanMessageLines = 50;
// partPrefix goes before each part's line ("Not planned: "), not before a refusal, which
// says so itself.
std::vector<std::string> UnplacedPartMessages(const TCutPlan &plan, std::optional<Units> units,
                                              std::string_view partPrefix = {});

// Checks a plan against its parts and stock: every part placed exactly as often as its
// count (less the unplaced), each placement inside the trimmed stock, nothing closer to
// another part than a kerf, grain kept, a board's parts of its width, and every sheet's
// parts separable by its saw cuts in order, each cut edge to edge, and with Strips no
// more than three stages of them (the trimmed sheet counting as ripped). One message per
// fault found; none for a sound plan.
std::vector<std::string> ValidateCutPlan(const TCutPlan &plan, const TStock &stock);
// The same for sheets of any of several sizes (width, length), each cut with the stock's
// trims, kerf and grain; a sheet of another size is a fault.
std::vector<std::string> ValidateCutPlan(const TCutPlan &plan, const TStock &stock,
                                         const std::vector<std::pair<double, double>> &sheetSizes);

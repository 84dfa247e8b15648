#pragma once

#include "door/UDoorCalc.h"
#include "platform/UStringGrid.h"
#include "shop/UShopParts.h"
#include "shop/UStock.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

// The material take-off: what the combined part list needs of each stock, and the least
// that has to be bought for it.

// Boards of one stock length for one frame width, at least: a board of usable length U
// holds parts whose lengths plus one kerf each add up to at most U + kerf, so no plan
// can do with fewer than the total length with kerf over U + kerf, rounded up. No count
// when the board, once trimmed, is shorter than the longest part of that width, so it
// cannot be used for it.
struct TBoardNeed {
  double BoardLength;
  std::optional<long long> Boards;
};

// The frame parts of one width. Counts are summed in 64 bits.
struct TFrameStock {
  double Width;
  long long Pieces;      // the sum of their counts
  double Length;         // count x length, summed
  double LengthWithKerf; // count x (length + kerf), summed: one cut per piece
  double LongestPart;
  std::vector<TBoardNeed> Boards; // in the stock file's order of board lengths
};

struct TTakeOff {
  std::vector<TFrameStock> Frames; // widths descending
  long long Panels = 0;
  double PanelArea = 0;
  // Sheets at least: the area bound (each panel with a kerf along two sides, (width +
  // kerf) x (length + kerf), summed, over (usable width + kerf) x (usable length + kerf),
  // rounded up) or the stronger SheetLowerBound, which also counts the panels that cannot
  // stand beside each other. No count when a panel does not fit the trimmed sheet (along
  // its grain when the sheet has one).
  std::optional<long long> Sheets = 0;
  long long GlassPanes = 0;
  double GlassArea = 0;
  int DoorsLeftOut = 0;
};

TTakeOff MakeTakeOff(const std::vector<TShopPart> &parts, const TStock &stock, int doorsLeftOut);

// Sheets at least when the panels may be cut from sheets of any of several sizes (width,
// length) in any mix, each with the stock's trims, kerf and grain. Every size fits inside
// the sheet of the largest usable width and the largest usable length, so SheetLowerBound
// on that sheet holds for any mix; so does the area bound over the largest sheet's area.
// The greater of the two. None when a panel fits no size.
std::optional<long long> SheetsOfAnySizeAtLeast(const std::vector<TShopPart> &parts,
                                                const TStock &stock,
                                                const std::vector<std::pair<double, double>> &sizes);

// Wide boards at least, per length on sale, for frame parts ripped from boards of
// boardWidth, ripTrim off each long edge. It counts whole strips: of each frame width, the
// strips of that length no plan can do with fewer of (a strip holds parts whose lengths
// plus a kerf each add up to at most its usable length + kerf; the parts too long to share
// a strip each take one), then the fewest boards whose rips give those strips (a board
// gives strips whose widths plus a kerf each add up to at most its usable width + kerf).
// In the stock's order of lengths, no count for a length that is too short for a part.
// Parts wider than the usable width are no board's: the bound is that of the parts that
// fit, and has no count when none does.
std::vector<TBoardNeed> RippedBoardsAtLeast(const std::vector<TShopPart> &parts,
                                            const TStock &stock, double boardWidth,
                                            double ripTrim);

// What a cutting plan buys of one stock: boards of one width and length, or sheets.
struct TBoughtStock {
  bool Sheet;
  double Width;
  double Length;
  long long Count;
};

// The fewest boards of a frame width any plan can do with: the least of its bounds (that
// of the longest usable board). None when no board can hold its parts.
std::optional<long long> FewestBoards(const TFrameStock &frame);
// True when what the plan buys equals the take-off's bound for every stock it buys:
// for each frame width as few boards as FewestBoards, and as many sheets as Sheets.
// No optimizer could buy fewer.
bool PlanBuysFewestPossible(const TTakeOff &takeOff, const std::vector<TBoughtStock> &bought);

// Columns of the take-off's grid: no numbering column.
inline constexpr int TakeOffColCount = 8;
inline constexpr int TakeOffPlanBuysCol = 7;

// Gives the grid the take-off's shape: columns "Material", "Size", "Pieces", "Length",
// "Length with Kerf", "Area", "Buy at Least", "Plan Buys", the titles also as row-0
// texts, one title row, no fixed column, read-only.
void BuildTakeOffGrid(TStringGrid &grid);
// One line per frame width ("Frame", the width, pieces, lengths, boards such as
// "5 of 96 or 4 of 120", and what the plan buys of that width, "2 of 96 and 5 of 120"),
// then "Panels" (count, area, sheets "3 of 48 x 96" and the plan's "3 of 48 x 96") and
// "Glass" (panes, area), then "Doors left out" with their number when doors failed.
// Sizes and lengths as the part list writes them; areas in one form per units (ShopAreaText).
// Without bought (no plan yet) the "Plan Buys" column stays empty.
void FillTakeOff(TStringGrid &grid, const TTakeOff &takeOff, const TStock &stock,
                 std::optional<Units> units,
                 const std::optional<std::vector<TBoughtStock>> &bought = std::nullopt);
// The plan's column alone, for when the plan comes after the take-off is shown.
void FillTakeOffPlanBuys(TStringGrid &grid, const TTakeOff &takeOff, const TStock &stock,
                         std::optional<Units> units, const std::vector<TBoughtStock> &bought);

// An area as the shop lists write it: with Decimal units always three decimals
// ("420.000"), with Fractions always a whole number and a fraction rounded to the
// smallest fraction ("63722 13/16"); nothing without units, as the price list's size.
std::string ShopAreaText(double area, std::optional<Units> units);

#pragma once

#include "packing/UPackingPlan.h"
#include "packing/UPlanControl.h"

#include <initializer_list>
#include <map>
#include <vector>

// The two-dimensional problem under the sheet plans: panels cut from sheets of one size
// by guillotine cuts, the edge trim off all four sides, a kerf between parts. A panel's
// Length runs along the sheet's length unless the panel may turn.

struct TPanelItem {
  int Part;      // copied into the plan's cuts
  double Width;  // across the grain
  double Length; // along the grain
  bool MayTurn;
};

struct TSheetProblem {
  std::vector<TPanelItem> Items; // one per panel to cut; each must fit an empty sheet
  double SheetWidth = 0;
  double SheetLength = 0;
  double Trim = 0;
  double Kerf = 0;
};

// One way of filling sheets, by the free-rectangle guillotine method: the panels taken in
// one order, each put in the free piece the fit rule likes best, the piece split by the
// split rule.
enum class TPanelOrder { Area, LongSide, ShortSide, Perimeter, Length, Width };
enum class TPanelFit { BestArea, BestShortSide, BestLongSide, BottomLeft };
enum class TPanelSplit { ShorterLeftover, LongerLeftover, LargestPiece, AlongFirst, AcrossFirst };

struct TSheetHeuristic {
  TPanelOrder Order;
  TPanelFit Fit;
  TPanelSplit Split;
  bool FirstSheetFirst; // use the earliest sheet a panel fits; else the best fit of all
};

std::vector<TSheetPlan> PlanSheetsWith(const TSheetProblem &problem, const TSheetHeuristic &how);

// The best of many heuristics: fewest sheets, then the largest single offcut. While the
// plan is above the lower bound (SheetLowerBound) and the job is not large, panels that
// share a side exactly are joined back into whole sheets, strip plans filled sheet by
// sheet are tried (a strip plan being a guillotine plan too), sheets that must be nearly
// whole are tiled by cuts of any depth (PlanSheetsByTiling), and the least filled sheets
// are cut again from one sheet fewer. Deterministic: every search counts its work.
// A stop request ends it at its next heuristic or sheet with a plan not to be used.
std::vector<TSheetPlan> PlanSheets(const TSheetProblem &problem, const TPlanControl &control = {});

// The area of the largest offcut of a plan.
double LargestOffcut(const std::vector<TSheetPlan> &plan);

// Emptying sheets, shared by the free and the strip planners.
// The area of a sheet's parts.
double SheetUsedArea(const TSheetPlan &sheet);
// The groups of sheets to cut again from one sheet fewer, in the order to try: the whole
// plan when it has at most 8 sheets, then the least filled sheet with 1 to maxOthers of
// the others, at most maxGroups groups.
std::vector<std::vector<size_t>> EmptyingGroups(const std::vector<TSheetPlan> &plan,
                                                size_t maxOthers, size_t maxGroups);
// The plan with the sheets of group given up for fewer, which go last.
void ReplaceSheets(std::vector<TSheetPlan> &plan, const std::vector<size_t> &group,
                   std::vector<TSheetPlan> fewer);
// The panels of some sheets of a plan, as a problem of their own; mayTurn by part.
TSheetProblem SheetsPanels(const TSheetProblem &problem, const std::vector<TSheetPlan> &plan,
                           const std::vector<size_t> &sheets, const std::map<int, bool> &mayTurn);

// The grid a search over sheets counts in: the first of scales (steps per unit of size) in
// which every size of the problem is a whole number of steps, while the sheet's longer
// usable side and a kerf take at most mostSteps of them (exact); else sizes rounded up and
// the sheet down at fallbackSteps along that side, so what fits the grid fits the sheet.
double SheetGridScale(const TSheetProblem &problem, std::initializer_list<double> scales,
                      double mostSteps, double fallbackSteps, bool &exact);

// The problem's panels grouped by size and whether they may turn: each group's items in
// order, the groups in the order first met, so identical panels are searched once.
std::vector<std::vector<int>> IdenticalPanels(const TSheetProblem &problem);

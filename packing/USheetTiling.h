#pragma once

#include "packing/UPlanControl.h"
#include "packing/USheetPlanner.h"

#include <algorithm>
#include <cstdint>
#include <vector>

// Sheet plans by tiling sheets one at a time with guillotine cuts of any depth: the
// staged searches cannot reach a sheet cut into pieces that are cut again and again.
//
// A sheet is filled by a depth-first search that always fills the lowest, then leftmost,
// empty corner (the skyline of what is placed): a panel put there, or the gap left empty
// up to its lower neighbour as waste. The waste of every sheet together may not pass
// what the plan can spare (the sheets wanted times a sheet, less the panels' area, a
// kerf counted on every panel), so where the panels were cut from whole sheets every
// sheet must be tiled exactly, and the search prunes every gap no sum of the panels'
// sides closes. A filling is kept only when its panels part by guillotine cuts. Panels
// alike are tried once. Deterministic: the work is the count of panels weighed.
struct TTilingOptions {
  int64_t Work = 20000000;
  // Only plans of fewer sheets than this are wanted.
  size_t Than = static_cast<size_t>(-1);
  // No plan below this many sheets is tried for.
  long long Bound = 0;
  // The most waste a plan tried for may have, all its sheets together, as a part of one
  // sheet.
  double MostWaste = 0.02;
};

// The planners' work for the search, by the panels of the job, and the most panels it
// searches.
inline int64_t TilingWork(size_t panels) {
  // The joining grows faster than the panels: more work for the larger jobs, whose time
  // allowed is longer.
  const auto n = static_cast<int64_t>(panels);
  return std::min<int64_t>(4000000 + 100000 * n + 1000 * n * n, 200000000);
}
constexpr size_t TilingPanels = 1000;

// The plan of fewest sheets found below options.Than, or nothing (also on a stop request).
std::vector<TSheetPlan> PlanSheetsByTiling(const TSheetProblem &problem,
                                           const TTilingOptions &options,
                                           const TPlanControl &control = {});

// One sheet filled from problem's panels, as much of it as the search finds within work
// (counted in panels weighed), and the items on it; nothing placed when no panel fits.
TSheetPlan FillSheetByTiling(const TSheetProblem &problem, int64_t work, std::vector<int> &placed);

#pragma once

#include "packing/UPlanControl.h"
#include "packing/USheetPlanner.h"

#include <algorithm>
#include <cstdint>
#include <vector>

// Sheet plans by tiling sheets with guillotine cuts of any depth, where the sheets must
// be nearly whole: the staged searches cannot reach a sheet cut into pieces that are cut
// again and again. The plan may waste no more than the sheets wanted less the panels'
// area (a kerf counted on every panel), so where the panels were cut from whole sheets
// every sheet must be tiled exactly.
//
// Where the sizes are exact on the grid and nothing may be wasted, the panels are first
// joined back into whole sheets: two pieces of one width one behind the other, or of one
// length side by side, every piece kept once for its size and its panels (pieces as wide
// or as long as the sheet are stacked into sheets by their lengths apart); then the
// sheets that share no panel are chosen, covering every panel where they can. The panels
// left are tiled sheet by sheet by a depth-first search (limited discrepancy) that fills
// a corner of the skyline of what is placed: the gap fewest panels fit when nothing may
// be wasted, pruning every gap and column no sum of the panels' sides closes, else the
// lowest gap, a panel put there or the gap left empty up to its lower neighbour. A
// filling is kept only when its panels part by guillotine cuts. Panels alike are tried
// once. Deterministic: the work is counted in pieces joined and panels weighed.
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

#pragma once

#include "packing/UPlanControl.h"
#include "packing/USheetPlanner.h"

#include <cstdint>
#include <vector>

// Sheet plans by a beam search over staged guillotine placements: panels are put one at
// a time, each beside the last one in its segment (or, free, behind it when as wide), in
// a new segment of the band, in a new band of the sheet, or on a new sheet (only when no
// panel left fits the sheet in hand).
// Of all the partial plans that have cut as many panels, the few that waste the least of
// the sheets they have begun are kept. A band is as wide as its widest segment and a
// segment as long as its longest panel, so a later panel may still widen them (the others
// are then trimmed); Strips keeps the bands along the sheet and one length per segment.
//
// The search is run again with more partial plans kept, and with two ways of judging
// them, while the plan is above options.Bound and work is left. Deterministic: the work
// is the count of placements weighed.
struct TBeamOptions {
  bool Strips = false;
  int64_t Work = 20000000;
  // Only plans of fewer sheets than this are wanted; branches that cannot have fewer are
  // dropped.
  size_t Than = static_cast<size_t>(-1);
  long long Bound = 0;
  // The widest beam tried (partial plans kept); the first is FirstWidth, then four times
  // as many each time.
  size_t FirstWidth = 8;
  size_t MaxWidth = 4096;
  // No new segment while a panel fits the open one as it is, no new band while a panel
  // fits the open band as wide as it is: fewer partial plans alike, at the price of some
  // plans never reached.
  bool Dominance = true;
  // Free: a panel may also go behind the last one in its column when as wide (cut apart
  // by a fourth stage).
  bool FourthStage = true;
};

// The planners' work for the search, by the panels of the job, and the most panels they
// search.
inline int64_t BeamWork(size_t panels) { return 10000000 + 100000 * static_cast<int64_t>(panels); }
constexpr size_t BeamPanels = 1000;

// The plan of fewest sheets found, or nothing when none has fewer than options.Than (or
// on a stop request). Every sheet is laid out by StagedSheetPlan.
std::vector<TSheetPlan> PlanSheetsByBeam(const TSheetProblem &problem, const TBeamOptions &options,
                                         const TPlanControl &control = {});

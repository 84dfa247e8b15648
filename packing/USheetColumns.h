#pragma once

#include "packing/UPlanControl.h"
#include "packing/USheetPlanner.h"

#include <cstdint>
#include <vector>

// Sheet plans by column generation over staged patterns (Gilmore and Gomory's model for
// two dimensions): a linear program chooses how many sheets to cut by each pattern so
// that every panel is cut, and new patterns are priced by knapsacks with the program's
// prices of the panels: the panels side by side across a segment, the segments one after
// another along a strip, the strips side by side across the sheet. A plan comes from
// diving: the patterns the program uses most are fixed as sheets, the panels they cut
// taken off, and the program solved again for the rest, until every panel is cut; and
// from CBC over all the patterns found, within a fixed number of nodes. Strips also fill
// sheet after sheet, each by the pattern of most value for the panels left, the values
// corrected round after round by how well the panels' sheets were filled.
//
// Free: strips along the sheet or across it, a panel shorter than its segment trimmed.
// Strips: strips along the sheet only, the panels side by side in a segment all of its
// length (a table saw's rip, crosscut and trim); a strip's segments of one length are
// priced together, so that they may hold different panels.
struct TColumnOptions {
  bool Strips = false;
  // The work allowed, in knapsack cells (a linear program counted as many); once it runs
  // out no more patterns are priced, and the dive ends with the patterns found. Strips'
  // sheet-after-sheet fillings have as much again of their own.
  int64_t Work = 200000000;
  // The plan is given up as soon as it cannot have fewer sheets than this.
  size_t Than = static_cast<size_t>(-1);
  // No more dives once the plan has this many sheets.
  long long Bound = 0;
};

// The plan, or nothing when it has no fewer sheets than options.Than, or on a stop
// request. The same problem and options always give the same plan.
std::vector<TSheetPlan> PlanSheetsByColumns(const TSheetProblem &problem,
                                            const TColumnOptions &options,
                                            const TPlanControl &control = {});

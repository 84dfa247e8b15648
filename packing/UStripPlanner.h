#pragma once

#include "packing/UPlanControl.h"
#include "packing/USheetPlanner.h"

#include <vector>

// Sheets cut the way a table saw or a track saw cuts them, in three stages at most: the
// sheet ripped along its length into strips, each strip as wide as its widest panel;
// the strips crosscut into lengths; each length trimmed along into its panels, which
// share a length only when they are all of it. Ways of filling the strips, each tried:
// - panel by panel, widest first, a panel that may turn going turned where that puts it
//   beside panels of its other side or at a strip's end; the strips then packed across
//   the sheets by the board planner, a sheet's width being a board's length;
// - strip by strip, each by a knapsack over the lengths that fill it best, as wide as the
//   widest panel left or as the one of the widest few that fills it best;
// - sheet by sheet, each strip by that knapsack, narrower strips beside a wide one; again
//   and again with the panels of ill-filled sheets weighing more the next time.
// The best of these over a few orders and ways of turning the panels is kept: fewest
// sheets, then the largest offcut. While that plan is above the lower bound, the least
// filled sheet and a few others are planned again by strips with shaken orders and turns,
// to empty one. Deterministic, its work bounded by a count of strip plans and by the
// board planner's.
// The free planner asks for this same plan, so a free plan never takes more sheets.
std::vector<TSheetPlan> PlanSheetStrips(const TSheetProblem &problem,
                                        const TPlanControl &control = {});

// The sheet-by-sheet fillings of strip plans alone (no local search), quick: for the free
// planner, to which a strip plan is one more guillotine plan.
std::vector<TSheetPlan> PlanSheetsByStrips(const TSheetProblem &problem);

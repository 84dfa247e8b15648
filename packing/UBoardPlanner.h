#pragma once

#include "packing/UPlanControl.h"

#include <cstdint>
#include <optional>
#include <vector>

// The one-dimensional problem under the board plans: items of given lengths and counts,
// cut from boards of the given lengths (any number of each), every board losing trim at
// both ends and a kerf between two items. Items longer than every trimmed board must be
// left out by the caller.

struct TBoardProblem {
  std::vector<double> ItemLengths;
  std::vector<int> ItemCounts;
  std::vector<double> BoardLengths; // as on sale, untrimmed
  // What each board length costs; empty: its length. The planner buys the least cost,
  // then the least length: with a price per board foot the cost follows the length, with
  // a price per board a longer board at the same price is worth more.
  std::vector<double> BoardCosts = {};
  double Trim = 0;
  double Kerf = 0;
  // The part of the planner's fixed amount of work this problem may take (0 to 1): a
  // plan of many widths shares it out, so the whole plan stays within it.
  double WorkShare = 1;
};

// One board: which stock length, and the items on it (indices into ItemLengths, longest
// first, an item repeated as often as it is cut from the board).
struct TBoardPattern {
  int Board;
  std::vector<int> Items;
};

// The total length a board's items take, kerfs between them included.
double BoardPatternUse(const TBoardProblem &problem, const std::vector<int> &items);

// A quick greedy plan: board after board on the longest stock, each taking the longest
// items left that fit, as many copies as fit; a board is repeated while its items last,
// so the work grows with the different boards, not the copies. Each board is then cut
// back to the shortest stock length that still holds its items.
std::vector<TBoardPattern> PlanBoardsFirstFit(const TBoardProblem &problem);

// The best plan found: least total cost (BoardCosts), then least total board length. Exact when the job is small (the
// search ends within a fixed amount of work); else the best of the greedy plans, of
// those plans with boards emptied into the others, and of a column generation, within a
// fixed amount of work. Deterministic. A stop request ends it at its next work-limit
// point with the best plan so far (the greedy one at least), not to be used.
std::vector<TBoardPattern> PlanBoards(const TBoardProblem &problem,
                                      const TPlanControl &control = {});

// The least total cost (then length) by an exhaustive search, or nothing when it needs more than
// maxNodes steps. Each board holds the longest item left and as many more as it can.
std::optional<std::vector<TBoardPattern>> PlanBoardsExactly(const TBoardProblem &problem,
                                                            int64_t maxNodes);

// The total length of the boards of a plan.
double BoardPlanLength(const TBoardProblem &problem, const std::vector<TBoardPattern> &plan);
// What a board length costs, and the total cost of a plan's boards (BoardCosts, or lengths).
double BoardCost(const TBoardProblem &problem, int board);
double BoardPlanCost(const TBoardProblem &problem, const std::vector<TBoardPattern> &plan);
// True when a costs less than b, or the same and is shorter.
bool BoardPlanBetter(const TBoardProblem &problem, const std::vector<TBoardPattern> &a,
                     const std::vector<TBoardPattern> &b);

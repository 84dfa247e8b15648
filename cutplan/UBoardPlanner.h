#pragma once

#include <vector>

// The one-dimensional problem under the board plans: items of given lengths and counts,
// cut from boards of the given lengths (any number of each), every board losing trim at
// both ends and a kerf between two items. Items longer than every trimmed board must be
// left out by the caller.

struct TBoardProblem {
  std::vector<double> ItemLengths;
  std::vector<int> ItemCounts;
  std::vector<double> BoardLengths; // as on sale, untrimmed
  double Trim = 0;
  double Kerf = 0;
};

// One board: which stock length, and the items on it (indices into ItemLengths, longest
// first, an item repeated as often as it is cut from the board).
struct TBoardPattern {
  int Board;
  std::vector<int> Items;
};

// The total length a board's items take, kerfs between them included.
double BoardPatternUse(const TBoardProblem &problem, const std::vector<int> &items);

// First-fit decreasing on the longest board, each board then cut back to the shortest
// stock length that still holds its items.
std::vector<TBoardPattern> PlanBoardsFirstFit(const TBoardProblem &problem);

// The best plan found: least total board length. Deterministic.
std::vector<TBoardPattern> PlanBoards(const TBoardProblem &problem);

// The total length of the boards of a plan.
double BoardPlanLength(const TBoardProblem &problem, const std::vector<TBoardPattern> &plan);

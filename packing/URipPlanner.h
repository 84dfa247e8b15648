#pragma once

#include "packing/UPlanControl.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Lumber bought as wide boards: each board ripped along its length into strips of the
// frame widths, several widths on one board where they fit (the rip trim off both long
// edges, a kerf between strips), then each strip crosscut into parts, with the end trim at
// both ends of the strip and a kerf between parts. A board's strips share its length.
//
// The objective is the one of all lumber: the least cost (with a price per board each board
// costs the same whatever its length; per board foot, or with no price, the cost follows
// the board's length), then the least total board length.

// The plain problem: items of a frame width and a length, with counts.
struct TRipProblem {
  double UsableWidth = 0; // the board's width less both rip trims
  double Kerf = 0;
  double EndTrim = 0;
  std::vector<double> BoardLengths;    // as on sale, untrimmed
  std::vector<double> BoardCosts = {}; // per length; empty: the length itself
  std::vector<double> Widths;          // the frame widths
  std::vector<int> ItemWidths;         // per item: index into Widths
  std::vector<double> ItemLengths;
  std::vector<int> ItemCounts;
  // The part of the planner's fixed amount of work this problem may take (0 to 1).
  double WorkShare = 1;
};

// One strip: its frame width (index into Widths) and the items crosscut from it, longest
// first, an item repeated as often as it is cut.
struct TRipStrip {
  int Width;
  std::vector<int> Items;
};

// One wide board: its length (index into BoardLengths) and its strips, widest first. A
// board may hold fewer strips than its width has room for: the rest is an offcut.
struct TRipBoard {
  int Board;
  std::vector<TRipStrip> Strips;
};

// The least cost, then least length, found: exact for small jobs (the search ends within a
// fixed amount of work); else column generation over whole boards (a rip pattern and each
// strip's crosscuts) with COIN-OR CLP, whole boards taken by branch and bound (CBC) or by
// diving, within a fixed amount of work. Deterministic. A stop request ends it at its next
// work-limit point with a plan not to be used. Items wider than UsableWidth or longer
// than every trimmed board must be left out by the caller.
std::vector<TRipBoard> PlanRippedBoards(const TRipProblem &problem,
                                        const TPlanControl &control = {});

// The least cost (then length) by an exhaustive search, or nothing when it needs more than
// maxNodes steps: each width's strips in every way that leaves no strip room for one more
// part, every mix of strip lengths kept that no other beats, then the fewest boards that
// hold each length's strips.
std::optional<std::vector<TRipBoard>> PlanRippedBoardsExactly(const TRipProblem &problem,
                                                              int64_t maxNodes);

// A board length's cost (BoardCosts, or the length), and a plan's cost and length.
double RipBoardCost(const TRipProblem &problem, int board);
double RipPlanCost(const TRipProblem &problem, const std::vector<TRipBoard> &plan);
double RipPlanLength(const TRipProblem &problem, const std::vector<TRipBoard> &plan);
// The length a strip's items take, kerfs between them.
double RipStripUse(const TRipProblem &problem, const std::vector<int> &items);

// Empty when the plan holds every item as often as its count, each strip on its board
// within the trimmed length, each board's strips within its usable width; else the fault.
std::string CheckRipPlan(const TRipProblem &problem, const std::vector<TRipBoard> &plan);

#pragma once

#include <cstdint>
#include <optional>
#include <vector>

// What the board planner and the rip planner share: lengths on an integer grid and the
// bounded knapsack over them that prices their patterns.

// Sizes on a grid of 1/Scale: item weights with the kerf added, board capacities with one
// kerf added (n items on a board take n kerfs less one), rounding so that plans stay valid.
struct TLengthGrid {
  double Scale = 1;
  std::vector<int64_t> Weights;    // per item
  std::vector<int64_t> Capacities; // per board length
};

// The largest capacity a grid gives, so a knapsack stays small whatever the lengths.
constexpr int64_t MaxGridCapacity = 250000;

// True when value is a whole number of 1/scale.
bool OnGrid(double value, double scale);

// Fractions of an inch, then decimals: the first scale that holds every size exactly,
// else the finest that keeps the knapsack within MaxGridCapacity. endTrim comes off each
// end of a board.
TLengthGrid MakeLengthGrid(const std::vector<double> &itemLengths,
                           const std::vector<double> &boardLengths, double kerf, double endTrim);

// The bounded knapsack for every capacity up to the largest asked: the largest value of
// items (item i at most bounds[i] times) that fits. Items are split into pieces of 1, 2,
// 4, ... copies, so it is a 0-1 knapsack over those pieces.
class TBoundedKnapsack {
public:
  // Solves for the items listed (all of them when items is null). Gives the knapsack
  // cells filled, the measure of the work done.
  int64_t Solve(const std::vector<int> *items, const std::vector<int64_t> &weights,
                const std::vector<double> &values, const std::vector<int> &bounds,
                int64_t capacity);
  // The best pattern within capacity c (cut to the capacity solved for; nothing below 0):
  // its item counts added to counts, its value, and its weight.
  double Best(int64_t c, std::vector<int> &counts, int64_t &weight) const;

private:
  struct TPiece {
    int Item;
    int Copies;
    int64_t Weight;
    double Value;
  };
  std::vector<TPiece> FPieces;
  int64_t FCapacity = 0;
  std::vector<double> FBest;
  std::vector<bool> FTaken;
};

// How far CoverByColumns searches: CBC's node limit, its strong branching (negative: CBC's
// own), and how far below the cutoff a plan must cost to count.
struct TCoverSearch {
  int MaxNodes;
  double CutoffMargin;
  int NumberStrong = -1;
  int NumberBeforeTrust = -1;
};

// The cheapest whole number of copies of each column (its item counts, its cost) that
// covers the demand, costing less than cutoff: branch and bound (COIN-OR CBC) within a
// fixed number of nodes, so the answer does not depend on the machine's speed. The copies
// per column, or none when it finds no such cover; nodes, when given, gets the nodes
// searched (for callers that count their work).
std::optional<std::vector<int>> CoverByColumns(const std::vector<int> &demand,
                                               const std::vector<const std::vector<int> *> &counts,
                                               const std::vector<double> &costs, double cutoff,
                                               const TCoverSearch &search,
                                               int64_t *nodes = nullptr);

/*
 * Puts the planners' lengths on an integer grid, prices board patterns with a bounded knapsack
 * over that grid, and picks whole numbers of patterns with CBC. TBoundedKnapsack::Solve fills a
 * table of best values for every capacity up to the one asked, together with flags that record
 * which piece improved each cell. Best then reads one pattern back from those flags, so Solve must
 * run first and Best may be called for any capacity it covered. CoverByColumns takes patterns as
 * columns of item counts with costs and returns how many copies of each to cut.
 */
#include "packing/ULengthKnapsack.h"

#include <CbcModel.hpp>
#include <ClpSimplex.hpp>
#include <CoinMessageHandler.hpp>
#include <OsiClpSolverInterface.hpp>

#include <algorithm>
#include <cmath>

bool OnGrid(double value, double scale) {
  const double scaled = value * scale;
  // Scaled values within 1e-6 of a whole number count as on the grid. For example, 0.125 at scale
  // 8 gives exactly 1.
  return std::fabs(scaled - std::round(scaled)) < 1e-6;
}

TLengthGrid MakeLengthGrid(const std::vector<double> &itemLengths,
                           const std::vector<double> &boardLengths, double kerf, double endTrim) {
  double longest = 0;
  for (const double length : boardLengths)
    longest = std::max(longest, length);
  std::vector<double> values = itemLengths;
  values.push_back(kerf);
  values.push_back(endTrim);
  values.insert(values.end(), boardLengths.begin(), boardLengths.end());
  // Scales are tried from coarsest to finest, so the first match is the coarsest exact grid. The
  // loop stops before any scale at which the longest board plus a kerf would exceed
  // MaxGridCapacity, and finest keeps the last scale allowed. For example, items of 12.5 with kerf
  // 0.125 and trim 0.25 fail at 1, 2 and 4 and pass at 8.
  const double scales[] = {1, 2, 4, 8, 10, 16, 20, 32, 40, 50, 64, 100, 128, 200, 256, 500, 1000};
  TLengthGrid grid;
  grid.Scale = 0;
  double finest = 1;
  for (const double scale : scales) {
    if ((longest + kerf) * scale > MaxGridCapacity)
      break;
    finest = scale;
    if (std::all_of(values.begin(), values.end(), [&](double v) { return OnGrid(v, scale); })) {
      grid.Scale = scale;
      break;
    }
  }
  if (grid.Scale == 0)
    grid.Scale = finest;
  // A board too long for the grid even in whole units: a coarser grid, so the knapsack
  // stays within its size (rounding as before keeps the plans valid).
  if ((longest + kerf) * grid.Scale > MaxGridCapacity)
    grid.Scale = MaxGridCapacity / (longest + kerf);
  // Every weight at least one cell, every size within the grid before it is a whole number.
  auto cells = [](double value) {
    // Clamping before the cast keeps a negative capacity at 0 and keeps a huge value from
    // overflowing int64.
    return static_cast<int64_t>(std::clamp(value, 0.0, static_cast<double>(MaxGridCapacity) * 4));
  };
  // Weights round up and capacities round down, so a pattern that fits the grid also fits the real
  // board. At scale 8 with kerf 0.125, an item of 24 weighs 193 cells. A 96 board with 0.5 trims
  // has a capacity of (95 + 0.125) * 8 = 761 cells, which holds 3 of those items, and really 72.25
  // <= 95.
  for (const double length : itemLengths)
    grid.Weights.push_back(
        std::max<int64_t>(1, cells(std::ceil((length + kerf) * grid.Scale - 1e-6))));
  for (const double length : boardLengths)
    grid.Capacities.push_back(cells(std::floor((length - 2 * endTrim + kerf) * grid.Scale + 1e-6)));
  return grid;
}

int64_t TBoundedKnapsack::Solve(const std::vector<int> *items, const std::vector<int64_t> &weights,
                                const std::vector<double> &values, const std::vector<int> &bounds,
                                int64_t capacity) {
  FCapacity = capacity;
  FPieces.clear();
  const size_t count = items ? items->size() : values.size();
  // Items with no copies left, with no value, or too heavy for the largest capacity add no pieces.
  for (size_t k = 0; k < count; ++k) {
    const int i = items ? (*items)[k] : static_cast<int>(k);
    if (bounds[i] <= 0 || values[i] <= 1e-12 || weights[i] > capacity)
      continue;
    const int most = static_cast<int>(std::min<int64_t>(bounds[i], capacity / weights[i]));
    // Splitting into copies of 1, 2, 4 and so on, capped by what is left, lets the pieces sum to
    // any count from 0 to most. For example, most = 6 gives pieces of 1, 2 and 3.
    for (int copies = 1, left = most; left > 0; copies *= 2) {
      const int take = std::min(copies, left);
      FPieces.push_back({i, take, take * weights[i], take * values[i]});
      left -= take;
    }
  }
  const size_t width = static_cast<size_t>(capacity) + 1;
  FBest.assign(width, 0.0);
  FTaken.assign(FPieces.size() * width, false);
  for (size_t p = 0; p < FPieces.size(); ++p) {
    const TPiece &piece = FPieces[p];
    // Walking capacities downward reads FBest from before this piece, so each piece is used at
    // most once. FBest starts at 0 for every capacity, so each cell holds the best value of any
    // weight up to c.
    for (int64_t c = capacity; c >= piece.Weight; --c) {
      const double with = FBest[c - piece.Weight] + piece.Value;
      if (with > FBest[c] + 1e-12) {
        FBest[c] = with;
        FTaken[p * width + c] = true;
      }
    }
  }
  // Cells filled serve as the measure of work: pieces times (capacity + 1).
  return static_cast<int64_t>(FPieces.size() * width);
}

double TBoundedKnapsack::Best(int64_t c, std::vector<int> &counts, int64_t &weight) const {
  weight = 0;
  if (c < 0)
    return 0;
  c = std::min(c, FCapacity);
  const size_t width = static_cast<size_t>(FCapacity) + 1;
  const double value = FBest[c];
  // Walking pieces from last to first undoes the table: a flag at c means piece p made the best
  // value at c, so its copies are taken and c drops by its weight. counts is added to, not
  // cleared.
  for (size_t p = FPieces.size(); p-- > 0;)
    if (FTaken[p * width + c]) {
      counts[FPieces[p].Item] += FPieces[p].Copies;
      c -= FPieces[p].Weight;
      weight += FPieces[p].Weight;
    }
  return value;
}

std::optional<std::vector<int>> CoverByColumns(const std::vector<int> &demand,
                                               const std::vector<const std::vector<int> *> &counts,
                                               const std::vector<double> &costs, double cutoff,
                                               const TCoverSearch &search, int64_t *nodes) {
  const int rows = static_cast<int>(demand.size());
  // Each row is an item whose total count over the chosen patterns must reach its demand, with no
  // upper bound, so extra copies are allowed.
  ClpSimplex lp;
  lp.setLogLevel(0);
  lp.resize(rows, 0);
  for (int i = 0; i < rows; ++i) {
    lp.setRowLower(i, demand[i]);
    lp.setRowUpper(i, COIN_DBL_MAX);
  }
  for (size_t j = 0; j < counts.size(); ++j) {
    std::vector<int> index;
    std::vector<double> elements;
    for (int i = 0; i < rows; ++i)
      if ((*counts[j])[i] > 0) {
        index.push_back(i);
        elements.push_back((*counts[j])[i]);
      }
    // Each column has a lower bound of 0, no upper bound, and its pattern's cost as its objective
    // coefficient.
    lp.addColumn(static_cast<int>(index.size()), index.data(), elements.data(), 0.0, COIN_DBL_MAX,
                 costs[j]);
  }
  OsiClpSolverInterface solver(&lp, false);
  solver.messageHandler()->setLogLevel(0);
  for (int j = 0; j < static_cast<int>(counts.size()); ++j)
    solver.setInteger(j);
  CbcModel model(solver);
  model.setLogLevel(0);
  model.messageHandler()->setLogLevel(0);
  model.solver()->messageHandler()->setLogLevel(0);
  // With no threads and a node limit rather than a time limit, the search is the same on every
  // run.
  model.setNumberThreads(0);
  model.setMaximumNodes(search.MaxNodes);
  if (search.NumberStrong >= 0)
    model.setNumberStrong(search.NumberStrong);
  if (search.NumberBeforeTrust >= 0)
    model.setNumberBeforeTrust(search.NumberBeforeTrust);
  // CBC keeps only solutions better than cutoff minus the margin.
  model.setCutoff(cutoff - search.CutoffMargin);
  model.branchAndBound();
  if (nodes)
    *nodes = model.getNodeCount();
  const double *x = model.bestSolution();
  // A null solution means nothing better than the cutoff was found within the node limit.
  if (!x)
    return std::nullopt;
  std::vector<int> copies(counts.size(), 0);
  // Values are rounded because CBC's integer solutions carry small floating-point error.
  for (size_t j = 0; j < counts.size(); ++j)
    copies[j] = static_cast<int>(std::lround(x[j]));
  return copies;
}

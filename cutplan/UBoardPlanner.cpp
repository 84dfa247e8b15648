#include "cutplan/UBoardPlanner.h"

#include <CbcModel.hpp>
#include <ClpSimplex.hpp>
#include <CoinMessageHandler.hpp>
#include <OsiClpSolverInterface.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <numeric>

namespace {

constexpr double Eps = 1e-7;

double Usable(const TBoardProblem &problem, int board) {
  return problem.BoardLengths[board] - 2 * problem.Trim;
}

// The stock lengths, shortest first (ties by index, so the order is fixed).
std::vector<int> BoardsShortestFirst(const TBoardProblem &problem) {
  std::vector<int> boards(problem.BoardLengths.size());
  std::iota(boards.begin(), boards.end(), 0);
  std::stable_sort(boards.begin(), boards.end(), [&](int a, int b) {
    return problem.BoardLengths[a] < problem.BoardLengths[b];
  });
  return boards;
}

} // namespace

double BoardPatternUse(const TBoardProblem &problem, const std::vector<int> &items) {
  double use = 0;
  for (const int item : items)
    use += problem.ItemLengths[item];
  if (items.size() > 1)
    use += static_cast<double>(items.size() - 1) * problem.Kerf;
  return use;
}

double BoardPlanLength(const TBoardProblem &problem, const std::vector<TBoardPattern> &plan) {
  double length = 0;
  for (const TBoardPattern &pattern : plan)
    length += problem.BoardLengths[pattern.Board];
  return length;
}

std::vector<TBoardPattern> PlanBoardsFirstFit(const TBoardProblem &problem) {
  std::vector<TBoardPattern> plan;
  if (problem.BoardLengths.empty())
    return plan;
  const std::vector<int> shortestFirst = BoardsShortestFirst(problem);
  const int longest = shortestFirst.back();
  const double capacity = Usable(problem, longest);

  std::vector<int> order(problem.ItemLengths.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return problem.ItemLengths[a] > problem.ItemLengths[b];
  });
  std::vector<double> used;
  for (const int item : order) {
    const double length = problem.ItemLengths[item];
    for (int n = 0; n < problem.ItemCounts[item]; ++n) {
      size_t board = 0;
      while (board < plan.size() && used[board] + problem.Kerf + length > capacity + Eps)
        ++board;
      if (board == plan.size()) {
        plan.push_back({longest, {}});
        used.push_back(length);
      } else {
        used[board] += problem.Kerf + length;
      }
      plan[board].Items.push_back(item);
    }
  }
  for (size_t i = 0; i < plan.size(); ++i)
    for (const int board : shortestFirst)
      if (used[i] <= Usable(problem, board) + Eps) {
        plan[i].Board = board;
        break;
      }
  return plan;
}


// Column generation (the Gilmore-Gomory method): a linear program over cutting patterns
// whose dual prices tell a knapsack which new pattern would lower the cost, until none
// would; then whole boards are taken from its solution and the rest planned again, until
// every part is placed. The knapsack works on whole numbers: every length is counted on a
// grid fine enough to hold the sizes and the kerf exactly.

namespace {

// Sizes on a grid of 1/Scale, item weights with the kerf added, board capacities with
// one kerf added (n items on a board take n kerfs less one).
struct TGrid {
  double Scale = 1;
  std::vector<int64_t> Weights;    // per item
  std::vector<int64_t> Capacities; // per board
};

constexpr int64_t MaxGridCapacity = 250000;

bool OnGrid(double value, double scale) {
  const double scaled = value * scale;
  return std::fabs(scaled - std::round(scaled)) < 1e-6;
}

TGrid MakeGrid(const TBoardProblem &problem) {
  double longest = 0;
  for (const double length : problem.BoardLengths)
    longest = std::max(longest, length);
  std::vector<double> values = problem.ItemLengths;
  values.push_back(problem.Kerf);
  values.push_back(problem.Trim);
  values.insert(values.end(), problem.BoardLengths.begin(), problem.BoardLengths.end());
  // Fractions of an inch, then decimals; the first that holds every size exactly wins,
  // else the finest that keeps the knapsack small, rounding so that plans stay valid.
  const double scales[] = {1, 2, 4, 8, 10, 16, 20, 32, 40, 50, 64, 100, 128, 200, 256, 500, 1000};
  TGrid grid;
  grid.Scale = 0;
  double finest = 1;
  for (const double scale : scales) {
    if ((longest + problem.Kerf) * scale > MaxGridCapacity)
      break;
    finest = scale;
    if (std::all_of(values.begin(), values.end(), [&](double v) { return OnGrid(v, scale); })) {
      grid.Scale = scale;
      break;
    }
  }
  if (grid.Scale == 0)
    grid.Scale = finest;
  for (const double length : problem.ItemLengths)
    grid.Weights.push_back(
        static_cast<int64_t>(std::ceil((length + problem.Kerf) * grid.Scale - 1e-6)));
  for (size_t b = 0; b < problem.BoardLengths.size(); ++b)
    grid.Capacities.push_back(static_cast<int64_t>(std::floor(
        (problem.BoardLengths[b] - 2 * problem.Trim + problem.Kerf) * grid.Scale + 1e-6)));
  return grid;
}

// The bounded knapsack, once for all board lengths: for the largest value of items (each
// at most bound[i] times) that fits each capacity. Items are split into pieces of 1, 2,
// 4, ... copies, so it is a 0-1 knapsack over those pieces.
class TKnapsack {
public:
  TKnapsack(const TGrid &grid) : FGrid(grid) {
    for (const int64_t c : grid.Capacities)
      FCapacity = std::max(FCapacity, c);
  }

  // For each board, the best pattern (item counts) and its value.
  void Solve(const std::vector<double> &values, const std::vector<int> &bounds,
             std::vector<std::vector<int>> &patterns, std::vector<double> &patternValues) {
    struct TPiece {
      int Item;
      int Copies;
      int64_t Weight;
      double Value;
    };
    std::vector<TPiece> pieces;
    for (size_t i = 0; i < values.size(); ++i) {
      if (bounds[i] <= 0 || values[i] <= 1e-12 || FGrid.Weights[i] > FCapacity)
        continue;
      const int most = static_cast<int>(
          std::min<int64_t>(bounds[i], FCapacity / FGrid.Weights[i]));
      for (int copies = 1, left = most; left > 0; copies *= 2) {
        const int take = std::min(copies, left);
        pieces.push_back({static_cast<int>(i), take, take * FGrid.Weights[i], take * values[i]});
        left -= take;
      }
    }
    const size_t width = static_cast<size_t>(FCapacity) + 1;
    FBest.assign(width, 0.0);
    FTaken.assign(pieces.size() * width, false);
    for (size_t p = 0; p < pieces.size(); ++p) {
      const TPiece &piece = pieces[p];
      for (int64_t c = FCapacity; c >= piece.Weight; --c) {
        const double with = FBest[c - piece.Weight] + piece.Value;
        if (with > FBest[c] + 1e-12) {
          FBest[c] = with;
          FTaken[p * width + c] = true;
        }
      }
    }
    patterns.assign(FGrid.Capacities.size(), std::vector<int>(values.size(), 0));
    patternValues.assign(FGrid.Capacities.size(), 0.0);
    for (size_t b = 0; b < FGrid.Capacities.size(); ++b) {
      int64_t c = FGrid.Capacities[b];
      if (c < 0)
        continue;
      patternValues[b] = FBest[c];
      for (size_t p = pieces.size(); p-- > 0;)
        if (FTaken[p * width + c]) {
          patterns[b][pieces[p].Item] += pieces[p].Copies;
          c -= pieces[p].Weight;
        }
    }
  }

private:
  const TGrid &FGrid;
  int64_t FCapacity = 0;
  std::vector<double> FBest;
  std::vector<bool> FTaken;
};

struct TColumn {
  int Board;
  std::vector<int> Counts; // per item
};

class TColumnGeneration {
public:
  TColumnGeneration(const TBoardProblem &problem, const TGrid &grid)
      : FProblem(problem), FGrid(grid), FKnapsack(grid) {
    for (const double length : problem.BoardLengths)
      FLongest = std::max(FLongest, length);
    FModel.setLogLevel(0);
    FModel.resize(static_cast<int>(problem.ItemLengths.size()), 0);
    FModel.setOptimizationDirection(1);
  }

  void AddColumn(const TColumn &column) {
    if (std::find_if(FColumns.begin(), FColumns.end(), [&](const TColumn &c) {
          return c.Board == column.Board && c.Counts == column.Counts;
        }) != FColumns.end())
      return;
    std::vector<int> rows;
    std::vector<double> elements;
    for (size_t i = 0; i < column.Counts.size(); ++i)
      if (column.Counts[i] > 0) {
        rows.push_back(static_cast<int>(i));
        elements.push_back(column.Counts[i]);
      }
    FModel.addColumn(static_cast<int>(rows.size()), rows.data(), elements.data(), 0.0,
                     COIN_DBL_MAX, FProblem.BoardLengths[column.Board] / FLongest);
    FColumns.push_back(column);
  }

  // Solves the linear program for the demand, adding columns until none prices out.
  // False when the solver fails.
  bool Solve(const std::vector<int> &demand) {
    for (size_t i = 0; i < demand.size(); ++i) {
      FModel.setRowLower(static_cast<int>(i), demand[i]);
      FModel.setRowUpper(static_cast<int>(i), COIN_DBL_MAX);
    }
    std::vector<std::vector<int>> patterns;
    std::vector<double> values;
    for (int round = 0; round < 500; ++round) {
      FModel.primal();
      if (FModel.status() != 0)
        return false;
      const double *duals = FModel.dualRowSolution();
      std::vector<double> prices(duals, duals + demand.size());
      FKnapsack.Solve(prices, demand, patterns, values);
      bool added = false;
      for (size_t b = 0; b < patterns.size(); ++b)
        if (FProblem.BoardLengths[b] / FLongest - values[b] < -1e-9) {
          AddColumn({static_cast<int>(b), patterns[b]});
          added = true;
        }
      if (!added)
        return true;
    }
    return true;
  }

  double Objective() const { return FModel.objectiveValue() * FLongest; }
  const std::vector<TColumn> &Columns() const { return FColumns; }
  const double *Solution() const { return FModel.primalColumnSolution(); }

private:
  const TBoardProblem &FProblem;
  const TGrid &FGrid;
  TKnapsack FKnapsack;
  double FLongest = 0;
  ClpSimplex FModel;
  std::vector<TColumn> FColumns;
};

// Takes copies of a column as boards, each holding at most what is still wanted.
void TakeColumn(const TColumn &column, int copies, std::vector<int> &demand,
                std::vector<TBoardPattern> &plan) {
  for (int n = 0; n < copies; ++n) {
    TBoardPattern pattern{column.Board, {}};
    for (size_t i = 0; i < column.Counts.size(); ++i)
      for (int k = 0; k < column.Counts[i] && demand[i] > 0; ++k) {
        pattern.Items.push_back(static_cast<int>(i));
        --demand[i];
      }
    if (pattern.Items.empty())
      return;
    plan.push_back(std::move(pattern));
  }
}

// Each board cut back to the shortest stock length that holds its items.
void ShortenBoards(const TBoardProblem &problem, std::vector<TBoardPattern> &plan) {
  for (TBoardPattern &pattern : plan) {
    const double use = BoardPatternUse(problem, pattern.Items);
    for (size_t b = 0; b < problem.BoardLengths.size(); ++b)
      if (use <= problem.BoardLengths[b] - 2 * problem.Trim + Eps &&
          problem.BoardLengths[b] < problem.BoardLengths[pattern.Board])
        pattern.Board = static_cast<int>(b);
  }
}

// The least total length any plan can have, from the linear program's optimum: with one
// board length, a whole number of boards.
double LowerBound(const TBoardProblem &problem, double lpObjective) {
  std::vector<double> lengths = problem.BoardLengths;
  std::sort(lengths.begin(), lengths.end());
  lengths.erase(std::unique(lengths.begin(), lengths.end()), lengths.end());
  if (lengths.size() == 1)
    return std::ceil(lpObjective / lengths[0] - 1e-6) * lengths[0];
  return lpObjective - 1e-6;
}

// The best whole number of boards of each generated pattern, by branch and bound (CBC),
// looking only for plans shorter than the one in hand. Stops after a fixed number of
// nodes, so the answer does not depend on the machine's speed. Empty when it finds none.
std::vector<TBoardPattern> SolveOverColumns(const TBoardProblem &problem,
                                            const std::vector<TColumn> &columns,
                                            double shorterThan) {
  double longest = 0;
  for (const double length : problem.BoardLengths)
    longest = std::max(longest, length);
  const int rows = static_cast<int>(problem.ItemLengths.size());
  ClpSimplex lp;
  lp.setLogLevel(0);
  lp.resize(rows, 0);
  for (int i = 0; i < rows; ++i) {
    lp.setRowLower(i, problem.ItemCounts[i]);
    lp.setRowUpper(i, COIN_DBL_MAX);
  }
  for (const TColumn &column : columns) {
    std::vector<int> index;
    std::vector<double> elements;
    for (int i = 0; i < rows; ++i)
      if (column.Counts[i] > 0) {
        index.push_back(i);
        elements.push_back(column.Counts[i]);
      }
    lp.addColumn(static_cast<int>(index.size()), index.data(), elements.data(), 0.0, COIN_DBL_MAX,
                 problem.BoardLengths[column.Board] / longest);
  }
  OsiClpSolverInterface solver(&lp, false);
  solver.messageHandler()->setLogLevel(0);
  for (int j = 0; j < static_cast<int>(columns.size()); ++j)
    solver.setInteger(j);
  CbcModel model(solver);
  model.setLogLevel(0);
  model.messageHandler()->setLogLevel(0);
  model.solver()->messageHandler()->setLogLevel(0);
  model.setNumberThreads(0);
  model.setMaximumNodes(500);
  model.setCutoff(shorterThan / longest - 1e-6);
  model.branchAndBound();
  const double *x = model.bestSolution();
  std::vector<TBoardPattern> plan;
  if (!x)
    return plan;
  std::vector<int> demand = problem.ItemCounts;
  for (size_t j = 0; j < columns.size(); ++j) {
    const int copies = static_cast<int>(std::lround(x[j]));
    if (copies > 0)
      TakeColumn(columns[j], copies, demand, plan);
  }
  if (std::any_of(demand.begin(), demand.end(), [](int n) { return n > 0; }))
    return {};
  return plan;
}

} // namespace

std::vector<TBoardPattern> PlanBoards(const TBoardProblem &problem) {
  std::vector<TBoardPattern> best = PlanBoardsFirstFit(problem);
  if (best.size() <= 1)
    return best;
  const TGrid grid = MakeGrid(problem);
  TColumnGeneration generation(problem, grid);
  for (const TBoardPattern &pattern : best) {
    TColumn column{pattern.Board, std::vector<int>(problem.ItemLengths.size(), 0)};
    for (const int item : pattern.Items)
      ++column.Counts[item];
    generation.AddColumn(column);
  }
  std::vector<int> demand = problem.ItemCounts;
  if (!generation.Solve(demand))
    return best;
  const double bound = LowerBound(problem, generation.Objective());
  if (BoardPlanLength(problem, best) <= bound + 1e-6)
    return best;

  // Diving: take the boards the solution uses whole, or else the one it uses most, and
  // solve again for what is left.
  std::vector<TBoardPattern> plan;
  while (std::any_of(demand.begin(), demand.end(), [](int n) { return n > 0; })) {
    const size_t before = plan.size();
    const double *x = generation.Solution();
    const std::vector<TColumn> &columns = generation.Columns();
    bool tookWhole = false;
    for (size_t j = 0; j < columns.size(); ++j) {
      const int whole = static_cast<int>(std::floor(x[j] + 1e-6));
      if (whole > 0) {
        TakeColumn(columns[j], whole, demand, plan);
        tookWhole = true;
      }
    }
    if (!tookWhole) {
      size_t most = 0;
      for (size_t j = 1; j < columns.size(); ++j)
        if (x[j] > x[most] + 1e-9)
          most = j;
      TakeColumn(columns[most], 1, demand, plan);
    }
    if (std::all_of(demand.begin(), demand.end(), [](int n) { return n <= 0; }))
      break;
    if (plan.size() == before || !generation.Solve(demand)) {
      // Finish what is left by first fit.
      TBoardProblem rest = problem;
      rest.ItemCounts = demand;
      for (TBoardPattern &pattern : PlanBoardsFirstFit(rest))
        plan.push_back(std::move(pattern));
      break;
    }
  }
  ShortenBoards(problem, plan);
  if (BoardPlanLength(problem, plan) < BoardPlanLength(problem, best) - 1e-6)
    best = std::move(plan);
  if (BoardPlanLength(problem, best) <= bound + 1e-6)
    return best;

  // Short of the bound: the best whole combination of every pattern generated so far.
  plan = SolveOverColumns(problem, generation.Columns(), BoardPlanLength(problem, best));
  ShortenBoards(problem, plan);
  if (!plan.empty() && BoardPlanLength(problem, plan) < BoardPlanLength(problem, best) - 1e-6)
    best = std::move(plan);
  return best;
}

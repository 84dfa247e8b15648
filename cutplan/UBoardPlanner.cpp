#include "cutplan/UBoardPlanner.h"

#include "cutplan/UCutPlan.h"

#include <CbcModel.hpp>
#include <ClpSimplex.hpp>
#include <CoinMessageHandler.hpp>
#include <OsiClpSolverInterface.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <numeric>

namespace {

constexpr double Eps = CutPlanTolerance;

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
  const double room = Usable(problem, longest) + Eps;
  const double kerf = problem.Kerf;
  // The items left, by length; each board takes the longest that fits what is left of it,
  // as many copies as fit, until nothing fits. A board's pattern is then repeated while
  // every item on it has enough copies left: the next boards would come out the same.
  std::set<std::pair<double, int>> left;
  std::vector<int64_t> counts(problem.ItemCounts.begin(), problem.ItemCounts.end());
  for (size_t i = 0; i < counts.size(); ++i)
    if (counts[i] > 0 && problem.ItemLengths[i] <= room)
      left.insert({problem.ItemLengths[i], static_cast<int>(i)});
  std::vector<std::pair<int, int64_t>> taken; // item, copies on one board
  while (!left.empty()) {
    taken.clear();
    double used = -kerf; // the first item needs no kerf before it
    while (true) {
      auto next = left.upper_bound({room - used - kerf, std::numeric_limits<int>::max()});
      if (next == left.begin())
        break;
      --next;
      const int item = next->second;
      const double step = problem.ItemLengths[item] + kerf;
      const double fit = std::floor((room - used) / step);
      int64_t copies = static_cast<int64_t>(std::min(fit, static_cast<double>(counts[item])));
      copies = std::max<int64_t>(copies, 1);
      while (copies > 1 && used + static_cast<double>(copies) * step > room)
        --copies;
      used += static_cast<double>(copies) * step;
      taken.push_back({item, copies});
      // No more of this item fits this board: look below it.
      left.erase(next);
    }
    if (taken.empty())
      break;
    int64_t repeat = std::numeric_limits<int64_t>::max();
    for (const auto &[item, n] : taken)
      repeat = std::min(repeat, counts[item] / n);
    TBoardPattern pattern{longest, {}};
    for (const auto &[item, n] : taken) {
      counts[item] -= repeat * n;
      pattern.Items.insert(pattern.Items.end(), static_cast<size_t>(n), item);
    }
    for (const int board : shortestFirst)
      if (used <= Usable(problem, board) + Eps) {
        pattern.Board = board;
        break;
      }
    plan.insert(plan.end(), static_cast<size_t>(repeat), pattern);
    for (const auto &[item, n] : taken)
      if (counts[item] > 0)
        left.insert({problem.ItemLengths[item], item});
  }
  return plan;
}

namespace {

// The search of PlanBoardsExactly. Every plan has a board holding the longest item left;
// that board's other items are tried in every way that leaves no room for one more (a
// board with room to spare is never better than one filled further), on the shortest
// stock length that holds them.
class TExactSearch {
public:
  TExactSearch(const TBoardProblem &problem, int64_t maxNodes)
      : FProblem(problem), FMaxNodes(maxNodes), FBoards(BoardsShortestFirst(problem)) {
    FOrder.resize(problem.ItemLengths.size());
    std::iota(FOrder.begin(), FOrder.end(), 0);
    std::stable_sort(FOrder.begin(), FOrder.end(), [&](int a, int b) {
      return problem.ItemLengths[a] > problem.ItemLengths[b];
    });
    for (const int item : FOrder)
      FLeft.push_back(problem.ItemCounts[item]);
    // The least board length any unit of an item's length and kerf can cost.
    FCostPerUnit = std::numeric_limits<double>::infinity();
    for (const int board : FBoards) {
      const double room = Usable(problem, board) + problem.Kerf;
      if (room > 0)
        FCostPerUnit = std::min(FCostPerUnit, problem.BoardLengths[board] / room);
    }
  }

  // False when the search ran out of steps.
  bool Run(double shorterThan) {
    FBestLength = shorterThan;
    Next();
    return !FOutOfSteps;
  }
  const std::vector<TBoardPattern> &Best() const { return FBest; }
  bool Found() const { return FFound; }

private:
  const TBoardProblem &FProblem;
  int64_t FMaxNodes;
  int64_t FNodes = 0;
  bool FOutOfSteps = false;
  std::vector<int> FBoards; // shortest first
  std::vector<int> FOrder;  // items, longest first
  std::vector<int> FLeft;   // copies left, by FOrder
  double FCostPerUnit = 0;
  double FLength = 0;       // of the boards taken
  std::vector<TBoardPattern> FTaken, FBest;
  double FBestLength = 0;
  bool FFound = false;
  std::vector<int> FOnBoard; // copies on the board being filled, by FOrder

  double Length(int position) const { return FProblem.ItemLengths[FOrder[position]]; }

  void Next() {
    if (FOutOfSteps)
      return;
    if (++FNodes > FMaxNodes) {
      FOutOfSteps = true;
      return;
    }
    size_t first = 0;
    double rest = 0;
    while (first < FLeft.size() && FLeft[first] == 0)
      ++first;
    if (first == FLeft.size()) {
      if (FLength < FBestLength - Eps) {
        FBestLength = FLength;
        FBest = FTaken;
        FFound = true;
      }
      return;
    }
    for (size_t k = first; k < FLeft.size(); ++k)
      rest += FLeft[k] * (Length(static_cast<int>(k)) + FProblem.Kerf);
    if (FLength + rest * FCostPerUnit >= FBestLength - Eps)
      return;
    FOnBoard.assign(FLeft.size(), 0);
    FOnBoard[first] = 1;
    --FLeft[first];
    Fill(first, Length(static_cast<int>(first)));
    ++FLeft[first];
  }

  // Adds the items from position k on to the board being filled, which takes used so far.
  void Fill(size_t k, double used) {
    if (FOutOfSteps || ++FNodes > FMaxNodes) {
      FOutOfSteps = true;
      return;
    }
    const double longest = Usable(FProblem, FBoards.back());
    if (k == FLeft.size()) {
      // Full: no item left fits the rest of the longest board that could hold it.
      const int board = ShortestHolding(used);
      const double room = Usable(FProblem, FBoards[board]);
      for (size_t j = 0; j < FLeft.size(); ++j)
        if (FLeft[j] > 0 && used + FProblem.Kerf + Length(static_cast<int>(j)) <= room + Eps)
          return;
      TBoardPattern pattern{FBoards[board], {}};
      for (size_t j = 0; j < FOnBoard.size(); ++j)
        pattern.Items.insert(pattern.Items.end(), static_cast<size_t>(FOnBoard[j]), FOrder[j]);
      const std::vector<int> onBoard = FOnBoard;
      FTaken.push_back(std::move(pattern));
      FLength += FProblem.BoardLengths[FBoards[board]];
      Next();
      FLength -= FProblem.BoardLengths[FBoards[board]];
      FTaken.pop_back();
      FOnBoard = onBoard;
      return;
    }
    const double step = Length(static_cast<int>(k)) + FProblem.Kerf;
    int most = 0;
    while (most < FLeft[k] && used + (most + 1) * step <= longest + Eps)
      ++most;
    for (int n = most; n >= 0; --n) {
      FOnBoard[k] += n;
      FLeft[k] -= n;
      Fill(k + 1, used + n * step);
      FLeft[k] += n;
      FOnBoard[k] -= n;
      if (FOutOfSteps)
        return;
    }
  }

  // The shortest stock length whose trimmed length holds used (as a position in FBoards).
  int ShortestHolding(double used) const {
    for (size_t b = 0; b < FBoards.size(); ++b)
      if (used <= Usable(FProblem, FBoards[b]) + Eps)
        return static_cast<int>(b);
    return static_cast<int>(FBoards.size()) - 1;
  }
};

} // namespace

std::optional<std::vector<TBoardPattern>> PlanBoardsExactly(const TBoardProblem &problem,
                                                            int64_t maxNodes) {
  if (problem.BoardLengths.empty())
    return std::nullopt;
  const std::vector<TBoardPattern> greedy = PlanBoardsFirstFit(problem);
  TExactSearch search(problem, maxNodes);
  if (!search.Run(BoardPlanLength(problem, greedy)))
    return std::nullopt;
  return search.Found() ? search.Best() : greedy;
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

// Up to this many parts a plan is searched for exactly, within ExactNodes steps.
constexpr int64_t ExactPieces = 40;
constexpr int64_t ExactNodes = 400000;
// Beyond this many parts, or different lengths, the greedy plan is taken as it is.
constexpr int64_t LargePieces = 20000;
constexpr size_t LargeItems = 1000;

// The knapsack cells one width's plan may fill before the search settles for what it
// has: a fixed amount of work, so a large job plans in well under a second.
constexpr int64_t WorkBudget = 120000000;
// For more than 150 lengths, whose rounds cost far more besides the knapsack.
constexpr int64_t LargeWorkBudget = 30000000;
// The same for the fill heuristic, which solves a knapsack for every board.
constexpr int64_t FillBudget = 30000000;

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
  // A board too long for the grid even in whole units: a coarser grid, so the knapsack
  // stays within its size (rounding as before keeps the plans valid).
  if ((longest + problem.Kerf) * grid.Scale > MaxGridCapacity)
    grid.Scale = MaxGridCapacity / (longest + problem.Kerf);
  // Every weight at least one cell, every size within the grid before it is a whole number.
  auto cells = [](double value) {
    return static_cast<int64_t>(std::clamp(value, 0.0, static_cast<double>(MaxGridCapacity) * 4));
  };
  for (const double length : problem.ItemLengths)
    grid.Weights.push_back(
        std::max<int64_t>(1, cells(std::ceil((length + problem.Kerf) * grid.Scale - 1e-6))));
  for (size_t b = 0; b < problem.BoardLengths.size(); ++b)
    grid.Capacities.push_back(cells(std::floor(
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
    std::vector<TPiece> &pieces = FPieces;
    pieces.clear();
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
    Work += static_cast<int64_t>(pieces.size() * width);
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

  // Knapsack cells filled so far: the measure of the work done, so that the search can
  // stop at a fixed amount of it, the same on every machine.
  int64_t Work = 0;

  // The best pattern within capacity c (c at most the largest board's), its value and
  // its weight, from the last Solve.
  double Best(int64_t c, std::vector<int> &pattern, int64_t &weight) const {
    const size_t width = static_cast<size_t>(FCapacity) + 1;
    const double value = FBest[c];
    weight = 0;
    for (size_t p = FPieces.size(); p-- > 0;)
      if (FTaken[p * width + c]) {
        pattern[FPieces[p].Item] += FPieces[p].Copies;
        c -= FPieces[p].Weight;
        weight += FPieces[p].Weight;
      }
    return value;
  }

private:
  struct TPiece {
    int Item;
    int Copies;
    int64_t Weight;
    double Value;
  };
  std::vector<TPiece> FPieces;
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
    double shortest = FLongest;
    for (const double length : problem.BoardLengths)
      shortest = std::min(shortest, length);
    FShortest = shortest;
    FStopGap = 0.01 * shortest / FLongest;
  }

  void AddColumn(const TColumn &column) {
    if (!FKnown.insert({column.Board, column.Counts}).second)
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

  // Solves the linear program for the demand, adding columns until none prices out, or
  // until the bound proves the rest would gain less than a small part of a board, or
  // after maxRounds. False when the solver fails.
  bool Solve(const std::vector<int> &demand, int maxRounds) {
    FBound = 0;
    for (size_t i = 0; i < demand.size(); ++i) {
      FModel.setRowLower(static_cast<int>(i), demand[i]);
      FModel.setRowUpper(static_cast<int>(i), COIN_DBL_MAX);
    }
    std::vector<std::vector<int>> patterns;
    std::vector<double> values;
    // Prices are smoothed towards the ones that gave the best bound so far (Wentges'
    // stabilisation), which damps the swings of the prices between rounds; when the
    // smoothed prices find no pattern that gains at the true prices, the true ones are
    // used for that round.
    std::vector<double> center;
    double centerBound = -1;
    for (int round = 0; round < maxRounds && FKnapsack.Work < FBudget; ++round) {
      FModel.primal();
      if (FModel.status() != 0)
        return false;
      const double *duals = FModel.dualRowSolution();
      const std::vector<double> prices(duals, duals + demand.size());
      const double objective = FModel.objectiveValue();
      bool added = false;
      for (const double smoothing : {0.7, 0.0}) {
        if (smoothing > 0 && center.empty())
          continue;
        std::vector<double> tried = prices;
        if (smoothing > 0)
          for (size_t i = 0; i < tried.size(); ++i)
            tried[i] = std::max(0.0, smoothing * center[i] + (1 - smoothing) * prices[i]);
        FKnapsack.Solve(tried, demand, patterns, values);
        // Farley's bound: prices scaled down until no pattern gains are feasible for the
        // dual, so the demand at those prices bounds every plan from below.
        double gain = 1e-12, worth = 0;
        for (size_t b = 0; b < patterns.size(); ++b)
          gain = std::max(gain, values[b] / (FProblem.BoardLengths[b] / FLongest));
        for (size_t i = 0; i < tried.size(); ++i)
          worth += tried[i] * demand[i];
        const double bound = worth / std::max(gain, 1e-12);
        FBound = std::max(FBound, std::min(bound, objective));
        if (bound > centerBound) {
          centerBound = bound;
          center = tried;
        }
        // Besides each board's best pattern, the next best ones that weigh less: more
        // columns a round, far fewer rounds.
        for (size_t b = 0; b < patterns.size(); ++b) {
          int64_t c = FGrid.Capacities[b];
          for (int k = 0; k < 8 && c > 0; ++k) {
            std::vector<int> pattern(prices.size(), 0);
            int64_t weight = 0;
            FKnapsack.Best(c, pattern, weight);
            if (weight == 0)
              break;
            double trueValue = 0;
            for (size_t i = 0; i < prices.size(); ++i)
              trueValue += prices[i] * pattern[i];
            if (FProblem.BoardLengths[b] / FLongest - trueValue < -1e-9) {
              AddColumn({static_cast<int>(b), pattern});
              added = true;
            }
            c = weight - 1;
          }
        }
        if (added)
          break;
      }
      if (objective - FBound < FStopGap || !added)
        return true;
    }
    return true;
  }

  double Objective() const { return FModel.objectiveValue() * FLongest; }
  int64_t Work() const { return FKnapsack.Work; }
  // The knapsack cells it may fill, in all its solves.
  int64_t Budget() const { return FBudget; }
  void SetBudget(int64_t budget) { FBudget = budget; }
  // Stop when the bound is this close to the objective, as a part of the shortest board.
  void SetStopGap(double part) { FStopGap = part * FShortest / FLongest; }
  // A lower bound on the total length of any plan for the last demand solved.
  double Bound() const { return FBound * FLongest; }
  const std::vector<TColumn> &Columns() const { return FColumns; }
  const double *Solution() const { return FModel.primalColumnSolution(); }

private:
  const TBoardProblem &FProblem;
  const TGrid &FGrid;
  TKnapsack FKnapsack;
  double FLongest = 0;
  ClpSimplex FModel;
  std::vector<TColumn> FColumns;
  std::set<std::pair<int, std::vector<int>>> FKnown; // the columns, to add each once
  int64_t FBudget = WorkBudget;
  double FBound = 0;
  double FStopGap = 0;
  double FShortest = 0;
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

// The minimum bin slack heuristic: board after board, the longest part left goes on it,
// and with it the parts left that fill the board best (a knapsack whose values are the
// lengths themselves), on the stock length it wastes least of. Finds boards filled
// exactly wherever the parts allow them.
std::vector<TBoardPattern> PlanBoardsByFill(const TBoardProblem &problem, const TGrid &grid,
                                            int64_t workBudget) {
  TKnapsack knapsack(grid);
  std::vector<int> demand = problem.ItemCounts;
  std::vector<double> values;
  for (const int64_t weight : grid.Weights)
    values.push_back(static_cast<double>(weight));
  std::vector<TBoardPattern> plan;
  std::vector<std::vector<int>> patterns;
  std::vector<double> fills;
  while (true) {
    int first = -1;
    for (size_t i = 0; i < demand.size(); ++i)
      if (demand[i] > 0 && (first < 0 || grid.Weights[i] > grid.Weights[first]))
        first = static_cast<int>(i);
    if (first < 0)
      break;
    if (knapsack.Work >= workBudget) {
      // Out of work: the rest as the greedy plan has it.
      TBoardProblem rest = problem;
      rest.ItemCounts = demand;
      for (TBoardPattern &pattern : PlanBoardsFirstFit(rest))
        plan.push_back(std::move(pattern));
      break;
    }
    --demand[first];
    knapsack.Solve(values, demand, patterns, fills);
    int bestBoard = -1;
    double bestRatio = 0;
    std::vector<int> bestPattern;
    for (size_t b = 0; b < grid.Capacities.size(); ++b) {
      const int64_t room = grid.Capacities[b] - grid.Weights[first];
      if (room < 0)
        continue;
      std::vector<int> pattern(demand.size(), 0);
      int64_t weight = 0;
      knapsack.Best(room, pattern, weight);
      const double ratio =
          static_cast<double>(weight + grid.Weights[first]) / grid.Scale / problem.BoardLengths[b];
      if (ratio > bestRatio + 1e-12) {
        bestRatio = ratio;
        bestBoard = static_cast<int>(b);
        bestPattern = std::move(pattern);
      }
    }
    if (bestBoard < 0)
      return {};
    ++bestPattern[first];
    ++demand[first];
    TakeColumn({bestBoard, bestPattern}, 1, demand, plan);
  }
  return plan;
}

// A quick lower bound on the total length: every item with its kerf on the stock length
// that holds the most per unit; with one stock length, a whole number of boards.
double QuickLowerBound(const TBoardProblem &problem, const TGrid &grid) {
  double total = 0;
  for (size_t i = 0; i < grid.Weights.size(); ++i)
    total += static_cast<double>(grid.Weights[i]) * problem.ItemCounts[i];
  double perLength = 0;
  for (size_t b = 0; b < grid.Capacities.size(); ++b)
    perLength = std::max(perLength, grid.Capacities[b] / problem.BoardLengths[b]);
  return LowerBound(problem, total / perLength);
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
  model.setMaximumNodes(200);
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
  ShortenBoards(problem, best);
  if (best.empty())
    return best;
  int64_t pieces = 0;
  for (const int count : problem.ItemCounts)
    pieces += count;
  const double share = std::clamp(problem.WorkShare, 0.0, 1.0);
  auto budget = [&](int64_t whole, int64_t least) {
    return std::max(least, static_cast<int64_t>(static_cast<double>(whole) * share));
  };
  if (pieces <= ExactPieces)
    if (const auto exact = PlanBoardsExactly(problem, budget(ExactNodes, 2000)))
      return *exact;
  if (pieces > LargePieces || problem.ItemLengths.size() > LargeItems || best.size() == 1)
    return best;
  const TGrid grid = MakeGrid(problem);
  const double quickBound = QuickLowerBound(problem, grid);
  if (BoardPlanLength(problem, best) <= quickBound + 1e-6)
    return best;
  {
    std::vector<TBoardPattern> plan =
        PlanBoardsByFill(problem, grid, budget(FillBudget, 100000));
    ShortenBoards(problem, plan);
    if (!plan.empty() && BoardPlanLength(problem, plan) < BoardPlanLength(problem, best) - 1e-6)
      best = std::move(plan);
    if (BoardPlanLength(problem, best) <= quickBound + 1e-6)
      return best;
  }
  TColumnGeneration generation(problem, grid);
  for (const TBoardPattern &pattern : best) {
    TColumn column{pattern.Board, std::vector<int>(problem.ItemLengths.size(), 0)};
    for (const int item : pattern.Items)
      ++column.Counts[item];
    generation.AddColumn(column);
  }
  // And each item alone, as often as the longest board holds it: these keep the first
  // prices within reason, so the generation converges in far fewer rounds.
  const int longest = static_cast<int>(
      std::max_element(grid.Capacities.begin(), grid.Capacities.end()) - grid.Capacities.begin());
  for (size_t i = 0; i < problem.ItemLengths.size(); ++i) {
    TColumn column{longest, std::vector<int>(problem.ItemLengths.size(), 0)};
    column.Counts[i] = static_cast<int>(std::min<int64_t>(
        problem.ItemCounts[i], grid.Capacities[longest] / grid.Weights[i]));
    if (column.Counts[i] > 0)
      generation.AddColumn(column);
  }
  const bool small = problem.ItemLengths.size() <= 150;
  if (small)
    generation.SetStopGap(1e-4);
  generation.SetBudget(budget(small ? WorkBudget : LargeWorkBudget, 100000));
  std::vector<int> demand = problem.ItemCounts;
  if (!generation.Solve(demand, small ? 400 : 80))
    return best;
  const double bound = LowerBound(problem, generation.Bound());
  if (BoardPlanLength(problem, best) <= bound + 1e-6)
    return best;

  // Diving: take boards the solution uses, and solve again for what is left. A small
  // problem takes one board at a time and solves each rest to the end: first the board
  // the solution uses most, or, on a second dive, the least wasteful board it uses at
  // all; a large one takes every board used whole, and one more of each used more than
  // half, and solves its rest only roughly.
  auto waste = [&](const TColumn &column) {
    int64_t weight = 0;
    for (size_t i = 0; i < column.Counts.size(); ++i)
      weight += column.Counts[i] * grid.Weights[i];
    return grid.Capacities[column.Board] - weight;
  };
  auto dive = [&](bool leastWaste) {
    std::vector<int> demand = problem.ItemCounts;
    std::vector<TBoardPattern> plan;
    if (!generation.Solve(demand, small ? 400 : 80))
      return plan;
    while (std::any_of(demand.begin(), demand.end(), [](int n) { return n > 0; })) {
      const size_t before = plan.size();
      const double *x = generation.Solution();
      const std::vector<TColumn> &columns = generation.Columns();
      size_t most = 0;
      for (size_t j = 1; j < columns.size(); ++j)
        if (x[j] > x[most] + 1e-9)
          most = j;
      if (small && leastWaste) {
        size_t pick = most;
        for (size_t j = 0; j < columns.size(); ++j)
          if (x[j] > 1e-6 && (waste(columns[j]) < waste(columns[pick]) ||
                              (waste(columns[j]) == waste(columns[pick]) && x[j] > x[pick] + 1e-9)))
            pick = j;
        TakeColumn(columns[pick], 1, demand, plan);
      } else if (small) {
        TakeColumn(columns[most], 1, demand, plan);
      } else {
        bool took = false;
        std::vector<std::pair<double, size_t>> halves;
        for (size_t j = 0; j < columns.size(); ++j) {
          const int whole = static_cast<int>(std::floor(x[j] + 1e-6));
          if (whole > 0) {
            TakeColumn(columns[j], whole, demand, plan);
            took = true;
          }
          if (x[j] - whole >= 0.5)
            halves.push_back({x[j] - whole, j});
        }
        std::stable_sort(halves.begin(), halves.end(),
                         [](const auto &a, const auto &b) { return a.first > b.first; });
        for (const auto &[part, j] : halves) {
          TakeColumn(columns[j], 1, demand, plan);
          took = true;
        }
        if (!took)
          TakeColumn(columns[most], 1, demand, plan);
      }
      if (std::all_of(demand.begin(), demand.end(), [](int n) { return n <= 0; }))
        break;
      if (plan.size() == before || generation.Work() >= generation.Budget() ||
          !generation.Solve(demand, small ? 40 : 5)) {
        // Finish what is left by first fit.
        TBoardProblem rest = problem;
        rest.ItemCounts = demand;
        for (TBoardPattern &pattern : PlanBoardsFirstFit(rest))
          plan.push_back(std::move(pattern));
        break;
      }
    }
    ShortenBoards(problem, plan);
    return plan;
  };
  for (const bool leastWaste : {false, true}) {
    if (leastWaste && !small)
      break;
    std::vector<TBoardPattern> plan = dive(leastWaste);
    if (!plan.empty() && BoardPlanLength(problem, plan) < BoardPlanLength(problem, best) - 1e-6)
      best = std::move(plan);
    if (BoardPlanLength(problem, best) <= bound + 1e-6)
      return best;
  }

  // Still short of the bound: a depth-first dive that goes back on its choices. Each step
  // takes the boards the solution uses whole (or else one board of a pattern it uses in
  // part), solves the rest again and gives the step up as soon as the boards taken and
  // the bound of the rest can no longer beat the best plan; then the next most used
  // pattern is tried instead, a few times along a dive and within a fixed number of
  // steps.
  {
    const int maxDiscrepancy = 3;
    int steps = 0;
    const int maxSteps = 8 * static_cast<int>(best.size()) + 200;
    const double goal = bound;
    std::vector<TBoardPattern> taken;
    double takenLength = 0;
    std::function<bool(std::vector<int> &, int)> search = [&](std::vector<int> &demand,
                                                             int discrepancy) -> bool {
      if (std::all_of(demand.begin(), demand.end(), [](int n) { return n <= 0; })) {
        std::vector<TBoardPattern> plan = taken;
        ShortenBoards(problem, plan);
        if (BoardPlanLength(problem, plan) < BoardPlanLength(problem, best) - 1e-6)
          best = std::move(plan);
        return BoardPlanLength(problem, best) <= goal + 1e-6;
      }
      if (++steps > maxSteps || generation.Work() >= generation.Budget() ||
          !generation.Solve(demand, small ? 40 : 10))
        return false;
      const double restBound = LowerBound(problem, generation.Bound());
      if (takenLength + restBound >= BoardPlanLength(problem, best) - 1e-6)
        return false;
      // The moves, best first: every pattern used whole as often as it is, then one
      // board of each pattern used at all, most used first.
      const double *x = generation.Solution();
      const std::vector<TColumn> &columns = generation.Columns();
      std::vector<std::pair<size_t, int>> whole;
      std::vector<std::pair<double, size_t>> used;
      for (size_t j = 0; j < columns.size(); ++j) {
        const int n = static_cast<int>(std::floor(x[j] + 1e-6));
        if (n > 0)
          whole.push_back({j, n});
        if (x[j] > 1e-6)
          used.push_back({x[j] - n > 1e-6 ? x[j] - n : 0.0, j});
      }
      std::stable_sort(used.begin(), used.end(),
                       [](const auto &a, const auto &b) { return a.first > b.first; });
      std::vector<std::vector<std::pair<size_t, int>>> moves;
      if (!whole.empty())
        moves.push_back(whole);
      for (const auto &[part, j] : used)
        if (part > 0)
          moves.push_back({{j, 1}});
      const int tries = 1 + std::max(0, maxDiscrepancy - discrepancy);
      for (int m = 0; m < static_cast<int>(moves.size()) && m < tries; ++m) {
        std::vector<int> rest = demand;
        const size_t before = taken.size();
        for (const auto &[j, n] : moves[m])
          TakeColumn(generation.Columns()[j], n, rest, taken);
        if (taken.size() == before)
          continue;
        double added = 0;
        for (size_t k = before; k < taken.size(); ++k)
          added += problem.BoardLengths[taken[k].Board];
        takenLength += added;
        const bool done = search(rest, discrepancy + (m > 0 ? 1 : 0));
        takenLength -= added;
        taken.resize(before);
        if (done)
          return true;
        if (steps > maxSteps || generation.Work() >= generation.Budget())
          return false;
      }
      return false;
    };
    std::vector<int> all = problem.ItemCounts;
    const bool ok = search(all, 0);
      if (ok)
      return best;
  }

  // Short of the bound, and small enough to search: the best whole combination of every
  // pattern generated so far.
  if (generation.Columns().size() > 1500 || problem.ItemLengths.size() > 150 || share < 0.25)
    return best;
  std::vector<TBoardPattern> plan = SolveOverColumns(problem, generation.Columns(), BoardPlanLength(problem, best));
  ShortenBoards(problem, plan);
  if (!plan.empty() && BoardPlanLength(problem, plan) < BoardPlanLength(problem, best) - 1e-6)
    best = std::move(plan);
  return best;
}

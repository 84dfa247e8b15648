#include "packing/UBoardPlanner.h"

#include "packing/ULengthKnapsack.h"

#include "packing/UPackingPlan.h"

#include <ClpSimplex.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <numeric>
#include <set>

namespace {

constexpr double Eps = CutPlanTolerance;

double Usable(const TBoardProblem &problem, int board) {
  return problem.BoardLengths[board] - 2 * problem.Trim;
}

// What the planner minimises for a board: its cost, with a trace of its length so that of
// two plans of one cost the shorter wins (the trace of a board is a millionth of the
// cheapest board's cost at most, too little to outweigh a difference in cost). Without
// costs, the length itself.
double Price(const TBoardProblem &problem, int board) {
  if (problem.BoardCosts.size() != problem.BoardLengths.size())
    return problem.BoardLengths[board];
  double cheapest = std::numeric_limits<double>::infinity(), longest = 0;
  for (size_t b = 0; b < problem.BoardLengths.size(); ++b) {
    cheapest = std::min(cheapest, problem.BoardCosts[b]);
    longest = std::max(longest, problem.BoardLengths[b]);
  }
  const double trace = longest > 0 ? 1e-6 * cheapest / longest : 0;
  return problem.BoardCosts[board] + trace * problem.BoardLengths[board];
}

double BoardPlanPrice(const TBoardProblem &problem, const std::vector<TBoardPattern> &plan) {
  double price = 0;
  for (const TBoardPattern &pattern : plan)
    price += Price(problem, pattern.Board);
  return price;
}

// Two prices closer than this are one: a millionth of an inch of length, or far less than
// the trace of a length in a price.
double PriceEps(const TBoardProblem &problem) {
  if (problem.BoardCosts.size() != problem.BoardLengths.size())
    return Eps;
  double cheapest = std::numeric_limits<double>::infinity();
  for (const double cost : problem.BoardCosts)
    cheapest = std::min(cheapest, cost);
  return 1e-11 * cheapest;
}

// The stock lengths, shortest first (ties by index, so the order is fixed).
std::vector<int> BoardsShortestFirst(const TBoardProblem &problem) {
  std::vector<int> boards(problem.BoardLengths.size());
  std::iota(boards.begin(), boards.end(), 0);
  std::stable_sort(boards.begin(), boards.end(),
                   [&](int a, int b) { return problem.BoardLengths[a] < problem.BoardLengths[b]; });
  return boards;
}

// The cheapest stock length whose trimmed length holds use, the shorter on a tie; else
// the board given.
int CheapestHolding(const TBoardProblem &problem, double use, int board) {
  for (size_t b = 0; b < problem.BoardLengths.size(); ++b) {
    if (use > problem.BoardLengths[b] - 2 * problem.Trim + Eps)
      continue;
    const double cost = BoardCost(problem, static_cast<int>(b));
    const double now = BoardCost(problem, board);
    const bool holds = use <= Usable(problem, board) + Eps;
    if (!holds || cost < now - 1e-9 ||
        (cost <= now + 1e-9 && problem.BoardLengths[b] < problem.BoardLengths[board]))
      board = static_cast<int>(b);
  }
  return board;
}

// Each board cut back to the cheapest stock length that holds its items.
void ShortenBoards(const TBoardProblem &problem, std::vector<TBoardPattern> &plan) {
  for (TBoardPattern &pattern : plan)
    pattern.Board =
        CheapestHolding(problem, BoardPatternUse(problem, pattern.Items), pattern.Board);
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

double BoardCost(const TBoardProblem &problem, int board) {
  return problem.BoardCosts.size() == problem.BoardLengths.size() ? problem.BoardCosts[board]
                                                                  : problem.BoardLengths[board];
}

double BoardPlanCost(const TBoardProblem &problem, const std::vector<TBoardPattern> &plan) {
  double cost = 0;
  for (const TBoardPattern &pattern : plan)
    cost += BoardCost(problem, pattern.Board);
  return cost;
}

bool BoardPlanBetter(const TBoardProblem &problem, const std::vector<TBoardPattern> &a,
                     const std::vector<TBoardPattern> &b) {
  return BoardPlanPrice(problem, a) < BoardPlanPrice(problem, b) - PriceEps(problem);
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
    pattern.Board = CheapestHolding(problem, used, longest);
    plan.insert(plan.end(), static_cast<size_t>(repeat), pattern);
    for (const auto &[item, n] : taken)
      if (counts[item] > 0)
        left.insert({problem.ItemLengths[item], item});
  }
  return plan;
}

namespace {

// The fewest boards of the longest stock, each part in turn, longest first, on the board
// it leaves the least room on; then each board cut back. One step a part: for lists of a
// bounded number of parts only.
std::vector<TBoardPattern> PlanBoardsBestFit(const TBoardProblem &problem) {
  std::vector<TBoardPattern> plan;
  if (problem.BoardLengths.empty())
    return plan;
  const std::vector<int> shortestFirst = BoardsShortestFirst(problem);
  const int longest = shortestFirst.back();
  const double kerf = problem.Kerf;
  const double room = Usable(problem, longest) + kerf;
  std::vector<int> order(problem.ItemLengths.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return problem.ItemLengths[a] > problem.ItemLengths[b]; });
  // The room each board has left for one more item and its kerf (a board's first item
  // is given one kerf back), by room, then by board.
  std::set<std::pair<double, size_t>> open;
  std::vector<double> left;
  for (const int item : order) {
    const double step = problem.ItemLengths[item] + kerf;
    if (step > room + Eps)
      continue;
    for (int n = 0; n < problem.ItemCounts[item]; ++n) {
      auto fit = open.lower_bound({step - Eps, 0});
      size_t board = plan.size();
      if (fit == open.end()) {
        plan.push_back({longest, {}});
        left.push_back(room);
      } else {
        board = fit->second;
        open.erase(fit);
      }
      left[board] -= step;
      plan[board].Items.push_back(item);
      open.insert({left[board], board});
    }
  }
  ShortenBoards(problem, plan);
  return plan;
}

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
    std::stable_sort(FOrder.begin(), FOrder.end(),
                     [&](int a, int b) { return problem.ItemLengths[a] > problem.ItemLengths[b]; });
    for (const int item : FOrder)
      FLeft.push_back(problem.ItemCounts[item]);
    // The least board length any unit of an item's length and kerf can cost.
    FCostPerUnit = std::numeric_limits<double>::infinity();
    for (const int board : FBoards) {
      const double room = Usable(problem, board) + problem.Kerf;
      if (room > 0)
        FCostPerUnit = std::min(FCostPerUnit, Price(problem, board) / room);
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
  double FLength = 0; // the price (Price) of the boards taken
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
      if (FLength < FBestLength - PriceEps(FProblem)) {
        FBestLength = FLength;
        FBest = FTaken;
        FFound = true;
      }
      return;
    }
    for (size_t k = first; k < FLeft.size(); ++k)
      rest += FLeft[k] * (Length(static_cast<int>(k)) + FProblem.Kerf);
    if (FLength + rest * FCostPerUnit >= FBestLength - PriceEps(FProblem))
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
      FLength += Price(FProblem, FBoards[board]);
      Next();
      FLength -= Price(FProblem, FBoards[board]);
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

  // The cheapest stock length whose trimmed length holds used (as a position in FBoards).
  int ShortestHolding(double used) const {
    const int board = CheapestHolding(FProblem, used, FBoards.back());
    return static_cast<int>(std::find(FBoards.begin(), FBoards.end(), board) - FBoards.begin());
  }
};

} // namespace

std::optional<std::vector<TBoardPattern>> PlanBoardsExactly(const TBoardProblem &problem,
                                                            int64_t maxNodes) {
  if (problem.BoardLengths.empty())
    return std::nullopt;
  const std::vector<TBoardPattern> greedy = PlanBoardsFirstFit(problem);
  TExactSearch search(problem, maxNodes);
  if (!search.Run(BoardPlanPrice(problem, greedy)))
    return std::nullopt;
  return search.Found() ? search.Best() : greedy;
}

// Column generation (the Gilmore-Gomory method): a linear program over cutting patterns
// whose dual prices tell a knapsack which new pattern would lower the cost, until none
// would; then whole boards are taken from its solution and the rest planned again, until
// every part is placed. The knapsack works on whole numbers: every length is counted on a
// grid fine enough to hold the sizes and the kerf exactly.

namespace {

using TGrid = TLengthGrid;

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
// The knapsack cells the refills of boards may fill, emptying boards into the others.
constexpr int64_t RefillBudget = 30000000;

TGrid MakeGrid(const TBoardProblem &problem) {
  return MakeLengthGrid(problem.ItemLengths, problem.BoardLengths, problem.Kerf, problem.Trim);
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
    Work += FCore.Solve(nullptr, FGrid.Weights, values, bounds, FCapacity);
    patterns.assign(FGrid.Capacities.size(), std::vector<int>(values.size(), 0));
    patternValues.assign(FGrid.Capacities.size(), 0.0);
    for (size_t b = 0; b < FGrid.Capacities.size(); ++b) {
      int64_t weight = 0;
      if (FGrid.Capacities[b] >= 0)
        patternValues[b] = FCore.Best(FGrid.Capacities[b], patterns[b], weight);
    }
  }

  // Knapsack cells filled so far: the measure of the work done, so that the search can
  // stop at a fixed amount of it, the same on every machine.
  int64_t Work = 0;

  // The best pattern within capacity c (c at most the largest board's), its value and
  // its weight, from the last Solve.
  double Best(int64_t c, std::vector<int> &pattern, int64_t &weight) const {
    return FCore.Best(c, pattern, weight);
  }

private:
  const TGrid &FGrid;
  int64_t FCapacity = 0;
  TBoundedKnapsack FCore;
};

struct TColumn {
  int Board;
  std::vector<int> Counts; // per item
};

class TColumnGeneration {
public:
  TColumnGeneration(const TBoardProblem &problem, const TGrid &grid)
      : FProblem(problem), FGrid(grid), FKnapsack(grid) {
    for (size_t b = 0; b < problem.BoardLengths.size(); ++b)
      FLongest = std::max(FLongest, Price(problem, static_cast<int>(b)));
    FModel.setLogLevel(0);
    FModel.resize(static_cast<int>(problem.ItemLengths.size()), 0);
    FModel.setOptimizationDirection(1);
    double shortest = FLongest;
    for (size_t b = 0; b < problem.BoardLengths.size(); ++b)
      shortest = std::min(shortest, Price(problem, static_cast<int>(b)));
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
    FModel.addColumn(static_cast<int>(rows.size()), rows.data(), elements.data(), 0.0, COIN_DBL_MAX,
                     Price(FProblem, column.Board) / FLongest);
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
    for (int round = 0; round < maxRounds && Work() < FBudget; ++round) {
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
          gain = std::max(gain, values[b] / (Price(FProblem, static_cast<int>(b)) / FLongest));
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
            if (Price(FProblem, static_cast<int>(b)) / FLongest - trueValue < -1e-9) {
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
  // A stop request spends the whole budget: every loop bounded by it ends.
  int64_t Work() const { return FControl.Stopped() ? FBudget : FKnapsack.Work; }
  // The knapsack cells it may fill, in all its solves.
  int64_t Budget() const { return FBudget; }
  void SetBudget(int64_t budget) { FBudget = budget; }
  void SetControl(const TPlanControl &control) { FControl.Stop = control.Stop; }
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
  TPlanControl FControl;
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

// The least total length any plan can have, from the linear program's optimum. Every
// plan's length is a sum of lengths on sale, so a multiple of their greatest common
// divisor on the grid: the bound is rounded up to the next one (with one board length, a
// whole number of boards).
double LowerBound(const TBoardProblem &problem, const TGrid &grid, double lpObjective) {
  if (problem.BoardCosts.size() == problem.BoardLengths.size()) {
    // Priced boards: at least as many boards as the dearest price covers, each at least
    // the cheapest price.
    double cheapest = std::numeric_limits<double>::infinity(), dearest = 0;
    for (size_t b = 0; b < problem.BoardLengths.size(); ++b) {
      cheapest = std::min(cheapest, Price(problem, static_cast<int>(b)));
      dearest = std::max(dearest, Price(problem, static_cast<int>(b)));
    }
    const double bound = lpObjective - PriceEps(problem);
    return std::max(bound,
                    (std::ceil(lpObjective / dearest - 1e-6)) * cheapest - PriceEps(problem));
  }
  const double bound = lpObjective - 1e-6;
  if (std::all_of(problem.BoardLengths.begin(), problem.BoardLengths.end(),
                  [&](double length) { return length == problem.BoardLengths[0]; }))
    return std::ceil(lpObjective / problem.BoardLengths[0] - 1e-6) * problem.BoardLengths[0];
  int64_t divisor = 0;
  for (const double length : problem.BoardLengths) {
    if (!OnGrid(length, grid.Scale))
      return bound;
    divisor = std::gcd(divisor, static_cast<int64_t>(std::llround(length * grid.Scale)));
  }
  if (divisor <= 0)
    return bound;
  const double step = static_cast<double>(divisor) / grid.Scale;
  return std::max(bound, std::ceil(bound / step - 1e-6) * step);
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
      const double ratio = static_cast<double>(weight + grid.Weights[first]) / grid.Scale /
                           Price(problem, static_cast<int>(b));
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
    perLength = std::max(perLength, grid.Capacities[b] / Price(problem, static_cast<int>(b)));
  return LowerBound(problem, grid, total / perLength);
}

// A plan on the longest stock with fewer boards, by emptying boards into the others: the
// parts of the one, two or three least filled boards are set aside, then each other board
// is refilled with the best it can hold of its own parts and those set aside (so what is
// set aside gets shorter), and what is left goes back by best fit. Kept when it takes
// fewer boards, and tried again on the result. A tight job, whose parts leave a few
// inches over on a hundred boards, needs such refills: a board-at-a-time plan runs out of
// short parts to fill its last boards. Counts the knapsack cells it fills and stops at
// the budget.
class TBoardRefills {
public:
  TBoardRefills(const TGrid &grid, int64_t capacity, int64_t budget)
      : FGrid(grid), FCapacity(capacity), FBudget(budget) {}

  std::vector<std::vector<int>> Improve(std::vector<std::vector<int>> boards) {
    while (boards.size() > 1 && FWork < FBudget) {
      std::stable_sort(boards.begin(), boards.end(),
                       [&](const auto &a, const auto &b) { return Fill(a) < Fill(b); });
      FWork += static_cast<int64_t>(boards.size());
      bool fewer = false;
      for (size_t k = 1; k <= 3 && k < boards.size() && !fewer && FWork < FBudget; ++k) {
        std::vector<int> aside;
        for (size_t b = 0; b < k; ++b)
          aside.insert(aside.end(), boards[b].begin(), boards[b].end());
        std::vector<std::vector<int>> rest(boards.begin() + static_cast<std::ptrdiff_t>(k),
                                           boards.end());
        Refill(rest, aside);
        const size_t kept = rest.size();
        BestFit(rest, aside);
        if (rest.size() - kept < k) {
          boards = std::move(rest);
          fewer = true;
        }
      }
      if (!fewer)
        break;
    }
    return boards;
  }

private:
  const TGrid &FGrid;
  int64_t FCapacity;
  int64_t FBudget;
  int64_t FWork = 0;

  int64_t Fill(const std::vector<int> &board) const {
    int64_t fill = 0;
    for (const int item : board)
      fill += FGrid.Weights[item];
    return fill;
  }

  // Refills each board in turn with the best it can hold of its own parts and those set
  // aside, until no board can be filled further.
  void Refill(std::vector<std::vector<int>> &boards, std::vector<int> &aside) {
    bool moved = true;
    std::vector<int> pool;
    // Per fill, the pool item that first reached it (or -1): the fill without that item
    // was reached by an earlier one, so each item is taken once.
    std::vector<int> reached;
    while (moved && !aside.empty()) {
      moved = false;
      for (std::vector<int> &board : boards) {
        if (aside.empty())
          return;
        const int64_t fill = Fill(board);
        if (fill >= FCapacity)
          continue;
        pool = board;
        pool.insert(pool.end(), aside.begin(), aside.end());
        // Within the budget even for a board of many short parts on a fine grid.
        const int64_t cells = static_cast<int64_t>(pool.size()) * (FCapacity + 1);
        if (FWork + cells > FBudget) {
          FWork = FBudget;
          return;
        }
        FWork += cells;
        reached.assign(static_cast<size_t>(FCapacity) + 1, -1);
        reached[0] = static_cast<int>(pool.size());
        int64_t top = 0;
        for (size_t p = 0; p < pool.size(); ++p) {
          const int64_t w = FGrid.Weights[pool[p]];
          for (int64_t c = std::min(top + w, FCapacity); c >= w; --c)
            if (reached[c] < 0 && reached[c - w] >= 0)
              reached[c] = static_cast<int>(p);
          top = std::min(top + w, FCapacity);
        }
        int64_t best = FCapacity;
        while (reached[best] < 0)
          --best;
        if (best <= fill)
          continue;
        std::vector<bool> on(pool.size(), false);
        for (int64_t c = best; c > 0; c -= FGrid.Weights[pool[reached[c]]])
          on[reached[c]] = true;
        board.clear();
        aside.clear();
        for (size_t p = 0; p < pool.size(); ++p)
          (on[p] ? board : aside).push_back(pool[p]);
        moved = true;
      }
    }
  }

  // The parts set aside, longest first, each on the fullest board that holds it, or a new one.
  void BestFit(std::vector<std::vector<int>> &boards, std::vector<int> &aside) {
    std::stable_sort(aside.begin(), aside.end(),
                     [&](int a, int b) { return FGrid.Weights[a] > FGrid.Weights[b]; });
    std::vector<int64_t> fills;
    for (const std::vector<int> &board : boards)
      fills.push_back(Fill(board));
    for (const int item : aside) {
      FWork += static_cast<int64_t>(boards.size());
      size_t pick = boards.size();
      for (size_t b = 0; b < boards.size(); ++b)
        if (fills[b] + FGrid.Weights[item] <= FCapacity &&
            (pick == boards.size() || fills[b] > fills[pick]))
          pick = b;
      if (pick == boards.size()) {
        boards.emplace_back();
        fills.push_back(0);
      }
      boards[pick].push_back(item);
      fills[pick] += FGrid.Weights[item];
    }
    aside.clear();
  }
};

std::vector<TBoardPattern> PlanBoardsByRefills(const TBoardProblem &problem, const TGrid &grid,
                                               const std::vector<TBoardPattern> &start,
                                               int64_t budget) {
  const int longest = static_cast<int>(
      std::max_element(grid.Capacities.begin(), grid.Capacities.end()) - grid.Capacities.begin());
  std::vector<std::vector<int>> boards;
  for (const TBoardPattern &pattern : start)
    boards.push_back(pattern.Items);
  TBoardRefills refills(grid, grid.Capacities[longest], budget);
  std::vector<TBoardPattern> plan;
  for (std::vector<int> &items : refills.Improve(std::move(boards)))
    if (!items.empty())
      plan.push_back({longest, std::move(items)});
  ShortenBoards(problem, plan);
  return plan;
}

// The best whole number of boards of each generated pattern, by branch and bound (CBC),
// looking only for plans shorter than the one in hand. Stops after a fixed number of
// nodes, so the answer does not depend on the machine's speed. Empty when it finds none.
std::vector<TBoardPattern> SolveOverColumns(const TBoardProblem &problem,
                                            const std::vector<TColumn> &columns,
                                            double shorterThan) {
  double longest = 0; // the dearest board's price
  for (size_t b = 0; b < problem.BoardLengths.size(); ++b)
    longest = std::max(longest, Price(problem, static_cast<int>(b)));
  std::vector<const std::vector<int> *> counts;
  std::vector<double> costs;
  for (const TColumn &column : columns) {
    counts.push_back(&column.Counts);
    costs.push_back(Price(problem, column.Board) / longest);
  }
  const std::optional<std::vector<int>> cover =
      CoverByColumns(problem.ItemCounts, counts, costs, shorterThan / longest, {200, 1e-6});
  std::vector<TBoardPattern> plan;
  if (!cover)
    return plan;
  std::vector<int> demand = problem.ItemCounts;
  for (size_t j = 0; j < columns.size(); ++j) {
    const int copies = (*cover)[j];
    if (copies > 0)
      TakeColumn(columns[j], copies, demand, plan);
  }
  if (std::any_of(demand.begin(), demand.end(), [](int n) { return n > 0; }))
    return {};
  return plan;
}

} // namespace

std::vector<TBoardPattern> PlanBoards(const TBoardProblem &problem, const TPlanControl &control) {
  std::vector<TBoardPattern> best = PlanBoardsFirstFit(problem);
  ShortenBoards(problem, best);
  if (best.empty() || control.Stopped())
    return best;
  int64_t pieces = 0;
  for (const int count : problem.ItemCounts)
    pieces += count;
  // The greedy plans fill boards in different ways; neither is always the shorter.
  if (pieces <= LargePieces) {
    std::vector<TBoardPattern> plan = PlanBoardsBestFit(problem);
    if (BoardPlanPrice(problem, plan) < BoardPlanPrice(problem, best) - PriceEps(problem))
      best = std::move(plan);
  }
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
  if (BoardPlanPrice(problem, best) <= quickBound + PriceEps(problem))
    return best;
  control.Report(0.2);
  {
    std::vector<TBoardPattern> plan =
        PlanBoardsByRefills(problem, grid, best, budget(RefillBudget, 100000));
    if (BoardPlanPrice(problem, plan) < BoardPlanPrice(problem, best) - PriceEps(problem))
      best = std::move(plan);
    if (BoardPlanPrice(problem, best) <= quickBound + PriceEps(problem))
      return best;
  }
  {
    std::vector<TBoardPattern> plan = PlanBoardsByFill(problem, grid, budget(FillBudget, 100000));
    ShortenBoards(problem, plan);
    if (!plan.empty() &&
        BoardPlanPrice(problem, plan) < BoardPlanPrice(problem, best) - PriceEps(problem))
      best = std::move(plan);
    if (BoardPlanPrice(problem, best) <= quickBound + PriceEps(problem))
      return best;
  }
  if (control.Stopped())
    return best;
  control.Report(0.4);
  TColumnGeneration generation(problem, grid);
  generation.SetControl(control);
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
    column.Counts[i] = static_cast<int>(
        std::min<int64_t>(problem.ItemCounts[i], grid.Capacities[longest] / grid.Weights[i]));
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
  const double bound = LowerBound(problem, grid, generation.Bound());
  if (BoardPlanPrice(problem, best) <= bound + PriceEps(problem))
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
          const int whole = static_cast<int>(std::floor(x[j] + PriceEps(problem)));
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
  control.Report(0.6);
  for (const bool leastWaste : {false, true}) {
    if (leastWaste && !small)
      break;
    std::vector<TBoardPattern> plan = dive(leastWaste);
    if (!plan.empty() &&
        BoardPlanPrice(problem, plan) < BoardPlanPrice(problem, best) - PriceEps(problem))
      best = std::move(plan);
    if (BoardPlanPrice(problem, best) <= bound + PriceEps(problem))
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
        if (BoardPlanPrice(problem, plan) < BoardPlanPrice(problem, best) - PriceEps(problem))
          best = std::move(plan);
        return BoardPlanPrice(problem, best) <= goal + PriceEps(problem);
      }
      if (++steps > maxSteps || generation.Work() >= generation.Budget() ||
          !generation.Solve(demand, small ? 40 : 10))
        return false;
      const double restBound = LowerBound(problem, grid, generation.Bound());
      if (takenLength + restBound >= BoardPlanPrice(problem, best) - PriceEps(problem))
        return false;
      // The moves, best first: every pattern used whole as often as it is, then one
      // board of each pattern used at all, most used first.
      const double *x = generation.Solution();
      const std::vector<TColumn> &columns = generation.Columns();
      std::vector<std::pair<size_t, int>> whole;
      std::vector<std::pair<double, size_t>> used;
      for (size_t j = 0; j < columns.size(); ++j) {
        const int n = static_cast<int>(std::floor(x[j] + PriceEps(problem)));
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
          added += Price(problem, taken[k].Board);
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
  control.Report(0.9);
  if (control.Stopped() || generation.Columns().size() > 1500 || problem.ItemLengths.size() > 150 ||
      share < 0.25)
    return best;
  std::vector<TBoardPattern> plan =
      SolveOverColumns(problem, generation.Columns(), BoardPlanPrice(problem, best));
  ShortenBoards(problem, plan);
  if (!plan.empty() &&
      BoardPlanPrice(problem, plan) < BoardPlanPrice(problem, best) - PriceEps(problem))
    best = std::move(plan);
  return best;
}

#include "packing/URipPlanner.h"

#include "packing/ULengthKnapsack.h"

#include "packing/UBoardPlanner.h"
#include "packing/UPackingPlan.h"

#include <ClpSimplex.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <map>
#include <numeric>
#include <set>

namespace {

constexpr double Eps = CutPlanTolerance;

// ---------------------------------------------------------------------------------------
// What the planners share: strip rooms, prices, rip patterns.

// A board's price as the planner weighs it: its cost, with a trace of its length so that
// of two plans of one cost the shorter wins (a millionth of the cheapest cost at most per
// board, too little to outweigh a difference in cost). Without costs, the length.
class TRipPrices {
public:
  explicit TRipPrices(const TRipProblem &problem) {
    const size_t n = problem.BoardLengths.size();
    const bool costs = problem.BoardCosts.size() == n;
    double cheapest = std::numeric_limits<double>::infinity(), longest = 0;
    for (size_t b = 0; b < n; ++b) {
      cheapest = std::min(cheapest, costs ? problem.BoardCosts[b] : problem.BoardLengths[b]);
      longest = std::max(longest, problem.BoardLengths[b]);
    }
    for (size_t b = 0; b < n; ++b)
      FPrices.push_back(costs ? problem.BoardCosts[b] +
                                    (longest > 0 ? 1e-6 * cheapest / longest : 0) *
                                        problem.BoardLengths[b]
                              : problem.BoardLengths[b]);
    FEps = costs ? 1e-11 * std::max(cheapest, 1e-300) : Eps;
    FCostsGiven = costs;
  }
  double operator()(int board) const { return FPrices[board]; }
  double Of(const std::vector<TRipBoard> &plan) const {
    double price = 0;
    for (const TRipBoard &board : plan)
      price += FPrices[board.Board];
    return price;
  }
  // Two prices closer than this are one.
  double Tolerance() const { return FEps; }
  bool CostsGiven() const { return FCostsGiven; }
  double Dearest() const { return *std::max_element(FPrices.begin(), FPrices.end()); }
  double Cheapest() const { return *std::min_element(FPrices.begin(), FPrices.end()); }

private:
  std::vector<double> FPrices;
  double FEps = Eps;
  bool FCostsGiven = false;
};

double Room(const TRipProblem &problem, int board) {
  return problem.BoardLengths[board] - 2 * problem.EndTrim;
}

double StripUse(const TRipProblem &problem, const std::vector<int> &items) {
  double use = 0;
  for (const int item : items)
    use += problem.ItemLengths[item];
  if (items.size() > 1)
    use += static_cast<double>(items.size() - 1) * problem.Kerf;
  return use;
}

double BoardUse(const TRipProblem &problem, const TRipBoard &board) {
  double use = 0;
  for (const TRipStrip &strip : board.Strips)
    use = std::max(use, StripUse(problem, strip.Items));
  return use;
}

// The width a board's strips take, kerfs between them.
double WidthUse(const TRipProblem &problem, const std::vector<int> &widths) {
  double use = 0;
  for (const int w : widths)
    use += problem.Widths[w];
  if (widths.size() > 1)
    use += static_cast<double>(widths.size() - 1) * problem.Kerf;
  return use;
}

// The boards by length, shortest first (ties by index).
std::vector<int> BoardsShortestFirst(const TRipProblem &problem) {
  std::vector<int> boards(problem.BoardLengths.size());
  std::iota(boards.begin(), boards.end(), 0);
  std::stable_sort(boards.begin(), boards.end(),
                   [&](int a, int b) { return problem.BoardLengths[a] < problem.BoardLengths[b]; });
  return boards;
}

// The cheapest length (the shorter on a tie) whose trimmed length holds use; -1: none.
int CheapestHolding(const TRipProblem &problem, const TRipPrices &price, double use) {
  int best = -1;
  for (size_t b = 0; b < problem.BoardLengths.size(); ++b) {
    const int board = static_cast<int>(b);
    if (use > Room(problem, board) + Eps)
      continue;
    if (best < 0 || price(board) < price(best) - price.Tolerance() ||
        (price(board) <= price(best) + price.Tolerance() &&
         problem.BoardLengths[board] < problem.BoardLengths[best]))
      best = board;
  }
  return best;
}

// Each board on the cheapest length that holds its strips; empty strips and boards dropped.
void ShortenBoards(const TRipProblem &problem, const TRipPrices &price,
                   std::vector<TRipBoard> &plan) {
  for (TRipBoard &board : plan) {
    std::erase_if(board.Strips, [](const TRipStrip &strip) { return strip.Items.empty(); });
    const int holding = CheapestHolding(problem, price, BoardUse(problem, board));
    if (holding >= 0 && price(holding) <= price(board.Board) + price.Tolerance())
      board.Board = holding;
  }
  std::erase_if(plan, [](const TRipBoard &board) { return board.Strips.empty(); });
}

// The rip patterns no further strip fits beside: how many strips of each width, widest
// first. At most MaxPatterns of them.
constexpr size_t MaxPatterns = 4000;

std::vector<std::vector<int>> RipPatterns(const TRipProblem &problem) {
  const int widths = static_cast<int>(problem.Widths.size());
  std::vector<std::vector<int>> patterns;
  std::vector<int> counts(static_cast<size_t>(widths), 0);
  double narrowest = std::numeric_limits<double>::infinity();
  for (const double w : problem.Widths)
    narrowest = std::min(narrowest, w);
  const double room = problem.UsableWidth + problem.Kerf + Eps;
  std::function<void(int, double)> grow = [&](int w, double used) {
    if (patterns.size() >= MaxPatterns)
      return;
    if (w == widths) {
      if (used > 0 && used + narrowest + problem.Kerf > room)
        patterns.push_back(counts);
      return;
    }
    const double step = problem.Widths[w] + problem.Kerf;
    int most = 0;
    while (used + (most + 1) * step <= room)
      ++most;
    for (int n = most; n >= 0; --n) {
      counts[w] = n;
      grow(w + 1, used + n * step);
    }
    counts[w] = 0;
  };
  grow(0, 0);
  return patterns;
}

// Items by width, longest first.
std::vector<std::vector<int>> ItemsByWidth(const TRipProblem &problem) {
  std::vector<std::vector<int>> byWidth(problem.Widths.size());
  for (size_t i = 0; i < problem.ItemLengths.size(); ++i)
    if (problem.ItemCounts[i] > 0)
      byWidth[problem.ItemWidths[i]].push_back(static_cast<int>(i));
  for (std::vector<int> &items : byWidth)
    std::stable_sort(items.begin(), items.end(),
                     [&](int a, int b) { return problem.ItemLengths[a] > problem.ItemLengths[b]; });
  return byWidth;
}

// The fewest boards of one length whose rip patterns hold the strips wanted of each width,
// by a search over the patterns, remembered by the strips wanted. Off when the states pass
// maxStates; then Boards gives nothing.
class TStripCover {
public:
  TStripCover(const std::vector<std::vector<int>> &patterns, size_t maxStates)
      : FPatterns(patterns), FMaxStates(maxStates) {}

  std::optional<int> Boards(const std::vector<int> &wanted) {
    if (FOff)
      return std::nullopt;
    if (std::all_of(wanted.begin(), wanted.end(), [](int n) { return n <= 0; }))
      return 0;
    if (const auto found = FKnown.find(wanted); found != FKnown.end())
      return found->second.first;
    if (FKnown.size() >= FMaxStates) {
      FOff = true;
      return std::nullopt;
    }
    const size_t first = static_cast<size_t>(
        std::find_if(wanted.begin(), wanted.end(), [](int n) { return n > 0; }) - wanted.begin());
    int best = std::numeric_limits<int>::max(), pick = -1;
    std::vector<int> rest(wanted.size());
    for (size_t p = 0; p < FPatterns.size(); ++p) {
      if (FPatterns[p][first] <= 0)
        continue;
      for (size_t w = 0; w < wanted.size(); ++w)
        rest[w] = std::max(0, wanted[w] - FPatterns[p][w]);
      const std::optional<int> boards = Boards(rest);
      if (!boards)
        return std::nullopt;
      if (*boards + 1 < best) {
        best = *boards + 1;
        pick = static_cast<int>(p);
      }
    }
    if (pick < 0)
      return std::nullopt; // a width no pattern holds
    FKnown[wanted] = {best, pick};
    return best;
  }
  // The pattern of the first board of the fewest for wanted (after Boards).
  int FirstPattern(const std::vector<int> &wanted) const { return FKnown.at(wanted).second; }

private:
  const std::vector<std::vector<int>> &FPatterns;
  size_t FMaxStates;
  bool FOff = false;
  std::map<std::vector<int>, std::pair<int, int>> FKnown;
};

// Strips of one length put on boards by the fewest boards TStripCover finds, or else first
// fit decreasing by width: strips[w] are the strips of width w.
std::vector<TRipBoard> BoardsOfStrips(const TRipProblem &problem, int board,
                                      std::vector<std::vector<TRipStrip>> strips,
                                      const std::vector<std::vector<int>> &patterns,
                                      TStripCover *cover) {
  std::vector<TRipBoard> boards;
  std::vector<int> wanted(problem.Widths.size());
  for (size_t w = 0; w < strips.size(); ++w)
    wanted[w] = static_cast<int>(strips[w].size());
  while (cover && cover->Boards(wanted) && *cover->Boards(wanted) > 0) {
    const std::vector<int> &pattern = patterns[cover->FirstPattern(wanted)];
    TRipBoard one{board, {}};
    for (size_t w = 0; w < wanted.size(); ++w)
      for (int n = 0; n < pattern[w] && wanted[w] > 0; ++n) {
        one.Strips.push_back(std::move(strips[w].back()));
        strips[w].pop_back();
        --wanted[w];
      }
    boards.push_back(std::move(one));
  }
  // What the cover did not place (it gave up): first fit decreasing by width.
  std::vector<double> used;
  for (size_t w = 0; w < strips.size(); ++w)
    for (TRipStrip &strip : strips[w]) {
      const double step = problem.Widths[strip.Width] + problem.Kerf;
      size_t b = 0;
      while (b < used.size() && used[b] + step > problem.UsableWidth + problem.Kerf + Eps)
        ++b;
      if (b == used.size()) {
        used.push_back(0);
        boards.push_back({board, {}});
      }
      used[b] += step;
      boards[b + boards.size() - used.size()].Strips.push_back(std::move(strip));
    }
  return boards;
}

// ---------------------------------------------------------------------------------------
// The exact search.

class TRipExact {
public:
  TRipExact(const TRipProblem &problem, int64_t maxNodes)
      : FProblem(problem), FPrice(problem), FMaxNodes(maxNodes),
        FBoards(BoardsShortestFirst(problem)), FPatterns(RipPatterns(problem)),
        FByWidth(ItemsByWidth(problem)) {}

  std::optional<std::vector<TRipBoard>> Run() {
    if (FPatterns.empty() || FPatterns.size() >= MaxPatterns)
      return std::nullopt;
    const size_t widths = FProblem.Widths.size();
    const size_t lengths = FProblem.BoardLengths.size();
    FMemo.assign(widths, {});
    std::vector<const std::vector<TEntry> *> options(widths);
    std::vector<std::vector<int>> starts(widths);
    for (size_t w = 0; w < widths; ++w) {
      FWidth = static_cast<int>(w);
      for (const int item : FByWidth[w])
        starts[w].push_back(FProblem.ItemCounts[item]);
      options[w] = &Solve(starts[w]);
      if (FOut || options[w]->empty())
        return std::nullopt;
    }
    // Every mix of the widths' options: the fewest boards per length, priced.
    std::vector<TStripCover> covers;
    covers.reserve(lengths);
    for (size_t b = 0; b < lengths; ++b)
      covers.emplace_back(FPatterns,
                          static_cast<size_t>(std::clamp<int64_t>(FMaxNodes / 40, 1000, 200000)));
    std::vector<size_t> choice(widths, 0), best;
    double bestPrice = std::numeric_limits<double>::infinity();
    std::function<bool(size_t)> mix = [&](size_t w) -> bool {
      if (++FNodes > FMaxNodes)
        return false;
      if (w == widths) {
        double price = 0;
        for (size_t b = 0; b < lengths; ++b) {
          std::vector<int> wanted(widths);
          for (size_t v = 0; v < widths; ++v)
            wanted[v] = (*options[v])[choice[v]].Counts[b];
          const std::optional<int> boards = covers[b].Boards(wanted);
          if (!boards)
            return false;
          price += *boards * FPrice(static_cast<int>(b));
        }
        if (price < bestPrice - FPrice.Tolerance()) {
          bestPrice = price;
          best = choice;
        }
        return true;
      }
      for (size_t o = 0; o < options[w]->size(); ++o) {
        choice[w] = o;
        if (!mix(w + 1))
          return false;
      }
      return true;
    };
    if (!mix(0) || best.empty())
      return std::nullopt;
    // Each width's strips of the chosen mix, then each length's strips on its boards.
    std::vector<std::vector<std::vector<TRipStrip>>> strips(
        lengths, std::vector<std::vector<TRipStrip>>(widths));
    for (size_t w = 0; w < widths; ++w) {
      std::vector<int> left = starts[w];
      std::vector<int> counts = (*options[w])[best[w]].Counts;
      while (std::any_of(left.begin(), left.end(), [](int n) { return n > 0; })) {
        const std::vector<TEntry> &entries = FMemo[w].at(left);
        const auto entry = std::find_if(entries.begin(), entries.end(),
                                        [&](const TEntry &e) { return e.Counts == counts; });
        TRipStrip strip{static_cast<int>(w), {}};
        for (size_t k = 0; k < entry->Strip.size(); ++k) {
          strip.Items.insert(strip.Items.end(), static_cast<size_t>(entry->Strip[k]),
                             FByWidth[w][k]);
          left[k] -= entry->Strip[k];
        }
        strips[entry->Board][w].push_back(std::move(strip));
        counts = entry->Child;
      }
    }
    std::vector<TRipBoard> plan;
    for (size_t b = 0; b < lengths; ++b)
      for (TRipBoard &board : BoardsOfStrips(FProblem, static_cast<int>(b), std::move(strips[b]),
                                             FPatterns, &covers[b]))
        plan.push_back(std::move(board));
    return plan;
  }

private:
  // One mix of strip lengths for what is left of a width: strips per board length, the
  // first strip (its board and copies per item) and the mix of the rest after it.
  struct TEntry {
    std::vector<int> Counts;
    int Board;
    std::vector<int> Strip;
    std::vector<int> Child;
  };
  const TRipProblem &FProblem;
  TRipPrices FPrice;
  int64_t FMaxNodes;
  int64_t FNodes = 0;
  bool FOut = false;
  std::vector<int> FBoards;
  std::vector<std::vector<int>> FPatterns;
  std::vector<std::vector<int>> FByWidth;
  // Per width: what is left (copies per item, longest first) to the mixes of strip
  // lengths that hold it, none beaten by another (more strips never cost less).
  std::vector<std::map<std::vector<int>, std::vector<TEntry>>> FMemo;
  int FWidth = 0;

  static bool AtLeast(const std::vector<int> &a, const std::vector<int> &b) {
    for (size_t i = 0; i < a.size(); ++i)
      if (a[i] < b[i])
        return false;
    return true;
  }

  // The mixes for what is left: the longest item left starts a strip, on every length that
  // holds it, filled in every way that leaves no room for one more item left.
  const std::vector<TEntry> &Solve(const std::vector<int> &left) {
    static const std::vector<TEntry> none;
    auto &memo = FMemo[FWidth];
    if (const auto found = memo.find(left); found != memo.end())
      return found->second;
    std::vector<TEntry> entries;
    const size_t first = static_cast<size_t>(
        std::find_if(left.begin(), left.end(), [](int n) { return n > 0; }) - left.begin());
    if (first == left.size()) {
      entries.push_back({std::vector<int>(FProblem.BoardLengths.size(), 0), -1, {}, {}});
      return memo[left] = std::move(entries);
    }
    std::vector<std::pair<int, std::vector<int>>> fills;
    for (const int board : FBoards) {
      if (FProblem.ItemLengths[FByWidth[FWidth][first]] > Room(FProblem, board) + Eps)
        continue;
      std::vector<int> onStrip(left.size(), 0);
      std::vector<int> rest = left;
      onStrip[first] = 1;
      --rest[first];
      Fill(board, first, FProblem.ItemLengths[FByWidth[FWidth][first]], onStrip, rest, fills);
      if (FOut)
        return none;
    }
    for (const auto &[board, onStrip] : fills) {
      std::vector<int> rest = left;
      for (size_t k = 0; k < rest.size(); ++k)
        rest[k] -= onStrip[k];
      const std::vector<TEntry> &after = Solve(rest);
      if (FOut)
        return none;
      for (const TEntry &child : after) {
        // The comparisons with the mixes kept are steps too.
        FNodes += 1 + static_cast<int64_t>(entries.size());
        if (FNodes > FMaxNodes) {
          FOut = true;
          return none;
        }
        std::vector<int> counts = child.Counts;
        ++counts[board];
        if (std::any_of(entries.begin(), entries.end(),
                        [&](const TEntry &e) { return AtLeast(counts, e.Counts); }))
          continue;
        std::erase_if(entries, [&](const TEntry &e) { return AtLeast(e.Counts, counts); });
        entries.push_back({std::move(counts), board, onStrip, child.Counts});
      }
    }
    return memo[left] = std::move(entries);
  }

  // Adds items from position k on to the strip on board, which takes used so far.
  void Fill(int board, size_t k, double used, std::vector<int> &onStrip, std::vector<int> &rest,
            std::vector<std::pair<int, std::vector<int>>> &fills) {
    if (FOut || ++FNodes > FMaxNodes) {
      FOut = true;
      return;
    }
    const std::vector<int> &items = FByWidth[FWidth];
    const double room = Room(FProblem, board);
    if (k == items.size()) {
      // Full: no item left fits the rest of the strip.
      for (size_t j = 0; j < items.size(); ++j)
        if (rest[j] > 0 && used + FProblem.Kerf + FProblem.ItemLengths[items[j]] <= room + Eps)
          return;
      fills.push_back({board, onStrip});
      return;
    }
    const double step = FProblem.ItemLengths[items[k]] + FProblem.Kerf;
    int most = 0;
    while (most < rest[k] && used + (most + 1) * step <= room + Eps)
      ++most;
    for (int n = most; n >= 0; --n) {
      onStrip[k] += n;
      rest[k] -= n;
      Fill(board, k + 1, used + n * step, onStrip, rest, fills);
      rest[k] += n;
      onStrip[k] -= n;
      if (FOut)
        return;
    }
  }
};

// ---------------------------------------------------------------------------------------
// Column generation over whole boards.

// Strip lengths on the board planner's grid: item weights with the kerf added, strip
// capacities with one kerf added.
using TRipGrid = TLengthGrid;

TRipGrid MakeRipGrid(const TRipProblem &problem) {
  return MakeLengthGrid(problem.ItemLengths, problem.BoardLengths, problem.Kerf, problem.EndTrim);
}

// The bounded knapsack over one width's items, for every capacity up to the largest.
class TStripKnapsack {
public:
  void Solve(const std::vector<int> &items, const TRipGrid &grid, const std::vector<double> &values,
             const std::vector<int> &bounds, int64_t capacity) {
    // The cells filled, and one row more for reading the best values.
    Work += FCore.Solve(&items, grid.Weights, values, bounds, capacity) + capacity + 1;
  }
  // The best pattern within capacity c: its item counts (added), value and weight.
  double Best(int64_t c, std::vector<int> &counts, int64_t &weight) const {
    return FCore.Best(c, counts, weight);
  }
  int64_t Work = 0;

private:
  TBoundedKnapsack FCore;
};

struct TRipColumn {
  int Board;
  std::vector<std::pair<int, std::vector<int>>> Strips; // width, counts per item
  std::vector<int> Counts;                              // per item, all strips
};

TRipColumn ColumnOf(const TRipProblem &problem, const TRipBoard &board) {
  TRipColumn column{board.Board, {}, std::vector<int>(problem.ItemLengths.size(), 0)};
  for (const TRipStrip &strip : board.Strips) {
    std::vector<int> counts(problem.ItemLengths.size(), 0);
    for (const int item : strip.Items) {
      ++counts[item];
      ++column.Counts[item];
    }
    column.Strips.push_back({strip.Width, std::move(counts)});
  }
  return column;
}

// Takes copies of a column as boards, each strip holding at most what is still wanted;
// empty strips and boards dropped.
void TakeColumn(const TRipColumn &column, int copies, std::vector<int> &demand,
                std::vector<TRipBoard> &plan) {
  for (int n = 0; n < copies; ++n) {
    TRipBoard board{column.Board, {}};
    for (const auto &[width, counts] : column.Strips) {
      TRipStrip strip{width, {}};
      for (size_t i = 0; i < counts.size(); ++i)
        for (int k = 0; k < counts[i] && demand[i] > 0; ++k) {
          strip.Items.push_back(static_cast<int>(i));
          --demand[i];
        }
      if (!strip.Items.empty())
        board.Strips.push_back(std::move(strip));
    }
    if (board.Strips.empty())
      return;
    plan.push_back(std::move(board));
  }
}

class TRipGeneration {
public:
  TRipGeneration(const TRipProblem &problem, const TRipPrices &price, const TRipGrid &grid,
                 const std::vector<std::vector<int>> &patterns,
                 const std::vector<std::vector<int>> &byWidth)
      : FProblem(problem), FPrice(price), FGrid(grid), FPatterns(patterns), FByWidth(byWidth) {
    FDearest = price.Dearest();
    for (const int64_t c : grid.Capacities)
      FCapacity = std::max(FCapacity, c);
    FModel.setLogLevel(0);
    FModel.resize(static_cast<int>(problem.ItemLengths.size()), 0);
    FStopGap = 0.01 * price.Cheapest() / FDearest;
  }

  void AddColumn(const TRipColumn &column) {
    std::vector<int> key = column.Counts;
    key.push_back(column.Board);
    for (const auto &[width, counts] : column.Strips) {
      key.push_back(-1 - width);
      key.insert(key.end(), counts.begin(), counts.end());
    }
    if (!FKnown.insert(std::move(key)).second)
      return;
    std::vector<int> rows;
    std::vector<double> elements;
    for (size_t i = 0; i < column.Counts.size(); ++i)
      if (column.Counts[i] > 0) {
        rows.push_back(static_cast<int>(i));
        elements.push_back(column.Counts[i]);
      }
    if (rows.empty())
      return;
    FModel.addColumn(static_cast<int>(rows.size()), rows.data(), elements.data(), 0.0, COIN_DBL_MAX,
                     FPrice(column.Board) / FDearest);
    FColumns.push_back(column);
  }

  // The linear program for the demand, adding columns until none prices out, the bound is
  // within the stop gap, maxRounds pass or the work is spent. False when the solver fails.
  bool Solve(const std::vector<int> &demand, int maxRounds) {
    FBound = 0;
    for (size_t i = 0; i < demand.size(); ++i) {
      FModel.setRowLower(static_cast<int>(i), demand[i]);
      FModel.setRowUpper(static_cast<int>(i), COIN_DBL_MAX);
    }
    const size_t widths = FProblem.Widths.size();
    const size_t boards = FProblem.BoardLengths.size();
    for (int round = 0; round < maxRounds && Work() < FBudget; ++round) {
      FModel.primal();
      if (FModel.status() != 0)
        return false;
      const double *duals = FModel.dualRowSolution();
      const std::vector<double> prices(duals, duals + demand.size());
      const double objective = FModel.objectiveValue();
      // Each width's best strips on each length: the best, then lighter ones.
      constexpr int Variants = 3;
      std::vector<std::vector<std::vector<std::vector<int>>>> strips(
          widths, std::vector<std::vector<std::vector<int>>>(boards));
      std::vector<std::vector<double>> stripValue(widths, std::vector<double>(boards, 0));
      for (size_t w = 0; w < widths; ++w) {
        FKnapsack.Solve(FByWidth[w], FGrid, prices, demand, FCapacity);
        for (size_t b = 0; b < boards; ++b) {
          int64_t c = FGrid.Capacities[b];
          for (int k = 0; k < Variants && c > 0; ++k) {
            std::vector<int> counts(demand.size(), 0);
            int64_t weight = 0;
            const double value = FKnapsack.Best(c, counts, weight);
            if (weight == 0)
              break;
            if (k == 0)
              stripValue[w][b] = value;
            strips[w][b].push_back(std::move(counts));
            c = weight - 1;
          }
        }
      }
      double worth = 0;
      for (size_t i = 0; i < demand.size(); ++i)
        worth += std::max(0.0, prices[i]) * demand[i];
      double gain = 1e-12;
      bool added = false;
      for (size_t b = 0; b < boards; ++b) {
        const double cost = FPrice(static_cast<int>(b)) / FDearest;
        // The rip patterns by value, best first; the best few become columns.
        std::vector<std::pair<double, size_t>> ranked;
        for (size_t p = 0; p < FPatterns.size(); ++p) {
          double value = 0;
          for (size_t w = 0; w < widths; ++w)
            value += FPatterns[p][w] * stripValue[w][b];
          ranked.push_back({value, p});
        }
        std::stable_sort(ranked.begin(), ranked.end(),
                         [](const auto &x, const auto &y) { return x.first > y.first; });
        if (!ranked.empty())
          gain = std::max(gain, ranked.front().first / cost);
        for (size_t r = 0; r < ranked.size() && r < 3; ++r) {
          if (cost - ranked[r].first >= -1e-9)
            break;
          const std::vector<int> &pattern = FPatterns[ranked[r].second];
          // Every strip of a width the best one; and the width's strips each the next best.
          for (const bool varied : {false, true}) {
            TRipColumn column{static_cast<int>(b), {}, std::vector<int>(demand.size(), 0)};
            for (size_t w = 0; w < widths; ++w)
              for (int n = 0; n < pattern[w]; ++n) {
                const auto &options = strips[w][b];
                if (options.empty())
                  break;
                const std::vector<int> &counts =
                    options[varied ? std::min<size_t>(n, options.size() - 1) : 0];
                column.Strips.push_back({static_cast<int>(w), counts});
                for (size_t i = 0; i < counts.size(); ++i)
                  column.Counts[i] += counts[i];
              }
            const size_t before = FColumns.size();
            AddColumn(column);
            added = added || FColumns.size() > before;
          }
        }
      }
      // Farley's bound: the prices scaled down until no board gains.
      const double bound = worth / std::max(gain, 1.0);
      FBound = std::max(FBound, std::min(bound, objective));
      if (objective - FBound < FStopGap || !added)
        return true;
    }
    return true;
  }

  int64_t Work() const { return FControl.Stopped() ? FBudget : FKnapsack.Work; }
  int64_t Budget() const { return FBudget; }
  void SetBudget(int64_t budget) { FBudget = budget; }
  void SetControl(const TPlanControl &control) { FControl.Stop = control.Stop; }
  void SetStopGap(double part) { FStopGap = part * FPrice.Cheapest() / FDearest; }
  // A lower bound on the price of any plan for the last demand solved.
  double Bound() const { return FBound * FDearest; }
  const std::vector<TRipColumn> &Columns() const { return FColumns; }
  const double *Solution() const { return FModel.primalColumnSolution(); }

private:
  const TRipProblem &FProblem;
  const TRipPrices &FPrice;
  const TRipGrid &FGrid;
  const std::vector<std::vector<int>> &FPatterns;
  const std::vector<std::vector<int>> &FByWidth;
  double FDearest = 1;
  int64_t FCapacity = 0;
  TStripKnapsack FKnapsack;
  ClpSimplex FModel;
  std::vector<TRipColumn> FColumns;
  std::set<std::vector<int>> FKnown;
  int64_t FBudget = 0;
  TPlanControl FControl;
  double FBound = 0;
  double FStopGap = 0;
};

// The best whole number of boards of each column, by branch and bound within a fixed
// number of nodes, looking only for plans cheaper than cheaperThan. Empty when none.
std::vector<TRipBoard> SolveOverColumns(const TRipProblem &problem, const TRipPrices &price,
                                        const std::vector<TRipColumn> &columns,
                                        double cheaperThan) {
  const double dearest = price.Dearest();
  std::vector<const std::vector<int> *> counts;
  std::vector<double> costs;
  for (const TRipColumn &column : columns) {
    counts.push_back(&column.Counts);
    costs.push_back(price(column.Board) / dearest);
  }
  // Few strong branchings: each copies the factorisation, which costs more than the
  // nodes it saves on these small programs.
  const std::optional<std::vector<int>> cover =
      CoverByColumns(problem.ItemCounts, counts, costs, cheaperThan / dearest, {300, 1e-7, 2, 1});
  std::vector<TRipBoard> plan;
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

// The quick plan: each width's strips planned as boards of their own (the board planner,
// each strip costing its share of a board), then each length's strips on the fewest boards.
std::vector<TRipBoard> PlanByStrips(const TRipProblem &problem, const TRipPrices &price,
                                    const std::vector<std::vector<int>> &patterns,
                                    const std::vector<std::vector<int>> &byWidth,
                                    const TPlanControl &control) {
  const size_t widths = problem.Widths.size();
  const size_t boards = problem.BoardLengths.size();
  std::vector<std::vector<std::vector<TRipStrip>>> strips(
      boards, std::vector<std::vector<TRipStrip>>(widths));
  long long pieces = 0;
  for (const int count : problem.ItemCounts)
    pieces += count;
  for (size_t w = 0; w < widths; ++w) {
    if (byWidth[w].empty())
      continue;
    TBoardProblem one;
    one.BoardLengths = problem.BoardLengths;
    one.Trim = problem.EndTrim;
    one.Kerf = problem.Kerf;
    // A strip's share of its board: the board's price over the strips of this width it
    // yields.
    const double perBoard = std::max(1.0, std::floor((problem.UsableWidth + problem.Kerf + Eps) /
                                                     (problem.Widths[w] + problem.Kerf)));
    for (size_t b = 0; b < boards; ++b)
      one.BoardCosts.push_back(price(static_cast<int>(b)) / perBoard);
    long long count = 0;
    for (const int item : byWidth[w]) {
      one.ItemLengths.push_back(problem.ItemLengths[item]);
      one.ItemCounts.push_back(problem.ItemCounts[item]);
      count += problem.ItemCounts[item];
    }
    one.WorkShare = 0.5 * problem.WorkShare * static_cast<double>(count) /
                    static_cast<double>(std::max<long long>(1, pieces));
    for (const TBoardPattern &pattern : PlanBoards(one, {control.Stop, {}})) {
      TRipStrip strip{static_cast<int>(w), {}};
      for (const int k : pattern.Items)
        strip.Items.push_back(byWidth[w][k]);
      strips[pattern.Board][w].push_back(std::move(strip));
    }
  }
  std::vector<TRipBoard> plan;
  for (size_t b = 0; b < boards; ++b) {
    TStripCover cover(patterns, 200000);
    for (TRipBoard &board :
         BoardsOfStrips(problem, static_cast<int>(b), std::move(strips[b]), patterns, &cover))
      plan.push_back(std::move(board));
  }
  return plan;
}

// Board after board, the one that fills the most length for its price: on each length and
// rip pattern, each strip in turn the fullest the parts left allow (a knapsack whose values
// are the lengths themselves); a board is repeated while its parts last. Within a fixed
// number of knapsack cells; past it, the rest by the quick plan.
std::vector<TRipBoard> PlanByFill(const TRipProblem &problem, const TRipPrices &price,
                                  const TRipGrid &grid,
                                  const std::vector<std::vector<int>> &patterns,
                                  const std::vector<std::vector<int>> &byWidth, int64_t budget,
                                  const TPlanControl &control) {
  const size_t widths = problem.Widths.size();
  const size_t boards = problem.BoardLengths.size();
  std::vector<int> most(widths, 0); // the most strips of a width any pattern has
  for (const std::vector<int> &pattern : patterns)
    for (size_t w = 0; w < widths; ++w)
      most[w] = std::max(most[w], pattern[w]);
  std::vector<double> values;
  for (const int64_t weight : grid.Weights)
    values.push_back(static_cast<double>(weight));
  int64_t capacity = 0;
  for (const int64_t c : grid.Capacities)
    capacity = std::max(capacity, c);
  TStripKnapsack knapsack;
  std::vector<int> demand = problem.ItemCounts;
  std::vector<TRipBoard> plan;
  while (std::any_of(demand.begin(), demand.end(), [](int n) { return n > 0; })) {
    if (knapsack.Work >= budget || control.Stopped()) {
      TRipProblem rest = problem;
      rest.ItemCounts = demand;
      rest.WorkShare = 0;
      for (TRipBoard &board : PlanByStrips(rest, price, patterns, byWidth, {control.Stop, {}}))
        plan.push_back(std::move(board));
      break;
    }
    // strips[b][w][k]: the k-th strip of width w on length b, each after the ones before.
    std::vector<std::vector<std::vector<std::vector<int>>>> strips(
        boards, std::vector<std::vector<std::vector<int>>>(widths));
    std::vector<std::vector<std::vector<int64_t>>> fills(boards,
                                                         std::vector<std::vector<int64_t>>(widths));
    for (size_t w = 0; w < widths; ++w) {
      std::vector<int> left = demand;
      // One knapsack a strip serves every length: the longest's table holds them all.
      for (int k = 0; k < most[w]; ++k) {
        if (std::none_of(byWidth[w].begin(), byWidth[w].end(), [&](int i) { return left[i] > 0; }))
          break;
        knapsack.Solve(byWidth[w], grid, values, left, capacity);
        std::vector<int> used(demand.size(), 0);
        for (size_t b = 0; b < boards; ++b) {
          std::vector<int> counts(demand.size(), 0);
          int64_t weight = 0;
          knapsack.Best(grid.Capacities[b], counts, weight);
          strips[b][w].push_back(counts);
          fills[b][w].push_back(weight);
        }
        // What is left for the next strip: after the longest board's strip, the fullest.
        const std::vector<int> &taken = strips[boards - 1][w].back();
        bool any = false;
        for (size_t i = 0; i < left.size(); ++i) {
          left[i] -= taken[i];
          any = any || taken[i] > 0;
        }
        if (!any)
          break;
      }
    }
    int bestBoard = -1;
    size_t bestPattern = 0;
    double bestRatio = -1;
    int64_t bestFill = 0;
    for (size_t b = 0; b < boards; ++b)
      for (size_t p = 0; p < patterns.size(); ++p) {
        int64_t fill = 0;
        for (size_t w = 0; w < widths; ++w)
          for (int k = 0; k < patterns[p][w] && k < static_cast<int>(fills[b][w].size()); ++k)
            fill += fills[b][w][k];
        if (fill == 0)
          continue;
        const double ratio = static_cast<double>(fill) / price(static_cast<int>(b));
        if (ratio > bestRatio * (1 + 1e-12) ||
            (ratio >= bestRatio * (1 - 1e-12) && fill > bestFill)) {
          bestRatio = ratio;
          bestFill = fill;
          bestBoard = static_cast<int>(b);
          bestPattern = p;
        }
      }
    if (bestBoard < 0)
      break;
    // Strips of one width follow the longest board's order; on a shorter board each is
    // that strip's best for its length, so the counts stay within the demand only when
    // taken one board at a time: check, and repeat the board while it still fits.
    TRipColumn column{bestBoard, {}, std::vector<int>(demand.size(), 0)};
    for (size_t w = 0; w < widths; ++w)
      for (int k = 0;
           k < patterns[bestPattern][w] && k < static_cast<int>(strips[bestBoard][w].size()); ++k) {
        column.Strips.push_back({static_cast<int>(w), strips[bestBoard][w][k]});
        for (size_t i = 0; i < demand.size(); ++i)
          column.Counts[i] += strips[bestBoard][w][k][i];
      }
    int copies = std::numeric_limits<int>::max();
    for (size_t i = 0; i < demand.size(); ++i)
      if (column.Counts[i] > 0)
        copies = std::min(copies, demand[i] / column.Counts[i]);
    const size_t before = plan.size();
    TakeColumn(column, std::max(1, copies), demand, plan);
    if (plan.size() == before)
      break;
  }
  return plan;
}

// Boards with room across for more strips emptied onto the others of a length that holds
// their strips, the least used first; a board is dropped when all its strips move.
void EmptyBoards(const TRipProblem &problem, const TRipPrices &price,
                 std::vector<TRipBoard> &plan) {
  auto widthUse = [&](const TRipBoard &board) {
    std::vector<int> widths;
    for (const TRipStrip &strip : board.Strips)
      widths.push_back(strip.Width);
    return WidthUse(problem, widths);
  };
  bool moved = true;
  for (int pass = 0; moved && pass < 4; ++pass) {
    moved = false;
    std::vector<size_t> order(plan.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
      return price(plan[a].Board) > price(plan[b].Board) + price.Tolerance() ||
             (price(plan[a].Board) >= price(plan[b].Board) - price.Tolerance() &&
              widthUse(plan[a]) < widthUse(plan[b]));
    });
    std::vector<bool> gone(plan.size(), false);
    for (const size_t from : order) {
      std::vector<TRipBoard> trial = plan;
      bool all = true;
      for (const TRipStrip &strip : plan[from].Strips) {
        const double use = StripUse(problem, strip.Items);
        bool placed = false;
        for (size_t to = 0; to < trial.size() && !placed; ++to) {
          if (to == from || gone[to] || use > Room(problem, trial[to].Board) + Eps)
            continue;
          if (widthUse(trial[to]) + problem.Kerf + problem.Widths[strip.Width] <=
              problem.UsableWidth + Eps) {
            trial[to].Strips.push_back(strip);
            placed = true;
          }
        }
        if (!placed) {
          all = false;
          break;
        }
      }
      if (all) {
        trial[from].Strips.clear();
        plan = std::move(trial);
        gone[from] = true;
        moved = true;
      }
    }
    std::erase_if(plan, [](const TRipBoard &board) { return board.Strips.empty(); });
  }
}

// Every board's strips widest first, each strip's items longest first.
void Tidy(const TRipProblem &problem, std::vector<TRipBoard> &plan) {
  for (TRipBoard &board : plan) {
    for (TRipStrip &strip : board.Strips)
      std::stable_sort(strip.Items.begin(), strip.Items.end(), [&](int a, int b) {
        return problem.ItemLengths[a] > problem.ItemLengths[b];
      });
    std::stable_sort(board.Strips.begin(), board.Strips.end(),
                     [&](const TRipStrip &a, const TRipStrip &b) {
                       return problem.Widths[a.Width] > problem.Widths[b.Width];
                     });
  }
}

// The least price any plan can have from the linear program's: a whole number of boards
// when every board has one price.
double RoundBound(const TRipPrices &price, double bound) {
  const double dearest = price.Dearest(), cheapest = price.Cheapest();
  if (dearest - cheapest <= price.Tolerance())
    return std::ceil(bound / dearest - 1e-6) * dearest;
  return std::max(bound, std::ceil(bound / dearest - 1e-6) * cheapest) - price.Tolerance();
}

// Up to this many pieces a plan is searched for exactly first, within ExactNodes steps.
constexpr long long ExactPieces = 120;
constexpr int64_t ExactNodes = 4000000;
// Nor when the parts left of a width can be in more states than this (the product of each
// length's count and one): the search would spend its steps and fail.
constexpr double ExactStates = 2000000;
// The knapsack cells the column generation may fill, all its solves together.
constexpr int64_t WorkBudget = 150000000;
// The same for the plan board by board.
constexpr int64_t FillBudget = 60000000;
// Beyond this many pieces or items the quick plan is taken as it is.
constexpr long long LargePieces = 20000;
constexpr size_t LargeItems = 1000;

} // namespace

double RipBoardCost(const TRipProblem &problem, int board) {
  return problem.BoardCosts.size() == problem.BoardLengths.size() ? problem.BoardCosts[board]
                                                                  : problem.BoardLengths[board];
}

double RipPlanCost(const TRipProblem &problem, const std::vector<TRipBoard> &plan) {
  double cost = 0;
  for (const TRipBoard &board : plan)
    cost += RipBoardCost(problem, board.Board);
  return cost;
}

double RipPlanLength(const TRipProblem &problem, const std::vector<TRipBoard> &plan) {
  double length = 0;
  for (const TRipBoard &board : plan)
    length += problem.BoardLengths[board.Board];
  return length;
}

double RipStripUse(const TRipProblem &problem, const std::vector<int> &items) {
  return StripUse(problem, items);
}

std::string CheckRipPlan(const TRipProblem &problem, const std::vector<TRipBoard> &plan) {
  std::vector<int> held(problem.ItemLengths.size(), 0);
  for (size_t n = 0; n < plan.size(); ++n) {
    const TRipBoard &board = plan[n];
    const std::string name = "board " + std::to_string(n + 1);
    if (board.Board < 0 || static_cast<size_t>(board.Board) >= problem.BoardLengths.size())
      return name + " has no length on sale";
    std::vector<int> widths;
    for (const TRipStrip &strip : board.Strips) {
      widths.push_back(strip.Width);
      if (StripUse(problem, strip.Items) > Room(problem, board.Board) + Eps)
        return name + ": a strip is too long";
      for (const int item : strip.Items) {
        if (problem.ItemWidths[item] != strip.Width)
          return name + ": a part on a strip of another width";
        ++held[item];
      }
    }
    if (WidthUse(problem, widths) > problem.UsableWidth + Eps)
      return name + ": its strips are too wide";
  }
  for (size_t i = 0; i < held.size(); ++i)
    if (held[i] != problem.ItemCounts[i])
      return "item " + std::to_string(i + 1) + " held " + std::to_string(held[i]) + " times, not " +
             std::to_string(problem.ItemCounts[i]);
  return {};
}

std::optional<std::vector<TRipBoard>> PlanRippedBoardsExactly(const TRipProblem &problem,
                                                              int64_t maxNodes) {
  if (problem.BoardLengths.empty() || problem.Widths.empty())
    return std::nullopt;
  TRipExact search(problem, maxNodes);
  std::optional<std::vector<TRipBoard>> plan = search.Run();
  if (plan)
    Tidy(problem, *plan);
  return plan;
}

std::vector<TRipBoard> PlanRippedBoards(const TRipProblem &problem, const TPlanControl &control) {
  if (problem.BoardLengths.empty() || problem.Widths.empty())
    return {};
  const TRipPrices price(problem);
  const std::vector<std::vector<int>> patterns = RipPatterns(problem);
  const std::vector<std::vector<int>> byWidth = ItemsByWidth(problem);
  long long pieces = 0;
  for (const int count : problem.ItemCounts)
    pieces += count;
  if (pieces == 0 || patterns.empty())
    return {};
  const double share = std::clamp(problem.WorkShare, 0.0, 1.0);
  auto budget = [&](int64_t whole, int64_t least) {
    return std::max(least, static_cast<int64_t>(static_cast<double>(whole) * share));
  };
  double states = 0;
  for (const std::vector<int> &items : byWidth) {
    double product = 1;
    for (const int item : items)
      product *= problem.ItemCounts[item] + 1;
    states += product;
  }
  if (pieces <= ExactPieces && states <= ExactStates)
    if (auto exact = PlanRippedBoardsExactly(problem, budget(ExactNodes, 5000)))
      return *exact;
  control.Report(0.1);
  std::vector<TRipBoard> best = PlanByStrips(problem, price, patterns, byWidth, control);
  EmptyBoards(problem, price, best);
  ShortenBoards(problem, price, best);
  if (control.Stopped() || pieces > LargePieces || problem.ItemLengths.size() > LargeItems ||
      best.size() <= 1) {
    Tidy(problem, best);
    return best;
  }
  auto consider = [&](std::vector<TRipBoard> plan) {
    if (plan.empty() || !CheckRipPlan(problem, plan).empty())
      return;
    EmptyBoards(problem, price, plan);
    ShortenBoards(problem, price, plan);
    if (price.Of(plan) < price.Of(best) - price.Tolerance())
      best = std::move(plan);
  };

  // All boards of one length: a width's strips then share boards without a remainder on
  // another length.
  for (size_t b = 0; b < problem.BoardLengths.size() && problem.BoardLengths.size() > 1; ++b) {
    TRipProblem one = problem;
    one.WorkShare = 0.4 * problem.WorkShare; // a second try: less work
    one.BoardLengths = {problem.BoardLengths[b]};
    if (!one.BoardCosts.empty())
      one.BoardCosts = {problem.BoardCosts[b]};
    if (std::any_of(one.ItemLengths.begin(), one.ItemLengths.end(),
                    [&](double l) { return l > Room(one, 0) + Eps; }))
      continue;
    std::vector<TRipBoard> plan =
        PlanByStrips(one, TRipPrices(one), patterns, byWidth, {control.Stop, {}});
    for (TRipBoard &board : plan)
      board.Board = static_cast<int>(b);
    consider(std::move(plan));
  }
  control.Report(0.3);
  const TRipGrid grid = MakeRipGrid(problem);
  {
    std::vector<TRipBoard> plan =
        PlanByFill(problem, price, grid, patterns, byWidth, budget(FillBudget, 100000), control);
    consider(std::move(plan));
  }
  TRipGeneration generation(problem, price, grid, patterns, byWidth);
  generation.SetControl(control);
  const bool small = problem.ItemLengths.size() <= 150;
  if (small)
    generation.SetStopGap(1e-4);
  generation.SetBudget(budget(WorkBudget, 200000));
  for (const TRipBoard &board : best)
    generation.AddColumn(ColumnOf(problem, board));
  if (!generation.Solve(problem.ItemCounts, small ? 400 : 100)) {
    Tidy(problem, best);
    return best;
  }
  const double bound = RoundBound(price, generation.Bound());
  auto done = [&] { return price.Of(best) <= bound + price.Tolerance(); };
  if (done()) {
    Tidy(problem, best);
    return best;
  }

  // Diving: boards the solution uses taken, the rest solved again; a small job one board at
  // a time, the most used first; a large one every board used whole, and one more of each
  // used more than half.
  control.Report(0.6);
  {
    std::vector<int> demand = problem.ItemCounts;
    std::vector<TRipBoard> plan;
    bool solved = true;
    while (std::any_of(demand.begin(), demand.end(), [](int n) { return n > 0; })) {
      const size_t before = plan.size();
      const double *x = generation.Solution();
      const std::vector<TRipColumn> &columns = generation.Columns();
      size_t most = 0;
      for (size_t j = 1; j < columns.size(); ++j)
        if (x[j] > x[most] + 1e-9)
          most = j;
      if (small) {
        TakeColumn(columns[most], 1, demand, plan);
      } else {
        bool took = false;
        for (size_t j = 0; j < columns.size(); ++j) {
          const int whole = static_cast<int>(std::floor(x[j] + 1e-6));
          if (whole > 0) {
            TakeColumn(columns[j], whole, demand, plan);
            took = true;
          }
          if (x[j] - whole >= 0.5) {
            TakeColumn(columns[j], 1, demand, plan);
            took = true;
          }
        }
        if (!took)
          TakeColumn(columns[most], 1, demand, plan);
      }
      if (std::all_of(demand.begin(), demand.end(), [](int n) { return n <= 0; }))
        break;
      if (plan.size() == before || generation.Work() >= generation.Budget() ||
          !generation.Solve(demand, small ? 40 : 8)) {
        // The rest by the quick plan.
        TRipProblem rest = problem;
        rest.ItemCounts = demand;
        rest.WorkShare = 0;
        for (TRipBoard &board : PlanByStrips(rest, price, patterns, byWidth, control))
          plan.push_back(std::move(board));
        solved = false;
        break;
      }
    }
    (void)solved;
    consider(std::move(plan));
  }
  if (done() || control.Stopped()) {
    Tidy(problem, best);
    return best;
  }
  // Short of the bound and small enough: the best whole combination of the columns.
  control.Report(0.85);
  if (generation.Columns().size() <= 3000 && problem.ItemLengths.size() <= 150 && share >= 0.1)
    consider(SolveOverColumns(problem, price, generation.Columns(), price.Of(best)));
  Tidy(problem, best);
  return best;
}

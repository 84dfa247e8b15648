#include "packing/USheetPlanner.h"

#include "packing/USheetBeam.h"
#include "packing/USheetBound.h"
#include "packing/USheetColumns.h"
#include "packing/USheetTiling.h"
#include "packing/UStagedFill.h"
#include "packing/UStripPlanner.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numeric>
#include <optional>
#include <tuple>

namespace {

constexpr double Eps = CutPlanTolerance;

// Up to this many panels every heuristic plans the whole job; up to the second, every
// heuristic fills each sheet; beyond, a few do.
constexpr size_t AllHeuristicsPanels = 300;
constexpr size_t ManyHeuristicsPanels = 1000;
// Up to this many panels, joining panels that share a side is tried.
constexpr size_t JoinedPanels = 300;
// The column generation's work, in knapsack cells, by the panels of the job; beyond the
// second many panels it is not tried.
int64_t ColumnWork(size_t panels) { return 300000000 + 4000000 * static_cast<int64_t>(panels); }
constexpr size_t ColumnPanels = 1000;
// Strip plans are tried for jobs up to this many panels: their knapsacks grow with the
// panels' lengths, and the jobs they help are of a few repeated sizes.
constexpr size_t StripPlanPanels = 150;

// A piece of a sheet in the guillotine tree: a free piece (a leaf without a part), a
// part (a leaf with one), or a piece divided by one cut into a near and a far piece.
struct TNode {
  TSheetRect Rect;
  int Part = -1;
  bool Turned = false;
  bool Divided = false;
  bool Across = false; // the cut's direction, when divided
  double Position = 0;
  int Near = -1;
  int Far = -1;
};

struct TSheetTree {
  std::vector<TNode> Nodes; // Nodes[0]: the trimmed sheet
  std::vector<int> Free;    // free leaves, in the order they were made
};

// Divides node at Position (Across: a line of constant Y), giving the near and the far
// piece; the far piece is left out when the kerf takes all of it.
void Divide(TSheetTree &tree, int node, bool across, double position, double kerf) {
  const TSheetRect rect = tree.Nodes[node].Rect;
  TSheetRect nearRect = rect;
  TSheetRect farRect = rect;
  if (across) {
    nearRect.Length = position - rect.Y;
    farRect.Y = position + kerf;
    farRect.Length = rect.Y + rect.Length - farRect.Y;
  } else {
    nearRect.Width = position - rect.X;
    farRect.X = position + kerf;
    farRect.Width = rect.X + rect.Width - farRect.X;
  }
  tree.Nodes[node].Divided = true;
  tree.Nodes[node].Across = across;
  tree.Nodes[node].Position = position;
  tree.Nodes.push_back({nearRect});
  tree.Nodes[node].Near = static_cast<int>(tree.Nodes.size()) - 1;
  if (farRect.Width > Eps && farRect.Length > Eps) {
    tree.Nodes.push_back({farRect});
    tree.Nodes[node].Far = static_cast<int>(tree.Nodes.size()) - 1;
  }
}

// Puts a w x l part at the near corner of the free leaf, cutting the rest off by two cuts
// at most; the leftover pieces become free leaves.
void Place(TSheetTree &tree, size_t freeIndex, int part, bool turned, double w, double l,
           bool acrossFirst, double kerf) {
  int node = tree.Free[freeIndex];
  tree.Free.erase(tree.Free.begin() + static_cast<long>(freeIndex));
  const TSheetRect rect = tree.Nodes[node].Rect;
  const bool needAlong = w < rect.Width - Eps;
  const bool needAcross = l < rect.Length - Eps;
  auto cut = [&](bool across) {
    Divide(tree, node, across, across ? rect.Y + l : rect.X + w, kerf);
    if (tree.Nodes[node].Far >= 0)
      tree.Free.push_back(tree.Nodes[node].Far);
    node = tree.Nodes[node].Near;
  };
  if (acrossFirst) {
    if (needAcross)
      cut(true);
    if (needAlong)
      cut(false);
  } else {
    if (needAlong)
      cut(false);
    if (needAcross)
      cut(true);
  }
  tree.Nodes[node].Part = part;
  tree.Nodes[node].Turned = turned;
}

// The saw cuts in cutting order (each piece cut before its pieces), the parts as freed,
// and the offcuts.
TSheetPlan Flatten(const TSheetTree &tree, const TSheetProblem &problem) {
  TSheetPlan plan{problem.SheetWidth, problem.SheetLength, {}, {}, {}};
  std::vector<int> stack{0};
  while (!stack.empty()) {
    const int index = stack.back();
    stack.pop_back();
    const TNode &node = tree.Nodes[index];
    if (node.Divided) {
      const TSheetRect &r = node.Rect;
      if (node.Across)
        plan.SawCuts.push_back({true, node.Position, r.X, r.X + r.Width});
      else
        plan.SawCuts.push_back({false, node.Position, r.Y, r.Y + r.Length});
      if (node.Far >= 0)
        stack.push_back(node.Far);
      stack.push_back(node.Near);
    } else if (node.Part >= 0) {
      plan.Cuts.push_back({node.Part, node.Rect, node.Turned});
    } else {
      const double minSide = std::max(2 * problem.Kerf, Eps);
      if (node.Rect.Width >= minSide && node.Rect.Length >= minSide)
        plan.Offcuts.push_back(node.Rect);
    }
  }
  std::stable_sort(plan.Offcuts.begin(), plan.Offcuts.end(),
                   [](const TSheetRect &a, const TSheetRect &b) {
                     return a.Width * a.Length > b.Width * b.Length + Eps;
                   });
  return plan;
}

std::vector<int> SortedItems(const TSheetProblem &problem, TPanelOrder order) {
  auto key = [&](const TPanelItem &item) {
    const double longSide = std::max(item.Width, item.Length);
    const double shortSide = std::min(item.Width, item.Length);
    switch (order) {
    case TPanelOrder::Area: return std::tuple(item.Width * item.Length, longSide, item.Length);
    case TPanelOrder::LongSide: return std::tuple(longSide, shortSide, item.Length);
    case TPanelOrder::ShortSide: return std::tuple(shortSide, longSide, item.Length);
    case TPanelOrder::Perimeter: return std::tuple(longSide + shortSide, longSide, item.Length);
    case TPanelOrder::Length: return std::tuple(item.Length, item.Width, 0.0);
    case TPanelOrder::Width: return std::tuple(item.Width, item.Length, 0.0);
    }
    return std::tuple(0.0, 0.0, 0.0);
  };
  std::vector<int> items(problem.Items.size());
  std::iota(items.begin(), items.end(), 0);
  std::stable_sort(items.begin(), items.end(), [&](int a, int b) {
    return key(problem.Items[a]) > key(problem.Items[b]);
  });
  return items;
}

double FitScore(TPanelFit fit, const TSheetRect &r, double w, double l) {
  switch (fit) {
  case TPanelFit::BestArea: return r.Width * r.Length - w * l;
  case TPanelFit::BestShortSide: return std::min(r.Width - w, r.Length - l);
  case TPanelFit::BestLongSide: return std::max(r.Width - w, r.Length - l);
  case TPanelFit::BottomLeft: return r.Y * 1e6 + r.X;
  }
  return 0;
}

bool AcrossFirst(TPanelSplit split, const TSheetRect &r, double w, double l, double kerf) {
  const double leftW = r.Width - w;
  const double leftL = r.Length - l;
  switch (split) {
  case TPanelSplit::ShorterLeftover: return leftW <= leftL;
  case TPanelSplit::LongerLeftover: return leftW > leftL;
  case TPanelSplit::LargestPiece: {
    // Across first leaves a full-width piece above and a short one beside the part;
    // along first a full-length piece beside and a short one above.
    const double across = std::max(r.Width * (leftL - kerf), (leftW - kerf) * l);
    const double along = std::max((leftW - kerf) * r.Length, w * (leftL - kerf));
    return across >= along;
  }
  case TPanelSplit::AlongFirst: return false;
  case TPanelSplit::AcrossFirst: return true;
  }
  return true;
}

// Fills sheets with the items of order by one heuristic. oneSheet: fills a single sheet
// and leaves out what does not fit it (placed tells which went on).
std::vector<TSheetTree> Fill(const TSheetProblem &problem, const TSheetHeuristic &how,
                             const std::vector<int> &order, bool oneSheet,
                             std::vector<int> *placed) {
  const TSheetRect usable{problem.Trim, problem.Trim, problem.SheetWidth - 2 * problem.Trim,
                          problem.SheetLength - 2 * problem.Trim};
  std::vector<TSheetTree> trees;
  if (oneSheet)
    trees.push_back({{TNode{usable}}, {0}});
  for (const int index : order) {
    const TPanelItem &item = problem.Items[index];
    int bestSheet = -1;
    size_t bestFree = 0;
    bool bestTurned = false;
    double bestScore = std::numeric_limits<double>::max();
    for (size_t s = 0; s < trees.size(); ++s) {
      const TSheetTree &tree = trees[s];
      for (size_t f = 0; f < tree.Free.size(); ++f) {
        const TSheetRect &r = tree.Nodes[tree.Free[f]].Rect;
        for (int turn = 0; turn < (item.MayTurn ? 2 : 1); ++turn) {
          const double w = turn ? item.Length : item.Width;
          const double l = turn ? item.Width : item.Length;
          if (w > r.Width + Eps || l > r.Length + Eps)
            continue;
          const double score = FitScore(how.Fit, r, w, l);
          if (score < bestScore - Eps) {
            bestScore = score;
            bestSheet = static_cast<int>(s);
            bestFree = f;
            bestTurned = turn == 1;
          }
        }
      }
      if (how.FirstSheetFirst && bestSheet >= 0)
        break;
    }
    if (bestSheet < 0 && oneSheet)
      continue;
    if (bestSheet < 0) {
      trees.push_back({{TNode{usable}}, {0}});
      bestSheet = static_cast<int>(trees.size()) - 1;
      bestFree = 0;
      const bool fitsStraight =
          item.Width <= usable.Width + Eps && item.Length <= usable.Length + Eps;
      bestTurned = !fitsStraight;
      if (fitsStraight && item.MayTurn) {
        const double straight = FitScore(how.Fit, usable, item.Width, item.Length);
        const double turned = FitScore(how.Fit, usable, item.Length, item.Width);
        bestTurned = item.Length <= usable.Width + Eps && item.Width <= usable.Length + Eps &&
                     turned < straight - Eps;
      }
    }
    TSheetTree &tree = trees[bestSheet];
    const TSheetRect r = tree.Nodes[tree.Free[bestFree]].Rect;
    const double w = bestTurned ? item.Length : item.Width;
    const double l = bestTurned ? item.Width : item.Length;
    // The tree holds the part's item index while filling; Flatten maps it to the part.
    Place(tree, bestFree, index, bestTurned, w, l, AcrossFirst(how.Split, r, w, l, problem.Kerf),
          problem.Kerf);
    if (placed)
      placed->push_back(index);
  }
  return trees;
}

std::vector<TSheetPlan> ToPlan(const std::vector<TSheetTree> &trees, const TSheetProblem &problem) {
  std::vector<TSheetPlan> plan;
  for (const TSheetTree &tree : trees) {
    plan.push_back(Flatten(tree, problem));
    for (TSheetCut &cut : plan.back().Cuts)
      cut.Part = problem.Items[cut.Part].Part;
  }
  return plan;
}

const TPanelOrder AllOrders[] = {TPanelOrder::Area,      TPanelOrder::LongSide,
                                 TPanelOrder::ShortSide, TPanelOrder::Perimeter,
                                 TPanelOrder::Length,    TPanelOrder::Width};
const TPanelFit AllFits[] = {TPanelFit::BestArea, TPanelFit::BestShortSide,
                             TPanelFit::BestLongSide, TPanelFit::BottomLeft};
const TPanelSplit AllSplits[] = {TPanelSplit::ShorterLeftover, TPanelSplit::LongerLeftover,
                                 TPanelSplit::LargestPiece, TPanelSplit::AlongFirst,
                                 TPanelSplit::AcrossFirst};

// Panels alike: the same part, size and freedom to turn. Copies of one are interchangeable.
std::vector<int> ItemKinds(const TSheetProblem &problem) {
  std::map<std::tuple<int, double, double, bool>, int> kinds;
  std::vector<int> kindOf;
  for (const TPanelItem &item : problem.Items)
    kindOf.push_back(
        kinds.emplace(std::tuple(item.Part, item.Width, item.Length, item.MayTurn), kinds.size())
            .first->second);
  return kindOf;
}

// Sheet after sheet, the one filling of a single sheet, among the heuristics, that uses
// the most of it (the two-dimensional minimum bin slack). A sheet is then repeated while
// the panels on it last, so the work grows with the different sheets, not the copies.
std::vector<TSheetPlan> PlanSheetBySheet(const TSheetProblem &problem, bool manyHeuristics,
                                         const TPlanControl &control) {
  std::vector<bool> done(problem.Items.size(), false);
  const std::vector<int> kindOf = ItemKinds(problem);
  std::vector<int64_t> kindLeft;
  for (const int kind : kindOf) {
    if (static_cast<size_t>(kind) >= kindLeft.size())
      kindLeft.resize(kind + 1, 0);
    ++kindLeft[kind];
  }
  std::vector<TSheetTree> trees;
  std::vector<int64_t> copies;
  std::map<TPanelOrder, std::vector<int>> sorted;
  const std::vector<TPanelOrder> orders =
      manyHeuristics ? std::vector<TPanelOrder>(std::begin(AllOrders), std::end(AllOrders))
                     : std::vector<TPanelOrder>{TPanelOrder::Area, TPanelOrder::LongSide};
  const std::vector<TPanelFit> fits =
      manyHeuristics ? std::vector<TPanelFit>(std::begin(AllFits), std::end(AllFits))
                     : std::vector<TPanelFit>{TPanelFit::BestArea, TPanelFit::BestShortSide};
  const std::vector<TPanelSplit> splits =
      manyHeuristics
          ? std::vector<TPanelSplit>(std::begin(AllSplits), std::end(AllSplits))
          : std::vector<TPanelSplit>{TPanelSplit::ShorterLeftover, TPanelSplit::LargestPiece};
  for (const TPanelOrder order : orders)
    sorted[order] = SortedItems(problem, order);
  size_t left = problem.Items.size();
  while (left > 0) {
    if (control.Stopped())
      return {};
    control.Report(1 - static_cast<double>(left) / static_cast<double>(problem.Items.size()));
    double bestArea = -1;
    std::vector<TSheetTree> bestTree;
    std::vector<int> bestPlaced;
    for (const TPanelOrder order : orders) {
      std::vector<int> items;
      for (const int i : sorted[order])
        if (!done[i])
          items.push_back(i);
      for (const TPanelFit fit : fits)
        for (const TPanelSplit split : splits) {
          std::vector<int> placed;
          std::vector<TSheetTree> tree = Fill(problem, {order, fit, split, true}, items, true, &placed);
          double area = 0;
          for (const int i : placed)
            area += problem.Items[i].Width * problem.Items[i].Length;
          if (area > bestArea + Eps) {
            bestArea = area;
            bestTree = std::move(tree);
            bestPlaced = std::move(placed);
          }
        }
    }
    if (bestPlaced.empty())
      break; // cannot happen: every item fits an empty sheet
    std::map<int, int64_t> onSheet; // copies of each kind on the sheet
    for (const int i : bestPlaced)
      ++onSheet[kindOf[i]];
    int64_t repeat = std::numeric_limits<int64_t>::max();
    for (const auto &[kind, n] : onSheet)
      repeat = std::min(repeat, kindLeft[kind] / n);
    for (const int i : bestPlaced)
      done[i] = true;
    // The copies take other panels of the same kinds.
    std::map<int, int64_t> more;
    for (const auto &[kind, n] : onSheet) {
      more[kind] = (repeat - 1) * n;
      kindLeft[kind] -= repeat * n;
    }
    for (size_t i = 0; i < done.size(); ++i)
      if (!done[i]) {
        const auto it = more.find(kindOf[i]);
        if (it != more.end() && it->second > 0) {
          --it->second;
          done[i] = true;
        }
      }
    left -= bestPlaced.size() * static_cast<size_t>(repeat);
    trees.push_back(std::move(bestTree.front()));
    copies.push_back(repeat);
  }
  std::vector<TSheetPlan> plan;
  const std::vector<TSheetPlan> distinct = ToPlan(trees, problem);
  for (size_t t = 0; t < distinct.size(); ++t)
    plan.insert(plan.end(), static_cast<size_t>(copies[t]), distinct[t]);
  return plan;
}

// A small deterministic generator: the same plan on every machine and library.
struct TRandom {
  uint64_t State;
  uint64_t Next() {
    State = State * 6364136223846793005ULL + 1442695040888963407ULL;
    return State >> 33;
  }
  double Unit() { return static_cast<double>(Next() % 1000000) / 1000000; }
};

// The beam search's work on the pieces a joining leaves.
constexpr int64_t RestBeamWork = 5000000;

// Emptying into a single sheet also searches the staged patterns, each direction of the
// bands within this many nodes.
constexpr int64_t StagedNodes = 100000;

// Tries to cut sub's panels from at most `sheets` sheets: the heuristics, then orders
// near the largest-first ones (by area, by the longer side, by both sides), shaken at
// random. Counts its work in panels placed times
// the pieces looked at.
std::vector<TSheetPlan> Repack(const TSheetProblem &sub, size_t sheets, TRandom &random,
                               int64_t &work) {
  const size_t n = sub.Items.size();
  std::vector<TSheetPlan> plan = PlanSheetBySheet(sub, n <= ManyHeuristicsPanels, {});
  // A filling costs about the panels times the free pieces it looks at.
  const auto fillCost = static_cast<int64_t>(n * n);
  work += 120 * fillCost;
  if (plan.size() <= sheets)
    return plan;
  if (sheets == 1)
    if (auto sheet = PlanOneSheetStaged(sub, StagedNodes, work))
      return {std::move(*sheet)};
  for (const bool firstSheetFirst : {false, true})
    for (const TPanelOrder order : AllOrders)
      for (const TPanelFit fit : AllFits)
        for (const TPanelSplit split : AllSplits) {
          plan = PlanSheetsWith(sub, {order, fit, split, firstSheetFirst});
          work += fillCost;
          if (plan.size() <= sheets)
            return plan;
        }
  for (int shake = 0; shake < 120; ++shake) {
    std::vector<std::pair<double, int>> keyed;
    for (size_t i = 0; i < n; ++i) {
      const TPanelItem &item = sub.Items[i];
      const double size = shake % 3 == 0   ? item.Width * item.Length
                          : shake % 3 == 1 ? std::max(item.Width, item.Length)
                                           : item.Width + item.Length;
      keyed.push_back({-size * (1 + 0.5 * random.Unit()), static_cast<int>(i)});
    }
    std::sort(keyed.begin(), keyed.end());
    std::vector<int> order;
    for (const auto &[key, i] : keyed)
      order.push_back(i);
    const TPanelFit fit = AllFits[random.Next() % 3];
    const TPanelSplit split = AllSplits[random.Next() % 5];
    plan = ToPlan(Fill(sub, {TPanelOrder::Area, fit, split, random.Next() % 2 == 0}, order, false,
                       nullptr),
                  sub);
    work += fillCost;
    if (plan.size() <= sheets)
      return plan;
  }
  return {};
}

// Panels joined edge to edge where they share a side exactly: two of one width one
// behind the other, or two of one length side by side, a kerf between. A job whose
// panels were cut from whole sheets joins back into whole sheets; any job gains larger
// pieces with no waste in them, which the heuristics place as one.
struct TJoined {
  double W = 0, L = 0;
  int Item = -1;       // a panel: its item; else two joined pieces
  bool Turned = false; // a panel turned to join
  bool Across = false; // joined one behind the other (a cut across between them)
  int A = -1, B = -1;  // near and far piece
};

// Joins pieces of the pool one pair at a time, the likeliest undoing of a cut first, with
// some noise after the first round. Panels that may turn may join turned.
std::vector<int> JoinPanels(const TSheetProblem &problem, std::vector<TJoined> &joined,
                            double noise, TRandom &random, int64_t &work) {
  const double usableW = problem.SheetWidth - 2 * problem.Trim;
  const double usableL = problem.SheetLength - 2 * problem.Trim;
  const double kerf = problem.Kerf;
  std::vector<int> pool;
  for (size_t i = 0; i < problem.Items.size(); ++i) {
    joined.push_back({problem.Items[i].Width, problem.Items[i].Length, static_cast<int>(i)});
    pool.push_back(static_cast<int>(joined.size()) - 1);
  }
  auto mayTurn = [&](int j) {
    return joined[j].Item >= 0 && problem.Items[joined[j].Item].MayTurn;
  };
  // The sides of the pool's pieces, to tell a join that makes a side another piece has.
  auto key = [](double side) { return static_cast<long long>(std::llround(side * 1e4)); };
  std::map<long long, int> widths, lengths;
  for (const int j : pool) {
    ++widths[key(joined[j].W)];
    ++lengths[key(joined[j].L)];
    if (mayTurn(j)) {
      ++widths[key(joined[j].L)];
      ++lengths[key(joined[j].W)];
    }
  }
  auto has = [&](const std::map<long long, int> &sides, double side) {
    const auto it = sides.find(key(side));
    return it != sides.end() && it->second > 0;
  };
  while (pool.size() > 1) {
    double bestArea = std::numeric_limits<double>::max();
    double bestScore = -1;
    TJoined best;
    size_t bestA = 0, bestB = 0;
    // Pieces by their widths and by their lengths (each way a panel may lie): a join
    // needs two of one bucket.
    std::map<long long, std::vector<std::pair<size_t, int>>> byWidth, byLength;
    for (size_t a = 0; a < pool.size(); ++a)
      for (int t = 0; t < (mayTurn(pool[a]) ? 2 : 1); ++t) {
        const TJoined &pa = joined[pool[a]];
        byWidth[key(t ? pa.L : pa.W)].push_back({a, t});
        byLength[key(t ? pa.W : pa.L)].push_back({a, t});
      }
    for (const bool across : {true, false})
      for (const auto &[side, bucket] : across ? byWidth : byLength) {
        work += static_cast<int64_t>(bucket.size() * bucket.size());
        for (size_t x = 0; x < bucket.size(); ++x)
          for (size_t y = x + 1; y < bucket.size(); ++y) {
            const auto [a, ta] = bucket[x];
            const auto [b, tb] = bucket[y];
            if (a == b)
              continue;
            const TJoined &pa = joined[pool[a]];
            const TJoined &pb = joined[pool[b]];
            const double wa = ta ? pa.L : pa.W, la = ta ? pa.W : pa.L;
            const double wb = tb ? pb.L : pb.W, lb = tb ? pb.W : pb.L;
            double w, l;
            if (across) {
              if (std::abs(wa - wb) > Eps)
                continue;
              w = wa;
              l = la + kerf + lb;
            } else {
              if (std::abs(la - lb) > Eps)
                continue;
              w = wa + kerf + wb;
              l = la;
            }
            if (w > usableW + Eps || l > usableL + Eps)
              continue;
            // A join that makes a whole side of the sheet, or a side another piece has,
            // most likely undoes a cut; then the smaller first.
            const double made = across ? l : w;
            const double whole = across ? usableL : usableW;
            double score = std::abs(made - whole) <= Eps ? 3
                           : has(across ? lengths : widths, made) ? 2
                                                                 : 1;
            score += noise * random.Unit();
            const double area = w * l;
            if (score > bestScore + 1e-12 ||
                (std::abs(score - bestScore) <= 1e-12 && area < bestArea - Eps)) {
              bestScore = score;
              bestArea = area;
              best = {w, l, -1, false, across, ta, tb};
              bestA = std::min(a, b);
              bestB = std::max(a, b);
              if (a > b)
                std::swap(best.A, best.B);
            }
          }
      }
    work += static_cast<int64_t>(pool.size());
    if (bestScore < 0)
      break;
    // The turns chosen go to the panels joined.
    const int ia = pool[bestA], ib = pool[bestB];
    for (const auto &[index, turn] : {std::pair(ia, best.A), std::pair(ib, best.B)})
      if (turn) {
        std::swap(joined[index].W, joined[index].L);
        joined[index].Turned = !joined[index].Turned;
      }
    best.A = ia;
    best.B = ib;
    for (const int j : {ia, ib}) {
      --widths[key(joined[j].W)];
      --lengths[key(joined[j].L)];
      if (joined[j].Item >= 0 && mayTurn(j)) {
        --widths[key(joined[j].L)];
        --lengths[key(joined[j].W)];
      }
    }
    ++widths[key(best.W)];
    ++lengths[key(best.L)];
    joined.push_back(best);
    pool.erase(pool.begin() + static_cast<long>(bestB));
    pool[bestA] = static_cast<int>(joined.size()) - 1;
  }
  return pool;
}

// A joined piece placed at (x, y), as cut: the cut between its two pieces first.
void Unjoin(const TSheetProblem &problem, const std::vector<TJoined> &joined, int j, double x,
            double y, bool turned, TSheetPlan &sheet) {
  const TJoined &piece = joined[j];
  if (piece.Item >= 0) {
    const bool t = piece.Turned != turned;
    const TPanelItem &item = problem.Items[piece.Item];
    sheet.Cuts.push_back({item.Part, {x, y, t ? item.Length : item.Width,
                                      t ? item.Width : item.Length}, t});
    return;
  }
  const TJoined &a = joined[piece.A];
  if (piece.Across) {
    sheet.SawCuts.push_back({true, y + a.L, x, x + piece.W});
    Unjoin(problem, joined, piece.A, x, y, false, sheet);
    Unjoin(problem, joined, piece.B, x, y + a.L + problem.Kerf, false, sheet);
  } else {
    sheet.SawCuts.push_back({false, x + a.W, y, y + piece.L});
    Unjoin(problem, joined, piece.A, x, y, false, sheet);
    Unjoin(problem, joined, piece.B, x + a.W + problem.Kerf, y, false, sheet);
  }
}

// The panels inside a joined piece.
void JoinedItems(const std::vector<TJoined> &joined, int j, std::vector<int> &items) {
  if (joined[j].Item >= 0) {
    items.push_back(joined[j].Item);
    return;
  }
  JoinedItems(joined, joined[j].A, items);
  JoinedItems(joined, joined[j].B, items);
}

// The heuristics on problem's panels as they are and as one joining leaves them: the plan
// of fewest sheets (the beam search tried for fewer than than).
std::vector<TSheetPlan> PlanRest(const TSheetProblem &problem, TRandom &random, int64_t &work,
                                 size_t than) {
  std::vector<TSheetPlan> best = PlanSheetBySheet(problem, true, {});
  work += static_cast<int64_t>(120 * problem.Items.size() * problem.Items.size());
  std::vector<TJoined> joined;
  const std::vector<int> pool = JoinPanels(problem, joined, 0, random, work);
  TSheetProblem sub = problem;
  sub.Items.clear();
  for (const int j : pool)
    sub.Items.push_back(
        {j, joined[j].W, joined[j].L, joined[j].Item >= 0 && problem.Items[joined[j].Item].MayTurn});
  std::vector<TSheetPlan> plan = PlanSheetBySheet(sub, true, {});
  work += static_cast<int64_t>(120 * sub.Items.size() * sub.Items.size());
  for (const TPanelOrder order : AllOrders)
    for (const TPanelFit fit : AllFits)
      for (const TPanelSplit split : {TPanelSplit::ShorterLeftover, TPanelSplit::LargestPiece}) {
        std::vector<TSheetPlan> other = PlanSheetsWith(sub, {order, fit, split, false});
        work += static_cast<int64_t>(sub.Items.size() * sub.Items.size());
        if (other.size() < plan.size())
          plan = std::move(other);
      }
  // The joined pieces by the beam search: staged placements of pieces that are guillotine
  // blocks themselves reach plans of more stages.
  const size_t want = std::min({plan.size(), best.size(), than});
  if (want > 1) {
    std::vector<TSheetPlan> beam = PlanSheetsByBeam(sub, {false, RestBeamWork, want, 0});
    work += RestBeamWork;
    if (!beam.empty())
      plan = std::move(beam);
  }
  if (plan.size() >= best.size())
    return best;
  // Each joined piece cut apart where it lies.
  for (TSheetPlan &sheet : plan) {
    std::vector<TSheetCut> placed = std::move(sheet.Cuts);
    sheet.Cuts.clear();
    for (const TSheetCut &cut : placed)
      Unjoin(problem, joined, cut.Part, cut.Place.X, cut.Place.Y, cut.Turned, sheet);
  }
  return plan;
}

// Plans by joining panels: each joining that makes whole sheets keeps them, and the
// panels left are joined again, with some noise, until a few joinings in a row make no
// whole sheet; the panels left then go by the heuristics. The plan, or nothing when it
// has no fewer sheets than `than`.
std::vector<TSheetPlan> PlanJoined(const TSheetProblem &problem, size_t than,
                                   const TPlanControl &control) {
  const double usableW = problem.SheetWidth - 2 * problem.Trim;
  const double usableL = problem.SheetLength - 2 * problem.Trim;
  TRandom random{problem.Items.size() * 104729 + 3};
  int64_t work = 0;
  const int64_t budget = 60000000;
  std::vector<TSheetPlan> whole;
  TSheetProblem left = problem;
  int idle = 0;
  for (int round = 0; idle < 60 && work < budget && !left.Items.empty(); ++round) {
    if (control.Stopped())
      return {};
    control.Report(static_cast<double>(work) / static_cast<double>(budget));
    std::vector<TJoined> joined;
    const double noise = round == 0 ? 0 : 0.3 + 0.3 * (round % 5);
    const std::vector<int> pool = JoinPanels(left, joined, noise, random, work);
    std::vector<bool> used(left.Items.size(), false);
    bool found = false;
    for (const int j : pool)
      if (std::abs(joined[j].W - usableW) <= Eps && std::abs(joined[j].L - usableL) <= Eps) {
        TSheetPlan sheet{problem.SheetWidth, problem.SheetLength, {}, {}, {}};
        Unjoin(left, joined, j, problem.Trim, problem.Trim, false, sheet);
        whole.push_back(std::move(sheet));
        std::vector<int> items;
        JoinedItems(joined, j, items);
        for (const int i : items)
          used[i] = true;
        found = true;
      }
    idle = found ? 0 : idle + 1;
    if (found) {
      std::vector<TPanelItem> rest;
      for (size_t i = 0; i < left.Items.size(); ++i)
        if (!used[i])
          rest.push_back(left.Items[i]);
      left.Items = std::move(rest);
    }
  }
  if (whole.empty() || control.Stopped())
    return {};
  std::vector<TSheetPlan> plan = std::move(whole);
  if (!left.Items.empty())
    for (TSheetPlan &sheet : PlanRest(left, random, work, than > plan.size() ? than - plan.size() : 0))
      plan.push_back(std::move(sheet));
  if (plan.size() >= than)
    return {};
  return plan;
}

// Local search that empties sheets: the least filled sheet and one to three others are
// cut again, all at once, from one sheet fewer; on success the plan is a sheet shorter
// and the search goes on, until the plan meets the bound or the work runs out.
void EmptySheets(const TSheetProblem &problem, std::vector<TSheetPlan> &plan, long long bound,
                 const TPlanControl &control) {
  std::map<int, bool> mayTurn;
  for (const TPanelItem &item : problem.Items)
    mayTurn[item.Part] = item.MayTurn;
  TRandom random{problem.Items.size() * 7919 + 17};
  int64_t work = 0;
  const int64_t budget = 25000000;
  bool improved = true;
  while (improved && static_cast<long long>(plan.size()) > bound && work < budget) {
    improved = false;
    for (const std::vector<size_t> &group : EmptyingGroups(plan, 4, 60)) {
      if (control.Stopped() || work >= budget)
        return;
      control.Report(static_cast<double>(work) / static_cast<double>(budget));
      const TSheetProblem sub = SheetsPanels(problem, plan, group, mayTurn);
      std::vector<TSheetPlan> fewer = Repack(sub, group.size() - 1, random, work);
      if (fewer.empty())
        continue;
      ReplaceSheets(plan, group, std::move(fewer));
      improved = true;
      break;
    }
  }
}

// The fewest sheets any plan can do with.
long long FreeBound(const TSheetProblem &problem) {
  std::vector<TBoundPanel> panelsForBound;
  for (const TPanelItem &item : problem.Items)
    panelsForBound.push_back({item.Width, item.Length, 1});
  return SheetLowerBound(
      panelsForBound, {problem.SheetWidth - 2 * problem.Trim, problem.SheetLength - 2 * problem.Trim,
                       problem.Kerf,
                       std::any_of(problem.Items.begin(), problem.Items.end(),
                                   [](const TPanelItem &item) { return item.MayTurn; })});
}

// Sheets tiled one at a time by guillotine cuts of any depth, which the staged searches
// cannot reach, for as long as the plan is above the bound.
void TileAboveBound(const TSheetProblem &problem, std::vector<TSheetPlan> &best, long long bound,
                    const TPlanControl &control) {
  const size_t panels = problem.Items.size();
  if (static_cast<long long>(best.size()) <= bound || panels > TilingPanels || control.Search <= 0)
    return;
  const auto work = static_cast<int64_t>(static_cast<double>(TilingWork(panels)) *
                                         std::min(control.Search, 1.0));
  std::vector<TSheetPlan> tiled = PlanSheetsByTiling(problem, {work, best.size(), bound}, control);
  if (!tiled.empty() && tiled.size() < best.size() && !control.Stopped())
    best = std::move(tiled);
}

} // namespace

double SheetUsedArea(const TSheetPlan &sheet) {
  double area = 0;
  for (const TSheetCut &cut : sheet.Cuts)
    area += cut.Place.Width * cut.Place.Length;
  return area;
}

std::vector<std::vector<size_t>> EmptyingGroups(const std::vector<TSheetPlan> &plan,
                                                size_t maxOthers, size_t maxGroups) {
  // Least filled first.
  std::vector<size_t> byFill(plan.size());
  std::iota(byFill.begin(), byFill.end(), 0);
  std::stable_sort(byFill.begin(), byFill.end(), [&](size_t a, size_t b) {
    return SheetUsedArea(plan[a]) < SheetUsedArea(plan[b]) - Eps;
  });
  std::vector<std::vector<size_t>> groups;
  if (plan.size() <= 8)
    groups.push_back(byFill);
  for (size_t k = 1; k <= maxOthers && k < plan.size(); ++k)
    for (size_t first = 1; first + k <= plan.size() && groups.size() < maxGroups; ++first) {
      std::vector<size_t> group{byFill[0]};
      for (size_t j = 0; j < k; ++j)
        group.push_back(byFill[(first + j - 1) % (plan.size() - 1) + 1]);
      groups.push_back(group);
    }
  return groups;
}

void ReplaceSheets(std::vector<TSheetPlan> &plan, const std::vector<size_t> &group,
                   std::vector<TSheetPlan> fewer) {
  std::vector<TSheetPlan> next;
  for (size_t s = 0; s < plan.size(); ++s)
    if (std::find(group.begin(), group.end(), s) == group.end())
      next.push_back(std::move(plan[s]));
  for (TSheetPlan &sheet : fewer)
    next.push_back(std::move(sheet));
  plan = std::move(next);
}

TSheetProblem SheetsPanels(const TSheetProblem &problem, const std::vector<TSheetPlan> &plan,
                           const std::vector<size_t> &sheets, const std::map<int, bool> &mayTurn) {
  TSheetProblem sub = problem;
  sub.Items.clear();
  for (const size_t s : sheets)
    for (const TSheetCut &cut : plan[s].Cuts)
      sub.Items.push_back({cut.Part, cut.Turned ? cut.Place.Length : cut.Place.Width,
                           cut.Turned ? cut.Place.Width : cut.Place.Length,
                           mayTurn.at(cut.Part)});
  return sub;
}

// A staged pattern as a guillotine tree: bands cut off the sheet, segments off each band,
// panels off each segment, each panel trimmed to its length.
std::optional<TSheetPlan> StagedSheetPlan(const TSheetProblem &problem, const TStagedSheet &staged) {
  const double kerf = problem.Kerf;
  TSheetTree tree{{TNode{{problem.Trim, problem.Trim, problem.SheetWidth - 2 * problem.Trim,
                          problem.SheetLength - 2 * problem.Trim}}},
                  {}};
  const bool bandCut = staged.BandsAcross; // a line of constant Y when the bands run across
  auto start = [&](int node, bool across) {
    const TSheetRect &r = tree.Nodes[node].Rect;
    return across ? r.Y : r.X;
  };
  auto extent = [&](int node, bool across) {
    const TSheetRect &r = tree.Nodes[node].Rect;
    return across ? r.Length : r.Width;
  };
  // Cuts size off node along the direction of the cut: the near piece, the rest in *rest.
  auto cutOff = [&](int node, bool across, double size, int *rest) {
    if (extent(node, across) <= size + Eps) {
      *rest = -1;
      return node;
    }
    Divide(tree, node, across, start(node, across) + size, kerf);
    *rest = tree.Nodes[node].Far;
    return tree.Nodes[node].Near;
  };
  auto sizes = [&](const TStagedPanel &p) {
    const TPanelItem &item = problem.Items[p.Item];
    const double x = p.Turned ? item.Length : item.Width;
    const double y = p.Turned ? item.Width : item.Length;
    // Across the bands, then along them.
    return staged.BandsAcross ? std::pair(y, x) : std::pair(x, y);
  };
  int rest = 0;
  for (const TStagedBand &band : staged.Bands) {
    if (rest < 0)
      return std::nullopt;
    double bandWidth = -kerf;
    for (const TStagedPanel &p : band.Segments.front().Panels)
      if (!p.Behind)
        bandWidth += sizes(p).first + kerf;
    int bandRest = -1;
    int segmentFrom = cutOff(rest, bandCut, bandWidth, &rest);
    for (const TStagedSegment &segment : band.Segments) {
      if (segmentFrom < 0)
        return std::nullopt;
      double length = 0, column = 0;
      for (const TStagedPanel &p : segment.Panels) {
        column = p.Behind ? column + kerf + sizes(p).second : sizes(p).second;
        length = std::max(length, column);
      }
      int cell = cutOff(segmentFrom, !bandCut, length, &bandRest);
      segmentFrom = bandRest;
      int columnRest = -1; // what the last panel leaves of its column
      for (const TStagedPanel &p : segment.Panels) {
        int panel = -1;
        if (p.Behind) {
          if (columnRest < 0)
            return std::nullopt;
          int beside = -1;
          panel = cutOff(columnRest, bandCut, sizes(p).first, &beside);
        } else {
          if (cell < 0)
            return std::nullopt;
          int segmentRest = -1;
          panel = cutOff(cell, bandCut, sizes(p).first, &segmentRest);
          cell = segmentRest;
        }
        const int leaf = cutOff(panel, !bandCut, sizes(p).second, &columnRest);
        tree.Nodes[leaf].Part = p.Item;
        tree.Nodes[leaf].Turned = p.Turned;
      }
    }
  }
  return ToPlan({tree}, problem).front();
}

std::vector<TSheetPlan> PlanSheetsWith(const TSheetProblem &problem, const TSheetHeuristic &how) {
  return ToPlan(Fill(problem, how, SortedItems(problem, how.Order), false, nullptr), problem);
}

double LargestOffcut(const std::vector<TSheetPlan> &plan) {
  double largest = 0;
  for (const TSheetPlan &sheet : plan)
    for (const TSheetRect &offcut : sheet.Offcuts)
      largest = std::max(largest, offcut.Width * offcut.Length);
  return largest;
}

std::vector<TSheetPlan> PlanSheets(const TSheetProblem &problem, const TPlanControl &control) {
  // The work of a heuristic grows with the panels times the sheets: a large job is
  // filled sheet by sheet alone, and a very large one by fewer heuristics.
  const size_t panels = problem.Items.size();
  std::vector<TSheetPlan> best =
      PlanSheetBySheet(problem, panels <= ManyHeuristicsPanels, control.Part(0, 0.5));
  if (control.Stopped())
    return best;
  if (panels > AllHeuristicsPanels) {
    if (panels > ManyHeuristicsPanels)
      return best;
    std::vector<TSheetPlan> strips = PlanSheetStrips(problem, control.Part(0.5, 0.95));
    if (!strips.empty() && strips.size() < best.size() && !control.Stopped())
      best = std::move(strips);
    if (!control.Stopped())
      TileAboveBound(problem, best, FreeBound(problem), control.Part(0.95, 1));
    return best;
  }
  double bestOffcut = LargestOffcut(best);
  bool have = !best.empty() || problem.Items.empty();
  int tried = 0;
  const int heuristics = 2 * 6 * 4 * 5;
  for (const bool firstSheetFirst : {false, true})
    for (const TPanelOrder order : {TPanelOrder::Area, TPanelOrder::LongSide, TPanelOrder::ShortSide,
                                    TPanelOrder::Perimeter, TPanelOrder::Length, TPanelOrder::Width})
      for (const TPanelFit fit : {TPanelFit::BestArea, TPanelFit::BestShortSide,
                                  TPanelFit::BestLongSide, TPanelFit::BottomLeft})
        for (const TPanelSplit split :
             {TPanelSplit::ShorterLeftover, TPanelSplit::LongerLeftover, TPanelSplit::LargestPiece,
              TPanelSplit::AlongFirst, TPanelSplit::AcrossFirst}) {
          if (control.Stopped())
            return best;
          control.Report(0.5 + 0.2 * tried++ / heuristics);
          std::vector<TSheetPlan> plan =
              PlanSheetsWith(problem, {order, fit, split, firstSheetFirst});
          const double offcut = LargestOffcut(plan);
          if (!have || plan.size() < best.size() ||
              (plan.size() == best.size() && offcut > bestOffcut + Eps)) {
            best = std::move(plan);
            bestOffcut = offcut;
            have = true;
          }
        }
  const long long bound = FreeBound(problem);
  // A beam search over staged placements, for as long as the plan is above the bound.
  if (static_cast<long long>(best.size()) > bound && panels <= BeamPanels &&
      control.Search > 0) {
    const auto work = static_cast<int64_t>(static_cast<double>(BeamWork(panels)) *
                                           std::min(control.Search, 1.0));
    std::vector<TSheetPlan> beam =
        PlanSheetsByBeam(problem, {false, work, best.size(), bound}, control.Part(0.7, 0.75));
    if (!beam.empty() && beam.size() < best.size())
      best = std::move(beam);
  }
  if (static_cast<long long>(best.size()) > bound && panels <= JoinedPanels) {
    std::vector<TSheetPlan> joined = PlanJoined(problem, best.size(), control.Part(0.75, 0.8));
    if (!joined.empty())
      best = std::move(joined);
  }
  // A strip plan is a guillotine plan too, and its sheet-by-sheet fillings pair wide
  // panels with narrow ones better than the heuristics on some jobs.
  if (static_cast<long long>(best.size()) > bound && panels <= StripPlanPanels) {
    std::vector<TSheetPlan> strips = PlanSheetsByStrips(problem);
    if (!strips.empty() && strips.size() < best.size())
      best = std::move(strips);
  }
  TileAboveBound(problem, best, bound, control.Part(0.8, 0.82));
  // Staged patterns chosen by a linear program, for as long as the plan is above the bound.
  if (static_cast<long long>(best.size()) > bound && panels <= ColumnPanels &&
      control.Search > 0) {
    const auto work = static_cast<int64_t>(static_cast<double>(ColumnWork(panels)) *
                                           std::min(control.Search, 1.0));
    std::vector<TSheetPlan> columns = PlanSheetsByColumns(
        problem, {false, work, best.size(), bound}, control.Part(0.82, 0.9));
    if (!columns.empty() && columns.size() < best.size())
      best = std::move(columns);
  }
  EmptySheets(problem, best, bound, control.Part(0.9, 0.95));
  // A strip plan is a free plan: the free plan never takes more sheets than the strip
  // planner finds, with the same searches (its beam search too).
  if (static_cast<long long>(best.size()) > bound) {
    std::vector<TSheetPlan> strips = PlanSheetStrips(problem, control.Part(0.95, 1));
    if (!strips.empty() && strips.size() < best.size() && !control.Stopped())
      best = std::move(strips);
  }
  return best;
}

double SheetGridScale(const TSheetProblem &problem, std::initializer_list<double> scales,
                      double mostSteps, double fallbackSteps, bool &exact) {
  const double usableW = problem.SheetWidth - 2 * problem.Trim;
  const double usableL = problem.SheetLength - 2 * problem.Trim;
  std::vector<double> values{usableW, usableL, problem.Kerf};
  for (const TPanelItem &item : problem.Items) {
    values.push_back(item.Width);
    values.push_back(item.Length);
  }
  const double longest = std::max(usableW, usableL) + problem.Kerf;
  for (const double scale : scales) {
    if (longest * scale > mostSteps)
      break;
    if (std::all_of(values.begin(), values.end(), [&](double v) {
          return std::abs(v * scale - std::round(v * scale)) <= 1e-6;
        })) {
      exact = true;
      return scale;
    }
  }
  exact = false;
  return fallbackSteps / longest;
}

std::vector<std::vector<int>> IdenticalPanels(const TSheetProblem &problem) {
  std::map<std::tuple<double, double, bool>, size_t> groupOf;
  std::vector<std::vector<int>> groups;
  for (size_t i = 0; i < problem.Items.size(); ++i) {
    const TPanelItem &item = problem.Items[i];
    const auto [it, added] =
        groupOf.emplace(std::tuple(item.Width, item.Length, item.MayTurn), groups.size());
    if (added)
      groups.emplace_back();
    groups[it->second].push_back(static_cast<int>(i));
  }
  return groups;
}

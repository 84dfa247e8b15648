#include "cutplan/USheetPlanner.h"

#include <algorithm>
#include <limits>
#include <map>
#include <numeric>
#include <tuple>

namespace {

constexpr double Eps = CutPlanTolerance;

// Up to this many panels every heuristic plans the whole job; up to the second, every
// heuristic fills each sheet; beyond, a few do.
constexpr size_t AllHeuristicsPanels = 300;
constexpr size_t ManyHeuristicsPanels = 1000;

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
std::vector<TSheetPlan> PlanSheetBySheet(const TSheetProblem &problem, bool manyHeuristics) {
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

} // namespace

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

std::vector<TSheetPlan> PlanSheets(const TSheetProblem &problem) {
  // The work of a heuristic grows with the panels times the sheets: a large job is
  // filled sheet by sheet alone, and a very large one by fewer heuristics.
  const size_t panels = problem.Items.size();
  std::vector<TSheetPlan> best = PlanSheetBySheet(problem, panels <= ManyHeuristicsPanels);
  if (panels > AllHeuristicsPanels)
    return best;
  double bestOffcut = LargestOffcut(best);
  bool have = !best.empty() || problem.Items.empty();
  for (const bool firstSheetFirst : {false, true})
    for (const TPanelOrder order : {TPanelOrder::Area, TPanelOrder::LongSide, TPanelOrder::ShortSide,
                                    TPanelOrder::Perimeter, TPanelOrder::Length, TPanelOrder::Width})
      for (const TPanelFit fit : {TPanelFit::BestArea, TPanelFit::BestShortSide,
                                  TPanelFit::BestLongSide, TPanelFit::BottomLeft})
        for (const TPanelSplit split :
             {TPanelSplit::ShorterLeftover, TPanelSplit::LongerLeftover, TPanelSplit::LargestPiece,
              TPanelSplit::AlongFirst, TPanelSplit::AcrossFirst}) {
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
  return best;
}

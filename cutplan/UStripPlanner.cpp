#include "cutplan/UStripPlanner.h"

#include "cutplan/UBoardPlanner.h"
#include "shop/USheetBound.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <numeric>

namespace {

constexpr double Eps = CutPlanTolerance;

struct TOriented {
  int Item;
  double W, L; // as cut: W across the sheet, L along it
  bool Turned;
  bool MayTurn = false; // it fits the sheet turned too
};

// Panels of one length side by side across a strip.
struct TSegment {
  double Length;
  double UsedWidth; // kerfs between panels included
  std::vector<TOriented> Panels;
};

struct TStrip {
  double Width;
  double UsedLength; // kerfs between segments included
  std::vector<TSegment> Segments;
};

// How each panel that may turn is turned: as given, its longer side along the sheet, or
// its shorter side along.
enum class TTurn { AsGiven, LongAlong, ShortAlong };

std::vector<TOriented> Orient(const TSheetProblem &problem, TTurn turn) {
  const double usableW = problem.SheetWidth - 2 * problem.Trim;
  const double usableL = problem.SheetLength - 2 * problem.Trim;
  std::vector<TOriented> oriented;
  for (size_t i = 0; i < problem.Items.size(); ++i) {
    const TPanelItem &item = problem.Items[i];
    const bool straightFits = item.Width <= usableW + Eps && item.Length <= usableL + Eps;
    const bool turnedFits =
        item.MayTurn && item.Length <= usableW + Eps && item.Width <= usableL + Eps;
    bool turned = !straightFits;
    if (straightFits && turnedFits) {
      if (turn == TTurn::LongAlong)
        turned = item.Width > item.Length;
      else if (turn == TTurn::ShortAlong)
        turned = item.Length > item.Width;
    }
    oriented.push_back({static_cast<int>(i), turned ? item.Length : item.Width,
                        turned ? item.Width : item.Length, turned, straightFits && turnedFits});
  }
  return oriented;
}

// Fills strips panel by panel in the given order: each goes beside panels of its length
// where a segment has room, else at the end of the first strip wide and long enough (or
// the narrowest such, for best fit), else it opens a strip of its width.
std::vector<TStrip> FillStrips(const std::vector<TOriented> &panels, double usableL, double kerf,
                               bool bestFit) {
  std::vector<TStrip> strips;
  std::vector<size_t> order; // the strips tried, in turn
  for (const TOriented &p : panels) {
    bool placed = false;
    order.resize(strips.size());
    std::iota(order.begin(), order.end(), 0);
    // Best fit: the narrowest strip that takes it first, so less is trimmed off.
    if (bestFit)
      std::stable_sort(order.begin(), order.end(),
                       [&](size_t a, size_t b) { return strips[a].Width < strips[b].Width - Eps; });
    // A panel that may turn also tries an open strip turned: beside panels of its
    // other side first.
    std::vector<TOriented> ways{p};
    if (p.MayTurn)
      ways.push_back({p.Item, p.L, p.W, !p.Turned, true});
    for (const size_t s : order) {
      TStrip &strip = strips[s];
      for (const TOriented &q : ways) {
        if (q.W > strip.Width + Eps)
          continue;
        for (TSegment &segment : strip.Segments)
          if (std::abs(segment.Length - q.L) <= Eps &&
              segment.UsedWidth + kerf + q.W <= strip.Width + Eps) {
            segment.UsedWidth += kerf + q.W;
            segment.Panels.push_back(q);
            placed = true;
            break;
          }
        if (placed)
          break;
      }
      for (const TOriented &q : ways) {
        if (placed || q.W > strip.Width + Eps)
          continue;
        if (strip.UsedLength + kerf + q.L <= usableL + Eps) {
          strip.UsedLength += kerf + q.L;
          strip.Segments.push_back({q.L, q.W, {q}});
          placed = true;
        }
      }
      if (placed)
        break;
    }
    if (!placed)
      strips.push_back({p.W, p.L, {{p.L, p.W, {p}}}});
  }
  return strips;
}

void AddOffcut(TSheetPlan &plan, const TSheetRect &rect, double kerf) {
  const double minSide = std::max(2 * kerf, Eps);
  if (rect.Width >= minSide && rect.Length >= minSide)
    plan.Offcuts.push_back(rect);
}

// One sheet of strips, laid out and cut: the rips, then strip by strip its crosscuts and
// then its trims.
TSheetPlan LayOut(const TSheetProblem &problem, const std::vector<const TStrip *> &strips) {
  const double kerf = problem.Kerf;
  const double x0 = problem.Trim, y0 = problem.Trim;
  const double right = problem.SheetWidth - problem.Trim;
  const double far = problem.SheetLength - problem.Trim;
  TSheetPlan plan{problem.SheetWidth, problem.SheetLength, {}, {}, {}};
  double x = x0;
  std::vector<double> stripX;
  for (const TStrip *strip : strips) {
    stripX.push_back(x);
    const double edge = x + strip->Width;
    if (edge < right - Eps)
      plan.SawCuts.push_back({false, edge, y0, far});
    x = edge + kerf;
  }
  if (x < right)
    AddOffcut(plan, {x, y0, right - x, far - y0}, kerf);
  for (size_t s = 0; s < strips.size(); ++s) {
    const TStrip &strip = *strips[s];
    const double sx = stripX[s];
    double y = y0;
    std::vector<double> segmentY;
    for (const TSegment &segment : strip.Segments) {
      segmentY.push_back(y);
      const double edge = y + segment.Length;
      if (edge < far - Eps)
        plan.SawCuts.push_back({true, edge, sx, sx + strip.Width});
      y = edge + kerf;
    }
    if (y < far)
      AddOffcut(plan, {sx, y, strip.Width, far - y}, kerf);
    for (size_t g = 0; g < strip.Segments.size(); ++g) {
      const TSegment &segment = strip.Segments[g];
      const double sy = segmentY[g];
      double px = sx;
      for (const TOriented &p : segment.Panels) {
        plan.Cuts.push_back({problem.Items[p.Item].Part, {px, sy, p.W, p.L}, p.Turned});
        const double edge = px + p.W;
        if (edge < sx + strip.Width - Eps)
          plan.SawCuts.push_back({false, edge, sy, sy + segment.Length});
        px = edge + kerf;
      }
      if (px < sx + strip.Width)
        AddOffcut(plan, {px, sy, sx + strip.Width - px, segment.Length}, kerf);
    }
  }
  std::stable_sort(plan.Offcuts.begin(), plan.Offcuts.end(),
                   [](const TSheetRect &a, const TSheetRect &b) {
                     return a.Width * a.Length > b.Width * b.Length + Eps;
                   });
  return plan;
}

// The strips packed across sheets: one-dimensional, a strip's width as an item's length
// and the sheet's width as the one board's.
std::vector<TSheetPlan> PackStrips(const TSheetProblem &problem, const std::vector<TStrip> &strips,
                                   const TPlanControl &control) {
  std::map<double, std::vector<int>> byWidth; // strips of one width, interchangeable
  for (size_t s = 0; s < strips.size(); ++s)
    byWidth[strips[s].Width].push_back(static_cast<int>(s));
  TBoardProblem board;
  board.BoardLengths = {problem.SheetWidth};
  board.Trim = problem.Trim;
  board.Kerf = problem.Kerf;
  std::vector<std::vector<int>> owners;
  for (const auto &[width, which] : byWidth) {
    board.ItemLengths.push_back(width);
    board.ItemCounts.push_back(static_cast<int>(which.size()));
    owners.push_back(which);
  }
  const std::vector<TBoardPattern> patterns = PlanBoards(board, control);
  std::vector<size_t> next(owners.size(), 0);
  std::vector<TSheetPlan> plan;
  for (const TBoardPattern &pattern : patterns) {
    std::vector<const TStrip *> onSheet;
    for (const int item : pattern.Items)
      if (next[item] < owners[item].size())
        onSheet.push_back(&strips[owners[item][next[item]++]]);
    std::stable_sort(onSheet.begin(), onSheet.end(),
                     [](const TStrip *a, const TStrip *b) { return a->Width > b->Width; });
    plan.push_back(LayOut(problem, onSheet));
  }
  // A planner fault must not lose panels: any strip left over gets a sheet of its own.
  for (size_t i = 0; i < owners.size(); ++i)
    while (next[i] < owners[i].size())
      plan.push_back(LayOut(problem, {&strips[owners[i][next[i]++]]}));
  return plan;
}


// The strips packed across sheets quickly, widest first, each in the sheet it leaves
// the least room in: for the few strips of a few sheets, as good as the board planner.
std::vector<TSheetPlan> PackStripsBestFit(const TSheetProblem &problem,
                                          const std::vector<TStrip> &strips) {
  std::vector<const TStrip *> sorted;
  for (const TStrip &strip : strips)
    sorted.push_back(&strip);
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const TStrip *a, const TStrip *b) { return a->Width > b->Width + Eps; });
  // A sheet holds strips whose widths, a kerf each, come to its usable width and a kerf.
  const double room = problem.SheetWidth - 2 * problem.Trim + problem.Kerf;
  std::vector<std::vector<const TStrip *>> sheets;
  std::vector<double> left;
  for (const TStrip *strip : sorted) {
    const double need = strip->Width + problem.Kerf;
    size_t best = sheets.size();
    for (size_t s = 0; s < sheets.size(); ++s)
      if (need <= left[s] + Eps && (best == sheets.size() || left[s] < left[best]))
        best = s;
    if (best == sheets.size()) {
      sheets.emplace_back();
      left.push_back(room);
    }
    sheets[best].push_back(strip);
    left[best] -= need;
  }
  std::vector<TSheetPlan> plan;
  for (const std::vector<const TStrip *> &sheet : sheets)
    plan.push_back(LayOut(problem, sheet));
  return plan;
}

// The strips of panels in the order given, packed across sheets by the board planner,
// or quickly.
std::vector<TSheetPlan> PlanInOrder(const TSheetProblem &problem,
                                    const std::vector<TOriented> &sorted, bool bestFit,
                                    bool quick, const TPlanControl &control) {
  const double usableL = problem.SheetLength - 2 * problem.Trim;
  const std::vector<TStrip> strips = FillStrips(sorted, usableL, problem.Kerf, bestFit);
  return quick ? PackStripsBestFit(problem, strips) : PackStrips(problem, strips, control);
}

// The best of the orders and turns: fewest sheets, then the largest offcut. shakes:
// more orders, widest first with some noise in the widths, the strips packed quickly.
// Stops at `enough` sheets.
std::vector<TSheetPlan> PlanVariants(const TSheetProblem &problem, int shakes, size_t enough,
                                     uint64_t seed, const TPlanControl &control) {
  std::vector<TSheetPlan> best;
  if (problem.Items.empty())
    return best;
  double bestOffcut = 0;
  const bool mayTurn = std::any_of(problem.Items.begin(), problem.Items.end(),
                                   [](const TPanelItem &item) { return item.MayTurn; });
  std::vector<TTurn> turns{TTurn::AsGiven};
  if (mayTurn)
    turns = {TTurn::AsGiven, TTurn::LongAlong, TTurn::ShortAlong};
  const int variants = static_cast<int>(turns.size()) * (6 + shakes);
  int tried = 0;
  uint64_t state = seed;
  auto unit = [&state] {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>((state >> 33) % 1000000) / 1000000;
  };
  for (const TTurn turn : turns) {
    const std::vector<TOriented> oriented = Orient(problem, turn);
    for (int variant = 0; variant < 6 + shakes; ++variant) {
      const int order = variant % 3;
      const bool bestFit = variant % 6 >= 3;
      if (control.Stopped())
        return best;
      std::vector<TOriented> sorted = oriented;
      if (variant >= 6) {
        // Widest first, the widths shaken by up to a quarter: strips of other widths.
        // A panel that may turn either way is turned at random now and then.
        for (TOriented &p : sorted) {
          const TPanelItem &item = problem.Items[p.Item];
          const double w = p.Turned ? item.Width : item.Length;
          const double l = p.Turned ? item.Length : item.Width;
          if (item.MayTurn && w <= problem.SheetWidth - 2 * problem.Trim + Eps &&
              l <= problem.SheetLength - 2 * problem.Trim + Eps && unit() < 0.25)
            p = {p.Item, w, l, !p.Turned, true};
        }
        std::vector<std::pair<double, size_t>> keyed;
        for (size_t i = 0; i < sorted.size(); ++i)
          keyed.push_back({-sorted[i].W * (1 + 0.25 * unit()) - 1e-3 * sorted[i].L, i});
        std::stable_sort(keyed.begin(), keyed.end());
        std::vector<TOriented> shaken;
        for (const auto &[key, i] : keyed)
          shaken.push_back(sorted[i]);
        sorted = std::move(shaken);
      } else {
        // Widest first, so a strip's first panel sets its width; among equal widths the
        // longest first, or the most area, or the shortest (which fills a strip's end).
        std::stable_sort(sorted.begin(), sorted.end(),
                         [&](const TOriented &a, const TOriented &b) {
                           if (std::abs(a.W - b.W) > Eps)
                             return a.W > b.W;
                           if (order == 2)
                             return a.L < b.L - Eps;
                           return a.L > b.L + Eps;
                         });
        if (order == 1)
          std::stable_sort(sorted.begin(), sorted.end(),
                           [](const TOriented &a, const TOriented &b) {
                             return a.W * a.L > b.W * b.L + Eps;
                           });
      }
      std::vector<TSheetPlan> plan =
          PlanInOrder(problem, sorted, bestFit, shakes > 0,
                      control.Part(static_cast<double>(tried) / variants,
                                   static_cast<double>(tried + 1) / variants));
      ++tried;
      if (control.Stopped())
        return best;
      const double offcut = LargestOffcut(plan);
      if (best.empty() || plan.size() < best.size() ||
          (plan.size() == best.size() && offcut > bestOffcut + Eps)) {
        best = std::move(plan);
        bestOffcut = offcut;
      }
      if (best.size() <= enough)
        return best;
    }
  }
  return best;
}

double UsedArea(const TSheetPlan &sheet) {
  double area = 0;
  for (const TSheetCut &cut : sheet.Cuts)
    area += cut.Place.Width * cut.Place.Length;
  return area;
}

// Local search that empties sheets: the least filled sheet and one to three others are
// planned again, all at once, by strips with shaken orders, from one sheet fewer; on
// success the plan is a sheet shorter and the search goes on, until the plan meets the
// bound or the work (panels planned, strip plan after strip plan) runs out.
void EmptyStripSheets(const TSheetProblem &problem, std::vector<TSheetPlan> &plan,
                      long long bound, const TPlanControl &control) {
  std::map<int, bool> mayTurn;
  for (const TPanelItem &item : problem.Items)
    mayTurn[item.Part] = item.MayTurn;
  int64_t work = 0;
  const int64_t budget = 12000;
  uint64_t seed = problem.Items.size() * 7919 + 17;
  bool improved = true;
  while (improved && static_cast<long long>(plan.size()) > bound && work < budget) {
    improved = false;
    std::vector<size_t> byFill(plan.size());
    std::iota(byFill.begin(), byFill.end(), 0);
    std::stable_sort(byFill.begin(), byFill.end(), [&](size_t a, size_t b) {
      return UsedArea(plan[a]) < UsedArea(plan[b]) - Eps;
    });
    // The whole job again when it is small, then groups around the least filled sheet.
    std::vector<std::vector<size_t>> groups;
    if (plan.size() <= 8)
      groups.push_back(byFill);
    for (size_t k = 1; k <= 3 && k < plan.size(); ++k)
      for (size_t first = 1; first + k <= plan.size() && groups.size() < 40; ++first) {
        std::vector<size_t> group{byFill[0]};
        for (size_t j = 0; j < k; ++j)
          group.push_back(byFill[(first + j - 1) % (plan.size() - 1) + 1]);
        groups.push_back(group);
      }
    for (const std::vector<size_t> &group : groups) {
      if (control.Stopped() || work >= budget)
        return;
      control.Report(static_cast<double>(work) / static_cast<double>(budget));
      TSheetProblem sub = problem;
      sub.Items.clear();
      for (const size_t s : group)
        for (const TSheetCut &cut : plan[s].Cuts)
          sub.Items.push_back({cut.Part, cut.Turned ? cut.Place.Length : cut.Place.Width,
                               cut.Turned ? cut.Place.Width : cut.Place.Length,
                               mayTurn.at(cut.Part)});
      const int shakes = 12;
      work += static_cast<int64_t>(sub.Items.size()) * (sub.Items.front().MayTurn ? 3 : 1) *
              (6 + shakes);
      std::vector<TSheetPlan> fewer =
          PlanVariants(sub, shakes, group.size() - 1, seed++, {control.Stop, {}});
      if (fewer.empty() || fewer.size() >= group.size())
        continue;
      std::vector<TSheetPlan> next;
      for (size_t s = 0; s < plan.size(); ++s)
        if (std::find(group.begin(), group.end(), s) == group.end())
          next.push_back(std::move(plan[s]));
      for (TSheetPlan &sheet : fewer)
        next.push_back(std::move(sheet));
      plan = std::move(next);
      improved = true;
      break;
    }
  }
}

} // namespace

std::vector<TSheetPlan> PlanSheetStrips(const TSheetProblem &problem, const TPlanControl &control) {
  std::vector<TSheetPlan> best = PlanVariants(problem, 0, 0, 0, control.Part(0, 0.6));
  if (best.empty() || control.Stopped())
    return best;
  std::vector<TBoundPanel> panels;
  for (const TPanelItem &item : problem.Items)
    panels.push_back({item.Width, item.Length, 1});
  const long long bound = SheetLowerBound(
      panels, {problem.SheetWidth - 2 * problem.Trim, problem.SheetLength - 2 * problem.Trim,
               problem.Kerf,
               std::any_of(problem.Items.begin(), problem.Items.end(),
                           [](const TPanelItem &item) { return item.MayTurn; })});
  EmptyStripSheets(problem, best, bound, control.Part(0.6, 1));
  return best;
}

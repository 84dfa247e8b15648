#include "packing/UStripPlanner.h"

#include "packing/UBoardPlanner.h"
#include "packing/USheetBeam.h"
#include "packing/USheetBound.h"
#include "packing/USheetColumns.h"
#include "packing/UStagedFill.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <numeric>

namespace {

constexpr double Eps = CutPlanTolerance;
// The strip widths tried where a strip's width is chosen by how well it fills.
constexpr size_t RatioWidths = 4;
// The fillings, sheet by sheet, whose values are corrected.
constexpr int CorrectionRounds = 8;
// Their work, in knapsack cells, after which no more rounds begin: jobs of many lengths
// make for large knapsacks.
constexpr int64_t CorrectionWork = 60000000;
// Two sheets emptied into one are also searched over staged patterns, within this many
// nodes.
constexpr int64_t StagedNodes = 20000;
// The column generation's work, in knapsack cells, by the panels of the job; beyond the
// second many panels it is not tried.
int64_t ColumnWork(size_t panels) { return 100000000 + 1000000 * static_cast<int64_t>(panels); }
constexpr size_t ColumnPanels = 1000;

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

// One row of a 0-1 knapsack: best[cap] is the better of before[cap] and, taking an item
// of `need` cells and `area`, before[cap - need] + area; took[cap] says which. Two cells at
// a time where the compiler has vectors: the same sums and comparisons, so the same table.
void KnapsackRow(const double *before, double *best, uint8_t *took, size_t need, size_t cells,
                 double area) {
  size_t cap = need;
#if defined(__GNUC__)
  using TDoubles = double __attribute__((vector_size(16)));
  using TMask = int64_t __attribute__((vector_size(16)));
  for (; cap + 2 <= cells; cap += 2) {
    TDoubles with, kept;
    std::memcpy(&with, before + cap - need, sizeof with);
    std::memcpy(&kept, before + cap, sizeof kept);
    with = with + area;
    const TMask take = with > kept + Eps;
    TMask withBits, keptBits;
    std::memcpy(&withBits, &with, sizeof with);
    std::memcpy(&keptBits, &kept, sizeof kept);
    const TMask chosen = (withBits & take) | (keptBits & ~take);
    std::memcpy(best + cap, &chosen, sizeof chosen);
    took[cap] = static_cast<uint8_t>(take[0] & 1);
    took[cap + 1] = static_cast<uint8_t>(take[1] & 1);
  }
#endif
  for (; cap < cells; ++cap) {
    const double with = before[cap - need] + area;
    const bool take = with > before[cap] + Eps;
    best[cap] = take ? with : before[cap];
    took[cap] = take;
  }
}

// One strip of the given width filled by a knapsack: the segments (panels of one length
// side by side, widest first) that cover the most area in the strip's length. Lengths are
// counted in steps of 1/16, rounded up, so a chosen set always fits. A panel that may turn
// goes turned when only so it fits the width. Marks the panels used; the strip's width is
// then that of its widest segment.
TStrip KnapsackStrip(const std::vector<TOriented> &left, double width, double usableL, double kerf,
                     std::vector<bool> &used, const std::vector<double> *value = nullptr,
                     int64_t *work = nullptr) {
  constexpr double Step = 1.0 / 16;
  const auto steps = [](double length) {
    return static_cast<int>(std::ceil(length / Step - 1e-6));
  };
  // A strip's segments and the kerf after each fit in its length and a kerf.
  const int capacity = static_cast<int>(std::floor((usableL + kerf + Eps) / Step));
  std::vector<TOriented> fit;
  for (TOriented p : left) {
    if (p.W > width + Eps && p.MayTurn && p.L <= width + Eps && p.W <= usableL + Eps)
      p = {p.Item, p.L, p.W, !p.Turned, true};
    fit.push_back(p);
  }
  // The segments each length offers, in turn, from its panels widest first.
  std::vector<size_t> order(fit.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    if (std::abs(fit[a].L - fit[b].L) > Eps)
      return fit[a].L > fit[b].L;
    return fit[a].W > fit[b].W + Eps;
  });
  struct TChoice {
    double Length, Area;
    std::vector<size_t> Panels; // into fit
  };
  std::vector<TChoice> choices;
  for (size_t i = 0; i < order.size();) {
    size_t j = i;
    while (j < order.size() && std::abs(fit[order[j]].L - fit[order[i]].L) <= Eps)
      ++j;
    std::vector<size_t> pool;
    for (size_t k = i; k < j; ++k)
      if (fit[order[k]].W <= width + Eps)
        pool.push_back(order[k]);
    // Segment after segment, each filled first fit by the widest panels left.
    while (!pool.empty()) {
      TChoice choice{fit[pool.front()].L, 0, {}};
      double usedWidth = -kerf;
      std::vector<size_t> rest;
      for (const size_t k : pool)
        if (usedWidth + kerf + fit[k].W <= width + Eps) {
          usedWidth += kerf + fit[k].W;
          choice.Area += fit[k].W * fit[k].L * (value ? (*value)[fit[k].Item] : 1);
          choice.Panels.push_back(k);
        } else {
          rest.push_back(k);
        }
      choices.push_back(std::move(choice));
      pool = std::move(rest);
    }
    i = j;
  }
  // 0-1 knapsack over the segments, most area in the strip's length.
  const size_t n = choices.size();
  if (work)
    *work += static_cast<int64_t>(n) * capacity;
  const size_t cells = static_cast<size_t>(capacity) + 1;
  std::vector<double> rows(2 * cells, 0); // the best areas, this choice's and the one before
  std::vector<uint8_t> took(n * cells, 0); // choice c taken at capacity cap
  for (size_t c = 0; c < n; ++c) {
    const double *before = rows.data() + (c % 2) * cells;
    double *best = rows.data() + (1 - c % 2) * cells;
    const auto need = std::min(static_cast<size_t>(steps(choices[c].Length + kerf)), cells);
    std::copy(before, before + need, best);
    KnapsackRow(before, best, took.data() + c * cells, need, cells, choices[c].Area);
  }
  TStrip strip{0, -kerf, {}};
  int cap = capacity;
  for (size_t c = n; c-- > 0;)
    if (took[c * cells + static_cast<size_t>(cap)]) {
      cap -= steps(choices[c].Length + kerf);
      TSegment segment{choices[c].Length, -kerf, {}};
      for (const size_t k : choices[c].Panels) {
        segment.UsedWidth += kerf + fit[k].W;
        segment.Panels.push_back(fit[k]);
        used[k] = true;
      }
      strip.Width = std::max(strip.Width, segment.UsedWidth);
      strip.UsedLength += kerf + segment.Length;
      strip.Segments.push_back(std::move(segment));
    }
  // Longest segments first, as the first fit lays them.
  std::stable_sort(strip.Segments.begin(), strip.Segments.end(),
                   [](const TSegment &a, const TSegment &b) { return a.Length > b.Length + Eps; });
  return strip;
}

// The strip KnapsackStrip fills best from the panels left that fit the room (each strip
// takes its width and a kerf): as wide as the widest of them or, with bestRatio, of the
// width among the widest few that gives the most area (weighed by value) per width. Marks
// the panels it takes in used; no segments when no panel fits the room.
TStrip BestStrip(const std::vector<TOriented> &left, double room, double usableL, double kerf,
                 bool bestRatio, const std::vector<double> *value, int64_t *work,
                 std::vector<bool> &used) {
  std::vector<double> widths;
  for (const TOriented &p : left)
    if (p.W + kerf <= room + Eps)
      widths.push_back(p.W);
  std::sort(widths.begin(), widths.end(), std::greater<>());
  widths.erase(std::unique(widths.begin(), widths.end(),
                           [](double a, double b) { return std::abs(a - b) <= Eps; }),
               widths.end());
  widths.resize(bestRatio ? std::min<size_t>(widths.size(), RatioWidths)
                          : std::min<size_t>(widths.size(), 1));
  TStrip chosen;
  double chosenRatio = -1;
  for (const double width : widths) {
    std::vector<bool> taken(left.size(), false);
    TStrip strip = KnapsackStrip(left, width, usableL, kerf, taken, value, work);
    double area = 0;
    for (const TSegment &segment : strip.Segments)
      for (const TOriented &p : segment.Panels)
        area += p.W * p.L * (value ? (*value)[p.Item] : 1);
    const double ratio = area / (strip.Width + kerf);
    if (!strip.Segments.empty() && ratio > chosenRatio + Eps) {
      chosen = std::move(strip);
      used = std::move(taken);
      chosenRatio = ratio;
    }
  }
  return chosen;
}

std::vector<TOriented> Unused(const std::vector<TOriented> &left, const std::vector<bool> &used) {
  std::vector<TOriented> rest;
  for (size_t k = 0; k < left.size(); ++k)
    if (!used[k])
      rest.push_back(left[k]);
  return rest;
}

// Fills strips one at a time, each by a knapsack (BestStrip): first fit fills a strip's
// end with whatever comes next; this chooses the lengths that fill it best.
std::vector<TStrip> FillStripsByKnapsack(std::vector<TOriented> left, double usableL, double kerf,
                                         bool bestRatio) {
  std::vector<TStrip> strips;
  while (!left.empty()) {
    std::vector<bool> used;
    TStrip chosen = BestStrip(left, std::numeric_limits<double>::infinity(), usableL, kerf,
                              bestRatio, nullptr, nullptr, used);
    if (chosen.Segments.empty()) { // cannot be: any panel fits a strip alone
      const TOriented &p = left.front();
      chosen = {p.W, p.L, {{p.L, p.W, {p}}}};
      used.assign(left.size(), false);
      used[0] = true;
    }
    strips.push_back(std::move(chosen));
    left = Unused(left, used);
  }
  return strips;
}

// Fills sheet after sheet with strips, each by BestStrip from the panels that fit the
// sheet's width still free. A wide strip is so paired with narrow ones that fit beside it,
// where packing strips made apart may find no partner.
std::vector<std::vector<TStrip>> FillSheetsByKnapsack(std::vector<TOriented> left, double usableW,
                                                      double usableL, double kerf, bool bestRatio,
                                                      const std::vector<double> *value = nullptr,
                                                      int64_t *work = nullptr) {
  std::vector<std::vector<TStrip>> sheets;
  while (!left.empty()) {
    std::vector<TStrip> sheet;
    double room = usableW + kerf; // each strip takes its width and a kerf
    for (;;) {
      std::vector<bool> used;
      TStrip chosen = BestStrip(left, room, usableL, kerf, bestRatio, value, work, used);
      if (chosen.Segments.empty())
        break;
      room -= chosen.Width + kerf;
      sheet.push_back(std::move(chosen));
      left = Unused(left, used);
    }
    if (sheet.empty()) { // cannot be: any panel fits an empty sheet
      const TOriented p = left.front();
      sheet.push_back({p.W, p.L, {{p.L, p.W, {p}}}});
      left.erase(left.begin());
    }
    sheets.push_back(std::move(sheet));
  }
  return sheets;
}

// Sheet by sheet by knapsack (FillSheetsByKnapsack), again and again with each panel's
// value per area corrected by how well its sheet was filled: panels left to the last,
// ill-filled sheets weigh more the next time and go in earlier. The fewest sheets, then
// the fullest last sheet, is kept.
std::vector<std::vector<TStrip>> FillSheetsCorrected(const std::vector<TOriented> &panels,
                                                     size_t items, double usableW, double usableL,
                                                     double kerf) {
  std::vector<double> value(items, 1);
  std::vector<std::vector<TStrip>> best;
  if (panels.empty())
    return best;
  double bestLast = 0;
  const auto fill = [&](const std::vector<TStrip> &sheet) {
    double area = 0;
    for (const TStrip &strip : sheet)
      for (const TSegment &segment : strip.Segments)
        for (const TOriented &p : segment.Panels)
          area += p.W * p.L;
    return area / (usableW * usableL);
  };
  int64_t work = 0;
  for (int round = 0; round < CorrectionRounds && work < CorrectionWork; ++round) {
    std::vector<std::vector<TStrip>> sheets =
        FillSheetsByKnapsack(panels, usableW, usableL, kerf, round % 2 == 1, &value, &work);
    const double last = fill(sheets.back());
    if (best.empty() || sheets.size() < best.size() ||
        (sheets.size() == best.size() && last < bestLast - Eps)) {
      bestLast = last;
      best = sheets;
    }
    for (const std::vector<TStrip> &sheet : sheets) {
      const double f = std::max(fill(sheet), 0.05);
      for (const TStrip &strip : sheet)
        for (const TSegment &segment : strip.Segments)
          for (const TOriented &p : segment.Panels)
            value[p.Item] = 0.7 * value[p.Item] + 0.3 * std::min(1 / f, 4.0);
    }
  }
  return best;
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
enum class TFill {
  FirstFit,
  BestFit,
  Knapsack,
  KnapsackBestRatio,
  Sheets,
  SheetsBestRatio,
  SheetsCorrected
};

std::vector<TSheetPlan> PlanInOrder(const TSheetProblem &problem,
                                    const std::vector<TOriented> &sorted, TFill fill, bool quick,
                                    const TPlanControl &control) {
  const double usableL = problem.SheetLength - 2 * problem.Trim;
  if (fill == TFill::Sheets || fill == TFill::SheetsBestRatio || fill == TFill::SheetsCorrected) {
    std::vector<TSheetPlan> plan;
    const double usableW = problem.SheetWidth - 2 * problem.Trim;
    for (const std::vector<TStrip> &sheet :
         fill == TFill::SheetsCorrected
             ? FillSheetsCorrected(sorted, problem.Items.size(), usableW, usableL, problem.Kerf)
             : FillSheetsByKnapsack(sorted, usableW, usableL, problem.Kerf,
                                    fill == TFill::SheetsBestRatio)) {
      std::vector<const TStrip *> strips;
      for (const TStrip &strip : sheet)
        strips.push_back(&strip);
      plan.push_back(LayOut(problem, strips));
    }
    return plan;
  }
  const std::vector<TStrip> strips =
      fill == TFill::Knapsack || fill == TFill::KnapsackBestRatio
          ? FillStripsByKnapsack(sorted, usableL, problem.Kerf, fill == TFill::KnapsackBestRatio)
          : FillStrips(sorted, usableL, problem.Kerf, fill == TFill::BestFit);
  return quick ? PackStripsBestFit(problem, strips) : PackStrips(problem, strips, control);
}

// Three orders, each filled first fit, best fit, by knapsack and by knapsack choosing the
// strip's width; then sheet by sheet by knapsack, which takes no heed of the order.
constexpr int BaseVariants = 15;

TFill FillOf(int variant) {
  if (variant < 12)
    return static_cast<TFill>(variant / 3);
  if (variant < BaseVariants)
    return static_cast<TFill>(variant - 12 + static_cast<int>(TFill::Sheets));
  return static_cast<TFill>((variant - BaseVariants) / 3 % 4);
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
  const int variants = static_cast<int>(turns.size()) * (BaseVariants + shakes);
  int tried = 0;
  uint64_t state = seed;
  auto unit = [&state] {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>((state >> 33) % 1000000) / 1000000;
  };
  for (const TTurn turn : turns) {
    const std::vector<TOriented> oriented = Orient(problem, turn);
    for (int variant = 0; variant < BaseVariants + shakes; ++variant) {
      const int order = variant % 3;
      const TFill fill = FillOf(variant);
      // Correcting values takes rounds of sheet fillings: the whole job's plan only, not
      // each of the local search's many small ones.
      if (fill == TFill::SheetsCorrected && shakes > 0) {
        ++tried;
        continue;
      }
      // A strip's knapsack sorts the panels by their sizes itself: the other two orders
      // differ only in which of two alike panels goes where, and so give the same plan.
      if ((fill == TFill::Knapsack || fill == TFill::KnapsackBestRatio) &&
          variant < BaseVariants && order > 0) {
        ++tried;
        continue;
      }
      if (control.Stopped())
        return best;
      std::vector<TOriented> sorted = oriented;
      if (variant >= BaseVariants) {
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
          PlanInOrder(problem, sorted, fill, shakes > 0,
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
    for (const std::vector<size_t> &group : EmptyingGroups(plan, 3, 40)) {
      if (control.Stopped() || work >= budget)
        return;
      control.Report(static_cast<double>(work) / static_cast<double>(budget));
      const TSheetProblem sub = SheetsPanels(problem, plan, group, mayTurn);
      const int shakes = 12;
      work += static_cast<int64_t>(sub.Items.size()) * (sub.Items.front().MayTurn ? 3 : 1) *
              (BaseVariants + shakes);
      std::vector<TSheetPlan> fewer =
          PlanVariants(sub, shakes, group.size() - 1, seed++, {control.Stop, {}});
      // Two sheets into one: the staged patterns a table saw can cut, searched through.
      if ((fewer.empty() || fewer.size() >= group.size()) && group.size() == 2) {
        int64_t nodes = 0;
        if (auto sheet = PlanOneSheetStaged(sub, StagedNodes, nodes, {true, true}))
          fewer = {std::move(*sheet)};
        work += nodes / 100;
      }
      if (fewer.empty() || fewer.size() >= group.size())
        continue;
      ReplaceSheets(plan, group, std::move(fewer));
      improved = true;
      break;
    }
  }
}

} // namespace

std::vector<TSheetPlan> PlanSheetsByStrips(const TSheetProblem &problem) {
  std::vector<TSheetPlan> best;
  double bestOffcut = 0;
  const bool mayTurn = std::any_of(problem.Items.begin(), problem.Items.end(),
                                   [](const TPanelItem &item) { return item.MayTurn; });
  for (const TTurn turn : {TTurn::AsGiven, TTurn::LongAlong, TTurn::ShortAlong}) {
    if (turn != TTurn::AsGiven && !mayTurn)
      break;
    const std::vector<TOriented> oriented = Orient(problem, turn);
    for (const TFill fill : {TFill::Sheets, TFill::SheetsBestRatio, TFill::SheetsCorrected}) {
      std::vector<TSheetPlan> plan = PlanInOrder(problem, oriented, fill, true, {});
      const double offcut = LargestOffcut(plan);
      if (best.empty() || plan.size() < best.size() ||
          (plan.size() == best.size() && offcut > bestOffcut + Eps)) {
        best = std::move(plan);
        bestOffcut = offcut;
      }
    }
  }
  return best;
}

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
  // A beam search over strip placements, for as long as the plan is above the bound.
  if (static_cast<long long>(best.size()) > bound && problem.Items.size() <= BeamPanels &&
      control.Search > 0) {
    const auto work = static_cast<int64_t>(
        static_cast<double>(BeamWork(problem.Items.size())) * std::min(control.Search, 1.0));
    std::vector<TSheetPlan> searched =
        PlanSheetsByBeam(problem, {true, work, best.size(), bound}, control.Part(0.6, 0.65));
    if (!searched.empty() && searched.size() < best.size())
      best = std::move(searched);
  }
  // Strips chosen by a linear program, for as long as the plan is above the bound.
  if (static_cast<long long>(best.size()) > bound && problem.Items.size() <= ColumnPanels &&
      control.Search > 0) {
    const auto work = static_cast<int64_t>(
        static_cast<double>(ColumnWork(problem.Items.size())) * std::min(control.Search, 1.0));
    std::vector<TSheetPlan> columns = PlanSheetsByColumns(
        problem, {true, work, best.size(), bound}, control.Part(0.65, 0.7));
    if (!columns.empty() && columns.size() < best.size())
      best = std::move(columns);
  }
  EmptyStripSheets(problem, best, bound, control.Part(0.7, 1));
  return best;
}

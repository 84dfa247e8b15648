#include "packing/USheetBeam.h"

#include "packing/UStagedFill.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <queue>
#include <tuple>

namespace {

constexpr double Eps = CutPlanTolerance;
// The partial plans kept over all levels at most (about 100 bytes each).
constexpr size_t MaxNodesKept = 400000;


struct TKind {
  double W, L;
  bool MayTurn;
  std::vector<int> Items;
  int64_t Area = 0; // grown by a kerf, on the grid
};

// A kind as it lies on a sheet whose bands run one way: A across the band, B along it,
// each grown by a kerf, on the grid.
struct TOrient {
  bool Turned;
  int64_t A, B;
};

enum : uint8_t { SameSegment, NewSegment, NewBand, NewSheet, Behind };

// What a partial plan is: its last placement and where it leaves the sheet in hand.
struct TNode {
  int32_t Parent = -1;
  int32_t Kind = -1;
  uint8_t Turned = 0;
  uint8_t Step = NewSheet;
  uint8_t Dir = 0;     // 1: the sheet's bands run across it
  int32_t Sheets = 0;  // begun, this one included
  int64_t X0 = 0;      // the bands closed, across
  int64_t BW = 0;      // the open band's width
  int64_t Y0 = 0;      // the open band's segments closed, along
  int64_t SL = 0;      // the open segment's length
  int64_t SW = 0;      // the open segment's panels, across
  int64_t CA = 0;      // the last panel's column: its width
  int64_t CB = 0;      // and the length of its panels one behind the other
  int64_t Placed = 0;  // the panels' area
  uint64_t Hash = 0;   // of the panels left
  double Guide = 0;
};

struct TKey {
  uint64_t Hash;
  int64_t X0, BW, Y0, SL, SW, CA, CB;
  int32_t Sheets;
  uint8_t Dir;
  bool operator==(const TKey &o) const {
    return Hash == o.Hash && X0 == o.X0 && BW == o.BW && Y0 == o.Y0 && SL == o.SL && SW == o.SW &&
           CA == o.CA && CB == o.CB &&
           Sheets == o.Sheets && Dir == o.Dir;
  }
};

struct TKeyHash {
  size_t operator()(const TKey &k) const {
    uint64_t h = k.Hash;
    for (const int64_t v : {k.X0, k.BW, k.Y0, k.SL, k.SW, k.CA, k.CB, static_cast<int64_t>(k.Sheets),
                            static_cast<int64_t>(k.Dir)})
      h = (h ^ static_cast<uint64_t>(v)) * 0x100000001b3ULL;
    return static_cast<size_t>(h);
  }
};

// The keys of a level's children, to drop a child alike to one offered before: open
// addressing over flat arrays, emptied for the next level by a new stamp (a level offers
// many children, and a node set per level spent much of the search allocating).
class TKeySet {
public:
  void Clear() {
    if (++FStamp == 0) { // wrapped: no slot may look taken
      std::fill(FStamps.begin(), FStamps.end(), 0);
      FStamp = 1;
    }
    FCount = 0;
  }
  // False when the key was in the set already.
  bool Insert(const TKey &key) {
    if (2 * (FCount + 1) > FKeys.size())
      Grow();
    for (size_t i = Slot(key);; i = (i + 1) & (FKeys.size() - 1)) {
      if (FStamps[i] != FStamp) {
        FStamps[i] = FStamp;
        FKeys[i] = key;
        ++FCount;
        return true;
      }
      if (FKeys[i] == key)
        return false;
    }
  }

private:
  size_t Slot(const TKey &key) const {
    uint64_t h = TKeyHash{}(key);
    h ^= h >> 31;
    h *= 0x9e3779b97f4a7c15ULL;
    return static_cast<size_t>(h >> 20) & (FKeys.size() - 1);
  }
  void Grow() {
    std::vector<TKey> keys;
    for (size_t i = 0; i < FKeys.size(); ++i)
      if (FStamps[i] == FStamp)
        keys.push_back(FKeys[i]);
    const size_t size = std::max<size_t>(1024, 2 * FKeys.size());
    FKeys.assign(size, TKey{});
    FStamps.assign(size, 0);
    FStamp = 1;
    FCount = 0;
    for (const TKey &key : keys)
      Insert(key);
  }
  std::vector<TKey> FKeys;
  std::vector<uint32_t> FStamps;
  uint32_t FStamp = 1;
  size_t FCount = 0;
};

class TBeam {
public:
  TBeam(const TSheetProblem &problem, const TBeamOptions &options)
      : FProblem(problem), FOptions(options) {}
  std::vector<TSheetPlan> Plan(const TPlanControl &control);

private:
  bool Setup();
  // One beam search; the last node of the best complete plan (or -1), in FLevels.
  int Search(size_t width, int guide, const TPlanControl &control);
  std::vector<TSheetPlan> Build(int last) const;

  const TSheetProblem &FProblem;
  TBeamOptions FOptions;
  std::vector<TKind> FKinds;
  std::vector<std::vector<TOrient>> FByKind[2];
  int64_t FCapA[2] = {0, 0}, FCapB[2] = {0, 0};
  std::vector<int> FDirs;
  std::vector<uint64_t> FRandom;
  int64_t FTotal = 0;
  int64_t FWork = 0;
  std::vector<std::vector<TNode>> FLevels;
};

bool TBeam::Setup() {
  const double usableW = FProblem.SheetWidth - 2 * FProblem.Trim;
  const double usableL = FProblem.SheetLength - 2 * FProblem.Trim;
  const double kerf = FProblem.Kerf;
  bool exact = false;
  const double scale =
      SheetGridScale(FProblem, {1, 2, 4, 8, 10, 16, 32, 64, 100, 128}, 20000, 10000, exact);
  // A segment of the table saw's strips holds panels of one length: on a rounded grid two
  // lengths may look alike.
  if (FOptions.Strips && !exact)
    return false;
  auto up = [&](double v) { return static_cast<int64_t>(std::ceil(v * scale - 1e-6)); };
  auto down = [&](double v) { return static_cast<int64_t>(std::floor(v * scale + 1e-6)); };
  FCapA[0] = down(usableW + kerf);
  FCapB[0] = down(usableL + kerf);
  FCapA[1] = FCapB[0];
  FCapB[1] = FCapA[0];
  FDirs = FOptions.Strips ? std::vector<int>{0} : std::vector<int>{0, 1};
  for (std::vector<int> &items : IdenticalPanels(FProblem)) {
    const TPanelItem &first = FProblem.Items[static_cast<size_t>(items.front())];
    FKinds.push_back({first.Width, first.Length, first.MayTurn, std::move(items)});
  }
  for (const int d : {0, 1})
    FByKind[d].assign(FKinds.size(), {});
  uint64_t seed = 0x9e3779b97f4a7c15ULL;
  for (TKind &kind : FKinds) {
    kind.Area = up(kind.W + kerf) * up(kind.L + kerf);
    FTotal += kind.Area * static_cast<int64_t>(kind.Items.size());
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    FRandom.push_back(seed ^ (seed >> 29));
  }
  for (size_t k = 0; k < FKinds.size(); ++k) {
    const TKind &kind = FKinds[k];
    bool any = false;
    for (const bool turned : {false, true}) {
      if (turned && (!kind.MayTurn || std::abs(kind.W - kind.L) <= Eps))
        continue;
      const double x = turned ? kind.L : kind.W, y = turned ? kind.W : kind.L;
      // At least a step each way, so that every panel takes room on the grid.
      const int64_t px = std::max<int64_t>(1, up(x + kerf)), py = std::max<int64_t>(1, up(y + kerf));
      if (x > usableW + Eps || y > usableL + Eps || px > FCapA[0] || py > FCapB[0])
        continue;
      FByKind[0][k].push_back({turned, px, py});
      FByKind[1][k].push_back({turned, py, px});
      any = true;
    }
    if (!any)
      return false;
  }
  return true;
}

int TBeam::Search(size_t width, int guide, const TPlanControl &control) {
  const size_t kinds = FKinds.size();
  const size_t panels = FProblem.Items.size();
  FLevels.clear();
  FLevels.reserve(panels + 1); // the level in hand is read while the last one is added
  FLevels.push_back({TNode{}});
  uint64_t rootHash = 0;
  std::vector<int32_t> demand(kinds);
  for (size_t k = 0; k < kinds; ++k) {
    demand[k] = static_cast<int32_t>(FKinds[k].Items.size());
    rootHash += FRandom[k] * static_cast<uint64_t>(demand[k]);
  }
  FLevels[0][0].Hash = rootHash;
  int bestLast = -1;
  int32_t bestSheets = 0;
  const int64_t sheetArea = FCapA[0] * FCapB[0];
  // The worst of the children kept on top, so a better one can take its place.
  auto worse = [](const TNode &a, const TNode &b) { return a.Guide < b.Guide; };
  TKeySet seen;
  for (size_t level = 0; level < panels; ++level) {
    if (control.Stopped())
      return -1;
    const std::vector<TNode> &nodes = FLevels[level];
    const size_t keep = 2 * width;
    std::vector<TNode> room;
    room.reserve(keep + 1);
    std::priority_queue<TNode, std::vector<TNode>, decltype(worse)> kept(worse, std::move(room));
    seen.Clear();
    const bool last = level + 1 == panels;
    auto offer = [&](TNode child) {
      ++FWork;
      const int64_t inSheet = child.X0 * FCapB[child.Dir] + child.BW * child.Y0 + child.SW * child.SL;
      const int64_t consumed = static_cast<int64_t>(child.Sheets - 1) * sheetArea + inSheet;
      const int64_t free = sheetArea - inSheet;
      const int64_t rest = FTotal - child.Placed;
      const int64_t more = rest > free ? (rest - free + sheetArea - 1) / sheetArea : 0;
      if (static_cast<size_t>(child.Sheets + more) >= FOptions.Than)
        return;
      if (last) {
        if (bestLast < 0 || child.Sheets < bestSheets) {
          bestSheets = child.Sheets;
          FLevels.resize(panels + 1);
          FLevels[panels].assign(1, child);
          bestLast = 0;
        }
        return;
      }
      double waste = static_cast<double>(consumed - child.Placed) /
                     static_cast<double>(std::max<int64_t>(consumed, 1));
      // Judged by the waste alone, or by the waste (a little of it at least) over the
      // panels' mean area, which puts large panels first while little is wasted.
      if (guide == 0)
        child.Guide = waste - 1e-12 * static_cast<double>(child.Placed);
      else {
        if (waste < 0.02)
          waste = 0.01 + waste / 2;
        child.Guide = waste * static_cast<double>(level + 1) /
                      static_cast<double>(std::max<int64_t>(child.Placed, 1));
      }
      if (kept.size() >= keep && !(child.Guide < kept.top().Guide))
        return;
      if (!seen.Insert({child.Hash, child.X0, child.BW, child.Y0, child.SL, child.SW, child.CA,
                        child.CB, child.Sheets, child.Dir}))
        return;
      kept.push(child);
      if (kept.size() > keep)
        kept.pop();
    };
    // The demand of each node is rebuilt from its path; levels are shallow enough.
    std::vector<int32_t> left(kinds);
    for (size_t n = 0; n < nodes.size(); ++n) {
      const TNode &node = nodes[n];
      std::copy(demand.begin(), demand.end(), left.begin());
      for (int lv = static_cast<int>(level), at = static_cast<int>(n); lv > 0;
           at = FLevels[lv][at].Parent, --lv)
        --left[FLevels[lv][at].Kind];
      FWork += static_cast<int64_t>(level);
      bool placedAny = false;
      if (node.Sheets > 0) {
        const int d = node.Dir;
        const int64_t capA = FCapA[d], capB = FCapB[d];
        // A panel that fits the open segment as it is leaves no new segment to begin, and
        // one that fits the open band as wide as it is no new band (with Dominance).
        bool segmentFits = false, bandFits = false;
        for (const uint8_t step : {Behind, SameSegment, NewSegment, NewBand}) {
          if ((step == Behind && (FOptions.Strips || !FOptions.FourthStage)) ||
              (FOptions.Dominance &&
               ((step == NewSegment && segmentFits) || (step == NewBand && bandFits))))
            continue;
          for (size_t k = 0; k < kinds; ++k) {
            if (left[k] == 0)
              continue;
            for (const TOrient &o : FByKind[d][k]) {
              // Whether it fits, before the node is copied: most placements do not.
              if (step == Behind
                      ? o.A != node.CA || node.Y0 + std::max(node.SL, node.CB + o.B) > capB
                  : step == SameSegment
                      ? node.SW + o.A > capA - node.X0 ||
                            (FOptions.Strips ? o.B != node.SL
                                             : node.Y0 + std::max(node.SL, o.B) > capB)
                  : step == NewSegment
                      ? node.Y0 + node.SL + o.B > capB || node.X0 + std::max(node.BW, o.A) > capA
                      : node.X0 + node.BW + o.A > capA || o.B > capB)
                continue;
              TNode c = node;
              c.Parent = static_cast<int32_t>(n);
              c.Kind = static_cast<int32_t>(k);
              c.Turned = o.Turned;
              c.Placed += FKinds[k].Area;
              c.Hash -= FRandom[k];
              c.Step = step;
              if (step == Behind) {
                // Behind the last panel, in its column, when as wide.
                c.CB += o.B;
                c.SL = std::max(node.SL, c.CB);
                segmentFits |= c.SL == node.SL;
              } else if (step == SameSegment) {
                // Beside the last panel of the open segment.
                c.SW += o.A;
                c.SL = std::max(node.SL, o.B);
                c.BW = std::max(node.BW, c.SW);
                c.CA = o.A;
                c.CB = o.B;
                segmentFits |= c.SL == node.SL && c.BW == node.BW;
              } else if (step == NewSegment) {
                c.Y0 += node.SL;
                c.SL = o.B;
                c.SW = o.A;
                c.BW = std::max(node.BW, o.A);
                c.CA = o.A;
                c.CB = o.B;
              } else {
                c.X0 += node.BW;
                c.BW = o.A;
                c.Y0 = 0;
                c.SL = o.B;
                c.SW = o.A;
                c.CA = o.A;
                c.CB = o.B;
              }
              bandFits |= step != NewBand && c.BW == node.BW;
              placedAny = true;
              offer(c);
            }
          }
        }
      }
      // A new sheet only when nothing left fits the one in hand.
      if (!placedAny)
        for (const int d : FDirs)
          for (size_t k = 0; k < kinds; ++k) {
            if (left[k] == 0)
              continue;
            for (const TOrient &o : FByKind[d][k]) {
              TNode c = node;
              c.Parent = static_cast<int32_t>(n);
              c.Kind = static_cast<int32_t>(k);
              c.Turned = o.Turned;
              c.Step = NewSheet;
              c.Dir = static_cast<uint8_t>(d);
              c.Sheets = node.Sheets + 1;
              c.X0 = 0;
              c.BW = o.A;
              c.Y0 = 0;
              c.SL = o.B;
              c.SW = o.A;
              c.CA = o.A;
              c.CB = o.B;
              c.Placed += FKinds[k].Area;
              c.Hash -= FRandom[k];
              offer(c);
            }
          }
    }
    if (last || kept.empty())
      break;
    std::vector<TNode> next;
    next.reserve(kept.size());
    while (!kept.empty()) {
      next.push_back(kept.top());
      kept.pop();
    }
    std::reverse(next.begin(), next.end()); // best first
    if (next.size() > width)
      next.resize(width);
    FLevels.push_back(std::move(next));
    if (FWork >= FOptions.Work)
      return -1;
  }
  if (bestLast < 0)
    return -1;
  return bestSheets;
}

std::vector<TSheetPlan> TBeam::Build(int sheets) const {
  const size_t panels = FProblem.Items.size();
  std::vector<const TNode *> path(panels);
  const TNode *node = &FLevels[panels][0];
  for (size_t lv = panels; lv > 0; --lv) {
    path[lv - 1] = node;
    if (lv > 1)
      node = &FLevels[lv - 1][static_cast<size_t>(node->Parent)];
  }
  std::vector<size_t> nextItem(FKinds.size(), 0);
  std::vector<TSheetPlan> plan;
  TSheetProblem sub = FProblem;
  TStagedSheet staged;
  auto finish = [&]() -> bool {
    if (staged.Bands.empty())
      return true;
    // The widest segment first: it sets the band's width.
    for (TStagedBand &band : staged.Bands) {
      auto widthOf = [&](const TStagedSegment &segment) {
        double w = 0;
        for (const TStagedPanel &p : segment.Panels) {
          if (p.Behind)
            continue;
          const TPanelItem &item = sub.Items[p.Item];
          const double x = p.Turned ? item.Length : item.Width;
          const double y = p.Turned ? item.Width : item.Length;
          w += (staged.BandsAcross ? y : x) + FProblem.Kerf;
        }
        return w;
      };
      std::stable_sort(band.Segments.begin(), band.Segments.end(),
                       [&](const TStagedSegment &a, const TStagedSegment &b) {
                         return widthOf(a) > widthOf(b) + Eps;
                       });
    }
    std::optional<TSheetPlan> sheet = StagedSheetPlan(sub, staged);
    if (!sheet)
      return false;
    plan.push_back(std::move(*sheet));
    return true;
  };
  for (const TNode *step : path) {
    if (step->Step == NewSheet) {
      if (!finish())
        return {};
      staged = TStagedSheet{};
      staged.BandsAcross = step->Dir == 1;
      sub.Items.clear();
    }
    const TKind &kind = FKinds[step->Kind];
    sub.Items.push_back(FProblem.Items[kind.Items[nextItem[step->Kind]++]]);
    const TStagedPanel panel{static_cast<int>(sub.Items.size()) - 1, step->Turned != 0,
                             step->Step == Behind};
    if (step->Step == NewSheet || step->Step == NewBand)
      staged.Bands.push_back({{{{panel}}}});
    else if (step->Step == NewSegment)
      staged.Bands.back().Segments.push_back({{panel}});
    else
      staged.Bands.back().Segments.back().Panels.push_back(panel);
  }
  if (!finish())
    return {};
  if (static_cast<int>(plan.size()) != sheets)
    return {};
  return plan;
}

// Every part inside the trimmed sheet and a kerf from every other: the grid's rounding
// is never to put a part off the sheet.
bool Sound(const TSheetProblem &problem, const std::vector<TSheetPlan> &plan) {
  size_t cuts = 0;
  for (const TSheetPlan &sheet : plan) {
    cuts += sheet.Cuts.size();
    for (size_t a = 0; a < sheet.Cuts.size(); ++a) {
      const TSheetRect &r = sheet.Cuts[a].Place;
      if (r.X < problem.Trim - Eps || r.Y < problem.Trim - Eps ||
          r.X + r.Width > problem.SheetWidth - problem.Trim + Eps ||
          r.Y + r.Length > problem.SheetLength - problem.Trim + Eps)
        return false;
      for (size_t b = a + 1; b < sheet.Cuts.size(); ++b) {
        const TSheetRect &s = sheet.Cuts[b].Place;
        const double gapX = std::max(s.X - (r.X + r.Width), r.X - (s.X + s.Width));
        const double gapY = std::max(s.Y - (r.Y + r.Length), r.Y - (s.Y + s.Length));
        if (std::max(gapX, gapY) < problem.Kerf - Eps)
          return false;
      }
    }
  }
  return cuts == problem.Items.size();
}

std::vector<TSheetPlan> TBeam::Plan(const TPlanControl &control) {
  if (FProblem.Items.empty() || !Setup())
    return {};
  std::vector<TSheetPlan> best;
  // A search takes about as much work as the one before at its width, four times as much
  // at the next: one that cannot end within the work left is not begun.
  int64_t last = 0;
  // Every level's partial plans are kept for the plan's way back: their count is bounded.
  const size_t widest =
      std::min(FOptions.MaxWidth, std::max<size_t>(1, MaxNodesKept / FProblem.Items.size()));
  for (size_t width = std::min(FOptions.FirstWidth, widest); width <= widest; width *= 4) {
    for (const int guide : {0, 1}) {
      const int64_t expected = guide == 0 ? 4 * last : last;
      if (control.Stopped() || FWork + expected > FOptions.Work ||
          (!best.empty() && static_cast<long long>(best.size()) <= FOptions.Bound))
        return control.Stopped() ? std::vector<TSheetPlan>{} : best;
      control.Report(static_cast<double>(FWork) / static_cast<double>(FOptions.Work));
      const int64_t before = FWork;
      const int sheets = Search(width, guide, control);
      last = FWork - before;
      if (sheets <= 0)
        continue;
      std::vector<TSheetPlan> plan = Build(sheets);
      if (plan.empty() || !Sound(FProblem, plan) || plan.size() >= FOptions.Than)
        continue;
      FOptions.Than = plan.size();
      best = std::move(plan);
    }
  }
  if (control.Stopped())
    return {};
  return best;
}

} // namespace

std::vector<TSheetPlan> PlanSheetsByBeam(const TSheetProblem &problem, const TBeamOptions &options,
                                         const TPlanControl &control) {
  TBeam beam(problem, options);
  return beam.Plan(control);
}

#include "packing/USheetColumns.h"

#include "packing/ULengthKnapsack.h"
#include "packing/UStagedFill.h"

#include <ClpSimplex.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <tuple>

namespace {

constexpr double Eps = CutPlanTolerance;
// A pattern gains when its value at the prices passes one sheet by this much.
constexpr double Gain = 1e-6;
// Strip widths priced at most, of the widths where a segment's best filling grows.
constexpr size_t MaxStripWidths = 40;
// The rules of fixing patterns, each a dive of its own.
constexpr int DiveRules = 3;
// The branch and bound over the patterns found stops after this many nodes.
constexpr int PoolNodes = 100;
// The strips tried first across a sheet filled on its own.
constexpr size_t SequentialPilots = 8;
// Strips: the fillings of one segment length chosen for a strip at most.
constexpr int ChainSteps = 6;
// Rounds of filling sheet after sheet with corrected values, and the least part of a sheet
// a pattern of theirs fills to join the pool.
constexpr int SequentialRounds = 12;
constexpr double PoolFill = 0.9;
// The most panels those rounds are run for: a round prices every sheet of the job, and on
// jobs of many hundreds of panels the rounds took minutes.
constexpr size_t SequentialPanels = 300;
// The work counted for solving a linear program, besides the knapsacks' cells: so much,
// and so much more for each of its rows (in a dive) or columns (in the branch and bound).
constexpr int64_t SolveWork = 1000000;
constexpr int64_t ColumnSolveWork = 20000;
constexpr int64_t RowSolveWork = 20000;

// Panels alike: their size and freedom to turn. Copies are interchangeable.
struct TKind {
  double W, L;
  bool MayTurn;
  std::vector<int> Items;
};

// A kind as it may lie in a strip: P across the strip (panels side by side in a segment
// add up along it), Q along the strip; grown by a kerf, on the grid.
struct TOrient {
  int Kind;
  bool Turned;
  int64_t P, Q;
};

struct TSegmentPattern {
  std::vector<int> Orients;
};

struct TStripPattern {
  std::vector<TSegmentPattern> Segments;
};

// A strip's best filling for one width: its panels kept within the demand, and how
// often it may be repeated before its panels run out.
struct TStripBest {
  int64_t Width;
  TStripPattern Pattern;
  std::vector<int64_t> Counts;
  double Value;
  int64_t Repeat;
};

struct TPattern {
  int Direction = 0; // 0: strips along the sheet; 1: across it
  std::vector<TStripPattern> Strips;
  std::vector<int64_t> Counts; // per kind

  bool Empty() const {
    return std::all_of(Counts.begin(), Counts.end(), [](int64_t n) { return n == 0; });
  }
};

// One 0/1 knapsack item of a bounded knapsack split in powers of two.
struct TChunk {
  int What; // an index of the caller's
  int64_t Copies;
  int64_t Weight;
  double Value;
};

// The bounded knapsack over chunks, capacity cap: best[c] for every c, and which chunks
// are taken, for the filling of any capacity.
struct TKnapsackTable {
  std::vector<double> Best;
  std::vector<uint8_t> Keep;
  std::vector<TChunk> Chunks;
  int64_t Cap = 0;

  void Solve(std::vector<TChunk> chunks, int64_t cap, int64_t &work) {
    Chunks = std::move(chunks);
    Cap = cap;
    const size_t width = static_cast<size_t>(cap) + 1;
    Best.assign(width, 0.0);
    Keep.assign(Chunks.size() * width, 0);
    for (size_t k = 0; k < Chunks.size(); ++k) {
      const TChunk &chunk = Chunks[k];
      uint8_t *keep = Keep.data() + k * width;
      for (int64_t c = cap; c >= chunk.Weight; --c) {
        const double with = Best[c - chunk.Weight] + chunk.Value;
        if (with > Best[c] + 1e-12) {
          Best[c] = with;
          keep[c] = 1;
        }
      }
    }
    work += static_cast<int64_t>(Chunks.size() * width) + static_cast<int64_t>(width);
  }

  // The chunks of the best filling of capacity c, as (what, copies).
  std::vector<std::pair<int, int64_t>> Taken(int64_t c) const {
    std::vector<std::pair<int, int64_t>> taken;
    const size_t width = static_cast<size_t>(Cap) + 1;
    for (size_t k = Chunks.size(); k-- > 0;)
      if (c >= 0 && Keep[k * width + static_cast<size_t>(c)]) {
        taken.push_back({Chunks[k].What, Chunks[k].Copies});
        c -= Chunks[k].Weight;
      }
    return taken;
  }
};

void AddChunks(std::vector<TChunk> &chunks, int what, int64_t bound, int64_t weight, double value) {
  for (int64_t m = 1; bound > 0; m *= 2) {
    const int64_t copies = std::min(m, bound);
    chunks.push_back({what, copies, copies * weight, static_cast<double>(copies) * value});
    bound -= copies;
  }
}

class TColumnPlanner {
public:
  TColumnPlanner(const TSheetProblem &problem, const TColumnOptions &options)
      : FProblem(problem), FOptions(options) {}

  std::vector<TSheetPlan> Plan(const TPlanControl &control);

private:
  bool Setup();
  bool Price(int direction, const std::vector<double> &values, const std::vector<int64_t> &demand,
             TPattern &pattern, double &value, size_t pilots = 0);
  std::vector<TStripBest> BestStrips(int direction, const std::vector<double> &values,
                                     const std::vector<int64_t> &demand, int64_t room);
  TPattern Capped(const TPattern &pattern, const std::vector<int64_t> &demand) const;
  std::optional<TSheetPlan> Realize(const TPattern &pattern, std::vector<size_t> &nextItem) const;
  std::vector<TSheetPlan> PoolPlan(std::vector<int64_t> demand);
  std::vector<TSheetPlan> Sequential(const std::vector<int64_t> &demand);
  std::vector<TSheetPlan> Dive(int rule, std::vector<int64_t> demand, const TPlanControl &control);
  // The part of a sheet's area a pattern cuts into panels still wanted.
  double Fill(const TPattern &pattern, const std::vector<int64_t> &demand) const {
    double area = 0;
    for (size_t k = 0; k < FKinds.size(); ++k)
      area +=
          FKinds[k].W * FKinds[k].L * static_cast<double>(std::min(pattern.Counts[k], demand[k]));
    return area / FSheetArea;
  }
  void Add(TPattern pattern) {
    if (FKnown.insert(pattern.Counts).second)
      FPool.push_back(std::move(pattern));
  }

  const TSheetProblem &FProblem;
  TColumnOptions FOptions;
  std::vector<TKind> FKinds;
  std::vector<TOrient> FOrients[2];
  int64_t FCap1[2] = {0, 0}, FCap2[2] = {0, 0};
  std::vector<int> FDirections;
  std::vector<TPattern> FPool;
  std::set<std::vector<int64_t>> FKnown;
  int64_t FWork = 0;
  double FSheetArea = 1;
};

bool TColumnPlanner::Setup() {
  const double usableW = FProblem.SheetWidth - 2 * FProblem.Trim;
  const double usableL = FProblem.SheetLength - 2 * FProblem.Trim;
  const double kerf = FProblem.Kerf;
  bool exact = false;
  const double scale =
      SheetGridScale(FProblem, {1, 2, 4, 8, 10, 16, 32, 64, 100}, 6000, 3000, exact);
  // A segment of the table saw's strips holds panels of one length: on a rounded grid two
  // lengths may look alike.
  if (FOptions.Strips && !exact)
    return false;
  auto up = [&](double v) { return static_cast<int64_t>(std::ceil(v * scale - 1e-6)); };
  auto down = [&](double v) { return static_cast<int64_t>(std::floor(v * scale + 1e-6)); };
  const int64_t capX = down(usableW + kerf), capY = down(usableL + kerf);
  FCap1[0] = capX;
  FCap2[0] = capY;
  FCap1[1] = capY;
  FCap2[1] = capX;
  FSheetArea = usableW * usableL;
  FDirections = FOptions.Strips ? std::vector<int>{0} : std::vector<int>{0, 1};
  for (std::vector<int> &items : IdenticalPanels(FProblem)) {
    const TPanelItem &first = FProblem.Items[static_cast<size_t>(items.front())];
    FKinds.push_back({first.Width, first.Length, first.MayTurn, std::move(items)});
  }
  for (size_t k = 0; k < FKinds.size(); ++k) {
    const TKind &kind = FKinds[k];
    bool any = false;
    for (const bool turned : {false, true}) {
      if (turned && (!kind.MayTurn || std::abs(kind.W - kind.L) <= Eps))
        continue;
      const double x = turned ? kind.L : kind.W, y = turned ? kind.W : kind.L;
      if (x > usableW + Eps || y > usableL + Eps)
        continue;
      const int64_t px = up(x + kerf), py = up(y + kerf);
      if (px > capX || py > capY)
        continue;
      FOrients[0].push_back({static_cast<int>(k), turned, px, py});
      FOrients[1].push_back({static_cast<int>(k), turned, py, px});
      any = true;
    }
    if (!any)
      return false;
  }
  return true;
}

// The pattern of the most value at the prices among those of one direction: each segment's
// best filling for every width, each strip's best segments for the strip widths where a
// filling grows, the sheet's best strips. Copies are bounded by the demand within a
// segment and by each segment's and strip's own panels across them.
std::vector<TStripBest> TColumnPlanner::BestStrips(int direction, const std::vector<double> &values,
                                                   const std::vector<int64_t> &demand,
                                                   int64_t room) {
  const std::vector<TOrient> &orients = FOrients[direction];
  const int64_t cap1 = room, cap2 = FCap2[direction];
  std::vector<int> useful;
  for (size_t o = 0; o < orients.size(); ++o)
    if (values[orients[o].Kind] > 1e-9 && demand[orients[o].Kind] > 0)
      useful.push_back(static_cast<int>(o));
  if (useful.empty())
    return {};
  std::vector<int64_t> heights;
  for (const int o : useful)
    heights.push_back(orients[o].Q);
  std::sort(heights.begin(), heights.end());
  heights.erase(std::unique(heights.begin(), heights.end()), heights.end());
  // Segments: panels side by side, each no longer than the segment (strips: exactly it).
  std::vector<TKnapsackTable> segments(heights.size());
  for (size_t h = 0; h < heights.size(); ++h) {
    std::vector<TChunk> chunks;
    for (const int o : useful) {
      const TOrient &orient = orients[o];
      if (FOptions.Strips ? orient.Q != heights[h] : orient.Q > heights[h])
        continue;
      AddChunks(chunks, o, std::min(demand[orient.Kind], cap1 / orient.P), orient.P,
                values[orient.Kind]);
    }
    segments[h].Solve(std::move(chunks), cap1, FWork);
  }
  // The strip widths: where some segment's best filling grows.
  std::vector<int64_t> widths;
  for (int64_t c = 1; c <= cap1; ++c)
    for (const TKnapsackTable &segment : segments)
      if (segment.Best[c] > segment.Best[c - 1] + 1e-12) {
        widths.push_back(c);
        break;
      }
  if (widths.size() > MaxStripWidths) {
    std::set<int64_t> single;
    for (const int o : useful)
      single.insert(orients[o].P);
    std::vector<int64_t> kept, rest;
    for (const int64_t w : widths)
      (single.count(w) ? kept : rest).push_back(w);
    const size_t room = MaxStripWidths > kept.size() ? MaxStripWidths - kept.size() : 0;
    for (size_t i = 0; i < room && !rest.empty(); ++i)
      kept.push_back(rest[(i * rest.size()) / room]);
    std::sort(kept.begin(), kept.end());
    kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
    widths = std::move(kept);
  }
  auto countsOf = [&](const std::vector<int> &list, std::vector<int64_t> &counts) {
    for (const int o : list)
      ++counts[orients[o].Kind];
  };
  // Strips: for each width, segments one after another.
  // The panels each segment may hold, best worth per width first, for a second filling.
  std::vector<std::vector<int>> byWorth(heights.size());
  for (size_t h = 0; h < heights.size(); ++h) {
    for (const int o : useful)
      if (FOptions.Strips ? orients[o].Q == heights[h] : orients[o].Q <= heights[h])
        byWorth[h].push_back(o);
    std::stable_sort(byWorth[h].begin(), byWorth[h].end(), [&](int a, int b) {
      return values[orients[a].Kind] / static_cast<double>(orients[a].P) >
             values[orients[b].Kind] / static_cast<double>(orients[b].P) + 1e-12;
    });
  }
  auto repeatOf = [&](const std::vector<int64_t> &counts, int64_t most) {
    for (size_t k = 0; k < counts.size(); ++k)
      if (counts[k] > 0)
        most = std::min(most, (demand[k] + counts[k] - 1) / counts[k]);
    return std::max<int64_t>(most, 1);
  };
  std::vector<TStripBest> strips;
  std::vector<int64_t> chainLeft(FKinds.size(), 0), chainCount(FKinds.size(), 0);
  for (const int64_t width : widths) {
    // Each height's best filling, and a second one of the panels the first leaves.
    std::vector<std::vector<int>> segmentOrients;
    std::vector<TChunk> chunks;
    for (size_t h = 0; h < heights.size(); ++h) {
      if (segments[h].Best[width] <= 1e-12)
        continue;
      std::vector<int> first;
      for (const auto &[o, copies] : segments[h].Taken(width))
        for (int64_t n = 0; n < copies; ++n)
          first.push_back(o);
      if (FOptions.Strips) {
        // A segment holds panels of its length only, so the segments of one length are
        // chosen here: the best filling as often as its panels last, then the best of the
        // panels it leaves, and so on. Only this length's kinds are counted.
        for (const int o : byWorth[h])
          chainLeft[orients[o].Kind] = demand[orients[o].Kind];
        int64_t slots = cap2 / heights[h];
        std::vector<int> filling = std::move(first);
        for (int step = 0; step < ChainSteps && slots > 0 && !filling.empty(); ++step) {
          for (const int o : filling)
            ++chainCount[orients[o].Kind];
          int64_t repeat = slots;
          double worth = 0;
          for (const int o : filling) {
            const int k = orients[o].Kind;
            repeat = std::min(repeat, chainLeft[k] / chainCount[k]);
            worth += values[k];
          }
          repeat = std::max<int64_t>(repeat, 1);
          AddChunks(chunks, static_cast<int>(segmentOrients.size()), repeat, heights[h], worth);
          for (const int o : filling) {
            const int k = orients[o].Kind;
            chainLeft[k] = std::max<int64_t>(0, chainLeft[k] - chainCount[k] * repeat);
            chainCount[k] = 0;
          }
          FWork += static_cast<int64_t>(filling.size() + byWorth[h].size());
          segmentOrients.push_back(std::move(filling));
          slots -= repeat;
          std::vector<TChunk> own;
          for (const int o : byWorth[h])
            if (chainLeft[orients[o].Kind] > 0)
              AddChunks(own, o, std::min(chainLeft[orients[o].Kind], width / orients[o].P),
                        orients[o].P, values[orients[o].Kind]);
          filling.clear();
          if (own.empty())
            break;
          TKnapsackTable next;
          next.Solve(std::move(own), width, FWork);
          for (const auto &[o, copies] : next.Taken(width))
            for (int64_t n = 0; n < copies; ++n)
              filling.push_back(o);
        }
        continue;
      }
      std::vector<int64_t> counts(FKinds.size(), 0);
      countsOf(first, counts);
      const int64_t repeat = repeatOf(counts, cap2 / heights[h]);
      std::vector<int64_t> left = demand;
      for (size_t k = 0; k < counts.size(); ++k)
        left[k] = std::max<int64_t>(0, left[k] - counts[k] * repeat);
      std::vector<int> second;
      int64_t room = width;
      double worth = 0;
      for (const int o : byWorth[h]) {
        const TOrient &orient = orients[o];
        while (left[orient.Kind] > 0 && orient.P <= room) {
          second.push_back(o);
          --left[orient.Kind];
          room -= orient.P;
          worth += values[orient.Kind];
        }
      }
      AddChunks(chunks, static_cast<int>(segmentOrients.size()), repeat, heights[h],
                segments[h].Best[width]);
      segmentOrients.push_back(std::move(first));
      if (worth > 1e-12) {
        std::vector<int64_t> secondCounts(FKinds.size(), 0);
        countsOf(second, secondCounts);
        AddChunks(chunks, static_cast<int>(segmentOrients.size()),
                  repeatOf(secondCounts, cap2 / heights[h]), heights[h], worth);
        segmentOrients.push_back(std::move(second));
      }
      FWork += static_cast<int64_t>(byWorth[h].size());
    }
    TKnapsackTable strip;
    strip.Solve(std::move(chunks), cap2, FWork);
    TStripBest best{width, {}, std::vector<int64_t>(FKinds.size(), 0), 0, 1};
    for (const auto &[h, copies] : strip.Taken(cap2))
      for (int64_t n = 0; n < copies; ++n) {
        best.Pattern.Segments.push_back({segmentOrients[h]});
        countsOf(segmentOrients[h], best.Counts);
      }
    for (size_t k = 0; k < FKinds.size(); ++k)
      best.Value += values[k] * static_cast<double>(std::min(best.Counts[k], demand[k]));
    best.Repeat = repeatOf(best.Counts, cap1 / width);
    if (best.Value > 1e-12)
      strips.push_back(std::move(best));
  }
  return strips;
}

// Strips are chosen by a knapsack across the sheet; those whose panels are still wanted
// are kept, the demand taken down by them, and the rest of the sheet chosen again.
bool TColumnPlanner::Price(int direction, const std::vector<double> &values,
                           const std::vector<int64_t> &demand, TPattern &pattern, double &value,
                           size_t pilots) {
  const auto complete = [&](const TStripBest *lead) {
    std::vector<int64_t> left = demand;
    int64_t room = FCap1[direction];
    TPattern found;
    found.Direction = direction;
    if (lead) {
      found.Strips.push_back(lead->Pattern);
      for (size_t k = 0; k < left.size(); ++k)
        left[k] = std::max<int64_t>(0, left[k] - lead->Counts[k]);
      room -= lead->Width;
    }
    while (room > 0) {
      const std::vector<TStripBest> strips = BestStrips(direction, values, left, room);
      std::vector<TChunk> chunks;
      for (size_t s = 0; s < strips.size(); ++s)
        AddChunks(chunks, static_cast<int>(s), strips[s].Repeat, strips[s].Width, strips[s].Value);
      TKnapsackTable sheet;
      sheet.Solve(std::move(chunks), room, FWork);
      std::vector<int> taken;
      for (const auto &[s, copies] : sheet.Taken(room))
        for (int64_t n = 0; n < copies; ++n)
          taken.push_back(s);
      if (taken.empty())
        break;
      std::stable_sort(taken.begin(), taken.end(), [&](int a, int b) {
        return strips[a].Value / static_cast<double>(strips[a].Width) >
               strips[b].Value / static_cast<double>(strips[b].Width) + 1e-12;
      });
      bool first = true;
      for (const int s : taken) {
        double worth = 0;
        for (size_t k = 0; k < left.size(); ++k)
          worth += values[k] * static_cast<double>(std::min(strips[s].Counts[k], left[k]));
        // A strip that lost much of its worth to the ones before is chosen again.
        if (!first && worth < 0.95 * strips[s].Value)
          break;
        first = false;
        found.Strips.push_back(strips[s].Pattern);
        for (size_t k = 0; k < left.size(); ++k)
          left[k] = std::max<int64_t>(0, left[k] - strips[s].Counts[k]);
        room -= strips[s].Width;
      }
    }
    TPattern capped = Capped(found, demand);
    double worth = 0;
    for (size_t k = 0; k < FKinds.size(); ++k)
      worth += values[k] * static_cast<double>(capped.Counts[k]);
    return std::make_pair(std::move(capped), worth);
  };
  std::tie(pattern, value) = complete(nullptr);
  // The knapsack across the sheet counts strips of other widths as if they took none of
  // each other's panels, and so may start with a strip that spoils the rest: a few of
  // the most valuable strips are tried first as well.
  if (pilots > 0) {
    std::vector<TStripBest> strips = BestStrips(direction, values, demand, FCap1[direction]);
    std::stable_sort(strips.begin(), strips.end(), [](const TStripBest &a, const TStripBest &b) {
      return a.Value > b.Value + 1e-12;
    });
    for (size_t s = 0; s < std::min(pilots, strips.size()); ++s) {
      auto [other, worth] = complete(&strips[s]);
      if (worth > value + 1e-9) {
        pattern = std::move(other);
        value = worth;
      }
    }
  }
  return !pattern.Empty();
}

// The pattern with the panels beyond the demand left out.
TPattern TColumnPlanner::Capped(const TPattern &pattern, const std::vector<int64_t> &demand) const {
  const std::vector<TOrient> &orients = FOrients[pattern.Direction];
  TPattern capped;
  capped.Direction = pattern.Direction;
  capped.Counts.assign(FKinds.size(), 0);
  for (const TStripPattern &strip : pattern.Strips) {
    TStripPattern keptStrip;
    for (const TSegmentPattern &segment : strip.Segments) {
      TSegmentPattern keptSegment;
      for (const int o : segment.Orients) {
        const int kind = orients[o].Kind;
        if (capped.Counts[kind] < demand[kind]) {
          ++capped.Counts[kind];
          keptSegment.Orients.push_back(o);
        }
      }
      if (!keptSegment.Orients.empty())
        keptStrip.Segments.push_back(std::move(keptSegment));
    }
    if (!keptStrip.Segments.empty())
      capped.Strips.push_back(std::move(keptStrip));
  }
  return capped;
}

// The pattern as a sheet, cut from the next panels of each kind.
std::optional<TSheetPlan> TColumnPlanner::Realize(const TPattern &pattern,
                                                  std::vector<size_t> &nextItem) const {
  const std::vector<TOrient> &orients = FOrients[pattern.Direction];
  TSheetProblem sub = FProblem;
  sub.Items.clear();
  TStagedSheet staged;
  staged.BandsAcross = pattern.Direction == 1;
  for (const TStripPattern &strip : pattern.Strips) {
    TStagedBand band;
    std::vector<std::pair<double, size_t>> widths; // each segment's width, to put the widest first
    for (const TSegmentPattern &segment : strip.Segments) {
      TStagedSegment cut;
      double width = -FProblem.Kerf;
      for (const int o : segment.Orients) {
        const TOrient &orient = orients[o];
        const TKind &kind = FKinds[orient.Kind];
        sub.Items.push_back(FProblem.Items[kind.Items[nextItem[orient.Kind]++]]);
        cut.Panels.push_back({static_cast<int>(sub.Items.size()) - 1, orient.Turned});
        const double x = orient.Turned ? kind.L : kind.W, y = orient.Turned ? kind.W : kind.L;
        width += (staged.BandsAcross ? y : x) + FProblem.Kerf;
      }
      widths.push_back({width, band.Segments.size()});
      band.Segments.push_back(std::move(cut));
    }
    std::stable_sort(widths.begin(), widths.end(),
                     [](const auto &a, const auto &b) { return a.first > b.first + Eps; });
    TStagedBand ordered;
    for (const auto &[width, s] : widths)
      ordered.Segments.push_back(std::move(band.Segments[s]));
    staged.Bands.push_back(std::move(ordered));
  }
  return StagedSheetPlan(sub, staged);
}

std::vector<TSheetPlan> TColumnPlanner::Plan(const TPlanControl &control) {
  if (FProblem.Items.empty() || !Setup())
    return {};
  std::vector<int64_t> demand(FKinds.size());
  for (size_t k = 0; k < FKinds.size(); ++k)
    demand[k] = static_cast<int64_t>(FKinds[k].Items.size());
  // A first pattern for every kind: as many of it as a sheet holds.
  for (size_t k = 0; k < FKinds.size(); ++k) {
    std::vector<double> only(FKinds.size(), 0);
    only[k] = 1;
    for (const int direction : FDirections) {
      TPattern pattern;
      double value = 0;
      if (Price(direction, only, demand, pattern, value))
        Add(std::move(pattern));
    }
  }
  // Dives by each rule of fixing patterns, the later ones with the patterns the earlier
  // found, while the plan is above the bound and work is left.
  // After each, the integer program over all the patterns found so far.
  std::vector<TSheetPlan> best;
  auto keep = [&](std::vector<TSheetPlan> plan) {
    if (!plan.empty() && plan.size() < FOptions.Than) {
      FOptions.Than = plan.size();
      best = std::move(plan);
    }
    return static_cast<long long>(best.size()) <= FOptions.Bound && !best.empty();
  };
  if (FOptions.Strips && FProblem.Items.size() <= SequentialPanels) {
    // Its work is its own: the dives that follow are other plans and keep theirs.
    const int64_t start = FWork;
    const bool done = keep(Sequential(demand));
    FWork = start;
    if (done)
      return best;
  }
  for (int rule = 0; rule < DiveRules; ++rule) {
    if (control.Stopped() || (rule > 0 && FWork >= FOptions.Work))
      break;
    if (keep(Dive(rule, demand,
                  control.Part(static_cast<double>(rule) / DiveRules,
                               static_cast<double>(rule + 1) / DiveRules))))
      break;
    if (keep(PoolPlan(demand)))
      break;
  }
  if (control.Stopped())
    return {};
  return best;
}

// Sheet after sheet, each the pattern of most value for the panels left, the value of a
// panel its area weighed by how ill its sheets were filled the rounds before: panels that
// end up on the last, ill-filled sheets go in earlier the next time. Every pattern joins
// the pool. The plan of fewest sheets, or nothing when none has fewer than FOptions.Than.
std::vector<TSheetPlan> TColumnPlanner::Sequential(const std::vector<int64_t> &demand) {
  std::vector<double> weight(FKinds.size(), 1);
  std::vector<TSheetPlan> best;
  for (int round = 0; round < SequentialRounds && FWork < FOptions.Work; ++round) {
    std::vector<double> values(FKinds.size());
    for (size_t k = 0; k < FKinds.size(); ++k)
      values[k] = FKinds[k].W * FKinds[k].L / FSheetArea * weight[k];
    std::vector<int64_t> left = demand;
    std::vector<size_t> nextItem(FKinds.size(), 0);
    std::vector<TSheetPlan> plan;
    std::vector<std::pair<TPattern, double>> sheets; // each pattern and its fill
    bool whole = true;
    while (std::any_of(left.begin(), left.end(), [](int64_t n) { return n > 0; })) {
      TPattern pattern;
      double value = 0;
      std::optional<TSheetPlan> sheet;
      if (plan.size() + 1 >= std::min(FOptions.Than, best.empty() ? FOptions.Than : best.size()) ||
          !Price(0, values, left, pattern, value, SequentialPilots) ||
          !(sheet = Realize(pattern, nextItem))) {
        whole = false;
        break;
      }
      const double fill = Fill(pattern, left);
      for (size_t k = 0; k < FKinds.size(); ++k)
        left[k] -= pattern.Counts[k];
      plan.push_back(std::move(*sheet));
      // Only well filled patterns join the pool: every column slows the dives' programs.
      if (fill >= PoolFill)
        Add(pattern);
      sheets.push_back({std::move(pattern), fill});
    }
    // Only the last sheet may be ill filled without cost: the weights follow the others.
    for (const auto &[pattern, fill] : sheets)
      for (size_t k = 0; k < FKinds.size(); ++k)
        if (pattern.Counts[k] > 0)
          weight[k] = 0.7 * weight[k] + 0.3 * std::min(1 / std::max(fill, 0.05), 4.0);
    // Panels no sheet took before the plan was given up: as if on a last sheet of their own.
    if (!whole) {
      double area = 0;
      for (size_t k = 0; k < FKinds.size(); ++k)
        area += FKinds[k].W * FKinds[k].L * static_cast<double>(left[k]);
      const double fill = area / FSheetArea;
      for (size_t k = 0; k < FKinds.size(); ++k)
        if (left[k] > 0)
          weight[k] = 0.7 * weight[k] + 0.3 * std::min(1 / std::max(fill, 0.05), 4.0);
    }
    if (whole && (best.empty() || plan.size() < best.size()))
      best = std::move(plan);
    if (!best.empty() && static_cast<long long>(best.size()) <= FOptions.Bound)
      break;
  }
  return best;
}

// The fewest sheets of the patterns found, by CBC within a fixed number of nodes; nothing
// when it finds no plan of fewer sheets than FOptions.Than.
std::vector<TSheetPlan> TColumnPlanner::PoolPlan(std::vector<int64_t> demand) {
  if (FPool.empty() || FOptions.Than <= 1)
    return {};
  const std::vector<int> wanted(demand.begin(), demand.end());
  std::vector<std::vector<int>> counts;
  for (const TPattern &pattern : FPool)
    counts.emplace_back(pattern.Counts.begin(), pattern.Counts.end());
  std::vector<const std::vector<int> *> columns;
  for (const std::vector<int> &column : counts)
    columns.push_back(&column);
  int64_t nodes = 0;
  const std::optional<std::vector<int>> copies =
      CoverByColumns(wanted, columns, std::vector<double>(FPool.size(), 1.0),
                     static_cast<double>(FOptions.Than), {PoolNodes, 0.5}, &nodes);
  FWork += (SolveWork + ColumnSolveWork * static_cast<int64_t>(FPool.size())) * (1 + nodes);
  if (!copies)
    return {};
  std::vector<TSheetPlan> plan;
  std::vector<size_t> nextItem(FKinds.size(), 0);
  for (size_t p = 0; p < FPool.size(); ++p)
    for (int n = (*copies)[p]; n > 0; --n) {
      const TPattern pattern = Capped(FPool[p], demand);
      if (pattern.Empty())
        break;
      std::optional<TSheetPlan> sheet = Realize(pattern, nextItem);
      if (!sheet)
        return {};
      plan.push_back(std::move(*sheet));
      for (size_t k = 0; k < FKinds.size(); ++k)
        demand[k] -= pattern.Counts[k];
    }
  if (std::any_of(demand.begin(), demand.end(), [](int64_t n) { return n > 0; }))
    return {};
  return plan;
}

// One dive: the program solved, patterns fixed as sheets by the rule, the demand taken
// down, and again. Rule 0 fixes every pattern the program uses whole (else the one it
// uses most); rule 1 one sheet of the pattern used most; rule 2 one sheet of the pattern
// used most among those that fill the most of a sheet.
std::vector<TSheetPlan> TColumnPlanner::Dive(int rule, std::vector<int64_t> demand,
                                             const TPlanControl &control) {
  std::vector<TSheetPlan> plan;
  std::vector<size_t> nextItem(FKinds.size(), 0);
  const size_t panels = FProblem.Items.size();
  size_t left = panels;
  while (left > 0) {
    if (control.Stopped())
      return {};
    control.Report(1 - static_cast<double>(left) / static_cast<double>(panels));
    // The program over the panels still to cut, every pattern cut down to them.
    std::vector<int> rowOf(FKinds.size(), -1);
    int rows = 0;
    for (size_t k = 0; k < FKinds.size(); ++k)
      if (demand[k] > 0)
        rowOf[k] = rows++;
    ClpSimplex lp;
    lp.setLogLevel(0);
    lp.resize(rows, 0);
    for (size_t k = 0; k < FKinds.size(); ++k)
      if (rowOf[k] >= 0) {
        lp.setRowLower(rowOf[k], static_cast<double>(demand[k]));
        lp.setRowUpper(rowOf[k], COIN_DBL_MAX);
      }
    std::vector<size_t> columnOf; // pool index of each column
    auto addColumn = [&](size_t p) {
      std::vector<int> index;
      std::vector<double> elements;
      for (size_t k = 0; k < FKinds.size(); ++k)
        if (rowOf[k] >= 0 && FPool[p].Counts[k] > 0) {
          index.push_back(rowOf[k]);
          elements.push_back(static_cast<double>(std::min(FPool[p].Counts[k], demand[k])));
        }
      if (index.empty())
        return;
      lp.addColumn(static_cast<int>(index.size()), index.data(), elements.data(), 0.0, COIN_DBL_MAX,
                   1.0);
      columnOf.push_back(p);
    };
    for (size_t p = 0; p < FPool.size(); ++p)
      addColumn(p);
    bool converged = false;
    while (true) {
      lp.primal();
      FWork += SolveWork + RowSolveWork * rows;
      if (lp.status() != 0)
        return {};
      if (FWork >= FOptions.Work || control.Stopped())
        break;
      const double *duals = lp.dualRowSolution();
      std::vector<double> values(FKinds.size(), 0);
      for (size_t k = 0; k < FKinds.size(); ++k)
        if (rowOf[k] >= 0)
          values[k] = std::max(0.0, duals[rowOf[k]]);
      bool added = false;
      for (const int direction : FDirections) {
        TPattern pattern;
        double value = 0;
        const bool priced = Price(direction, values, demand, pattern, value);
        if (priced && value > 1 + Gain && FKnown.insert(pattern.Counts).second) {
          FPool.push_back(std::move(pattern));
          addColumn(FPool.size() - 1);
          added = true;
        }
      }
      if (!added) {
        converged = true;
        break;
      }
    }
    const double objective = lp.objectiveValue();
    if (converged &&
        plan.size() + static_cast<size_t>(std::ceil(objective - 1e-6)) >= FOptions.Than)
      return {};
    // Fix the patterns used whole, as many times as they are; else the one used most.
    const double *x = lp.primalColumnSolution();
    std::vector<std::pair<size_t, int64_t>> fixed;
    size_t most = 0;
    for (size_t j = 0; j < columnOf.size(); ++j) {
      if (rule == 0 && x[j] >= 1 - 1e-6)
        fixed.push_back({columnOf[j], static_cast<int64_t>(std::floor(x[j] + 1e-6))});
      const double key =
          rule == 2 && x[j] > 1e-6 ? x[j] * 0.2 + Fill(FPool[columnOf[j]], demand) : x[j];
      const double mostKey = rule == 2 && x[most] > 1e-6
                                 ? x[most] * 0.2 + Fill(FPool[columnOf[most]], demand)
                                 : x[most];
      if (key > mostKey + 1e-9)
        most = j;
    }
    if (fixed.empty() && !columnOf.empty())
      fixed.push_back({columnOf[most], 1});
    if (fixed.empty())
      return {};
    for (const auto &[p, copies] : fixed)
      for (int64_t n = 0; n < copies; ++n) {
        const TPattern pattern = Capped(FPool[p], demand);
        if (pattern.Empty())
          break;
        std::optional<TSheetPlan> sheet = Realize(pattern, nextItem);
        if (!sheet)
          return {};
        plan.push_back(std::move(*sheet));
        for (size_t k = 0; k < FKinds.size(); ++k) {
          demand[k] -= pattern.Counts[k];
          left -= static_cast<size_t>(pattern.Counts[k]);
        }
        if (plan.size() >= FOptions.Than)
          return {};
      }
  }
  return plan;
}

} // namespace

std::vector<TSheetPlan> PlanSheetsByColumns(const TSheetProblem &problem,
                                            const TColumnOptions &options,
                                            const TPlanControl &control) {
  TColumnPlanner planner(problem, options);
  return planner.Plan(control);
}

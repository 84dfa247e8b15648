// Cutting plans against instances whose optimum is known or bounded, and a 200-door
// job. Every plan made here goes through the validator; a faulty plan stops the run.
//
// The families (each a fixed set of instances, the same on every run):
// - BoardsCutFromWhole: 96 boards cut into random parts with kerf 1/8 and trim 1/2, so
//   each board is used exactly; the optimum is the number of boards cut.
// - Triplets60/120/249: bin packing triplets after Falkenauer (capacity 1000, each bin
//   filled exactly by three items of 250..500, no kerf or trim); the optimum is n/3.
// - Uniform120/250: items 20..100 on capacity 150, no kerf or trim; measured against the
//   lower bound ceil(sum / capacity).
// - SheetsCutFromWhole: 48 x 96 sheets cut into panels by random guillotine cuts with
//   kerf and trim, grain kept; the optimum is the number of sheets cut.
// - Scale: 2,000 and 10,000 frame parts of random lengths (10,000 also of fewer lengths),
//   1,000 and 10,000 random panels, and
//   2147483647 of one stile or panel: the time and the peak memory (peak_rss_mb, of the
//   whole process: run one at a time with --benchmark_filter for its own figure).
// Counters: instances, at_optimum (boards or sheets equal to the optimum or bound),
// one_over, more_over, waste_pct (stock bought and not used by parts, all instances).
#include "bench/BenchJob200.h"
#include "cutplan/UCutPlan.h"
#include "doorlist/UDoorListFile.h"
#include "doorlist/UDoorListGrid.h"
#include "measure/UMeasure.h"
#include "shop/UShopParts.h"
#include "shop/UTakeOff.h"
#include "store/UDoorStyleFiles.h"
#include "store/UFinishList.h"
#include "tests/cutplan/StagedCut.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <random>

#include <time.h>

#include <sys/resource.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct TInstance {
  std::vector<TShopPart> Parts;
  TStock Stock;
  int Optimum; // boards or sheets
};

// Parts of equal length merged, as the combined part list merges them.
std::vector<TShopPart> FrameParts(const std::vector<double> &lengths) {
  std::map<double, int> counts;
  for (const double length : lengths)
    ++counts[length];
  std::vector<TShopPart> parts;
  for (const auto &[length, count] : counts)
    parts.push_back({TShopPartKind::Stile, 2.25, length, count, {1}});
  return parts;
}

TStock BinStock(double capacity) {
  TStock stock;
  stock.Kerf = 0;
  stock.BoardEndTrim = 0;
  stock.BoardLengths = {capacity};
  return stock;
}

std::vector<TInstance> BoardsCutFromWhole() {
  std::vector<TInstance> instances;
  std::mt19937 random(7);
  for (int i = 0; i < 40; ++i) {
    TStock stock;
    stock.BoardLengths = {96};
    const int boards = 3 + i % 20;
    std::vector<double> lengths;
    for (int b = 0; b < boards; ++b) {
      double left = 95; // 96 less the trims
      while (true) {
        const double length = 6 + static_cast<double>(random() % (34 * 16)) / 16;
        if (left - length - 0.125 < 6) {
          lengths.push_back(left); // the last part takes the rest
          break;
        }
        lengths.push_back(length);
        left -= length + 0.125;
      }
    }
    instances.push_back({FrameParts(lengths), stock, boards});
  }
  return instances;
}

std::vector<TInstance> Triplets(int n, int count) {
  std::vector<TInstance> instances;
  std::mt19937 random(static_cast<unsigned>(n));
  for (int i = 0; i < count; ++i) {
    std::vector<double> lengths;
    for (int t = 0; t < n / 3; ++t) {
      const int first = 380 + static_cast<int>(random() % 111);
      const int space = 1000 - first;
      const int second = 250 + static_cast<int>(random() % (space / 2 - 250 + 1));
      lengths.insert(lengths.end(), {double(first), double(second), double(space - second)});
    }
    instances.push_back({FrameParts(lengths), BinStock(1000), n / 3});
  }
  return instances;
}

std::vector<TInstance> Uniform(int n, int count) {
  std::vector<TInstance> instances;
  std::mt19937 random(static_cast<unsigned>(n) + 1);
  for (int i = 0; i < count; ++i) {
    std::vector<double> lengths;
    double sum = 0;
    for (int k = 0; k < n; ++k) {
      lengths.push_back(20 + static_cast<double>(random() % 81));
      sum += lengths.back();
    }
    instances.push_back({FrameParts(lengths), BinStock(150), static_cast<int>(std::ceil(sum / 150))});
  }
  return instances;
}

// Cuts a piece by guillotine cuts into panels, each at least 4 on a side, stopping at
// random below a size.
void CutPiece(double w, double l, double kerf, std::mt19937 &random, std::vector<TShopPart> &parts) {
  const bool small = w * l < 200 + static_cast<double>(random() % 600);
  const bool alongOk = w >= 8 + kerf, acrossOk = l >= 8 + kerf;
  if (small || (!alongOk && !acrossOk)) {
    parts.push_back({TShopPartKind::Panel, w, l, 1, {1}});
    return;
  }
  const bool across = !alongOk || (acrossOk && random() % 2 == 0);
  const double side = across ? l : w;
  const double at = 4 + static_cast<double>(random() % static_cast<unsigned>((side - 8 - kerf) * 8 + 1)) / 8;
  if (across) {
    CutPiece(w, at, kerf, random, parts);
    CutPiece(w, l - at - kerf, kerf, random, parts);
  } else {
    CutPiece(at, l, kerf, random, parts);
    CutPiece(w - at - kerf, l, kerf, random, parts);
  }
}

std::vector<TInstance> SheetsCutFromWhole() {
  std::vector<TInstance> instances;
  std::mt19937 random(11);
  for (int i = 0; i < 30; ++i) {
    TStock stock;
    stock.SheetGrainAlongLength = i % 3 != 0;
    const int sheets = 1 + i % 8;
    std::vector<TShopPart> parts;
    for (int s = 0; s < sheets; ++s)
      CutPiece(stock.UsableSheetWidth(), stock.UsableSheetLength(), stock.Kerf, random, parts);
    instances.push_back({parts, stock, sheets});
  }
  return instances;
}

void RunFamily(benchmark::State &state, const std::vector<TInstance> &instances, bool sheets) {
  int atOptimum = 0, oneOver = 0, moreOver = 0;
  double bought = 0, used = 0;
  for (auto _ : state) {
    atOptimum = oneOver = moreOver = 0;
    bought = used = 0;
    for (const TInstance &instance : instances) {
      const TCutPlan plan = MakeCutPlan(instance.Parts, instance.Stock);
      const std::vector<std::string> faults = ValidateCutPlan(plan, instance.Stock);
      if (!faults.empty() || !plan.Unplaced.empty()) {
        state.SkipWithError(faults.empty() ? "a part left out" : faults.front().c_str());
        return;
      }
      const int count = sheets ? static_cast<int>(plan.Sheets.size())
                               : static_cast<int>(plan.Boards.size());
      const int over = count - instance.Optimum;
      atOptimum += over <= 0;
      oneOver += over == 1;
      moreOver += over > 1;
      for (const TStockNeed &need : plan.Needs) {
        const double stock = need.Count * need.Width * need.Length;
        bought += stock;
        used += stock * (1 - need.WastePercent / 100);
      }
    }
  }
  state.counters["instances"] = static_cast<double>(instances.size());
  state.counters["at_optimum"] = atOptimum;
  state.counters["one_over"] = oneOver;
  state.counters["more_over"] = moreOver;
  state.counters["waste_pct"] = bought > 0 ? 100 * (bought - used) / bought : 0;
}

void BM_BoardsCutFromWhole(benchmark::State &state) {
  static const std::vector<TInstance> instances = BoardsCutFromWhole();
  RunFamily(state, instances, false);
}
BENCHMARK(BM_BoardsCutFromWhole)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Triplets60(benchmark::State &state) {
  static const std::vector<TInstance> instances = Triplets(60, 20);
  RunFamily(state, instances, false);
}
BENCHMARK(BM_Triplets60)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Triplets120(benchmark::State &state) {
  static const std::vector<TInstance> instances = Triplets(120, 20);
  RunFamily(state, instances, false);
}
BENCHMARK(BM_Triplets120)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Triplets249(benchmark::State &state) {
  static const std::vector<TInstance> instances = Triplets(249, 10);
  RunFamily(state, instances, false);
}
BENCHMARK(BM_Triplets249)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Uniform120(benchmark::State &state) {
  static const std::vector<TInstance> instances = Uniform(120, 20);
  RunFamily(state, instances, false);
}
BENCHMARK(BM_Uniform120)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Uniform250(benchmark::State &state) {
  static const std::vector<TInstance> instances = Uniform(250, 10);
  RunFamily(state, instances, false);
}
BENCHMARK(BM_Uniform250)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SheetsCutFromWhole(benchmark::State &state) {
  static const std::vector<TInstance> instances = SheetsCutFromWhole();
  RunFamily(state, instances, true);
}
BENCHMARK(BM_SheetsCutFromWhole)->Unit(benchmark::kMillisecond)->Iterations(1);

// The sheet families, each in Free and in Strips:
// - CutWhole2to6 / CutWhole8to15: 48 x 96 sheets cut whole into panels (as
//   SheetsCutFromWhole), 2..6 or 8..15 sheets, grain kept or free; the optimum is the
//   number of sheets cut.
// - Kitchen: 30..80 panels of a few repeated sizes, widths 8..30, lengths 10..40;
//   measured against the take-off's bound ("Buy at Least"), at_optimum meaning the plan
//   is proven the fewest.
// Extra counters: sheets and bound (summed over the family), proven (plans that are the
// fewest possible), max_cpu_ms (the slowest instance's CPU time).
std::vector<TInstance> CutWhole(int fewest, int most, bool grain, unsigned seed, int count) {
  std::vector<TInstance> instances;
  std::mt19937 random(seed);
  for (int i = 0; i < count; ++i) {
    TStock stock;
    stock.SheetGrainAlongLength = grain;
    const int sheets = fewest + i % (most - fewest + 1);
    std::vector<TShopPart> parts;
    for (int s = 0; s < sheets; ++s)
      CutPiece(stock.UsableSheetWidth(), stock.UsableSheetLength(), stock.Kerf, random, parts);
    instances.push_back({parts, stock, sheets});
  }
  return instances;
}

std::vector<TInstance> Kitchen(bool grain, unsigned seed, int count) {
  std::vector<TInstance> instances;
  std::mt19937 random(seed);
  for (int i = 0; i < count; ++i) {
    TStock stock;
    stock.SheetGrainAlongLength = grain;
    const int panels = 30 + static_cast<int>(random() % 51);
    std::vector<TShopPart> parts;
    int made = 0;
    while (made < panels) {
      const double w = 8 + static_cast<double>(random() % (22 * 16 + 1)) / 16;
      const double l = 10 + static_cast<double>(random() % (30 * 16 + 1)) / 16;
      const int n = std::min(panels - made, 1 + static_cast<int>(random() % 8));
      parts.push_back({TShopPartKind::Panel, w, l, n, {1}});
      made += n;
    }
    instances.push_back({parts, stock, -1});
  }
  return instances;
}

double CpuMilliseconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1000 + static_cast<double>(t.tv_nsec) / 1e6;
}

void RunSheetFamily(benchmark::State &state, std::vector<TInstance> instances, TSheetCuts cuts) {
  int atOptimum = 0, oneOver = 0, moreOver = 0, proven = 0;
  long long sheets = 0, bounds = 0;
  double bought = 0, used = 0, slowest = 0;
  for (TInstance &instance : instances)
    instance.Stock.SheetCuts = cuts;
  for (auto _ : state) {
    atOptimum = oneOver = moreOver = proven = 0;
    sheets = bounds = 0;
    bought = used = slowest = 0;
    for (const TInstance &instance : instances) {
      const double start = CpuMilliseconds();
      const TCutPlan plan = MakeCutPlan(instance.Parts, instance.Stock);
      slowest = std::max(slowest, CpuMilliseconds() - start);
      const std::vector<std::string> faults = ValidateCutPlan(plan, instance.Stock);
      if (!faults.empty() || !plan.Unplaced.empty()) {
        state.SkipWithError(faults.empty() ? "a part left out" : faults.front().c_str());
        return;
      }
      const long long bound = MakeTakeOff(instance.Parts, instance.Stock, 0).Sheets.value_or(0);
      const long long goal = instance.Optimum >= 0 ? instance.Optimum : bound;
      const long long count = static_cast<long long>(plan.Sheets.size());
      const long long over = count - goal;
      atOptimum += over <= 0;
      oneOver += over == 1;
      moreOver += over > 1;
      proven += plan.FewestPossible;
      sheets += count;
      bounds += bound;
      for (const TStockNeed &need : plan.Needs) {
        const double stock = need.Count * need.Width * need.Length;
        bought += stock;
        used += stock * (1 - need.WastePercent / 100);
      }
    }
  }
  state.counters["instances"] = static_cast<double>(instances.size());
  state.counters["at_optimum"] = atOptimum;
  state.counters["one_over"] = oneOver;
  state.counters["more_over"] = moreOver;
  state.counters["proven"] = proven;
  state.counters["sheets"] = static_cast<double>(sheets);
  state.counters["bound"] = static_cast<double>(bounds);
  state.counters["waste_pct"] = bought > 0 ? 100 * (bought - used) / bought : 0;
  state.counters["max_cpu_ms"] = slowest;
}

#define SHEET_FAMILY(name, make)                                                                   \
  void BM_##name##Free(benchmark::State &state) { RunSheetFamily(state, make, TSheetCuts::Free); } \
  BENCHMARK(BM_##name##Free)->Unit(benchmark::kMillisecond)->Iterations(1);                       \
  void BM_##name##Strips(benchmark::State &state) {                                                \
    RunSheetFamily(state, make, TSheetCuts::Strips);                                               \
  }                                                                                                \
  BENCHMARK(BM_##name##Strips)->Unit(benchmark::kMillisecond)->Iterations(1);

SHEET_FAMILY(CutWhole2to6Grain, CutWhole(2, 6, true, 21, 15))
SHEET_FAMILY(CutWhole2to6NoGrain, CutWhole(2, 6, false, 22, 15))
SHEET_FAMILY(CutWhole8to15Grain, CutWhole(8, 15, true, 23, 5))
SHEET_FAMILY(CutWhole8to15NoGrain, CutWhole(8, 15, false, 24, 5))
// - Staged1to3: small jobs of one to three 48 x 96 sheets cut whole the staged way (bands,
//   segments, panels side by side; no panel trimmed, so the area says the optimum, the
//   number of sheets cut), bands along or across, grain kept or free.
std::vector<TInstance> Staged(bool grain, unsigned seed, int count) {
  std::vector<TInstance> instances;
  for (int i = 0; i < count; ++i) {
    TStock stock;
    stock.SheetGrainAlongLength = grain;
    const int sheets = 1 + i % 3;
    std::vector<TShopPart> parts;
    for (int s = 0; s < sheets; ++s)
      for (const TPanelItem &item :
           StagedSheetPanels(seed + static_cast<unsigned>(10 * i + s), stock.UsableSheetWidth(),
                             stock.UsableSheetLength(), stock.Kerf, (i + s) % 2 == 1, false))
        parts.push_back({TShopPartKind::Panel, item.Width, item.Length, 1, {1}});
    instances.push_back({parts, stock, sheets});
  }
  return instances;
}

SHEET_FAMILY(Staged1to3Grain, Staged(true, 300, 15))
SHEET_FAMILY(Staged1to3NoGrain, Staged(false, 600, 15))
SHEET_FAMILY(KitchenGrain, Kitchen(true, 25, 10))
SHEET_FAMILY(KitchenNoGrain, Kitchen(false, 26, 10))

// The 200-door job of bench/data/job200.doorlist (the default styles; the file
// "corvanta-cli --list boards" is timed on): its combined part list, then the plan.
struct TJob {
  std::vector<TShopPart> Parts = Job200Parts();
};

void RunJob200(benchmark::State &state, TSheetCuts cuts) {
  static const TJob job;
  TStock stock;
  stock.SheetCuts = cuts;
  TCutPlan plan;
  for (auto _ : state) {
    plan = MakeCutPlan(job.Parts, stock);
    benchmark::DoNotOptimize(plan.Boards.data());
  }
  const std::vector<std::string> faults = ValidateCutPlan(plan, stock);
  if (!faults.empty())
    state.SkipWithError(faults.front().c_str());
  double length = 0;
  for (const TBoardPlan &board : plan.Boards)
    length += board.Length;
  state.counters["parts"] = static_cast<double>(job.Parts.size());
  state.counters["boards"] = static_cast<double>(plan.Boards.size());
  state.counters["board_length"] = length;
  state.counters["sheets"] = static_cast<double>(plan.Sheets.size());
}

void BM_Job200Doors(benchmark::State &state) { RunJob200(state, TSheetCuts::Free); }
BENCHMARK(BM_Job200Doors)->Unit(benchmark::kMillisecond);
void BM_Job200DoorsStrips(benchmark::State &state) { RunJob200(state, TSheetCuts::Strips); }
BENCHMARK(BM_Job200DoorsStrips)->Unit(benchmark::kMillisecond);

// Frame parts of random lengths in three widths, merged by size as the part list is.
// Lengths on a grid of 1/steps.
std::vector<TShopPart> RandomFrameParts(int pieces, unsigned seed, int steps = 16) {
  std::mt19937 random(seed);
  std::map<std::pair<double, double>, int> counts;
  const double widths[] = {2.25, 2.5, 3};
  for (int i = 0; i < pieces; ++i)
    ++counts[{widths[random() % 3],
              8 + static_cast<double>(random() % static_cast<unsigned>(80 * steps)) / steps}];
  std::vector<TShopPart> parts;
  for (const auto &[size, count] : counts)
    parts.push_back({TShopPartKind::Stile, size.first, size.second, count, {1}});
  return parts;
}

std::vector<TShopPart> RandomPanels(int pieces, unsigned seed) {
  std::mt19937 random(seed);
  std::map<std::pair<double, double>, int> counts;
  for (int i = 0; i < pieces; ++i)
    ++counts[{6 + static_cast<double>(random() % (36 * 8)) / 8,
              6 + static_cast<double>(random() % (60 * 8)) / 8}];
  std::vector<TShopPart> parts;
  for (const auto &[size, count] : counts)
    parts.push_back({TShopPartKind::Panel, size.first, size.second, count, {1}});
  return parts;
}

double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024;
}

void RunScale(benchmark::State &state, const std::vector<TShopPart> &parts) {
  const TStock stock;
  TCutPlan plan;
  for (auto _ : state) {
    plan = MakeCutPlan(parts, stock);
    benchmark::DoNotOptimize(plan.Boards.data());
  }
  const std::vector<std::string> faults = ValidateCutPlan(plan, stock);
  if (!faults.empty())
    state.SkipWithError(faults.front().c_str());
  long long pieces = 0;
  for (const TShopPart &part : parts)
    pieces += part.Count;
  double length = 0;
  for (const TBoardPlan &board : plan.Boards)
    length += board.Length;
  state.counters["pieces"] = static_cast<double>(pieces);
  state.counters["boards"] = static_cast<double>(plan.Boards.size());
  state.counters["board_length"] = length;
  state.counters["sheets"] = static_cast<double>(plan.Sheets.size());
  state.counters["refused"] = static_cast<double>(plan.Refusals.size());
  state.counters["peak_rss_mb"] = PeakMegabytes();
}

void BM_Scale2000FrameParts(benchmark::State &state) {
  RunScale(state, RandomFrameParts(2000, 3));
}
BENCHMARK(BM_Scale2000FrameParts)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Scale10000FrameParts(benchmark::State &state) {
  RunScale(state, RandomFrameParts(10000, 5));
}
BENCHMARK(BM_Scale10000FrameParts)->Unit(benchmark::kMillisecond)->Iterations(1);

// Lengths on a 1/4 grid: about 320 of each width, planned by column generation.
void BM_Scale10000FramePartsFewLengths(benchmark::State &state) {
  RunScale(state, RandomFrameParts(10000, 5, 4));
}
BENCHMARK(BM_Scale10000FramePartsFewLengths)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Scale1000Panels(benchmark::State &state) { RunScale(state, RandomPanels(1000, 7)); }
BENCHMARK(BM_Scale1000Panels)->Unit(benchmark::kMillisecond)->Iterations(1);

// As many random panels as one plan takes: the fewest heuristics fill the sheets.
void BM_Scale10000Panels(benchmark::State &state) { RunScale(state, RandomPanels(10000, 9)); }
BENCHMARK(BM_Scale10000Panels)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ScaleMostOfOneStile(benchmark::State &state) {
  RunScale(state, {{TShopPartKind::Stile, 2.25, 30, 2147483647, {1}}});
}
BENCHMARK(BM_ScaleMostOfOneStile)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ScaleMostOfOnePanel(benchmark::State &state) {
  RunScale(state, {{TShopPartKind::Panel, 10, 10, 2147483647, {1}}});
}
BENCHMARK(BM_ScaleMostOfOnePanel)->Unit(benchmark::kMillisecond)->Iterations(1);

// The largest counts a plan takes on: one stile, one panel, and full-sheet panels.
void BM_ScaleOneStileAtTheLimit(benchmark::State &state) {
  RunScale(state, {{TShopPartKind::Stile, 2.25, 30, static_cast<int>(MaxPlannedFrameParts), {1}}});
}
BENCHMARK(BM_ScaleOneStileAtTheLimit)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ScalePanelsAtTheLimit(benchmark::State &state) {
  RunScale(state, {{TShopPartKind::Panel, 10, 10, static_cast<int>(MaxPlannedPanels), {1}}});
}
BENCHMARK(BM_ScalePanelsAtTheLimit)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ScaleFullSheetPanelsAtTheLimit(benchmark::State &state) {
  RunScale(state, {{TShopPartKind::Panel, 47.5, 95.5, static_cast<int>(MaxPlannedPanels), {1}}});
}
BENCHMARK(BM_ScaleFullSheetPanelsAtTheLimit)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

// Planning by material. Every plan made here goes through the validator; a faulty plan
// stops the run.
// - Job200TwoMaterialsEach: the 200-door job of bench/data/job200.doorlist with each of
//   its three styles given a frame material and a panel material of its own (maple
//   strips, cherry ripped from 5 1/2 boards, oak strips; two plywoods, MDF of two sheet
//   sizes): the combined part list by material, then the plan. Counters: boards, sheets,
//   materials. The time is CPU time of the planning alone.
// - RipYield: frame parts of two or three widths (1 3/4 to 3) ripped from 5 1/2 x 3/4
//   boards against the same parts on strips bought at each width. Counters: yield_pct
//   (the parts' own board feet over the board feet bought), strips_yield_pct (the same
//   for strips of each width), length_ratio (board length ripped over strips' length).
// - SheetSizeMix/0 and /1: twelve jobs of panels (the 200-door job's panels of all styles,
//   and eleven random jobs of 6 to 40 panels, with and without grain) on sheet goods sold in
//   48 x 96 at 52.00, 49 x 97 at 56.00 and 60 x 120 at 79.00: /0 the plan that mixes sizes
//   (MakeMaterialCutPlan), /1 the best single size (each size planned, the cheapest kept).
//   Counters: cost (all jobs), sheets, mixed (jobs whose plan buys two sizes or more). The
//   time is CPU time of the planning of all twelve jobs.
// - ManySizes/generator/sizes/panels: one sheet good of 1, 3 or 12 sizes with prices and
//   1,000 or 10,000 panels from four generators (small panels one of each or in counts,
//   large panels, long narrow ones). Goal: 1,000 panels under 2 s CPU and 10,000 under 10 s
//   whatever the number of sizes. Counters: cost, sheets, sizes_bought, unplaced.
#include "bench/BenchJob200.h"
#include "cutplan/UMaterialPlan.h"
#include "doorlist/UDoorListFile.h"
#include "doorlist/UDoorListGrid.h"
#include "measure/UMeasure.h"
#include "shop/UShopParts.h"
#include "store/UDoorStyleFiles.h"
#include "store/UFinishList.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <random>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

TMaterial Lumber(const std::string &name, bool ripped) {
  TMaterial m;
  m.Name = name;
  m.Form = ripped ? TLumberForm::Boards : TLumberForm::Strips;
  m.Price = 9;
  m.PriceUnit = TLumberPriceUnit::BoardFoot;
  return m;
}

TMaterial Sheets(const std::string &name, std::vector<TSheetSize> sizes) {
  TMaterial m;
  m.Name = name;
  m.Kind = TMaterialKind::Sheet;
  m.SheetSizes = std::move(sizes);
  return m;
}

TMaterials JobMaterials() {
  TMaterials materials;
  materials.Materials = {Lumber("Hard Maple 4/4", false),
                         Lumber("Cherry 4/4", true),
                         Lumber("Red Oak 4/4", false),
                         Sheets("1/4 Maple Ply", {{48, 96, 52.0}}),
                         Sheets("3/4 MDF", {{49, 97, 38.0}, {60, 120, 61.0}}),
                         Sheets("1/4 Cherry Ply", {{48, 96, 71.0}})};
  materials.Styles = {{"5 Piece Shaker", "Hard Maple 4/4", "1/4 Maple Ply"},
                      {"Basic panel with solid edging", "Cherry 4/4", "3/4 MDF"},
                      {"3 Piece Drawer Front", "Red Oak 4/4", "1/4 Cherry Ply"}};
  return materials;
}

struct TJob {
  TMaterials Materials = JobMaterials();
  std::vector<TShopPart> Parts = Job200Parts(&Materials);
};

void BM_Job200TwoMaterialsEach(benchmark::State &state) {
  static const TJob job;
  const TStock stock;
  TCutPlan plan;
  for (auto _ : state) {
    plan = MakeMaterialCutPlan(job.Parts, stock, job.Materials);
    benchmark::DoNotOptimize(plan.Boards.data());
  }
  const std::vector<std::string> faults = ValidateMaterialCutPlan(plan, stock, job.Materials);
  if (!faults.empty())
    state.SkipWithError(faults.front().c_str());
  state.counters["parts"] = static_cast<double>(job.Parts.size());
  state.counters["boards"] = static_cast<double>(plan.Boards.size());
  state.counters["sheets"] = static_cast<double>(plan.Sheets.size());
  state.counters["materials"] = static_cast<double>(plan.MaterialStocks.size());
  if (const auto cost = TotalMaterialCost(MaterialCosts(plan, job.Materials)))
    state.counters["cost"] = static_cast<double>(*cost) / 100;
}
BENCHMARK(BM_Job200TwoMaterialsEach)->Unit(benchmark::kMillisecond);

void BM_RipYield(benchmark::State &state) {
  TMaterial oak = Lumber("Oak", true);
  oak.Thickness = 0.75;
  TMaterials materials;
  materials.Materials = {oak};
  const TStock stock;
  // Ten jobs of frame parts in two or three widths, the same on every run.
  std::vector<std::vector<TShopPart>> jobs;
  std::mt19937 random(23);
  const double widths[] = {1.75, 2, 2.25, 2.5, 3};
  for (int j = 0; j < 10; ++j) {
    std::vector<TShopPart> parts;
    const int kinds = 2 + j % 2;
    for (int w = 0; w < kinds; ++w) {
      const double width = widths[(j + 2 * w) % 5];
      for (int i = 0; i < 8; ++i)
        parts.push_back({TShopPartKind::Stile,
                         width,
                         10 + static_cast<double>(random() % (60 * 8)) / 8,
                         1 + static_cast<int>(random() % 6),
                         {1},
                         "Oak"});
    }
    jobs.push_back(std::move(parts));
  }
  double own = 0, ripped = 0, strips = 0, rippedLength = 0, stripsLength = 0;
  for (auto _ : state) {
    own = ripped = strips = rippedLength = stripsLength = 0;
    for (const std::vector<TShopPart> &parts : jobs) {
      const TCutPlan plan = MakeMaterialCutPlan(parts, stock, materials);
      const std::vector<std::string> faults = ValidateMaterialCutPlan(plan, stock, materials);
      if (!faults.empty()) {
        state.SkipWithError(faults.front().c_str());
        return;
      }
      const TCutPlan alone = MakeCutPlan(parts, stock);
      for (const TShopPart &part : parts)
        own += part.Width * part.Length * part.Count;
      for (const TStockNeed &need : plan.Needs) {
        ripped += need.Width * need.Length * need.Count;
        rippedLength += need.Length * need.Count;
      }
      for (const TStockNeed &need : alone.Needs) {
        strips += need.Width * need.Length * need.Count;
        stripsLength += need.Length * need.Count;
      }
    }
  }
  state.counters["yield_pct"] = 100 * own / ripped;
  state.counters["strips_yield_pct"] = 100 * own / strips;
  state.counters["length_ratio"] = rippedLength / stripsLength;
}
BENCHMARK(BM_RipYield)->Unit(benchmark::kMillisecond)->Iterations(1);

TMaterials MixMaterials(bool grain) {
  TMaterials materials;
  materials.Materials = {Sheets("Ply", {{48, 96, 52.0}, {49, 97, 56.0}, {60, 120, 79.0}})};
  materials.Materials[0].SheetGrainAlongLength = grain;
  return materials;
}

struct TPanelJob {
  std::vector<TShopPart> Parts;
  bool Grain;
};

std::vector<TPanelJob> PanelJobs() {
  std::vector<TPanelJob> jobs;
  static const TJob job200;
  TPanelJob panels{{}, true};
  for (TShopPart part : job200.Parts)
    if (part.Kind == TShopPartKind::Panel) {
      part.Material = "Ply";
      panels.Parts.push_back(part);
    }
  jobs.push_back(std::move(panels));
  std::mt19937 random(11);
  for (int j = 0; j < 11; ++j) {
    TPanelJob one{{}, j % 3 != 0};
    const int kinds = 3 + static_cast<int>(random() % 10);
    for (int i = 0; i < kinds; ++i)
      one.Parts.push_back({TShopPartKind::Panel,
                           8 + static_cast<double>(random() % (38 * 8)) / 8,
                           10 + static_cast<double>(random() % (80 * 8)) / 8,
                           1 + static_cast<int>(random() % 4),
                           {i + 1},
                           "Ply"});
    jobs.push_back(std::move(one));
  }
  return jobs;
}

void BM_SheetSizeMix(benchmark::State &state) {
  static const std::vector<TPanelJob> jobs = PanelJobs();
  const bool single = state.range(0) == 1;
  const TStock stock;
  std::vector<TCutPlan> plans(jobs.size());
  for (auto _ : state)
    for (size_t j = 0; j < jobs.size(); ++j) {
      const TMaterials materials = MixMaterials(jobs[j].Grain);
      if (!single) {
        plans[j] = MakeMaterialCutPlan(jobs[j].Parts, stock, materials);
        continue;
      }
      // Each size alone, the cheapest kept, as materials were planned before sizes mixed.
      std::optional<long long> best;
      const TMaterial &ply = materials.Materials[0];
      for (size_t i = 0; i < ply.SheetSizes.size(); ++i) {
        TMaterial one = ply;
        one.SheetSizes = {ply.SheetSizes[i]};
        TMaterials alone = materials;
        alone.Materials = {one};
        TCutPlan plan = MakeMaterialCutPlan(jobs[j].Parts, stock, alone);
        const auto cost = TotalMaterialCost(MaterialCosts(plan, alone));
        if (plan.Unplaced.empty() && cost && (!best || *cost < *best)) {
          best = cost;
          plans[j] = std::move(plan);
        }
      }
    }
  double cost = 0, sheets = 0, mixed = 0;
  for (size_t j = 0; j < jobs.size(); ++j) {
    const TMaterials materials = MixMaterials(jobs[j].Grain);
    const std::vector<std::string> faults = ValidateMaterialCutPlan(plans[j], stock, materials);
    if (!faults.empty()) {
      state.SkipWithError(faults.front().c_str());
      return;
    }
    cost += static_cast<double>(TotalMaterialCost(MaterialCosts(plans[j], materials)).value_or(0)) /
            100;
    sheets += static_cast<double>(plans[j].Sheets.size());
    int sizes = 0;
    for (const TStockNeed &need : plans[j].Needs)
      sizes += need.Sheet;
    mixed += sizes > 1;
  }
  state.counters["cost"] = cost;
  state.counters["sheets"] = sheets;
  state.counters["mixed"] = mixed;
}
BENCHMARK(BM_SheetSizeMix)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One sheet good sold in many sizes, each with a price: the twelve sizes of a shop that
// lists every panel it can get, the first `sizes` of them.
TMaterials ManySizes(int sizes, bool grain) {
  const std::pair<double, double> all[] = {{48, 96},  {60, 120}, {48, 120}, {49, 97},
                                           {30, 60},  {24, 48},  {61, 61},  {50, 100},
                                           {40, 80},  {36, 96},  {48, 144}, {62, 124}};
  std::vector<TSheetSize> list;
  std::mt19937 random(2026);
  for (int i = 0; i < sizes; ++i) {
    const auto [w, l] = all[i];
    list.push_back({w, l, std::round(w * l / 100 + static_cast<double>(random() % 900) / 100)});
  }
  TMaterials materials;
  materials.Materials = {Sheets("Ply", std::move(list))};
  materials.Materials[0].SheetGrainAlongLength = grain;
  return materials;
}

// Panels of a job, by generator: 0 small cabinet panels (6 to 22 x 8 to 30) one of each;
// 1 the same sizes, a hundred kinds in counts; 2 large panels (20 to 40 x 30 to 70), a
// few fitting only the larger sheets; 3 drawer bottoms and backs, long and narrow.
std::vector<TShopPart> ManyPanels(int generator, long long panels) {
  std::mt19937 random(7 + generator);
  const auto pick = [&](double lo, double hi) {
    return lo + static_cast<double>(random() % static_cast<unsigned>((hi - lo) * 16 + 1)) / 16;
  };
  std::vector<TShopPart> parts;
  long long made = 0;
  const int kinds = generator == 1 ? 100 : 0;
  while (made < panels) {
    const int count = kinds > 0 ? static_cast<int>(std::max<long long>(1, panels / kinds)) : 1;
    double w = 0, l = 0;
    if (generator <= 1) {
      w = pick(6, 22);
      l = pick(8, 30);
    } else if (generator == 2) {
      w = pick(20, 40);
      l = pick(30, 70);
    } else {
      w = pick(3, 8);
      l = pick(20, 46);
    }
    const int n = static_cast<int>(std::min<long long>(count, panels - made));
    parts.push_back({TShopPartKind::Panel, w, l, n, {1}, "Ply"});
    made += n;
  }
  return parts;
}

// A job of many panels on a sheet good of many sizes: the plan, the mixing of the sizes
// and its bound, as the take-off makes them. Arguments: generator (ManyPanels), sizes,
// panels. Counters: cost, sheets, sizes bought. The time is CPU time.
void BM_ManySizes(benchmark::State &state) {
  const int generator = static_cast<int>(state.range(0));
  const TMaterials materials = ManySizes(static_cast<int>(state.range(1)), generator != 0);
  const std::vector<TShopPart> parts = ManyPanels(generator, state.range(2));
  const TStock stock;
  TCutPlan plan;
  for (auto _ : state) {
    plan = MakeMaterialCutPlan(parts, stock, materials);
    benchmark::DoNotOptimize(plan.Sheets.data());
  }
  const std::vector<std::string> faults = ValidateMaterialCutPlan(plan, stock, materials);
  if (!faults.empty()) {
    state.SkipWithError(faults.front().c_str());
    return;
  }
  state.counters["cost"] =
      static_cast<double>(TotalMaterialCost(MaterialCosts(plan, materials)).value_or(0)) / 100;
  state.counters["sheets"] = static_cast<double>(plan.Sheets.size());
  int sizes = 0;
  for (const TStockNeed &need : plan.Needs)
    sizes += need.Sheet;
  state.counters["sizes_bought"] = sizes;
  state.counters["unplaced"] = static_cast<double>(plan.Unplaced.size());
}
BENCHMARK(BM_ManySizes)
    ->ArgsProduct({{0, 1, 2, 3}, {1, 3, 12}, {1000}})
    ->ArgsProduct({{1, 2}, {1, 12}, {10000}})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Iterations(1);

} // namespace

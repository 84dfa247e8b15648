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
#include "bench/BenchJob200.h"
#include "cutplan/UMaterialPlan.h"
#include "doorlist/UDoorListFile.h"
#include "doorlist/UDoorListGrid.h"
#include "measure/UMeasure.h"
#include "shop/UShopParts.h"
#include "store/UDoorStyleFiles.h"
#include "store/UFinishList.h"

#include <benchmark/benchmark.h>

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
    state.counters["cost"] = *cost;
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

} // namespace

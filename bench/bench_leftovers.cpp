// Planning with the rack of leftovers. Every plan is checked by the validator, against
// the rack it was planned with.
//
// - BM_TenJobs/<family>: ten kitchen jobs planned one after another on the default stock
//   (48 x 96 sheets, 96 and 120 boards, KeepSheetOffcuts=12 x 24, KeepBoardEnds=18), each
//   job cut (its leftovers taken off the rack, its offcuts put on) before the next is
//   planned with the rack. Against each job planned alone: the sheets and the board length
//   bought over the ten (SheetsAlone, SheetsRack, BoardsAlone, BoardsRack in inches), and
//   Worse, the jobs where the rack made a plan buy more (must be 0). Families: 0 doors of
//   a kitchen (frames and panels from door sizes), 1 cabinet boxes (sides, backs, shelves,
//   drawer fronts, pantry panels), 2 random sizes, 3 the three in turn.
// - BM_Rack200: 100 panels planned with a rack of 200 leftover sheets of their material
//   (random sizes from 12 x 24 to 48 x 96: the rack holds them all; /3 to /5 from 12 x 12 to
//   30 x 40: some must be bought); the goal is under 2 s CPU.
// CORVANTA_LEFTOVERS_SEED=n adds n to every seed: the same families on jobs not seen.

#include "cutplan/ULeftoverPlan.h"
#include "cutplan/UMaterialPlan.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <stdexcept>

namespace {

unsigned SeedOffset() {
  const char *offset = std::getenv("CORVANTA_LEFTOVERS_SEED");
  return offset ? static_cast<unsigned>(std::strtoul(offset, nullptr, 10)) : 0;
}

TShopPart Part(TShopPartKind kind, double width, double length, int count) {
  return {kind, width, length, count, {1}};
}

double Sixteenths(std::mt19937 &random, double least, double most) {
  const int steps = static_cast<int>((most - least) * 16);
  return least + static_cast<double>(random() % (steps + 1)) / 16;
}

// Doors of a kitchen: base and wall doors, drawer fronts, a pantry; 2 1/4 stiles and rails
// with 3/8 tenons, a panel in 3/8 grooves.
std::vector<TShopPart> Doors(std::mt19937 &random) {
  std::vector<TShopPart> parts;
  auto door = [&](double w, double h, int count) {
    parts.push_back(Part(TShopPartKind::Stile, 2.25, h, 2 * count));
    parts.push_back(Part(TShopPartKind::Rail, 2.25, w - 4.5 + 0.75, 2 * count));
    parts.push_back(Part(TShopPartKind::Panel, w - 4.5 + 0.625, h - 4.5 + 0.625, count));
  };
  const int bases = 3 + static_cast<int>(random() % 5);
  for (int i = 0; i < bases; ++i)
    door(Sixteenths(random, 11, 24), Sixteenths(random, 24, 31),
         1 + static_cast<int>(random() % 3));
  const int walls = 2 + static_cast<int>(random() % 5);
  for (int i = 0; i < walls; ++i)
    door(Sixteenths(random, 11, 18), Sixteenths(random, 30, 42),
         1 + static_cast<int>(random() % 3));
  const int drawers = static_cast<int>(random() % 4);
  for (int i = 0; i < drawers; ++i)
    door(Sixteenths(random, 12, 30), Sixteenths(random, 6, 10), 1 + static_cast<int>(random() % 4));
  if (random() % 2)
    door(Sixteenths(random, 15, 24), Sixteenths(random, 60, 90), 2);
  return parts;
}

// Cabinet boxes: sides, backs and shelves of a few repeated sizes, sizes near half a sheet,
// drawer fronts, tall pantry panels.
std::vector<TShopPart> Boxes(std::mt19937 &random) {
  std::vector<TShopPart> parts;
  const int cabinets = 3 + static_cast<int>(random() % 6);
  for (int i = 0; i < cabinets; ++i) {
    const double depth = random() % 2 ? 23.25 : 11.25;
    const double height = depth > 20 ? 30 : Sixteenths(random, 30, 42);
    const double width = Sixteenths(random, 12, 36);
    const int count = 1 + static_cast<int>(random() % 3);
    parts.push_back(Part(TShopPartKind::Panel, depth, height, 2 * count));
    parts.push_back(Part(TShopPartKind::Panel, width - 1.5, height, count));
    parts.push_back(Part(TShopPartKind::Panel, width - 1.5, depth - 0.75, count));
  }
  if (random() % 2)
    parts.push_back(Part(TShopPartKind::Panel, Sixteenths(random, 23, 24), 95, 2));
  parts.push_back(Part(TShopPartKind::Panel, Sixteenths(random, 12, 30), Sixteenths(random, 5, 9),
                       1 + static_cast<int>(random() % 6)));
  for (int i = 0; i < 3; ++i)
    parts.push_back(Part(TShopPartKind::Stile, 1.5, Sixteenths(random, 20, 90),
                         2 + static_cast<int>(random() % 6)));
  return parts;
}

// Random sizes: panels from 6 x 6 to 40 x 80, frame parts 8 to 90 long.
std::vector<TShopPart> RandomSizes(std::mt19937 &random) {
  std::vector<TShopPart> parts;
  const int kinds = 8 + static_cast<int>(random() % 12);
  for (int i = 0; i < kinds; ++i) {
    parts.push_back(Part(TShopPartKind::Panel, Sixteenths(random, 6, 40), Sixteenths(random, 6, 80),
                         1 + static_cast<int>(random() % 4)));
    parts.push_back(Part(i % 2 ? TShopPartKind::Rail : TShopPartKind::Stile,
                         i % 3 ? 2.25 : 3, Sixteenths(random, 8, 90),
                         1 + static_cast<int>(random() % 5)));
  }
  return parts;
}

std::vector<TShopPart> Job(int family, int job, std::mt19937 &random) {
  switch (family == 3 ? job % 3 : family) {
  case 0:
    return Doors(random);
  case 1:
    return Boxes(random);
  default:
    return RandomSizes(random);
  }
}

TStock ShopStock() {
  TStock stock;
  stock.KeepSheetOffcuts = std::pair{12.0, 24.0};
  stock.KeepBoardEnds = 18;
  return stock;
}

void Check(const TCutPlan &plan, const TStock &stock, const std::vector<TLeftover> &rack) {
  const std::vector<std::string> faults = ValidateMaterialCutPlan(plan, stock, {}, rack);
  if (!faults.empty())
    throw std::runtime_error("faulty plan: " + faults.front());
}

struct TBought {
  long long Sheets = 0;
  double BoardLength = 0;
};

TBought BoughtOf(const TCutPlan &plan) {
  TBought bought;
  for (const TStockNeed &need : plan.Needs)
    if (need.Sheet)
      bought.Sheets += need.Count;
    else
      bought.BoardLength += need.Length * need.Count;
  return bought;
}

void BM_TenJobs(benchmark::State &state) {
  const int family = static_cast<int>(state.range(0));
  const TStock stock = ShopStock();
  TBought alone, withRack;
  int worse = 0;
  size_t rackSize = 0;
  for (auto _ : state) {
    std::mt19937 random(9100 + static_cast<unsigned>(family) + SeedOffset());
    TLeftoverRack rack;
    alone = withRack = {};
    worse = 0;
    for (int j = 0; j < 10; ++j) {
      const std::vector<TShopPart> parts = Job(family, j, random);
      const TCutPlan plain = MakeMaterialCutPlan(parts, stock, {}, {}, {});
      Check(plain, stock, {});
      const TCutPlan planned = MakeMaterialCutPlan(parts, stock, {}, {}, rack.Leftovers);
      Check(planned, stock, rack.Leftovers);
      const TBought a = BoughtOf(plain), w = BoughtOf(planned);
      worse += w.Sheets > a.Sheets || w.BoardLength > a.BoardLength + 1e-9;
      alone.Sheets += a.Sheets;
      alone.BoardLength += a.BoardLength;
      withRack.Sheets += w.Sheets;
      withRack.BoardLength += w.BoardLength;
      const TRackChange cut =
          CutJobChange(planned, rack, "job " + std::to_string(j + 1), "2026-12-17");
      if (!cut.Stale.empty())
        throw std::runtime_error("stale rack: " + cut.Stale.front());
      rack = cut.After;
    }
    rackSize = rack.Leftovers.size();
  }
  state.counters["SheetsAlone"] = static_cast<double>(alone.Sheets);
  state.counters["SheetsRack"] = static_cast<double>(withRack.Sheets);
  state.counters["BoardsAlone"] = alone.BoardLength;
  state.counters["BoardsRack"] = withRack.BoardLength;
  state.counters["Worse"] = worse;
  state.counters["RackAfter"] = static_cast<double>(rackSize);
}
BENCHMARK(BM_TenJobs)
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->MeasureProcessCPUTime();

void BM_Rack200(benchmark::State &state) {
  std::mt19937 random(9200 + static_cast<unsigned>(state.range(0)) + SeedOffset());
  TMaterials materials;
  TMaterial ply;
  ply.Name = "3/4 Ply";
  ply.Kind = TMaterialKind::Sheet;
  ply.SheetSizes = {{48, 96, 60.0}};
  materials.Materials = {ply};
  std::vector<TShopPart> parts;
  for (int panels = 0; panels < 100;) {
    const int count = 1 + static_cast<int>(random() % 4);
    TShopPart part = Part(TShopPartKind::Panel, Sixteenths(random, 8, 30),
                          Sixteenths(random, 10, 60), count);
    part.Material = "3/4 Ply";
    parts.push_back(part);
    panels += count;
  }
  std::vector<TLeftover> rack;
  const bool small = state.range(0) >= 3;
  for (int i = 0; i < 200; ++i)
    rack.push_back({"L" + std::to_string(i + 1), TLeftoverKind::Sheet, "3/4 Ply",
                    Sixteenths(random, 12, small ? 30 : 48), Sixteenths(random, small ? 12 : 24,
                                                                         small ? 40 : 96),
                    1, "", ""});
  TCutPlan plan;
  for (auto _ : state)
    plan = MakeMaterialCutPlan(parts, TStock(), materials, {}, rack);
  const std::vector<std::string> faults = ValidateMaterialCutPlan(plan, TStock(), materials, rack);
  if (!faults.empty())
    state.SkipWithError(faults.front().c_str());
  state.counters["Bought"] = static_cast<double>(BoughtOf(plan).Sheets);
  state.counters["Taken"] = static_cast<double>(LeftoversTaken(plan, rack).size());
}
BENCHMARK(BM_Rack200)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

} // namespace

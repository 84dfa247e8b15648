// Lumber ripped from wide boards. Every plan made here is checked (CheckRipPlan, or the
// validator for whole jobs); a faulty plan stops the run.
// - SmallRipJobs/<generator>/<widths>: small jobs (4 to 12 pieces) of one or two frame
//   widths on boards 4 3/4 to 7 1/4 wide, one to three lengths of 72 to 144, every third
//   job at one price a board; the planner against the exact search (PlanRippedBoardsExactly
//   with a large budget). Generators: 0 doors (stiles and rails of each door), 1 random
//   lengths, 2 long parts (two or fewer a strip). Counters: jobs, solved (jobs the exact
//   search finished), at_optimum (planner's cost and length equal the exact search's),
//   worst_ratio (planner's cost over the least), max_cpu_ms (the slowest job's planning).
// - ScaledRipJobs/<generator>/<widths>: the first 30 of those jobs with every count six
//   times over, past the exact search's size (the planner's column generation), against the
//   exact search where it finishes. Counters as above (at_optimum: the least cost).
// - Job200RippedMaple: the 200-door job of bench/data/job200.doorlist with the README's
//   materials (Hard Maple 4/4 ripped from 5 1/2 boards of 96 and 120, rip trim 1/4, end
//   trim 1/2, kerf 1/8, 4.25 a board foot, for the 5 Piece Shaker frames): the maple's plan
//   (MakeMaterialCutPlan of the maple frame parts, checked by ValidateMaterialCutPlan).
//   Counters: boards, bound (the least of RippedBoardsAtLeast over the lengths), over_bound,
//   board_length, cost. The time is CPU time of the planning alone.
#include "bench/BenchJob200.h"
#include "cutplan/UMaterialPlan.h"
#include "packing/URipPlanner.h"
#include "shop/UTakeOff.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <random>

namespace {

double CpuMs() {
  return 1000.0 * static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

TRipProblem SmallJob(unsigned seed, int generator, int widths) {
  std::mt19937 random(seed * 7919 + static_cast<unsigned>(generator) * 31 +
                      static_cast<unsigned>(widths));
  auto uniform = [&](double from, double to) {
    return from + std::round((to - from) * (random() % 10000) / 10000.0 * 16) / 16;
  };
  TRipProblem p;
  const double boardWidths[] = {4.75, 5.5, 6.25, 7.25};
  const double boardWidth = boardWidths[random() % 4];
  p.UsableWidth = boardWidth - 0.5;
  p.Kerf = 0.125;
  p.EndTrim = 0.5;
  std::vector<double> lengths = {72, 84, 96, 108, 120, 144};
  std::shuffle(lengths.begin(), lengths.end(), random);
  p.BoardLengths.assign(lengths.begin(), lengths.begin() + 1 + random() % 3);
  std::sort(p.BoardLengths.begin(), p.BoardLengths.end());
  if (seed % 3 == 0)
    p.BoardCosts.assign(p.BoardLengths.size(), 25);
  std::vector<double> frameWidths = {1.75, 2, 2.25, 2.5, 3};
  std::shuffle(frameWidths.begin(), frameWidths.end(), random);
  for (int w = 0; w < widths; ++w)
    p.Widths.push_back(frameWidths[w]);
  const double room = p.BoardLengths.back() - 1;
  const int pieces = 4 + static_cast<int>(random() % 9);
  auto add = [&](int width, double length, int count) {
    p.ItemWidths.push_back(width);
    p.ItemLengths.push_back(std::min(room, length));
    p.ItemCounts.push_back(count);
  };
  for (int n = 0; n < pieces;) {
    if (generator == 0) { // a door: two stiles, two rails
      add(0, uniform(20, 60), 2);
      add(widths - 1, uniform(8, 22), 2);
      n += 4;
    } else if (generator == 1) {
      const int count = 1 + static_cast<int>(random() % 3);
      add(static_cast<int>(random() % widths), uniform(8, 70), count);
      n += count;
    } else {
      add(static_cast<int>(random() % widths), uniform(room / 3, room * 0.95), 1);
      ++n;
    }
  }
  return p;
}

void BM_SmallRipJobs(benchmark::State &state) {
  const int generator = static_cast<int>(state.range(0));
  const int widths = static_cast<int>(state.range(1));
  constexpr unsigned Jobs = 60;
  int solved = 0, atOptimum = 0;
  double worst = 1, slowest = 0;
  for (auto _ : state) {
    solved = atOptimum = 0;
    worst = 1;
    slowest = 0;
    for (unsigned seed = 1; seed <= Jobs; ++seed) {
      const TRipProblem problem = SmallJob(seed, generator, widths);
      const double start = CpuMs();
      const std::vector<TRipBoard> plan = PlanRippedBoards(problem);
      slowest = std::max(slowest, CpuMs() - start);
      const std::string fault = CheckRipPlan(problem, plan);
      if (!fault.empty()) {
        state.SkipWithError(fault.c_str());
        return;
      }
      const auto exact = PlanRippedBoardsExactly(problem, 50000000);
      if (!exact)
        continue;
      ++solved;
      const double cost = RipPlanCost(problem, plan), least = RipPlanCost(problem, *exact);
      worst = std::max(worst, cost / least);
      if (cost <= least + 1e-6 &&
          RipPlanLength(problem, plan) <= RipPlanLength(problem, *exact) + 1e-6)
        ++atOptimum;
    }
  }
  state.counters["jobs"] = Jobs;
  state.counters["solved"] = solved;
  state.counters["at_optimum"] = atOptimum;
  state.counters["worst_ratio"] = worst;
  state.counters["max_cpu_ms"] = slowest;
}
BENCHMARK(BM_SmallRipJobs)
    ->ArgsProduct({{0, 1, 2}, {1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The same jobs with every count six times over: past the exact search's size, so the
// planner works by column generation, against the exact search where it still finishes
// (few lengths). Same counters.
void BM_ScaledRipJobs(benchmark::State &state) {
  const int generator = static_cast<int>(state.range(0));
  const int widths = static_cast<int>(state.range(1));
  constexpr unsigned Jobs = 30;
  int solved = 0, atOptimum = 0;
  double worst = 1, slowest = 0;
  for (auto _ : state) {
    solved = atOptimum = 0;
    worst = 1;
    slowest = 0;
    for (unsigned seed = 1; seed <= Jobs; ++seed) {
      TRipProblem problem = SmallJob(seed, generator, widths);
      for (int &count : problem.ItemCounts)
        count *= 6;
      const double start = CpuMs();
      const std::vector<TRipBoard> plan = PlanRippedBoards(problem);
      slowest = std::max(slowest, CpuMs() - start);
      const std::string fault = CheckRipPlan(problem, plan);
      if (!fault.empty()) {
        state.SkipWithError(fault.c_str());
        return;
      }
      const auto exact = PlanRippedBoardsExactly(problem, 30000000);
      if (!exact)
        continue;
      ++solved;
      const double cost = RipPlanCost(problem, plan), least = RipPlanCost(problem, *exact);
      worst = std::max(worst, cost / least);
      if (cost <= least + 1e-6)
        ++atOptimum;
    }
  }
  state.counters["jobs"] = Jobs;
  state.counters["solved"] = solved;
  state.counters["at_optimum"] = atOptimum;
  state.counters["worst_ratio"] = worst;
  state.counters["max_cpu_ms"] = slowest;
}
BENCHMARK(BM_ScaledRipJobs)
    ->ArgsProduct({{0, 1, 2}, {1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

TMaterials ReadmeMaterials() {
  TMaterials materials;
  materials.Kerf = 0.125;
  TMaterial maple;
  maple.Name = "Hard Maple 4/4";
  maple.Thickness = 0.75;
  maple.Form = TLumberForm::Boards;
  maple.BoardWidth = 5.5;
  maple.RipTrim = 0.25;
  maple.BoardLengths = {96, 120};
  maple.BoardEndTrim = 0.5;
  maple.Price = 4.25;
  maple.PriceUnit = TLumberPriceUnit::BoardFoot;
  TMaterial ply;
  ply.Name = "1/4 Maple Ply";
  ply.Kind = TMaterialKind::Sheet;
  ply.Thickness = 0.25;
  ply.SheetSizes = {{48, 96, 52.0}, {60, 120, 88.0}};
  materials.Materials = {maple, ply};
  materials.Styles = {{"5 Piece Shaker", "Hard Maple 4/4", "1/4 Maple Ply"}};
  return materials;
}

void BM_Job200RippedMaple(benchmark::State &state) {
  static const TMaterials materials = ReadmeMaterials();
  static const std::vector<TShopPart> all = Job200Parts(&materials);
  std::vector<TShopPart> parts;
  for (const TShopPart &part : all)
    if (part.Material == "Hard Maple 4/4" && IsFramePart(part.Kind))
      parts.push_back(part);
  const TMaterial &maple = materials.Materials[0];
  const TStock stock = StockOfMaterial(TStock(), materials, &maple);
  TCutPlan plan;
  for (auto _ : state) {
    plan = MakeMaterialCutPlan(parts, TStock(), materials);
    benchmark::DoNotOptimize(plan.Boards.data());
  }
  const std::vector<std::string> faults = ValidateMaterialCutPlan(plan, TStock(), materials);
  if (!faults.empty() || !plan.Unplaced.empty()) {
    state.SkipWithError(faults.empty() ? "parts left out" : faults.front().c_str());
    return;
  }
  long long boards = 0;
  double length = 0;
  for (const TStockNeed &need : plan.Needs)
    if (!need.Sheet) {
      boards += need.Count;
      length += need.Count * need.Length;
    }
  std::optional<long long> bound;
  for (const TBoardNeed &need : RippedBoardsAtLeast(parts, stock, maple.BoardWidth, maple.RipTrim))
    if (need.Boards && (!bound || *need.Boards < *bound))
      bound = need.Boards;
  long long pieces = 0;
  for (const TShopPart &part : parts)
    pieces += part.Count;
  state.counters["pieces"] = static_cast<double>(pieces);
  state.counters["boards"] = static_cast<double>(boards);
  state.counters["bound"] = static_cast<double>(bound.value_or(-1));
  state.counters["over_bound"] = static_cast<double>(boards - bound.value_or(0));
  state.counters["board_length"] = length;
  state.counters["cost"] = length * maple.BoardWidth * maple.Thickness / 144 * *maple.Price;
}
BENCHMARK(BM_Job200RippedMaple)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

} // namespace

// Sheet plans on jobs from several generators, in Free and in Strips, every plan
// validated (a faulty plan stops the run). The families, each a fixed set of jobs:
// - Kitchen*: 35..80 panels of a kitchen: cabinet sides and backs of a few repeated
//   sizes, shelves, panels near half a sheet wide, drawer fronts, tall pantry panels;
//   grain kept or free. Measured against the take-off's bound ("Buy at Least").
// - Large: 120..165 panels of the same kinds, grain kept.
// - CutWhole*: 4 to 12 48 x 96 sheets cut by random guillotine cuts of any depth (kerf and
//   trims) into 60..280 panels, grain kept or free; the optimum is the number of sheets cut.
// - BinClasses: the published two-dimensional bin packing classes, 20..100 items, no
//   kerf, trims or turning: Berkey & Wang I..VI (items drawn uniformly from [1, 10],
//   [1, 35] or [1, 100] on bins 10, 30, 40, 100, 100, 300 square) and Martello & Vigo
//   VII..X (bin 100 square; items of four types drawn from fractions of the bin, 70% of
//   one type). Measured against the bound.
// Counters: instances, sheets and bound (summed), at_goal (plans at the optimum, or at the
// bound where it is unknown), one_over, more_over, proven (the plan says it is the
// fewest), bound_above_plan (must be 0), max_cpu_ms (the slowest job), and for Strips
// more_than_free (jobs where Strips takes more sheets than Free in the same run).
// With CORVANTA_SHEETS_CSV set, one line per job is appended to that file: family, job,
// panels, sheets, bound, optimum, cpu ms. CORVANTA_SHEETS_SEED (a number) is added to every
// family's seed, for jobs not seen before; with CORVANTA_SHEETS_JOBS naming a folder, each
// job is written there as one line of JSON (sizes, counts, stock), for other solvers.
#include "cutplan/UCutPlan.h"
#include "shop/UTakeOff.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>

#include <time.h>

namespace {

struct TJobSheets {
  std::vector<TShopPart> Parts;
  TStock Stock;
  int Optimum = -1; // sheets, when known
};

TShopPart Panel(double w, double l, int count) { return {TShopPartKind::Panel, w, l, count, {1}}; }

int Panels(const std::vector<TShopPart> &parts) {
  int n = 0;
  for (const TShopPart &part : parts)
    n += part.Count;
  return n;
}

// A kitchen's panels: a few cabinet sizes repeated, shelves, wide panels near half the
// sheet, drawer fronts, and some tall pantry panels, in sixteenths.
std::vector<TShopPart> KitchenParts(std::mt19937 &random, int panels) {
  auto pick = [&](double least, double most) {
    return least +
           static_cast<double>(random() % static_cast<unsigned>((most - least) * 16 + 1)) / 16;
  };
  std::vector<TShopPart> parts;
  int made = 0;
  while (made < panels) {
    const int kind = static_cast<int>(random() % 10);
    double w, l;
    int most;
    if (kind < 3) { // cabinet sides and backs
      w = pick(11, 24);
      l = pick(28, 35);
      most = 8;
    } else if (kind < 5) { // shelves and bottoms
      w = pick(10, 23.5);
      l = pick(12, 36);
      most = 6;
    } else if (kind < 7) { // near half a sheet wide
      w = pick(22.5, 23.8);
      l = pick(20, 48);
      most = 4;
    } else if (kind < 9) { // drawer fronts and boxes
      w = pick(4, 10);
      l = pick(12, 30);
      most = 10;
    } else { // tall pantry panels
      w = pick(11, 24);
      l = pick(80, 95);
      most = 3;
    }
    const int n = std::min(panels - made, 1 + static_cast<int>(random() % most));
    parts.push_back(Panel(w, l, n));
    made += n;
  }
  return parts;
}

std::vector<TJobSheets> Kitchen(bool grain, unsigned seed, int count, int least, int most) {
  std::vector<TJobSheets> jobs;
  std::mt19937 random(seed);
  for (int i = 0; i < count; ++i) {
    TJobSheets job;
    job.Stock.SheetGrainAlongLength = grain;
    job.Parts = KitchenParts(random, least + static_cast<int>(random() % (most - least + 1)));
    jobs.push_back(std::move(job));
  }
  return jobs;
}

// Cuts a piece by random guillotine cuts into panels at least 3 on a side.
void CutPiece(double w, double l, double kerf, std::mt19937 &random, std::vector<TShopPart> &parts,
              double small) {
  const bool stop = w * l < small * (0.5 + static_cast<double>(random() % 100) / 100);
  const bool alongOk = w >= 6 + kerf, acrossOk = l >= 6 + kerf;
  if (stop || (!alongOk && !acrossOk)) {
    parts.push_back(Panel(w, l, 1));
    return;
  }
  const bool across = !alongOk || (acrossOk && random() % 2 == 0);
  const double side = across ? l : w;
  const double at =
      3 + static_cast<double>(random() % static_cast<unsigned>((side - 6 - kerf) * 16 + 1)) / 16;
  if (across) {
    CutPiece(w, at, kerf, random, parts, small);
    CutPiece(w, l - at - kerf, kerf, random, parts, small);
  } else {
    CutPiece(at, l, kerf, random, parts, small);
    CutPiece(w - at - kerf, l, kerf, random, parts, small);
  }
}

std::vector<TJobSheets> CutWhole(bool grain, unsigned seed, int count) {
  std::vector<TJobSheets> jobs;
  std::mt19937 random(seed);
  for (int i = 0; i < count; ++i) {
    TJobSheets job;
    job.Stock.SheetGrainAlongLength = grain;
    const int sheets = 4 + static_cast<int>(random() % 9);
    const double small = 250 + static_cast<double>(random() % 400);
    for (int s = 0; s < sheets; ++s)
      CutPiece(job.Stock.UsableSheetWidth(), job.Stock.UsableSheetLength(), job.Stock.Kerf, random,
               job.Parts, small);
    job.Optimum = sheets;
    jobs.push_back(std::move(job));
  }
  return jobs;
}

// The published classes: Berkey & Wang 1..6, Martello & Vigo 7..10.
std::vector<TShopPart> BinClassParts(int cls, int n, std::mt19937 &random, double &bin) {
  auto uniform = [&](int least, int most) {
    return static_cast<double>(least + static_cast<int>(random() % (most - least + 1)));
  };
  std::vector<std::pair<double, double>> items;
  if (cls <= 6) {
    const int range[] = {10, 10, 35, 35, 100, 100};
    const double bins[] = {10, 30, 40, 100, 100, 300};
    bin = bins[cls - 1];
    for (int k = 0; k < n; ++k)
      items.push_back({uniform(1, range[cls - 1]), uniform(1, range[cls - 1])});
  } else {
    bin = 100;
    for (int k = 0; k < n; ++k) {
      const int r = static_cast<int>(random() % 10);
      const int type = r < 7 ? cls - 6 : 1 + (cls - 6 + (r - 6)) % 4;
      switch (type) {
      case 1:
        items.push_back({uniform(67, 100), uniform(1, 50)});
        break;
      case 2:
        items.push_back({uniform(1, 50), uniform(67, 100)});
        break;
      case 3:
        items.push_back({uniform(50, 100), uniform(50, 100)});
        break;
      default:
        items.push_back({uniform(1, 50), uniform(1, 50)});
        break;
      }
    }
  }
  std::map<std::pair<double, double>, int> counts;
  for (const auto &item : items)
    ++counts[item];
  std::vector<TShopPart> parts;
  for (const auto &[size, count] : counts)
    parts.push_back(Panel(size.first, size.second, count));
  return parts;
}

std::vector<TJobSheets> BinClasses(unsigned seed) {
  std::vector<TJobSheets> jobs;
  std::mt19937 random(seed);
  for (int cls = 1; cls <= 10; ++cls)
    for (const int n : {20 + 20 * (cls % 3), 60 + 20 * (cls % 3)}) {
      TJobSheets job;
      double bin = 0;
      job.Parts = BinClassParts(cls, n, random, bin);
      job.Stock.SheetWidth = job.Stock.SheetLength = bin;
      job.Stock.Kerf = 0;
      job.Stock.SheetEdgeTrim = 0;
      job.Stock.SheetGrainAlongLength = true;
      jobs.push_back(std::move(job));
    }
  return jobs;
}

unsigned Seed(unsigned seed) {
  const char *more = std::getenv("CORVANTA_SHEETS_SEED");
  return seed + (more ? static_cast<unsigned>(std::strtoul(more, nullptr, 10)) : 0U);
}

void WriteJob(const std::string &name, size_t j, const TJobSheets &job) {
  const char *folder = std::getenv("CORVANTA_SHEETS_JOBS");
  if (!folder)
    return;
  const std::string path = std::string(folder) + "/" + name + "-" + std::to_string(j) + ".json";
  FILE *out = std::fopen(path.c_str(), "w");
  if (!out)
    return;
  std::fprintf(out, "{\"family\": \"%s\", \"job\": %zu, \"optimum\": %d, \"parts\": [", name.c_str(),
               j, job.Optimum);
  for (size_t p = 0; p < job.Parts.size(); ++p)
    std::fprintf(out, "%s[%.10g, %.10g, %d]", p ? ", " : "", job.Parts[p].Width,
                 job.Parts[p].Length, job.Parts[p].Count);
  std::fprintf(out,
               "], \"sheet_width\": %.10g, \"sheet_length\": %.10g, \"kerf\": %.10g, "
               "\"trim\": %.10g, \"grain\": %s}\n",
               job.Stock.SheetWidth, job.Stock.SheetLength, job.Stock.Kerf, job.Stock.SheetEdgeTrim,
               job.Stock.SheetGrainAlongLength ? "true" : "false");
  std::fclose(out);
}

double CpuMilliseconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1000 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Free plans' sheets by family, for the Strips run of the same family.
std::map<std::string, std::vector<long long>> &FreeSheets() {
  static std::map<std::string, std::vector<long long>> sheets;
  return sheets;
}

void RunFamily(benchmark::State &state, const std::string &family, std::vector<TJobSheets> jobs,
               TSheetCuts cuts) {
  int atGoal = 0, oneOver = 0, moreOver = 0, proven = 0, boundAbove = 0, moreThanFree = 0;
  long long sheets = 0, bounds = 0;
  double slowest = 0;
  const std::string name = family + (cuts == TSheetCuts::Strips ? "Strips" : "Free");
  std::vector<long long> counts;
  for (TJobSheets &job : jobs)
    job.Stock.SheetCuts = cuts;
  const char *csvPath = std::getenv("CORVANTA_SHEETS_CSV");
  for (auto _ : state) {
    for (size_t j = 0; j < jobs.size(); ++j) {
      const TJobSheets &job = jobs[j];
      if (cuts == TSheetCuts::Free)
        WriteJob(family, j, job);
      const double start = CpuMilliseconds();
      const TCutPlan plan = MakeCutPlan(job.Parts, job.Stock);
      const double cpu = CpuMilliseconds() - start;
      slowest = std::max(slowest, cpu);
      const std::vector<std::string> faults = ValidateCutPlan(plan, job.Stock);
      if (!faults.empty() || !plan.Unplaced.empty()) {
        state.SkipWithError((name + " job " + std::to_string(j) + ": " +
                             (faults.empty() ? "a part left out" : faults.front()))
                                .c_str());
        return;
      }
      const long long bound = MakeTakeOff(job.Parts, job.Stock, 0).Sheets.value_or(0);
      const long long count = static_cast<long long>(plan.Sheets.size());
      const long long goal = job.Optimum >= 0 ? job.Optimum : bound;
      atGoal += count <= goal;
      oneOver += count == goal + 1;
      moreOver += count > goal + 1;
      proven += plan.FewestPossible;
      boundAbove += bound > count;
      sheets += count;
      bounds += bound;
      counts.push_back(count);
      if (cuts == TSheetCuts::Strips) {
        const auto free = FreeSheets().find(family);
        if (free != FreeSheets().end() && j < free->second.size())
          moreThanFree += count > free->second[j];
      }
      if (csvPath)
        if (FILE *csv = std::fopen(csvPath, "a")) {
          std::fprintf(csv, "%s,%zu,%d,%lld,%lld,%d,%.0f\n", name.c_str(), j, Panels(job.Parts),
                       count, bound, job.Optimum, cpu);
          std::fclose(csv);
        }
    }
  }
  if (cuts == TSheetCuts::Free)
    FreeSheets()[family] = counts;
  state.counters["instances"] = static_cast<double>(jobs.size());
  state.counters["sheets"] = static_cast<double>(sheets);
  state.counters["bound"] = static_cast<double>(bounds);
  state.counters["at_goal"] = atGoal;
  state.counters["one_over"] = oneOver;
  state.counters["more_over"] = moreOver;
  state.counters["proven"] = proven;
  state.counters["bound_above_plan"] = boundAbove;
  state.counters["max_cpu_ms"] = slowest;
  if (cuts == TSheetCuts::Strips)
    state.counters["more_than_free"] = moreThanFree;
}

#define SHEETS_FAMILY(name, make)                                                                  \
  void BM_##name##Free(benchmark::State &state) {                                                  \
    RunFamily(state, #name, make, TSheetCuts::Free);                                               \
  }                                                                                                \
  BENCHMARK(BM_##name##Free)->Unit(benchmark::kMillisecond)->Iterations(1);                        \
  void BM_##name##Strips(benchmark::State &state) {                                                \
    RunFamily(state, #name, make, TSheetCuts::Strips);                                             \
  }                                                                                                \
  BENCHMARK(BM_##name##Strips)->Unit(benchmark::kMillisecond)->Iterations(1);

SHEETS_FAMILY(KitchenGrain, Kitchen(true, Seed(3301), 12, 35, 80))
SHEETS_FAMILY(KitchenNoGrain, Kitchen(false, Seed(3302), 12, 35, 80))
SHEETS_FAMILY(Large, Kitchen(true, Seed(3303), 5, 120, 165))
SHEETS_FAMILY(CutWholeGrain, CutWhole(true, Seed(3304), 8))
SHEETS_FAMILY(CutWholeNoGrain, CutWhole(false, Seed(3305), 8))
SHEETS_FAMILY(BinClasses, BinClasses(Seed(3306)))

} // namespace

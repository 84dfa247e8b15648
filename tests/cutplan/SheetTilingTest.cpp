#include "packing/USheetBeam.h"
#include "packing/USheetTiling.h"
#include "tests/cutplan/CutPlanFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace {


// The largest area of panels one sheet holds, exactly: for every set of panels, the
// smallest boxes its guillotine arrangements fit in (each panel grown by a kerf), two
// sets side by side or one behind the other.
double ExactOneSheetArea(const TSheetProblem &problem) {
  const size_t n = problem.Items.size();
  const double w = problem.SheetWidth - 2 * problem.Trim + problem.Kerf;
  const double l = problem.SheetLength - 2 * problem.Trim + problem.Kerf;
  const uint32_t all = (1U << n) - 1;
  std::vector<std::vector<std::pair<double, double>>> boxes(all + 1);
  auto keep = [](std::vector<std::pair<double, double>> &into, std::pair<double, double> box) {
    for (const auto &b : into)
      if (b.first <= box.first + 1e-9 && b.second <= box.second + 1e-9)
        return;
    std::erase_if(into, [&](const auto &b) {
      return box.first <= b.first + 1e-9 && box.second <= b.second + 1e-9;
    });
    into.push_back(box);
  };
  double best = 0;
  for (uint32_t mask = 1; mask <= all; ++mask) {
    if ((mask & (mask - 1)) == 0) {
      const TPanelItem &item = problem.Items[static_cast<size_t>(std::countr_zero(mask))];
      keep(boxes[mask], {item.Width + problem.Kerf, item.Length + problem.Kerf});
      if (item.MayTurn)
        keep(boxes[mask], {item.Length + problem.Kerf, item.Width + problem.Kerf});
    } else {
      const uint32_t low = mask & (~mask + 1);
      for (uint32_t part = (mask - 1) & mask; part > 0; part = (part - 1) & mask) {
        if (!(part & low))
          continue;
        for (const auto &a : boxes[part])
          for (const auto &b : boxes[mask ^ part]) {
            keep(boxes[mask], {a.first + b.first, std::max(a.second, b.second)});
            keep(boxes[mask], {std::max(a.first, b.first), a.second + b.second});
          }
      }
    }
    std::erase_if(boxes[mask], [&](const auto &b) {
      return b.first > w + 1e-9 || b.second > l + 1e-9;
    });
    if (!boxes[mask].empty()) {
      double area = 0;
      for (size_t i = 0; i < n; ++i)
        if (mask & (1U << i))
          area += problem.Items[i].Width * problem.Items[i].Length;
      best = std::max(best, area);
    }
  }
  return best;
}

// Whole sheets cut apart by random guillotine cuts of any depth, in sixteenths, a kerf
// between: the panels fill exactly as many sheets as were cut.
void CutPiece(double w, double l, double kerf, std::mt19937 &random, bool mayTurn,
              std::vector<TPanelItem> &items) {
  const bool stop = w * l < 250 + static_cast<double>(random() % 400);
  const bool alongOk = w >= 6 + kerf, acrossOk = l >= 6 + kerf;
  if (stop || (!alongOk && !acrossOk)) {
    items.push_back({static_cast<int>(items.size()), w, l, mayTurn});
    return;
  }
  const bool across = !alongOk || (acrossOk && random() % 2 == 0);
  const double side = across ? l : w;
  const double at =
      3 + static_cast<double>(random() % static_cast<unsigned>((side - 6 - kerf) * 16 + 1)) / 16;
  if (across) {
    CutPiece(w, at, kerf, random, mayTurn, items);
    CutPiece(w, l - at - kerf, kerf, random, mayTurn, items);
  } else {
    CutPiece(at, l, kerf, random, mayTurn, items);
    CutPiece(w - at - kerf, l, kerf, random, mayTurn, items);
  }
}

TSheetProblem CutWhole(unsigned seed, int sheets, bool mayTurn) {
  std::mt19937 random(seed);
  TSheetProblem problem{{}, 48, 96, 0.25, 0.125};
  for (int s = 0; s < sheets; ++s)
    CutPiece(47.5, 95.5, 0.125, random, mayTurn, problem.Items);
  std::shuffle(problem.Items.begin(), problem.Items.end(), random);
  for (size_t i = 0; i < problem.Items.size(); ++i)
    problem.Items[i].Part = static_cast<int>(i);
  return problem;
}

} // namespace

// One sheet filled from a few panels that may not all fit: the search places as much of
// them as the exact search over every guillotine arrangement, grain kept and free, and
// the sheet passes the validator.
TEST(SheetTiling, FillsOneSheetAsTheExactSearchDoes) {
  std::mt19937 random(4401);
  for (int job = 0; job < 40; ++job) {
    const bool mayTurn = job % 2 == 1;
    TSheetProblem problem{{}, 48, 96, 0.25, 0.125};
    const int panels = 3 + static_cast<int>(random() % 5);
    for (int i = 0; i < panels; ++i)
      problem.Items.push_back({i, 8 + static_cast<double>(random() % (32 * 8)) / 8,
                               12 + static_cast<double>(random() % (60 * 8)) / 8, mayTurn});
    SCOPED_TRACE("job " + std::to_string(job));
    std::vector<int> placed;
    const TSheetPlan sheet = FillSheetByTiling(problem, 50000000, placed);
    double area = 0;
    for (const int i : placed)
      area += problem.Items[static_cast<size_t>(i)].Width * problem.Items[static_cast<size_t>(i)].Length;
    EXPECT_NEAR(area, ExactOneSheetArea(problem), 1e-6);
    TSheetProblem on = problem;
    on.Items.clear();
    for (const int i : placed)
      on.Items.push_back(problem.Items[static_cast<size_t>(i)]);
    for (size_t i = 0; i < on.Items.size(); ++i)
      on.Items[i].Part = static_cast<int>(i);
    std::vector<TSheetPlan> plan{sheet};
    std::map<int, int> part; // the sheet's parts renumbered as on's
    for (size_t i = 0; i < placed.size(); ++i)
      part[problem.Items[static_cast<size_t>(placed[i])].Part] = static_cast<int>(i);
    for (TSheetCut &cut : plan.front().Cuts)
      cut.Part = part.at(cut.Part);
    ExpectValidSheets(on, plan);
  }
}

// Sheets cut apart by cuts of any depth, which no staged pattern reaches: the beam search
// over staged placements takes a sheet more, the tiling and the free planner as many as
// were cut, grain kept and free; every plan passes the validator.
TEST(SheetTiling, FindsSheetsCutWithCutsOfAnyDepth) {
  const struct {
    unsigned Seed;
    int Sheets;
    bool MayTurn;
  } cases[] = {{11, 3, false}, {12, 4, true}, {13, 5, false}, {15, 3, true}};
  for (const auto &c : cases) {
    SCOPED_TRACE("seed " + std::to_string(c.Seed));
    const TSheetProblem problem = CutWhole(c.Seed, c.Sheets, c.MayTurn);
    const std::vector<TSheetPlan> staged = PlanSheetsByBeam(problem, {});
    EXPECT_GT(staged.size(), static_cast<size_t>(c.Sheets));
    TTilingOptions options;
    options.Than = static_cast<size_t>(c.Sheets) + 1;
    options.Bound = c.Sheets;
    const std::vector<TSheetPlan> plan = PlanSheetsByTiling(problem, options);
    EXPECT_EQ(plan.size(), static_cast<size_t>(c.Sheets));
    ExpectValidSheets(problem, plan);
    // The free planner searches so while above its bound.
    const std::vector<TSheetPlan> planned = PlanSheets(problem);
    EXPECT_EQ(planned.size(), static_cast<size_t>(c.Sheets));
    ExpectValidSheets(problem, planned);
  }
}

// The same plan every time; nothing when no plan of fewer sheets than asked is found, nor
// where the plan may waste more than the options allow.
TEST(SheetTiling, RepeatsItselfAndGivesUp) {
  const TSheetProblem problem = CutWhole(21, 4, true);
  TTilingOptions options;
  options.Than = 5;
  const std::vector<TSheetPlan> first = PlanSheetsByTiling(problem, options);
  const std::vector<TSheetPlan> second = PlanSheetsByTiling(problem, options);
  ASSERT_EQ(first.size(), 4U);
  ASSERT_EQ(second.size(), first.size());
  for (size_t s = 0; s < first.size(); ++s) {
    ASSERT_EQ(first[s].Cuts.size(), second[s].Cuts.size());
    for (size_t c = 0; c < first[s].Cuts.size(); ++c) {
      EXPECT_EQ(first[s].Cuts[c].Part, second[s].Cuts[c].Part);
      EXPECT_EQ(first[s].Cuts[c].Place.X, second[s].Cuts[c].Place.X);
      EXPECT_EQ(first[s].Cuts[c].Place.Y, second[s].Cuts[c].Place.Y);
      EXPECT_EQ(first[s].Cuts[c].Turned, second[s].Cuts[c].Turned);
    }
    EXPECT_EQ(first[s].SawCuts.size(), second[s].SawCuts.size());
  }
  options.Than = 4;
  EXPECT_TRUE(PlanSheetsByTiling(problem, options).empty());
  // A panel left out: the four sheets have a hole the plan may not waste.
  TSheetProblem fewer = problem;
  fewer.Items.pop_back();
  options.Than = 5;
  options.MostWaste = 0;
  EXPECT_TRUE(PlanSheetsByTiling(fewer, options).empty());
}

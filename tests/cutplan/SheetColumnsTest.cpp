#include "packing/USheetColumns.h"
#include "packing/UStagedFill.h"
#include "tests/cutplan/CutPlanFixture.h"
#include "tests/cutplan/StagedCut.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Sheets cut whole in stages, with no panel trimmed after its segment: Free and Strips
// alike, bands along or across.
TSheetProblem CutWhole(unsigned seed, int sheets, bool across, bool mayTurn) {
  TSheetProblem problem{{}, 48, 96, 0.25, 0.125};
  for (int s = 0; s < sheets; ++s)
    for (TPanelItem item : StagedSheetPanels(seed + static_cast<unsigned>(s), 47.5, 95.5, 0.125,
                                             across && s % 2 == 0, false)) {
      item.Part = static_cast<int>(problem.Items.size());
      item.MayTurn = mayTurn;
      problem.Items.push_back(item);
    }
  return problem;
}

} // namespace

// Jobs of a few repeated sizes whose panels tile whole sheets, mixed so that a sheet of
// one size alone wastes room: planned in as many sheets as their area needs (the
// optimum), free and in strips, grain kept and free; every plan passes the validator,
// strips with at most three stages.
TEST(SheetColumns, RepeatedSizesTileTheFewestSheets) {
  const struct {
    std::vector<std::pair<std::pair<double, double>, int>> Sizes;
    bool MayTurn, Strips;
    size_t Sheets;
  } cases[] = {
      // 16 of 11.75 x 23.75 or 8 of 23.6875 x 23.75 fill a sheet.
      {{{{11.75, 23.75}, 24}, {{23.6875, 23.75}, 12}}, false, false, 3},
      {{{{11.75, 23.75}, 24}, {{23.6875, 23.75}, 12}}, false, true, 3},
      {{{{11.75, 23.75}, 24}, {{23.75, 23.6875}, 12}}, true, false, 3},
      // Strips 15.75 wide, three to a sheet, each of 2 x 47.6875, 3 x 31.75 or 6 x 15.75.
      {{{{15.75, 47.6875}, 6}, {{15.75, 31.75}, 9}, {{15.75, 15.75}, 9}}, false, true, 3},
  };
  for (size_t c = 0; c < std::size(cases); ++c) {
    SCOPED_TRACE("case " + std::to_string(c));
    TSheetProblem problem{{}, 48, 96, 0.25, 0.125};
    for (const auto &[size, count] : cases[c].Sizes)
      for (int n = 0; n < count; ++n)
        problem.Items.push_back(
            {static_cast<int>(problem.Items.size()), size.first, size.second, cases[c].MayTurn});
    TColumnOptions options;
    options.Strips = cases[c].Strips;
    const std::vector<TSheetPlan> plan = PlanSheetsByColumns(problem, options);
    EXPECT_EQ(plan.size(), cases[c].Sheets);
    ExpectValidSheets(problem, plan, cases[c].Strips);
  }
}

// Sheets cut whole in stages with every panel of its own size: the pricing's knapsacks
// bound each size's copies within a segment only, so these may take more sheets than
// were cut; the plans still pass the validator, free and in strips.
TEST(SheetColumns, PanelsAllOfTheirOwnSizeGiveSoundPlans) {
  const struct {
    unsigned Seed;
    int Sheets;
    bool Across, MayTurn, Strips;
  } cases[] = {{101, 2, false, false, false},
               {102, 3, true, true, false},
               {105, 2, false, false, true},
               {107, 2, false, true, true}};
  for (const auto &c : cases) {
    SCOPED_TRACE("seed " + std::to_string(c.Seed));
    const TSheetProblem problem = CutWhole(c.Seed, c.Sheets, c.Across, c.MayTurn);
    TColumnOptions options;
    options.Strips = c.Strips;
    const std::vector<TSheetPlan> plan = PlanSheetsByColumns(problem, options);
    EXPECT_GE(plan.size(), static_cast<size_t>(c.Sheets));
    ExpectValidSheets(problem, plan, c.Strips);
  }
}

// Against the complete search of one sheet's staged patterns: of a few random panels it
// fits on one sheet, most are planned on one sheet (the pricing is a heuristic; the sheet
// planner searches such sheets itself), and every plan passes the validator.
TEST(SheetColumns, OneSheetWhereTheCompleteSearchFindsOne) {
  std::mt19937 random(33);
  int fitted = 0, oneSheet = 0;
  for (int job = 0; job < 40; ++job) {
    TSheetProblem problem{{}, 48, 96, 0.25, 0.125};
    const int panels = 3 + static_cast<int>(random() % 6);
    for (int i = 0; i < panels; ++i)
      problem.Items.push_back({i, 6 + static_cast<double>(random() % (30 * 8)) / 8,
                               8 + static_cast<double>(random() % (50 * 8)) / 8, job % 2 == 0});
    int64_t work = 0;
    const bool fits = FitOneSheetStaged(problem, 2000000, work).has_value();
    const std::vector<TSheetPlan> plan = PlanSheetsByColumns(problem, {});
    ASSERT_FALSE(plan.empty()) << "job " << job;
    ExpectValidSheets(problem, plan, false);
    if (fits) {
      ++fitted;
      oneSheet += plan.size() == 1;
    }
  }
  EXPECT_GT(fitted, 10);
  EXPECT_GE(oneSheet, fitted * 3 / 4);
}

// The plan is given up when it cannot beat a plan in hand; the same problem always gives
// the same plan.
TEST(SheetColumns, GivesUpWhenNoFewerAndRepeatsItself) {
  const TSheetProblem problem = CutWhole(111, 3, false, false);
  TColumnOptions options;
  options.Than = 3;
  EXPECT_TRUE(PlanSheetsByColumns(problem, options).empty());
  const std::vector<TSheetPlan> first = PlanSheetsByColumns(problem, {});
  const std::vector<TSheetPlan> second = PlanSheetsByColumns(problem, {});
  ASSERT_EQ(first.size(), second.size());
  for (size_t s = 0; s < first.size(); ++s) {
    ASSERT_EQ(first[s].Cuts.size(), second[s].Cuts.size());
    for (size_t c = 0; c < first[s].Cuts.size(); ++c) {
      EXPECT_EQ(first[s].Cuts[c].Part, second[s].Cuts[c].Part);
      EXPECT_EQ(first[s].Cuts[c].Place.X, second[s].Cuts[c].Place.X);
      EXPECT_EQ(first[s].Cuts[c].Place.Y, second[s].Cuts[c].Place.Y);
    }
  }
}

// Strips against the exact search on small jobs whose lengths repeat (segments of several
// panels): never below the fewest sheets of three-stage patterns with no trimming, mostly
// at them, grain kept and free; every plan passes the validator with strips.
TEST(SheetColumns, StripsAgainstTheExactSearchOnSmallJobs) {
  std::mt19937 random(3307);
  int atExact = 0, jobs = 0;
  for (int job = 0; job < 20; ++job) {
    TSheetProblem problem{{}, 48, 96, 0.25, 0.125};
    const int panels = 5 + static_cast<int>(random() % 5);
    for (int i = 0; i < panels; ++i) {
      const double length = 20 + 8 * static_cast<double>(random() % 8);
      problem.Items.push_back(
          {i, 10 + static_cast<double>(random() % (28 * 8)) / 8, length, job % 2 == 0});
    }
    SCOPED_TRACE("job " + std::to_string(job));
    const size_t exact = ExactStagedSheets(problem, true);
    TColumnOptions options;
    options.Strips = true;
    const std::vector<TSheetPlan> plan = PlanSheetsByColumns(problem, options);
    ASSERT_FALSE(plan.empty());
    EXPECT_GE(plan.size(), exact);
    ExpectValidSheets(problem, plan, true);
    atExact += plan.size() == exact;
    ++jobs;
  }
  EXPECT_GE(atExact, jobs * 3 / 4);
}

// Strips where the plan used to take a sheet more: 80 panels of one of the published bin
// classes (a 10 x 10 bin, no kerf), where a strip needs several segments of one length
// with different panels; a kitchen of 66 panels, grain kept, with a plan of 10 sheets in
// hand, which sheet after sheet filled with corrected values fits in 9 (the bound); and
// 60 panels of a 30 x 30 bin class that fill 96% of two sheets. Each is the open-source
// solver's best with the same rules; each plan passes the validator and is the same every
// time.
TEST(SheetColumns, StripsSaveASheet) {
  struct TSize {
    double W, L;
    int Count;
  };
  const struct {
    std::vector<TSize> Sizes;
    TSheetProblem Stock;
    size_t Than, Sheets;
  } cases[] = {
      {{{1, 1, 1},  {1, 3, 1},  {1, 6, 2},  {1, 7, 2},  {1, 9, 1},  {1, 10, 2}, {2, 5, 2},
        {2, 6, 2},  {2, 8, 1},  {2, 9, 1},  {3, 5, 1},  {3, 7, 1},  {3, 8, 1},  {3, 9, 1},
        {4, 1, 2},  {4, 4, 1},  {4, 5, 3},  {4, 6, 2},  {4, 8, 1},  {4, 9, 1},  {4, 10, 1},
        {5, 1, 1},  {5, 5, 1},  {5, 8, 2},  {5, 9, 2},  {6, 2, 1},  {6, 3, 1},  {6, 4, 2},
        {6, 9, 2},  {6, 10, 2}, {7, 5, 2},  {7, 6, 1},  {7, 7, 1},  {7, 8, 3},  {7, 9, 1},
        {8, 2, 1},  {8, 3, 2},  {8, 7, 1},  {8, 8, 3},  {8, 9, 2},  {8, 10, 1}, {9, 1, 1},
        {9, 2, 1},  {9, 3, 1},  {9, 4, 1},  {9, 8, 1},  {9, 9, 2},  {9, 10, 1}, {10, 1, 1},
        {10, 2, 1}, {10, 3, 1}, {10, 4, 2}, {10, 6, 2}, {10, 9, 2}, {10, 10, 1}},
       {{}, 10, 10, 0, 0},
       static_cast<size_t>(-1),
       32},
      {{{1, 1, 3},  {1, 3, 1}, {1, 5, 1},  {1, 6, 2},  {1, 7, 3},  {2, 2, 1},  {2, 5, 1},
        {2, 7, 2},  {2, 8, 1}, {3, 1, 1},  {3, 2, 2},  {3, 5, 2},  {3, 7, 1},  {3, 9, 2},
        {3, 10, 1}, {4, 7, 2}, {4, 8, 1},  {4, 9, 2},  {5, 1, 2},  {5, 3, 1},  {5, 6, 2},
        {6, 3, 1},  {6, 4, 1}, {6, 7, 1},  {6, 8, 1},  {7, 4, 1},  {7, 9, 1},  {7, 10, 2},
        {8, 3, 2},  {8, 7, 1}, {8, 8, 1},  {8, 9, 1},  {8, 10, 2}, {9, 1, 2},  {9, 3, 1},
        {9, 7, 1},  {9, 9, 1}, {9, 10, 1}, {10, 2, 1}, {10, 3, 1}, {10, 4, 2}, {10, 6, 1}},
       {{}, 30, 30, 0, 0},
       static_cast<size_t>(-1),
       2},
      {{{13.75, 31.3125, 5},
        {22.25, 25.75, 6},
        {23.75, 28.375, 6},
        {11.1875, 19.875, 3},
        {22.5625, 34.5625, 4},
        {14.625, 34.875, 5},
        {23.75, 43.5625, 1},
        {14.6875, 31.25, 6},
        {12.4375, 33.75, 6},
        {13.25, 34.5, 8},
        {23.75, 40.0625, 3},
        {17.5, 89.5625, 2},
        {6.75, 28.375, 1},
        {22.875, 31.25, 5},
        {4.4375, 28.1875, 5}},
       {{}, 48, 96, 0.25, 0.125},
       10,
       9},
  };
  for (const auto &c : cases) {
    TSheetProblem problem = c.Stock;
    for (const TSize &size : c.Sizes)
      for (int n = 0; n < size.Count; ++n)
        problem.Items.push_back({static_cast<int>(problem.Items.size()), size.W, size.L, false});
    SCOPED_TRACE(std::to_string(problem.Items.size()) + " panels");
    TColumnOptions options;
    options.Strips = true;
    options.Than = c.Than;
    const std::vector<TSheetPlan> plan = PlanSheetsByColumns(problem, options);
    EXPECT_EQ(plan.size(), c.Sheets);
    ExpectValidSheets(problem, plan, true);
    const std::vector<TSheetPlan> again = PlanSheetsByColumns(problem, options);
    ASSERT_EQ(again.size(), plan.size());
    for (size_t s = 0; s < plan.size(); ++s) {
      ASSERT_EQ(again[s].Cuts.size(), plan[s].Cuts.size());
      for (size_t p = 0; p < plan[s].Cuts.size(); ++p) {
        EXPECT_EQ(again[s].Cuts[p].Part, plan[s].Cuts[p].Part);
        EXPECT_EQ(again[s].Cuts[p].Place.X, plan[s].Cuts[p].Place.X);
        EXPECT_EQ(again[s].Cuts[p].Place.Y, plan[s].Cuts[p].Place.Y);
      }
    }
  }
}

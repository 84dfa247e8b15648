#include "packing/USheetColumns.h"
#include "packing/UStagedFill.h"
#include "tests/cutplan/CutPlanFixture.h"
#include "tests/cutplan/StagedCut.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// The column plan of a problem as a whole cut plan, checked by the validator with the
// stock's strips or free cuts.
void ExpectValid(const TSheetProblem &problem, const std::vector<TSheetPlan> &sheets, bool strips) {
  TCutPlan plan;
  for (const TPanelItem &item : problem.Items)
    plan.Parts.push_back(Panel(item.Width, item.Length));
  plan.Sheets = sheets;
  plan.Needs.push_back(
      {true, problem.SheetWidth, problem.SheetLength, static_cast<int>(sheets.size()), 0});
  TStock stock;
  stock.SheetWidth = problem.SheetWidth;
  stock.SheetLength = problem.SheetLength;
  stock.SheetEdgeTrim = problem.Trim;
  stock.Kerf = problem.Kerf;
  stock.SheetGrainAlongLength = std::none_of(problem.Items.begin(), problem.Items.end(),
                                             [](const TPanelItem &item) { return item.MayTurn; });
  stock.SheetCuts = strips ? TSheetCuts::Strips : TSheetCuts::Free;
  EXPECT_THAT(ValidateCutPlan(plan, stock), ::testing::IsEmpty());
}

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
    ExpectValid(problem, plan, cases[c].Strips);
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
    ExpectValid(problem, plan, c.Strips);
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
    ExpectValid(problem, plan, false);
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

#include "packing/USheetBeam.h"
#include "packing/UStagedFill.h"
#include "tests/cutplan/CutPlanFixture.h"
#include "tests/cutplan/StagedCut.h"

#include <gtest/gtest.h>

#include <random>

namespace {


TBeamOptions Wide(bool strips) {
  TBeamOptions options;
  options.Strips = strips;
  options.Work = int64_t{1} << 40;
  options.FirstWidth = options.MaxWidth = 1 << 20;
  options.Dominance = false;
  options.FourthStage = false;
  return options;
}

} // namespace

// Against the exact search on small jobs: kept wide enough to drop nothing, the beam finds
// the fewest sheets of three-stage patterns, free and in strips, grain kept and free; at
// its usual widths it is never below them, mostly at them, and with a fourth stage never
// above; every plan passes the validator.
TEST(SheetBeam, MatchesTheExactSearchOnSmallJobs) {
  std::mt19937 random(3301);
  int atExact = 0, jobs = 0;
  for (int job = 0; job < 24; ++job) {
    const bool strips = job % 3 == 2, mayTurn = job % 2 == 0;
    TSheetProblem problem{{}, 48, 96, 0.25, 0.125};
    const int panels = 4 + static_cast<int>(random() % 4);
    for (int i = 0; i < panels; ++i) {
      // A few lengths repeat, so that strips have segments of several panels.
      const double length = 20 + 8 * static_cast<double>(random() % 8);
      problem.Items.push_back(
          {i, 10 + static_cast<double>(random() % (28 * 8)) / 8, length, mayTurn});
    }
    SCOPED_TRACE("job " + std::to_string(job));
    const size_t exact = ExactStagedSheets(problem, strips);
    const std::vector<TSheetPlan> wide = PlanSheetsByBeam(problem, Wide(strips));
    EXPECT_EQ(wide.size(), exact);
    ExpectValidSheets(problem, wide, strips);
    TBeamOptions usual;
    usual.Strips = strips;
    usual.FourthStage = false;
    const std::vector<TSheetPlan> plan = PlanSheetsByBeam(problem, usual);
    ASSERT_FALSE(plan.empty());
    EXPECT_GE(plan.size(), exact);
    ExpectValidSheets(problem, plan, strips);
    atExact += plan.size() == exact;
    ++jobs;
    // A fourth stage may only save sheets.
    TBeamOptions fourth;
    fourth.Strips = strips;
    const std::vector<TSheetPlan> more = PlanSheetsByBeam(problem, fourth);
    EXPECT_LE(more.size(), exact);
    ExpectValidSheets(problem, more, strips);
  }
  EXPECT_GE(atExact, jobs * 3 / 4);
}

// Sheets cut whole in stages with every panel of its own size, where the column
// generation's pricing finds little: the beam plans most in as many sheets as were cut
// and none in more than one over, free (bands either way, grain kept and free) and in
// strips.
TEST(SheetBeam, PanelsAllOfTheirOwnSizeTileTheSheetsCut) {
  const struct {
    unsigned Seed;
    int Sheets;
    bool Across, MayTurn, Strips;
  } cases[] = {{101, 2, false, false, false},
               {102, 3, true, true, false},
               {103, 4, false, true, false},
               {105, 2, false, false, true},
               {107, 3, false, true, true}};
  int atOptimum = 0;
  for (const auto &c : cases) {
    SCOPED_TRACE("seed " + std::to_string(c.Seed));
    TSheetProblem problem{{}, 48, 96, 0.25, 0.125};
    for (int s = 0; s < c.Sheets; ++s)
      for (TPanelItem item : StagedSheetPanels(c.Seed + static_cast<unsigned>(s), 47.5, 95.5, 0.125,
                                               c.Across && s % 2 == 0, false)) {
        item.Part = static_cast<int>(problem.Items.size());
        item.MayTurn = c.MayTurn;
        problem.Items.push_back(item);
      }
    TBeamOptions options;
    options.Strips = c.Strips;
    const std::vector<TSheetPlan> plan = PlanSheetsByBeam(problem, options);
    ASSERT_FALSE(plan.empty());
    EXPECT_LE(plan.size(), static_cast<size_t>(c.Sheets) + 1);
    atOptimum += plan.size() == static_cast<size_t>(c.Sheets);
    ExpectValidSheets(problem, plan, c.Strips);
  }
  EXPECT_GE(atOptimum, 4);
}

// Nothing when no plan of fewer sheets than asked is found, nothing for a panel too
// large for the sheet, and the same plan every time.
TEST(SheetBeam, GivesUpAndRepeatsItself) {
  TSheetProblem problem{{}, 48, 96, 0.25, 0.125};
  for (const auto &item : StagedSheetPanels(211, 47.5, 95.5, 0.125, false, false))
    problem.Items.push_back(item);
  for (const auto &item : StagedSheetPanels(212, 47.5, 95.5, 0.125, false, true)) {
    problem.Items.push_back(item);
    problem.Items.back().Part = static_cast<int>(problem.Items.size()) - 1;
  }
  TBeamOptions options;
  options.Than = 2;
  EXPECT_TRUE(PlanSheetsByBeam(problem, options).empty());
  const std::vector<TSheetPlan> first = PlanSheetsByBeam(problem, {});
  const std::vector<TSheetPlan> second = PlanSheetsByBeam(problem, {});
  ASSERT_EQ(first.size(), 2U);
  ASSERT_EQ(first.size(), second.size());
  for (size_t s = 0; s < first.size(); ++s) {
    ASSERT_EQ(first[s].Cuts.size(), second[s].Cuts.size());
    for (size_t c = 0; c < first[s].Cuts.size(); ++c) {
      EXPECT_EQ(first[s].Cuts[c].Part, second[s].Cuts[c].Part);
      EXPECT_EQ(first[s].Cuts[c].Place.X, second[s].Cuts[c].Place.X);
      EXPECT_EQ(first[s].Cuts[c].Place.Y, second[s].Cuts[c].Place.Y);
    }
  }
  TSheetProblem tooLarge = problem;
  tooLarge.Items.push_back({99, 50, 20, false});
  EXPECT_TRUE(PlanSheetsByBeam(tooLarge, {}).empty());
}

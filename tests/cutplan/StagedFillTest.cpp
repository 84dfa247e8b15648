#include "packing/UStagedFill.h"
#include "tests/cutplan/CutPlanFixture.h"
#include "tests/cutplan/StagedCut.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

// A job the greedy fillings spread over two 60 x 120 sheets: two bands of 20 x 36 panels,
// then 11 x 25 panels in the bands beside them, all on one sheet.
TEST(StagedFill, ATightSheetTheGreedyFillingsMissIsFilled) {
  TStock stock;
  stock.SheetWidth = 60;
  stock.SheetLength = 120;
  const TCutPlan plan = PlanChecked({Panel(11, 25, 6), Panel(20, 36, 5)}, stock);
  EXPECT_EQ(plan.Sheets.size(), 1u);
  EXPECT_TRUE(plan.FewestPossible);
}

// Sheets cut whole in stages, bands along or across, found again whole (all but a few,
// whose search runs past its nodes); with a panel more than the sheet holds, no pattern
// is ever claimed.
TEST(StagedFill, StagedSheetsCutWholeAreFoundAgain) {
  const double kerf = 0.125, trim = 0.25;
  int found = 0, tried = 0;
  for (unsigned seed = 1; seed <= 12; ++seed)
    for (const bool across : {false, true}) {
      SCOPED_TRACE("seed " + std::to_string(seed) + (across ? ", bands across" : ""));
      TSheetProblem problem{StagedSheetPanels(seed, 48 - 2 * trim, 96 - 2 * trim, kerf, across), 48, 96,
                            trim, kerf};
      int64_t work = 0;
      ++tried;
      if (const auto sheet = FitOneSheetStaged(problem, 1000000, work)) {
        ++found;
        std::vector<int> items;
        for (const TStagedBand &band : sheet->Bands)
          for (const TStagedSegment &segment : band.Segments)
            for (const TStagedPanel &panel : segment.Panels) {
              items.push_back(panel.Item);
              EXPECT_FALSE(panel.Turned);
            }
        std::sort(items.begin(), items.end());
        std::vector<int> all(problem.Items.size());
        std::iota(all.begin(), all.end(), 0);
        EXPECT_EQ(items, all);
      }
      EXPECT_GT(work, 0);
      problem.Items.push_back({static_cast<int>(problem.Items.size()), 20, 40, true});
      EXPECT_FALSE(FitOneSheetStaged(problem, 1000000, work).has_value());
    }
  EXPECT_GE(found, tried - 1);
}

// Through the planner, such sheets are planned as one sheet where the greedy fillings
// spend two, and pass the validator, whether the panels keep the grain or may turn.
TEST(StagedFill, PlannedStagedSheetsPassTheValidator) {
  const struct {
    unsigned Seed;
    bool Grain;
  } cases[] = {{21, true}, {22, true}, {24, true}, {25, true},
               {21, false}, {22, false}, {24, false}, {25, false}};
  for (const auto &c : cases) {
    SCOPED_TRACE("seed " + std::to_string(c.Seed) + (c.Grain ? "" : ", no grain"));
    TStock stock;
    stock.SheetGrainAlongLength = c.Grain;
    std::vector<TShopPart> parts;
    for (const TPanelItem &item : StagedSheetPanels(c.Seed, stock.UsableSheetWidth(),
                                              stock.UsableSheetLength(), stock.Kerf, c.Seed % 2))
      parts.push_back(Panel(item.Width, item.Length));
    const TCutPlan plan = PlanChecked(parts, stock);
    EXPECT_EQ(plan.Sheets.size(), 1u);
    EXPECT_TRUE(plan.FewestPossible);
  }
}

#include "cutplan/UStagedFill.h"
#include "tests/cutplan/CutPlanFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

namespace {

// A whole sheet cut by hand the staged way: bands along the length, segments across each
// band, panels side by side in each segment, some trimmed shorter; kerf between them all.
// Turned: the bands run across the sheet instead, and the panels come out turned.
std::vector<TPanelItem> StagedSheet(unsigned seed, double width, double length, double kerf,
                                    bool across) {
  std::mt19937 random(seed);
  auto pick = [&](double least, double most) {
    return least + static_cast<double>(random() % static_cast<unsigned>((most - least) * 8 + 1)) / 8;
  };
  const double sheetAcross = across ? length : width, sheetAlong = across ? width : length;
  std::vector<TPanelItem> items;
  for (double bandsLeft = sheetAcross; bandsLeft > 0;) {
    const double band = bandsLeft < 30 ? bandsLeft : pick(12, 24);
    bandsLeft -= band + kerf;
    for (double alongLeft = sheetAlong; alongLeft > 0;) {
      const double segment = alongLeft < 40 ? alongLeft : pick(16, 36);
      alongLeft -= segment + kerf;
      for (double acrossLeft = band; acrossLeft > 0;) {
        const double panel = acrossLeft < 14 ? acrossLeft : pick(6, acrossLeft - 6);
        acrossLeft -= panel + kerf;
        const double trimmed = random() % 3 == 0 ? segment - pick(0, 3) : segment;
        // Sizes as the sheet sees them: across it, then along it.
        const double x = across ? trimmed : panel, y = across ? panel : trimmed;
        items.push_back({static_cast<int>(items.size()), x, y, false});
      }
    }
  }
  std::shuffle(items.begin(), items.end(), random);
  return items;
}

} // namespace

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
      TSheetProblem problem{StagedSheet(seed, 48 - 2 * trim, 96 - 2 * trim, kerf, across), 48, 96,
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
    for (const TPanelItem &item : StagedSheet(c.Seed, stock.UsableSheetWidth(),
                                              stock.UsableSheetLength(), stock.Kerf, c.Seed % 2))
      parts.push_back(Panel(item.Width, item.Length));
    const TCutPlan plan = PlanChecked(parts, stock);
    EXPECT_EQ(plan.Sheets.size(), 1u);
    EXPECT_TRUE(plan.FewestPossible);
  }
}

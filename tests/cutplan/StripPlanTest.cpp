#include "cutplan/UPlanDrawing.h"
#include "tests/cutplan/CutPlanFixture.h"

#include <gtest/gtest.h>

namespace {

TStock StripStock() {
  TStock stock; // 48 x 96, trims 1/4, kerf 1/8, grain along
  stock.SheetCuts = TSheetCuts::Strips;
  return stock;
}

std::vector<std::tuple<bool, double, double, double>> Cuts(const TSheetPlan &sheet) {
  std::vector<std::tuple<bool, double, double, double>> cuts;
  for (const TSawCut &cut : sheet.SawCuts)
    cuts.push_back({cut.Across, cut.Position, cut.Start, cut.End});
  return cuts;
}

} // namespace

// Worked by hand: strips of 20 (three 30s), of 15 (a 30, then a 40 trimmed from 15 to
// 10) and of 10 (two 40s), side by side in 45 1/4 of the 47 1/2; ripped first, then each
// strip crosscut, then trimmed.
TEST(StripPlan, AHandCheckedSheet) {
  const TStock stock = StripStock();
  const TCutPlan plan =
      PlanChecked({Panel(20, 30, 3), Panel(15, 30), Panel(10, 40, 3)}, stock);
  ASSERT_EQ(plan.Sheets.size(), 1u);
  const TSheetPlan &sheet = plan.Sheets[0];
  std::vector<std::tuple<int, double, double>> placed;
  for (const TSheetCut &cut : sheet.Cuts)
    placed.push_back({cut.Part, cut.Place.X, cut.Place.Y});
  EXPECT_THAT(placed, ::testing::UnorderedElementsAre(
                          std::tuple(0, 0.25, 0.25), std::tuple(0, 0.25, 30.375),
                          std::tuple(0, 0.25, 60.5), std::tuple(1, 20.375, 0.25),
                          std::tuple(2, 20.375, 30.375), std::tuple(2, 35.5, 0.25),
                          std::tuple(2, 35.5, 40.375)));
  using C = std::tuple<bool, double, double, double>;
  EXPECT_EQ(Cuts(sheet), (std::vector<C>{
                             {false, 20.25, 0.25, 95.75},   // the rips
                             {false, 35.375, 0.25, 95.75},  //
                             {false, 45.5, 0.25, 95.75},    //
                             {true, 30.25, 0.25, 20.25},    // the strip of 20
                             {true, 60.375, 0.25, 20.25},   //
                             {true, 90.5, 0.25, 20.25},     //
                             {true, 30.25, 20.375, 35.375}, // the strip of 15
                             {true, 70.375, 20.375, 35.375},
                             {false, 30.375, 30.375, 70.375}, // its 40 trimmed to 10
                             {true, 40.25, 35.5, 45.5},       // the strip of 10
                             {true, 80.375, 35.5, 45.5},
                         }));
  // The largest offcut: the strip of 15 past its 40; then the sheet's edge past the rips,
  // then what the 40 is trimmed of.
  ASSERT_GE(sheet.Offcuts.size(), 3u);
  EXPECT_EQ(std::tuple(sheet.Offcuts[0].X, sheet.Offcuts[0].Y, sheet.Offcuts[0].Width,
                       sheet.Offcuts[0].Length),
            std::tuple(20.375, 70.5, 15.0, 25.25));
  EXPECT_EQ(std::tuple(sheet.Offcuts[1].X, sheet.Offcuts[1].Y, sheet.Offcuts[1].Width,
                       sheet.Offcuts[1].Length),
            std::tuple(45.625, 0.25, 2.125, 95.5));
  EXPECT_EQ(std::tuple(sheet.Offcuts[2].X, sheet.Offcuts[2].Y, sheet.Offcuts[2].Width,
                       sheet.Offcuts[2].Length),
            std::tuple(30.5, 30.375, 4.875, 40.0));

  // The saw's settings: each fence the piece on the fence's side, the kerf not in it.
  std::vector<std::tuple<bool, double, double>> steps;
  for (const TCutStep &step : SheetCutSteps(sheet, stock.Kerf))
    steps.push_back({step.Rip, step.Fence, step.Length});
  using S = std::tuple<bool, double, double>;
  EXPECT_EQ(steps, (std::vector<S>{{true, 20, 95.5},
                                   {true, 15, 95.5},
                                   {true, 10, 95.5},
                                   {false, 30, 20},
                                   {false, 30, 20},
                                   {false, 30, 20},
                                   {false, 30, 15},
                                   {false, 40, 15},
                                   {true, 10, 40},
                                   {false, 40, 10},
                                   {false, 40, 10}}));
  TPlanItem drawn;
  drawn.Sheet = true;
  const auto lines = CutTableLines(plan, drawn, stock.Kerf, Units::Fractions);
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(lines[1], (std::vector<std::string>{"2", "Rip", "15", "95 1/2"}));
  EXPECT_EQ(lines[8], (std::vector<std::string>{"9", "Rip", "10", "40"}));
  EXPECT_EQ(lines[11], (std::vector<std::string>{"", "11 cuts", "", "436 1/2"}));
}

// A board's crosscuts: the near end trimmed, then one at the end of each part but the
// part that ends the board; the stop at each part's length.
TEST(StripPlan, BoardCutsAreCountedAndSet) {
  const TBoardPlan board{2.25, 96, {{0, 0.5, 30}, {1, 30.625, 20}, {2, 50.75, 45.25}}};
  std::vector<std::tuple<bool, double, double>> steps;
  for (const TCutStep &step : BoardCutSteps(board))
    steps.push_back({step.Rip, step.Fence, step.Length});
  using S = std::tuple<bool, double, double>;
  EXPECT_EQ(steps, (std::vector<S>{{false, 0, 2.25}, {false, 30, 2.25}, {false, 20, 2.25}}));
}

// Strip plans of kitchen jobs (30 to 80 panels of a few sizes, 8 to 30 wide, 10 to 40
// long) pass the validator, three stages and all, grain kept and free, and stay within a
// sheet of the free plan, which never takes more.
TEST(StripPlan, KitchenJobsAreValidAndWithinASheetOfFreePlans) {
  for (unsigned seed = 1; seed <= 16; ++seed) {
    TStock stock = StripStock();
    stock.SheetGrainAlongLength = seed % 2;
    std::mt19937 random(seed);
    std::vector<TShopPart> panels;
    const int wanted = 30 + static_cast<int>(random() % 51);
    for (int made = 0; made < wanted;) {
      const int count = std::min(wanted - made, 1 + static_cast<int>(random() % 8));
      panels.push_back(Panel(8 + static_cast<double>(random() % (22 * 16 + 1)) / 16,
                             10 + static_cast<double>(random() % (30 * 16 + 1)) / 16, count));
      made += count;
    }
    const TCutPlan strips = PlanChecked(panels, stock);
    stock.SheetCuts = TSheetCuts::Free;
    const TCutPlan free = PlanChecked(panels, stock);
    EXPECT_LE(strips.Sheets.size(), free.Sheets.size() + 1) << "seed " << seed;
    // A strip plan is a free plan: the free planner never takes more.
    EXPECT_LE(free.Sheets.size(), strips.Sheets.size()) << "seed " << seed;
  }
}

// Kitchen jobs where the strips, filled widest first, take a sheet more: planned again
// from the least filled sheets they fit the bound (grain kept), and a panel that may
// turn goes turned beside panels of its other side (grain free); a strip filled by a
// knapsack over its segments' lengths rather than first fit, and of the width, among the
// widest panels', that fills it best; sheets filled one by one, wide strips beside narrow
// ones, with the panels of ill-filled sheets weighing more the next time.
TEST(StripPlan, KitchenJobsWhereStripsSaveASheet) {
  const struct {
    const char *Name;
    std::vector<TShopPart> Panels;
    bool Grain;
    size_t Sheets;
    bool Fewest;
  } cases[] = {
      {"emptying the least filled sheets",
       {Panel(23.625, 20.5, 6), Panel(18.1875, 35.75, 3), Panel(24.8125, 15.1875, 6),
        Panel(25.75, 27.625, 8), Panel(16.375, 22.6875, 5), Panel(10.125, 20.25, 8),
        Panel(9.3125, 30, 7), Panel(8.0625, 31.6875, 1), Panel(26.25, 18, 7),
        Panel(28.625, 24.6875, 4)},
       true, 7, true},
      {"turned to join a strip",
       {Panel(19.125, 36.5625, 4), Panel(12.25, 35, 1), Panel(30, 25.5, 3),
        Panel(28.125, 33.625, 8), Panel(22.75, 22.5, 5), Panel(23.5, 25.5625, 1),
        Panel(15.25, 34.4375, 4), Panel(15.3125, 32, 8), Panel(20.0625, 36.75, 7),
        Panel(15.9375, 27, 4), Panel(11.875, 28.75, 1), Panel(26.1875, 33.3125, 4)},
       false, 9, false},
      {"a strip's length filled by the lengths that fill it best, grain free",
       {Panel(8.875, 30.875, 4), Panel(9.25, 30.75, 3), Panel(20.25, 14.25, 2),
        Panel(13, 24.6875, 6), Panel(16.5625, 13.0625, 1), Panel(24.3125, 26.9375, 5),
        Panel(22.25, 37.25, 5), Panel(20, 24.5, 1), Panel(21.875, 33.75, 2),
        Panel(28.9375, 30.375, 5), Panel(11.3125, 31.625, 4)},
       false, 5, true},
      {"a strip's length filled by the lengths that fill it best, grain kept",
       {Panel(26.8125, 23.5, 1), Panel(11.6875, 29.4375, 5), Panel(11.6875, 25.0625, 4),
        Panel(8.5, 35.0625, 5), Panel(20.25, 36, 2), Panel(19.125, 35.75, 1)},
       true, 2, true},
      {"a strip as wide as fills it best, grain kept",
       {Panel(10.375, 34.375, 5), Panel(8.375, 25.625, 2), Panel(22.9375, 29.4375, 2),
        Panel(21.1875, 30.75, 5), Panel(25.5, 27.5625, 4), Panel(23.1875, 29.5625, 1),
        Panel(29.875, 27.875, 1)},
       true, 3, true},
      {"a strip as wide as fills it best, grain free",
       {Panel(15.125, 31.375, 6), Panel(20, 22.6875, 6), Panel(10.9375, 36.9375, 5),
        Panel(21.75, 23.875, 4), Panel(25.6875, 24.75, 1), Panel(13.4375, 32.375, 3)},
       false, 3, true},
      {"sheet by sheet, values corrected, grain kept (two sheets fewer)",
       {Panel(27.25, 37.8125, 8), Panel(15.4375, 35.8125, 8), Panel(23.1875, 14.875, 3),
        Panel(24.75, 38.8125, 5), Panel(23.875, 34.5625, 6), Panel(28.75, 38.4375, 6),
        Panel(29.125, 25.0625, 4), Panel(18.8125, 38.75, 4), Panel(28.875, 22.875, 4),
        Panel(12.0625, 37.375, 8), Panel(28.6875, 31.0625, 2), Panel(13.5625, 39.1875, 6),
        Panel(28.0625, 31.25, 5), Panel(26, 38.8125, 3), Panel(17, 38.3125, 3),
        Panel(9.6875, 28.625, 4), Panel(26.8125, 15.875, 1)},
       true, 17, true},
  };
  for (const auto &c : cases) {
    TStock stock = StripStock();
    stock.SheetGrainAlongLength = c.Grain;
    const TCutPlan plan = PlanChecked(c.Panels, stock);
    EXPECT_EQ(plan.Sheets.size(), c.Sheets) << c.Name;
    EXPECT_EQ(plan.FewestPossible, c.Fewest) << c.Name;
  }
}

// A plan that crosscuts, rips, then crosscuts again is a sound guillotine plan, but not
// one for a table saw: four stages once the trims count as the first rip.
TEST(StripPlan, TheValidatorCountsStages) {
  TCutPlan plan;
  plan.Parts = {Panel(10, 5)};
  TSheetPlan sheet{48, 96, {{0, {0.25, 0.25, 10, 5}, false}}, {}, {}};
  sheet.SawCuts = {{true, 10.25, 0.25, 47.75}, // the whole width crosscut: stage two
                   {false, 10.25, 0.25, 10.25}, // trimmed along: three
                   {true, 5.25, 0.25, 10.25}};  // crosscut again: four
  plan.Sheets = {sheet};
  plan.Needs = {{true, 48, 96, 1, 0}};
  TStock stock;
  EXPECT_THAT(ValidateCutPlan(plan, stock), ::testing::IsEmpty());
  stock.SheetCuts = TSheetCuts::Strips;
  EXPECT_THAT(ValidateCutPlan(plan, stock),
              ::testing::ElementsAre("Sheet 1: saw cut 3 at 5.25 is a fourth stage of cuts, "
                                     "beyond rip, crosscut and trim"));
  plan.Sheets[0].SawCuts.pop_back(); // ends three stages in: the part is then 10 x 10
  plan.Sheets[0].Cuts[0].Place.Length = 10;
  plan.Parts[0].Length = 10;
  EXPECT_THAT(ValidateCutPlan(plan, stock), ::testing::IsEmpty());
}

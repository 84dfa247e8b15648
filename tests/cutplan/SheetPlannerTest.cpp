#include "packing/USheetPlanner.h"
#include "tests/cutplan/CutPlanFixture.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Panels of sheets cut whole by random guillotine cuts, kerf between: no plan can do
// with fewer sheets than were cut, and the job can be cut from exactly that many.
void CutPiece(double w, double l, double kerf, std::mt19937 &random,
              std::vector<TShopPart> &parts) {
  const bool small = w * l < 200 + static_cast<double>(random() % 600);
  const bool alongOk = w >= 8 + kerf, acrossOk = l >= 8 + kerf;
  if (small || (!alongOk && !acrossOk)) {
    parts.push_back(Panel(w, l));
    return;
  }
  const bool across = !alongOk || (acrossOk && random() % 2 == 0);
  const double side = across ? l : w;
  const double at =
      4 + static_cast<double>(random() % static_cast<unsigned>((side - 8 - kerf) * 8 + 1)) / 8;
  if (across) {
    CutPiece(w, at, kerf, random, parts);
    CutPiece(w, l - at - kerf, kerf, random, parts);
  } else {
    CutPiece(at, l, kerf, random, parts);
    CutPiece(w - at - kerf, l, kerf, random, parts);
  }
}

// The fewest sheets of any one of the fill heuristics the planner began with.
size_t BestSingleHeuristic(const std::vector<TShopPart> &parts, const TStock &stock) {
  TSheetProblem problem{{}, stock.SheetWidth, stock.SheetLength, stock.SheetEdgeTrim, stock.Kerf};
  for (size_t i = 0; i < parts.size(); ++i)
    for (int n = 0; n < parts[i].Count; ++n)
      problem.Items.push_back({static_cast<int>(i), parts[i].Width, parts[i].Length,
                               !stock.SheetGrainAlongLength});
  size_t best = problem.Items.size();
  for (const TPanelOrder order : {TPanelOrder::Area, TPanelOrder::LongSide, TPanelOrder::ShortSide,
                                  TPanelOrder::Perimeter, TPanelOrder::Length, TPanelOrder::Width})
    for (const TPanelFit fit : {TPanelFit::BestArea, TPanelFit::BestShortSide,
                                TPanelFit::BestLongSide, TPanelFit::BottomLeft})
      for (const TPanelSplit split :
           {TPanelSplit::ShorterLeftover, TPanelSplit::LongerLeftover, TPanelSplit::LargestPiece,
            TPanelSplit::AlongFirst, TPanelSplit::AcrossFirst})
        for (const bool first : {false, true})
          best = std::min(best, PlanSheetsWith(problem, {order, fit, split, first}).size());
  return best;
}

std::string Case(unsigned seed, int sheets, bool grain) {
  return "seed " + std::to_string(seed) + ", " + std::to_string(sheets) + " sheets" +
         (grain ? "" : ", no grain");
}

} // namespace

// Jobs that fill their sheets exactly: every fill heuristic spends a sheet more than was
// cut, the planner none, and says the plan is the fewest possible.
TEST(SheetPlanner, JobsCutFromWholeSheetsNeedNoSheetMore) {
  const struct {
    unsigned Seed;
    int Sheets;
    bool Grain;
  } cases[] = {{1, 2, true},  {1, 3, true},  {2, 2, false}, {3, 3, true},
               {4, 2, false}, {9, 3, false}, {10, 3, false}, {11, 2, true}};
  for (const auto &c : cases) {
    std::mt19937 random(c.Seed);
    TStock stock;
    stock.SheetGrainAlongLength = c.Grain;
    std::vector<TShopPart> parts;
    for (int s = 0; s < c.Sheets; ++s)
      CutPiece(stock.UsableSheetWidth(), stock.UsableSheetLength(), stock.Kerf, random, parts);
    const TCutPlan plan = PlanChecked(parts, stock);
    EXPECT_EQ(plan.Sheets.size(), static_cast<size_t>(c.Sheets)) << Case(c.Seed, c.Sheets, c.Grain);
    EXPECT_TRUE(plan.FewestPossible) << Case(c.Seed, c.Sheets, c.Grain);
    EXPECT_GT(BestSingleHeuristic(parts, stock), static_cast<size_t>(c.Sheets)) << Case(c.Seed, c.Sheets, c.Grain);
  }
}

// A kitchen job of repeated sizes where emptying the least filled sheets with panels
// shaken largest first by area alone leaves a sheet more than the bound; shaken by the
// longer side too, the plan meets the bound and says so.
TEST(SheetPlanner, AKitchenJobMeetsItsBound) {
  const TStock stock;
  const std::vector<TShopPart> parts = {
      Panel(8.5625, 34.1875, 8), Panel(23, 33.8125, 7),   Panel(24.9375, 32.875, 7),
      Panel(20.3125, 27.1875, 3), Panel(28.875, 33, 8),   Panel(14.9375, 16, 5),
      Panel(8.9375, 29.1875, 1), Panel(25.25, 25.125, 8), Panel(14.8125, 15.3125, 5),
      Panel(24.375, 35.9375, 3), Panel(23.4375, 10.5, 2), Panel(18.0625, 27.5625, 2)};
  const TCutPlan plan = PlanChecked(parts, stock);
  EXPECT_EQ(plan.Sheets.size(), 10u);
  EXPECT_TRUE(plan.FewestPossible);
}

// A kitchen job of panels too wide to stand two abreast and narrow ones to go beside
// them: the heuristics and the local search leave it two sheets over the bound; filled
// sheet by sheet with strips, a wide one and narrow ones beside it, the panels of
// ill-filled sheets weighing more each round, it meets the bound.
TEST(SheetPlanner, WidePanelsPairedWithNarrowOnesMeetTheBound) {
  const TStock stock;
  const std::vector<TShopPart> parts = {
      Panel(27.25, 37.8125, 8),  Panel(15.4375, 35.8125, 8), Panel(23.1875, 14.875, 3),
      Panel(24.75, 38.8125, 5),  Panel(23.875, 34.5625, 6),  Panel(28.75, 38.4375, 6),
      Panel(29.125, 25.0625, 4), Panel(18.8125, 38.75, 4),   Panel(28.875, 22.875, 4),
      Panel(12.0625, 37.375, 8), Panel(28.6875, 31.0625, 2), Panel(13.5625, 39.1875, 6),
      Panel(28.0625, 31.25, 5),  Panel(26, 38.8125, 3),      Panel(17, 38.3125, 3),
      Panel(9.6875, 28.625, 4),  Panel(26.8125, 15.875, 1)};
  const TCutPlan plan = PlanChecked(parts, stock);
  EXPECT_EQ(plan.Sheets.size(), 17u);
  EXPECT_TRUE(plan.FewestPossible);
}

// Panels of twelve whole sheets, grain kept, cut by strips: filled first fit the strips
// took two sheets more than were cut; a strip filled by the lengths that fill it best
// takes one.
TEST(SheetPlanner, StripsOfAJobCutFromTwelveSheetsTakeOneMore) {
  std::mt19937 random(23);
  TStock stock;
  stock.SheetCuts = TSheetCuts::Strips;
  std::vector<TShopPart> parts;
  for (int sheets = 8; sheets <= 12; ++sheets) { // the fifth of a stream of jobs
    parts.clear();
    for (int s = 0; s < sheets; ++s)
      CutPiece(stock.UsableSheetWidth(), stock.UsableSheetLength(), stock.Kerf, random, parts);
  }
  EXPECT_EQ(PlanChecked(parts, stock).Sheets.size(), 13u);
}

// A strip plan is a free plan too: on this kitchen job, grain kept, strips met the bound
// (8 sheets) while the free planner's own searches stopped a sheet over it.
TEST(SheetPlanner, FreeNeverTakesMoreThanStrips) {
  TStock stock;
  const std::vector<TShopPart> parts = {
      Panel(14.6875, 29.4375, 7), Panel(23.25, 42.0625, 2), Panel(23, 20.875, 2),
      Panel(17.125, 33.5, 7),     Panel(6.0625, 19.375, 8), Panel(8.125, 20.125, 4),
      Panel(16.9375, 31.3125, 4), Panel(18.4375, 28, 2),    Panel(22.6875, 21.5625, 2),
      Panel(9.9375, 21.3125, 3),  Panel(18.5625, 30.75, 8), Panel(16.3125, 30.9375, 4),
      Panel(23, 38.625, 4),       Panel(23.625, 42.75, 1),  Panel(21.5, 31.1875, 2),
      Panel(13.6875, 14.5625, 2), Panel(17.1875, 15.875, 5), Panel(9.0625, 28.4375, 9)};
  const TCutPlan free = PlanChecked(parts, stock);
  stock.SheetCuts = TSheetCuts::Strips;
  const TCutPlan strips = PlanChecked(parts, stock);
  EXPECT_EQ(strips.Sheets.size(), 8u);
  EXPECT_LE(free.Sheets.size(), strips.Sheets.size());
}

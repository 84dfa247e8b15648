#include "packing/USheetBound.h"
#include "shop/UTakeOff.h"
#include "tests/cutplan/CutPlanFixture.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Cuts a trimmed sheet's piece by random guillotine cuts, kerf between, into panels:
// the panels of many such sheets fill them exactly, so the job needs no fewer.
void CutPiece(double w, double l, double kerf, std::mt19937 &random,
              std::vector<TBoundPanel> &panels) {
  const bool small = w * l < 150 + static_cast<double>(random() % 900);
  const bool alongOk = w >= 8 + kerf, acrossOk = l >= 8 + kerf;
  if (small || (!alongOk && !acrossOk)) {
    panels.push_back({w, l, 1});
    return;
  }
  const bool across = !alongOk || (acrossOk && random() % 2 == 0);
  const double side = across ? l : w;
  const double at =
      4 + static_cast<double>(random() % static_cast<unsigned>((side - 8 - kerf) * 8 + 1)) / 8;
  if (across) {
    CutPiece(w, at, kerf, random, panels);
    CutPiece(w, l - at - kerf, kerf, random, panels);
  } else {
    CutPiece(at, l, kerf, random, panels);
    CutPiece(w - at - kerf, l, kerf, random, panels);
  }
}

const TSheetBoundStock Grain{47.5, 95.5, 0.125, false};
const TSheetBoundStock NoGrain{47.5, 95.5, 0.125, true};

} // namespace

// Jobs whose fewest sheets is known by reasoning: panels that cannot stand beside or
// behind each other take a sheet each, which the area bound misses; panels that can
// share must not be counted apart.
TEST(SheetBound, MatchesTheFewestSheetsWhereTheyAreKnown) {
  const struct {
    const char *Name;
    std::vector<TBoundPanel> Panels;
    TSheetBoundStock Stock;
    long long Fewest;
  } cases[] = {
      {"three over half both ways", {{30, 60, 3}}, Grain, 3},
      {"two abreast need 48.125 of 47.5", {{24, 50, 5}}, Grain, 5},
      {"turned they are too wide", {{30, 60, 4}}, NoGrain, 4},
      {"small ones beside large ones", {{40, 80, 2}, {7, 10, 4}}, Grain, 2},
      {"three a sheet along the length", {{47, 30, 4}}, Grain, 2},
      {"a whole sheet each", {{47.5, 95.5, 3}}, Grain, 3},
      {"wide and long ones apart", {{40, 20, 3}, {20, 90, 3}}, Grain, 3},
      {"nothing", {}, Grain, 0},
      // Full width, so one-dimensional along the length: two 38s leave no room for a
      // 20, a 38 and two 20s leave none for a third, four 20s fill a sheet.
      {"lengths that waste every sheet", {{47, 38, 6}, {47, 20, 6}}, Grain, 5},
      // Too wide to stand side by side, so stacked as above.
      {"wide ones stacked, lengths that waste", {{30, 38, 6}, {30, 20, 6}}, Grain, 5},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(SheetLowerBound(c.Panels, c.Stock), c.Fewest) << c.Name;
    EXPECT_LE(SheetAreaBound(c.Panels, c.Stock), c.Fewest) << c.Name;
  }
  // The counting is where the area bound falls short.
  EXPECT_EQ(SheetAreaBound({{30, 60, 3}}, Grain), 2);
  EXPECT_EQ(SheetAreaBound({{24, 50, 5}}, Grain), 2);
  EXPECT_EQ(SheetAreaBound({{47, 38, 6}, {47, 20, 6}}, Grain), 4);
}

// Sheets cut whole into panels by guillotine cuts with kerf: the bound is the number of
// sheets (the area bound proves it the optimum) and never above it, grain kept or free,
// the panels turned at random when they may turn, and with panels taken away (the
// optimum can only fall, so the bound must stay at or below the sheets cut).
TEST(SheetBound, NeverAboveSheetsCutWholeIntoPanels) {
  std::mt19937 random(5);
  for (int i = 0; i < 60; ++i) {
    const TSheetBoundStock stock = i % 2 ? NoGrain : Grain;
    const int sheets = 1 + i % 12;
    std::vector<TBoundPanel> panels;
    for (int s = 0; s < sheets; ++s)
      CutPiece(stock.UsableWidth, stock.UsableLength, stock.Kerf, random, panels);
    if (stock.MayTurn)
      for (TBoundPanel &panel : panels)
        if (random() % 2 && panel.Width <= stock.UsableLength && panel.Length <= stock.UsableWidth)
          std::swap(panel.Width, panel.Length);
    EXPECT_EQ(SheetLowerBound(panels, stock), sheets) << "instance " << i;
    std::vector<TBoundPanel> fewer;
    for (const TBoundPanel &panel : panels)
      if (random() % 3)
        fewer.push_back(panel);
    EXPECT_LE(SheetLowerBound(fewer, stock), sheets) << "instance " << i;
  }
}

// On ordinary jobs no plan may buy fewer sheets than the bound (a bound above a valid
// plan is wrong); and the take-off's "Buy at Least" is this bound.
TEST(SheetBound, NoValidPlanBuysFewerAndTheTakeOffUsesIt) {
  for (unsigned seed = 1; seed <= 30; ++seed) {
    std::mt19937 random(seed);
    TStock stock;
    stock.SheetGrainAlongLength = seed % 2;
    std::vector<TShopPart> parts;
    std::vector<TBoundPanel> panels;
    const int kinds = 5 + static_cast<int>(random() % 20);
    for (int k = 0; k < kinds; ++k) {
      const double w = 8 + static_cast<double>(random() % (22 * 8)) / 8;
      const double l = 10 + static_cast<double>(random() % (30 * 8)) / 8;
      const int count = 1 + static_cast<int>(random() % 4);
      parts.push_back(Panel(w, l, count));
      panels.push_back({w, l, count});
    }
    const TCutPlan plan = PlanChecked(parts, stock);
    const long long bound = SheetLowerBound(
        panels, {stock.UsableSheetWidth(), stock.UsableSheetLength(), stock.Kerf,
                 !stock.SheetGrainAlongLength});
    EXPECT_LE(bound, static_cast<long long>(plan.Sheets.size())) << "seed " << seed;
    EXPECT_EQ(MakeTakeOff(parts, stock, 0).Sheets, bound) << "seed " << seed;
  }
}

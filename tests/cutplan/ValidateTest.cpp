/*
 * Checks ValidateCutPlan against a plan made by hand that must pass, then against copies of it
 * broken one way each, where some message must hold a given phrase. A last case is a pinwheel of
 * sheet panels that no edge-to-edge cut can part. Each breakage starts from a fresh SoundPlan, so
 * no fault carries into the next.
 */
#include "CutPlanFixture.h"

#include <functional>
#include <string>

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

// A sound plan made by hand: two stiles and a rail on one 96 board, two panels on one
// 48 x 96 sheet side by side, cut free by three saw cuts. Kerf 1/8, trims 1/2 and 1/4.
TCutPlan SoundPlan() {
  TCutPlan plan;
  plan.Parts = {Frame(2.25, 30, 2), Frame(2.25, 20, 1, TShopPartKind::Rail), Panel(20, 30),
                Panel(10, 30), {TShopPartKind::Glass, 5, 5, 1, {1}}};
  // Board cuts are part, start and length: 0.5 to 30.5, a kerf, 30.625 to 60.625, a kerf, then
  // 60.75 to 80.75, all inside the half-inch end trims of the 96.
  plan.Boards = {{2.25, 96, {{0, 0.5, 30}, {0, 30.625, 30}, {1, 60.75, 20}}}};
  TSheetPlan sheet{48, 96, {}, {}, {}};
  // The crosscut at 30.25 ends both 30-long panels that start at the 0.25 trim. The rips at 20.25
  // and 30.375 (20.375 + 10) are the right edges of the 20 and the 10, and each runs only up to
  // that crosscut.
  sheet.SawCuts = {{true, 30.25, 0.25, 47.75},  // across the sheet above both panels
                   {false, 20.25, 0.25, 30.25}, // between them
                   {false, 30.375, 0.25, 30.25}}; // after the second
  sheet.Cuts = {{2, {0.25, 0.25, 20, 30}}, {3, {20.375, 0.25, 10, 30}}};
  // Above the crosscut, 30.375 to the far trim at 95.75 is 65.375 long; beside the second panel,
  // 30.5 to 47.75 is 17.25 wide.
  sheet.Offcuts = {{0.25, 30.375, 47.5, 65.375}, {30.5, 0.25, 17.25, 30}};
  plan.Sheets = {sheet};
  plan.Needs = {{false, 2.25, 96, 1, 0}, {true, 48, 96, 1, 0}};
  return plan;
}

// Break changes a copy of the sound plan in one way; Fault is a phrase one of the validator's
// messages must contain.
struct Breakage {
  const char *Name;
  std::function<void(TCutPlan &)> Break;
  const char *Fault;
};

TEST(ValidateCutPlan, SoundPlanPasses) {
  EXPECT_THAT(ValidateCutPlan(SoundPlan(), TStock{}), IsEmpty());
}

TEST(ValidateCutPlan, FindsEveryKindOfBreakage) {
  const Breakage breakages[] = {
      {"a part left out", [](TCutPlan &p) { p.Boards[0].Cuts.pop_back(); }, "0 planned of 1"},
      // The rail's count is 1; a second one is too many.
      {"a part twice",
       [](TCutPlan &p) { p.Boards.push_back({2.25, 96, {{1, 0.5, 20}}}); p.Needs[0].Count = 2; },
       "2 planned of 1"},
      {"unplaced and placed",
       [](TCutPlan &p) { p.Unplaced.push_back({3, 1}); }, "2 planned of 1"},
      {"glass planned",
       [](TCutPlan &p) { p.Sheets[0].Cuts.push_back({4, {40, 40, 5, 5}}); }, "not cut from sheets"},
      {"into the end trim", [](TCutPlan &p) { p.Boards[0].Cuts[0].Position = 0.25; },
       "starts in the end trim"},
      {"past the far trim", [](TCutPlan &p) { p.Boards[0].Cuts[2].Position = 75.6; },
       "runs into the end trim"},
      {"closer than a kerf on a board",
       [](TCutPlan &p) { p.Boards[0].Cuts[1].Position = 30.5625; }, "closer than a kerf"},
      {"a board not on sale", [](TCutPlan &p) { p.Boards[0].Length = 100; p.Needs[0].Length = 100; },
       "not a stock length"},
      {"a part of another width on the board",
       [](TCutPlan &p) { p.Parts[1].Width = 3; }, "not of the board's width"},
      {"a board part cut short", [](TCutPlan &p) { p.Boards[0].Cuts[2].Length = 19; },
       "is cut 19 long"},
      {"panel into the edge trim", [](TCutPlan &p) { p.Sheets[0].Cuts[0].Place.X = 0.125; },
       "runs into the edge trim"},
      {"panels closer than a kerf",
       [](TCutPlan &p) { p.Sheets[0].Cuts[1].Place.X = 20.3; }, "closer than a kerf"},
      {"panels overlapping", [](TCutPlan &p) { p.Sheets[0].Cuts[1].Place.X = 10; },
       "closer than a kerf"},
      {"panel turned against the grain",
       [](TCutPlan &p) {
         // The place is swapped to 30 x 10 as well, so the place fits the turned panel and the
         // fault is the turn against the grain.
         p.Sheets[0].Cuts[1].Turned = true;
         p.Sheets[0].Cuts[1].Place = {20.375, 0.25, 30, 10};
       },
       "turned across the grain"},
      {"panel placed at the wrong size",
       [](TCutPlan &p) { p.Sheets[0].Cuts[1].Place.Width = 9; }, "is placed 9 x 30"},
      {"a saw cut short of the edge",
       [](TCutPlan &p) { p.Sheets[0].SawCuts[0].End = 40; }, "edge to edge"},
      {"a saw cut missing", [](TCutPlan &p) { p.Sheets[0].SawCuts.pop_back(); }, "free"},
      {"saw cuts out of order",
       [](TCutPlan &p) { std::swap(p.Sheets[0].SawCuts[0], p.Sheets[0].SawCuts[1]); },
       "edge to edge"},
      {"a saw cut through a part",
       [](TCutPlan &p) { p.Sheets[0].SawCuts[1].Position = 15; }, "runs through the part"},
      {"an offcut over a part",
       [](TCutPlan &p) { p.Sheets[0].Offcuts.push_back({25, 0.25, 10, 10}); }, "overlaps a part"},
      {"the stock to buy miscounted", [](TCutPlan &p) { p.Needs[1].Count = 2; },
       "stock to buy"},
  };
  for (const Breakage &b : breakages) {
    TCutPlan plan = SoundPlan();
    b.Break(plan);
    EXPECT_THAT(ValidateCutPlan(plan, TStock{}), Contains(HasSubstr(b.Fault))) << b.Name;
  }
}

// Four panels turning around an empty middle, each next to the next: no cut from edge to
// edge can start to part them.
TEST(ValidateCutPlan, RefusesPartsNoGuillotineCutCanPart) {
  // k and o are the kerf and the edge trim of the default stock, so each panel sits exactly a kerf
  // from the one it touches.
  const double k = 0.125, o = 0.25;
  TCutPlan plan;
  plan.Parts = {Panel(30, 10), Panel(10, 30), Panel(30, 10), Panel(10, 30)};
  TSheetPlan sheet{48, 96, {}, {}, {}};
  // Panel 0 runs along the bottom, 1 stands beside its right end, 2 lies across the top over 1,
  // and 3 stands at the left between 0 and 2.
  sheet.Cuts = {{0, {o, o, 30, 10}},
                {1, {o + 30 + k, o, 10, 30}},
                {2, {o + 10 + k, o + 30 + k, 30, 10}},
                {3, {o, o + 10 + k, 10, 30}}};
  plan.Sheets = {sheet};
  plan.Needs = {{true, 48, 96, 1, 0}};
  // With no saw cuts at all, the panels are reported as not cut free.
  EXPECT_THAT(ValidateCutPlan(plan, TStock{}), Contains(HasSubstr("free")));
  // The cut that would free the first panel runs through the second.
  plan.Sheets[0].SawCuts = {{true, o + 10, o, 47.75}};
  EXPECT_THAT(ValidateCutPlan(plan, TStock{}), Contains(HasSubstr("runs through the part")));
}

} // namespace

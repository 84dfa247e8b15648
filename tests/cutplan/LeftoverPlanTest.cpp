/*
 * Tests planning that draws on a rack of leftovers before buying stock. Each test plans through
 * PlanWithRack, so every plan must also pass the material validator, then checks how many boards
 * and sheets are bought, which leftovers are taken, which offcuts are kept, and how the rack
 * changes once a job is cut. ExactBoughtLength is a brute-force reference for board buying on
 * small jobs, and Bought and BoughtLength total the plan's needs.
 */
#include "cutplan/ULeftoverPlan.h"
#include "cutplan/UMaterialPlan.h"
#include "tests/cutplan/CutPlanFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

// A sheet leftover of the given size and count; the two trailing text fields are left empty.
TLeftover Sheet(const std::string &name, double w, double l, int count = 1,
                const std::string &material = "") {
  return {name, TLeftoverKind::Sheet, material, w, l, count, "", ""};
}

TLeftover Board(const std::string &name, double w, double l, int count = 1,
                const std::string &material = "") {
  return {name, TLeftoverKind::Board, material, w, l, count, "", ""};
}

// Passes an empty fourth argument to the planner and validates against the same stock, materials
// and rack, so each test's expectations also hold only for a valid plan.
TCutPlan PlanWithRack(const std::vector<TShopPart> &parts, const std::vector<TLeftover> &rack,
                      const TStock &stock = TStock(), const TMaterials &materials = {}) {
  TCutPlan plan = MakeMaterialCutPlan(parts, stock, materials, {}, rack);
  EXPECT_THAT(ValidateMaterialCutPlan(plan, stock, materials, rack), IsEmpty());
  return plan;
}

// Sums Count over the needs whose Sheet flag matches; the tests read it as the number of sheets or
// boards bought.
int Bought(const TCutPlan &plan, bool sheets) {
  int count = 0;
  for (const TStockNeed &need : plan.Needs)
    if (need.Sheet == sheets)
      count += need.Count;
  return count;
}

// Total board length bought: length times count over board needs, e.g. two 96 and one 72 give 264.
double BoughtLength(const TCutPlan &plan) {
  double length = 0;
  for (const TStockNeed &need : plan.Needs)
    if (!need.Sheet)
      length += need.Length * need.Count;
  return length;
}

TEST(LeftoverPlanTest, ALeftoverThatFitsIsUsedBeforeAnythingIsBought) {
  const std::vector<TShopPart> parts = {Panel(20, 30, 2), Frame(2.25, 30, 2)};
  const std::vector<TLeftover> rack = {Sheet("L1", 24, 70), Board("L2", 2.25, 64)};
  // The 24 x 70 sheet trims to 23.5 x 69.5 and takes two 20 x 30 panels end to end (60.125); the
  // 64 board trims to 63 and takes two 30 parts with one kerf.
  const TCutPlan plan = PlanWithRack(parts, rack);
  EXPECT_EQ(Bought(plan, true), 0);
  EXPECT_EQ(Bought(plan, false), 0);
  ASSERT_EQ(plan.Sheets.size(), 1u);
  EXPECT_EQ(plan.Sheets[0].Leftover, "L1");
  EXPECT_EQ(plan.Sheets[0].Width, 24);
  ASSERT_EQ(plan.Boards.size(), 1u);
  EXPECT_EQ(plan.Boards[0].Leftover, "L2");
  EXPECT_TRUE(plan.FewestPossible);
  EXPECT_THAT(LeftoversTaken(plan, rack), ElementsAre(rack[0], rack[1]));
}

TEST(LeftoverPlanTest, ALeftoverTooSmallOrOfAnotherMaterialIsNeverUsed) {
  TMaterials materials;
  TMaterial ply;
  ply.Name = "Ply";
  ply.Kind = TMaterialKind::Sheet;
  materials.Materials = {ply};
  std::vector<TShopPart> parts = {Panel(20, 30, 1), Frame(3, 40)};
  parts[0].Material = "Ply";
  // Too narrow once trimmed, along the grain only, another width of board, another
  // material's sheet, too short once end-trimmed.
  const std::vector<TLeftover> rack = {Sheet("L1", 20.25, 96), Sheet("L2", 31, 21),
                                       Board("L3", 2.25, 96), Sheet("L4", 48, 96),
                                       Board("L5", 3, 40.5), Sheet("L6", 24, 40, 1, "Oak")};
  // Worked fits: L1 trims to 19.75 wide, under the panel's 20; L5 trims to 39.5, under the frame's
  // 40.
  const TCutPlan plan = PlanWithRack(parts, rack, TStock(), materials);
  EXPECT_EQ(Bought(plan, true), 1);
  EXPECT_EQ(Bought(plan, false), 1);
  EXPECT_THAT(LeftoversTaken(plan, rack), IsEmpty());
}

TEST(LeftoverPlanTest, EachLeftoverIsUsedAtMostItsCount) {
  const std::vector<TShopPart> parts = {Panel(22, 40, 7)};
  // Each 24 x 42 leftover trims to 23.5 x 41.5 and holds one 22 x 40 panel, so three panels go on
  // the rack and four on one bought sheet.
  const TCutPlan plan = PlanWithRack(parts, {Sheet("L1", 24, 42, 3)});
  EXPECT_EQ(LeftoversTaken(plan, {Sheet("L1", 24, 42, 3)}).at(0).Count, 3);
  EXPECT_EQ(Bought(plan, true), 1); // 4 panels of 22 x 40 on one 48 x 96
}

// The validator refuses what the rack does not hold.
TEST(LeftoverPlanTest, TheValidatorHoldsThePlanToTheRack) {
  const std::vector<TShopPart> parts = {Panel(20, 30, 2)};
  const std::vector<TLeftover> rack = {Sheet("L1", 24, 70)};
  const TCutPlan plan = PlanWithRack(parts, rack);
  ASSERT_EQ(plan.Sheets.size(), 1u);
  struct TCase {
    std::vector<TLeftover> Rack;
    const char *Said;
  };
  // Each rack differs from the one the plan was made on: empty, one inch longer, another material,
  // or a board under the same name.
  const TCase cases[] = {
      {{}, "not on the rack"},
      {{Sheet("L1", 24, 71)}, "another size or material"},
      {{Sheet("L1", 24, 70, 1, "Oak")}, "another size or material"},
      {{Board("L1", 24, 70)}, "another size or material"},
  };
  for (const TCase &c : cases)
    EXPECT_THAT(ValidateMaterialCutPlan(plan, TStock(), {}, c.Rack),
                testing::Contains(HasSubstr(c.Said)));
  // A second sheet from L1, with no cuts, uses a leftover whose count is 1 twice.
  TCutPlan twice = plan;
  twice.Sheets.push_back(plan.Sheets[0]);
  twice.Sheets.back().Cuts.clear();
  EXPECT_THAT(ValidateMaterialCutPlan(twice, TStock(), {}, rack),
              testing::Contains(HasSubstr("more often than the rack has it")));
  // A panel pushed into the leftover's own trim.
  TCutPlan trimmed = plan;
  // The panel sat at 0.25 inside the leftover's trim; X = 0 puts it in the trim.
  trimmed.Sheets[0].Cuts[0].Place.X = 0;
  EXPECT_THAT(ValidateMaterialCutPlan(trimmed, TStock(), {}, rack),
              testing::Contains(HasSubstr("Leftover L1: ")));
}

// The least board length to buy with the rack, by trying every board for every part.
double ExactBoughtLength(const std::vector<double> &items, const std::vector<TLeftover> &rack,
                         const TStock &stock) {
  struct TBin {
    double Room;
    bool Bought;
  };
  std::vector<TBin> bins;
  std::vector<int> left;
  for (const TLeftover &l : rack)
    left.push_back(l.Count);
  // Best bought length so far; the search prunes any branch already buying as much.
  double best = 1e18;
  std::function<void(size_t, double)> place = [&](size_t i, double bought) {
    if (bought >= best - 1e-9)
      return;
    if (i == items.size()) {
      best = bought;
      return;
    }
    // A part takes its length plus one kerf; each new board's room adds one kerf back, so its last
    // part needs none. A 96 board has 96 - 1 + 0.125 = 95.125, exactly two parts of 47.4375 +
    // 0.125.
    const double need = items[i] + stock.Kerf;
    // By index: the boards opened below grow the list.
    for (size_t b = 0, open = bins.size(); b < open; ++b)
      if (bins[b].Room >= need - 1e-9) {
        bins[b].Room -= need;
        place(i + 1, bought);
        bins[b].Room += need;
      }
    // Opening a leftover buys nothing; its count is taken and restored so one branch opens it at
    // most that many times.
    for (size_t r = 0; r < rack.size(); ++r)
      if (left[r] > 0) {
        --left[r];
        bins.push_back({rack[r].Length - 2 * stock.BoardEndTrim + stock.Kerf - need, false});
        if (bins.back().Room >= -1e-9)
          place(i + 1, bought);
        bins.pop_back();
        ++left[r];
      }
    // Buying a board adds its full length, trims included.
    for (const double length : stock.BoardLengths) {
      bins.push_back({length - 2 * stock.BoardEndTrim + stock.Kerf - need, true});
      if (bins.back().Room >= -1e-9)
        place(i + 1, bought + length);
      bins.pop_back();
    }
  };
  place(0, 0);
  return best;
}

// The objective: the least bought, the rack free. On small jobs against the exact search;
// never above the plan without the rack.
TEST(LeftoverPlanTest, BoardsWithTheRackAgainstTheExactSearch) {
  TStock stock;
  stock.BoardLengths = {48, 72};
  int exact = 0, jobs = 0;
  for (unsigned seed = 1; seed <= 40; ++seed) {
    std::mt19937 random(seed);
    std::vector<TShopPart> parts;
    std::vector<double> items;
    // Three to six parts, 10 to 47.375 long in eighths.
    for (int i = 0, n = 3 + static_cast<int>(random() % 4); i < n; ++i) {
      const double length = 10 + static_cast<double>(random() % 300) / 8;
      parts.push_back(Frame(2.25, length));
      items.push_back(length);
    }
    // The exhaustive search tries every placement, so the longest-first order only changes how
    // soon good bounds prune.
    std::sort(items.begin(), items.end(), std::greater<double>());
    std::vector<TLeftover> rack;
    // One to three leftovers, 12 to 61.875 long, each held once or twice.
    for (int i = 0, n = 1 + static_cast<int>(random() % 3); i < n; ++i)
      rack.push_back(Board("L" + std::to_string(i + 1), 2.25,
                           12 + static_cast<double>(random() % 400) / 8,
                           1 + static_cast<int>(random() % 2)));
    const TCutPlan with = PlanWithRack(parts, rack, stock);
    const TCutPlan without = PlanWithRack(parts, {}, stock);
    const double best = ExactBoughtLength(items, rack, stock);
    EXPECT_LE(BoughtLength(with), BoughtLength(without)) << seed;
    EXPECT_GE(BoughtLength(with), best - 1e-9) << seed;
    // Counts the jobs where the plan matches the exact search.
    exact += std::abs(BoughtLength(with) - best) < 1e-9;
    ++jobs;
  }
  // The fill is greedy, leftover by leftover: most small jobs still come out exact.
  EXPECT_GE(exact * 10, jobs * 8) << exact << " of " << jobs;
}

TEST(LeftoverPlanTest, WithARackAPlanNeverBuysMoreThanWithout) {
  for (unsigned seed = 1; seed <= 12; ++seed) {
    const std::vector<TShopPart> parts = RandomJob(seed, 6);
    std::mt19937 random(seed * 7);
    std::vector<TLeftover> rack;
    // Six sheet and six board leftovers of random size; the boards alternate 3 and 2.25 wide, the
    // widths RandomJob's frames can take.
    for (int i = 0; i < 6; ++i) {
      rack.push_back(Sheet("S" + std::to_string(i), 8 + static_cast<double>(random() % 40),
                           8 + static_cast<double>(random() % 88),
                           1 + static_cast<int>(random() % 2)));
      rack.push_back(Board("B" + std::to_string(i), i % 2 ? 2.25 : 3,
                           10 + static_cast<double>(random() % 100),
                           1 + static_cast<int>(random() % 2)));
    }
    const TCutPlan with = PlanWithRack(parts, rack);
    const TCutPlan without = PlanWithRack(parts, std::vector<TLeftover>{});
    // Sheets are compared by count, boards by total length with a tolerance.
    EXPECT_LE(Bought(with, true), Bought(without, true)) << seed;
    EXPECT_LE(BoughtLength(with), BoughtLength(without) + 1e-9) << seed;
  }
}

TEST(LeftoverPlanTest, OffcutsWorthKeepingAreNamedOnFromTheRack) {
  TStock stock;
  stock.KeepSheetOffcuts = std::pair{24.0, 12.0}; // either way round
  stock.KeepBoardEnds = 18;
  stock.BoardLengths = {96};
  const std::vector<TShopPart> parts = {Panel(20, 94), Frame(2.25, 60)};
  const std::vector<TLeftover> rack = {Sheet("L7", 10, 10), Sheet("Shelf", 10, 10)};
  const TCutPlan plan = PlanWithRack(parts, rack, stock);
  ASSERT_EQ(plan.Kept.size(), 2u);
  // Kept pieces are numbered on from the rack's L7.
  EXPECT_EQ(plan.Kept[0].Name, "L8");
  EXPECT_TRUE(plan.Kept[0].Sheet);
  // The trimmed 47.5 wide sheet less the 20 panel and one kerf leaves 27.375.
  EXPECT_GE(plan.Kept[0].Place.Width, 27);
  EXPECT_EQ(plan.Kept[1].Name, "L9");
  EXPECT_FALSE(plan.Kept[1].Sheet);
  // 96 less one end trim, the 60 part and one kerf leaves 35.375, written 35 3/8 below.
  EXPECT_DOUBLE_EQ(plan.Kept[1].Place.Length, 96 - 0.5 - 60 - 0.125);
  EXPECT_EQ(LeftoverText(LeftoversKept(plan, "Smith", "2026-12-17")[1], std::nullopt),
            "L9: 2 1/4 x 35 3/8");

  // Below the least size nothing is kept; without the keys nothing either.
  stock.KeepBoardEnds = 36;
  // A 36 least board end drops the 35.375 piece; the sheet offcut is still kept.
  EXPECT_EQ(PlanWithRack(parts, rack, stock).Kept.size(), 1u);
  EXPECT_THAT(PlanWithRack(parts, rack, TStock()).Kept, IsEmpty());
}

// Of the plans that buy the same, the one leaving one large offcut rather than strips.
TEST(LeftoverPlanTest, WhatIsLeftIsOneLargePieceRatherThanStrips) {
  TStock stock;
  stock.KeepSheetOffcuts = std::pair{6.0, 24.0};
  for (const TSheetCuts cuts : {TSheetCuts::Free, TSheetCuts::Strips}) {
    stock.SheetCuts = cuts;
    const TCutPlan plan = PlanWithRack({Panel(11, 95, 2)}, {}, stock);
    ASSERT_EQ(plan.Kept.size(), 1u);
    // 47.5 less two 11 panels and two kerfs leaves 25.25, across the full trimmed length.
    EXPECT_GE(plan.Kept[0].Place.Width, 47.5 - 2 * 11 - 2 * 0.125 - 1e-9);
    EXPECT_GE(plan.Kept[0].Place.Length, 95.5 - 1e-9);
  }
}

TEST(LeftoverPlanTest, CuttingAJobTakesWhatThePlanUsedAndKeepsItsOffcuts) {
  TStock stock;
  stock.KeepSheetOffcuts = std::pair{6.0, 24.0};
  TLeftoverRack rack;
  rack.Leftovers = {Sheet("L1", 24, 70, 2), Sheet("L2", 30, 30)};
  const std::vector<TShopPart> parts = {Panel(20, 30, 2), Panel(40, 90)};
  const TCutPlan plan = PlanWithRack(parts, rack.Leftovers, stock);
  const TRackChange change = CutJobChange(plan, rack, "/jobs/Smith.doorlist", "2026-12-17");
  EXPECT_THAT(change.Stale, IsEmpty());
  EXPECT_FALSE(change.CutBefore);
  ASSERT_EQ(change.Taken.size(), 1u);
  EXPECT_EQ(change.Taken[0].Name, "L1");
  // One L1 holds both 20 x 30 panels; L2 trims to 29.5, too short for 30 along the grain, and the
  // 40 x 90 is bought.
  EXPECT_EQ(change.Taken[0].Count, 1);
  ASSERT_FALSE(change.Added.empty());
  // The first added offcut is named after L1 and L2.
  EXPECT_EQ(change.Added[0].Name, "L3");
  EXPECT_EQ(change.Added[0].From, "/jobs/Smith.doorlist");
  // The rack after: one L1 left, L2 untouched, the offcuts on, the job marked.
  ASSERT_GE(change.After.Leftovers.size(), 3u);
  EXPECT_EQ(change.After.Leftovers[0].Count, 1);
  EXPECT_EQ(change.After.Leftovers[1], rack.Leftovers[1]);
  EXPECT_EQ(change.After.Leftovers[2], change.Added[0]);
  EXPECT_EQ(change.After.CutOf("/jobs/Smith.doorlist")->Date, "2026-12-17");
  const std::vector<std::string> lines = RackChangeLines(change, std::nullopt);
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], "Take off the rack:");
  EXPECT_EQ(lines[1], "  1 of L1: 24 x 70");
  EXPECT_EQ(lines[2], "Put on the rack:");

  // Cut again: said. The rack changed since the plan: stale, nothing to cut.
  EXPECT_EQ(CutJobChange(plan, change.After, "/jobs/Smith.doorlist", "2026-12-18").CutBefore,
            (TCutMark{"/jobs/Smith.doorlist", "2026-12-17"}));
  // The emptied rack lacks L1 and the resized rack holds L1 at 69 rather than 70; both make L1
  // stale.
  TLeftoverRack emptied, resized = rack;
  EXPECT_THAT(CutJobChange(plan, emptied, "x", "y").Stale, ElementsAre(HasSubstr("L1")));
  resized.Leftovers[0].Length = 69;
  EXPECT_THAT(CutJobChange(plan, resized, "x", "y").Stale, ElementsAre(HasSubstr("L1")));
  // An empty plan takes nothing and adds nothing.
  EXPECT_THAT(RackChangeLines(CutJobChange(TCutPlan(), emptied, "x", "y"), std::nullopt),
              ElementsAre("Nothing is taken off the rack or put on it."));
}

} // namespace

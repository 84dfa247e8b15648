#include "cutplan/UCutPlanLists.h"
#include "cutplan/UMaterialPlan.h"
#include "cutplan/UPlanDrawing.h"
#include "packing/URipPlanner.h"
#include "shop/UTakeOff.h"
#include "tests/cutplan/CutPlanFixture.h"
#include "tests/support/RecordingCanvas.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>

using ::testing::IsEmpty;

namespace {

// An exhaustive search of its own, to check the planner by: the pieces one by one, longest
// first, each on a strip already open, on a new strip of an open board, or on a new board of
// any length; the cheapest plan, then the shortest. Tiny jobs only.
struct TOracle {
  double Cost = std::numeric_limits<double>::infinity();
  double Length = 0;
};

TOracle SolveByHand(const TRipProblem &p) {
  std::vector<int> pieces;
  for (size_t i = 0; i < p.ItemLengths.size(); ++i)
    pieces.insert(pieces.end(), static_cast<size_t>(p.ItemCounts[i]), static_cast<int>(i));
  std::stable_sort(pieces.begin(), pieces.end(),
                   [&](int a, int b) { return p.ItemLengths[a] > p.ItemLengths[b]; });
  struct TStrip {
    int Width;
    double Used;
  };
  struct TBoard {
    int Length;
    double Across;
    std::vector<TStrip> Strips;
  };
  auto cost = [&](int b) {
    return p.BoardCosts.empty() ? p.BoardLengths[b] : p.BoardCosts[b];
  };
  const double tol = 1e-6;
  std::vector<TBoard> boards;
  TOracle best;
  double cost0 = 0, length0 = 0;
  std::function<void(size_t)> place = [&](size_t k) {
    if (cost0 > best.Cost + 1e-9)
      return;
    if (k == pieces.size()) {
      if (cost0 < best.Cost - 1e-9 || length0 < best.Length - 1e-9) {
        best = {cost0, length0};
      }
      return;
    }
    const int item = pieces[k];
    const double length = p.ItemLengths[item];
    const int width = p.ItemWidths[item];
    // By index: the boards and strips grow and shrink below.
    for (size_t n = 0; n < boards.size(); ++n) {
      const double room = p.BoardLengths[boards[n].Length] - 2 * p.EndTrim;
      for (size_t s = 0; s < boards[n].Strips.size(); ++s)
        if (boards[n].Strips[s].Width == width &&
            boards[n].Strips[s].Used + p.Kerf + length <= room + tol) {
          boards[n].Strips[s].Used += p.Kerf + length;
          place(k + 1);
          boards[n].Strips[s].Used -= p.Kerf + length;
        }
      if (length <= room + tol &&
          boards[n].Across + p.Kerf + p.Widths[width] <= p.UsableWidth + tol) {
        boards[n].Across += p.Kerf + p.Widths[width];
        boards[n].Strips.push_back({width, length});
        place(k + 1);
        boards[n].Strips.pop_back();
        boards[n].Across -= p.Kerf + p.Widths[width];
      }
    }
    for (size_t b = 0; b < p.BoardLengths.size(); ++b)
      if (length <= p.BoardLengths[b] - 2 * p.EndTrim + tol) {
        boards.push_back({static_cast<int>(b), p.Widths[width], {{width, length}}});
        cost0 += cost(static_cast<int>(b));
        length0 += p.BoardLengths[b];
        place(k + 1);
        length0 -= p.BoardLengths[b];
        cost0 -= cost(static_cast<int>(b));
        boards.pop_back();
      }
  };
  place(0);
  return best;
}

// Small jobs of the kind a shop rips: one or two frame widths from boards of 4 3/4 to
// 7 1/4, lengths of 72 to 144, parts of doors and random ones, with or without a price
// per board.
TRipProblem SmallJob(unsigned seed, int pieces, int widths, bool priced) {
  std::mt19937 random(seed);
  auto pick = [&](auto list) { return list[random() % list.size()]; };
  TRipProblem p;
  const double boardWidth = pick(std::vector<double>{4.75, 5.5, 6.25, 7.25});
  p.UsableWidth = boardWidth - 0.5;
  p.Kerf = 0.125;
  p.EndTrim = 0.5;
  std::vector<double> lengths = {72, 84, 96, 108, 120, 144};
  std::shuffle(lengths.begin(), lengths.end(), random);
  p.BoardLengths.assign(lengths.begin(), lengths.begin() + 1 + random() % 3);
  std::sort(p.BoardLengths.begin(), p.BoardLengths.end());
  if (priced)
    p.BoardCosts.assign(p.BoardLengths.size(), 30);
  std::vector<double> frameWidths = {1.75, 2, 2.25, 2.5, 3};
  std::shuffle(frameWidths.begin(), frameWidths.end(), random);
  for (int w = 0; w < widths; ++w)
    if (frameWidths[w] <= p.UsableWidth)
      p.Widths.push_back(frameWidths[w]);
  if (p.Widths.empty())
    p.Widths.push_back(1.75);
  const double longest = p.BoardLengths.back() - 1;
  for (int n = 0; n < pieces;) {
    const double length = std::min(longest, 8 + std::round((random() % 1000) / 1000.0 *
                                                           (seed % 2 ? 60 : longest * 0.7) * 16) /
                                                     16);
    const int count = 1 + static_cast<int>(random() % std::min(3, pieces - n));
    p.ItemWidths.push_back(static_cast<int>(random() % p.Widths.size()));
    p.ItemLengths.push_back(length);
    p.ItemCounts.push_back(count);
    n += count;
  }
  return p;
}

TMaterial HardMaple() {
  TMaterial m;
  m.Name = "Hard Maple 4/4";
  m.Form = TLumberForm::Boards;
  m.BoardWidth = 5.5;
  m.RipTrim = 0.25;
  m.BoardLengths = {96, 120};
  m.BoardEndTrim = 0.5;
  m.Price = 4.25;
  m.PriceUnit = TLumberPriceUnit::BoardFoot;
  return m;
}

TShopPart Maple(double width, double length, int count,
                TShopPartKind kind = TShopPartKind::Stile) {
  TShopPart part = Frame(width, length, count, kind);
  part.Material = "Hard Maple 4/4";
  return part;
}

// The 15-door kitchen: 38 frame parts 2 1/4 wide, 722 in in all.
std::vector<TShopPart> Kitchen() {
  return {Maple(2.25, 28.5, 12), Maple(2.25, 22.5, 8), Maple(2.25, 12, 10, TShopPartKind::Rail),
          Maple(2.25, 10, 8, TShopPartKind::Rail)};
}

TCutPlan PlanChecked(const std::vector<TShopPart> &parts, const TMaterials &materials) {
  TCutPlan plan = MakeMaterialCutPlan(parts, TStock(), materials);
  EXPECT_THAT(ValidateMaterialCutPlan(plan, TStock(), materials), IsEmpty());
  return plan;
}

std::map<double, int> Bought(const TCutPlan &plan) {
  std::map<double, int> bought;
  for (const TStockNeed &need : plan.Needs)
    if (!need.Sheet)
      bought[need.Length] += need.Count;
  return bought;
}

} // namespace

TEST(RipPlannerTest, SmallJobsCostTheLeastAnExhaustiveSearchFinds) {
  // One and two widths, with and without a price per board, against the search above and
  // the planner's own exact search.
  int jobs = 0;
  for (unsigned seed = 1; seed <= 120; ++seed) {
    const int widths = 1 + static_cast<int>(seed % 2);
    const bool priced = seed % 3 == 0;
    const TRipProblem problem = SmallJob(seed, 4 + static_cast<int>(seed % 6), widths, priced);
    SCOPED_TRACE("seed " + std::to_string(seed));
    const TOracle oracle = SolveByHand(problem);
    const std::vector<TRipBoard> plan = PlanRippedBoards(problem);
    ASSERT_EQ(CheckRipPlan(problem, plan), "");
    EXPECT_NEAR(RipPlanCost(problem, plan), oracle.Cost, 1e-6);
    EXPECT_NEAR(RipPlanLength(problem, plan), oracle.Length, 1e-6);
    const auto exact = PlanRippedBoardsExactly(problem, 5000000);
    ASSERT_TRUE(exact);
    EXPECT_EQ(CheckRipPlan(problem, *exact), "");
    EXPECT_NEAR(RipPlanCost(problem, *exact), oracle.Cost, 1e-6);
    ++jobs;
  }
  EXPECT_EQ(jobs, 120);
}

TEST(RipPlannerTest, LargerJobsPlannedByColumnsStayWithinABoardOfTheExactSearch) {
  // Past the exact search's size the planner works by column generation: on jobs of few
  // lengths the exact search still finishes; the plan is never more than a board dearer.
  int compared = 0;
  for (unsigned seed = 1; seed <= 8; ++seed) {
    TRipProblem problem = SmallJob(100 + seed, 4, 1 + static_cast<int>(seed % 2), seed % 4 == 0);
    for (int &count : problem.ItemCounts)
      count *= 25; // past the exact search's 120 pieces
    SCOPED_TRACE("seed " + std::to_string(seed));
    const std::vector<TRipBoard> plan = PlanRippedBoards(problem);
    ASSERT_EQ(CheckRipPlan(problem, plan), "");
    const auto exact = PlanRippedBoardsExactly(problem, 5000000);
    if (!exact)
      continue;
    ++compared;
    double dearest = 0;
    for (size_t b = 0; b < problem.BoardLengths.size(); ++b)
      dearest = std::max(dearest, RipBoardCost(problem, static_cast<int>(b)));
    EXPECT_LE(RipPlanCost(problem, plan), RipPlanCost(problem, *exact) + dearest + 1e-6);
    EXPECT_GE(RipPlanCost(problem, plan), RipPlanCost(problem, *exact) - 1e-6);
  }
  EXPECT_GE(compared, 3);
}

TEST(RipPlannerTest, ThePricePerBoardDecidesBetweenLengths) {
  // Six parts of 58 on 2 1/4 strips, two strips a board: a strip of 96 holds one part, a
  // strip of 120 two.
  TRipProblem p;
  p.UsableWidth = 5;
  p.Kerf = 0.125;
  p.EndTrim = 0.5;
  p.BoardLengths = {96, 120};
  p.Widths = {2.25};
  p.ItemWidths = {0};
  p.ItemLengths = {58};
  p.ItemCounts = {6};
  // Without a price, the least length: one board of each (four parts on the 120, two on
  // the 96), 216, not three of 96 (288) or two of 120 (240).
  std::vector<TRipBoard> plan = PlanRippedBoards(p);
  EXPECT_EQ(RipPlanLength(p, plan), 216);
  // One price a board: the fewest boards (two), then the least length.
  p.BoardCosts = {40, 40};
  plan = PlanRippedBoards(p);
  EXPECT_EQ(plan.size(), 2u);
  EXPECT_EQ(RipPlanLength(p, plan), 216);
  // Long boards four times the price of short ones: three short ones.
  p.BoardCosts = {10, 40};
  plan = PlanRippedBoards(p);
  EXPECT_EQ(RipPlanCost(p, plan), 30);
  EXPECT_EQ(RipPlanLength(p, plan), 288);
}

TEST(RipPlannerTest, TheKitchenOfHardMapleBuysFourShortBoards) {
  TMaterials materials;
  materials.Kerf = 0.125;
  materials.Materials = {HardMaple()};
  const std::vector<TShopPart> parts = Kitchen();
  const TCutPlan plan = PlanChecked(parts, materials);
  ASSERT_THAT(plan.Unplaced, IsEmpty());
  EXPECT_EQ(Bought(plan), (std::map<double, int>{{96, 4}}));
  const std::vector<TMaterialCost> costs = MaterialCosts(plan, materials);
  ASSERT_EQ(costs.size(), 1u);
  ASSERT_TRUE(costs[0].Cents);
  EXPECT_EQ(*costs[0].Cents, 4675);
  // Four boards is the bound: the plan says it is the fewest possible.
  EXPECT_TRUE(plan.FewestPossible);

  // "Buy at Least" counts whole strips: three 120 in boards give six strips of 119 in,
  // less than the 722 in of parts.
  TStock stock = StockOfMaterial(TStock(), materials, &materials.Materials[0]);
  const std::vector<TBoardNeed> needs = RippedBoardsAtLeast(parts, stock, 5.5, 0.25);
  ASSERT_EQ(needs.size(), 2u);
  EXPECT_EQ(needs[0].Boards, 4);
  EXPECT_EQ(needs[1].Boards, 4);
  TStringGrid grid;
  BuildMaterialTakeOffGrid(grid);
  FillMaterialTakeOff(grid, parts, TStock(), materials, plan, Units::Fractions, 0);
  EXPECT_EQ(grid.Cell(0, 1), "Boards");
  EXPECT_EQ(grid.Cell(TakeOffPlanBuysCol - 1, 1), "4 of 5 1/2 x 96 or 4 of 5 1/2 x 120");
  EXPECT_EQ(grid.Cell(TakeOffPlanBuysCol, 1), "4 of 5 1/2 x 96");
}

TEST(RipPlannerTest, ThreeStripsOfOneLongBoardHoldWhatTwoBoardsWould) {
  // Two parts of 45 3/16 and three of 59 1/8, 2 in wide, on 7 1/4 boards: one 120 board
  // ripped into three strips holds them.
  TMaterial m = HardMaple();
  m.BoardWidth = 7.25;
  TMaterials materials;
  materials.Kerf = 0.125;
  materials.Materials = {m};
  const std::vector<TShopPart> parts = {Maple(2, 45 + 3.0 / 16, 2),
                                        Maple(2, 59.125, 3, TShopPartKind::Rail)};
  const TCutPlan plan = PlanChecked(parts, materials);
  EXPECT_EQ(Bought(plan), (std::map<double, int>{{120, 1}}));
  EXPECT_EQ(plan.Boards.size(), 3u); // three strips
  EXPECT_TRUE(plan.FewestPossible);
}

TEST(RipPlannerTest, TheBoundCountsWholeStripsAndNeverPassesAPlan) {
  // Every bound below a valid plan's board count on random ripped jobs, for each length.
  for (unsigned seed = 1; seed <= 24; ++seed) {
    const TRipProblem problem = SmallJob(300 + seed, 5 + static_cast<int>(seed % 3),
                                         1 + static_cast<int>(seed % 2), false);
    std::vector<TShopPart> parts;
    for (size_t i = 0; i < problem.ItemLengths.size(); ++i)
      parts.push_back(Frame(problem.Widths[problem.ItemWidths[i]], problem.ItemLengths[i],
                            problem.ItemCounts[i]));
    TStock stock;
    stock.Kerf = problem.Kerf;
    stock.BoardEndTrim = problem.EndTrim;
    stock.BoardLengths = problem.BoardLengths;
    const std::vector<TBoardNeed> needs =
        RippedBoardsAtLeast(parts, stock, problem.UsableWidth + 0.5, 0.25);
    for (size_t b = 0; b < problem.BoardLengths.size(); ++b) {
      TRipProblem one = problem;
      one.BoardLengths = {problem.BoardLengths[b]};
      const bool holds = std::all_of(one.ItemLengths.begin(), one.ItemLengths.end(), [&](double l) {
        return l <= one.BoardLengths[0] - 2 * one.EndTrim;
      });
      ASSERT_EQ(needs[b].Boards.has_value(), holds);
      if (!holds)
        continue;
      const auto exact = PlanRippedBoardsExactly(one, 5000000);
      ASSERT_TRUE(exact);
      EXPECT_LE(*needs[b].Boards, static_cast<long long>(exact->size())) << "seed " << seed;
    }
  }
  // Parts too wide for two strips side by side take a board each.
  TStock stock;
  stock.BoardLengths = {96};
  EXPECT_EQ(RippedBoardsAtLeast({Frame(2.5, 60, 3)}, stock, 5.5, 0.25)[0].Boards, 3);
  // Wider than the board: no count.
  EXPECT_FALSE(RippedBoardsAtLeast({Frame(5.25, 60, 1)}, stock, 5.5, 0.25)[0].Boards);
}

TEST(RipPlannerTest, AStopRequestEndsTheRipPlanAndProgressIsReported) {
  TMaterials materials;
  materials.Materials = {HardMaple()};
  std::vector<TShopPart> parts;
  for (int n = 0; n < 30; ++n)
    parts.push_back(Maple(n % 2 ? 2.25 : 2.5, 20 + n * 1.5, 3));
  std::stop_source stop;
  std::vector<double> reported;
  TPlanControl control{stop.get_token(), [&](double done) { reported.push_back(done); }};
  const TCutPlan plan = MakeMaterialCutPlan(parts, TStock(), materials, control);
  EXPECT_FALSE(plan.Stopped);
  ASSERT_FALSE(reported.empty());
  EXPECT_TRUE(std::is_sorted(reported.begin(), reported.end()));
  stop.request_stop();
  EXPECT_TRUE(MakeMaterialCutPlan(parts, TStock(), materials, control).Stopped);
}

TEST(RipPlannerTest, AnUnusedStripIsDrawnAndListedAsAnOffcut) {
  // Three strips of 2 1/4 x 90 on 5 1/2 x 96 boards, two strips a board: the second board
  // holds one strip and leaves 5 1/4 - 2 1/2 - 1/8 = 2 5/8 unripped.
  TMaterial m = HardMaple();
  m.BoardLengths = {96};
  TMaterials materials;
  materials.Kerf = 0.125;
  materials.Materials = {m};
  const TCutPlan plan = PlanChecked({Maple(2.25, 90, 3)}, materials);
  EXPECT_EQ(Bought(plan), (std::map<double, int>{{96, 2}}));
  ASSERT_EQ(plan.Boards.size(), 3u);
  EXPECT_FALSE(RippedBoardOffcut(plan, 0, 0.125));
  const auto offcut = RippedBoardOffcut(plan, 2, 0.125);
  ASSERT_TRUE(offcut);
  EXPECT_DOUBLE_EQ(offcut->Offset, 2.625);
  EXPECT_DOUBLE_EQ(offcut->Width, 2.625);

  const auto lines = BoardListLines(plan, Units::Fractions, &materials);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines.back(), (std::vector<std::string>{"2", "5 1/2", "96", "", "96",
                                                     "Offcut 2 5/8 x 96", "", "Hard Maple 4/4",
                                                     "3/4", "2 5/8"}));
  // A sliver narrower than any strip is no offcut: two strips fill the first board.
  EXPECT_NE(lines[1][5].substr(0, 6), "Offcut");

  TRecordingCanvas canvas(1000, 200);
  DrawBoard(canvas, plan, 2, TStock(), TPlanBox{0, 10, 960, 110}, Units::Fractions);
  const bool labelled = std::any_of(canvas.Ops.begin(), canvas.Ops.end(), [](const std::string &op) {
    return op.find("Offcut 2 5/8 x 96") != std::string::npos;
  });
  EXPECT_TRUE(labelled);
  // Shaded across the board's whole length, from the far side of the kerf to the rip trim:
  // 2 5/8 and 5 1/4 of 5 1/2 down 110 pixels from 10.
  EXPECT_THAT(canvas.Shapes(), ::testing::Contains("rect 0,63-960,115"));
}

TEST(RipPlannerTest, StripsBoughtAtTheFrameWidthFollowThePriceToo) {
  // Six parts of 35: a 72 holds two, a 120 three. Per board foot the least length (three
  // of 72); per board the fewest boards (two of 120).
  TMaterial maple = HardMaple();
  maple.Form = TLumberForm::Strips;
  maple.BoardLengths = {72, 120};
  TMaterials materials;
  materials.Kerf = 0.125;
  materials.Materials = {maple};
  const std::vector<TShopPart> parts = {Maple(2.25, 35, 6)};
  EXPECT_EQ(Bought(PlanChecked(parts, materials)), (std::map<double, int>{{72, 3}}));
  materials.Materials[0].PriceUnit = TLumberPriceUnit::Board;
  materials.Materials[0].Price = 20;
  EXPECT_EQ(Bought(PlanChecked(parts, materials)), (std::map<double, int>{{120, 2}}));
}

#include "CutPlanFixture.h"

#include "measure/UMeasure.h"

#include <map>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

TStock OneBoard(double length) {
  TStock stock;
  stock.BoardLengths = {length};
  return stock;
}

// Kerf 1/8, end trim 1/2: a 96 board holds 95; three parts need two kerfs between them.
TEST(BoardPlan, HandCheckedBoardWithKerfAndTrim) {
  const TStock stock = OneBoard(96);
  const TCutPlan plan = PlanChecked(
      {Frame(2.25, 30, 2), Frame(2.25, 20, 1, TShopPartKind::Rail), Frame(3, 40, 1)}, stock);
  ASSERT_EQ(plan.Boards.size(), 2u);
  // The widest first.
  EXPECT_EQ(plan.Boards[0].Width, 3);
  ASSERT_EQ(plan.Boards[0].Cuts.size(), 1u);
  EXPECT_EQ(plan.Boards[0].Cuts[0].Position, 0.5);
  const TBoardPlan &board = plan.Boards[1];
  EXPECT_EQ(board.Width, 2.25);
  EXPECT_EQ(board.Length, 96);
  ASSERT_EQ(board.Cuts.size(), 3u);
  EXPECT_EQ(board.Cuts[0].Position, 0.5);
  EXPECT_EQ(board.Cuts[0].Length, 30);
  EXPECT_EQ(board.Cuts[1].Position, 30.625);
  EXPECT_EQ(board.Cuts[2].Position, 60.75);
  EXPECT_EQ(board.Cuts[2].Length, 20);
  EXPECT_EQ(plan.Parts[board.Cuts[2].Part].Kind, TShopPartKind::Rail);
  ASSERT_EQ(plan.Needs.size(), 2u);
  EXPECT_EQ(plan.Needs[1].Count, 1);
  EXPECT_NEAR(plan.Needs[1].WastePercent, 100 * (96 - 80.0) / 96, 1e-9);
  EXPECT_THAT(plan.Unplaced, IsEmpty());
}

// Two parts on a 96 board fit exactly when both and one kerf make 95.
TEST(BoardPlan, KerfAndTrimDecideTheFit) {
  struct Case {
    double Length;
    size_t Boards;
  };
  for (const Case c : {Case{47.4375, 1}, Case{47.4376, 2}, Case{47.5, 2}, Case{95, 2}}) {
    const TCutPlan plan = PlanChecked({Frame(2.25, c.Length, 2)}, OneBoard(96));
    EXPECT_EQ(plan.Boards.size(), c.Boards) << c.Length;
  }
}

TEST(BoardPlan, TakesTheShortestBoardThatServes) {
  TStock stock;
  stock.BoardLengths = {120, 96};
  TCutPlan plan = PlanChecked({Frame(2.25, 50)}, stock);
  ASSERT_EQ(plan.Boards.size(), 1u);
  EXPECT_EQ(plan.Boards[0].Length, 96);
  plan = PlanChecked({Frame(2.25, 100)}, stock);
  ASSERT_EQ(plan.Boards.size(), 1u);
  EXPECT_EQ(plan.Boards[0].Length, 120);
}

// Where first fit decreasing wastes a board, the optimizer must not: two 96 boards of
// 40 + 20 + 20 and 40 (192) beat a 120 board of 40 + 40 + 20 and a 96 of 20 (216); and
// parts cut from whole boards, each board filled exactly, go back on as many boards.
TEST(BoardPlan, BeatsFirstFitWhereItWastes) {
  TStock stock; // 96 and 120
  TCutPlan plan = PlanChecked({Frame(2.25, 40, 2), Frame(2.25, 20, 2)}, stock);
  ASSERT_EQ(plan.Boards.size(), 2u);
  EXPECT_EQ(plan.Boards[0].Length + plan.Boards[1].Length, 192);

  // Three boards, 95 each once trimmed, cut with 1/8 kerfs: 30 + 30 + 34.75,
  // 47.4375 + 47.4375, 20 + 25 + 49.75. First fit decreasing needs four.
  stock.BoardLengths = {96};
  plan = PlanChecked({Frame(2.25, 30, 2), Frame(2.25, 34.75), Frame(2.25, 47.4375, 2),
                      Frame(2.25, 20), Frame(2.25, 25), Frame(2.25, 49.75)},
                     stock);
  EXPECT_EQ(plan.Boards.size(), 3u);
}

// Triplets after Falkenauer: each 1000 board filled exactly by three parts of 250 to
// 500, no kerf or trim, so the optimum is a third of the parts. First fit decreasing and
// simple rounding of the linear program both miss it on some of these; the plan must not.
TEST(BoardPlan, TripletsFillEveryBoardExactly) {
  TStock stock;
  stock.BoardLengths = {1000};
  stock.Kerf = 0;
  stock.BoardEndTrim = 0;
  std::mt19937 random(60);
  for (int instance = 0; instance < 20; ++instance) {
    std::map<double, int> counts;
    for (int t = 0; t < 20; ++t) {
      const int first = 380 + static_cast<int>(random() % 111);
      const int space = 1000 - first;
      const int second = 250 + static_cast<int>(random() % (space / 2 - 250 + 1));
      ++counts[first];
      ++counts[second];
      ++counts[space - second];
    }
    std::vector<TShopPart> parts;
    for (const auto &[length, count] : counts)
      parts.push_back(Frame(2.25, length, count));
    EXPECT_EQ(PlanChecked(parts, stock).Boards.size(), 20u) << "instance " << instance;
  }
}

TEST(BoardPlan, PartLongerThanEveryBoardIsLeftOutAndNamed) {
  const TStock stock; // 96 and 120
  const TCutPlan plan = PlanChecked(
      {Frame(2.25, 130, 2), Frame(2.25, 30, 3, TShopPartKind::Rail), Panel(12, 20)}, stock);
  ASSERT_EQ(plan.Unplaced.size(), 1u);
  EXPECT_EQ(plan.Unplaced[0].Part, 0);
  EXPECT_EQ(plan.Unplaced[0].Count, 2);
  EXPECT_THAT(UnplacedPartMessages(plan, Units::Fractions),
              ElementsAre("Stile 2 1/4 x 130: no board long enough"));
  EXPECT_EQ(plan.Boards.size(), 1u);
  EXPECT_EQ(plan.Sheets.size(), 1u);
}

TEST(SheetPlan, PanelLargerThanTheSheetIsLeftOutAndNamed) {
  TStock stock; // 48 x 96 less 1/4 all round, grain along the length
  const std::vector<TShopPart> parts{Frame(2.25, 30), Panel(50, 20), Panel(12.5, 20, 2)};
  TCutPlan plan = PlanChecked(parts, stock);
  ASSERT_EQ(plan.Unplaced.size(), 1u);
  EXPECT_EQ(plan.Unplaced[0].Part, 1);
  EXPECT_THAT(UnplacedPartMessages(plan, Units::Decimal),
              ElementsAre("Panel 50 x 20: no sheet large enough"));
  EXPECT_EQ(plan.Sheets.size(), 1u);
  EXPECT_EQ(plan.Boards.size(), 1u);
  // Without grain the same panel turns and fits.
  stock.SheetGrainAlongLength = false;
  plan = PlanChecked(parts, stock);
  EXPECT_THAT(plan.Unplaced, IsEmpty());
  EXPECT_EQ(plan.Sheets.size(), 1u);
}

TEST(SheetPlan, UncuttableSizesAreLeftOutWithTheirReason) {
  const TCutPlan plan = PlanChecked({Frame(2.25, 0), Panel(-3, 10), Panel(10, 10)}, TStock{});
  EXPECT_THAT(UnplacedPartMessages(plan, Units::Decimal),
              ElementsAre("Stile 2.25 x 0: a size not above 0", "Panel -3 x 10: a size not above 0"));
}

// Wide, short panels would pack better turned; with grain they must not turn.
TEST(SheetPlan, GrainIsKept) {
  TStock stock;
  const std::vector<TShopPart> parts{Panel(40, 10, 9), Panel(20, 7, 5)};
  TCutPlan plan = PlanChecked(parts, stock);
  for (const TSheetPlan &sheet : plan.Sheets)
    for (const TSheetCut &cut : sheet.Cuts) {
      EXPECT_FALSE(cut.Turned);
      EXPECT_EQ(cut.Place.Width, plan.Parts[cut.Part].Width);
      EXPECT_EQ(cut.Place.Length, plan.Parts[cut.Part].Length);
    }
  stock.SheetGrainAlongLength = false;
  plan = PlanChecked(parts, stock);
  for (const TSheetPlan &sheet : plan.Sheets)
    for (const TSheetCut &cut : sheet.Cuts)
      EXPECT_EQ(cut.Turned ? cut.Place.Length : cut.Place.Width, plan.Parts[cut.Part].Width);
}

// The trimmed sheet is 47 1/2 x 95 1/2: two panels side by side with a kerf between fill
// it exactly, four 23 11/16 x 47 11/16 fill it in a grid; a hair wider needs a second sheet.
TEST(SheetPlan, KerfAndTrimDecideTheFit) {
  struct Case {
    std::vector<TShopPart> Parts;
    size_t Sheets;
  };
  const Case cases[] = {{{Panel(23.6875, 95.5, 2)}, 1},
                        {{Panel(23.6875, 47.6875, 4)}, 1},
                        {{Panel(23.7, 95.5, 2)}, 2},
                        {{Panel(23.6875, 47.6875, 3), Panel(23.6875, 47.7)}, 2}};
  for (const Case &c : cases)
    EXPECT_EQ(PlanChecked(c.Parts, TStock{}).Sheets.size(), c.Sheets);
}

TEST(SheetPlan, SawCutsAndOffcuts) {
  const TStock stock;
  const TCutPlan plan = PlanChecked({Panel(20, 30)}, stock);
  ASSERT_EQ(plan.Sheets.size(), 1u);
  const TSheetPlan &sheet = plan.Sheets[0];
  ASSERT_EQ(sheet.Cuts.size(), 1u);
  EXPECT_EQ(sheet.Cuts[0].Place.X, 0.25);
  EXPECT_EQ(sheet.Cuts[0].Place.Y, 0.25);
  EXPECT_EQ(sheet.SawCuts.size(), 2u);
  // The part and two offcuts make up the trimmed sheet, less the two kerfs.
  ASSERT_EQ(sheet.Offcuts.size(), 2u);
  EXPECT_GE(sheet.Offcuts[0].Width * sheet.Offcuts[0].Length,
            sheet.Offcuts[1].Width * sheet.Offcuts[1].Length);
  ASSERT_EQ(plan.Needs.size(), 1u);
  EXPECT_TRUE(plan.Needs[0].Sheet);
  EXPECT_NEAR(plan.Needs[0].WastePercent, 100 * (1 - 600.0 / (48 * 96)), 1e-9);
}

TEST(CutPlan, GlassHasNoPlanAndCountsOfNoneAddNothing) {
  const TCutPlan plan = PlanChecked(
      {{TShopPartKind::Glass, 12, 20, 4, {1}}, Frame(2.25, 20, 0), Panel(10, 10, 0)}, TStock{});
  EXPECT_THAT(plan.Boards, IsEmpty());
  EXPECT_THAT(plan.Sheets, IsEmpty());
  EXPECT_THAT(plan.Needs, IsEmpty());
  EXPECT_THAT(plan.Unplaced, IsEmpty());
}

// Random jobs in both grains and two stocks: every plan must pass the validator, and the
// same job must give the same plan.
TEST(CutPlan, RandomJobsAreValidAndRepeatable) {
  TStock metric;
  metric.Kerf = 3.2;
  metric.BoardLengths = {2400, 3000, 1800};
  metric.BoardEndTrim = 10;
  metric.SheetWidth = 1220;
  metric.SheetLength = 2440;
  metric.SheetEdgeTrim = 5;
  for (unsigned seed = 1; seed <= 12; ++seed) {
    std::vector<TShopPart> parts = RandomJob(seed, 6 + static_cast<int>(seed));
    TStock stock;
    stock.SheetGrainAlongLength = seed % 2 == 0;
    if (seed % 3 == 0) {
      stock = metric;
      for (TShopPart &part : parts) {
        part.Width = std::round(part.Width * 25.4 * 10) / 10;
        part.Length = std::round(part.Length * 25.4 * 10) / 10;
      }
    }
    const TCutPlan plan = PlanChecked(parts, stock);
    const TCutPlan again = MakeCutPlan(parts, stock);
    ASSERT_EQ(plan.Boards.size(), again.Boards.size()) << seed;
    for (size_t b = 0; b < plan.Boards.size(); ++b) {
      ASSERT_EQ(plan.Boards[b].Cuts.size(), again.Boards[b].Cuts.size());
      for (size_t c = 0; c < plan.Boards[b].Cuts.size(); ++c)
        EXPECT_EQ(plan.Boards[b].Cuts[c].Position, again.Boards[b].Cuts[c].Position);
    }
    ASSERT_EQ(plan.Sheets.size(), again.Sheets.size()) << seed;
    for (size_t s = 0; s < plan.Sheets.size(); ++s) {
      ASSERT_EQ(plan.Sheets[s].Cuts.size(), again.Sheets[s].Cuts.size());
      for (size_t c = 0; c < plan.Sheets[s].Cuts.size(); ++c) {
        EXPECT_EQ(plan.Sheets[s].Cuts[c].Place.X, again.Sheets[s].Cuts[c].Place.X);
        EXPECT_EQ(plan.Sheets[s].Cuts[c].Place.Y, again.Sheets[s].Cuts[c].Place.Y);
      }
    }
  }
}

} // namespace

#include "shop/UTakeOff.h"
#include "tests/shop/ShopFixture.h"

#include <limits>

namespace {

using Lines = std::vector<std::vector<std::string>>;

Lines Shown(const TTakeOff &takeOff, const TStock &stock, std::optional<Units> units) {
  TStringGrid grid;
  BuildTakeOffGrid(grid);
  FillTakeOff(grid, takeOff, stock, units);
  Lines lines;
  for (int r = 0; r < grid.RowCount(); ++r)
    lines.push_back(grid.RowTexts(r, 0, TakeOffColCount - 1));
  return lines;
}

} // namespace

// Three doors worked by hand: 20 x 30 on lines 1 and 3, 15 x 30 with glass on line 2.
//   Frame 2 1/4: stiles 6 x 30 = 180, rails 4 x 16 1/2 = 66, rails 2 x 11 1/2 = 23:
//     12 pieces, 269 long; a 1/8 kerf for each piece adds 1 1/2: 270 1/2.
//     Boards 96 less 1/2 at each end hold 95: 270.5 / 95 = 2.85, so 3;
//     boards 120 hold 119: 2.27, so 3.
//   Panels: 2 x 16 1/4 x 26 1/4 = 853 1/8; a 48 x 96 sheet less 1/4 at each edge holds
//     47 1/2 x 95 1/2 = 4536 1/4, so 1 sheet.
//   Glass: 1 pane 11 1/4 x 26 1/4 = 295 5/16.
TEST_F(ShopFixture, TakeOffOfThreeDoorsWorkedByHand) {
  Door(1, "20", "30", Shaker);
  Door(2, "15", "30", Shaker, "Glass");
  Door(3, "20", "30", Shaker);
  const TShopPartList list = Calculate();
  ASSERT_EQ(list.Errors, "");
  const TStock stock;
  const TTakeOff takeOff = MakeTakeOff(list.Parts, stock, list.DoorsLeftOut);
  ASSERT_EQ(takeOff.Frames.size(), 1u);
  EXPECT_EQ(takeOff.Frames[0].Pieces, 12);
  EXPECT_EQ(takeOff.Frames[0].Length, 269);
  EXPECT_EQ(takeOff.Frames[0].LengthWithKerf, 270.5);
  EXPECT_EQ(takeOff.PanelArea, 853.125);
  EXPECT_EQ(takeOff.GlassArea, 295.3125);
  EXPECT_EQ(Shown(takeOff, stock, Units::Fractions),
            (Lines{
                {"Material", "Size", "Pieces", "Length", "Length with Kerf", "Area", "Buy at Least",
                 "Plan Buys"},
                {"Frame", "2 1/4", "12", "269", "270 1/2", "", "3 of 96 or 3 of 120", ""},
                {"Panels", "", "2", "", "", "853 1/8", "1 of 48 x 96", ""},
                {"Glass", "", "1", "", "", "295 5/16", "", ""},
            }));
  EXPECT_EQ(Shown(takeOff, stock, Units::Decimal)[2][5], "853.125");
  EXPECT_EQ(Shown(takeOff, stock, std::nullopt)[2][5], ""); // as the price list's size

  // A coarser saw and short boards: 269 + 12 x 1/4 = 272; a 48 board less 1 at each
  // end holds 46: 5.9, so 6; a 24 board holds 22, shorter than the 30 stiles.
  TStock shortBoards;
  shortBoards.Kerf = 0.25;
  shortBoards.BoardLengths = {24, 48};
  shortBoards.BoardEndTrim = 1;
  const TTakeOff coarse = MakeTakeOff(list.Parts, shortBoards, 0);
  EXPECT_EQ(Shown(coarse, shortBoards, Units::Fractions)[1],
            (std::vector<std::string>{"Frame", "2 1/4", "12", "269", "272", "", "6 of 48", ""}));
  shortBoards.BoardLengths = {24};
  EXPECT_EQ(Shown(MakeTakeOff(list.Parts, shortBoards, 0), shortBoards, Units::Fractions)[1][6],
            "no board long enough");
}

TEST(TakeOff, WidthsSeparateSheetsFollowTheGrainAndLeftOutDoorsShow) {
  using K = TShopPartKind;
  const std::vector<TShopPart> parts = {
      {K::Stile, 3, 40, 2, {1}},  {K::Rail, 2.5, 10, 2, {1}}, {K::Stile, 2.5, 30, 4, {2, 3}},
      {K::Panel, 40, 30, 3, {1}}, {K::Glass, 10, 10, 2, {4}},
  };
  TStock stock; // sheets 47 1/2 x 95 1/2 usable, grain along the length
  TTakeOff takeOff = MakeTakeOff(parts, stock, 2);
  ASSERT_EQ(takeOff.Frames.size(), 2u);
  EXPECT_EQ(takeOff.Frames[0].Width, 3);
  EXPECT_EQ(takeOff.Frames[1].Width, 2.5);
  EXPECT_EQ(takeOff.Frames[1].Pieces, 6);
  EXPECT_EQ(takeOff.Frames[1].LongestPart, 30);
  // 3 x 1200 = 3600 of 4536 1/4.
  EXPECT_EQ(takeOff.Sheets, 1);
  const auto lines = Shown(takeOff, stock, Units::Fractions);
  EXPECT_EQ(lines.back(),
            (std::vector<std::string>{"Doors left out", "", "2", "", "", "", "", ""}));
  EXPECT_EQ(lines[4], (std::vector<std::string>{"Glass", "", "2", "", "", "200", "", ""}));

  // A panel whose grain runs 100 long fits no 95 1/2 sheet with grain; without grain it
  // may lie across a 100-wide sheet.
  const std::vector<TShopPart> longPanel = {{K::Panel, 40, 100, 1, {1}}};
  EXPECT_EQ(MakeTakeOff(longPanel, stock, 0).Sheets, std::nullopt);
  EXPECT_EQ(Shown(MakeTakeOff(longPanel, stock, 0), stock, Units::Fractions)[1][6],
            "no sheet large enough");
  stock.SheetGrainAlongLength = false;
  stock.SheetWidth = 100.5;
  EXPECT_EQ(MakeTakeOff(longPanel, stock, 0).Sheets, 1);
  // Nothing to cut needs nothing.
  EXPECT_EQ(MakeTakeOff({}, TStock(), 0).Sheets, 0);
}

// Counts of many part lines are summed in 64 bits: two lines of the largest count give
// their true sum, not a wrapped one.
TEST(TakeOff, CountsAddUpWithoutWrapping) {
  using K = TShopPartKind;
  const int most = std::numeric_limits<int>::max();
  const std::vector<TShopPart> parts = {
      {K::Stile, 2.25, 30, most, {1}}, {K::Rail, 2.25, 10, most, {2}},
      {K::Panel, 10, 10, most, {1}},   {K::Panel, 12, 10, most, {2}},
      {K::Glass, 5, 5, most, {3}},     {K::Glass, 6, 5, most, {4}}};
  const TTakeOff takeOff = MakeTakeOff(parts, TStock(), 0);
  const long long sum = 2LL * most;
  ASSERT_EQ(takeOff.Frames.size(), 1u);
  EXPECT_EQ(takeOff.Frames[0].Pieces, sum);
  EXPECT_EQ(takeOff.Panels, sum);
  EXPECT_EQ(takeOff.GlassPanes, sum);
  const auto lines = Shown(takeOff, TStock(), Units::Decimal);
  EXPECT_EQ(lines[1][2], "4294967294");
  EXPECT_EQ(lines[2][2], "4294967294");
  EXPECT_EQ(lines[3][2], "4294967294");
  // The bound follows: 2147483647 x (30 1/8 + 10 1/8) over 119 1/8, rounded up.
  EXPECT_EQ(takeOff.Frames[0].Boards[1].Boards, 725592586);
}

// "Buy at Least" is a true bound: a board of usable length U holds parts whose lengths
// plus one kerf each add up to U + kerf (the last part needs no kerf after it), a sheet
// likewise in both directions.
TEST(TakeOff, BuyAtLeastCountsTheLastKerfOfEachBoardAsSpare) {
  using K = TShopPartKind;
  const struct {
    const char *Name;
    std::vector<TShopPart> Parts;
    std::vector<long long> Boards; // per board length of the default stock, 96 and 120
    long long Sheets;
  } cases[] = {
      // Two parts of 47 7/16 fill a 96 board exactly: 47 7/16 + 1/8 + 47 7/16 = 95.
      {"two to a board", {{K::Stile, 2.25, 47.4375, 4, {1}}}, {2, 2}, 0},
      // Four of 29 5/8 fill a 120 board: 4 x 29 5/8 + 3/8 = 119.
      {"four to a board", {{K::Rail, 2.25, 29.625, 8, {1}}}, {3, 2}, 0},
      // Two panels of 23 11/16 x 95 1/2 side by side fill a trimmed sheet exactly.
      {"two to a sheet", {{K::Panel, 23.6875, 95.5, 4, {1}}}, {}, 2},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    const TTakeOff takeOff = MakeTakeOff(c.Parts, TStock(), 0);
    for (size_t i = 0; i < c.Boards.size(); ++i)
      EXPECT_EQ(takeOff.Frames.at(0).Boards.at(i).Boards, c.Boards[i]) << i;
    EXPECT_EQ(takeOff.Sheets, c.Sheets);
  }
}

// "Plan Buys" writes what the plan buys beside the bound, and says nothing before there
// is a plan; the plan is the fewest possible only where it meets the bound.
TEST(TakeOff, PlanBuysAndTheFewestPossible) {
  using K = TShopPartKind;
  const std::vector<TShopPart> parts = {{K::Stile, 2.25, 47.4375, 4, {1}},
                                        {K::Rail, 1.5, 20, 3, {2}},
                                        {K::Panel, 23.6875, 95.5, 4, {1}}};
  const TStock stock;
  const TTakeOff takeOff = MakeTakeOff(parts, stock, 0);
  const std::vector<TBoughtStock> bought = {
      {false, 2.25, 96, 2}, {false, 1.5, 96, 1}, {false, 1.5, 120, 1}, {true, 48, 96, 2}};
  TStringGrid grid;
  BuildTakeOffGrid(grid);
  FillTakeOff(grid, takeOff, stock, Units::Fractions, bought);
  EXPECT_EQ(grid.Cell(TakeOffPlanBuysCol, 0), "Plan Buys");
  EXPECT_EQ(grid.Cell(TakeOffPlanBuysCol, 1), "2 of 96");
  EXPECT_EQ(grid.Cell(TakeOffPlanBuysCol, 2), "1 of 96 and 1 of 120");
  EXPECT_EQ(grid.Cell(TakeOffPlanBuysCol, 3), "2 of 48 x 96");
  EXPECT_EQ(grid.Cell(TakeOffPlanBuysCol, 4), ""); // glass
  // Two boards of 1 1/2 where one would do.
  EXPECT_FALSE(PlanBuysFewestPossible(takeOff, bought));
  std::vector<TBoughtStock> fewest = bought;
  fewest.erase(fewest.begin() + 1);
  EXPECT_TRUE(PlanBuysFewestPossible(takeOff, fewest));
  fewest.back().Count = 3;
  EXPECT_FALSE(PlanBuysFewestPossible(takeOff, fewest));
  EXPECT_EQ(Shown(takeOff, stock, Units::Fractions)[1][7], "");
}

// Areas are written in one form per units: Decimal always with three decimals, Fractions
// always as a fraction rounded to the smallest fraction.
TEST(TakeOff, AreasInOneFormPerUnits) {
  SetSmallestFraction(32);
  const struct {
    double Area;
    const char *Fractions;
    const char *Decimal;
  } cases[] = {{420, "420", "420.000"},
               {2733.125, "2733 1/8", "2733.125"},
               {63722.816, "63722 13/16", "63722.816"},
               {0.01, "0", "0.010"},
               {1.97, "1 31/32", "1.970"}};
  for (const auto &c : cases) {
    EXPECT_EQ(ShopAreaText(c.Area, Units::Fractions), c.Fractions) << c.Area;
    EXPECT_EQ(ShopAreaText(c.Area, Units::Decimal), c.Decimal) << c.Area;
    EXPECT_EQ(ShopAreaText(c.Area, std::nullopt), "") << c.Area;
  }
}

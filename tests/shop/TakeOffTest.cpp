#include "shop/UTakeOff.h"
#include "tests/shop/ShopFixture.h"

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
  EXPECT_EQ(
      Shown(takeOff, stock, Units::Fractions),
      (Lines{
          {"Material", "Size", "Pieces", "Length", "Length with Kerf", "Area", "Buy at Least"},
          {"Frame", "2 1/4", "12", "269", "270 1/2", "", "3 of 96 or 3 of 120"},
          {"Panels", "", "2", "", "", "853 1/8", "1 of 48 x 96"},
          {"Glass", "", "1", "", "", "295 5/16", ""},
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
            (std::vector<std::string>{"Frame", "2 1/4", "12", "269", "272", "", "6 of 48"}));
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
  EXPECT_EQ(lines.back(), (std::vector<std::string>{"Doors left out", "", "2", "", "", "", ""}));
  EXPECT_EQ(lines[4], (std::vector<std::string>{"Glass", "", "2", "", "", "200", ""}));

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

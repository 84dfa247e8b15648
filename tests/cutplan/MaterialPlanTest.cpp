#include "cutplan/UMaterialPlan.h"
#include "cutplan/UPlanDrawing.h"
#include "cutplan/URipPlan.h"
#include "tests/cutplan/CutPlanFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <set>

using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

TShopPart Of(TShopPart part, const std::string &material) {
  part.Material = material;
  return part;
}

TMaterial Lumber(const std::string &name) {
  TMaterial m;
  m.Name = name;
  return m;
}

TMaterial Sheets(const std::string &name, std::vector<TSheetSize> sizes) {
  TMaterial m;
  m.Name = name;
  m.Kind = TMaterialKind::Sheet;
  m.SheetSizes = std::move(sizes);
  return m;
}

TCutPlan PlanChecked(const std::vector<TShopPart> &parts, const TMaterials &materials,
                     const TStock &stock = TStock()) {
  TCutPlan plan = MakeMaterialCutPlan(parts, stock, materials);
  EXPECT_THAT(ValidateMaterialCutPlan(plan, stock, materials), IsEmpty());
  return plan;
}

} // namespace

TEST(MaterialPlanTest, AMixedJobKeepsEveryMaterialOnItsOwnStock) {
  TMaterials materials;
  materials.Materials = {Lumber("Maple"), Lumber("Cherry"), Sheets("Ply", {{48, 96, 50.0}}),
                         Sheets("MDF", {{49, 97, 30.0}})};
  materials.Materials[1].BoardLengths = {72};
  // Parts that would share boards and sheets if they were of one material.
  const std::vector<TShopPart> parts = {Of(Frame(2.25, 30, 3), "Maple"),
                                        Of(Frame(2.25, 30, 3), "Cherry"),
                                        Frame(2.25, 30, 2),
                                        Of(Frame(2.25, 20, 2), "Walnut"),
                                        Of(Panel(11, 25, 2), "Ply"),
                                        Of(Panel(11, 25, 2), "MDF"),
                                        {TShopPartKind::Glass, 10, 10, 1, {1}}};
  const TCutPlan plan = PlanChecked(parts, materials);
  EXPECT_THAT(UndefinedMaterials(parts, materials), ::testing::ElementsAre("Walnut"));
  EXPECT_EQ(PlannedMaterials(parts, materials),
            (std::vector<std::string>{"", "Maple", "Cherry", "Ply", "MDF", "Walnut"}));

  std::set<std::string> boards, sheets;
  for (const TBoardPlan &board : plan.Boards) {
    boards.insert(board.Material);
    for (const TBoardCut &cut : board.Cuts)
      EXPECT_EQ(plan.Parts[cut.Part].Material, board.Material);
    if (board.Material == "Cherry") {
      EXPECT_EQ(board.Length, 72);
    }
  }
  for (const TSheetPlan &sheet : plan.Sheets) {
    sheets.insert(sheet.Material);
    for (const TSheetCut &cut : sheet.Cuts)
      EXPECT_EQ(plan.Parts[cut.Part].Material, sheet.Material);
    EXPECT_EQ(sheet.Width, sheet.Material == "MDF" ? 49 : 48);
  }
  EXPECT_EQ(boards, (std::set<std::string>{"", "Maple", "Cherry", "Walnut"}));
  EXPECT_EQ(sheets, (std::set<std::string>{"Ply", "MDF"}));
  EXPECT_EQ(plan.Sheets.size(), 2u);

  // The validator refuses a board that holds a part of another material, and a sheet.
  TCutPlan mixed = plan;
  for (TBoardPlan &board : mixed.Boards)
    if (board.Material == "Maple")
      for (TBoardCut &cut : board.Cuts)
        if (plan.Parts[cut.Part].Material == "Maple")
          cut.Part = 1; // a Cherry part in its place
  const auto faults = ValidateMaterialCutPlan(mixed, TStock(), materials);
  EXPECT_THAT(faults, ::testing::Contains(HasSubstr("is of another material than the board")));
  TCutPlan sheetMixed = plan;
  sheetMixed.Sheets[0].Material = sheetMixed.Sheets[1].Material;
  EXPECT_THAT(ValidateMaterialCutPlan(sheetMixed, TStock(), materials),
              ::testing::Contains(HasSubstr("is of another material than the sheet")));
}

TEST(MaterialPlanTest, PartsOfNoMaterialPlanExactlyAsWithoutMaterials) {
  TMaterials materials;
  materials.Materials = {Lumber("Maple")};
  const std::vector<TShopPart> parts = RandomJob(7, 12);
  const TCutPlan plain = MakeCutPlan(parts, TStock());
  const TCutPlan with = PlanChecked(parts, materials);
  EXPECT_TRUE(with.MaterialStocks.empty());
  ASSERT_EQ(with.Boards.size(), plain.Boards.size());
  for (size_t b = 0; b < plain.Boards.size(); ++b)
    EXPECT_TRUE(BoardsAlike(plain.Boards[b], with.Boards[b]));
  ASSERT_EQ(with.Sheets.size(), plain.Sheets.size());
}

TEST(MaterialPlanTest, RippingPutsWidthsSideBySideOnOneBoard) {
  // 5 1/2 boards, 1/4 rip trim off each edge, 1/8 kerf: 5 to share.
  TMaterial cherry = Lumber("Cherry");
  cherry.Form = TLumberForm::Boards;
  cherry.BoardLengths = {96};
  TMaterials materials;
  materials.Materials = {cherry};
  const struct {
    double A, B;
    size_t Boards;
    double SecondOffset; // of the narrower strip, when it shares the board
  } cases[] = {
      {2.5, 2.25, 1, 0.25 + 2.5 + 0.125},     // 4 7/8 of 5
      {2.625, 2.25, 1, 0.25 + 2.625 + 0.125}, // 5 exactly
      {3, 2.25, 2, 0},                        // 5 3/8: no
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.A);
    const std::vector<TShopPart> parts = {Of(Frame(c.A, 94), "Cherry"),
                                          Of(Frame(c.B, 94, 1, TShopPartKind::Rail), "Cherry")};
    const TCutPlan plan = PlanChecked(parts, materials);
    ASSERT_EQ(plan.Boards.size(), 2u); // two strips
    ASSERT_EQ(plan.Needs.size(), 1u);
    EXPECT_EQ(plan.Needs[0].Width, 5.5);
    EXPECT_EQ(plan.Needs[0].Count, static_cast<int>(c.Boards));
    EXPECT_EQ(plan.Boards[0].StripOffset, 0.25);
    EXPECT_EQ(plan.Boards[0].Width, c.A);
    if (c.Boards == 1) {
      EXPECT_EQ(plan.Boards[1].RipBoard, plan.Boards[0].RipBoard);
      EXPECT_EQ(plan.Boards[1].StripOffset, c.SecondOffset);
    } else {
      EXPECT_NE(plan.Boards[1].RipBoard, plan.Boards[0].RipBoard);
      EXPECT_EQ(plan.Boards[1].StripOffset, 0.25);
    }
  }

  // A part wider than the trimmed board is left out, not squeezed.
  const TCutPlan wide = PlanChecked({Of(Frame(5.5, 20), "Cherry")}, materials);
  EXPECT_EQ(wide.Unplaced.size(), 1u);

  // The validator measures the ripping again.
  TCutPlan plan = MakeMaterialCutPlan(
      {Of(Frame(2.5, 94), "Cherry"), Of(Frame(2.25, 94, 1, TShopPartKind::Rail), "Cherry")},
      TStock(), materials);
  plan.Boards[1].StripOffset = 2.8; // closer than a kerf
  EXPECT_THAT(ValidateMaterialCutPlan(plan, TStock(), materials),
              ::testing::Contains(HasSubstr("closer than a kerf to the strip before it")));
  plan.Boards[1].StripOffset = 3.1; // into the far rip trim
  EXPECT_THAT(ValidateMaterialCutPlan(plan, TStock(), materials),
              ::testing::Contains(HasSubstr("runs into the rip trim")));
}

TEST(MaterialPlanTest, RippedBoardsNeverTakeMoreLengthThanStripsOfEachWidth) {
  TMaterial ripped = Lumber("Oak");
  ripped.Form = TLumberForm::Boards;
  TMaterials materials;
  materials.Materials = {ripped};
  for (unsigned seed = 1; seed <= 5; ++seed) {
    std::vector<TShopPart> parts;
    for (TShopPart &part : RandomJob(seed, 10))
      if (IsFramePart(part.Kind))
        parts.push_back(Of(part, "Oak"));
    const TCutPlan rip = PlanChecked(parts, materials);
    const TCutPlan strips = MakeCutPlan(parts, TStock());
    double ripLength = 0, stripLength = 0;
    for (const TStockNeed &need : rip.Needs)
      ripLength += need.Count * need.Length;
    for (const TStockNeed &need : strips.Needs)
      stripLength += need.Count * need.Length;
    EXPECT_LE(ripLength, stripLength) << "seed " << seed;
  }
}

TEST(MaterialPlanTest, OfSeveralSheetSizesTheCheaperIsChosen) {
  // Four 29 x 58 panels: one a 48 x 96 sheet, all four on one 60 x 120.
  const std::vector<TShopPart> parts = {Of(Panel(29, 58, 4), "Ply")};
  const struct {
    std::optional<double> Small, Large;
    double Width;
  } cases[] = {
      {40.0, 55.0, 60},                 // 4 x 40 against 55
      {10.0, 55.0, 48},                 // 4 x 10 against 55
      {std::nullopt, std::nullopt, 60}, // no prices: the least area
      {10.0, std::nullopt, 60},         // a size without a price: the least area
  };
  for (const auto &c : cases) {
    TMaterials materials;
    materials.Materials = {Sheets("Ply", {{48, 96, c.Small}, {60, 120, c.Large}})};
    const TCutPlan plan = PlanChecked(parts, materials);
    ASSERT_FALSE(plan.Sheets.empty());
    EXPECT_EQ(plan.Sheets[0].Width, c.Width);
    EXPECT_EQ(plan.Sheets.size(), c.Width == 60 ? 1u : 4u);
  }
  // A size the panels do not fit is no choice.
  TMaterials materials;
  materials.Materials = {Sheets("Ply", {{24, 48, 1.0}, {48, 96, 40.0}})};
  EXPECT_EQ(PlanChecked(parts, materials).Sheets[0].Width, 48);
}

TEST(MaterialPlanTest, CostsAreWhatThePlanBuysTimesItsPrice) {
  TMaterials materials;
  TMaterial byFoot = Lumber("Cherry"); // 1" thick, 2 1/4 x 96 strips: 1.5 board feet each
  byFoot.Thickness = 1;
  byFoot.BoardLengths = {96};
  byFoot.Price = 6.0;
  byFoot.PriceUnit = TLumberPriceUnit::BoardFoot;
  TMaterial byBoard = Lumber("Maple");
  byBoard.BoardLengths = {96};
  byBoard.Price = 12.5;
  TMaterial ripped = byFoot; // 5 1/2 x 1 x 96 boards: 3 2/3 board feet, 22.00 each
  ripped.Name = "Wide Cherry";
  ripped.Form = TLumberForm::Boards;
  materials.Materials = {byFoot, byBoard, ripped, Sheets("Ply", {{48, 96, 52.0}}), Lumber("Oak")};
  const std::vector<TShopPart> parts = {
      Of(Frame(2.25, 90, 2), "Cherry"),      // 2 boards: 18.00
      Of(Frame(2.25, 90, 3), "Maple"),       // 3 boards: 37.50
      Of(Frame(2.25, 90, 2), "Wide Cherry"), // 2 strips, side by side: 1 board, 22.00
      Of(Panel(11, 25, 4), "Ply"),           // 1 sheet: 52.00
      Of(Frame(2.25, 90, 1), "Oak"),         // no price
      Frame(2.25, 20, 1)};                   // the default stock: no price
  const TCutPlan plan = PlanChecked(parts, materials);
  const std::vector<TMaterialCost> costs = MaterialCosts(plan, materials);
  std::map<std::string, std::optional<long long>> byName;
  for (const TMaterialCost &cost : costs)
    byName[cost.Material] = cost.Cents;
  EXPECT_EQ(byName.at("Cherry"), 1800);
  EXPECT_EQ(byName.at("Maple"), 3750);
  EXPECT_EQ(byName.at("Wide Cherry"), 2200);
  EXPECT_EQ(byName.at("Ply"), 5200);
  EXPECT_FALSE(byName.at("Oak"));
  EXPECT_FALSE(byName.at(""));
  EXPECT_EQ(TotalMaterialCost(costs), 12950);
  EXPECT_FALSE(TotalMaterialCost({{"", std::nullopt}}));
}

TEST(MaterialPlanTest, SheetSizesAreMixedWhereThatCostsLess) {
  // Four 29 x 58 panels fill one 60 x 120 sheet but take a 48 x 96 each; the 45 x 90
  // panel takes a sheet of its own on either size. So: five small sheets, two large, or
  // one of each.
  const std::vector<TShopPart> parts = {Of(Panel(29, 58, 4), "Ply"), Of(Panel(45, 90, 1), "Ply")};
  const struct {
    std::optional<double> Small, Large;
    int SmallSheets, LargeSheets;
    std::string Cost;
    bool Grain = true;
  } cases[] = {
      {40.0, 70.0, 1, 1, "110.00"}, // 200 small, 140 large, 110 mixed
      {15.0, 70.0, 5, 0, "75.00"},  // 75 small, 85 mixed
      {50.0, 45.0, 0, 2, "90.00"},  // 90 large, 95 mixed
      {std::nullopt, std::nullopt, 1, 1, ""}, // no prices: the least area, 11808 mixed
      // Without grain a 29 x 58 panel turned shares a large sheet with the 45 x 90 one; the
      // large plan's two sheets hold two panels and three, but the mix is still one of each.
      {38.0, 61.0, 1, 1, "99.00", false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Cost);
    TMaterials materials;
    materials.Materials = {Sheets("Ply", {{48, 96, c.Small}, {60, 120, c.Large}})};
    materials.Materials[0].SheetGrainAlongLength = c.Grain;
    const TCutPlan plan = PlanChecked(parts, materials);
    std::map<double, int> bySize;
    for (const TStockNeed &need : plan.Needs)
      bySize[need.Width] += need.Count;
    EXPECT_EQ(bySize[48], c.SmallSheets);
    EXPECT_EQ(bySize[60], c.LargeSheets);
    EXPECT_EQ(plan.Sheets.size(), static_cast<size_t>(c.SmallSheets + c.LargeSheets));

    // The take-off buys what the plan buys, costs its sum, and bounds any mix: two sheets
    // at least, for 10838.45 of panels with kerf against 7132.64 of the large sheet.
    TStringGrid grid;
    BuildMaterialTakeOffGrid(grid);
    FillMaterialTakeOff(grid, parts, TStock(), materials, plan, Units::Fractions, 0);
    ASSERT_EQ(grid.RowCount(), 3); // Panels, Material cost
    EXPECT_EQ(grid.Cell(0, 1), "Panels");
    EXPECT_EQ(grid.Cell(6, 1), "2 of 48 x 96 or 60 x 120, any mix");
    std::string buys;
    if (c.SmallSheets)
      buys = std::to_string(c.SmallSheets) + " of 48 x 96";
    if (c.LargeSheets)
      buys += (buys.empty() ? "" : " and ") + std::to_string(c.LargeSheets) + " of 60 x 120";
    EXPECT_EQ(grid.Cell(TakeOffPlanBuysCol, 1), buys);
    EXPECT_EQ(grid.Cell(TakeOffCostCol, 1), c.Cost);
    EXPECT_EQ(grid.Cell(TakeOffCostCol, 2), c.Cost);
  }
}

TEST(MaterialPlanTest, TheValidatorTakesAnySizeOfTheMaterialAndNoOther) {
  TMaterials materials;
  materials.Materials = {Sheets("Ply", {{48, 96, 40.0}, {60, 120, 70.0}}),
                         Sheets("MDF", {{49, 97, 30.0}})};
  const TCutPlan plan = PlanChecked(
      {Of(Panel(29, 58, 4), "Ply"), Of(Panel(45, 90, 1), "Ply"), Of(Panel(20, 20, 1), "MDF")},
      materials);
  ASSERT_EQ(plan.Sheets.size(), 3u);
  ASSERT_EQ(plan.Sheets[0].Width, 48);
  ASSERT_EQ(plan.Sheets[1].Width, 60);

  const struct {
    double Width, Length;
    const char *Fault;
  } cases[] = {
      {49, 97, "49 x 97 is not the stock sheet"}, // MDF's size, not Ply's
      {50, 100, "50 x 100 is not the stock sheet"},
  };
  for (const auto &c : cases) {
    TCutPlan foreign = plan;
    foreign.Sheets[0].Width = c.Width;
    foreign.Sheets[0].Length = c.Length;
    for (TStockNeed &need : foreign.Needs)
      if (need.Width == 48)
        need.Width = c.Width, need.Length = c.Length;
    EXPECT_THAT(ValidateMaterialCutPlan(foreign, TStock(), materials),
                ::testing::Contains(HasSubstr(c.Fault)));
  }
  // A panel of the larger sheet moved beyond the smaller one's trim.
  TCutPlan overrun = plan;
  overrun.Sheets[0].Cuts[0].Place.X = 10;
  EXPECT_THAT(ValidateMaterialCutPlan(overrun, TStock(), materials),
              ::testing::Contains(HasSubstr("runs into the edge trim")));
}

TEST(MaterialPlanTest, TheBoundOfAnyMixNeverPassesAPlan) {
  // Sizes neither of which holds the other: 30 x 144 holds a 28 x 130 panel, 60 x 120 not.
  const std::vector<std::pair<double, double>> sizes = {{60, 120}, {30, 144}};
  TMaterials materials;
  materials.Materials = {Sheets("Ply", {{60, 120, 80.0}, {30, 144, 50.0}})};
  for (unsigned seed = 1; seed <= 6; ++seed) {
    std::vector<TShopPart> parts;
    for (const TShopPart &part : RandomJob(seed, 8))
      if (part.Kind == TShopPartKind::Panel)
        parts.push_back(Of(part, "Ply"));
    parts.push_back(Of(Panel(28, 130, 1), "Ply"));
    const TCutPlan plan = PlanChecked(parts, materials);
    ASSERT_THAT(plan.Unplaced, IsEmpty());
    const auto fewest = SheetsOfAnySizeAtLeast(parts, TStock(), sizes);
    ASSERT_TRUE(fewest);
    EXPECT_LE(*fewest, static_cast<long long>(plan.Sheets.size())) << "seed " << seed;
    EXPECT_GE(*fewest, 1);
  }
  // A panel no size holds: no bound.
  EXPECT_FALSE(SheetsOfAnySizeAtLeast({Panel(40, 130, 1)}, TStock(), sizes));
}

TEST(MaterialPlanTest, RippedLumberIsBoughtAndBoundedInWideBoards) {
  // 5 1/2 x 96 boards: 5 x 95 usable, 5 1/8 x 95 1/8 with a kerf.
  TMaterial cherry = Lumber("Cherry");
  cherry.Form = TLumberForm::Boards;
  cherry.BoardLengths = {96};
  cherry.Price = 20.0;
  TMaterials materials;
  materials.Materials = {cherry};
  const struct {
    std::vector<TShopPart> Parts;
    std::string AtLeast, Buys;
  } cases[] = {
      // 5 x 94 1/8 with kerf over 5 1/8 x 95 1/8: one board, and one is bought.
      {{Frame(2.5, 94), Frame(2.25, 94, 1, TShopPartKind::Rail)}, "1 of 5 1/2 x 96",
       "1 of 5 1/2 x 96"},
      // 5 1/2 x 94 1/8 with kerf: more than a board's area.
      {{Frame(3, 94), Frame(2.25, 94, 1, TShopPartKind::Rail)}, "2 of 5 1/2 x 96",
       "2 of 5 1/2 x 96"},
      // By area one board; but no two 2 1/2 strips stand side by side, and a strip holds
      // one 60 piece: three strips, so three boards, and three are bought.
      {{Frame(2.5, 60, 3)}, "3 of 5 1/2 x 96", "3 of 5 1/2 x 96"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.AtLeast + " / " + c.Buys);
    std::vector<TShopPart> parts;
    for (const TShopPart &part : c.Parts)
      parts.push_back(Of(part, "Cherry"));
    const TCutPlan plan = PlanChecked(parts, materials);
    TStringGrid grid;
    BuildMaterialTakeOffGrid(grid);
    FillMaterialTakeOff(grid, parts, TStock(), materials, plan, Units::Fractions, 0);
    // The wide boards' line first, with the cost; then each frame width, nothing to buy.
    ASSERT_EQ(grid.RowCount(), 3 + static_cast<int>(c.Parts.size()));
    EXPECT_EQ(grid.Cell(0, 1), "Boards");
    EXPECT_EQ(grid.Cell(1, 1), "5 1/2");
    EXPECT_EQ(grid.Cell(TakeOffPlanBuysCol - 1, 1), c.AtLeast);
    EXPECT_EQ(grid.Cell(TakeOffPlanBuysCol, 1), c.Buys);
    EXPECT_EQ(grid.Cell(TakeOffCostCol, 1), MoneyText(20.0 * (c.Buys[0] - '0')));
    for (int r = 2; r < grid.RowCount() - 1; ++r) {
      EXPECT_EQ(grid.Cell(0, r), "Frame");
      EXPECT_EQ(grid.Cell(TakeOffPlanBuysCol - 1, r), "");
      EXPECT_EQ(grid.Cell(TakeOffPlanBuysCol, r), "");
    }
  }
}

TEST(MaterialPlanTest, DoorsLeftOutBelongToNoMaterial) {
  TMaterials materials;
  materials.Materials = {Lumber("Maple"), Sheets("Ply", {{48, 96, 52.0}})};
  const std::vector<TShopPart> parts = {Of(Frame(2.25, 30, 2), "Maple"),
                                        Of(Panel(11, 25, 1), "Ply")};
  const TCutPlan plan = PlanChecked(parts, materials);
  TStringGrid grid;
  BuildMaterialTakeOffGrid(grid);
  FillMaterialTakeOff(grid, parts, TStock(), materials, plan, Units::Fractions, 3);
  const int last = grid.RowCount() - 1;
  EXPECT_EQ(grid.Cell(0, last), "Material cost");
  EXPECT_EQ(grid.Cell(0, last - 1), "Doors left out");
  EXPECT_EQ(grid.Cell(2, last - 1), "3");
  EXPECT_EQ(grid.Cell(TakeOffMaterialNameCol, last - 1), "");
  for (int r = 1; r < last - 1; ++r)
    EXPECT_NE(grid.Cell(0, r), "Doors left out");
}

namespace {

// The take-off's lines as material name, first column and cost, and the job's cost.
struct TCostLines {
  std::vector<std::vector<std::string>> Lines; // material name, column 0, column 1, cost
  std::string Total;
};

TCostLines CostLines(const std::vector<TShopPart> &parts, const TMaterials &materials,
                     const TCutPlan &plan, std::optional<Units> units = Units::Fractions) {
  TStringGrid grid;
  BuildMaterialTakeOffGrid(grid);
  FillMaterialTakeOff(grid, parts, TStock(), materials, plan, units, 0);
  TCostLines lines;
  for (int r = 1; r < grid.RowCount() - 1; ++r)
    lines.Lines.push_back({std::string(grid.Cell(TakeOffMaterialNameCol, r)),
                           std::string(grid.Cell(0, r)), std::string(grid.Cell(1, r)),
                           std::string(grid.Cell(TakeOffCostCol, r))});
  EXPECT_EQ(grid.Cell(0, grid.RowCount() - 1), "Material cost");
  lines.Total = grid.Cell(TakeOffCostCol, grid.RowCount() - 1);
  // Every total is the sum of the lines it totals, to the cent.
  long long sum = 0;
  bool any = false;
  for (const auto &line : lines.Lines)
    if (!line[3].empty()) {
      sum += CentsOfText(line[3]).value();
      any = true;
    }
  EXPECT_EQ(lines.Total, any ? CentsText(sum) : "");
  return lines;
}

} // namespace

TEST(MaterialPlanTest, EachTakeOffLineHasItsOwnCostAndTheTotalIsTheirSum) {
  // Strips of two widths: each width's line buys its own boards.
  TMaterial maple = Lumber("Maple");
  maple.BoardLengths = {96};
  maple.Price = 9.5;
  // Per board foot, ripped: 3.2 x 6 3/4 x 13/16 x (48 + 72 + 96) / 144 is 26.325 exactly;
  // each board alone is a fraction of a cent, so rounding board by board would give 26.32.
  TMaterial wood = Lumber("Wood 0");
  wood.Form = TLumberForm::Boards;
  wood.BoardWidth = 6.75;
  wood.RipTrim = 0.25;
  wood.Thickness = 13.0 / 16;
  wood.BoardLengths = {48, 72, 96};
  wood.Price = 3.2;
  wood.PriceUnit = TLumberPriceUnit::BoardFoot;
  TMaterials materials;
  materials.Materials = {maple, wood, Sheets("Ply", {{48, 96, 26.325}})};
  const std::vector<TShopPart> parts = {
      Of(Frame(3.5, 90, 3), "Maple"),  // 3 boards: 28.50
      Of(Frame(2.25, 90, 2), "Maple"), // 2 boards: 19.00
      Of(Frame(6, 90), "Wood 0"),      // 96
      Of(Frame(6, 60), "Wood 0"),      // 72
      Of(Frame(6, 40), "Wood 0"),      // 48
      Of(Panel(20, 30, 1), "Ply"),     // one sheet at a half cent: 26.33
  };
  const TCutPlan plan = PlanChecked(parts, materials);
  const TCostLines lines = CostLines(parts, materials, plan);
  const std::vector<std::vector<std::string>> expected = {
      {"Maple", "Frame", "3 1/2", "28.50"}, {"Maple", "Frame", "2 1/4", "19.00"},
      {"Wood 0", "Boards", "6 3/4", "26.33"}, {"Wood 0", "Frame", "6", ""},
      {"Ply", "Panels", "", "26.33"}};
  EXPECT_EQ(lines.Lines, expected);
  EXPECT_EQ(lines.Total, "100.16");
  std::map<std::string, std::optional<long long>> costs;
  for (const TMaterialCost &cost : MaterialCosts(plan, materials))
    costs[cost.Material] = cost.Cents;
  EXPECT_EQ(costs.at("Maple"), 4750);
  EXPECT_EQ(costs.at("Wood 0"), 2633);
  EXPECT_EQ(TotalMaterialCost(MaterialCosts(plan, materials)), 10016);
}

TEST(MaterialPlanTest, PartsOfAMaterialOfTheWrongKindArePlannedApartOnTheDefaultStock) {
  TMaterial maple = Lumber("Maple");
  maple.BoardLengths = {72};
  maple.Price = 10.0;
  maple.Thickness = 0.75;
  TMaterial ply = Sheets("Ply", {{60, 120, 50.0}});
  ply.Thickness = 0.25;
  TMaterials materials;
  materials.Materials = {maple, ply};
  materials.Styles = {{"Shaker", "Ply", "Maple"}, {"Slab", "Ply", ""}, {"Right", "Maple", "Ply"}};
  const std::vector<TShopPart> parts = {
      Of(Frame(2.25, 30, 2), "Maple"), Of(Frame(2.25, 40, 2), "Ply"), // a frame of a sheet good
      Of(Panel(11, 25, 1), "Ply"),     Of(Panel(12, 26, 1), "Maple"), // a panel of lumber
  };
  const TStock stock; // boards of 96 and 120, sheets of 48 x 96
  const TCutPlan plan = PlanChecked(parts, materials, stock);
  ASSERT_TRUE(plan.Unplaced.empty());
  for (const TBoardPlan &board : plan.Boards) {
    SCOPED_TRACE(board.Material);
    // Maple's own boards are 72 long; the frame parts of "Ply" are on the default's.
    if (board.Material == "Maple")
      EXPECT_EQ(board.Length, 72);
    else
      EXPECT_TRUE(board.Length == 96 || board.Length == 120);
    for (const TBoardCut &cut : board.Cuts)
      EXPECT_EQ(plan.Parts[cut.Part].Material, board.Material);
  }
  for (const TSheetPlan &sheet : plan.Sheets) {
    SCOPED_TRACE(sheet.Material);
    EXPECT_EQ(sheet.Width, sheet.Material == "Ply" ? 60 : 48);
    for (const TSheetCut &cut : sheet.Cuts)
      EXPECT_EQ(plan.Parts[cut.Part].Material, sheet.Material);
  }
  EXPECT_TRUE(OfWrongKind(parts[1], materials));
  EXPECT_TRUE(OfWrongKind(parts[3], materials));
  EXPECT_FALSE(OfWrongKind(parts[0], materials));
  // One message per style that names a material of the wrong kind.
  EXPECT_EQ(MaterialMessages(parts, materials),
            (std::vector<std::string>{
                "the style \"Shaker\" has the lumber \"Maple\" as its panel material, where a "
                "sheet good belongs; its panels are planned apart on the default stock",
                "the style \"Shaker\" has the sheet good \"Ply\" as its frame material, where "
                "lumber belongs; its frame parts are planned apart on the default stock",
                "the style \"Slab\" has the sheet good \"Ply\" as its frame material, where lumber "
                "belongs; its frame parts are planned apart on the default stock"}));
  // A part list names no style: one message for the material.
  TMaterials noStyles = materials;
  noStyles.Styles.clear();
  EXPECT_EQ(MaterialMessages({parts[1], Of(Frame(2, 20), "Walnut")}, noStyles),
            (std::vector<std::string>{
                UndefinedMaterialMessage("Walnut"),
                "the material \"Ply\" is a sheet good, not lumber, yet frame parts name it; they "
                "are planned apart on the default stock"}));
  EXPECT_THAT(MaterialMessages({parts[0], parts[2]}, materials), IsEmpty());
  // The material's own stock keeps its cost; the parts on the default stock have none,
  // and no thickness of a material they are not cut from.
  const TCostLines lines = CostLines(parts, materials, plan);
  const std::vector<std::vector<std::string>> expected = {
      {"Maple", "Frame", "2 1/4", "10.00"}, {"Maple", "Panels", "", ""},
      {"Ply", "Frame", "2 1/4", ""},        {"Ply", "Panels", "", "50.00"}};
  EXPECT_EQ(lines.Lines, expected);
  EXPECT_EQ(lines.Total, "60.00");
  EXPECT_EQ(MaterialThicknessText(materials, "Ply", Units::Fractions, false), "");
  EXPECT_EQ(MaterialThicknessText(materials, "Ply", Units::Fractions, true), "1/4");
  EXPECT_EQ(MaterialThicknessText(materials, "Maple", Units::Fractions, true), "");
  EXPECT_EQ(MaterialThicknessText(materials, "Maple", Units::Fractions, false), "3/4");
}

TEST(MaterialPlanTest, APartTooWideForTheRippedBoardIsSaidSoAndTheOthersKeepTheirBound) {
  TMaterial cherry = Lumber("Cherry 4/4");
  cherry.Form = TLumberForm::Boards;
  cherry.BoardWidth = 5.5;
  cherry.RipTrim = 0.25; // 5 usable
  cherry.BoardLengths = {96, 120};
  TMaterials materials;
  materials.Materials = {cherry};
  const std::vector<TShopPart> parts = {Of(Frame(2.25, 30, 2), "Cherry 4/4"),
                                        Of(Frame(6, 20, 2, TShopPartKind::Rail), "Cherry 4/4")};
  const TCutPlan plan = PlanChecked(parts, materials);
  ASSERT_EQ(plan.Unplaced.size(), 1u);
  EXPECT_EQ(plan.Unplaced[0].Why, TUnplacedWhy::TooWide);
  EXPECT_THAT(UnplacedPartMessages(plan, Units::Fractions),
              ::testing::ElementsAre("Rail 6 x 20: too wide for the board of \"Cherry 4/4\""));
  TStringGrid grid;
  BuildMaterialTakeOffGrid(grid);
  FillMaterialTakeOff(grid, parts, TStock(), materials, plan, Units::Fractions, 0);
  EXPECT_EQ(grid.Cell(0, 1), "Boards");
  EXPECT_EQ(grid.Cell(TakeOffPlanBuysCol - 1, 1), "1 of 5 1/2 x 96 or 1 of 5 1/2 x 120");
  // A trim that eats the board: every part is too wide, none too long.
  materials.Materials[0].RipTrim = 3;
  const TCutPlan none = PlanChecked(parts, materials);
  for (const std::string &message : UnplacedPartMessages(none, Units::Fractions))
    EXPECT_THAT(message, HasSubstr("too wide for the board of \"Cherry 4/4\""));
  FillMaterialTakeOff(grid, parts, TStock(), materials, none, Units::Fractions, 0);
  EXPECT_EQ(grid.Cell(TakeOffPlanBuysCol - 1, 1), "too wide for the board");
}

// Of many sizes only the few that promise the least cost are planned whole; the others are
// still there for the mixing and for panels the chosen ones cannot hold. A size listed
// twice is the same size.
TEST(MaterialPlanTest, ManySizesAreWeighedBeforeTheyArePlanned) {
  std::vector<TSheetSize> sizes;
  for (int i = 0; i < 11; ++i) // small sheets, dear for their area
    sizes.push_back({24.0 + i, 48.0 + i, 40.0 + i});
  sizes.push_back({60, 120, 70.0}); // the cheapest by far, listed last
  const std::vector<TShopPart> parts = {Of(Panel(20, 40, 12), "Ply"), Of(Panel(50, 100, 1), "Ply")};
  TMaterials materials;
  materials.Materials = {Sheets("Ply", sizes)};
  const TCutPlan plan = PlanChecked(parts, materials);
  ASSERT_TRUE(plan.Unplaced.empty());
  // Four of the 20 x 40 panels to a 60 x 120 sheet, the large panel on one of its own.
  for (const TSheetPlan &sheet : plan.Sheets)
    EXPECT_EQ(sheet.Width, 60);
  EXPECT_EQ(plan.Sheets.size(), 4u);

  // Listed twice or once: the same plan.
  TMaterials twice;
  twice.Materials = {Sheets("Ply", {{48, 96, 52.0}, {60, 120, 79.0}, {48, 96, 52.0}})};
  TMaterials once;
  once.Materials = {Sheets("Ply", {{48, 96, 52.0}, {60, 120, 79.0}})};
  const std::vector<TShopPart> job = {Of(Panel(29, 58, 4), "Ply"), Of(Panel(45, 90, 1), "Ply")};
  const TCutPlan a = PlanChecked(job, twice), b = PlanChecked(job, once);
  ASSERT_EQ(a.Sheets.size(), b.Sheets.size());
  for (size_t s = 0; s < a.Sheets.size(); ++s) {
    EXPECT_EQ(a.Sheets[s].Width, b.Sheets[s].Width);
    EXPECT_EQ(a.Sheets[s].Cuts.size(), b.Sheets[s].Cuts.size());
  }
  EXPECT_EQ(TotalMaterialCost(MaterialCosts(a, twice)), TotalMaterialCost(MaterialCosts(b, once)));
}

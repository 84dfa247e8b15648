// The plan as the shop gets it: the same whatever the units, never buying less than the
// take-off's bound, every piece numbered and its label carrying that number, all
// drawings at one scale, and kept while its inputs stay the same.
#include "cutplan/UCutPlan.h"
#include "cutplan/UCutPlanLists.h"
#include "cutplan/UPlanCache.h"
#include "cutplan/UPlanDrawing.h"
#include "shop/UPartLabels.h"
#include "shop/UTakeOff.h"
#include "tests/shop/ShopFixture.h"
#include "tests/support/RecordingCanvas.h"

#include <map>
#include <set>

namespace {

using Texts = std::vector<std::string>;

// 100 doors of sizes in odd 32nds, decimals and thirds, in three styles, some with added
// rails or stiles: sizes whose fraction and decimal texts differ.
class HundredDoors : public ShopFixture {
protected:
  void SetUp() override {
    ShopFixture::SetUp();
    const char *const widths[] = {"15 19/32", "20.1", "17 5/16", "11.333", "23 7/64",
                                  "9 1/2",    "13.7", "21 3/32", "18.45"};
    const char *const heights[] = {"30", "25 17/32", "12.2", "40 3/32", "33.33", "28 1/8", "19.9"};
    const char *const styles[] = {"5 Piece Shaker", "3 Piece Drawer Front", "Across",
                                  "5 Piece Shaker"};
    for (int r = 1; r <= 100; ++r)
      Door(r, widths[r % 9], heights[r % 7], styles[r % 4], " ", r % 6 == 0 ? "1" : "",
           r % 10 == 0 ? "1" : "");
  }
};

void ExpectSamePlan(const TCutPlan &a, const TCutPlan &b) {
  ASSERT_EQ(a.Boards.size(), b.Boards.size());
  ASSERT_EQ(a.Sheets.size(), b.Sheets.size());
  for (size_t i = 0; i < a.Boards.size(); ++i) {
    SCOPED_TRACE("board " + std::to_string(i + 1));
    EXPECT_EQ(a.Boards[i].Width, b.Boards[i].Width);
    EXPECT_EQ(a.Boards[i].Length, b.Boards[i].Length);
    ASSERT_EQ(a.Boards[i].Cuts.size(), b.Boards[i].Cuts.size());
    for (size_t c = 0; c < a.Boards[i].Cuts.size(); ++c) {
      EXPECT_EQ(a.Boards[i].Cuts[c].Part, b.Boards[i].Cuts[c].Part);
      EXPECT_EQ(a.Boards[i].Cuts[c].Position, b.Boards[i].Cuts[c].Position);
      EXPECT_EQ(a.Boards[i].Cuts[c].Length, b.Boards[i].Cuts[c].Length);
    }
  }
  for (size_t i = 0; i < a.Sheets.size(); ++i) {
    SCOPED_TRACE("sheet " + std::to_string(i + 1));
    ASSERT_EQ(a.Sheets[i].Cuts.size(), b.Sheets[i].Cuts.size());
    for (size_t c = 0; c < a.Sheets[i].Cuts.size(); ++c) {
      const TSheetCut &x = a.Sheets[i].Cuts[c], &y = b.Sheets[i].Cuts[c];
      EXPECT_EQ(x.Part, y.Part);
      EXPECT_EQ(x.Place.X, y.Place.X);
      EXPECT_EQ(x.Place.Y, y.Place.Y);
      EXPECT_EQ(x.Place.Width, y.Place.Width);
      EXPECT_EQ(x.Place.Length, y.Place.Length);
    }
  }
}

} // namespace

// The units choose how sizes are written, nothing else: a job of odd sizes gives the same
// parts, the same bound and the same plan, piece by piece, in fractions and decimals.
TEST_F(HundredDoors, OnePlanWhateverTheUnits) {
  const TStock stock;
  const TShopPartList fractions = Calculate(Units::Fractions);
  const TShopPartList decimals = Calculate(Units::Decimal);
  ASSERT_EQ(fractions.Errors, "");
  ASSERT_EQ(decimals.Errors, "");
  const TCutPlan a = MakeCutPlan(fractions.Parts, stock);
  const TCutPlan b = MakeCutPlan(decimals.Parts, stock);
  ASSERT_EQ(ValidateCutPlan(a, stock), Texts{});
  ExpectSamePlan(a, b);
  EXPECT_EQ(PlanBoughtStock(a).size(), PlanBoughtStock(b).size());
  // Only the texts differ.
  const Texts fractionLines = BoardListLines(a, Units::Fractions).front();
  const Texts decimalLines = BoardListLines(b, Units::Decimal).front();
  EXPECT_EQ(fractionLines[1], "2 1/4");
  EXPECT_EQ(decimalLines[1], "2.25");
  const TTakeOff takeOffA = MakeTakeOff(fractions.Parts, stock, 0);
  const TTakeOff takeOffB = MakeTakeOff(decimals.Parts, stock, 0);
  EXPECT_EQ(takeOffA.PanelArea, takeOffB.PanelArea);
  ASSERT_EQ(takeOffA.Frames.size(), takeOffB.Frames.size());
  EXPECT_EQ(takeOffA.Frames[0].LengthWithKerf, takeOffB.Frames[0].LengthWithKerf);
}

// The take-off's "Buy at Least" never asks for more than a valid plan buys: for every
// frame width the plan buys at least as many boards as the fewest the bound allows, and
// exactly as many sheets or more; where it meets the bound, it says so.
TEST_F(HundredDoors, TheBoundIsNeverAboveThePlan) {
  const TShopPartList list = Calculate(Units::Fractions);
  TStock coarse;
  coarse.Kerf = 0.25;
  coarse.BoardLengths = {72, 96, 144};
  coarse.SheetWidth = 49;
  coarse.SheetLength = 97;
  TStock grainless;
  grainless.SheetGrainAlongLength = false;
  grainless.Kerf = 0;
  const TStock stocks[] = {TStock(), coarse, grainless};
  for (const TStock &stock : stocks) {
    SCOPED_TRACE(stock.Kerf);
    const TCutPlan plan = MakeCutPlan(list.Parts, stock);
    ASSERT_EQ(ValidateCutPlan(plan, stock), Texts{});
    const TTakeOff takeOff = MakeTakeOff(list.Parts, stock, 0);
    const std::vector<TBoughtStock> bought = PlanBoughtStock(plan);
    bool fewest = true;
    for (const TFrameStock &frame : takeOff.Frames) {
      long long boards = 0;
      for (const TBoughtStock &b : bought)
        if (!b.Sheet && b.Width == frame.Width)
          boards += b.Count;
      ASSERT_TRUE(FewestBoards(frame));
      EXPECT_GE(boards, *FewestBoards(frame)) << frame.Width;
      // Bought of one length alone, no fewer than that length's bound.
      for (const TBoardNeed &need : frame.Boards) {
        const bool onlyThisLength =
            std::all_of(bought.begin(), bought.end(), [&](const TBoughtStock &b) {
              return b.Sheet || b.Width != frame.Width || b.Length == need.BoardLength;
            });
        if (need.Boards && boards > 0 && onlyThisLength) {
          EXPECT_GE(boards, *need.Boards) << frame.Width << " of " << need.BoardLength;
        }
      }
      fewest = fewest && boards == *FewestBoards(frame);
    }
    long long sheets = 0;
    for (const TBoughtStock &b : bought)
      sheets += b.Sheet ? b.Count : 0;
    ASSERT_TRUE(takeOff.Sheets);
    EXPECT_GE(sheets, *takeOff.Sheets);
    EXPECT_EQ(plan.FewestPossible, fewest && sheets == *takeOff.Sheets);
  }
}

TEST(PieceNumbers, NameBoardOrSheetAndPlace) {
  const struct {
    bool Sheet;
    int Index, Piece, Count;
    const char *Number;
  } cases[] = {{false, 11, 2, 1, "B12-3"},
               {true, 3, 6, 1, "S4-7"},
               {false, 3, 2, 8, "B4-3 to B11-3"},
               {true, 0, 0, 2, "S1-1 to S2-1"}};
  for (const auto &c : cases)
    EXPECT_EQ(PieceNumber(c.Sheet, c.Index, c.Piece, c.Count), c.Number);
}

// Every piece of the plan has a number of its own, and the labels of a part, door by
// door, carry the numbers of its pieces: a label goes on a piece the plan shows.
TEST_F(ShopFixture, LabelsCarryThePieceNumbersOfThePlan) {
  Door(1, "20", "30", Shaker);
  Door(2, "15", "30", Shaker, "Glass");
  Door(3, "20", "30", Shaker);
  const TShopPartList list = Calculate();
  const TCutPlan plan = MakeCutPlan(list.Parts, TStock());
  const Texts numbers = PieceNumbers(plan);
  EXPECT_EQ(std::set<std::string>(numbers.begin(), numbers.end()).size(), numbers.size());
  EXPECT_EQ(numbers.front(), "B1-1");

  TPartLabelList labels = MakePartLabels(DoorList, StyleFolder, FinishFile, Units::Fractions, "",
                                         nullptr);
  NumberPartLabels(labels.Labels, plan);
  // Which part each piece number is a piece of, from the plan.
  std::map<std::string, int> partOf;
  for (size_t b = 0; b < plan.Boards.size(); ++b)
    for (size_t p = 0; p < plan.Boards[b].Cuts.size(); ++p)
      partOf[PieceNumber(false, static_cast<int>(b), static_cast<int>(p))] =
          plan.Boards[b].Cuts[p].Part;
  for (size_t s = 0; s < plan.Sheets.size(); ++s)
    for (size_t p = 0; p < plan.Sheets[s].Cuts.size(); ++p)
      partOf[PieceNumber(true, static_cast<int>(s), static_cast<int>(p))] =
          plan.Sheets[s].Cuts[p].Part;
  std::set<std::string> used;
  int glass = 0;
  for (const TPartLabel &label : labels.Labels) {
    if (label.Part == "Glass") {
      EXPECT_EQ(label.Piece, ""); // ordered, not cut
      ++glass;
      continue;
    }
    ASSERT_TRUE(partOf.count(label.Piece)) << label.Piece;
    const TShopPart &part = plan.Parts[static_cast<size_t>(partOf[label.Piece])];
    EXPECT_EQ(std::string(ShopPartKindText(part.Kind)), label.Part);
    EXPECT_EQ(ShopPartWidthText(part, Units::Fractions) + " x " +
                  ShopPartLengthText(part, Units::Fractions),
              label.Size);
    EXPECT_TRUE(used.insert(label.Piece).second) << label.Piece << " twice";
    EXPECT_EQ(PartLabelLines(label)[1].rfind(label.Piece + "  " + label.Part, 0), 0u);
  }
  EXPECT_EQ(glass, 1);
  EXPECT_EQ(used.size(), numbers.size()); // every piece has its label
}

// Boards and sheets of one printout share one scale, written in the heading as a whole
// ratio once the page's dots per inch are known.
TEST(PlanScale, OneScaleForBoardsAndSheets) {
  TCutPlan plan;
  plan.Parts = {{TShopPartKind::Stile, 2.25, 100, 1, {1}}, {TShopPartKind::Panel, 20, 30, 1, {1}}};
  plan.Boards.push_back(TBoardPlan{2.25, 120, {{0, 0.5, 100}}});
  TSheetPlan sheet;
  sheet.Width = 48;
  sheet.Length = 96;
  sheet.Cuts = {{1, {0.25, 0.25, 20, 30}}};
  plan.Sheets.push_back(sheet);
  TRecordingCanvas canvas(1202, 100000);
  const TPlanLayout screen = LayOutCutPlan(plan, canvas, 1202, 0, true, Units::Fractions);
  ASSERT_EQ(screen.Items.size(), 2u);
  // 120 across 1200 pixels: the 96 sheet is 960 wide, not 1200.
  EXPECT_EQ(screen.Items[0].Drawing.Width, 1200);
  EXPECT_EQ(screen.Items[1].Drawing.Width, 960);
  EXPECT_EQ(screen.ScaleRatio, 0);
  // At 72 dots per inch, 10 pixels to the inch would be 1:7.2: rounded to 1:8, 9 pixels.
  const TPlanLayout page = LayOutCutPlan(plan, canvas, 1202, 0, true, Units::Fractions, 72);
  EXPECT_EQ(page.ScaleRatio, 8);
  EXPECT_EQ(page.Items[0].Drawing.Width, 1080);
  EXPECT_EQ(page.Items[1].Drawing.Width, 864);
  canvas.Ops.clear();
  DrawCutPlanPage(canvas, plan, TStock(), page, 0, Units::Fractions);
  EXPECT_NE(std::find_if(canvas.Ops.begin(), canvas.Ops.end(),
                         [](const std::string &op) {
                           return op.find("\"Scale 1:8\"") != std::string::npos;
                         }),
            canvas.Ops.end());
  // The piece tables: a title and a line a piece, below each drawing.
  EXPECT_EQ(PieceTableLines(plan, page.Items[0], Units::Fractions),
            (std::vector<Texts>{{"B1-1", "Stile", "2 1/4 x 100", "#1"}}));
  EXPECT_GT(page.Items[0].TableY, page.Items[0].Drawing.Bottom());
  EXPECT_GT(page.Items[1].CaptionY, page.Items[0].TableY);
}

// The cache gives the kept plan for the same inputs, asks for work once per change, and
// drops a plan that comes back for inputs no longer wanted.
TEST(PlanCache, KeepsThePlanAndDropsStaleWork) {
  const TPlanInputs a{{{TShopPartKind::Stile, 2.25, 30, 2, {1}}}, TStock()};
  TPlanInputs b = a;
  b.Parts[0].Count = 3;
  TPlanInputs c = a;
  c.Stock.Kerf = 0.25;
  TPlanCache cache;
  EXPECT_EQ(cache.Ask(a), nullptr);
  EXPECT_TRUE(cache.Waiting());
  const auto first = cache.TakeWork();
  ASSERT_TRUE(first);
  EXPECT_FALSE(cache.TakeWork());   // handed out once
  EXPECT_EQ(cache.Ask(a), nullptr); // still on the way: no new work
  EXPECT_FALSE(cache.TakeWork());
  EXPECT_TRUE(cache.Done(first->Number, MakeCutPlan(first->Inputs.Parts, first->Inputs.Stock)));
  EXPECT_FALSE(cache.Waiting());
  const auto kept = cache.Ask(a);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->Boards.size(), 1u);

  // An edit while planning: the first plan is dropped, the second kept; back to the kept
  // inputs cancels what is under way.
  EXPECT_EQ(cache.Ask(b), nullptr);
  const auto second = cache.TakeWork();
  ASSERT_TRUE(second);
  EXPECT_EQ(cache.Ask(c), nullptr);
  const auto third = cache.TakeWork();
  ASSERT_TRUE(third);
  EXPECT_FALSE(cache.Done(second->Number, TCutPlan{}));
  EXPECT_TRUE(cache.Waiting());
  EXPECT_EQ(cache.Ask(a), kept);
  EXPECT_FALSE(cache.Waiting());
  EXPECT_FALSE(cache.Done(third->Number, TCutPlan{}));
  EXPECT_EQ(cache.Kept(), kept);
  cache.Clear();
  EXPECT_EQ(cache.Kept(), nullptr);
  EXPECT_EQ(cache.Ask(a), nullptr);
}

#include "shopjob/UShopJob.h"

#include "tests/shop/ShopFixture.h"

#include "cutplan/ULeftoverPlan.h"
#include "cutplan/UMaterialPlan.h"
#include "platform/UErrors.h"
#include "pricing/UPriceList.h"

#include <chrono>

namespace {

namespace fs = std::filesystem;

class ShopJobTest : public ShopFixture {
protected:
  // The default stock file with one line changed.
  static std::string StockWith(const std::string &from, const std::string &to) {
    std::string text = DefaultStockText();
    text.replace(text.find(from), from.size(), to);
    return text;
  }
  // A file as a shop has it: written well before it is read.
  std::string Old(const std::string &name, const std::string &text) {
    const fs::path file = Folder / name;
    WriteFileAtomic(file.string(), text);
    fs::last_write_time(file, fs::last_write_time(file) - std::chrono::minutes(5));
    return file.string();
  }
  TShopJob Job(bool named = false) {
    return TShopJob({StyleFolder,
                     FinishFile,
                     {(Folder / "Stock.txt").string(), named},
                     {(Folder / "Materials.txt").string(), named},
                     {(Folder / "Leftovers.txt").string(), named}});
  }
};

TEST_F(ShopJobTest, AFileIsReadOnceUntilItChangesAndItsMessagesAreSaidOnce) {
  Old("Stock.txt", StockWith("Kerf=1/8", "Kerf=thin"));
  Old("Materials.txt", "Kerf=3/16\r\n");
  TShopJob job = Job();
  EXPECT_EQ(job.Stock().Kerf, 0.1875); // the materials' kerf is the shop's saw
  EXPECT_EQ(job.Stock().BoardLengths, (std::vector<double>{96, 120}));
  EXPECT_EQ(job.FilesRead(), 2u);
  const std::vector<std::string> said = job.TakeMessages();
  ASSERT_EQ(said.size(), 1u);
  EXPECT_NE(said[0].find("\"thin\" of \"Kerf\""), std::string::npos) << said[0];

  // Doors worked out again and again: no file is read again, nothing said again.
  Door(1, "20", "30", "5 Piece Shaker");
  for (int i = 0; i < 3; ++i) {
    job.CalculateDoors(DoorList, CutList, PriceList, Units::Fractions);
    job.PlanInputs();
  }
  EXPECT_EQ(job.FilesRead(), 2u);
  EXPECT_TRUE(job.TakeMessages().empty());

  // A changed file is read again; the same mistake in it is not said twice.
  Old("Stock.txt", StockWith("Kerf=1/8", "Kerf=thin\r\nBoardLengths=96,144"));
  EXPECT_EQ(job.Stock().BoardLengths, (std::vector<double>{96, 144}));
  EXPECT_EQ(job.FilesRead(), 3u);
  EXPECT_TRUE(job.TakeMessages().empty());
  // A file written a moment ago is not trusted to show its next change: read every time
  // until it has settled.
  WriteFileAtomic((Folder / "Materials.txt").string(), "Kerf=1/4\r\n");
  EXPECT_EQ(job.Stock().Kerf, 0.25);
  WriteFileAtomic((Folder / "Materials.txt").string(), "Kerf=1/8\r\n");
  EXPECT_EQ(job.Stock().Kerf, 0.125);
}

TEST_F(ShopJobTest, ANamedFileMustBeThereAndTheDataFoldersOwnLeavesDefaults) {
  TShopJob named = Job(true);
  try {
    named.Materials();
    ADD_FAILURE() << "a missing named file was taken";
  } catch (const EFileError &error) {
    EXPECT_EQ(std::string(error.what()), "Missing file: " + (Folder / "Materials.txt").string());
  }
  // The data folder's own: no materials, the default stock, and the stock said missing.
  TShopJob own = Job(false);
  EXPECT_FALSE(own.Materials().Any());
  EXPECT_EQ(own.Stock().SheetWidth, 48);
  const std::vector<std::string> said = own.TakeMessages();
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0].rfind("Missing stock file", 0), 0u) << said[0];
}

TEST_F(ShopJobTest, TheTakeOffEndsInTheMarginOnlyWithDoorPrices) {
  Old("Stock.txt", DefaultStockText());
  Old("Materials.txt", "[Material]\r\nName=Maple\r\nKind=Lumber\r\nPrice=10\r\n"
                       "[Material]\r\nName=Ply\r\nKind=Sheet\r\nSheetPrices=50\r\n"
                       "[Style]\r\nName=5 Piece Shaker\r\nFrame=Maple\r\nPanel=Ply\r\n");
  TShopJob job = Job();
  Door(1, "20", "30", "5 Piece Shaker");
  job.CalculateDoors(DoorList, CutList, PriceList, Units::Fractions);
  const std::shared_ptr<const TCutPlan> plan = job.Plan({});
  TStringGrid takeOff;
  job.FillTakeOff(takeOff, plan.get(), Units::Fractions);
  // The style prices its doors by size: what they leave once the material is paid.
  const int last = takeOff.RowCount() - 1;
  ASSERT_GE(last, 2);
  EXPECT_EQ(takeOff.Cell(0, last - 1), "Material cost");
  EXPECT_EQ(takeOff.Cell(0, last), "Margin");
  const double price =
      std::stod(PriceList.Cell(PriceListTotalPriceCol, 1)
                    .substr(PriceList.Cell(PriceListTotalPriceCol, 1).starts_with('$') ? 1 : 0));
  EXPECT_NEAR(std::stod(takeOff.Cell(TakeOffCostCol, last)),
              price - std::stod(takeOff.Cell(TakeOffCostCol, last - 1)), 0.005);
  // The same parts from a part list have no doors and so no margin.
  job.UseParts(job.PartList().Parts);
  job.FillTakeOff(takeOff, plan.get(), Units::Fractions);
  EXPECT_EQ(takeOff.RowCount() - 1, last - 1);
  EXPECT_EQ(takeOff.Cell(0, last - 1), "Material cost");
}

// The rack in the job: planned first, shown in the take-off, its bound lowered; a cut
// written through the job plans again with the rack it left.
TEST_F(ShopJobTest, TheRackIsPlannedFirstAndShownInTheTakeOff) {
  Old("Stock.txt", DefaultStockText() + "KeepSheetOffcuts=12 x 24\r\n");
  // A named rack that is not there yet is empty.
  TShopJob job({StyleFolder,
                FinishFile,
                {(Folder / "Stock.txt").string(), false},
                {(Folder / "Materials.txt").string(), false},
                {(Folder / "Leftovers.txt").string(), true}});
  job.UseParts({{TShopPartKind::Panel, 20, 30, 2, {1}}});
  TStringGrid takeOff;
  job.FillTakeOff(takeOff, job.Plan({}).get(), Units::Fractions);
  EXPECT_EQ(takeOff.ColCount(), TakeOffColCount); // no rack, no column
  int row = 1;
  while (row < takeOff.RowCount() && takeOff.Cell(0, row) != "Panels")
    ++row;
  const std::string panels = takeOff.Cell(6, row) + " / " + takeOff.Cell(7, row);
  EXPECT_EQ(panels, "1 of 48 x 96 / 1 of 48 x 96");

  TLeftoverRack rack;
  rack.Leftovers = {{"L1", TLeftoverKind::Sheet, "", 24, 70, 1, "", ""}};
  job.SaveRack(rack);
  const std::shared_ptr<const TCutPlan> plan = job.Plan({});
  ASSERT_EQ(plan->Sheets.size(), 1u);
  EXPECT_EQ(plan->Sheets[0].Leftover, "L1");
  job.FillTakeOff(takeOff, plan.get(), Units::Fractions);
  ASSERT_EQ(takeOff.ColCount(), TakeOffColCount + 1);
  EXPECT_EQ(takeOff.Cell(TakeOffColCount, 0), "From Leftovers");
  EXPECT_EQ(takeOff.Cell(0, row), "Panels");
  EXPECT_EQ(takeOff.Cell(6, row), "0 of 48 x 96");
  EXPECT_EQ(takeOff.Cell(7, row), "");
  EXPECT_EQ(takeOff.Cell(TakeOffColCount, row), "1 of 24 x 70");

  // The rack after the cut, through the job: the leftover gone, nothing kept (the rest
  // of L1 is under 12 x 24), the job marked.
  const TRackChange cut = CutJobChange(*plan, job.Rack(), "/jobs/a.doorlist", "2026-12-17");
  job.SaveRack(cut.After);
  EXPECT_TRUE(job.Rack().Leftovers.empty());
  EXPECT_EQ(job.Rack().Cuts.size(), 1u);
  EXPECT_EQ(job.Plan({})->Sheets.at(0).Leftover, "");
}

} // namespace

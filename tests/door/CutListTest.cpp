/*
 * Runs CalculateDoorCutList over a door grid built the way the window builds it, in a fresh
 * temporary data folder holding the default styles, one priced style and a finish list. It then
 * reads back the cut list and the price list that it fills. The returned text holds one error
 * entry per failing door, in line order, and is empty when every door is calculated. A failing
 * door's rows are left empty, while the other doors keep their own lines.
 */
#include "door/UCutList.h"
#include "doorlist/UDoorListGrid.h"
#include "measure/UMeasure.h"
#include "platform/UFiles.h"
#include "store/UDoorStyleFiles.h"
#include "store/UFinishList.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using Texts = std::vector<std::string>;

// A data folder with the default styles, two styles of our own and a finish list,
// and the three grids as the window builds them.
class CutListTest : public ::testing::Test {
protected:
  void SetUp() override {
    SetSmallestFraction(32);
    // The folder's name carries the process id and the test's name, so runs side by side do not
    // share a folder, and anything left by an earlier run is removed first.
    Folder = fs::temp_directory_path() /
             ("corvanta-cutlist-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(Folder);
    fs::create_directories(Folder);
    StyleFolder = (Folder / "Door Styles").string() + "/";
    FinishFile = (Folder / "Finish List.txt").string();
    // The tests name the Shaker, the solid-edged panel and the drawer front without adding them,
    // so these styles come from these two calls.
    CreateDefaultFiles(StyleFolder, (Folder / "Settings.txt").string());
    ImportDoorStyleTextFiles(StyleFolder);
    // The 5 Piece Shaker's frame, priced, with horizontal grain.
    AddStyle("Priced", "BasicType=5_Piece\r\nTopRailWidth=2.25\r\nBottomRailWidth=2.25\r\n"
                       "TenonLength=0.5\r\nStileWidth=2.25\r\nAddedRailsWidth=2.25\r\n"
                       "AddedRailsTenonLength=0.5\r\nAddedStilesWidth=2.25\r\n"
                       "AddedStilesTenonLength=0.5\r\nPanelRelief=0.125\r\nGrooveDepth=0.5\r\n"
                       "GrainDirection=Horizontal\r\nPriority=AdditionalStiles\r\n"
                       "DoorPricePerSize=0.1\r\nPricePerDoor=10\r\n");
    // Each line is a name, |=| and a price per unit of size; Bad's price is not a number.
    WriteFileAtomic(FinishFile, "Stain|=|0.05\r\nBad|=|cheap\r\n");

    BuildDoorGrid(DoorList);
    BuildCutListGrid(CutList, DoorListLength);
    PriceList.SetRowCount(DoorListLength + 2);
  }
  void TearDown() override { fs::remove_all(Folder); }

  void AddStyle(const std::string &name, const std::string &lines) {
    WriteFileAtomic(DoorStyleFileName(StyleFolder, name), lines);
  }
  // Door cells start at column 1: width, height, style, finish, glass, then the counts of added
  // rails and added stiles.
  void Door(int row, const Texts &cells) { DoorList.SetRowTexts(row, 1, cells); }
  std::string Calculate(std::optional<Units> units = Units::Fractions) {
    return CalculateDoorCutList(DoorList, CutList, PriceList, StyleFolder, FinishFile, units);
  }
  // Cut reads the six part columns, top rail through panels. Price reads the number column, then
  // size, door price, finish price and total.
  Texts Cut(int row) const { return CutList.RowTexts(row, 1, 6); }
  Texts Price(int row) const { return PriceList.RowTexts(row, 0, 4); }

  fs::path Folder;
  std::string StyleFolder, FinishFile;
  TStringGrid DoorList, CutList, PriceList{5, 2};
};

const Texts NoParts(6, "");
const Texts NoPrice(5, "");
const std::string Shaker = "5 Piece Shaker";

} // namespace

TEST(CutListGridTest, ShapeIsNumberedReadOnlyWithTitles) {
  TStringGrid grid;
  BuildCutListGrid(grid, 200);
  EXPECT_EQ(grid.ColCount(), 7);
  // 200 lines give 201 rows, the first holding the titles; column 0 numbers the lines.
  EXPECT_EQ(grid.RowCount(), 201);
  EXPECT_EQ(grid.RowTexts(0, 0, 6), (Texts{"#", "Top Rail", "Bottom Rail", "Added Rails", "Stiles",
                                           "Added Stiles", "Panels"}));
  EXPECT_EQ(grid.Column(6).Title, "Panels");
  EXPECT_EQ(grid.Column(2).Width, 117);
  EXPECT_EQ(grid.Cell(0, 1), "1");
  EXPECT_EQ(grid.Cell(0, 200), "200");
  EXPECT_FALSE(grid.Editable);
}

TEST_F(CutListTest, EmptyListClearsBothListsWithoutErrors) {
  // Stale cells in both grids show what the calculation clears and what it keeps.
  CutList.SetCell(3, 5, "old part");
  PriceList.SetRowTexts(7, 0, {"7", "1", "$1.00", "$0.00", "$1.00"});
  PriceList.SetCell(0, 0, "#");
  EXPECT_EQ(Calculate(), "");
  EXPECT_EQ(Cut(5), NoParts);
  EXPECT_EQ(CutList.Cell(0, 5), "5"); // the cut list keeps its numbers
  EXPECT_EQ(Price(7), NoPrice);       // the price list is emptied whole
  EXPECT_EQ(PriceList.Cell(0, 0), "#");
}

TEST_F(CutListTest, FivePieceDoorInFractionsAndDecimals) {
  // With stiles 2 1/4 wide and 1/2 tenons, the rails are 20 - 4 1/2 + 1 = 16 1/2. The panel is 15
  // 1/2 + 1 of groove - 1/4 of relief = 16 1/4 wide, and likewise 26 1/4 high.
  Door(1, {"20", "30", Shaker, "", " ", "", ""});
  ASSERT_EQ(Calculate(Units::Fractions), "");
  EXPECT_EQ(Cut(1), (Texts{"1- 2 1/4 x 16 1/2", "1- 2 1/4 x 16 1/2", "", "2- 2 1/4 x 30", "",
                           "1- 16 1/4 x 26 1/4"}));
  // 600 square units at the style's 0.144, no finish.
  EXPECT_EQ(Price(1), (Texts{"", "600", "86.40", "0.00", "86.40"}));

  // One added rail splits the 30 - 3 x 2 1/4 = 23 1/4 between rails into two 11 5/8 openings,
  // giving panels 12.375 high. The 20 1/2 width gives rails of 17 and a size of 615.
  Door(1, {"20.5", "30", Shaker, "", " ", "1", ""});
  ASSERT_EQ(Calculate(Units::Decimal), "");
  EXPECT_EQ(Cut(1), (Texts{"1- 2.25 x 17", "1- 2.25 x 17", "1- 2.25 x 17", "2- 2.25 x 30", "",
                           "2- 16.75 x 12.375"}));
  EXPECT_EQ(Price(1)[1], "615.000");

  // With no units the size cell stays empty, yet the prices are still written: 615 x 0.144 =
  // 88.56.
  ASSERT_EQ(Calculate(std::nullopt), "");
  EXPECT_EQ(Cut(1)[0], "1- 2 1/4 x 17"); // the calculator works in fractions then
  EXPECT_EQ(Price(1), (Texts{"", "", "88.56", "0.00", "88.56"}));
}

TEST_F(CutListTest, IncompleteLinesAreSkippedAndDoorsKeepTheirLines) {
  Door(1, {"20", "30", Shaker, "", " ", "", ""});
  Door(2, {"20", "30", Shaker, "", " ", "", ""});
  Door(3, {"12", "", Shaker, "", " ", "", ""});
  Door(4, {"20", "30", Shaker, "", " ", "", ""});
  Door(5, {"20", "30", "", "", " ", "", ""});
  EXPECT_EQ(Calculate(), "");
  for (int row : {1, 2, 4})
    EXPECT_EQ(Cut(row)[0], "1- 2 1/4 x 16 1/2") << "line " << row;
  EXPECT_EQ(Cut(3), NoParts);
  EXPECT_EQ(Cut(5), NoParts);
  EXPECT_EQ(Price(3), NoPrice);
}

TEST_F(CutListTest, FailingDoorsAreListedInLineOrderAndLeftEmpty) {
  Door(1, {"20", "30", "Nope", "", " ", "", ""});
  Door(2, {"20", "30", Shaker, "", " ", "", ""});
  Door(4, {"12a", "30", "Nope", "", " ", "", ""});
  Door(6, {"3", "30", Shaker, "", "Glass", "", ""});
  EXPECT_EQ(Calculate(),
            "Door #1 Error: Missing basic door type. \"Nope\" needs to be designed and saved to be "
            "used.\r\n\r\n"
            "Door #4 Error: Missing basic door type. \"Nope\" needs to be designed and saved to be "
            "used.\r\nDoor width of \"12a\" is not a real number.\r\n\r\n"
            "Door #6 Error: The door width of 3 is too norrow for a door with stiles that are 2.25 "
            "wide .\r\n\r\n");
  EXPECT_EQ(Cut(1), NoParts);
  EXPECT_EQ(Cut(2)[0], "1- 2 1/4 x 16 1/2");
  EXPECT_EQ(Cut(6), NoParts);
  EXPECT_EQ(Price(6), NoPrice);
}

TEST_F(CutListTest, SizesAreReadAsMeasurementsBeforeTheCalculatorSeesThem) {
  Door(1, {"12 1/2", "1/0", Shaker, "", " ", "", ""});
  Door(2, {"4 1/4", "30", Shaker, "", " ", "", ""});
  // 12 1/2 is read as a measurement; 1/0 is refused as no number, and 4 1/4 reaches the width
  // check as 4.25.
  EXPECT_EQ(Calculate(),
            "Door #1 Error: Door Height of \"1/0\" is not a real number.\r\n\r\n"
            "Door #2 Error: The door width of 4.25 is too norrow for a door with stiles that are "
            "2.25 wide .\r\n\r\n");
}

TEST_F(CutListTest, GlassOnePieceAndHorizontalGrainPanels) {
  Door(1, {"20", "30", Shaker, "", "Glass", "", ""});
  Door(2, {"20", "30", "Basic panel with solid edging", "", " ", "", ""});
  Door(3, {"20", "30", "Priced", "", " ", "", ""});
  Door(4, {"16", "5", "3 Piece Drawer Front", "", " ", "", ""});
  // Only the unticked text " " itself means no glass; an empty cell (from a hand-made
  // file) orders glass like any other text.
  Door(5, {"20", "30", Shaker, "", "", "", ""});
  ASSERT_EQ(Calculate(), "");
  EXPECT_EQ(Cut(1), (Texts{"1- 2 1/4 x 16 1/2", "1- 2 1/4 x 16 1/2", "", "2- 2 1/4 x 30", "",
                           "Order Glass"}));
  EXPECT_EQ(Cut(5), Cut(1));
  EXPECT_EQ(Cut(2), (Texts{"", "", "", "", "", "1- 19 1/2 x 29 1/2"}));
  // Priced has horizontal grain, so its panel is the Shaker's 16 1/4 x 26 1/4 with the sides
  // swapped.
  EXPECT_EQ(Cut(3)[5], "1- 26 1/4 x 16 1/4");
  // The drawer front's grain is horizontal too: its panel is 12 1/2 wide and 5 high.
  EXPECT_EQ(Cut(4), (Texts{"", "", "", "2- 2 1/4 x 5", "", "1- 5 x 12 1/2"}));
}

TEST_F(CutListTest, AddedMembersFollowThePriority) {
  // The added stile runs 30 - 4 1/2 + 1 = 26 1/2 between the rails. The added rail is cut in two
  // around it: (20 - 3 x 2 1/4) / 2 + 1 = 7 5/8, with four panels 7 3/8 x 12 3/8.
  Door(1, {"20", "30", Shaker, "", " ", "1", "1"});
  ASSERT_EQ(Calculate(), "");
  EXPECT_EQ(Cut(1), (Texts{"1- 2 1/4 x 16 1/2", "1- 2 1/4 x 16 1/2", "2- 2 1/4 x 7 5/8",
                           "2- 2 1/4 x 30", "1- 2 1/4 x 26 1/2", "4- 7 3/8 x 12 3/8"}));
}

TEST_F(CutListTest, PricesComeFromTheStyleAndTheFinishList) {
  Door(1, {"12", "25 1/2", "Priced", "Stain", " ", "", ""});
  Door(2, {"12", "25 1/2", "Priced", "Bad", " ", "", ""});
  Door(3, {"12", "25 1/2", "Priced", "Gone", " ", "", ""});
  EXPECT_EQ(Calculate(Units::Fractions),
            "Door #2 Error: Finish price of \"cheap\" is not a real number.\r\n\r\n"
            "Door #3 Error: Finish price of \"\" is not a real number.\r\n\r\n");
  // 12 x 25 1/2 = 306; Priced charges 306 x 0.1 + 10 = 40.60, and Stain adds 306 x 0.05 = 15.30,
  // for 55.90 in all.
  EXPECT_EQ(Price(1), (Texts{"", "306", "40.60", "15.30", "55.90"}));
  // Decimal units change only the size's format; the money keeps two places.
  Calculate(Units::Decimal);
  EXPECT_EQ(Price(1), (Texts{"", "306.000", "40.60", "15.30", "55.90"}));
}

// 0.16 x 571.40625 + 5 is 96.425 on paper and a hair below as a double: shown as the
// half cent rounded up, as the written value says.
TEST_F(CutListTest, APriceOnAHalfCentRoundsUp) {
  AddStyle("Half", "BasicType=1_Piece\r\nWidthModifier=0\r\nHeightModifier=0\r\n"
                   "PanelRelief=0\r\nGrooveDepth=0\r\nDoorPricePerSize=0.16\r\n"
                   "PricePerDoor=5\r\n");
  Door(1, {"21 9/16", "26 1/2", "Half", "", " ", "", ""});
  EXPECT_EQ(Calculate(Units::Decimal), "");
  EXPECT_EQ(Price(1), (Texts{"", "571.406", "96.43", "0.00", "96.43"}));
}

TEST_F(CutListTest, AFailureOfTheWorkItselfEndsLikeEveryOtherEntry) {
  // The finish list cannot be made in a folder that does not exist (as a read-only data
  // folder refuses it).
  FinishFile = (Folder / "gone" / "Finish List.txt").string();
  // The exact message of this failure is caught here, so the expected text below can hold it.
  std::string failure;
  try {
    GetFinishCost(FinishFile, "Stain");
  } catch (const std::exception &error) {
    failure = error.what();
  }
  ASSERT_FALSE(failure.empty());
  Door(1, {"20", "30", Shaker, "Stain", " ", "", ""});
  Door(2, {"20", "30", Shaker, "", " ", "", ""});
  Door(3, {"20", "30", Shaker, "Stain", " ", "", ""});
  Door(4, {"20x", "30", Shaker, "", " ", "", ""});
  // Every entry ends with the line break of its last message and one more.
  EXPECT_EQ(Calculate(), "Door #1 Error: " + failure + "\r\n\r\nDoor #3 Error: " + failure +
                             "\r\n\r\nDoor #4 Error: Door width of \"20x\" is not a real "
                             "number.\r\n\r\n");
  EXPECT_EQ(Cut(1), NoParts);
  EXPECT_EQ(Cut(2)[0], "1- 2 1/4 x 16 1/2");
  EXPECT_EQ(Price(3), NoPrice);
}

TEST_F(CutListTest, MissingFinishListIsCreatedWithItsDefaults) {
  fs::remove(FinishFile);
  Door(1, {"10", "10", "Basic panel with solid edging", "Lacquer (per inch\xC2\xB2)", " ", "", ""});
  // 10 x 10 = 100; the style's 5.50 and the lacquer's 3.40 come from the style and from the
  // defaults the list is made with.
  EXPECT_EQ(Calculate(), "");
  EXPECT_TRUE(fs::exists(FinishFile));
  EXPECT_EQ(Price(1), (Texts{"", "100", "5.50", "3.40", "8.90"}));
}

TEST_F(CutListTest, StyleWithAnUnknownBasicTypeIsNotCutAsAnotherType) {
  AddStyle("Odd", "BasicType=7_Piece\r\nDoorPricePerSize=0\r\nPricePerDoor=0\r\n");
  Door(1, {"20", "30", "Odd", "", " ", "", ""});
  // The unknown type is reported for its line, and no parts are written.
  EXPECT_EQ(Calculate(),
            "Door #1 Error: Basic door type of \"7_Piece\" is not a known door type.\r\n\r\n");
  EXPECT_EQ(Cut(1), NoParts);
}

/*
 * Gives each shop test its own data folder holding the default door styles, an extra style and a
 * one-line finish list, along with the door list, cut list and price list grids built as the
 * window builds them. Tests fill door rows with Door. Calculate then runs the part list over the
 * three grids and refills the cut list in the same call. Listed shows the result through a fresh
 * part list grid as plain row texts. SetUp runs before any helper, and TearDown deletes the
 * folder.
 */
#pragma once

#include "door/UCutList.h"
#include "doorlist/UDoorListGrid.h"
#include "measure/UMeasure.h"
#include "platform/UFiles.h"
#include "shop/UShopParts.h"
#include "store/UDoorStyleFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

// A data folder with the default styles (the "5 Piece Shaker": rails and stiles 2 1/4
// wide, tenons 1/2, groove 1/2, relief 1/8, vertical grain), the same frame with
// horizontal grain ("Across"), and the grids as the window builds them.
class ShopFixture : public ::testing::Test {
protected:
  void SetUp() override {
    // Set before anything is calculated, so every test starts at 1/32 whatever an earlier test in
    // the process left behind.
    SetSmallestFraction(32);
    const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id plus the suite and test names give each test of each run its own folder, and
    // remove_all clears what a run of the same name left.
    Folder = std::filesystem::temp_directory_path() /
             ("corvanta-shop-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" +
              info->name());
    std::filesystem::remove_all(Folder);
    std::filesystem::create_directories(Folder);
    StyleFolder = (Folder / "Door Styles").string() + "/";
    FinishFile = (Folder / "Finish List.txt").string();
    CreateDefaultFiles(StyleFolder, (Folder / "Settings.txt").string());
    ImportDoorStyleTextFiles(StyleFolder);
    // Across repeats the Shaker frame sizes and changes only GrainDirection, so the same door can
    // be compared in both grain orders.
    WriteFileAtomic(DoorStyleFileName(StyleFolder, "Across"),
                    "BasicType=5_Piece\r\nTopRailWidth=2.25\r\nBottomRailWidth=2.25\r\n"
                    "TenonLength=0.5\r\nStileWidth=2.25\r\nAddedRailsWidth=2.25\r\n"
                    "AddedRailsTenonLength=0.5\r\nAddedStilesWidth=2.25\r\n"
                    "AddedStilesTenonLength=0.5\r\nPanelRelief=0.125\r\nGrooveDepth=0.5\r\n"
                    "GrainDirection=Horizontal\r\nPriority=AdditionalRails\r\n"
                    "DoorPricePerSize=0\r\nPricePerDoor=0\r\n");
    // One finish, Stain, so the finish file the calculation reads exists.
    WriteFileAtomic(FinishFile, "Stain|=|0.05\r\n");
    BuildDoorGrid(DoorList);
    BuildCutListGrid(CutList, DoorListLength);
    PriceList.SetRowCount(DoorListLength + 2);
  }
  void TearDown() override { std::filesystem::remove_all(Folder); }

  // width, height, style, glass ("Glass" or " "), added rails, added stiles.
  void Door(int row, const std::string &width, const std::string &height, const std::string &style,
            const std::string &glass = " ", const std::string &addRails = "",
            const std::string &addStiles = "") {
    // Texts start at column 1, and the fourth one is left empty; a glass text of a single space is
    // what the tests use for no glass.
    DoorList.SetRowTexts(row, 1, {width, height, style, "", glass, addRails, addStiles});
  }
  TShopPartList Calculate(std::optional<Units> units = Units::Fractions) {
    // Passes the fixture's own grids, style folder and finish file, so each call rewrites CutList
    // as well as returning the parts.
    return CalculateShopPartList(DoorList, CutList, PriceList, StyleFolder, FinishFile, units,
                                 nullptr);
  }
  // The part list's lines as the grid shows them.
  std::vector<std::vector<std::string>> Listed(const TShopPartList &list,
                                               std::optional<Units> units = Units::Fractions) {
    TStringGrid grid;
    BuildShopPartListGrid(grid);
    FillShopPartList(grid, list.Parts, units);
    // Row 0 is the header, so lines start at row 1 and take every part list column.
    std::vector<std::vector<std::string>> lines;
    for (int r = 1; r < grid.RowCount(); ++r)
      lines.push_back(grid.RowTexts(r, 0, ShopPartListColCount - 1));
    return lines;
  }

  std::filesystem::path Folder;
  std::string StyleFolder, FinishFile;
  TStringGrid DoorList, CutList, PriceList{5, 2};
};

// The default style's name, used by all the shop tests.
inline const std::string Shaker = "5 Piece Shaker";

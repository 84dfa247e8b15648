/*
 * Tests FollowStyleRenames, which rewrites the door-style cells of a door-list grid to a renamed
 * style's current name, using the renames file of a style folder. Each test gets a fresh temporary
 * folder holding the default style files. It renames styles with Rename, which moves the file and
 * records the rename. Doors are placed with Door and read back with Style. FollowedRenamesMessage
 * turns the returned renames into the text shown to the user.
 */
#include "doorlist/UFollowRenames.h"

#include "doorlist/UDoorListGrid.h"
#include "platform/UFiles.h"
#include "store/UDoorStyleFiles.h"
#include "store/UStyleRenames.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

class FollowRenamesTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The folder is named after the running test so that tests share no files, and it is removed
    // first in case an earlier run left it behind.
    Root = fs::temp_directory_path() /
           (std::string("corvanta-follow-") +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(Root);
    // The store helpers take the style folder as a string ending in a slash.
    Styles = (Root / "Door Styles").string() + "/";
    CreateDefaultFiles(Styles, (Root / "Settings.txt").string());
    ImportDoorStyleTextFiles(Styles);
  }
  void TearDown() override { fs::remove_all(Root); }
  // Renamed as the style editor renames: the file moves and the rename is remembered.
  void Rename(const std::string &from, const std::string &to) {
    // The file is written under the new name before the old one is removed. The rename is then
    // added to the renames file by loading, adding and saving it.
    WriteFileAtomic(DoorStyleFileName(Styles, to), ReadWholeFile(DoorStyleFileName(Styles, from)));
    fs::remove(DoorStyleFileName(Styles, from));
    const std::string file = StyleRenamesFileOfStyleFolder(Styles);
    TStyleRenames renames = LoadStyleRenames(file);
    AddStyleRename(renames, from, to);
    SaveStyleRenames(file, renames);
  }
  void Door(int row, const std::string &style) {
    Grid.SetCell(DoorListWidthCol, row, "12");
    Grid.SetCell(DoorListHeightCol, row, "20");
    Grid.SetCell(DoorListDoorTypeCol, row, style);
  }
  std::string Style(int row) const { return Grid.Cell(DoorListDoorTypeCol, row); }

  fs::path Root;
  std::string Styles;
  TStringGrid Grid{DoorListColCount, 6};
};

TEST_F(FollowRenamesTest, DoorsOfARenamedStyleTakeItsNewName) {
  Door(1, "5 Piece Shaker");
  Door(2, "3 Piece Drawer Front");
  Door(3, "5 Piece Shaker");
  Door(4, "Never Made");
  EXPECT_TRUE(FollowStyleRenames(Grid, Styles).empty()); // no renames file yet

  // Two renames in a row: doors on the first name follow the chain to the last name, and a single
  // entry reports both ends with the number of doors changed.
  Rename("5 Piece Shaker", "Wide Shaker");
  Rename("Wide Shaker", "Cherry Shaker");
  const auto followed = FollowStyleRenames(Grid, Styles);
  ASSERT_EQ(followed.size(), 1u);
  EXPECT_EQ(followed[0].From, "5 Piece Shaker");
  EXPECT_EQ(followed[0].To, "Cherry Shaker");
  EXPECT_EQ(followed[0].Doors, 2);
  for (const auto &[row, style] : {std::pair{1, "Cherry Shaker"},
                                   {2, "3 Piece Drawer Front"},
                                   {3, "Cherry Shaker"},
                                   {4, "Never Made"}})
    EXPECT_EQ(Style(row), style) << row;
  EXPECT_EQ(FollowedRenamesMessage(followed),
            "Door styles of this list have been renamed since it was saved. Its doors now use the "
            "new names:\n\"5 Piece Shaker\" is now \"Cherry Shaker\" (2 doors)");
  // After following, the grid holds only current names, so a second call finds nothing.
  EXPECT_TRUE(FollowStyleRenames(Grid, Styles).empty()); // nothing left to follow
}

// A style made again under the old name is that style; a rename to a style since
// deleted is not followed, so the door still says which style it needs.
TEST_F(FollowRenamesTest, AnExistingOrVanishedStyleIsNotFollowed) {
  Rename("5 Piece Shaker", "Cherry Shaker");
  Rename("3 Piece Drawer Front", "Drawer");
  // Writes a style file under the old name again, so that name is a style once more.
  WriteFileAtomic(DoorStyleFileName(Styles, "5 Piece Shaker"),
                  "DoorStyleName=5|SPACE|Piece|SPACE|Shaker\r\n");
  // The rename target is deleted, so following it would leave the door on a style that no longer
  // exists.
  fs::remove(DoorStyleFileName(Styles, "Drawer"));
  Door(1, "5 Piece Shaker");
  Door(2, "3 Piece Drawer Front");
  EXPECT_TRUE(FollowStyleRenames(Grid, Styles).empty());
  EXPECT_EQ(Style(1), "5 Piece Shaker");
  EXPECT_EQ(Style(2), "3 Piece Drawer Front");
}

} // namespace

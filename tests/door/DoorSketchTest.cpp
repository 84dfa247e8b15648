#include "door/UDoorSketch.h"

#include "doorlist/UDoorListGrid.h"
#include "store/UDoorStyleFiles.h"
#include "store/UNameValueList.h"
#include "tests/support/FakeDialogs.h"
#include "tests/support/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using Shapes = std::vector<std::string>;

// A 20 x 30 door with every member 2 1/4 wide, drawn in a 644 x 201 area: the height
// decides the scale, 6.7, so the frame lines fall at 15 (2.25 x 6.7 = 15.075) and
// 118 (17.75 x 6.7 = 118.925) across, 15 and 185 (27.75 x 6.7 = 185.925) down.
DoorCalcInput Door(BasicDoorType type, int addedRails = 0, int addedStiles = 0,
                   Priority priority = Priority::AdditionalRails) {
  DoorCalcInput input;
  input.Width = "20";
  input.Height = "30";
  input.BasicType = type;
  input.WidthModifier = input.HeightModifier = "0";
  const bool frame = type == BasicDoorType::FivePiece || type == BasicDoorType::FivePieceMitre;
  const std::string member = frame ? "2.25" : "0";
  input.TopRailWidth = input.BottomRailWidth = input.AddedRailsWidth = member;
  input.AddedStilesWidth = member;
  input.StileWidth = type == BasicDoorType::OnePiece ? "0" : "2.25";
  input.TopRailTenonLength = input.BottomRailTenonLength = "0.5";
  input.AddedRailsTenonLength = input.AddedStilesTenonLength = "0.5";
  input.AddedRailsCount = std::to_string(addedRails);
  input.AddedStilesCount = std::to_string(addedStiles);
  input.GrooveDepth = "0.5";
  input.PanelRelief = "0.125";
  input.Priority = priority;
  input.PricePerDoor = input.DoorPricePerSize = input.FinishPrice = "0.0";
  return input;
}

Shapes Sketch(const DoorCalcInput &input, int width = 644, int height = 201) {
  const TDoorCalc calc(input);
  EXPECT_TRUE(calc.Succeeded()) << calc.ErrorText();
  TRecordingCanvas canvas(width, height);
  DrawDoor(calc, width, height, canvas);
  return canvas.Shapes();
}

struct TypeCase {
  BasicDoorType Type;
  Shapes Expected;
};

// The door type names the case, in the test's name and in a failure.
std::string TypeName(BasicDoorType type) {
  switch (type) {
  case BasicDoorType::OnePiece:
    return "OnePiece";
  case BasicDoorType::ThreePiece:
    return "ThreePiece";
  case BasicDoorType::FivePiece:
    return "FivePiece";
  case BasicDoorType::FivePieceMitre:
    return "FivePieceMitre";
  }
  return "Unknown";
}

void PrintTo(const TypeCase &c, std::ostream *out) { *out << TypeName(c.Type); }

class DrawDoorByType : public ::testing::TestWithParam<TypeCase> {};

TEST_P(DrawDoorByType, DrawsItsFrameInOrder) {
  EXPECT_EQ(Sketch(Door(GetParam().Type)), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Sketch, DrawDoorByType,
    ::testing::Values(TypeCase{BasicDoorType::OnePiece, {"rect 1,1-133,200"}},
                      TypeCase{BasicDoorType::ThreePiece,
                               {"rect 1,1-133,200", "line 15,1-15,200", "line 118,1-118,200"}},
                      TypeCase{BasicDoorType::FivePiece,
                               {"rect 1,1-133,200", "line 15,15-118,15", "line 15,185-118,185",
                                "line 15,1-15,200", "line 118,1-118,200"}},
                      // The mitred outline reaches the full size and four lines join the corners.
                      TypeCase{BasicDoorType::FivePieceMitre,
                               {"rect 1,1-134,201", "line 15,15-118,15", "line 15,185-119,185",
                                "line 15,15-15,185", "line 118,15-118,185", "line 1,1-15,15",
                                "line 133,1-118,15", "line 1,200-15,185",
                                "line 133,200-118,185"}}),
    [](const auto &info) { return TypeName(info.param.Type); });

TEST(DoorSketch, DrawsBlackOnWhite) {
  const TDoorCalc calc(Door(BasicDoorType::OnePiece));
  TRecordingCanvas canvas(644, 201);
  canvas.SetBrushColor(0x123456);
  DrawDoor(calc, 644, 201, canvas);
  EXPECT_EQ(canvas.Ops, (Shapes{"brush 1193046", "pen 0", "brush 16777215", "rect 1,1-133,200"}));
}

// One added rail and one added stile: openings 6.625 x 11.625, so the rail runs from
// 92 (11.625 x 6.7 + 15) to 107 down, the stile from 59 (6.625 x 6.7 + 15) to 74 across.
// The member with priority is drawn last, covering the other where they cross.
TEST(DoorSketch, AddedMembersDrawnUnderThePriority) {
  const std::string rail = "rect 15,92-119,107";
  const std::string stile = "rect 59,15-74,186";
  for (const auto &[priority, first, last] :
       {std::tuple{Priority::AdditionalRails, stile, rail},
        std::tuple{Priority::AdditionalStiles, rail, stile}}) {
    for (const BasicDoorType type : {BasicDoorType::FivePiece, BasicDoorType::FivePieceMitre}) {
      const Shapes shapes = Sketch(Door(type, 1, 1, priority));
      ASSERT_GE(shapes.size(), 2u);
      EXPECT_EQ(shapes[shapes.size() - 2], first) << static_cast<int>(type);
      EXPECT_EQ(shapes.back(), last) << static_cast<int>(type);
    }
  }
}

TEST(DoorSketch, SeveralAddedRailsStepDownTheDoor) {
  // Two rails on a 20 x 30 door: openings 7 high (46.9 pixels), rails from 61.9 to
  // 76.975 and from 123.875 to 138.95.
  const Shapes shapes = Sketch(Door(BasicDoorType::FivePiece, 2, 0));
  ASSERT_EQ(shapes.size(), 7u);
  EXPECT_EQ(shapes[5], "rect 15,61-119,76");
  EXPECT_EQ(shapes[6], "rect 15,123-119,138");
}

// A damaged or hand-edited list may ask for two billion added rails or stiles: the
// sketch draws at most one member per pixel of the door (the same picture), spread from
// the first to the last, and never counts past the largest int.
TEST(DoorSketch, AHugeAddedCountDrawsAtMostOneMemberPerPixel) {
  const size_t frame = Sketch(Door(BasicDoorType::FivePiece)).size();
  for (const int count : {2000000000, 2147483647}) {
    SCOPED_TRACE(count);
    // The door is 201 pixels high and 134 wide.
    const Shapes rails = Sketch(Door(BasicDoorType::FivePiece, count, 0));
    EXPECT_GT(rails.size(), frame);
    EXPECT_LE(rails.size(), frame + 201);
    const Shapes stiles = Sketch(Door(BasicDoorType::FivePiece, 0, count));
    EXPECT_GT(stiles.size(), frame);
    EXPECT_LE(stiles.size(), frame + 134);
  }
  // A count that fits is drawn member by member, as before.
  EXPECT_EQ(Sketch(Door(BasicDoorType::FivePiece, 150, 0)).size(), frame + 150);
}

TEST(DoorSketch, WidthDecidesInATallAreaAndTheModifiedWidthIsUsed) {
  DoorCalcInput input = Door(BasicDoorType::OnePiece);
  EXPECT_EQ(Sketch(input, 390, 1000), (Shapes{"rect 1,1-389,584"})); // scale 19.5
  input.WidthModifier = "-0.5";                                      // 19.5 wide
  EXPECT_EQ(Sketch(input, 390, 1000), (Shapes{"rect 1,1-389,599"})); // scale 20
}

TEST(DoorSketch, RefusedDoorDrawsNothing) {
  DoorCalcInput input = Door(BasicDoorType::FivePiece);
  input.StileWidth = "";
  const TDoorCalc calc(input);
  ASSERT_FALSE(calc.Succeeded());
  TRecordingCanvas canvas(644, 201);
  DrawDoor(calc, 644, 201, canvas);
  EXPECT_TRUE(canvas.Ops.empty());
}

// The "Draw Door" button on a door list line, with styles in a folder of their own.
class DrawDoorThumbNailTest : public ::testing::Test {
protected:
  void SetUp() override {
    Folder = fs::temp_directory_path() /
             ("corvanta-sketch-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(Folder);
    fs::create_directories(Folder);
    BuildDoorGrid(Grid);
    WriteStyle("Shaker", "BasicType=5_Piece,WidthModifier=0,HeightModifier=0,TopRailWidth=2.25,"
                         "BottomRailWidth=2.25,TenonLength=0.5,StileWidth=2.25,"
                         "AddedRailsWidth=2.25,AddedRailsTenonLength=0.5,AddedStilesWidth=2.25,"
                         "AddedStilesTenonLength=0.5,PanelRelief=0.125,GrooveDepth=0.5,"
                         "GrainDirection=Vertical,Priority=AdditionalStiles,"
                         "DoorPricePerSize=abc,PricePerDoor=");
    WriteStyle("Unsaved", "");
  }
  void TearDown() override { fs::remove_all(Folder); }

  void WriteStyle(const std::string &name, const std::string &commaText) {
    TEqualsSignList style;
    style.SetCommaText(commaText);
    style.Append("DoorStyleName=" + EscapeSpaces(name));
    style.SaveToFile(DoorStyleFileName(Folder.string(), name));
  }
  void SetLine(int row, const std::string &width, const std::string &height,
               const std::string &type, const std::string &rails = "") {
    Grid.SetCell(DoorListWidthCol, row, width);
    Grid.SetCell(DoorListHeightCol, row, height);
    Grid.SetCell(DoorListDoorTypeCol, row, type);
    Grid.SetCell(DoorListAddRailsCol, row, rails);
  }
  Shapes Press(int row) {
    ViewDoorBtnClick(Grid, row, Folder.string(), Canvas, Dialogs);
    return Canvas.Ops;
  }

  fs::path Folder;
  TStringGrid Grid;
  TRecordingCanvas Canvas{644, 201};
  TFakeDialogs Dialogs;
};

TEST_F(DrawDoorThumbNailTest, ClearsTheAreaAndSketchesTheLineWithItsStyle) {
  // The style's prices are not numbers: the sketch takes no prices from it.
  SetLine(3, "20", "30", "Shaker", "1");
  const Shapes ops = Press(3);
  const Shapes clearing{"fill 0,0-644,201", "pen 0", "brush 16777215", "fill 0,0-644,201"};
  ASSERT_GT(ops.size(), clearing.size());
  EXPECT_EQ(Shapes(ops.begin(), ops.begin() + 4), clearing);
  EXPECT_EQ(ops[6], "rect 1,1-133,200");
  EXPECT_EQ(ops.back(), "rect 15,92-119,107"); // the added rail
  EXPECT_TRUE(Dialogs.Calls().empty());
}

// A line that cannot be drawn clears the area, so the last door drawn is never taken
// for this one; an incomplete line says why, an unreadable size says nothing.
TEST_F(DrawDoorThumbNailTest, LineThatCannotBeDrawnClearsTheArea) {
  const Shapes clearing{"fill 0,0-644,201", "pen 0", "brush 16777215", "fill 0,0-644,201"};
  SetLine(2, "20", "30", "");
  for (const int row : {2, 0, 201}) {
    TFakeDialogs dialogs;
    TRecordingCanvas canvas(644, 201);
    EXPECT_FALSE(ViewDoorBtnClick(Grid, row, Folder.string(), canvas, dialogs).has_value());
    EXPECT_EQ(dialogs.Messages(),
              (Shapes{"Width, Height and Door Type are required in order to draw a door preview."}))
        << row;
    EXPECT_EQ(canvas.Ops, clearing) << row;
  }
  SetLine(3, "20 1/0", "30", "Shaker");
  SetLine(4, "abc", "30", "Shaker");
  for (const int row : {3, 4}) {
    Canvas.Ops.clear();
    EXPECT_FALSE(ViewDoorBtnClick(Grid, row, Folder.string(), Canvas, Dialogs).has_value());
    EXPECT_EQ(Canvas.Ops, clearing) << row;
  }
  EXPECT_TRUE(Dialogs.Calls().empty());
}

// The door drawn is given back, so the area can draw it again at its new size: the
// same door, scaled to the new canvas.
TEST_F(DrawDoorThumbNailTest, TheDoorDrawnIsDrawnAgainAtANewSize) {
  SetLine(3, "20", "30", "Shaker");
  const auto door = ViewDoorBtnClick(Grid, 3, Folder.string(), Canvas, Dialogs);
  ASSERT_TRUE(door.has_value());
  ASSERT_EQ(Canvas.Shapes()[2], "rect 1,1-133,200"); // s = min(32.2, 6.7)

  SetLine(3, "40", "10", "Shaker"); // an edit after the press does not change the sketch
  TRecordingCanvas larger(300, 450);
  DrawDoorSketch(door, larger);
  ASSERT_GT(larger.Ops.size(), 6u);
  EXPECT_EQ(Shapes(larger.Ops.begin(), larger.Ops.begin() + 4),
            (Shapes{"fill 0,0-300,450", "pen 0", "brush 16777215", "fill 0,0-300,450"}));
  EXPECT_EQ(larger.Shapes()[2], "rect 1,1-299,449"); // s = min(15, 15)
  EXPECT_EQ(larger.Shapes().size(), Canvas.Shapes().size());

  TRecordingCanvas empty(300, 450);
  DrawDoorSketch(std::nullopt, empty);
  EXPECT_EQ(empty.Ops, (Shapes{"fill 0,0-300,450", "pen 0", "brush 16777215", "fill 0,0-300,450"}));
}

TEST_F(DrawDoorThumbNailTest, DoorThatCannotBeMadeLeavesTheAreaCleared) {
  const Shapes clearing{"fill 0,0-644,201", "pen 0", "brush 16777215", "fill 0,0-644,201"};
  SetLine(1, "20", "30", "Unsaved"); // a style with a name only
  SetLine(2, "2", "3", "Shaker");    // smaller than its frame
  SetLine(3, "20", "30", "No such style");
  for (const int row : {1, 2, 3}) {
    Canvas.Ops.clear();
    EXPECT_EQ(Press(row), clearing) << row;
  }
  EXPECT_TRUE(Dialogs.Calls().empty());
}

} // namespace

/*
 * Checks the door-list grid helpers. BuildDoorGrid lays out eight columns by 201 rows, with one
 * fixed header row and one fixed number column. BlankRow and ClearGridCells empty cells but keep
 * the Glass box's unticked text and the headers. LineHasContent judges a line by columns 1 to 7
 * only. ClearDoorList resets the door list and the cut list together. Each test builds its own
 * TStringGrid, so no state carries from one test to the next.
 */
#include "doorlist/UDoorListGrid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(DoorListGridTest, BuildGivesTheListItsShape) {
  // The grid starts at 3 by 4, so the checks below prove that BuildDoorGrid resizes the grid
  // itself rather than relying on its starting size.
  TStringGrid grid(3, 4);
  BuildDoorGrid(grid);
  ASSERT_EQ(grid.ColCount(), 8);
  ASSERT_EQ(grid.RowCount(), 201);
  EXPECT_EQ(grid.FixedCols(), 1);
  EXPECT_EQ(grid.FixedRows(), 1);

  // Title is the column's own name and HeaderText is what row 0 shows; they differ only for column
  // 0 (empty title, "#") and for the finish column ("Finish Type" against "Finish").
  struct TExpected {
    const char *Title, *HeaderText;
    int Width;
    TColumnKind Kind;
  };
  const std::vector<TExpected> expected = {
      {"", "#", 36, TColumnKind::Text},
      {"Width", "Width", 63, TColumnKind::Text},
      {"Height", "Height", 63, TColumnKind::Text},
      {"Door Type", "Door Type", 163, TColumnKind::PickList},
      {"Finish Type", "Finish", 135, TColumnKind::PickList},
      {"Glass", "Glass", 41, TColumnKind::CheckBox},
      {"Add Rails", "Add Rails", 61, TColumnKind::PickList},
      {"Add Stiles", "Add Stiles", 66, TColumnKind::PickList},
  };
  for (int c = 0; c < 8; ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(grid.Column(c).Title, expected[c].Title);
    EXPECT_EQ(grid.Cell(c, 0), expected[c].HeaderText);
    EXPECT_EQ(grid.Column(c).Width, expected[c].Width);
    EXPECT_EQ(grid.Column(c).Kind, expected[c].Kind);
  }
  EXPECT_EQ(grid.Column(DoorListGlassCol).CheckedValue, "Glass");
  EXPECT_EQ(grid.Column(DoorListGlassCol).UncheckedValue, " ");

  // Rows 1 to 200 are the door lines: column 0 holds the line number as text, the Glass column
  // starts at the unticked " " rather than empty, and every other column is empty.
  for (int r = 1; r <= 200; ++r) {
    ASSERT_EQ(grid.Cell(0, r), std::to_string(r));
    ASSERT_EQ(grid.Cell(DoorListGlassCol, r), " ");
    for (int c : {1, 2, 3, 4, 6, 7})
      ASSERT_EQ(grid.Cell(c, r), "") << c << "," << r;
  }
}

TEST(DoorListGridTest, BlankRowTicksOffGlassInEveryColumnAndEmptiesTheRest) {
  TStringGrid grid(8, 3);
  // "Glass" anywhere becomes " ", " " stays, anything else is emptied; column 0 stays.
  const std::vector<std::string> before = {"7", "Glass", " ", "Glass", "Oak", " ", "3", "x"};
  const std::vector<std::string> after = {"7", " ", " ", " ", "", " ", "", ""};
  grid.SetRowTexts(1, 0, before);
  // Row 2 gets the same texts as row 1, so the last check proves that BlankRow touches only the
  // row it is given.
  grid.SetRowTexts(2, 0, before);
  BlankRow(grid, 1);
  EXPECT_EQ(grid.RowTexts(1, 0, 7), after);
  EXPECT_EQ(grid.RowTexts(2, 0, 7), before);
}

TEST(DoorListGridTest, ContentIgnoresUntickedBoxesButNotTickedOnes) {
  TStringGrid grid(8, 2);
  // The texts start at column 1, so the lone " " lands in column 5, the Glass column, and an
  // unticked box alone is no content.
  grid.SetRowTexts(1, 1, {"", " ", "", "", " ", "", ""});
  EXPECT_FALSE(LineHasContent(grid, 1));
  grid.SetCell(DoorListGlassCol, 1, "Glass");
  EXPECT_TRUE(LineHasContent(grid, 1));
  // Column 0 is not part of the line.
  grid.SetRowTexts(1, 0, {"1", "", "", "", "", " "});
  EXPECT_FALSE(LineHasContent(grid, 1));
}

TEST(DoorListGridTest, ClearGridCellsKeepsHeadersAsAsked) {
  for (const bool wholeRows : {false, true}) {
    SCOPED_TRACE(wholeRows);
    TStringGrid grid(3, 3);
    for (int c = 0; c < 3; ++c)
      for (int r = 0; r < 3; ++r)
        grid.SetCell(c, r, "x");
    ClearGridCells(grid, wholeRows);
    EXPECT_EQ(grid.RowTexts(0, 0, 2), (std::vector<std::string>{"x", "x", "x"}));
    // With wholeRows false, column 0 keeps its texts in every row; with true, only row 0 survives.
    const std::string numberCell = wholeRows ? "" : "x";
    for (int r = 1; r < 3; ++r)
      EXPECT_EQ(grid.RowTexts(r, 0, 2), (std::vector<std::string>{numberCell, "", ""}));
  }
}

TEST(DoorListGridTest, ClearDoorListBlanksLinesAndTheCutListOnly) {
  TStringGrid doors, cuts(7, 201);
  BuildDoorGrid(doors);
  doors.SetRowTexts(1, 1, {"10", "20", "Shaker", "Oak", "Glass", "1", "2"});
  doors.SetRowTexts(200, 1, {"5", "", "", "", " ", "", ""});
  doors.SetCell(0, 0, "No.");
  cuts.SetCell(0, 0, "#");
  cuts.SetCell(0, 1, "1");
  cuts.SetCell(1, 1, "1 - 10 x 2");

  ClearDoorList(doors, cuts);

  // Row 200 also holds an unticked box, so both ends of the list are checked: each line comes back
  // blank with " " in the Glass column and its number rewritten in column 0.
  for (int r : {1, 200}) {
    EXPECT_EQ(doors.RowTexts(r, 1, 7), (std::vector<std::string>{"", "", "", "", " ", "", ""}));
    EXPECT_EQ(doors.Cell(0, r), std::to_string(r));
  }
  // The header row stays as it was, even the changed "No." caption; in the cut list only body
  // cells past column 0 are emptied.
  EXPECT_EQ(doors.Cell(0, 0), "No.");
  EXPECT_EQ(doors.Cell(1, 0), "Width");
  EXPECT_EQ(cuts.Cell(0, 0), "#");
  EXPECT_EQ(cuts.Cell(0, 1), "1");
  EXPECT_EQ(cuts.Cell(1, 1), "");
}

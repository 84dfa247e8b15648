/*
 * Tests TStringGrid, whose cells are addressed column first, where out-of-range cells read empty
 * and ignore writes, and which sends observers one notice for all changes made between BeginUpdate
 * and EndUpdate.
 */
#include "platform/UStringGrid.h"

#include <gtest/gtest.h>

namespace {
struct CountingObserver : TGridObserver {
  int Cells = 0, Shapes = 0;
  void CellsChanged(int, int, int, int) override { ++Cells; }
  void ShapeChanged() override { ++Shapes; }
};
}  // namespace

TEST(StringGridTest, CellsAreColumnFirstAndOutOfRangeIsHarmless) {
  TStringGrid grid(8, 201);
  grid.SetCell(3, 200, "Shaker");
  EXPECT_EQ(grid.Cell(3, 200), "Shaker");
  // Column 200 is past the 8 columns, so the cell reads empty.
  EXPECT_EQ(grid.Cell(200, 3), "");
  grid.SetCell(8, 1, "x");
  grid.SetCell(1, 201, "x");
  EXPECT_EQ(grid.Cell(8, 1), "");
  grid.SetRowCount(10);
  // Shrinking to 10 rows drops the text in row 200.
  EXPECT_EQ(grid.Cell(3, 200), "");
}

TEST(StringGridTest, UpdatesAreBatchedForViews) {
  TStringGrid grid(3, 5);
  CountingObserver observer;
  grid.AddObserver(&observer);
  grid.BeginUpdate();
  for (int r = 0; r < 5; ++r)
    grid.SetCell(1, r, "x");
  EXPECT_EQ(observer.Cells, 0);
  grid.EndUpdate();
  // Five changes give one notice.
  EXPECT_EQ(observer.Cells, 1);
  grid.SetCell(1, 1, "x");  // unchanged text: no repaint
  EXPECT_EQ(observer.Cells, 1);
  grid.RemoveObserver(&observer);
}

#include "doorlist/UDoorListGrid.h"
#include "doorlist/ULineOperations.h"
#include "doorlist/UUndoHistory.h"
#include "tests/support/FakeDialogs.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using TCells = std::vector<std::string>;

TCells AllCells(const TStringGrid &grid) {
  TCells cells;
  for (int c = 0; c < grid.ColCount(); ++c)
    for (int r = 0; r < grid.RowCount(); ++r)
      cells.push_back(grid.Cell(c, r));
  return cells;
}

class UndoHistoryTest : public ::testing::Test {
public: // the table of changes below reaches in
  void SetUp() override {
    BuildDoorGrid(Grid);
    SetCheckValues("Glass", " ");
    Fill();
  }

  // Twelve doors on a fresh history.
  void Fill() {
    ClearDoorList(Grid);
    for (int r = 1; r <= 12; ++r)
      Grid.SetRowTexts(r, 1,
                       {std::to_string(10 + r) + " 1/2", "30", "Shaker", "Oak", " ", "", "1"});
    History.Reset();
  }

  TStringGrid Grid;
  TUndoHistory History{Grid, DoorListFirstLineCol};
  TFakeDialogs Dialogs;
};

// Every kind of change the door list sees, as the window makes it: one step each,
// taken back to the exact cells before and done again to the exact cells after.
TEST_F(UndoHistoryTest, EachChangeIsOneStepUndoneAndRedoneExactly) {
  struct TCase {
    const char *Name;
    std::function<void(UndoHistoryTest &)> Change;
  };
  const TCase cases[] = {
      {"typed cell", [](UndoHistoryTest &t) { t.Grid.SetCell(DoorListWidthCol, 3, "12 3/8"); }},
      {"pick list", [](UndoHistoryTest &t) { t.Grid.SetCell(DoorListDoorTypeCol, 5, "Slab"); }},
      {"glass box", [](UndoHistoryTest &t) { t.Grid.SetCell(DoorListGlassCol, 2, "Glass"); }},
      {"insert",
       [](UndoHistoryTest &t) {
         t.Grid.SetRow(4);
         TUndoStep step(t.History);
         InsertLine(t.Grid, t.Dialogs);
       }},
      {"delete",
       [](UndoHistoryTest &t) {
         t.Grid.SetRow(1);
         TUndoStep step(t.History);
         DeleteLine(t.Grid, t.Dialogs);
       }},
      {"move to",
       [](UndoHistoryTest &t) {
         t.Grid.SetRow(2);
         t.Dialogs.AnswerInput("200");
         TUndoStep step(t.History);
         MoveLineTo(t.Grid, t.Dialogs);
       }},
      {"copies",
       [](UndoHistoryTest &t) {
         t.Grid.SetRow(6);
         t.Dialogs.AnswerInput("50");
         TUndoStep step(t.History);
         MultipleCopy(t.Grid, t.Dialogs);
       }},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    Fill();
    const TCells before = AllCells(Grid);
    c.Change(*this);
    const TCells after = AllCells(Grid);
    ASSERT_NE(before, after);
    EXPECT_EQ(History.StepCount(), 1u);
    EXPECT_FALSE(History.CanRedo());

    ASSERT_TRUE(History.Undo());
    EXPECT_EQ(AllCells(Grid), before);
    EXPECT_FALSE(History.CanUndo());
    ASSERT_TRUE(History.Redo());
    EXPECT_EQ(AllCells(Grid), after);
    // Applying a step is no new change.
    EXPECT_EQ(History.StepCount(), 1u);
  }
}

TEST_F(UndoHistoryTest, SavedStateFollowsUndoAndRedo) {
  Grid.SetCell(DoorListWidthCol, 1, "20");
  History.MarkSaved(); // saved with "20"
  EXPECT_TRUE(History.AtSavedState());
  Grid.SetCell(DoorListWidthCol, 1, "21");
  Grid.SetCell(DoorListWidthCol, 1, "22");
  EXPECT_FALSE(History.AtSavedState());

  History.Undo();
  EXPECT_FALSE(History.AtSavedState());
  History.Undo();
  EXPECT_TRUE(History.AtSavedState());
  EXPECT_EQ(Grid.Cell(DoorListWidthCol, 1), "20");
  History.Undo(); // before the save
  EXPECT_FALSE(History.AtSavedState());
  History.Redo();
  EXPECT_TRUE(History.AtSavedState());
  History.Redo();
  EXPECT_FALSE(History.AtSavedState());

  // Back at the save, then a new change: the steps ahead are gone, and so is the way
  // back to the saved state once the change branches off before it.
  History.Undo();
  History.Undo();
  History.Undo();
  Grid.SetCell(DoorListHeightCol, 1, "99");
  EXPECT_FALSE(History.CanRedo());
  EXPECT_FALSE(History.AtSavedState());
  History.Undo();
  EXPECT_FALSE(History.AtSavedState());
}

TEST_F(UndoHistoryTest, CompoundStepsNestAndRecordOnlyRealChanges) {
  const TCells start = AllCells(Grid);
  {
    TUndoStep outer(History);
    Grid.SetCell(DoorListWidthCol, 1, "1");
    {
      TUndoStep inner(History);
      Grid.SetCell(DoorListWidthCol, 2, "2");
    }
    EXPECT_FALSE(History.CanUndo()); // still open
    Grid.SetCell(DoorListWidthCol, 3, "3");
  }
  EXPECT_EQ(History.StepCount(), 1u);
  History.Undo();
  EXPECT_EQ(AllCells(Grid), start);

  // A change written and written back, and a cancelled operation, are no step.
  History.Reset();
  {
    TUndoStep step(History);
    Grid.SetCell(DoorListWidthCol, 1, "other");
    Grid.SetCell(DoorListWidthCol, 1, start[201 + 1]);
  }
  Grid.SetRow(3);
  Dialogs.AnswerInput(std::nullopt);
  {
    TUndoStep step(History);
    MoveLineTo(Grid, Dialogs);
  }
  EXPECT_EQ(History.StepCount(), 0u);

  // A change that throws half way still closes its step.
  EXPECT_THROW(
      {
        TUndoStep step(History);
        Grid.SetCell(DoorListWidthCol, 1, "half");
        throw std::runtime_error("stopped");
      },
      std::runtime_error);
  EXPECT_TRUE(History.CanUndo());
  History.Undo();
  EXPECT_EQ(AllCells(Grid), start);
}

TEST_F(UndoHistoryTest, UpdatesMadeInOneGoAreSeen) {
  // Cells written inside the grid's own update bracket reach the history once, at its end.
  const TCells start = AllCells(Grid);
  Grid.BeginUpdate();
  Grid.SetCell(DoorListWidthCol, 7, "7");
  Grid.SetCell(DoorListHeightCol, 190, "190");
  Grid.EndUpdate();
  EXPECT_EQ(History.StepCount(), 1u);
  History.Undo();
  EXPECT_EQ(AllCells(Grid), start);
}

TEST(UndoHistoryLimitTest, OldestStepsAreForgottenAndTheSavedStateWithThem) {
  TStringGrid grid(3, 3);
  TUndoHistory history(grid, 0, 3);
  for (int i = 1; i <= 5; ++i)
    grid.SetCell(1, 1, std::to_string(i));
  EXPECT_EQ(history.StepCount(), 3u);
  int undone = 0;
  while (history.Undo())
    ++undone;
  EXPECT_EQ(undone, 3);
  EXPECT_EQ(grid.Cell(1, 1), "2");
  // The state it was reset to can no longer be reached.
  EXPECT_FALSE(history.AtSavedState());
}

TEST(UndoHistoryShapeTest, AGridOfAnotherSizeStartsAfresh) {
  TStringGrid grid(3, 3);
  TUndoHistory history(grid);
  grid.SetCell(1, 1, "a");
  ASSERT_TRUE(history.CanUndo());
  grid.SetRowCount(10);
  EXPECT_FALSE(history.CanUndo());
  EXPECT_TRUE(history.AtSavedState());
  // Column settings alone are no step.
  grid.Column(1).Width = 99;
  grid.ColumnsChanged();
  EXPECT_FALSE(history.CanUndo());
  grid.SetCell(2, 9, "b");
  history.Undo();
  EXPECT_EQ(grid.Cell(2, 9), "");
}

} // namespace

// A change beside the grid (the rack of a cut job) is one step in its place among the
// grid's: undone and done again in order, refused without moving the history, dropped
// with the other steps taken back by a new edit, and no change of the grid's saved state.
TEST_F(UndoHistoryTest, AnActionBesideTheGridIsOneStepInItsPlace) {
  struct TRecordingAction : TUndoAction {
    std::vector<std::string> &Log;
    bool Agree = true;
    explicit TRecordingAction(std::vector<std::string> &log) : Log(log) {}
    bool Undo() override {
      Log.push_back(Agree ? "undo" : "undo refused");
      return Agree;
    }
    bool Redo() override {
      Log.push_back(Agree ? "redo" : "redo refused");
      return Agree;
    }
  };
  std::vector<std::string> log;
  const TCells start = AllCells(Grid);
  Grid.SetCell(DoorListWidthCol, 3, "12 3/8");
  History.MarkSaved();
  const TCells saved = AllCells(Grid);
  auto action = std::make_shared<TRecordingAction>(log);
  History.AddAction(action);
  EXPECT_TRUE(History.AtSavedState()); // the grid is as saved
  EXPECT_TRUE(History.UndoIsAction());
  Grid.SetCell(DoorListWidthCol, 4, "9");
  EXPECT_FALSE(History.AtSavedState());
  EXPECT_FALSE(History.UndoIsAction());

  ASSERT_TRUE(History.Undo()); // the edit after it
  EXPECT_EQ(AllCells(Grid), saved);
  EXPECT_TRUE(History.AtSavedState());
  action->Agree = false;
  EXPECT_FALSE(History.Undo());
  EXPECT_EQ(History.Position(), 2u);
  action->Agree = true;
  ASSERT_TRUE(History.Undo());
  EXPECT_TRUE(History.AtSavedState());
  EXPECT_TRUE(History.RedoIsAction());
  ASSERT_TRUE(History.Undo());
  EXPECT_EQ(AllCells(Grid), start);
  EXPECT_FALSE(History.AtSavedState());
  ASSERT_TRUE(History.Redo());
  ASSERT_TRUE(History.Redo());
  ASSERT_TRUE(History.Redo());
  EXPECT_EQ(log, (std::vector<std::string>{"undo refused", "undo", "redo"}));

  // Taken back, then a new edit: the action's step goes with the others taken back.
  ASSERT_TRUE(History.Undo());
  ASSERT_TRUE(History.Undo());
  Grid.SetCell(DoorListWidthCol, 5, "7");
  EXPECT_FALSE(History.CanRedo());
  EXPECT_EQ(History.StepCount(), 2u);
  EXPECT_EQ(log.back(), "undo");
}

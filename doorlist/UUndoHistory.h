#pragma once

#include "platform/UStringGrid.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// A change made beside the grid that belongs to its history as one step: the rack a cut
// job wrote is undone in its place among the door list's edits. It does and undoes its
// own change; false (or an exception) leaves the history where it was.
class TUndoAction {
public:
  virtual ~TUndoAction() = default;
  virtual bool Undo() = 0;
  virtual bool Redo() = 0;
};

// Undo and redo for a string grid. The history watches the grid, so every change of
// its cells becomes a step whoever made it: a typed cell, a pick, a ticked box, a line
// operation. Changes made between BeginStep and EndStep (a line operation, an import)
// are one step.
//
// Kept cheap for long sessions on a full list: every distinct cell text and every
// distinct line (the texts of one row) is stored once and named by a number, and a
// step holds only the rows it changed, as (row, line before, line after). Moving a
// line down the list costs a few bytes per row, not a copy of the grid.
class TUndoHistory : private TGridObserver {
public:
  // The oldest steps are forgotten beyond this many.
  static constexpr size_t DefaultMaxSteps = 1000;

  // Only the columns from firstCol on are watched: a list's numbering column belongs
  // to the row, not to the line, and changes only when a file is read.
  explicit TUndoHistory(TStringGrid &grid, int firstCol = 0, size_t maxSteps = DefaultMaxSteps);
  ~TUndoHistory() override;
  TUndoHistory(const TUndoHistory &) = delete;
  TUndoHistory &operator=(const TUndoHistory &) = delete;

  // Forgets every step: the grid as it is now is the start, and counts as saved.
  void Reset();

  bool CanUndo() const;
  bool CanRedo() const;
  // Take back the last step, or do the last step taken back again. False when there
  // is none, or while a step is still open.
  bool Undo();
  bool Redo();

  // Changes until the matching EndStep are one step. Pairs nest; the outermost
  // EndStep records the step. An open step that changed nothing records nothing.
  void BeginStep();
  void EndStep();

  // A change beside the grid, done already, as the next step (outside an open step). It
  // changes no cell, so it does not move the grid from its saved state.
  void AddAction(std::shared_ptr<TUndoAction> action);
  // Whether the step Undo (Redo) takes now is such an action, not a change of the grid.
  bool UndoIsAction() const;
  bool RedoIsAction() const;

  // The grid as it is now is what its file holds.
  void MarkSaved();
  // The grid is back where it was when last marked saved (or reset): only actions lie
  // between.
  bool AtSavedState() const;

  // Told after a step was recorded, taken back or done again, and after a reset, so
  // a window can enable its Undo and Redo.
  std::function<void()> OnChange;

  size_t StepCount() const { return FSteps.size(); }
  // Steps done: the ones Undo can take back.
  size_t Position() const { return FPosition; }

private:
  struct TRowChange {
    uint32_t Row;
    uint32_t Before; // line numbers in FLines
    uint32_t After;
  };
  struct TStep {
    std::vector<TRowChange> Rows;
    std::shared_ptr<TUndoAction> Action; // a step beside the grid: no rows
  };
  static constexpr size_t NoSavedPosition = static_cast<size_t>(-1);

  // TGridObserver
  void CellsChanged(int left, int top, int right, int bottom) override;
  void ShapeChanged() override;
  void GridDestroyed() override;

  // Records a step done: the steps taken back go, and the oldest beyond the limit.
  void Record(TStep step);
  void MarkDirty(int top, int bottom);
  // Compares the dirty rows with the lines last seen and records what differs.
  void Commit();
  uint32_t InternText(const std::string &text);
  uint32_t LineOfRow(int row);
  bool RowMatchesLine(int row, uint32_t line) const;
  void ApplyStep(const TStep &step, bool forward);

  TStringGrid *FGrid;
  size_t FMaxSteps;

  // Every distinct text once; a deque keeps each string where it is, so the index
  // can point into them.
  std::deque<std::string> FTexts;
  std::unordered_map<std::string_view, uint32_t> FTextIndex;
  // Every distinct line once: FCols text numbers per line (the texts of columns
  // FFirstCol on), one line after the other.
  std::vector<uint32_t> FLineTexts;
  std::unordered_multimap<uint64_t, uint32_t> FLineIndex; // hash of the texts -> line
  int FFirstCol = 0;
  int FGridCols = 0; // the grid's width the lines were taken at
  int FCols = 0, FRows = 0;

  std::vector<uint32_t> FRowLines; // each row's line as last seen
  std::deque<TStep> FSteps;
  size_t FPosition = 0;
  size_t FSavedPosition = 0;

  int FDepth = 0;
  int FDirtyTop = 0, FDirtyBottom = -1;
  bool FApplying = false;
};

// One step for the lifetime of the object: BeginStep now, EndStep when it goes, also
// when the change in between throws.
class TUndoStep {
public:
  explicit TUndoStep(TUndoHistory &history) : FHistory(history) { FHistory.BeginStep(); }
  ~TUndoStep() { FHistory.EndStep(); }
  TUndoStep(const TUndoStep &) = delete;
  TUndoStep &operator=(const TUndoStep &) = delete;

private:
  TUndoHistory &FHistory;
};

/*
 * Records changes to a grid as undo steps by observing the grid. Each cell change marks rows
 * dirty. When no step is open, each dirty row is compared with the line last recorded for it, and
 * the rows that differ form one step. Cell texts are interned as ids in FTexts, and each distinct
 * row of ids gets a line number in FLineTexts, so a step stores only the row, its before line and
 * its after line. Undo and Redo move FPosition and write the stored lines back, or call a
 * TUndoAction added through AddAction. BeginStep and EndStep nest through FDepth.
 */
#include "doorlist/UUndoHistory.h"

#include <algorithm>

TUndoHistory::TUndoHistory(TStringGrid &grid, int firstCol, size_t maxSteps)
    : FGrid(&grid), FMaxSteps(std::max<size_t>(1, maxSteps)), FFirstCol(std::max(0, firstCol)) {
  FGrid->AddObserver(this);
  // Reset records every row, so whatever the grid holds now is the starting state, with nothing to
  // undo.
  Reset();
}

TUndoHistory::~TUndoHistory() {
  if (FGrid != nullptr)
    FGrid->RemoveObserver(this);
}

void TUndoHistory::Reset() {
  FTexts.clear();
  FTextIndex.clear();
  FLineTexts.clear();
  FLineIndex.clear();
  FSteps.clear();
  FRowLines.clear();
  FPosition = 0;
  FSavedPosition = 0;
  FDirtyTop = 0;
  FDirtyBottom = -1;
  if (FGrid == nullptr) {
    FGridCols = FCols = FRows = 0;
    return;
  }
  FGridCols = FGrid->ColCount();
  FCols = std::max(0, FGridCols - FFirstCol);
  FRows = FGrid->RowCount();
  FRowLines.reserve(static_cast<size_t>(FRows));
  for (int r = 0; r < FRows; ++r)
    FRowLines.push_back(LineOfRow(r));
  if (OnChange)
    OnChange();
}

// Undo is refused while a step is open, because its dirty rows are not yet committed.
bool TUndoHistory::CanUndo() const { return FDepth == 0 && FGrid != nullptr && FPosition > 0; }

bool TUndoHistory::CanRedo() const {
  return FDepth == 0 && FGrid != nullptr && FPosition < FSteps.size();
}

bool TUndoHistory::Undo() {
  if (!CanUndo())
    return false;
  // Kept alive through the action, whatever it does to the history.
  const std::shared_ptr<TUndoAction> action = FSteps[FPosition - 1].Action;
  if (action) {
    // A failed action leaves FPosition where it was, so the same step can be tried again.
    if (!action->Undo())
      return false;
  } else {
    ApplyStep(FSteps[FPosition - 1], false);
  }
  --FPosition;
  if (OnChange)
    OnChange();
  return true;
}

bool TUndoHistory::Redo() {
  if (!CanRedo())
    return false;
  const std::shared_ptr<TUndoAction> action = FSteps[FPosition].Action;
  if (action) {
    if (!action->Redo())
      return false;
  } else {
    ApplyStep(FSteps[FPosition], true);
  }
  ++FPosition;
  if (OnChange)
    OnChange();
  return true;
}

void TUndoHistory::BeginStep() { ++FDepth; }

void TUndoHistory::EndStep() {
  // Only the outermost EndStep commits. An EndStep without a matching BeginStep does nothing.
  if (FDepth > 0 && --FDepth == 0)
    Commit();
}

void TUndoHistory::MarkSaved() { FSavedPosition = FPosition; }

bool TUndoHistory::AtSavedState() const {
  if (FSavedPosition == NoSavedPosition)
    return false;
  // Action steps do not touch cells, so only cell steps between the two positions break the match.
  // Example: saved at 3, position 5, steps 3 and 4 both actions, gives true.
  for (size_t i = std::min(FSavedPosition, FPosition); i < std::max(FSavedPosition, FPosition); ++i)
    if (!FSteps[i].Action)
      return false;
  return true;
}

void TUndoHistory::AddAction(std::shared_ptr<TUndoAction> action) {
  if (!action || FGrid == nullptr)
    return;
  Record(TStep{{}, std::move(action)});
}

bool TUndoHistory::UndoIsAction() const { return CanUndo() && FSteps[FPosition - 1].Action; }

bool TUndoHistory::RedoIsAction() const { return CanRedo() && FSteps[FPosition].Action; }

void TUndoHistory::CellsChanged(int, int top, int right, int bottom) {
  // The history's own writes are ignored, and so is any change lying wholly left of FFirstCol.
  if (FApplying || right < FFirstCol)
    return;
  MarkDirty(top, bottom);
  if (FDepth == 0)
    Commit();
}

void TUndoHistory::ShapeChanged() {
  if (FApplying || FGrid == nullptr)
    return;
  // A grid of another size is another list: the old steps no longer fit it.
  if (FGrid->ColCount() != FGridCols || FGrid->RowCount() != FRows) {
    Reset();
    return;
  }
  // Column settings change without touching a cell, but cells may have changed in
  // the same update: look at every row.
  MarkDirty(0, FRows - 1);
  if (FDepth == 0)
    Commit();
}

void TUndoHistory::GridDestroyed() {
  // With the grid gone, nothing can be undone, and the destructor must not call it.
  FGrid = nullptr;
  FSteps.clear();
  FPosition = FSavedPosition = 0;
}

void TUndoHistory::MarkDirty(int top, int bottom) {
  // The range is clamped to the grid's rows. A range left empty after clamping adds nothing.
  top = std::max(top, 0);
  bottom = std::min(bottom, FRows - 1);
  if (top > bottom)
    return;
  // top > bottom means no rows are dirty yet (0 and -1 after a commit).
  if (FDirtyTop > FDirtyBottom) {
    FDirtyTop = top;
    FDirtyBottom = bottom;
  } else {
    FDirtyTop = std::min(FDirtyTop, top);
    FDirtyBottom = std::max(FDirtyBottom, bottom);
  }
}

void TUndoHistory::Commit() {
  const int top = FDirtyTop, bottom = FDirtyBottom;
  FDirtyTop = 0;
  FDirtyBottom = -1;
  if (FGrid == nullptr || top > bottom)
    return;
  TStep step;
  for (int r = top; r <= bottom; ++r) {
    const uint32_t before = FRowLines[static_cast<size_t>(r)];
    // A row written back to the text it had before makes no change.
    if (RowMatchesLine(r, before))
      continue;
    const uint32_t after = LineOfRow(r);
    step.Rows.push_back({static_cast<uint32_t>(r), before, after});
    FRowLines[static_cast<size_t>(r)] = after;
  }
  if (step.Rows.empty())
    return;
  step.Rows.shrink_to_fit();
  Record(std::move(step));
}

void TUndoHistory::Record(TStep step) {
  // A new change after undoing drops the steps that were taken back; when the saved
  // state was among them, no step leads back to it any more.
  if (FPosition < FSteps.size()) {
    FSteps.erase(FSteps.begin() + static_cast<std::ptrdiff_t>(FPosition), FSteps.end());
    if (FSavedPosition != NoSavedPosition && FSavedPosition > FPosition)
      FSavedPosition = NoSavedPosition;
  }
  FSteps.push_back(std::move(step));
  ++FPosition;
  while (FSteps.size() > FMaxSteps) {
    FSteps.pop_front();
    --FPosition;
    // A saved position of 0 means the saved state sits before the dropped step, so no step leads
    // back to it.
    if (FSavedPosition != NoSavedPosition)
      FSavedPosition = FSavedPosition == 0 ? NoSavedPosition : FSavedPosition - 1;
  }
  if (OnChange)
    OnChange();
}

uint32_t TUndoHistory::InternText(const std::string &text) {
  // The index keys are views of the strings held in FTexts, so each text is stored once.
  const auto found = FTextIndex.find(std::string_view(text));
  if (found != FTextIndex.end())
    return found->second;
  const auto id = static_cast<uint32_t>(FTexts.size());
  FTexts.push_back(text);
  FTextIndex.emplace(std::string_view(FTexts.back()), id);
  return id;
}

uint32_t TUndoHistory::LineOfRow(int row) {
  uint32_t ids[64];
  std::vector<uint32_t> more; // grids wider than any list of the program
  uint32_t *texts = ids;
  if (FCols > 64) {
    more.resize(static_cast<size_t>(FCols));
    texts = more.data();
  }
  // The constants are the 64-bit FNV-1a offset basis and prime, applied here to text ids rather
  // than bytes. A collision costs only the comparison below.
  uint64_t hash = 1469598103934665603ull;
  for (int c = 0; c < FCols; ++c) {
    texts[c] = InternText(FGrid->Cell(FFirstCol + c, row));
    hash = (hash ^ texts[c]) * 1099511628211ull;
  }
  const auto [first, last] = FLineIndex.equal_range(hash);
  for (auto it = first; it != last; ++it) {
    const uint32_t *known = FLineTexts.data() + static_cast<size_t>(it->second) * FCols;
    if (std::equal(texts, texts + FCols, known))
      return it->second;
  }
  const auto line = static_cast<uint32_t>(FLineTexts.size() / std::max(FCols, 1));
  FLineTexts.insert(FLineTexts.end(), texts, texts + FCols);
  FLineIndex.emplace(hash, line);
  return line;
}

bool TUndoHistory::RowMatchesLine(int row, uint32_t line) const {
  const uint32_t *texts = FLineTexts.data() + static_cast<size_t>(line) * FCols;
  for (int c = 0; c < FCols; ++c)
    if (FTexts[texts[c]] != FGrid->Cell(FFirstCol + c, row))
      return false;
  return true;
}

void TUndoHistory::ApplyStep(const TStep &step, bool forward) {
  // The grid tells us about the cells written here; they are the step itself.
  FApplying = true;
  FGrid->BeginUpdate();
  for (const TRowChange &change : step.Rows) {
    const uint32_t line = forward ? change.After : change.Before;
    const uint32_t *texts = FLineTexts.data() + static_cast<size_t>(line) * FCols;
    for (int c = 0; c < FCols; ++c)
      FGrid->SetCell(FFirstCol + c, static_cast<int>(change.Row), FTexts[texts[c]]);
    // FRowLines is kept in step with what is written, so the next commit compares against what the
    // grid now shows.
    FRowLines[change.Row] = line;
  }
  FGrid->EndUpdate();
  FApplying = false;
}

/*
 * Holds a grid of texts stored column by column, with column definitions, a current cell and a
 * selection, and tells registered observers of changes. Every cell or shape change goes through
 * NotifyCells or NotifyShape. Between BeginUpdate and the matching EndUpdate, these only set
 * pending flags, which the outermost EndUpdate turns into one notification. Changes of the current
 * cell or selection are told at once, even inside an update.
 */
#include "platform/UStringGrid.h"

#include <algorithm>

namespace {
// A lasting empty string, so Cell can return a reference for an out-of-range read.
const std::string EmptyText;
}

TStringGrid::TStringGrid(int colCount, int rowCount, int fixedCols, int fixedRows)
    : FFixedCols(fixedCols), FFixedRows(fixedRows) {
  SetColCount(colCount);
  SetRowCount(rowCount);
  // The current cell starts at the first cell past the fixed ones, clamped into the grid: 5 rows
  // with 1 fixed row give row 1, and 1 row gives row 0.
  FRow = std::min(fixedRows, std::max(0, rowCount - 1));
  FCol = std::min(fixedCols, std::max(0, colCount - 1));
  FSelection = {FCol, FRow, FCol, FRow};
}

TStringGrid::~TStringGrid() {
  // A copy: an observer may remove itself while it is told.
  const auto observers = FObservers;
  for (auto *observer : observers)
    observer->GridDestroyed();
}

void TStringGrid::SetColCount(int count) {
  count = std::max(0, count);
  // FCells is resized before the rows are set, so a new column gets FRowCount empty rows and keeps
  // the same height as the others.
  FColumns.resize(static_cast<size_t>(count));
  FCells.resize(static_cast<size_t>(count));
  for (auto &column : FCells)
    column.resize(static_cast<size_t>(FRowCount));
  NotifyShape();
}

void TStringGrid::SetRowCount(int count) {
  FRowCount = std::max(0, count);
  for (auto &column : FCells)
    column.resize(static_cast<size_t>(FRowCount));
  // A shrink that leaves the current row outside moves it to the new last row, or to 0 for an
  // empty grid, and collapses the selection.
  if (FRow >= FRowCount)
    SetRow(std::max(0, FRowCount - 1));
  NotifyShape();
}

void TStringGrid::SetFixedCols(int count) {
  FFixedCols = count;
  NotifyShape();
}

void TStringGrid::SetFixedRows(int count) {
  FFixedRows = count;
  NotifyShape();
}

bool TStringGrid::InRange(int col, int row) const {
  return col >= 0 && row >= 0 && col < ColCount() && row < FRowCount;
}

const std::string &TStringGrid::Cell(int col, int row) const {
  if (!InRange(col, row))
    return EmptyText;
  return FCells[static_cast<size_t>(col)][static_cast<size_t>(row)];
}

void TStringGrid::SetCell(int col, int row, const std::string &text) {
  if (!InRange(col, row))
    return;
  auto &cell = FCells[static_cast<size_t>(col)][static_cast<size_t>(row)];
  // Writing the same text sends no notification.
  if (cell == text)
    return;
  cell = text;
  NotifyCells(col, row, col, row);
}

std::vector<std::string> TStringGrid::RowTexts(int row, int firstCol, int lastCol) const {
  std::vector<std::string> texts;
  for (int c = firstCol; c <= lastCol; ++c)
    texts.push_back(Cell(c, row));
  return texts;
}

void TStringGrid::SetRowTexts(int row, int firstCol, const std::vector<std::string> &texts) {
  // Several cells are written, and the observers are told once at the end.
  BeginUpdate();
  for (size_t i = 0; i < texts.size(); ++i)
    SetCell(firstCol + static_cast<int>(i), row, texts[i]);
  EndUpdate();
}

void TStringGrid::ColumnsChanged() { NotifyShape(); }

void TStringGrid::SetRow(int row) {
  FRow = row;
  FSelection = {FCol, FRow, FCol, FRow};
  NotifyCurrent();
}

void TStringGrid::SetCol(int col) {
  FCol = col;
  FSelection = {FCol, FRow, FCol, FRow};
  NotifyCurrent();
}

void TStringGrid::SetSelection(const TGridRect &selection) {
  FSelection = selection;
  NotifyCurrent();
}

void TStringGrid::BeginUpdate() { ++FUpdateDepth; }

void TStringGrid::EndUpdate() {
  // An EndUpdate without a matching BeginUpdate does nothing. A pending shape change is sent
  // alone, and pending cell changes are then not sent. Since single cells are not tracked, pending
  // cell changes are reported as the whole grid.
  if (FUpdateDepth > 0 && --FUpdateDepth == 0) {
    const bool shape = FPendingShape, cells = FPendingCells;
    FPendingShape = FPendingCells = false;
    if (shape)
      NotifyShape();
    else if (cells)
      NotifyCells(0, 0, ColCount() - 1, FRowCount - 1);
  }
}

void TStringGrid::AddObserver(TGridObserver *observer) { FObservers.push_back(observer); }

void TStringGrid::RemoveObserver(TGridObserver *observer) {
  FObservers.erase(std::remove(FObservers.begin(), FObservers.end(), observer), FObservers.end());
}

void TStringGrid::NotifyCells(int left, int top, int right, int bottom) {
  if (FUpdateDepth > 0) {
    FPendingCells = true;
    return;
  }
  for (auto *observer : FObservers)
    observer->CellsChanged(left, top, right, bottom);
}

void TStringGrid::NotifyShape() {
  if (FUpdateDepth > 0) {
    FPendingShape = true;
    return;
  }
  for (auto *observer : FObservers)
    observer->ShapeChanged();
}

// Not held back by BeginUpdate; the observers hear of the change at once.
void TStringGrid::NotifyCurrent() {
  for (auto *observer : FObservers)
    observer->CurrentChanged();
}

void SetUpReadOnlyGrid(TStringGrid &grid,
                       std::initializer_list<std::pair<const char *, int>> titlesAndWidths,
                       int rowCount) {
  // The update groups the shape and title changes into one ShapeChanged at EndUpdate.
  grid.BeginUpdate();
  grid.SetColCount(static_cast<int>(titlesAndWidths.size()));
  grid.SetFixedCols(1);
  grid.SetFixedRows(1);
  grid.SetRowCount(rowCount);
  int c = 0;
  for (const auto &[title, width] : titlesAndWidths) {
    TGridColumn &column = grid.Column(c);
    column.Title = title;
    column.Width = width;
    column.Kind = TColumnKind::Text;
    column.ReadOnly = true;
    // The title is also written as the row-0 cell of that column.
    grid.SetCell(c, 0, column.Title);
    ++c;
  }
  grid.Editable = false;
  grid.ColumnsChanged();
  grid.EndUpdate();
}

#pragma once

#include "platform/UColor.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

// How a column's cells are edited in the window.
enum class TColumnKind { Text, PickList, CheckBox };

struct TGridColumn {
  std::string Title; // drawn in the header by the view (not a cell)
  int Width = 64;    // pixels
  TColumnKind Kind = TColumnKind::Text;
  std::vector<std::string> PickList; // choices of a pick-list column
  std::string CheckedValue = "1";    // cell texts of a check-box column
  std::string UncheckedValue = "0";
  TColor Color = clDefault; // background of the column's data cells
  bool ReadOnly = false;
};

struct TGridRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// Told about changes, so a view over the grid can repaint. Ranges are inclusive.
class TGridObserver {
public:
  virtual ~TGridObserver() = default;
  virtual void CellsChanged(int left, int top, int right, int bottom) = 0;
  // Row or column count, fixed counts or column definitions changed.
  virtual void ShapeChanged() = 0;
  virtual void CurrentChanged() {}
  // The grid is being destroyed: forget it, it must not be used any more.
  virtual void GridDestroyed() {}
};

// The string grid: cells addressed column first, both counted from 0, as the
// lists of the program are stored. Row 0 and column 0 are normally the fixed header.
class TStringGrid {
public:
  TStringGrid(int colCount = 5, int rowCount = 5, int fixedCols = 1, int fixedRows = 1);
  ~TStringGrid();
  TStringGrid(const TStringGrid &) = delete;
  TStringGrid &operator=(const TStringGrid &) = delete;

  int ColCount() const { return static_cast<int>(FColumns.size()); }
  int RowCount() const { return FRowCount; }
  void SetColCount(int count);
  void SetRowCount(int count); // new cells are empty, cells past the end are dropped
  int FixedCols() const { return FFixedCols; }
  int FixedRows() const { return FFixedRows; }
  void SetFixedCols(int count);
  void SetFixedRows(int count);

  // Out-of-range reads give an empty text; out-of-range writes are ignored.
  const std::string &Cell(int col, int row) const;
  void SetCell(int col, int row, const std::string &text);
  bool InRange(int col, int row) const;

  // Row r's texts of the given columns, and writing them back.
  std::vector<std::string> RowTexts(int row, int firstCol, int lastCol) const;
  void SetRowTexts(int row, int firstCol, const std::vector<std::string> &texts);

  TGridColumn &Column(int col) { return FColumns.at(static_cast<size_t>(col)); }
  const TGridColumn &Column(int col) const { return FColumns.at(static_cast<size_t>(col)); }
  // Changing a column through Column() does not notify; call this afterwards.
  void ColumnsChanged();

  // Current cell and selection (inclusive rectangle of cells).
  int Row() const { return FRow; }
  int Col() const { return FCol; }
  void SetRow(int row); // also collapses the selection onto the new current cell
  void SetCol(int col);
  const TGridRect &Selection() const { return FSelection; }
  void SetSelection(const TGridRect &selection);

  bool Editable = true;

  // Several changes in a row as one notification: views repaint once at the end.
  void BeginUpdate();
  void EndUpdate();

  void AddObserver(TGridObserver *observer);
  void RemoveObserver(TGridObserver *observer);

private:
  void NotifyCells(int left, int top, int right, int bottom);
  void NotifyShape();
  void NotifyCurrent();

  int FRowCount = 0;
  int FFixedCols = 1;
  int FFixedRows = 1;
  std::vector<TGridColumn> FColumns;
  std::vector<std::vector<std::string>> FCells; // [col][row]
  int FRow = 1, FCol = 1;
  TGridRect FSelection{1, 1, 1, 1};
  std::vector<TGridObserver *> FObservers;
  int FUpdateDepth = 0;
  bool FPendingCells = false, FPendingShape = false;
};

// Shapes a list that the user reads but never types into (the cut list, the price list):
// one fixed header row holding the column titles, one fixed numbering column, the given
// titles and widths, rowCount rows in all, every column read-only.
void SetUpReadOnlyGrid(TStringGrid &grid,
                       std::initializer_list<std::pair<const char *, int>> titlesAndWidths,
                       int rowCount);

/*
 * Builds the door list grid's fixed shape, and clears, blanks and inspects its lines, with the
 * grid cells as the only storage. The ticked and unticked glass texts are module-wide state:
 * SetCheckValues sets them, and HoldsSomething, BlankRow and the accessors read them. Blanking
 * leaves the unticked text in place, so an emptied line still reads as having no content.
 */
#include "doorlist/UDoorListGrid.h"

#include "platform/UNumbers.h"

namespace {

// These are the start values; SetCheckValues replaces both at once.
std::string GCheckedValue = "Glass";
std::string GUncheckedValue = " ";

struct TDoorListColumnShape {
  const char *Title;
  const char *HeaderText; // row-0 cell: saved with the file and printed
  int Width;
  TColumnKind Kind;
};

// Indexed by column number, so the order must match the DoorList column constants; Title goes to
// the column header and HeaderText to the row-0 cell.
const TDoorListColumnShape DoorListColumns[DoorListColCount] = {
    {"", "#", 36, TColumnKind::Text},
    {"Width", "Width", 63, TColumnKind::Text},
    {"Height", "Height", 63, TColumnKind::Text},
    {"Door Type", "Door Type", 163, TColumnKind::PickList},
    {"Finish Type", "Finish", 135, TColumnKind::PickList},
    {"Glass", "Glass", 41, TColumnKind::CheckBox},
    {"Add Rails", "Add Rails", 61, TColumnKind::PickList},
    {"Add Stiles", "Add Stiles", 66, TColumnKind::PickList},
};

// With "Glass" and " ", a ticked cell becomes " ", a " " cell is left as is, and "15 3/4" becomes
// empty; the checked text is replaced in any of columns 1 to 7.
void BlankRowWith(TStringGrid &grid, int row, const std::string &checked,
                  const std::string &unchecked) {
  for (int c = DoorListFirstLineCol; c <= DoorListLastLineCol; ++c) {
    const std::string &text = grid.Cell(c, row);
    if (text == checked)
      grid.SetCell(c, row, unchecked);
    else if (text != unchecked)
      grid.SetCell(c, row, "");
  }
}

} // namespace

void SetCheckValues(const std::string &checked, const std::string &unchecked) {
  GCheckedValue = checked;
  GUncheckedValue = unchecked;
}

const std::string &CheckedValue() { return GCheckedValue; }
const std::string &UncheckedValue() { return GUncheckedValue; }

void BuildDoorGrid(TStringGrid &grid) {
  grid.BeginUpdate();
  grid.SetColCount(DoorListColCount);
  grid.SetFixedCols(1);
  grid.SetFixedRows(1);
  // One header row plus DoorListLength lines, so row r holds line r.
  grid.SetRowCount(DoorListLength + 1);
  for (int c = 0; c < DoorListColCount; ++c) {
    const TDoorListColumnShape &shape = DoorListColumns[c];
    TGridColumn &column = grid.Column(c);
    column.Title = shape.Title;
    column.Width = shape.Width;
    column.Kind = shape.Kind;
    if (shape.Kind == TColumnKind::CheckBox) {
      column.CheckedValue = "Glass";
      column.UncheckedValue = " ";
    }
    grid.SetCell(c, 0, shape.HeaderText);
  }
  grid.ColumnsChanged();
  for (int r = grid.FixedRows(); r < grid.RowCount(); ++r)
    grid.SetCell(DoorListNumberCol, r, IntToStr(r));
  for (int r = 1; r < grid.RowCount(); ++r)
    grid.SetCell(DoorListGlassCol, r, " ");
  grid.EndUpdate();
}

void ClearGridCells(TStringGrid &grid, bool wholeRows) {
  // With one fixed row and column, false empties from (1,1) and true from (0,1), which erases the
  // line numbers too.
  const int firstRow = wholeRows ? 1 : grid.FixedRows();
  const int firstCol = wholeRows ? 0 : grid.FixedCols();
  grid.BeginUpdate();
  for (int c = firstCol; c < grid.ColCount(); ++c)
    for (int r = firstRow; r < grid.RowCount(); ++r)
      grid.SetCell(c, r, "");
  grid.EndUpdate();
}

// With the default texts, an unticked Glass box alone gives a line no content.
bool HoldsSomething(const std::string &text) { return !text.empty() && text != GUncheckedValue; }

bool LineHasContent(const TStringGrid &grid, int row) {
  for (int c = DoorListFirstLineCol; c <= DoorListLastLineCol; ++c)
    if (HoldsSomething(grid.Cell(c, row)))
      return true;
  return false;
}

void BlankRow(TStringGrid &grid, int row) {
  grid.BeginUpdate();
  BlankRowWith(grid, row, GCheckedValue, GUncheckedValue);
  grid.EndUpdate();
}

void ClearDoorList(TStringGrid &doorGrid) {
  doorGrid.BeginUpdate();
  for (int r = 1; r < doorGrid.RowCount(); ++r)
    BlankRowWith(doorGrid, r, "Glass", " ");
  doorGrid.EndUpdate();
}

void ClearDoorList(TStringGrid &doorGrid, TStringGrid &cutGrid) {
  ClearDoorList(doorGrid);
  ClearGridCells(cutGrid, false);
}

#pragma once

#include "platform/UStringGrid.h"

#include <string>

// The door list: one door per line, a fixed number of lines, shown and stored in a
// string grid whose cells are the only storage of the list.

// Lines of the door list; the cut list and the price list offer the same number.
inline constexpr int DoorListLength = 200;

// Columns of the door list grid. Column 0 is the fixed column of line numbers.
inline constexpr int DoorListNumberCol = 0;
inline constexpr int DoorListWidthCol = 1;
inline constexpr int DoorListHeightCol = 2;
inline constexpr int DoorListDoorTypeCol = 3;
inline constexpr int DoorListFinishCol = 4;
inline constexpr int DoorListGlassCol = 5;
inline constexpr int DoorListAddRailsCol = 6;
inline constexpr int DoorListAddStilesCol = 7;
inline constexpr int DoorListColCount = 8;
// A line is the cells of these columns.
inline constexpr int DoorListFirstLineCol = 1;
inline constexpr int DoorListLastLineCol = 7;

// Cell texts of a ticked and an unticked "Glass" box, as the line operations see them.
// They start as "Glass" and " "; the main window sets them once at start-up.
void SetCheckValues(const std::string &checked, const std::string &unchecked);
const std::string &CheckedValue();
const std::string &UncheckedValue();

// Gives the grid the door list's shape: 8 columns with their titles, widths and cell
// editors, DoorListLength + 1 rows, the row-0 texts, the line numbers "1" to "200" and
// " " in every "Glass" cell. The pick lists are left empty: the caller fills them from
// the door styles and the finish list once the grid is built.
void BuildDoorGrid(TStringGrid &grid);

// Empties a grid. wholeRows false: every cell right of the fixed columns and below the
// fixed rows. wholeRows true: every cell of rows 1 and below, column 0 included.
void ClearGridCells(TStringGrid &grid, bool wholeRows);

// A cell holds something when its text is neither empty nor UncheckedValue.
bool HoldsSomething(const std::string &text);
// A line has content when one of its cells (columns 1 to 7) holds something.
bool LineHasContent(const TStringGrid &grid, int row);

// Blanks columns 1 to 7 of a row: a ticked box becomes unticked, an unticked one
// stays, any other text becomes empty.
void BlankRow(TStringGrid &grid, int row);

// Starts an empty door list: blanks every line of the door list (with "Glass" and " "
// as the box texts) and empties the cut list's cells. Row 0 and column 0 stay.
void ClearDoorList(TStringGrid &doorGrid);
void ClearDoorList(TStringGrid &doorGrid, TStringGrid &cutGrid);

#pragma once

#include "platform/UStringGrid.h"

#include <array>
#include <string>

class TDialogs;

// CSV files of the three lists, as a spreadsheet program opens them: the header from
// the column titles, then every row of the grid, fields joined by ",", CR LF after
// every line, the cells' text as UTF-8 without byte-order mark.

// Suggested file names of the single exports.
inline constexpr const char *DoorListExportName = "Door List";
inline constexpr const char *CutListExportName = "Cut List";
inline constexpr const char *PriceListExportName = "Price List";

// One field: written between double quotes (inner quotes doubled) when it holds a
// character of code 32 or less, a double quote or a comma; otherwise unchanged.
std::string CsvField(const std::string &text);

// The whole file text of a grid: line 1 is the text in row 0 of the fixed column
// followed by the column titles (not the row-0 cells: the door list's fifth field is
// "Finish Type"), then one line per row from row 1 to the last, empty rows included.
std::string GridToCsv(const TStringGrid &grid);

// Writes GridToCsv(grid) to fileName atomically, replacing an existing file.
// Throws EFileError naming the file when it cannot be written.
void WriteGridCsv(const TStringGrid &grid, const std::string &fileName);

// The three file names of "Export All Lists": " Door List", " Cut List" and
// " Price List" inserted before the fourth-last character of base, so
// "/jobs/Smith.csv" gives "/jobs/Smith Door List.csv" and so on.
std::array<std::string, 3> ExportAllListsFileNames(const std::string &base);

// The export of one list, after the caller has rebuilt the lists (CalculateDoorCutList,
// then TotalPriceList): asks for the file with AskSaveFileName(".csv", startFolder,
// suggestedName) and writes the grid there. Returns the file written, or an empty text
// when the user cancelled or declined to overwrite. Throws EFileError on a failed write.
std::string ExportGridFlow(const TStringGrid &grid, const std::string &startFolder,
                           const std::string &suggestedName, TDialogs &dialogs);

// "Export All Lists", after the caller has rebuilt the lists: asks for one name in a
// save dialog (filter ".csv|*.csv", default extension ".csv", no file name, no first
// folder) and writes the door list, the cut list and the price list, in this order,
// under the names of ExportAllListsFileNames, replacing existing files without asking.
// Returns false when the dialog was cancelled. Throws EFileError on a failed write;
// the lists after the failing one are then not written.
bool ExportAllListsFlow(const TStringGrid &doorListGrid, const TStringGrid &cutListGrid,
                        const TStringGrid &priceListGrid, TDialogs &dialogs);

// Writes the three lists under the names of ExportAllListsFileNames(base), in order.
void WriteAllListsCsv(const TStringGrid &doorListGrid, const TStringGrid &cutListGrid,
                      const TStringGrid &priceListGrid, const std::string &base);

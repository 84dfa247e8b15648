#pragma once

#include "platform/UStringGrid.h"

#include <string>
#include <vector>

// The finish list file "Finish List.txt": one "name|=|price" line per finish, in the
// user's order. Names match exactly; the first of two lines with one name wins.
// The finish grid shows line j in row j + 1: the name in column 0, the price in column 1.

// Writes the three default finishes, replacing what the file held.
void MakeDefaultFinishListFile(const std::string &finishListFileName);
// Writes the three default finishes when there is no finish list file yet, so the
// door list offers them from the first start; an existing file, even an empty one, is
// left as it is.
void CreateDefaultFinishListFile(const std::string &finishListFileName);
// The price text of the named finish; empty when no line has that name. Creates the
// default file first when there is none.
std::string GetFinishCost(const std::string &finishListFileName, const std::string &finishName);
// The finish names in file order; empty when the file does not exist (not created here).
std::vector<std::string> FinishNames(const std::string &finishListFileName);

// Fills the finish grid from the file, creating the default file first when there is
// none. Rows after the last line are not touched (the caller empties them first); a
// file longer than the grid makes the grid grow, so no finish is lost on the next save.
void LoadFinishList(const std::string &finishListFileName, TStringGrid &finishListGrid);
// Writes every row of the grid whose name and price are both filled, as typed, in row
// order; other rows are left out. Throws EFileError naming the file when it cannot be
// written, and the old file is then left as it was.
void SaveFinishList(const TStringGrid &finishListGrid, const std::string &finishListFileName);

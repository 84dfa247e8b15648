#pragma once

#include "door/UDoorCalc.h"
#include "platform/UStringGrid.h"
#include "shop/UShopParts.h"
#include "shop/UStock.h"

#include <optional>
#include <string>
#include <vector>

// The material take-off: what the combined part list needs of each stock, and the least
// that has to be bought for it.

// Boards of one stock length for one frame width, at best: the total length with kerf
// over the board's usable length, rounded up. No count when the board, once trimmed, is
// shorter than the longest part of that width, so it cannot be used for it.
struct TBoardNeed {
  double BoardLength;
  std::optional<int> Boards;
};

// The frame parts of one width.
struct TFrameStock {
  double Width;
  int Pieces;            // the sum of their counts
  double Length;         // count x length, summed
  double LengthWithKerf; // count x (length + kerf), summed: one cut per piece
  double LongestPart;
  std::vector<TBoardNeed> Boards; // in the stock file's order of board lengths
};

struct TTakeOff {
  std::vector<TFrameStock> Frames; // widths descending
  int Panels = 0;
  double PanelArea = 0;
  // Sheets at best: the total panel area over the sheet's usable area, rounded up. No
  // count when a panel does not fit the trimmed sheet (along its grain when the sheet
  // has one).
  std::optional<int> Sheets = 0;
  int GlassPanes = 0;
  double GlassArea = 0;
  int DoorsLeftOut = 0;
};

TTakeOff MakeTakeOff(const std::vector<TShopPart> &parts, const TStock &stock, int doorsLeftOut);

// Columns of the take-off's grid: no numbering column.
inline constexpr int TakeOffColCount = 7;

// Gives the grid the take-off's shape: columns "Material", "Size", "Pieces", "Length",
// "Length with Kerf", "Area", "Buy at Least", the titles also as row-0 texts, one title
// row, no fixed column, read-only.
void BuildTakeOffGrid(TStringGrid &grid);
// One line per frame width ("Frame", the width, pieces, lengths, and boards such as
// "5 of 96 or 4 of 120"), then "Panels" (count, area, sheets "3 of 48 x 96") and "Glass"
// (panes, area), then "Doors left out" with their number when doors failed. Sizes and
// lengths as the part list writes them; areas as the price list's "Size²" (not written
// without units).
void FillTakeOff(TStringGrid &grid, const TTakeOff &takeOff, const TStock &stock,
                 std::optional<Units> units);

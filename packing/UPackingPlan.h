#pragma once

#include <string>
#include <vector>

// The geometry of a cutting plan: what the planners lay out and the validator measures.
// Parts are numbered by the caller (an index into its own list of parts); sizes are in
// the caller's units, whichever they are, and every position is measured from the stock's
// own edge, so the trims are part of it.
//
// Material and Leftover (and a board's rip fields) are labels the caller attaches to a
// board or sheet for its lists and drawings: the packing library never reads them.

// The one tolerance of the plans, in the caller's units: the planner lets a part overrun
// its room by no more than this, the validator accepts no more, and a size of this or
// less is too small to cut.
constexpr double CutPlanTolerance = 1e-6;

// One part cut from a board. Position: from the board's start to the near end of the
// part; the first part of a board starts at the end trim.
struct TBoardCut {
  int Part; // index into the caller's parts
  double Position;
  double Length;
};

// One board bought and cut: its width is the frame width of every part on it.
struct TBoardPlan {
  double Width;
  double Length;
  std::vector<TBoardCut> Cuts; // by Position ascending
  std::string Material = {};   // of every part on it; empty: the default stock
  // A strip ripped from a wider board: the boards' number among the plan's ripped boards
  // (strips of one board share it), the board's width, and the strip's offset across it.
  // RipBoard -1: a board bought at the frame width.
  int RipBoard = -1;
  double StockWidth = 0;
  double StripOffset = 0;
  // Taken from the rack: the leftover's name; its length is the leftover's. Empty: bought.
  std::string Leftover = {};
};

// An axis-parallel rectangle on a sheet: X across the sheet's width, Y along its length.
struct TSheetRect {
  double X;
  double Y;
  double Width;  // extent along X
  double Length; // extent along Y
};

// One part cut from a sheet, as placed. Turned: the part's Length runs across the sheet
// (along X) instead of along it; only possible when the stock has no grain.
struct TSheetCut {
  int Part; // index into the caller's parts
  TSheetRect Place;
  bool Turned = false;
};

// One saw cut, edge to edge of the piece it divides, in the order they are made: a line
// at X = Position (Across == false: the cut runs along the sheet's length) or at
// Y = Position (Across == true), from Start to End along the other axis. Its kerf lies
// on the far side of the line, from Position to Position + kerf.
struct TSawCut {
  bool Across;
  double Position;
  double Start;
  double End;
};

struct TSheetPlan {
  double Width;
  double Length;
  std::vector<TSheetCut> Cuts;
  std::vector<TSawCut> SawCuts;    // the guillotine cuts in cutting order
  std::vector<TSheetRect> Offcuts; // usable pieces left over, largest first
  std::string Material = {};       // of every part on it; empty: the default stock
  // Taken from the rack: the leftover's name; its size is the leftover's. Empty: bought.
  std::string Leftover = {};
};

// What to buy of one stock.
struct TStockNeed {
  bool Sheet; // false: boards of Width x Length
  double Width;
  double Length;
  int Count;
  double WastePercent; // of the stock's whole area (boards: length), not used by parts
  std::string Material = {};
};

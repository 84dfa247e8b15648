#pragma once

#include "packing/UPackingPlan.h"

#include <span>
#include <string>
#include <utility>
#include <vector>

// The validator of a plan's geometry: it trusts nothing of the plan and measures
// everything again, on plain sizes and counts. The caller names its parts and says which
// stock each part and each board or sheet is of; the messages are the shop's ("Board 2:
// Stile 2.25 x 30 runs into the end trim").

// The stock the plan is cut from.
struct TCheckStock {
  double Kerf = 0;
  std::vector<double> BoardLengths; // as on sale
  double BoardEndTrim = 0;
  // The sheet sizes on sale (width, length), each cut with the same trims; none: no sheet
  // may be cut.
  std::vector<std::pair<double, double>> SheetSizes;
  double SheetEdgeTrim = 0;
  bool SheetGrainAlongLength = true; // no panel may turn
  bool SheetStrips = false;          // at most three stages of cuts: rip, crosscut, trim
};

enum class TCheckPartKind {
  Frame, // cut from boards of its width
  Panel, // cut from sheets
  Other, // cut from neither
};

struct TCheckPart {
  TCheckPartKind Kind;
  double Width;
  double Length;
  int Count;        // how often the plan must place it or leave it out
  std::string Name; // in the messages
  // Which stock it must be cut from: only from a board or sheet of the same (the caller's
  // materials, say).
  int Stock = 0;
};

// Some of a part's count the plan leaves out.
struct TLeftOut {
  int Part;
  int Count;
};

// The plan as laid out. The boards' and sheets' Material and Leftover are not read: their
// stock is in BoardStock and SheetStock.
struct TCheckPlan {
  std::span<const TBoardPlan> Boards;
  std::span<const TSheetPlan> Sheets;
  std::span<const TStockNeed> Needs;
  std::vector<int> BoardStock = {}; // per board, as TCheckPart::Stock; empty: all 0
  std::vector<int> SheetStock = {}; // per sheet, the same
  std::vector<TLeftOut> LeftOut = {};
};

// Every part placed exactly as often as its count (less what is left out), each placement
// inside the trimmed stock, nothing closer to another part than a kerf, grain kept, a
// board's parts of its width, and every sheet's parts separable by its saw cuts in order,
// each cut edge to edge, and with SheetStrips no more than three stages of them (the
// trimmed sheet counting as ripped); the stock to buy as the boards and sheets of the plan.
// One message per fault found; none for a sound plan.
std::vector<std::string> CheckPlan(const std::vector<TCheckPart> &parts, const TCheckPlan &plan,
                                   const TCheckStock &stock);

/*
 * Checks a finished cutting plan against its parts and stock, and collects every fault as a line
 * of text; an empty list means no fault was found. Boards and sheets are checked one by one, and
 * each time a part appears on one, its tally in placed goes up. Sheets are also replayed cut by
 * cut to test that they can be cut with a guillotine saw. The stock to buy is compared with the
 * boards and sheets. Finally the left-out counts are added to placed, and each part's total must
 * equal the count asked for.
 */
#include "packing/UPlanCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <tuple>

// The validator: it trusts nothing of the plan and measures everything again.

namespace {

constexpr double Eps = CutPlanTolerance;

// %g prints at most six significant digits, which is enough for messages.
std::string Num(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

bool Same(double a, double b) { return std::fabs(a - b) <= Eps; }

bool ValidPart(const std::vector<TCheckPart> &parts, int part) {
  return part >= 0 && static_cast<size_t>(part) < parts.size();
}

// Plans with a shorter stock list count the missing entries as stock 0.
int StockOf(const std::vector<int> &stocks, size_t index) {
  return index < stocks.size() ? stocks[index] : 0;
}

void CheckBoards(const std::vector<TCheckPart> &parts, const TCheckPlan &plan,
                 const TCheckStock &stock, std::vector<int> &placed,
                 std::vector<std::string> &faults) {
  for (size_t b = 0; b < plan.Boards.size(); ++b) {
    const TBoardPlan &board = plan.Boards[b];
    const std::string name = "Board " + std::to_string(b + 1);
    if (std::none_of(stock.BoardLengths.begin(), stock.BoardLengths.end(),
                     [&](double length) { return Same(length, board.Length); }))
      faults.push_back(name + ": length " + Num(board.Length) + " is not a stock length");
    // For example, with trim 0.5 and kerf 0.125, a first part at 0.5 that is 24 long ends at 24.5,
    // so the next part must start at 24.625 or later.
    double end = 0; // the far end of the previous part
    for (size_t c = 0; c < board.Cuts.size(); ++c) {
      const TBoardCut &cut = board.Cuts[c];
      if (!ValidPart(parts, cut.Part)) {
        faults.push_back(name + ": no part " + std::to_string(cut.Part));
        continue;
      }
      ++placed[cut.Part];
      const TCheckPart &part = parts[cut.Part];
      const std::string what = name + ": " + part.Name;
      if (part.Kind != TCheckPartKind::Frame)
        faults.push_back(what + " is not cut from boards");
      if (!Same(part.Width, board.Width))
        faults.push_back(what + " is not of the board's width " + Num(board.Width));
      if (part.Stock != StockOf(plan.BoardStock, b))
        faults.push_back(what + " is of another material than the board");
      if (!Same(part.Length, cut.Length))
        faults.push_back(what + " is cut " + Num(cut.Length) + " long");
      // Each part is measured only against the part before it, which relies on Cuts being sorted
      // by Position.
      if (c == 0 && cut.Position < stock.BoardEndTrim - Eps)
        faults.push_back(what + " starts in the end trim");
      if (c > 0 && cut.Position < end + stock.Kerf - Eps)
        faults.push_back(what + " is closer than a kerf to the part before it");
      // An invalid part is skipped above without moving end, so the next part is measured from the
      // last valid one.
      end = cut.Position + cut.Length;
      if (end > board.Length - stock.BoardEndTrim + Eps)
        faults.push_back(what + " runs into the end trim");
    }
  }
}

bool Inside(const TSheetRect &inner, const TSheetRect &outer) {
  return inner.X >= outer.X - Eps && inner.Y >= outer.Y - Eps &&
         inner.X + inner.Width <= outer.X + outer.Width + Eps &&
         inner.Y + inner.Length <= outer.Y + outer.Length + Eps;
}

// Apart by at least gap along X or along Y.
bool Apart(const TSheetRect &a, const TSheetRect &b, double gap) {
  return a.X + a.Width + gap <= b.X + Eps || b.X + b.Width + gap <= a.X + Eps ||
         a.Y + a.Length + gap <= b.Y + Eps || b.Y + b.Length + gap <= a.Y + Eps;
}

bool SameRect(const TSheetRect &a, const TSheetRect &b) {
  return Same(a.X, b.X) && Same(a.Y, b.Y) && Same(a.Width, b.Width) && Same(a.Length, b.Length);
}

// Makes the saw cuts in order on the trimmed sheet: each must divide one piece from edge
// to edge. Then every part must be a piece of its own. A strip plan's cuts also keep to
// the stages of a table saw: the sheet ripped along its length, the strips crosscut, the
// pieces trimmed along, and no more. A cut's stage is its piece's, when the piece was
// made by a cut the same way; else one more. The trimmed sheet counts as ripped (by its
// edge trims): one strip of its whole width, which may be crosscut at once.
void CheckGuillotine(const TSheetPlan &sheet, const TSheetRect &usable, const TCheckStock &stock,
                     const std::string &name, std::vector<std::string> &faults) {
  // pieces are the rectangles cut so far, and madeBy runs parallel to them. The trimmed sheet
  // counts as stage 1, made along the length.
  std::vector<TSheetRect> pieces{usable};
  struct TMadeBy {
    int Stage;
    bool Across;
  };
  std::vector<TMadeBy> madeBy{{1, false}}; // one per piece
  const bool strips = stock.SheetStrips;
  for (size_t k = 0; k < sheet.SawCuts.size(); ++k) {
    const TSawCut &cut = sheet.SawCuts[k];
    // A cut divides a piece only when it lies strictly inside the piece and spans it exactly from
    // edge to edge.
    auto divides = [&](const TSheetRect &p) {
      if (cut.Across)
        return cut.Position > p.Y + Eps && cut.Position < p.Y + p.Length - Eps &&
               Same(cut.Start, p.X) && Same(cut.End, p.X + p.Width);
      return cut.Position > p.X + Eps && cut.Position < p.X + p.Width - Eps &&
             Same(cut.Start, p.Y) && Same(cut.End, p.Y + p.Length);
    };
    // The band is the kerf the saw removes, on the far side of the line.
    TSheetRect band = cut.Across
                          ? TSheetRect{cut.Start, cut.Position, cut.End - cut.Start, stock.Kerf}
                          : TSheetRect{cut.Position, cut.Start, stock.Kerf, cut.End - cut.Start};
    for (const TSheetCut &part : sheet.Cuts)
      if (!Apart(band, part.Place, -Eps * 10)) {
        faults.push_back(name + ": saw cut " + std::to_string(k + 1) + " at " + Num(cut.Position) +
                         " runs through the part at " + Num(part.Place.X) + ", " +
                         Num(part.Place.Y));
        break;
      }
    // Pieces never overlap, so the first piece the cut divides is the only one it can divide.
    const auto piece = std::find_if(pieces.begin(), pieces.end(), divides);
    if (piece == pieces.end()) {
      faults.push_back(name + ": saw cut " + std::to_string(k + 1) + " at " + Num(cut.Position) +
                       " does not run from edge to edge of a piece");
      continue;
    }
    const size_t at = static_cast<size_t>(piece - pieces.begin());
    const TMadeBy was = madeBy[at];
    // A cut in the same direction as the one that made its piece stays in that stage, and a turn
    // adds one. From the sheet, a cut along is stage 1 (rip) and a cut across is stage 2
    // (crosscut). A cut along a crosscut piece is stage 3 (trim), and another turn would be stage
    // 4.
    const int stage = was.Across == cut.Across ? was.Stage : was.Stage + 1;
    if (strips && stage > 3)
      faults.push_back(name + ": saw cut " + std::to_string(k + 1) + " at " + Num(cut.Position) +
                       " is a fourth stage of cuts, beyond rip, crosscut and trim");
    madeBy[at] = {stage, cut.Across};
    TSheetRect nearPiece = *piece;
    TSheetRect farPiece = *piece;
    if (cut.Across) {
      nearPiece.Length = cut.Position - piece->Y;
      farPiece.Y = cut.Position + stock.Kerf;
      farPiece.Length = piece->Y + piece->Length - farPiece.Y;
    } else {
      nearPiece.Width = cut.Position - piece->X;
      farPiece.X = cut.Position + stock.Kerf;
      farPiece.Width = piece->X + piece->Width - farPiece.X;
    }
    pieces[at] = nearPiece;
    // When the kerf reaches the piece's far edge, no far piece is left. The near piece keeps the
    // slot and both share the new stage.
    if (farPiece.Width > Eps && farPiece.Length > Eps) {
      pieces.push_back(farPiece);
      madeBy.push_back({stage, cut.Across});
    }
  }
  // Each part must be exactly one remaining piece. A piece that is larger than its part, even by
  // waste, means the part was never cut free.
  for (const TSheetCut &cut : sheet.Cuts)
    if (std::none_of(pieces.begin(), pieces.end(),
                     [&](const TSheetRect &p) { return SameRect(p, cut.Place); }))
      faults.push_back(name + ": the saw cuts do not cut the part at " + Num(cut.Place.X) + ", " +
                       Num(cut.Place.Y) + " free");
}

void CheckSheets(const std::vector<TCheckPart> &parts, const TCheckPlan &plan,
                 const TCheckStock &stock, std::vector<int> &placed,
                 std::vector<std::string> &faults) {
  const std::vector<std::pair<double, double>> &sizes = stock.SheetSizes;
  for (size_t s = 0; s < plan.Sheets.size(); ++s) {
    const TSheetPlan &sheet = plan.Sheets[s];
    const std::string name = "Sheet " + std::to_string(s + 1);
    // A sheet of a size on sale is trimmed as its own; any other is measured as the
    // first size, so its parts are still checked.
    const auto size =
        std::find_if(sizes.begin(), sizes.end(), [&](const std::pair<double, double> &size) {
          return Same(sheet.Width, size.first) && Same(sheet.Length, size.second);
        });
    if (size == sizes.end())
      faults.push_back(name + ": " + Num(sheet.Width) + " x " + Num(sheet.Length) +
                       " is not the stock sheet");
    // Falling back to the first size relies on CheckPlan calling this only when SheetSizes is not
    // empty.
    const auto [width, length] = size == sizes.end() ? sizes.front() : *size;
    const TSheetRect usable{stock.SheetEdgeTrim, stock.SheetEdgeTrim,
                            width - 2 * stock.SheetEdgeTrim, length - 2 * stock.SheetEdgeTrim};
    for (size_t c = 0; c < sheet.Cuts.size(); ++c) {
      const TSheetCut &cut = sheet.Cuts[c];
      if (!ValidPart(parts, cut.Part)) {
        faults.push_back(name + ": no part " + std::to_string(cut.Part));
        continue;
      }
      ++placed[cut.Part];
      const TCheckPart &part = parts[cut.Part];
      const std::string what =
          name + ": " + part.Name + " at " + Num(cut.Place.X) + ", " + Num(cut.Place.Y);
      if (part.Kind != TCheckPartKind::Panel)
        faults.push_back(what + " is not cut from sheets");
      if (part.Stock != StockOf(plan.SheetStock, s))
        faults.push_back(what + " is of another material than the sheet");
      // A turned part swaps its width and length on the sheet.
      const double w = cut.Turned ? part.Length : part.Width;
      const double l = cut.Turned ? part.Width : part.Length;
      if (!Same(cut.Place.Width, w) || !Same(cut.Place.Length, l))
        faults.push_back(what + " is placed " + Num(cut.Place.Width) + " x " +
                         Num(cut.Place.Length));
      if (cut.Turned && stock.SheetGrainAlongLength)
        faults.push_back(what + " is turned across the grain");
      if (!Inside(cut.Place, usable))
        faults.push_back(what + " runs into the edge trim");
      // Each pair of parts is compared once, the later part against every earlier one.
      for (size_t d = 0; d < c; ++d)
        if (!Apart(cut.Place, sheet.Cuts[d].Place, stock.Kerf))
          faults.push_back(what + " is closer than a kerf to the part at " +
                           Num(sheet.Cuts[d].Place.X) + ", " + Num(sheet.Cuts[d].Place.Y));
    }
    // Offcuts may touch a part (gap 0) but need not keep a kerf from it.
    for (const TSheetRect &offcut : sheet.Offcuts) {
      const std::string what = name + ": the offcut at " + Num(offcut.X) + ", " + Num(offcut.Y);
      if (!Inside(offcut, usable))
        faults.push_back(what + " runs into the edge trim");
      for (const TSheetCut &cut : sheet.Cuts)
        if (!Apart(offcut, cut.Place, 0))
          faults.push_back(what + " overlaps a part");
    }
    CheckGuillotine(sheet, usable, stock, name, faults);
  }
}

void CheckNeeds(const TCheckPlan &plan, std::vector<std::string> &faults) {
  // Keys compare widths and lengths exactly and ignore Material. A need with a count of 0 adds a
  // key that the plan lacks, so it mismatches.
  std::map<std::tuple<bool, double, double>, int> counted;
  for (const TBoardPlan &board : plan.Boards)
    ++counted[{false, board.Width, board.Length}];
  for (const TSheetPlan &sheet : plan.Sheets)
    ++counted[{true, sheet.Width, sheet.Length}];
  std::map<std::tuple<bool, double, double>, int> listed;
  for (const TStockNeed &need : plan.Needs)
    listed[{need.Sheet, need.Width, need.Length}] += need.Count;
  if (counted != listed)
    faults.push_back("The stock to buy does not match the boards and sheets of the plan");
}

} // namespace

std::vector<std::string> CheckPlan(const std::vector<TCheckPart> &parts, const TCheckPlan &plan,
                                   const TCheckStock &stock) {
  std::vector<std::string> faults;
  std::vector<int> placed(parts.size(), 0);
  CheckBoards(parts, plan, stock, placed, faults);
  // Sheets with no stock sheet to measure are not checked, so their parts stay uncounted and also
  // show as under-planned below.
  if (stock.SheetSizes.empty())
    for (size_t s = 0; s < plan.Sheets.size(); ++s)
      faults.push_back("Sheet " + std::to_string(s + 1) + ": there is no stock sheet");
  else
    CheckSheets(parts, plan, stock, placed, faults);
  CheckNeeds(plan, faults);
  // Left-out parts count as planned, so every copy is either cut or left out.
  for (const TLeftOut &left : plan.LeftOut) {
    if (!ValidPart(parts, left.Part)) {
      faults.push_back("No part " + std::to_string(left.Part) + " to leave out");
      continue;
    }
    placed[left.Part] += left.Count;
  }
  // Any difference is a fault, whether the plan has too few copies or too many.
  for (size_t i = 0; i < parts.size(); ++i)
    if (placed[i] != parts[i].Count)
      faults.push_back(parts[i].Name + ": " + std::to_string(placed[i]) + " planned of " +
                       std::to_string(parts[i].Count));
  return faults;
}

/*
 * Plans frame parts on wide boards in two steps: MakeCutPlan crosscuts each frame width into
 * strips on the board lengths, then the strips are packed side by side onto wide boards. Frame
 * parts wider than the rip-trimmed board are zeroed before planning and added to Unplaced
 * afterwards. Strips are grouped by length and placed first-fit by decreasing width, which sets
 * each strip's offset, board number and stock width. One need with its waste percent is recorded
 * per length, and ValidateRipping rechecks any such plan.
 */
#include "cutplan/URipPlanner.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace {

constexpr double Eps = 1e-7;

std::string Num(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

} // namespace

TCutPlan MakeRipPlan(const std::vector<TShopPart> &parts, const TStock &stock,
                     const TMaterial &material, double workShare, const TPlanControl &control) {
  const double usable = material.BoardWidth - 2 * material.RipTrim;
  // Parts too wide for the board are planned by nobody: MakeCutPlan sees them with no
  // count and they are listed as left out afterwards.
  std::vector<TShopPart> fitting = parts;
  std::vector<int> tooWide;
  for (size_t i = 0; i < fitting.size(); ++i)
    if (IsFramePart(fitting[i].Kind) && fitting[i].Count > 0 && fitting[i].Width > usable + Eps) {
      tooWide.push_back(static_cast<int>(i));
      fitting[i].Count = 0;
    }
  TCutPlan strips = MakeCutPlan(fitting, stock, control, workShare);
  // A stopped plan is returned as MakeCutPlan made it, its strips not put on boards.
  if (strips.Stopped)
    return strips;
  TCutPlan plan;
  plan.Parts = parts;
  plan.Sheets = std::move(strips.Sheets);
  plan.Unplaced = std::move(strips.Unplaced);
  plan.Refusals = std::move(strips.Refusals);
  for (const int part : tooWide)
    plan.Unplaced.push_back({part, parts[part].Count});
  std::stable_sort(plan.Unplaced.begin(), plan.Unplaced.end(),
                   [](const TUnplacedPart &a, const TUnplacedPart &b) { return a.Part < b.Part; });

  // Strips of one length on boards of that length, widest strip first.
  std::map<double, std::vector<TBoardPlan>> byLength;
  for (TBoardPlan &strip : strips.Boards)
    byLength[strip.Length].push_back(std::move(strip));
  int boardNumber = 0;
  // The map orders lengths ascending, so board numbers rise with length.
  for (auto &[length, list] : byLength) {
    std::stable_sort(list.begin(), list.end(),
                     [](const TBoardPlan &a, const TBoardPlan &b) { return a.Width > b.Width; });
    struct TBoard {
      double Used = 0; // strips and the kerfs between them
      std::vector<TBoardPlan> Strips;
    };
    std::vector<TBoard> boards;
    for (TBoardPlan &strip : list) {
      auto fits = [&](const TBoard &board) {
        // E.g. usable 5.5, kerf 0.125, widths 3, 2, 2: 3 opens board 1, 2 fits at offset 3.375
        // (used 5.125), the last 2 would need 7.25 and opens board 2.
        return board.Used + stock.Kerf + strip.Width <= usable + Eps;
      };
      auto board = std::find_if(boards.begin(), boards.end(), fits);
      if (board == boards.end()) {
        boards.emplace_back();
        board = boards.end() - 1;
        // Starting at -kerf lets the first strip sit right at the rip trim with no kerf before it.
        board->Used = -stock.Kerf;
      }
      strip.StripOffset = material.RipTrim + board->Used + stock.Kerf;
      board->Used += stock.Kerf + strip.Width;
      board->Strips.push_back(std::move(strip));
    }
    double used = 0;
    for (TBoard &board : boards) {
      for (TBoardPlan &strip : board.Strips) {
        strip.RipBoard = boardNumber;
        strip.StockWidth = material.BoardWidth;
        for (const TBoardCut &cut : strip.Cuts)
          used += cut.Length * strip.Width;
        plan.Boards.push_back(std::move(strip));
      }
      ++boardNumber;
    }
    // E.g. two 6 x 96 boards using 1036.8 of 1152 give 10 percent waste.
    const double total = static_cast<double>(boards.size()) * material.BoardWidth * length;
    plan.Needs.push_back({false, material.BoardWidth, length, static_cast<int>(boards.size()),
                          total > 0 ? 100 * (total - used) / total : 0});
  }
  for (const TStockNeed &need : strips.Needs)
    if (need.Sheet)
      plan.Needs.push_back(need);
  return plan;
}

std::vector<std::string> ValidateRipping(const TCutPlan &plan, const TMaterial &material,
                                         double kerf) {
  std::vector<std::string> faults;
  std::map<int, std::vector<const TBoardPlan *>> boards;
  for (const TBoardPlan &strip : plan.Boards) {
    if (strip.RipBoard < 0)
      faults.push_back("A board of " + Num(strip.Width) + " is not ripped from " +
                       Num(material.BoardWidth));
    else
      boards[strip.RipBoard].push_back(&strip);
  }
  std::map<double, int> bought;
  for (const auto &[number, strips] : boards) {
    const std::string name = "Ripped board " + std::to_string(number + 1);
    // A board counts once, under its first strip's length, which the others must share.
    ++bought[strips.front()->Length];
    std::vector<const TBoardPlan *> across = strips;
    std::sort(across.begin(), across.end(), [](const TBoardPlan *a, const TBoardPlan *b) {
      return a->StripOffset < b->StripOffset;
    });
    double end = -1; // the far edge of the strip before
    for (const TBoardPlan *strip : across) {
      const std::string what = name + ": the strip at " + Num(strip->StripOffset);
      if (strip->Length != strips.front()->Length)
        faults.push_back(what + " is not of the board's length");
      if (strip->StockWidth != material.BoardWidth)
        faults.push_back(what + " is not on a board of " + Num(material.BoardWidth));
      if (strip->StripOffset < material.RipTrim - Eps)
        faults.push_back(what + " starts in the rip trim");
      if (strip->StripOffset + strip->Width > material.BoardWidth - material.RipTrim + Eps)
        faults.push_back(what + " runs into the rip trim");
      // Only neighbours in offset order are compared, so overlaps are caught here too.
      if (end >= 0 && strip->StripOffset < end + kerf - Eps)
        faults.push_back(what + " is closer than a kerf to the strip before it");
      end = strip->StripOffset + strip->Width;
    }
  }
  std::map<double, int> listed;
  for (const TStockNeed &need : plan.Needs)
    if (!need.Sheet) {
      listed[need.Length] += need.Count;
      if (need.Width != material.BoardWidth)
        faults.push_back("The boards to buy are not " + Num(material.BoardWidth) + " wide");
    }
  // Exact double keys: bought and listed boards must agree length by length.
  if (bought != listed)
    faults.push_back("The boards to buy do not match the ripped boards of the plan");
  return faults;
}

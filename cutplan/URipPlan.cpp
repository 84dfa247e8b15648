/*
 * Plans a material's parts when lumber is bought as wide boards. Frame parts go to the rip planner
 * as width-and-length items, panels go to MakeCutPlan on the stock's sheets, and the two results
 * merge into one TCutPlan. MakeRipPlan screens each frame part and merges copies of one width and
 * length into a single item. It keeps a queue of owning parts per item, and after planning hands
 * each placed copy back to a part in that queue's order. Strips get running rip offsets and
 * crosscut positions, and the boards bought are tallied by length with their waste;
 * ValidateRipping rechecks such a plan.
 */
#include "cutplan/URipPlan.h"

#include "packing/URipPlanner.h"
#include "shop/UTakeOff.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>

namespace {

constexpr double Eps = CutPlanTolerance;

// %g keeps at most six significant digits, so 5.75 prints as "5.75" but 1234567 as "1.23457e+06".
std::string Num(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

} // namespace

TCutPlan MakeRipPlan(const std::vector<TShopPart> &parts, const TStock &stock,
                     const TMaterial &material, double workShare, const TPlanControl &control) {
  TCutPlan plan;
  plan.Parts = parts;
  // E.g. a 6 wide board with a 0.25 rip trim leaves 5.5 for strips.
  const double usable = material.BoardWidth - 2 * material.RipTrim;
  // The panels on the stock's sheets, the frame parts here.
  std::vector<TShopPart> panels = parts;
  // With count 0 the frame parts reach MakeCutPlan but are not planned there; any Unplaced entry
  // it makes for them is skipped further down.
  for (TShopPart &part : panels)
    if (IsFramePart(part.Kind))
      part.Count = 0;
  const bool anyPanel = std::any_of(panels.begin(), panels.end(), [](const TShopPart &part) {
    return part.Kind == TShopPartKind::Panel && part.Count > 0;
  });
  // This counts every frame copy, including ones later left out, and it alone is held against
  // MaxPlannedFrameParts.
  long long framePieces = 0;
  for (const TShopPart &part : parts)
    if (IsFramePart(part.Kind) && part.Count > 0)
      framePieces += part.Count;
  double longest = 0;
  for (const double length : stock.BoardLengths)
    longest = std::max(longest, stock.UsableBoardLength(length));
  // Only when the stock passes these limits are parts measured against the longest board and
  // usable width; otherwise every selected part is refused below.
  const bool stockSound =
      !stock.BoardLengths.empty() && stock.BoardLengths.size() <= MaxBoardLengths &&
      std::all_of(stock.BoardLengths.begin(), stock.BoardLengths.end(),
                  [](double l) { return std::isfinite(l) && l > 0 && l <= MaxStockMeasurement; }) &&
      std::isfinite(stock.Kerf) && stock.Kerf >= 0 && stock.Kerf <= MaxStockMeasurement &&
      std::isfinite(stock.BoardEndTrim) && stock.BoardEndTrim >= 0 &&
      stock.BoardEndTrim <= MaxStockMeasurement && std::isfinite(usable);
  // The frame parts to plan: by width, parts of one length one item.
  std::map<double, std::map<double, std::vector<int>>, std::greater<double>> byWidth;
  std::vector<int> selected;
  for (size_t i = 0; i < parts.size(); ++i) {
    const TShopPart &part = parts[i];
    if (!IsFramePart(part.Kind) || part.Count <= 0)
      continue;
    const int index = static_cast<int>(i);
    // Order matters: a NaN or non-positive size fails the first test and gets the default reason,
    // a positive size within the tolerance is TooSmall, and only then is the part held against the
    // stock.
    if (!(part.Width > 0 && part.Length > 0))
      plan.Unplaced.push_back({index, part.Count});
    else if (part.Width <= CutPlanTolerance || part.Length <= CutPlanTolerance)
      plan.Unplaced.push_back({index, part.Count, TUnplacedWhy::TooSmall});
    else if (stockSound &&
             (part.Length > longest + CutPlanTolerance || part.Width > usable + CutPlanTolerance))
      plan.Unplaced.push_back({index, part.Count});
    else
      selected.push_back(index);
  }
  std::string refusal;
  // A refusal plans no frame part at all and marks every selected part Refused, while the panels
  // are still planned.
  if (!selected.empty() && !stockSound)
    refusal = "The frame parts were not planned: the stock is beyond the stock file's limits.";
  else if (framePieces > MaxPlannedFrameParts)
    refusal = "The frame parts were not planned: " + std::to_string(framePieces) +
              " of them, more than the " + std::to_string(MaxPlannedFrameParts) +
              " one plan takes.";
  if (!refusal.empty()) {
    for (const int part : selected)
      plan.Unplaced.push_back({part, parts[part].Count, TUnplacedWhy::Refused});
    selected.clear();
    plan.Refusals.push_back(refusal);
  }
  for (const int part : selected)
    byWidth[parts[part].Width][parts[part].Length].push_back(part);

  TRipProblem problem;
  problem.UsableWidth = usable;
  problem.Kerf = stock.Kerf;
  problem.EndTrim = stock.BoardEndTrim;
  problem.BoardLengths = stock.BoardLengths;
  // TRipBoard::Board indexes this sorted, duplicate-free list, so sorting boards by
  // BoardLengths[Board] later orders them by real length.
  std::sort(problem.BoardLengths.begin(), problem.BoardLengths.end());
  problem.BoardLengths.erase(std::unique(problem.BoardLengths.begin(), problem.BoardLengths.end()),
                             problem.BoardLengths.end());
  // With a price per board every board costs the same; per board foot, or with no price,
  // the cost follows the length, which is the default.
  if (material.Price && material.PriceUnit == TLumberPriceUnit::Board)
    problem.BoardCosts.assign(problem.BoardLengths.size(), std::max(*material.Price, 1e-9));
  problem.WorkShare = workShare;
  // Items are numbered in byWidth order, widest first and shortest length first within a width:
  // parts A (3 x 30, 2 copies), B (3 x 30, 1) make one item of count 3 with owners {A,2},{B,1}.
  std::vector<std::vector<std::pair<int, int>>> owners; // per item: part, copies left
  for (const auto &[width, items] : byWidth) {
    problem.Widths.push_back(width);
    for (const auto &[length, list] : items) {
      long long count = 0;
      owners.emplace_back();
      for (const int part : list) {
        count += parts[part].Count;
        owners.back().push_back({part, parts[part].Count});
      }
      problem.ItemWidths.push_back(static_cast<int>(problem.Widths.size()) - 1);
      problem.ItemLengths.push_back(length);
      problem.ItemCounts.push_back(static_cast<int>(count));
    }
  }
  // With both panels and frame pieces, rip planning gets the control's first half and sheet
  // planning the second.
  const double frameShare = anyPanel && framePieces > 0 ? 0.5 : 1;
  std::vector<TRipBoard> boards;
  if (!problem.ItemLengths.empty()) {
    boards = PlanRippedBoards(problem, control.Part(0, frameShare));
    // Every board must hold its parts; a planner fault must not reach the saw.
    if (!control.Stopped() && !CheckRipPlan(problem, boards).empty()) {
      TRipProblem quick = problem;
      quick.WorkShare = 0;
      boards = PlanRippedBoards(quick, {control.Stop, {}});
    }
  }
  TCutPlan sheets;
  if (anyPanel)
    sheets = MakeCutPlan(panels, stock, control.Part(frameShare, 1), workShare);
  // A stop in either planner drops both results and returns only the parts with Stopped set.
  if (control.Stopped() || sheets.Stopped) {
    TCutPlan stopped;
    stopped.Parts = parts;
    stopped.Stopped = true;
    return stopped;
  }
  plan.Sheets = std::move(sheets.Sheets);
  for (const TUnplacedPart &unplaced : sheets.Unplaced)
    if (!IsFramePart(parts[unplaced.Part].Kind))
      plan.Unplaced.push_back(unplaced);
  for (const std::string &text : sheets.Refusals)
    plan.Refusals.push_back(text);
  // Stable, so one part's entries keep the order they were added in.
  std::stable_sort(plan.Unplaced.begin(), plan.Unplaced.end(),
                   [](const TUnplacedPart &a, const TUnplacedPart &b) { return a.Part < b.Part; });

  // Boards by length ascending, the fullest first.
  std::stable_sort(boards.begin(), boards.end(), [&](const TRipBoard &a, const TRipBoard &b) {
    // Equal lengths put the board with more strips first.
    if (problem.BoardLengths[a.Board] != problem.BoardLengths[b.Board])
      return problem.BoardLengths[a.Board] < problem.BoardLengths[b.Board];
    return a.Strips.size() > b.Strips.size();
  });
  // owner[i] is a cursor into owners[i]; it moves on only past a part whose copies are used up,
  // and never past the last entry.
  std::vector<size_t> owner(owners.size(), 0);
  int boardNumber = 0;
  for (const TRipBoard &board : boards) {
    const double length = problem.BoardLengths[board.Board];
    double offset = material.RipTrim;
    for (const TRipStrip &strip : board.Strips) {
      TBoardPlan cut{problem.Widths[strip.Width], length, {}};
      double position = stock.BoardEndTrim;
      // Crosscuts start after the end trim, a kerf apart: end trim 1, kerf 0.125, items 30 and 20
      // give positions 1 and 31.125.
      for (const int item : strip.Items) {
        auto &queue = owners[item];
        while (owner[item] + 1 < queue.size() && queue[owner[item]].second == 0)
          ++owner[item];
        --queue[owner[item]].second;
        cut.Cuts.push_back({queue[owner[item]].first, position, problem.ItemLengths[item]});
        position += problem.ItemLengths[item] + stock.Kerf;
      }
      cut.RipBoard = boardNumber;
      cut.StockWidth = material.BoardWidth;
      cut.StripOffset = offset;
      // Strips run across from the rip trim: trim 0.25, kerf 0.125, widths 3 then 2 give offsets
      // 0.25 and 3.375.
      offset += cut.Width + stock.Kerf;
      plan.Boards.push_back(std::move(cut));
    }
    ++boardNumber;
    const double area = material.BoardWidth * length;
    double used = 0;
    // A strip of n items has RipStripUse less n-1 kerfs counted as used length.
    for (const TRipStrip &strip : board.Strips)
      used += problem.Widths[strip.Width] *
              (RipStripUse(problem, strip.Items) -
               (strip.Items.size() > 1 ? (strip.Items.size() - 1) * problem.Kerf : 0));
    // Boards of one length are adjacent after the sort, so each length gets one need; WastePercent
    // holds raw waste area until the next loop.
    if (plan.Needs.empty() || plan.Needs.back().Length != length)
      plan.Needs.push_back({false, material.BoardWidth, length, 0, 0});
    ++plan.Needs.back().Count;
    plan.Needs.back().WastePercent += area - used; // the waste area for now
  }
  for (TStockNeed &need : plan.Needs) {
    const double total = need.Count * need.Width * need.Length;
    // E.g. two 6 x 96 boards with 115.2 of waste: total 1152, so 10 percent.
    need.WastePercent = total > 0 ? 100 * need.WastePercent / total : 0;
  }
  // Only the panel plan's sheet needs are kept.
  for (const TStockNeed &need : sheets.Needs)
    if (need.Sheet)
      plan.Needs.push_back(need);

  // The fewest possible: as few wide boards as the bound of the longest board (which no
  // mix of lengths beats), and the sheets at theirs.
  if (plan.Unplaced.empty() && plan.Refusals.empty()) {
    // The smallest Boards among the take-off's bounds; with none set, a plan that has boards is
    // not judged fewest.
    std::optional<long long> fewest;
    for (const TBoardNeed &need :
         RippedBoardsAtLeast(parts, stock, material.BoardWidth, material.RipTrim))
      if (need.Boards && (!fewest || *need.Boards < *fewest))
        fewest = need.Boards;
    const bool boardsFewest =
        boards.empty() || (fewest && static_cast<long long>(boards.size()) == *fewest);
    const bool sheetsFewest = !anyPanel || sheets.FewestPossible;
    plan.FewestPossible = boardsFewest && sheetsFewest;
  }
  return plan;
}

std::vector<std::string> ValidateRipping(const TCutPlan &plan, const TMaterial &material,
                                         double kerf) {
  std::vector<std::string> faults;
  std::map<int, std::vector<const TBoardPlan *>> boards;
  // Strips with a negative RipBoard are reported one by one; the rest are grouped per board.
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
    // A board counts once, under its first strip's length, which every other strip must also have.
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
      // E.g. board 6, trim 0.25: a strip at 4 of width 2 ends at 6, past 5.75.
      if (strip->StripOffset + strip->Width > material.BoardWidth - material.RipTrim + Eps)
        faults.push_back(what + " runs into the rip trim");
      // Only neighbours in offset order are compared, which also catches overlapping strips.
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
  // The maps compare with exact double keys, so lengths and counts must match exactly.
  if (bought != listed)
    faults.push_back("The boards to buy do not match the ripped boards of the plan");
  return faults;
}

/*
 * Builds a cutting plan from a part list and stock. Frame parts are grouped by width, and each
 * width is packed onto boards by the board planner. Panels are packed onto sheets by the sheet or
 * strip planner. For each kind, SelectParts runs first and moves parts that cannot or may not be
 * planned into Unplaced and Refusals before any planner sees them. Progress is split between
 * boards and sheets by their share of pieces, and a stop request discards everything but the
 * parts. Afterwards the unplaced list is sorted, stock needs and waste are tallied, and the plan
 * is compared with the take-off's bound.
 */
#include "cutplan/UCutPlan.h"

#include "packing/UBoardPlanner.h"
#include "packing/USheetPlanner.h"
#include "packing/UStripPlanner.h"
#include "platform/UText.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace {

constexpr double Tol = CutPlanTolerance;

bool SizesAboveZero(const TShopPart &part) { return part.Width > 0 && part.Length > 0; }

// Either size at or below the tolerance is too small to cut; it is tested only after
// SizesAboveZero, so zero and negative sizes are reported apart.
bool SizesTooSmall(const TShopPart &part) { return part.Width <= Tol || part.Length <= Tol; }

// Finite, positive (or zero when zeroAllowed) and no more than MaxStockMeasurement; NaN fails
// isfinite, so it is never sane.
bool Sane(double value, bool zeroAllowed) {
  return std::isfinite(value) && (zeroAllowed ? value >= 0 : value > 0) &&
         value <= MaxStockMeasurement;
}

// Stock as the stock file's reader lets it through; anything else is not planned on.
bool StockWithinLimits(const TStock &stock) {
  // No board lengths, or more than MaxBoardLengths, makes the whole stock unsound.
  if (stock.BoardLengths.empty() || stock.BoardLengths.size() > MaxBoardLengths)
    return false;
  for (const double length : stock.BoardLengths)
    if (!Sane(length, false))
      return false;
  return Sane(stock.Kerf, true) && Sane(stock.BoardEndTrim, true) &&
         Sane(stock.SheetWidth, false) && Sane(stock.SheetLength, false) &&
         Sane(stock.SheetEdgeTrim, true);
}

double LongestUsableBoard(const TStock &stock) {
  // Starting at minus infinity, an empty list gives minus infinity; SelectParts compares lengths
  // with it only for sound stock, which has at least one board.
  double longest = -std::numeric_limits<double>::infinity();
  for (const double length : stock.BoardLengths)
    longest = std::max(longest, stock.UsableBoardLength(length));
  return longest;
}

// A panel fits as given, or turned a quarter when the sheet has no grain along its length. On a
// trimmed 60 x 120 sheet, a 30 x 90 panel fits as given, while a 90 x 30 panel fits only turned.
bool PanelFitsSheet(const TShopPart &part, const TStock &stock) {
  const double w = stock.UsableSheetWidth();
  const double l = stock.UsableSheetLength();
  if (part.Width <= w + Tol && part.Length <= l + Tol)
    return true;
  return !stock.SheetGrainAlongLength && part.Length <= w + Tol && part.Width <= l + Tol;
}

std::string CountText(long long count) { return std::to_string(count); }

// Sorts the parts of one kind into those to plan and those left out; false (and every
// part of the kind left out, with a refusal) when their count passes the limit.
bool SelectParts(TCutPlan &plan, bool frames, bool stockSound, const TStock &stock,
                 std::vector<int> &selected) {
  const double longest = LongestUsableBoard(stock);
  long long total = 0;
  for (size_t i = 0; i < plan.Parts.size(); ++i) {
    const TShopPart &part = plan.Parts[i];
    const bool ofKind = frames ? IsFramePart(part.Kind) : part.Kind == TShopPartKind::Panel;
    // Parts with a count of zero or less are skipped, neither planned nor listed unplaced.
    if (!ofKind || part.Count <= 0)
      continue;
    const int index = static_cast<int>(i);
    // The checks run in order: a size not above zero, then too small, then too large for the
    // stock. The last is skipped for unsound stock, so such parts are selected and then refused as
    // a whole below.
    if (!SizesAboveZero(part))
      plan.Unplaced.push_back({index, part.Count});
    else if (SizesTooSmall(part))
      plan.Unplaced.push_back({index, part.Count, TUnplacedWhy::TooSmall});
    else if (stockSound && (frames ? part.Length > longest + Tol : !PanelFitsSheet(part, stock)))
      plan.Unplaced.push_back({index, part.Count});
    else {
      selected.push_back(index);
      total += part.Count;
    }
  }
  const char *const kind = frames ? "frame parts" : "panels";
  const long long limit = frames ? MaxPlannedFrameParts : MaxPlannedPanels;
  std::string refusal;
  // Unsound stock refuses only when some part was selected. The limit is on summed counts: 60000
  // stiles and 50000 rails make 110000, over MaxPlannedFrameParts.
  if (!selected.empty() && !stockSound)
    refusal = std::string("The ") + kind +
              " were not planned: the stock is beyond the stock file's limits.";
  else if (total > limit)
    refusal = std::string("The ") + kind + " were not planned: " + CountText(total) +
              " of them, more than the " + CountText(limit) + " one plan takes.";
  if (refusal.empty())
    return true;
  // Each selected part goes to Unplaced with its full count, marked Refused so
  // UnplacedPartMessages leaves it to the refusal line.
  for (const int part : selected)
    plan.Unplaced.push_back({part, plan.Parts[part].Count, TUnplacedWhy::Refused});
  selected.clear();
  plan.Refusals.push_back(refusal);
  return false;
}

void PlanBoardsOf(TCutPlan &plan, const TStock &stock, bool stockSound,
                  const TPlanControl &control, double workShare, bool pricedPerBoard) {
  std::vector<int> selected;
  if (!SelectParts(plan, true, stockSound, stock, selected))
    return;
  // By width, widest first; in a width, parts of one length are one item.
  std::map<double, std::map<double, std::vector<int>>, std::greater<double>> byWidth;
  // Widths are grouped on exactly equal values. Two parts both 50 wide and 700 long become one
  // item whose count is their sum.
  for (const int part : selected)
    byWidth[plan.Parts[part].Width][plan.Parts[part].Length].push_back(part);
  // Sorted with duplicates removed, so each stock length is one board kind and a pattern's Board
  // indexes this list.
  std::vector<double> lengths = stock.BoardLengths;
  std::sort(lengths.begin(), lengths.end());
  lengths.erase(std::unique(lengths.begin(), lengths.end()), lengths.end());
  long long total = 0;
  for (const int part : selected)
    total += plan.Parts[part].Count;
  double done = 0;
  for (const auto &[width, items] : byWidth) {
    // A stop is checked between widths only; MakeCutPlan then throws away whatever boards were
    // already added.
    if (control.Stopped())
      return;
    TBoardProblem problem;
    problem.BoardLengths = lengths;
    if (pricedPerBoard)
      problem.BoardCosts.assign(lengths.size(), 1.0);
    problem.Trim = stock.BoardEndTrim;
    problem.Kerf = stock.Kerf;
    problem.WorkShare = 0; // each width by its part of the pieces
    // Which parts each item's copies go to, in the part list's order.
    std::vector<std::vector<std::pair<int, int>>> owners;
    for (const auto &[length, parts] : items) {
      long long count = 0;
      owners.emplace_back();
      for (const int part : parts) {
        count += plan.Parts[part].Count;
        owners.back().push_back({part, plan.Parts[part].Count});
      }
      problem.ItemLengths.push_back(length);
      problem.ItemCounts.push_back(static_cast<int>(count)); // within MaxPlannedFrameParts
      // Each width's share follows its pieces: with workShare 1, 200 pieces in all and 50 of them
      // in this width, the width gets 0.25.
      problem.WorkShare += workShare * static_cast<double>(count) / static_cast<double>(total);
    }
    // Progress runs over this plan's own widths, whatever its share of the work.
    const double fraction = workShare > 0 ? problem.WorkShare / workShare : 0;
    std::vector<TBoardPattern> patterns =
        PlanBoards(problem, control.Part(done, done + fraction));
    done += fraction;
    // Every board must hold its parts; a planner fault must not reach the saw.
    const bool sound = std::all_of(patterns.begin(), patterns.end(), [&](const TBoardPattern &p) {
      return BoardPatternUse(problem, p.Items) <=
             problem.BoardLengths[p.Board] - 2 * problem.Trim + Tol;
    });
    if (!sound)
      patterns = PlanBoardsFirstFit(problem);
    // Shortest stock first, then the fullest board first.
    std::stable_sort(patterns.begin(), patterns.end(),
                     [&](const TBoardPattern &a, const TBoardPattern &b) {
                       const double la = problem.BoardLengths[a.Board];
                       const double lb = problem.BoardLengths[b.Board];
                       if (la != lb)
                         return la < lb;
                       // Boards whose fullness differs by no more than Tol keep the planner's
                       // order, because the sort is stable.
                       return BoardPatternUse(problem, a.Items) >
                              BoardPatternUse(problem, b.Items) + Tol;
                     });
    // For each item, a cursor into its owners queue marks the part whose copies are being handed
    // out. Each copy decrements that part's remaining count, and the cursor moves on when the
    // count reaches zero, so copies go to parts in list order. The cursor never moves past the
    // queue's last part.
    std::vector<size_t> owner(owners.size(), 0);
    for (TBoardPattern &pattern : patterns) {
      // Longest item first on each board; the sort is stable, so equal lengths keep their order.
      std::stable_sort(pattern.Items.begin(), pattern.Items.end(), [&](int a, int b) {
        return problem.ItemLengths[a] > problem.ItemLengths[b];
      });
      TBoardPlan board{width, problem.BoardLengths[pattern.Board], {}};
      // Cuts start after the end trim, and each is followed by a kerf. With trim 10, kerf 3 and
      // items 700 and 500, the cuts sit at 10 and 713.
      double position = stock.BoardEndTrim;
      for (const int item : pattern.Items) {
        auto &queue = owners[item];
        while (owner[item] + 1 < queue.size() && queue[owner[item]].second == 0)
          ++owner[item];
        --queue[owner[item]].second;
        board.Cuts.push_back({queue[owner[item]].first, position, problem.ItemLengths[item]});
        position += problem.ItemLengths[item] + stock.Kerf;
      }
      plan.Boards.push_back(std::move(board));
    }
  }
}

void PlanSheetsOf(TCutPlan &plan, const TStock &stock, bool stockSound,
                  const TPlanControl &control) {
  std::vector<int> selected;
  if (!SelectParts(plan, false, stockSound, stock, selected))
    return;
  TSheetProblem problem;
  problem.SheetWidth = stock.SheetWidth;
  problem.SheetLength = stock.SheetLength;
  problem.Trim = stock.SheetEdgeTrim;
  problem.Kerf = stock.Kerf;
  for (const int i : selected) {
    const TShopPart &part = plan.Parts[i];
    // Each copy is its own item carrying the part's index. Turning is allowed only when the sheet
    // has no grain along its length.
    for (int n = 0; n < part.Count; ++n)
      problem.Items.push_back({i, part.Width, part.Length, !stock.SheetGrainAlongLength});
  }
  // With no panels, no planner runs and Sheets stays empty.
  if (!problem.Items.empty())
    plan.Sheets = stock.SheetCuts == TSheetCuts::Strips ? PlanSheetStrips(problem, control)
                                                        : PlanSheets(problem, control);
}

void AddNeeds(TCutPlan &plan) {
  // Boards are already by width descending, then length ascending.
  for (const TBoardPlan &board : plan.Boards) {
    double used = 0;
    for (const TBoardCut &cut : board.Cuts)
      used += cut.Length;
    // A new need starts whenever width or length differs from the previous board's, so needs
    // follow the boards' grouping.
    if (plan.Needs.empty() || plan.Needs.back().Width != board.Width ||
        plan.Needs.back().Length != board.Length)
      plan.Needs.push_back({false, board.Width, board.Length, 0, 0});
    TStockNeed &need = plan.Needs.back();
    ++need.Count;
    need.WastePercent += used; // the used length for now
  }
  for (TStockNeed &need : plan.Needs) {
    const double total = need.Count * need.Length;
    // Waste is the unused share of the bought length. For example, 3 boards of 2400 holding 6000
    // of cuts give 100 x 1200 / 7200, about 16.7 percent. Only cut lengths count as used, so kerfs
    // and trims count as waste.
    need.WastePercent = total > 0 ? 100 * (total - need.WastePercent) / total : 0;
  }
  // All sheets are taken at the first sheet's size and give one need, after the board needs.
  if (!plan.Sheets.empty()) {
    const TSheetPlan &first = plan.Sheets.front();
    double used = 0;
    for (const TSheetPlan &sheet : plan.Sheets)
      for (const TSheetCut &cut : sheet.Cuts)
        used += cut.Place.Width * cut.Place.Length;
    const double total = static_cast<double>(plan.Sheets.size()) * first.Width * first.Length;
    plan.Needs.push_back({true, first.Width, first.Length, static_cast<int>(plan.Sheets.size()),
                          total > 0 ? 100 * (total - used) / total : 0});
  }
}

} // namespace

TCutPlan MakeCutPlan(const std::vector<TShopPart> &parts, const TStock &stock,
                     const TPlanControl &control, double workShare, bool pricedPerBoard) {
  TCutPlan plan;
  plan.Parts = parts;
  const bool stockSound = StockWithinLimits(stock);
  // The progress shared by the pieces each planner has.
  long long frames = 0, panels = 0;
  for (const TShopPart &part : parts) {
    if (part.Count <= 0)
      continue;
    if (IsFramePart(part.Kind))
      frames += part.Count;
    else if (part.Kind == TShopPartKind::Panel)
      panels += part.Count;
  }
  // With 300 frame pieces and 100 panels, boardShare is 0.75. Boards then report progress from 0
  // to 0.75 and sheets from 0.75 to 1.
  const double boardShare =
      frames + panels > 0 ? static_cast<double>(frames) / static_cast<double>(frames + panels) : 0;
  PlanBoardsOf(plan, stock, stockSound, control.Part(0, boardShare), workShare, pricedPerBoard);
  PlanSheetsOf(plan, stock, stockSound, control.Part(boardShare, 1));
  // A stopped plan keeps only the parts, with no partial boards, sheets, unplaced parts or
  // refusals.
  if (control.Stopped()) {
    TCutPlan stopped;
    stopped.Parts = parts;
    stopped.Stopped = true;
    return stopped;
  }
  control.Report(1);
  // Sorted by part index; the stable sort keeps one part's entries in the order they were added.
  std::stable_sort(plan.Unplaced.begin(), plan.Unplaced.end(),
                   [](const TUnplacedPart &a, const TUnplacedPart &b) { return a.Part < b.Part; });
  AddNeeds(plan);
  // Set only when every part was placed and the bought stock meets the take-off made from the same
  // parts and stock.
  plan.FewestPossible = plan.Unplaced.empty() &&
                        PlanBuysFewestPossible(MakeTakeOff(parts, stock, 0), PlanBoughtStock(plan));
  return plan;
}

// The first named stock that matches wins. Otherwise the fallback reference itself comes back, so
// it must outlive the result.
const TStock &TCutPlan::StockOf(const std::string &material, const TStock &fallback) const {
  for (const auto &[name, stock] : MaterialStocks)
    if (name == material)
      return stock;
  return fallback;
}

std::vector<TBoughtStock> PlanBoughtStock(const TCutPlan &plan) {
  std::vector<TBoughtStock> bought;
  for (const TStockNeed &need : plan.Needs)
    bought.push_back({need.Sheet, need.Width, need.Length, need.Count});
  return bought;
}

std::vector<std::string> UnplacedPartMessages(const TCutPlan &plan, std::optional<Units> units,
                                              std::string_view partPrefix) {
  // Refusals come first, then one line per unplaced entry in Unplaced's sorted order.
  std::vector<std::string> messages = plan.Refusals;
  for (const TUnplacedPart &unplaced : plan.Unplaced) {
    if (unplaced.Why == TUnplacedWhy::Refused)
      continue; // its kind's refusal says it
    const TShopPart &part = plan.Parts[unplaced.Part];
    std::string text = std::string(partPrefix) + std::string(ShopPartKindText(part.Kind)) + " " +
                       ShopPartWidthText(part, units) + " x " + ShopPartLengthText(part, units);
    // A size not above zero is reported as such whatever Why says. Among the other parts without
    // stock, frame parts get the board message and the rest get the sheet message.
    if (!SizesAboveZero(part))
      text += ": a size not above 0";
    else if (unplaced.Why == TUnplacedWhy::TooSmall)
      text += ": a size too small to cut";
    else if (unplaced.Why == TUnplacedWhy::TooWide)
      text += ": too wide for the board of " + Quoted(part.Material);
    else if (IsFramePart(part.Kind))
      text += ": no board long enough";
    else
      text += ": no sheet large enough";
    messages.push_back(std::move(text));
  }
  // Over the cap, the first MaxPlanMessageLines - 1 lines are kept and the last counts the rest:
  // 60 lines keep 49 and end "and 11 more".
  if (messages.size() > MaxPlanMessageLines) {
    const size_t more = messages.size() - (MaxPlanMessageLines - 1);
    messages.resize(MaxPlanMessageLines - 1);
    messages.push_back("and " + std::to_string(more) + " more");
  }
  return messages;
}

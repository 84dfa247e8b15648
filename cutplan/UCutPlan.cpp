#include "cutplan/UCutPlan.h"

#include "cutplan/UBoardPlanner.h"
#include "cutplan/USheetPlanner.h"

#include <algorithm>
#include <map>

namespace {

constexpr double Eps = 1e-7;

bool SizesAboveZero(const TShopPart &part) { return part.Width > 0 && part.Length > 0; }

double LongestUsableBoard(const TStock &stock) {
  double longest = 0;
  for (const double length : stock.BoardLengths)
    longest = std::max(longest, stock.UsableBoardLength(length));
  return longest;
}

bool PanelFitsSheet(const TShopPart &part, const TStock &stock) {
  const double w = stock.UsableSheetWidth();
  const double l = stock.UsableSheetLength();
  if (part.Width <= w + Eps && part.Length <= l + Eps)
    return true;
  return !stock.SheetGrainAlongLength && part.Length <= w + Eps && part.Width <= l + Eps;
}

void PlanBoardsOf(TCutPlan &plan, const TStock &stock) {
  // Frame parts by width, widest first.
  std::map<double, std::vector<int>, std::greater<double>> byWidth;
  const double longest = LongestUsableBoard(stock);
  for (size_t i = 0; i < plan.Parts.size(); ++i) {
    const TShopPart &part = plan.Parts[i];
    if (!IsFramePart(part.Kind) || part.Count <= 0)
      continue;
    if (!SizesAboveZero(part) || part.Length > longest + Eps)
      plan.Unplaced.push_back({static_cast<int>(i), part.Count});
    else
      byWidth[part.Width].push_back(static_cast<int>(i));
  }
  for (const auto &[width, parts] : byWidth) {
    TBoardProblem problem;
    problem.BoardLengths = stock.BoardLengths;
    problem.Trim = stock.BoardEndTrim;
    problem.Kerf = stock.Kerf;
    for (const int part : parts) {
      problem.ItemLengths.push_back(plan.Parts[part].Length);
      problem.ItemCounts.push_back(plan.Parts[part].Count);
    }
    std::vector<TBoardPattern> patterns = PlanBoards(problem);
    // Shortest stock first, then the fullest board first.
    std::stable_sort(
        patterns.begin(), patterns.end(), [&](const TBoardPattern &a, const TBoardPattern &b) {
          const double la = problem.BoardLengths[a.Board];
          const double lb = problem.BoardLengths[b.Board];
          if (la != lb)
            return la < lb;
          return BoardPatternUse(problem, a.Items) > BoardPatternUse(problem, b.Items) + Eps;
        });
    for (TBoardPattern &pattern : patterns) {
      std::stable_sort(pattern.Items.begin(), pattern.Items.end(), [&](int a, int b) {
        return problem.ItemLengths[a] > problem.ItemLengths[b];
      });
      TBoardPlan board{width, problem.BoardLengths[pattern.Board], {}};
      double position = stock.BoardEndTrim;
      for (const int item : pattern.Items) {
        board.Cuts.push_back({parts[item], position, problem.ItemLengths[item]});
        position += problem.ItemLengths[item] + stock.Kerf;
      }
      plan.Boards.push_back(std::move(board));
    }
  }
}

void PlanSheetsOf(TCutPlan &plan, const TStock &stock) {
  TSheetProblem problem;
  problem.SheetWidth = stock.SheetWidth;
  problem.SheetLength = stock.SheetLength;
  problem.Trim = stock.SheetEdgeTrim;
  problem.Kerf = stock.Kerf;
  for (size_t i = 0; i < plan.Parts.size(); ++i) {
    const TShopPart &part = plan.Parts[i];
    if (part.Kind != TShopPartKind::Panel || part.Count <= 0)
      continue;
    if (!SizesAboveZero(part) || !PanelFitsSheet(part, stock)) {
      plan.Unplaced.push_back({static_cast<int>(i), part.Count});
      continue;
    }
    for (int n = 0; n < part.Count; ++n)
      problem.Items.push_back(
          {static_cast<int>(i), part.Width, part.Length, !stock.SheetGrainAlongLength});
  }
  if (!problem.Items.empty())
    plan.Sheets = PlanSheets(problem);
}

void AddNeeds(TCutPlan &plan) {
  // Boards are already by width descending, then length ascending.
  for (const TBoardPlan &board : plan.Boards) {
    double used = 0;
    for (const TBoardCut &cut : board.Cuts)
      used += cut.Length;
    if (plan.Needs.empty() || plan.Needs.back().Width != board.Width ||
        plan.Needs.back().Length != board.Length)
      plan.Needs.push_back({false, board.Width, board.Length, 0, 0});
    TStockNeed &need = plan.Needs.back();
    ++need.Count;
    need.WastePercent += used; // the used length for now
  }
  for (TStockNeed &need : plan.Needs) {
    const double total = need.Count * need.Length;
    need.WastePercent = total > 0 ? 100 * (total - need.WastePercent) / total : 0;
  }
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

TCutPlan MakeCutPlan(const std::vector<TShopPart> &parts, const TStock &stock) {
  TCutPlan plan;
  plan.Parts = parts;
  PlanBoardsOf(plan, stock);
  PlanSheetsOf(plan, stock);
  std::stable_sort(plan.Unplaced.begin(), plan.Unplaced.end(),
                   [](const TUnplacedPart &a, const TUnplacedPart &b) { return a.Part < b.Part; });
  AddNeeds(plan);
  plan.FewestPossible = plan.Unplaced.empty() &&
                        PlanBuysFewestPossible(MakeTakeOff(parts, stock, 0), PlanBoughtStock(plan));
  return plan;
}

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

std::vector<std::string> UnplacedPartMessages(const TCutPlan &plan, std::optional<Units> units) {
  std::vector<std::string> messages;
  for (const TUnplacedPart &unplaced : plan.Unplaced) {
    const TShopPart &part = plan.Parts[unplaced.Part];
    std::string text = std::string(ShopPartKindText(part.Kind)) + " " +
                       ShopPartWidthText(part, units) + " x " + ShopPartLengthText(part, units);
    if (!SizesAboveZero(part))
      text += ": a size not above 0";
    else if (IsFramePart(part.Kind))
      text += ": no board long enough";
    else
      text += ": no sheet large enough";
    messages.push_back(std::move(text));
  }
  return messages;
}

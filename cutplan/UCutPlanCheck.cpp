/*
 * Checks a cut plan by converting the shop's parts, boards, sheets, unplaced parts and stock into
 * the packing library's check types and passing them to CheckPlan. Every distinct material name
 * gets a small integer id when first seen. Parts, boards and sheets share those ids, so the check
 * can match them. Glass is passed with a wanted count of zero. The one-stock overload checks
 * against the stock's own sheet size alone.
 */
#include "cutplan/UCutPlan.h"

#include "packing/UPlanCheck.h"

#include <algorithm>
#include <cstdio>
#include <map>

// The validator on the shop's side: the plan's parts and stock made plain for the
// packing library's check, each material one stock.

namespace {

// %g keeps sizes short in messages: 2.25 stays 2.25 and 130.0 prints as 130. Thirty-two characters
// hold any %g text of a double.
std::string Num(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

std::string PartName(const TShopPart &part) {
  return std::string(ShopPartKindText(part.Kind)) + " " + Num(part.Width) + " x " +
         Num(part.Length);
}

} // namespace

std::vector<std::string> ValidateCutPlan(const TCutPlan &plan, const TStock &stock) {
  return ValidateCutPlan(plan, stock, {{stock.SheetWidth, stock.SheetLength}});
}

std::vector<std::string> ValidateCutPlan(const TCutPlan &plan, const TStock &stock,
                                         const std::vector<std::pair<double, double>> &sheetSizes) {
  std::map<std::string, int> materials;
  // Ids follow first sight. emplace leaves an existing name's id alone, and a new name gets the
  // map's size before insertion, so ids run 0, 1, 2 without gaps.
  auto materialOf = [&](const std::string &material) {
    return materials.emplace(material, static_cast<int>(materials.size())).first->second;
  };
  std::vector<TCheckPart> parts;
  parts.reserve(plan.Parts.size());
  for (const TShopPart &part : plan.Parts) {
    const TCheckPartKind kind = IsFramePart(part.Kind)              ? TCheckPartKind::Frame
                                : part.Kind == TShopPartKind::Panel ? TCheckPartKind::Panel
                                                                    : TCheckPartKind::Other;
    // Glass is ordered, not cut: none of it is planned.
    const int wanted = part.Kind == TShopPartKind::Glass ? 0 : std::max(part.Count, 0);
    parts.push_back(
        {kind, part.Width, part.Length, wanted, PartName(part), materialOf(part.Material)});
  }
  // Boards, sheets and needs are passed as the plan holds them. Each board's and sheet's material
  // id is then added in the same order, so the ids line up with them by index.
  TCheckPlan checked{plan.Boards, plan.Sheets, plan.Needs};
  for (const TBoardPlan &board : plan.Boards)
    checked.BoardStock.push_back(materialOf(board.Material));
  for (const TSheetPlan &sheet : plan.Sheets)
    checked.SheetStock.push_back(materialOf(sheet.Material));
  for (const TUnplacedPart &unplaced : plan.Unplaced)
    checked.LeftOut.push_back({unplaced.Part, unplaced.Count});
  const TCheckStock plain{stock.Kerf,
                          stock.BoardLengths,
                          stock.BoardEndTrim,
                          sheetSizes,
                          stock.SheetEdgeTrim,
                          stock.SheetGrainAlongLength,
                          stock.SheetCuts == TSheetCuts::Strips};
  return CheckPlan(parts, checked, plain);
}

#include "cutplan/UCutPlanLists.h"

const std::vector<std::string> &BoardListTitles() {
  static const std::vector<std::string> titles{"Board",  "Stock Width", "Stock Length", "Position",
                                               "Length", "Part",        "Doors"};
  return titles;
}

std::vector<std::vector<std::string>> BoardListLines(const TCutPlan &plan,
                                                     std::optional<Units> units) {
  std::vector<std::vector<std::string>> lines;
  for (size_t b = 0; b < plan.Boards.size(); ++b) {
    const TBoardPlan &board = plan.Boards[b];
    for (const TBoardCut &cut : board.Cuts) {
      const TShopPart &part = plan.Parts[cut.Part];
      lines.push_back({std::to_string(b + 1), ShopSizeText(board.Width, false, units),
                       ShopSizeText(board.Length, true, units),
                       ShopSizeText(cut.Position, true, units), ShopPartLengthText(part, units),
                       std::string(ShopPartKindText(part.Kind)), ShopPartDoorsText(part)});
    }
  }
  return lines;
}

const std::vector<std::string> &SheetListTitles() {
  static const std::vector<std::string> titles{"Sheet", "Sheet Width", "Sheet Length",
                                               "X",     "Y",           "Width",
                                               "Length", "Part",       "Doors"};
  return titles;
}

std::vector<std::vector<std::string>> SheetListLines(const TCutPlan &plan,
                                                     std::optional<Units> units) {
  std::vector<std::vector<std::string>> lines;
  for (size_t s = 0; s < plan.Sheets.size(); ++s) {
    const TSheetPlan &sheet = plan.Sheets[s];
    for (const TSheetCut &cut : sheet.Cuts) {
      const TShopPart &part = plan.Parts[cut.Part];
      lines.push_back({std::to_string(s + 1), ShopSizeText(sheet.Width, true, units),
                       ShopSizeText(sheet.Length, true, units),
                       ShopSizeText(cut.Place.X, true, units),
                       ShopSizeText(cut.Place.Y, true, units),
                       ShopSizeText(cut.Place.Width, true, units),
                       ShopSizeText(cut.Place.Length, true, units),
                       std::string(ShopPartKindText(part.Kind)), ShopPartDoorsText(part)});
    }
  }
  return lines;
}

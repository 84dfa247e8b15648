#include "cutplan/UMaterialPlan.h"

#include "cutplan/URipPlanner.h"
#include "measure/UMeasure.h"
#include "platform/UText.h"

#include <algorithm>
#include <set>

namespace {

bool NamesMaterial(const std::vector<TShopPart> &parts, const std::string &material) {
  return std::any_of(parts.begin(), parts.end(), [&](const TShopPart &part) {
    return part.Material == material && part.Kind != TShopPartKind::Glass;
  });
}

double SheetArea(const TCutPlan &plan) {
  double area = 0;
  for (const TSheetPlan &sheet : plan.Sheets)
    area += sheet.Width * sheet.Length;
  return area;
}

// The price of the plan's sheets, when every size has one.
std::optional<double> SheetCost(const TCutPlan &plan, const TMaterial &material) {
  double cost = 0;
  for (const TSheetPlan &sheet : plan.Sheets) {
    const auto size = std::find_if(
        material.SheetSizes.begin(), material.SheetSizes.end(),
        [&](const TSheetSize &s) { return s.Width == sheet.Width && s.Length == sheet.Length; });
    if (size == material.SheetSizes.end() || !size->Price)
      return std::nullopt;
    cost += *size->Price;
  }
  return cost;
}

// The plan of one material's parts on its stock; with several sheet sizes the cheapest.
TCutPlan PlanMaterial(const std::vector<TShopPart> &parts, const TStock &defaults,
                      const TMaterials &materials, const TMaterial *material, double workShare,
                      const TPlanControl &control, TStock &used) {
  used = StockOfMaterial(defaults, materials, material);
  if (material && material->Kind == TMaterialKind::Lumber && material->Form == TLumberForm::Boards)
    return MakeRipPlan(parts, used, *material, workShare, control);
  // Each sheet size planned takes its part of the progress.
  const size_t sizes = material && material->Kind == TMaterialKind::Sheet
                           ? std::max<size_t>(1, material->SheetSizes.size())
                           : 1;
  const auto step = [&](size_t i) {
    return control.Part(static_cast<double>(i) / sizes, static_cast<double>(i + 1) / sizes);
  };
  TCutPlan best = MakeCutPlan(parts, used, step(0), workShare);
  if (!material || material->Kind != TMaterialKind::Sheet || material->SheetSizes.size() < 2)
    return best;
  const auto bestCost = [&](const TCutPlan &plan) { return SheetCost(plan, *material); };
  for (size_t i = 1; i < material->SheetSizes.size(); ++i) {
    const TStock stock = StockOfMaterial(defaults, materials, material, i);
    TCutPlan plan = MakeCutPlan(parts, stock, step(i), workShare);
    if (plan.Stopped)
      return plan;
    // A size that leaves panels out is no choice while another holds them all.
    if (plan.Unplaced.size() != best.Unplaced.size()) {
      if (plan.Unplaced.size() < best.Unplaced.size()) {
        best = std::move(plan);
        used = stock;
      }
      continue;
    }
    const auto a = bestCost(plan);
    const auto b = bestCost(best);
    const bool better = a && b ? *a < *b - 1e-9 : SheetArea(plan) < SheetArea(best) - 1e-9;
    if (better) {
      best = std::move(plan);
      used = stock;
    }
  }
  return best;
}

} // namespace

std::vector<std::string> UndefinedMaterials(const std::vector<TShopPart> &parts,
                                            const TMaterials &materials) {
  std::set<std::string> names;
  for (const TShopPart &part : parts)
    if (!part.Material.empty() && part.Kind != TShopPartKind::Glass &&
        !materials.Find(part.Material))
      names.insert(part.Material);
  return {names.begin(), names.end()};
}

std::string UndefinedMaterialMessage(const std::string &material) {
  return "the material " + Quoted(material) +
         " is not in the materials file; its parts are planned on the default stock";
}

std::vector<std::string> PlannedMaterials(const std::vector<TShopPart> &parts,
                                          const TMaterials &materials) {
  std::vector<std::string> order;
  if (NamesMaterial(parts, ""))
    order.push_back("");
  for (const TMaterial &material : materials.Materials)
    if (NamesMaterial(parts, material.Name))
      order.push_back(material.Name);
  for (const std::string &name : UndefinedMaterials(parts, materials))
    order.push_back(name);
  return order;
}

TCutPlan MakeMaterialCutPlan(const std::vector<TShopPart> &parts, const TStock &defaults,
                             const TMaterials &materials, const TPlanControl &control) {
  const std::vector<std::string> order = PlannedMaterials(parts, materials);
  // One stock for all: exactly the plan of old.
  if (order.size() <= 1 && (order.empty() || order.front().empty()) && !materials.Kerf)
    return MakeCutPlan(parts, defaults, control);

  TCutPlan plan;
  plan.Parts = parts;
  plan.FewestPossible = true;
  // The job's frame parts share the board planner's work as one plan's widths do.
  long long framePieces = 0;
  for (const TShopPart &part : parts)
    if (IsFramePart(part.Kind) && part.Count > 0)
      framePieces += part.Count;
  std::vector<TStockNeed> boardNeeds, sheetNeeds;
  for (size_t m = 0; m < order.size(); ++m) {
    const std::string &name = order[m];
    std::vector<TShopPart> own;
    std::vector<int> index; // own part -> part of the job
    for (size_t i = 0; i < parts.size(); ++i)
      if (parts[i].Material == name && parts[i].Kind != TShopPartKind::Glass) {
        own.push_back(parts[i]);
        index.push_back(static_cast<int>(i));
      }
    long long ownPieces = 0;
    for (const TShopPart &p : own)
      if (IsFramePart(p.Kind) && p.Count > 0)
        ownPieces += p.Count;
    const double share =
        framePieces > 0 ? static_cast<double>(ownPieces) / static_cast<double>(framePieces) : 1;
    TStock stock;
    TCutPlan part = PlanMaterial(own, defaults, materials, materials.Find(name), share,
                                 control.Part(static_cast<double>(m) / order.size(),
                                              static_cast<double>(m + 1) / order.size()),
                                 stock);
    if (part.Stopped) {
      TCutPlan stopped;
      stopped.Parts = parts;
      stopped.Stopped = true;
      return stopped;
    }
    plan.MaterialStocks.emplace_back(name, stock);
    plan.FewestPossible = plan.FewestPossible && part.FewestPossible;
    for (const std::string &refusal : part.Refusals)
      plan.Refusals.push_back(name.empty() ? refusal : name + ": " + refusal);
    int ripBoards = 0;
    for (const TBoardPlan &board : plan.Boards)
      ripBoards = std::max(ripBoards, board.RipBoard + 1);
    for (TBoardPlan &board : part.Boards) {
      if (board.RipBoard >= 0)
        board.RipBoard += ripBoards;
      for (TBoardCut &cut : board.Cuts)
        cut.Part = index[cut.Part];
      board.Material = name;
      plan.Boards.push_back(std::move(board));
    }
    for (TSheetPlan &sheet : part.Sheets) {
      for (TSheetCut &cut : sheet.Cuts)
        cut.Part = index[cut.Part];
      sheet.Material = name;
      plan.Sheets.push_back(std::move(sheet));
    }
    for (TStockNeed &need : part.Needs) {
      need.Material = name;
      (need.Sheet ? sheetNeeds : boardNeeds).push_back(std::move(need));
    }
    for (TUnplacedPart &unplaced : part.Unplaced) {
      unplaced.Part = index[unplaced.Part];
      plan.Unplaced.push_back(unplaced);
    }
  }
  plan.Needs = std::move(boardNeeds);
  plan.Needs.insert(plan.Needs.end(), sheetNeeds.begin(), sheetNeeds.end());
  std::stable_sort(plan.Unplaced.begin(), plan.Unplaced.end(),
                   [](const TUnplacedPart &a, const TUnplacedPart &b) { return a.Part < b.Part; });
  plan.FewestPossible = plan.FewestPossible && plan.Unplaced.empty();
  return plan;
}

std::vector<std::string> ValidateMaterialCutPlan(const TCutPlan &plan, const TStock &defaults,
                                                 const TMaterials &materials) {
  if (plan.MaterialStocks.empty())
    return ValidateCutPlan(plan, defaults);
  std::vector<std::string> faults;
  std::set<std::string> known;
  for (const auto &[name, stock] : plan.MaterialStocks)
    known.insert(name);
  for (const TShopPart &part : plan.Parts)
    if (part.Kind != TShopPartKind::Glass && part.Count > 0 && !known.count(part.Material))
      faults.push_back("The material " + Quoted(part.Material) + " of a " +
                       std::string(ShopPartKindText(part.Kind)) + " is not planned");
  for (const TBoardPlan &board : plan.Boards)
    if (!known.count(board.Material))
      faults.push_back("A board of the material " + Quoted(board.Material) + " has no stock");
  for (const TSheetPlan &sheet : plan.Sheets)
    if (!known.count(sheet.Material))
      faults.push_back("A sheet of the material " + Quoted(sheet.Material) + " has no stock");

  for (const auto &[name, stock] : plan.MaterialStocks) {
    // The material's own plan: its parts, its boards and sheets, its stock to buy. A part
    // of another material on its boards is kept, so the check names it.
    TCutPlan own;
    std::vector<int> map(plan.Parts.size(), -1);
    auto take = [&](int part) {
      if (part < 0 || static_cast<size_t>(part) >= plan.Parts.size())
        return static_cast<int>(plan.Parts.size() + own.Parts.size()); // no such part
      if (map[part] < 0) {
        map[part] = static_cast<int>(own.Parts.size());
        own.Parts.push_back(plan.Parts[part]);
      }
      return map[part];
    };
    for (size_t i = 0; i < plan.Parts.size(); ++i)
      if (plan.Parts[i].Material == name && plan.Parts[i].Kind != TShopPartKind::Glass)
        take(static_cast<int>(i));
    for (const TBoardPlan &board : plan.Boards)
      if (board.Material == name) {
        own.Boards.push_back(board);
        for (TBoardCut &cut : own.Boards.back().Cuts)
          cut.Part = take(cut.Part);
      }
    for (const TSheetPlan &sheet : plan.Sheets)
      if (sheet.Material == name) {
        own.Sheets.push_back(sheet);
        for (TSheetCut &cut : own.Sheets.back().Cuts)
          cut.Part = take(cut.Part);
      }
    for (const TStockNeed &need : plan.Needs)
      if (need.Material == name)
        own.Needs.push_back(need);
    for (const TUnplacedPart &unplaced : plan.Unplaced)
      if (unplaced.Part >= 0 && static_cast<size_t>(unplaced.Part) < plan.Parts.size() &&
          plan.Parts[unplaced.Part].Material == name)
        own.Unplaced.push_back({take(unplaced.Part), unplaced.Count});
    const std::string prefix = name.empty() ? std::string() : name + ": ";
    const TMaterial *material = materials.Find(name);
    if (material && material->Kind == TMaterialKind::Lumber &&
        material->Form == TLumberForm::Boards) {
      for (const std::string &fault : ValidateRipping(own, *material, stock.Kerf))
        faults.push_back(prefix + fault);
      // The crosscuts are checked strip by strip, each strip as a board of its width.
      std::vector<TStockNeed> strips;
      for (const TBoardPlan &board : own.Boards) {
        if (strips.empty() || strips.back().Width != board.Width ||
            strips.back().Length != board.Length)
          strips.push_back({false, board.Width, board.Length, 0, 0, name});
        ++strips.back().Count;
      }
      for (const TStockNeed &need : own.Needs)
        if (need.Sheet)
          strips.push_back(need);
      own.Needs = std::move(strips);
    }
    for (const std::string &fault : ValidateCutPlan(own, stock))
      faults.push_back(prefix + fault);
  }
  return faults;
}

std::vector<TMaterialCost> MaterialCosts(const TCutPlan &plan, const TMaterials &materials) {
  std::vector<TMaterialCost> costs;
  auto entry = [&](const std::string &name) -> TMaterialCost & {
    for (TMaterialCost &cost : costs)
      if (cost.Material == name)
        return cost;
    costs.push_back({name, 0.0});
    return costs.back();
  };
  for (const TStockNeed &need : plan.Needs) {
    TMaterialCost &cost = entry(need.Material);
    const TMaterial *material = materials.Find(need.Material);
    std::optional<double> each;
    if (material && need.Sheet && material->Kind == TMaterialKind::Sheet) {
      for (const TSheetSize &size : material->SheetSizes)
        if (size.Width == need.Width && size.Length == need.Length)
          each = size.Price;
    } else if (material && !need.Sheet && material->Kind == TMaterialKind::Lumber &&
               material->Price) {
      // A ripped board is bought at its own width, a strip at the frame width.
      const double width =
          material->Form == TLumberForm::Boards ? material->BoardWidth : need.Width;
      each = material->PriceUnit == TLumberPriceUnit::Board
                 ? *material->Price
                 : *material->Price * width * material->Thickness * need.Length / 144;
    }
    if (cost.Cost && each)
      cost.Cost = *cost.Cost + *each * need.Count;
    else
      cost.Cost.reset();
  }
  return costs;
}

std::optional<double> TotalMaterialCost(const std::vector<TMaterialCost> &costs) {
  std::optional<double> total;
  for (const TMaterialCost &cost : costs)
    if (cost.Cost)
      total = total.value_or(0) + *cost.Cost;
  return total;
}

std::string MaterialThicknessText(const TMaterials &materials, const std::string &material,
                                  std::optional<Units> units) {
  const TMaterial *found = materials.Find(material);
  return found ? ShopSizeText(found->Thickness, true, units) : std::string();
}

void BuildMaterialTakeOffGrid(TStringGrid &grid) {
  BuildTakeOffGrid(grid);
  grid.SetColCount(TakeOffCostCol + 1);
  const std::pair<int, const char *> added[] = {{TakeOffMaterialNameCol, "Material Name"},
                                                {TakeOffCostCol, "Cost"}};
  for (const auto &[col, title] : added) {
    grid.Column(col).Title = title;
    grid.Column(col).Width = col == TakeOffCostCol ? 80 : 160;
    grid.SetCell(col, 0, title);
  }
  grid.ColumnsChanged();
}

void FillMaterialTakeOff(TStringGrid &grid, const std::vector<TShopPart> &parts,
                         const TStock &defaults, const TMaterials &materials, const TCutPlan &plan,
                         std::optional<Units> units, int doorsLeftOut) {
  std::vector<std::string> order = PlannedMaterials(parts, materials);
  const bool glass = std::any_of(parts.begin(), parts.end(), [](const TShopPart &part) {
    return part.Kind == TShopPartKind::Glass && part.Count > 0;
  });
  if ((glass || order.empty()) && (order.empty() || !order.front().empty()))
    order.insert(order.begin(), std::string());
  const std::vector<TMaterialCost> costs = MaterialCosts(plan, materials);
  std::vector<std::vector<std::string>> lines;
  for (size_t m = 0; m < order.size(); ++m) {
    const std::string &name = order[m];
    std::vector<TShopPart> own;
    for (const TShopPart &part : parts)
      if (part.Material == name)
        own.push_back(part);
    const TStock stock =
        plan.StockOf(name, StockOfMaterial(defaults, materials, materials.Find(name)));
    std::vector<TBoughtStock> bought;
    for (const TStockNeed &need : plan.Needs)
      if (need.Material == name)
        bought.push_back({need.Sheet, need.Width, need.Length, need.Count});
    TStringGrid one;
    BuildTakeOffGrid(one);
    FillTakeOff(one, MakeTakeOff(own, stock, m + 1 == order.size() ? doorsLeftOut : 0), stock,
                units, bought);
    std::string cost;
    for (const TMaterialCost &c : costs)
      if (c.Material == name && c.Cost)
        cost = MoneyText(*c.Cost);
    // Ripped lumber is bought as wide boards, which no frame width's line names.
    std::string ripped;
    for (const TStockNeed &need : plan.Needs)
      if (need.Material == name && !need.Sheet && materials.Find(name) &&
          materials.Find(name)->Form == TLumberForm::Boards &&
          materials.Find(name)->Kind == TMaterialKind::Lumber)
        ripped += (ripped.empty() ? "" : " and ") + std::to_string(need.Count) + " of " +
                  ShopSizeText(need.Width, false, units) + " x " +
                  ShopSizeText(need.Length, true, units);
    bool first = true;
    for (int r = 1; r < one.RowCount(); ++r) {
      std::vector<std::string> line = one.RowTexts(r, 0, TakeOffColCount - 1);
      // A material's take-off names only what it holds.
      if (line[2] == "0")
        continue;
      line.push_back(name);
      if (first && !ripped.empty())
        line[TakeOffPlanBuysCol] = ripped;
      line.push_back(first ? cost : std::string());
      first = false;
      lines.push_back(std::move(line));
    }
  }
  std::vector<std::string> total(TakeOffCostCol + 1);
  total[0] = "Material cost";
  if (const auto sum = TotalMaterialCost(costs))
    total[TakeOffCostCol] = MoneyText(*sum);
  lines.push_back(std::move(total));
  grid.BeginUpdate();
  grid.SetRowCount(1 + static_cast<int>(lines.size()));
  for (size_t r = 0; r < lines.size(); ++r)
    grid.SetRowTexts(static_cast<int>(r) + 1, 0, lines[r]);
  grid.EndUpdate();
}

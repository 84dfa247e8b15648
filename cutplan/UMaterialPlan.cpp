#include "cutplan/UMaterialPlan.h"

#include "cutplan/URipPlanner.h"
#include "cutplan/USheetPlanner.h"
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

// Fewer panels left out first; then the lower cost, or the least sheet area when either
// plan buys a size without a price. A tie keeps b.
bool BetterSheets(const TCutPlan &a, const TCutPlan &b, const TMaterial &material) {
  if (a.Unplaced.size() != b.Unplaced.size())
    return a.Unplaced.size() < b.Unplaced.size();
  const auto costA = SheetCost(a, material);
  const auto costB = SheetCost(b, material);
  if (costA && costB)
    return *costA < *costB - 1e-9;
  return SheetArea(a) < SheetArea(b) - 1e-9;
}

std::vector<std::pair<double, double>> SizesOf(const TMaterial &material) {
  std::vector<std::pair<double, double>> sizes;
  for (const TSheetSize &size : material.SheetSizes)
    sizes.emplace_back(size.Width, size.Length);
  return sizes;
}

size_t SizeIndex(const TMaterial &material, const TSheetPlan &sheet) {
  for (size_t i = 0; i < material.SheetSizes.size(); ++i)
    if (material.SheetSizes[i].Width == sheet.Width &&
        material.SheetSizes[i].Length == sheet.Length)
      return i;
  return material.SheetSizes.size();
}

// The sheets in the material's order of sizes (a stable sort: the plan's order within a
// size), and the sheet lines of Needs again, one per size.
void SortSheetsBySize(TCutPlan &plan, const TMaterial &material) {
  std::stable_sort(plan.Sheets.begin(), plan.Sheets.end(),
                   [&](const TSheetPlan &a, const TSheetPlan &b) {
                     return SizeIndex(material, a) < SizeIndex(material, b);
                   });
  std::erase_if(plan.Needs, [](const TStockNeed &need) { return need.Sheet; });
  for (const TSheetPlan &sheet : plan.Sheets) {
    const double used = SheetUsedArea(sheet);
    if (plan.Needs.empty() || !plan.Needs.back().Sheet || plan.Needs.back().Width != sheet.Width ||
        plan.Needs.back().Length != sheet.Length)
      plan.Needs.push_back({true, sheet.Width, sheet.Length, 0, 0});
    ++plan.Needs.back().Count;
    plan.Needs.back().WastePercent += used; // the used area for now
  }
  for (TStockNeed &need : plan.Needs)
    if (need.Sheet) {
      const double total = need.Count * need.Width * need.Length;
      need.WastePercent = total > 0 ? 100 * (total - need.WastePercent) / total : 0;
    }
}

// The share of a sheet its parts cover.
double Filled(const TSheetPlan &sheet) {
  return sheet.Width * sheet.Length > 0 ? SheetUsedArea(sheet) / (sheet.Width * sheet.Length) : 1;
}

// The work a mix of sizes may take: sheets planned again, and the panels on them, summed.
struct TMixWork {
  int Plans;
  long long Panels;
};

// The panels of the given sheets planned again on sheets of stock's size, in their place.
// None when a panel does not fit that size, or when the work is spent.
std::optional<TCutPlan> Replan(const TCutPlan &plan, const std::vector<size_t> &sheets,
                               const TStock &stock, const TMaterial &material,
                               const TPlanControl &control, TMixWork &work) {
  std::vector<int> counts(plan.Parts.size(), 0);
  long long panels = 0;
  for (const size_t s : sheets)
    for (const TSheetCut &cut : plan.Sheets[s].Cuts) {
      ++counts[cut.Part];
      ++panels;
    }
  if (work.Plans <= 0 || panels > work.Panels)
    return std::nullopt;
  --work.Plans;
  work.Panels -= panels;
  std::vector<TShopPart> some;
  std::vector<int> index; // some's part -> plan's part
  for (size_t i = 0; i < counts.size(); ++i)
    if (counts[i] > 0) {
      some.push_back(plan.Parts[i]);
      some.back().Count = counts[i];
      index.push_back(static_cast<int>(i));
    }
  TCutPlan part = MakeCutPlan(some, stock, TPlanControl{control.Stop, {}});
  if (part.Stopped || !part.Unplaced.empty())
    return std::nullopt;
  TCutPlan mixed = plan;
  mixed.Sheets.clear();
  for (size_t s = 0; s < plan.Sheets.size(); ++s)
    if (std::find(sheets.begin(), sheets.end(), s) == sheets.end())
      mixed.Sheets.push_back(plan.Sheets[s]);
  for (TSheetPlan &sheet : part.Sheets) {
    for (TSheetCut &cut : sheet.Cuts)
      cut.Part = index[cut.Part];
    mixed.Sheets.push_back(std::move(sheet));
  }
  SortSheetsBySize(mixed, material);
  return mixed;
}

// Panels the plan's size cannot hold planned on the other sizes in their order, on sheets
// of their own, as far as those hold them.
void PlaceLeftOut(TCutPlan &plan, const std::vector<TStock> &stocks, const TMaterial &material,
                  const TPlanControl &control) {
  for (const TStock &stock : stocks) {
    std::vector<TShopPart> some;
    std::vector<size_t> index; // some's part -> plan.Unplaced
    for (size_t u = 0; u < plan.Unplaced.size(); ++u) {
      const TUnplacedPart &out = plan.Unplaced[u];
      if (out.Why == TUnplacedWhy::NoStock && plan.Parts[out.Part].Kind == TShopPartKind::Panel) {
        some.push_back(plan.Parts[out.Part]);
        some.back().Count = out.Count;
        index.push_back(u);
      }
    }
    if (some.empty())
      return;
    TCutPlan part = MakeCutPlan(some, stock, TPlanControl{control.Stop, {}});
    if (part.Stopped || part.Sheets.empty())
      continue;
    std::vector<int> placed(some.size(), 0);
    for (TSheetPlan &sheet : part.Sheets) {
      for (TSheetCut &cut : sheet.Cuts) {
        ++placed[cut.Part];
        cut.Part = plan.Unplaced[index[cut.Part]].Part;
      }
      plan.Sheets.push_back(std::move(sheet));
    }
    for (size_t i = 0; i < some.size(); ++i)
      plan.Unplaced[index[i]].Count -= placed[i];
    std::erase_if(plan.Unplaced, [](const TUnplacedPart &out) { return out.Count <= 0; });
    SortSheetsBySize(plan, material);
  }
}

// Sheets of one size taking the place of the least filled sheets of the plan, of any size
// (1, 2, 3, 4, 6, 9, 13, ... of them), as long as that makes the plan better; each change
// starts the search again. Ends when nothing helps or the work is spent.
TCutPlan Remix(TCutPlan plan, const std::vector<TStock> &stocks, const TMaterial &material,
               const TPlanControl &control, TMixWork &work) {
  for (bool changed = true; changed && !control.Stopped();) {
    changed = false;
    for (size_t t = 0; t < stocks.size() && !changed; ++t) {
      // Sheets of size t too: two half-filled ones may become one.
      std::vector<size_t> order(plan.Sheets.size());
      for (size_t s = 0; s < order.size(); ++s)
        order[s] = s;
      std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return Filled(plan.Sheets[a]) < Filled(plan.Sheets[b]);
      });
      for (size_t k = 1; k <= order.size() && !changed; k = k < 4 ? k + 1 : k + k / 2) {
        const std::vector<size_t> least(order.begin(), order.begin() + static_cast<long>(k));
        if (std::all_of(least.begin(), least.end(),
                        [&](size_t s) { return SizeIndex(material, plan.Sheets[s]) == t; }) &&
            k == 1)
          continue; // one sheet again on its own size: nothing to gain
        std::optional<TCutPlan> trial = Replan(plan, least, stocks[t], material, control, work);
        if (trial && BetterSheets(*trial, plan, material)) {
          plan = std::move(*trial);
          changed = true;
        }
      }
    }
  }
  return plan;
}

// The plan of one material's parts on its stock. Sheet goods of several sizes: planned on
// each size, then each of those plans mixed with the other sizes (Remix); the best kept.
TCutPlan PlanMaterial(const std::vector<TShopPart> &parts, const TStock &defaults,
                      const TMaterials &materials, const TMaterial *material, double workShare,
                      const TPlanControl &control, TStock &used) {
  used = StockOfMaterial(defaults, materials, material);
  if (material && material->Kind == TMaterialKind::Lumber && material->Form == TLumberForm::Boards)
    return MakeRipPlan(parts, used, *material, workShare, control);
  // Lumber priced per board costs the same whatever the length: the fewest boards.
  const bool perBoard = material && material->Kind == TMaterialKind::Lumber && material->Price &&
                        material->PriceUnit == TLumberPriceUnit::Board;
  if (!material || material->Kind != TMaterialKind::Sheet || material->SheetSizes.size() < 2)
    return MakeCutPlan(parts, used, control, workShare, perBoard);

  // Each sheet size planned takes its part of the progress; the mixing the last part.
  const size_t sizes = material->SheetSizes.size();
  const auto step = [&](size_t i) {
    return control.Part(static_cast<double>(i) / (sizes + 1),
                        static_cast<double>(i + 1) / (sizes + 1));
  };
  std::vector<TStock> stocks;
  std::vector<TCutPlan> plans;
  for (size_t i = 0; i < sizes; ++i) {
    stocks.push_back(StockOfMaterial(defaults, materials, material, i));
    plans.push_back(MakeCutPlan(parts, stocks.back(), step(i), workShare));
    if (plans.back().Stopped)
      return plans.back();
  }
  for (TCutPlan &plan : plans)
    PlaceLeftOut(plan, stocks, *material, control);
  size_t first = 0;
  for (size_t i = 1; i < sizes; ++i)
    if (BetterSheets(plans[i], plans[first], *material))
      first = i;
  TCutPlan best = plans[first];
  // Mixing starts from every size that leaves out no more panels than the best.
  long long panels = 0;
  for (const TShopPart &part : parts)
    if (part.Kind == TShopPartKind::Panel && part.Count > 0)
      panels += part.Count;
  TMixWork work{static_cast<int>(12 * sizes), 4 * panels + 100};
  for (size_t i = 0; i < sizes; ++i) {
    if (plans[i].Unplaced.size() != best.Unplaced.size() || plans[i].Sheets.empty())
      continue;
    SortSheetsBySize(plans[i], *material);
    TCutPlan mixed = Remix(std::move(plans[i]), stocks, *material, control, work);
    if (control.Stopped()) {
      TCutPlan stopped;
      stopped.Parts = parts;
      stopped.Stopped = true;
      return stopped;
    }
    if (BetterSheets(mixed, best, *material))
      best = std::move(mixed);
  }
  step(sizes).Report(1);
  // The stock of the first sheet's size: every size has the same trims, kerf and grain.
  if (!best.Sheets.empty())
    used = stocks[std::min(SizeIndex(*material, best.Sheets.front()), sizes - 1)];
  const std::optional<long long> fewest = SheetsOfAnySizeAtLeast(parts, used, SizesOf(*material));
  const long long sheets = static_cast<long long>(best.Sheets.size());
  best.FewestPossible = best.FewestPossible && best.Unplaced.empty() && fewest && sheets == *fewest;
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
    // Sheet goods of several sizes may mix them.
    const std::vector<std::pair<double, double>> sizes =
        material && material->Kind == TMaterialKind::Sheet
            ? SizesOf(*material)
            : std::vector<std::pair<double, double>>{{stock.SheetWidth, stock.SheetLength}};
    for (const std::string &fault : ValidateCutPlan(own, stock, sizes))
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
    const TTakeOff takeOff = MakeTakeOff(own, stock, 0);
    FillTakeOff(one, takeOff, stock, units, bought);
    std::string cost;
    for (const TMaterialCost &c : costs)
      if (c.Material == name && c.Cost)
        cost = MoneyText(*c.Cost);
    const TMaterial *material = materials.Find(name);
    // Ripped lumber is bought as wide boards: one line for them, with their bound and what
    // the plan buys, before the lines of the frame widths ripped from them.
    const bool ripped = material && material->Kind == TMaterialKind::Lumber &&
                        material->Form == TLumberForm::Boards && !takeOff.Frames.empty();
    std::vector<std::string> boardsLine;
    if (ripped) {
      const std::string width = ShopSizeText(material->BoardWidth, false, units);
      std::string atLeast, buys;
      for (const TBoardNeed &need :
           RippedBoardsAtLeast(own, stock, material->BoardWidth, material->RipTrim))
        if (need.Boards)
          atLeast += (atLeast.empty() ? "" : " or ") + std::to_string(*need.Boards) + " of " +
                     width + " x " + ShopSizeText(need.BoardLength, true, units);
      if (atLeast.empty())
        atLeast = "no board long enough";
      for (const TStockNeed &need : plan.Needs)
        if (need.Material == name && !need.Sheet)
          buys += (buys.empty() ? "" : " and ") + std::to_string(need.Count) + " of " +
                  ShopSizeText(need.Width, false, units) + " x " +
                  ShopSizeText(need.Length, true, units);
      long long pieces = 0;
      double length = 0, withKerf = 0;
      for (const TFrameStock &frame : takeOff.Frames) {
        pieces += frame.Pieces;
        length += frame.Length;
        withKerf += frame.LengthWithKerf;
      }
      boardsLine = {"Boards",
                    width,
                    std::to_string(pieces),
                    ShopSizeText(length, true, units),
                    ShopSizeText(withKerf, true, units),
                    "",
                    atLeast,
                    buys};
    }
    // Sheet goods of several sizes: the least any mix of them can do with.
    std::string anySize;
    if (material && material->Kind == TMaterialKind::Sheet && material->SheetSizes.size() > 1) {
      const auto fewest = SheetsOfAnySizeAtLeast(own, stock, SizesOf(*material));
      anySize = fewest ? std::to_string(*fewest) + " of " : "no sheet large enough";
      for (size_t i = 0; fewest && i < material->SheetSizes.size(); ++i)
        anySize += (i == 0 ? "" : " or ") +
                   ShopSizeText(material->SheetSizes[i].Width, true, units) + " x " +
                   ShopSizeText(material->SheetSizes[i].Length, true, units);
      if (fewest)
        anySize += ", any mix";
    }
    bool first = true;
    for (int r = ripped ? 0 : 1; r < one.RowCount(); ++r) {
      std::vector<std::string> line =
          r == 0 ? boardsLine : one.RowTexts(r, 0, TakeOffColCount - 1);
      // A material's take-off names only what it holds.
      if (line[2] == "0")
        continue;
      if (!anySize.empty() && line[0] == "Panels")
        line[TakeOffPlanBuysCol - 1] = anySize; // "Buy at Least"
      if (ripped && r > 0 && line[0] == "Frame")
        line[TakeOffPlanBuysCol - 1] = line[TakeOffPlanBuysCol] = "";
      line.push_back(name);
      line.push_back(first ? cost : std::string());
      first = false;
      lines.push_back(std::move(line));
    }
  }
  // Doors that failed belong to no material: their line stands after all of them.
  if (doorsLeftOut > 0) {
    std::vector<std::string> left(TakeOffCostCol + 1);
    left[0] = "Doors left out";
    left[2] = std::to_string(doorsLeftOut);
    lines.push_back(std::move(left));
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

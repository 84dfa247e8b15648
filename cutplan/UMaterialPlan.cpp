#include "cutplan/UMaterialPlan.h"

#include "cutplan/ULeftoverPlan.h"

#include "cutplan/URipPlan.h"
#include "packing/USheetPlanner.h"
#include "measure/UMeasure.h"
#include "platform/UText.h"
#include "packing/USheetBound.h"

#include <algorithm>
#include <cmath>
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

// True when the size at index is listed before too: it is tried there.
bool SizeListedBefore(const TMaterial &material, size_t index) {
  const TSheetSize &size = material.SheetSizes[index];
  for (size_t i = 0; i < index; ++i)
    if (material.SheetSizes[i].Width == size.Width && material.SheetSizes[i].Length == size.Length)
      return true;
  return false;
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

// True when no plan of the panels on sheets of stock's size, in place of the given sheets,
// can be better than the plan by BetterSheets: the kept sheets and the fewest sheets any
// plan of the panels needs (SheetLowerBound) already cost (or cover) no less. False when it
// cannot tell, such as when a panel does not fit that size.
bool CannotBeBetter(const TCutPlan &plan, const std::vector<size_t> &sheets,
                    const std::vector<TShopPart> &panels, const TStock &stock,
                    const TMaterial &material) {
  const TSheetBoundStock bound{stock.UsableSheetWidth(), stock.UsableSheetLength(), stock.Kerf,
                               !stock.SheetGrainAlongLength};
  std::vector<TBoundPanel> items;
  for (const TShopPart &part : panels) {
    const bool fits = (part.Width < bound.UsableWidth && part.Length < bound.UsableLength) ||
                      (bound.MayTurn && part.Width < bound.UsableLength &&
                       part.Length < bound.UsableWidth);
    if (!fits || part.Kind != TShopPartKind::Panel || !(part.Width > 0) || !(part.Length > 0))
      return false;
    items.push_back({part.Width, part.Length, part.Count});
  }
  std::vector<bool> replaced(plan.Sheets.size(), false);
  for (const size_t s : sheets)
    replaced[s] = true;
  // As BetterSheets weighs them: the cost when every sheet has a price, else the area.
  const auto priceOf = [&](double width, double length) -> std::optional<double> {
    for (const TSheetSize &size : material.SheetSizes)
      if (size.Width == width && size.Length == length)
        return size.Price;
    return std::nullopt;
  };
  const std::optional<double> now = SheetCost(plan, material);
  const std::optional<double> each = priceOf(stock.SheetWidth, stock.SheetLength);
  const bool byCost = now && each;
  double kept = 0;
  for (size_t s = 0; s < plan.Sheets.size(); ++s)
    if (!replaced[s]) {
      const TSheetPlan &sheet = plan.Sheets[s];
      kept += byCost ? *priceOf(sheet.Width, sheet.Length) : sheet.Width * sheet.Length;
    }
  const double current = byCost ? *now : SheetArea(plan);
  const double one = byCost ? *each : stock.SheetWidth * stock.SheetLength;
  const auto least = [&](long long count) { return kept + static_cast<double>(count) * one; };
  // The area bound first: it costs nothing and settles most trials.
  if (!(least(SheetAreaBound(items, bound)) < current - 1e-9))
    return true;
  return !(least(SheetLowerBound(items, bound)) < current - 1e-9);
}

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
  // A trial that even the lower bound of its sheets says cannot beat the plan is not
  // planned: the same plans, without the work of the ones that could not win.
  if (CannotBeBetter(plan, sheets, some, stock, material))
    return std::nullopt;
  TCutPlan part = MakeCutPlan(some, stock, TPlanControl{control.Stop, {}, 0});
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
  for (size_t t = 0; t < stocks.size(); ++t) {
    if (SizeListedBefore(material, t))
      continue;
    const TStock &stock = stocks[t];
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
    TCutPlan part = MakeCutPlan(some, stock, TPlanControl{control.Stop, {}, 0});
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
      if (SizeListedBefore(material, t))
        continue;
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

// At most this many sizes of a sheet good are planned whole; three sizes or fewer plan as
// they always did.
constexpr size_t MaxSizesPlanned = 3;
// The panels the mixing of sizes may plan again, summed over its trials: four times the
// job's and a hundred more, but no more than this, so a large job's mixing costs no more
// than a middling one's (a trial of a hundred panels can take a tenth of a second).
constexpr long long MaxMixPanels = 600;

// The sizes worth a whole plan, at most most of them, best first: those that leave out the
// fewest panels, then the least cost of one quick fill of the panels (a single heuristic
// pass: its sheets times the size's price, their area when a size has no price), then the
// first listed. A quick fill of a large job takes every k-th panel and counts its sheets k
// times over, so the guess costs the same work for any job. A size listed twice counts
// once.
std::vector<size_t> PromisingSizes(const std::vector<TShopPart> &parts,
                                   const std::vector<TStock> &stocks, const TMaterial &material,
                                   size_t most) {
  const bool priced = std::all_of(material.SheetSizes.begin(), material.SheetSizes.end(),
                                  [](const TSheetSize &size) { return size.Price.has_value(); });
  long long panels = 0;
  for (const TShopPart &part : parts)
    if (part.Kind == TShopPartKind::Panel && part.Count > 0)
      panels += part.Count;
  constexpr long long sampled = 600;
  const long long every = std::max<long long>(1, (panels + sampled - 1) / sampled);
  struct TGuess {
    long long LeftOut;
    double Cost;
    size_t Index;
  };
  std::vector<TGuess> guesses;
  for (size_t i = 0; i < stocks.size(); ++i) {
    if (SizeListedBefore(material, i))
      continue;
    const TStock &stock = stocks[i];
    const double width = stock.UsableSheetWidth(), length = stock.UsableSheetLength();
    TSheetProblem problem;
    problem.SheetWidth = stock.SheetWidth;
    problem.SheetLength = stock.SheetLength;
    problem.Trim = stock.SheetEdgeTrim;
    problem.Kerf = stock.Kerf;
    long long leftOut = 0, seen = 0;
    for (size_t p = 0; p < parts.size(); ++p) {
      const TShopPart &part = parts[p];
      if (part.Kind != TShopPartKind::Panel || part.Count <= 0)
        continue;
      const bool fits = (part.Width <= width && part.Length <= length) ||
                        (!stock.SheetGrainAlongLength && part.Width <= length &&
                         part.Length <= width);
      if (!fits) {
        leftOut += part.Count;
        continue;
      }
      for (int n = 0; n < part.Count; ++n)
        if (seen++ % every == 0)
          problem.Items.push_back(
              {static_cast<int>(p), part.Width, part.Length, !stock.SheetGrainAlongLength});
    }
    const TSheetHeuristic quick{TPanelOrder::Area, TPanelFit::BestShortSide,
                                TPanelSplit::ShorterLeftover, false};
    const double sheets =
        problem.Items.empty() ? 0
                              : static_cast<double>(PlanSheetsWith(problem, quick).size()) *
                                    static_cast<double>(every);
    const double price =
        priced ? *material.SheetSizes[i].Price : stock.SheetWidth * stock.SheetLength;
    guesses.push_back({leftOut, sheets * price, i});
  }
  std::stable_sort(guesses.begin(), guesses.end(), [](const TGuess &a, const TGuess &b) {
    return a.LeftOut != b.LeftOut ? a.LeftOut < b.LeftOut : a.Cost < b.Cost;
  });
  std::vector<size_t> chosen;
  for (const TGuess &guess : guesses)
    if (chosen.size() < most)
      chosen.push_back(guess.Index);
  // In the order of the list, as every size was planned before: ties go the same way.
  std::sort(chosen.begin(), chosen.end());
  return chosen;
}

// The plan of one material's parts on its stock. Sheet goods of several sizes: planned on
// each size, then each of those plans mixed with the other sizes (Remix); the best kept.
TCutPlan PlanMaterial(const std::vector<TShopPart> &parts, const TStock &defaults,
                      const TMaterials &materials, const TMaterial *material, double workShare,
                      const TPlanControl &control, TStock &used) {
  used = StockOfMaterial(defaults, materials, material);
  if (material && material->Kind == TMaterialKind::Lumber && material->Form == TLumberForm::Boards) {
    TCutPlan plan = MakeRipPlan(parts, used, *material, workShare, control);
    // A part wider than the ripped board is no matter of its length: say so.
    const double usable = material->BoardWidth - 2 * material->RipTrim;
    for (TUnplacedPart &out : plan.Unplaced)
      if (out.Why == TUnplacedWhy::NoStock && IsFramePart(plan.Parts[out.Part].Kind) &&
          plan.Parts[out.Part].Width > usable)
        out.Why = TUnplacedWhy::TooWide;
    return plan;
  }
  // Lumber priced per board costs the same whatever the length: the fewest boards.
  const bool perBoard = material && material->Kind == TMaterialKind::Lumber && material->Price &&
                        material->PriceUnit == TLumberPriceUnit::Board;
  if (!material || material->Kind != TMaterialKind::Sheet || material->SheetSizes.size() < 2)
    return MakeCutPlan(parts, used, control, workShare, perBoard);

  // Every size has a stock (Remix and SizeIndex count sizes by their place in the list);
  // a size listed again is planned and tried once.
  const size_t sizes = material->SheetSizes.size();
  std::vector<TStock> stocks;
  for (size_t i = 0; i < sizes; ++i)
    stocks.push_back(StockOfMaterial(defaults, materials, material, i));
  // Whole plans only on the few sizes that promise the least cost; the others still take
  // part in the mixing. So the work grows with the panels, not with the sizes on sale.
  const std::vector<size_t> planned = PromisingSizes(parts, stocks, *material, MaxSizesPlanned);
  // Each size planned takes its part of the progress; the mixing the last part.
  const size_t steps = planned.size();
  // The sizes share the searches of one plan.
  const auto step = [&](size_t i) {
    TPlanControl part = control.Part(static_cast<double>(i) / (steps + 1),
                                     static_cast<double>(i + 1) / (steps + 1));
    part.Search = control.Search / static_cast<double>(std::max<size_t>(steps, 1));
    return part;
  };
  std::vector<TCutPlan> plans;
  for (size_t i = 0; i < steps; ++i) {
    plans.push_back(MakeCutPlan(parts, stocks[planned[i]], step(i), workShare));
    if (plans.back().Stopped)
      return plans.back();
  }
  for (TCutPlan &plan : plans)
    PlaceLeftOut(plan, stocks, *material, control);
  size_t first = 0;
  for (size_t i = 1; i < steps; ++i)
    if (BetterSheets(plans[i], plans[first], *material))
      first = i;
  TCutPlan best = plans[first];
  // Mixing starts from every size that leaves out no more panels than the best.
  long long panels = 0;
  for (const TShopPart &part : parts)
    if (part.Kind == TShopPartKind::Panel && part.Count > 0)
      panels += part.Count;
  TMixWork work{static_cast<int>(12 * std::min(sizes, MaxSizesPlanned)),
                std::min(4 * panels + 100, MaxMixPanels)};
  for (size_t i = 0; i < steps; ++i) {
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
  step(steps).Report(1);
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

bool OfWrongKind(const TShopPart &part, const TMaterials &materials) {
  const TMaterial *material = materials.Find(part.Material);
  return material && part.Kind != TShopPartKind::Glass &&
         !MaterialKindFits(material->Kind, IsFramePart(part.Kind));
}

std::vector<std::string> MaterialMessages(const std::vector<TShopPart> &parts,
                                          const TMaterials &materials) {
  std::vector<std::string> messages;
  for (const std::string &name : UndefinedMaterials(parts, materials))
    messages.push_back(UndefinedMaterialMessage(name));
  for (const TMaterial &material : materials.Materials)
    for (const bool frame : {true, false}) {
      const bool named = std::any_of(parts.begin(), parts.end(), [&](const TShopPart &part) {
        return part.Material == material.Name && part.Count > 0 &&
               part.Kind != TShopPartKind::Glass && IsFramePart(part.Kind) == frame;
      });
      if (!named || MaterialKindFits(material.Kind, frame))
        continue;
      const std::string tail = frame ? "; its frame parts are planned apart on the default stock"
                                     : "; its panels are planned apart on the default stock";
      // One message per style that names it so; parts of a part list name no style.
      bool said = false;
      for (const TStyleMaterials &entry : materials.Styles)
        if ((frame ? entry.Frame : entry.Panel) == material.Name) {
          messages.push_back(WrongKindStyleText(entry.Style, material.Name, material.Kind, frame) +
                             tail);
          said = true;
        }
      if (!said)
        messages.push_back("the material " + Quoted(material.Name) + " is " +
                           (frame ? "a sheet good, not lumber, yet frame parts"
                                  : "lumber, not a sheet good, yet panels") +
                           " name it; they are planned apart on the default stock");
    }
  return messages;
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

namespace {

TCutPlan PlanByMaterial(const std::vector<TShopPart> &parts, const TStock &defaults,
                        const TMaterials &materials, const TPlanControl &control,
                        const std::vector<TLeftover> &rack) {
  const std::vector<std::string> order = PlannedMaterials(parts, materials);
  // One stock for all: exactly the plan of old.
  if (order.size() <= 1 && (order.empty() || order.front().empty()) && !materials.Kerf)
    return PlanLeftoversFirst(parts, LeftoversOf(rack, ""), defaults, nullptr, control,
                              [&](const std::vector<TShopPart> &some, const TPlanControl &c) {
                                return MakeCutPlan(some, defaults, c);
                              });

  TCutPlan plan;
  plan.Parts = parts;
  plan.FewestPossible = true;
  // The job's frame parts share the board planner's work as one plan's widths do.
  long long framePieces = 0;
  for (const TShopPart &part : parts)
    if (IsFramePart(part.Kind) && part.Count > 0)
      framePieces += part.Count;
  std::vector<TStockNeed> boardNeeds, sheetNeeds;
  // One plan's boards, sheets and needs into the job's, under the material's name.
  const auto take = [&](TCutPlan &part, const std::vector<int> &index, const std::string &name) {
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
  };
  for (size_t m = 0; m < order.size(); ++m) {
    const std::string &name = order[m];
    const TMaterial *material = materials.Find(name);
    // Parts of the wrong kind for the material (frame parts of a sheet good, panels of
    // lumber) are planned apart on the default stock, as an undefined material's are: a
    // material's boards are then all lumber of its own, its sheets all its own sheets.
    // The material's stock leaves the other kind's values at the default's, so one stock
    // holds both.
    std::vector<TShopPart> own, wrong;
    std::vector<int> index, wrongIndex; // own part -> part of the job
    for (size_t i = 0; i < parts.size(); ++i)
      if (parts[i].Material == name && parts[i].Kind != TShopPartKind::Glass) {
        const bool fits = !material || MaterialKindFits(material->Kind, IsFramePart(parts[i].Kind));
        (fits ? own : wrong).push_back(parts[i]);
        (fits ? index : wrongIndex).push_back(static_cast<int>(i));
      }
    const auto shareOf = [&](const std::vector<TShopPart> &some) {
      long long pieces = 0;
      for (const TShopPart &p : some)
        if (IsFramePart(p.Kind) && p.Count > 0)
          pieces += p.Count;
      return framePieces > 0 ? static_cast<double>(pieces) / static_cast<double>(framePieces) : 1;
    };
    const TPlanControl part = control.Part(static_cast<double>(m) / order.size(),
                                           static_cast<double>(m + 1) / order.size());
    TStock stock = StockOfMaterial(defaults, materials, material);
    TCutPlan fitting, apart;
    if (!own.empty())
      fitting = PlanLeftoversFirst(
          own, LeftoversOf(rack, name), stock, material, part,
          [&](const std::vector<TShopPart> &some, const TPlanControl &c) {
            TStock used;
            TCutPlan planned = PlanMaterial(some, defaults, materials, material, shareOf(some), c,
                                            used);
            // Of several sheet sizes: the stock of the first sheet's size, as the plan says.
            if (!planned.Stopped && &some == &own)
              stock = used;
            return planned;
          });
    if (!wrong.empty() && !fitting.Stopped) {
      TStock unused;
      apart = PlanMaterial(wrong, defaults, materials, nullptr, shareOf(wrong),
                           TPlanControl{control.Stop, {}}, unused);
    }
    if (fitting.Stopped || apart.Stopped) {
      TCutPlan stopped;
      stopped.Parts = parts;
      stopped.Stopped = true;
      return stopped;
    }
    plan.MaterialStocks.emplace_back(name, stock);
    if (!own.empty())
      take(fitting, index, name);
    if (!wrong.empty())
      take(apart, wrongIndex, name);
  }
  plan.Needs = std::move(boardNeeds);
  plan.Needs.insert(plan.Needs.end(), sheetNeeds.begin(), sheetNeeds.end());
  std::stable_sort(plan.Unplaced.begin(), plan.Unplaced.end(),
                   [](const TUnplacedPart &a, const TUnplacedPart &b) { return a.Part < b.Part; });
  plan.FewestPossible = plan.FewestPossible && plan.Unplaced.empty();
  return plan;
}

std::vector<std::string> ValidateBought(const TCutPlan &plan, const TStock &defaults,
                                        const TMaterials &materials);

} // namespace

TCutPlan MakeMaterialCutPlan(const std::vector<TShopPart> &parts, const TStock &defaults,
                             const TMaterials &materials, const TPlanControl &control,
                             const std::vector<TLeftover> &rack) {
  TCutPlan plan = PlanByMaterial(parts, defaults, materials, control, rack);
  if (!plan.Stopped)
    NameKeptOffcuts(plan, defaults, materials, rack);
  return plan;
}

std::vector<std::string> ValidateMaterialCutPlan(const TCutPlan &whole, const TStock &defaults,
                                                 const TMaterials &materials,
                                                 const std::vector<TLeftover> &rack) {
  // Leftovers are checked on their own sizes; the rest as bought stock.
  TCutPlan plan;
  std::vector<std::string> leftoverFaults = ValidateLeftoverPieces(whole, defaults, rack, plan);
  std::vector<std::string> faults = ValidateBought(plan, defaults, materials);
  faults.insert(faults.begin(), leftoverFaults.begin(), leftoverFaults.end());
  return faults;
}

namespace {

std::vector<std::string> ValidateBought(const TCutPlan &plan, const TStock &defaults,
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

} // namespace

std::optional<long long> StockCostCents(const TCutPlan &plan, const TMaterials &materials,
                                        const std::string &name, bool sheet,
                                        std::optional<double> width) {
  const TMaterial *material = materials.Find(name);
  if (!material || !MaterialKindFits(material->Kind, !sheet))
    return std::nullopt; // the default stock, or parts of the wrong kind on it
  // The exact amount of the line first, rounded once at the end.
  double amount = 0;
  bool any = false;
  for (const TStockNeed &need : plan.Needs) {
    if (need.Material != name || need.Sheet != sheet || (width && need.Width != *width))
      continue;
    std::optional<double> each;
    if (sheet) {
      for (const TSheetSize &size : material->SheetSizes)
        if (size.Width == need.Width && size.Length == need.Length) {
          each = size.Price;
          break;
        }
    } else if (material->Price) {
      // A ripped board is bought at its own width, a strip at the frame width.
      const double boardWidth =
          material->Form == TLumberForm::Boards ? material->BoardWidth : need.Width;
      each = material->PriceUnit == TLumberPriceUnit::Board
                 ? *material->Price
                 : *material->Price * boardWidth * material->Thickness * need.Length / 144;
    }
    if (!each)
      return std::nullopt;
    amount += *each * static_cast<double>(need.Count);
    any = true;
  }
  if (!any)
    return std::nullopt;
  return MoneyCents(amount);
}

std::vector<TMaterialCost> MaterialCosts(const TCutPlan &plan, const TMaterials &materials) {
  std::vector<TMaterialCost> costs;
  for (const TStockNeed &need : plan.Needs) {
    if (std::any_of(costs.begin(), costs.end(),
                    [&](const TMaterialCost &cost) { return cost.Material == need.Material; }))
      continue;
    TMaterialCost cost{need.Material, std::nullopt};
    const TMaterial *material = materials.Find(need.Material);
    // The lines the take-off shows: a strip width each, or all the wide boards, or all
    // the sheets; the material's cost is their sum. Stock of the wrong kind has none.
    std::vector<std::pair<bool, std::optional<double>>> lines;
    for (const TStockNeed &other : plan.Needs) {
      if (other.Material != need.Material || !material ||
          !MaterialKindFits(material->Kind, !other.Sheet))
        continue;
      const std::optional<double> width =
          !other.Sheet && material->Form == TLumberForm::Strips ? std::optional(other.Width)
                                                                : std::nullopt;
      if (std::find(lines.begin(), lines.end(), std::pair(other.Sheet, width)) == lines.end())
        lines.emplace_back(other.Sheet, width);
    }
    bool priced = !lines.empty();
    long long sum = 0;
    for (const auto &[sheet, width] : lines) {
      const auto line = StockCostCents(plan, materials, need.Material, sheet, width);
      priced = priced && line;
      if (line)
        sum = AddCents(sum, *line);
    }
    if (priced)
      cost.Cents = sum;
    costs.push_back(std::move(cost));
  }
  return costs;
}

std::optional<long long> TotalMaterialCost(const std::vector<TMaterialCost> &costs) {
  std::optional<long long> total;
  for (const TMaterialCost &cost : costs)
    if (cost.Cents)
      total = AddCents(total.value_or(0), *cost.Cents);
  return total;
}

std::string MaterialThicknessText(const TMaterials &materials, const std::string &material,
                                  std::optional<Units> units, std::optional<bool> sheet) {
  const TMaterial *found = materials.Find(material);
  if (!found || (sheet && !MaterialKindFits(found->Kind, !*sheet)))
    return std::string();
  return ShopSizeText(found->Thickness, true, units);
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
  std::vector<std::vector<std::string>> lines;
  // Each line its own cost, rounded once; the job's cost is the sum of the lines shown.
  std::optional<long long> totalCents;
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
      if (atLeast.empty()) {
        const double usable = material->BoardWidth - 2 * material->RipTrim;
        const bool anyFits = std::any_of(own.begin(), own.end(), [&](const TShopPart &part) {
          return IsFramePart(part.Kind) && part.Count > 0 && part.Width <= usable;
        });
        atLeast = anyFits ? "no board long enough" : "too wide for the board";
      }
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
    const bool strips = material && material->Kind == TMaterialKind::Lumber &&
                        material->Form == TLumberForm::Strips;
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
      // Rows of the take-off: the frame widths in order, then the panels.
      std::optional<long long> cents;
      const size_t frames = takeOff.Frames.size();
      if (r == 0)
        cents = StockCostCents(plan, materials, name, false, std::nullopt);
      else if (static_cast<size_t>(r) <= frames && !ripped)
        cents = StockCostCents(plan, materials, name, false,
                               strips ? std::optional(takeOff.Frames[r - 1].Width) : std::nullopt);
      else if (static_cast<size_t>(r) == frames + 1 && line[0] == "Panels")
        cents = StockCostCents(plan, materials, name, true, std::nullopt);
      if (cents)
        totalCents = AddCents(totalCents.value_or(0), *cents);
      line.push_back(name);
      line.push_back(cents ? CentsText(*cents) : std::string());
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
  if (totalCents)
    total[TakeOffCostCol] = CentsText(*totalCents);
  lines.push_back(std::move(total));
  grid.BeginUpdate();
  grid.SetRowCount(1 + static_cast<int>(lines.size()));
  for (size_t r = 0; r < lines.size(); ++r)
    grid.SetRowTexts(static_cast<int>(r) + 1, 0, lines[r]);
  grid.EndUpdate();
}

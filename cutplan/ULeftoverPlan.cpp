/*
 * Plans cuts from leftovers on the rack before buying stock, and keeps the rack in step with what
 * a job takes and leaves. PlanLeftoversFirst fills the largest leftover sheets and longest
 * leftover boards first, then plans the rest with the caller's planner. It also makes a plan
 * without the rack and picks, per kind, whichever buys less. NameKeptOffcuts names the offcuts
 * worth keeping, and LeftoversKept and CutJobChange turn them into rack additions; CutJobChange
 * checks the plan's takings against the rack as it is now. ValidateLeftoverPieces checks each
 * leftover piece as a one-piece plan, and AddLeftoversToTakeOff adds the rack to the take-off
 * grid.
 */
#include "cutplan/ULeftoverPlan.h"

#include "packing/ULengthKnapsack.h"
#include "packing/USheetBound.h"
#include "packing/USheetPlanner.h"
#include "packing/UStripPlanner.h"
#include "platform/UNumbers.h"
#include "platform/UText.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <functional>
#include <map>
#include <set>
#include <type_traits>

namespace {

constexpr double Tol = CutPlanTolerance;

std::string SizeOf(double width, double length, std::optional<Units> units) {
  // Both sides are written with the width form of ShopSizeText (false), unlike the board lists,
  // which write lengths with true.
  return ShopSizeText(width, false, units) + " x " + ShopSizeText(length, false, units);
}

// The parts' counts, less what the given boards and sheets hold.
std::vector<TShopPart> Less(std::vector<TShopPart> parts, const std::vector<TBoardPlan> &boards,
                            const std::vector<TSheetPlan> &sheets) {
  for (const TBoardPlan &board : boards)
    for (const TBoardCut &cut : board.Cuts)
      --parts[cut.Part].Count;
  for (const TSheetPlan &sheet : sheets)
    for (const TSheetCut &cut : sheet.Cuts)
      --parts[cut.Part].Count;
  return parts;
}

// The area of a sheet's placed parts, used to rank sheets by how full they are.
double UsedArea(const TSheetPlan &sheet) {
  double used = 0;
  for (const TSheetCut &cut : sheet.Cuts)
    used += cut.Place.Width * cut.Place.Length;
  return used;
}

// Leftover sheets, the largest first, each filled from the panels left by the quick
// guillotine and strip fillings, the best filled of its copies taken.
std::vector<TSheetPlan> FillLeftoverSheets(const std::vector<TShopPart> &parts,
                                           const std::vector<const TLeftover *> &sheets,
                                           const TStock &stock) {
  // Only panels with a real size get a copy budget; every other part stays at 0 and is never
  // offered. Negative counts become 0.
  std::vector<int> left(parts.size(), 0);
  for (size_t i = 0; i < parts.size(); ++i)
    if (parts[i].Kind == TShopPartKind::Panel && parts[i].Width > Tol && parts[i].Length > Tol)
      left[i] = std::max(parts[i].Count, 0);
  std::vector<TSheetPlan> taken;
  for (const TLeftover *leftover : sheets) {
    TSheetProblem problem;
    problem.SheetWidth = leftover->Width;
    problem.SheetLength = leftover->Length;
    problem.Trim = stock.SheetEdgeTrim;
    problem.Kerf = stock.Kerf;
    // w and l are the usable area inside the edge trim. For example, a 48 x 30 leftover with 0.5
    // trim gives 47 x 29.
    const double w = leftover->Width - 2 * stock.SheetEdgeTrim;
    const double l = leftover->Length - 2 * stock.SheetEdgeTrim;
    // Panels may turn only when the sheet's grain does not run along its length.
    const bool turns = !stock.SheetGrainAlongLength;
    for (size_t i = 0; i < parts.size(); ++i) {
      const TShopPart &part = parts[i];
      const bool fits = (part.Width <= w + Tol && part.Length <= l + Tol) ||
                        (turns && part.Length <= w + Tol && part.Width <= l + Tol);
      if (!fits)
        continue;
      // No more copies of a panel than the leftover's copies could hold.
      for (int n = 0; n < left[i]; ++n)
        problem.Items.push_back({static_cast<int>(i), part.Width, part.Length, turns});
    }
    // A leftover that no remaining panel fits is passed over.
    if (problem.Items.empty())
      continue;
    std::vector<std::vector<TSheetPlan>> tries;
    // The strip planner is always tried. The four guillotine variants are tried only when the
    // stock allows free sheet cuts.
    tries.push_back(PlanSheetsByStrips(problem));
    if (stock.SheetCuts == TSheetCuts::Free)
      for (const TPanelOrder order : {TPanelOrder::Area, TPanelOrder::LongSide})
        for (const TPanelSplit split : {TPanelSplit::ShorterLeftover, TPanelSplit::LargestPiece})
          tries.push_back(PlanSheetsWith(problem, {order, TPanelFit::BestArea, split, true}));
    // The copies this leftover has, filled best; on a tie the earlier try.
    std::vector<TSheetPlan> best;
    double bestUsed = -1;
    for (std::vector<TSheetPlan> &plan : tries) {
      // Sorting fullest first before truncating keeps the best copies when a try needs more sheets
      // than the leftover has. For example, a try of 3 sheets against Count 2 keeps its 2 fullest.
      std::stable_sort(plan.begin(), plan.end(), [](const TSheetPlan &a, const TSheetPlan &b) {
        return UsedArea(a) > UsedArea(b) + Tol;
      });
      if (plan.size() > static_cast<size_t>(leftover->Count))
        plan.resize(static_cast<size_t>(leftover->Count));
      double used = 0;
      for (const TSheetPlan &sheet : plan)
        used += UsedArea(sheet);
      // The gain must exceed Tol, so a try that ties does not replace an earlier one.
      if (used > bestUsed + Tol) {
        bestUsed = used;
        best = std::move(plan);
      }
    }
    for (TSheetPlan &sheet : best) {
      // Empty sheets are dropped, so they claim no leftover copy.
      if (sheet.Cuts.empty())
        continue;
      // left is lowered only by what was kept, so later leftovers see just the panels still uncut.
      for (const TSheetCut &cut : sheet.Cuts)
        --left[cut.Part];
      sheet.Leftover = leftover->Name;
      taken.push_back(std::move(sheet));
    }
  }
  return taken;
}

// Leftover boards, the longest first, each holding the most length of the parts left of its
// width (a bounded knapsack), a filling repeated while its parts last.
std::vector<TBoardPlan> FillLeftoverBoards(const std::vector<TShopPart> &parts,
                                           const std::vector<const TLeftover *> &boards,
                                           const TStock &stock) {
  std::vector<int> left(parts.size(), 0);
  for (size_t i = 0; i < parts.size(); ++i)
    if (IsFramePart(parts[i].Kind) && parts[i].Width > Tol && parts[i].Length > Tol)
      left[i] = std::max(parts[i].Count, 0);
  std::vector<TBoardPlan> taken;
  for (const TLeftover *leftover : boards) {
    // The length inside both end trims.
    const double usable = leftover->Length - 2 * stock.BoardEndTrim;
    // Items: the parts of the board's width that fit it, one per length.
    std::map<double, std::vector<int>, std::greater<double>> byLength;
    for (size_t i = 0; i < parts.size(); ++i)
      if (left[i] > 0 && std::abs(parts[i].Width - leftover->Width) <= Tol &&
          parts[i].Length <= usable + Tol)
        byLength[parts[i].Length].push_back(static_cast<int>(i));
    if (byLength.empty())
      continue;
    std::vector<double> lengths;
    std::vector<std::vector<int>> owners;
    for (const auto &[length, owner] : byLength) {
      lengths.push_back(length);
      owners.push_back(owner);
    }
    // MakeLengthGrid turns the lengths, kerf and trim into the integer weights and capacity the
    // knapsack works with.
    const TLengthGrid grid = MakeLengthGrid(lengths, {leftover->Length}, stock.Kerf,
                                            stock.BoardEndTrim);
    // copy advances by repeat rather than by one, so each solve yields a batch of identical
    // boards.
    for (int copy = 0; copy < leftover->Count;) {
      // The bound for a length is the sum of what its owner parts still have.
      std::vector<int> bounds(lengths.size(), 0);
      for (size_t k = 0; k < lengths.size(); ++k)
        for (const int part : owners[k])
          bounds[k] += left[part];
      TBoundedKnapsack knapsack;
      knapsack.Solve(nullptr, grid.Weights, lengths, bounds, grid.Capacities.front());
      std::vector<int> counts(lengths.size(), 0);
      int64_t weight = 0;
      // A best value at or below Tol means nothing more fits, and the remaining copies stay
      // unused.
      if (knapsack.Best(grid.Capacities.front(), counts, weight) <= Tol)
        break;
      // As many copies of this filling as the parts and the leftover allow.
      int repeat = leftover->Count - copy;
      // The batch is capped by each used length's supply. For example, bound 5 with 2 per board
      // allows 2 repeats, and never more than the copies left.
      for (size_t k = 0; k < lengths.size(); ++k)
        if (counts[k] > 0)
          repeat = std::min(repeat, bounds[k] / counts[k]);
      for (int r = 0; r < repeat; ++r) {
        TBoardPlan board{leftover->Width, leftover->Length, {}};
        board.Leftover = leftover->Name;
        double position = stock.BoardEndTrim;
        for (size_t k = 0; k < lengths.size(); ++k)
          for (int n = 0; n < counts[k]; ++n) {
            // Copies of a length go to its owner parts in order; the first owner with copies left
            // is taken.
            size_t o = 0;
            while (left[owners[k][o]] == 0)
              ++o;
            --left[owners[k][o]];
            board.Cuts.push_back({owners[k][o], position, lengths[k]});
            // Parts are laid end to end from the trim, each followed by one kerf.
            position += lengths[k] + stock.Kerf;
          }
        taken.push_back(std::move(board));
      }
      copy += repeat;
    }
  }
  return taken;
}

// What a plan buys of one kind, as the material's objective weighs it: the cost, then the
// area or length. Without a price the cost is the area or length itself.
std::pair<double, double> Bought(const TCutPlan &plan, bool sheets, const TMaterial *material) {
  // Where no price is known, each unit costs its own area or length, so unpriced plans compare by
  // amount.
  double cost = 0, amount = 0;
  for (const TStockNeed &need : plan.Needs) {
    if (need.Sheet != sheets)
      continue;
    const double each = sheets ? need.Width * need.Length : need.Length;
    amount += each * need.Count;
    std::optional<double> price;
    if (material && sheets && material->Kind == TMaterialKind::Sheet) {
      // A sheet is priced only on an exact size match. If several sizes match, the last one wins.
      for (const TSheetSize &size : material->SheetSizes)
        if (size.Width == need.Width && size.Length == need.Length)
          price = size.Price;
    } else if (material && !sheets && material->Kind == TMaterialKind::Lumber && material->Price) {
      // The Board price unit charges per board whatever its size; any other unit scales the price
      // by width, thickness and length.
      price = material->PriceUnit == TLumberPriceUnit::Board
                  ? *material->Price
                  : *material->Price * need.Width * material->Thickness * need.Length / 144;
    }
    cost += price.value_or(each) * need.Count;
  }
  return {cost, amount};
}

// The sizes of the offcuts worth keeping a plan of one kind leaves, largest first.
std::vector<double> KeptSizes(const TCutPlan &plan, bool sheets, const TStock &stock) {
  // Works on a copy, so the caller's Kept list is untouched. With an empty materials table, every
  // material counts as its own kind in NameKeptOffcuts.
  TCutPlan named = plan;
  TMaterials none;
  NameKeptOffcuts(named, stock, none, {});
  std::vector<double> sizes;
  for (const TKeptOffcut &kept : named.Kept)
    if (kept.Sheet == sheets)
      sizes.push_back(kept.Place.Width * kept.Place.Length);
  std::sort(sizes.begin(), sizes.end(), std::greater<double>());
  return sizes;
}

// a buys less than b (cost, then amount); on the same, it leaves fewer and larger offcuts
// worth keeping: the largest first.
bool BuysLess(const TCutPlan &a, const TCutPlan &b, bool sheets, const TMaterial *material,
              const TStock &stock) {
  const auto [costA, amountA] = Bought(a, sheets, material);
  const auto [costB, amountB] = Bought(b, sheets, material);
  // Costs are compared with a relative tolerance of 1e-9 of b's cost, and at least 1e-9 absolute.
  if (std::abs(costA - costB) > 1e-9 * std::max(1.0, std::abs(costB)))
    return costA < costB;
  if (std::abs(amountA - amountB) > Tol)
    return amountA < amountB;
  // On equal cost and amount, the sizes are compared largest first and the larger one wins. If one
  // list is a prefix of the other, the shorter list wins.
  const std::vector<double> keptA = KeptSizes(a, sheets, stock);
  const std::vector<double> keptB = KeptSizes(b, sheets, stock);
  for (size_t i = 0; i < std::min(keptA.size(), keptB.size()); ++i)
    if (std::abs(keptA[i] - keptB[i]) > Tol)
      return keptA[i] > keptB[i];
  return keptA.size() < keptB.size();
}

// The bought sheets grouped by size, in the order first bought, as the plan's needs.
std::vector<TStockNeed> SheetNeedsOf(const std::vector<TSheetPlan> &sheets) {
  std::vector<TStockNeed> needs;
  std::vector<double> used;
  for (const TSheetPlan &sheet : sheets) {
    // Sheets cut from leftovers are not bought, so they make no need.
    if (!sheet.Leftover.empty())
      continue;
    size_t n = 0;
    while (n < needs.size() && (needs[n].Width != sheet.Width || needs[n].Length != sheet.Length))
      ++n;
    if (n == needs.size()) {
      needs.push_back({true, sheet.Width, sheet.Length, 0, 0});
      used.push_back(0);
    }
    ++needs[n].Count;
    used[n] += UsedArea(sheet);
  }
  for (size_t n = 0; n < needs.size(); ++n) {
    const double total = needs[n].Count * needs[n].Width * needs[n].Length;
    // Waste is over all sheets of one size. For example, two 48 x 96 sheets (9216) with 6912 used
    // give 25 percent.
    needs[n].WastePercent = total > 0 ? 100 * (total - used[n]) / total : 0;
  }
  return needs;
}

// The plan with the panels of its least filled sheets cut from leftovers instead: one
// sheet, then two, ... while all their panels go on the leftovers. The plan itself when
// not even one sheet's do.
TCutPlan EmptyOntoLeftovers(const TCutPlan &plan, const std::vector<const TLeftover *> &leftovers,
                            const TStock &stock) {
  // Only bought sheets are candidates, ordered least used first.
  std::vector<size_t> order;
  for (size_t s = 0; s < plan.Sheets.size(); ++s)
    if (plan.Sheets[s].Leftover.empty())
      order.push_back(s);
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return UsedArea(plan.Sheets[a]) < UsedArea(plan.Sheets[b]) - Tol;
  });
  TCutPlan best = plan;
  // At most eight sheets are tried, however many are bought.
  constexpr size_t MostEmptied = 8;
  // Each k starts again from the original plan, so a success at k replaces the one at k-1. The
  // first failure ends the search.
  for (size_t k = 1; k <= std::min(order.size(), MostEmptied); ++k) {
    std::vector<TShopPart> panels = plan.Parts;
    for (TShopPart &part : panels)
      part.Count = 0;
    int wanted = 0;
    for (size_t i = 0; i < k; ++i)
      for (const TSheetCut &cut : plan.Sheets[order[i]].Cuts) {
        ++panels[cut.Part].Count;
        ++wanted;
      }
    std::vector<TSheetPlan> onLeftovers = FillLeftoverSheets(panels, leftovers, stock);
    int placed = 0;
    for (const TSheetPlan &sheet : onLeftovers)
      placed += static_cast<int>(sheet.Cuts.size());
    // Every panel of the k sheets must go on leftovers, or those sheets would still be bought.
    if (placed < wanted)
      break;
    // Sheets on leftovers come first, then the plan's sheets outside the first k of order.
    TCutPlan fewer = plan;
    fewer.Sheets = std::move(onLeftovers);
    for (size_t s = 0; s < plan.Sheets.size(); ++s)
      if (std::find(order.begin(), order.begin() + static_cast<long>(k), s) ==
          order.begin() + static_cast<long>(k))
        fewer.Sheets.push_back(plan.Sheets[s]);
    // Board needs carry over unchanged, while sheet needs are recounted from the new sheets.
    std::vector<TStockNeed> needs;
    for (const TStockNeed &need : plan.Needs)
      if (!need.Sheet)
        needs.push_back(need);
    for (TStockNeed &need : SheetNeedsOf(fewer.Sheets))
      needs.push_back(std::move(need));
    fewer.Needs = std::move(needs);
    best = std::move(fewer);
  }
  return best;
}

long long BoughtSheets(const TCutPlan &plan) {
  long long sheets = 0;
  for (const TStockNeed &need : plan.Needs)
    if (need.Sheet)
      sheets += need.Count;
  return sheets;
}

// The fewest sheets of the stock's size any plan of the panels that fit it needs.
long long SheetsAtLeast(const std::vector<TShopPart> &parts, const TStock &stock) {
  // The bound uses the stock's usable sheet, its kerf and whether panels may turn.
  const TSheetBoundStock sheet{stock.UsableSheetWidth(), stock.UsableSheetLength(), stock.Kerf,
                               !stock.SheetGrainAlongLength};
  std::vector<TBoundPanel> panels;
  for (const TShopPart &part : parts) {
    if (part.Kind != TShopPartKind::Panel || part.Count <= 0 || part.Width <= Tol ||
        part.Length <= Tol)
      continue;
    const bool fits = (part.Width <= sheet.UsableWidth + Tol &&
                       part.Length <= sheet.UsableLength + Tol) ||
                      (sheet.MayTurn && part.Length <= sheet.UsableWidth + Tol &&
                       part.Width <= sheet.UsableLength + Tol);
    // A panel that fits neither way is left out of the bound; it goes on no sheet of this size.
    if (fits)
      panels.push_back({part.Width, part.Length, part.Count});
  }
  return panels.empty() ? 0 : SheetLowerBound(panels, sheet);
}

bool PanelPart(const TCutPlan &plan, int part) {
  return plan.Parts[part].Kind == TShopPartKind::Panel;
}

} // namespace

std::string LeftoverText(const TLeftover &leftover, std::optional<Units> units) {
  std::string text = leftover.Name + ": " + SizeOf(leftover.Width, leftover.Length, units);
  if (!leftover.Material.empty())
    text += ", " + leftover.Material;
  return text;
}

// Counts each leftover name once per board or sheet using it. Returns the rack's entries in rack
// order with Count set to that use, leaving out unused ones.
std::vector<TLeftover> LeftoversTaken(const TCutPlan &plan, const std::vector<TLeftover> &rack) {
  std::map<std::string, int> used;
  for (const TBoardPlan &board : plan.Boards)
    if (!board.Leftover.empty())
      ++used[board.Leftover];
  for (const TSheetPlan &sheet : plan.Sheets)
    if (!sheet.Leftover.empty())
      ++used[sheet.Leftover];
  std::vector<TLeftover> taken;
  for (const TLeftover &leftover : rack)
    if (const auto it = used.find(leftover.Name); it != used.end()) {
      taken.push_back(leftover);
      taken.back().Count = it->second;
    }
  return taken;
}

std::vector<TLeftover> LeftoversKept(const TCutPlan &plan, const std::string &from,
                                     const std::string &date) {
  std::vector<TLeftover> kept;
  // Each kept offcut becomes one rack entry of Count 1, stamped with the job and date given.
  for (const TKeptOffcut &offcut : plan.Kept)
    kept.push_back({offcut.Name, offcut.Sheet ? TLeftoverKind::Sheet : TLeftoverKind::Board,
                    offcut.Material, offcut.Place.Width, offcut.Place.Length, 1, from, date});
  return kept;
}

void NameKeptOffcuts(TCutPlan &plan, const TStock &defaults, const TMaterials &materials,
                     const std::vector<TLeftover> &rack) {
  plan.Kept.clear();
  // Names run L<n> upward from NextLeftoverNumber of the rack, one per kept offcut, sheets before
  // boards.
  long long next = NextLeftoverNumber(rack);
  const auto name = [&] { return "L" + std::to_string(next++); };
  // Parts of the wrong kind for their material are cut from the default stock under its
  // name: what they leave is no offcut of it.
  const auto ownKind = [&](const std::string &material, bool sheet) {
    const TMaterial *found = materials.Find(material);
    return !found || MaterialKindFits(found->Kind, !sheet);
  };
  for (size_t s = 0; s < plan.Sheets.size(); ++s) {
    const TSheetPlan &sheet = plan.Sheets[s];
    const TStock &stock = plan.StockOf(sheet.Material, defaults);
    if (!stock.KeepSheetOffcuts || !ownKind(sheet.Material, true))
      continue;
    // The keep threshold is a pair of sides that may match either way round. For example, with
    // (12, 24) an offcut 30 x 12 is kept.
    const auto [a, b] = *stock.KeepSheetOffcuts;
    for (const TSheetRect &offcut : sheet.Offcuts) {
      const bool worth = (offcut.Width >= a - Tol && offcut.Length >= b - Tol) ||
                         (offcut.Width >= b - Tol && offcut.Length >= a - Tol);
      if (worth)
        plan.Kept.push_back({name(), true, static_cast<int>(s), offcut, sheet.Material});
    }
  }
  // A board's end: past its last part and the kerf after it. Strips of one ripped board
  // leave a whole-width end only where they all end; a strip's own end is too narrow to
  // plan from as the board it was ripped from.
  std::map<int, std::vector<size_t>> ripped;
  for (size_t b = 0; b < plan.Boards.size(); ++b)
    if (plan.Boards[b].RipBoard >= 0)
      ripped[plan.Boards[b].RipBoard].push_back(b);
  // The end is the furthest cut end plus kerf, or the end trim on a board without cuts.
  const auto endOf = [&](const TBoardPlan &board, const TStock &stock) {
    double end = stock.BoardEndTrim;
    for (const TBoardCut &cut : board.Cuts)
      end = std::max(end, cut.Position + cut.Length + stock.Kerf);
    return end;
  };
  std::set<int> done;
  for (size_t b = 0; b < plan.Boards.size(); ++b) {
    const TBoardPlan &board = plan.Boards[b];
    const TStock &stock = plan.StockOf(board.Material, defaults);
    if (!stock.KeepBoardEnds || !ownKind(board.Material, false))
      continue;
    double end = endOf(board, stock);
    double width = board.Width;
    if (board.RipBoard >= 0) {
      // Only the first strip of a rip handles it; done skips the later strips.
      if (!done.insert(board.RipBoard).second)
        continue;
      // The end is the furthest over all strips of the rip, and the width is the board's before
      // ripping.
      for (const size_t other : ripped[board.RipBoard])
        end = std::max(end, endOf(plan.Boards[other], stock));
      width = board.StockWidth;
    }
    // For example, a 96 board whose last cut ends at 80 with kerf 0.125 leaves 15.875. That end is
    // kept if KeepBoardEnds is at most that.
    const double length = board.Length - end;
    if (length >= *stock.KeepBoardEnds - Tol && length > Tol)
      plan.Kept.push_back({name(), false, static_cast<int>(b), {0, end, width, length},
                           board.Material});
  }
}

std::string FromLeftoversText(const TCutPlan &plan, const std::string &material, bool sheet,
                              std::optional<Units> units) {
  // By size, in the order first taken.
  std::vector<std::pair<std::pair<double, double>, int>> sizes;
  const auto add = [&](double w, double l) {
    for (auto &[size, count] : sizes)
      if (size.first == w && size.second == l) {
        ++count;
        return;
      }
    sizes.push_back({{w, l}, 1});
  };
  if (sheet) {
    for (const TSheetPlan &s : plan.Sheets)
      if (!s.Leftover.empty() && s.Material == material)
        add(s.Width, s.Length);
  } else {
    // A ripped board's strips all carry its leftover. The set counts the rip once, at its stock
    // width.
    std::set<int> ripped;
    for (const TBoardPlan &b : plan.Boards)
      if (!b.Leftover.empty() && b.Material == material &&
          (b.RipBoard < 0 || ripped.insert(b.RipBoard).second))
        add(b.RipBoard >= 0 ? b.StockWidth : b.Width, b.Length);
  }
  std::string text;
  for (const auto &[size, count] : sizes)
    text += (text.empty() ? "" : "; ") + std::to_string(count) + " of " +
            SizeOf(size.first, size.second, units);
  return text;
}

TRackChange CutJobChange(const TCutPlan &plan, const TLeftoverRack &rack,
                         const std::string &from, const std::string &date) {
  TRackChange change;
  // CutBefore records whatever the rack holds for this job name.
  if (const TCutMark *cut = rack.CutOf(from))
    change.CutBefore = *cut;
  change.After = rack;
  // What the plan took, checked against the rack as it is now.
  // name -> count, and whether every piece is still the rack's as planned (its material,
  // kind and size)
  std::map<std::string, std::pair<int, bool>> used;
  const auto use = [&](const std::string &name, const std::string &material, bool sheet,
                       double width, double length) {
    const TLeftover *on = rack.Find(name);
    // try_emplace starts a name at count 0 and still matching. Once any piece mismatches, same
    // stays false.
    auto &[count, same] = used.try_emplace(name, 0, true).first->second;
    ++count;
    same = same && on && on->Material == material &&
           (on->Kind == TLeftoverKind::Sheet) == sheet && on->Width == width &&
           on->Length == length;
  };
  for (const TBoardPlan &board : plan.Boards)
    if (!board.Leftover.empty())
      use(board.Leftover, board.Material, false, board.Width, board.Length);
  for (const TSheetPlan &sheet : plan.Sheets)
    if (!sheet.Leftover.empty())
      use(sheet.Leftover, sheet.Material, true, sheet.Width, sheet.Length);
  for (const auto &[name, use] : used) {
    const TLeftover *on = rack.Find(name);
    // A name that is missing, changed, or short of copies is reported stale and nothing is taken
    // off for it.
    if (!on || !use.second || on->Count < use.first) {
      change.Stale.push_back("The leftover " + name + " is no longer on the rack as planned");
      continue;
    }
    TLeftover taken = *on;
    taken.Count = use.first;
    change.Taken.push_back(taken);
  }
  // Take-offs in rack order.
  std::stable_sort(change.Taken.begin(), change.Taken.end(),
                   [&](const TLeftover &a, const TLeftover &b) {
                     return rack.Find(a.Name) < rack.Find(b.Name);
                   });
  for (const TLeftover &taken : change.Taken)
    for (auto it = change.After.Leftovers.begin(); it != change.After.Leftovers.end(); ++it)
      if (it->Name == taken.Name) {
        // erase is followed at once by break, so the erased iterator is never advanced.
        it->Count -= taken.Count;
        if (it->Count <= 0)
          change.After.Leftovers.erase(it);
        break;
      }
  // New offcuts go on under names the rack does not hold now, in the plan's order.
  change.Added = LeftoversKept(plan, from, date);
  long long next = NextLeftoverNumber(rack.Leftovers);
  for (TLeftover &added : change.Added) {
    // Only a name that clashes with the rack is renamed. next then moves past every added name, so
    // later renames avoid them too.
    if (rack.Find(added.Name))
      added.Name = "L" + std::to_string(next);
    next = std::max(next, NextLeftoverNumber({added}));
  }
  // Additions stop once the rack holds MaxLeftovers entries; the rest stay in Added but are not
  // stored in After.
  for (const TLeftover &added : change.Added)
    if (change.After.Leftovers.size() < MaxLeftovers)
      change.After.Leftovers.push_back(added);
  change.After.Cuts.push_back({from, date});
  // The cut history holds at most MaxLeftovers entries, dropping the oldest first.
  if (change.After.Cuts.size() > MaxLeftovers)
    change.After.Cuts.erase(change.After.Cuts.begin());
  return change;
}

// Lists take-offs with their counts, then additions, or a single line when the change holds
// neither.
std::vector<std::string> RackChangeLines(const TRackChange &change, std::optional<Units> units) {
  std::vector<std::string> lines;
  if (!change.Taken.empty()) {
    lines.push_back("Take off the rack:");
    for (const TLeftover &taken : change.Taken)
      lines.push_back("  " + std::to_string(taken.Count) + " of " + LeftoverText(taken, units));
  }
  if (!change.Added.empty()) {
    lines.push_back("Put on the rack:");
    for (const TLeftover &added : change.Added)
      lines.push_back("  " + LeftoverText(added, units));
  }
  if (lines.empty())
    lines.push_back("Nothing is taken off the rack or put on it.");
  return lines;
}

std::string RackDateToday() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // localtime_r fills a local tm, and the ten-character date fits the 16-byte buffer.
  localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  return text;
}

std::vector<TLeftover> LeftoversOf(const std::vector<TLeftover> &rack, const std::string &material) {
  std::vector<TLeftover> own;
  for (const TLeftover &leftover : rack)
    if (leftover.Material == material)
      own.push_back(leftover);
  return own;
}

TCutPlan PlanLeftoversFirst(const std::vector<TShopPart> &parts,
                            const std::vector<TLeftover> &leftovers, const TStock &stock,
                            const TMaterial *material, const TPlanControl &control,
                            const std::function<TCutPlan(const std::vector<TShopPart> &,
                                                         const TPlanControl &)> &plan) {
  // With no leftovers the planner runs alone with the full control.
  if (leftovers.empty())
    return plan(parts, control);
  // Ripped lumber is planned whole board by board: its leftovers wait on the rack.
  const bool ripped = material && material->Kind == TMaterialKind::Lumber &&
                      material->Form == TLumberForm::Boards;
  std::vector<const TLeftover *> sheets, boards;
  for (const TLeftover &leftover : leftovers) {
    const bool sheet = leftover.Kind == TLeftoverKind::Sheet;
    // A leftover no larger than its trims holds nothing and is dropped.
    if (sheet && leftover.Width > 2 * stock.SheetEdgeTrim + Tol &&
        leftover.Length > 2 * stock.SheetEdgeTrim + Tol)
      sheets.push_back(&leftover);
    else if (!sheet && !ripped && leftover.Length > 2 * stock.BoardEndTrim + Tol)
      boards.push_back(&leftover);
  }
  // The largest first, so a small leftover is not spent where a large one is needed.
  std::stable_sort(sheets.begin(), sheets.end(), [](const TLeftover *a, const TLeftover *b) {
    return a->Width * a->Length > b->Width * b->Length;
  });
  std::stable_sort(boards.begin(), boards.end(), [](const TLeftover *a, const TLeftover *b) {
    return a->Length > b->Length;
  });
  const std::vector<TSheetPlan> onSheets = FillLeftoverSheets(parts, sheets, stock);
  const std::vector<TBoardPlan> onBoards = FillLeftoverBoards(parts, boards, stock);
  if (onSheets.empty() && onBoards.empty())
    return plan(parts, control);

  // The remainder gets the first half of the progress range; Less removes what the leftovers
  // already hold.
  TCutPlan first = plan(Less(parts, onBoards, onSheets), control.Part(0, 0.5));
  if (first.Stopped)
    return first;
  // Parts are reset to the full list because the planner saw reduced counts.
  first.Parts = parts;
  // The leftovers go first in the drawings; the bought stock follows as planned.
  first.Boards.insert(first.Boards.begin(), onBoards.begin(), onBoards.end());
  first.Sheets.insert(first.Sheets.begin(), onSheets.begin(), onSheets.end());
  // Nothing bought: no plan does better.
  if (first.Needs.empty()) {
    control.Report(1);
    first.FewestPossible = first.Unplaced.empty();
    return first;
  }

  // A kind the plan with the rack buys none of, or fewer sheets of one size than any plan
  // of all the panels can do with, is settled: no plan without the rack buys less of it,
  // and that plan (as long again as this one) is not made.
  const bool boardsSettled = Bought(first, false, material).second <= Tol;
  const bool sheetsSettled =
      Bought(first, true, material).second <= Tol ||
      (!material || material->SheetSizes.size() == 1
           ? BoughtSheets(first) <= SheetsAtLeast(parts, stock)
           : false);
  if (boardsSettled && sheetsSettled) {
    control.Report(1);
    first.FewestPossible = false;
    return first;
  }
  std::vector<TShopPart> unsettled = parts;
  // A settled kind gets count 0, so the second plan covers only what is still open.
  for (TShopPart &part : unsettled)
    if (part.Kind == TShopPartKind::Panel ? sheetsSettled : boardsSettled)
      part.Count = 0;
  // The plan without the rack gets the second half of the progress range.
  TCutPlan alone = plan(unsettled, control.Part(0.5, 1));
  if (alone.Stopped)
    return alone;
  alone.Parts = parts;
  // The plan alone with its least filled sheets emptied onto leftovers, as many as go.
  const TCutPlan emptied =
      sheetsSettled ? TCutPlan() : EmptyOntoLeftovers(alone, sheets, stock);

  // Boards and sheets are planned apart: each kind takes whichever buys least.
  const TCutPlan *s = sheetsSettled ? &first : &alone;
  // first replaces alone only when it buys strictly less. emptied is then checked against
  // whichever won.
  if (!sheetsSettled)
    for (const TCutPlan *other : {static_cast<const TCutPlan *>(&first), &emptied})
      if (BuysLess(*other, *s, true, material, stock))
        s = other;
  const TCutPlan &b =
      boardsSettled || BuysLess(first, alone, false, material, stock) ? first : alone;
  // Boards and board needs come from one plan, sheets and sheet needs from another. Unplaced parts
  // are filtered by kind to match their source.
  TCutPlan result;
  result.Parts = parts;
  result.MaterialStocks = first.MaterialStocks;
  result.Boards = b.Boards;
  result.Sheets = s->Sheets;
  for (const TStockNeed &need : b.Needs)
    if (!need.Sheet)
      result.Needs.push_back(need);
  for (const TStockNeed &need : s->Needs)
    if (need.Sheet)
      result.Needs.push_back(need);
  for (const TUnplacedPart &out : b.Unplaced)
    if (!PanelPart(b, out.Part))
      result.Unplaced.push_back(out);
  for (const TUnplacedPart &out : s->Unplaced)
    if (PanelPart(*s, out.Part))
      result.Unplaced.push_back(out);
  // Sorting by part index merges the two unplaced lists into one order.
  std::stable_sort(result.Unplaced.begin(), result.Unplaced.end(),
                   [](const TUnplacedPart &x, const TUnplacedPart &y) { return x.Part < y.Part; });
  result.Refusals = alone.Refusals;
  // With leftovers that can hold parts, the bound of the plan alone is no bound on what must
  // be bought: only a plan that buys nothing is surely the least.
  result.FewestPossible = result.Needs.empty() && result.Unplaced.empty();
  return result;
}

std::vector<std::string> ValidateLeftoverPieces(const TCutPlan &plan, const TStock &defaults,
                                                const std::vector<TLeftover> &rack,
                                                TCutPlan &bought) {
  std::vector<std::string> faults;
  // bought starts as the plan without boards or sheets. Bought pieces are added back and each
  // checked leftover piece's parts are subtracted, leaving the purchased stock alone.
  bought = plan;
  bought.Boards.clear();
  bought.Sheets.clear();
  std::map<std::string, int> used;
  const auto onRack = [&](const std::string &name, const std::string &material, bool sheet,
                          double width, double length) -> const TLeftover * {
    for (const TLeftover &leftover : rack)
      if (leftover.Name == name) {
        if (leftover.Material != material ||
            (leftover.Kind == TLeftoverKind::Sheet) != sheet || leftover.Width != width ||
            leftover.Length != length) {
          faults.push_back("The leftover " + name + " is planned at another size or material");
          return nullptr;
        }
        return &leftover;
      }
    faults.push_back("The leftover " + name + " is not on the rack");
    return nullptr;
  };
  // Each piece checked on its own, as a plan of one board or sheet of its own size.
  const auto one = [&](auto piece) {
    TCutPlan own;
    own.Parts = plan.Parts;
    for (TShopPart &part : own.Parts)
      part.Count = 0;
    TStock stock = plan.StockOf(piece.Material, defaults);
    if constexpr (std::is_same_v<decltype(piece), TSheetPlan>) {
      for (const TSheetCut &cut : piece.Cuts)
        if (cut.Part >= 0 && static_cast<size_t>(cut.Part) < own.Parts.size())
          ++own.Parts[cut.Part].Count;
      // The stock is resized to the piece, so ValidateCutPlan judges the cuts against the leftover
      // rather than the material's stock.
      stock.SheetWidth = piece.Width;
      stock.SheetLength = piece.Length;
      own.Needs.push_back({true, piece.Width, piece.Length, 1, 0});
      own.Sheets.push_back(piece);
    } else {
      for (const TBoardCut &cut : piece.Cuts)
        if (cut.Part >= 0 && static_cast<size_t>(cut.Part) < own.Parts.size())
          ++own.Parts[cut.Part].Count;
      stock.BoardLengths = {piece.Length};
      own.Needs.push_back({false, piece.Width, piece.Length, 1, 0});
      own.Boards.push_back(piece);
    }
    const std::string name = "Leftover " + piece.Leftover + ": ";
    for (const std::string &fault : ValidateCutPlan(own, stock))
      faults.push_back(name + fault);
    for (size_t i = 0; i < own.Parts.size(); ++i)
      bought.Parts[i].Count -= own.Parts[i].Count;
  };
  for (const TBoardPlan &board : plan.Boards) {
    if (board.Leftover.empty()) {
      bought.Boards.push_back(board);
      continue;
    }
    // A ripped board on a leftover is reported and skipped, so its parts stay counted in bought.
    if (board.RipBoard >= 0) {
      faults.push_back("The leftover " + board.Leftover + " is a ripped board");
      continue;
    }
    // A missing or mismatched piece still goes through one, so its cuts are checked and its parts
    // subtracted.
    if (const TLeftover *l = onRack(board.Leftover, board.Material, false, board.Width,
                                    board.Length);
        l && ++used[l->Name] > l->Count)
      faults.push_back("The leftover " + l->Name + " is used more often than the rack has it");
    one(board);
  }
  for (const TSheetPlan &sheet : plan.Sheets) {
    if (sheet.Leftover.empty()) {
      bought.Sheets.push_back(sheet);
      continue;
    }
    if (const TLeftover *l = onRack(sheet.Leftover, sheet.Material, true, sheet.Width,
                                    sheet.Length);
        l && ++used[l->Name] > l->Count)
      faults.push_back("The leftover " + l->Name + " is used more often than the rack has it");
    one(sheet);
  }
  return faults;
}

void AddLeftoversToTakeOff(TStringGrid &grid, const TCutPlan *plan,
                           const std::vector<TLeftover> &rack, const TStock &defaults,
                           const TMaterials &materials, std::optional<Units> units,
                           int materialCol) {
  if (rack.empty())
    return;
  // A column is appended at the right, with its title also written into row 0.
  const int col = grid.ColCount();
  grid.BeginUpdate();
  grid.SetColCount(col + 1);
  grid.Column(col).Title = "From Leftovers";
  grid.Column(col).Width = 200;
  grid.SetCell(col, 0, "From Leftovers");
  grid.ColumnsChanged();
  for (int r = 1; r < grid.RowCount(); ++r) {
    // Column 0 names the row's kind; only Panels, Frame and Boards rows are handled.
    const std::string kind = grid.Cell(0, r);
    const bool sheet = kind == "Panels";
    if (!sheet && kind != "Frame" && kind != "Boards")
      continue;
    const std::string material = materialCol >= 0 ? grid.Cell(materialCol, r) : std::string();
    const TMaterial *found = materials.Find(material);
    const bool ripped = found && found->Kind == TMaterialKind::Lumber &&
                        found->Form == TLumberForm::Boards;
    // A ripped material's frame widths buy nothing themselves: its "Boards" line does.
    if (ripped && kind == "Frame")
      continue;
    const std::string width = grid.Cell(1, r);
    const auto sameWidth = [&](double w) {
      // Unripped boards match a row by the width text as shown, so widths equal after formatting
      // count as one.
      return sheet || ripped || ShopSizeText(w, false, units) == width;
    };
    if (plan) {
      TCutPlan own;
      for (const TSheetPlan &s : plan->Sheets)
        if (sheet && s.Material == material)
          own.Sheets.push_back(s);
      for (const TBoardPlan &b : plan->Boards)
        if (!sheet && b.Material == material && sameWidth(b.Width))
          own.Boards.push_back(b);
      grid.SetCell(col, r, FromLeftoversText(own, material, sheet, units));
    }
    // How many boards or sheets the rack may stand in for.
    const TStock &stock =
        plan ? plan->StockOf(material, StockOfMaterial(defaults, materials, found))
             : StockOfMaterial(defaults, materials, found);
    // The largest sheet over the stock's size and the material's sizes sets what a bought sheet
    // could be.
    double largestW = stock.SheetWidth, largestL = stock.SheetLength;
    if (found && found->Kind == TMaterialKind::Sheet)
      for (const TSheetSize &size : found->SheetSizes) {
        largestW = std::max(largestW, size.Width);
        largestL = std::max(largestL, size.Length);
      }
    double longest = 0;
    for (const double l : stock.BoardLengths)
      longest = std::max(longest, l);
    long long standIns = 0;
    bool unbounded = false;
    for (const TLeftover &l : rack) {
      if (l.Material != material || (l.Kind == TLeftoverKind::Sheet) != sheet)
        continue;
      if (!sheet && !ripped && !sameWidth(l.Width))
        continue;
      // A leftover larger than anything bought may replace an unknown number of pieces. One such
      // leftover makes every lowered count 0.
      const bool inside =
          sheet ? (l.Width <= largestW && l.Length <= largestL) ||
                      (!stock.SheetGrainAlongLength && l.Width <= largestL && l.Length <= largestW)
                : l.Length <= longest && (!ripped || !found || l.Width <= found->BoardWidth);
      unbounded = unbounded || !inside;
      standIns += l.Count;
    }
    if (standIns == 0)
      continue;
    // "2 of 5 1/2 x 96 or 2 of 5 1/2 x 120": each count lowered.
    std::string atLeast = grid.Cell(6, r), lowered;
    size_t start = 0;
    while (start <= atLeast.size()) {
      // Past the last " or ", find gives npos, clipped to size. start = end + 4 then exceeds size
      // and ends the loop.
      const size_t end = std::min(atLeast.find(" or ", start), atLeast.size());
      std::string piece = atLeast.substr(start, end - start);
      const size_t digits = piece.find_first_not_of("0123456789");
      if (digits > 0 && digits != std::string::npos && piece.compare(digits, 4, " of ") == 0) {
        const long long count = TryParseInt(piece.substr(0, digits)).value_or(0);
        const long long less = unbounded ? 0 : std::max(0LL, count - standIns);
        piece = std::to_string(less) + piece.substr(digits);
      }
      lowered += (lowered.empty() ? "" : " or ") + piece;
      start = end + 4;
    }
    grid.SetCell(6, r, lowered);
  }
  grid.EndUpdate();
}

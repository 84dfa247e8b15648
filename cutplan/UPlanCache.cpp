/*
 * Compares plan inputs field by field and keeps one finished plan beside at most one wanted
 * request. Each change of request raises a number, so a worker's late result for inputs no longer
 * wanted is recognised and dropped. The cycle is Ask, then TakeWork once per request, then Done
 * with the number handed out.
 */
#include "cutplan/UPlanCache.h"

namespace {

bool SameParts(const TShopPart &a, const TShopPart &b) {
  return a.Kind == b.Kind && a.Width == b.Width && a.Length == b.Length && a.Count == b.Count &&
         a.Doors == b.Doors && a.Material == b.Material;
}

bool SameStock(const TStock &a, const TStock &b) {
  return a.Kerf == b.Kerf && a.BoardLengths == b.BoardLengths && a.BoardEndTrim == b.BoardEndTrim &&
         a.SheetWidth == b.SheetWidth && a.SheetLength == b.SheetLength &&
         a.SheetEdgeTrim == b.SheetEdgeTrim && a.SheetGrainAlongLength == b.SheetGrainAlongLength &&
         a.SheetCuts == b.SheetCuts && a.KeepSheetOffcuts == b.KeepSheetOffcuts &&
         a.KeepBoardEnds == b.KeepBoardEnds;
}

} // namespace

bool SamePlanInputs(const TPlanInputs &a, const TPlanInputs &b) {
  // Parts must match in the same order: a reordered list counts as new inputs and is planned
  // again.
  return SameStock(a.Stock, b.Stock) && a.Leftovers == b.Leftovers && MaterialsText(a.Materials) == MaterialsText(b.Materials) &&
         a.Parts.size() == b.Parts.size() &&
         std::equal(a.Parts.begin(), a.Parts.end(), b.Parts.begin(), SameParts);
}

std::shared_ptr<const TCutPlan> TPlanCache::Ask(const TPlanInputs &inputs) {
  if (FKeptInputs && SamePlanInputs(*FKeptInputs, inputs)) {
    FWanted.reset(); // back to what is kept: a plan under way is no longer wanted
    // Raising the number makes Done refuse the plan of any work still running.
    ++FWantedNumber;
    FHandedOut = false;
    return FKept;
  }
  if (FWanted && SamePlanInputs(*FWanted, inputs))
    return nullptr; // already wanted; its plan is on the way or still to start
  FWanted = inputs;
  ++FWantedNumber;
  FHandedOut = false;
  return nullptr;
}

std::optional<TPlanWork> TPlanCache::TakeWork() {
  if (!FWanted || FHandedOut)
    return std::nullopt;
  FHandedOut = true;
  return TPlanWork{FWantedNumber, *FWanted};
}

bool TPlanCache::Done(std::uint64_t number, TCutPlan plan) {
  // Only the latest number's plan is kept.
  if (!FWanted || number != FWantedNumber)
    return false;
  FKeptInputs = std::move(FWanted);
  FWanted.reset();
  FKept = std::make_shared<const TCutPlan>(std::move(plan));
  FHandedOut = false;
  return true;
}

void TPlanCache::Clear() {
  FKeptInputs.reset();
  FKept.reset();
  FWanted.reset();
  // Work under way after Clear brings back a number that no longer matches.
  ++FWantedNumber;
  FHandedOut = false;
}

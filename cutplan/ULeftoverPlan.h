#pragma once

#include "cutplan/UCutPlan.h"
#include "shop/ULeftovers.h"
#include "shop/UMaterials.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// The rack in the plans: what a plan takes from it, the offcuts it leaves worth keeping,
// and the rack after the job is cut.

// "L4: 23 1/2 x 47 3/4, 3/4 MDF": a leftover as the lists and questions name it (no
// material: the default stock; a board: its width and length).
std::string LeftoverText(const TLeftover &leftover, std::optional<Units> units);

// The leftovers a plan takes, in rack order: each a copy of the rack's with Count the
// number taken.
std::vector<TLeftover> LeftoversTaken(const TCutPlan &plan, const std::vector<TLeftover> &rack);

// The plan's offcuts worth keeping as leftovers, in plan order: Name as the plan named
// them, the material, size and count 1, From and Date as given.
std::vector<TLeftover> LeftoversKept(const TCutPlan &plan, const std::string &from,
                                     const std::string &date);

// Names the plan's offcuts worth keeping (fills plan.Kept): every sheet offcut of at least
// its stock's KeepSheetOffcuts either way round, every board end of at least KeepBoardEnds
// (the board's length past its last part and kerf; a ripped board's when all its strips
// end there), numbered on from the rack's highest "L<n>". Stock without the keys keeps
// nothing.
void NameKeptOffcuts(TCutPlan &plan, const TStock &defaults, const TMaterials &materials,
                     const std::vector<TLeftover> &rack);

// The take-off's "From Leftovers" of one material's boards (sheet false) or sheets:
// "2 of 23 1/2 x 47 3/4; 1 of 31 x 96"; empty when it takes none.
std::string FromLeftoversText(const TCutPlan &plan, const std::string &material, bool sheet,
                              std::optional<Units> units);

// Cutting a job: the leftovers its plan takes come off the rack (a count that reaches 0
// takes the leftover off), its kept offcuts go on it, and the job is marked as cut.
struct TRackChange {
  std::vector<TLeftover> Taken; // Count: how many are taken
  std::vector<TLeftover> Added;
  // The last time the same job was cut; none when it never was.
  std::optional<TCutMark> CutBefore;
  TLeftoverRack After;
  // A taken leftover that is no longer on the rack as planned (removed, fewer, resized):
  // one text each. The job must be planned again before it is cut.
  std::vector<std::string> Stale;
};
TRackChange CutJobChange(const TCutPlan &plan, const TLeftoverRack &rack,
                         const std::string &from, const std::string &date);

// The change as the question lists it: "Take off the rack:" and a line per leftover taken
// ("2 of L4: 23 1/2 x 47 3/4, 3/4 MDF"), "Put on the rack:" and a line per offcut kept;
// "Nothing is taken off the rack or put on it." when there is neither.
std::vector<std::string> RackChangeLines(const TRackChange &change, std::optional<Units> units);

// Today in the rack's form, "2026-12-17" (local time).
std::string RackDateToday();

// Planning with the rack. The leftovers of one material (of both kinds).
std::vector<TLeftover> LeftoversOf(const std::vector<TLeftover> &rack, const std::string &material);

// One material's parts planned with its leftovers first: the leftover sheets, the largest
// first, each filled by quick guillotine and strip fillings (the best filled of its copies
// kept), the leftover boards, the longest first, each holding the most length of the parts
// of its width that are left; then the rest planned as ever (plan). Each kind, boards and
// sheets, keeps this plan only when it buys less than plan(parts) alone (the cost, then the
// area or length; on the same, fewer and larger offcuts worth keeping), so the rack never
// makes a plan buy more. stock is the material's: its trims, kerf, grain and cuts are
// those of its leftovers. Leftovers of ripped lumber are not planned from.
TCutPlan PlanLeftoversFirst(const std::vector<TShopPart> &parts,
                            const std::vector<TLeftover> &leftovers, const TStock &stock,
                            const TMaterial *material, const TPlanControl &control,
                            const std::function<TCutPlan(const std::vector<TShopPart> &,
                                                         const TPlanControl &)> &plan);

// The validator's side: every board and sheet taken from the rack checked as a plan of its
// own on its own size with its material's trims, kerf and grain; each one on the rack, of
// its material, kind and size, and no name used more often than the rack has it. bought
// is the plan without them, its parts' counts less what they hold, for the validator of
// bought stock.
std::vector<std::string> ValidateLeftoverPieces(const TCutPlan &plan, const TStock &defaults,
                                                const std::vector<TLeftover> &rack,
                                                TCutPlan &bought);

// The take-off with a rack: a last column "From Leftovers" with what the plan takes from
// the rack on each line ("2 of 23 1/2 x 47 3/4; 1 of 31 x 96"; none while the plan is made),
// and each "Buy at Least" of stock the rack holds leftovers of lowered by their number (a
// leftover no larger than the stock stands in for one board or sheet at most; a larger one
// for any number), so it stays a true bound on what must be bought. materialCol: the
// column naming each line's material, or -1 when the take-off has none (the default stock).
// Nothing changes without leftovers on the rack.
void AddLeftoversToTakeOff(TStringGrid &grid, const TCutPlan *plan,
                           const std::vector<TLeftover> &rack, const TStock &defaults,
                           const TMaterials &materials, std::optional<Units> units,
                           int materialCol);

#pragma once

#include "cutplan/UCutPlan.h"
#include "shop/ULeftovers.h"
#include "shop/UMaterials.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// The window's current cutting plan as a value it asks for: the plan of the last inputs
// is kept and given again while the inputs stay the same, so showing the tab, printing,
// exporting and labelling plan once between edits. The inputs are all a plan is made
// from: the combined part list (which follows the doors, styles and finishes) and the
// stock. The units are not among them: they only choose how sizes are written.
//
// The cache does no planning itself and takes no lock: its owner calls it from one
// thread and hands the work it gives out to a worker, whose plan it brings back.

struct TPlanInputs {
  std::vector<TShopPart> Parts;
  TStock Stock;
  TMaterials Materials = {}; // none: the plan of the stock alone
  std::vector<TLeftover> Leftovers = {}; // the rack, planned first
};

bool SamePlanInputs(const TPlanInputs &a, const TPlanInputs &b);

// Work for a worker: plan these inputs; Number identifies the request when it comes back.
struct TPlanWork {
  std::uint64_t Number = 0;
  TPlanInputs Inputs;
};

class TPlanCache {
public:
  // The plan of these inputs when it is kept. Otherwise they become the wanted inputs,
  // and any plan under way for other inputs is as good as cancelled: its result will be
  // dropped. Nothing when the plan is still to be made.
  std::shared_ptr<const TCutPlan> Ask(const TPlanInputs &inputs);
  // The kept plan, whatever its inputs; none before the first plan.
  std::shared_ptr<const TCutPlan> Kept() const { return FKept; }
  // True while the wanted inputs have no plan yet.
  bool Waiting() const { return FWanted.has_value(); }
  // The work to start when no worker runs: the wanted inputs, once each request. Nothing
  // when there is nothing to plan or it is already handed out.
  std::optional<TPlanWork> TakeWork();
  // A worker's plan of the work numbered number: kept and true when it is the wanted
  // inputs' plan; false (dropped) when the inputs have changed since.
  bool Done(std::uint64_t number, TCutPlan plan);
  // True when the work numbered number is for the wanted inputs: a worker on any other
  // may be stopped.
  bool Wanted(std::uint64_t number) const { return FWanted && number == FWantedNumber; }
  // Forgets the kept plan and the wanted inputs (a new door list).
  void Clear();

private:
  std::optional<TPlanInputs> FKeptInputs;
  std::shared_ptr<const TCutPlan> FKept;
  std::optional<TPlanInputs> FWanted;
  std::uint64_t FWantedNumber = 0;
  bool FHandedOut = false;
};

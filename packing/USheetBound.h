#pragma once

#include <vector>

// The fewest sheets any guillotine plan can cut a set of panels from: a lower bound that
// holds whatever the plan, with the trims, the kerf and the grain as given.
//
// A kerf between parts is the same as each part grown by one kerf on two sides in a
// sheet grown by one kerf: every plan with kerf is a plan of the grown parts without it.
// On the grown sizes the bound takes the best of the area bound and of dual feasible
// functions (Fekete and Schepers): a pair of functions f, g of the width and length
// fractions, each keeping any set of fractions that fits within 1 within 1, so that
// f(w) x g(l), summed over the parts, cannot pass the sheets used. Among them the
// functions that count a part more than half the sheet wide as the whole width, which
// count the parts that cannot stand side by side, and Martello and Toth's bound of the
// pieces too wide to pair. And the bar relaxation, each way: every part sliced into bars
// along one side, the bars priced by the linear program of one-dimensional columns,
// which counts the length a sheet wastes when the parts' lengths do not add up to it.

struct TBoundPanel {
  double Width;  // across the grain
  double Length; // along the grain
  long long Count;
};

struct TSheetBoundStock {
  double UsableWidth;  // the sheet once trimmed
  double UsableLength;
  double Kerf;
  bool MayTurn; // no grain: a panel may lie across the sheet
};

// The area bound alone: (width + kerf) x (length + kerf) summed, over the grown sheet.
long long SheetAreaBound(const std::vector<TBoundPanel> &panels, const TSheetBoundStock &stock);

// The strongest bound: never below the area bound, never above the fewest sheets of any
// guillotine plan (nor of any plan at all). Every panel must fit the trimmed sheet (along
// the grain unless it may turn); the bound is 0 without panels. Its work is bounded: the
// functions are tried for a fixed number of thresholds, whatever the number of panels.
long long SheetLowerBound(const std::vector<TBoundPanel> &panels, const TSheetBoundStock &stock);
